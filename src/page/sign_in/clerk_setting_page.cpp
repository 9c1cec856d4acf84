/*
 * Builds the clerk's settings screen in one pass: a top bar with a back button, and a white card
 * with the password button above the profile lines. The profile is read from the controller once,
 * in the constructor, and nothing listens for changes, so an open page keeps the values it was
 * built with. Without a registered controller the page still builds, from a default entity. The
 * password button starts updatePassword(), a coroutine that waits for the dialog and hands the
 * entered password to the controller.
 */
#include "page/sign_in/clerk_setting_page.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/primary_button.h"
#include "components/sign_in/clerk_update_password_dialog.h"
#include "controller/sign_in/clerk_setting_controller.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

ClerkSettingPage::ClerkSettingPage(QWidget* parent) : QWidget(parent), m_controller(Registry::instance().find<ClerkSettingController>())
{
    const ThemeData theme = MyThemeData::lightThemeData();
    // Selected by class: the main window names each page after its route.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ClerkSettingPage { background: %1; }").arg(cssColor(theme.pageBackground)));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#topBar { background: white; }"));
    bar->setFixedHeight(Scale::hi(96));
    auto* br = new QHBoxLayout(bar);
    br->setContentsMargins(Scale::wi(20), 0, Scale::wi(20), 0);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("back"));
    back->setCursor(Qt::PointingHandCursor);
    back->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::chevronLeft, theme.icon, Scale::w(40))));
    back->setIconSize(QSize(Scale::wi(40), Scale::wi(40)));
    back->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    br->addWidget(back);
    auto* title = new QLabel(QStringLiteral("个人设置"), bar);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(MyThemeData::font(Scale::sp(32), 600));
    br->addWidget(title);
    br->addStretch(1);
    col->addWidget(bar);

    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("profileCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#profileCard { background: white; border-radius: %1px; }").arg(Scale::w(10), 0, 'f', 1));
    auto* cc = new QVBoxLayout(card);
    cc->setContentsMargins(Scale::wi(40), Scale::hi(30), Scale::wi(40), Scale::hi(30));
    cc->setSpacing(Scale::hi(22));
    auto* change = primaryButton(QStringLiteral("修改密码"), QStringLiteral("changePassword"), 70, 28, card);
    change->setFixedWidth(Scale::wi(240));
    cc->addWidget(change);
    auto* rule = new QFrame(card);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    cc->addWidget(rule);
    CashierInfoEntity clerk = m_controller ? m_controller->cashierInfoEntity : CashierInfoEntity();
    // The snapshot and its fields are optional: a missing snapshot becomes an empty one and a
    // missing field an empty string, so the phone, name or number line then shows its label alone.
    const CashierInfoEmployeeSnap snap = clerk.employeeSnap.value_or(CashierInfoEmployeeSnap());
    const std::pair<QString, QString> lines[] = {
        {QStringLiteral("手机："), snap.telephone.value_or(QString())},
        {QStringLiteral("姓名："), snap.name.value_or(QString())},
        {QStringLiteral("编号："), snap.code.value_or(QString())},
        {QStringLiteral("最大优惠金额："), Utils::formatMoneyBySystem(clerk.maxDiscountAmount)},
    };
    for (const auto& [label, value] : lines) {
        auto* l = new QLabel(label + value, card);
        // lineText() finds a line by this property and cuts the label off by its length, so the
        // property must equal the start of the text exactly.
        l->setProperty("label", label);
        l->setFont(MyThemeData::font(Scale::sp(28)));
        l->setStyleSheet(QStringLiteral("color: #333333;"));
        cc->addWidget(l);
        m_lines << l;
    }
    auto* body = new QHBoxLayout();
    body->setContentsMargins(Scale::wi(30), Scale::hi(30), Scale::wi(30), 0);
    body->addWidget(card);
    col->addLayout(body);
    col->addStretch(1);

    connect(back, &QToolButton::clicked, this, [] {
        if (auto* nav = Navigator::find())
            nav->back();
    });
    // A click handler cannot wait for a coroutine, so the task is handed to spawn().
    connect(change, &QPushButton::clicked, this, [this] { spawn(updatePassword(), "password dialog"); });
}

QString ClerkSettingPage::lineText(const QString& label) const
{
    // For "姓名：", three characters long, the text "姓名：Li" is cut with mid(3), which leaves "Li".
    for (QLabel* l : m_lines)
        if (l->property("label").toString() == label)
            return l->text().mid(label.size());
    // An unknown label gives an empty string, just as a known line without a value does.
    return QString();
}

QCoro::Task<void> ClerkSettingPage::updatePassword()
{
    // The dialog can stay open for long and the controller may be destroyed meanwhile; the guarded
    // pointer is null then and the callback answers false.
    QPointer<ClerkSettingController> c(m_controller);
    ClerkUpdatePasswordDialog::OnConfirm onConfirm = [c](QString password) -> QCoro::Task<bool> {
        if (!c)
            co_return false;
        auto change = c->updateClerkLoginPassword(password);
        co_return co_await std::move(change);
    };
    // onConfirm lives in this coroutine's frame, which waits here for the dialog's task, so the
    // callback stays valid for as long as the dialog may call it.
    auto dialog = clerkUpdatePasswordDialog(this, onConfirm);
    co_await std::move(dialog);
}
