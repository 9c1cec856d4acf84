/*
 * Stores label templates, with their content as JSON text, and lists them by type. A change comes
 * either as a map that may hold only some columns, or as a whole record written inside a
 * transaction that the caller runs.
 */
#include "sql/service/label_print_template_sql_service.h"

LabelPrintTemplateSqlService::LabelPrintTemplateSqlService()
    : SqlRecordService(QStringLiteral("labelPrintTemplate"), {{"content", JsonRule::always}})
{
}

QCoro::Task<bool> LabelPrintTemplateSqlService::add(LabelPrintTemplateConfigEntity t) { return insertOk(std::move(t)); }

QCoro::Task<bool> LabelPrintTemplateSqlService::updateInfo(Json values)
{
    // value throws on anything but an object, so the type is tested first.
    Json id = values.is_object() ? values.value("id", Json()) : Json();
    if (!id.is_string()) {
        logError("updateInfo", SqlError(QStringLiteral("a template without an id")));
        co_return false;
    }
    // A null row is the mark of a failed encoding, and the update is then not tried.
    Json row = guard("updateInfo", Json(), [&] { return table().encode(values); });
    if (row.is_null())
        co_return false;
    auto task = updateWhere(std::move(row), SqlWhere().eq("id", id), SqlConflict::none, "updateInfo");
    co_return (co_await task) > 0;
}

int LabelPrintTemplateSqlService::updateRecordIn(const LabelPrintTemplateConfigEntity& t) const
{
    // Runs directly on the caller's thread of control, so an error reaches the caller and can end
    // its transaction.
    return updateIn(rowOf(t), SqlWhere().eq(QStringLiteral("id"), toStd(t.id)));
}

QCoro::Task<bool> LabelPrintTemplateSqlService::delById(QString id)
{
    auto task = deleteById(std::move(id));
    co_return (co_await task) > 0;
}

QCoro::Task<std::vector<LabelPrintTemplateConfigEntity>> LabelPrintTemplateSqlService::getAllListByType(QString intervalType)
{
    return listWhere(SqlWhere().eq("intervalType", toStd(intervalType)), {{QStringLiteral("createdAt"), false}}, -1, 0, "getAllListByType");
}

QCoro::Task<bool> LabelPrintTemplateSqlService::batchAddByList(std::vector<LabelPrintTemplateConfigEntity> list,
                                                               SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}
