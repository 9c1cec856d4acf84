/*
 * Keeps one number, m_value, and shows it in a label between two buttons. User input ends in
 * change(), which stores and shows the number and then calls the owner's callback; setValue() does
 * the same without the callback, for updates that come from the owner. The buttons reach change()
 * through plus() and minus(), a mouse release on the label through eventFilter() and typeValue(),
 * which waits for the number dialog. The range is checked on those paths before change() is
 * called, not in change() or setValue().
 */
#include "components/shared/keypad/number_add_sub_group_widget.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/keypad/number_keyboard_dialog.h"
#include "components/shared/kv_glyph.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

// The starting value goes through setValue(), so building the widget does not call onChanged.
NumberAddSubGroupWidget::NumberAddSubGroupWidget(std::function<void(double)> onChanged, double value, std::optional<double> min, QWidget* parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_min(min.value_or(0))
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(1, 1, 1, 1);
    lay->setSpacing(0);
    auto makeButton = [this](unsigned glyph, const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(QIcon(Utils::cashFontIcon(glyph, QColor(0, 0, 0, 222), Scale::w(32))));
        b->setIconSize(QSize(Scale::wi(32), Scale::wi(32)));
        b->setStyleSheet(PublicStyle::getIconButtonStyle());
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    m_plus = makeButton(KvGlyph::addOutlined, "plus");
    m_minus = makeButton(KvGlyph::removeOutlined, "minus");
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("value"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(MyThemeData::font(Scale::sp(26), 400, QStringLiteral("DIN")));
    // A QLabel has no clicked signal, so its mouse release is caught in eventFilter().
    m_label->installEventFilter(this);
    m_label->setCursor(Qt::PointingHandCursor);
    lay->addWidget(m_plus);
    // This gap and the one before m_minus leave a free pixel column for the separators drawn in
    // paintEvent().
    lay->addSpacing(1);
    lay->addWidget(m_label, 1);
    lay->addSpacing(1);
    lay->addWidget(m_minus);
    connect(m_plus, &QToolButton::clicked, this, &NumberAddSubGroupWidget::plus);
    connect(m_minus, &QToolButton::clicked, this, &NumberAddSubGroupWidget::minus);
    setValue(value);
}

QWidget* NumberAddSubGroupWidget::valueArea() const { return m_label; }

QString NumberAddSubGroupWidget::textOf(double v) { return Decimal::fromDouble(v).round(3).toQString(); }

void NumberAddSubGroupWidget::setValue(double v)
{
    // The number is kept unrounded: 2.12549 is shown as 2.125, but the next plus() gives 3.12549.
    m_value = v;
    m_label->setText(textOf(v));
}

void NumberAddSubGroupWidget::change(double v)
{
    // Stored before the callback runs, so an owner that reads value() inside it gets the new
    // number.
    setValue(v);
    if (m_onChanged)
        m_onChanged(v);
}

void NumberAddSubGroupWidget::plus()
{
    const Decimal next = Decimal::fromDouble(m_value) + Decimal(1);
    // A step past the limit is dropped, not shortened: 9999998.5 + 1 = 9999999.5 is above
    // maxValue, so 9999998.5 stays.
    if (next > Decimal::fromDouble(maxValue))
        return;
    change(next.toDouble());
}

void NumberAddSubGroupWidget::minus()
{
    const Decimal next = Decimal::fromDouble(m_value) - Decimal(1);
    // With a minimum of 0, 1.5 steps to 0.5; the next step would give -0.5 and is dropped.
    if (next < Decimal::fromDouble(m_min))
        return;
    change(next.toDouble());
}

void NumberAddSubGroupWidget::typeValue()
{
    // The widget can be destroyed while the dialog is open. The guarded pointer turns null then
    // and is tested after the wait. It is passed as a parameter because parameters are copied into
    // the coroutine frame, while captures would die with the temporary lambda.
    QPointer<NumberAddSubGroupWidget> self(this);
    spawn([](QPointer<NumberAddSubGroupWidget> self) -> QCoro::Task<void> {
        const QString title = QStringLiteral("数量");
        auto ask = numberKeyboardDialog(self.data(), title, std::nullopt, true);
        const std::optional<double> v = co_await std::move(ask);
        if (!self || !v)
            co_return;
        // A typed number is pulled to the nearest limit, unlike a button step: with a minimum of
        // 1, typing 0 gives 1. The callback runs even when the result equals the old value.
        self->change(qBound(self->m_min, *v, maxValue));
    }(self), "stepper input");
}

bool NumberAddSubGroupWidget::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_label && e->type() == QEvent::MouseButtonRelease) {
        typeValue();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void NumberAddSubGroupWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xFF9E9E9E), 1));
    // The half pixel inset puts the 1 pixel pen on whole pixels, so the border is sharp and not
    // cut off at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), PublicStyle::buttonRadius(), PublicStyle::buttonRadius());
    p.drawLine(QPointF(m_plus->geometry().right() + 1, 1), QPointF(m_plus->geometry().right() + 1, height() - 1));
    p.drawLine(QPointF(m_minus->geometry().left() - 1, 1), QPointF(m_minus->geometry().left() - 1, height() - 1));
}
