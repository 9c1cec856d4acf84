/*
 * Shows the member side of the checkout and opens the dialogs that change the member or the
 * order's reductions. The constructor builds two pages, one for sign-in and one with the member's
 * card, and sync() picks the page and fills its labels from the controller's state when the member
 * or the order changes. Tap handlers leave the labels alone: what a dialog returns goes to the
 * controller or its state, and the panel catches up through sync(). The coroutines hold the
 * controller in a QPointer, since the checkout may be gone by the time a dialog closes.
 */
#include "components/checkout/payment_member_panel.h"
#include "api/member_api.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/coupon_scan_dialog.h"
#include "components/checkout/order_discount_dialog.h"
#include "components/checkout/score_discount_dialog.h"
#include "components/checkout/shop_sale_dialog.h"
#include "components/members/member_dialogs.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/number_keyboard_dialog.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/public_success_dialog.h"
#include "components/shared/text_label.h"
#include "controller/checkout/checkout_cashier.h"
#include "controller/checkout/payment_controller.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QVBoxLayout>


namespace {
// A row or tile that reports a tap.
class Tappable : public QWidget {
public:
    // May stay empty: the member card uses this class for its rounded fill alone, and a release on
    // it then does nothing.
    std::function<void()> onTap;
    QColor fill = Qt::transparent;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (fill.alpha() == 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), Scale::w(10), Scale::w(10));
        p.fillPath(path, fill);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The tap fires on release, and just when the pointer is still over the widget, so sliding
        // off before letting go cancels it.
        if (rect().contains(e->pos()) && onTap)
            onTap();
    }
};

QPixmap svgPixmap(const QString& path, int size)
{
    QPixmap pm(size, size);
    // A new QPixmap has undefined content, so it is cleared before painting; otherwise the parts
    // the drawing leaves open could show stray pixels.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(path).render(&p, QRectF(pm.rect()));
    return pm;
}

QLabel* text(const QString& t, double size, const QString& color, QWidget* parent, int weight = 400)
{
    auto* l = textLabel(t, parent, size, color, weight);
    // Lets a tap on a caption or figure go through to the Tappable it lies on.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}
} // namespace

PaymentMemberPanel::PaymentMemberPanel(PaymentController* controller, QWidget* parent) : QWidget(parent), m_c(controller)
{
    setObjectName(QStringLiteral("memberPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#memberPanel { background: white; border-radius: %1px; }").arg(Scale::w(8)));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Scale::wi(20), Scale::hi(24), Scale::wi(20), Scale::hi(24));
    col->setSpacing(Scale::hi(16));
    m_views = new QStackedWidget(this);
    col->addWidget(m_views);

    // no member
    auto* none = new QWidget(m_views);
    auto* nc = new QVBoxLayout(none);
    nc->setContentsMargins(0, Scale::hi(20), 0, Scale::hi(20));
    auto* login = new QPushButton(QStringLiteral("会员登录/注册"), none);
    login->setObjectName(QStringLiteral("memberLogin"));
    login->setFixedHeight(Scale::hi(76));
    login->setFont(MyThemeData::font(Scale::sp(28)));
    login->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 2px solid %1; border-radius: %2px; background: white; }")
                             .arg(cssColor(MyThemeData::lightThemeData().primary))
                             .arg(Scale::w(8)));
    connect(login, &QPushButton::clicked, this, &PaymentMemberPanel::signIn);
    nc->addWidget(login);
    auto* hint = text(QStringLiteral("会员需要登录后才能使用积分"), 22, QStringLiteral("#9E9E9E"), none);
    hint->setAlignment(Qt::AlignCenter);
    nc->addWidget(hint);
    m_views->addWidget(none);

    // a member: card, points, top-up
    auto* with = new QWidget(m_views);
    auto* wc = new QVBoxLayout(with);
    wc->setContentsMargins(0, 0, 0, 0);
    wc->setSpacing(Scale::hi(10));
    auto* card = new Tappable(with);
    card->setObjectName(QStringLiteral("memberCard"));
    card->fill = QColor(0x7E57C2);
    auto* cc = new QVBoxLayout(card);
    cc->setContentsMargins(Scale::wi(20), Scale::hi(16), Scale::wi(20), Scale::hi(16));
    auto* first = new QHBoxLayout();
    auto* nameTap = new Tappable(card);
    auto* nl = new QHBoxLayout(nameTap);
    nl->setContentsMargins(0, 0, 0, 0);
    m_name = text(QString(), 30, QStringLiteral("white"), nameTap, 600);
    m_name->setObjectName(QStringLiteral("memberName"));
    nl->addWidget(m_name);
    // The name area is a Tappable of its own inside the card, so the drawer opens from the name
    // and not from the phone number or the figures below it.
    nameTap->onTap = [this] { openDrawer(); };
    first->addWidget(nameTap, 1);
    auto* close = new QPushButton(card);
    close->setObjectName(QStringLiteral("removeMember"));
    close->setFlat(true);
    close->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::close, Qt::white, Scale::w(28))));
    close->setIconSize(QSize(Scale::wi(28), Scale::wi(28)));
    close->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    connect(close, &QPushButton::clicked, this, &PaymentMemberPanel::removeMember);
    first->addWidget(close);
    cc->addLayout(first);
    m_phone = text(QString(), 24, QStringLiteral("#EDE7F6"), card);
    cc->addWidget(m_phone);
    auto* rule = new QWidget(card);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: rgba(255,255,255,90);"));
    cc->addWidget(rule);
    auto* figures = new QHBoxLayout();
    // value is a reference to the member pointer itself, so the label made here is stored straight
    // into m_balance or m_level. The lambda is called within the constructor alone, which is why
    // it may capture the locals by reference.
    auto figure = [&](QLabel*& value, const QString& caption, const QString& name) {
        auto* f = new QVBoxLayout();
        value = text(QString(), 30, QStringLiteral("white"), card, 600);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignCenter);
        auto* c = text(caption, 20, QStringLiteral("#EDE7F6"), card);
        c->setAlignment(Qt::AlignCenter);
        f->addWidget(value);
        f->addWidget(c);
        figures->addLayout(f, 1);
    };
    figure(m_balance, QStringLiteral("储值余额"), QStringLiteral("balance"));
    figure(m_level, QStringLiteral("会员等级"), QStringLiteral("level"));
    cc->addLayout(figures);
    wc->addWidget(card);
    // value is null for a row without a figure, such as the top-up row. The label's object name is
    // fixed to "score", so a second row with a figure would need a name of its own.
    auto row = [&](const QString& name, const QString& icon, const QString& caption, QLabel** value, void (PaymentMemberPanel::*action)()) {
        auto* r = new Tappable(with);
        r->setObjectName(name);
        r->setFixedHeight(Scale::hi(76));
        r->fill = QColor(0xF7F7F7);
        auto* l = new QHBoxLayout(r);
        l->setContentsMargins(Scale::wi(16), 0, Scale::wi(16), 0);
        auto* pic = new QLabel(r);
        pic->setPixmap(svgPixmap(icon, Scale::wi(36)));
        l->addWidget(pic);
        l->addWidget(text(caption, 26, QStringLiteral("#333333"), r));
        l->addStretch(1);
        if (value) {
            *value = text(QString(), 28, QStringLiteral("#333333"), r, 700);
            (*value)->setObjectName(QStringLiteral("score"));
            l->addWidget(*value);
        }
        l->addWidget(text(QStringLiteral("›"), 34, QStringLiteral("#9E9E9E"), r));
        // action is a parameter of the row lambda and is gone long before the first tap, so it is
        // copied into the closure; a captured reference would dangle.
        r->onTap = [this, action] { (this->*action)(); };
        wc->addWidget(r);
    };
    row(QStringLiteral("pointsRow"), QStringLiteral(":/images/integral.svg"), QStringLiteral("会员积分"), &m_score, &PaymentMemberPanel::points);
    row(QStringLiteral("chargeRow"), QStringLiteral(":/images/charge.svg"), QStringLiteral("充值"), nullptr, &PaymentMemberPanel::topUp);
    m_views->addWidget(with);

    auto* sep = new QWidget(this);
    sep->setFixedHeight(1);
    sep->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    col->addWidget(sep);
    auto* grid = new QHBoxLayout();
    grid->setSpacing(Scale::wi(16));
    grid->addWidget(tile(QStringLiteral("discountTile"), QStringLiteral("折扣优惠"), 0xE6A1, &PaymentMemberPanel::discount));
    grid->addWidget(tile(QStringLiteral("promotionTile"), QStringLiteral("促销活动"), 0xE6A2, &PaymentMemberPanel::promotions));
    col->addLayout(grid);
    auto* grid2 = new QHBoxLayout();
    grid2->setSpacing(Scale::wi(16));
    grid2->addWidget(tile(QStringLiteral("couponTile"), QStringLiteral("优惠券"), 0xE6A3, &PaymentMemberPanel::coupons));
    grid2->addStretch(1);
    col->addLayout(grid2);
    col->addStretch(1);

    if (m_c) {
        // The card draws on both states: name, phone, balance and level come from the member, the
        // points from the order's memberSnap. A change to either one therefore has to refill it.
        m_c->state.member.listen(this, [this] { sync(); });
        m_c->state.order.listen(this, [this] { sync(); });
    }
    // Run once after the labels and both pages exist, so that a member chosen before the panel was
    // made is shown at once.
    sync();
}

QWidget* PaymentMemberPanel::tile(const QString& name, const QString& caption, uint glyph, void (PaymentMemberPanel::*action)())
{
    auto* t = new Tappable(this);
    t->setObjectName(name);
    t->setFixedSize(Scale::wi(200), Scale::hi(150));
    t->fill = QColor(0xF7F7F7);
    auto* l = new QVBoxLayout(t);
    auto* icon = new QLabel(t);
    icon->setPixmap(Utils::cashFontIcon(glyph, MyThemeData::lightThemeData().primary, Scale::w(48)));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(icon, 0, Qt::AlignHCenter);
    auto* c = text(caption, 24, QStringLiteral("#333333"), t);
    c->setAlignment(Qt::AlignCenter);
    l->addWidget(c);
    t->onTap = [this, action] { (this->*action)(); };
    return t;
}

// Index 1 is the member page because the constructor adds it second. Changing the order of the
// addWidget() calls would break this test and the page choice in sync().
bool PaymentMemberPanel::hasMemberCard() const { return m_views->currentIndex() == 1; }

QString PaymentMemberPanel::memberText() const
{
    if (!hasMemberCard())
        return QString();
    return QStringList{m_name->text(), m_phone->text(), m_balance->text(), m_level->text(), m_score->text()}.join(QLatin1Char('|'));
}

// A member whose id is missing or empty counts as no member. In that case the labels on the hidden
// page keep their old text, which is why memberText() asks hasMemberCard() before it reads them.
void PaymentMemberPanel::sync()
{
    if (!m_c)
        return;
    const MemberInfoEntity& m = m_c->state.member.get();
    const bool has = m.id && !m.id->isEmpty();
    m_views->setCurrentIndex(has ? 1 : 0);
    if (!has)
        return;
    m_name->setText(QFontMetrics(m_name->font()).elidedText(m.name.value_or(QString()), Qt::ElideRight, Scale::wi(320)));
    m_phone->setText(m.telephone.value_or(QString()));
    m_balance->setText(Utils::formatMoneyBySystem(m.amount)); // money: the shop's decimals
    m_level->setText(m.levelInfo && m.levelInfo->name ? *m.levelInfo->name : QStringLiteral("无"));
    const auto& snap = m_c->state.order.get().memberSnap;
    // Without a snapshot on the order the points read 0, even though a member is shown.
    m_score->setText(Utils::endInteger(snap ? double(snap->score) : 0.0));
}

void PaymentMemberPanel::signIn()
{
    QPointer<PaymentController> c(m_c);
    QPointer<PaymentMemberPanel> self(this);
    // The lambda captures nothing and takes both pointers as parameters, because a coroutine
    // copies its parameters into its own frame, while captures would stay in a closure that ends
    // with this statement. A cancelled dialog or a search that finds nobody leaves the current
    // member as it is.
    spawn([](QPointer<PaymentController> c, QPointer<PaymentMemberPanel> self) -> QCoro::Task<void> {
        if (!c)
            co_return;
        std::optional<MemberInfoEntity> member;
        if (auto* dialogs = MemberDialogs::find()) {
            auto pick = dialogs->searchMemberDialog(c->cashier() ? c->cashier()->memberLevels() : std::vector<MemberLevelEntity>{});
            member = co_await std::move(pick);
        } else {
            // until the member picker is there: the member's phone number on the keypad
            auto ask = numberKeyboardDialog(self.data(), QStringLiteral("会员手机号"), std::nullopt, true);
            const std::optional<double> phone = co_await std::move(ask);
            if (!phone)
                co_return;
            // The keypad gives a double. Going through qint64 writes every digit, where
            // QString::number() on the double itself keeps six significant digits: 12345678901
            // would become 1.23457e+10.
            auto find = member_api::searchMemberByTelephone(QString::number(qint64(*phone)));
            member = co_await std::move(find);
        }
        if (member && c)
            c->setMemberInfo(*member);
    }(c, self), "member sign-in");
}

void PaymentMemberPanel::removeMember()
{
    // A blank entity stands for no member, since sync() goes by the id.
    if (m_c)
        m_c->setMemberInfo(MemberInfoEntity());
}

void PaymentMemberPanel::openDrawer()
{
    auto* dialogs = MemberDialogs::find();
    if (!m_c || !dialogs)
        return;
    MemberDialogs::showFreshDrawer(m_c->state.member.get().id.value_or(QString()));
}

namespace {
using EntryDialog = std::function<QCoro::Task<std::optional<OrderEntityDiscountAmountList>>(QWidget*, OrderEntity)>;

// Whole-order discount and points go alike: the right, the order without the dialog's own
// earlier entry, the dialog, and its entry put on the order.
void entryFromDialog(PaymentController* controller, QWidget* context, QString entryId, EntryDialog dialog)
{
    QPointer<PaymentController> c(controller);
    QPointer<QWidget> self(context);
    // The dialog function is moved into this coroutine's frame. A closure with captures, such as
    // the points rules, thus stays alive until the inner coroutine it started has finished.
    spawn([](QPointer<PaymentController> c, QPointer<QWidget> self, QString entryId, EntryDialog dialog) -> QCoro::Task<void> {
        if (!c)
            co_return;
        auto prepare = c->discountDialogOrder(entryId);
        const std::optional<OrderEntity> copy = co_await std::move(prepare);
        // No dialog opens without an order copy. The controller is tested again because it may
        // have been destroyed during the wait. The same holds for the entry below: a cancelled
        // dialog gives none, and the order stays as it was.
        if (!copy || !c)
            co_return;
        auto ask = dialog(self.data(), *copy);
        const auto entry = co_await std::move(ask);
        if (entry && c)
            c->applyDiscountEntry(*entry);
    }(c, self, std::move(entryId), std::move(dialog)), "order discount");
}
} // namespace

void PaymentMemberPanel::discount()
{
    // a coroutine of its own, so that the order it was given lives as long as the dialog
    entryFromDialog(m_c, this, QStringLiteral("discount"),
                    [](QWidget* context, OrderEntity order) -> QCoro::Task<std::optional<OrderEntityDiscountAmountList>> {
                        auto shown = orderDiscountDialog(context, order);
                        co_return co_await std::move(shown);
                    });
}

void PaymentMemberPanel::points()
{
    // Without a controller or a cashier the rules are nullopt, and the points dialog is given just
    // that. They are read at the tap, before the order copy is prepared.
    std::optional<ShopScoreConfigEntity> rules = m_c && m_c->cashier() ? m_c->cashier()->scoreRules() : std::nullopt;
    entryFromDialog(m_c, this, QStringLiteral("score"),
                    [rules](QWidget* context, OrderEntity order) -> QCoro::Task<std::optional<OrderEntityDiscountAmountList>> {
                        auto shown = scoreDiscountDialog(context, order, rules);
                        co_return co_await std::move(shown);
                    });
}

void PaymentMemberPanel::topUp()
{
    auto* dialogs = MemberDialogs::find();
    if (!m_c || !dialogs)
        return;
    QPointer<PaymentController> c(m_c);
    // The member is passed by value, so the dialog keeps the one who was signed in at the tap,
    // even if the checkout's member changes while it is open.
    spawn([](QPointer<PaymentController> c, MemberInfoEntity member) -> QCoro::Task<void> {
        auto* d = MemberDialogs::find();
        if (!d)
            co_return;
        // the dialog follows every stored top-up up (balance, success dialog, the receipt)
        auto charge = d->memberChargeDialog(member, [c](MemberInfoEntity fresh) {
            // Writes the state directly instead of calling setMemberInfo(); the member listener
            // set in the constructor then shows the new balance.
            if (c)
                c->state.member = fresh;
        });
        co_await std::move(charge);
    }(c, m_c->state.member.get()), "member top-up");
}

void PaymentMemberPanel::promotions()
{
    if (!m_c)
        return;
    QPointer<PaymentController> c(m_c);
    SalePromotionChoice choice;
    // The dialog gets the address of the controller's own list, not a copy, so both work with the
    // same exclusions.
    choice.excludedPromotionIds = &m_c->excludedPromotionIds;
    choice.refreshOrder = [c] {
        if (c)
            c->refreshOrder();
    };
    spawn(shopSaleDialog(this, m_c->state.salePromotionList, m_c->state.order.get(), std::move(choice)), "promotions");
}

void PaymentMemberPanel::coupons()
{
    if (!m_c)
        return;
    QPointer<PaymentController> c(m_c);
    // The member's coupons are filtered before they enter the state, so the dialog starts from a
    // list that has passed the check. checkCoupons below offers the dialog the same check for
    // other lists.
    const auto usable = m_c->checkMemberCouponList(m_c->state.member.get().couponList);
    m_c->state.couponList.update([&](auto& v) { v = usable; });
    CouponDialogHooks hooks;
    // Once the controller is gone the list is returned unchanged, and onPick reports false without
    // picking anything.
    hooks.checkCoupons = [c](std::vector<CouponInfoEntity> list) { return c ? c->checkMemberCouponList(std::move(list)) : list; };
    hooks.onPick = [c](const CouponInfoEntity& coupon) { return c && c->pickCoupon(coupon); };
    spawn(couponScanDialog(this, m_c->state.order.get(), m_c->state.couponList, std::move(hooks)), "coupons");
}
