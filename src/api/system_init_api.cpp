/*
 * Downloads the shop's master data, one request per kind. Each kind has a constant row that pairs
 * the request (method, path, label, token, expected JSON type, report style) with the converter
 * that turns the reply into the result. The public functions mostly just hand their row to
 * ApiCall::run, so a change to a request or its conversion belongs in the row. Converters signal
 * unusable data by throwing ApiDataError. The devices differ: their reply comes back raw and is
 * filtered by till and converted afterwards, outside run.
 */
#include "api/system_init_api.h"
#include "common/json_parse.h"
#include "api/api_call.h"
#include "common/text_bound.h"
#include "model/base/json_convert.h"

namespace {
using M = MethodType;
using D = DataKind;
using K = TokenKind;
// The outer optional tells a failed download (null) from a kind that has no records (an empty
// vector), so callers must test it before reading the list.
template <class T> using List = system_api::InitList<T>;
template <class T> using ListRow = ApiRow<List<T>>;
template <class T> using OneRow = ApiRow<std::optional<T>>;

// Every reply of the download is kept with its display texts cut to the bound (TextBound), as a
// pushed record is: a name or description beyond it neither stops the step nor reaches a screen.

// The whole list or nothing: a download never stores half a reply.
template <class T> void wholeList(const Json& reply, List<T>& out)
{
    // d may refer to copy instead of reply, so copy is declared first and must live as long as d
    // is used.
    Json copy;
    const Json& d = TextBound::withLongTextsCut(reply, copy);
    std::vector<T> v;
    // The elements go into v, not into out: if one of them throws, out keeps the null it came
    // with.
    ApiConvert::list<T>(d, v);
    // An empty v is moved as well, which makes out hold an empty list, not null.
    out = std::move(v);
}

// The converter for single records. It cuts the texts first, so the entity is built from the
// bounded reply.
template <class T> void boundedEntity(const Json& reply, std::optional<T>& out)
{
    Json copy;
    ApiConvert::entity<T>(TextBound::withLongTextsCut(reply, copy), out);
}

// Converts one page of goods. The page is put together in a local and reaches out only once both
// the list and the page count have been read, so a page with goods but no usable count gives
// nothing.
void goodsPage(const Json& reply, std::optional<GoodsInitPage>& out)
{
    Json copy;
    const Json& d = TextBound::withLongTextsCut(reply, copy);
    GoodsInitPage page;
    ApiConvert::pageList<GoodsInfoEntity>(d, page.list);
    // A missing "pages" becomes null here, so it fails the same number test as a text or an object
    // would. The message quotes at most 40 bytes of the value.
    const Json pages = d.value("pages", Json());
    if (!pages.is_number())
        throw ApiDataError("goods page without a page count, \"pages\": " + kvjson::valueText(pages).substr(0, 40));
    // A count written as a floating-point number is accepted too: 3 and 3.0 both give 3.
    page.totalPage = pages.is_number_integer() ? pages.get<qint64>() : qint64(pages.get<double>());
    out = std::move(page);
}

// Keeps an object as it came, with only its long texts cut. There are three outcomes: an object
// fills data, null leaves data empty with malformed false, and anything else sets malformed and
// throws.
void rawObject(const Json& d, RawInitReply& out)
{
    if (d.is_null())
        return;
    if (!d.is_object()) {
        // The flag has to be set before the throw, because it is what tells a reply of the wrong
        // type from a null one.
        out.malformed = true;
        throw ApiDataError("data should be an object, got " + kvjson::valueText(d).substr(0, 80));
    }
    Json copy;
    out.data = TextBound::withLongTextsCut(d, copy);
}

// Converts the label templates, whose "content" is JSON packed in a text. Each is unpacked in
// place before the entity reads it; one bad template fails the whole list, since out is assigned
// only at the end.
void labelTemplates(const Json& d, List<LabelPrintTemplateConfigEntity>& out)
{
    if (!d.is_array())
        throw ApiDataError(std::string("list expected, got ") + d.type_name());
    std::vector<LabelPrintTemplateConfigEntity> v;
    // Each element is taken by value because its "content" is overwritten below, while d is const.
    for (Json e : d) {
        if (!e.is_object())
            throw ApiDataError("label template is not an object");
        const auto c = e.find("content");
        if (c == e.end() || !c->is_string())
            throw ApiDataError("label template \"content\" should be JSON text");
        // For example, the text "[{\"x\":1}]" becomes an array holding one object, and that array
        // replaces the text in e.
        auto decoded = readJson(QString::fromStdString(c->get<std::string>()));
        if (!decoded)
            throw ApiDataError("label template \"content\" is not JSON");
        *c = std::move(*decoded);
        // The cut must come after the unpacking: shortening the packed text first could break its
        // JSON in the middle, while now only the texts inside it are shortened.
        TextBound::cutLongTexts(e);
        v.push_back(LabelPrintTemplateConfigEntity::fromJson(e));
    }
    out = std::move(v);
}

// Leaves the elements unconverted, because choosing the till's devices needs the terminal id,
// which a converter is not given.
void rawList(const Json& d, std::optional<Json>& out)
{
    Json copy;
    out = TextBound::withLongTextsCut(d, copy);
}

constexpr ReportStyle kSilent = Report::silent;

const OneRow<TerminalInfoEntity> kTerminal{
    {M::get, "/netty/merchant/init/single/terminal", "初始化店铺终端设备数据", K::signIn, D::object, kSilent},
    &boundedEntity<TerminalInfoEntity>};
// The "{}" in the path takes the page number that initGoodsDataByPage passes in params.
const OneRow<GoodsInitPage> kGoodsPage{
    {M::get, "/netty/merchant/init/product/page/{}", "初始化商品数据", K::signIn, D::object, kSilent}, &goodsPage};
const ListRow<UnitInfoEntity> kUnit{
    {M::get, "/netty/merchant/init/unit", "初始化商品单位数据", K::signIn, D::array, kSilent}, &wholeList<UnitInfoEntity>};
const ListRow<GoodsCategoryInfoEntity> kCategory{
    {M::get, "/netty/merchant/init/category", "初始化商品分类数据", K::signIn, D::array, kSilent},
    &wholeList<GoodsCategoryInfoEntity>};
const ListRow<GoodsTimeSpanShowEntity> kTimeShow{
    {M::get, "/netty/merchant/init/productShowEvent", "初始化商品时段展示", K::signIn, D::array, kSilent},
    &wholeList<GoodsTimeSpanShowEntity>};
const ListRow<PayTypeInfoEntity> kPayType{
    {M::get, "/netty/merchant/init/payType", "初始化支付类型数据", K::signIn, D::array, kSilent},
    &wholeList<PayTypeInfoEntity>};
const OneRow<CashPrinterConfigEntity> kPrinterConfig{
    {M::get, "/netty/merchant/init/single/receiptSales", "初始化打印机配置数据", K::signIn, D::object, kSilent},
    &boundedEntity<CashPrinterConfigEntity>};
const OneRow<ShopInfoEntity> kShop{
    {M::get, "/netty/merchant/init/single/shop", "初始化店铺数据", K::signIn, D::object, kSilent},
    &boundedEntity<ShopInfoEntity>};
const OneRow<CashConfigEntity> kCashConfig{
    {M::get, "/netty/merchant/init/single/currency", "初始化收银配置数据", K::signIn, D::object, kSilent},
    &boundedEntity<CashConfigEntity>};
// D::any instead of D::object, here and in the next row, leaves the type check to rawObject, which
// can then treat null and a wrong type differently.
const ApiRow<RawInitReply> kSubscribeConfig{
    {M::get, "/netty/merchant/init/single/tableSubscribeConfig", "初始化预订配置数据", K::signIn, D::any, kSilent},
    &rawObject};
const ApiRow<RawInitReply> kQueueRules{
    {M::get, "/netty/merchant/init/single/shopQueueRules", "初始化取餐配置数据", K::signIn, D::any, kSilent},
    &rawObject};
// The only kind whose refusal the cashier sees.
const ListRow<TableReckonRulesEntity> kReckonRules{
    {M::get, "/netty/merchant/init/reckonRules", "房台计费规则", K::signIn, D::array, Report::errorToast},
    &wholeList<TableReckonRulesEntity>};
const ListRow<MemberLevelEntity> kMemberLevel{
    {M::get, "/netty/merchant/init/memberLevel", "初始化会员等级配置数据", K::signIn, D::array, kSilent},
    &wholeList<MemberLevelEntity>};
const OneRow<ShopScoreConfigEntity> kScoreConfig{
    {M::get, "/netty/merchant/init/single/shopScoreConfig", "初始化会员积分配置数据", K::signIn, D::object, kSilent},
    &boundedEntity<ShopScoreConfigEntity>};
const ListRow<MemberChargeEntity> kMemberCharge{
    {M::get, "/netty/merchant/init/memberChargeConfig", "初始化会员充值配置数据", K::signIn, D::array, kSilent},
    &wholeList<MemberChargeEntity>};
const ListRow<SalesClerkEntity> kShopGuide{
    {M::get, "/netty/merchant/init/shopGuide", "初始化导购员配置数据", K::signIn, D::array, kSilent},
    &wholeList<SalesClerkEntity>};
const ListRow<MemberCardConfigEntity> kMemberCardConfig{
    {M::get, "/netty/merchant/init/memberCardConfig", "初始化会员次卡配置数据", K::signIn, D::array, kSilent},
    &wholeList<MemberCardConfigEntity>};
const ListRow<AreaInfoEntity> kArea{
    {M::get, "/netty/merchant/init/area", "初始化店铺区域配置数据", K::signIn, D::array, kSilent},
    &wholeList<AreaInfoEntity>};
const ListRow<TableInfoEntity> kTable{
    {M::get, "/netty/merchant/init/table", "初始化店铺房台配置数据", K::signIn, D::array, kSilent},
    &wholeList<TableInfoEntity>};
// The only list row that yields plain Json; initShopDeviceData finishes the conversion through
// devicesOf.
const ApiRow<std::optional<Json>> kDevice{
    {M::get, "/netty/merchant/init/device", "初始化店铺设备配置数据", K::signIn, D::array, kSilent}, &rawList};
const ListRow<GoodsAugmentEntity> kAugment{
    {M::get, "/netty/merchant/init/productAugment", "初始化商品做法配置数据", K::signIn, D::array, kSilent},
    &wholeList<GoodsAugmentEntity>};
// Shares its entity type with the row above; only the path and the label tell the two kinds apart.
const ListRow<GoodsAugmentEntity> kRecipe{
    {M::get, "/netty/merchant/init/productRecipe", "初始化商品加料配置数据", K::signIn, D::array, kSilent},
    &wholeList<GoodsAugmentEntity>};
const ListRow<CouponInfoTemplateEntity> kCoupon{
    {M::get, "/netty/merchant/init/merchantCoupon", "初始化店铺优惠券", K::signIn, D::array, kSilent},
    &wholeList<CouponInfoTemplateEntity>};
const ListRow<SalePromotionEntity> kPromotion{
    {M::get, "/netty/merchant/init/salesPromotion", "初始化店实活动配置数据", K::signIn, D::array, kSilent},
    &wholeList<SalePromotionEntity>};
const ListRow<LabelPrintTemplateConfigEntity> kLabelTemplate{
    {M::get, "/netty/merchant/init/labelTemplateConfig", "初始化店铺标签打印机配置数据", K::signIn, D::array, kSilent},
    &labelTemplates};

// Keeps the devices of this till; throws ApiDataError on an element that cannot be read.
std::vector<DeviceInfoEntity> devicesOf(const Json& list, const QString& terminalId)
{
    std::vector<DeviceInfoEntity> out;
    const std::string id = terminalId.toStdString();
    for (const Json& e : list) {
        if (!e.is_object())
            throw ApiDataError("device is not an object");
        // A missing "deviceId" and an explicit null both end up as null, which marks a device of
        // the whole shop.
        const Json owner = e.value("deviceId", Json());
        // With terminalId "7", null and "7" are kept while "8" is skipped. The is_string test must
        // come first, as get_ref throws on any other type.
        if (!owner.is_null() && !(owner.is_string() && owner.get_ref<const std::string&>() == id))
            continue; // another till's device
        // Conversion comes after the filter, so an unreadable record of another till does not fail
        // this till's list, but one that belongs here does.
        out.push_back(DeviceInfoEntity::fromJson(e));
    }
    return out;
}
} // namespace

namespace system_api {
QCoro::Task<std::optional<TerminalInfoEntity>> initTerminalData() { return ApiCall::run(kTerminal, {}); }

QCoro::Task<std::optional<GoodsInitPage>> initGoodsDataByPage(int page)
{
    // Page 3 requests "/netty/merchant/init/product/page/3".
    return ApiCall::run(kGoodsPage, {.params = {QString::number(page)}});
}

QCoro::Task<InitList<UnitInfoEntity>> initGoodsUnitData() { return ApiCall::run(kUnit, {}); }
QCoro::Task<InitList<GoodsCategoryInfoEntity>> initGoodsCategoryData() { return ApiCall::run(kCategory, {}); }
QCoro::Task<InitList<GoodsTimeSpanShowEntity>> initGoodsTimeShow() { return ApiCall::run(kTimeShow, {}); }
QCoro::Task<InitList<PayTypeInfoEntity>> initPayTypeData() { return ApiCall::run(kPayType, {}); }
QCoro::Task<std::optional<CashPrinterConfigEntity>> initPrinterConfigData() { return ApiCall::run(kPrinterConfig, {}); }
QCoro::Task<std::optional<ShopInfoEntity>> initShopInfoData() { return ApiCall::run(kShop, {}); }
QCoro::Task<std::optional<CashConfigEntity>> initCashConfigData() { return ApiCall::run(kCashConfig, {}); }
QCoro::Task<RawInitReply> initSubscribeConfigData() { return ApiCall::run(kSubscribeConfig, {}); }
QCoro::Task<RawInitReply> initQueueRulesConfigData() { return ApiCall::run(kQueueRules, {}); }
QCoro::Task<InitList<TableReckonRulesEntity>> initTableReckonRules() { return ApiCall::run(kReckonRules, {}); }
QCoro::Task<InitList<MemberLevelEntity>> initMemberLevelConfigData() { return ApiCall::run(kMemberLevel, {}); }
QCoro::Task<std::optional<ShopScoreConfigEntity>> initShopScoreConfigData() { return ApiCall::run(kScoreConfig, {}); }
QCoro::Task<InitList<MemberChargeEntity>> initMemberChargeConfigData() { return ApiCall::run(kMemberCharge, {}); }
QCoro::Task<InitList<SalesClerkEntity>> initSalesClerkConfigData() { return ApiCall::run(kShopGuide, {}); }
QCoro::Task<InitList<MemberCardConfigEntity>> initMemberCardConfigData() { return ApiCall::run(kMemberCardConfig, {}); }
QCoro::Task<InitList<AreaInfoEntity>> initShopAreaConfigData() { return ApiCall::run(kArea, {}); }
QCoro::Task<InitList<TableInfoEntity>> initShopTableConfigData() { return ApiCall::run(kTable, {}); }

// Unlike its neighbours this is a coroutine, since it still has work to do after the reply.
// terminalId is taken by value so that it survives the suspension.
QCoro::Task<InitList<DeviceInfoEntity>> initShopDeviceData(QString terminalId)
{
    // With an empty id the filter would drop the devices bound to this till and still return a
    // list that looks complete, so the call ends as a failure before any request.
    if (terminalId.isEmpty()) {
        ApiCall::reportOther(kDevice.meta, QStringLiteral("no terminal record: the devices of this till are unknown"));
        co_return std::nullopt;
    }
    auto fetch = ApiCall::run(kDevice, {});
    const std::optional<Json> list = co_await std::move(fetch);
    if (!list)
        co_return std::nullopt;
    // devicesOf runs after ApiCall::run has finished, so its exceptions must be caught and
    // reported here; otherwise they would leave through the task to the caller.
    try {
        co_return devicesOf(*list, terminalId);
    } catch (const std::exception& e) {
        ApiCall::reportOther(kDevice.meta, QString::fromUtf8(e.what()));
    }
    // Reached only after the catch above: one unreadable device gives null, not a partial list.
    co_return std::nullopt;
}

QCoro::Task<InitList<GoodsAugmentEntity>> initGoodsAugmentData() { return ApiCall::run(kAugment, {}); }
QCoro::Task<InitList<GoodsAugmentEntity>> initGoodsRecipeData() { return ApiCall::run(kRecipe, {}); }
QCoro::Task<InitList<CouponInfoTemplateEntity>> initShopCouponData() { return ApiCall::run(kCoupon, {}); }
QCoro::Task<InitList<SalePromotionEntity>> initSalesPromotionData() { return ApiCall::run(kPromotion, {}); }
QCoro::Task<InitList<LabelPrintTemplateConfigEntity>> initLabelTemplateData() { return ApiCall::run(kLabelTemplate, {}); }
} // namespace system_api
