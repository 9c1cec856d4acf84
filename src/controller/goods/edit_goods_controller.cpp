/*
 * Fills the edit form from the stored goods and hands the edited goods to GoodsChanges. fillForm()
 * reads the table first, then asks the backend for stock, and writes the fields only after both.
 * The first SKU's stock is held in m_stock beside the form and put back by buildGoods(), so
 * fillForm() has to finish before a goods is built; until then m_stock is 0.
 */
#include "controller/goods/edit_goods_controller.h"
#include "api/system_api.h"
#include "common/navigator.h"
#include "controller/goods/goods_changes.h"
#include "controller/goods/goods_form_check.h"
#include "sql/service/goods_sql_service.h"
#include "utils/utils.h"
#include <QPointer>

EditGoodsController::EditGoodsController(QString goodsId) : m_goodsId(std::move(goodsId))
{
    if (m_goodsId.isEmpty())
        if (Navigator* nav = Navigator::find())
            m_goodsId = nav->arguments().toString();
}

QCoro::Task<void> EditGoodsController::fillForm()
{
    QPointer<EditGoodsController> self(this);
    GoodsSqlService sql;
    auto read = sql.getInfoById(m_goodsId);
    std::optional<GoodsInfoEntity> goods = co_await std::move(read);
    // A goods that is not in the table leaves the form untouched and the page open, unlike one
    // without SKUs, which closes the page.
    if (!self || !goods)
        co_return;
    if (goods->skuList.empty()) {
        // Nothing to edit: the page closes.
        if (Navigator* nav = Navigator::find())
            nav->back();
        co_return;
    }
    QStringList ids;
    for (const GoodsInfoSkuList& s : goods->skuList)
        ids << s.id.value_or(QString());
    // One request covers all SKUs, as in "a,b,c", though the form uses just the first one's
    // figure.
    auto ask = system_api::getGoodsStockBySkuId(ids.join(QLatin1Char(',')));
    const Json stock = co_await std::move(ask);
    if (!self)
        co_return;
    GoodsInfoSkuList& first = goods->skuList.front();
    // The first SKU's own figure: the map's order says nothing of whose it is.
    if (stock.is_object() && stock.contains(toStd(first.id.value_or(QString())))) {
        const Json v = stock[toStd(first.id.value_or(QString()))];
        // An entry that is no number counts as 0; with no entry for this SKU, the locally stored
        // figure stays.
        first.stockNumber = v.is_number() ? v.get<double>() : 0.0;
    }
    m_stock = first.stockNumber;
    state.goodsInfo = *goods;
    state.name.set(goods->name);
    state.salePrice.set(GoodsFormCheck::priceText(first.salePrice.value_or(0)));
    // A missing member price leaves the field blank, while a missing sale price is shown as a
    // price of 0.
    state.memberPrice.set(first.memberPrice ? GoodsFormCheck::priceText(*first.memberPrice) : QString());
    state.costPrice.set(GoodsFormCheck::priceText(first.costPrice));
    state.barCode.set(first.barCode.value_or(QString()));
    state.stock.set(Utils::endInteger(first.stockNumber));
    state.sort.set(QString::number(goods->sort));
    state.packFee.set(GoodsFormCheck::priceText(goods->packFee));
    state.spuCode.set(goods->spuCode);
    state.isStock.set(goods->isStock == 1);
    state.enableLabel.set(goods->enableLabel == 1);
    state.isShowMall.set(goods->isShowMall == 1);
    state.isShowCash.set(goods->isShowCash == 1);
    state.unitName.set(goods->unitName);
    state.typeEnum.set(goods->typeEnum);
}

GoodsInfoEntity EditGoodsController::buildGoods() const
{
    GoodsInfoEntity g = GoodsFormController::buildGoods();
    // Overrides whatever the form built, so the rounding of the displayed stock does not reach the
    // stored goods.
    g.skuList.front().stockNumber = m_stock;
    return g;
}

std::optional<GoodsInfoEntity> EditGoodsController::store(GoodsInfoEntity goods) { return GoodsChanges::editGoods(std::move(goods)); }
