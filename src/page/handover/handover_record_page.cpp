/*
 * Shows past hand-overs as a paged list of cards in two columns, with totals above and filters for
 * date and clerk beside it. Showing the page, pulling the list or choosing from a menu starts a
 * controller task through spawn(). The data comes back by another way: listeners on the
 * controller's state redraw the cards, totals, filter texts and clerk menu. The LoadResult of a
 * task serves just to end the list's indicators and to tell it whether more can follow. Refreshing
 * and both filters share runRefresh(), while loadMore() ends in its own way.
 */
#include "page/handover/handover_record_page.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/handover/handover_texts.h"
#include "components/handover/handover_work_info_dialog.h"
#include "components/shared/data_null.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/page_background.h"
#include "components/shared/refresh_list_view.h"
#include "components/shared/rounded_panel.h"
#include "components/shared/tap_card.h"
#include "components/shared/text_label.h"
#include "controller/cashier/main_controller.h"
#include "controller/handover/handover_record_controller.h"
#include "model/enums.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
using LoadResult = HandoverRecordController::LoadResult;
// Width over height of a card: a card 700 wide becomes 200 high.
constexpr double kCardRatio = 3.5;

QLabel* label(const QString& text, int size, const QString& color, QWidget* parent, int weight = 400)
{
    return textLabel(text, parent, size, color, weight);
}

// One hand-over: when it ended and its takings, its clerk and orders, its span and petty cash.
class HandoverCard : public TapCard {
public:
    // Reads the record while building the labels and keeps nothing of it; a changed record needs a
    // new card.
    HandoverCard(const HandoverWorkRecordEntity& r, QWidget* parent) : TapCard(parent)
    {
        // cards() finds the cards by this name.
        setObjectName(QStringLiteral("handoverCard"));
        setCursor(Qt::PointingHandCursor);
        auto* col = new QVBoxLayout(this);
        const int pad = Scale::wi(24);
        col->setContentsMargins(pad, Scale::hi(16), pad, Scale::hi(16));
        col->setSpacing(Scale::hi(8));
        // Puts the first label at the left edge and the second at the right, with the spare width
        // between them.
        auto line = [&](QLabel* a, QLabel* b) {
            auto* row = new QHBoxLayout();
            row->addWidget(a);
            row->addStretch(1);
            row->addWidget(b);
            col->addLayout(row);
        };
        // A record without an end time is passed on as 0, so the text is whatever minute() makes
        // of 0.
        auto* end = label(HandoverTexts::minute(r.endTime.value_or(0), QStringLiteral("yyyy-MM-dd HH:mm")), 26, QStringLiteral("#333333"), this, 700);
        end->setObjectName(QStringLiteral("endTime"));
        auto* takings = label(HandoverTexts::money(r.totalTurnoverAmount), 28, QStringLiteral("#F44336"), this, 700);
        takings->setObjectName(QStringLiteral("takings"));
        line(end, takings);
        auto* rule = new QFrame(this);
        rule->setFrameShape(QFrame::HLine);
        rule->setFixedHeight(1);
        rule->setStyleSheet(QStringLiteral("background: #E0E0E0; border: none;"));
        col->addWidget(rule);
        const QString grey = QStringLiteral("#757575");
        // Without a cashier snapshot, or without a name in it, the caption stands alone.
        auto* clerk = label(QStringLiteral("收银员:") + (r.cashierSnap ? r.cashierSnap->name.value_or(QString()) : QString()), 22, grey, this);
        clerk->setObjectName(QStringLiteral("clerk"));
        line(clerk, label(QStringLiteral("总订单数:") + QString::number(r.totalOrderNumber), 22, grey, this));
        auto* span = label(QStringLiteral("起止时间:") + HandoverTexts::span(r.startTime.value_or(0), r.endTime.value_or(0)), 22, grey, this);
        span->setObjectName(QStringLiteral("span"));
        line(span, label(QStringLiteral("备用金:") + HandoverTexts::money(r.prepareAmount), 22, grey, this));
    }

protected:
    // Fills the rounded ground without calling TapCard's own painting; the labels are child
    // widgets and draw themselves on top.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), PublicStyle::radius(), PublicStyle::radius());
        p.fillPath(path, QColor(0xFFF5F5F5));
    }
};

// Two cards side by side, as high as the cards' ratio asks.
class CardRow : public QWidget {
public:
    // The first card must not be null; the second is null in the last row of an odd number of
    // records. Both become children of the row and are deleted with it.
    CardRow(QWidget* a, QWidget* b, int gap, QWidget* parent) : QWidget(parent), m_a(a), m_b(b), m_gap(gap)
    {
        a->setParent(this);
        if (b)
            b->setParent(this);
        // The row has no layout that could ask for a height, so this minimum gives it one until
        // resizeEvent() fixes the real value.
        setMinimumHeight(Scale::hi(120));
    }

protected:
    // Derives everything from the width. At 1420 wide with a gap of 20, a card is 700 by 200 and
    // the row 220 high; the extra 20 below the cards separates it from the next row.
    void resizeEvent(QResizeEvent* e) override
    {
        const int w = (e->size().width() - m_gap) / 2;
        const int h = int(w / kCardRatio);
        // Fixing the height can cause another resize event. As the target depends on the width
        // alone, the second pass finds it already met and stops here.
        if (height() != h + m_gap)
            setFixedHeight(h + m_gap);
        m_a->setGeometry(0, 0, w, h);
        // A single card keeps its half width and leaves the right half empty.
        if (m_b)
            m_b->setGeometry(w + m_gap, 0, w, h);
    }

private:
    QWidget* m_a;
    QWidget* m_b;
    int m_gap;
};

// Builds a button whose content is a row of labels instead of its own text. With a caption, the
// caption stands left and the value next to the arrow on the right; with an empty one, the value
// moves to the left. The value label is handed back through the reference so that the page can
// change its text later.
QPushButton* dropDown(QWidget* parent, const QString& name, const QString& fill, QLabel*& valueLabel, const QString& caption,
                      const QString& valueColor, const QColor& arrow)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(Scale::hi(72));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }").arg(fill).arg(PublicStyle::buttonRadius(), 0, 'f', 1));
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(Scale::wi(20), 0, Scale::wi(20), 0);
    if (!caption.isEmpty()) {
        row->addWidget(label(caption, 24, QStringLiteral("#333333"), b));
        row->addStretch(1);
    }
    // Starts out empty; showFilters() fills it in.
    valueLabel = label(QString(), 24, valueColor, b);
    valueLabel->setObjectName(name + QStringLiteral("Value"));
    row->addWidget(valueLabel);
    // The stretch goes after the value here and before it in the captioned form, which keeps the
    // arrow at the right edge in both.
    if (caption.isEmpty())
        row->addStretch(1);
    auto* icon = new QLabel(b);
    icon->setPixmap(Utils::cashFontIcon(KvGlyph::chevronDown, arrow, Scale::w(24)));
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(icon);
    return b;
}
} // namespace

// The controller may be null. The page is then laid out all the same, with zero totals, empty
// filter texts and an empty clerk menu.
HandoverRecordPage::HandoverRecordPage(QWidget* parent) : QWidget(parent), m_controller(HandoverRecordController::find())
{
    const ThemeData theme = MyThemeData::lightThemeData();
    m_background = PageBackground::load();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new PageSubHeader(MainController::find(), QStringLiteral("交班记录"), HeaderSources::current(), this));

    auto* body = new QHBoxLayout();
    const int gap = Scale::wi(20);
    body->setContentsMargins(gap, gap, gap, gap);
    body->setSpacing(gap);
    auto* panel = new RoundedPanel(Qt::white, -1, this);
    auto* panelCol = new QVBoxLayout(panel);
    panelCol->setContentsMargins(0, 0, 0, 0);
    panelCol->setSpacing(0);
    auto* band = new RoundedPanel(theme.primary, -1, panel);
    band->setObjectName(QStringLiteral("totalsBand"));
    band->setFixedHeight(Scale::hi(170));
    auto* bandRow = new QHBoxLayout(band);
    // The loop takes the addresses of the two label members, so one body creates both columns and
    // stores each label in its member. The object names differ and are set after the loop.
    for (const auto& [caption, target] : {std::pair{QStringLiteral("交班数"), &m_count}, std::pair{QStringLiteral("总收款"), &m_sum}}) {
        auto* fig = new QVBoxLayout();
        fig->setSpacing(Scale::hi(6));
        *target = label(QString(), 48, QStringLiteral("white"), band, 700);
        (*target)->setFont(MyThemeData::font(Scale::sp(48), 700, QStringLiteral("DIN")));
        (*target)->setAlignment(Qt::AlignCenter);
        fig->addStretch(1);
        fig->addWidget(*target);
        auto* c = label(caption, 22, QStringLiteral("white"), band);
        c->setAlignment(Qt::AlignCenter);
        fig->addWidget(c);
        fig->addStretch(1);
        bandRow->addLayout(fig, 1);
    }
    m_count->setObjectName(QStringLiteral("recordTotal"));
    m_sum->setObjectName(QStringLiteral("totalTurnover"));
    panelCol->addWidget(band);
    m_list = new RefreshListView(new DataNull(), panel);
    m_list->setObjectName(QStringLiteral("records"));
    // The cards are grey on the white panel.
    m_list->scrollArea()->setFrameShape(QFrame::NoFrame);
    if (QWidget* content = m_list->scrollArea()->widget())
        content->setStyleSheet(QStringLiteral("background: white;"));
    auto* listBox = new QVBoxLayout();
    listBox->setContentsMargins(gap, gap, gap, 0);
    listBox->addWidget(m_list);
    panelCol->addLayout(listBox, 1);
    body->addWidget(panel, 1);
    // Has to run before the first showFilters() and fillClerkMenu() below, since it creates the
    // labels and the menu they write to.
    body->addWidget(buildFilters());
    col->addLayout(body, 1);

    // Signal handlers cannot await, so the load is handed to spawn() and goes on by itself.
    connect(m_list, &RefreshListView::refreshRequested, this, [this] { spawn(refresh(), "hand-over history"); });
    connect(m_list, &RefreshListView::loadMoreRequested, this, [this] { spawn(loadMore(), "hand-over history"); });
    if (m_controller) {
        auto& s = m_controller->state;
        // Connects each state value to the method that draws it. Code that changes a filter or
        // loads records therefore never touches these widgets; changing the controller's state is
        // enough.
        s.recordList.listen(this, [this] { showRecords(); });
        s.isDataNull.listen(this, [this] { showRecords(); });
        s.recordTotal.listen(this, [this] { showTotals(); });
        s.totalInfo.listen(this, [this] { showTotals(); });
        s.cashierChoices.listen(this, [this] { fillClerkMenu(); });
        s.dateType.listen(this, [this] { showFilters(); });
        s.searchStartTime.listen(this, [this] { showFilters(); });
        s.searchEndTime.listen(this, [this] { showFilters(); });
        s.selectedCashier.listen(this, [this] { showFilters(); });
    }
    // Brings the widgets in line with the state as it is now, as the listeners are there for later
    // changes. The cards are left out: they come with the refresh that the first showing starts.
    showTotals();
    showFilters();
    fillClerkMenu();
}

QWidget* HandoverRecordPage::buildFilters()
{
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* panel = new RoundedPanel(Qt::white, -1, this);
    panel->setObjectName(QStringLiteral("filters"));
    panel->setFixedWidth(Scale::wi(400));
    auto* col = new QVBoxLayout(panel);
    const int pad = Scale::wi(24);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(Scale::hi(20));
    col->addWidget(label(QStringLiteral("日期"), 26, QStringLiteral("#333333"), panel, 700));
    m_date = dropDown(panel, QStringLiteral("dateType"), cssColor(theme.primary), m_dateText, QString(), QStringLiteral("white"), Qt::white);
    m_date->setToolTip(QStringLiteral("请选择日期"));
    // The button owns the menu, so both go together.
    m_dateMenu = new QMenu(m_date);
    m_dateMenu->setObjectName(QStringLiteral("dateMenu"));
    // These codes are what chooseDate() passes to the controller. The menu shows their
    // description, or the code itself if there is none.
    for (const char* type : {"today", "yesterday", "lastWeek", "month", "lastMonth"}) {
        const QString name = QString::fromLatin1(type);
        QAction* a = m_dateMenu->addAction(Utils::getEnumDesc<DateType>(name).value_or(name));
        a->setData(name);
        // The name is captured by value because the loop variable is gone by the time an entry is
        // chosen.
        connect(a, &QAction::triggered, this, [this, name] { spawn(chooseDate(name), "hand-over history"); });
    }
    // Maps the button's lower left corner to the screen, so the menu opens right below it. popup()
    // returns at once and leaves the choice to the actions' signals.
    connect(m_date, &QPushButton::clicked, this, [this] { m_dateMenu->popup(m_date->mapToGlobal(QPoint(0, m_date->height()))); });
    col->addWidget(m_date);
    // Works like the totals loop: the tuple carries the address of the member that receives the
    // label. showFilters() writes the bounds of the search into them.
    for (const auto& [caption, target, name] : {std::tuple{QStringLiteral("从"), &m_from, QStringLiteral("from")},
                                                std::tuple{QStringLiteral("至"), &m_to, QStringLiteral("to")}}) {
        auto* row = new QHBoxLayout();
        row->addWidget(label(caption, 24, QStringLiteral("#757575"), panel));
        row->addStretch(1);
        *target = label(QString(), 24, QStringLiteral("#333333"), panel);
        (*target)->setObjectName(name);
        row->addWidget(*target);
        auto* icon = new QLabel(panel);
        icon->setPixmap(Utils::cashFontIcon(KvGlyph::chevronDown, QColor(0xFF9E9E9E), Scale::w(22)));
        row->addWidget(icon);
        col->addLayout(row);
    }
    auto* rule = new QFrame(panel);
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #E0E0E0; border: none;"));
    col->addWidget(rule);
    m_clerk = dropDown(panel, QStringLiteral("cashier"), QStringLiteral("#F5F5F5"), m_clerkName, QStringLiteral("员工"), QStringLiteral("#FF9800"),
                       QColor(0xFF9E9E9E));
    m_clerk->setToolTip(QStringLiteral("请选择员工"));
    // Left empty here; its entries depend on the controller's cashier choices, which can change
    // while the page is open.
    m_clerkMenu = new QMenu(m_clerk);
    m_clerkMenu->setObjectName(QStringLiteral("clerkMenu"));
    connect(m_clerk, &QPushButton::clicked, this, [this] { m_clerkMenu->popup(m_clerk->mapToGlobal(QPoint(0, m_clerk->height()))); });
    col->addWidget(m_clerk);
    col->addStretch(1);
    return panel;
}

// Starts over at each change of the choices. clear() deletes the actions the menu owns, and their
// connections with them, so no entry with an old index remains.
void HandoverRecordPage::fillClerkMenu()
{
    m_clerkMenu->clear();
    if (!m_controller)
        return;
    const auto& choices = m_controller->state.cashierChoices.get();
    for (int i = 0; i < int(choices.size()); ++i) {
        const auto& snap = choices[size_t(i)].employeeSnap;
        // A choice without a snapshot or name still gets an entry, with empty text.
        QAction* a = m_clerkMenu->addAction(snap ? snap->name.value_or(QString()) : QString());
        // Carries the position, not the cashier; chooseClerk() looks it up in the choices again
        // and checks the range.
        connect(a, &QAction::triggered, this, [this, i] { spawn(chooseClerk(i), "hand-over history"); });
    }
}

// Rewrites all four texts whichever of the values changed, so the listeners can share it. A date
// type without a description leaves its text empty.
void HandoverRecordPage::showFilters()
{
    if (!m_controller)
        return;
    const auto& s = m_controller->state;
    m_dateText->setText(Utils::getEnumDesc<DateType>(s.dateType.get()).value_or(QString()));
    m_from->setText(HandoverTexts::minute(s.searchStartTime.get()));
    m_to->setText(HandoverTexts::minute(s.searchEndTime.get()));
    const auto& snap = s.selectedCashier.get().employeeSnap;
    m_clerkName->setText(snap ? snap->name.value_or(QString()) : QString());
}

// The figures come from the controller's totals, not from adding up the cards, which hold just the
// pages loaded so far.
void HandoverRecordPage::showTotals()
{
    const qint64 total = m_controller ? m_controller->state.recordTotal.get() : 0;
    const double sum = m_controller ? m_controller->state.totalInfo.get().totalTurnoverAmount : 0.0;
    m_count->setText(QString::number(total));
    m_sum->setText(CashConfigHolder::current().currency + QStringLiteral(" ") + Utils::formatMoneyBySystem(sum));
}

// Builds the rows anew at each change of the list, also after more records were added to it.
void HandoverRecordPage::showRecords()
{
    if (!m_controller)
        return;
    const auto& records = m_controller->state.recordList.get();
    std::vector<QWidget*> rows;
    const int gap = Scale::wi(20);
    QPointer<HandoverRecordPage> self(this);
    // Takes the records in pairs: five of them give the rows 0 and 1, 2 and 3, and 4 alone. The
    // bound in the inner loop stops it from reading past the end.
    for (size_t i = 0; i < records.size(); i += 2) {
        HandoverCard* a = nullptr;
        HandoverCard* b = nullptr;
        for (size_t k = i; k < std::min(records.size(), i + 2); ++k) {
            auto* card = new HandoverCard(records[k], nullptr);
            // The click handler keeps its own copy, so the card opens the record it shows even
            // after the controller has replaced its list.
            const HandoverWorkRecordEntity record = records[k];
            connect(card, &TapCard::clicked, this, [self, record] {
                if (self)
                    spawn(handoverWorkInfoDialog(self.data(), record), "hand-over detail");
            });
            (k == i ? a : b) = card;
        }
        rows.push_back(new CardRow(a, b, gap, nullptr));
    }
    m_list->setRows(rows);
}

// The cards are direct children of their row, left one first, so the result follows the order of
// the records.
QList<QWidget*> HandoverRecordPage::cards() const
{
    QList<QWidget*> out;
    for (int i = 0; i < m_list->rowCount(); ++i)
        for (QWidget* c : m_list->row(i)->findChildren<QWidget*>(QStringLiteral("handoverCard"), Qt::FindDirectChildrenOnly))
            out << c;
    return out;
}

// Waits for a load that replaces the list and then settles the indicators. The caller must have
// called beginRefresh() before.
QCoro::Task<void> HandoverRecordPage::runRefresh(QCoro::Task<LoadResult> run)
{
    // The page can be deleted during the wait. The guarded pointer tells, and after that no member
    // may be touched.
    QPointer<HandoverRecordPage> self(this);
    ++m_busy;
    const LoadResult r = co_await std::move(run);
    if (!self)
        co_return;
    // Counted down before the check for stale, so that an overtaken load does not leave the
    // counter too high.
    --m_busy;
    // A newer refresh is on its way: it ends the indicator.
    if (r == LoadResult::stale)
        co_return;
    // Ends both indicators, so one that a load-more has started does not outlast the refresh.
    m_list->endRefresh();
    m_list->endLoading();
    // Any result other than noMore leaves the list open for further loading.
    m_list->setNoMore(r == LoadResult::noMore);
}

// An ordinary function that returns a task, not a coroutine itself. Without a controller it
// returns one that is already finished, so callers can await or spawn it either way.
QCoro::Task<void> HandoverRecordPage::refresh()
{
    if (!m_controller)
        return []() -> QCoro::Task<void> { co_return; }();
    // Must come before the controller's call: a QCoro task starts running at once, and a load that
    // finishes early would otherwise end the indicator before it was begun.
    m_list->beginRefresh();
    return runRefresh(m_controller->onHandoverRecordRefresh());
}

// Does not write the chosen date into the button; that happens in showFilters() when the
// controller's state changes.
QCoro::Task<void> HandoverRecordPage::chooseDate(QString dateType)
{
    if (!m_controller)
        return []() -> QCoro::Task<void> { co_return; }();
    m_list->beginRefresh();
    return runRefresh(m_controller->chooseDateType(std::move(dateType)));
}

QCoro::Task<void> HandoverRecordPage::chooseClerk(int index)
{
    // The index comes from a menu entry and is checked against the present choices: with three of
    // them, 0 to 2 are valid. Outside that range nothing is loaded and no indicator starts.
    if (!m_controller || index < 0 || index >= int(m_controller->state.cashierChoices.get().size()))
        return []() -> QCoro::Task<void> { co_return; }();
    m_list->beginRefresh();
    return runRefresh(m_controller->chooseCashier(m_controller->state.cashierChoices.get()[size_t(index)]));
}

// Unlike runRefresh(), it ends its loading indicator even for a stale result. It then leaves the
// no-more mark alone, because that belongs to the newer load.
QCoro::Task<void> HandoverRecordPage::loadMore()
{
    if (!m_controller)
        co_return;
    QPointer<HandoverRecordPage> self(this);
    ++m_busy;
    auto run = m_controller->getHandoverRecordList();
    const LoadResult r = co_await std::move(run);
    if (!self)
        co_return;
    --m_busy;
    m_list->endLoading();
    if (r != LoadResult::stale)
        m_list->setNoMore(r == LoadResult::noMore);
}

void HandoverRecordPage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The list loads itself when it is first shown.
    if (!m_shownOnce) {
        // Later showings, such as coming back from another page, keep the list and its scroll
        // position instead of loading again.
        m_shownOnce = true;
        spawn(refresh(), "hand-over history");
    }
}

// Scales the background to the page's size without keeping its proportions.
void HandoverRecordPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_background);
}
