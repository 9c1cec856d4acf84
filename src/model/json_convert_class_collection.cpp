/*
 * Builds the table that maps a record type's name to the functions reading and writing that type.
 * Each listed type becomes an entry of plain function pointers, and an index from name to position
 * makes the lookup quick. Callers reach the single shared table through instance() or
 * JsonConvert::classes(), look up a name, check for null, then call read or write. The record
 * passes between them inside a std::any, so the caller needs no knowledge of the concrete type. A
 * new record type needs both its header included here and a line in the constructor's list.
 */
#include "model/json_convert_class_collection.h"
#include "model/base/json_convert.h"
#include "model/api_goods_info_entity.h"
#include "model/api_response_entity.h"
#include "model/area_info_entity.h"
#include "model/cash_config_entity.h"
#include "model/cash_extend_config_entity.h"
#include "model/cash_printer_config_entity.h"
#include "model/cashier_info_entity.h"
#include "model/cashier_menu_entity.h"
#include "model/com_led_device_info_entity.h"
#include "model/coupon_info_entity.h"
#include "model/customer_account_detail_entity.h"
#include "model/customer_info_entity.h"
#include "model/deposit_info_entity.h"
#include "model/device_info_entity.h"
#include "model/file_download_entity.h"
#include "model/goods_augment_entity.h"
#include "model/goods_cart_entity.h"
#include "model/goods_category_info_entity.h"
#include "model/goods_in_out_stock_entity.h"
#include "model/goods_info_entity.h"
#include "model/goods_stock_batch_number_entity.h"
#include "model/goods_stock_sku_info_entity.h"
#include "model/goods_stocktaking_entity.h"
#include "model/goods_time_span_show_entity.h"
#include "model/handover_work_record_entity.h"
#include "model/kitchen_print_entity.h"
#include "model/label_print_template_config_entity.h"
#include "model/member_balance_entity.h"
#include "model/member_card_config_entity.h"
#include "model/member_card_entity.h"
#include "model/member_card_info_entity.h"
#include "model/member_card_verify_record_entity.h"
#include "model/member_charge_entity.h"
#include "model/member_charge_record_entity.h"
#include "model/member_info_entity.h"
#include "model/member_level_entity.h"
#include "model/member_wallet_record_entity.h"
#include "model/order_entity.h"
#include "model/pay_service_params_entity.h"
#include "model/pay_status_entity.h"
#include "model/pay_type_info_entity.h"
#include "model/printer_device_info_entity.h"
#include "model/printer_task_record_entity.h"
#include "model/sale_promotion_entity.h"
#include "model/sale_statistic_info_entity.h"
#include "model/sales_clerk_entity.h"
#include "model/seller_info_entity.h"
#include "model/shop_info_entity.h"
#include "model/shop_score_config_entity.h"
#include "model/sync_data_info_entity.h"
#include "model/system_config_entity.h"
#include "model/table_info_entity.h"
#include "model/table_reckon_rules_entity.h"
#include "model/table_subscribe_entity.h"
#include "model/terminal_info_entity.h"
#include "model/unit_info_entity.h"
#include "model/update_version_info_entity.h"
#include "model/weight_device_info_entity.h"

namespace {

// Makes the registry entry for one record type. T must offer kTypeName, a static fromJson and a
// const toJson, which the KV_RECORD types provide, and it must be copy-constructible because
// std::any requires that of its content. A type lacking one of these fails to compile here instead
// of failing at lookup.
template <class T> RecordType entry()
{
    // The three values fill RecordType by position: name, read, write. The lambdas capture
    // nothing, which is what lets them convert to plain function pointers; T is fixed by the
    // template instead. Writing casts to a const reference, so the record is not copied out of the
    // box. The cast wants exactly T: an empty std::any, or one holding a pointer to T, throws
    // std::bad_any_cast. Whatever fromJson throws passes through read unchanged.
    return {T::kTypeName, [](const Json& j) -> std::any { return T::fromJson(j); },
            [](const std::any& r) { return std::any_cast<const T&>(r).toJson(); }};
}

} // namespace

// Lists the record types by hand, nested ones included, since C++ cannot enumerate them. A type
// left out still compiles and works through its own fromJson, but looking up its name gives null.
// The list order is the order entries() exposes, so moving a line changes what code walking the
// entries sees, though not lookups by name.
JsonConvertClassCollection::JsonConvertClassCollection()
    : m_entries{
          entry<ApiGoodsInfoEntity>(),
          entry<MemberInfoEntity>(),
          entry<RegisterShopInfo>(),
          entry<SellerInfoEntity>(),
          entry<ApiResponseEntity>(),
          entry<AreaInfoEntity>(),
          entry<CashConfigEntity>(),
          entry<CashConfigDiscountConfigs>(),
          entry<CashExtendConfigEntity>(),
          entry<CashExtendConfigScreenConfig>(),
          entry<CashExtendConfigWaterNoConfig>(),
          entry<CashPrinterConfigEntity>(),
          entry<CashierInfoEntity>(),
          entry<CashierInfoEmployeeSnap>(),
          entry<CashierMenuEntity>(),
          entry<CashierMenuCashier>(),
          entry<CashierMenuCashierSales>(),
          entry<ComLedDeviceInfoEntity>(),
          entry<CouponInfoEntity>(),
          entry<CouponInfoMemberSnap>(),
          entry<CouponInfoRelationList>(),
          entry<CouponInfoTemplateEntity>(),
          entry<CustomerAccountDetailEntity>(),
          entry<CustomerAccountDetailCashierSnap>(),
          entry<CustomerInfoEntity>(),
          entry<DepositCartEntity>(),
          entry<DepositInfoEntity>(),
          entry<DepositInfoEntityMemberSnap>(),
          entry<DepositInfoEntityOperatorSnap>(),
          entry<DepositInfoEntityCreatorSnap>(),
          entry<DeviceInfoEntity>(),
          entry<FileDownloadEntity>(),
          entry<GoodsAugmentEntity>(),
          entry<GoodsAugmentContent>(),
          entry<GoodsCartEntity>(),
          entry<GoodsCartSkuList>(),
          entry<GoodsCartSkuSnap>(),
          entry<GoodsCartRecipe>(),
          entry<SalesClerkSnap>(),
          entry<GoodsInOutStockEntity>(),
          entry<GoodsInOutStockList>(),
          entry<GoodsStockBatchNumberEntity>(),
          entry<GoodsStockSkuInfoEntity>(),
          entry<GoodsStocktakingEntity>(),
          entry<GoodsTimeSpanShowEntity>(),
          entry<GoodsTimeSpanShowRelationSnap>(),
          entry<HandoverWorkRecordEntity>(),
          entry<SaleStatisticPaymentInfo>(),
          entry<SaleStatisticSaleType>(),
          entry<KitchenPrintEntity>(),
          entry<KitchenPrintEntityMemberSnap>(),
          entry<KitchenPrintEntityShopSnap>(),
          entry<KitchenPrintEntityCashierSnap>(),
          entry<KitchenPrintEntityOperatorSnap>(),
          entry<KitchenPrintEntityTerminalSnap>(),
          entry<KitchenPrintEntityTableParty>(),
          entry<LabelPrintComponentsEntity>(),
          entry<LabelPrintTemplateConfigEntity>(),
          entry<MemberBalanceEntity>(),
          entry<MemberCardConfigEntity>(),
          entry<MemberCardEntity>(),
          entry<MemberCardInfoEntity>(),
          entry<MemberCardInfoRechargePerquisite>(),
          entry<MemberCardInfoRechargePerquisiteChargeList>(),
          entry<MemberCardVerifyRecordEntity>(),
          entry<MemberChargeEntity>(),
          entry<MemberChargeRecordEntity>(),
          entry<MemberChargeRecordMemberSnap>(),
          entry<MemberLevelEntity>(),
          entry<MemberWalletRecordEntity>(),
          entry<MemberWalletRecordMemberSnap>(),
          entry<OrderEntity>(),
          entry<OrderEntityPaymentList>(),
          entry<OrderEntityDiscountAmountList>(),
          entry<OrderEntityRefundOrderList>(),
          entry<OrderEntityMemberSnap>(),
          entry<OrderEntityShopSnap>(),
          entry<OrderEntityCashierSnap>(),
          entry<OrderEntityOperatorSnap>(),
          entry<OrderEntityTerminalSnap>(),
          entry<OrderEntityAddressSnap>(),
          entry<OrderEntityCreatorSnap>(),
          entry<OrderEntityTableParty>(),
          entry<PayServiceParamsdEntity>(),
          entry<PayStatusEntity>(),
          entry<MemberInfo>(),
          entry<PrinterDeviceInfoEntity>(),
          entry<PrinterTaskRecordEntity>(),
          entry<GoodsCategoryInfoEntity>(),
          entry<GoodsInfoEntity>(),
          entry<GoodsInfoSkuList>(),
          entry<GoodsInfoSkuSnap>(),
          entry<GoodsInfoGroupSnap>(),
          entry<GoodsInfoRecipeInfoMap>(),
          entry<GoodsInfoRecipeListMap>(),
          entry<GoodsInfoGroupSnapGoods>(),
          entry<PayTypeInfoEntity>(),
          entry<ShopInfoEntity>(),
          entry<ProxyInfoModel>(),
          entry<SyncDataInfoEntity>(),
          entry<UnitInfoEntity>(),
          entry<SalePromotionEntity>(),
          entry<SalePromotionConditionRules>(),
          entry<SalePromotionOverlying>(),
          entry<SalePromotionRelationSnap>(),
          entry<SalePromotionMatchCrowd>(),
          entry<SaleStatisticInfoEntity>(),
          entry<GoodsSaleStatisticPrintEntity>(),
          entry<SalesClerkEntity>(),
          entry<ShopScoreConfigEntity>(),
          entry<SystemConfigEntity>(),
          entry<TableInfoEntity>(),
          entry<TableBindProductInfo>(),
          entry<TableReckonRulesEntity>(),
          entry<TableReckonRulesReckonRules>(),
          entry<TableReckonRulesExceedSpanRule>(),
          entry<TableSubscribeEntity>(),
          entry<TerminalInfoEntity>(),
          entry<UpdateVersionInfoEntity>(),
          entry<WeightDeviceInfoEntity>(),
      }
{
    // Maps each name to its position, so the first entry, ApiGoodsInfoEntity, gets 0,
    // MemberInfoEntity 1 and RegisterShopInfo 2. emplace keeps an existing key: were two types to
    // share a name, the first would win and the second would be reachable only through entries().
    // The string_view keys do not copy the text, so each kTypeName must live as long as the
    // registry.
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_index.emplace(m_entries[i].name, i);
}

// The const char* and QString overloads end up here. The name is needed only during the call,
// which is why the QString overload can pass a view of a temporary string. A null const char* is
// not allowed, because a string_view cannot be built from it.
const RecordType* JsonConvertClassCollection::operator[](std::string_view name) const
{
    // Compares the characters, not the addresses, and is case-sensitive: "OrderEntity" is found,
    // "orderentity" is not.
    auto it = m_index.find(name);
    // The pointer refers into m_entries, which does not change after construction, so callers may
    // keep it while the registry lives but must not delete it.
    return it == m_index.end() ? nullptr : &m_entries[it->second];
}

// Gives access to the one registry; the constructor is private, so other code cannot build a
// second from scratch.
const JsonConvertClassCollection& JsonConvertClassCollection::instance()
{
    // Created on the first call, with thread-safe initialisation, and const from then on, so
    // several threads may look up names without a lock. It is destroyed at program exit, so
    // destructors of other static objects should not rely on it.
    static const JsonConvertClassCollection registry;
    return registry;
}

// Returns the same object as instance(), not a copy, so entry pointers obtained either way are
// interchangeable.
const JsonConvertClassCollection& JsonConvert::classes() const { return JsonConvertClassCollection::instance(); }
