#pragma once
// Label templates ("paper" and "price"), oldest first; their components are JSON text.
#include "model/label_print_template_config_entity.h"
#include "sql/sql_record_service.h"

class LabelPrintTemplateSqlService : public SqlRecordService<LabelPrintTemplateConfigEntity> {
public:
    LabelPrintTemplateSqlService();

    QCoro::Task<bool> add(LabelPrintTemplateConfigEntity t);
    // The template's writer map (or part of it, with its "id"); "content" when present is
    // stored as JSON text, an absent one stays as stored.
    QCoro::Task<bool> updateInfo(Json values);
    QCoro::Task<bool> delById(QString id);
    // Inside a caller's transaction: every column of the stored row with the template's id;
    // the number of rows changed (throws SqlError).
    int updateRecordIn(const LabelPrintTemplateConfigEntity& t) const;
    QCoro::Task<std::vector<LabelPrintTemplateConfigEntity>> getAllListByType(QString intervalType);
    QCoro::Task<bool> batchAddByList(std::vector<LabelPrintTemplateConfigEntity> list, SqlReplace* replace = nullptr);
};
