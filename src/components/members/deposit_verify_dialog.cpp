/*
 * Runs as two states decided by whether m_shown has an id: without one a code is typed and looked
 * up, with one the voucher is on display and can be redeemed or cleared. The on-screen keypad and
 * the hardware keys both feed onKey, which edits the code and redraws its field. lookUp and clear
 * replace m_shown and then call showDeposit, which rebuilds the details and swaps the buttons to
 * match. The dialog may be destroyed while a backend call is pending, so the coroutines check that
 * it still exists before touching it.
 */
#include "components/members/deposit_verify_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/members/deposit_info_dialog.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/digit_keypad.h"
#include "components/shared/primary_button.h"
#include "controller/members/deposit_manage_controller.h"
#include "service/keyboard_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// The generated id gives this dialog its own key in the keyboard hub, so the destructor removes
// exactly the handler registered here.
DepositVerifyDialog::DepositVerifyDialog(DepositManageController* controller, QWidget* parent)
    : QWidget(parent), m_c(controller), m_keyHandler(Utils::uuid())
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(1400), Scale::h(980), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("寄存券核销"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(Scale::wi(40), Scale::hi(24), Scale::wi(40), Scale::hi(30));
    row->setSpacing(Scale::wi(40));
    m_detailStack = new QStackedWidget(box);
    // The placeholder has to stay the first page, because showDeposit returns to it by index 0.
    m_detailStack->addWidget(new DataNull(std::nullopt, std::nullopt, m_detailStack));
    row->addWidget(m_detailStack, 1);

    auto* entry = new QVBoxLayout();
    entry->setSpacing(Scale::hi(20));
    m_codeField = new QLabel(box);
    m_codeField->setObjectName(QStringLiteral("code"));
    m_codeField->setAlignment(Qt::AlignCenter);
    m_codeField->setFixedHeight(Scale::hi(100));
    m_codeField->setFont(MyThemeData::font(Scale::sp(48), 700));
    m_codeField->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #D0D0D0; border-radius: 8px; background: #FAFAFA; }"));
    entry->addWidget(m_codeField);
    // The keypad's own clear key is dropped; clearing goes through the separate button, which also
    // discards the voucher on display.
    m_keypad = new DigitKeypad([this](const QString& k) {
        if (k != QLatin1String("clear"))
            onKey(k);
    }, Scale::h(100), box);
    entry->addWidget(m_keypad);
    entry->addStretch(1);
    m_find = primaryButton(QStringLiteral("查找"), QStringLiteral("find"), 80, 28, box);
    auto* pair = new QHBoxLayout();
    m_clear = new QPushButton(QStringLiteral("清除"), box);
    m_clear->setObjectName(QStringLiteral("clear"));
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setFixedHeight(Scale::hi(80));
    m_clear->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #333333; border: 1px solid #BDBDBD; border-radius: 6px; font-size: %1px; }")
                               .arg(Scale::spi(28)));
    m_verify = primaryButton(QStringLiteral("核销"), QStringLiteral("verify"), 80, 28, box);
    pair->addWidget(m_clear, 1);
    pair->addWidget(m_verify, 1);
    entry->addWidget(m_find);
    entry->addLayout(pair);
    // A layout cannot be given a fixed width, so the entry column is wrapped in a widget that can.
    auto* entryBox = new QWidget(box);
    entryBox->setLayout(entry);
    entryBox->setFixedWidth(Scale::wi(560));
    row->addWidget(entryBox);
    box->body()->addLayout(row, 1);

    connect(m_find, &QPushButton::clicked, this, [this] { spawn(lookUp(), "deposit look-up"); });
    connect(m_clear, &QPushButton::clicked, this, [this] { clear(); });
    connect(m_verify, &QPushButton::clicked, this, [this] { spawn(collect(), "deposit redemption"); });
    // Disables the redeem button while the controller is busy, so a second tap on it cannot start
    // another redemption.
    if (m_c)
        m_c->busy.listen(this, [this] { m_verify->setEnabled(!m_c->busy.get()); });

    // Hardware keys while the dialog is on top: digits, Enter, Backspace.
    if (auto* hub = KeyboardService::to())
        hub->addHandler(m_keyHandler, [this](const KeyEvent& e) {
            // Acting on the release as well would enter each digit twice.
            if (!e.isDown())
                return;
            // The order matters: digits are typed, any other key that carries a character is
            // ignored, and only keys without one are compared with Enter and Backspace.
            if (e.isDigit())
                onKey(e.character);
            else if (!e.character.isEmpty())
                return;
            else if (e.isAnyEnter())
                spawn(enter(), "deposit redemption key");
            else if (e.key == Qt::Key_Backspace)
                onKey(QStringLiteral("del"));
        }, this);
    // Comes last because it uses the stack, the buttons and the code field, and puts them all into
    // the empty state.
    showDeposit();
}

// The handler captures this, so it must not stay registered after the dialog is gone. The hub
// itself may be absent, hence the test.
DepositVerifyDialog::~DepositVerifyDialog()
{
    if (auto* hub = KeyboardService::to())
        hub->removeHandler(m_keyHandler);
}

QPushButton* DepositVerifyDialog::button(const QString& name) const
{
    if (name == QLatin1String("find"))
        return m_find;
    if (name == QLatin1String("clear"))
        return m_clear;
    if (name == QLatin1String("verify"))
        return m_verify;
    return nullptr;
}

// Accepts "del" or a single digit, the latter only while the code is shorter than kCodeMax.
// Anything else, such as "00" or an empty string, leaves the code as it is but still redraws the
// field. Deleting from an empty code does nothing.
void DepositVerifyDialog::onKey(const QString& key)
{
    if (key == QLatin1String("del"))
        m_code.chop(1);
    else if (key.size() == 1 && key.at(0).isDigit() && m_code.size() < DepositManageController::kCodeMax)
        m_code += key;
    // The hint is HTML, which QLabel recognises by itself; a code holds only digits and is shown
    // as plain text.
    m_codeField->setText(m_code.isEmpty() ? QStringLiteral("<span style='color:#BDBDBD; font-size:%1px'>请输入核销码</span>").arg(Scale::spi(30)) : m_code);
}

void DepositVerifyDialog::showDeposit()
{
    const bool has = m_shown.id.has_value();
    if (m_details) {
        m_detailStack->removeWidget(m_details);
        // removeWidget only takes the page out of the stack and does not delete it. Deletion waits
        // for the event loop, so events still being handled do not meet a destroyed widget.
        m_details->deleteLater();
        m_details = nullptr;
    }
    if (has) {
        m_details = depositDetailBody(m_shown, true, m_detailStack);
        m_detailStack->addWidget(m_details);
        m_detailStack->setCurrentWidget(m_details);
    } else {
        m_detailStack->setCurrentIndex(0);
    }
    m_find->setVisible(!has);
    m_clear->setVisible(has);
    m_verify->setVisible(has);
    // An empty key redraws the field and keeps the code, so after a failed look-up the user can
    // correct it.
    onKey(QString());
}

QCoro::Task<void> DepositVerifyDialog::lookUp()
{
    // Becomes null if the dialog is destroyed during the wait; no member may be read after the
    // co_await until it has been tested.
    QPointer<DepositVerifyDialog> self(this);
    if (!m_c)
        co_return;
    auto fetch = m_c->getDepositInfoByCode(m_code);
    std::optional<DepositInfoEntity> found = co_await std::move(fetch);
    if (!self)
        co_return;
    // Finding nothing resets the entity, so a voucher from an earlier look-up cannot stay on
    // display and be redeemed by mistake.
    m_shown = found ? *found : DepositInfoEntity();
    showDeposit();
}

// Does nothing unless a voucher with an id is shown. If the controller reports failure, the dialog
// stays open with the voucher still there for another try.
QCoro::Task<void> DepositVerifyDialog::collect()
{
    QPointer<DepositVerifyDialog> self(this);
    if (!m_c || !m_shown.id)
        co_return;
    auto t = m_c->verifyDepositInfoById(m_shown);
    const bool done = co_await std::move(t);
    if (self && done)
        DialogHost::finish(this, QVariant(true));
}

// With a code typed, a first Enter looks it up and, if a voucher was found, the next one redeems
// it. The empty code is caught here with a message; the find button calls lookUp directly.
QCoro::Task<void> DepositVerifyDialog::enter()
{
    if (m_shown.id) {
        auto t = collect();
        co_await std::move(t);
    } else if (m_code.isEmpty()) {
        ToastUtils::toastInfo(QStringLiteral("请输入核销码"));
    } else {
        auto t = lookUp();
        co_await std::move(t);
    }
}

// Code and voucher are both emptied before the redraw, which then brings back the hint, the
// placeholder and the find button.
void DepositVerifyDialog::clear()
{
    m_code.clear();
    m_shown = DepositInfoEntity();
    showDeposit();
}

QCoro::Task<void> depositVerifyDialog(QWidget* context)
{
    // Should find() give null, the dialog still opens, but looking up and redeeming return at
    // once.
    auto* d = new DepositVerifyDialog(DepositManageController::find());
    auto shown = DialogHost::show<bool>(context, d);
    co_await std::move(shown);
}
