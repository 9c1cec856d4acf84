/*
 * Shows the category tree beside a paged goods list and lets the user add, edit and delete in
 * both. Listeners on the controller's state redraw the tree, rebuild the rows when stock figures
 * change, and swap both columns for a busy ring while the tree loads. Typing in the search field,
 * tapping a category and the end of a tree load each start a goods refresh, whose results reach
 * the list through the paged binding. Deletions first pass through a confirmation coroutine. The
 * controller must be registered before construction, and both columns must be built before the
 * first tree or list update.
 */
#include "page/goods/goods_list_page.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/goods/goods_category_dialog.h"
#include "components/shared/data_null.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/progress/busy_ring.h"
#include "components/shared/image_error_picture.h"
#include "components/shared/layout_clear.h"
#include "components/shared/network_image.h"
#include "components/shared/page_background.h"
#include "components/shared/paged_list_binding.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/refresh_list_view.h"
#include "components/shared/rounded_panel.h"
#include "components/shared/touch_scroll_behavior.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods/goods_list_controller.h"
#include "model/enums.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// A text of a goods row: coloured by the list's one style sheet ("muted": grey), for a style
// sheet of its own on each of some 300 labels made the page's first rows slow to come.
QLabel* rowCell(const QString& text, int width, QWidget* parent, bool muted = false, int size = 24)
{
    // A width above zero fixes the label and cuts its text with an ellipsis, measured in the same
    // font that is set on it; zero leaves the label free to grow and the text whole. The tooltip
    // carries the full text in both cases, so a cut name can still be read.
    auto* l = new QLabel(parent);
    const QFont f = MyThemeData::font(Scale::sp(size));
    l->setFont(f);
    if (muted)
        l->setProperty("muted", true);
    if (width > 0) {
        l->setFixedWidth(Scale::wi(width));
        l->setText(QFontMetrics(f).elidedText(text, Qt::ElideRight, Scale::wi(width)));
    } else {
        l->setText(text);
    }
    l->setToolTip(text);
    return l;
}

// For labels outside the goods list, such as the column headings. The list's sheet does not reach
// them, so each carries its own colour.
QLabel* cell(const QString& text, int width, QWidget* parent)
{
    QLabel* l = rowCell(text, width, parent);
    l->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
    return l;
}

// The goods rows' look, set once on the list.
QString rowSheet()
{
    // The selectors hang on names set elsewhere: goodsRow and delete are object names, and muted
    // is the property set by rowCell. Renaming one of them there silently drops its styling. The
    // delete rule is more specific than the general button rule, so its red wins over the blue.
    return QStringLiteral("#goodsRow { background: white; border-bottom: 1px solid #EEEEEE; }"
                          "#goodsRow QLabel { color: #333333; background: transparent; }"
                          "#goodsRow QLabel[muted=\"true\"] { color: #999999; }"
                          "#goodsRow QPushButton { border: none; background: transparent; color: #187EAD; font-size: %1px; padding: 6px 12px; }"
                          "#goodsRow QPushButton#delete { color: #E53935; }"
                          "#goodsRow QPushButton:disabled { color: #BBBBBB; }")
        .arg(int(Scale::sp(24)));
}

// Sets no style sheet, since the look comes from the list's sheet. The object name serves both
// that sheet and rowButton, which finds a row's button by it.
QPushButton* rowTextButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The same button for places outside the list, with a sheet of its own. refreshTree later swaps
// the colour by searching this sheet's text for the hex value followed by a semicolon, so that
// spelling has to stay as it is.
QPushButton* textButton(const QString& text, const QString& name, QWidget* parent, const QString& color = QStringLiteral("#187EAD"))
{
    QPushButton* b = rowTextButton(text, name, parent);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: %2px; padding: 6px 12px; }"
                                    "QPushButton:disabled { color: #BBBBBB; }")
                         .arg(color)
                         .arg(int(Scale::sp(24))));
    return b;
}

// All parameters are taken by value, because the coroutine goes on long after the click handler
// has returned. That also keeps the callable alive in this frame while the task it made is
// running, which a lambda coroutine needs to reach its captures.
QCoro::Task<void> confirmThen(QPointer<QWidget> page, QString message, std::function<QCoro::Task<bool>()> then)
{
    auto ask = publicConfirmDialog(page, message);
    const std::optional<bool> yes = co_await std::move(ask);
    // Nothing is run if the page was destroyed while the dialog was open, if the dialog closed
    // without an answer, if the answer was no, or if no action was given. The last case makes the
    // dialog usable as a plain notice.
    if (!page || !yes || !*yes || !then)
        co_return;
    auto run = then();
    co_await std::move(run);
}
} // namespace

GoodsListPage::GoodsListPage(QWidget* parent) : QWidget(parent), m_controller(Registry::instance().find<GoodsListController>())
{
    m_background = PageBackground::load();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new PageSubHeader(MainController::find(), QStringLiteral("商品管理"), HeaderSources::current(), this);
    col->addWidget(m_header);
    m_columns = new QWidget(this);
    m_columns->setObjectName(QStringLiteral("columns"));
    auto* body = new QHBoxLayout(m_columns);
    const int gap = Scale::wi(16);
    body->setContentsMargins(gap, gap, gap, gap);
    body->setSpacing(gap);
    // The columns come before the listeners and refreshTree below, since these use m_treeCol, the
    // category buttons and m_list, which the two builders create.
    body->addWidget(buildTreeColumn());
    body->addWidget(buildGoodsColumn(), 1);
    col->addWidget(m_columns, 1);
    // While the tree is built the area below the header shows only the ring.
    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("treeLoading"));
    auto* centre = new QHBoxLayout(m_loading);
    centre->addWidget(new BusyRing(Scale::wi(72), m_loading), 0, Qt::AlignCenter);
    col->addWidget(m_loading, 1);

    GoodsListState& s = m_controller->state;
    s.treeNodes.listen(this, [this] { refreshTree(); });
    s.currentCategory.listen(this, [this] { refreshTree(); });
    s.isLoading.listen(this, [this] {
        showLoading();
        // A rebuilt tree comes back with every row collapsed; the list follows it.
        if (m_controller->state.isLoading.get())
            m_expanded.clear();
        else
            spawn(m_controller->onGoodsRefresh(), "goods list");
    });
    // The listener handles later changes; this call sets the ring or the columns for the state
    // found at construction.
    showLoading();
    // A row reads its stock only while it is being built, so new figures are shown by building
    // every loaded row again from the goods already held. No goods are fetched for this.
    s.stockMap.listen(this, [this] {
        std::vector<QWidget*> rows;
        for (const GoodsInfoEntity& g : m_controller->state.goodsList.get())
            rows.push_back(goodsRow(g));
        m_list->setRows(rows);
    });
    refreshTree();
    // The tree may be built already (a local read): the list's first page then comes now.
    if (!s.isLoading.get())
        spawn(m_controller->onGoodsRefresh(), "goods list");
}

// Exactly one of the two areas is shown at a time. Both sit in the page's layout with the same
// stretch, so the visible one fills the space under the header.
void GoodsListPage::showLoading()
{
    const bool loading = m_controller->state.isLoading.get();
    m_columns->setVisible(!loading);
    m_loading->setVisible(loading);
}

void GoodsListPage::mousePressEvent(QMouseEvent* e)
{
    // A tap beside the controls takes the keyboard from the search field.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
    QWidget::mousePressEvent(e);
}

// Editing is allowed when there is no main controller or when the shop's chain type is exactly
// "no"; an empty or different type refuses it. The add button asks once, when its column is built,
// and a goods row asks each time it is built.
bool GoodsListPage::canEdit() const
{
    MainController* main = MainController::find();
    return !main || main->state.shopInfo.get().chainType == QLatin1String("no");
}

QWidget* GoodsListPage::buildTreeColumn()
{
    auto* panel = new RoundedPanel(Qt::white, Scale::w(8), this);
    panel->setObjectName(QStringLiteral("treePanel"));
    panel->setFixedWidth(Scale::wi(380));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("tree"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree = new QWidget(scroll);
    m_tree->setStyleSheet(QStringLiteral("background: white;"));
    m_treeCol = new QVBoxLayout(m_tree);
    m_treeCol->setContentsMargins(0, 0, 0, 0);
    m_treeCol->setSpacing(0);
    scroll->setWidget(m_tree);
    TouchScrollBehavior::apply(scroll);
    col->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(0);
    m_newCategory = textButton(QStringLiteral("新建"), QStringLiteral("newCategory"), panel, QStringLiteral("#333333"));
    m_editCategory = textButton(QStringLiteral("编辑"), QStringLiteral("editCategory"), panel, QStringLiteral("#333333"));
    m_deleteCategory = textButton(QStringLiteral("删除"), QStringLiteral("deleteCategory"), panel, QStringLiteral("#333333"));
    // The expanding width policy shares the panel's width among the three buttons.
    for (QPushButton* b : {m_newCategory, m_editCategory, m_deleteCategory}) {
        b->setFixedHeight(Scale::hi(80));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b);
    }
    col->addLayout(buttons);
    connect(m_newCategory, &QPushButton::clicked, this, [this] {
        // Only saved top-level categories are offered as parents: one without an id is skipped,
        // and so is one that has a parent itself.
        std::vector<GoodsCategoryInfoEntity> roots;
        for (const GoodsCategoryInfoEntity& c : m_controller->state.categoryList)
            if (!c.id.isEmpty() && c.pid.isEmpty())
                roots.push_back(c);
        const GoodsCategoryInfoEntity& current = m_controller->state.currentCategory.get();
        // The dialog is given the chosen category as its parent only if that category is
        // top-level. With id 7 and no parent, pre is 7; with id 12 under 7, pre is empty, as it is
        // when no category is chosen.
        const QString pre = current.pid.isEmpty() ? current.id : QString();
        // The dialog can outlast the controller, so the callback holds a guarded pointer and
        // checks it before use.
        QPointer<GoodsListController> c(m_controller);
        // The dialog closes whether the category was added or refused.
        spawn(addGoodsCategoryDialog(this, roots, [c](Json map) -> QCoro::Task<bool> {
                  if (c) {
                      auto add = c->addGoodsCategory(std::move(map));
                      co_await std::move(add);
                  }
                  co_return true;
              }, pre),
              "new category");
    });
    connect(m_editCategory, &QPushButton::clicked, this, [this] {
        // Copied rather than referenced, because the chosen category in the state may change while
        // the dialog is open. An empty id means that no category is chosen and there is nothing to
        // edit.
        const GoodsCategoryInfoEntity current = m_controller->state.currentCategory.get();
        if (current.id.isEmpty())
            return;
        QPointer<GoodsListController> c(m_controller);
        // Unlike the callback for a new category, this one hands the controller's own result back
        // to the dialog, so a failed edit is reported as false. True is returned outright only
        // when the controller is gone.
        spawn(editGoodsCategoryDialog(this, current, [c](Json map) -> QCoro::Task<bool> {
                  if (!c)
                      co_return true;
                  auto edit = c->editGoodsCategory(std::move(map));
                  co_return co_await std::move(edit);
              }),
              "edit category");
    });
    connect(m_deleteCategory, &QPushButton::clicked, this, [this] {
        const GoodsCategoryInfoEntity current = m_controller->state.currentCategory.get();
        if (current.id.isEmpty())
            return;
        // The controller is asked before the user is. A non-empty answer is the reason against
        // deleting; it is shown through the same dialog with an empty action, so either button
        // leaves the category in place.
        const QString refusal = m_controller->deleteCategoryRefusal(current.id);
        if (!refusal.isEmpty()) {
            spawn(confirmThen(this, refusal, {}), "category delete refused");
            return;
        }
        QPointer<GoodsListController> c(m_controller);
        // The id is fixed now, so the category deleted is the one named in the question even if
        // another is chosen meanwhile.
        const QString id = current.id;
        spawn(confirmThen(this, QStringLiteral("确认删除分类[%1]吗？").arg(current.name),
                          [c, id]() -> QCoro::Task<bool> {
                              if (!c)
                                  co_return false;
                              auto del = c->delGoodsCategoryById(id);
                              co_return co_await std::move(del);
                          }),
              "delete category");
    });
    return panel;
}

QWidget* GoodsListPage::buildGoodsColumn()
{
    auto* panel = new RoundedPanel(Qt::white, Scale::w(8), this);
    panel->setObjectName(QStringLiteral("goodsPanel"));
    auto* col = new QVBoxLayout(panel);
    const int pad = Scale::wi(20);
    col->setContentsMargins(pad, pad, pad, 0);
    col->setSpacing(Scale::hi(16));
    auto* top = new QHBoxLayout();
    auto* searchBox = new QWidget(panel);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    searchBox->setAttribute(Qt::WA_StyledBackground);
    searchBox->setStyleSheet(QStringLiteral("#searchBox { background: #F5F5F5; border-radius: %1px; }").arg(Scale::wi(8)));
    searchBox->setFixedSize(Scale::wi(600), Scale::hi(64));
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(Scale::wi(14), 0, Scale::wi(8), 0);
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("商品名称或首字母简称"));
    m_search->setFrame(false);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; font-size: %1px; }").arg(int(Scale::sp(24))));
    // The search text is stored before the refresh starts, and each change of the text starts one.
    // The clear button needs no refresh of its own, because clearing the field arrives here as a
    // text change.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_controller->state.searchText = t;
        spawn(m_controller->onGoodsRefresh(), "goods search");
    });
    searchRow->addWidget(m_search, 1);
    auto* clear = new QPushButton(searchBox);
    clear->setObjectName(QStringLiteral("clearSearch"));
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setIcon(QIcon(Utils::cashFontIcon(59096, QColor(0xFF999999), Scale::w(28))));
    clear->setIconSize(QSize(Scale::wi(28), Scale::wi(28)));
    clear->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(clear, &QPushButton::clicked, m_search, &QLineEdit::clear);
    searchRow->addWidget(clear);
    top->addWidget(searchBox);
    top->addStretch(1);
    m_addGoods = new QPushButton(QStringLiteral("新增商品"), panel);
    m_addGoods->setObjectName(QStringLiteral("addGoods"));
    m_addGoods->setCursor(Qt::PointingHandCursor);
    m_addGoods->setFocusPolicy(Qt::NoFocus);
    m_addGoods->setIcon(QIcon(Utils::cashFontIcon(0xE6E3, Qt::white, Scale::w(26))));
    m_addGoods->setFixedHeight(Scale::hi(64));
    m_addGoods->setStyleSheet(QStringLiteral("QPushButton { background: #187EAD; color: white; border: none; border-radius: %1px; font-size: %2px; padding: 0 %3px; }"
                                             "QPushButton:disabled { background: #9CC7DB; }")
                                  .arg(Scale::wi(6))
                                  .arg(int(Scale::sp(24)))
                                  .arg(Scale::wi(24)));
    m_addGoods->setEnabled(canEdit());
    connect(m_addGoods, &QPushButton::clicked, this, [] {
        if (Navigator* nav = Navigator::find())
            nav->push(QStringLiteral("/goods/add"));
    });
    top->addWidget(m_addGoods);
    col->addLayout(top);

    auto* head = new QWidget(panel);
    head->setObjectName(QStringLiteral("listHead"));
    head->setAttribute(Qt::WA_StyledBackground);
    head->setStyleSheet(QStringLiteral("#listHead { background: #F2F4F7; }"));
    head->setFixedHeight(Scale::hi(60));
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(Scale::wi(16), 0, Scale::wi(16), 0);
    headRow->setSpacing(0);
    // The heading widths have to match those in goodsRow. The first column is 440 because a row
    // puts there a picture of 80, a gap of 12, names of 340 and a gap of 8. Then come 200 for the
    // code, 200 for the price and 160 for the stock, with the same gaps of 20 between them.
    headRow->addWidget(cell(QStringLiteral("商品名称/商品条码"), 440, head));
    headRow->addSpacing(Scale::wi(20));
    headRow->addWidget(cell(QStringLiteral("货号"), 200, head));
    headRow->addSpacing(Scale::wi(20));
    headRow->addWidget(cell(QStringLiteral("零售价"), 200, head));
    headRow->addWidget(cell(QStringLiteral("库存"), 160, head));
    headRow->addSpacing(Scale::wi(20));
    // Width 0 leaves this heading unfixed, and the stretch gives it whatever is left of the line.
    headRow->addWidget(cell(QStringLiteral("操作"), 0, head), 1);
    col->addWidget(head);

    m_list = new RefreshListView(new DataNull(QStringLiteral("没有商品信息")), panel);
    m_list->setObjectName(QStringLiteral("goodsList"));
    m_list->setStyleSheet(rowSheet());
    col->addWidget(m_list, 1);
    // The binding is given guarded callbacks for refreshing and for loading a further page, while
    // goodsRow turns each entity into its widget.
    QPointer<GoodsListController> c(m_controller);
    bindPagedList<GoodsInfoEntity>(
        m_list, m_controller->goods, m_controller->state.goodsList, [this](const GoodsInfoEntity& g) { return goodsRow(g); },
        whileAlive(c, &GoodsListController::onGoodsRefresh, "goods list refresh"), whileAlive(c, &GoodsListController::getGoodsList, "goods list page"),
        false);
    return panel;
}

QList<QWidget*> GoodsListPage::goodsRows() const
{
    QList<QWidget*> out;
    for (int i = 0; i < m_list->rowCount(); ++i)
        out << m_list->row(i);
    return out;
}

// Gives null for a null row and also for a button the row was built without, such as "edit" on
// goods of several specifications.
QPushButton* GoodsListPage::rowButton(QWidget* row, const QString& name) const { return row ? row->findChild<QPushButton*>(name) : nullptr; }

QWidget* GoodsListPage::goodsRow(const GoodsInfoEntity& g)
{
    const auto& stock = m_controller->state.stockMap.get();
    const bool multi = g.typeEnum == QLatin1String("sku");
    const QString currency = CashConfigHolder::current().currency;
    // Created without a parent; the list that receives the row has to take it over. The object
    // name ties the row to the list's style sheet.
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("goodsRow"));
    row->setProperty("goodsId", g.id);
    row->setAttribute(Qt::WA_StyledBackground);
    auto* rowCol = new QVBoxLayout(row);
    rowCol->setContentsMargins(0, 0, 0, 0);
    rowCol->setSpacing(0);
    auto* main = new QWidget(row);
    main->setFixedHeight(Scale::hi(120));
    auto* lay = new QHBoxLayout(main);
    lay->setContentsMargins(Scale::wi(16), 0, Scale::wi(16), 0);
    lay->setSpacing(0);
    const QSize pic(Scale::wi(80), Scale::wi(80));
    const QString cover = g.coverImg.isEmpty() ? QString() : Utils::resizeImg(g.coverImg);
    lay->addWidget(new NetworkImage(cover, imageErrorPicture(pic), pic, main));
    lay->addSpacing(Scale::wi(12));
    auto* names = new QVBoxLayout();
    // Null when the goods has no SKU at all; the bar code is then left empty and the stock stays a
    // dash.
    const GoodsInfoSkuList* first = g.skuList.empty() ? nullptr : &g.skuList.front();
    auto* name = rowCell(g.name, 340, main);
    name->setObjectName(QStringLiteral("name"));
    names->addWidget(name);
    names->addWidget(rowCell((first ? first->barCode.value_or(QString()) : QString()) + QStringLiteral(" [") + Utils::getEnumDesc<GoodsType>(g.typeEnum).value_or(QString()) +
                              QStringLiteral("]"),
                          340, main, true, 20));
    lay->addLayout(names);
    lay->addSpacing(Scale::wi(8));
    lay->addWidget(rowCell(g.spuCode, 200, main));
    lay->addSpacing(Scale::wi(20));
    auto* price = rowCell(currency + Utils::formatMoneyBySystem(g.lowPrice), 200, main);
    price->setObjectName(QStringLiteral("price"));
    lay->addWidget(price);
    // Goods of several specifications show the sum of their SKUs, where an unknown stock counts as
    // 0: figures of 3 and 4 and one missing give 7, and none known gives 0. Other goods show the
    // stock of their first SKU, or a dash when the map has no entry, so unknown and zero stay
    // distinct.
    QString stockText = QStringLiteral("-");
    if (multi) {
        double sum = 0;
        for (const GoodsInfoSkuList& s : g.skuList)
            sum += stock.value(s.id.value_or(QString()), 0.0);
        stockText = Utils::endInteger(sum);
    } else if (first && stock.contains(first->id.value_or(QString()))) {
        stockText = Utils::endInteger(stock.value(first->id.value_or(QString())));
    }
    auto* stockCell = rowCell(stockText + QStringLiteral("(") + g.unitName + QStringLiteral(")"), 160, main);
    stockCell->setObjectName(QStringLiteral("stock"));
    lay->addWidget(stockCell);
    lay->addSpacing(Scale::wi(20));
    const bool mayEdit = canEdit();
    const bool adHoc = g.spuCode == QLatin1String("SPU00001");
    // Editing is left out for "sku" and "group" goods and for the code SPU00001.
    if (mayEdit && !multi && !adHoc && g.typeEnum != QLatin1String("group")) {
        auto* edit = rowTextButton(QStringLiteral("编辑"), QStringLiteral("edit"), main);
        // The handler keeps a copy of the id, since the entity passed in is only a reference for
        // the duration of this call.
        const QString id = g.id;
        connect(edit, &QPushButton::clicked, this, [id] {
            if (Navigator* nav = Navigator::find())
                nav->push(QStringLiteral("/goods/edit"), id);
        });
        lay->addWidget(edit);
    }
    // Wider than the rule for editing: "group" goods can be deleted though not edited, and the
    // code SPU00001 blocks deletion only when the goods is not of type "sku".
    if (mayEdit && (multi || !adHoc)) {
        auto* del = rowTextButton(QStringLiteral("删除"), QStringLiteral("delete"), main);
        QPointer<GoodsListController> c(m_controller);
        const QString id = g.id;
        connect(del, &QPushButton::clicked, this, [this, c, id] {
            spawn(confirmThen(this, QStringLiteral("确认删除吗？"),
                              [c, id]() -> QCoro::Task<bool> {
                                  if (!c)
                                      co_return false;
                                  auto run = c->delGoodsById(id);
                                  co_return co_await std::move(run);
                              }),
                  "delete goods");
        });
        lay->addWidget(del);
    }
    lay->addStretch(1);
    rowCol->addWidget(main);
    // The SKU lines are put inside the same row widget, so one goods stays one row for the list
    // and for goodsRows, however many specifications it has.
    if (multi)
        for (const GoodsInfoSkuList& s : g.skuList) {
            auto* sub = new QWidget(row);
            sub->setFixedHeight(Scale::hi(100));
            auto* subLay = new QHBoxLayout(sub);
            subLay->setContentsMargins(Scale::wi(60), 0, Scale::wi(16), 0);
            subLay->setSpacing(0);
            const QSize small(Scale::wi(60), Scale::wi(60));
            // The SKU's picture is used only if the goods has a cover as well; otherwise the
            // address stays empty.
            const QString skuCover = g.coverImg.isEmpty() || !s.coverImg ? QString() : Utils::resizeImg(*s.coverImg);
            subLay->addWidget(new NetworkImage(skuCover, imageErrorPicture(small), small, sub));
            subLay->addSpacing(Scale::wi(12));
            auto* specs = new QVBoxLayout();
            specs->addWidget(rowCell(s.specSnap.value_or(QString()), 300, sub));
            specs->addWidget(rowCell(s.barCode.value_or(QString()), 300, sub, true, 20));
            subLay->addLayout(specs);
            // Stands in for the columns a SKU line does not fill. Its price starts at 60 + 60 + 12
            // + 300 + 260 = 692 units, close to the 696 at which the price of the goods line above
            // begins.
            subLay->addSpacing(Scale::wi(40) + Scale::wi(220));
            subLay->addWidget(rowCell(currency + Utils::formatMoneyBySystem(s.salePrice.value_or(0)), 200, sub));
            // A missing figure shows as a dash here, although the total in the line above counts
            // it as 0.
            subLay->addWidget(rowCell(stock.contains(s.id.value_or(QString())) ? Utils::endInteger(stock.value(s.id.value_or(QString()))) : QStringLiteral("-"), 160, sub));
            subLay->addStretch(1);
            rowCol->addWidget(sub);
        }
    return row;
}

QList<QPushButton*> GoodsListPage::treeRows() const { return m_tree->findChildren<QPushButton*>(QStringLiteral("treeRow")); }

// Looks a row up by its full name kept as a property, not by the label, whose text may be cut.
// Where names repeat, the first match is returned; an unknown name gives null.
QPushButton* GoodsListPage::treeRow(const QString& name) const
{
    for (QPushButton* b : treeRows())
        if (b->property("name").toString() == name)
            return b;
    return nullptr;
}

void GoodsListPage::refreshTree()
{
    // A row's own click handler ends up here, so the old buttons must not be destroyed before that
    // handler has returned.
    clearLayoutLater(m_treeCol);
    const QString chosen = m_controller->state.currentCategory.get().id;
    const bool any = !chosen.isEmpty();
    // Greyed while "全部" is chosen: they act on a category.
    for (QPushButton* b : {m_editCategory, m_deleteCategory}) {
        QString sheet = b->styleSheet();
        sheet.replace(any ? QStringLiteral("#BBBBBB;") : QStringLiteral("#333333;"), any ? QStringLiteral("#333333;") : QStringLiteral("#BBBBBB;"));
        b->setStyleSheet(sheet);
    }
    const QFont nameFont = MyThemeData::font(Scale::sp(26));
    auto addRow = [&](const TreeNode& node, bool child) {
        auto* b = new QPushButton(m_tree);
        b->setObjectName(QStringLiteral("treeRow"));
        b->setProperty("id", node.id);
        b->setProperty("name", node.name);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(Scale::hi(70));
        const bool on = node.id == chosen;
        const QColor ink = on ? QColor(Qt::white) : QColor(0xFF333333);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: %1; }")
                             .arg(on ? QStringLiteral("#187EAD") : child ? QStringLiteral("#F5F5F5") : QStringLiteral("white")));
        // Indent (children), the arrow or its blank, then the name on one line.
        auto* lay = new QHBoxLayout(b);
        lay->setContentsMargins(Scale::wi(16) + (child ? Scale::wi(24) : 0), 0, Scale::wi(16), 0);
        lay->setSpacing(Scale::wi(8));
        auto* arrow = new QLabel(b);
        arrow->setObjectName(QStringLiteral("arrow"));
        arrow->setStyleSheet(QStringLiteral("background: transparent;"));
        arrow->setFixedWidth(Scale::wi(30));
        arrow->setAlignment(Qt::AlignCenter);
        // The label is added even without an arrow, so that its fixed width keeps the names of all
        // rows at one level aligned.
        if (!node.children.empty())
            arrow->setPixmap(Utils::cashFontIcon(m_expanded.contains(node.id) ? kArrowUp : kArrowDown, ink, Scale::w(26)));
        lay->addWidget(arrow);
        // What remains of the panel's 380 units, which must match the width set in
        // buildTreeColumn. A top-level row has 380 - 16 - 16 - 30 - 8 = 310 for its name; a child,
        // indented by 24 more, has 286.
        const int nameWidth = Scale::wi(380) - lay->contentsMargins().left() - lay->contentsMargins().right() - Scale::wi(30) - lay->spacing();
        auto* name = new QLabel(QFontMetrics(nameFont).elidedText(node.name, Qt::ElideRight, nameWidth), b);
        name->setObjectName(QStringLiteral("name"));
        name->setFont(nameFont);
        name->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ink.name()));
        lay->addWidget(name, 1);
        // The labels lie on top of the button and would otherwise be what the mouse hits; this
        // lets the press through to the button.
        for (QLabel* l : {arrow, name})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Copies for the handler, since the node belongs to the tree in the state, which may be
        // replaced before the click.
        const QString id = node.id;
        const bool hasChildren = !node.children.empty();
        connect(b, &QPushButton::clicked, this, [this, id, hasChildren] {
            // The expansion is toggled before the category is chosen, because choosing can already
            // redraw the tree through the currentCategory listener. The redraw after it covers a
            // tap on the category already chosen, where only the expansion differs.
            if (hasChildren) {
                if (m_expanded.contains(id))
                    m_expanded.remove(id);
                else
                    m_expanded.insert(id);
            }
            m_controller->chooseCategory(id);
            refreshTree();
            spawn(m_controller->onGoodsRefresh(), "goods of category");
        });
        m_treeCol->addWidget(b);
    };
    // Draws the top level and, directly under each expanded root, its children. Expansion is kept
    // by id in m_expanded, so it survives the redraws and is dropped only when the tree is loaded
    // anew.
    for (const TreeNode& root : m_controller->state.treeNodes.get()) {
        addRow(root, false);
        if (m_expanded.contains(root.id))
            for (const TreeNode& child : root.children)
                addRow(child, true);
    }
    // Takes up the spare height, so a short tree stays at the top of the panel.
    m_treeCol->addStretch(1);
}

void GoodsListPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The picture is stretched to the page's current size, without regard to its proportions.
    p.drawPixmap(rect(), m_background);
}
