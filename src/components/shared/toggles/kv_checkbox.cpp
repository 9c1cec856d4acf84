/*
 * Shows a value that its owner sets and reports taps, Space and Return through one path, tap().
 * Because tap() leaves m_value alone, repeated taps ask for the same value until the owner calls
 * setValue.
 */
#include "components/shared/toggles/kv_checkbox.h"
#include "components/shared/kv_glyph.h"
#include "utils/utils.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

QWidget* KvCheckbox::tick(double size)
{
    auto* tick = new QLabel();
    tick->setObjectName(QStringLiteral("tick"));
    tick->setPixmap(Utils::cashFontIcon(KvGlyph::check, Qt::white, size));
    tick->setStyleSheet(QStringLiteral("background: transparent;"));
    return tick;
}

KvCheckbox::KvCheckbox(double size, bool value, std::function<void(bool)> onChanged, QColor inactiveBorderColor, QWidget* activeIcon, QWidget* parent)
    : QWidget(parent), m_value(value), m_onChanged(std::move(onChanged)), m_inactiveBorder(inactiveBorderColor), m_icon(activeIcon)
{
    setFixedSize(int(size + 0.5), int(size + 0.5));
    setFocusPolicy(Qt::StrongFocus);
    if (m_icon) {
        m_icon->setParent(this);
        // Without this the icon would be the widget under the pointer and the release would go to
        // it first.
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_icon->move((width() - m_icon->sizeHint().width()) / 2, (height() - m_icon->sizeHint().height()) / 2);
    }
    // Setting a parent hides the icon; this call shows it again when the box starts checked.
    setValue(value);
}

void KvCheckbox::setValue(bool v)
{
    m_value = v;
    if (m_icon)
        m_icon->setVisible(v);
    update();
}

void KvCheckbox::tap()
{
    // Stored before the callback runs, so a callback that reads fieldValue() already gets the
    // value asked for.
    m_field = !m_value;
    if (m_onChanged)
        m_onChanged(!m_value);
}

void KvCheckbox::mouseReleaseEvent(QMouseEvent*) { tap(); }

void KvCheckbox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return)
        tap();
    else
        QWidget::keyPressEvent(e);
}

void KvCheckbox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_value ? QColor(activeColor) : m_inactiveBorder, 1));
    p.setBrush(m_value ? QColor(activeColor) : QColor(Qt::white));
    p.drawRect(r);
}
