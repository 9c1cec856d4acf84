/*
 * Shows the presets and stored templates of one type and lets the shop copy or delete them. onInit
 * fixes the type and its presets, and onReady starts the first read. A copy or delete that
 * succeeds in storage runs getAllList again, so the shown list is rebuilt from the database and
 * not patched in place.
 */
#include "controller/labels/label_print_template_list_controller.h"
#include "common/clock.h"
#include "common/navigator.h"
#include "controller/labels/label_template_changes.h"
#include "controller/labels/label_template_presets.h"
#include "service/core/logger_service.h"
#include "sql/service/label_print_template_sql_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QPointer>

void LabelPrintTemplateListController::onInit()
{
    if (Navigator* nav = Navigator::find())
        if (const QString t = nav->arguments().toString(); !t.isEmpty())
            type = t;
    // Must follow the type's assignment above, since the presets are chosen by it.
    state.presetList = LabelTemplatePresets::forType(type);
}

void LabelPrintTemplateListController::onReady() { spawn(getAllList(), "label template list"); }

QCoro::Task<void> LabelPrintTemplateListController::getAllList()
{
    QPointer<LabelPrintTemplateListController> self(this);
    ToastUtils::showLoading();
    state.loading.set(true);
    // The old cards go before the read starts, so they are not shown while it runs.
    state.templateList.set({});
    // sql is a local of the coroutine and so outlives the read that is awaited below.
    LabelPrintTemplateSqlService sql;
    auto read = sql.getAllListByType(type);
    std::vector<LabelPrintTemplateConfigEntity> list = co_await std::move(read);
    // The page may have closed during the read; state belongs to the controller and must not be
    // touched then.
    if (!self)
        co_return;
    // Each preset goes to the front, so their order is reversed: presets 1, 2 end up as 2, 1
    // before the stored templates. One that does not read is logged and skipped without losing the
    // rest.
    for (const Json& p : state.presetList) {
        try {
            list.insert(list.begin(), LabelPrintTemplateConfigEntity::fromJson(p));
        } catch (const std::exception& e) {
            LoggerService::log(QStringLiteral("a label preset does not read: ") + QString::fromUtf8(e.what()));
        }
    }
    for (LabelPrintTemplateConfigEntity& t : list)
        LabelTemplateChanges::giveIds(t);
    state.templateList.set(std::move(list));
    state.loading.set(false);
    ToastUtils::dismiss();
}

QCoro::Task<bool> LabelPrintTemplateListController::copyTemplate(LabelPrintTemplateConfigEntity tpl)
{
    QPointer<LabelPrintTemplateListController> self(this);
    ToastUtils::showLoading();
    const qint64 now = Clock::current().nowMs();
    // Copying through JSON gives a separate template with what toJson and fromJson carry; the
    // fields set below then replace its identity.
    LabelPrintTemplateConfigEntity copy = LabelPrintTemplateConfigEntity::fromJson(tpl.toJson());
    copy.id = Utils::uuid();
    copy.name = tpl.name + QStringLiteral("_复制");
    copy.createdAt = now;
    copy.updatedAt = now;
    // The copy is the shop's own, a preset's too (the presets carry a shop id of their own).
    if (const QString shop = LabelTemplateChanges::signedInShopId(); !shop.isEmpty())
        copy.shopId = shop;
    // A failed write returns before the reload, so the list stays as shown.
    if (!LabelTemplateChanges::add(copy)) {
        ToastUtils::dismiss();
        ToastUtils::toastError(QStringLiteral("保存失败"));
        co_return false;
    }
    auto reload = getAllList();
    co_await std::move(reload);
    if (self)
        ToastUtils::dismiss();
    // True even when the page closed during the reload, because the copy was already stored.
    co_return true;
}

QCoro::Task<bool> LabelPrintTemplateListController::delTemplateById(QString id)
{
    QPointer<LabelPrintTemplateListController> self(this);
    ToastUtils::showLoading();
    const auto removed = LabelTemplateChanges::remove(id);
    // Just this result stops here; the others go on to the reload and return true.
    if (removed == LabelTemplateChanges::Removed::failed) {
        ToastUtils::dismiss();
        ToastUtils::toastError(QStringLiteral("删除失败"));
        co_return false;
    }
    // A row already gone (another till's delete reached this one first) queues nothing, but the
    // list still shows its card until it is read again.
    auto reload = getAllList();
    co_await std::move(reload);
    if (self)
        ToastUtils::dismiss();
    co_return true;
}

QString LabelPrintTemplateListController::resultOf(const LabelPrintTemplateConfigEntity& tpl) { return jsonText(tpl.toJson()); }
