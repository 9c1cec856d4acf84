#pragma once
// "/device/manage": this till's printers, cloud printers, scale and LED display from the local
// device table, and every change of them. Made by the route and shared by the set-up pages it
// opens (they find it in the registry). Each change stores its row and its "device" record in
// one transaction (DeviceChanges), then reloads the lists; so does a pushed "device" record while
// the page is open (the engine's DeviceSyncHooks).
#include "common/controller.h"
#include "model/device_info_entity.h"
#include "model/goods_info_entity.h"
#include "model/kitchen_print_entity.h"
#include "model/order_entity.h"
#include "model/printer_device_info_entity.h"
#include "service/sync/device_sync_hooks.h"
#include "state/devices/device_manage_state.h"
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DeviceManageController : public Controller, public DeviceSyncHooks {
    Q_OBJECT
public:
    DeviceManageState state;

    // The registered controller, or null.
    static DeviceManageController* find();

    void onInit() override;
    void onClose() override;
    // A device pushed by the backend: the lists are read again.
    void reloadDevices() override;
    // Refills the four device lists from the table; usbPrinterList and serialPortList stay.
    QCoro::Task<void> getDeviceAllList();

    // Printers (device_manage_controller_printers.cpp). True when the row was stored; a failed
    // store toasts, changes nothing and queues nothing.
    QCoro::Task<bool> addPrinterDevice(DeviceInfoEntity device, PrinterDeviceInfoEntity settings);
    // The row with the device's id rewritten from the form's device and settings (the edit page
    // starts from the stored settings, so what it does not show stays); keeps createdAt,
    // switches the printer on. A printer whose feed test failed is stored all the same, and the
    // save says so once ("已保存，但打印机连接失败").
    QCoro::Task<bool> editPrinterDevice(DeviceInfoEntity device, PrinterDeviceInfoEntity settings);
    // The sample order of receipt previews and test prints.
    OrderEntity createInventedOrder() const;
    // The sample ticket of kitchen and label previews and test prints.
    KitchenPrintEntity createKitchenPrintData() const;
    // The sample goods of the price-tag printer's test tag.
    GoodsInfoEntity createGoodsPrintData() const;

    // A printer switched on (1) or off (0); published as "add" with the whole row.
    QCoro::Task<void> updateDeviceStatus(QString id, int status);
    // After the confirmation: the printer's row, its "delete" record, the printing engine's entry.
    QCoro::Task<void> delDeviceById(QString id);
    // After the confirmation: the row and its "delete" record, then the serial service stops.
    QCoro::Task<void> delDeviceByWeight(DeviceInfoEntity device);
    QCoro::Task<void> delDeviceByComLed(DeviceInfoEntity device);

    // The scale and the display of the set-up pages: the row completed (per-till id, the shop,
    // status 1, now), stored and published. True when stored.
    QCoro::Task<bool> addWeightDevice(DeviceInfoEntity device);
    QCoro::Task<bool> addLedDevice(DeviceInfoEntity device);

    // The name of another device on the serial port of row (a stored scale or display of the
    // other kind, or the port its service holds open); empty when the port is free for it.
    QString serialPortUser(const DeviceInfoEntity& row) const;

    // Refill the port / installed-printer lists; false (logged, "设备获取失败") when listing failed.
    // An installed-printer list that comes back empty leaves its reason in usbPrinterNote.
    bool refreshSerialPorts();
    QCoro::Task<void> refreshUsbPrinters();

    // A till has at most one scale and one display; their ids are per till, since the backend
    // keeps devices by id alone: MD5 of shop id + terminal id + "_weight" / "_led".
    // The edit pages' route argument: the row as JSON text; read back, nothing when it does not read.
    static QVariant editArgumentOf(const DeviceInfoEntity& device);
    static std::optional<DeviceInfoEntity> deviceOfArgument(const QVariant& argument);
    // The edit route of a printer's sub-type; empty for one without an edit page ("priceLabel").
    static QString editRouteOf(const QString& subType);

    // suffix "_weight" or "_led".
    static QString serialDeviceId(const QString& shopId, const QString& terminalId, const QString& suffix);

private:
    QCoro::Task<bool> addSerialDevice(DeviceInfoEntity device, QString idSuffix);
    QCoro::Task<void> delSerialDevice(QString id, std::function<QCoro::Task<void>()> stop);
};
