#pragma once
// What a printer set-up page holds while it is open: the printer being added or edited, its
// settings (stored as the device's config), the three texts of its inputs and, for kitchen
// printers, the chosen goods categories. Nothing of it is stored before a save succeeds.
#include "common/observable.h"
#include "model/device_info_entity.h"
#include "model/goods_category_info_entity.h"
#include "model/printer_device_info_entity.h"
#include <QString>
#include <vector>

class PrinterSetupState {
public:
    Observable<DeviceInfoEntity> deviceInfo;
    Observable<PrinterDeviceInfoEntity> printerConfig;
    Observable<std::vector<GoodsCategoryInfoEntity>> selectedCategories;
    Observable<QString> addressText;
    Observable<QString> portText;
    Observable<QString> nameText;
};
