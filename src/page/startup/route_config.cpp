/*
 * Builds the list of routes that ties each path to a function making its page. Helpers cover the
 * common shapes: a page alone, a page with one controller, and a printer set-up page whose path
 * comes from the printer kind; the main screen and the payment page are written out. Making the
 * list creates no page or controller, as that waits until an entry's functions are called. Where
 * one function makes both, the controller comes first, because a page may look it up in its
 * constructor, as MainStockPage does.
 */
#include "page/startup/route_config.h"
#include "common/registry.h"
#include "components/goods_choice/goods_choice_dialogs_ui.h"
#include "components/members/member_dialogs_impl.h"
#include "components/stock/stock_dialogs_ui.h"
#include "controller/cashier/main_controller.h"
#include "controller/devices/device_manage_controller.h"
#include "controller/checkout/payment_controller.h"
#include "controller/goods/add_goods_controller.h"
#include "controller/goods/check_goods_controller.h"
#include "controller/goods/edit_goods_controller.h"
#include "controller/goods/goods_adjust_price_controller.h"
#include "controller/goods/goods_list_controller.h"
#include "controller/handover/goods_sale_statistic_controller.h"
#include "controller/labels/add_label_print_template_controller.h"
#include "controller/labels/edit_label_print_template_controller.h"
#include "controller/labels/label_print_template_list_controller.h"
#include "controller/labels/label_printer_controller.h"
#include "controller/handover/handover_record_controller.h"
#include "controller/members/customer_account_list_controller.h"
#include "controller/members/deposit_manage_controller.h"
#include "controller/members/member_list_controller.h"
#include "controller/orders/order_controller.h"
#include "controller/sign_in/clerk_login_controller.h"
#include "controller/sign_in/clerk_setting_controller.h"
#include "controller/sign_in/init_terminal_controller.h"
#include "controller/sign_in/login_controller.h"
#include "controller/sign_in/regedit_controller.h"
#include "controller/sign_in/setting_controller.h"
#include "controller/sign_in/system_config_controller.h"
#include "controller/stock/main_stock_controller.h"
#include "controller/startup/data_sync_controller.h"
#include "controller/startup/exit_data_sync_controller.h"
#include "controller/tables/table_controller.h"
#include "controller/tables/table_subscribe_manage_controller.h"
#include "page/cashier/main_page.h"
#include "page/checkout/payment_page.h"
#include "page/devices/add_com_led_page.h"
#include "page/devices/add_weight_page.h"
#include "page/devices/device_manage_page.h"
#include "page/devices/price_label_printer_page.h"
#include "page/devices/printer_setup_page.h"
#include "page/goods/check_goods_page.h"
#include "page/goods/goods_adjust_price_page.h"
#include "page/goods/goods_form_page.h"
#include "page/goods/goods_list_page.h"
#include "page/handover/goods_sale_statistic_page.h"
#include "page/handover/handover_record_page.h"
#include "page/labels/add_label_printer_template_page.h"
#include "page/labels/edit_label_printer_template_page.h"
#include "page/labels/label_print_template_list_page.h"
#include "page/labels/label_printer_page.h"
#include "page/members/customer_account_list_page.h"
#include "page/members/deposit_manage_page.h"
#include "page/sign_in/clerk_login_page.h"
#include "page/sign_in/clerk_setting_page.h"
#include "page/sign_in/init_terminal_page.h"
#include "page/sign_in/login_page.h"
#include "page/sign_in/regedit_page.h"
#include "page/sign_in/setting_page.h"
#include "page/sign_in/system_config_page.h"
#include "page/startup/data_sync_page.h"
#include "page/startup/exit_data_sync_page.h"
#include "page/startup/test_page.h"
#include "page/tables/table_subscribe_manage_page.h"
#include "service/sync_engine_link.h"

namespace {
// A route whose page is built fresh each time (with a fresh controller, when it has one).
template <class Page>
RouteEntry page(const char* name)
{
    // The builder ignores the route's argument and returns a bare pointer to a page without a
    // parent, so whoever calls it takes over the page.
    return RouteEntry{QString::fromUtf8(name), nullptr, [](const QVariant&) -> QObject* { return new Page(); }};
}
// A printer set-up page of one kind, to add or to edit (it finds the device page's controller).
RouteEntry printerPage(PrinterKind kind, PrinterSetupMode mode)
{
    // The spec supplies the paths, so the table spells out none for these pages: kitchen with
    // edit, for example, takes the kitchen spec's editRoute.
    const PrinterKindSpec& s = PrinterKindSpec::of(kind);
    // Kind and mode are captured by value, as the function is kept in the entry and called after
    // this one has returned.
    return RouteEntry{mode == PrinterSetupMode::add ? s.addRoute : s.editRoute, nullptr,
                      [kind, mode](const QVariant&) -> QObject* { return new PrinterSetupPage(kind, mode); }};
}
// A route whose page is built together with a new controller. The two are separate parameters, so
// one page class can serve two routes: GoodsFormPage works with AddGoodsController on /goods/add
// and with EditGoodsController on /goods/edit.
template <class Page, class Ctl>
RouteEntry pageWith(const char* name)
{
    return RouteEntry{QString::fromUtf8(name), nullptr, [](const QVariant&) -> QObject* {
                          // Registered before the page exists, so the page's constructor can
                          // already find it. Ctl needs a constructor that takes no arguments.
                          Registry::instance().put(std::make_shared<Ctl>());
                          return new Page();
                      }};
}
} // namespace

// Returns a new list by value on each call. Some routes depend on another: the scale, display and
// printer set-up entries register no controller, so they count on /device/manage having been
// opened first.
std::vector<RouteEntry> RouteConfig::getPages()
{
    return {
        pageWith<InitTerminalPage, InitTerminalController>("/init-terminal"),
        pageWith<LoginPage, LoginController>("/login"),
        pageWith<RegeditPage, RegeditController>("/regedit"),
        pageWith<ClerkLoginPage, ClerkLoginController>("/clerk/login"),
        pageWith<SettingPage, SettingController>("/setting"),
        pageWith<ClerkSettingPage, ClerkSettingController>("/clerk-setting"),
        pageWith<SystemConfigPage, SystemConfigController>("/setting/system-config"),
        pageWith<DataSyncPage, DataSyncController>("/data-sync"),
        pageWith<ExitDataSyncPage, ExitDataSyncController>("/exit-data-sync"),
        pageWith<GoodsSaleStatisticPage, GoodsSaleStatisticController>("/goods-sale-statistic"),
        pageWith<HandoverRecordPage, HandoverRecordController>("/handover-record"),
        pageWith<TableSubscribeManagePage, TableSubscribeManageController>("/desk-subscribe/manage"),
        pageWith<CustomerAccountListPage, CustomerAccountListController>("/customer-account"),
        pageWith<DepositManagePage, DepositManageController>("/deposit/manage"),
        pageWith<GoodsListPage, GoodsListController>("/goods/list"),
        pageWith<GoodsFormPage, AddGoodsController>("/goods/add"),
        pageWith<GoodsFormPage, EditGoodsController>("/goods/edit"),
        pageWith<CheckGoodsPage, CheckGoodsController>("/goods/check"),
        pageWith<GoodsAdjustPricePage, GoodsAdjustPriceController>("/goods/adjust-price"),
        pageWith<LabelPrintTemplateListPage, LabelPrintTemplateListController>("/label-template/list"),
        pageWith<AddLabelPrinterTemplatePage, AddLabelPrintTemplateController>("/label-template/add"),
        pageWith<EditLabelPrinterTemplatePage, EditLabelPrintTemplateController>("/label-template/edit"),
        pageWith<LabelPrinterPage, LabelPrinterController>("/label-printer"),
        // Devices: the page and the scale and display set-up pages it opens (they reuse its controller).
        pageWith<DeviceManagePage, DeviceManageController>("/device/manage"),
        page<AddWeightPage>("/device/manage/add-weight"),
        page<AddComLedPage>("/device/manage/add-com-led"),
        printerPage(PrinterKind::cash, PrinterSetupMode::add),
        printerPage(PrinterKind::cash, PrinterSetupMode::edit),
        printerPage(PrinterKind::kitchen, PrinterSetupMode::add),
        printerPage(PrinterKind::kitchen, PrinterSetupMode::edit),
        printerPage(PrinterKind::label, PrinterSetupMode::add),
        printerPage(PrinterKind::label, PrinterSetupMode::edit),
        page<PriceLabelPrinterPage>("/device/manage/add-label-price-printer"),
        // The cashier screen: its controllers (the tables' only in the modes with tables; the
        // orders, stock and members controllers with their tabs), and the goods dialogs that the
        // cashier controller opens.
        RouteEntry{QStringLiteral("/main"),
                   [] {
                       // Registration is kept apart from building the page here. It has to come
                       // first: MainStockPage, for one, fetches its controller once, in its
                       // constructor, so a controller registered later would not reach it.
                       auto& reg = Registry::instance();
                       // The explicit type registers the object as GoodsChoiceDialogs, so its
                       // users need not know the widget class. currentPage is handed over as a
                       // function and not called here, so the page is worked out when it is
                       // needed.
                       reg.put<GoodsChoiceDialogs>(std::make_shared<GoodsChoiceDialogsUi>(&GoodsChoiceDialogsUi::currentPage));
                       reg.put(std::make_shared<MainController>());
                       // The same mode MainPage builds its tabs for: the floor tab has its controller.
                       const SyncEngineLink* link = SyncEngineLink::to();
                       // Without a sync link the mode falls back to "restaurant"; MainPage needs
                       // the same fallback, or the tabs and the controllers would disagree.
                       TableController::registerForMode(link ? link->registerType() : QStringLiteral("restaurant"));
                       reg.put(std::make_shared<OrderController>());
                       // Placed before MainStockController, so the dialogs are already registered
                       // when that controller is constructed.
                       reg.put<StockDialogs>(std::make_shared<StockDialogsUi>());
                       reg.put(std::make_shared<MainStockController>());
                       reg.put(std::make_shared<MemberListController>());
                       // Placed after MemberListController, unlike the stock pair: on a first
                       // visit that controller's constructor runs before these dialogs are
                       // registered, so it cannot rely on them.
                       reg.put<MemberDialogs>(std::make_shared<MemberDialogsImpl>());
                   },
                   [](const QVariant&) -> QObject* { return new MainPage(); }},
        RouteEntry{PaymentController::route, nullptr, [](const QVariant&) -> QObject* {
                       // The controller class makes its own instance here instead of going through
                       // pageWith, but the order is the same: controller first, page second.
                       PaymentController::create();
                       return new PaymentPage();
                   }},
        page<TestPage>("/test"),
    };
}
