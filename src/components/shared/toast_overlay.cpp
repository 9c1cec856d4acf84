/*
 * Covers a window with one overlay that shows a short toast, a loading spinner or both. toast(),
 * showLoading() and dismiss() change the shared state and call relayout(), which derives size,
 * visibility, mouse handling and stacking from it. The toast ends by its timer and the loading
 * state by dismiss(), independently of each other. paintEvent draws the spinner first and the
 * toast over it, at the place toastRect() finds.
 */
#include "components/shared/toast_overlay.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ToastOverlay::ToastOverlay(QWidget* window) : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_NoSystemBackground);
    m_toastTimer = Clock::current().createTimer(this);
    m_toastTimer->setSingleShot(true);
    connect(m_toastTimer, &Timer::timeout, this, [this] {
        m_toast.clear();
        relayout();
    });
    m_spinTimer = Clock::current().createTimer(this);
    m_spinTimer->setSingleShot(false);
    connect(m_spinTimer, &Timer::timeout, this, [this] {
        // Each tick turns the spinner by one of its twelve dots, and the modulo keeps m_angle in 0
        // to 330.
        m_angle = (m_angle + 30) % 360;
        update();
    });
    window->installEventFilter(this);
    relayout();
}

bool ToastOverlay::eventFilter(QObject* o, QEvent* e)
{
    // A child added later would be stacked above the overlay, so ChildAdded also leads to
    // relayout(), which raises it again.
    if (o == parentWidget() && (e->type() == QEvent::Resize || e->type() == QEvent::ChildAdded))
        relayout();
    return QWidget::eventFilter(o, e);
}

void ToastOverlay::relayout()
{
    if (auto* w = parentWidget())
        setGeometry(w->rect());
    // While busy the overlay swallows clicks so nothing below is tapped twice.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_loading);
    setVisible(m_loading || !m_toast.isEmpty());
    raise();
    update();
}

void ToastOverlay::toast(ToastKind kind, const QString& text)
{
    // There is no queue: a new toast replaces the text and kind of the one on show.
    m_kind = kind;
    m_toast = text;
    m_toastTimer->start(toastMs);
    relayout();
}

void ToastOverlay::showLoading(const QString& status)
{
    // Loading is a flag, not a count, so a second call only replaces the status and a single
    // dismiss() ends it.
    m_loading = true;
    m_status = status;
    m_spinTimer->start(80);
    relayout();
}

void ToastOverlay::dismiss()
{
    m_loading = false;
    m_status.clear();
    m_spinTimer->stop();
    // A toast still on show keeps the overlay visible here, but mouse events pass through it
    // again.
    relayout();
}

namespace {
const char* const kKeepClear = "toastKeepClear";
}

void ToastOverlay::keepClear(QWidget* w) { w->setProperty(kKeepClear, true); }

// Works out the toast's box with the same font, padding, mark and gap as paintEvent, so a change
// to one must be made in both. At scale 1 a marked text 200 wide gives 200 + 48 + 22 + 10 + 4 =
// 284, which leaves 204 for the text; the extra 4 keeps rounding from eliding it. The width is
// capped at 80% of the window, and there longer text is elided.
QRectF ToastOverlay::toastRect() const
{
    if (m_toast.isEmpty())
        return QRectF();
    const QRectF r = rect();
    const QFontMetrics fm(MyThemeData::font(Scale::sp(24)));
    const double pad = Scale::w(24);
    const bool marked = m_kind != ToastKind::plain;
    const double d = marked ? Scale::w(22) : 0;
    const double gap = marked ? Scale::w(10) : 0;
    const double tw = qMin(r.width() * 0.8, fm.horizontalAdvance(m_toast) + pad * 2 + d + gap + Scale::w(4));
    QRectF b(r.center().x() - tw / 2, r.height() * 0.72, tw, fm.height() + pad);
    // Off the controls marked to stay clear: below the lowest one it would cover, else above.
    const double margin = Scale::h(16);
    QWidget* window = parentWidget();
    if (!window)
        return b;
    // A move may push the box onto another marked control, so the search repeats until nothing
    // moves; four passes bound it when two controls push the box back and forth.
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->property(kKeepClear).toBool() || !w->isVisible())
                continue;
            const QRectF keep = QRectF(QRect(w->mapTo(window, QPoint(0, 0)), w->size())).adjusted(0, -margin, 0, margin);
            if (!b.intersects(keep))
                continue;
            // In a window 1000 high, a control from 700 to 780 with margin 16 is kept clear from
            // 684 to 796. A box 60 high at 720 moves to 796, since 856 still fits. Rectangles that
            // only touch do not intersect, so the next pass leaves it there.
            if (keep.bottom() + b.height() <= r.bottom())
                b.moveTop(keep.bottom());
            else
                b.moveBottom(keep.top());
            moved = true;
        }
        if (!moved)
            break;
    }
    return b;
}

// Reached only while loading, since the overlay is otherwise transparent to the mouse; accepting
// the press keeps it from passing on to the parent window.
void ToastOverlay::mousePressEvent(QMouseEvent* e) { e->accept(); }

void ToastOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (m_loading) {
        p.fillRect(r, QColor(0, 0, 0, 60));
        const double box = Scale::w(160);
        QRectF b(r.center().x() - box / 2, r.center().y() - box / 2, box, box);
        QFontMetrics fm(MyThemeData::font(Scale::sp(22)));
        if (!m_status.isEmpty())
            b.adjust(-qMax(0.0, fm.horizontalAdvance(m_status) / 2.0 - box / 2 + 20), 0, qMax(0.0, fm.horizontalAdvance(m_status) / 2.0 - box / 2 + 20), Scale::h(40));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 190));
        p.drawRoundedRect(b, 12, 12);
        const double rad = Scale::w(26);
        const QPointF c(b.center().x(), b.top() + box / 2 - (m_status.isEmpty() ? 0 : Scale::h(10)));
        for (int i = 0; i < 12; ++i) {
            // Opacity rises around the circle from the dot at m_angle: at angle 0, dot 0 has 40
            // and dot 11 has 40 + 330 * 215 / 360 = 237. Adding 360 keeps the left side of the
            // modulo from going negative.
            QColor dot(255, 255, 255, 40 + ((i * 30 + 360 - m_angle) % 360) * 215 / 360);
            p.setBrush(dot);
            const double a = qDegreesToRadians(i * 30.0);
            p.drawEllipse(QPointF(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a)), Scale::w(5), Scale::w(5));
        }
        if (!m_status.isEmpty()) {
            p.setPen(Qt::white);
            p.setFont(MyThemeData::font(Scale::sp(22)));
            p.drawText(QRectF(b.left(), c.y() + rad + Scale::h(14), b.width(), Scale::h(40)), Qt::AlignCenter, m_status);
        }
    }
    if (!m_toast.isEmpty()) {
        const QFont f = MyThemeData::font(Scale::sp(24));
        p.setFont(f);
        const double pad = Scale::w(24);
        // A plain toast is the text alone; the others lead with a coloured mark.
        const bool marked = m_kind != ToastKind::plain;
        const double d = marked ? Scale::w(22) : 0;
        const double gap = marked ? Scale::w(10) : 0;
        const QRectF b = toastRect();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 200));
        p.drawRoundedRect(b, 10, 10);
        if (marked) {
            const QColor mark = m_kind == ToastKind::success ? QColor(0xFF4CAF50) : m_kind == ToastKind::error ? QColor(0xFFE53935) : QColor(0xFF2196F3);
            p.setBrush(mark);
            p.drawEllipse(QRectF(b.left() + pad, b.center().y() - d / 2, d, d));
        }
        p.setPen(Qt::white);
        p.drawText(b.adjusted(pad + d + gap, 0, -pad, 0), Qt::AlignVCenter | (marked ? Qt::AlignLeft : Qt::AlignHCenter),
                   QFontMetrics(f).elidedText(m_toast, Qt::ElideRight, int(b.width() - pad * 2 - d - gap)));
    }
}
