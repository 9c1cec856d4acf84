/*
 * Opens a stored template for editing in two steps: onInit parses the route argument into
 * m_config, and onReady hands it to the editor's load. A template that cannot be read is logged
 * and leaves m_config empty, so nothing is loaded.
 */
#include "controller/labels/edit_label_print_template_controller.h"
#include "common/json_parse.h"
#include "common/navigator.h"
#include "controller/labels/label_template_changes.h"
#include "service/core/logger_service.h"
#include <QVariantMap>

void EditLabelPrintTemplateController::onInit()
{
    Navigator* nav = Navigator::find();
    const QVariantMap arg = nav ? nav->arguments().toMap() : QVariantMap();
    if (const QString t = arg.value(QStringLiteral("type")).toString(); !t.isEmpty())
        type = t;
    const auto map = readJson(arg.value(QStringLiteral("config")).toString());
    // Text that parses to something other than a JSON object is refused here, before fromJson sees
    // it.
    if (!map || !map->is_object()) {
        LoggerService::log(QStringLiteral("the label template editor got no template"));
        return;
    }
    try {
        m_config = LabelPrintTemplateConfigEntity::fromJson(*map);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("the label template to edit does not read: ") + QString::fromUtf8(e.what()));
    }
}

void EditLabelPrintTemplateController::onReady()
{
    if (m_config)
        load(*m_config);
}

// The id, type and creation time stay as they are in tpl; a new template gets all of them in its
// stamp.
void EditLabelPrintTemplateController::stamp(LabelPrintTemplateConfigEntity& tpl, qint64 now) { tpl.updatedAt = now; }

bool EditLabelPrintTemplateController::store(const LabelPrintTemplateConfigEntity& tpl) { return LabelTemplateChanges::patch(tpl); }
