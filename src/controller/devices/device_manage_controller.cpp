/*
 * Loads the device table into the page's lists and carries a change from the form or the
 * confirmation through DeviceChanges to the running device service, then reads the lists again.
 * Coroutines keep a QPointer to the controller and test it after a wait before they touch the
 * state, since the page can close meanwhile. Scale and LED display share one add and one delete
 * path, told apart by an id suffix and a stop function. The registry entry made in onInit does not
 * own the controller, so onClose has to take it out again.
 */
#include "controller/devices/device_manage_controller.h"
#include "common/clock.h"
#include "common/json_parse.h"
#include "common/registry.h"
#include "controller/cashier/main_controller.h"
#include "controller/devices/device_changes.h"
#include "controller/shared/right_gate.h"
#include "model/com_led_device_info_entity.h"
#include "model/weight_device_info_entity.h"
#include "service/core/logger_service.h"
#include "service/device/com_led_service.h"
#include "service/device/serial_ports.h"
#include "service/device/weight_service.h"
#include "service/printer/printer_service.h"
#include "sql/service/device_sql_service.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QPointer>

namespace {
// A settings map read through its record: every key there, a missing or unreadable one at
// its default (a map that does not read at all gives the defaults).
template <class R> Json settingsOf(const Json& config)
{
    try {
        // A config that is not an object, such as null, is read as {} and so ends like one with
        // every key missing. Only a throw while reading reaches the catch.
        return R::fromJson(config.is_object() ? config : Json::object()).toJson();
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("device settings do not read: ") + QString::fromUtf8(e.what()));
        return R().toJson();
    }
}

QString idOfStored(PreferencesKey key)
{
    const std::optional<Json> map = PreferenceUtils::instance().getMap(key);
    // A map that is not stored, a missing id and an id that is not a string all end as an empty
    // string.
    const Json id = map ? map->value("id", Json()) : Json();
    return id.is_string() ? toQ(id.get<std::string>()) : QString();
}

// The signed-in shop and this till (the cashier screen's records, else the stored ones).
QString shopId()
{
    // An empty id on the cashier screen also falls through to the stored one, because the result
    // goes into the hash of serialDeviceId and a blank part would give a different device id.
    if (MainController* main = MainController::find())
        if (const auto id = main->state.shopInfo.get().id; id && !id->isEmpty())
            return *id;
    return idOfStored(PreferencesKey::storeInfo);
}

QString terminalId()
{
    if (MainController* main = MainController::find())
        if (const auto id = main->state.terminalInfo.get().id; id && !id->isEmpty())
            return *id;
    return idOfStored(PreferencesKey::terminal);
}
// Takes the place of a serial service that does not exist, so delSerialDevice can await its stop
// function without a check.
QCoro::Task<void> noStop() { co_return; }
} // namespace

DeviceManageController* DeviceManageController::find() { return Registry::instance().find<DeviceManageController>(); }

void DeviceManageController::onInit()
{
    // A device changed at the backend shows while the page is open: a stale card could be
    // edited and stored again after the backend deleted it.
    Registry::instance().put<DeviceSyncHooks>(std::shared_ptr<DeviceSyncHooks>(std::shared_ptr<void>(), this));
    spawn(getDeviceAllList(), "device lists");
}

// onInit registered an aliasing shared_ptr without an owner, which neither prolongs nor ends the
// controller's life. The entry must go before the controller does, or a later push would call a
// destroyed object. The cast yields the address of the DeviceSyncHooks base, the same pointer that
// was registered.
void DeviceManageController::onClose() { Registry::instance().removeRaw(typeid(DeviceSyncHooks), static_cast<const DeviceSyncHooks*>(this)); }

void DeviceManageController::reloadDevices() { spawn(getDeviceAllList(), "device lists after a push"); }

QCoro::Task<void> DeviceManageController::getDeviceAllList()
{
    QPointer<DeviceManageController> self(this);
    state.loading.set(true);
    DeviceSqlService sql;
    auto read = sql.getAllList();
    const std::vector<DeviceInfoEntity> rows = co_await std::move(read);
    // The QPointer turns null when the controller is destroyed during the read; state is a member
    // and must not be touched then.
    if (!self)
        co_return;
    std::vector<DeviceInfoEntity> printers, clouds, scales, displays;
    // Each row is copied so its config can be replaced by the completed settings. A "fePrinter"
    // row, for example, lands in clouds with the printer defaults filled in, while a type that
    // matches no branch appears in none of the lists.
    for (DeviceInfoEntity d : rows) {
        if (d.type == QLatin1String("printer")) {
            d.config = settingsOf<PrinterDeviceInfoEntity>(d.config);
            printers.push_back(std::move(d));
        } else if (d.type == QLatin1String("ylyPrinter") || d.type == QLatin1String("yxyPrinter") || d.type == QLatin1String("fePrinter")) {
            d.config = settingsOf<PrinterDeviceInfoEntity>(d.config);
            clouds.push_back(std::move(d));
        } else if (d.type == QLatin1String("weight")) {
            d.config = settingsOf<WeightDeviceInfoEntity>(d.config);
            scales.push_back(std::move(d));
        } else if (d.type == QLatin1String("comLed")) {
            d.config = settingsOf<ComLedDeviceInfoEntity>(d.config);
            displays.push_back(std::move(d));
        }
    }
    state.printerList.set(std::move(printers));
    state.cloudPrinterList.set(std::move(clouds));
    state.weightList.set(std::move(scales));
    state.comLedList.set(std::move(displays));
    // Cleared last, when all four lists hold the new rows.
    state.loading.set(false);
}

QCoro::Task<void> DeviceManageController::updateDeviceStatus(QString id, int status)
{
    QPointer<DeviceManageController> self(this);
    const std::optional<DeviceInfoEntity> row = DeviceChanges::setStatus(id, status);
    PrinterService* printers = PrinterService::to();
    if (status == 0) {
        if (printers)
            printers->delCashPrintDeviceById(id);
    } else if (row && row->type == QLatin1String("printer") && printers) {
        // The engine is given the whole device, so this needs the row as read back. A nullopt from
        // setStatus or another type, such as "ylyPrinter", adds nothing.
        auto add = printers->addCashPrintDevice(*row);
        co_await std::move(add);
    }
    if (!self)
        co_return;
    // Read again even when no row was stored, so the lists show the status the table really holds.
    auto reload = getDeviceAllList();
    co_await std::move(reload);
}

QCoro::Task<void> DeviceManageController::delDeviceById(QString id)
{
    QPointer<DeviceManageController> self(this);
    auto ask = RightGate::confirm(QStringLiteral("确认要删除该设备吗？"));
    // The page can go away while the question is open. A refusal and a vanished controller both
    // end here, before anything is deleted.
    if (!co_await std::move(ask) || !self)
        co_return;
    // A printer the table no longer holds may still be the backend's: its delete goes out.
    DeviceChanges::remove(id, true);
    if (PrinterService* printers = PrinterService::to())
        printers->delCashPrintDeviceById(id);
    // Nothing is awaited between the check of self and this call, so no second check is needed.
    auto reload = getDeviceAllList();
    co_await std::move(reload);
}

QCoro::Task<void> DeviceManageController::delDeviceByWeight(DeviceInfoEntity device)
{
    // The lambda looks the service up when it runs, after the confirmation and the delete, not
    // when it is made here. A device without an id is passed on as an empty string.
    auto del = delSerialDevice(device.id.value_or(QString()), [] { return WeightService::to() ? WeightService::to()->delDevice() : noStop(); });
    co_await std::move(del);
}

QCoro::Task<void> DeviceManageController::delDeviceByComLed(DeviceInfoEntity device)
{
    // The same path as for the scale, with the display's service as the one to stop.
    auto del = delSerialDevice(device.id.value_or(QString()), [] { return ComLedService::to() ? ComLedService::to()->delDevice() : noStop(); });
    co_await std::move(del);
}

QCoro::Task<void> DeviceManageController::delSerialDevice(QString id, std::function<QCoro::Task<void>()> stop)
{
    QPointer<DeviceManageController> self(this);
    auto ask = RightGate::confirm(QStringLiteral("确认要删除该设备吗？"));
    if (!co_await std::move(ask) || !self)
        co_return;
    ToastUtils::showLoading();
    // A delete of no row publishes nothing and leaves the service running.
    if (DeviceChanges::remove(id, false) != DeviceChanges::Removed::deleted) {
        // Both absent and failed end here: the busy overlay closes and no success toast is shown.
        ToastUtils::dismiss();
        co_return;
    }
    auto stopping = stop();
    co_await std::move(stopping);
    if (!self)
        co_return;
    auto reload = getDeviceAllList();
    co_await std::move(reload);
    // The toast takes the busy overlay's place and stays when the overlay closes.
    ToastUtils::toastSuccess(QStringLiteral("删除成功"));
    ToastUtils::dismiss();
}

QCoro::Task<bool> DeviceManageController::addWeightDevice(DeviceInfoEntity device)
{
    // The suffix becomes part of the hashed id, which keeps the scale's row apart from the
    // display's on the same till.
    auto add = addSerialDevice(std::move(device), QStringLiteral("_weight"));
    co_return co_await std::move(add);
}

QCoro::Task<bool> DeviceManageController::addLedDevice(DeviceInfoEntity device)
{
    auto add = addSerialDevice(std::move(device), QStringLiteral("_led"));
    co_return co_await std::move(add);
}

QCoro::Task<bool> DeviceManageController::addSerialDevice(DeviceInfoEntity device, QString idSuffix)
{
    QPointer<DeviceManageController> self(this);
    ToastUtils::showLoading();
    const qint64 now = Clock::current().nowMs();
    const QString shop = shopId();
    // The id does not depend on the form. For shop "S1" and terminal "T1" a scale hashes
    // "S1T1_weight", so adding a second scale gives the same id and DeviceChanges::add replaces
    // the first row, createdAt included.
    device.id = serialDeviceId(shop, terminalId(), idSuffix);
    device.shopId = shop;
    device.status = 1;
    device.createdAt = now;
    device.updatedAt = now;
    const bool stored = DeviceChanges::add(device);
    ToastUtils::dismiss();
    if (!stored) {
        ToastUtils::toastError(QStringLiteral("添加设备失败"));
        co_return false;
    }
    ToastUtils::toastSuccess(QStringLiteral("添加设备成功"));
    if (self) {
        auto reload = getDeviceAllList();
        co_await std::move(reload);
    }
    // True stands for the stored row alone, whether or not the lists were read again.
    co_return true;
}

QString DeviceManageController::serialPortUser(const DeviceInfoEntity& row) const
{
    const QString port = row.address.value_or(QString());
    // Without this return, a row lacking an address would match other rows lacking one, since
    // value_or turns them all into empty strings.
    if (port.isEmpty())
        return QString();
    // Rows of the same type are passed over because saving replaces this till's own device of that
    // type. A "weight" row on port "COM3" is matched only against a display whose address is
    // "COM3". Stored rows are searched before the running services.
    for (const auto* list : {&state.weightList.get(), &state.comLedList.get()})
        for (const DeviceInfoEntity& d : *list)
            if (d.type != row.type && d.address.value_or(QString()) == port)
                return d.name;
    // A port tested but not stored (its save failed) is held all the same.
    struct Held {
        // Null when that service does not exist; the loop below then skips the entry.
        const SerialDeviceService* service;
        QLatin1String type;
        // Used when the service reports no device, or a device with an empty name.
        QString name;
    };
    for (const Held& h : {Held{WeightService::to(), QLatin1String("weight"), QStringLiteral("电子称")},
                          Held{ComLedService::to(), QLatin1String("comLed"), QStringLiteral("客显")}})
        if (h.service && row.type != h.type && h.service->portInUse() == port)
            return h.service->deviceInfo() && !h.service->deviceInfo()->name.isEmpty() ? h.service->deviceInfo()->name : h.name;
    return QString();
}

bool DeviceManageController::refreshSerialPorts()
{
    // Emptied first, so a failed listing does not leave the ports of an earlier call to choose
    // from.
    state.serialPortList.set({});
    try {
        std::vector<QString> names;
        for (const QString& n : serialPortNames())
            names.push_back(n);
        state.serialPortList.set(std::move(names));
        return true;
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("device page: ") + QString::fromUtf8(e.what()));
        ToastUtils::toastError(QStringLiteral("设备获取失败"));
        return false;
    }
}

QCoro::Task<void> DeviceManageController::refreshUsbPrinters()
{
    QPointer<DeviceManageController> self(this);
    state.usbPrinterList.set({});
    state.usbPrinterNote.set(QString());
    PrinterService* printers = PrinterService::to();
    // Stays without a value when there is no PrinterService or when spoolerPrinterNames answers
    // with none. Both lead to the first note below, while a list that exists but is empty leads to
    // the second.
    std::optional<std::vector<QString>> list;
    if (printers) {
        auto names = printers->spoolerPrinterNames();
        list = co_await std::move(names);
    }
    if (!self)
        co_return;
    // An empty choice says why: the cashier cannot tell a missing scheduler from an empty one.
    if (!list)
        state.usbPrinterNote.set(QStringLiteral("打印服务未运行"));
    else if (list->empty())
        state.usbPrinterNote.set(QStringLiteral("打印服务中没有打印机"));
    state.usbPrinterList.set(list.value_or(std::vector<QString>{}));
}

QString DeviceManageController::serialDeviceId(const QString& shopId, const QString& terminalId, const QString& suffix)
{
    // The order of the parts and the suffixes must stay as they are: a changed hash would make the
    // next add insert a new row beside the old one instead of replacing it.
    return Utils::md5(shopId + terminalId + suffix);
}

// deviceOfArgument is the reverse step, so the two have to agree on the format.
QVariant DeviceManageController::editArgumentOf(const DeviceInfoEntity& device) { return jsonText(device.toJson()); }

std::optional<DeviceInfoEntity> DeviceManageController::deviceOfArgument(const QVariant& argument)
{
    // Nothing is returned for text that does not parse, for JSON that is not an object, such as
    // [], and for an object the entity throws on. Only the last case is logged here.
    const std::optional<Json> map = readJson(argument.toString());
    if (!map || !map->is_object())
        return std::nullopt;
    try {
        return DeviceInfoEntity::fromJson(*map);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("an edited device does not read: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

QString DeviceManageController::editRouteOf(const QString& subType)
{
    // The comparison is exact, including case: "cash" finds its page, "Cash" falls through to the
    // empty route.
    if (subType == QLatin1String("cash"))
        return QStringLiteral("/device/manage/edit-cash-printer");
    if (subType == QLatin1String("kitchen"))
        return QStringLiteral("/device/manage/edit-kitchen-printer");
    if (subType == QLatin1String("label"))
        return QStringLiteral("/device/manage/edit-label-printer");
    return QString();
}
