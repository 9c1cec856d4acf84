/*
 * Lays out the shared discount dialog from top to bottom: header, an empty slot for the caller's
 * rows, two subtotal lines and the keypad. The frame computes nothing itself: the owner fills
 * content(), receives keys through onKey, pushes new figures with setSubtotals and ends the dialog
 * through close.
 */
#include "components/checkout/discount_dialog_frame.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Adds a line with the label on the left and an empty value on the right, and returns the value
// label so its text can be set later.
QLabel* subtotalRow(QVBoxLayout* into, const QString& label, QWidget* parent)
{
    auto* row = new QHBoxLayout();
    auto* name = new QLabel(label, parent);
    name->setFont(MyThemeData::font(Scale::sp(24)));
    name->setStyleSheet(QStringLiteral("color: #757575;"));
    auto* value = new QLabel(parent);
    value->setFont(MyThemeData::font(Scale::sp(28), 600, QStringLiteral("DIN")));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(name);
    row->addStretch(1);
    row->addWidget(value);
    into->addLayout(row);
    return value;
}

} // namespace

DiscountDialogFrame::DiscountDialogFrame(const QString& title, const QString& afterLabel, NumKeyboard::OnKey onKey, QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(700), -1, -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(title, Scale::sp(26), Scale::w(32), Scale::h(74), box);
    // Only passed on as a signal; the frame does not close anything, so the owner must connect to
    // it.
    connect(header, &DialogHeaderBar::closeClicked, this, &DiscountDialogFrame::closeClicked);
    box->body()->addWidget(header);

    auto* inner = new QVBoxLayout();
    const int side = int(PublicStyle::doubleSpacing() + 0.5);
    inner->setContentsMargins(side, int(PublicStyle::doubleRunSpacing() + 0.5), side, 0);
    inner->setSpacing(int(PublicStyle::runSpacing() + 0.5));
    // Placed before the subtotal lines while still empty, so rows the owner adds later appear
    // above them.
    m_content = new QVBoxLayout();
    m_content->setSpacing(int(PublicStyle::runSpacing() + 0.5));
    inner->addLayout(m_content);
    m_before = subtotalRow(inner, QStringLiteral("优惠前小计"), box);
    m_before->setObjectName(QStringLiteral("beforeSubtotal"));
    m_after = subtotalRow(inner, afterLabel, box);
    m_after->setObjectName(QStringLiteral("afterSubtotal"));
    m_after->setStyleSheet(QStringLiteral("color: #FF5252;"));
    box->body()->addLayout(inner);

    m_keyboard = new NumKeyboard(std::move(onKey), Scale::h(380), QStringLiteral("清空"), QStringLiteral("确认"), QColor(), std::nullopt, box);
    box->body()->addWidget(m_keyboard);
}

void DiscountDialogFrame::setSubtotals(double before, double after)
{
    // Both labels stay blank until the first call, so the owner has to call this once at opening
    // and again after each change.
    m_before->setText(Utils::formatMoneyBySystem(before));
    m_after->setText(Utils::formatMoneyBySystem(after));
}

// Static and given the widget to close, because the widget shown by DialogHost may be the owner's
// content rather than this frame. Having an entry, not its amount, separates finishing from
// cancelling.
void DiscountDialogFrame::close(QWidget* content, const std::optional<OrderEntityDiscountAmountList>& entry)
{
    if (entry)
        DialogHost::finish(content, QVariant::fromValue(*entry));
    else
        DialogHost::cancel(content);
}
