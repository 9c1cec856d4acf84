/*
 * Asks how much of an ordered line is to be taken back. The quantity starts at the line's full
 * number and is changed by the step buttons or by typing, with show_() writing each new value on
 * the button between them. Confirming finishes with that positive quantity, cancelling or closing
 * with 0, and masterRefundDialog() hands the caller the negated figure.
 */
#include "components/tables/master_refund_dialog.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/goods_choice/goods_weight_dialog.h"
#include "components/shared/keypad/number_keyboard_dialog.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include "utils/yuan_text.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Bounds typed input before the line's own number does, so it matters only for lines above 9999;
// plus() does not use it.
constexpr double kMaxTyped = 9999;
// Weighed lines differ in three ways: fractions are accepted, minus() can go below 1, and tapping
// the quantity opens the weight dialog instead of the number keyboard.
bool weighed(const GoodsCartEntity& l) { return l.typeEnum == QLatin1String("weight"); }
} // namespace

QString MasterRefundDialog::quantityText(double q) { return YuanText::shortForm(q); }

// The quantity is read from m_line because line has already been moved from; this relies on m_line
// being declared before m_quantity in the class.
MasterRefundDialog::MasterRefundDialog(GoodsCartEntity line, QWidget* parent)
    : QWidget(parent), m_line(std::move(line)), m_quantity(m_line.number)
{
    setObjectName(QStringLiteral("masterRefundDialog"));
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(800), -1, -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("退单"), Scale::w(28), Scale::w(36), Scale::w(74), box);
    // Finishes with 0 just as the cancel button does, so both ways out mean that nothing is
    // returned.
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::finish(this, 0.0); });
    box->body()->addWidget(header);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(Scale::wi(32), Scale::wi(32), Scale::wi(32), Scale::wi(16));
    QString name = m_line.name;
    // A SKU line shows its spec values after the name, as in "啤酒(冰镇,大瓶)"; without values the
    // brackets stay empty.
    if (m_line.typeEnum == QLatin1String("sku"))
        name += QStringLiteral("(") + m_line.skuValue.value_or(QString()) + QStringLiteral(")");
    auto* nameLabel = new QLabel(name, box);
    nameLabel->setObjectName(QStringLiteral("lineName"));
    nameLabel->setFont(MyThemeData::font(Scale::w(28), 500));
    row->addWidget(nameLabel, 1);
    auto step = [&](unsigned glyph, const QColor& color) {
        auto* b = new QPushButton(box);
        b->setIcon(QIcon(Utils::cashFontIcon(glyph, color, Scale::w(44))));
        b->setIconSize(QSize(Scale::wi(44), Scale::wi(44)));
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        return b;
    };
    auto* minusButton = step(0xE729, theme.grey600);
    minusButton->setObjectName(QStringLiteral("minus"));
    m_value = new QPushButton(box);
    m_value->setObjectName(QStringLiteral("quantity"));
    m_value->setFont(MyThemeData::font(Scale::w(28)));
    m_value->setFixedSize(Scale::wi(140), Scale::wi(56));
    m_value->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #BDBDBD; border-radius: %1px; background: white; }").arg(Scale::wi(6)));
    auto* plusButton = step(0xE72A, theme.primary);
    plusButton->setObjectName(QStringLiteral("plus"));
    row->addWidget(minusButton);
    row->addWidget(m_value);
    row->addWidget(plusButton);
    box->body()->addLayout(row);
    auto* note = new QLabel(QStringLiteral("提示：此方式退款,小程序支付的金额不会原路退回!"), box);
    note->setFont(MyThemeData::font(Scale::w(22)));
    note->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    note->setContentsMargins(Scale::wi(32), 0, Scale::wi(32), Scale::wi(16));
    box->body()->addWidget(note);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(Scale::wi(32), Scale::wi(8), Scale::wi(32), Scale::wi(32));
    m_cancel = new QPushButton(QStringLiteral("取消"), box);
    m_confirm = new QPushButton(QStringLiteral("确认"), box);
    for (auto [b, fill] : {std::pair{m_cancel, QStringLiteral("#9E9E9E")}, std::pair{m_confirm, cssColor(theme.primary)}}) {
        b->setFont(MyThemeData::font(Scale::w(26), 500));
        b->setMinimumHeight(Scale::wi(68));
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }").arg(fill).arg(Scale::wi(8)));
        buttons->addWidget(b, 1);
    }
    box->body()->addLayout(buttons);
    connect(minusButton, &QPushButton::clicked, this, [this] { minus(); });
    connect(plusButton, &QPushButton::clicked, this, [this] { plus(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { DialogHost::finish(this, 0.0); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { DialogHost::finish(this, m_quantity); });
    connect(m_value, &QPushButton::clicked, this, [this] {
        QPointer<MasterRefundDialog> self(this);
        // The pointer is passed as a parameter, not captured: parameters are kept in the
        // coroutine's frame, while captures live in the lambda object, which is gone once the
        // coroutine first suspends.
        spawn([](QPointer<MasterRefundDialog> self) -> QCoro::Task<void> {
            if (weighed(self->m_line)) {
                auto weigh = goodsWeightDialog(self.data(), self->m_line, self->m_line.number);
                const GoodsCartEntity weighedLine = co_await std::move(weigh);
                // A weight of 0 leaves the quantity as it was, and so does a dialog destroyed
                // during the wait. The keyboard branch below follows the same rule.
                if (self && weighedLine.number != 0)
                    self->setTyped(weighedLine.number);
                co_return;
            }
            auto ask = numberKeyboardDialog(self.data(), QStringLiteral("商品数量"), self->m_line.number);
            const std::optional<double> typed = co_await std::move(ask);
            if (self && typed && *typed != 0)
                self->setTyped(*typed);
        }(self),
              "refund quantity");
    });
    show_();
}

void MasterRefundDialog::show_() { m_value->setText(quantityText(m_quantity)); }

void MasterRefundDialog::minus()
{
    const double floor = weighed(m_line) ? 0.01 : 1.0;
    m_quantity = std::max(floor, Money::sub(m_quantity, 1));
    show_();
}

// Steps up by 1 but not past what was ordered: with 1.5 on the line, 1.2 becomes 1.5 and not 2.2.
void MasterRefundDialog::plus()
{
    m_quantity = std::min(m_line.number, Money::add(m_quantity, 1));
    show_();
}

// Takes a typed or weighed quantity. A fraction on a counted line is refused with a message and
// false, and the quantity keeps its earlier value; anything else is brought into range and
// accepted.
bool MasterRefundDialog::setTyped(double q)
{
    // Counted goods go back in whole units (half a bowl of rice is not returned).
    if (!weighed(m_line) && Decimal::fromDouble(q).scale() > 0) {
        ToastUtils::toastInfo(QStringLiteral("请输入整数数量"));
        return false;
    }
    // The sign is dropped, so on a line of 3 a typed -5 becomes 5 here and 3 in the next step.
    q = std::min(std::abs(q), kMaxTyped);
    m_quantity = std::min(q, m_line.number);
    show_();
    return true;
}

QCoro::Task<double> masterRefundDialog(QWidget* context, GoodsCartEntity line)
{
    auto* d = new MasterRefundDialog(std::move(line));
    auto shown = DialogHost::show<double>(context, d);
    const std::optional<double> q = co_await std::move(shown);
    // A confirmed 2 is returned as -2. No result counts as 0, and the negated zero still compares
    // equal to 0.
    co_return -(q.value_or(0.0));
}
