/*
 * Lays out the stock screen and keeps it in step with the controller's tab index. A click only
 * asks for a tab through chooseTab; when the index changes, the listener calls showTab, which
 * repaints the buttons and swaps the body. If the index stays as it was, so does the screen. The
 * old body is thrown away at a change, so anything that must outlive it belongs in the controller.
 */
#include "page/stock/main_stock_page.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/goods/task_result.h"
#include "components/shared/headers/header_sources.h"
#include "components/shared/headers/page_header.h"
#include "controller/stock/main_stock_controller.h"
#include "page/stock/main_stock_in.h"
#include "page/stock/main_stock_out_in.h"
#include "page/stock/main_stock_search.h"
#include "page/stock/main_stocktaking.h"
#include "utils/async_utils.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

MainStockPage::MainStockPage(QWidget* parent) : QWidget(parent), m_c(MainStockController::find())
{
    setObjectName(QStringLiteral("mainStockPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new PageHeader(HeaderSources::current(), this));
    auto* row = new QHBoxLayout();
    const int gap = Scale::wi(16);
    row->setContentsMargins(gap, gap, gap, gap);
    row->setSpacing(gap);

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("stockTabs"));
    buttons->setAttribute(Qt::WA_StyledBackground);
    buttons->setStyleSheet(QStringLiteral("#stockTabs { background: white; border-radius: %1px; }").arg(Scale::wi(8)));
    buttons->setFixedWidth(Scale::wi(200));
    auto* bcol = new QVBoxLayout(buttons);
    bcol->setContentsMargins(Scale::wi(14), Scale::hi(20), Scale::wi(14), Scale::hi(20));
    bcol->setSpacing(Scale::hi(20));
    // The position is the tab number given to chooseTab and compared with tabIndex, so this order
    // has to match the controller's tab constants.
    const char* names[] = {"库存查询", "商品入库", "商品出库", "库存盘点"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(names[i]), buttons);
        b->setObjectName(QStringLiteral("stockTab%1").arg(i));
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(Scale::hi(80));
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (m_c)
                spawn(withoutResult(m_c->chooseTab(i)), "stock tab");
        });
        m_buttons.push_back(b);
        bcol->addWidget(b);
    }
    bcol->addStretch(1);
    row->addWidget(buttons);
    m_bodySlot = new QVBoxLayout();
    m_bodySlot->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_bodySlot, 1);
    col->addLayout(row, 1);

    if (m_c)
        m_c->state.tabIndex.listen(this, [this] { showTab(); });
    // Draws the starting state. Without a controller this is the only call: button 0 is
    // highlighted and there is no body, so body() returns null.
    showTab();
}

void MainStockPage::showTab()
{
    const int tab = m_c ? m_c->state.tabIndex.get() : 0;
    const QString primary = MyThemeData::lightThemeData().primary.name();
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        const bool on = i == tab;
        m_buttons[size_t(i)]->setStyleSheet(QStringLiteral("QPushButton { font-size: %1px; border-radius: %2px; border: 1px solid %3; background: %4; color: %5; }")
                                                .arg(int(Scale::sp(28)))
                                                .arg(Scale::wi(8))
                                                .arg(primary, on ? primary : QStringLiteral("white"), on ? QStringLiteral("white") : primary));
    }
    if (m_body) {
        // Hidden at once so that the old and new bodies are not seen together; deleted later
        // because the change may come from a handler still running inside the old body.
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    if (!m_c)
        return;
    switch (tab) {
    case MainStockController::stockInTab: m_body = new MainStockIn(this); break;
    case MainStockController::stockOutTab: m_body = new MainStockOutIn(this); break;
    case MainStockController::stocktakingTab: m_body = new MainStocktaking(this); break;
    // A value without a case of its own falls to the stock query.
    default: m_body = new MainStockSearch(this); break;
    }
    m_bodySlot->addWidget(m_body);
}
