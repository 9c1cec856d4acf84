/*
 * Works out a goods tile's look: GoodsTileLook::of settles the badge and promotion, then tries the
 * sell-out, placeholder and plain layouts in that order. Where time spans apply, timeSpanBar fills
 * the price bar and may first overwrite the goods' lowPrice, so the caller's record can change
 * along with the returned look.
 */
#include "controller/cashier/goods_tile_look.h"
#include "utils/utils.h"

namespace {
const QColor kPrimary(0xFF187EAD);
const QColor kGrey(0xFF9E9E9E);

// Rule A takes a price from the goods' own entry or else its category's; rule B only from the
// goods' own entry. Both colour the bar by whichever entry is in force.
void timeSpanBar(GoodsTileLook& look, GoodsInfoEntity& goods, const GoodsTileLook::Inputs& in, bool categoryPrice)
{
    const QMap<QString, GoodsTimeSpanShowRelationSnap> empty;
    const auto& map = in.timeSpanPriceMap ? *in.timeSpanPriceMap : empty;
    const bool bySpu = !goods.spuCode.isEmpty() && map.contains(goods.spuCode);
    const bool byCategory = !goods.categoryId.isEmpty() && map.contains(goods.categoryId);
    const bool inForce = bySpu || byCategory;
    // The goods' own entry wins outright: if it carries no salePrice, lowPrice stays and the
    // category's price is not tried.
    if (bySpu) {
        if (auto p = map.value(goods.spuCode).salePrice)
            goods.lowPrice = *p;
    } else if (byCategory && categoryPrice) {
        if (auto p = map.value(goods.categoryId).salePrice)
            goods.lowPrice = *p;
    }
    const bool named = in.timeSpanGoodsIds && (in.timeSpanGoodsIds->contains(goods.categoryId) || in.timeSpanGoodsIds->contains(goods.spuCode));
    // Grey needs goods that are named for a time span but have no entry in the map; named with an
    // entry, or not named at all, gives the primary colour.
    look.barColor = inForce || !named ? kPrimary : kGrey;
    look.timeSpanMark = named;
    look.priceText = Utils::formatMoneyBySystem(goods.lowPrice);
}
} // namespace

bool GoodsTileLook::isPlaceholder(const GoodsInfoEntity& goods) { return goods.spuCode == QLatin1String("SPU00001"); }

GoodsTileLook GoodsTileLook::of(Kind kind, GoodsInfoEntity& goods, const Inputs& in)
{
    GoodsTileLook look;
    if (in.cartNumber > 0)
        look.badge = Utils::endInteger(in.cartNumber);
    const bool promotion = goods.strategyId && !goods.strategyId->isEmpty();
    // A remainder of 0 means sold out, while no value means no limit. This comes before the
    // placeholder test, so placeholder goods under a limit get the sell-out layout.
    if (in.remainNumber) {
        look.layout = Layout::remainder;
        if (*in.remainNumber == 0) {
            look.overlay = Overlay::soldOut;
        } else {
            look.overlay = Overlay::remain;
            look.remainText = QStringLiteral("剩余 ") + Utils::endInteger(*in.remainNumber);
        }
        if (kind == Kind::image) {
            look.fixedBar = true;
            look.barColor = kPrimary;
            look.priceText = in.currency + Utils::formatMoneyBySystem(goods.lowPrice);
            look.promotionMark = promotion;
        } else {
            timeSpanBar(look, goods, in, true);
        }
        return look;
    }
    if (isPlaceholder(goods)) {
        look.layout = Layout::placeholder;
        look.showPriceBar = false;
        return look;
    }
    look.layout = Layout::plain;
    if (kind == Kind::image) {
        timeSpanBar(look, goods, in, true);
    } else {
        timeSpanBar(look, goods, in, false);
        look.promotionMark = promotion;
    }
    return look;
}
