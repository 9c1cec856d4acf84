/*
 * Asks for a member's payment password and decides at the till whether it is right. Keys arrive
 * through onKey(), which edits the typed digits or starts check(); check() waits a second,
 * compares digests and finishes the dialog with true or counts a wrong try. The counts live in the
 * registry and not in the dialog, so closing and reopening it does not reset them. The lock is
 * tested before the dialog is created and again at each confirmation.
 */
#include "components/checkout/member_pay_password_dialog.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <openssl/crypto.h>

namespace {
// Wrong tries per member in this run, with the time of the last one.
struct MemberPasswordAttempts {
    // Keyed by member id: first is the number of wrong tries, second the time of the last one in
    // milliseconds.
    QHash<QString, std::pair<int, qint64>> failed;
};
// Creates the record on first use; later calls find the same one, so every dialog and isLocked()
// share the counts.
MemberPasswordAttempts& attempts()
{
    auto& reg = Registry::instance();
    if (auto* a = reg.find<MemberPasswordAttempts>())
        return *a;
    return *reg.put(std::make_shared<MemberPasswordAttempts>());
}

// Names the whole length of the lock, 600000 / 60000 = 10 minutes, not the time still left.
QString lockedText() { return QStringLiteral("密码错误次数过多，请%1分钟后再试").arg(MemberPayPasswordDialog::lockMs / 60000); }
} // namespace

MemberPayPasswordDialog::MemberPayPasswordDialog(MemberInfoEntity member, QWidget* parent) : QWidget(parent), m_member(std::move(member))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(700), Scale::h(890), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("输入支付密码"), Scale::sp(28), Scale::sp(34), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::finish(this, false); });
    box->body()->addWidget(header);
    auto* who = new QLabel(QStringLiteral("会员:") + m_member.name.value_or(QString()) + QLatin1Char(' ') + m_member.telephone.value_or(QString()), box);
    who->setObjectName(QStringLiteral("member"));
    who->setFixedHeight(Scale::hi(120));
    who->setAlignment(Qt::AlignCenter);
    who->setFont(MyThemeData::font(Scale::sp(30)));
    who->setStyleSheet(QStringLiteral("color: #FF5722;"));
    box->body()->addWidget(who);
    auto* dots = new QHBoxLayout();
    dots->setContentsMargins(Scale::wi(50), 0, Scale::wi(50), Scale::hi(40));
    dots->setSpacing(Scale::wi(16));
    // Six boxes, matching the length limit in onKey() and the minimum length in check().
    for (int i = 0; i < 6; ++i) {
        auto* d = new QLabel(box);
        d->setFixedSize(Scale::wi(82), Scale::wi(82));
        d->setAlignment(Qt::AlignCenter);
        d->setStyleSheet(QStringLiteral("border: 2px solid #333333; border-radius: %1px;").arg(Scale::w(8)));
        dots->addWidget(d);
        m_dots << d;
    }
    box->body()->addLayout(dots);
    box->body()->addStretch(1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(340), QStringLiteral("清除"), QStringLiteral("确认"),
                                 QColor(), std::nullopt, box);
    box->body()->addWidget(m_keyboard);
    sync();
}

MemberPayPasswordDialog::~MemberPayPasswordDialog()
{
    // the digits typed do not outlive the dialog
    m_typed.fill(QLatin1Char('0'));
}

void MemberPayPasswordDialog::sync()
{
    // The boxes show only how many digits were typed: after three, boxes 0 to 2 are black and the
    // others grey.
    for (int i = 0; i < m_dots.size(); ++i)
        m_dots[i]->setPixmap(Utils::cashFontIcon(0xEC1E, i < m_typed.size() ? QColor(Qt::black) : QColor(0xCCCCCC), Scale::w(36)));
}

// An MD5 digest is 16 bytes, so 32 hex characters; a missing digest or one of another length
// matches nothing. The stored text is lowered because toHex() gives lower case. CRYPTO_memcmp
// needs two buffers of equal length, hence the size test before it.
bool MemberPayPasswordDialog::matches(const QString& typed, const std::optional<QString>& digest)
{
    if (!digest || digest->size() != 32)
        return false;
    const QByteArray want = digest->toLower().toLatin1();
    const QByteArray got = QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Md5).toHex();
    return got.size() == want.size() && CRYPTO_memcmp(got.constData(), want.constData(), size_t(got.size())) == 0;
}

// Locked means at least five wrong tries and the last one less than ten minutes ago: 599999 ms
// after it the member is still locked, at 600000 ms no longer. The old count stays in place then;
// check() restarts it at the next wrong try.
bool MemberPayPasswordDialog::isLocked(const QString& memberId)
{
    const auto it = attempts().failed.constFind(memberId);
    if (it == attempts().failed.constEnd() || it->first < maxAttempts)
        return false;
    return Clock::current().nowMs() - it->second < lockMs;
}

void MemberPayPasswordDialog::onKey(const QString& key)
{
    // During the wait in check() keys are dropped, so the digits being checked cannot change and a
    // second confirmation cannot start another check.
    if (m_checking)
        return;
    if (key == QLatin1String("enter")) {
        spawn(check(), "payment password");
        return;
    }
    if (key == QLatin1String("esc")) {
        DialogHost::finish(this, false);
        return;
    }
    m_typed = Utils::virtualNumberKeyboardTextUpdate(m_typed, key, 0, false, false, 6);
    sync();
}

QCoro::Task<void> MemberPayPasswordDialog::check()
{
    QPointer<MemberPayPasswordDialog> self(this);
    const QString id = m_member.id.value_or(QString());
    if (isLocked(id)) {
        ToastUtils::toastError(lockedText());
        DialogHost::finish(this, false);
        co_return;
    }
    // A short entry is turned away before the comparison and does not count as a wrong try.
    if (m_typed.size() < 6) {
        ToastUtils::toastInfo(QStringLiteral("密码长度错误"));
        co_return;
    }
    m_checking = true;
    ToastUtils::showLoading();
    // The header's close mark still works during this wait, so the dialog may be gone afterwards.
    // The loading sign is removed first in either case; then the guarded pointer is tested before
    // a member is touched.
    co_await Clock::current().sleep(1000);
    ToastUtils::dismiss();
    if (!self)
        co_return;
    m_checking = false;
    if (matches(m_typed, m_member.password)) {
        // A right password clears earlier wrong tries.
        attempts().failed.remove(id);
        DialogHost::finish(this, true);
        co_return;
    }
    auto& entry = attempts().failed[id];
    const qint64 now = Clock::current().nowMs();
    // A wrong try ten minutes or more after the last one starts again at 1; an earlier one adds to
    // the count. With 4 tries on record, another after two minutes makes 5 and locks, another
    // after twelve minutes makes 1. The time is renewed at each wrong try, so the lock runs from
    // the latest.
    entry = {now - entry.second >= lockMs ? 1 : entry.first + 1, now};
    if (entry.first >= maxAttempts) {
        ToastUtils::toastError(lockedText());
        DialogHost::finish(this, false);
        co_return;
    }
    ToastUtils::toastInfo(QStringLiteral("密码错误"));
}

QCoro::Task<bool> memberPayPasswordDialog(MemberInfoEntity member)
{
    if (MemberPayPasswordDialog::isLocked(member.id.value_or(QString()))) {
        ToastUtils::toastError(lockedText());
        co_return false;
    }
    auto shown = DialogHost::show<bool>(nullptr, new MemberPayPasswordDialog(std::move(member)));
    const std::optional<bool> r = co_await std::move(shown);
    // An empty result, from a dialog that ended without an answer, counts as not confirmed.
    co_return r.value_or(false);
}
