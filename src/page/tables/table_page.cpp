#include "page/tables/table_page.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/shared/category_tab_bar.h"
#include "components/shared/headers/page_header.h"
#include "components/shared/touch_scroll_behavior.h"
#include "components/tables/table_card.h"
#include "components/tables/table_open_dialog.h"
#include "controller/tables/table_controller.h"
#include "page/tables/table_action_panel.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QColor kFloorPrimary(0xFF187EAD);
constexpr int kPerRow = 7;
// How long one turn may paint tile pictures: a reload changes the time on every occupied tile,
// and the pictures of a screenful together take longer than a third of a frame. A turn may
// also hold a slice of the next reload's pricing.
constexpr qint64 kRenderSliceNs = 1'000'000;

// One tile of the grid: the table's card inside a frame that marks the selected table.
class FloorTile : public QWidget {
public:
    std::function<void(const TableInfoEntity&)> onTap;
    std::function<void(const TableInfoEntity&)> onDoubleTap;
    // A finger went down on the tile, and came up again (after its tap, if any).
    std::function<void()> onPress, onLift;

    explicit FloorTile(QWidget* parent) : QWidget(parent), m_card(new TableCard({}, std::nullopt, this)) {}
    void setData(const TableInfoEntity& t, const OrderEntity* order, bool selected)
    {
        m_table = t;
        // A changed card paints its new picture when the page asks it to (or at its next drawing).
        m_card->setData(t, order, TableCard::Redraw::byOwner);
        setSelected(selected);
        const QString name = t.name.value_or(QString());
        if (accessibleName() != name)
            setAccessibleName(name);
    }
    TableCard* card() const { return m_card; }
    void setSelected(bool on)
    {
        if (m_selected != on) {
            m_selected = on;
            update();
        }
    }
    bool selected() const { return m_selected; }
    const TableInfoEntity& table() const { return m_table; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int b = Scale::wi(3);
        m_card->setGeometry(rect().adjusted(b, b, -b, -b));
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!m_selected)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kFloorPrimary, Scale::w(3)));
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), Scale::w(10), Scale::w(10));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        e->accept();
        // Each press starts a gesture of its own: nothing of an earlier one (a double tap whose
        // release never came) holds for it.
        m_inDoubleTap = false;
        if (onPress)
            onPress();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        e->accept();
        // the release that ends a double tap is not a second single tap
        if (!std::exchange(m_inDoubleTap, false) && rect().contains(e->position().toPoint()) && onTap)
            onTap(m_table);
        if (onLift)
            onLift();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        e->accept();
        // (the second press of a double tap comes as this event alone)
        m_inDoubleTap = true;
        if (onPress)
            onPress();
        if (onDoubleTap)
            onDoubleTap(m_table);
    }
    // A hidden tile gets no release: the gesture under way ends here.
    void hideEvent(QHideEvent*) override { m_inDoubleTap = false; }

private:
    TableCard* m_card;
    TableInfoEntity m_table;
    bool m_selected = false;
    bool m_inDoubleTap = false;
};

// A box with a rounded background.
class RoundBox : public QWidget {
public:
    RoundBox(QColor fill, QWidget* parent) : QWidget(parent), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), Scale::w(8), Scale::w(8));
        p.fillPath(path, m_fill);
    }

private:
    QColor m_fill;
};
} // namespace

TablePage::TablePage(QWidget* parent) : QWidget(parent), m_controller(TableController::find())
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new PageHeader(HeaderSources::current(), this));
    auto* card = new RoundBox(QColor(255, 255, 255, 235), this);
    const int gap = Scale::wi(10);
    auto* cardWrap = new QVBoxLayout();
    cardWrap->setContentsMargins(gap, gap, gap, gap);
    cardWrap->addWidget(card, 1);
    col->addLayout(cardWrap, 1);
    if (!m_controller)
        return;
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(gap, gap, gap, gap);
    inner->setSpacing(gap);
    auto* top = new QHBoxLayout();
    top->setSpacing(gap);
    top->addWidget(buildFilterBox(), 1);
    top->addWidget(buildTotalsBox());
    inner->addLayout(top);

    m_scroll = new QScrollArea(card);
    m_scroll->setObjectName(QStringLiteral("tableGrid"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, #tableGridBody { background: transparent; }"));
    m_grid = new QWidget();
    m_grid->setObjectName(QStringLiteral("tableGridBody"));
    m_scroll->setWidget(m_grid);
    m_scroll->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);
    TouchScrollBehavior::apply(m_scroll);
    inner->addWidget(m_scroll, 1);

    m_panel = new TableActionPanel(m_controller, this);
    m_panel->hide();
    m_renderTimer = new QTimer(this);
    m_renderTimer->setSingleShot(true);
    m_renderTimer->setInterval(0);
    connect(m_renderTimer, &QTimer::timeout, this, &TablePage::renderChangedTiles);
    // A finger whose release this page never sees (a drag taken over by the scrolling) holds no
    // new floor back for longer than it is down.
    m_liftCheck = new QTimer(this);
    m_liftCheck->setInterval(50);
    connect(m_liftCheck, &QTimer::timeout, this, [this] {
        if (!fingerOnTile())
            fingerLifted();
    });

    TableState& s = m_controller->state;
    s.tableList.listen(this, [this] { refreshTiles(); });
    s.actionTable.listen(this, [this] {
        const QString id = m_controller->state.selectedId();
        for (size_t i = 0; i < m_shown; ++i) {
            auto* t = static_cast<FloorTile*>(m_tiles[i]);
            t->setSelected(!id.isEmpty() && t->table().id == id);
        }
        placePanel();
    });
    for (auto* f : {&s.openingCount, &s.closedCount, &s.subscribeCount})
        f->listen(this, [this] { refreshStatusTabs(); });
    s.actionTableStatus.listen(this, [this] { refreshStatusTabs(); });
    s.areaList.listen(this, [this] { refreshAreaTabs(); });
    s.actionArea.listen(this, [this] { refreshAreaTabs(); });
    s.waitOrderCount.listen(this, [this] { m_waitCount->setText(QString::number(m_controller->state.waitOrderCount.get())); });
    s.waitOrderAmount.listen(this, [this] { m_waitAmount->setText(waitAmountText(m_controller->state.waitOrderAmount.get())); });
    refreshStatusTabs();
    refreshAreaTabs();
    refreshTiles();
    placePanel();
}

QWidget* TablePage::buildFilterBox()
{
    auto* box = new RoundBox(QColor(0xF5F7FA), this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Scale::wi(16), Scale::hi(6), Scale::wi(16), Scale::hi(10));
    col->setSpacing(Scale::hi(6));
    auto* first = new QHBoxLayout();
    m_statusTabs = new CategoryTabBar(CategoryTabBar::Style::underline, 60, box);
    m_statusTabs->setObjectName(QStringLiteral("statusTabs"));
    connect(m_statusTabs, &CategoryTabBar::tapped, this, [this](int i) {
        static const char* filters[] = {"", "closed", "opening", "subscribe"};
        if (i >= 0 && i < 4)
            m_controller->state.actionTableStatus = QString::fromLatin1(filters[i]);
    });
    first->addWidget(m_statusTabs, 1);
    m_reservations = new QPushButton(QStringLiteral("预订管理"), box);
    m_reservations->setObjectName(QStringLiteral("reservationButton"));
    m_reservations->setIcon(QIcon(Utils::cashFontIcon(0xE6CE, Qt::white, Scale::sp(24))));
    m_reservations->setFont(MyThemeData::font(Scale::sp(22)));
    m_reservations->setFixedHeight(Scale::hi(52));
    m_reservations->setCursor(Qt::PointingHandCursor);
    m_reservations->setStyleSheet(QStringLiteral("QPushButton { background: #00A833; color: white; border: none; border-radius: %1px; padding: 0 %2px; }")
                                      .arg(Scale::wi(6))
                                      .arg(Scale::wi(18)));
    connect(m_reservations, &QPushButton::clicked, this, [] {
        if (auto* nav = Registry::instance().find<Navigator>())
            nav->push(QStringLiteral("/desk-subscribe/manage"));
    });
    first->addWidget(m_reservations);
    col->addLayout(first);
    auto* rule = new QWidget(box);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #E3E3E3;"));
    col->addWidget(rule);
    auto* areaBox = new QWidget(box);
    areaBox->setObjectName(QStringLiteral("areaBox"));
    areaBox->setAttribute(Qt::WA_StyledBackground);
    areaBox->setStyleSheet(QStringLiteral("#areaBox { border: 1px solid #E0E0E0; border-radius: %1px; background: white; }").arg(Scale::wi(6)));
    auto* al = new QHBoxLayout(areaBox);
    al->setContentsMargins(Scale::wi(6), Scale::hi(2), Scale::wi(6), Scale::hi(2));
    m_areaTabs = new CategoryTabBar(CategoryTabBar::Style::boxed, 56, areaBox);
    m_areaTabs->setObjectName(QStringLiteral("areaTabs"));
    connect(m_areaTabs, &CategoryTabBar::tapped, this, [this](int i) {
        const auto& areas = m_controller->state.areaList.get();
        m_controller->state.actionArea = i <= 0 || i > int(areas.size()) ? QString() : areas[size_t(i - 1)].id.value_or(QString());
    });
    al->addWidget(m_areaTabs);
    col->addWidget(areaBox);
    return box;
}

QWidget* TablePage::buildTotalsBox()
{
    auto* box = new RoundBox(Qt::white, this);
    box->setFixedWidth(Scale::wi(420));
    auto* row = new QHBoxLayout(box);
    auto column = [box, row](const QString& caption, QLabel*& figure, const char* name) {
        auto* c = new QVBoxLayout();
        c->setSpacing(Scale::hi(6));
        auto* cap = new QLabel(caption, box);
        cap->setFont(MyThemeData::font(Scale::sp(20)));
        cap->setStyleSheet(QStringLiteral("color: #666666;"));
        cap->setAlignment(Qt::AlignHCenter);
        figure = new QLabel(box);
        figure->setObjectName(QString::fromLatin1(name));
        figure->setFont(MyThemeData::font(Scale::sp(40), 700, QStringLiteral("DIN")));
        figure->setAlignment(Qt::AlignHCenter);
        c->addStretch(1);
        c->addWidget(cap);
        c->addWidget(figure);
        c->addStretch(1);
        row->addLayout(c, 1);
    };
    column(QStringLiteral("待结算订单"), m_waitCount, "waitOrderCount");
    column(QStringLiteral("待结算金额"), m_waitAmount, "waitOrderAmount");
    m_waitCount->setText(QString::number(m_controller->state.waitOrderCount.get()));
    m_waitAmount->setText(waitAmountText(m_controller->state.waitOrderAmount.get()));
    return box;
}

QString TablePage::waitAmountText(double amount)
{
    return QString::fromStdString(Decimal::fromDouble(amount).truncate(2).toFixed(2));
}

void TablePage::refreshStatusTabs()
{
    const TableState& s = m_controller->state;
    // "全部" lists every table, but its figure counts the free and occupied ones only: a reserved
    // table is free until its guests come.
    const int all = s.closedCount.get() + s.openingCount.get();
    m_statusTabs->setTabs({QStringLiteral("全部(%1)").arg(all), QStringLiteral("空闲(%1)").arg(s.closedCount.get()),
                           QStringLiteral("使用中(%1)").arg(s.openingCount.get()), QStringLiteral("已预订(%1)").arg(s.subscribeCount.get())});
    const QString f = s.actionTableStatus.get();
    m_statusTabs->setCurrent(f == QLatin1String("closed") ? 1 : f == QLatin1String("opening") ? 2 : f == QLatin1String("subscribe") ? 3 : 0);
}

void TablePage::refreshAreaTabs()
{
    const auto& areas = m_controller->state.areaList.get();
    QStringList labels{QStringLiteral("全部")};
    int current = 0;
    for (size_t i = 0; i < areas.size(); ++i) {
        labels << areas[i].name.value_or(QString());
        if (!m_controller->state.actionArea.get().isEmpty() && areas[i].id == m_controller->state.actionArea.get())
            current = int(i) + 1;
    }
    if (m_areaTabs->labels() != labels)
        m_areaTabs->setTabs(labels);
    m_areaTabs->setCurrent(current);
}

bool TablePage::fingerOnTile() const { return m_pressed && (QGuiApplication::mouseButtons() & Qt::LeftButton); }

void TablePage::fingerLifted()
{
    m_pressed = nullptr;
    m_liftCheck->stop();
    if (std::exchange(m_floorHeld, false))
        refreshTiles();
}

void TablePage::refreshTiles()
{
    // The tiles are reused by their place in the grid: a new floor would give the tile under a
    // finger another table, or hide it (and a hidden widget never gets its release). It waits
    // until the finger is lifted, so that the tap is the table's that the finger went down on.
    if (fingerOnTile()) {
        m_floorHeld = true;
        m_liftCheck->start();
        return;
    }
    const auto& list = m_controller->state.tableList.get();
    const QString selected = m_controller->state.selectedId();
    while (m_tiles.size() < list.size()) {
        auto* t = new FloorTile(m_grid);
        t->onTap = [this](const TableInfoEntity& table) { tapped(table); };
        t->onDoubleTap = [this](const TableInfoEntity& table) { doubleTapped(table); };
        t->onPress = [this, t] { m_pressed = t; };
        t->onLift = [this] { fingerLifted(); };
        m_tiles.push_back(t);
    }
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        auto* t = static_cast<FloorTile*>(m_tiles[i]);
        if (i < list.size()) {
            const QString id = list[i].id.value_or(QString());
            const auto it = m_controller->tableOrderMap.constFind(id);
            t->setData(list[i], it == m_controller->tableOrderMap.constEnd() ? nullptr : &*it, !selected.isEmpty() && id == selected);
            t->show();
        } else {
            t->hide();
        }
    }
    m_shown = list.size();
    layoutTiles();
    // The changed tiles paint their pictures from the next turn on, a slice at a time.
    m_renderTimer->start();
}

void TablePage::renderChangedTiles()
{
    // Hidden: each tile paints its picture at its next drawing.
    if (!m_scroll || !isVisible())
        return;
    // Only the tiles in view; the others paint theirs when scrolled into it.
    const QRect view(-m_grid->pos(), m_scroll->viewport()->size());
    QElapsedTimer slice;
    slice.start();
    for (size_t i = 0; i < m_shown; ++i) {
        auto* tile = static_cast<FloorTile*>(m_tiles[i]);
        if (!tile->geometry().intersects(view) || !tile->card()->stale())
            continue;
        tile->card()->render();
        // The window copies the tiles done so far in the next turn, while the rest wait.
        if (slice.nsecsElapsed() >= kRenderSliceNs) {
            m_renderTimer->start();
            return;
        }
    }
}

void TablePage::layoutTiles()
{
    if (!m_scroll)
        return;
    const int width = m_scroll->viewport()->width();
    const int gap = Scale::wi(12);
    const int side = std::max(1, (width - gap * (kPerRow - 1)) / kPerRow);
    const int rows = int((m_shown + kPerRow - 1) / kPerRow);
    const QSize grid(width, std::max(rows * side + std::max(0, rows - 1) * gap, m_scroll->viewport()->height()));
    // A reload with the same tiles on the same width moves nothing.
    if (grid == m_laidOut.grid && m_shown == m_laidOut.shown && side == m_laidOut.side)
        return;
    m_laidOut = {grid, m_shown, side};
    m_grid->resize(grid);
    for (size_t i = 0; i < m_shown; ++i)
        m_tiles[i]->setGeometry(int(i % kPerRow) * (side + gap), int(i / kPerRow) * (side + gap), side, side);
}

void TablePage::placePanel()
{
    if (!m_panel)
        return;
    const bool on = m_controller->state.hasSelection();
    if (on) {
        const int w = std::min(width(), Scale::wi(700));
        m_panel->setGeometry(width() - w, 0, w, height());
        m_panel->show();
        m_panel->raise();
    } else {
        m_panel->hide();
    }
}

QWidget* TablePage::tileOf(const QString& tableId) const
{
    for (size_t i = 0; i < m_shown; ++i)
        if (static_cast<FloorTile*>(m_tiles[i])->table().id == tableId)
            return m_tiles[i];
    return nullptr;
}

QStringList TablePage::shownTableIds() const
{
    QStringList ids;
    for (size_t i = 0; i < m_shown; ++i)
        ids << static_cast<FloorTile*>(m_tiles[i])->table().id.value_or(QString());
    return ids;
}

void TablePage::tapped(const TableInfoEntity& shown)
{
    // (as the floor holds it now: a tile shown while a finger was down may show it as it was)
    const TableInfoEntity table = m_controller->tableById(shown.id.value_or(QString())).value_or(shown);
    if (m_controller->state.selectedId() == table.id.value_or(QString())) {
        clearSelection();
        return;
    }
    spawn(m_controller->setActionTable(table), "table selection");
}

void TablePage::clearSelection()
{
    m_controller->clearSelection();
    m_controller->calcWaitOrder();
}

void TablePage::doubleTapped(const TableInfoEntity& shown)
{
    const TableInfoEntity table = m_controller->tableById(shown.id.value_or(QString())).value_or(shown);
    QPointer<TablePage> self(this);
    TableController* c = m_controller;
    auto run = [](QPointer<TablePage> self, TableController* c, TableInfoEntity table) -> QCoro::Task<void> {
        if (!self)
            co_return;
        if (!c->state.hasSelection() || c->state.selectedId() != table.id.value_or(QString())) {
            auto sel = c->setActionTable(table);
            co_await std::move(sel);
        }
        if (!c->tableOrderMap.contains(table.id.value_or(QString()))) {
            // an occupied table whose order is not here yet is asked of the backend first
            auto ready = c->prepareOpening(table);
            if (!co_await std::move(ready) || !self)
                co_return;
            auto open = tableOpenDialog(self, table);
            co_await std::move(open);
            co_return;
        }
        auto batch = c->createSubOrder(table);
        co_await std::move(batch);
    };
    spawn(run(self, c, table), "table double tap");
}

void TablePage::resizeEvent(QResizeEvent*)
{
    layoutTiles();
    placePanel();
}

void TablePage::mouseReleaseEvent(QMouseEvent* e)
{
    // a tap beside the tiles, tabs and buttons
    if (m_controller && m_controller->state.hasSelection())
        clearSelection();
    e->accept();
}

bool TablePage::eventFilter(QObject* o, QEvent* e)
{
    // The grid's width is known only once the page's layout has sized the scroll area.
    if (m_scroll && o == m_scroll->viewport() && e->type() == QEvent::Resize)
        layoutTiles();
    if ((o == m_grid || (m_scroll && o == m_scroll->viewport())) && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        // the grid's own empty space (a tile takes its taps itself); a drag is a scroll, not a tap
        if (me->button() == Qt::LeftButton && m_controller && m_controller->state.hasSelection())
            clearSelection();
    }
    return QWidget::eventFilter(o, e);
}
