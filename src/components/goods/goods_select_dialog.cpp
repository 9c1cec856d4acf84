/*
 * Lets the user tick goods across categories, searches and pages, and hands the ticked records
 * back to an awaiting caller. Category, search text and page number go into the model, and reload
 * starts its load; the results come back through listeners on the model's observables, which
 * redraw the rows, ticks, count and pager. Ticks live in the model and not in the check boxes, so
 * rows can be rebuilt freely. On confirm the ticked goods are copied into a slot shared with
 * goodsSelectDialog, which reads it after the dialog has closed.
 */
#include "components/goods/goods_select_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/goods/category_column.h"
#include "components/goods/dialog_action_row.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/toggles/kv_checkbox.h"
#include "components/shared/layout_clear.h"
#include "components/shared/number_pagination/number_pagination.h"
#include "controller/cashier/main_controller.h"
#include "sql/service/goods_sku_sql_service.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Column widths of the table, design units: tick, name, PLU, spec, category, unit, price, member price.
const int kColumns[] = {70, 330, 90, 160, 200, 110, 130, 130};
// Runs parallel to kColumns, index for index. Entry 0 is not drawn, because the page's tick box
// stands over that column.
const char* kHeads[] = {"", "商品名称", "PLU", "规格", "分类", "单位", "售价", "会员价"};

// Makes one fixed-width table cell. The text is cut with an ellipsis 10 design units short of the
// width, so a 330 column gives its text 320 and neighbouring columns do not touch; the tooltip
// keeps the full text.
QLabel* cell(const QString& text, int width, QWidget* parent, bool bold = false)
{
    auto* l = new QLabel(parent);
    const QFont f = MyThemeData::font(Scale::sp(22), bold ? 700 : 400);
    l->setFont(f);
    l->setFixedWidth(Scale::wi(width));
    l->setText(QFontMetrics(f).elidedText(text, Qt::ElideRight, Scale::wi(width - 10)));
    l->setToolTip(text);
    return l;
}

// The object name is how a button can be found from outside; primary picks white on blue,
// otherwise blue on white.
QPushButton* smallButton(const QString& text, const QString& name, bool primary, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(Scale::wi(120), Scale::hi(60));
    b->setStyleSheet(QStringLiteral("QPushButton { font-size: %1px; border-radius: %2px; border: 1px solid #187EAD; background: %3; color: %4; }")
                         .arg(int(Scale::sp(24)))
                         .arg(Scale::wi(6))
                         .arg(primary ? QStringLiteral("#187EAD") : QStringLiteral("white"), primary ? QStringLiteral("white") : QStringLiteral("#187EAD")));
    return b;
}
} // namespace

// The order matters towards the end: widgets first, then the listeners that use them, then the
// first load, so that no result can arrive before there is something to show it.
GoodsSelectDialog::GoodsSelectDialog(std::vector<GoodsInfoEntity> given, Slot out, QWidget* parent)
    : QWidget(parent), m_model(std::make_shared<GoodsPickerModel>(std::move(given), std::make_shared<GoodsSkuSqlService>())),
      m_out(std::move(out))
{
    setObjectName(QStringLiteral("goodsSelectDialog"));
    // Collects the names of both category levels once, by id, for categoryText. Without a main
    // controller the map stays empty and the category cells show "-".
    if (MainController* c = MainController::find()) {
        for (const GoodsCategoryInfoEntity& p : c->state.categoryList.get())
            m_categoryNames.insert(p.id, p.name);
        for (auto it = c->subCategoryMap.cbegin(); it != c->subCategoryMap.cend(); ++it)
            for (const GoodsCategoryInfoEntity& child : it.value())
                m_categoryNames.insert(child.id, child.name);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1700), Scale::h(960), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("商品选择"), Scale::sp(28), Scale::w(32), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* middle = new QHBoxLayout();
    middle->setContentsMargins(Scale::wi(20), Scale::hi(20), Scale::wi(20), Scale::hi(10));
    middle->setSpacing(Scale::wi(20));
    // A page number of the former category means nothing in the new one, so the load starts again
    // at page 1. The column is redrawn to move the highlight.
    m_categories = new CategoryColumn(Scale::wi(200), [this](const GoodsCategoryInfoEntity& c) {
        m_model->category = c;
        redrawCategories();
        reload(1);
    }, box);
    middle->addWidget(m_categories);

    auto* right = new QVBoxLayout();
    right->setSpacing(Scale::hi(12));
    auto* searchRow = new QHBoxLayout();
    searchRow->setSpacing(Scale::wi(12));
    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("商品名称/助记码"));
    m_search->setFixedHeight(Scale::hi(60));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { font-size: %1px; border: 1px solid #DDDDDD; border-radius: %2px; padding: 0 %3px; }")
                                .arg(int(Scale::sp(24)))
                                .arg(Scale::wi(6))
                                .arg(Scale::wi(12)));
    // Runs on each edit, also when the text is set or cleared by code, so the model's search text
    // cannot drift from the field.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_model->searchText = t;
        reload(1);
    });
    searchRow->addWidget(m_search, 1);
    m_reset = smallButton(QStringLiteral("重置"), QStringLiteral("reset"), false, box);
    // Clearing a field that is already empty emits no textChanged, so that case must reload by
    // itself. With text in it, a direct reload as well would load the page twice. The chosen
    // category stays.
    connect(m_reset, &QPushButton::clicked, this, [this] {
        if (m_search->text().isEmpty())
            reload(1);
        else
            m_search->clear(); // the text change reloads
    });
    m_query = smallButton(QStringLiteral("查询"), QStringLiteral("query"), true, box);
    // The search text is already in the model by now; this only loads again from page 1.
    connect(m_query, &QPushButton::clicked, this, [this] { reload(1); });
    searchRow->addWidget(m_reset);
    searchRow->addWidget(m_query);
    right->addLayout(searchRow);

    auto* head = new QWidget(box);
    head->setObjectName(QStringLiteral("tableHead"));
    head->setAttribute(Qt::WA_StyledBackground);
    head->setStyleSheet(QStringLiteral("#tableHead { background: #F2F4F7; }"));
    head->setFixedHeight(Scale::hi(60));
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(Scale::wi(10), 0, 0, 0);
    headRow->setSpacing(0);
    auto* tickCell = new QWidget(head);
    tickCell->setFixedWidth(Scale::wi(kColumns[0]));
    auto* tickLay = new QHBoxLayout(tickCell);
    tickLay->setContentsMargins(0, 0, 0, 0);
    // The box only reports the tap. Its own state is set again from pageAllTicked, so it also
    // follows ticks made row by row.
    m_pageBox = new KvCheckbox(Scale::w(30), false, [this](bool on) { m_model->setPageTicked(on); }, QColor(0xFFBBBBBB), nullptr, tickCell);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    tickLay->addWidget(m_pageBox);
    headRow->addWidget(tickCell);
    // Starts at 1 to leave out the tick column; the bound 8 is the length of kColumns and kHeads
    // and has to change with them.
    for (int i = 1; i < 8; ++i)
        headRow->addWidget(cell(QString::fromUtf8(kHeads[i]), kColumns[i], head, true));
    headRow->addStretch(1);
    right->addWidget(head);
    m_rowsWidget = new QWidget(box);
    m_rowCol = new QVBoxLayout(m_rowsWidget);
    m_rowCol->setContentsMargins(0, 0, 0, 0);
    m_rowCol->setSpacing(0);
    right->addWidget(m_rowsWidget, 1);
    // Only page changes made by the user may load. While m_settingPages is up, the change comes
    // from this class and is ignored.
    m_pager = new NumberPagination([this](int page) {
        if (!m_settingPages)
            reload(page);
    }, 1, 4, 4, 4, QColor(0xFFE6EAEE), 22, NumberPagination::standardIcons(22), box);
    m_pager->setObjectName(QStringLiteral("pager"));
    auto* pagerRow = new QHBoxLayout();
    pagerRow->addStretch(1);
    pagerRow->addWidget(m_pager);
    right->addLayout(pagerRow);
    middle->addLayout(right, 1);
    box->body()->addLayout(middle, 1);

    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(Scale::wi(30), 0, 0, 0);
    m_count = new QLabel(box);
    m_count->setObjectName(QStringLiteral("chosenCount"));
    m_count->setFont(MyThemeData::font(Scale::sp(24)));
    footer->addWidget(m_count, 2);
    auto actions = dialogActionRow(box);
    m_cancel = actions.cancel;
    m_confirm = actions.confirm;
    footer->addLayout(actions.row, 1);
    box->body()->addLayout(footer);
    connect(m_cancel, &QPushButton::clicked, this, [this] { DialogHost::cancel(this); });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        *m_out = m_model->ticked.get();
        DialogHost::finish(this, true);
    });

    m_model->rows.listen(this, [this] { redrawRows(); });
    // Updates the boxes in place and does not rebuild the rows, since a tick changes neither the
    // records nor their order. The "row" property, set in redrawRows, leads from a box back to its
    // record.
    m_model->ticked.listen(this, [this] {
        m_count->setText(QStringLiteral("已选商品（%1）件").arg(m_model->ticked.get().size()));
        for (KvCheckbox* b : rowBoxes())
            b->setValue(m_model->isTicked(m_model->rows.get().at(size_t(b->property("row").toInt()))));
    });
    m_model->pageAllTicked.listen(this, [this] { m_pageBox->setValue(m_model->pageAllTicked.get()); });
    m_model->pageCount.listen(this, [this] {
        // A new count starts the bar again at page 1 (no page to load when there are none).
        m_settingPages = true;
        // Both calls may report a page through the pager's callback; under the flag that report
        // starts no load.
        m_pager->setTotalPages(m_model->pageCount.get());
        m_pager->changePage(1);
        m_settingPages = false;
    });
    // Nothing has changed yet, so the listener is run once by hand to give the count label its
    // first text.
    m_model->ticked.refresh();
    redrawCategories();
    reload(1);
}

// Starts loading a page and returns without waiting; the rows arrive later through the listener.
// Page 1 is asked for by a new filter, the buttons or the first load, and then the bar must be
// moved back too. Other pages come from the bar itself, which already stands on them. The flag
// keeps changePage from calling back into this method.
void GoodsSelectDialog::reload(int page)
{
    if (page == 1) {
        m_settingPages = true;
        m_pager->changePage(1);
        m_settingPages = false;
    }
    spawn(m_model->load(page), "goods picker page");
}

// Reads the top-level list afresh each time and marks the model's current category. Without a main
// controller the column gets an empty list.
void GoodsSelectDialog::redrawCategories()
{
    MainController* c = MainController::find();
    m_categories->setCategories(c ? c->state.categoryList.get() : std::vector<GoodsCategoryInfoEntity>{}, m_model->category.id);
}

// Turns a dotted id path into names. With 3 known as Drinks and 12 as Tea, "3.12" gives
// "Drinks/Tea"; if 12 is unknown it gives "Drinks", and if no id is known it gives "-".
QString GoodsSelectDialog::categoryText(const QString& path) const
{
    QStringList names;
    for (const QString& id : path.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        if (m_categoryNames.contains(id))
            names << m_categoryNames.value(id);
    return names.isEmpty() ? QStringLiteral("-") : names.join(QLatin1Char('/'));
}

// Finds the boxes by the object name that redrawRows gives them. If the two names differ, the list
// is empty and the ticks no longer follow the model.
QList<KvCheckbox*> GoodsSelectDialog::rowBoxes() const { return m_rowsWidget->findChildren<KvCheckbox*>(QStringLiteral("rowBox")); }

QList<QWidget*> GoodsSelectDialog::rowWidgets() const { return m_rowsWidget->findChildren<QWidget*>(QStringLiteral("goodsRow")); }

// Rebuilds the table from the model's current page. The display values come from the first SKU of
// each record, so a record needs at least one.
void GoodsSelectDialog::redrawRows()
{
    clearLayoutLater(m_rowCol);
    const auto& rows = m_model->rows.get();
    for (size_t i = 0; i < rows.size(); ++i) {
        const GoodsInfoEntity& g = rows[i];
        const GoodsInfoSkuList& sku = g.skuList.front();
        auto* row = new QWidget(m_rowsWidget);
        row->setObjectName(QStringLiteral("goodsRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("#goodsRow { border-bottom: 1px solid #EEEEEE; }"));
        row->setFixedHeight(Scale::hi(62));
        auto* lay = new QHBoxLayout(row);
        lay->setContentsMargins(Scale::wi(10), 0, 0, 0);
        lay->setSpacing(0);
        auto* tickCell = new QWidget(row);
        tickCell->setFixedWidth(Scale::wi(kColumns[0]));
        auto* tickLay = new QHBoxLayout(tickCell);
        tickLay->setContentsMargins(0, 0, 0, 0);
        // Captured by value, as the loop variable is gone when the box is tapped. The index holds
        // for as long as these rows are shown, because a new page builds new boxes.
        const int index = int(i);
        auto* box = new KvCheckbox(Scale::w(30), m_model->isTicked(g), [this, index](bool on) { m_model->setRowTicked(index, on); },
                                   QColor(0xFFBBBBBB), nullptr, tickCell);
        box->setObjectName(QStringLiteral("rowBox"));
        box->setProperty("row", index);
        tickLay->addWidget(box);
        lay->addWidget(tickCell);
        const QString spec = sku.specSnap.value_or(QString());
        lay->addWidget(cell(g.name, kColumns[1], row));
        lay->addWidget(cell(QStringLiteral("-"), kColumns[2], row));
        lay->addWidget(cell(spec.isEmpty() ? QStringLiteral("-") : spec, kColumns[3], row));
        lay->addWidget(cell(categoryText(g.categoryId), kColumns[4], row));
        lay->addWidget(cell(sku.skuUnitName.value_or(QString()), kColumns[5], row));
        // A missing price is shown as the amount 0, not as "-" like a missing spec.
        lay->addWidget(cell(Utils::formatMoneyBySystem(sku.salePrice.value_or(0)), kColumns[6], row));
        lay->addWidget(cell(Utils::formatMoneyBySystem(sku.memberPrice.value_or(0)), kColumns[7], row));
        lay->addStretch(1);
        m_rowCol->addWidget(row);
    }
    // Keeps a short page at the top. It is added anew each time because the layout was emptied
    // above.
    m_rowCol->addStretch(1);
}

// Opens the picker and waits for it to close. The slot is shared, so it stays valid whichever of
// the dialog and this coroutine ends first. The bool from the dialog is not needed: an empty
// optional already means that nothing was confirmed.
QCoro::Task<std::optional<std::vector<GoodsInfoEntity>>> goodsSelectDialog(QWidget* context, std::vector<GoodsInfoEntity> given)
{
    auto out = std::make_shared<std::optional<std::vector<GoodsInfoEntity>>>();
    auto shown = DialogHost::show<bool>(context, new GoodsSelectDialog(std::move(given), out));
    co_await std::move(shown);
    co_return *out;
}
