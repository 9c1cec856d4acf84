/*
 * Pairs each write to the label-template table with the sync record that describes it, both handed
 * to SyncPublish in one call. add() and patch() know their record beforehand, while remove()
 * builds its own only after seeing whether a row went. The remaining helpers serve the editor,
 * which looks components up by id and needs the shop id for its save.
 */
#include "controller/labels/label_template_changes.h"
#include "controller/cashier/main_controller.h"
#include "service/sync/sync_publish.h"
#include "sql/service/label_print_template_sql_service.h"
#include "sql/sql_error.h"
#include "utils/preference_utils.h"
#include "utils/utils.h"

namespace {
const QString kTemplateRecordType = QStringLiteral("labelTemplateConfig");
}

Json LabelTemplateChanges::recordContent(const LabelPrintTemplateConfigEntity& tpl)
{
    Json map = tpl.toJson();
    map["content"] = toStd(jsonText(map["content"]));
    return map;
}

bool LabelTemplateChanges::add(const LabelPrintTemplateConfigEntity& tpl)
{
    const LabelPrintTemplateSqlService sql;
    return SyncPublish::commit([&](SqlConnection&) { sql.insertIn(tpl, SqlConflict::replace); },
                               {SyncPublish::record(kTemplateRecordType, QStringLiteral("add"), recordContent(tpl))}, QStringLiteral("label template add"));
}

bool LabelTemplateChanges::patch(const LabelPrintTemplateConfigEntity& tpl)
{
    const LabelPrintTemplateSqlService sql;
    return SyncPublish::commit(
        [&](SqlConnection&) {
            // An update of zero rows is no SQL error by itself, so this throw is what fails the
            // commit and keeps back a patch record for a missing row.
            if (sql.updateRecordIn(tpl) < 1)
                throw SqlError(QStringLiteral("no label template ") + tpl.id);
        },
        {SyncPublish::record(kTemplateRecordType, QStringLiteral("patch"), recordContent(tpl))}, QStringLiteral("label template edit"));
}

LabelTemplateChanges::Removed LabelTemplateChanges::remove(const QString& id)
{
    const LabelPrintTemplateSqlService sql;
    bool found = false;
    const bool ok = SyncPublish::commitBuilt(
        [&](SqlConnection&) -> std::vector<SyncDataInfoEntity> {
            found = sql.deleteIn(SqlWhere().eq(QStringLiteral("id"), toStd(id))) > 0;
            if (!found)
                return {};
            return {SyncPublish::record(kTemplateRecordType, QStringLiteral("delete"), Json{{"id", toStd(id)}})};
        },
        QStringLiteral("label template delete"));
    // ok is tested before found, since found may already be true when a later step of the
    // transaction fails.
    if (!ok)
        return Removed::failed;
    return found ? Removed::deleted : Removed::absent;
}

bool LabelTemplateChanges::isDataKind(const QString& type) { return type != QLatin1String("text") && type != QLatin1String("line"); }

void LabelTemplateChanges::giveIds(LabelPrintTemplateConfigEntity& tpl)
{
    // Ids already set are kept. A goodsPrice without one becomes "goodsPrice", while two texts
    // without ids get one each and can be selected apart.
    for (LabelPrintComponentsEntity& c : tpl.content)
        if (c.id.isEmpty())
            c.id = isDataKind(c.type) ? c.type : Utils::uuid();
}

QString LabelTemplateChanges::signedInShopId()
{
    if (MainController* main = MainController::find())
        if (const auto id = main->state.shopInfo.get().id; id && !id->isEmpty())
            return *id;
    const std::optional<Json> shop = PreferenceUtils::instance().getMap(PreferencesKey::storeInfo);
    // A missing id, or one that is not a string, ends as an empty result, which saveTemplate()
    // refuses.
    const Json id = shop ? shop->value("id", Json()) : Json();
    return id.is_string() ? toQ(id.get<std::string>()) : QString();
}
