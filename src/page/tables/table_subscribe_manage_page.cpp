/*
 * Shows the reservation screen: area tabs and a grid of tables on the left, day chips and a paged
 * list of reservations on the right. The page holds no data of its own; taps write to the
 * controller's state or call its methods, and listeners on that state rebuild the matching part of
 * the screen. The four refresh methods each clear and rebuild their part from the current state,
 * so they can run again at any time once the widgets exist. List loading runs in coroutines, and
 * its rows reach the screen through refreshList.
 */
#include "page/tables/table_subscribe_manage_page.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/category_tab_bar.h"
#include "components/shared/data_null.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/layout_clear.h"
#include "components/shared/page_background.h"
#include "components/shared/refresh_list_view.h"
#include "components/shared/touch_scroll_behavior.h"
#include "components/tables/add_table_subscribe_dialog.h"
#include "components/tables/table_subscribe_info_dialog.h"
#include "controller/cashier/main_controller.h"
#include "controller/tables/table_subscribe_manage_controller.h"
#include "model/enums.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// A plain widget that calls onTap for a press and release in nearly the same place. The table
// tiles and the reservation cards are built on it, both inside scrolling areas, so it has to tell
// a tap from a drag.
class TapBox : public QWidget {
public:
    // May stay empty; the release handler tests it before the call.
    std::function<void()> onTap;
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // Kept in the widget's own coordinates, as the release position is, so the two can be
        // subtracted directly.
        m_pressedAt = e->position().toPoint();
        // The base handler leaves the press unhandled, so it also goes on to the parent widgets.
        QWidget::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A finger that moved on is pulling the list, not tapping the card.
        const QPoint at = e->position().toPoint();
        // Only the two end points count, not the path between them. With a drag distance of 10, a
        // finger that ends 4 right and 5 down has moved 9 and taps; 6 and 4 make 10 and do not.
        if (rect().contains(at) && (at - m_pressedAt).manhattanLength() < QApplication::startDragDistance() && onTap)
            onTap();
    }

private:
    QPoint m_pressedAt;
};

// Makes a text that mouse events pass through, so a press on the words lands on the tile or card
// beneath. The size is given unscaled and goes through Scale::sp here.
QLabel* label(const QString& t, QWidget* parent, int sp = 20, const QString& color = QStringLiteral("#333333"))
{
    auto* l = new QLabel(t, parent);
    l->setFont(MyThemeData::font(Scale::sp(sp)));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// The sheet selects by object name, so the white background and the round corners stay off the
// widgets placed inside the panel.
QWidget* whitePanel(QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("whitePanel"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#whitePanel { background: white; border-radius: 8px; }"));
    return w;
}
} // namespace

// Builds all widgets first and connects the state afterwards, because the refresh methods use the
// tabs, layouts and list created here.
TableSubscribeManagePage::TableSubscribeManagePage(QWidget* parent)
    : QWidget(parent), m_controller(TableSubscribeManageController::find()), m_background(PageBackground::load())
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new PageSubHeader(MainController::find(), QStringLiteral("预订管理"), HeaderSources::current(), this));
    auto* row = new QHBoxLayout();
    const int gap = Scale::wi(12);
    row->setContentsMargins(gap, gap, gap, gap);
    row->setSpacing(gap);
    col->addLayout(row, 1);

    auto* left = whitePanel(this);
    auto* ll = new QVBoxLayout(left);
    m_areaTabs = new CategoryTabBar(CategoryTabBar::Style::boxed, 56, left);
    // Tab 0 is "全部" and stands for no area, so tab i belongs to areas[i - 1]: a tap on tab 3
    // stores the id of areas[2]. An index outside the list, or an area without an id, stores an
    // empty string, the same as "全部". The table grid is not touched here; it follows when
    // tableList changes.
    connect(m_areaTabs, &CategoryTabBar::tapped, this, [this](int i) {
        const auto& areas = m_controller->state.areaList.get();
        m_controller->state.actionArea = i <= 0 || i > int(areas.size()) ? QString() : areas[size_t(i - 1)].id.value_or(QString());
        m_areaTabs->setCurrent(i);
    });
    ll->addWidget(m_areaTabs);
    auto* tableScroll = new QScrollArea(left);
    tableScroll->setFrameShape(QFrame::NoFrame);
    tableScroll->setWidgetResizable(true);
    m_tableBox = new QWidget();
    m_tables = new QGridLayout(m_tableBox);
    tableScroll->setWidget(m_tableBox);
    TouchScrollBehavior::apply(tableScroll);
    ll->addWidget(tableScroll, 1);
    row->addWidget(left, 1);

    auto* right = whitePanel(this);
    right->setFixedWidth(Scale::wi(620));
    auto* rl = new QVBoxLayout(right);
    m_title = new QLabel(QStringLiteral("所有房台"), right);
    m_title->setObjectName(QStringLiteral("reservationTitle"));
    m_title->setFont(MyThemeData::font(Scale::sp(26), 700));
    rl->addWidget(m_title);
    auto* rule = new QWidget(right);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #E3E3E3;"));
    rl->addWidget(rule);
    auto* dayScroll = new QScrollArea(right);
    dayScroll->setFrameShape(QFrame::NoFrame);
    dayScroll->setWidgetResizable(true);
    // the chips and the sideways bar under them
    dayScroll->setFixedHeight(Scale::hi(100) + dayScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + Scale::hi(8));
    // The strip has a fixed height and moves only sideways.
    dayScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_dayBox = new QWidget();
    m_days = new QHBoxLayout(m_dayBox);
    m_days->setContentsMargins(0, 0, 0, 0);
    dayScroll->setWidget(m_dayBox);
    TouchScrollBehavior::apply(dayScroll);
    rl->addWidget(dayScroll);
    // pulled down: the list from its first page; its end: the next page
    m_list = new RefreshListView(new DataNull(QStringLiteral("当前预订列表为空"), std::nullopt), right);
    m_list->setObjectName(QStringLiteral("reservationList"));
    connect(m_list, &RefreshListView::refreshRequested, this, [this] {
        // The lambda captures nothing and takes its pointers as parameters, because a coroutine
        // keeps copies of its parameters while the captures would die with the temporary lambda.
        // The page can be closed during the wait, so its QPointer is tested again before the list
        // is touched.
        spawn([](QPointer<TableSubscribeManagePage> self, QPointer<TableSubscribeManageController> c) -> QCoro::Task<void> {
            if (!c)
                co_return;
            auto refresh = c->onRefresh();
            co_await std::move(refresh);
            // Called only after the load is over, so the list stays in its refreshing state for
            // the whole wait.
            if (self)
                self->m_list->endRefresh();
        }(this, m_controller),
              "reservation list");
    });
    // Same pattern as the refresh above, but getList leaves the page position to the controller,
    // and the view is told through endLoading instead of endRefresh.
    connect(m_list, &RefreshListView::loadMoreRequested, this, [this] {
        spawn([](QPointer<TableSubscribeManagePage> self, QPointer<TableSubscribeManageController> c) -> QCoro::Task<void> {
            if (!c)
                co_return;
            auto more = c->getList();
            co_await std::move(more);
            if (self)
                self->m_list->endLoading();
        }(this, m_controller),
              "reservation list page");
    });
    rl->addWidget(m_list, 1);
    m_add = new QPushButton(QStringLiteral("添加预订"), right);
    m_add->setObjectName(QStringLiteral("addReservation"));
    m_add->setFixedHeight(Scale::hi(70));
    m_add->setFont(MyThemeData::font(Scale::sp(26)));
    m_add->setStyleSheet(QStringLiteral("QPushButton { background: #00A833; color: white; border: none; border-radius: 6px; }"));
    connect(m_add, &QPushButton::clicked, this, [this] {
        // The chosen table is passed by value at the click, so the dialog keeps working on that
        // table even if another one is chosen while it is open.
        spawn([](QWidget* self, TableInfoEntity table) -> QCoro::Task<void> {
            auto booked = addTableSubscribeDialog(self, std::move(table));
            co_await std::move(booked);
        }(this, m_controller->state.actionTable.get()),
              "new reservation");
    });
    rl->addWidget(m_add);
    row->addWidget(right);
    // Without a controller the page stays a bare frame. The refresh methods read m_controller
    // untested, so they may be called only from this point on.
    if (!m_controller)
        return;

    auto& s = m_controller->state;
    s.areaList.listen(this, [this] { refreshAreas(); });
    s.tableList.listen(this, [this] { refreshTables(); });
    // A change of table rebuilds the grid to move the highlight. A table without an id means none
    // is chosen: the title goes back to "所有房台" and the add button is hidden, since a new
    // reservation is made for the chosen table.
    s.actionTable.listen(this, [this] {
        refreshTables();
        const auto& t = m_controller->state.actionTable.get();
        m_title->setText(t.id ? t.name.value_or(QString()) : QStringLiteral("所有房台"));
        m_add->setVisible(t.id.has_value());
    });
    s.dateList.listen(this, [this] { refreshDays(); });
    // A change of day also loads the list again from here, unlike the actionTable listener, which
    // only updates the display.
    s.actionDay.listen(this, [this] {
        refreshDays();
        spawn(m_controller->onRefresh(), "reservation list");
    });
    s.subscribeList.listen(this, [this] { refreshList(); });
    // refreshList sets the same mark after new rows. This listener covers the case where hasMore
    // changes without them.
    s.hasMore.listen(this, [this] { m_list->setNoMore(!m_controller->state.hasMore.get()); });
    m_add->setVisible(false);
    // The controller may have read the areas before this page was built.
    refreshAreas();
    refreshTables();
    refreshDays();
    // Shows whatever rows the controller already holds; the load started next brings newer ones
    // through the listeners.
    refreshList();
    spawn(m_controller->onRefresh(), "reservation list");
}

// Puts "全部" in front of the areas, which shifts each area's tab one place from its list index. An
// area without a name still gets an empty label, so the shift stays the same for those after it.
void TableSubscribeManagePage::refreshAreas()
{
    QStringList labels{QStringLiteral("全部")};
    for (const auto& a : m_controller->state.areaList.get())
        labels << a.name.value_or(QString());
    m_areaTabs->setTabs(labels);
    // The chosen area keeps its tab when the list is read again.
    const QString chosen = m_controller->state.actionArea.get();
    // Stays 0, the "全部" tab, when nothing is chosen or the chosen id is not in the list. If the
    // second area is chosen, i is 1 and the tab is 2.
    int current = 0;
    const auto& areas = m_controller->state.areaList.get();
    for (size_t i = 0; i < areas.size(); ++i)
        if (!chosen.isEmpty() && areas[i].id == chosen)
            current = int(i) + 1;
    m_areaTabs->setCurrent(current);
}

// Rebuilds the whole grid, both for a new table list and for a new choice, since the highlight is
// part of each tile's style sheet.
void TableSubscribeManagePage::refreshTables()
{
    // A tap on a tile can lead back here through chooseTable and the actionTable listener while
    // that tile's own handler is still running, so clearing must not delete the tile on the spot.
    clearLayoutLater(m_tables);
    const QString chosen = m_controller->state.actionTable.get().id.value_or(QString());
    int n = 0;
    for (const TableInfoEntity& t : m_controller->state.tableList.get()) {
        auto* tile = new TapBox(m_tableBox);
        // The name serves twice: tableTile finds the tile by it, and the sheet below selects by
        // it.
        tile->setObjectName(QStringLiteral("table_") + t.id.value_or(QString()));
        tile->setFixedSize(Scale::wi(180), Scale::wi(180));
        tile->setAttribute(Qt::WA_StyledBackground);
        // The test for an empty choice keeps a table whose id is an empty string from looking
        // chosen when nothing is.
        const bool on = !chosen.isEmpty() && t.id == chosen;
        tile->setStyleSheet(QStringLiteral("TapBox, QWidget#%1 { border: 1px solid #E0E0E0; border-radius: 6px; background: %2; }")
                                .arg(tile->objectName(), on ? QStringLiteral("#F6F6F6") : QStringLiteral("white")));
        auto* tl = new QVBoxLayout(tile);
        tl->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QWidget(tile);
        bar->setAttribute(Qt::WA_StyledBackground);
        // This covers the bar's children too, so the person icon needs no such setting of its own.
        bar->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Green is for the exact status "subscribe"; every other value gives grey.
        bar->setStyleSheet(QStringLiteral("background: %1; border-top-left-radius: 6px; border-top-right-radius: 6px;")
                               .arg(t.status == QLatin1String("subscribe") ? QStringLiteral("#00A833") : QStringLiteral("#8F8F8F")));
        auto* bl = new QHBoxLayout(bar);
        bl->addWidget(label(t.name.value_or(QString()), bar, 20, QStringLiteral("white")), 1);
        auto* person = new QLabel(bar);
        person->setPixmap(Utils::cashFontIcon(0xE6DD, Qt::white, Scale::sp(18)));
        bl->addWidget(person);
        bl->addWidget(label(Utils::endInteger(double(t.maxCapacity.value_or(0))), bar, 20, QStringLiteral("white")));
        tl->addWidget(bar);
        auto* icon = new QLabel(tile);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(Utils::cashFontIcon(0xE6F0, QColor(0xBDBDBD), Scale::sp(64)));
        tl->addWidget(icon, 1);
        // The lambda holds its own copy of the table, because t refers to an element of tableList,
        // which may be replaced while the tile is still shown.
        tile->onTap = [this, t] { m_controller->chooseTable(t); };
        // Five tiles a row: the eighth table has n = 7 and goes to row 1, column 2.
        m_tables->addWidget(tile, n / 5, n % 5, Qt::AlignLeft | Qt::AlignTop);
        ++n;
    }
    // The stretch goes to a row below the last tile and to the column after the fifth, so spare
    // room gathers there and the tiles stay together at the top left. With 7 tables the rows 0 and
    // 1 are used and row 2 stretches.
    m_tables->setRowStretch(n / 5 + 1, 1);
    m_tables->setColumnStretch(5, 1);
}

void TableSubscribeManagePage::refreshDays()
{
    // A chip's click changes actionDay, whose listener calls this method, so the chip being
    // cleared may be the one still sending its signal.
    clearLayoutLater(m_days);
    const QString chosen = m_controller->state.actionDay.get();
    // "全部", then each day as three lines: the month, the day in large figures, the weekday
    auto chip = [this, chosen](const QString& id, const QStringList& lines) {
        // The "全部" chip has an empty id, so it is the one marked when no day is chosen.
        const bool on = id == chosen;
        // A chip of one line uses the button's own text. One of three lines leaves it empty and
        // lays labels over the button.
        auto* b = new QPushButton(lines.size() == 1 ? lines.front() : QString(), m_dayBox);
        b->setObjectName(QStringLiteral("day_") + id);
        // The height matches the Scale::hi(100) that the day strip's fixed height is made of;
        // change both together.
        b->setFixedSize(Scale::wi(90), Scale::hi(100));
        b->setFont(MyThemeData::font(Scale::sp(18)));
        // the button's own font size: the app's sheet would give it the buttons' larger one
        b->setStyleSheet((on ? QStringLiteral("QPushButton { background: #00A833; color: white; border: none; border-radius: 6px; font-size: %1px; }")
                             : QStringLiteral("QPushButton { background: #F3F3F3; color: #333333; border: none; border-radius: 6px; font-size: %1px; }"))
                             .arg(Scale::spi(18)));
        if (lines.size() == 3) {
            auto* col = new QVBoxLayout(b);
            col->setContentsMargins(0, Scale::hi(4), 0, Scale::hi(4));
            col->setSpacing(0);
            for (int i = 0; i < 3; ++i) {
                auto* l = new QLabel(lines[i], b);
                l->setAlignment(Qt::AlignCenter);
                l->setFont(MyThemeData::font(Scale::sp(i == 1 ? 30 : 16), i == 1 ? 700 : 400));
                l->setStyleSheet(on ? QStringLiteral("color: white; background: transparent;") : QStringLiteral("color: #333333; background: transparent;"));
                // Lets clicks through to the button, which the labels cover.
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
                col->addWidget(l);
            }
        }
        connect(b, &QPushButton::clicked, this, [this, id] {
            // A tap on the chip already marked changes nothing and so starts no new load.
            if (m_controller->state.actionDay.get() != id)
                m_controller->state.actionDay = id;
        });
        m_days->addWidget(b);
    };
    chip(QString(), {QStringLiteral("全部")});
    // A key missing from the record gives an empty string. A month of "5" is shown as "5月".
    for (const Json& d : m_controller->state.dateList.get())
        chip(QString::fromStdString(d.value("id", std::string())),
             {QString::fromStdString(d.value("month", std::string())) + QStringLiteral("月"), QString::fromStdString(d.value("day", std::string())),
              QString::fromStdString(d.value("weekday", std::string()))});
    m_days->addStretch(1);
}

// Builds a new card for each reservation and replaces all rows at once, also when only a further
// page was added.
void TableSubscribeManagePage::refreshList()
{
    const auto& list = m_controller->state.subscribeList.get();
    std::vector<QWidget*> rows;
    // Read once, so that all cards are judged against the same moment.
    const qint64 now = Clock::current().nowMs();
    // Turns milliseconds since the epoch into local time.
    auto at = [](std::optional<qint64> ms) { return QDateTime::fromMSecsSinceEpoch(ms.value_or(0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
    for (TableSubscribeEntity r : list) {
        // the state shown, in memory only: the record keeps what the backend said
        const TableSubscribeRules::Shown shown = TableSubscribeRules::shown(r, now);
        // r is the loop's own copy, so the list in the state is unchanged. From here on the status
        // text and the detail dialog both use the shown status.
        r.status = shown.status;
        // Made without a parent; setRows below hands the card to the list.
        auto* card = new TapBox();
        card->setObjectName(QStringLiteral("reservationCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(QStringLiteral("#reservationCard { border: 1px solid #E6E6E6; border-radius: 6px; background: white; }"));
        auto* cl = new QVBoxLayout(card);
        cl->setContentsMargins(0, 0, 0, Scale::hi(8));
        auto* strip = new QWidget(card);
        strip->setAttribute(Qt::WA_StyledBackground);
        // Lets a tap on the coloured strip count as a tap on the card.
        strip->setAttribute(Qt::WA_TransparentForMouseEvents);
        strip->setStyleSheet(QStringLiteral("background: %1; border-top-left-radius: 6px; border-top-right-radius: 6px;").arg(shown.color.name()));
        auto* sl = new QHBoxLayout(strip);
        sl->addWidget(label(r.name.value_or(QString()) + QStringLiteral("  ") + r.telephone.value_or(QString()), strip, 20, QStringLiteral("white")));
        cl->addWidget(strip);
        // Adds one row of icon and text. With a right-hand text it also adds the person icon and
        // that text at the end; an empty one leaves both out. It refers to this round's card and
        // layout, so it must not be kept beyond the round.
        auto line = [&](uint icon, const QString& t, const QString& right = QString()) {
            auto* l = new QHBoxLayout();
            l->setContentsMargins(Scale::wi(12), 0, Scale::wi(12), 0);
            auto* i = new QLabel(card);
            i->setPixmap(Utils::cashFontIcon(icon, QColor(0x999999), Scale::sp(20)));
            l->addWidget(i);
            l->addWidget(label(t, card), 1);
            if (!right.isEmpty()) {
                auto* p = new QLabel(card);
                p->setPixmap(Utils::cashFontIcon(0xE6DD, QColor(0x999999), Scale::sp(20)));
                l->addWidget(p);
                l->addWidget(label(right, card));
            }
            cl->addLayout(l);
        };
        // A reservation for 4 shows "4人"; a missing number shows "0人".
        line(0xE6EA, r.tableName.value_or(QString()), QString::number(r.persons.value_or(0)) + QStringLiteral("人"));
        line(0xE6CE, at(r.accurateTime));
        auto* foot = new QHBoxLayout();
        foot->setContentsMargins(Scale::wi(12), 0, Scale::wi(12), 0);
        foot->addWidget(label(at(r.createdAt), card, 18, QStringLiteral("#999999")), 1);
        // Text and colour both come from the shown state, so they agree with each other and with
        // the strip. A status without a description gives an empty label.
        auto* status = label(Utils::getEnumDesc<TableSubscribeStatus>(r.status).value_or(QString()), card, 18, shown.color.name());
        status->setObjectName(QStringLiteral("shownStatus"));
        foot->addWidget(status);
        cl->addLayout(foot);
        card->onTap = [this, r] { spawn(tableSubscribeInfoDialog(this, r), "reservation detail"); };
        rows.push_back(card);
    }
    m_list->setRows(rows);
    m_list->setNoMore(!m_controller->state.hasMore.get());
}

// Null when the grid has no tile for that id.
QWidget* TableSubscribeManagePage::tableTile(const QString& tableId) const { return m_tableBox->findChild<QWidget*>(QStringLiteral("table_") + tableId); }

// An empty id finds the "全部" chip, whose name is just "day_". Null when there is no such day.
QPushButton* TableSubscribeManagePage::dayChip(const QString& dayId) const { return m_dayBox->findChild<QPushButton*>(QStringLiteral("day_") + dayId); }

// The cards in the order the list shows them, read from the list on each call.
QList<QWidget*> TableSubscribeManagePage::cards() const
{
    QList<QWidget*> out;
    for (int i = 0; i < m_list->rowCount(); ++i)
        out << m_list->row(i);
    return out;
}

// Stretches the picture over the whole page whatever its proportions. It was loaded once in the
// constructor, so repainting loads nothing; it shows in the gaps around the white panels.
void TableSubscribeManagePage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_background);
}
