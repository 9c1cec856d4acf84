#pragma once
// The bar of every secondary page: back, the page's title with the version, the clock and the
// shared actions.
#include "components/shared/headers/header_sources.h"
#include <QWidget>

class HeaderActionRow;
class MainController;
class QLabel;
class QToolButton;

class PageSubHeader : public QWidget {
    Q_OBJECT
public:
    PageSubHeader(MainController* controller, const QString& title, HeaderSources sources = HeaderSources::current(), QWidget* parent = nullptr);
    QString titleText() const;
    QToolButton* backButton() const { return m_back; }
    HeaderActionRow* actions() const { return m_actions; }

private:
    QToolButton* m_back;
    QLabel* m_title;
    HeaderActionRow* m_actions;
};
