/*
 * Lets the user gather goods, set how many price tags each gets and print them. The controller's
 * state is the single source: buttons and steppers call the controller, and the listeners on
 * goodsList and batchNumber bring the result back into the rows, the count and the batch stepper.
 * A change of the goods list discards the rows and makes them anew through goodsRow(), so no row
 * is updated in place.
 */
#include "page/labels/label_printer_page.h"
#include "common/my_theme_data.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/goods/goods_select_dialog.h"
#include "components/shared/elided_label.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/keypad/number_add_sub_group_widget.h"
#include "components/shared/page_background.h"
#include "components/shared/primary_button.h"
#include "components/shared/rounded_panel.h"
#include "components/shared/touch_scroll_behavior.h"
#include "controller/cashier/main_controller.h"
#include "controller/labels/label_printer_controller.h"
#include "service/printer/label_painter.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The columns' design widths; the name takes what is left.
const int kWidths[] = {0, 120, 200, 120, 120, 150, 150, 240, 150};

QLabel* text(const QString& t, int size, const QString& color, QWidget* parent, int weight = 400)
{
    auto* l = new QLabel(t, parent);
    l->setFont(MyThemeData::font(Scale::sp(size), weight));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color));
    return l;
}

// arg() replaces the lowest-numbered marker wherever it occurs, so the first call sets the theme
// colour for both border and text, and the next three fill radius, font size and side padding. A
// new marker needs its arg() call in the matching place.
QPushButton* outlined(const QString& t, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(t, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(Scale::hi(60));
    b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; color: %1; background: white; border-radius: %2px; font-size: %3px; padding: 0 %4px; }")
                         .arg(MyThemeData::lightThemeData().primary.name())
                         .arg(Scale::wi(8))
                         .arg(Scale::spi(24))
                         .arg(Scale::wi(24)));
    return b;
}

// The dialog is given the current list, and its answer replaces that list as a whole. nullopt
// leaves the list as it was, while an engaged but empty vector still goes to setGoods(). The
// controller is tested again after the wait because it may be destroyed while the dialog is open.
QCoro::Task<void> chooseGoods(QPointer<LabelPrinterPage> page, QPointer<LabelPrinterController> c)
{
    if (!page || !c)
        co_return;
    auto pick = goodsSelectDialog(page, c->state.goodsList.get());
    std::optional<std::vector<GoodsInfoEntity>> chosen = co_await std::move(pick);
    if (chosen && c)
        c->setGoods(std::move(*chosen));
}

// A missing price is shown as a formatted zero, not as a blank or a dash.
QString money(const std::optional<double>& v) { return Utils::formatMoneyBySystem(v.value_or(0)); }
} // namespace

// The order is shared with kWidths: entry i here takes width i there, so both need the same nine
// entries. goodsRow() fills 0 to 6 with text, 7 with the stepper and 8 with the buttons.
const QStringList& LabelPrinterPage::columns()
{
    static const QStringList c{QStringLiteral("商品名称"), QStringLiteral("PLU"), QStringLiteral("规格"), QStringLiteral("分类"), QStringLiteral("单位"),
                               QStringLiteral("售价"), QStringLiteral("会员价"), QStringLiteral("数量"), QStringLiteral("操作")};
    return c;
}

LabelPrinterPage::LabelPrinterPage(QWidget* parent) : QWidget(parent), m_controller(Registry::instance().find<LabelPrinterController>())
{
    m_background = PageBackground::load();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new PageSubHeader(MainController::find(), QStringLiteral("标价签打印"), HeaderSources::current(), this);
    col->addWidget(m_header);
    auto* body = new QHBoxLayout();
    const int gap = Scale::wi(16);
    body->setContentsMargins(gap, gap, gap, gap);
    body->setSpacing(gap);
    body->addWidget(buildTabs());
    // buildMain() creates m_batch, m_rowCol and m_count, so it must run before the listeners are
    // attached and before the first rebuildRows().
    body->addWidget(buildMain(), 1);
    col->addLayout(body, 1);
    LabelPrinterState& s = m_controller->state;
    s.goodsList.listen(this, [this] { rebuildRows(); });
    // The stepper sends its own changes to setBatchNumber(); this brings the stored value back, so
    // a change made elsewhere shows too.
    s.batchNumber.listen(this, [this] { m_batch->setValue(m_controller->state.batchNumber.get()); });
    rebuildRows();
    m_controller->listenToKeys(this);
}

QWidget* LabelPrinterPage::buildTabs()
{
    auto* panel = new RoundedPanel(Qt::white, Scale::w(8), this);
    panel->setFixedWidth(Scale::wi(220));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, Scale::hi(16), 0, Scale::hi(16));
    col->setSpacing(Scale::hi(8));
    auto tab = [&](const QString& t, const QString& name, bool current) {
        auto* b = new QPushButton(t, panel);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedHeight(Scale::hi(80));
        b->setStyleSheet(current ? QStringLiteral("QPushButton { background: %1; color: white; border: none; font-size: %2px; }")
                                       .arg(MyThemeData::lightThemeData().primary.name())
                                       .arg(Scale::spi(26))
                                 : QStringLiteral("QPushButton { background: white; color: #333333; border: none; font-size: %1px; }").arg(Scale::spi(26)));
        col->addWidget(b);
        return b;
    };
    m_priceTab = tab(QStringLiteral("价签打印"), QStringLiteral("priceTagTab"), true);
    m_packageTab = tab(QStringLiteral("预包装打印"), QStringLiteral("packageTab"), false);
    col->addStretch(1);
    connect(m_packageTab, &QPushButton::clicked, this, [] { ToastUtils::toastInfo(QStringLiteral("程序猿正在加班,稍后...")); });
    return panel;
}

QWidget* LabelPrinterPage::buildMain()
{
    auto* panel = new RoundedPanel(Qt::white, Scale::w(8), this);
    auto* col = new QVBoxLayout(panel);
    const int pad = Scale::wi(20);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(Scale::hi(14));

    auto* top = new QHBoxLayout();
    m_choose = primaryButton(QStringLiteral("选择商品"), QStringLiteral("chooseGoods"), 60, 24, panel, true);
    m_clear = outlined(QStringLiteral("清空列表"), QStringLiteral("clearList"), panel);
    top->addWidget(m_choose);
    top->addStretch(1);
    top->addWidget(m_clear);
    col->addLayout(top);

    auto* bar = new QWidget(panel);
    bar->setObjectName(QStringLiteral("listBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The #listBar selector keeps background and radius on the bar itself; without it the rule
    // would also reach the bar's child widgets.
    bar->setStyleSheet(QStringLiteral("#listBar { background: #F5F5F5; border-radius: %1px; }").arg(Scale::wi(6)));
    bar->setFixedHeight(Scale::hi(76));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(Scale::wi(16), 0, Scale::wi(16), 0);
    barRow->setSpacing(Scale::wi(12));
    barRow->addWidget(text(QStringLiteral("待打印商品列表"), 26, QStringLiteral("#333333"), bar, 700));
    barRow->addStretch(1);
    barRow->addWidget(text(QStringLiteral("打印数量 : "), 24, QStringLiteral("#333333"), bar));
    m_batchFill = outlined(QStringLiteral("批量填充"), QStringLiteral("batchFill"), bar);
    m_batchFill->setFixedHeight(Scale::hi(52));
    barRow->addWidget(m_batchFill);
    m_batch = new NumberAddSubGroupWidget([this](double v) { m_controller->setBatchNumber(v); }, m_controller->state.batchNumber.get(), 1, bar);
    m_batch->setObjectName(QStringLiteral("batchStepper"));
    m_batch->setFixedSize(Scale::wi(220), Scale::hi(56));
    barRow->addWidget(m_batch);
    col->addWidget(bar);

    auto* head = new QWidget(panel);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(Scale::wi(16), 0, Scale::wi(16), 0);
    headRow->setSpacing(Scale::wi(8));
    // Width 0 marks the column that stretches. In design units the fixed columns take 1250, the
    // eight gaps of 8 take 64 and the margins 32, so the name gets what the row has beyond 1346.
    // goodsRow() repeats these margins, gaps and widths; changing them in one place only shifts
    // the headings off their cells.
    for (int i = 0; i < columns().size(); ++i) {
        QLabel* l = text(columns()[i], 22, QStringLiteral("#757575"), head);
        if (kWidths[i] > 0)
            l->setFixedWidth(Scale::wi(kWidths[i]));
        headRow->addWidget(l, kWidths[i] > 0 ? 0 : 1);
    }
    col->addWidget(head);

    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("goodsRows"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsWidget = new QWidget(scroll);
    // Its own background only: an unscoped one would paint every cell white over the rows' lines.
    m_rowsWidget->setObjectName(QStringLiteral("goodsRowsBody"));
    m_rowsWidget->setStyleSheet(QStringLiteral("#goodsRowsBody { background: white; }"));
    m_rowCol = new QVBoxLayout(m_rowsWidget);
    m_rowCol->setContentsMargins(0, 0, 0, 0);
    m_rowCol->setSpacing(0);
    // rebuildRows() inserts the rows ahead of this stretch, which takes the spare height and keeps
    // a short list at the top.
    m_rowCol->addStretch(1);
    scroll->setWidget(m_rowsWidget);
    TouchScrollBehavior::apply(scroll);
    col->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout();
    m_count = text(QString(), 24, QStringLiteral("#333333"), panel);
    m_count->setObjectName(QStringLiteral("pendingCount"));
    m_print = primaryButton(QStringLiteral("打印标价签"), QStringLiteral("printTags"), 72, 26, panel, true);
    m_print->setMinimumWidth(Scale::wi(260));
    bottom->addWidget(m_count);
    bottom->addStretch(1);
    bottom->addWidget(m_print);
    col->addLayout(bottom);

    QPointer<LabelPrinterController> c(m_controller);
    connect(m_choose, &QPushButton::clicked, this, [this, c] { spawn(chooseGoods(this, c), "price-tag goods"); });
    connect(m_clear, &QPushButton::clicked, this, [c] { c->clearGoods(); });
    connect(m_batchFill, &QPushButton::clicked, this, [c] { c->batchUpdatePrinterNumber(); });
    connect(m_print, &QPushButton::clicked, this, [c] { spawn(c->printPriceLabel(), "price tags"); });
    return panel;
}

// index must be a valid position in goodsList, as it is not checked here. The row shows the values
// of this moment and is replaced, not refreshed, when the list changes.
QWidget* LabelPrinterPage::goodsRow(int index)
{
    const GoodsInfoEntity& g = m_controller->state.goodsList.get()[size_t(index)];
    // Prices and specification come from the first SKU. Goods without one get a
    // default-constructed SKU, so front() is not called on an empty list.
    const GoodsInfoSkuList sku = g.skuList.empty() ? GoodsInfoSkuList() : g.skuList.front();
    auto* row = new QWidget(m_rowsWidget);
    row->setObjectName(QStringLiteral("goodsRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    // The border is scoped to #goodsRow so that the cells get no line of their own. The second
    // rule styles the buttons inside the row, so remove and removeUp need no style sheet
    // themselves.
    row->setStyleSheet(QStringLiteral("#goodsRow { background: white; border-bottom: 1px solid #EEEEEE; }"
                                      "#goodsRow QPushButton { border: none; background: transparent; color: %1; font-size: %2px; padding: 2px 0; text-align: left; }")
                           .arg(MyThemeData::lightThemeData().primary.name())
                           .arg(Scale::spi(22)));
    row->setFixedHeight(Scale::hi(100));
    auto* lay = new QHBoxLayout(row);
    // The cells end above the row's bottom line.
    lay->setContentsMargins(Scale::wi(16), 0, Scale::wi(16), 1);
    lay->setSpacing(Scale::wi(8));
    const QString spec = sku.specSnap.value_or(QString());
    // An absent and an empty specification look the same: nullopt first becomes an empty string,
    // and that becomes "-".
    const QStringList cells{g.name, QStringLiteral("-"), spec.isEmpty() ? QStringLiteral("-") : spec, QStringLiteral("-"),
                            LabelValues::priceTagUnit(g), money(sku.salePrice), money(sku.memberPrice)};
    for (int i = 0; i < cells.size(); ++i) {
        // The name on one line, cut with an ellipsis at the width it gets.
        QLabel* l = i == 0 ? new ElidedLabel(cells[i], row) : text(cells[i], 24, QStringLiteral("#333333"), row);
        if (i == 0) {
            l->setFont(MyThemeData::font(Scale::sp(24)));
            l->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
            l->setMinimumWidth(Scale::wi(120));
            // Ignored lets the layout shrink the label below its text width, so a long name cannot
            // push the fixed columns out of line with the header; the minimum of 120 still holds.
            l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        }
        l->setObjectName(QStringLiteral("cell%1").arg(i));
        // Keeps the uncut text: the first cell may show an ellipsis, and rowTexts() reads this
        // property instead of the label.
        l->setProperty("fullText", cells[i]);
        if (kWidths[i] > 0)
            l->setFixedWidth(Scale::wi(kWidths[i]));
        lay->addWidget(l, kWidths[i] > 0 ? 0 : 1);
    }
    QPointer<LabelPrinterController> c(m_controller);
    // index is captured by value and stays right because a list change rebuilds the rows. If a
    // list of three loses entry 0, the goods formerly at 1 get a new row with index 0. A change
    // that bypassed the listener would leave these handlers pointing at the wrong goods.
    auto* stepper = new NumberAddSubGroupWidget([c, index](double v) {
        if (c)
            c->setPrintNumber(index, v);
    }, double(g.printNumber), std::nullopt, row);
    stepper->setObjectName(QStringLiteral("countStepper"));
    stepper->setFixedSize(Scale::wi(kWidths[7]), Scale::hi(56));
    lay->addWidget(stepper);
    auto* ops = new QWidget(row);
    ops->setFixedWidth(Scale::wi(kWidths[8]));
    auto* opsCol = new QVBoxLayout(ops);
    opsCol->setContentsMargins(0, 0, 0, 0);
    opsCol->setSpacing(0);
    auto* remove = new QPushButton(QStringLiteral("移出"), ops);
    remove->setObjectName(QStringLiteral("remove"));
    auto* removeUp = new QPushButton(QStringLiteral("向上移出"), ops);
    removeUp->setObjectName(QStringLiteral("removeUp"));
    for (QPushButton* b : {remove, removeUp}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        opsCol->addWidget(b);
    }
    lay->addWidget(ops);
    connect(remove, &QPushButton::clicked, this, [c, index] {
        if (c)
            c->removeRow(index);
    });
    connect(removeUp, &QPushButton::clicked, this, [c, index] {
        if (c)
            c->removeUpTo(index);
    });
    return row;
}

void LabelPrinterPage::rebuildRows()
{
    // A row's own stepper or button may have asked for this: the old rows go once it returns.
    for (QWidget* r : m_rows) {
        r->hide();
        r->deleteLater();
    }
    m_rows.clear();
    const int n = int(m_controller->state.goodsList.get().size());
    for (int i = 0; i < n; ++i) {
        QWidget* r = goodsRow(i);
        // The hidden old rows stay in the layout until they are deleted, so position i puts the
        // new ones ahead of both them and the stretch, in list order.
        m_rowCol->insertWidget(i, r);
        m_rows << r;
    }
    m_count->setText(QStringLiteral("待打印（%1）项").arg(n));
}

QList<QWidget*> LabelPrinterPage::rows() const { return m_rows; }

// The 7 matches the text cells goodsRow() makes; stepper and buttons are not included. A cell that
// is not found is skipped, which would move the later texts forward.
QStringList LabelPrinterPage::rowTexts(QWidget* row) const
{
    QStringList out;
    for (int i = 0; i < 7; ++i)
        if (auto* l = row->findChild<QLabel*>(QStringLiteral("cell%1").arg(i)))
            out << l->property("fullText").toString();
    return out;
}

NumberAddSubGroupWidget* LabelPrinterPage::rowStepper(QWidget* row) const { return row->findChild<NumberAddSubGroupWidget*>(QStringLiteral("countStepper")); }

QPushButton* LabelPrinterPage::rowButton(QWidget* row, const QString& name) const { return row->findChild<QPushButton*>(name); }

void LabelPrinterPage::paintEvent(QPaintEvent*)
{
    // The picture is stretched to the page's size without keeping its proportions.
    QPainter p(this);
    p.drawPixmap(rect(), m_background);
}
