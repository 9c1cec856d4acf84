/*
 * Takes a document, decides which enabled printers get it, and runs one job per printer that ends
 * as an outcome on the task's row. A document goes from addCashPrintTask to queueJobs, which
 * routes it, writes the row and hands the jobs to the queue; runJob then builds and sends the
 * bytes through deliver, and recordOutcome merges the result into the row. The row must exist
 * before a job finishes, because an outcome whose row is not found is dropped. The jobs share the
 * device list, the receipt settings and the two pictures, which a reload or the device set-up can
 * change between awaits. For that reason the coroutines hold a QPointer to the service and test it
 * after waiting.
 */
#include "service/printer/printer_service.h"
#include "common/json_parse.h"
#include "common/clock.h"
#include "common/registry.h"
#include "model/cashier_info_entity.h"
#include "model/goods_info_entity.h"
#include "model/label_print_template_config_entity.h"
#include "model/printer_device_info_entity.h"
#include "model/printer_task_record_entity.h"
#include "service/core/info_log.h"
#include "service/core/logger_service.h"
#include "service/file_download_service.h"
#include "service/printer/cash_drawer_right.h"
#include "service/printer/esc_pos_builder.h"
#include "service/printer/print_context_source.h"
#include "service/printer/print_document.h"
#include "service/printer/print_error_presenter.h"
#include "service/printer/print_routing.h"
#include "service/printer/printer_data_utils.h"
#include "service/printer/printer_transport.h"
#include "sql/service/device_sql_service.h"
#include "sql/service/printer_task_record_sql_service.h"
#include "utils/async_utils.h"
#include "utils/pj_queue.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QFileInfo>
#include <QPainter>
#include <QPointer>

// One printer's share of a document. The document is shared and constant, so a job keeps it alive
// without being able to alter it for the others. An empty taskId means that the outcome is written
// to no row.
struct PrintJob {
    PrintJobKind kind = PrintJobKind::receipt;
    DeviceInfoEntity device;
    std::shared_ptr<const PrintDocument> document;
    QString taskId;
    bool withDrawer = true;
};

namespace {
// A device without an address or port gives an empty string and 0 here; nothing is checked at this
// point.
PrinterAddress addressOf(const DeviceInfoEntity& d)
{
    return {d.connectionType, d.address.value_or(QString()), d.port.value_or(0)};
}

// Writes the text that outcomesOf reads back, so the four keys must stay the same in both. The
// skipped flag is left out because recordOutcome removes such an entry before the list is written.
Json outcomesJson(const std::vector<PrinterOutcome>& list)
{
    Json a = Json::array();
    for (const auto& o : list)
        a.push_back({{"id", toStd(o.id)}, {"name", toStd(o.name)}, {"status", o.status}, {"message", toStd(o.message)}});
    return a;
}

// The task row's status over its printers: waiting while one waits, failed when one failed.
qint64 overallStatus(const std::vector<PrinterOutcome>& list)
{
    // Statuses 1, -1, 0 give 0, since one waiting printer outweighs a failure already seen; 1, -1
    // give -1 and 1, 1 give 1. An empty list would give 1, so recordOutcome deletes the row in
    // that case and does not ask.
    bool failed = false;
    for (const auto& o : list) {
        if (o.status == 0)
            return 0;
        failed = failed || o.status < 0;
    }
    return failed ? -1 : 1;
}

// The name for task rows and drawer log lines. A missing name, an empty one or a stored record
// that cannot be read falls back to the fixed text, so a bad preference never stops a print.
QString clerkName()
{
    if (const auto map = PreferenceUtils::instance().getMap(PreferencesKey::cashierInfo)) {
        try {
            const auto clerk = CashierInfoEntity::fromJson(*map);
            if (clerk.employeeSnap && clerk.employeeSnap->name && !clerk.employeeSnap->name->isEmpty())
                return *clerk.employeeSnap->name;
        } catch (const std::exception&) {
        }
    }
    return QStringLiteral("未指定");
}

// The key that ties a device to its outcome on a row: the id, or the name when there is no id.
// Rows are written and matched with it, so changing the rule would cut old rows off from their
// printers.
QString deviceKey(const DeviceInfoEntity& d) { return d.id.value_or(d.name); }
} // namespace

QString PrinterService::connectFailedMessage(const QString& n) { return QStringLiteral("设备[%1]连接失败，重新打印吗？").arg(n); }
QString PrinterService::taskFailedMessage(const QString& n) { return QStringLiteral("设备[%1]打印任务异常，重新打印吗？").arg(n); }
QString PrinterService::labelSendFailedMessage(const QString& n) { return QStringLiteral("设备[%1]指令发送失败，重新打印吗？").arg(n); }

PrinterService::PrinterService(QObject* parent) : PrinterService(std::make_unique<PrinterTransports>(), parent) {}

// A null transports pointer is replaced by the default set, so m_transports can be used without a
// check. The picture connections have this object as context and therefore end with it.
PrinterService::PrinterService(std::unique_ptr<PrinterTransports> transports, QObject* parent)
    : QObject(parent)
    , m_transports(transports ? std::move(transports) : std::make_unique<PrinterTransports>())
    , m_taskSql(std::make_unique<PrinterTaskRecordSqlService>())
    , m_deviceSql(std::make_unique<DeviceSqlService>())
    , m_queue(std::make_unique<PJQueue>())
{
    if (auto* files = FileDownloadService::to()) {
        connect(files, &FileDownloadService::printerHeadImageSaved, this, [this](const QString& path) {
            spawn(setPrinterHeadImage(path), "receipt logo");
        });
        connect(files, &FileDownloadService::printerFooterImageSaved, this, [this](const QString& path) {
            spawn(setPrinterFooterImage(path), "receipt footer picture");
        });
    }
}

PrinterService::~PrinterService() = default;

PrinterService* PrinterService::to() { return Registry::instance().find<PrinterService>(); }

QCoro::Task<PrinterService*> PrinterService::init()
{
    auto load = getPrintDeviceList();
    co_await std::move(load);
    co_return this;
}

QCoro::Task<void> PrinterService::getPrintDeviceList()
{
    // The service may be destroyed while the query runs. The pointer is then null, and no member
    // may be touched after the await.
    QPointer<PrinterService> self(this);
    auto read = m_deviceSql->getPrinterDeviceAllList();
    const std::vector<DeviceInfoEntity> devices = co_await std::move(read);
    if (!self)
        co_return;
    // The device table is what the printers are: a printer changed by the download or by a
    // pushed record takes its new address here, one disabled or deleted leaves.
    std::vector<DeviceInfoEntity> enabled;
    std::vector<DeviceInfoEntity> toProbe;
    for (const DeviceInfoEntity& d : devices) {
        // A missing status counts as 0, so such a device is treated as disabled.
        if (d.status.value_or(0) != 1 || d.type != QLatin1String("printer"))
            continue;
        // When two rows share a key, the first one read stays and later ones are dropped, so a
        // document is not routed twice to one printer.
        if (std::any_of(enabled.begin(), enabled.end(), [&](const DeviceInfoEntity& e) { return deviceKey(e) == deviceKey(d); }))
            continue;
        enabled.push_back(d);
        // A spooler queue is probed when it is new or changed, not on every reload.
        const bool unchanged = std::any_of(m_deviceList.begin(), m_deviceList.end(),
                                           [&](const DeviceInfoEntity& e) { return e.toJson() == d.toJson(); });
        // The comparison is with the list still in force, so it has to happen before m_deviceList
        // is replaced. It covers the whole record: a changed name causes a new probe just as a
        // changed address does.
        if (d.connectionType == QLatin1String("usb") && !unchanged)
            toProbe.push_back(d);
    }
    // The new list takes effect before the probes are awaited, so documents that arrive meanwhile
    // are routed by it. A failed probe gives a toast but leaves the printer in the list.
    m_deviceList = std::move(enabled);
    for (const DeviceInfoEntity& d : toProbe) {
        auto probe = m_transports->probe(addressOf(d));
        const bool ok = co_await std::move(probe);
        if (!self)
            co_return;
        if (!ok)
            ToastUtils::toastInfo(QStringLiteral("打印设备[%1]连接失败").arg(d.name));
    }
    // With no stored settings the default ones replace whatever was in force.
    CashPrinterConfigEntity config;
    if (const auto map = PreferenceUtils::instance().getMap(PreferencesKey::cashPrintConfig))
        config = CashPrinterConfigEntity::fromJson(*map);
    m_cashPrinterConfig = config;
    if (!config.logo.isEmpty()) {
        auto head = setPrinterHeadImage(FileDownloadService::cachedPath(config.logo));
        co_await std::move(head);
    }
    if (self && !config.footerImage.isEmpty()) {
        auto foot = setPrinterFooterImage(FileDownloadService::cachedPath(config.footerImage));
        co_await std::move(foot);
    }
}

// Returns a copy of the first match, which stays valid when the list is changed or reloaded
// afterwards.
std::optional<DeviceInfoEntity> PrinterService::deviceByName(const QString& name) const
{
    for (const auto& d : m_deviceList)
        if (d.name == name)
            return d;
    return std::nullopt;
}

// The type is tested again although a reload lists printers alone, because addCashPrintDevice adds
// a device without looking at its type.
bool PrinterService::hasCashPrinter() const
{
    return std::any_of(m_deviceList.begin(), m_deviceList.end(), [](const DeviceInfoEntity& d) {
        return d.type == QLatin1String("printer") && d.subType == QLatin1String("cash");
    });
}

// The settings apply at once, while the pictures follow when the download service reports them
// saved and the constructor's connections load them. Jobs that run before then use the pictures
// already held. Without a download service the settings are still kept.
void PrinterService::setCashPrinterConfig(const CashPrinterConfigEntity& config)
{
    m_cashPrinterConfig = config;
    auto* files = FileDownloadService::to();
    if (!files)
        return;
    if (!config.logo.isEmpty())
        files->addDownload(FileDownloadEntity::fromJson({{"type", toStd(FileDownloadService::headImageType)}, {"url", toStd(config.logo)}}));
    if (!config.footerImage.isEmpty())
        files->addDownload(FileDownloadEntity::fromJson({{"type", toStd(FileDownloadService::footerImageType)}, {"url", toStd(config.footerImage)}}));
}

namespace {
// Gives a null image for an empty path, a missing file or an unreadable one; the last case alone
// is logged. The setters store that null image, so a failed load also clears the earlier picture.
QImage loadGrey(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    QImage img(path);
    if (img.isNull()) {
        LoggerService::log(QStringLiteral("receipt picture %1 could not be read").arg(path));
        return {};
    }
    return PrinterService::receiptPicture(img);
}
} // namespace

QImage PrinterService::receiptPicture(const QImage& picture)
{
    if (picture.isNull())
        return {};
    // Transparent parts are paper, not ink.
    QImage flat(picture.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white has to be laid down before the picture is
    // drawn over it.
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
    // The painter must be finished before the image it paints on is converted.
    p.end();
    return flat.convertToFormat(QImage::Format_Grayscale8);
}

// Nothing is awaited inside, so the file is read on the calling thread and the picture is in place
// when the call returns. The task type lets callers await it or spawn it like the other steps.
QCoro::Task<void> PrinterService::setPrinterHeadImage(QString path)
{
    m_headImage = loadGrey(path);
    co_return;
}

QCoro::Task<void> PrinterService::setPrinterFooterImage(QString path)
{
    m_footerImage = loadGrey(path);
    co_return;
}

// ---- the print entry

KitchenPrintEntity PrinterService::kitchenTicketOf(const OrderEntity& order) { return KitchenPrintEntity::fromJson(order.toJson()); }

void PrinterService::addCashPrintTask(const OrderEntity& order) { addCashPrintTask(PrintDocument(order)); }
void PrinterService::addCashPrintTask(const KitchenPrintEntity& ticket) { addCashPrintTask(PrintDocument(ticket)); }
void PrinterService::addCashPrintTask(const MemberChargeRecordEntity& r) { addCashPrintTask(PrintDocument(r)); }
void PrinterService::addCashPrintTask(const MemberCardVerifyRecordEntity& r) { addCashPrintTask(PrintDocument(r)); }
void PrinterService::addCashPrintTask(const HandoverWorkRecordEntity& r) { addCashPrintTask(PrintDocument(r)); }
void PrinterService::addCashPrintTask(const DepositInfoEntity& r) { addCashPrintTask(PrintDocument(r)); }
void PrinterService::addCashPrintTask(const GoodsSaleStatisticPrintEntity& r) { addCashPrintTask(PrintDocument(r)); }

// queueJobs takes both arguments by value, so the caller's document may go away while the task is
// still waiting on the database.
void PrinterService::addCashPrintTask(const PrintDocument& document, const std::optional<QString>& taskId)
{
    spawn(queueJobs(document, taskId), "print task");
}

// Text that is missing, does not parse or is not an array gives an empty list, and entries that
// are not objects are passed over. An entry without a status reads as 0, that is, waiting.
std::vector<PrinterOutcome> PrinterService::outcomesOf(const PrinterTaskRecordEntity& row)
{
    std::vector<PrinterOutcome> out;
    const auto list = readJson(row.printerStatus.value_or(QString()));
    if (!list || !list->is_array())
        return out;
    for (const Json& e : *list) {
        if (!e.is_object())
            continue;
        PrinterOutcome o;
        o.id = toQ(e.value("id", std::string()));
        o.name = toQ(e.value("name", std::string()));
        o.status = e.value("status", qint64(0));
        o.message = toQ(e.value("message", std::string()));
        out.push_back(std::move(o));
    }
    return out;
}

// Routes first, then settles which printers are due, writes the row, and queues the jobs last.
// That order lets recordOutcome find the row however quickly a job ends.
QCoro::Task<void> PrinterService::queueJobs(PrintDocument document, std::optional<QString> taskId)
{
    QPointer<PrinterService> self(this);
    // An empty task id counts as a first print, not as a reprint.
    const bool reprint = taskId && !taskId->isEmpty();
    const auto doc = std::make_shared<const PrintDocument>(std::move(document));
    std::vector<RoutedJob> routed = PrintRouting::route(m_deviceList, doc);

    std::vector<PrinterOutcome> outcomes;
    std::optional<PrinterTaskRecordEntity> row;
    if (reprint) {
        auto read = m_taskSql->getInfoById(*taskId);
        row = co_await std::move(read);
        if (!self)
            co_return;
        // Only the printers that have not printed the task get it again; when every one of them
        // printed, the reprint is a fresh copy for all.
        const auto before = row ? outcomesOf(*row) : std::vector<PrinterOutcome>{};
        // A waiting printer counts as not printed too. If the row is gone or holds no outcomes,
        // this is false and every routed printer gets the copy.
        const bool someFailed = std::any_of(before.begin(), before.end(), [](const PrinterOutcome& o) { return o.status != 1; });
        if (someFailed) {
            // With A printed, B failed and C waiting on the row, B and C stay if routing still
            // picks them. A printer D that joined later is dropped because the row does not know
            // it.
            std::erase_if(routed, [&](const RoutedJob& j) {
                const QString key = deviceKey(j.device);
                return std::none_of(before.begin(), before.end(),
                                    [&](const PrinterOutcome& o) { return o.id == key && o.status != 1; });
            });
            // Printed outcomes are carried over so that the row still accounts for them. In the
            // example the new list starts with A at 1, and B and C are added below at 0, which
            // makes the row waiting again.
            for (const auto& o : before)
                if (o.status == 1)
                    outcomes.push_back(o);
        }
    }
    if (routed.empty())
        co_return; // no printer takes it: nothing is logged
    for (const RoutedJob& j : routed)
        outcomes.push_back({deviceKey(j.device), j.device.name, 0, QString()});

    const QString id = reprint ? *taskId : Utils::uuid();
    const qint64 now = Clock::current().nowMs();
    // A reprint updates its row and a first print adds one. A reprint whose row is gone writes
    // nothing, and its jobs get an empty task id below, so they print without recording.
    if (reprint && row) {
        auto update = m_taskSql->updateData(id, {{"status", 0}, {"printerStatus", toStd(jsonText(outcomesJson(outcomes)))}, {"updatedAt", now}});
        co_await std::move(update);
    } else if (!reprint) {
        PrinterTaskRecordEntity r;
        r.id = id;
        r.type = doc->typeName();
        r.printType = doc->printType();
        r.printerName = QString();
        r.content = doc->contentText();
        r.operator_ = clerkName();
        r.status = 0;
        r.createdAt = now;
        r.updatedAt = now;
        r.printerStatus = jsonText(outcomesJson(outcomes));
        auto add = m_taskSql->add(r);
        // Failing to log does not stop the print. The jobs still run, and recordOutcome returns
        // quietly when it finds no row.
        if (!co_await std::move(add))
            LoggerService::log(QStringLiteral("print task %1 was not logged").arg(id));
    }
    if (!self)
        co_return;
    Q_EMIT taskChanged(id);
    for (RoutedJob& j : routed) {
        auto job = std::make_shared<PrintJob>();
        job->kind = j.kind;
        job->device = std::move(j.device);
        job->document = std::move(j.document);
        job->taskId = (reprint && !row) ? QString() : id;
        // A reprint must not open the drawer again, because no payment goes with it.
        job->withDrawer = !reprint;
        queueJob(std::move(job));
    }
}

// Wraps the job for the queue and returns at once; the job's shared pointer keeps device and
// document alive until its turn.
void PrinterService::queueJob(std::shared_ptr<PrintJob> job)
{
    QPointer<PrinterService> self(this);
    // This lambda is not a coroutine itself: it hands back the task of runJob, which has its own
    // copy of the job pointer. No suspended frame depends on the captures of a lambda that the
    // queue may already have dropped.
    std::function<QCoro::Task<void>()> run = [self, job]() -> QCoro::Task<void> {
        if (self)
            return self->runJob(job);
        // If the service is gone when the job's turn comes, the queue still gets a task it can
        // finish. The inner lambda captures nothing, so it may vanish right after the call.
        return []() -> QCoro::Task<void> { co_return; }();
    };
    spawn(m_queue->add(std::move(run)), "print job");
}

int PrinterService::pendingJobCount() const { return m_queue->remainingCount(); }

// Runs one job to its end and records the outcome in one place. The kind must fit the document:
// kitchen and label jobs dereference the kitchen ticket without a check, so routing may give those
// kinds to tickets alone.
QCoro::Task<void> PrinterService::runJob(std::shared_ptr<PrintJob> job)
{
    // A job may still be on the wire when the service goes (sign-out, exit): it then ends quietly.
    QPointer<PrinterService> self(this);
    PrinterOutcome outcome;
    switch (job->kind) {
    case PrintJobKind::receipt: {
        auto t = printerCashReceiptFor(job->device, *job->document, job->withDrawer);
        outcome = co_await std::move(t);
        break;
    }
    case PrintJobKind::kitchen: {
        // The empty task id keeps ticketJob from recording, since the outcome is recorded below;
        // passing the real id would write it twice.
        auto t = printerKitchenReceipt(job->device, *job->document->as<KitchenPrintEntity>(), QString());
        outcome = co_await std::move(t);
        break;
    }
    case PrintJobKind::label: {
        auto t = printerLabelReceipt(job->device, *job->document->as<KitchenPrintEntity>(), QString());
        outcome = co_await std::move(t);
        break;
    }
    }
    if (self && !job->taskId.isEmpty()) {
        auto r = recordOutcome(job->taskId, outcome);
        co_await std::move(r);
    }
}

// Merges one outcome into the row by reading it, replacing the entry with the same id and writing
// the list back. Awaits lie between the read and the write, so two calls at once for one task
// could overwrite each other's entry; the serial queue keeps a task's jobs apart.
QCoro::Task<void> PrinterService::recordOutcome(QString taskId, PrinterOutcome outcome)
{
    QPointer<PrinterService> self(this);
    auto read = m_taskSql->getInfoById(taskId);
    const auto row = co_await std::move(read);
    if (!self || !row)
        co_return;
    std::vector<PrinterOutcome> list = outcomesOf(*row);
    auto it = std::find_if(list.begin(), list.end(), [&](const PrinterOutcome& o) { return o.id == outcome.id; });
    // A printer with nothing to print loses its waiting entry, which would otherwise hold the row
    // at 0 for good.
    if (outcome.skipped) {
        if (it != list.end())
            list.erase(it);
    } else if (it != list.end()) {
        *it = outcome;
    } else {
        list.push_back(outcome);
    }
    if (list.empty()) {
        // No printer had anything to print: the task is not kept.
        auto del = m_taskSql->delById(taskId);
        co_await std::move(del);
    } else {
        // The row shows the first failed printer, or else the one that just finished. With A at -1
        // and B now at 1, the name is A even though B reported last. A skipped printer leaves the
        // old name unless another one has failed.
        QString printerName = outcome.skipped ? row->printerName.value_or(QString()) : outcome.name;
        for (const auto& o : list)
            if (o.status < 0) {
                printerName = o.name;
                break;
            }
        auto update = m_taskSql->updateData(taskId, {{"status", overallStatus(list)},
                                                     {"printerName", toStd(printerName)},
                                                     {"printerStatus", toStd(jsonText(outcomesJson(list)))},
                                                     {"updatedAt", Clock::current().nowMs()}});
        co_await std::move(update);
    }
    if (self)
        Q_EMIT taskChanged(taskId);
}

// ---- one printer's job

QCoro::Task<PrintContext> PrinterService::context() const
{
    // The service's own settings and pictures are laid over the shared context. This happens when
    // the job runs, so a job that waited in the queue prints with the settings of that moment.
    PrintContext ctx = co_await PrintContextSource::current();
    ctx.receipt = m_cashPrinterConfig;
    ctx.headImage = m_headImage;
    ctx.footerImage = m_footerImage;
    co_return ctx;
}

// The toast is shown in any case, the dialog when a presenter is registered.
void PrinterService::reportFailure(const QString& message)
{
    ToastUtils::toastError(message);
    if (auto* presenter = Registry::instance().find<PrintErrorPresenter>())
        presenter->showPrintError(message);
}

// Sends finished bytes and turns the result into an outcome, 1 for sent and -1 for failed. The
// transport's own error goes to the log and the row, while the user sees failMessage.
QCoro::Task<PrinterOutcome> PrinterService::deliver(DeviceInfoEntity device, QByteArray bytes, QString failMessage)
{
    PrinterOutcome outcome{deviceKey(device), device.name, 0, QString()};
    if (bytes.isEmpty()) {
        outcome.skipped = true; // nothing to print on this printer: not sent, not counted
        co_return outcome;
    }
    auto send = m_transports->send(bytes, addressOf(device));
    const PrintSendResult r = co_await std::move(send);
    outcome.status = r.ok ? 1 : -1;
    outcome.message = r.error;
    if (!r.ok) {
        LoggerService::log(QStringLiteral("print job on %1 failed: %2").arg(device.name, r.error));
        reportFailure(failMessage);
    }
    co_return outcome;
}

// For a job that failed before anything was sent. Its status is -1 like a failed send, so the row
// shows the failure and a reprint picks this printer again.
PrinterOutcome PrinterService::builderFailed(const DeviceInfoEntity& device, const QString& what, const QString& message)
{
    LoggerService::log(QStringLiteral("print job on %1 could not be built: %2").arg(device.name, what));
    reportFailure(message);
    return {deviceKey(device), device.name, -1, QStringLiteral("小票无法生成：") + what};
}

QCoro::Task<PrinterOutcome> PrinterService::printerCashReceiptFor(DeviceInfoEntity device, PrintDocument document, bool withDrawer)
{
    QPointer<PrinterService> self(this);
    auto ctxTask = context();
    const PrintContext ctx = co_await std::move(ctxTask);
    if (!self)
        co_return PrinterOutcome{deviceKey(device), device.name, -1, QString()};
    QByteArray bytes;
    try {
        // The builder may throw on a document it cannot lay out. Catching that here turns it into
        // a failed outcome; otherwise the row would go on waiting for this printer.
        bytes = PrinterDataUtils::cashReceiptBytes(ctx, device, document, withDrawer);
    } catch (const std::exception& e) {
        co_return builderFailed(device, QString::fromUtf8(e.what()), taskFailedMessage(device.name));
    }
    auto send = deliver(device, bytes, connectFailedMessage(device.name));
    PrinterOutcome outcome = co_await std::move(send);
    // An opening is logged when the send succeeded, the pulse was allowed and the bytes really
    // contain one. A receipt printed without a pulse leaves no drawer entry.
    if (outcome.status == 1 && withDrawer && EscPosBuilder::holdsDrawerPulse(bytes))
        InfoLog::write(QStringLiteral("cash drawer opened with %1 on %2 by %3").arg(document.description(), device.name, clerkName()));
    co_return outcome;
}

// The direct entry, which always allows the drawer pulse. runJob calls printerCashReceiptFor
// instead, so that it can withhold the pulse from a reprint.
QCoro::Task<PrinterOutcome> PrinterService::printerCashReceipt(DeviceInfoEntity device, PrintDocument document, QString taskId)
{
    QPointer<PrinterService> self(this);
    auto job = printerCashReceiptFor(device, document, true);
    PrinterOutcome outcome = co_await std::move(job);
    if (self && !taskId.isEmpty()) {
        auto r = recordOutcome(taskId, outcome);
        co_await std::move(r);
    }
    co_return outcome;
}

// The common course of kitchen tickets and labels, which differ in the builder used and in the
// messages shown.
QCoro::Task<PrinterOutcome> PrinterService::ticketJob(DeviceInfoEntity device, KitchenPrintEntity ticket, QString taskId, bool label)
{
    QPointer<PrinterService> self(this);
    auto ctxTask = context();
    const PrintContext ctx = co_await std::move(ctxTask);
    // Starts as failed, so a service that disappears during the wait is never reported as a print
    // that worked.
    PrinterOutcome outcome{deviceKey(device), device.name, -1, QString()};
    if (!self)
        co_return outcome;
    QByteArray bytes;
    bool built = true;
    // The kitchen ticket asks the same question for every failure; a label says what went wrong.
    const QString buildFailed = label ? taskFailedMessage(device.name) : connectFailedMessage(device.name);
    const QString sendFailed = label ? labelSendFailedMessage(device.name) : connectFailedMessage(device.name);
    try {
        bytes = label ? PrinterDataUtils::createLabelJobBytes(ctx, device, ticket) : PrinterDataUtils::createKitchenBytes(ctx, device, ticket);
    } catch (const std::exception& e) {
        outcome = builderFailed(device, QString::fromUtf8(e.what()), buildFailed);
        built = false;
    }
    // The flag carries a build failure past the handler to the recording step, which has to await,
    // and C++ allows no co_await inside a catch block.
    if (built) {
        auto send = deliver(device, bytes, sendFailed);
        outcome = co_await std::move(send);
    }
    if (self && !taskId.isEmpty()) {
        auto r = recordOutcome(taskId, outcome);
        co_await std::move(r);
    }
    co_return outcome;
}

QCoro::Task<PrinterOutcome> PrinterService::printerKitchenReceipt(DeviceInfoEntity device, KitchenPrintEntity ticket, QString taskId)
{
    return ticketJob(std::move(device), std::move(ticket), std::move(taskId), false);
}

QCoro::Task<PrinterOutcome> PrinterService::printerLabelReceipt(DeviceInfoEntity device, KitchenPrintEntity ticket, QString taskId)
{
    return ticketJob(std::move(device), std::move(ticket), std::move(taskId), true);
}

QCoro::Task<bool> PrinterService::printerPriceLabelReceipt(DeviceInfoEntity device, GoodsInfoEntity goods)
{
    auto ctxTask = context();
    const PrintContext ctx = co_await std::move(ctxTask);
    QByteArray bytes;
    try {
        const auto settings = PrinterDeviceInfoEntity::fromJson(device.config);
        // The template is JSON kept as text inside the device settings, so it is parsed a second
        // time here.
        const auto tplJson = readJson(settings.content.value_or(QString()));
        // Thrown so that a missing template takes the same way out as a builder error: one log
        // line and false.
        if (!tplJson || !tplJson->is_object())
            throw std::runtime_error("the printer has no label template");
        bytes = PrinterDataUtils::createPriceLabelJobBytes(ctx, LabelPrintTemplateConfigEntity::fromJson(*tplJson), goods);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("price tag on %1 could not be built: %2").arg(device.name, QString::fromUtf8(e.what())));
        co_return false;
    }
    if (bytes.isEmpty())
        co_return false;
    // A price tag goes by the printer's own connection, like every other job.
    auto send = m_transports->send(bytes, addressOf(device));
    const PrintSendResult r = co_await std::move(send);
    if (!r.ok)
        LoggerService::log(QStringLiteral("price tag on %1 failed: %2").arg(device.name, r.error));
    co_return r.ok;
}

QCoro::Task<std::optional<std::vector<QString>>> PrinterService::spoolerPrinterNames()
{
    auto names = m_transports->spoolerNames();
    co_return co_await std::move(names);
}

// ---- the device set-up and the drawer

QCoro::Task<bool> PrinterService::addCashPrintDevice(DeviceInfoEntity device, FeedFailure failure)
{
    QPointer<PrinterService> self(this);
    // An id already in the list ends the call without a feed test, so true does not prove here
    // that the printer answers.
    if (std::any_of(m_deviceList.begin(), m_deviceList.end(), [&](const DeviceInfoEntity& d) { return d.id == device.id; }))
        co_return true;
    auto send = m_transports->send(EscPosBuilder().feed(1).bytes(), addressOf(device));
    const PrintSendResult r = co_await std::move(send);
    if (!self)
        co_return r.ok;
    if (!r.ok) {
        LoggerService::log(QStringLiteral("feed test of printer %1 failed: %2").arg(device.name, r.error));
        if (failure == FeedFailure::toast)
            ToastUtils::toastError(QStringLiteral("通信失败，请重试"));
    }
    // Added even after a failed test, so documents are routed to it from now on and a printer that
    // was merely switched off works once it is back.
    m_deviceList.push_back(std::move(device));
    co_return r.ok;
}

QCoro::Task<bool> PrinterService::updateCashPrintDevice(DeviceInfoEntity device, FeedFailure failure)
{
    // The old entry has to go first: addCashPrintDevice would find the id, return true and keep
    // the old settings. Until the feed test ends the printer is in no list, and documents routed
    // meanwhile pass it by.
    delCashPrintDeviceById(device.id.value_or(QString()));
    auto add = addCashPrintDevice(std::move(device), failure);
    co_return co_await std::move(add);
}

void PrinterService::delCashPrintDeviceById(const QString& id)
{
    // A device without an id compares as an empty string, so an empty id removes each such entry.
    std::erase_if(m_deviceList, [&](const DeviceInfoEntity& d) { return d.id.value_or(QString()) == id; });
}

bool PrinterService::mayOpenCashDrawer() { return CashDrawerRight::signedInClerkMay(); }

QCoro::Task<bool> PrinterService::openCashDrawer(std::optional<QString> authorisedBy)
{
    QPointer<PrinterService> self(this);
    // Read before the first await, so that each log line names the clerk who asked, even if
    // another signs in meanwhile.
    const QString clerk = clerkName();
    if (!authorisedBy && !mayOpenCashDrawer()) {
        InfoLog::write(QStringLiteral("cash drawer refused to %1: no drawer right").arg(clerk)); // the rule at work, no failure
        ToastUtils::toastInfo(QStringLiteral("无开钱箱权限"));
        co_return false;
    }
    // The loop awaits between printers, and a reload or the device set-up may change m_deviceList
    // in that time, which would invalidate its iterators. The copy keeps the walk stable.
    const std::vector<DeviceInfoEntity> printers = m_deviceList;
    for (const DeviceInfoEntity& d : printers) {
        if (d.subType != QLatin1String("cash"))
            continue;
        // The pulse goes straight to the transport and does not wait behind the jobs on the print
        // queue.
        auto send = m_transports->send(EscPosBuilder().drawerPulse().bytes(), addressOf(d));
        const PrintSendResult r = co_await std::move(send);
        if (!self)
            co_return false;
        const QString line = QStringLiteral("cash drawer %1 on %2 by %3%4")
                                 .arg(r.ok ? QStringLiteral("opened") : QStringLiteral("not reached (") + r.error + u')', d.name, clerk,
                                      authorisedBy ? QStringLiteral(", authorised by ") + *authorisedBy : QString());
        if (r.ok)
            InfoLog::write(line); // an opening is no failure: the file keeps it, the error log does not
        else
            LoggerService::log(line);
        if (!r.ok)
            ToastUtils::toastError(QStringLiteral("通信失败，请重试"));
    }
    // True says that the request was allowed. It is also returned when a printer was not reached
    // or when no receipt printer is listed.
    co_return true;
}
