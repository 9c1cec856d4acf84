#pragma once
// Every change of the label-template table with its "labelTemplateConfig" record, written in one
// transaction (SyncPublish::commit): a new or copied template ("add"), an edited one ("patch"),
// a deleted one ("delete", content {"id"}). On a failure nothing is written and nothing queued.
#include "common/json.h"
#include "model/label_print_template_config_entity.h"

namespace LabelTemplateChanges {
// The record's content: the template's map whose "content" is the JSON text of its components.
Json recordContent(const LabelPrintTemplateConfigEntity& tpl);
bool add(const LabelPrintTemplateConfigEntity& tpl);
// False also when no row has the template's id.
bool patch(const LabelPrintTemplateConfigEntity& tpl);
enum class Removed { deleted, absent, failed };
// A delete of no row writes and queues nothing.
Removed remove(const QString& id);

// The ids the editor finds components by: a data component without one gets its kind name, a
// text or a line a fresh one (an empty id never matches).
void giveIds(LabelPrintTemplateConfigEntity& tpl);
bool isDataKind(const QString& type);
// The signed-in shop's id (the cashier screen's shop, else the stored shop record).
QString signedInShopId();
} // namespace LabelTemplateChanges
