/*
 * Lets the cashier enter a one-off goods and hands it back through a shared slot. The coroutine at
 * the end creates the slot, shows the dialog and reads the slot once the dialog has closed. In
 * between, m_entry holds the state: kind buttons, name edits, keypad keys and scale readings are
 * passed to it, and refresh() then copies its state back into the widgets, except for the name,
 * which the user edits in place. The scale listener is set while the weighed kind is chosen and is
 * removed at the latest after the await.
 */
#include "components/goods_choice/add_provisional_goods_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/public_text_field.h"
#include "service/device/weight_service.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* suffix(const QString& text)
{
    auto* l = new QLabel(text);
    l->setFont(MyThemeData::font(Scale::sp(24)));
    l->setStyleSheet(QStringLiteral("color: #757575; background: transparent;"));
    return l;
}
} // namespace

// The placeholder goes to m_entry without a move because the body still reads its name for the
// title. The number of decimals is taken from the cash configuration once, here, and holds for the
// life of the dialog.
AddProvisionalGoodsDialog::AddProvisionalGoodsDialog(GoodsInfoEntity placeholder, Slot out, QWidget* parent)
    : QWidget(parent), m_entry(placeholder, CashConfigHolder::current().decimalsDigits), m_out(std::move(out))
{
    setObjectName(QStringLiteral("addProvisionalGoodsDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(800), Scale::h(940), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(placeholder.name, Scale::sp(28), Scale::w(32), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* content = new QVBoxLayout();
    const int pad = Scale::wi(30);
    content->setContentsMargins(pad, Scale::hi(24), pad, Scale::hi(16));
    content->setSpacing(Scale::hi(20));
    box->body()->addLayout(content);
    auto* kinds = new QHBoxLayout();
    kinds->setSpacing(Scale::wi(24));
    m_normal = new QPushButton(QStringLiteral("普通商品"), box);
    m_normal->setObjectName(QStringLiteral("kindNormal"));
    m_weigh = new QPushButton(QStringLiteral("称重商品"), box);
    m_weigh->setObjectName(QStringLiteral("kindWeigh"));
    for (auto* b : {m_normal, m_weigh}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(Scale::hi(70));
        b->setFont(MyThemeData::font(Scale::sp(26), 400, QStringLiteral("AimamaPuHuiTi")));
        kinds->addWidget(b, 1);
    }
    connect(m_normal, &QPushButton::clicked, this, [this] { setWeigh(false); });
    connect(m_weigh, &QPushButton::clicked, this, [this] { setWeigh(true); });
    content->addLayout(kinds);

    m_name = new PublicTextField(QString(), QStringLiteral("请输入商品名称"), {}, box);
    m_name->setObjectName(QStringLiteral("nameField"));
    // Filled before the connection below is made, so this first text is not sent back to m_entry
    // as an edit.
    m_name->setText(m_entry.name());
    connect(m_name, &PublicTextField::textChanged, this, [this](const QString& t) { m_entry.setName(t); });
    content->addWidget(m_name);

    auto* fields = new QHBoxLayout();
    fields->setSpacing(Scale::wi(24));
    PublicTextField::Options popt;
    popt.readOnly = true;
    popt.isShowClear = false;
    popt.suffix = suffix(CashConfigHolder::current().currency);
    popt.onClick = [this] {
        m_entry.setActiveField(ProvisionalGoodsEntry::Field::price);
        refresh();
    };
    m_price = new PublicTextField(QStringLiteral("商品零售价"), QString(), popt, box);
    m_price->setObjectName(QStringLiteral("priceField"));
    // Price and number take no keyboard focus, so tapping them leaves the focus where it was.
    // Their text is set only in refresh(), from m_entry; a tap just chooses which of the two is
    // the active field.
    m_price->lineEdit()->setFocusPolicy(Qt::NoFocus);
    PublicTextField::Options nopt;
    nopt.readOnly = true;
    nopt.isShowClear = false;
    // Kept as a member because refresh() switches it between "kg" and no text as the kind changes,
    // while the currency after the price stays fixed.
    m_numberSuffix = suffix(QString());
    nopt.suffix = m_numberSuffix;
    nopt.onClick = [this] {
        m_entry.setActiveField(ProvisionalGoodsEntry::Field::number);
        refresh();
    };
    m_number = new PublicTextField(QStringLiteral("商品数量"), QString(), nopt, box);
    m_number->setObjectName(QStringLiteral("numberField"));
    m_number->lineEdit()->setFocusPolicy(Qt::NoFocus);
    fields->addWidget(m_price, 1);
    fields->addWidget(m_number, 1);
    content->addLayout(fields);
    box->body()->addStretch(1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(420), QStringLiteral("清除"), QStringLiteral("确认"), QColor(), std::nullopt, box);
    box->body()->addWidget(m_keyboard);
    // Must stay last: refresh() writes to the buttons, fields and suffix, and those pointers have
    // no initial value until the lines above set them.
    refresh();
}

AddProvisionalGoodsDialog::~AddProvisionalGoodsDialog() = default;

// Switches the kind in m_entry and ties the scale to it: the weighed kind listens, the normal kind
// stops listening. With no weight service only the entry and the look change, and the weight has
// to be typed.
void AddProvisionalGoodsDialog::setWeigh(bool weigh)
{
    m_entry.setWeigh(weigh);
    if (WeightService* scale = WeightService::to()) {
        if (weigh) {
            // The listener is held by the service, not by this dialog, so it may be called after
            // the dialog is gone. The QPointer turns null on destruction and such a reading is
            // dropped.
            QPointer<AddProvisionalGoodsDialog> self(this);
            scale->setWeightListener([self](double kg) {
                if (self)
                    self->onReading(kg);
            });
        } else {
            scale->clearWeightListener();
        }
    }
    refresh();
}

// m_entry interprets the key and answers with an optional message and whether to close. A key may
// give a message and leave the dialog open, so the two are handled separately.
void AddProvisionalGoodsDialog::onKey(const QString& key)
{
    const ProvisionalGoodsEntry::Outcome out = m_entry.key(key);
    if (!out.toast.isEmpty())
        ToastUtils::toastInfo(out.toast);
    refresh();
    // Closing is the last step, after the widgets are up to date, and the slot is filled before
    // finish() so that the waiting coroutine finds the goods there. An entry that closes without a
    // result counts as a cancel and leaves the slot empty.
    if (out.close) {
        *m_out = m_entry.result();
        if (*m_out)
            DialogHost::finish(this, true);
        else
            DialogHost::cancel(this);
    }
}

void AddProvisionalGoodsDialog::onReading(double kg)
{
    m_entry.reading(kg);
    refresh();
}

void AddProvisionalGoodsDialog::refresh()
{
    const ThemeData theme = MyThemeData::lightThemeData();
    const QString filled = QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }").arg(cssColor(theme.primary)).arg(Scale::wi(6));
    // %1 stands twice here, for text and border, and one arg() call fills both; the next call
    // fills the radius.
    const QString outlined = QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: %2px; }").arg(cssColor(theme.primary)).arg(Scale::wi(6));
    m_normal->setStyleSheet(m_entry.isWeigh() ? outlined : filled);
    m_weigh->setStyleSheet(m_entry.isWeigh() ? filled : outlined);
    m_number->labelWidget()->setText(QStringLiteral("<span style='color:#757575'>%1</span>").arg(m_entry.isWeigh() ? QStringLiteral("商品重量") : QStringLiteral("商品数量")));
    m_numberSuffix->setText(m_entry.isWeigh() ? QStringLiteral("kg") : QString());
    m_price->setText(m_entry.priceText());
    m_number->setText(m_entry.numberText());
    const bool priceActive = m_entry.activeField() == ProvisionalGoodsEntry::Field::price;
    QColor tint = theme.primary;
    tint.setAlphaF(0.1f);
    // The active field is framed in the theme colour.
    auto frame = [](PublicTextField* f, bool active) {
        // The whole style sheet of the box is replaced, so the background is repeated. Both states
        // use a 2px border and differ only in colour, which keeps the content from shifting when
        // the active field changes.
        f->findChild<QWidget*>(QStringLiteral("fieldBox"))
            ->setStyleSheet(QStringLiteral("#fieldBox { background: #F5F5F5; border: 2px solid %1; border-radius: %2px; }")
                                .arg(active ? QStringLiteral("#187EAD") : QStringLiteral("#E0E0E0"))
                                .arg(Scale::wi(8)));
    };
    frame(m_price, priceActive);
    frame(m_number, !priceActive);
}

QCoro::Task<std::optional<GoodsInfoEntity>> addProvisionalGoodsDialog(QWidget* context, GoodsInfoEntity placeholder)
{
    // The one-off goods is built from the placeholder, which must have at least one sku. Without
    // one the caller gets an error toast and an empty result, and no dialog is opened.
    if (placeholder.skuList.empty()) {
        ToastUtils::toastError(QStringLiteral("商品格式错误"));
        co_return std::nullopt;
    }
    // Shared by the dialog and this coroutine, so the result can still be read after the widget is
    // destroyed. It starts empty and is written only when a key closes the dialog, so the close
    // mark gives nothing.
    auto out = std::make_shared<std::optional<GoodsInfoEntity>>();
    auto shown = DialogHost::show<bool>(context, new AddProvisionalGoodsDialog(std::move(placeholder), out));
    co_await std::move(shown);
    // Done here rather than in the dialog so that it covers both a confirmed and a cancelled
    // entry, also when the weighed kind was still chosen at the end.
    if (WeightService* scale = WeightService::to())
        scale->clearWeightListener();
    co_return *out;
}
