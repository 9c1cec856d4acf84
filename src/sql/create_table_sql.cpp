/*
 * Holds the database schema as data and turns it into SQL text; nothing here runs a statement.
 * Each column list gives the name, the declared type and whether null is refused, and
 * buildCatalogue joins a table name to a pointer to its list and to its look-up indexes.
 * CreateTableSql hands out that catalogue, and TableDef writes the CREATE TABLE and index
 * statements from it. Both can be written for another table name, so that a copy with the same
 * layout can stand beside the original. The table has to exist before its index statements run.
 */
#include "sql/create_table_sql.h"
#include "sql/sql_names.h"
#include <QStringList>

namespace {
// The listing index in buildCatalogue names sort, createdAt, isShowCash, isStock, categoryId and
// searchWord from this list, so renaming or dropping one of them here means changing the index
// text too. coverImg, searchWord and tips refuse null: goods without them need some text there, if
// only an empty one.
const std::vector<ColumnDef> kGoodsColumns = {
    {"id", "TEXT(32)", true},
    {"categoryId", "TEXT(512)", false},
    {"categoryCode", "TEXT(32)", false},
    {"unitName", "TEXT(32)", false},
    {"strategyId", "TEXT(32)", false},
    {"shopId", "TEXT(32)", true},
    {"name", "TEXT(256)", true},
    {"lowPrice", "REAL", true},
    {"packFee", "REAL", true},
    {"lowMemberPrice", "REAL", false},
    {"coverImg", "TEXT(512)", true},
    {"images", "TEXT(2048)", false},
    {"searchWord", "TEXT(512)", true},
    {"tips", "TEXT(256)", true},
    {"status", "INTEGER(1)", true},
    {"typeEnum", "TEXT(13)", true},
    {"isStock", "INTEGER(1)", true},
    {"isMulUnit", "INTEGER(1)", true},
    {"isPauseSale", "INTEGER(1)", true},
    {"pauseNumber", "REAL", false},
    {"enableLabel", "INTEGER(1)", true},
    {"isDel", "INTEGER(1)", true},
    {"salesNumber", "INTEGER(10)", true},
    {"stockNumber", "INTEGER(9)", true},
    {"description", "TEXT(1024)", false},
    {"pluCode", "TEXT(6)", false},
    {"skuSnap", "TEXT(1024)", false},
    {"spuCode", "TEXT(32)", false},
    {"groupSnap", "TEXT(2048)", false},
    {"recipeInfoMap", "TEXT(2048)", false},
    {"sort", "INTEGER(13)", true},
    {"isShowMall", "INTEGER(1)", true},
    {"isShowCash", "INTEGER(1)", true},
    {"shelfSwitch", "INTEGER(1)", true},
    {"shelfLife", "INTEGER(13)", false},
    {"shelfWarnLine", "INTEGER(13)", false},
    {"createdAt", "INTEGER(13)", false},
    {"updatedAt", "INTEGER(13)", false},
};

// As an example of the SQL made from a list, this one starts with id TEXT(32) NOT NULL PRIMARY
// KEY, name TEXT(32) NOT NULL, sort INTEGER(13), with the names quoted.
const std::vector<ColumnDef> kUnitColumns = {
    {"id", "TEXT(32)", true},
    {"name", "TEXT(32)", true},
    {"sort", "INTEGER(13)", false},
    {"isSystem", "INTEGER(1)", false},
    {"ratio", "REAL(8)", false},
    {"type", "TEXT(32)", true},
};

// No column here may be null and none has a default, so an insert has to supply them all.
const std::vector<ColumnDef> kPayTypeColumns = {
    {"id", "TEXT(32)", true},
    {"shopId", "TEXT(32)", true},
    {"isSystem", "INTEGER(1)", true},
    {"isShowShortcut", "INTEGER(1)", true},
    {"payType", "TEXT(32)", true},
    {"payName", "TEXT(32)", true},
    {"isRefundable", "INTEGER(1)", true},
    {"isOpenCashDrawer", "INTEGER(1)", true},
    {"isDisplay", "INTEGER(1)", true},
    {"isIdeal", "INTEGER(1)", true},
    {"sort", "INTEGER(10)", true},
};

// A row may lack goodsId, skuId and spec, but not name, typeEnum, number and price. number is
// REAL, so a part quantity such as 0.5 is kept. There is no time or shop column, so rows cannot be
// narrowed to a period or a shop from this table alone.
const std::vector<ColumnDef> kSaleStatisticColumns = {
    {"id", "TEXT(32)", true},
    {"goodsId", "TEXT(32)", false},
    {"skuId", "TEXT(32)", false},
    {"spec", "TEXT(256)", false},
    {"name", "TEXT(256)", true},
    {"typeEnum", "TEXT(32)", true},
    {"isTakeaway", "INTEGER(1)", false},
    {"isGive", "INTEGER(1)", false},
    {"number", "REAL", true},
    {"price", "REAL", true},
};

// pid and tree refuse null, so a category that has nothing to put there still needs a value in
// both.
const std::vector<ColumnDef> kGoodsCategoryColumns = {
    {"id", "TEXT(32)", true},
    {"pid", "TEXT(32)", true},
    {"tree", "TEXT(512)", true},
    {"categoryCode", "TEXT(32)", false},
    {"pic", "TEXT(512)", false},
    {"shopId", "TEXT(32)", true},
    {"name", "TEXT(128)", true},
    {"style", "TEXT(32)", true},
    {"sort", "INTEGER(10)", true},
    {"isShow", "INTEGER(1)", true},
    {"isShowMall", "INTEGER(1)", true},
    {"createdAt", "INTEGER(13)", false},
    {"updatedAt", "INTEGER(13)", false},
};

// Three tables rest on this list: orders and subOrders use it as it is, and netOrder takes a copy
// with one more column. A column added here therefore reaches all three. totalCostPrice carries
// its default inside the type text, which createStatement copies word for word.
const std::vector<ColumnDef> kOrdersColumns = {
    {"id", "TEXT(32)", true},
    {"masterId", "TEXT(32)", false},
    {"orderNo", "TEXT(32)", true},
    {"shopId", "TEXT(32)", true}, // an id is text: "007" stays "007"
    {"shopSnap", "TEXT(2048)", true},
    {"merchantId", "TEXT(32)", true},
    {"cashierId", "TEXT(32)", true},
    {"cashierSnap", "TEXT(2048)", true},
    {"serialNo", "TEXT(32)", true},
    {"status", "TEXT(16)", true},
    {"isMaster", "INTEGER(1)", true},
    {"isAccepted", "INTEGER(1)", true},
    {"orderType", "TEXT(16)", true},
    {"sendType", "TEXT(16)", true},
    {"productType", "TEXT(16)", true},
    {"cartList", "TEXT(100000)", true},
    {"totalRecipePrice", "REAL(13)", false},
    {"originAmount", "REAL(13)", true},
    {"productAmount", "REAL(13)", true},
    {"payAmount", "REAL(13)", true},
    {"refundAmount", "REAL(13)", true},
    {"amount", "REAL(13)", true},
    {"packFee", "REAL(13)", true},
    {"totalCostPrice", "REAL DEFAULT 0", false},
    {"tableId", "TEXT(32)", false},
    {"familiarizeId", "TEXT(32)", false},
    {"predateOrderId", "TEXT(32)", false},
    {"userCouponId", "TEXT(32)", false},
    {"tableParty", "TEXT(1024)", false},
    {"discountAmount", "REAL(13)", false},
    {"discountAmountList", "TEXT(1024)", false},
    {"memberId", "TEXT(32)", false},
    {"userId", "TEXT(32)", false},
    {"memberSnap", "TEXT(512)", false},
    {"creatorSnap", "TEXT(512)", false},
    {"terminalId", "TEXT(32)", true},
    {"terminalSnap", "TEXT(512)", true},
    {"discountInfo", "TEXT(512)", false},
    {"paymentList", "TEXT(512)", false},
    {"addressSnap", "TEXT(512)", false},
    {"remark", "TEXT(512)", true},
    {"deductScore", "INTEGER(13)", false},
    {"paidTime", "INTEGER(13)", false},
    {"reckonFee", "REAL(13)", false},
    {"reckonHoldTime", "INTEGER(13)", false},
    {"guideId", "TEXT(32)", false},
    {"guideName", "TEXT(32)", false},
    {"claimNo", "TEXT(16)", false},
    {"claimAt", "INTEGER(13)", false},
    {"claimStatus", "INTEGER(1)", false},
    {"createdAt", "INTEGER(13)", false},
    {"updatedAt", "INTEGER(13)", false},
};

// An online order keeps every column of an order, and whether the shop has handled it.
const std::vector<ColumnDef> kNetOrderColumns = [] {
    // A copy, so the extra column stays out of orders and subOrders. kOrdersColumns must be
    // defined above this point in the same source, because these constants are filled in the order
    // they are written and the copy would otherwise be taken from a list not yet built.
    std::vector<ColumnDef> columns = kOrdersColumns;
    columns.push_back({"isHandle", "INTEGER(1)", false});
    return columns;
}();

// Only createdAt and setAsideReason may be null; a record without a type, syncType, route or
// content is refused by the table. The id is the primary key, so the same record cannot be stored
// twice under one id.
const std::vector<ColumnDef> kSyncDataColumns = {
    {"id", "TEXT(32)", true},
    {"type", "TEXT(32)", true},
    {"syncType", "TEXT(32)", true},
    {"isUp", "INTEGER(1)", true},
    {"route", "TEXT(32)", true},
    {"content", "TEXT(4096)", true},
    {"createdAt", "INTEGER(13)", false},
    // Why a record is set aside (syncType "setAside"), for whoever looks into it; not part of
    // the record itself, so never on the wire.
    {"setAsideReason", "TEXT(256)", false},
};

// vendorId, productId and port may be null, so a printer that has only some of them fits in the
// same table. address and connectionType are required for every printer.
const std::vector<ColumnDef> kPrinterDeviceColumns = {
    {"id", "TEXT(32)", true},
    {"shopId", "TEXT(32)", true},
    {"name", "TEXT(128)", true},
    {"address", "TEXT(32)", true},
    {"vendorId", "TEXT(32)", false},
    {"productId", "TEXT(32)", false},
    {"type", "TEXT(32)", true},
    {"subType", "TEXT(32)", true},
    {"connectionType", "TEXT(32)", true},
    {"status", "INTEGER(1)", true},
    {"port", "INTEGER(10)", false},
    {"categoryIds", "TEXT(256)", false},
    {"config", "TEXT(2048)", false},
    {"createdAt", "INTEGER(13)", false},
    {"updatedAt", "INTEGER(13)", false},
};

// productId, barCode and pauseNumber are named by the index definitions below, so a rename has to
// be made there as well. barCode refuses null but is not unique: two SKUs may hold the same code,
// and a look-up by it can return more than one row. A pauseNumber of null means the row is left
// out of the partial index, while 0 is a value and is kept in it.
const std::vector<ColumnDef> kGoodsSkuColumns = {
    {"id", "TEXT(32)", true},
    {"barCode", "TEXT(32)", true},
    {"productId", "TEXT(32)", true},
    {"originPrice", "REAL", false},
    {"costPrice", "REAL", false},
    {"memberPrice", "REAL", false},
    {"memberPrice2", "REAL", false},
    {"memberPrice3", "REAL", false},
    {"memberPrice4", "REAL", false},
    {"firstShared", "REAL", false},
    {"secondShared", "REAL", false},
    {"salePrice", "REAL", true},
    {"stockNumber", "REAL", false},
    {"pauseNumber", "REAL", false},
    {"isExtendUnit", "INTEGER(1)", true},
    {"defaultUnit", "INTEGER(1)", true},
    {"skuUnitName", "TEXT(32)", false},
    {"skuUnitRatio", "REAL", false},
    {"specSnap", "TEXT(128)", false},
    {"coverImg", "TEXT(256)", false},
    {"createdAt", "INTEGER(13)", false},
};

// discountRatio may be null although discountType may not, so code that reads a level has to
// expect a type without a ratio.
const std::vector<ColumnDef> kMemberLevelColumns = {
    {"id", "TEXT(32)", true},
    {"name", "TEXT(32)", true},
    {"amountLine", "REAL(13)", true},
    {"shopId", "TEXT(32)", true},
    {"view", "TEXT(256)", false},
    {"discountType", "TEXT(32)", true},
    {"discountRatio", "REAL(5)", false},
};

// orderId is not unique, so one order can have several payment rows. orders, memberChargeRecord
// and handoverWorkRecord each have a text column that is also called paymentList; those are
// separate from this table, and writing one does not change the other.
const std::vector<ColumnDef> kPaymentListColumns = {
    {"id", "TEXT(32)", true},
    {"orderId", "TEXT(32)", true},
    {"payType", "TEXT(32)", true},
    {"payTypeId", "TEXT(32)", true},
    {"payName", "TEXT(32)", true},
    {"memberId", "TEXT(32)", false},
    {"authCode", "TEXT(32)", false},
    {"amount", "REAL(13)", true},
    {"received", "REAL(13)", true},
    {"changeFee", "REAL(13)", true},
    {"status", "INTEGER(1)", true},
    {"isIdeal", "INTEGER(1)", false},
    {"isPrePay", "INTEGER(1)", false},
    {"isOpenCashDrawer", "INTEGER(1)", true},
    {"tradeNumber", "TEXT(32)", false},
    {"relationId", "TEXT(32)", false},
    {"mainstayId", "TEXT(32)", false},
    {"createdAt", "INTEGER(13)", true},
};

// Both amounts are required, so originAmount has to be filled even when it equals amount.
const std::vector<ColumnDef> kMemberChargeColumns = {
    {"id", "TEXT(32)", true},
    {"name", "TEXT(32)", true},
    {"shopId", "TEXT(32)", true},
    {"originAmount", "REAL(13)", true},
    {"amount", "REAL(13)", true},
};

// Serves two tables, memberChargeRecord and memberCardChargeRecord, so a change here alters both.
// Only relationId may be null; a record without a remark needs an empty text.
const std::vector<ColumnDef> kMemberChargeRecordColumns = {
    {"id", "TEXT(32)", true},
    {"orderNo", "TEXT(32)", true},
    {"paymentList", "TEXT(32)", true},
    {"memberId", "TEXT(32)", true},
    {"memberSnap", "TEXT(1024)", true},
    {"amount", "REAL(13)", true},
    {"payAmount", "REAL(13)", true},
    {"remark", "TEXT(32)", true},
    {"cashierId", "TEXT(32)", true},
    {"relationId", "TEXT(32)", false},
    {"cashierSnap", "TEXT(512)", true},
    {"status", "INTEGER(1)", true},
    {"terminalId", "TEXT(32)", true},
    {"terminalSnap", "TEXT(512)", true},
    {"updatedAt", "INTEGER(13)", true},
    {"createdAt", "INTEGER(13)", true},
};

// expireTime and effectDay may both be null, and the table does not tie either of them to
// effectType. Whoever writes a row has to see that the fitting one is filled.
const std::vector<ColumnDef> kMemberCardConfigColumns = {
    {"id", "TEXT(32)", true},
    {"name", "TEXT(32)", true},
    {"amount", "REAL(13)", true},
    {"number", "INTEGER(13)", true},
    {"type", "TEXT(32)", true},
    {"shopId", "TEXT(32)", true},
    {"effectType", "TEXT(32)", true},
    {"expireTime", "INTEGER(13)", false},
    {"effectDay", "INTEGER(13)", false},
    {"status", "INTEGER(13)", true},
    {"updatedAt", "INTEGER(13)", true},
    {"createdAt", "INTEGER(13)", true},
};

// Only remark may be null. The name and the snapshots are stored in the row itself, so it can be
// read without looking up the card, the member or the cashier.
const std::vector<ColumnDef> kMemberCardVerifyRecordColumns = {
    {"id", "TEXT(32)", true},
    {"cardId", "TEXT(32)", true},
    {"memberId", "TEXT(32)", true},
    {"memberSnap", "TEXT(512)", true},
    {"name", "TEXT(256)", true},
    {"number", "INTEGER(13)", true},
    {"orderId", "TEXT(32)", true},
    {"cashierId", "TEXT(32)", true},
    {"cashierSnap", "TEXT(512)", true},
    {"terminalId", "TEXT(32)", true},
    {"terminalSnap", "TEXT(512)", true},
    {"remark", "TEXT(256)", false},
    {"createdAt", "INTEGER(13)", true},
};

// sort is required here, while in tables it may be null.
const std::vector<ColumnDef> kAreaColumns = {
    {"id", "TEXT(32)", true},
    {"name", "TEXT(256)", true},
    {"shopId", "TEXT(32)", true},
    {"sort", "INTEGER(10)", true},
};

// Only id and name are required. A table may stand without an area, and a query that joins tables
// to area has to allow for a null areaId or it loses those rows.
const std::vector<ColumnDef> kTablesColumns = {
    {"id", "TEXT(32)", true},
    {"name", "TEXT(256)", true},
    {"areaId", "TEXT(32)", false},
    {"amount", "REAL(13)", false},
    {"maxCapacity", "INTEGER(10)", false},
    {"sort", "INTEGER(10)", false},
    {"type", "INTEGER(1)", false},
    {"status", "TEXT(32)", false},
    {"reckonIds", "TEXT(512)", false},
    {"bindProductList", "TEXT(1024)", false},
};

// The first eight columns, up to terminalSnap, are required and all the others may be null. As
// endTime is among the required ones, a row cannot be stored before the end of the period is
// known. A total that was not filled in is null and not 0, which matters to a reader that adds or
// compares them.
const std::vector<ColumnDef> kHandoverWorkRecordColumns = {
    {"id", "TEXT(32)", true},
    {"startTime", "INTEGER(13)", true},
    {"endTime", "INTEGER(13)", true},
    {"shopId", "TEXT(32)", true},
    {"cashierId", "TEXT(32)", true},
    {"cashierSnap", "TEXT(512)", true},
    {"terminalId", "TEXT(32)", true},
    {"terminalSnap", "TEXT(512)", true},
    {"prepareAmount", "REAL(13)", false},
    {"totalTurnoverAmount", "REAL(13)", false},
    {"receivedAmount", "REAL(13)", false},
    {"totalOrderNumber", "INTEGER(13)", false},
    {"totalOrderAmount", "REAL(13)", false},
    {"realCashAmount", "REAL(13)", false},
    {"totalRefundOrderNumber", "INTEGER(13)", false},
    {"totalRefundOrderAmount", "REAL(13)", false},
    {"cashPayAmount", "REAL(13)", false},
    {"cashPayNumber", "INTEGER(13)", false},
    {"wechatPayAmount", "REAL(13)", false},
    {"wechatPayNumber", "INTEGER(13)", false},
    {"aliPayAmount", "REAL(13)", false},
    {"aliPayNumber", "INTEGER(13)", false},
    {"cloudPayAmount", "REAL(13)", false},
    {"cloudPayNumber", "INTEGER(13)", false},
    {"bankPayAmount", "REAL(13)", false},
    {"bankPayNumber", "INTEGER(13)", false},
    {"otherPayAmount", "REAL(13)", false},
    {"otherPayNumber", "INTEGER(13)", false},
    {"memberDepositAmount", "REAL(13)", false},
    {"memberDepositNumber", "INTEGER(13)", false},
    {"memberChargeOrderAmount", "REAL(13)", false},
    {"memberChargeOrderNumber", "INTEGER(13)", false},
    {"toZeroAmount", "REAL(13)", false},
    {"discountAmount", "REAL(13)", false},
    {"memberDiscountAmount", "REAL(13)", false},
    {"totalDiscountAmount", "REAL(13)", false},
    {"remark", "TEXT(512)", false},
    {"productList", "TEXT(2048)", false},
    {"memberPayAmount", "TEXT(512)", false},
    {"memberPayNumber", "INTEGER(13)", false},
    {"paymentList", "TEXT(2048)", false},
    {"saleTypeList", "TEXT(2048)", false},
};

// The booking keeps tableName beside tableId, so renaming the table does not change the bookings
// already stored. userId and memberId may be null, but name and telephone may not, so a guest
// without an account can still be booked.
const std::vector<ColumnDef> kTableSubscribeColumns = {
    {"id", "TEXT(32)", true},
    {"shopId", "TEXT(32)", true},
    {"tableId", "TEXT(32)", true},
    {"tableName", "TEXT(32)", true},
    {"userId", "TEXT(32)", false},
    {"memberId", "TEXT(32)", false},
    {"theDay", "TEXT(32)", true},
    {"accurateTime", "INTEGER(13)", true},
    {"persons", "INTEGER(10)", true},
    {"name", "TEXT(32)", true},
    {"telephone", "TEXT(11)", true},
    {"status", "TEXT(64)", true},
    {"leftMessage", "TEXT(512)", false},
    {"remark", "TEXT(512)", false},
    {"prePayAmount", "REAL(13)", true},
    {"payType", "TEXT(13)", true},
    {"updatedAt", "INTEGER(13)", true},
    {"createdAt", "INTEGER(13)", true},
};

// Apart from id, title, type and shopId each column may be null, so a rule can leave out the parts
// it does not use, such as the service fee. Readers must treat a missing limit or step as absent
// and not take it for a number.
const std::vector<ColumnDef> kTableReckonRulesColumns = {
    {"id", "TEXT(32)", true},
    {"title", "TEXT(128)", true},
    {"type", "TEXT(32)", true},
    {"maxAmount", "REAL(32)", false},
    {"shopId", "TEXT(32)", true},
    {"reckonRules", "TEXT(1024)", false},
    {"status", "INTEGER(1)", false},
    {"startMinute", "INTEGER(10)", false},
    {"startAmount", "REAL(10)", false},
    {"exceedType", "INTEGER(10)", false},
    {"exceedPerHour", "INTEGER(10)", false},
    {"exceedSpanRule", "TEXT(1024)", false},
    {"hasServiceFee", "INTEGER(10)", false},
    {"serviceFeeMax", "REAL(10)", false},
    {"serviceFeeRules", "TEXT(1024)", false},
};

// status may be null here. In SQL a null is neither equal nor unequal to 1, so a filter on status
// = 1 and one on status <> 1 both pass over such a row.
const std::vector<ColumnDef> kGoodsAugmentColumns = {
    {"id", "TEXT(32)", true},
    {"name", "TEXT(256)", true},
    {"number", "INTEGER(2)", true},
    {"content", "TEXT(2048)", false},
    {"sort", "INTEGER(10)", false},
    {"status", "INTEGER(1)", false},
};

// One wide row serves promotions of different kinds: beyond id, title, merchantId and the two
// times, each column may be null and is filled only where it applies. A null limitNumber or
// limitAmount is therefore not the same as a limit of 0. The row belongs to a merchantId and has
// no shopId.
const std::vector<ColumnDef> kSalePromotionColumns = {
    {"id", "TEXT(32)", true},
    {"title", "TEXT(256)", true},
    {"merchantId", "TEXT(32)", true},
    {"supportCashier", "INTEGER(13)", false},
    {"supportMiniapp", "INTEGER(13)", false},
    {"status", "INTEGER(13)", false},
    {"allSelect", "INTEGER(13)", false},
    {"isCycle", "INTEGER(32)", false},
    {"periodType", "TEXT(32)", false},
    {"relationList", "TEXT(2048)", false},
    {"overlying", "TEXT(2048)", false},
    {"periodDay", "TEXT(2048)", false},
    {"periodTime", "TEXT(2048)", false},
    {"discountType", "TEXT(32)", false},
    {"specifyType", "TEXT(32)", false},
    {"discountRatio", "REAL(13)", false},
    {"discountAmount", "REAL(13)", false},
    {"startAt", "INTEGER(13)", false},
    {"expireAt", "INTEGER(13)", false},
    {"limitNumber", "REAL(13)", false},
    {"limitAmount", "REAL(13)", false},
    {"ratioConfig", "TEXT(2048)", false},
    {"extraAmount", "REAL(13)", false},
    {"fixedAmount", "REAL(13)", false},
    {"giveNumber", "INTEGER(13)", false},
    {"conditionRules", "TEXT(2048)", false},
    {"giveRelationList", "TEXT(2048)", false},
    {"relationType", "TEXT(32)", false},
    {"relationSnap", "TEXT(32)", false},
    {"matchCrowdType", "TEXT(32)", false},
    {"matchCrowd", "TEXT(2048)", false},
    {"scoreRatio", "REAL(10)", false},
    {"detail", "TEXT(2048)", false},
    {"smsNotify", "TEXT(32)", false},
    {"minNumberPerOrder", "INTEGER(5)", false},
    {"maxNumberPerOrder", "INTEGER(5)", false},
    {"createdAt", "INTEGER(13)", true},
    {"updatedAt", "INTEGER(13)", true},
};

// Only name and intervalType may be null; the sizes and the content are needed for a template to
// be stored at all.
const std::vector<ColumnDef> kLabelPrintTemplateColumns = {
    {"id", "TEXT(32)", true},
    {"name", "TEXT(128)", false},
    {"shopId", "TEXT(32)", true},
    {"width", "INTEGER(3)", true},
    {"height", "INTEGER(3)", true},
    {"interValue", "INTEGER(3)", true},
    {"content", "TEXT(1024)", true},
    {"intervalType", "TEXT(32)", false},
    {"createdAt", "INTEGER(13)", true},
    {"updatedAt", "INTEGER(13)", true},
};

// The sale columns and the service columns mirror each other: a flag and a type that are required,
// then two REAL values that may be null. A clerk with isSale 0 still needs a saleType.
const std::vector<ColumnDef> kSaleClerkColumns = {
    {"id", "TEXT(32)", true},
    {"shopId", "TEXT(32)", true},
    {"merchantId", "TEXT(32)", true},
    {"telephone", "TEXT(128)", false},
    {"name", "TEXT(128)", false},
    {"status", "INTEGER(1)", true},
    {"code", "TEXT(128)", false},
    {"isSale", "INTEGER(1)", true},
    {"saleType", "INTEGER(1)", true},
    {"saleMember", "REAL(13)", false},
    {"saleSporadic", "REAL(13)", false},
    {"isService", "INTEGER(1)", true},
    {"serviceType", "INTEGER(1)", true},
    {"serviceMember", "REAL(13)", false},
    {"serviceSporadic", "REAL(13)", false},
    {"achievementAmount", "INTEGER(13)", false},
    {"discipleNumber", "INTEGER(13)", false},
    {"createdAt", "INTEGER(13)", true},
    {"updatedAt", "INTEGER(13)", true},
};

// startAt and endAt may be null. A comparison with null is never true in SQL, so a query for the
// entries of a given moment has to test for null separately if an open end is to count.
const std::vector<ColumnDef> kGoodsTimeSpanShowColumns = {
    {"id", "TEXT(32)", true},
    {"title", "TEXT(32)", true},
    {"shopId", "TEXT(32)", true},
    {"relationType", "TEXT(32)", true},
    {"relationSnap", "TEXT(1024)", false},
    {"startAt", "INTEGER(13)", false},
    {"endAt", "INTEGER(13)", false},
    {"status", "INTEGER(1)", true},
    {"periodType", "TEXT(32)", false},
    {"periodTime", "TEXT(32)", false},
    {"periodDay", "TEXT(32)", false},
    {"sort", "INTEGER(13)", false},
    {"updatedAt", "INTEGER(13)", true},
    {"createdAt", "INTEGER(13)", true},
};

// The row has its own id and also a required templateId. Only id is the key, so the table accepts
// several rows with the same templateId.
const std::vector<ColumnDef> kCouponTemplateColumns = {
    {"id", "TEXT(32)", true},
    {"status", "INTEGER(1)", true},
    {"templateId", "TEXT(32)", true},
    {"title", "TEXT(32)", true},
    {"shopId", "TEXT(32)", true},
    {"fromTime", "INTEGER(13)", false},
    {"toTime", "INTEGER(13)", false},
    {"number", "INTEGER(13)", false},
    {"limitNumber", "INTEGER(13)", false},
    {"leftNumber", "INTEGER(13)", false},
    {"amount", "REAL(13)", false},
    {"limitAmount", "REAL(13)", false},
    {"isShow", "TEXT(32)", false},
    {"getType", "", true},
    {"type", "INTEGER(1)", false},
    {"ratio", "REAL(13)", false},
    {"maxRatioAmount", "REAL(13)", false},
    {"track", "TEXT(32)", false},
    {"effectType", "INTEGER(1)", false},
    {"effectDays", "INTEGER(13)", false},
    {"relationList", "TEXT(1024)", false},
    {"classType", "TEXT(32)", false},
    {"furnishMeal", "INTEGER(13)", false},
    {"furnishExpress", "INTEGER(13)", false},
    {"furnishDraw", "INTEGER(13)", false},
    {"furnishVir", "INTEGER(13)", false},
    {"updatedAt", "INTEGER(13)", true},
    {"createdAt", "INTEGER(13)", true},
};

// This list belongs to printer_task_record, whose name is written with underscores, unlike the
// other tables. CreateTableSql::table compares names exactly, so a search for printerTaskRecord
// finds nothing.
const std::vector<ColumnDef> kPrinterTaskRecordColumns = {
    {"id", "TEXT(32)", true},
    {"type", "TEXT(32)", true},
    {"printType", "TEXT(32)", false},
    {"printerName", "TEXT(32)", true},
    {"content", "TEXT(2048)", true},
    {"operator", "TEXT(32)", false},
    {"status", "INTEGER(1)", true},
    {"updatedAt", "INTEGER(13)", true},
    {"createdAt", "INTEGER(13)", true},
    {"printerStatus", "TEXT", false},
};

// What this till itself took in (TillMarkSqlService): the orders it closed, accepted or refunded
// and the prepayments it took, by id. Only here, never in a record: the orders stay as written.
const std::vector<ColumnDef> kTillMarkColumns = {
    {"id", "TEXT(64)", true},
    {"kind", "TEXT(16)", true},
    {"createdAt", "INTEGER(13)", true},
};

std::vector<TableDef> buildCatalogue()
{
    // Look-up indexes: a bar-code scan and the SKUs of a goods page must not scan a catalogue of
    // 100,000 SKUs.
    std::vector<IndexDef> skuIndexes{{"productId", "productId"}, {"barCode", "barCode"}};
    // The goods lists walk this in their order and test their filters on it, reading only the
    // rows of the page.
    std::vector<IndexDef> goodsIndexes{{"listing", "sort DESC, createdAt DESC, isShowCash, isStock, categoryId, searchWord"}};
    // The order here is the order in which getAllTables returns the statements. Only the address
    // of each column list is stored, so tables given the same list share it, and the lists must
    // live as long as the catalogue, which they do as constants of this source. A new table needs
    // its column list above and an entry here, or it is never created from this catalogue.
    return {
        {QStringLiteral("goods"), &kGoodsColumns, goodsIndexes},
        {QStringLiteral("unit"), &kUnitColumns, {}},
        {QStringLiteral("payType"), &kPayTypeColumns, {}},
        {QStringLiteral("saleStatistic"), &kSaleStatisticColumns, {}},
        {QStringLiteral("goodsCategory"), &kGoodsCategoryColumns, {}},
        {QStringLiteral("orders"), &kOrdersColumns, {}},
        {QStringLiteral("netOrder"), &kNetOrderColumns, {}},
        {QStringLiteral("syncData"), &kSyncDataColumns, {}},
        {QStringLiteral("printerDevice"), &kPrinterDeviceColumns, {}},
        {QStringLiteral("goodsSku"), &kGoodsSkuColumns, skuIndexes},
        {QStringLiteral("memberLevel"), &kMemberLevelColumns, {}},
        {QStringLiteral("paymentList"), &kPaymentListColumns, {}},
        {QStringLiteral("memberCharge"), &kMemberChargeColumns, {}},
        {QStringLiteral("memberChargeRecord"), &kMemberChargeRecordColumns, {}},
        {QStringLiteral("memberCardChargeRecord"), &kMemberChargeRecordColumns, {}},
        {QStringLiteral("memberCardConfig"), &kMemberCardConfigColumns, {}},
        {QStringLiteral("memberCardVerifyRecord"), &kMemberCardVerifyRecordColumns, {}},
        {QStringLiteral("subOrders"), &kOrdersColumns, {}},
        {QStringLiteral("area"), &kAreaColumns, {}},
        {QStringLiteral("tables"), &kTablesColumns, {}},
        {QStringLiteral("handoverWorkRecord"), &kHandoverWorkRecordColumns, {}},
        {QStringLiteral("tableSubscribe"), &kTableSubscribeColumns, {}},
        {QStringLiteral("tableReckonRules"), &kTableReckonRulesColumns, {}},
        {QStringLiteral("goodsAugment"), &kGoodsAugmentColumns, {}},
        {QStringLiteral("salePromotion"), &kSalePromotionColumns, {}},
        {QStringLiteral("labelPrintTemplate"), &kLabelPrintTemplateColumns, {}},
        {QStringLiteral("saleClerk"), &kSaleClerkColumns, {}},
        {QStringLiteral("goodsTimeSpanShow"), &kGoodsTimeSpanShowColumns, {}},
        {QStringLiteral("couponTemplate"), &kCouponTemplateColumns, {}},
        {QStringLiteral("printer_task_record"), &kPrinterTaskRecordColumns, {}},
        {QStringLiteral("tillMark"), &kTillMarkColumns, {}},
    };
}
} // namespace

// Walks the list from the front and compares exactly, so case counts: categoryid is not found in
// goods, categoryId is.
bool TableDef::hasColumn(const QString& column) const
{
    for (const ColumnDef& c : *columns)
        if (column == QLatin1String(c.name))
            return true;
    return false;
}

// The names come in the order of the list, which is also the column order of createStatement. Code
// that pairs values with columns by position can rely on that for a table created from this list.
std::vector<QString> TableDef::columnNames() const
{
    std::vector<QString> out;
    out.reserve(columns->size());
    for (const ColumnDef& c : *columns)
        out.push_back(QString::fromLatin1(c.name));
    return out;
}

// Writes the definition for the table's own name, or for asName when that is not empty. Only
// types, NOT NULL and the primary key are declared. There are no foreign keys, so the database
// itself does not stop a row from pointing to an id that is gone.
QString TableDef::createStatement(const QString& asName) const
{
    QStringList defs;
    for (const ColumnDef& c : *columns) {
        QString d = SqlNames::quote(QString::fromLatin1(c.name));
        // An empty type is left out together with its space, and the column is declared by name
        // alone.
        if (*c.type)
            d += QLatin1Char(' ') + QLatin1String(c.type);
        if (c.notNull)
            d += QLatin1String(" NOT NULL");
        // defs is still empty only for the first column, so the first entry of a list becomes the
        // primary key. id must stay at the front: a column put before it would take over the key.
        if (defs.isEmpty())
            d += QLatin1String(" PRIMARY KEY");
        defs << d;
    }
    // IF NOT EXISTS leaves a table that is already there as it is, so a column added to a list
    // does not reach an existing table through this statement. Both values go into one arg call,
    // which fills the places in a single pass; a percent sign inside a definition is not taken for
    // a place to fill.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(SqlNames::quote(asName.isEmpty() ? name : asName), defs.join(QStringLiteral(", ")));
}

namespace {
// Partial indexes: a table's few rows that match are found without a walk over all of them (the
// limited SKUs of the sell-out page, cleared all at once).
struct PartialIndex {
    // The plain catalogue name, compared with TableDef::name and not with the name of a copy.
    const char* table;
    // Joined to the table name with an underscore, so it must differ from the suffixes of the
    // table's other indexes; otherwise the later DROP would remove the earlier index.
    const char* suffix;
    const char* columns;
    // Pasted into the statement as it stands, so it has to be valid SQL. The database can use the
    // index only for queries whose own condition implies this one.
    const char* where;
};
// goods has a pauseNumber column too, but only goodsSku gets this index.
const PartialIndex kPartialIndexes[] = {{"goodsSku", "paused", "pauseNumber", "pauseNumber IS NOT NULL"}};
} // namespace

// Returns the statements in pairs, a DROP and then its CREATE, to be run in this order. goodsSku
// gives six: two each for productId, barCode and paused. goods gives two, and a table without
// indexes gives an empty list. Running them again is possible and builds the indexes anew.
std::vector<QString> TableDef::indexStatements(const QString& asName) const
{
    const QString t = asName.isEmpty() ? name : asName;
    std::vector<QString> out;
    for (const IndexDef& i : indexes) {
        // The index name contains the name of the table it is made for, so goodsSku gets
        // goodsSku_productId, while a copy called copy1 would get copy1_productId. The two do not
        // collide when both tables exist at once.
        const QString idx = SqlNames::quote(t + QLatin1Char('_') + QLatin1String(i.suffix));
        // An index of that name may still sit on a renamed copy: it moves to this table.
        out.push_back(QStringLiteral("DROP INDEX IF EXISTS %1").arg(idx));
        // The CREATE has no IF NOT EXISTS, so it fails if the DROP before it was skipped and the
        // name is still taken. The column text goes in unquoted because it may hold a whole list
        // with directions, such as sort DESC, createdAt DESC.
        out.push_back(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(idx, SqlNames::quote(t), QLatin1String(i.columns)));
    }
    for (const PartialIndex& p : kPartialIndexes) {
        // The test uses name and not t, so a copy under another name gets the partial index as
        // well.
        if (name != QLatin1String(p.table))
            continue;
        const QString idx = SqlNames::quote(t + QLatin1Char('_') + QLatin1String(p.suffix));
        out.push_back(QStringLiteral("DROP INDEX IF EXISTS %1").arg(idx));
        // The same pair as above with the condition added, so for goodsSku only rows whose
        // pauseNumber is set enter the index.
        out.push_back(QStringLiteral("CREATE INDEX %1 ON %2 (%3) WHERE %4").arg(idx, SqlNames::quote(t), QLatin1String(p.columns), QLatin1String(p.where)));
    }
    return out;
}

// The catalogue is built on the first call and kept until the program ends, so references and
// pointers into it stay valid.
const std::vector<TableDef>& CreateTableSql::tables()
{
    static const std::vector<TableDef> all = buildCatalogue();
    return all;
}

// Returns null for a name that is not in the catalogue, so the caller has to test the result
// before using it. The pointer leads into the shared catalogue and must not be deleted.
const TableDef* CreateTableSql::table(const QString& name)
{
    for (const TableDef& t : tables())
        if (t.name == name)
            return &t;
    return nullptr;
}

// Pairs each table name with its CREATE TABLE statement, in catalogue order. The indexes are not
// included; they come from indexStatements of each table and have to be run separately.
std::vector<std::pair<QString, QString>> CreateTableSql::getAllTables()
{
    std::vector<std::pair<QString, QString>> out;
    for (const TableDef& t : tables())
        out.emplace_back(t.name, t.createStatement());
    return out;
}
