/*
 * Lists the print log fields; operator is a C++ keyword, so KV_FK maps operator_ to the key
 * "operator".
 */
#include "model/printer_task_record_entity.h"

KV_RECORD_FIELDS(PrinterTaskRecordEntity, KV_F(id), KV_F(type), KV_F(printType), KV_F(printerName), KV_F(content),
                 KV_FK(operator_, "operator"), KV_F(status), KV_F(updatedAt), KV_F(createdAt),
                 KV_F(printerStatus))
