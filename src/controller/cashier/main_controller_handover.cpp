// The shift hand-over of the cashier controller: the running shift's figures for the shift
// page, and the closing that stores, publishes and prints the hand-over and starts the next shift.
#include "common/clock.h"
#include "common/navigator.h"
#include "controller/cashier/main_controller.h"
#include "controller/handover/handover_figures.h"
#include "controller/handover/shift_rows.h"
#include "service/core/logger_service.h"
#include "service/printer/printer_service.h"
#include "service/sync/sync_publish.h"
#include "sql/service/handover_work_record_sql_service.h"
#include "sql/service/net_order_sql_service.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql/sql_database.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"

namespace {
const QString kFiguresFailed = QStringLiteral("交班数据异常");

void reportProblems(const QStringList& problems)
{
    if (problems.isEmpty())
        return;
    for (const QString& p : problems)
        LoggerService::log(QStringLiteral("hand-over figures: ") + p);
    ToastUtils::toastInfo(QStringLiteral("有%1条交班数据不完整，已按0计入或跳过，详见日志").arg(problems.size()));
}

// The first pick-up number of a shift, as the pick-up rules give it (0 without rules or number).
qint64 serialStart(const std::optional<Json>& rules)
{
    if (!rules)
        return 0;
    const Json start = rules->value("startNo", Json());
    if (start.is_null())
        return 0;
    if (start.is_number_integer())
        return start.get<qint64>();
    LoggerService::log(QStringLiteral("hand-over: the pick-up rules' startNo is no integer, the count starts at 0: ") + jsonText(start));
    return 0;
}

// The end-of-business event: who ended the day, and when.
Json stopWorkContent(const HandoverWorkRecordEntity& record, qint64 now)
{
    Json c = Json::object();
    c["id"] = Utils::uuid().toStdString();
    c["time"] = now;
    c["cashierId"] = record.cashierId ? Json(record.cashierId->toStdString()) : Json();
    c["cashierSnap"] = record.cashierSnap ? record.cashierSnap->toJson() : Json();
    return c;
}

// Thrown inside the closing's transaction when online orders arrived after the cashier agreed
// to drop the waiting ones.
struct NewOnlineOrders : std::runtime_error {
    NewOnlineOrders() : std::runtime_error("online orders arrived while the hand-over was confirmed") {}
};
} // namespace

qint64 MainController::shiftStartTime() const
{
    qint64 start = PreferenceUtils::instance().getInteger(PreferencesKey::workStartTime);
    if (const auto last = HandoverWorkRecordSqlService().latestEndTime())
        start = std::max(start, *last);
    return start;
}

QCoro::Task<std::optional<HandoverWorkRecordEntity>> MainController::createHandoverWorkData()
{
    ToastUtils::showLoading();
    try {
        const qint64 start = shiftStartTime();
        const qint64 now = Clock::current().nowMs();
        const QString till = state.terminalInfo.get().id.value_or(QString());
        // The rows of a busy shift take a while to read: on the database worker, off the screen's
        // thread, and in one read transaction, so the four lists agree with each other.
        std::function<HandoverFigures::Inputs(SqlConnection&)> job = [start, now, till](SqlConnection& c) {
            HandoverFigures::Inputs in;
            c.readTransaction([&] { in = ShiftRows::readIn(start, now + 1, till); });
            return in;
        };
        auto read = SqlDatabase::current().inWorker<HandoverFigures::Inputs>(std::move(job));
        const HandoverFigures::Inputs in = co_await std::move(read);

        HandoverFigures::Context context;
        context.id = Utils::uuid();
        context.startTime = start;
        context.endTime = now;
        context.shop = state.shopInfo.get();
        context.clerk = state.cashierInfo.get();
        context.terminal = state.terminalInfo.get();
        context.prepareAmount = cashConfig.prepareAmount;
        auto result = HandoverFigures::compute(in, context);
        ToastUtils::dismiss();
        reportProblems(result.problems);
        co_return std::move(result.record);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("hand-over figures failed: ") + QString::fromUtf8(e.what()));
    }
    ToastUtils::toastError(kFiguresFailed);
    co_return std::nullopt;
}

QCoro::Task<int> MainController::waitingOnlineOrderCount()
{
    NetOrderSqlService netOrders;
    auto count = netOrders.getWaitOrderNum();
    co_return co_await std::move(count);
}

QCoro::Task<bool> MainController::confirmHandoverWork(HandoverWorkRecordEntity record, bool isEndOfBusiness,
                                                      int acceptedWaitingOrders)
{
    // One hand-over per shift: a second press, or a second dialog, finds this one running.
    if (m_handingOver || !record.startTime)
        co_return false;
    m_handingOver = true;
    ToastUtils::showLoading();

    // The figures are taken again at the moment of closing, from the same rows that are then
    // cleared, so a sale paid while the dialog was open is counted here and only here.
    HandoverFigures::Context context;
    context.id = record.id.value_or(Utils::uuid());
    context.startTime = *record.startTime;
    context.endTime = std::max(Clock::current().nowMs(), context.startTime);
    context.shop = state.shopInfo.get();
    context.clerk = state.cashierInfo.get();
    context.terminal = state.terminalInfo.get();
    context.prepareAmount = record.prepareAmount;

    HandoverWorkRecordEntity stored;
    QStringList problems;
    bool newOrders = false;
    const bool committed = SyncPublish::commitBuilt(
        [&](SqlConnection&) {
            const NetOrderSqlService netOrders;
            if (netOrders.waitOrderNumIn() > acceptedWaitingOrders) {
                newOrders = true;
                throw NewOnlineOrders();
            }
            const SaleStatisticSqlService statistics;
            const HandoverFigures::Inputs in = ShiftRows::readIn(context.startTime, context.endTime, context.terminal.id.value_or(QString()));
            auto result = HandoverFigures::compute(in, context);
            problems = result.problems;
            stored = std::move(result.record);
            stored.realCashAmount = record.realCashAmount;
            stored.remark = record.remark;

            HandoverWorkRecordSqlService().insertIn(stored);
            netOrders.deleteIn(SqlWhere());
            statistics.deleteIn(SqlWhere());
            std::vector<SyncDataInfoEntity> records{SyncPublish::record(QStringLiteral("handoverWork"), QStringLiteral("add"), stored.toJson())};
            if (isEndOfBusiness)
                records.push_back(SyncPublish::record(QStringLiteral("stopWorkEvent"), QStringLiteral("add"),
                                                      stopWorkContent(stored, context.endTime)));
            return records;
        },
        QStringLiteral("hand-over"));
    if (!committed) {
        m_handingOver = false;
        ToastUtils::dismiss();
        ToastUtils::toastError(newOrders ? QStringLiteral("有新的线上订单待处理，请处理后再交班")
                                         : QStringLiteral("交班失败，数据未改动，请重试"));
        co_return false;
    }
    for (const QString& p : problems)
        LoggerService::log(QStringLiteral("hand-over figures: ") + p);

    auto& prefs = PreferenceUtils::instance();
    // The last token stays for an off-line sign-in of the next shift.
    bool prefsOk = prefs.saveString(PreferencesKey::copyToken, prefs.getString(PreferencesKey::token));
    prefsOk = prefs.saveInteger(PreferencesKey::orderSerial, serialStart(prefs.getMap(PreferencesKey::shopQueueRulesConfig))) && prefsOk;
    prefs.removeKey(PreferencesKey::actionOrder);
    // The next shift begins where this one's figures ended.
    prefsOk = prefs.saveInteger(PreferencesKey::workStartTime, *stored.endTime) && prefsOk;
    if (!prefsOk)
        LoggerService::log(QStringLiteral("hand-over %1 stored, but the preferences could not all be written").arg(*stored.id));

    closeSubWindow();
    if (PrinterService* printing = PrinterService::to())
        printing->addCashPrintTask(stored);
    else
        LoggerService::log(QStringLiteral("hand-over %1: the printing service is not running, no receipt").arg(*stored.id));
    // Leaving removes this controller: nothing of it is touched after this line.
    if (auto* nav = Navigator::find())
        nav->resetTo(QStringLiteral("/exit-data-sync"));
    co_return true;
}
