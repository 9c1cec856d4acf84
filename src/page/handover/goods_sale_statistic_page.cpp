/*
 * Shows the figures of the running shift in a scrolling column, next to a fixed-width panel with
 * the shift's facts and buttons. The constructor lays out both halves, listens to the controller's
 * record and calls rebuild() once itself. A change of the record empties the figures column and
 * fills it anew, while the side panel keeps the values it read when it was built. The report and
 * hand-over buttons read the record at the moment of the click. Without a controller the page
 * still builds, with the figures of a default record.
 */
#include "page/handover/goods_sale_statistic_page.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/checkout/card_list.h"
#include "components/handover/goods_sale_statistic_dialog.h"
#include "components/handover/handover_texts.h"
#include "components/handover/handover_work_dialog.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/layout_clear.h"
#include "components/shared/page_background.h"
#include "components/shared/ratio_grid.h"
#include "components/shared/rounded_panel.h"
#include "components/shared/text_label.h"
#include "controller/cashier/main_controller.h"
#include "controller/handover/goods_sale_statistic_controller.h"
#include "page/handover/work_statistic_card.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include "utils/utils.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Given to the card grid and to both tile grids, so that they keep one shape.
constexpr double kTileRatio = 1.8;

// spawn() is handed a task without a result, while the dialogs yield an optional bool. Awaiting
// the dialog in here drops that answer, and taking the task by value keeps it alive in this
// coroutine while the dialog is open.
QCoro::Task<void> ignoreResult(QCoro::Task<std::optional<bool>> dialog) { co_await std::move(dialog); }

QLabel* label(const QString& text, int size, int weight, const QString& color, QWidget* parent)
{
    return textLabel(text, parent, size, color, weight);
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #E0E0E0; border: none;"));
    return line;
}

// One sale-type or pay-type tile: its name, its total, and its sales and refunds.
QWidget* statisticTile(const QString& name, double total, qint64 payNumber, double payAmount, qint64 refundNumber, double refundAmount)
{
    // Made without a parent: rebuild() first collects the tiles and then hands them to a grid.
    auto* tile = new RoundedPanel(QColor(0xFFF5F5F5));
    tile->setObjectName(QStringLiteral("statisticTile"));
    // tileNames() reads this property back, so the key must stay the same in both places.
    tile->setProperty("name", name);
    auto* col = new QVBoxLayout(tile);
    const int pad = Scale::wi(24);
    col->setContentsMargins(pad, pad, pad, pad);
    col->addWidget(label(name, 24, 700, QStringLiteral("#333333"), tile));
    auto* amount = label(Utils::formatMoneyBySystem(total), 48, 700, QStringLiteral("#333333"), tile);
    amount->setObjectName(QStringLiteral("tileTotal"));
    // Size and weight repeat what label() was given; what this call adds is the DIN family.
    amount->setFont(MyThemeData::font(Scale::sp(48), 700, QStringLiteral("DIN")));
    col->addWidget(amount);
    // Takes up the spare height, so the two count rows sit at the bottom of the tile.
    col->addStretch(1);
    // One loop body lays out both rows. With payNumber 12 and refundNumber 1 the texts are "消费 12
    // 笔" and "退单 1 笔", each with its amount at the right edge.
    for (const auto& [text, value] : {std::pair{QStringLiteral("消费 %1 笔").arg(payNumber), payAmount},
                                      std::pair{QStringLiteral("退单 %1 笔").arg(refundNumber), refundAmount}}) {
        auto* row = new QHBoxLayout();
        row->addWidget(label(text, 22, 400, QStringLiteral("#757575"), tile));
        row->addStretch(1);
        row->addWidget(label(Utils::formatMoneyBySystem(value), 22, 400, QStringLiteral("#757575"), tile));
        col->addLayout(row);
    }
    return tile;
}
} // namespace

// The controller may be null, which is why the constructor, rebuild() and the button handlers test
// it before use.
GoodsSaleStatisticPage::GoodsSaleStatisticPage(QWidget* parent)
    : QWidget(parent), m_controller(GoodsSaleStatisticController::find())
{
    m_background = PageBackground::load();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new PageSubHeader(MainController::find(), QStringLiteral("交班管理"), HeaderSources::current(), this);
    col->addWidget(m_header);

    auto* body = new QHBoxLayout();
    const int gap = Scale::wi(20);
    body->setContentsMargins(gap, gap, gap, gap);
    body->setSpacing(gap);
    auto* figuresPanel = new RoundedPanel(Qt::white, -1, this);
    auto* figuresCol = new QVBoxLayout(figuresPanel);
    figuresCol->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(figuresPanel);
    scroll->setObjectName(QStringLiteral("figures"));
    // The content follows the width of the viewport and scrolls once its rows need more height
    // than there is.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* figures = new QWidget(scroll);
    figures->setStyleSheet(QStringLiteral("background: transparent;"));
    // rebuild() empties and refills this layout; the widget that carries it stays, and serves as
    // parent of the new headings and grids.
    m_figures = new QVBoxLayout(figures);
    m_figures->setContentsMargins(Scale::wi(30), Scale::wi(30), Scale::wi(30), Scale::wi(30));
    m_figures->setSpacing(Scale::hi(24));
    scroll->setWidget(figures);
    figuresCol->addWidget(scroll);
    body->addWidget(figuresPanel, 1);
    body->addWidget(buildSidePanel());
    col->addLayout(body, 1);

    // m_figures has to exist before this point, because rebuild() works on it.
    if (m_controller)
        m_controller->state.record.listen(this, [this] { rebuild(); });
    // Draws the current record without waiting for a change, and covers the case of no controller,
    // where nothing would ever call it.
    rebuild();
}

// Reads its values a single time and listens to nothing, so a later change of the terminal, the
// clerk or the petty cash does not reach an open page.
QWidget* GoodsSaleStatisticPage::buildSidePanel()
{
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* panel = new RoundedPanel(Qt::white, -1, this);
    panel->setObjectName(QStringLiteral("sidePanel"));
    panel->setFixedWidth(Scale::wi(480));
    auto* col = new QVBoxLayout(panel);
    const int pad = Scale::wi(30);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(Scale::hi(24));
    auto* head = new QHBoxLayout();
    head->addWidget(label(QStringLiteral("交班信息"), 30, 700, QStringLiteral("#333333"), panel));
    head->addStretch(1);
    m_history = new QPushButton(QStringLiteral("历史记录"), panel);
    m_history->setObjectName(QStringLiteral("history"));
    m_history->setCursor(Qt::PointingHandCursor);
    m_history->setFont(MyThemeData::font(Scale::sp(24)));
    m_history->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 0; }").arg(cssColor(theme.primary)));
    // The navigator is looked up at the click, not when the page is built; if there is none, the
    // click does nothing.
    connect(m_history, &QPushButton::clicked, this, [] {
        if (auto* nav = Navigator::find())
            nav->push(QStringLiteral("/handover-record"));
    });
    head->addWidget(m_history);
    col->addLayout(head);
    col->addWidget(divider(panel));

    MainController* main = MainController::find();
    // Without a main controller the start of the shift comes from the stored preference instead.
    const qint64 start = main ? main->shiftStartTime() : PreferenceUtils::instance().getInteger(PreferencesKey::workStartTime);
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm");
    // Null when there is no main controller or the cashier carries no employee snapshot; the
    // clerk's row then stays empty.
    const auto* snap = main && main->state.cashierInfo.get().employeeSnap ? &*main->state.cashierInfo.get().employeeSnap : nullptr;
    // The hand-over time is the clock's time while the panel is being built and does not run on.
    // Without a main controller the terminal name is empty and the petty cash is formatted from
    // 0.0.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("上岗时间:"), HandoverTexts::minute(start, pattern)},
        {QStringLiteral("交班时间:"), Clock::current().now().toString(pattern)},
        {QStringLiteral("终端名称:"), main ? main->state.terminalInfo.get().name.value_or(QString()) : QString()},
        {QStringLiteral("备用金:"), Utils::formatMoneyBySystem(main ? main->cashConfig.prepareAmount : 0.0)},
        {QStringLiteral("收银员:"), snap ? snap->name.value_or(QString()) : QString()},
    };
    for (const auto& [name, value] : rows) {
        auto* row = new QHBoxLayout();
        row->addWidget(label(name, 24, 400, QStringLiteral("#757575"), panel));
        row->addStretch(1);
        auto* v = label(value, 24, 400, QStringLiteral("#333333"), panel);
        // The value labels share one object name and are told apart by the "label" property, which
        // holds the caption with its colon. infoValue() depends on both.
        v->setObjectName(QStringLiteral("info"));
        v->setProperty("label", name);
        row->addWidget(v);
        col->addLayout(row);
    }
    col->addStretch(1);

    m_report = new QPushButton(QStringLiteral("商品销售报表"), panel);
    m_report->setObjectName(QStringLiteral("report"));
    m_report->setCursor(Qt::PointingHandCursor);
    m_report->setFixedHeight(Scale::hi(84));
    m_report->setFont(MyThemeData::font(Scale::sp(28)));
    m_report->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 2px solid %1; border-radius: %2px; }")
                                .arg(cssColor(theme.primary))
                                .arg(PublicStyle::buttonRadius(), 0, 'f', 1));
    col->addWidget(m_report);
    m_handover = new QPushButton(QStringLiteral("关班 / 退出"), panel);
    m_handover->setObjectName(QStringLiteral("handover"));
    m_handover->setCursor(Qt::PointingHandCursor);
    m_handover->setFixedHeight(Scale::hi(84));
    m_handover->setFont(MyThemeData::font(Scale::sp(28)));
    m_handover->setStyleSheet(QStringLiteral("QPushButton { background: #F44336; color: white; border: none; border-radius: %1px; }")
                                  .arg(PublicStyle::buttonRadius(), 0, 'f', 1));
    col->addWidget(m_handover);

    // Passes the dialog the record as it is now, which may be newer than it was when the page was
    // opened.
    connect(m_report, &QPushButton::clicked, this, [this] {
        if (!m_controller)
            return;
        auto shown = goodsSaleStatisticDialog(this, m_controller->state.record.get());
        spawn(ignoreResult(std::move(shown)), "goods-sales report");
    });
    connect(m_handover, &QPushButton::clicked, this, [this] {
        MainController* main = MainController::find();
        // The click does nothing while the controller reports no figures. The main controller is
        // needed too, as the dialog takes the shop, terminal and cashier from its state.
        if (!m_controller || !main || !m_controller->hasFigures())
            return;
        // A copy: what the dialog types in never reaches the page's record.
        const HandoverWorkRecordEntity copy = HandoverWorkRecordEntity::fromJson(m_controller->state.record.get().toJson());
        auto shown = handoverWorkDialog(this, copy, main->state.shopInfo.get(), main->state.terminalInfo.get(), main->state.cashierInfo.get());
        spawn(ignoreResult(std::move(shown)), "hand-over dialog");
    });
    return panel;
}

// Replaces the whole column instead of updating single widgets, because the number of tiles can
// change with the record. Pointers to former cards or tiles must not be kept across a call.
void GoodsSaleStatisticPage::rebuild()
{
    clearLayoutLater(m_figures);
    // A copy of the record, so the cards and tiles below come from one and the same state; a
    // default entity stands in when there is no controller.
    const HandoverWorkRecordEntity r = m_controller ? m_controller->state.record.get() : HandoverWorkRecordEntity();
    QWidget* area = m_figures->parentWidget();
    const int gap = Scale::wi(20);

    auto* cards = new RatioGrid(3, kTileRatio, gap, area);
    m_cards = cards;
    cards->setObjectName(QStringLiteral("figureCards"));
    cards->addTile(new WorkStatisticCard(QStringLiteral("总收款金额"), QStringLiteral("商品销售和充值购卡合计"), r.totalTurnoverAmount));
    cards->addTile(new WorkStatisticCard(QStringLiteral("门店实收"), std::nullopt, r.receivedAmount));
    // Expected cash is the cash taken plus the petty cash: 350.20 taken and 200.00 petty cash show
    // as 550.20. The caption names the petty cash included in it.
    cards->addTile(new WorkStatisticCard(QStringLiteral("应有现金"),
                                         QStringLiteral("包含备用金(") + Utils::formatMoneyBySystem(r.prepareAmount) + QStringLiteral(")"),
                                         Money::add(r.cashPayAmount, r.prepareAmount)));
    // Shown without its sign, so a total of -12.50 appears as 12.50.
    cards->addTile(new WorkStatisticCard(QStringLiteral("折扣金额"), std::nullopt, std::abs(r.totalDiscountAmount)));
    m_figures->addWidget(cards);
    m_figures->addWidget(divider(area));

    // Adds a heading and a grid, or nothing at all when there are no tiles. The null it then
    // returns makes the matching list of tile names empty. The name also yields the heading's
    // object name: "saleTypes" gives "saleTypesHeading".
    auto section = [&](const QString& title, const QString& name, const std::vector<QWidget*>& tiles) -> RatioGrid* {
        if (tiles.empty())
            return nullptr;
        auto* heading = label(title, 28, 700, QStringLiteral("#333333"), area);
        heading->setObjectName(name + QStringLiteral("Heading"));
        m_figures->addWidget(heading);
        auto* grid = new RatioGrid(3, kTileRatio, gap, area);
        grid->setObjectName(name);
        for (QWidget* t : tiles)
            grid->addTile(t);
        m_figures->addWidget(grid);
        return grid;
    };
    std::vector<QWidget*> saleTiles, payTiles;
    for (const SaleStatisticSaleType& s : r.saleTypeList)
        saleTiles.push_back(statisticTile(s.name.value_or(QString()), s.totalAmount, s.payNumber, s.payAmount, s.refundNumber, s.refundAmount));
    for (const SaleStatisticPaymentInfo& p : r.paymentList)
        payTiles.push_back(statisticTile(p.payName.value_or(QString()), p.totalAmount, p.payNumber, p.payAmount, p.refundNumber, p.refundAmount));
    m_saleGrid = section(QStringLiteral("销售统计"), QStringLiteral("saleTypes"), saleTiles);
    m_payGrid = section(QStringLiteral("支付统计"), QStringLiteral("payTypes"), payTiles);
    // Keeps the content at the top when it is shorter than the viewport.
    m_figures->addStretch(1);
}

// The cast relies on rebuild() putting nothing but WorkStatisticCard into m_cards; a tile of
// another type there would make it undefined behaviour.
QList<WorkStatisticCard*> GoodsSaleStatisticPage::figureCards() const
{
    QList<WorkStatisticCard*> out;
    if (m_cards)
        for (QWidget* t : m_cards->tiles())
            out << static_cast<WorkStatisticCard*>(t);
    return out;
}

// A null grid stands for a section that was left out and gives an empty list.
static QStringList tileNames(const RatioGrid* grid)
{
    QStringList out;
    if (grid)
        for (QWidget* t : grid->tiles())
            out << t->property("name").toString();
    return out;
}

QStringList GoodsSaleStatisticPage::saleTypeTiles() const { return tileNames(m_saleGrid); }
QStringList GoodsSaleStatisticPage::payTypeTiles() const { return tileNames(m_payGrid); }

// The name must match the caption exactly, colon included. An unknown name gives an empty string,
// just like a row whose value is empty.
QString GoodsSaleStatisticPage::infoValue(const QString& name) const
{
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("info")))
        if (l->property("label").toString() == name)
            return l->text();
    return QString();
}

// Stretches the background over the whole page, whatever the proportions of the pixmap.
void GoodsSaleStatisticPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_background);
}
