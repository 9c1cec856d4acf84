/*
 * Describes every goods and stock call as a constant row that pairs the request (method, path,
 * token kind, data shape, failure report) with the converter for its result type. The public
 * functions only fill in path parameters, query or body and return the task of ApiCall::run. To
 * change a path, an accepted shape or a report, edit the row; the row's type must keep matching
 * the function's result.
 */
#include "api/goods_api.h"
#include "api/api_call.h"

namespace {
using M = MethodType;
using D = DataKind;
using K = TokenKind;

const ApiRow<std::optional<GoodsInfoEntity>> kGetGoodsInfoByCode{
    {M::get, "/netty/product/product-info/trace-code/{}", "通过条形码查找商品库", K::signIn, D::objectOrNull, Report::errorToast},
    &ApiConvert::entity<GoodsInfoEntity>};
const ApiRow<Json> kGetGoodsStockList{
    {M::get, "/netty/product/product-sku/page/{}/size/10", "商品库存列表", K::signIn, D::any, Report::errorToast},
    &ApiConvert::raw};
const ApiRow<Json> kGetGoodsStockDistributionList{
    {M::get, "/netty/product-purchase-map/page/{}/size/10", "商品库存分布", K::signIn, D::any, Report::errorToast},
    &ApiConvert::raw};
// Asks for Report::silent where the other rows here ask for an error toast, so keep that
// difference when copying a row.
const ApiRow<Json> kGetGoodsStockBySkuId{
    {M::get, "/netty/product/product-info/get-stock/{}", "查询商品库存", K::signIn, D::any, Report::silent},
    &ApiConvert::raw};
// The three stock-writing rows accept data of any shape and leave it to the converter to turn the
// reply into the bool.
const ApiRow<bool> kGoodsBatchInStock{
    {M::post, "/netty/product-stock-detail/batch-in/{}", "商品批量入库", K::signIn, D::any, Report::errorToast},
    &ApiConvert::notEmptyText};
const ApiRow<bool> kGoodsBatchOutStock{
    {M::post, "/netty/product-stock-detail/batch-out/{}", "商品批量出库", K::signIn, D::any, Report::errorToast},
    &ApiConvert::notEmptyText};
const ApiRow<bool> kGoodsStocktaking{
    {M::post, "/netty/product-inventory/batch", "商品盘点", K::signIn, D::any, Report::errorToast},
    &ApiConvert::notEmptyText};
} // namespace

QCoro::Task<std::optional<GoodsInfoEntity>> goods_api::getGoodsInfoByCode(QString barcode)
{
    return ApiCall::run(kGetGoodsInfoByCode, {.params = {barcode}});
}

QCoro::Task<Json> goods_api::getGoodsStockList(int page, Json query)
{
    return ApiCall::run(kGetGoodsStockList, {.params = {QString::number(page)}, .query = std::move(query)});
}

QCoro::Task<Json> goods_api::getGoodsStockDistributionList(Json query, int page)
{
    return ApiCall::run(kGetGoodsStockDistributionList, {.params = {QString::number(page)}, .query = std::move(query)});
}

QCoro::Task<Json> goods_api::getGoodsStockBySkuId(QString skuId)
{
    return ApiCall::run(kGetGoodsStockBySkuId, {.params = {skuId}});
}

QCoro::Task<bool> goods_api::goodsBatchInStock(GoodsInOutStockEntity document)
{
    // The type is sent twice, in the path and inside the body. A document of type "other" goes to
    // ".../batch-in/other"; one without a type gives an empty last segment.
    const QString type = document.type.value_or(QString());
    return ApiCall::run(kGoodsBatchInStock, {.params = {type}, .body = document.toJson()});
}

QCoro::Task<bool> goods_api::goodsBatchOutStock(GoodsInOutStockEntity document)
{
    const QString type = document.type.value_or(QString());
    return ApiCall::run(kGoodsBatchOutStock, {.params = {type}, .body = document.toJson()});
}

QCoro::Task<bool> goods_api::goodsStocktaking(std::vector<GoodsStocktakingEntity> lines)
{
    // Starting from an explicit array makes an empty stocktaking go out as {"list": []}; a default
    // Json would be null.
    Json list = Json::array();
    for (const auto& l : lines)
        list.push_back(l.toJson());
    return ApiCall::run(kGoodsStocktaking, {.body = Json{{"list", std::move(list)}}});
}
