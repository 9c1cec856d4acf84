#include "page/cashier/selling_page_parts.h"
#include "api/member_api.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_grid_delegate.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/goods_sell_out_dialog.h"
#include "components/members/member_dialogs.h"
#include "components/members/member_list_drawer.h"
#include "components/members/search_member_dialog.h"
#include "controller/cashier/main_controller.h"
#include "controller/members/member_list_controller.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace SellingPageParts {

GoodsGridView* goodsGrid(MainController* c, QWidget* parent, std::function<void(GoodsGridView*, bool image)> shape)
{
    MainState& s = c->state;
    GoodsGridModel::Sources src;
    src.cartNumber = [c](const GoodsInfoEntity& g) { return c->state.goodsNumberMap.get().value(g.id, 0.0); };
    src.remainNumber = [c](const GoodsInfoEntity& g) -> std::optional<double> {
        const auto& map = c->state.checkGoodsMap.get();
        auto it = map.constFind(g.id);
        if (it == map.constEnd())
            return std::nullopt;
        return *it;
    };
    auto* model = new GoodsGridModel(s.goodsList, src, parent);
    auto* delegate = new GoodsGridDelegate(model, [c](GoodsTileLook::Inputs& in) {
        in.timeSpanPriceMap = &c->state.timeSpanPriceMap.get();
        in.timeSpanGoodsIds = &c->timeSpanGoodsIds;
    }, parent);
    auto* view = new GoodsGridView(model, delegate, parent);
    auto applyMode = [view, c, shape] {
        const bool image = c->state.goodsShowMode.get() == QLatin1String("image");
        view->setKind(image ? GoodsTileLook::Kind::image : GoodsTileLook::Kind::text);
        shape(view, image);
    };
    applyMode();
    s.goodsShowMode.listen(view, applyMode);
    s.goodsNumberMap.listen(view, [model] { model->refreshAll(); });
    s.checkGoodsMap.listen(view, [model] { model->refreshAll(); });
    s.timeSpanPriceMap.listen(view, [model] { model->refreshAll(); });
    view->setHasMore(c->goodsHasMore.get());
    c->goodsHasMore.listen(view, [view, c] {
        view->setHasMore(c->goodsHasMore.get());
        view->setLoading(false);
    });
    QObject::connect(c, &MainController::goodsScrollToTop, view, &GoodsGridView::scrollToTop);
    QObject::connect(view, &GoodsGridView::tapped, view, [c, model](int row) {
        if (const GoodsInfoEntity* g = model->goodsAt(row))
            spawn(c->addOrderByGoods(*g), "add goods");
    });
    QObject::connect(view, &GoodsGridView::longPressed, view, [view, model](int row) {
        if (const GoodsInfoEntity* g = model->goodsAt(row))
            spawn(goodsSellOutDialog(view, *g), "goods details");
    });
    QObject::connect(view, &GoodsGridView::refreshRequested, view, [c] { spawn(c->onGoodsRefresh(), "goods refresh"); });
    QObject::connect(view, &GoodsGridView::loadMoreRequested, view, [c] { spawn(c->getGoodsList(), "goods page"); });
    return view;
}

QString totalQuantityText(double sum) { return Utils::endInteger(Money::truncate(sum, 2), 2); }

QString countText(const OrderEntity& order)
{
    Decimal sum;
    for (const GoodsCartEntity& l : order.cartList)
        sum += Decimal::fromDouble(l.number);
    return QStringLiteral("共 %1 种商品，%2 件").arg(order.cartList.size()).arg(totalQuantityText(sum.toDouble()));
}

QToolButton* squareButton(unsigned glyph, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(Scale::wi(60), Scale::hi(60));
    b->setIconSize(QSize(Scale::wi(34), Scale::wi(34)));
    b->setIcon(QIcon(Utils::cashFontIcon(glyph, QColor(0xFF555555), Scale::w(34))));
    b->setStyleSheet(QStringLiteral("QToolButton { background: white; border: 1px solid #BDBDBD; border-radius: %1px; }").arg(Scale::wi(6)));
    return b;
}

QPushButton* actionButton(const QString& name, const QString& color, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(Scale::hi(60));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }").arg(color).arg(Scale::wi(6)));
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(Scale::wi(20), 0, Scale::wi(20), 0);
    auto* amount = new QLabel(b);
    amount->setObjectName(QStringLiteral("amount"));
    amount->setFont(MyThemeData::font(Scale::sp(30), 700, QStringLiteral("DIN")));
    amount->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    amount->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* action = new QLabel(b);
    action->setObjectName(QStringLiteral("action"));
    action->setFont(MyThemeData::font(Scale::sp(30), 700, QStringLiteral("AimamaPuHuiTi")));
    action->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    action->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(amount);
    row->addStretch(1);
    row->addWidget(action);
    return b;
}

void setActionText(QPushButton* b, const QString& amount, const QString& action)
{
    b->findChild<QLabel*>(QStringLiteral("amount"))->setText(amount);
    b->findChild<QLabel*>(QStringLiteral("action"))->setText(action);
    b->setText(QString());
    b->setAccessibleName(amount + QLatin1Char(' ') + action);
}

void settle(MainController* c)
{
    if (c && !c->state.actionOrder.get().cartList.empty())
        c->openPayment();
}

QCoro::Task<void> sendToTable(MainController* c, bool preOrder)
{
    if (!c || c->state.actionOrder.get().cartList.empty())
        co_return;
    // The table operations keep an order of their own.
    OrderEntity copy = OrderEntity::fromJson(c->state.actionOrder.get().toJson());
    ToastUtils::showLoading();
    if (preOrder) {
        auto save = c->saveSubscribeOrder(std::move(copy));
        co_await std::move(save);
    } else {
        auto save = c->saveSubOrder(std::move(copy));
        co_await std::move(save);
    }
    ToastUtils::dismiss();
}

void memberTapped(MainController* c, QWidget* context)
{
    Q_UNUSED(context);
    MemberDialogs* dialogs = MemberDialogs::find();
    if (!c)
        return;
    if (!dialogs) { // the member centre registers its picker and drawer
        ToastUtils::toastInfo(QStringLiteral("该功能暂未开放"));
        return;
    }
    const OrderEntity& order = c->state.actionOrder.get();
    if (!order.memberSnap) {
        // No member yet: the picker, with the shop's member levels.
        std::vector<MemberLevelEntity> levels;
        for (const MemberLevelEntity& l : c->state.memberLevelMap.get())
            levels.push_back(l);
        spawn([](QPointer<MainController> c, std::vector<MemberLevelEntity> levels) -> QCoro::Task<void> {
            MemberDialogs* d = MemberDialogs::find();
            if (!d)
                co_return;
            auto pick = d->searchMemberDialog(std::move(levels));
            const std::optional<MemberInfoEntity> member = co_await std::move(pick);
            if (member && c)
                c->setMemberInfo(*member);
        }(QPointer<MainController>(c), std::move(levels)),
              "member sign-in");
        return;
    }
    // The order's member: fetched afresh, then shown in the member drawer; nothing when not found.
    spawn([](QString id) -> QCoro::Task<void> {
        ToastUtils::showLoading();
        auto find = member_api::searchMemberById(id);
        const std::optional<MemberInfoEntity> member = co_await std::move(find);
        ToastUtils::dismiss();
        if (MemberDialogs* d = MemberDialogs::find(); d && member)
            d->showMemberDrawer(*member);
    }(order.memberId.value_or(QString())),
          "member drawer");
}

void removeMember(MainController* c)
{
    if (c)
        c->setMemberInfo(MemberInfoEntity());
}

} // namespace SellingPageParts
