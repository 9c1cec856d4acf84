/*
 * Charges one payment row to a customer found by phone number, on a stack of two pages. The keypad
 * feeds onKey, whose "enter" starts lookUp; a hit is kept in m_customer and showCustomer turns to
 * the second page. There confirm writes that customer's id and name into the row and hands it to
 * the payment service. The stack's index is the only record of the stage, and both coroutines
 * share m_busy, so one does not start while the other waits. Each also holds a QPointer, because
 * the dialog can be closed during a wait.
 */
#include "components/checkout/user_accounting_dialog.h"
#include "api/system_api.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/primary_button.h"
#include "service/keyboard_service.h"
#include "service/pay_service.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Hands back only the value label, empty for now, so that showCustomer can fill it later. The name
// becomes its object name; the frame owns both labels and the parent owns the frame.
QLabel* infoRow(QVBoxLayout* into, const QString& label, const QString& name, QWidget* parent)
{
    auto* frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("infoRow"));
    // A plain QWidget draws the style sheet's box only with this attribute. The "#infoRow"
    // selector keeps the border on the frame, since a bare rule would also put one around each
    // label.
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#infoRow { border: 1px solid #E0E0E0; border-radius: %1px; }").arg(Scale::w(8)));
    frame->setFixedHeight(Scale::hi(64));
    auto* l = new QHBoxLayout(frame);
    l->setContentsMargins(Scale::wi(20), 0, Scale::wi(20), 0);
    auto* k = new QLabel(label, frame);
    k->setFont(MyThemeData::font(Scale::sp(26), 400, QStringLiteral("AimamaPuHuiTi")));
    k->setStyleSheet(QStringLiteral("color: #757575;"));
    auto* v = new QLabel(frame);
    v->setObjectName(name);
    v->setFont(MyThemeData::font(Scale::sp(28), 600));
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(k);
    l->addWidget(v, 1);
    into->addWidget(frame);
    return v;
}
} // namespace

// Builds both pages at once; the customer's fields stay blank until a look-up succeeds. The
// handler id is a fresh uuid, so the destructor takes out this dialog's key handler and leaves
// those of others.
UserAccountingDialog::UserAccountingDialog(OrderEntityPaymentList row, PayCallback callback, QWidget* parent)
    : QWidget(parent), m_row(std::move(row)), m_callback(std::move(callback)), m_keyHandler(Utils::uuid())
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(680), Scale::h(660), -1, Qt::white, this);
    outer->addWidget(box);
    m_header = new DialogHeaderBar(QStringLiteral("挂帐客户查询"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(m_header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(m_header);
    m_panels = new QStackedWidget(box);
    box->body()->addWidget(m_panels, 1);

    auto* search = new QWidget(m_panels);
    auto* sc = new QVBoxLayout(search);
    sc->setContentsMargins(Scale::wi(30), Scale::hi(30), Scale::wi(30), 0);
    auto* hint = new QLabel(QStringLiteral("请输入完整手机号查询挂帐客户"), search);
    hint->setFont(MyThemeData::font(Scale::sp(24), 400, QStringLiteral("AimamaPuHuiTi")));
    hint->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    sc->addWidget(hint);
    m_phoneLabel = new QLabel(search);
    m_phoneLabel->setObjectName(QStringLiteral("phone"));
    m_phoneLabel->setFixedHeight(Scale::hi(80));
    m_phoneLabel->setFont(MyThemeData::font(Scale::sp(44), 600, QStringLiteral("DIN")));
    m_phoneLabel->setStyleSheet(QStringLiteral("border-bottom: 2px solid #E0E0E0;"));
    sc->addWidget(m_phoneLabel);
    sc->addStretch(1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(340), QStringLiteral("清空"), QStringLiteral("确认"),
                                 QColor(), std::nullopt, search);
    sc->addWidget(m_keyboard);
    // The first page added gets index 0 and is the one shown at the start.
    m_panels->addWidget(search);

    auto* confirmPanel = new QWidget(m_panels);
    auto* cc = new QVBoxLayout(confirmPanel);
    cc->setContentsMargins(Scale::wi(30), Scale::hi(30), Scale::wi(30), Scale::hi(30));
    cc->setSpacing(Scale::hi(16));
    // The amount is formatted once, here, from the row as passed in; a row without an amount shows
    // as zero.
    auto* amount = new QLabel(CashConfigHolder::current().currency + Utils::formatMoneyBySystem(m_row.amount ? m_row.amount->toDouble() : 0.0),
                              confirmPanel);
    amount->setObjectName(QStringLiteral("amount"));
    amount->setAlignment(Qt::AlignCenter);
    amount->setFont(MyThemeData::font(Scale::sp(60), 600, QStringLiteral("DIN")));
    cc->addWidget(amount);
    auto* rule = new QWidget(confirmPanel);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    cc->addWidget(rule);
    m_name = infoRow(cc, QStringLiteral("挂帐人:"), QStringLiteral("name"), confirmPanel);
    m_open = infoRow(cc, QStringLiteral("累计金额:"), QStringLiteral("unSettleAmount"), confirmPanel);
    m_count = infoRow(cc, QStringLiteral("累计数量:"), QStringLiteral("unSettleNumber"), confirmPanel);
    cc->addStretch(1);
    auto* buttons = new QHBoxLayout();
    m_cancel = new QPushButton(QStringLiteral("取消"), confirmPanel);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setFixedHeight(Scale::hi(70));
    m_cancel->setFont(MyThemeData::font(Scale::sp(28), 400, QStringLiteral("AimamaPuHuiTi")));
    m_cancel->setStyleSheet(QStringLiteral("background: #EEEEEE; border: none; border-radius: %1px;").arg(Scale::w(8)));
    m_confirm = primaryButton(QStringLiteral("确认"), QStringLiteral("confirm"), 70, 28, confirmPanel);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_confirm, 1);
    cc->addLayout(buttons);
    // This page must be added second: isConfirming and showCustomer both take index 1 to be the
    // customer page.
    m_panels->addWidget(confirmPanel);
    connect(m_cancel, &QPushButton::clicked, this, [this] { DialogHost::cancel(this); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { spawn(confirm(), "charge to account"); });

    // The main Enter confirms the customer; the keypad of the search has its own keys.
    if (auto* hub = KeyboardService::to())
        hub->addHandler(m_keyHandler, [this](const KeyEvent& e) {
            // Only the press counts, so the release of the same key does nothing. Enter works on
            // the customer page, Delete on the search page, where it takes the same path as the
            // keypad's "del".
            if (e.isDown() && isConfirming() && e.isMainEnter())
                spawn(confirm(), "charge to account");
            else if (e.isDown() && !isConfirming() && e.key == Qt::Key_Delete)
                onKey(QStringLiteral("del"));
        }, confirmPanel->parentWidget());
}

UserAccountingDialog::~UserAccountingDialog()
{
    // The handler's lambda holds this dialog's pointer, so it has to leave the hub before the
    // dialog is gone.
    if (auto* hub = KeyboardService::to())
        hub->removeHandler(m_keyHandler);
}

bool UserAccountingDialog::isConfirming() const { return m_panels->currentIndex() == 1; }

// Keys are dropped once a customer is shown, so the number typed cannot drift from the customer
// about to be charged.
void UserAccountingDialog::onKey(const QString& key)
{
    if (isConfirming())
        return;
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
        return;
    }
    if (key == QLatin1String("enter")) {
        spawn(lookUp(), "customer look-up");
        return;
    }
    // "138" followed by "del" leaves "13", and chopping an empty text does nothing. A key that
    // matches no branch leaves the number as it is.
    if (key == QLatin1String("clear"))
        m_phone.clear();
    else if (key == QLatin1String("del"))
        m_phone.chop(1);
    else if (key == QLatin1String(".") || (key.size() == 1 && key[0].isDigit()))
        m_phone = Utils::virtualNumberKeyboardTextUpdate(m_phone, key, 0, true, true, 11);
    m_phoneLabel->setText(m_phone);
}

// Does nothing for an empty number or while another call is waiting. A miss leaves the typed
// number in place, so the cashier can correct it and try again.
QCoro::Task<void> UserAccountingDialog::lookUp()
{
    QPointer<UserAccountingDialog> self(this);
    if (m_phone.isEmpty() || m_busy)
        co_return;
    // Set before the first wait, so a second press of "enter" in the meantime ends at the check
    // above.
    m_busy = true;
    ToastUtils::showLoading();
    auto find = system_api::getShopCustomerByTelephone(m_phone);
    const std::optional<CustomerInfoEntity> customer = co_await std::move(find);
    // The loading sign belongs to the screen, not to the dialog, so it is taken down before the
    // check that may return early.
    ToastUtils::dismiss();
    if (!self)
        co_return;
    // Members may be touched again only after the check above. Clearing the flag before looking at
    // the result keeps the dialog usable after a miss.
    m_busy = false;
    if (!customer) {
        ToastUtils::toastInfo(QStringLiteral("无该客户信息"));
        co_return;
    }
    m_customer = *customer;
    showCustomer();
}

// Fills the labels before turning the page, so the blank rows are not seen. Nothing in this class
// turns back to the search: another customer needs the dialog opened anew.
void UserAccountingDialog::showCustomer()
{
    m_header->setTitle(QStringLiteral("确认挂帐"));
    m_name->setText(m_customer.name.value_or(QString()));
    m_open->setText(Utils::formatMoneyBySystem(m_customer.unSettleAmount));
    m_count->setText(Utils::endInteger(m_customer.unSettleNumber));
    m_panels->setCurrentIndex(1);
}

// The button and the main Enter key both lead here. The m_busy check lets the second of two quick
// presses return, so the row is not charged twice.
QCoro::Task<void> UserAccountingDialog::confirm()
{
    QPointer<UserAccountingDialog> self(this);
    if (m_busy)
        co_return;
    // Without an id there is no account to charge. This returns before m_busy is set, so the
    // dialog still reacts afterwards.
    if (!m_customer.id || m_customer.id->isEmpty()) {
        ToastUtils::toastError(QStringLiteral("挂帐人数据异常"));
        co_return;
    }
    m_busy = true;
    m_row.authCode = m_customer.id;
    m_row.tradeNumber = m_customer.name;
    // This copy lives in the coroutine's frame and stays valid through the wait even if the dialog
    // is deleted; it is also the result given back.
    const OrderEntityPaymentList row = m_row;
    if (auto* pay = PayService::to()) {
        auto t = pay->orderPayEvent(row, m_callback);
        co_await std::move(t);
    }
    // A dialog closed during the payment has no one left to finish.
    if (self)
        DialogHost::finish(self, QVariant::fromValue(row));
}

QCoro::Task<OrderEntityPaymentList> userAccountingPaymentDialog(OrderEntityPaymentList row, PayCallback callback)
{
    auto shown = DialogHost::show<OrderEntityPaymentList>(nullptr, new UserAccountingDialog(row, std::move(callback)));
    const std::optional<OrderEntityPaymentList> charged = co_await std::move(shown);
    // The dialog worked on its own copy, so when it closes without a result the caller gets the
    // row back just as it was passed in.
    co_return charged.value_or(row);
}
