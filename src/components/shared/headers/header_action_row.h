#pragma once
// The actions both page headers end with: print tasks, management site, data download, sync
// queue (with its count badge), network, minimise and exit; plus the clock that fills the gap
// before them.
#include "components/shared/headers/header_sources.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class MainController;
class QLabel;
class QToolButton;

class HeaderActionRow : public QWidget {
    Q_OBJECT
public:
    HeaderActionRow(MainController* controller, HeaderSources sources, double barHeight, QWidget* parent = nullptr);
    QString clockText() const;
    QToolButton* button(const QString& name) const;
    unsigned networkGlyph() const { return m_netGlyph; }
    int badgeCount() const { return m_badgeCount; }
    bool badgeVisible() const;
    // The exit confirmation and what follows its answer.
    QCoro::Task<void> exitFlow();

    static QToolButton* roundButton(unsigned glyph, const QString& name, QWidget* parent, QColor color = Qt::white);

private:
    void refreshClock();
    void refreshNetwork();
    void refreshBadge();
    MainController* m_controller;
    HeaderSources m_src;
    QLabel* m_clock;
    QLabel* m_badge;
    QToolButton* m_net;
    unsigned m_netGlyph = 0;
    int m_badgeCount = 0;
};
