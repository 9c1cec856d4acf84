#pragma once
// "/label-template/list" (argument: the type text, "paper" or "price"): the presets (for
// "paper") and the shop's own templates of the type, oldest first, with copying and deleting.
// A caller that awaits the route gets the chosen template as JSON text.
#include "common/controller.h"
#include "state/labels/label_print_template_list_state.h"
#include <qcoro/qcorotask.h>

class LabelPrintTemplateListController : public Controller {
    Q_OBJECT
public:
    LabelPrintTemplateListState state;
    QString type = QStringLiteral("paper");

    void onInit() override;
    void onReady() override;
    // Presets 2 and 1 first, then the stored templates of the type.
    QCoro::Task<void> getAllList();
    // A stored copy ("<name>_复制", a new id, the signed-in shop's), published; the list reloads.
    QCoro::Task<bool> copyTemplate(LabelPrintTemplateConfigEntity tpl);
    // Deletes the stored template with its "delete" record (none when no row was there); the
    // list reloads either way. False, with "删除失败", when the write fails.
    QCoro::Task<bool> delTemplateById(QString id);
    // What the list answers its caller with when "选择" is pressed.
    static QString resultOf(const LabelPrintTemplateConfigEntity& tpl);
};
