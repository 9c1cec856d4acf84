/*
 * Lists the printer settings. Since template is a C++ keyword, the member is template_ and KV_FK
 * names its key "template" explicitly.
 */
#include "model/printer_device_info_entity.h"

KV_RECORD_FIELDS(PrinterDeviceInfoEntity, KV_F(width), KV_F(printerNum), KV_F(remark), KV_F(range), KV_F(model),
                 KV_F(fontSize), KV_F(printSubOrder), KV_F(autoCut), KV_F(beep), KV_F(printModel), KV_F(feed),
                 KV_FK(template_, "template"), KV_F(categoryList), KV_F(content))
