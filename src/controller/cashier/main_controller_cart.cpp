// Adding goods to the current order and changing the quantities of its lines: the dialog a goods
// type needs, time-span rules, the line's identity (which decides a merge), promotion lines and
// sell-out limits.
#include "common/clock.h"
#include "common/decimal.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods_choice/goods_choice_dialogs.h"
#include "controller/shared/quantity_bound.h"
#include "service/core/logger_service.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "utils/snowflake.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"

namespace {
const QString kSellOutText = QStringLiteral("售罄产品最大数量限制");
const QString kPromotionLimitText = QStringLiteral("活动最大数量限制");

// A category id names a whole segment of a goods' category path ("parent.child").
bool categoryPathHas(const QString& path, const QString& id)
{
    // An empty path splits into one empty segment, so without this guard an empty id would match
    // every goods that has no category.
    if (id.isEmpty())
        return false;
    // Whole segments are compared, not substrings: "12.345" holds "12" and "345" but not "34".
    const QStringList segments = path.split(QLatin1Char('.'));
    return segments.contains(id);
}

// The promotion line of a SKU under a "productDiscount" promotion.
QString promotionLineId(const QString& skuId, const QString& promotionId)
{
    // The hash depends only on the pair, so adding the same SKU under the same promotion finds its
    // line again, and onAddGoods and updateGoodsNumber can recognise a promotion line by
    // recomputing it.
    return Utils::md5(skuId + QLatin1Char('.') + promotionId);
}

// A per-order bound of a promotion (a number or numeric text), or the default.
double promotionBound(const Json& v, double def)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        // Text that does not parse as a number falls through to the default, as does any other
        // kind of value.
        if (auto d = Decimal::parseText(QString::fromStdString(v.get<std::string>())))
            return d->toDouble();
    }
    return def;
}

// Without a stored minimum the promotion applies from the first item.
double minPerOrder(const SalePromotionEntity& p) { return p.minNumberPerOrder ? double(*p.minNumberPerOrder) : 1.0; }
double maxPerOrder(const SalePromotionEntity& p) { return promotionBound(p.maxNumberPerOrder, 999.0); }

// The result points into the given vector and is valid only until that vector changes. Null means
// that no line has the id.
const GoodsCartEntity* lineWithId(const std::vector<GoodsCartEntity>& lines, const QString& id)
{
    for (const auto& l : lines)
        if (l.id == id)
            return &l;
    return nullptr;
}

// How many of a SKU the cart holds over all its lines, leaving out the line skipId.
double skuCount(const std::vector<GoodsCartEntity>& lines, const QString& skuId, const QString& skipId = QString())
{
    double n = 0;
    // One SKU can stand on several lines, such as an ordinary one and a promotion one, and a
    // sell-out limit counts them together. With lines of 2 and 3 the sum is 5, or 2 when the
    // second is skipped.
    for (const auto& l : lines)
        if (l.skuId == skuId && (skipId.isEmpty() || l.id != skipId))
            n = Money::add(n, l.number);
    return n;
}
} // namespace

// The pointer leads into the current order and may dangle after the next change of it, so a caller
// that suspends must copy the line first.
const GoodsCartEntity* MainController::cartLine(const QString& lineId) const
{
    if (lineId.isEmpty())
        return nullptr;
    return lineWithId(state.actionOrder.get().cartList, lineId);
}

// Tells whether the cart may hold the wanted total of a SKU, and shows the toast itself when it
// may not, so callers just stop. The total must include the lines already in the cart, not just
// the added quantity.
QCoro::Task<bool> MainController::sellOutAllows(QString productId, QString skuId, double wanted)
{
    // Goods without an entry in checkGoodsMap have no limit to check and skip the database read.
    if (!state.checkGoodsMap.get().contains(productId))
        co_return true;
    auto read = goodsSkuSqlService->getInfoById(skuId);
    const std::optional<GoodsInfoSkuList> sku = co_await std::move(read);
    // A SKU that cannot be read is refused; one without a pauseNumber is unlimited. The limit
    // itself is still allowed: with pauseNumber 5, a total of 5 passes and 6 is refused.
    if (!sku || (sku->pauseNumber && wanted > *sku->pauseNumber)) {
        ToastUtils::toastInfo(kSellOutText);
        co_return false;
    }
    co_return true;
}

// Builds a complete line first and touches the order only in the last step, so a cancelled dialog
// or a refused check leaves the cart as it was. The steps depend on their order: the SKU must be
// known before the price, and the line's final id before the bound and the merge.
QCoro::Task<void> MainController::addOrderByGoods(GoodsInfoEntity goods, std::optional<GoodsInfoSkuList> skuValue)
{
    // The controller may be destroyed while a dialog is open. The pointer then turns null, and the
    // coroutine ends without touching members.
    QPointer<MainController> self(this);
    // 1. The line from the goods record.
    GoodsCartEntity line;
    try {
        line = GoodsCartEntity::fromJson(goods.toJson());
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("goods %1 cannot become a cart line: %2").arg(goods.id, QString::fromUtf8(e.what())));
        ToastUtils::toastError(QStringLiteral("商品格式错误"));
        co_return;
    }
    // The set-meal content of the goods record is dropped; only the dishes picked in the dialog
    // may stand on the line.
    line.groupSnap.clear();
    line.productId = goods.id;
    line.categoryCode = goods.categoryCode;
    line.number = 1;
    // The first SKU is the default further down, so goods without one cannot be sold.
    if (goods.skuList.empty()) {
        ToastUtils::toastError(QStringLiteral("商品格式错误"));
        co_return;
    }

    // 3. Time-span rules: a goods named by a rule sells only while the rule is in force.
    std::optional<bool> verdict;
    // An empty verdict means that no rule names the goods, which then sells at any time. When
    // several rules match, the later one in the list replaces the verdict of the earlier.
    std::optional<double> spanPrice;
    for (const GoodsTimeSpanShowEntity& rule : goodsTimeSpanShowList) {
        if (!rule.relationSnap)
            continue;
        if (rule.relationType == QLatin1String("category")) {
            for (const auto& e : *rule.relationSnap)
                if (e.id && categoryPathHas(goods.categoryId, *e.id))
                    verdict = getCheckGoodsTimeSpanShow(rule);
        } else if (rule.relationType == QLatin1String("product")) {
            for (const auto& e : *rule.relationSnap) {
                if (!e.spuCode || e.spuCode->isEmpty() || *e.spuCode != goods.spuCode)
                    continue;
                verdict = getCheckGoodsTimeSpanShow(rule);
                // A price found under an earlier rule must not survive into this one.
                spanPrice.reset();
                for (const auto& p : *rule.relationSnap)
                    if (p.spuCode == line.spuCode) {
                        spanPrice = p.salePrice;
                        break;
                    }
            }
        }
    }
    if (verdict && !*verdict) {
        ToastUtils::toastInfo(QStringLiteral("超过售卖时段"));
        co_return;
    }

    // 4. The SKU, through the dialog the goods' type needs.
    GoodsChoiceDialogs* dialogs = GoodsChoiceDialogs::find();
    GoodsInfoSkuList sku = goods.skuList.front();
    const QString type = goods.typeEnum;
    const bool adHoc = goods.spuCode == GoodsSkuSqlService::kAdHocSpuCode;
    // These goods need no specification dialog. Weighed goods count as simple even with add-ons,
    // because their add-ons are asked after the weighing in step 7; other goods with add-ons, and
    // those of type "sku", take the branches below.
    const bool simple = (type != QLatin1String("sku") && goods.recipeInfoMap.empty()) || type == QLatin1String("weight") ||
                        type == QLatin1String("group") || adHoc;
    if (simple) {
        if (type == QLatin1String("group")) {
            // Two set meals of one SKU may hold different dishes, so the line starts with an id of
            // its own instead of the SKU's.
            line.id = Utils::uuid();
            if (!dialogs)
                co_return;
            auto ask = dialogs->groupGoodsDialog(goods);
            std::vector<GoodsInfoGroupSnapGoods> picks = co_await std::move(ask);
            // No dishes picked means that the dialog was given up.
            if (!self || picks.empty())
                co_return;
            line.groupSnap = std::move(picks);
        } else if (type == QLatin1String("currentPrice")) {
            if (!dialogs)
                co_return;
            auto ask = dialogs->seasonalPriceDialog(goods);
            std::optional<GoodsInfoSkuList> priced = co_await std::move(ask);
            if (!self || !priced)
                co_return;
            sku = *priced;
            // The entered price is also stored on the SKU and as the goods' lowPrice, so it
            // becomes the price for later sales and not just for this line.
            const double price = sku.salePrice.value_or(0.0);
            auto writeSku = goodsSkuSqlService->updateInfoById(sku.id.value_or(QString()), Json{{"salePrice", price}});
            co_await std::move(writeSku);
            auto writeGoods = goodsSqlService->updateInfoById(goods.id, Json{{"lowPrice", price}});
            co_await std::move(writeGoods);
            if (!self)
                co_return;
            std::vector<GoodsInfoEntity> shown = state.goodsList.get();
            for (auto& g : shown)
                if (g.id == goods.id) {
                    if (g.skuList.empty())
                        g.skuList.push_back(sku);
                    else
                        g.skuList.front() = sku;
                    g.lowPrice = price;
                    // The list is moved away here while the loop still refers to it, so the break
                    // must follow at once.
                    state.goodsList.set(std::move(shown));
                    break;
                }
            line.id = Utils::uuid();
        } else if (goods.isMulUnit == 1 && type == QLatin1String("normal") && !adHoc) {
            // With a single unit there is nothing to choose, and the first SKU stands.
            if (goods.skuList.size() >= 2) {
                if (!dialogs)
                    co_return;
                auto ask = dialogs->goodsMultipleUnitDialog(goods);
                std::optional<GoodsInfoSkuList> unit = co_await std::move(ask);
                if (!self || !unit)
                    co_return;
                sku = *unit;
            }
            // Each unit is a SKU of its own, so taking its id keeps different units on separate
            // lines while the same unit adds up.
            line.id = sku.id.value_or(QString());
            line.unitName = sku.skuUnitName.value_or(QString());
            line.isExtendUnit = sku.isExtendUnit;
            line.skuUnitRatio = sku.skuUnitRatio.value_or(1.0);
        } else if (adHoc) {
            if (!dialogs)
                co_return;
            auto ask = dialogs->addProvisionalGoodsDialog(goods);
            std::optional<GoodsInfoEntity> made = co_await std::move(ask);
            if (!self || !made)
                co_return;
            if (made->skuList.empty()) {
                ToastUtils::toastError(QStringLiteral("商品格式错误"));
                co_return;
            }
            sku = made->skuList.front();
            line.id = sku.id.value_or(QString());
            line.unitName = made->unitName;
            line.categoryId = made->categoryId;
            line.name = made->name;
            line.typeEnum = made->typeEnum;
            // The quantity comes from the dialog here and replaces the 1 set at the start.
            line.number = made->salesNumber;
        }
    } else if (skuValue) {
        // The caller has already chosen the SKU, so no dialog opens.
        sku = *skuValue;
        // An emptied id is filled with the SKU's id in step 8, so the same specification adds up
        // on one line.
        if (type == QLatin1String("sku"))
            line.id.clear();
    } else {
        if (!dialogs)
            co_return;
        auto ask = dialogs->goodsSkuDialog(goods.id);
        std::optional<GoodsSkuChoice> choice = co_await std::move(ask);
        if (!self || !choice)
            co_return;
        // A choice may carry add-ons alone. Goods of type "sku" cannot be sold without a
        // specification, while other goods keep their first SKU.
        if (choice->sku)
            sku = *choice->sku;
        else if (type == QLatin1String("sku"))
            co_return;
        line.id.clear();
        if (choice->recipe) {
            line.recipe = choice->recipe;
            line.totalRecipePrice = choice->totalRecipePrice;
            // Lines with add-ons start with an id of their own, so they do not meet the plain line
            // of the same SKU.
            line.id = Utils::uuid();
        }
    }

    // 5. Prices: the time-span price in force, else the SKU's.
    const double price = spanPrice ? *spanPrice : sku.salePrice.value_or(0.0);
    // The time-span price replaces the original price as well: with a SKU price of 10 and a span
    // price of 8, both salePrice and originPrice become 8. Only this local copy of the SKU
    // changes, not the stored one.
    sku.salePrice = price;
    line.skuId = sku.id.value_or(QString());
    line.salePrice = price;
    line.originPrice = price;
    line.memberPrice = sku.memberPrice;
    line.memberPrice2 = sku.memberPrice2;
    line.memberPrice3 = sku.memberPrice3;
    line.memberPrice4 = sku.memberPrice4;
    line.skuValue = sku.specSnap;
    line.barCode = sku.barCode;
    line.firstShared = sku.firstShared;
    line.secondShared = sku.secondShared;
    line.costPrice = sku.costPrice;
    if (state.actionOrder.get().sendType == QLatin1String("takeaway"))
        line.isTakeaway = 1;

    // 6. Weighed goods: the dialog's line (with its quantity, unit and fresh id) is the line.
    if (type == QLatin1String("weight")) {
        if (!dialogs)
            co_return;
        std::optional<std::vector<GoodsInfoSkuList>> units;
        // The units are offered only for goods sold in several; otherwise the dialog gets none.
        if (goods.isMulUnit == 1)
            units = goods.skuList;
        auto ask = dialogs->goodsWeightDialog(line, std::nullopt, units);
        GoodsCartEntity weighed = co_await std::move(ask);
        // A quantity of zero or less means that nothing was weighed, and no line is added.
        if (!self || !(weighed.number > 0))
            co_return;
        line = std::move(weighed);
        // 7. Add-ons of weighed goods.
        if (!goods.recipeInfoMap.empty()) {
            auto askRecipe = dialogs->goodsSkuDialog(goods.id);
            std::optional<GoodsSkuChoice> choice = co_await std::move(askRecipe);
            if (!self || !choice)
                co_return;
            line.recipe = choice->recipe;
            line.totalRecipePrice = choice->totalRecipePrice;
            line.id = Utils::uuid();
        }
    }

    // 8. Identity by send type and promotion.
    const OrderEntity& current = state.actionOrder.get();
    std::optional<QString> convertLine; // an existing line that becomes the promotion line
    if (current.sendType == QLatin1String("takeaway")) {
        // Set again because the weight dialog may have replaced the line marked above. A take-away
        // order takes this branch before any promotion is looked at, so its goods get no promotion
        // line.
        line.isTakeaway = 1;
        if (line.id.isEmpty())
            line.id = line.skuId;
    } else if (!goods.strategyId || goods.strategyId->isEmpty()) {
        if (line.id.isEmpty())
            line.id = line.skuId;
    } else {
        // The promotions are pointers to the stored records, so they are used up before the next
        // suspension, and only the resulting ids are carried on.
        const SalePromotionEntity* promotion = nullptr;
        for (const SalePromotionEntity* p : getCheckSuccessSalePromotion())
            if (p->id == goods.strategyId) {
                promotion = p;
                break;
            }
        if (!promotion || promotion->discountType != QLatin1String("productDiscount")) {
            // This replaces an id given earlier, even a unique one. Lines that then share the
            // SKU's id but differ are separated again at the merge.
            line.id = line.skuId;
        } else {
            // Traced for a minimum of 2 and a maximum of 3: the first item goes on the ordinary
            // line. The second makes 2, so that line is converted and holds both. The third makes
            // 3 on the promotion line. The fourth would make 4, so it starts an ordinary line
            // again.
            const QString promoId = promotionLineId(line.skuId, promotion->id.value_or(QString()));
            const double min = minPerOrder(*promotion);
            const double max = maxPerOrder(*promotion);
            const GoodsCartEntity* p = lineWithId(current.cartList, promoId);
            const GoodsCartEntity* n = lineWithId(current.cartList, line.skuId);
            line.id = line.skuId;
            if (!p && n) {
                const double next = Money::add(n->number, 1);
                // Both bounds hold inclusively: "exactly 2" lets the second item in.
                if (next >= min && next <= max) {
                    line.id = promoId;
                    convertLine = n->id;
                }
            } else if (p) {
                const double next = Money::add(p->number, 1);
                if (next >= min && next <= max)
                    line.id = promoId;
            } else if (min <= 1) {
                // No line of the SKU exists yet, so this is its first item; it may start the
                // promotion line only when one item is enough.
                line.id = promoId;
            }
        }
    }

    // 9. Sell-out limit: every line of the SKU plus the new quantity.
    {
        // The order is read anew, since it may have changed while a dialog was open.
        const double wanted = Money::add(skuCount(state.actionOrder.get().cartList, line.skuId), line.number);
        auto check = sellOutAllows(goods.id, line.skuId, wanted);
        if (!co_await std::move(check) || !self)
            co_return;
    }

    // A line holds no more than the bound, however often the goods is added.
    {
        // The line is looked up again because the cart may have changed during the sell-out check.
        const GoodsCartEntity* same = lineWithId(state.actionOrder.get().cartList, line.id);
        if (!QuantityBound::allows(Money::add(same ? same->number : 0.0, line.number), line.typeEnum == QLatin1String("weight")))
            co_return;
    }

    // 10. Merge into the order.
    orderUpdate([&](OrderEntity& o) {
        const qint64 now = Clock::current().nowMs();
        // The existing line becomes the promotion line only when the new one is alike.
        if (convertLine)
            for (auto& l : o.cartList)
                if (l.id == *convertLine) {
                    // With the new id, the converted line is found by the merge below, which adds
                    // the new quantity: 1 and 1 become 2 at the promotion. An existing line that
                    // differs, such as a gift, keeps its own id.
                    if (sameCartLine(l, line))
                        l.id = line.id;
                    break;
                }
        // The first goods of an empty order gives it its id, number and creation time. An order
        // with status "subscribe" gets new ones too but keeps that status; only an empty status
        // becomes "init".
        const bool fresh = o.cartList.empty() || o.status.isEmpty() || o.status == QLatin1String("subscribe");
        if (fresh) {
            o.id = Snowflake::instance().getRoundId(QDateTime::fromMSecsSinceEpoch(now));
            if (o.status.isEmpty())
                o.status = QStringLiteral("init");
            o.createdAt = now;
            o.orderNo = Utils::createOrderNo();
        }
        o.updatedAt = now;
        bool merged = false;
        for (auto& l : o.cartList)
            if (l.id == line.id) {
                // A line of the same id that differs (other add-ons, set-meal dishes, a gift,
                // another price) stays a line of its own: the new one gets an id of its own.
                if (!sameCartLine(l, line)) {
                    // Leaving the loop with merged still false makes the insertion below add the
                    // line under its new id.
                    line.id = Utils::uuid();
                    break;
                }
                l.number = Money::add(l.number, line.number);
                merged = true;
                break;
            }
        // New lines go to the top of the cart, while a merged line keeps its place.
        if (!merged)
            o.cartList.insert(o.cartList.begin(), line);
        // Set last because the id may have changed during the merge; the selection must name the
        // line that really holds the goods.
        o.actionOrderGoods = line.id;
    });
}

// Adds one to an existing line without any dialog. Unlike addOrderByGoods, it never moves the
// surplus of a promotion to an ordinary line but refuses the step.
QCoro::Task<void> MainController::onAddGoods(QString lineId)
{
    const GoodsCartEntity* found = cartLine(lineId);
    if (!found)
        co_return;
    // A copy, because the pointer may not outlive a change of the order during the wait below.
    const GoodsCartEntity line = *found;
    if (!QuantityBound::allows(Money::add(line.number, 1), line.typeEnum == QLatin1String("weight")))
        co_return;
    QPointer<MainController> self(this);
    // The whole SKU is counted: with lines of 2 and 3, one more asks for 6.
    const double wanted = Money::add(skuCount(state.actionOrder.get().cartList, line.skuId), 1);
    auto check = sellOutAllows(line.productId, line.skuId, wanted);
    if (!co_await std::move(check) || !self)
        co_return;
    if (line.discountPrice < 0) {
        for (const SalePromotionEntity* p : getCheckSuccessSalePromotion()) {
            if (p->discountType != QLatin1String("productDiscount"))
                continue;
            // Recomputing the id tells which promotion the line belongs to. With a maximum of 3, a
            // line of 3 would reach 4 and stays as it is.
            if (line.id == promotionLineId(line.skuId, p->id.value_or(QString())) && maxPerOrder(*p) < Money::add(line.number, 1)) {
                ToastUtils::toastInfo(kPromotionLimitText);
                co_return;
            }
        }
    }
    orderUpdate([&](OrderEntity& o) {
        // Searched again by id, so a line deleted during the wait is simply not found and nothing
        // is added.
        for (auto& l : o.cartList)
            if (l.id == lineId) {
                l.number = Money::add(l.number, 1);
                break;
            }
    });
}

void MainController::onSubtractGoods(const QString& lineId)
{
    const GoodsCartEntity* line = cartLine(lineId);
    if (!line)
        return;
    // Only a line above 1 is reduced, so a quantity never reaches zero: 1.5 becomes 0.5, while 1
    // or 0.5 removes the line.
    if (line->number > 1) {
        orderUpdate([&](OrderEntity& o) {
            for (auto& l : o.cartList)
                if (l.id == lineId && l.number > 1) {
                    l.number = Money::sub(l.number, 1);
                    break;
                }
        });
        return;
    }
    delOrderByGoods(lineId);
}

QCoro::Task<void> MainController::updateGoodsNumber(GoodsCartEntity line, double number)
{
    // A quantity of nothing or less is no quantity, one beyond the bound a slip: the line stays.
    if (!(number > 0) || !QuantityBound::allows(number, line.typeEnum == QLatin1String("weight")))
        co_return;
    // The caller's copy may be old, for example after a dialog, so the checks use the line as it
    // stands in the order now.
    const GoodsCartEntity* live = cartLine(line.id);
    if (live)
        line = *live;
    QPointer<MainController> self(this);
    // The new number replaces the line's old one, which is therefore left out: with lines of 2 and
    // 3, setting the second to 5 asks for 7, not 10.
    const double wanted = Money::add(skuCount(state.actionOrder.get().cartList, line.skuId, line.id), number);
    auto check = sellOutAllows(line.productId, line.skuId, wanted);
    if (!co_await std::move(check) || !self)
        co_return;
    // A promotion line is held within the promotion's per-order maximum.
    if (line.discountPrice < 0) {
        // A number above the maximum is refused as a whole, not cut down to it: with a maximum of
        // 3, entering 5 leaves the old quantity.
        for (const SalePromotionEntity* p : getCheckSuccessSalePromotion())
            if (p->discountType == QLatin1String("productDiscount") && line.id == promotionLineId(line.skuId, p->id.value_or(QString())) &&
                number > maxPerOrder(*p)) {
                ToastUtils::toastInfo(kPromotionLimitText);
                co_return;
            }
    }
    orderUpdate([&](OrderEntity& o) {
        for (auto& l : o.cartList)
            if (l.id == line.id) {
                l.number = number;
                break;
            }
        o.actionOrderGoods = line.id;
    });
}

void MainController::delOrderByGoods(const QString& lineId)
{
    if (lineId.isEmpty())
        return;
    // Filled inside the change and read right after it, which relies on orderUpdate running the
    // change before it returns.
    bool removed = false;
    orderUpdate([&](OrderEntity& o) {
        removed = std::erase_if(o.cartList, [&](const GoodsCartEntity& l) { return l.id == lineId; }) > 0;
        if (!o.cartList.empty()) {
            // The selection moves to the top line, whichever line was selected before.
            o.actionOrderGoods = o.cartList.front().id;
        } else {
            // The emptied order loses its identity; the next goods gives it a new one.
            o.id.clear();
            // The empty status also marks the order as fresh for addOrderByGoods. Fields not
            // cleared here, such as the send type, stay for the next goods.
            o.status.clear();
            o.actionOrderGoods.clear();
            o.orderNo.clear();
            o.createdAt.reset();
            o.updatedAt.reset();
        }
    });
    if (removed)
        ToastUtils::toastInfo(QStringLiteral("删除商品成功"));
}

void MainController::actionCartByGoods(const QString& lineId)
{
    // The id is stored without checking that the cart holds such a line.
    orderUpdate([&](OrderEntity& o) { o.actionOrderGoods = lineId; });
}
