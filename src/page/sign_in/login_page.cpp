/*
 * Shows the merchant login form beside the brand panel and passes its input to the controller. The
 * fields are filled from the controller's state once; after that the typed text stays in the
 * fields until the login button hands both values to validateAndSave(). If that returns true,
 * getToken() is started as a coroutine. Error texts come back through two observables, so the
 * click handler shows none itself.
 */
#include "page/sign_in/login_page.h"
#include "common/app_info.h"
#include "common/my_theme_data.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/toast_overlay.h"
#include "components/sign_in/brand_panel.h"
#include "components/sign_in/form_text_field.h"
#include "controller/sign_in/login_controller.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

LoginPage::LoginPage(QWidget* parent) : QWidget(parent), m_controller(Registry::instance().find<LoginController>())
{
    const ThemeData theme = MyThemeData::lightThemeData();
    // Selected by class: the main window names each page after its route.
    setAttribute(Qt::WA_StyledBackground);
    // Together with the attribute above this paints the background; a QWidget subclass without its
    // own paintEvent() would otherwise ignore it.
    setStyleSheet(QStringLiteral("LoginPage { background: white; }"));
    setFocusPolicy(Qt::ClickFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The brand panel and the right side both have stretch 1, so they share the width equally.
    row->addWidget(new BrandPanel(false, this), 1);

    auto* right = new QWidget(this);
    auto* outer = new QVBoxLayout(right);
    outer->addStretch(1);
    auto* form = new QWidget(right);
    form->setFixedWidth(Scale::wi(640));
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Scale::hi(18));
    auto* title = new QLabel(QStringLiteral("商户登录"), form);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(MyThemeData::font(Scale::sp(48), 700));
    col->addWidget(title);
    auto* line = new QLabel(QStringLiteral("输入您已开通的") + AppInfo::title + QStringLiteral("帐号"), form);
    line->setObjectName(QStringLiteral("subtitle"));
    line->setFont(MyThemeData::font(Scale::sp(26)));
    line->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    col->addWidget(line);
    col->addSpacing(Scale::hi(30));
    FormTextField::Options ao;
    ao.icon = KvGlyph::mobile;
    m_account = new FormTextField(QStringLiteral("请输入手机号码"), ao, form);
    m_account->setObjectName(QStringLiteral("account"));
    // This is a hint for input methods such as an on-screen keyboard. It does not check what a
    // hardware keyboard types, so validation still has to.
    m_account->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    col->addWidget(m_account);
    FormTextField::Options po;
    po.icon = KvGlyph::lock;
    po.obscure = true;
    m_password = new FormTextField(QStringLiteral("请输入登陆密码"), po, form);
    m_password->setObjectName(QStringLiteral("password"));
    col->addWidget(m_password);
    auto* forget = new QLabel(QStringLiteral("忘记密码?"), form);
    forget->setObjectName(QStringLiteral("forget"));
    forget->setFont(MyThemeData::font(Scale::sp(24)));
    forget->setStyleSheet(QStringLiteral("color: #757575;"));
    ToastOverlay::keepClear(forget);
    col->addWidget(forget, 0, Qt::AlignRight);
    m_login = new QPushButton(QStringLiteral("登 录"), form);
    m_login->setObjectName(QStringLiteral("loginButton"));
    m_login->setCursor(Qt::PointingHandCursor);
    m_login->setFixedHeight(Scale::hi(84));
    m_login->setFont(MyThemeData::font(Scale::sp(32)));
    // The first arg() fills the colour, the second the radius with one decimal, as in "8.0px".
    m_login->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }")
                               .arg(cssColor(theme.primary))
                               .arg(Scale::w(8), 0, 'f', 1));
    col->addWidget(m_login);
    auto* agree = new QHBoxLayout();
    agree->setSpacing(Scale::wi(8));
    auto* tick = new QLabel(form);
    tick->setObjectName(QStringLiteral("agreeTick"));
    // The tick is painted in code: a filled circle with a white check over its middle three
    // fifths. With d = 30 the check starts at 30 / 5 = 6 and is 30 * 3 / 5 = 18 wide, which leaves
    // 6 on each side.
    const int d = Scale::wi(30);
    QPixmap dot(d, d);
    // A new pixmap has undefined content, so it must be cleared before painting; otherwise the
    // corners around the circle could show garbage.
    dot.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is given to the label. A pixmap should not
        // be copied while a painter is still active on it.
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(theme.primary);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0, 0, d, d));
        p.drawPixmap(QRect(d / 5, d / 5, d * 3 / 5, d * 3 / 5), Utils::cashFontIcon(KvGlyph::check, Qt::white, d * 3 / 5.0));
    }
    tick->setPixmap(dot);
    agree->addWidget(tick);
    auto* read = new QLabel(QStringLiteral("我已阅读并同意了"), form);
    read->setFont(MyThemeData::font(Scale::sp(24)));
    read->setStyleSheet(QStringLiteral("color: #757575;"));
    agree->addWidget(read);
    auto* terms = new QLabel(QStringLiteral("《") + AppInfo::title + QStringLiteral("使用协议》"), form);
    terms->setObjectName(QStringLiteral("terms"));
    terms->setFont(MyThemeData::font(Scale::sp(24)));
    terms->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.primary)));
    agree->addWidget(terms);
    agree->addStretch(1);
    col->addLayout(agree);
    // The form keeps its fixed width and is centred sideways; the equal stretches above and below
    // centre it in height.
    outer->addWidget(form, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    row->addWidget(right, 1);

    // Without a controller the form is still shown, but empty and with a button that does nothing.
    if (!m_controller)
        return;
    LoginController* c = m_controller;
    m_account->setText(c->state.account.get());
    m_password->setText(c->state.password.get());
    // The listeners pass on the error text as it is, so the controller decides when an error
    // appears and when it goes.
    c->state.accountError.listen(this, [this, c] { m_account->setErrorText(c->state.accountError.get()); });
    c->state.passwordError.listen(this, [this, c] { m_password->setErrorText(c->state.passwordError.get()); });
    // The texts are read at the moment of the click, since edits are not stored in the controller
    // before. A failed validation starts no request.
    connect(m_login, &QPushButton::clicked, this, [this, c] {
        if (c->validateAndSave(m_account->text(), m_password->text()))
            spawn(c->getToken(), "merchant login");
    });
}

void LoginPage::mousePressEvent(QMouseEvent* e)
{
    // A press on an empty part of the page takes the focus away from the input fields.
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(e);
}
