#pragma once
// "/label-printer": shelf price tags. Goods come from the scanner (digits collected, looked up
// at Enter) or the goods picker; each carries its count of tags; "打印标价签" sends one job per
// goods to the first price-tag printer of the till, stopping at the first that fails.
#include "common/controller.h"
#include "model/device_info_entity.h"
#include "service/printer/printer_data_utils.h"
#include "state/labels/label_printer_state.h"
#include <QPointer>
#include <qcoro/qcorotask.h>

struct KeyEvent;

class LabelPrinterController : public Controller {
    Q_OBJECT
public:
    // The most tags one goods (and the batch) may get: a job holds every tag in memory.
    static constexpr int kMaxCount = PrinterDataUtils::kMaxPriceTags;
    // A scanned code is at most this long (the catalogue's limit on a bar code).
    static constexpr int kMaxCodeLength = 20;

    LabelPrinterController();
    LabelPrinterState state;
    QString codeController; // the scanner's digits so far
    std::vector<DeviceInfoEntity> printerList;
    const QString keyHandlerId;

    void onInit() override;
    void onClose() override;
    // The key handler goes into the keyboard hub with the page as its owner, so that it hears
    // nothing while a dialog is open over the page.
    void listenToKeys(QObject* page);
    void keyEventFunction(const KeyEvent& e);
    bool ready() const { return m_ready; }
    QCoro::Task<void> loaded();

    QCoro::Task<void> searchGoodsByBarCode(QString code);
    // The picker's whole choice.
    void setGoods(std::vector<GoodsInfoEntity> goods);
    void clearGoods();
    // A row's count (its integer part): below 1 removes every row of its SKU, above the bound
    // keeps the bound (with a toast).
    void setPrintNumber(int row, double value);
    void setBatchNumber(double value);
    void batchUpdatePrinterNumber();
    // "移出": every row of that row's SKU; "向上移出": the first row of its SKU and all above it.
    void removeRow(int row);
    void removeUpTo(int row);
    // Prints the list as it stands when pressed (goods scanned meanwhile wait for the next run).
    QCoro::Task<void> printPriceLabel();

private:
    QCoro::Task<void> readPrinters();
    bool m_ready = false;
    QPointer<QObject> m_keyOwner;
};
