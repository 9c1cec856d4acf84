#include "components/shared/refresh_list_view.h"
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
    const QFont f = MyThemeData::font(Scale::w(22));
    m_header = new QLabel(QStringLiteral("正在刷新..."), this);
    m_header->setObjectName(QStringLiteral("refreshing"));
    m_header->setAlignment(Qt::AlignCenter);
    m_header->setFont(f);
    m_header->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    col->addWidget(m_header);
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
    if (m_empty) {
        m_empty->setParent(m_content);
        inner->addWidget(m_empty);
    }
    m_footer = new QLabel(m_content);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setFont(f);
    m_footer->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    inner->addWidget(m_footer);
    inner->addStretch(1);
    m_scroll->setWidget(m_content);
    col->addWidget(m_scroll, 1);
    // A pull starts wherever the finger lands: on the viewport, the list's own space or a row.
    m_scroll->viewport()->installEventFilter(this);
    m_content->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (v > 0 && v == m_scroll->verticalScrollBar()->maximum())
            reachEnd();
    });
    refreshView();
}

void RefreshListView::setRows(const std::vector<QWidget*>& rows)
{
    for (QWidget* w : m_rows) {
        w->hide(); // gone from the screen now, deleted on the next turn
        m_list->removeWidget(w);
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
        for (QWidget* inner : w->findChildren<QWidget*>())
            inner->installEventFilter(this);
        w->show();
        m_rows.push_back(w);
    }
    refreshView();
}

void RefreshListView::beginRefresh()
{
    m_refreshing = true;
    refreshView();
}

void RefreshListView::endRefresh()
{
    m_refreshing = false;
    refreshView();
}

void RefreshListView::setNoMore(bool noMore)
{
    m_noMore = noMore;
    refreshView();
}

void RefreshListView::endLoading()
{
    m_loading = false;
    refreshView();
}

QString RefreshListView::footerText() const { return m_footer->text(); }

void RefreshListView::pullDown()
{
    if (m_refreshing)
        return;
    beginRefresh();
    Q_EMIT refreshRequested();
}

void RefreshListView::reachEnd()
{
    if (m_refreshing || m_loading || m_noMore || m_rows.empty())
        return;
    m_loading = true;
    refreshView();
    Q_EMIT loadMoreRequested();
}

bool RefreshListView::eventFilter(QObject* o, QEvent* e)
{
    auto* watched = qobject_cast<QWidget*>(o);
    QWidget* viewport = m_scroll->viewport();
    if (watched && (watched == viewport || viewport->isAncestorOf(watched))) {
        QScrollBar* bar = m_scroll->verticalScrollBar();
        // The finger's height in the viewport, whichever part of the list took the press.
        auto yOf = [&](QEvent* ev) { return watched->mapTo(viewport, static_cast<QMouseEvent*>(ev)->position().toPoint()).y(); };
        switch (e->type()) {
        case QEvent::Wheel: {
            const int dy = static_cast<QWheelEvent*>(e)->angleDelta().y();
            if (dy > 0 && bar->value() == bar->minimum())
                pullDown();
            else if (dy < 0 && bar->value() == bar->maximum())
                reachEnd();
            break;
        }
        case QEvent::MouseButtonPress:
            m_dragStartY = bar->value() == bar->minimum() ? yOf(e) : -1;
            break;
        case QEvent::MouseButtonRelease:
            if (m_dragStartY >= 0 && yOf(e) - m_dragStartY > Scale::w(80))
                pullDown();
            m_dragStartY = -1;
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(o, e);
}

void RefreshListView::refreshView()
{
    m_header->setVisible(m_refreshing);
    if (m_empty)
        m_empty->setVisible(m_rows.empty() && !m_refreshing);
    if (m_rows.empty())
        m_footer->setText(QString());
    else if (m_loading)
        m_footer->setText(QStringLiteral("加载中..."));
    else if (m_noMore)
        m_footer->setText(QStringLiteral("没有更多了"));
    else
        m_footer->setText(QString());
    m_footer->setVisible(!m_footer->text().isEmpty());
}
