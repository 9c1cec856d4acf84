/*
 * Takes an amount on a keypad, builds a new order around it and opens the payment page with that
 * order as JSON. onKey keeps the typed text and, on enter, passes its value to onEnter, which
 * ignores amounts that are not positive. buildOrder gathers the member, terminal, clerk and shop
 * from whichever controllers are present. The dialog itself returns only that it is done; the
 * order travels through the navigator.
 */
#include "components/checkout/fast_pay_dialog.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "controller/cashier/main_controller.h"
#include "controller/checkout/checkout_cashier.h"
#include "controller/checkout/payment_controller.h"
#include "utils/preference_utils.h"
#include "utils/snowflake.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

FastPayDialog::FastPayDialog(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1200), Scale::h(800), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("快捷收款"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(Scale::wi(30), Scale::hi(30), Scale::wi(30), Scale::hi(30));
    auto* left = new QVBoxLayout();
    left->addStretch(1);
    auto* icon = new QLabel(box);
    QPixmap pm(Scale::wi(140), Scale::wi(140));
    pm.fill(Qt::transparent);
    {
        // The painter lives in its own scope so that it has finished with the pixmap before the
        // label takes it.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(QStringLiteral(":/images/cash_pay.svg")).render(&p, QRectF(pm.rect()));
    }
    icon->setPixmap(pm);
    left->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("快捷收款"), box);
    title->setFont(MyThemeData::font(Scale::sp(36), 600));
    left->addWidget(title, 0, Qt::AlignHCenter);
    auto* prompt = new QLabel(QStringLiteral("请输入快捷收款金额"), box);
    prompt->setFont(MyThemeData::font(Scale::sp(26)));
    prompt->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    left->addWidget(prompt, 0, Qt::AlignHCenter);
    left->addStretch(1);
    row->addLayout(left, 1);
    auto* right = new QVBoxLayout();
    auto* panel = new QWidget(box);
    panel->setObjectName(QStringLiteral("amountPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The object name limits the dark background to the panel; the caption and amount set their
    // own colours to stand out on it.
    panel->setStyleSheet(QStringLiteral("#amountPanel { background: #333333; border-radius: %1px; }").arg(Scale::w(8)));
    panel->setFixedHeight(Scale::hi(100));
    auto* pl = new QHBoxLayout(panel);
    pl->setContentsMargins(Scale::wi(20), 0, Scale::wi(20), 0);
    auto* caption = new QLabel(QStringLiteral("收款金额:"), panel);
    caption->setFont(MyThemeData::font(Scale::sp(28)));
    caption->setStyleSheet(QStringLiteral("color: #9CCC65;"));
    pl->addWidget(caption);
    m_amount = new QLabel(panel);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_amount->setFont(MyThemeData::font(Scale::sp(52), 700, QStringLiteral("DIN")));
    m_amount->setStyleSheet(QStringLiteral("color: white;"));
    pl->addWidget(m_amount, 1);
    right->addWidget(panel);
    right->addStretch(1);
    // The callback captures this, which holds as long as the dialog lives; the keyboard sits
    // inside the dialog's own box.
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(420), QStringLiteral("清除"), QStringLiteral("支付"),
                                 QColor(), QMargins(0, 0, 0, 0), box);
    right->addWidget(m_keyboard);
    row->addLayout(right, 1);
    box->body()->addLayout(row, 1);
}

void FastPayDialog::onKey(const QString& key)
{
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
        return;
    }
    if (key == QLatin1String("enter")) {
        const auto v = Decimal::parseText(m_text);
        // Text that does not parse becomes 0.0, which onEnter refuses, so enter without a usable
        // amount keeps the dialog open.
        onEnter(v ? v->toDouble() : 0.0);
        return;
    }
    // Clear empties the text directly, while digits, the point and del go through the shared edit
    // helper. Keys not named here leave the text unchanged, and the label is simply set to the
    // same value.
    if (key == QLatin1String("clear"))
        m_text.clear();
    else if (key == QLatin1String("del") || key == QLatin1String(".") || (key.size() == 1 && key[0].isDigit()))
        m_text = Utils::virtualNumberKeyboardTextUpdate(m_text, key, 2, true, true, 20);
    m_amount->setText(m_text);
}

// Each call uses up a serial number, so it should run once per order and not for a preview.
OrderEntity FastPayDialog::buildOrder(double amount)
{
    auto& prefs = PreferenceUtils::instance();
    // With 41 stored, this order gets 42, and 42 is saved at once. The number is spent even if the
    // checkout is later left without payment.
    const qint64 serial = prefs.getInteger(PreferencesKey::orderSerial) + 1;
    prefs.saveInteger(PreferencesKey::orderSerial, serial);
    // Read once, so the id, createdAt and updatedAt all rest on the same moment.
    const qint64 now = Clock::current().nowMs();
    OrderEntity o;
    o.id = Snowflake::instance().getRoundId(QDateTime::fromMSecsSinceEpoch(now));
    o.orderNo = Utils::createOrderNo();
    o.serialNo = Utils::endInteger(double(serial));
    o.status = QStringLiteral("init");
    o.createdAt = now;
    o.updatedAt = now;
    o.productType = QStringLiteral("fastPay");
    // The order has no product lines here; the typed amount is carried in this field alone.
    o.fastAmount = amount;
    const auto cashier = CheckoutCashier::find();
    if (cashier) {
        const MemberInfoEntity member = cashier->currentMember();
        // Without a member id both member fields stay unset, so the order goes out as one without
        // a member.
        if (member.id && !member.id->isEmpty()) {
            o.memberId = member.id;
            o.memberSnap = OrderEntityMemberSnap::fromJson(member.toJson());
        }
        const TerminalInfoEntity t = cashier->terminalInfo();
        o.terminalId = t.id;
        // Snapshots are made by writing the entity to JSON and reading it back as the snapshot
        // type, which leaves the order with its own copy of the data as it is now.
        o.terminalSnap = OrderEntityTerminalSnap::fromJson(t.toJson());
    }
    // When no main controller is found, the clerk, shop and merchant fields keep their defaults
    // and the order is still returned.
    if (auto* main = MainController::find()) {
        const CashierInfoEntity& clerk = main->state.cashierInfo.get();
        o.cashierId = clerk.id.value_or(QString());
        // A clerk without an employee snapshot gives a snapshot read from an empty object, so
        // cashierSnap is assigned either way.
        o.cashierSnap = OrderEntityCashierSnap::fromJson(clerk.employeeSnap ? clerk.employeeSnap->toJson() : Json::object());
        const ShopInfoEntity& shop = main->state.shopInfo.get();
        o.shopId = shop.id.value_or(QString());
        o.shopSnap = OrderEntityShopSnap::fromJson(shop.toJson());
        o.merchantId = shop.merchantId;
    }
    return o;
}

void FastPayDialog::onEnter(double amount)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative amounts.
    if (!(amount > 0))
        return;
    // Built only after the amount passes, so a refused enter spends no serial number.
    const OrderEntity order = buildOrder(amount);
    // Finished before the payment page is pushed. From here on only locals are used, so the rest
    // does not depend on the dialog's members.
    DialogHost::finish(this, true);
    // the order's written form leaves out the read-only fastAmount; the checkout needs it
    Json arg = order.toJson();
    arg["fastAmount"] = order.fastAmount;
    // The route argument is the order as JSON text. Without a navigator the dialog still closes,
    // but no payment page opens.
    if (auto* nav = Navigator::find())
        nav->push(PaymentController::route, QString::fromStdString(arg.dump()));
}

QCoro::Task<void> fastPayDialog(QWidget* context)
{
    auto shown = DialogHost::show<bool>(context, new FastPayDialog(), true);
    // The result is dropped: the task completes alike after a confirmed amount and after a cancel,
    // so callers cannot tell the two apart.
    co_await std::move(shown);
}
