/*
 * Runs the sell-out page, where goods get a limited remainder and such limits are taken back. A
 * tap on a tile and a tap on a search result both lead to choose(), which settles the SKU, asks
 * for the limit and gives the result to the controller. The page never edits its lists directly:
 * it listens to limitGoodsList and searchGoodsList and rebuilds the rows from them. The limit
 * panel has to be built before the first refresh, since both refresh methods write into its
 * layouts.
 */
#include "page/goods/check_goods_page.h"
#include "common/my_theme_data.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/search_goods_card.h"
#include "components/goods/catalogue_goods_grid.h"
#include "components/goods/catalogue_search_box.h"
#include "components/goods/check_goods_dialog.h"
#include "components/goods/task_result.h"
#include "components/goods_choice/goods_only_sku_dialog.h"
#include "components/shared/data_null.h"
#include "components/shared/layout_clear.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/rounded_panel.h"
#include "components/shared/text_label.h"
#include "components/shared/touch_scroll_behavior.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods/check_goods_controller.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QLabel* text(const QString& t, int size, int weight, const QString& color, QWidget* parent)
{
    return textLabel(t, parent, size, color, weight);
}

} // namespace

// The controller must be in the registry before the page is created, because its grid and state
// are used right here. The order of the calls sets the order on screen: limit panel, tiles,
// categories.
CheckGoodsPage::CheckGoodsPage(QWidget* parent)
    : CataloguePage(QStringLiteral("商品沽清"), parent), m_controller(Registry::instance().find<CheckGoodsController>())
{
    body()->addWidget(buildLimitPanel());
    CheckGoodsState& s = m_controller->state;
    m_grid = catalogueGoodsGrid(m_controller->grid, s, 5, this, true);
    m_grid->setObjectName(QStringLiteral("checkGoodsGrid"));
    body()->addWidget(m_grid, 1);
    // A row without goods gives a null pointer and the tap is ignored. choose() takes its goods by
    // value, so a later change of the model does not alter what its dialogs work on.
    connect(m_grid, &GoodsGridView::tapped, this, [this](int row) {
        if (const GoodsInfoEntity* g = m_grid->model()->goodsAt(row))
            choose(*g, false);
    });
    addCategoryColumn(m_controller->grid, s, m_grid);
    s.limitGoodsList.listen(this, [this] { refreshLimits(); });
    s.searchGoodsList.listen(this, [this] { refreshResults(); });
    // The listeners above cover later changes only, so both lists are drawn once from the present
    // state.
    refreshLimits();
    refreshResults();
}

// One area holds three widgets: the list and the empty view take turns in its layout, and the
// search results float over them outside the layout.
QWidget* CheckGoodsPage::buildLimitPanel()
{
    auto* panel = new RoundedPanel(Qt::white, Scale::w(8), this);
    panel->setObjectName(QStringLiteral("limitPanel"));
    panel->setFixedWidth(Scale::wi(560));
    auto* col = new QVBoxLayout(panel);
    const int pad = Scale::wi(20);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(Scale::hi(16));
    col->addWidget(text(QStringLiteral("沽清商品列表"), 28, 700, QStringLiteral("#333333"), panel));

    // Typing only starts a search in the grid controller. The hits come back through
    // searchGoodsList, whose listener calls refreshResults().
    auto* searchBox = new CatalogueSearchBox([this](const QString& t) { m_controller->grid.marketSearchGoods(t); },
                                             [this] { m_controller->grid.clearSearch(); }, panel);
    m_search = searchBox->field();
    col->addWidget(searchBox);

    // The list area, with the search results laid over its top.
    m_limitArea = new QWidget(panel);
    auto* area = new QVBoxLayout(m_limitArea);
    area->setContentsMargins(0, 0, 0, 0);
    m_limitScroll = new QScrollArea(m_limitArea);
    m_limitScroll->setObjectName(QStringLiteral("limitList"));
    m_limitScroll->setFrameShape(QFrame::NoFrame);
    m_limitScroll->setWidgetResizable(true);
    m_limitScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_limitList = new QWidget(m_limitScroll);
    m_limitList->setStyleSheet(QStringLiteral("background: white;"));
    m_limitCol = new QVBoxLayout(m_limitList);
    m_limitCol->setContentsMargins(0, 0, 0, 0);
    m_limitCol->setSpacing(0);
    m_limitScroll->setWidget(m_limitList);
    TouchScrollBehavior::apply(m_limitScroll);
    area->addWidget(m_limitScroll, 1);
    m_empty = new DataNull(QStringLiteral("没有沽清的商品"), std::nullopt, m_limitArea);
    // Both this view and the list have a stretch of 1, and a hidden widget takes no room in a
    // layout, so whichever is visible fills the area.
    area->addWidget(m_empty, 1);
    col->addWidget(m_limitArea, 1);

    QScrollArea* results = resultList(m_limitArea, m_resultCol);
    results->setStyleSheet(QStringLiteral("QScrollArea { background: white; border: 1px solid #EEEEEE; }"));
    m_results = results;
    m_results->hide();

    m_cancelAll = makeCancelAllButton(panel, m_controller);
    col->addWidget(m_cancelAll);
    return panel;
}

// Rows and buttons are found by the object names that refreshLimits() gives them, so a name
// changed there must be changed here too.
QList<QWidget*> CheckGoodsPage::limitRows() const { return m_limitList->findChildren<QWidget*>(QStringLiteral("limitRow")); }

QList<QPushButton*> CheckGoodsPage::cancelButtons() const { return m_limitList->findChildren<QPushButton*>(QStringLiteral("cancelLimit")); }

// Rebuilds the whole list rather than patching single rows. The old rows have to be cleared first,
// or every change of the state would append a second set below them.
void CheckGoodsPage::refreshLimits()
{
    clearLayoutLater(m_limitCol);
    const auto& list = m_controller->state.limitGoodsList.get();
    for (const GoodsInfoEntity& g : list) {
        // The row shows and cancels the first SKU of its entry, so an entry in this list must
        // carry at least one.
        const GoodsInfoSkuList& sku = g.skuList.front();
        auto* row = new QWidget(m_limitList);
        row->setObjectName(QStringLiteral("limitRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("#limitRow { border-bottom: 1px solid #EEEEEE; }"));
        auto* lay = new QHBoxLayout(row);
        lay->setContentsMargins(Scale::wi(6), Scale::hi(12), Scale::wi(6), Scale::hi(12));
        auto* texts = new QVBoxLayout();
        texts->setSpacing(Scale::hi(4));
        // This font has to match the size and weight given to the label below, otherwise the name
        // is cut at the wrong place. At a scale of 1 the panel's 560 less 40 of padding and 12 of
        // row margins leaves 508, so a full name of 380 leaves 128 for the spacing and the button.
        const QFont nameFont = MyThemeData::font(Scale::sp(26), 700);
        auto* name = text(QFontMetrics(nameFont).elidedText(g.name, Qt::ElideRight, Scale::wi(380)), 26, 700, QStringLiteral("#333333"), row);
        name->setObjectName(QStringLiteral("name"));
        texts->addWidget(name);
        // A missing snapshot is treated like an empty one: the row then has no specification line
        // at all.
        const QString spec = sku.specSnap.value_or(QString());
        if (!spec.isEmpty())
            texts->addWidget(text(spec, 22, 400, QStringLiteral("#999999"), row));
        // Only the number is coloured, by the span around it. A SKU without a pauseNumber is shown
        // with a remainder of 0.
        auto* remain = text(QStringLiteral("剩 <span style=\"color:#E53935;\">%1</span> 件").arg(Utils::endInteger(sku.pauseNumber.value_or(0))), 22, 400,
                            QStringLiteral("#666666"), row);
        remain->setObjectName(QStringLiteral("remain"));
        texts->addWidget(remain);
        lay->addLayout(texts, 1);
        auto* cancel = new QPushButton(QStringLiteral("取消"), row);
        cancel->setObjectName(QStringLiteral("cancelLimit"));
        cancel->setCursor(Qt::PointingHandCursor);
        cancel->setFocusPolicy(Qt::NoFocus);
        cancel->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: #187EAD; font-size: %1px; padding: 6px 12px; }")
                                  .arg(int(Scale::sp(26))));
        // The ids are copied for the click handler, because g and sku refer into the state's list,
        // which may have been replaced by the time of the click.
        const QString skuId = sku.id.value_or(QString()), goodsId = g.id;
        connect(cancel, &QPushButton::clicked, this, [this, skuId, goodsId] { spawn(withoutResult(m_controller->cancelCheckGoods(skuId, goodsId)), "cancel limit"); });
        lay->addWidget(cancel);
        m_limitCol->addWidget(row);
    }
    // Holds a short list at the top of the area; without it the rows would spread over the full
    // height.
    m_limitCol->addStretch(1);
    m_limitScroll->setVisible(!list.empty());
    m_empty->setVisible(list.empty());
}

void CheckGoodsPage::refreshResults()
{
    clearLayoutLater(m_resultCol);
    const auto& list = m_controller->state.searchGoodsList.get();
    for (const GoodsInfoEntity& g : list) {
        // Each card's callback holds its own copy of the goods, so it does not depend on the
        // result list staying as it is.
        auto* card = new SearchGoodsCard(g, [this, g] { choose(g, true); }, m_results);
        m_resultCol->addWidget(card);
    }
    m_resultCol->addStretch(1);
    // An empty result list hides the overlay and uncovers the limit list again.
    placeResults(m_results, m_limitArea, int(list.size()));
}

// Asks for everything a limit needs, one dialog after the other, working on a private copy of the
// goods. The coroutine gets a QPointer to the page and tests it after each dialog, since the page
// can be closed in the meantime.
void CheckGoodsPage::choose(GoodsInfoEntity goods, bool fromSearch)
{
    QPointer<CheckGoodsPage> self(this);
    auto run = [](QPointer<CheckGoodsPage> self, GoodsInfoEntity goods, bool fromSearch) -> QCoro::Task<void> {
        // Goods with a skuSnap need a choice of SKU first, and skuList is then narrowed to the one
        // picked. Other goods keep the list they came with.
        if (!goods.skuSnap.empty()) {
            auto pick = goodsOnlySkuDialog(self, goods.id);
            const std::optional<GoodsInfoSkuList> sku = co_await std::move(pick);
            if (!self || !sku)
                co_return;
            goods.skuList = {*sku};
        }
        // Without a SKU there is nothing to put a limit on, so no dialog opens.
        if (goods.skuList.empty())
            co_return;
        // The search is closed only once the SKU is settled: backing out of the SKU dialog leaves
        // the results in place, while backing out of the limit dialog finds them gone.
        if (fromSearch) {
            self->m_search->clear();
            self->m_controller->grid.clearSearch();
        }
        auto ask = checkGoodsDialog(self, goods);
        const std::optional<GoodsInfoEntity> limited = co_await std::move(ask);
        if (!self || !limited)
            co_return;
        // The page draws nothing after this call; the list on screen changes when limitGoodsList
        // reports a change.
        auto set = self->m_controller->setLimitGoodsInfo(*limited);
        co_await std::move(set);
    };
    spawn(run(self, std::move(goods), fromSearch), "sell-out limit");
}
