/*
 * Builds the shop sign-up form and binds it to the controller's observables. Each text field is
 * found again by its object name, which links the building code, the value bindings, the error
 * texts and the eye buttons; a name changed in one place must change in all. Typing goes straight
 * into the controller, while errors, the code countdown and the password visibility come back
 * through listeners. The code button and the submit button start coroutines after a check on the
 * controller. The business type is chosen on a toggle painted by hand.
 */
#include "page/sign_in/regedit_page.h"
#include "common/app_ver_type.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/shared/kv_glyph.h"
#include "components/sign_in/brand_panel.h"
#include "components/sign_in/form_text_field.h"
#include "controller/sign_in/regedit_controller.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// The four business types side by side on one track; the knob slides to the chosen one.
class BusinessTypeToggle : public QWidget {
public:
    // Called by choose() with the new index, after m_chosen has changed; it may be empty.
    std::function<void(int)> onChoose;
    // m_pos starts at the chosen index, so the knob stands in its place at the first paint instead
    // of sliding there.
    BusinessTypeToggle(QStringList labels, int chosen, QWidget* parent)
        : QWidget(parent), m_labels(std::move(labels)), m_chosen(chosen), m_pos(chosen)
    {
        setObjectName(QStringLiteral("businessType"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(Scale::hi(76));
        m_anim = new QVariantAnimation(this);
        m_anim->setDuration(250);
        // Every step of the animation stores the knob's position and asks for a repaint, and
        // paintEvent() draws from m_pos alone.
        connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_pos = v.toDouble();
            update();
        });
    }
    // Moves to segment i and reports it. An index out of range or already chosen is ignored, so a
    // tap on the current type neither restarts the slide nor calls onChoose.
    void choose(int i)
    {
        if (i == m_chosen || i < 0 || i >= m_labels.size())
            return;
        m_anim->stop();
        // The slide starts where the knob is now, not at the old segment. Choosing another type in
        // mid-slide, say at 1.4, goes on from 1.4 without a jump.
        m_anim->setStartValue(m_pos);
        // The end value must be a double like the start value, since QVariantAnimation
        // interpolates between values of the same type.
        m_anim->setEndValue(double(i));
        // Set before the slide ends, so the label colours switch at once while the knob is still
        // moving.
        m_chosen = i;
        m_anim->start();
        if (onChoose)
            onChoose(i);
    }
    int chosen() const { return m_chosen; }
    // The segment's area in widget coordinates, rounded to whole pixels. At a width of 700 with
    // four labels, segment 2 starts at 350 and is 175 wide.
    QRect segment(int i) const
    {
        const double w = double(width()) / m_labels.size();
        return QRectF(i * w, 0, w, height()).toRect();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData theme = MyThemeData::lightThemeData();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double r = height() / 2.0;
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), r, r);
        p.fillPath(track, QColor(0xFFEEF4F8));
        const double w = double(width()) / m_labels.size();
        const double inset = Scale::w(5);
        QPainterPath knob;
        // The inset is taken off on every side. With w = 175, a height of 76 and an inset of 5,
        // position 1 puts the knob at x = 180, 165 wide and 66 high; its radius 38 - 5 = 33 is
        // half that height, so the ends stay round.
        knob.addRoundedRect(QRectF(m_pos * w + inset, inset, w - 2 * inset, height() - 2 * inset), r - inset, r - inset);
        p.fillPath(knob, theme.primary);
        p.setFont(MyThemeData::font(Scale::sp(28)));
        for (int i = 0; i < m_labels.size(); ++i) {
            p.setPen(i == m_chosen ? Qt::white : QColor(0xFF333333));
            p.drawText(QRectF(i * w, 0, w, height()), Qt::AlignCenter, m_labels[i]);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A release outside the toggle cancels the tap.
        if (!rect().contains(e->position().toPoint()))
            return;
        // Dividing by the segment width and cutting off the fraction gives the index: at a width
        // of 700, x = 400 gives 400 / 175 = 2.28, so segment 2.
        choose(int(e->position().x() / (double(width()) / m_labels.size())));
    }

private:
    QStringList m_labels;
    int m_chosen;
    // The knob's position counted in segments, with fractions during a slide: 1.5 lies halfway
    // between the second and the third.
    double m_pos;
    QVariantAnimation* m_anim;
};
} // namespace

RegeditPage::RegeditPage(QWidget* parent) : QWidget(parent), m_controller(Registry::instance().find<RegeditController>())
{
    const ThemeData theme = MyThemeData::lightThemeData();
    // Selected by class: the main window names each page after its route.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("RegeditPage { background: white; }"));
    setFocusPolicy(Qt::ClickFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new BrandPanel(true, this), 1);

    auto* right = new QWidget(this);
    auto* outer = new QVBoxLayout(right);
    outer->addStretch(1);
    auto* form = new QWidget(right);
    form->setFixedWidth(Scale::wi(700));
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Scale::hi(6));
    auto* title = new QLabel(QStringLiteral("注册"), form);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(MyThemeData::font(Scale::sp(48), 700));
    col->addWidget(title);
    col->addSpacing(Scale::hi(24));

    // Both lists are filled in the same order, so an index on the toggle is also the index of the
    // stored value. A type without a label shows its name.
    QStringList labels;
    QStringList values;
    for (AppVerType t : enumValues<AppVerType>()) {
        values << enumName(t);
        labels << enumLabel(t).value_or(enumName(t));
    }
    const QString start = m_controller ? m_controller->state.businessType.get() : QStringLiteral("restaurant");
    // indexOf() gives -1 for a value that is not in the list; max() turns that into 0, so the
    // first type is then selected. The controller's own value is not changed by this.
    auto* toggle = new BusinessTypeToggle(labels, std::max<int>(0, int(values.indexOf(start))), form);
    m_toggle = toggle;
    col->addWidget(toggle);
    col->addSpacing(Scale::hi(16));

    // Adds one field to the column and names it. field() looks up these names later, so they must
    // match those in the bindings and the error list below.
    auto add = [&](const char* name, const QString& hint, FormTextField::Options o) {
        auto* f = new FormTextField(hint, o, form);
        f->setObjectName(QString::fromLatin1(name));
        col->addWidget(f);
        return f;
    };
    FormTextField::Options shopOpt;
    shopOpt.maxLength = 11;
    add("shopName", QStringLiteral("请输入店铺名称"), shopOpt);
    m_codeButton = new QPushButton(QStringLiteral("发送验证码"));
    m_codeButton->setObjectName(QStringLiteral("codeButton"));
    m_codeButton->setCursor(Qt::PointingHandCursor);
    m_codeButton->setFlat(true);
    // Without a focus policy the button is left out of the Tab order, and Tab moves from field to
    // field.
    m_codeButton->setFocusPolicy(Qt::NoFocus);
    m_codeButton->setFont(MyThemeData::font(Scale::sp(26)));
    FormTextField::Options telOpt;
    telOpt.maxLength = 11;
    telOpt.suffix = m_codeButton;
    add("telephone", QStringLiteral("请输入注册手机号"), telOpt)->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    FormTextField::Options codeOpt;
    codeOpt.maxLength = 6;
    add("code", QStringLiteral("请输入验证码"), codeOpt)->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // The two password fields differ in name and hint alone. Each gets its own eye button, but all
    // the eyes switch one shared flag.
    for (const char* name : {"password", "rePassword"}) {
        auto* eye = new QToolButton();
        eye->setObjectName(QStringLiteral("eye_") + QString::fromLatin1(name));
        eye->setCursor(Qt::PointingHandCursor);
        eye->setFocusPolicy(Qt::NoFocus);
        eye->setIconSize(QSize(Scale::wi(34), Scale::wi(34)));
        eye->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
        m_eyes << eye;
        FormTextField::Options o;
        o.obscure = true;
        o.suffix = eye;
        add(name, QString::fromLatin1(name) == QLatin1String("password") ? QStringLiteral("请输入登陆密码") : QStringLiteral("请重复输入登陆密码"), o)
            ->lineEdit()
            ->setInputMethodHints(Qt::ImhNoPredictiveText);
    }
    col->addSpacing(Scale::hi(20));
    const QString radius = QString::number(Scale::w(8), 'f', 1);
    auto* submit = new QPushButton(QStringLiteral("注册"), form);
    submit->setObjectName(QStringLiteral("submit"));
    auto* back = new QPushButton(QStringLiteral("返回"), form);
    back->setObjectName(QStringLiteral("back"));
    for (QPushButton* b : {submit, back}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedHeight(Scale::hi(80));
        b->setFont(MyThemeData::font(Scale::sp(30)));
    }
    submit->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }").arg(cssColor(theme.primary), radius));
    back->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: %2px; }").arg(cssColor(theme.primary), radius));
    col->addWidget(submit);
    col->addSpacing(Scale::hi(16));
    col->addWidget(back);
    outer->addWidget(form, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    row->addWidget(right, 1);

    // Connected before the controller check, so the way back works even without a controller.
    connect(back, &QPushButton::clicked, this, [] {
        if (auto* nav = Navigator::find())
            nav->back();
    });
    if (!m_controller)
        return;
    RegeditController* c = m_controller;
    // The list is captured by value because the local one is gone when the constructor returns.
    // value(i) gives an empty string for an index outside the list.
    toggle->onChoose = [c, values](int i) { c->state.businessType = values.value(i); };
    const std::pair<const char*, Observable<QString>*> bindings[] = {
        {"shopName", &c->shopNameController}, {"telephone", &c->telephoneController}, {"code", &c->codeController},
        {"password", &c->passwordController}, {"rePassword", &c->rePasswordController}};
    for (const auto& [name, obs] : bindings) {
        FormTextField* f = field(QString::fromLatin1(name));
        f->setText(obs->get());
        // A plain pointer copy for the lambdas: C++17 does not allow a structured binding to be
        // captured, and the copy outlives the loop.
        Observable<QString>* o = obs;
        connect(f, &FormTextField::textEdited, this, [o](const QString& t) { *o = t; });
        o->listen(this, [f, o] { f->setText(o->get()); });
    }
    // All the fields are updated on each change, so a field that no longer has an entry gets the
    // default value and loses its old error.
    c->state.errors.listen(this, [this, c] {
        const auto& e = c->state.errors.get();
        for (const char* name : {"shopName", "telephone", "code", "password", "rePassword"})
            field(QString::fromLatin1(name))->setErrorText(e.value(QString::fromLatin1(name)));
    });
    c->state.countdown.listen(this, [this] { refreshCodeButton(); });
    c->state.passwordsHidden.listen(this, [this] { refreshEyes(); });
    // The click just flips the flag; refreshEyes() then updates both fields and both icons through
    // the listener.
    for (QToolButton* eye : m_eyes)
        connect(eye, &QToolButton::clicked, this, [c] { c->state.passwordsHidden = !c->state.passwordsHidden.get(); });
    connect(m_codeButton, &QPushButton::clicked, this, [c] {
        // The button stays enabled during the countdown, so this check is what stops another code
        // request until the count is back at 0.
        if (c->state.countdown.get() == 0)
            spawn(c->getAuthCode(c->telephoneController.get()), "sign-up code");
    });
    connect(submit, &QPushButton::clicked, this, [c] {
        // The sign-up starts when validate() returns true; otherwise nothing is sent from here.
        if (c->validate())
            spawn(c->shopRegedit(), "shop sign-up");
    });
    // The code button's colours and the eye icons are set nowhere else, so both refreshes must run
    // once before the page is shown.
    refreshCodeButton();
    refreshEyes();
}

// Searches all descendants and gives null for an unknown name. The callers here use the result
// unchecked, so they must pass names that add() has set.
FormTextField* RegeditPage::field(const QString& name) const { return findChild<FormTextField*>(name); }

// While seconds remain, the button shows them in grey with an arrow cursor, for example "42 s"; at
// 0 it offers the code again.
void RegeditPage::refreshCodeButton()
{
    const int n = m_controller ? m_controller->state.countdown.get() : 0;
    const QColor color = n > 0 ? QColor(0xFF9E9E9E) : MyThemeData::lightThemeData().primary;
    m_codeButton->setText(n > 0 ? QString::number(n) + QStringLiteral(" s") : QStringLiteral("发送验证码"));
    m_codeButton->setCursor(n > 0 ? Qt::ArrowCursor : Qt::PointingHandCursor);
    m_codeButton->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; }").arg(cssColor(color)));
}

void RegeditPage::refreshEyes()
{
    const bool hidden = m_controller ? m_controller->state.passwordsHidden.get() : true;
    // Both password fields follow the one flag, so they are hidden or readable together.
    for (const char* name : {"password", "rePassword"})
        field(QString::fromLatin1(name))->setObscure(hidden);
    for (QToolButton* eye : m_eyes)
        eye->setIcon(QIcon(Utils::cashFontIcon(hidden ? KvGlyph::eyeHidden : KvGlyph::eyeShown, QColor(0xFF757575), Scale::w(34))));
}

void RegeditPage::mousePressEvent(QMouseEvent* e)
{
    // Moves the focus to the page, so a click beside the fields ends the text input.
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(e);
}
