// The printer half of the device page's controller: printers added and edited by the set-up
// pages, and the sample documents their previews and test prints use.
#include "common/clock.h"
#include "controller/cashier/main_controller.h"
#include "controller/devices/device_changes.h"
#include "controller/devices/device_manage_controller.h"
#include "service/core/logger_service.h"
#include "service/printer/printer_service.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QPointer>

namespace {
// The signed-in shop, clerk and till: the cashier screen's, or as stored when it is not up.
struct SignedIn {
    ShopInfoEntity shop;
    CashierInfoEntity clerk;
    TerminalInfoEntity terminal;
};

// Gives a default-constructed record when the key is not stored, is not an object or does not
// read, so callers only have to check single fields. R needs a default constructor, fromJson and
// kTypeName, the last for the log line.
template <class R> R stored(PreferencesKey key)
{
    const std::optional<Json> j = PreferenceUtils::instance().getMap(key);
    if (!j || !j->is_object())
        return R();
    try {
        return R::fromJson(*j);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("stored %1 does not read: %2").arg(QString::fromLatin1(R::kTypeName), QString::fromUtf8(e.what())));
        return R();
    }
}

SignedIn signedIn()
{
    // All three records come from the same source. An existing MainController supplies them even
    // if its shop has no id; there is no fallback to the stored records field by field.
    if (const MainController* main = MainController::find())
        return {main->state.shopInfo.get(), main->state.cashierInfo.get(), main->state.terminalInfo.get()};
    return {stored<ShopInfoEntity>(PreferencesKey::storeInfo), stored<CashierInfoEntity>(PreferencesKey::cashierInfo),
            stored<TerminalInfoEntity>(PreferencesKey::terminal)};
}

// The row a set-up page's printer is stored as: made afresh from the form's fields, so what
// the row held before (a switch turned off, categoryIds) does not carry over.
DeviceInfoEntity printerRow(const DeviceInfoEntity& device, const PrinterDeviceInfoEntity& settings, const QString& id, qint64 createdAt,
                            qint64 now)
{
    const std::optional<QString> shopId = signedIn().shop.id;
    // The row is put together as JSON and read by the entity, so the keys must be the names
    // DeviceInfoEntity::fromJson knows; the compiler does not catch a misspelt one.
    Json j = Json::object();
    j["id"] = toStd(id);
    // Here and below, an optional without a value is written as JSON null, which keeps it distinct
    // from an empty string.
    j["shopId"] = shopId ? Json(toStd(*shopId)) : Json();
    j["name"] = toStd(device.name);
    j["address"] = device.address ? Json(toStd(*device.address)) : Json();
    j["vendorId"] = device.vendorId ? Json(toStd(*device.vendorId)) : Json();
    j["productId"] = device.productId ? Json(toStd(*device.productId)) : Json();
    j["type"] = "printer";
    j["subType"] = toStd(device.subType);
    j["connectionType"] = toStd(device.connectionType);
    // Saving switches the printer on: a row edited while its status was 0 is stored with 1 and
    // then handed to the printing engine.
    j["status"] = 1;
    j["port"] = device.port ? Json(*device.port) : Json();
    j["categoryIds"] = Json::array();
    j["config"] = settings.toJson();
    // Adding passes now for both times; editing passes the device's own createdAt, so only
    // updatedAt moves.
    j["createdAt"] = createdAt;
    j["updatedAt"] = now;
    return DeviceInfoEntity::fromJson(j);
}

// The printing engine takes the stored printer after a feed test; the one toast of the save
// says whether the printer answered.
QCoro::Task<void> handToPrinting(DeviceInfoEntity row, bool edited)
{
    // Stays true when there is no PrinterService: no feed test takes place, and the plain success
    // toast is shown.
    bool reached = true;
    if (PrinterService* printing = PrinterService::to()) {
        // An edit updates the engine's entry, an add creates one. With callerTells the outcome of
        // the feed test is reported here, from the awaited bool.
        auto join = edited ? printing->updateCashPrintDevice(row, PrinterService::FeedFailure::callerTells)
                           : printing->addCashPrintDevice(row, PrinterService::FeedFailure::callerTells);
        reached = co_await std::move(join);
    }
    // A failed feed undoes nothing. The row was stored before this function was called, and both
    // callers return true afterwards.
    if (reached)
        ToastUtils::toastSuccess(edited ? QStringLiteral("编辑成功") : QStringLiteral("添加设备成功"));
    else
        ToastUtils::toastError(QStringLiteral("已保存，但打印机连接失败"));
}
} // namespace

QCoro::Task<bool> DeviceManageController::addPrinterDevice(DeviceInfoEntity device, PrinterDeviceInfoEntity settings)
{
    QPointer<DeviceManageController> self(this);
    ToastUtils::showLoading();
    const qint64 now = Clock::current().nowMs();
    // Each save draws a new uuid, so the same form saved twice gives two printers, unlike the
    // scale and the display, whose fixed ids make a second add replace the first.
    const DeviceInfoEntity row = printerRow(device, settings, Utils::uuid(), now, now);
    // Stored before the engine hears of it, so a failed write returns with the engine unchanged.
    const bool stored = DeviceChanges::add(row);
    ToastUtils::dismiss();
    if (!stored) {
        ToastUtils::toastError(QStringLiteral("添加打印设备失败"));
        co_return false;
    }
    auto hand = handToPrinting(row, false);
    co_await std::move(hand);
    // The page can close while the printer is being tested. The save still counts then, and only
    // the reload is dropped.
    if (self) {
        auto reload = self->getDeviceAllList();
        co_await std::move(reload);
    }
    co_return true;
}

QCoro::Task<bool> DeviceManageController::editPrinterDevice(DeviceInfoEntity device, PrinterDeviceInfoEntity settings)
{
    QPointer<DeviceManageController> self(this);
    // Checked before anything is written, because patch is an upsert and could otherwise create a
    // row under an empty id.
    if (!device.id || device.id->isEmpty()) {
        LoggerService::log(QStringLiteral("printer edit without a device id"));
        ToastUtils::toastError(QStringLiteral("编辑打印设备失败"));
        co_return false;
    }
    ToastUtils::showLoading();
    const qint64 now = Clock::current().nowMs();
    // The id is kept, so patch rewrites the same row. createdAt becomes now only when the passed
    // device carries none.
    const DeviceInfoEntity row = printerRow(device, settings, *device.id, device.createdAt.value_or(now), now);
    const bool stored = DeviceChanges::patch(row);
    ToastUtils::dismiss();
    if (!stored) {
        ToastUtils::toastError(QStringLiteral("编辑打印设备失败"));
        co_return false;
    }
    auto hand = handToPrinting(row, true);
    co_await std::move(hand);
    if (self) {
        auto reload = self->getDeviceAllList();
        co_await std::move(reload);
    }
    co_return true;
}

OrderEntity DeviceManageController::createInventedOrder() const
{
    const qint64 now = Clock::current().nowMs();
    // Shop, clerk and till are the signed-in ones, so a sample receipt shows this shop's own data;
    // the order, its payment, goods and member are made up.
    const SignedIn who = signedIn();
    const CashierInfoEntity& clerk = who.clerk;
    const ShopInfoEntity& shop = who.shop;
    const TerminalInfoEntity& terminal = who.terminal;
    // Used for the order and again as the payment's orderId, which ties the two together.
    const QString id = Utils::uuid();
    Json payment = {
        {"id", toStd(Utils::uuid())}, {"orderId", toStd(id)}, {"payType", "cash"}, {"payName", "现金"},
        {"status", 1},                {"amount", 20},         {"changeFee", 30},
    };
    // 10 pieces at a salePrice of 1.0 make the totalPrice of 10.0. Nothing computes it here, so
    // the three figures have to be changed together.
    Json line = {
        {"name", "矿泉水550ml"}, {"number", 10}, {"salePrice", 1.0}, {"originPrice", 10.0}, {"memberPrice", 1.0}, {"totalPrice", 10.0},
    };
    Json j = Json::object();
    j["id"] = toStd(id);
    j["status"] = "init";
    j["serialNo"] = "1";
    j["orderNo"] = toStd(Utils::createOrderNo());
    j["cashierId"] = clerk.id ? Json(toStd(*clerk.id)) : Json();
    j["cashierSnap"] = clerk.employeeSnap ? clerk.employeeSnap->toJson() : Json();
    j["shopId"] = shop.id ? Json(toStd(*shop.id)) : Json();
    j["shopSnap"] = shop.toJson();
    j["merchantId"] = toStd(shop.merchantId);
    j["paymentList"] = Json::array({payment});
    j["terminalId"] = terminal.id ? Json(toStd(*terminal.id)) : Json();
    j["terminalSnap"] = terminal.toJson();
    j["cartList"] = Json::array({line});
    // Fixed figures too: an originAmount of 20.0 less a discountAmount of 0.0 gives the payAmount
    // of 20.0, which equals the payment's amount.
    j["originAmount"] = 20.0;
    j["payAmount"] = 20.0;
    j["discountAmount"] = 0.0;
    j["createdAt"] = now;
    j["updatedAt"] = now;
    j["paymentAt"] = now;
    j["memberId"] = "123";
    j["remark"] = "订单备注显示在这里";
    // Points and balance under the order's own member keys ("score", "amount"), so the receipt
    // shows them.
    j["memberSnap"] = {{"name", "Kavento v2"}, {"telephone", "13800000000"}, {"score", 1000}, {"amount", 200.0}};
    try {
        return OrderEntity::fromJson(j);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("sample order: ") + QString::fromUtf8(e.what()));
        // A default order instead of an exception, so a preview or test print still gets an object
        // to work with.
        return OrderEntity();
    }
}

KitchenPrintEntity DeviceManageController::createKitchenPrintData() const
{
    // One piece at 2.0 gives the totalPrice of 2.0, again written out and not computed.
    Json line = {{"name", "矿泉水550ml"}, {"number", 1}, {"salePrice", 2.0}, {"memberPrice", 1.0}, {"totalPrice", 2.0}, {"enableLabel", 1}};
    Json j = {{"cartList", Json::array({line})}, {"remark", "这是备注"}, {"createdAt", Clock::current().nowMs()}};
    // There is no catch here, so the keys and value types above must stay readable for
    // KitchenPrintEntity; an exception would go on to the caller.
    return KitchenPrintEntity::fromJson(j);
}

GoodsInfoEntity DeviceManageController::createGoodsPrintData() const
{
    // Barcode, prices and specification sit on the sku and not on the goods, so the sample needs
    // this one entry in skuList to have a price at all.
    Json sku = {{"barCode", "9787559332066"}, {"salePrice", 2.0}, {"memberPrice", 1.0}, {"specSnap", "550ml"}};
    Json j = {{"name", "矿泉水550ml"}, {"unitName", "瓶"}, {"skuList", Json::array({sku})}};
    return GoodsInfoEntity::fromJson(j);
}
