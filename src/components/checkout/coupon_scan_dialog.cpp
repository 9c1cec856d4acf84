/*
 * Lets the cashier pick a coupon from an observed list or look one up by number, and passes the
 * choice to the caller's onPick hook. Both ways end in hand, which refuses coupons already on the
 * order and closes the dialog once the hook accepts. The set of ids on the order, filled at
 * construction, also decides how cards are marked. A lookup runs as a coroutine started from the
 * enter key, and its result is kept in m_found, from which the second page is drawn.
 */
#include "components/checkout/coupon_scan_dialog.h"
#include "api/system_api.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/checkout/card_list.h"
#include "components/members/member_coupon.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/layout_clear.h"
#include "components/shared/public_text_field.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString kNone = QStringLiteral("没有优惠券");
}

CouponScanDialog::CouponScanDialog(const OrderEntity& order, Observable<std::vector<CouponInfoEntity>>& coupons,
                                   CouponDialogHooks hooks, QWidget* parent)
    : QWidget(parent), m_coupons(coupons), m_hooks(std::move(hooks))
{
    // Only a missing hook is replaced, so search can call lookup without testing it; the other two
    // hooks may stay empty and are tested before use.
    if (!m_hooks.lookup)
        m_hooks.lookup = [](QString code) { return system_api::getCouponByCode(std::move(code)); };
    // The order names its coupons in two places, a comma-separated id text and the couponInfo
    // entries, and the set joins both. Empty parts are dropped, so a,,b gives a and b, and an id
    // found in both places counts once.
    for (const QString& id : order.userCouponId.value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts))
        m_onOrder.insert(id);
    for (const auto& c : order.couponInfo)
        if (c.id)
            m_onOrder.insert(*c.id);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(760), Scale::h(960), -1, QColor(0xFFF2F2F2), this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("选择优惠券"), Scale::sp(26), Scale::w(32), Scale::h(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* toggles = new QHBoxLayout();
    const int side = int(PublicStyle::doubleSpacing() + 0.5);
    toggles->setContentsMargins(side, int(PublicStyle::runSpacing() + 0.5), side, 0);
    const QString names[] = {QStringLiteral("全部优惠券"), QStringLiteral("扫码核券")};
    for (int i = 0; i < 2; ++i) {
        auto* b = makeChoiceButton(names[i], QStringLiteral("view%1").arg(i), box);
        connect(b, &QPushButton::clicked, this, [this, i] { setView(i); });
        toggles->addWidget(b, 1);
        m_viewButtons[i] = b;
    }
    box->body()->addLayout(toggles);

    m_pages = new QStackedWidget(box);
    box->body()->addWidget(m_pages, 1);

    const CardList cards = makeCardList(m_pages, QStringLiteral("couponList"), side);
    m_listBox = cards.box;
    m_list = cards.list;
    // Added first, so the list is page 0 and the scan page is page 1. setView uses the same
    // numbers for pages and buttons.
    m_pages->addWidget(cards.area);

    auto* scan = new QWidget(m_pages);
    auto* scanCol = new QVBoxLayout(scan);
    scanCol->setContentsMargins(side, side, side, 0);
    scanCol->setSpacing(int(PublicStyle::runSpacing() + 0.5));
    PublicTextField::Options o;
    o.textType = QStringLiteral("number");
    o.backgroundColor = Qt::white;
    o.textStyle = MyThemeData::font(Scale::sp(28), 500, QStringLiteral("DIN"));
    m_number = new PublicTextField(QString(), QStringLiteral("扫码或输入优惠券号"), o, scan);
    m_number->setObjectName(QStringLiteral("couponNumber"));
    // The field takes neither focus nor typing of its own; its text changes through onKey.
    m_number->lineEdit()->setFocusPolicy(Qt::NoFocus);
    m_number->lineEdit()->setReadOnly(true);
    scanCol->addWidget(m_number);
    m_foundSlot = new QVBoxLayout();
    scanCol->addLayout(m_foundSlot, 1);
    m_keyboard = new NumKeyboard([this](const QString& k) { onKey(k); }, Scale::h(380), QStringLiteral("清除"), QStringLiteral("查询"),
                                 QColor(), QMargins(0, Scale::hi(20), 0, Scale::hi(20)), scan);
    scanCol->addWidget(m_keyboard);
    m_pages->addWidget(scan);

    rebuildList();
    showFound();
    // Redraws the list when the observed coupons change while the dialog is open. Only a reference
    // is held, so the observable must outlive the dialog.
    m_coupons.listen(this, [this] { rebuildList(); });
    setView(0);
}

void CouponScanDialog::setView(int view)
{
    m_view = view;
    m_pages->setCurrentIndex(view);
    for (int i = 0; i < 2; ++i)
        setChoiceButtonChosen(m_viewButtons[i], i == view);
}

QString CouponScanDialog::number() const { return m_number->text(); }

QList<MemberCoupon*> CouponScanDialog::listCards() const { return m_listBox->findChildren<MemberCoupon*>(); }

// A coupon without an id never counts as on the order, and hand refuses it for lacking one.
bool CouponScanDialog::isOnOrder(const CouponInfoEntity& c) const { return c.id && m_onOrder.contains(*c.id); }

void CouponScanDialog::hand(const CouponInfoEntity& c)
{
    // Once on the order, a coupon is not handed over again, whether picked or scanned.
    if (!c.id || isOnOrder(c) || !m_hooks.onPick)
        return;
    // A refusal by the hook leaves the dialog open and the id out of the set, so the same coupon
    // can be tried again.
    if (m_hooks.onPick(c)) {
        m_onOrder.insert(*c.id);
        // Closing as cancelled is enough here: the coupon has already gone out through onPick, and
        // couponScanDialog ignores the dialog's result.
        DialogHost::cancel(this);
    }
}

void CouponScanDialog::pickFromList(const CouponInfoEntity& coupon)
{
    // A tap on a coupon not marked usable for the order does nothing.
    if (coupon.isSelect)
        hand(coupon);
}

void CouponScanDialog::pickLookedUp()
{
    std::vector<CouponInfoEntity> one{m_found};
    // Checked again at the tap rather than relying on the check made at lookup time. The hook may
    // return an empty list, in which case nothing is handed over.
    if (m_hooks.checkCoupons)
        one = m_hooks.checkCoupons(std::move(one));
    if (!one.empty())
        hand(one.front());
}

void CouponScanDialog::rebuildList()
{
    clearLayoutLater(m_list);
    const auto& coupons = m_coupons.get();
    if (coupons.empty()) {
        m_list->addWidget(new DataNull(kNone, std::nullopt, m_listBox));
    } else {
        for (const CouponInfoEntity& c : coupons) {
            auto* card = new MemberCoupon(c, isOnOrder(c), m_listBox);
            // The coupon is captured by value, because the observed vector may be replaced while
            // this card still exists.
            connect(card, &MemberCoupon::clicked, this, [this, c] { pickFromList(c); });
            m_list->addWidget(card);
        }
    }
    m_list->addStretch(1);
}

void CouponScanDialog::showFound()
{
    clearLayoutLater(m_foundSlot);
    // Both pointers are reset before the slot is refilled, so lookedUpCard gives null when nothing
    // was found instead of a card that was cleared away.
    m_foundCard = nullptr;
    m_foundNone = nullptr;
    // The id decides whether there is a result: a default CouponInfoEntity, as at opening or after
    // an empty lookup, shows the no-coupon notice.
    if (m_found.id) {
        m_foundCard = new MemberCoupon(m_found, isOnOrder(m_found), this);
        // Captures no coupon, since pickLookedUp reads m_found, which is also what this card was
        // built from.
        connect(m_foundCard, &MemberCoupon::clicked, this, [this] { pickLookedUp(); });
        m_foundSlot->addWidget(m_foundCard);
    } else {
        m_foundNone = new DataNull(kNone, std::nullopt, this);
        m_foundSlot->addWidget(m_foundNone);
    }
    m_foundSlot->addStretch(1);
}

void CouponScanDialog::onKey(const QString& key)
{
    if (key == QLatin1String("esc")) {
        DialogHost::cancel(this);
        return;
    }
    if (key == QLatin1String("enter")) {
        // An empty number or a lookup still running makes enter do nothing, so two searches cannot
        // overlap and overwrite each other's result.
        if (!number().isEmpty() && !m_looking)
            spawn(search(number()), "coupon lookup");
        return;
    }
    m_number->setText(Utils::virtualNumberKeyboardTextUpdate(number(), key, 0, false, false, 17));
}

// The number is taken by value so the coroutine owns its copy across the wait, whatever is typed
// meanwhile.
QCoro::Task<void> CouponScanDialog::search(QString number)
{
    QPointer<CouponScanDialog> self(this);
    m_looking = true;
    ToastUtils::showLoading();
    auto found = m_hooks.lookup(number);
    std::optional<CouponInfoEntity> c = co_await std::move(found);
    // Dismissed before the check on self, so the loading mark also goes away when the dialog was
    // closed during the lookup.
    ToastUtils::dismiss();
    if (!self)
        co_return;
    m_looking = false;
    // Reset first, so a number that finds nothing, or a coupon the check drops, does not leave the
    // previous result on screen.
    m_found = CouponInfoEntity();
    if (c) {
        std::vector<CouponInfoEntity> one{*c};
        if (m_hooks.checkCoupons)
            one = m_hooks.checkCoupons(std::move(one));
        if (!one.empty())
            m_found = one.front();
    }
    showFound();
}

QCoro::Task<void> couponScanDialog(QWidget* context, const OrderEntity& order, Observable<std::vector<CouponInfoEntity>>& coupons,
                                   CouponDialogHooks hooks)
{
    // The order is read only while the dialog is built, but the coupons reference is used until
    // the dialog is gone.
    auto shown = DialogHost::show<QVariant>(context, new CouponScanDialog(order, coupons, std::move(hooks)));
    co_await std::move(shown);
}
