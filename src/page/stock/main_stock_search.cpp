/*
 * Shows the stock query: a search box, a table of stock lines and a pager, working on the stock
 * controller. User actions change the search text or ask the controller for a page; the results
 * come back through its observed state, from which redrawRows rebuilds the table. The box and the
 * controller's text are linked both ways, and comparisons stop the echo. m_settingPage marks page
 * changes made by the code, so that the pager callback leaves those alone.
 */
#include "page/stock/main_stock_search.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/layout_clear.h"
#include "components/shared/number_pagination/number_pagination.h"
#include "components/stock/goods_stock_distribution_dialog.h"
#include "controller/stock/main_stock_controller.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Column widths, design units: name, bar code, article number, stock, unit, batches.
const int kColumns[] = {420, 260, 180, 160, 120, 160};
// Paired with kColumns by index. The head uses all six entries; a row fills the first five with
// text and gives the sixth to its button, so a new column means changing both arrays and both
// loops.
const char* kHeads[] = {"商品名称", "条码", "货号", "库存", "单位", "库存分布"};
constexpr int kRowHeight = 58;

// Makes a table cell of fixed width. Text that is too long ends in an ellipsis 16 design units
// short of the column's edge, which keeps neighbours apart: the name column of 420 leaves 404 for
// its text.
QLabel* cell(const QString& text, int width, QWidget* parent, bool bold = false)
{
    auto* l = new QLabel(parent);
    const QFont f = MyThemeData::font(Scale::sp(22), bold ? 700 : 400);
    l->setFont(f);
    l->setFixedWidth(Scale::wi(width));
    l->setText(QFontMetrics(f).elidedText(text, Qt::ElideRight, Scale::wi(width - 16)));
    l->setStyleSheet(QStringLiteral("background: transparent; color: #333333;"));
    return l;
}

QPushButton* searchButton(const QString& text, const char* name, bool filled, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCursor(Qt::PointingHandCursor);
    // Leaves the keyboard focus in the search box when the button is clicked.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(Scale::wi(120), Scale::hi(60));
    const QString primary = MyThemeData::lightThemeData().primary.name();
    b->setStyleSheet(QStringLiteral("QPushButton { font-size: %1px; border-radius: %2px; border: 1px solid %3; background: %4; color: %5; }")
                         .arg(int(Scale::sp(24)))
                         .arg(Scale::wi(6))
                         .arg(primary, filled ? primary : QStringLiteral("white"), filled ? QStringLiteral("white") : primary));
    return b;
}
} // namespace

MainStockSearch::MainStockSearch(QWidget* parent) : QWidget(parent), m_c(MainStockController::find())
{
    setObjectName(QStringLiteral("mainStockSearch"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#mainStockSearch { background: white; border-radius: %1px; }").arg(Scale::wi(8)));
    auto* col = new QVBoxLayout(this);
    const int pad = Scale::wi(24);
    col->setContentsMargins(pad, Scale::hi(16), pad, Scale::hi(16));
    col->setSpacing(Scale::hi(12));
    auto* title = new QLabel(QStringLiteral("库存查询"), this);
    title->setFont(MyThemeData::font(Scale::sp(28), 700));
    col->addWidget(title);

    auto* searchRow = new QHBoxLayout();
    searchRow->setSpacing(Scale::wi(12));
    auto* label = new QLabel(QStringLiteral("商品检索: "), this);
    label->setFont(MyThemeData::font(Scale::sp(24)));
    searchRow->addWidget(label);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("querySearch"));
    m_search->setPlaceholderText(QStringLiteral("商品名称/条码/助记码"));
    m_search->setFixedHeight(Scale::hi(60));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { font-size: %1px; border: 1px solid #DDDDDD; border-radius: %2px; padding: 0 %3px; }")
                                .arg(int(Scale::sp(24)))
                                .arg(Scale::wi(6))
                                .arg(Scale::wi(12)));
    searchRow->addWidget(m_search, 1);
    m_reset = searchButton(QStringLiteral("重置"), "reset", false, this);
    m_query = searchButton(QStringLiteral("查询"), "query", true, this);
    searchRow->addWidget(m_reset);
    searchRow->addWidget(m_query);
    col->addLayout(searchRow);

    m_table = new QStackedWidget(this);
    auto* spinner = new QLabel(QStringLiteral("加载中..."), m_table);
    spinner->setObjectName(QStringLiteral("spinner"));
    spinner->setAlignment(Qt::AlignCenter);
    spinner->setFont(MyThemeData::font(Scale::sp(24)));
    spinner->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    // The spinner has to be added first: spinnerShown tests for index 0, and redrawRows switches
    // between 0 and 1.
    m_table->addWidget(spinner);
    auto* table = new QWidget(m_table);
    auto* tcol = new QVBoxLayout(table);
    tcol->setContentsMargins(0, 0, 0, 0);
    tcol->setSpacing(0);
    auto* head = new QWidget(table);
    head->setObjectName(QStringLiteral("tableHead"));
    head->setAttribute(Qt::WA_StyledBackground);
    head->setStyleSheet(QStringLiteral("#tableHead { background: #F2F4F7; }"));
    head->setFixedHeight(Scale::hi(kRowHeight));
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(Scale::wi(12), 0, 0, 0);
    headRow->setSpacing(0);
    for (int i = 0; i < 6; ++i)
        headRow->addWidget(cell(QString::fromUtf8(kHeads[i]), kColumns[i], head, true));
    headRow->addStretch(1);
    tcol->addWidget(head);
    m_rowsWidget = new QWidget(table);
    m_rowCol = new QVBoxLayout(m_rowsWidget);
    m_rowCol->setContentsMargins(0, 0, 0, 0);
    m_rowCol->setSpacing(0);
    tcol->addWidget(m_rowsWidget, 1);
    m_table->addWidget(table);
    col->addWidget(m_table, 1);

    // While m_settingPage is set, the page change came from this class, which starts any loading
    // itself, so the callback fetches nothing.
    m_pager = new NumberPagination([this](int page) {
        if (!m_settingPage && m_c)
            spawn(m_c->getGoodsStockList(page), "stock query page");
    }, m_c ? m_c->state.pages.get() : 1, 4, 4, 4, QColor(0xFFE6EAEE), 22, NumberPagination::standardIcons(22), this);
    m_pager->setObjectName(QStringLiteral("pager"));
    auto* pagerRow = new QHBoxLayout();
    pagerRow->addStretch(1);
    pagerRow->addWidget(m_pager);
    col->addLayout(pagerRow);

    // Without a controller nothing is connected and the stack stays on its first page, the loading
    // text. redrawRows relies on this return, as it uses m_c unchecked.
    if (!m_c)
        return;
    MainStockController* c = m_c;
    // Filled before textChanged is connected, so taking over the controller's earlier text starts
    // no search.
    m_search->setText(c->querySearchText.get());
    // The box and the controller's text follow each other (a scan writes the controller's).
    connect(m_search, &QLineEdit::textChanged, this, [this, c](const QString& t) {
        // Equal texts mean that the controller's was written first and the box is only catching
        // up, so no search starts from here.
        if (t == c->querySearchText.get())
            return;
        c->querySearchText = t;
        firstPageShown();
        c->marketSearchGoods();
    });
    // Brings text written by the controller into the box and the pager back to 1, but starts no
    // search: whoever writes the text has to do that, as the reset handler below does.
    c->querySearchText.listen(this, [this, c] {
        if (m_search->text() != c->querySearchText.get())
            m_search->setText(c->querySearchText.get());
        firstPageShown();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this, c] {
        firstPageShown();
        c->marketSearchGoods();
    });
    connect(m_reset, &QPushButton::clicked, this, [this, c] {
        c->querySearchText = QString();
        firstPageShown();
        c->marketSearchGoods();
    });
    connect(m_query, &QPushButton::clicked, this, [this, c] {
        firstPageShown();
        // Asks for page 1 directly, where typing, Enter and reset go through marketSearchGoods.
        spawn(c->getGoodsStockList(1), "stock query");
    });
    c->state.pages.listen(this, [this, c] {
        // Should the new total also move the current page, the flag keeps that from setting off
        // another fetch.
        m_settingPage = true;
        m_pager->setTotalPages(c->state.pages.get());
        m_settingPage = false;
    });
    c->state.isLoading.listen(this, [this] { redrawRows(); });
    c->state.stockSkuList.listen(this, [this] { redrawRows(); });
    redrawRows();
}

// Moves the pager to page 1 without loading it; callers start a search themselves where one is
// wanted. The flag is a plain bool, so a call made while it is already set clears it on the way
// out.
void MainStockSearch::firstPageShown()
{
    m_settingPage = true;
    m_pager->changePage(1);
    m_settingPage = false;
}

// Finds the rows by object name, so redrawRows has to keep naming them stockRow.
QList<QWidget*> MainStockSearch::rows() const { return m_rowsWidget->findChildren<QWidget*>(QStringLiteral("stockRow")); }

bool MainStockSearch::spinnerShown() const { return m_table->currentIndex() == 0; }

// Runs when either isLoading or the list changes, so it reads both anew and rebuilds the rows even
// while the spinner covers them.
void MainStockSearch::redrawRows()
{
    m_table->setCurrentIndex(m_c->state.isLoading.get() ? 0 : 1);
    clearLayoutLater(m_rowCol);
    for (const GoodsStockSkuInfoEntity& s : m_c->state.stockSkuList.get()) {
        auto* row = new QWidget(m_rowsWidget);
        row->setObjectName(QStringLiteral("stockRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("#stockRow { border-bottom: 1px solid #EEEEEE; }"));
        row->setFixedHeight(Scale::hi(kRowHeight));
        auto* lay = new QHBoxLayout(row);
        lay->setContentsMargins(Scale::wi(12), 0, 0, 0);
        lay->setSpacing(0);
        // In the order of the first five columns. Missing texts become empty cells, and a missing
        // stock counts as 0.
        const QString texts[] = {s.name.value_or(QString()), s.barCode.value_or(QString()), s.spuCode.value_or(QString()),
                                 Utils::endInteger(s.stockNumber.value_or(0.0)), s.unitName.value_or(QString())};
        for (int i = 0; i < 5; ++i)
            lay->addWidget(cell(texts[i], kColumns[i], row));
        lay->itemAt(0)->widget()->setObjectName(QStringLiteral("name"));
        auto* detail = new QPushButton(QStringLiteral("详情"), row);
        detail->setObjectName(QStringLiteral("detail"));
        detail->setCursor(Qt::PointingHandCursor);
        detail->setFocusPolicy(Qt::NoFocus);
        detail->setFixedWidth(Scale::wi(kColumns[5]));
        detail->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: %2px; text-align: left; padding-left: 4px; }")
                                  .arg(MyThemeData::lightThemeData().primary.name())
                                  .arg(int(Scale::sp(22))));
        // The entry is captured by copy: s refers into the controller's list, which may be
        // replaced before the click.
        connect(detail, &QPushButton::clicked, this, [this, s] {
            // Captures nothing and takes parameters instead: those are copied into the coroutine
            // and outlive the click handler, while captures would die with the lambda. The
            // QPointer turns null if this tab is deleted.
            auto open = [](QPointer<MainStockSearch> self, GoodsStockSkuInfoEntity sku) -> QCoro::Task<void> {
                auto shown = goodsStockDistributionDialog(self, std::move(sku), false);
                co_await std::move(shown);
            };
            spawn(open(QPointer<MainStockSearch>(this), s), "stock batches");
        });
        lay->addWidget(detail);
        lay->addStretch(1);
        m_rowCol->addWidget(row);
    }
    // Takes up the spare height, so a short list stays at the top.
    m_rowCol->addStretch(1);
}
