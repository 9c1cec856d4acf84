#pragma once
// The calls of the full master-data download: one GET per kind under "/netty/merchant/init/"
// (lists) or "/netty/merchant/init/single/" (one record), with the sign-in token. Each gives
// the converted kind or null on any failure (a refused envelope, no reply, data of the wrong
// JSON type, an element that is not an object or cannot be read); a failure is only logged,
// except for the table charge rules, whose refusal also shows an error toast.
#include "model/area_info_entity.h"
#include "model/cash_config_entity.h"
#include "model/cash_printer_config_entity.h"
#include "model/coupon_info_entity.h"
#include "model/device_info_entity.h"
#include "model/goods_augment_entity.h"
#include "model/goods_category_info_entity.h"
#include "model/goods_info_entity.h"
#include "model/goods_time_span_show_entity.h"
#include "model/label_print_template_config_entity.h"
#include "model/member_card_config_entity.h"
#include "model/member_charge_entity.h"
#include "model/member_level_entity.h"
#include "model/pay_type_info_entity.h"
#include "model/sale_promotion_entity.h"
#include "model/sales_clerk_entity.h"
#include "model/shop_info_entity.h"
#include "model/shop_score_config_entity.h"
#include "model/table_info_entity.h"
#include "model/table_reckon_rules_entity.h"
#include "model/terminal_info_entity.h"
#include "model/unit_info_entity.h"
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// One page of the goods download: the backend chooses the page size and says how many pages
// there are.
struct GoodsInitPage {
    std::vector<GoodsInfoEntity> list;
    qint64 totalPage = 0;
};

// A kind stored as it came (the reservation settings, the pick-up number rules).
struct RawInitReply {
    std::optional<Json> data; // the reply's object; nothing when the fetch failed or data was null
    bool malformed = false;   // data came but was not an object
};

namespace system_api {
template <class T> using InitList = std::optional<std::vector<T>>;

QCoro::Task<std::optional<TerminalInfoEntity>> initTerminalData();
QCoro::Task<std::optional<GoodsInitPage>> initGoodsDataByPage(int page);
QCoro::Task<InitList<UnitInfoEntity>> initGoodsUnitData();
QCoro::Task<InitList<GoodsCategoryInfoEntity>> initGoodsCategoryData();
QCoro::Task<InitList<GoodsTimeSpanShowEntity>> initGoodsTimeShow();
QCoro::Task<InitList<PayTypeInfoEntity>> initPayTypeData();
QCoro::Task<std::optional<CashPrinterConfigEntity>> initPrinterConfigData();
QCoro::Task<std::optional<ShopInfoEntity>> initShopInfoData();
QCoro::Task<std::optional<CashConfigEntity>> initCashConfigData();
QCoro::Task<RawInitReply> initSubscribeConfigData();
QCoro::Task<RawInitReply> initQueueRulesConfigData();
QCoro::Task<InitList<TableReckonRulesEntity>> initTableReckonRules();
QCoro::Task<InitList<MemberLevelEntity>> initMemberLevelConfigData();
QCoro::Task<std::optional<ShopScoreConfigEntity>> initShopScoreConfigData();
QCoro::Task<InitList<MemberChargeEntity>> initMemberChargeConfigData();
QCoro::Task<InitList<SalesClerkEntity>> initSalesClerkConfigData();
QCoro::Task<InitList<MemberCardConfigEntity>> initMemberCardConfigData();
QCoro::Task<InitList<AreaInfoEntity>> initShopAreaConfigData();
QCoro::Task<InitList<TableInfoEntity>> initShopTableConfigData();
// The shop's devices that belong to this till: those without "deviceId" (the whole shop's)
// and those whose "deviceId" is terminalId. Null without a request when terminalId is empty.
QCoro::Task<InitList<DeviceInfoEntity>> initShopDeviceData(QString terminalId);
QCoro::Task<InitList<GoodsAugmentEntity>> initGoodsAugmentData(); // cooking methods
QCoro::Task<InitList<GoodsAugmentEntity>> initGoodsRecipeData();  // add-ons
QCoro::Task<InitList<CouponInfoTemplateEntity>> initShopCouponData();
QCoro::Task<InitList<SalePromotionEntity>> initSalesPromotionData();
// Each template's "content" arrives as JSON text of its element list; any other value fails.
QCoro::Task<InitList<LabelPrintTemplateConfigEntity>> initLabelTemplateData();
} // namespace system_api
