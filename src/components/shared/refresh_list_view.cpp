/*
 * Shows rows in a scroll area between a refresh header and a load-more footer, and turns pulls,
 * wheel turns and reaching the end into requests. A request sets its flag and the working look
 * before the signal goes out; the owner loads the data and reports back with endRefresh or
 * endLoading. Until then further requests of that kind are ignored. Header and footer each have a
 * phase, from idle through pulling and armed to working and done. Methods change flags, rows or
 * phases and then call refreshView, which derives the texts and what is visible from them.
 */
#include "components/shared/refresh_list_view.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

RefreshListView::RefreshListView(QWidget* empty, QWidget* parent) : QWidget(parent), m_empty(empty)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = makeIndicator(this);
    m_header.box->setObjectName(QStringLiteral("refreshHeader"));
    col->addWidget(m_header.box);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget(m_scroll);
    auto* inner = new QVBoxLayout(m_content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    m_list = new QVBoxLayout();
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(Scale::wi(12));
    inner->addLayout(m_list);
    // The placeholder may be null; otherwise it becomes a child of the content and is deleted with
    // the view.
    if (m_empty) {
        m_empty->setParent(m_content);
        inner->addWidget(m_empty);
    }
    m_footer = makeIndicator(m_content);
    m_footer.box->setObjectName(QStringLiteral("footer"));
    inner->addWidget(m_footer.box);
    // The content is stretched to fill the viewport, and this keeps a few rows at the top instead
    // of spreading them out.
    inner->addStretch(1);
    m_scroll->setWidget(m_content);
    col->addWidget(m_scroll, 1);
    // A pull starts wherever the finger lands: on the viewport, the list's own space or a row.
    m_scroll->viewport()->installEventFilter(this);
    m_content->installEventFilter(this);
    // The "done" text goes when its time is up (a new pull meanwhile keeps its own).
    for (Indicator* ind : {&m_header, &m_footer})
        connect(ind->doneTimer, &Timer::timeout, this, [this, ind] {
            if (ind->phase == Phase::done)
                ind->phase = Phase::idle;
            refreshView();
        });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        // With v > 0 a list too short to scroll, whose maximum is 0, does not ask for more by
        // itself; a wheel turn or a pull can still do so.
        if (v > 0 && v == m_scroll->verticalScrollBar()->maximum())
            reachEnd();
    });
    refreshView();
}

RefreshListView::Indicator RefreshListView::makeIndicator(QWidget* parent)
{
    Indicator ind;
    ind.box = new QWidget(parent);
    auto* lines = new QVBoxLayout(ind.box);
    lines->setContentsMargins(0, Scale::hi(8), 0, Scale::hi(8));
    lines->setSpacing(Scale::hi(2));
    auto grey = [&](int size) {
        auto* l = new QLabel(ind.box);
        l->setAlignment(Qt::AlignCenter);
        // The lists' own face, standing in for it the till's CJK font (MyThemeData's substitutes).
        l->setFont(MyThemeData::font(Scale::sp(size), 400, QStringLiteral("AimamaPuHuiTi")));
        l->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
        lines->addWidget(l);
        return l;
    };
    ind.text = grey(16);
    ind.text->setObjectName(QStringLiteral("indicatorText"));
    ind.message = grey(12);
    ind.message->setObjectName(QStringLiteral("indicatorMessage"));
    ind.doneTimer = Clock::current().createTimer(this);
    ind.doneTimer->setSingleShot(true);
    return ind;
}

void RefreshListView::setListBackground(const QColor& color)
{
    // The child selectors reach the viewport and the content but not the rows, which lie one level
    // deeper. HexArgb keeps the colour's transparency.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; }").arg(color.name(QColor::HexArgb)));
}

// Replaces the rows and takes ownership of the new ones. A widget already on show must not be
// passed in again, as it is marked for deletion here.
void RefreshListView::setRows(const std::vector<QWidget*>& rows)
{
    for (QWidget* w : m_rows) {
        w->hide(); // gone from the screen now, deleted on the next turn
        m_list->removeWidget(w);
        // Deletion waits for the event loop, because the call may come from a click handler of one
        // of these very rows.
        w->deleteLater();
    }
    m_rows.clear();
    appendRows(rows);
}

void RefreshListView::appendRows(const std::vector<QWidget*>& rows)
{
    for (QWidget* w : rows) {
        w->setParent(m_content);
        m_list->addWidget(w);
        w->installEventFilter(this);
        // Children present now are watched as well, since a press goes first to the innermost
        // widget. Children added to a row later are not watched.
        for (QWidget* inner : w->findChildren<QWidget*>())
            inner->installEventFilter(this);
        w->show();
        m_rows.push_back(w);
    }
    refreshView();
}

void RefreshListView::scrollToTop() { m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->minimum()); }

// Sends no request: it only shows a refresh that the owner has begun. pullDown is the path that
// also asks for one.
void RefreshListView::beginRefresh()
{
    m_refreshing = true;
    // A "done" timer left from the last run would otherwise still fire during this one.
    m_header.doneTimer->stop();
    m_header.phase = Phase::working;
    refreshView();
}

void RefreshListView::endRefresh()
{
    // bindPagedList calls this on each state change that is not a refresh, so without the check
    // such a change would stamp a new time and show "done" again.
    if (m_refreshing) {
        m_refreshing = false;
        finishRun(m_header, headerDoneMs);
    }
    refreshView();
}

void RefreshListView::setNoMore(bool noMore)
{
    m_noMore = noMore;
    refreshView();
}

void RefreshListView::endLoading()
{
    // As in endRefresh, a call with no load running leaves the phase and the time alone.
    if (m_loading) {
        m_loading = false;
        finishRun(m_footer, footerDoneMs);
    }
    refreshView();
}

void RefreshListView::finishRun(Indicator& ind, qint64 holdMs)
{
    // The time shown is that of the run's end, whether or not it brought any rows.
    ind.lastRun = Clock::current().now().toString(QStringLiteral("HH:mm:ss"));
    // With no hold time the "done" text is skipped and the indicator goes straight to idle.
    if (holdMs <= 0) {
        ind.phase = Phase::idle;
        return;
    }
    ind.phase = Phase::done;
    ind.doneTimer->start(holdMs);
}

// isVisibleTo asks whether the box is hidden within this view, so the answer is right even before
// the view itself is on screen.
QString RefreshListView::headerText() const { return m_header.box->isVisibleTo(this) ? m_header.text->text() : QString(); }
QString RefreshListView::headerMessage() const { return m_header.box->isVisibleTo(this) ? m_header.message->text() : QString(); }
QString RefreshListView::footerText() const { return m_footer.box->isVisibleTo(this) ? m_footer.text->text() : QString(); }
QString RefreshListView::footerMessage() const { return m_footer.box->isVisibleTo(this) ? m_footer.message->text() : QString(); }

void RefreshListView::pullDown()
{
    if (m_refreshing)
        return;
    // The flag is set before the signal, so a second pull during the listener's work returns
    // early. The owner has to call endRefresh, or no later pull gets through.
    beginRefresh();
    Q_EMIT refreshRequested();
}

void RefreshListView::reachEnd()
{
    // An empty list has no next page to ask for, and during a refresh the rows are about to be
    // replaced.
    if (m_refreshing || m_loading || m_noMore || m_rows.empty())
        return;
    // Only endLoading clears this flag, so the owner must call it after a failed load too.
    m_loading = true;
    m_footer.phase = Phase::working;
    refreshView();
    Q_EMIT loadMoreRequested();
}

bool RefreshListView::eventFilter(QObject* o, QEvent* e)
{
    auto* watched = qobject_cast<QWidget*>(o);
    QWidget* viewport = m_scroll->viewport();
    // Old rows that have left the content, and widgets outside the viewport, are passed over.
    if (watched && (watched == viewport || viewport->isAncestorOf(watched))) {
        QScrollBar* bar = m_scroll->verticalScrollBar();
        // The finger's height in the viewport, whichever part of the list took the press.
        auto yOf = [&](QEvent* ev) { return watched->mapTo(viewport, static_cast<QMouseEvent*>(ev)->position().toPoint()).y(); };
        // Where a pull stands: under the trigger distance it says what a pull does, past it what
        // a release does.
        auto follow = [this](Indicator& ind, int distance, bool free) {
            // While a refresh or load runs, its "working" phase must not be overwritten by a
            // finger's movement.
            if (!free)
                return;
            const Phase now = distance <= 0 ? Phase::idle : distance >= triggerDistance ? Phase::armed : Phase::pulling;
            if (now != ind.phase) {
                // Stops a running "done" timer, so the new phase is not followed by a late timeout
                // from the previous run.
                ind.doneTimer->stop();
                ind.phase = now;
                refreshView();
            }
        };
        const bool headerFree = !m_refreshing;
        const bool footerFree = !m_refreshing && !m_loading && !m_noMore && !m_rows.empty();
        switch (e->type()) {
        case QEvent::Wheel: {
            // A positive delta turns the wheel towards the top. Pulling needs the bar to be at
            // that end already, so ordinary scrolling does not refresh.
            const int dy = static_cast<QWheelEvent*>(e)->angleDelta().y();
            if (dy > 0 && bar->value() == bar->minimum())
                pullDown();
            else if (dy < 0 && bar->value() == bar->maximum())
                reachEnd();
            break;
        }
        case QEvent::MouseButtonPress:
            // In a list too short to scroll, the bar is at both ends and both starts are set; the
            // direction then decides. From y 100 to 180 the header sees 80 and the footer -80.
            m_dragStartY = bar->value() == bar->minimum() ? yOf(e) : -1;
            m_footDragStartY = bar->value() == bar->maximum() ? yOf(e) : -1;
            break;
        case QEvent::MouseMove:
            // Only between a press and its release: the starts are -1 otherwise.
            if (m_dragStartY >= 0)
                follow(m_header, yOf(e) - m_dragStartY, headerFree);
            if (m_footDragStartY >= 0)
                follow(m_footer, m_footDragStartY - yOf(e), footerFree);
            break;
        case QEvent::MouseButtonRelease: {
            const int y = yOf(e);
            const bool refresh = m_dragStartY >= 0 && y - m_dragStartY >= triggerDistance;
            const bool more = m_footDragStartY >= 0 && m_footDragStartY - y >= triggerDistance;
            // Both starts are cleared before any request goes out. A release that a child ignores
            // climbs to its parents, whose filters bring it here again; with the starts at -1 the
            // repeat asks for nothing.
            m_dragStartY = -1;
            m_footDragStartY = -1;
            // A pull given up under the distance leaves nothing on show.
            if (m_header.phase == Phase::pulling || m_header.phase == Phase::armed)
                m_header.phase = Phase::idle;
            if (m_footer.phase == Phase::pulling || m_footer.phase == Phase::armed)
                m_footer.phase = Phase::idle;
            if (refresh)
                pullDown();
            else if (more)
                reachEnd();
            // Needed for a pull that was given up, where neither request has refreshed the view.
            refreshView();
            break;
        }
        default: break;
        }
    }
    // The event is watched but not consumed, so rows still get their clicks and the area still
    // scrolls.
    return QWidget::eventFilter(o, e);
}

void RefreshListView::refreshView()
{
    static const auto textOf = [](Phase p, bool header) -> QString {
        switch (p) {
        case Phase::pulling: return header ? QStringLiteral("下拉刷新") : QStringLiteral("上拉加载更多");
        case Phase::armed: return header ? QStringLiteral("松开刷新") : QStringLiteral("松开加载更多");
        case Phase::working: return QStringLiteral("加载中...");
        case Phase::done: return header ? QStringLiteral("刷新完成") : QStringLiteral("加载完成");
        case Phase::idle: break;
        }
        return QString();
    };
    auto show = [](Indicator& ind, const QString& text, const QString& messageFormat) {
        ind.text->setText(text);
        // The format is copied because replace changes the string in place. Before the first
        // finished run there is no time, and the line stays hidden.
        ind.message->setText(ind.lastRun.isEmpty() ? QString() : QString(messageFormat).replace(QStringLiteral("%T"), ind.lastRun));
        ind.message->setVisible(!ind.message->text().isEmpty());
        // No text means no box, so an idle indicator takes up no room.
        ind.box->setVisible(!text.isEmpty());
    };
    // A running refresh outranks whatever phase the header was left in.
    if (m_refreshing)
        m_header.phase = Phase::working;
    // A refresh that found there is nothing more to load says so while its "done" lasts.
    const bool nothingMore = m_header.phase == Phase::done && m_noMore;
    show(m_header, nothingMore ? QStringLiteral("没有更多了") : textOf(m_header.phase, true), QStringLiteral("最后刷新时间 %T"));
    // The placeholder waits for the refresh to end, so it does not claim an empty list while rows
    // are still being fetched.
    if (m_empty)
        m_empty->setVisible(m_rows.empty() && !m_refreshing);
    QString footer;
    // The order matters: without rows there is no footer, a running load comes before "nothing
    // more", and only then does the pull phase count.
    if (m_rows.empty())
        footer.clear();
    else if (m_loading)
        footer = textOf(Phase::working, false);
    else if (m_noMore)
        footer = QStringLiteral("没有更多了");
    else
        footer = textOf(m_footer.phase, false);
    show(m_footer, footer, QStringLiteral("最后加载时间 %T"));
}
