/*
 * Gives every enumerator below a table row pairing it with the text kept in records and, for many
 * enums, a Chinese label. Because records hold the text and not the number, changing a quoted name
 * cuts off records that already carry the old one, while a label can change freely. The same text
 * can occur in several enums with different meanings, so a lookup has to use the enum its field
 * belongs to: "closed" is a finished order in OrderStatus but a table state in TableStatus. A new
 * enumerator needs both the enum entry and its row.
 */
#pragma once
// The kinds and states of the business objects. Records hold the stored name (enumName) and
// screens show the label (Utils::getEnumDesc<E>(name)); a name no entry stores gives "Error".
// The business mode (AppVerType) and the route names (RouteType) live in common/.
#include "common/enum_meta.h"

// ---- Orders and discounts

enum class OrderStatus { init, closed, cancelled, poster, refund, merge, opening, unpaid, subscribe };
// init has value 0, so a value-initialised OrderStatus is a new order. "opening" and "subscribe"
// are also TableStatus names, but there they describe the table, not the order on it.
KV_ENUM_TABLE(OrderStatus,
    {OrderStatus::init, "init", "初始化"},
    {OrderStatus::closed, "closed", "已完结"},
    {OrderStatus::cancelled, "cancelled", "已取消"},
    {OrderStatus::poster, "poster", "挂单"},
    {OrderStatus::refund, "refund", "退单"},
    {OrderStatus::merge, "merge", "已合单"},
    {OrderStatus::opening, "opening", "开台"},
    {OrderStatus::unpaid, "unpaid", "待支付"},
    {OrderStatus::subscribe, "subscribe", "预订"});

// Says where an order came from; how the goods reach the customer is a separate choice,
// OrderSendType.
enum class OrderType { cashier, memberCharge, miniapp };
// "memberCharge" is also a SyncDataType and an EventNoticeReplyType name; here it marks an order
// that tops up a member's balance.
KV_ENUM_TABLE(OrderType,
    {OrderType::cashier, "cashier", "收银台订单"},
    {OrderType::memberCharge, "memberCharge", "充值订单"},
    {OrderType::miniapp, "miniapp", "小程序订单"});

enum class OrderSendType { normal, post, takeaway, takeself, table, munchies };
// "table" and "takeaway" recur in SyncDataType and SubGoodsType with shorter labels, so looking
// them up in the wrong enum still succeeds but shows the wrong wording.
KV_ENUM_TABLE(OrderSendType,
    {OrderSendType::normal, "normal", "普通订单"},
    {OrderSendType::post, "post", "快递订单"},
    {OrderSendType::takeaway, "takeaway", "外卖订单"},
    {OrderSendType::takeself, "takeself", "自提订单"},
    {OrderSendType::table, "table", "房台订单"},
    {OrderSendType::munchies, "munchies", "快餐订单"});

// Names the source of a price cut, from member benefits and promotions to points and rounding off
// the small change.
enum class DiscountType {
    memberDiscount, memberRatio, wipeZero, discount, saleDiscount, coupon, reduction, cheapFree, present,
    score, product, productDiscount, intervalDiscount, refundOrder
};
// discount and saleDiscount share one label, so a screen cannot tell them apart and code has to
// compare the stored names. The intervalDiscount label is a pattern: with M = 2 and N = 5 it reads
// as the second piece at five tenths of its price, not five tenths off every piece.
KV_ENUM_TABLE(DiscountType,
    {DiscountType::memberDiscount, "memberDiscount", "会员优惠"},
    {DiscountType::memberRatio, "memberRatio", "会员折扣优惠"},
    {DiscountType::wipeZero, "wipeZero", "抺零"},
    {DiscountType::discount, "discount", "折扣"},
    {DiscountType::saleDiscount, "saleDiscount", "折扣"},
    {DiscountType::coupon, "coupon", "优惠券"},
    {DiscountType::reduction, "reduction", "满减"},
    {DiscountType::cheapFree, "cheapFree", "低价赠"},
    {DiscountType::present, "present", "买几送几"},
    {DiscountType::score, "score", "积分抵扣"},
    {DiscountType::product, "product", "商品特价"},
    {DiscountType::productDiscount, "productDiscount", "商品优惠"},
    {DiscountType::intervalDiscount, "intervalDiscount", "第M件N折"},
    {DiscountType::refundOrder, "refundOrder", "优惠退单"});

// What a promotion's, a time-span rule's or a coupon's relation list names.
enum class RelationType { product, category };
// No labels here: the names only tell whether the ids in a relation list are to be matched against
// goods or against categories.
KV_ENUM_TABLE(RelationType, {RelationType::product, "product"}, {RelationType::category, "category"});

// ---- Payments and members

enum class PayType {
    // virtual_ carries an underscore because virtual is a C++ keyword; the stored name has none.
    scanCode, deposit, mingLi, cash, wechatPay, aliPay, bank, virtual_, accounting, cloudQkPay, cardPay, verifyPay
};
// deposit and mingLi are both labelled as stored-value payment, so a total grouped by label merges
// them while one grouped by stored name keeps them apart. accounting puts the amount on a
// customer's account instead of collecting it at once.
KV_ENUM_TABLE(PayType,
    {PayType::scanCode, "scanCode", "扫码支付"},
    {PayType::deposit, "deposit", "储值支付"},
    {PayType::mingLi, "mingLi", "储值支付"},
    {PayType::cash, "cash", "现金支付"},
    {PayType::wechatPay, "wechatPay", "微信支付"},
    {PayType::aliPay, "aliPay", "支付宝支付"},
    {PayType::bank, "bank", "银行卡支付"},
    {PayType::virtual_, "virtual", "自定义支付"},
    {PayType::accounting, "accounting", "挂帐"},
    {PayType::cloudQkPay, "cloudQkPay", "云闪付"},
    {PayType::cardPay, "cardPay", "会员卡支付"},
    {PayType::verifyPay, "verifyPay", "验证码支付"});

// success has value 0, so PayStatusType{} already means paid; set a variable of this type
// explicitly before it is read.
enum class PayStatusType { success, userPaying, payError };
// userPaying is neither outcome yet: treat it as pending, not as a failure.
KV_ENUM_TABLE(PayStatusType,
    {PayStatusType::success, "success", "支付成功"},
    {PayStatusType::userPaying, "userPaying", "支付进行中"},
    {PayStatusType::payError, "payError", "支付失败"});

enum class MemberWalletType { readjust, consume, refund, chargeBack, charge };
// refund and chargeBack are different events: the first belongs to a returned order, the second to
// a returned top-up.
KV_ENUM_TABLE(MemberWalletType,
    {MemberWalletType::readjust, "readjust", "后台调整"},
    {MemberWalletType::consume, "consume", "消费"},
    {MemberWalletType::refund, "refund", "退单"},
    {MemberWalletType::chargeBack, "chargeBack", "充值退单"},
    {MemberWalletType::charge, "charge", "充值"});

// ---- Goods

enum class GoodsType { normal, sku, group, weight, currentPrice, saleGroup, timeCharge, portion };
// These names fill typeEnum of goods and cart lines, where "normal" is the default. group and
// saleGroup are separate kinds despite their similar labels.
KV_ENUM_TABLE(GoodsType,
    {GoodsType::normal, "normal", "普通"},
    {GoodsType::sku, "sku", "多规格"},
    {GoodsType::group, "group", "组合"},
    {GoodsType::weight, "weight", "称重"},
    {GoodsType::currentPrice, "currentPrice", "时价"},
    {GoodsType::saleGroup, "saleGroup", "组"},
    {GoodsType::timeCharge, "timeCharge", "计时"},
    {GoodsType::portion, "portion", "份"});

// Special kinds of a cart line; a gift line's discountDesc is the label of give.
enum class SubGoodsType { give, book, takeaway };
// GoodsType says what the goods are, this says how the line is sold, so a weighed item can also be
// a gift.
KV_ENUM_TABLE(SubGoodsType,
    {SubGoodsType::give, "give", "赠送"},
    {SubGoodsType::book, "book", "预订"},
    {SubGoodsType::takeaway, "takeaway", "外卖"});

// ---- Tables and reservations

enum class TableStatus { opening, closed, subscribe };
// All three names also exist in OrderStatus, so the text alone does not show whether a value
// describes a table or an order.
KV_ENUM_TABLE(TableStatus,
    {TableStatus::opening, "opening"}, {TableStatus::closed, "closed"}, {TableStatus::subscribe, "subscribe"});

enum class TableSubscribeStatus { cancel, waitEffectuate, effectuate, expire };
// The label of effectuate says the reservation has been used, not merely that it is in force;
// waitEffectuate is the state before that.
KV_ENUM_TABLE(TableSubscribeStatus,
    {TableSubscribeStatus::cancel, "cancel", "已取消"},
    {TableSubscribeStatus::waitEffectuate, "waitEffectuate", "待生效"},
    {TableSubscribeStatus::effectuate, "effectuate", "已使用"},
    {TableSubscribeStatus::expire, "expire", "已超时"});

// ---- Sync

// The kind of a sync record. device is stored as "deviceEvent" (so a label lookup of "device"
// gives "Error"); productAugment and productRecipe have a label but no stored name, and
// backCheckoutEvent neither.
enum class SyncDataType {
    orderEvent, subOrderEvent, tableSubscribe, product, category, payType, currency, shop, tableSubscribeConfig,
    stock, handoverWork, memberLevel, memberChargeConfig, memberChange, memberCardConfig, area, table, device,
    deviceEvent, eventAcceptOrder, refundTableAllOrder, printerEvent, labelTemplateConfig, shopQueueRules,
    productPause, memberCharge, productAugment, productRecipe, backCheckoutEvent
};
// device and deviceEvent write the same text, so a record read back cannot show which of them was
// meant; compare stored names rather than enumerators. The rows ending in false are the ones
// without a stored name: looking up "productRecipe" finds nothing although the row has a label.
KV_ENUM_TABLE(SyncDataType,
    {SyncDataType::orderEvent, "orderEvent", "订单"},
    {SyncDataType::subOrderEvent, "subOrderEvent", "子订单"},
    {SyncDataType::tableSubscribe, "tableSubscribe", "房台预订"},
    {SyncDataType::product, "product", "商品"},
    {SyncDataType::category, "category", "商品分类"},
    {SyncDataType::payType, "payType", "支付方式"},
    {SyncDataType::currency, "currency", "收银配置"},
    {SyncDataType::shop, "shop", "店铺"},
    {SyncDataType::tableSubscribeConfig, "tableSubscribeConfig", "预订配置"},
    {SyncDataType::stock, "stock", "库存变动"},
    {SyncDataType::handoverWork, "handoverWork", "交班"},
    {SyncDataType::memberLevel, "memberLevel", "会员等级"},
    {SyncDataType::memberChargeConfig, "memberChargeConfig", "会员充值预设"},
    {SyncDataType::memberChange, "memberChange", "会员信息变动"},
    {SyncDataType::memberCardConfig, "memberCardConfig", "会员次卡模板"},
    {SyncDataType::area, "area", "店铺区域"},
    {SyncDataType::table, "table", "店铺房台"},
    {SyncDataType::device, "deviceEvent", "外接设备"},
    {SyncDataType::deviceEvent, "deviceEvent", "外接设备"},
    {SyncDataType::eventAcceptOrder, "eventAcceptOrder", "接单"},
    {SyncDataType::refundTableAllOrder, "refundTableAllOrder", "房台整单退"},
    {SyncDataType::printerEvent, "printerEvent", "订单打印"},
    {SyncDataType::labelTemplateConfig, "labelTemplateConfig", "标签模板配置"},
    {SyncDataType::shopQueueRules, "shopQueueRules", "取餐配置"},
    {SyncDataType::productPause, "productPause", "商品沽清"},
    {SyncDataType::memberCharge, "memberCharge", "会员手机端储值"},
    {SyncDataType::productAugment, "productAugment", "加料", false},
    {SyncDataType::productRecipe, "productRecipe", "做法", false},
    {SyncDataType::backCheckoutEvent, "backCheckoutEvent", nullptr, false});

// The "type" of the acknowledgement sent for a pushed change.
enum class EventNoticeReplyType { order, memberCharge };
// Only two kinds of change have a reply type, far fewer than SyncDataType lists, and "order" is
// not a SyncDataType name, so a sync name cannot simply be passed on as the reply type.
KV_ENUM_TABLE(EventNoticeReplyType,
    {EventNoticeReplyType::order, "order"}, {EventNoticeReplyType::memberCharge, "memberCharge"});

// ---- Devices and printing

// A printer device's "type": one the till drives, or a cloud printer printed through the backend.
enum class DeviceType { printer, ylyPrinter, yxyPrinter, fePrinter };
// Covers printers only. The device table also holds the types "weight" and "comLed", which have no
// entry here, so check for those before looking a device's type up in this enum.
KV_ENUM_TABLE(DeviceType,
    {DeviceType::printer, "printer"}, {DeviceType::ylyPrinter, "ylyPrinter"},
    {DeviceType::yxyPrinter, "yxyPrinter"}, {DeviceType::fePrinter, "fePrinter"});

// A printer device's "subType".
enum class PrinterType { cash, kitchen, label };
// A device's subType can also be "priceLabel" or "public"; neither has an entry here.
KV_ENUM_TABLE(PrinterType, {PrinterType::cash, "cash"}, {PrinterType::kitchen, "kitchen"}, {PrinterType::label, "label"});

enum class ConnectType { bluetooth, usb, network, serialPort };
// The stored names are the values of a device's connectionType, whose default is "network".
KV_ENUM_TABLE(ConnectType,
    {ConnectType::bluetooth, "bluetooth", "蓝牙"},
    {ConnectType::usb, "usb", "USB"},
    {ConnectType::network, "network", "网络"},
    {ConnectType::serialPort, "serialPort", "串口"});

enum class PrinterModel { normal, one, category, share };
// By their labels, one gives a ticket per dish, category a ticket per goods category and share a
// ticket per portion, so one and share differ once a dish is ordered more than once.
KV_ENUM_TABLE(PrinterModel,
    {PrinterModel::normal, "normal", "普通出单"},
    {PrinterModel::one, "one", "一品一单"},
    {PrinterModel::category, "category", "分类出单"},
    {PrinterModel::share, "share", "一份一单"});

enum class FontSizeType { size2, size3, size4 };
// The digit belongs to the name only: size2 has the numeric value 0 and size4 the value 2, so
// never cast the enumerator to get a size.
KV_ENUM_TABLE(FontSizeType,
    {FontSizeType::size2, "size2", "小号"},
    {FontSizeType::size3, "size3", "中号"},
    {FontSizeType::size4, "size4", "大号"});

enum class PrintType { preOrder, subOrder, repair, urgency };
// Without labels, these names serve code and records, not screens.
KV_ENUM_TABLE(PrintType,
    {PrintType::preOrder, "preOrder"}, {PrintType::subOrder, "subOrder"},
    {PrintType::repair, "repair"}, {PrintType::urgency, "urgency"});

enum class WeightModel { auto_ };
// The underscore in auto_ avoids the C++ keyword; the stored name is plain "auto".
KV_ENUM_TABLE(WeightModel, {WeightModel::auto_, "auto", "自动取重"});

enum class WeightBank { dahua, dinjian };
// The stored names match the brands kept in a scale's vendorId.
KV_ENUM_TABLE(WeightBank, {WeightBank::dahua, "dahua", "大华ACS-A"}, {WeightBank::dinjian, "dinjian", "顶尖"});

enum class WeightProtocol { public_ };
// public is a keyword too, hence public_; "public" is what records hold.
KV_ENUM_TABLE(WeightProtocol, {WeightProtocol::public_, "public", "通用"});

// ---- Label templates

enum class LabelComponentType {
    // Most components print a value of the order or goods; line and text are the ones named for no
    // such value.
    orderNo, goodsName, goodsPrice, goodsNumber, orderTime, line, text, goodsSku, barcode, goodsUnit, goodsMemberPrice
};
KV_ENUM_TABLE(LabelComponentType,
    {LabelComponentType::orderNo, "orderNo", "订单牌号"},
    {LabelComponentType::goodsName, "goodsName", "商品名称"},
    {LabelComponentType::goodsPrice, "goodsPrice", "商品售价"},
    {LabelComponentType::goodsNumber, "goodsNumber", "商品数量"},
    {LabelComponentType::orderTime, "orderTime", "订单时间"},
    {LabelComponentType::line, "line", "直线"},
    {LabelComponentType::text, "text", "文字"},
    {LabelComponentType::goodsSku, "goodsSku", "商品规格"},
    {LabelComponentType::barcode, "barcode", "商品条码"},
    {LabelComponentType::goodsUnit, "goodsUnit", "商品单位"},
    {LabelComponentType::goodsMemberPrice, "goodsMemberPrice", "会员价"});

enum class LabelComponentAlignType { left, right, center };
// center comes last, with value 2, so the numbers do not run from left to right.
KV_ENUM_TABLE(LabelComponentAlignType,
    {LabelComponentAlignType::left, "left", "左"},
    {LabelComponentAlignType::right, "right", "右"},
    {LabelComponentAlignType::center, "center", "居中"});

// ---- Screens

// The periods of the date-range choosers, in the order they are offered.
enum class DateType { today, yesterday, lastWeek, month, lastMonth };
// lastWeek is labelled as the past week, a span leading up to now, whereas lastMonth is the
// previous calendar month, so the two "last" names do not work alike.
KV_ENUM_TABLE(DateType,
    {DateType::today, "today", "今天"},
    {DateType::yesterday, "yesterday", "昨天"},
    {DateType::lastWeek, "lastWeek", "近一周"},
    {DateType::month, "month", "本月"},
    {DateType::lastMonth, "lastMonth", "上月"});

enum class PressType { singleClick };
// A single entry without a label; the stored name is the only text it has.
KV_ENUM_TABLE(PressType, {PressType::singleClick, "singleClick"});
