/*
 * Runs the sign-in screen: a brand panel on the left, and on the right the window buttons, the
 * mode switch and a stack holding the account form and the shop list. The page writes input to the
 * controller and starts its coroutines; listeners on the controller's state bring the results
 * back. An account check that yields shops turns the stack to the list, and an empty list turns it
 * back. The controller may be null, in which case the page is laid out but sign-in is not wired.
 * The builders run inside the constructor, after m_controller is set, because they connect to it.
 */
#include "page/sign_in/clerk_login_page.h"
#include "common/app_info.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/network_image.h"
#include "components/shared/primary_button.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/toast_overlay.h"
#include "components/sign_in/brand_panel.h"
#include "components/sign_in/form_text_field.h"
#include "components/startup/app_update_dialog.h"
#include "controller/sign_in/clerk_login_controller.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const int kColumnWidth = 700; // design units of the form and of the shop list

// A glyph of 0 means a text-only link, and then no icon or icon size is set.
QPushButton* linkButton(const QString& text, const char* name, QWidget* parent, QColor color, unsigned glyph = 0)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setFont(MyThemeData::font(Scale::sp(26)));
    if (glyph) {
        b->setIcon(QIcon(Utils::cashFontIcon(glyph, color, Scale::w(30))));
        b->setIconSize(QSize(Scale::wi(30), Scale::wi(30)));
    }
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 4px 8px; }").arg(cssColor(color)));
    return b;
}

// Takes no focus, so clicking a window button leaves the caret in the field where it was.
QToolButton* windowButton(unsigned glyph, const char* name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(QIcon(Utils::cashFontIcon(glyph, QColor(0xFF666666), Scale::w(34))));
    b->setIconSize(QSize(Scale::wi(34), Scale::wi(34)));
    b->setFixedSize(Scale::wi(64), Scale::wi(64));
    b->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 6px; }"
                                    "QToolButton:hover { background: #F0F0F0; }"));
    return b;
}

// One shop of the list: its logo, its name and, under it, its address cut to one line.
class ShopCard : public QWidget {
public:
    // May be left empty; the release handler checks it before calling.
    std::function<void()> onTap;
    ShopCard(const ShopInfoEntity& shop, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("shopCard"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(Scale::hi(150));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Scale::wi(24), Scale::hi(20), Scale::wi(24), Scale::hi(20));
        row->setSpacing(Scale::wi(24));
        const QString logo = shop.logo.value_or(QString());
        // A missing logo goes on as an empty string, without being passed through resizeImg().
        auto* image = new NetworkImage(logo.isEmpty() ? QString() : Utils::resizeImg(logo), BrandPanel::logo(Scale::wi(100)),
                                       QSize(Scale::wi(100), Scale::wi(100)), this);
        image->setObjectName(QStringLiteral("shopLogo"));
        row->addWidget(image);
        auto* col = new QVBoxLayout();
        col->setSpacing(Scale::hi(10));
        col->addStretch(1);
        auto* name = new QLabel(shop.shopName.value_or(QString()), this);
        name->setObjectName(QStringLiteral("shopName"));
        name->setFont(MyThemeData::font(Scale::sp(32), 600));
        name->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
        col->addWidget(name);
        // The full address is kept apart because the label shows only the shortened text;
        // shortening that again after the card grows would never bring back the lost part.
        m_address = shop.address.value_or(QString());
        m_addressLabel = new QLabel(this);
        m_addressLabel->setObjectName(QStringLiteral("shopAddress"));
        m_addressLabel->setFont(MyThemeData::font(Scale::sp(24)));
        m_addressLabel->setStyleSheet(QStringLiteral("color: #9E9E9E; background: transparent;"));
        // With the horizontal policy Ignored the layout sets the label's width and its text does
        // not. Otherwise a long address would ask for more room, and the shortened text would feed
        // back into the width it was measured from.
        m_addressLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        col->addWidget(m_addressLabel);
        col->addStretch(1);
        row->addLayout(col, 1);
    }
    QString address() const { return m_address; }

protected:
    // The label has no text until this first runs, since the width to cut to is unknown in the
    // constructor. Each resize cuts the full address afresh.
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        m_addressLabel->setText(m_addressLabel->fontMetrics().elidedText(m_address, Qt::ElideRight, qMax(0, m_addressLabel->width())));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The one-pixel pen is centred on the path, so the path is drawn in by half a pixel. On a
        // card 600 wide it runs from 0.5 to 599.5 and the line fills 0 to 600 without being
        // clipped.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Scale::w(10), Scale::w(10));
        p.fillPath(path, Qt::white);
        p.setPen(QPen(QColor(0xFFE0E0E0), 1));
        p.drawPath(path);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Acts on the release, and only inside the card, so a press can be called off by dragging
        // away before letting go.
        if (rect().contains(e->position().toPoint()) && onTap)
            onTap();
    }

private:
    QString m_address;
    QLabel* m_addressLabel;
};
} // namespace

// Lays out the page first and wires it to the controller last, because the listeners and the first
// refresh touch widgets made by the builders.
ClerkLoginPage::ClerkLoginPage(QWidget* parent, HeaderSources sources)
    : QWidget(parent), m_controller(Registry::instance().find<ClerkLoginController>()), m_sources(std::move(sources))
{
    // Selected by class: the main window names each page after its route.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ClerkLoginPage { background: white; }"));
    // Lets the page itself hold the focus, which mousePressEvent() uses to take it away from the
    // fields.
    setFocusPolicy(Qt::ClickFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildBrandPanel(), 0);

    auto* right = new QWidget(this);
    auto* col = new QVBoxLayout(right);
    col->setContentsMargins(Scale::wi(30), Scale::hi(24), Scale::wi(30), Scale::hi(24));
    col->setSpacing(0);
    auto* top = new QHBoxLayout();
    top->setSpacing(Scale::wi(12));
    top->addStretch(1);
    const QColor link = MyThemeData::lightThemeData().primary;
    // Both switches are created here, and refreshMode() shows at most one of them.
    m_toOffline = linkButton(QStringLiteral("离线模式"), "modeOffline", right, link, KvGlyph::offline);
    m_toOnline = linkButton(QStringLiteral("在线模式"), "modeOnline", right, link, KvGlyph::online);
    top->addWidget(m_toOffline);
    top->addWidget(m_toOnline);
    auto* minimise = windowButton(KvGlyph::minimise, "minimise", right);
    auto* close = windowButton(KvGlyph::close, "close", right);
    top->addWidget(minimise);
    top->addWidget(close);
    col->addLayout(top);
    col->addStretch(1);
    m_views = new QStackedWidget(right);
    m_views->setFixedWidth(Scale::wi(kColumnWidth));
    // The order matters: the form is index 0 and the shop list index 1, as rebuildShops() and
    // shopListShown() expect.
    m_views->addWidget(buildForm());
    m_views->addWidget(buildShopList());
    col->addWidget(m_views, 0, Qt::AlignHCenter);
    col->addStretch(1);
    row->addWidget(right, 1);

    connect(minimise, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
    connect(close, &QToolButton::clicked, this, [this] {
        // The sources are passed as a parameter and not captured. A coroutine keeps its parameters
        // in its own frame, while the captures would live in this temporary lambda, which is gone
        // once the statement ends.
        spawn([](HeaderSources src) -> QCoro::Task<void> {
            // Both callbacks are optional. When there are serial devices to stop, the loading
            // toast stays up until they have stopped, and only then does the program quit.
            if (src.stopSerialDevices) {
                ToastUtils::showLoading();
                auto stop = src.stopSerialDevices();
                co_await std::move(stop);
                ToastUtils::dismiss();
            }
            if (src.quit)
                src.quit(0);
        }(m_sources), "close from the sign-in page");
    });

    // The window buttons are connected above this point, so minimise and close work without a
    // controller too.
    if (!m_controller)
        return;
    ClerkLoginController* c = m_controller;
    // The prompts are stored in the controller and may be called after this page is gone; the
    // guarded pointer then reads as null.
    QPointer<ClerkLoginPage> self(this);
    ClerkLoginController::Prompts prompts;
    // Title and message are taken by value, so they stay valid in the coroutine while the dialog
    // waits for an answer. The result is optional, so it can also carry no answer at all.
    prompts.confirm = [self](QString title, QString message) -> QCoro::Task<std::optional<bool>> {
        ConfirmTexts texts;
        texts.title = title;
        auto ask = publicConfirmDialog(self.data(), message, texts);
        const std::optional<bool> r = co_await std::move(ask);
        co_return r;
    };
    prompts.updateDialog = [self](UpdateVersionInfoEntity version) -> QCoro::Task<void> {
        // Without a page there is nothing to show the dialog on, so the coroutine ends at once and
        // its caller carries on.
        if (!self)
            co_return;
        auto shown = appUpdateDialog(self.data(), std::move(version));
        co_await std::move(shown);
    };
    c->setPrompts(std::move(prompts));

    connect(m_toOffline, &QPushButton::clicked, this, [c] { c->setOffline(true); });
    connect(m_toOnline, &QPushButton::clicked, this, [c] { c->setOffline(false); });
    // The visible buttons depend on both values, so either change leads to the same refresh.
    c->state.isOffline.listen(this, [this] { refreshMode(); });
    c->state.copyToken.listen(this, [this] { refreshMode(); });
    c->state.shopList.listen(this, [this] { rebuildShops(); });
    // The listeners react to later changes; these two calls bring the page in line with the state
    // the controller already has, which may include a shop list.
    refreshMode();
    rebuildShops();
}

// The version line doubles as the button for the update check. The controller is tested at the
// click, so without one the click does nothing.
QWidget* ClerkLoginPage::buildBrandPanel()
{
    auto* panel = new BrandPanel(true, this);
    panel->setObjectName(QStringLiteral("brandPanel"));
    panel->setFixedWidth(Scale::wi(760));
    auto* version = new QPushButton(QStringLiteral("Ver ") + AppInfo::version, panel);
    version->setObjectName(QStringLiteral("version"));
    version->setCursor(Qt::PointingHandCursor);
    version->setFlat(true);
    // Never the focus: a sign-out hands the focus to the new page's first control, and the
    // focus frame stayed drawn round the version as a faint box.
    version->setFocusPolicy(Qt::NoFocus);
    version->setFont(MyThemeData::font(Scale::sp(28)));
    version->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: rgba(255,255,255,200); border: none; }"));
    panel->addLine(version);
    connect(version, &QPushButton::clicked, this, [this] {
        if (m_controller)
            spawn(m_controller->getNewVersion(), "update check");
    });
    return panel;
}

// Creates the fields and buttons first, then ties them to the controller. Without a controller it
// returns the finished form early; the two links are connected before that point and still
// respond.
QWidget* ClerkLoginPage::buildForm()
{
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("accountForm"));
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Scale::hi(20));
    // The shop list view sets the height of both views: the form stays together in its middle.
    col->addStretch(1);

    FormTextField::Options ao;
    ao.icon = KvGlyph::mobile;
    ao.maxLength = 11;
    ao.clearButton = true;
    m_account = new FormTextField(QStringLiteral("请输入手机号"), ao, form);
    m_account->setObjectName(QStringLiteral("account"));
    // The hint only asks an on-screen keyboard for digits; it does not reject other characters.
    m_account->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    col->addWidget(m_account);

    // Made without a parent, since it is handed to the password field as its suffix. Its icon is
    // set further down by the eye lambda, which needs the controller's state.
    m_eye = new QToolButton();
    m_eye->setObjectName(QStringLiteral("eye"));
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setFocusPolicy(Qt::NoFocus);
    m_eye->setIconSize(QSize(Scale::wi(34), Scale::wi(34)));
    m_eye->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    FormTextField::Options po;
    po.icon = KvGlyph::lock;
    po.obscure = true;
    po.suffix = m_eye;
    m_password = new FormTextField(QStringLiteral("请输入登陆密码"), po, form);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->lineEdit()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    col->addWidget(m_password);
    col->addSpacing(Scale::hi(30));

    // Both sign-in buttons sit in the same place in the column; refreshMode() shows exactly one of
    // them, depending on the mode.
    m_login = primaryButton(QStringLiteral("登录"), QStringLiteral("loginButton"), 84, 32, form);
    m_offlineLogin = primaryButton(QStringLiteral("离线登录"), QStringLiteral("offlineLoginButton"), 84, 32, form);
    col->addWidget(m_login);
    col->addWidget(m_offlineLogin);

    auto* links = new QHBoxLayout();
    auto* forget = linkButton(QStringLiteral("忘记密码"), "forget", form, QColor(0xFF757575));
    auto* reg = linkButton(QStringLiteral("注册帐号"), "register", form, MyThemeData::lightThemeData().primary);
    // The sign-in's toasts (a wrong password) come while the cashier looks for this link.
    ToastOverlay::keepClear(forget);
    links->addWidget(forget);
    links->addStretch(1);
    links->addWidget(reg);
    col->addLayout(links);
    col->addStretch(1);

    connect(forget, &QPushButton::clicked, this, [] { ToastUtils::toastInfo(QStringLiteral("请联系管理员")); });
    connect(reg, &QPushButton::clicked, this, [] {
        if (auto* nav = Navigator::find())
            nav->push(QStringLiteral("/regedit"));
    });

    m_suggestions = new QStringListModel(this);
    m_completer = new QCompleter(m_suggestions, this);
    // Unfiltered, because getAccountList() already returns the list for the typed text; the
    // completer should show it as it stands.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // setWidget() only places the popup at the field. Unlike QLineEdit::setCompleter() it does not
    // write the picked entry into the field, so that is left to the activated handler below.
    m_completer->setWidget(m_account->lineEdit());
    m_completer->popup()->setObjectName(QStringLiteral("accountSuggestions"));
    m_completer->popup()->setFont(MyThemeData::font(Scale::sp(28)));

    ClerkLoginController* c = m_controller;
    if (!c)
        return form;
    m_account->setText(c->accountController.get());
    m_password->setText(c->state.password.get());
    // The password starts from the saved state, and the working copy is set to the same value, so
    // signing in without touching the field uses what is shown. This happens before the listener
    // on passwordController is attached.
    c->passwordController = c->state.password.get();
    // Typing goes to the controller here, and the listener on accountController further down
    // covers the other direction, putting a value set by the controller into the field.
    connect(m_account, &FormTextField::textEdited, this, [this, c](const QString& t) {
        c->accountController = t;
        const QStringList list = c->getAccountList(t);
        // The model is filled before complete() is called, so the popup opens with the entries for
        // the current text. An empty list hides a popup left open by the previous keystroke.
        m_suggestions->setStringList(list);
        if (list.isEmpty())
            m_completer->popup()->hide();
        else
            m_completer->complete();
    });
    // activated is overloaded for text and for a model index, so the text form has to be named.
    // The controller decides what picking an account changes.
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, [c](const QString& account) { c->onSelectedAccount(account); });
    c->accountController.listen(this, [this, c] { m_account->setText(c->accountController.get()); });
    connect(m_password, &FormTextField::textEdited, this, [c](const QString& t) { c->passwordController = t; });
    c->passwordController.listen(this, [this, c] { m_password->setText(c->passwordController.get()); });
    c->state.accountError.listen(this, [this, c] { m_account->setErrorText(c->state.accountError.get()); });
    c->state.passwordError.listen(this, [this, c] { m_password->setErrorText(c->state.passwordError.get()); });
    // One function serves both the first display and later changes, so the masking of the text and
    // the icon cannot drift apart. It captures by value because the listener keeps it after this
    // method has returned.
    auto eye = [this, c] {
        const bool hidden = c->state.isObscure.get();
        m_password->setObscure(hidden);
        m_eye->setIcon(QIcon(Utils::cashFontIcon(hidden ? KvGlyph::eyeHidden : KvGlyph::eyeShown, QColor(0xFF757575), Scale::w(34))));
    };
    eye();
    c->state.isObscure.listen(this, eye);
    connect(m_eye, &QToolButton::clicked, this, [c] { c->toggleObscure(); });
    // No page change happens here: the shops arrive in state.shopList, and its listener turns the
    // stack.
    connect(m_login, &QPushButton::clicked, this, [c] { spawn(c->getShopList(), "account check"); });
    connect(m_offlineLogin, &QPushButton::clicked, this, [c] { spawn(c->offlineGetToken(), "off-line sign-in"); });
    return form;
}

// Builds the empty frame of the list; the cards come from rebuildShops(). The fixed height of the
// scroll area keeps the page from growing with the number of shops, and longer lists scroll.
QWidget* ClerkLoginPage::buildShopList()
{
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("shopListView"));
    auto* col = new QVBoxLayout(view);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Scale::hi(24));
    auto* scroll = new QScrollArea(view);
    scroll->setObjectName(QStringLiteral("shopScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(Scale::hi(560));
    auto* inner = new QWidget(scroll);
    inner->setObjectName(QStringLiteral("shopCards"));
    inner->setStyleSheet(QStringLiteral("#shopCards { background: white; }"));
    m_cards = new QVBoxLayout(inner);
    m_cards->setContentsMargins(0, 0, Scale::wi(4), 0);
    m_cards->setSpacing(Scale::hi(20));
    // This stretch must stay the last item: it takes up the spare height, so a few cards gather at
    // the top and are not spread out.
    m_cards->addStretch(1);
    scroll->setWidget(inner);
    col->addWidget(scroll);
    auto* cancel = new QPushButton(QStringLiteral("取消"), view);
    cancel->setObjectName(QStringLiteral("cancelShops"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setFixedHeight(Scale::hi(84));
    cancel->setFont(MyThemeData::font(Scale::sp(32)));
    // %1 stands for both the text and the border colour, and one arg() call fills both places. The
    // radius is written with one decimal, so 5.33 would become 5.3px.
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: %2px; }")
                              .arg(cssColor(MyThemeData::lightThemeData().primary))
                              .arg(Scale::w(8), 0, 'f', 1));
    col->addWidget(cancel);
    // Only asks the controller to clear the list; going back to the form is left to the listener
    // on shopList, so the view and the state change together.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->clearShopList();
    });
    return view;
}

// The mode switches need a non-empty copyToken; the sign-in buttons follow the mode alone. Online
// with a token shows the switch to off-line and the normal sign-in; off-line without a token shows
// no switch, only the off-line sign-in.
void ClerkLoginPage::refreshMode()
{
    if (!m_controller)
        return;
    const bool offline = m_controller->state.isOffline.get();
    const bool canOffline = !m_controller->state.copyToken.get().isEmpty();
    m_toOffline->setVisible(canOffline && !offline);
    m_toOnline->setVisible(canOffline && offline);
    m_login->setVisible(!offline);
    m_offlineLogin->setVisible(offline);
}

// Replaces the cards with the current shops and picks the view to match. It runs once from the
// constructor and then on each change of the list.
void ClerkLoginPage::rebuildShops()
{
    // shopCards() returns a separate list, so deleting while looping does not disturb the
    // iteration. A deleted widget also leaves its layout, and only the stretch remains.
    for (QWidget* card : shopCards())
        delete card;
    // Without a controller an empty list is used. The const reference keeps the temporary alive to
    // the end of the method, where it is tested again.
    const auto& shops = m_controller ? m_controller->state.shopList.get() : QList<ShopInfoEntity>{};
    int at = 0;
    for (const ShopInfoEntity& shop : shops) {
        auto* card = new ShopCard(shop, m_cards->parentWidget());
        // The id is copied into the callback, because the shop belongs to a list that may have
        // been replaced by the time of the tap. A shop without an id passes an empty string.
        const QString id = shop.id.value_or(QString());
        QPointer<ClerkLoginController> c(m_controller);
        card->onTap = [c, id] {
            if (c)
                spawn(c->getToken(id), "shop choice");
        };
        // Inserting at a rising index keeps the order of the shops and pushes the stretch down:
        // two shops go to 0 and 1, and the stretch ends at 2.
        m_cards->insertWidget(at++, card);
    }
    // The contents of the list alone decide the view: no shops means the form, at least one means
    // the list, even for a single shop.
    m_views->setCurrentIndex(shops.empty() ? 0 : 1);
}

bool ClerkLoginPage::shopListShown() const { return m_views->currentIndex() == 1; }

// Reads the cards from the layout, so no second list has to be kept in step. The stretch has no
// widget and is skipped: with two cards the layout counts 3 items and 2 are returned.
QList<QWidget*> ClerkLoginPage::shopCards() const
{
    QList<QWidget*> r;
    if (!m_cards)
        return r;
    for (int i = 0; i < m_cards->count(); ++i)
        if (QWidget* w = m_cards->itemAt(i)->widget())
            r << w;
    return r;
}

// Presses that a child widget accepts, such as those in a text field, do not arrive here, so
// typing keeps its focus.
void ClerkLoginPage::mousePressEvent(QMouseEvent* e)
{
    // A tap beside the fields takes the focus from them (and closes an on-screen keyboard).
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(e);
}
