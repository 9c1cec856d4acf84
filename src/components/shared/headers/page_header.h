#pragma once
// The bar over the main screen's tabs: shop, clerk and version, clock, the goods tile switch,
// then the shared actions.
#include "components/shared/headers/header_sources.h"
#include <QWidget>

class HeaderActionRow;
class MainController;
class QLabel;
class QToolButton;

class PageHeader : public QWidget {
    Q_OBJECT
public:
    explicit PageHeader(HeaderSources sources = HeaderSources::current(), QWidget* parent = nullptr);
    QString shopText() const;
    QString clerkText() const;
    unsigned modeGlyph() const { return m_modeGlyph; }
    QToolButton* modeButton() const { return m_mode; }
    QToolButton* shopButton() const { return m_shop; }
    HeaderActionRow* actions() const { return m_actions; }

private:
    void refresh();
    MainController* m_controller;
    HeaderSources m_src;
    QToolButton* m_shop;
    QLabel* m_clerk;
    QToolButton* m_mode;
    HeaderActionRow* m_actions;
    unsigned m_modeGlyph = 0;
};
