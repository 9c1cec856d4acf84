/*
 * Shows a menu on a barrier laid over the whole window. Opening and closing go through the
 * controller: a release on the anchor, a tap on the barrier or a route change calls showMenu() or
 * hideMenu(), the changed signal reaches sync(), and sync() calls open() or close() according to
 * shown(). While the menu is open, m_overlay holds the barrier, which is the parent of both
 * content and arrow. place() measures the widgets and applies the positions that computeLayout()
 * works out from plain numbers.
 */
#include "components/shared/message_popup_menu.h"
#include "common/navigator.h"
#include "components/shared/message_popup_menu_controller.h"
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// The barrier: 12 % black over the whole window; a tap on it closes the menu.
class Barrier : public QWidget {
public:
    std::function<void()> onTap;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 31)); }
    // A press that the menu content does not accept travels up to its parent, this barrier, and so
    // closes the menu too.
    void mousePressEvent(QMouseEvent* e) override
    {
        e->accept();
        if (onTap)
            onTap();
    }
};
// The arrow: the triangle (0,h) - (w/2,h/2) - (w,h) of a white square, turned for "down".
class Arrow : public QWidget {
public:
    bool down = false;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Turns the drawing by 180 degrees about the centre. In a 10 x 10 widget the base moves
        // from the bottom edge to the top edge, while the tip stays at (5,5).
        if (down) {
            p.translate(width() / 2.0, height() / 2.0);
            p.rotate(180);
            p.translate(-width() / 2.0, -height() / 2.0);
        }
        QPainterPath path;
        path.moveTo(0, height());
        path.lineTo(width() / 2.0, height() / 2.0);
        path.lineTo(width(), height());
        path.closeSubpath();
        p.fillPath(path, Qt::white);
    }
};
} // namespace

// The child becomes a child of this widget. A controller passed in stays with its owner; one
// created here is a child of this widget and is deleted with it.
MessagePopupMenu::MessagePopupMenu(QWidget* child, std::function<QWidget*(MessagePopupMenuController*)> menuBuilder, double verticalMargin,
                                   MessagePopupMenuController* controller, double horizontalMargin, QWidget* parent)
    : QWidget(parent), m_child(child), m_builder(std::move(menuBuilder)), m_vMargin(verticalMargin), m_hMargin(horizontalMargin),
      m_controller(controller ? controller : new MessagePopupMenuController(this))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_child->setParent(this);
    lay->addWidget(m_child);
    m_child->installEventFilter(this);
    connect(m_controller, &MessagePopupMenuController::changed, this, &MessagePopupMenu::sync);
    if (auto* nav = Navigator::find())
        connect(nav, &Navigator::routeChanged, this, [this] {
            // hideMenu() notifies even when nothing is open, so closed menus stay quiet on a route
            // change.
            if (isMenuOpen())
                m_controller->hideMenu();
        });
}

MessagePopupMenu::~MessagePopupMenu()
{
    // The barrier is a child of the window, not of this widget, and would otherwise stay on
    // screen.
    close();
    if (m_controller && m_controller->parent() != this)
        disconnect(m_controller, nullptr, this, nullptr);
}

// Watches two objects: the anchor during the widget's life, and the window only between open() and
// close(). Events are passed on, so the anchor still handles its own click.
bool MessagePopupMenu::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_child && e->type() == QEvent::MouseButtonRelease)
        m_controller->showMenu();
    if (o == window() && e->type() == QEvent::Resize && isMenuOpen())
        place();
    return QWidget::eventFilter(o, e);
}

void MessagePopupMenu::sync()
{
    if (m_controller->shown())
        open();
    else
        close();
}

void MessagePopupMenu::open()
{
    if (m_overlay)
        return; // already open: the barrier covers the anchor, a second open changes nothing
    QWidget* win = window();
    auto* barrier = new Barrier(win);
    barrier->setObjectName(QStringLiteral("popupBarrier"));
    barrier->onTap = [this] { m_controller->hideMenu(); };
    m_overlay = barrier;
    auto* arrow = new Arrow(barrier);
    arrow->setFixedSize(int(arrowSize), int(arrowSize));
    m_arrow = arrow;
    // The content is built anew at each opening. The builder receives the controller so that a
    // menu entry can close the menu, and the barrier then takes the widget over as its child.
    m_content = m_builder ? m_builder(m_controller) : new QWidget();
    m_content->setParent(barrier);
    win->installEventFilter(this);
    // Needs m_overlay, m_content and m_arrow to be set; run before show(), so the menu first
    // appears in its final place.
    place();
    barrier->show();
    barrier->raise();
    m_content->show();
    arrow->show();
    arrow->raise();
}

void MessagePopupMenu::close()
{
    if (!m_overlay)
        return;
    if (QWidget* win = window())
        win->removeEventFilter(this);
    QWidget* o = m_overlay;
    // Cleared at once although deletion comes later, so an open() in between builds a new menu
    // instead of taking the old one for open.
    m_overlay = nullptr;
    o->hide();
    // Deferred because the call may come from the barrier's own mousePressEvent(), whose onTap is
    // still running. Content and arrow are deleted with it.
    o->deleteLater();
}

// Example: area 980 x 800, anchor at (30,100) sized 60 x 40, content 200 x 300, arrow 10 x 10, m =
// 5. The anchor's lower edge 140 is not past 400, so the menu goes below. Its centre is x = 60 and
// centred content would start at -40, so x becomes 0. With b = 145 the content is at (0,155) and
// the arrow at (55,145.1).
MessagePopupMenu::Layout MessagePopupMenu::computeLayout(QSizeF area, QPointF a, QSizeF as, QSizeF c, QSizeF arrow, double m)
{
    Layout l;
    const double W = area.width(), H = area.height();
    l.below = !(a.y() + as.height() > H / 2);
    const double cx = a.x() + as.width() / 2;
    const double left = cx - c.width() / 2;
    int side; // 0 left, 1 centre, 2 right
    if (left < 0)
        side = 0;
    else if (cx + c.width() / 2 > W)
        side = 2;
    else
        side = 1;
    // Relies on the order of MenuPosition: three bottom values, then three top ones, each left,
    // centre, right. Above and right gives 3 + 2 = 5, topRight.
    l.position = MenuPosition((l.below ? 0 : 3) + side);
    const double x = side == 0 ? 0 : side == 1 ? left : W - c.width();
    if (l.below) {
        const double b = a.y() + as.height() + m;
        l.content = QPointF(x, b + arrow.height());
        l.arrow = QPointF(cx - arrow.width() / 2, b + 0.1);
    } else {
        const double b = a.y() - m - arrow.height();
        l.content = QPointF(x, b - c.height());
        // The arrow follows the anchor's centre even when the content is pushed to an edge; the
        // 0.1 moves it towards the content.
        l.arrow = QPointF(cx - arrow.width() / 2, b - 0.1);
    }
    return l;
}

void MessagePopupMenu::place()
{
    QWidget* win = window();
    m_overlay->setGeometry(win->rect());
    // The side margins narrow the area: a 1000 wide window with margin 10 gives 980, starting at x
    // = 10. The qMin keeps a negative margin from making it wider than the window.
    const double areaW = qMin(double(win->width()) - 2 * m_hMargin, double(win->width()));
    const double areaLeft = (win->width() - areaW) / 2;
    // Brings the content to its preferred size first, as its width and height are read next and
    // capped to the area.
    m_content->adjustSize();
    const QSizeF cs(qMin<double>(m_content->width(), areaW), qMin<double>(m_content->height(), win->height()));
    const QPoint anchor = m_child->mapTo(win, QPoint(0, 0));
    // computeLayout() counts x from the area's left edge, so areaLeft is taken off here and added
    // back to both results.
    const Layout l = computeLayout(QSizeF(areaW, win->height()), QPointF(anchor.x() - areaLeft, anchor.y()), m_child->size(), cs,
                                   QSizeF(arrowSize, arrowSize), m_vMargin);
    m_below = l.below;
    m_content->setGeometry(QRectF(QPointF(l.content.x() + areaLeft, l.content.y()), cs).toRect());
    static_cast<Arrow*>(m_arrow.data())->down = !l.below;
    m_arrow->move(QPointF(l.arrow.x() + areaLeft, l.arrow.y()).toPoint());
}
