#pragma once
// The one road by which every document of the till reaches paper. Callers hand a record to
// addCashPrintTask and go on at once: the service logs it as one print task, picks the enabled
// printers that print that kind of document (receipt printers for orders, top-ups, hand-overs
// and reports; kitchen printers, by their goods categories, and label printers for kitchen
// tickets) and queues one job per printer on its own serial queue. Each job builds its bytes,
// sends them over CUPS or TCP and records that printer's outcome on the task row; a failed job
// shows the print-error dialog. Nothing else in the till prints by itself.
//
// Also here: the list of enabled printers, the receipt settings, the cash drawer, the direct
// test prints of the device set-up and the price-tag job.
#include "common/json.h"
#include "model/cash_printer_config_entity.h"
#include "model/device_info_entity.h"
#include <QImage>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

struct OrderEntity;
struct KitchenPrintEntity;
struct MemberChargeRecordEntity;
struct MemberCardVerifyRecordEntity;
struct HandoverWorkRecordEntity;
struct DepositInfoEntity;
struct GoodsSaleStatisticPrintEntity;
struct GoodsInfoEntity;
struct PrintDocument;
struct PrinterTaskRecordEntity;
struct PrintJob;
class PJQueue;
class PrinterTransports;
class PrinterTaskRecordSqlService;
class DeviceSqlService;
struct PrintSendResult;
struct PrintContext;

// One printer's part in a task, as the task row keeps it ("printerStatus").
struct PrinterOutcome {
    QString id;      // the device id
    QString name;    // the device name
    qint64 status = 0; // 0 waiting, 1 printed, -1 failed
    QString message; // why it failed, for the history
    bool skipped = false; // the printer had nothing to print: not part of the task
};

class PrinterService : public QObject {
    Q_OBJECT
public:
    // The message of a job that could not reach its printer, and of one that failed otherwise.
    static QString connectFailedMessage(const QString& printerName); // 设备[X]连接失败，重新打印吗？
    static QString taskFailedMessage(const QString& printerName);    // 设备[X]打印任务异常，重新打印吗？
    static QString labelSendFailedMessage(const QString& printerName); // 设备[X]指令发送失败，重新打印吗？

    // Over the local CUPS server and plain TCP, or over the given transports.
    explicit PrinterService(QObject* parent = nullptr);
    explicit PrinterService(std::unique_ptr<PrinterTransports> transports, QObject* parent = nullptr);
    ~PrinterService() override;

    // The registered service (null when none).
    static PrinterService* to();

    // Start: loads the printers and the receipt settings (getPrintDeviceList); returns this.
    QCoro::Task<PrinterService*> init();
    // Lists the enabled printers of the device table anew (probing CUPS queues new or changed: an info
    // toast names each one that cannot be opened); reloads the receipt settings and their pictures.
    QCoro::Task<void> getPrintDeviceList();
    // The sign-in page empties the list: nothing prints to the printers of an earlier sign-in.
    void clearDeviceList() { m_deviceList.clear(); }

    // The one entry of every document. Returns at once; nothing is printed when no enabled printer
    // takes the document. An order prints by its fields: a table sub-order (masterId set), a
    // refund (status "refund"), a pre-checkout bill (printType "preOrder") or the receipt.
    // taskId is given only by a reprint from the print history: the jobs then go to the printers
    // that have not printed the task yet (to all of them when none failed) and update that row,
    // without a cash-drawer pulse.
    void addCashPrintTask(const PrintDocument& document, const std::optional<QString>& taskId = std::nullopt);
    void addCashPrintTask(const OrderEntity& order);
    void addCashPrintTask(const KitchenPrintEntity& ticket);
    void addCashPrintTask(const MemberChargeRecordEntity& record);
    void addCashPrintTask(const MemberCardVerifyRecordEntity& record);
    void addCashPrintTask(const HandoverWorkRecordEntity& record);
    void addCashPrintTask(const DepositInfoEntity& record);
    void addCashPrintTask(const GoodsSaleStatisticPrintEntity& report);
    // The kitchen ticket of an order (the keys the two records share).
    static KitchenPrintEntity kitchenTicketOf(const OrderEntity& order);

    // The enabled printers, oldest first, then each one added since.
    const std::vector<DeviceInfoEntity>& deviceList() const { return m_deviceList; }
    // The enabled printer of that name (the previews look printers up by name).
    std::optional<DeviceInfoEntity> deviceByName(const QString& name) const;
    // Whether an enabled receipt printer is there (screens ask before they offer to print).
    bool hasCashPrinter() const;

    // The receipt settings in force; new ones from the backend also fetch their pictures.
    const CashPrinterConfigEntity& cashPrinterConfig() const { return m_cashPrinterConfig; }
    void setCashPrinterConfig(const CashPrinterConfigEntity& config);
    // The receipt's logo and footer pictures, loaded from the picture cache (one channel, 8 bit).
    QCoro::Task<void> setPrinterHeadImage(QString path);
    QCoro::Task<void> setPrinterFooterImage(QString path);
    const QImage& headImage() const { return m_headImage; }
    // A picture as the receipts print it: on white paper, in one channel of 8 bits.
    static QImage receiptPicture(const QImage& picture);
    const QImage& footerImage() const { return m_footerImage; }

    // Who tells the user that the feed test of a printer joining the list failed.
    enum class FeedFailure { toast, callerTells };
    // The device set-up: a printer enabled or created here joins the list after a one-line feed
    // test, whatever it gave; an edited one replaces its entry (at the end); a disabled or deleted
    // one leaves. True when the test reached the printer (or the printer was listed already); a
    // failure shows "通信失败，请重试" unless the caller says it tells the user itself (a save
    // says once that it stored the printer but could not reach it).
    QCoro::Task<bool> addCashPrintDevice(DeviceInfoEntity device, FeedFailure failure = FeedFailure::toast);
    QCoro::Task<bool> updateCashPrintDevice(DeviceInfoEntity device, FeedFailure failure = FeedFailure::toast);
    void delCashPrintDeviceById(const QString& id);

    // The drawer command: only for a clerk with the drawer right "cashBox" (or with a manager's
    // authorisation, authorisedBy saying so); each receipt printer gets the pulse, each failure
    // its toast "通信失败，请重试"; every opening is logged. False when refused.
    QCoro::Task<bool> openCashDrawer(std::optional<QString> authorisedBy = std::nullopt);
    // Whether the signed-in clerk may open the drawer without a manager.
    static bool mayOpenCashDrawer();

    // One job of one printer, outside the task log when taskId is empty (the test prints of the
    // device set-up). The result is that printer's outcome.
    QCoro::Task<PrinterOutcome> printerCashReceipt(DeviceInfoEntity device, PrintDocument document, QString taskId);
    QCoro::Task<PrinterOutcome> printerKitchenReceipt(DeviceInfoEntity device, KitchenPrintEntity ticket, QString taskId);
    QCoro::Task<PrinterOutcome> printerLabelReceipt(DeviceInfoEntity device, KitchenPrintEntity ticket, QString taskId);
    // Price tags for one goods item (its printNumber of them) on a price-tag printer, by its
    // connection type; false (logged) when nothing was printed. No task row, no dialog.
    QCoro::Task<bool> printerPriceLabelReceipt(DeviceInfoEntity device, GoodsInfoEntity goods);

    // The names of the CUPS queues (the device set-up offers them for "usb" printers); nothing
    // when no print scheduler answers.
    QCoro::Task<std::optional<std::vector<QString>>> spoolerPrinterNames();

    // The print history is on screen: its error dialog then leads nowhere else.
    bool taskDialogOpen = false;
    // Jobs waiting or running on the print queue.
    int pendingJobCount() const;
    PrinterTransports& transports() { return *m_transports; }

    // The outcomes kept on a task row, read from its "printerStatus" text.
    static std::vector<PrinterOutcome> outcomesOf(const PrinterTaskRecordEntity& row);

Q_SIGNALS:
    // A task row changed (written, a job finished): the history refreshes.
    void taskChanged(const QString& taskId);

private:
    QCoro::Task<void> queueJobs(PrintDocument document, std::optional<QString> taskId);
    void queueJob(std::shared_ptr<PrintJob> job);
    QCoro::Task<void> runJob(std::shared_ptr<PrintJob> job);
    // Keeps one printer's outcome on the task row and works out the row's state from all of them.
    QCoro::Task<void> recordOutcome(QString taskId, PrinterOutcome outcome);
    QCoro::Task<PrintContext> context() const;
    QCoro::Task<PrinterOutcome> printerCashReceiptFor(DeviceInfoEntity device, PrintDocument document, bool withDrawer);
    QCoro::Task<PrinterOutcome> ticketJob(DeviceInfoEntity device, KitchenPrintEntity ticket, QString taskId, bool label);
    QCoro::Task<PrinterOutcome> deliver(DeviceInfoEntity device, QByteArray bytes, QString failMessage);
    PrinterOutcome builderFailed(const DeviceInfoEntity& device, const QString& what, const QString& message);
    void reportFailure(const QString& message);

    std::unique_ptr<PrinterTransports> m_transports;
    std::unique_ptr<PrinterTaskRecordSqlService> m_taskSql;
    std::unique_ptr<DeviceSqlService> m_deviceSql;
    std::unique_ptr<PJQueue> m_queue;
    std::vector<DeviceInfoEntity> m_deviceList;
    CashPrinterConfigEntity m_cashPrinterConfig;
    QImage m_headImage;
    QImage m_footerImage;
};
