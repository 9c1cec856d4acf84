/*
 * Collects goods by scan or by selection, sets how many price tags each gets and prints them in
 * list order. Key presses build up a code, and Enter turns it into a lookup that appends a row to
 * state.goodsList, the list that the number, removal and print methods share. Keys count only once
 * the printers are read. Coroutines hold the controller through a QPointer and check it after a
 * wait before they touch its state.
 */
#include "controller/labels/label_printer_controller.h"
#include "controller/goods/goods_picker_model.h"
#include "service/keyboard_service.h"
#include "service/printer/printer_service.h"
#include "sql/service/device_sql_service.h"
#include "sql/service/goods_sku_sql_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {
QString skuOf(const GoodsInfoEntity& g) { return GoodsPickerModel::skuIdOf(g); }

QString tooManyText() { return QStringLiteral("打印数量最多%1张").arg(LabelPrinterController::kMaxCount); }
} // namespace

// An id of its own lets onClose remove this controller's key handler without touching another's.
LabelPrinterController::LabelPrinterController() : keyHandlerId(Utils::uuid()) {}

void LabelPrinterController::onInit() { spawn(readPrinters(), "price-tag printers"); }

QCoro::Task<void> LabelPrinterController::readPrinters()
{
    QPointer<LabelPrinterController> self(this);
    DeviceSqlService sql;
    auto read = sql.getPrinterDeviceAllList();
    std::vector<DeviceInfoEntity> list = co_await std::move(read);
    if (!self)
        co_return;
    // The list is filled before m_ready is set, so whoever sees the flag finds the printers in
    // place.
    printerList = std::move(list);
    m_ready = true;
}

QCoro::Task<void> LabelPrinterController::loaded()
{
    // Does its own read when the printers are not in yet, and does not wait for the one onInit
    // started. Once they are in, it returns at once.
    if (!m_ready) {
        auto read = readPrinters();
        co_await std::move(read);
    }
}

void LabelPrinterController::onClose()
{
    if (KeyboardService* keys = KeyboardService::to())
        keys->removeHandler(keyHandlerId);
}

void LabelPrinterController::listenToKeys(QObject* page)
{
    m_keyOwner = page;
    if (KeyboardService* keys = KeyboardService::to()) {
        QPointer<LabelPrinterController> self(this);
        // The handler can be called after the controller is gone, so it captures the guarded
        // pointer and not this.
        keys->addHandler(keyHandlerId, [self](const KeyEvent& e) {
            if (self)
                self->keyEventFunction(e);
        }, page);
    }
}

void LabelPrinterController::keyEventFunction(const KeyEvent& e)
{
    // Key releases are ignored; otherwise one stroke would enter its digit twice.
    if (!m_ready || !e.isDown())
        return;
    if (e.isDigit()) {
        codeController = Utils::virtualNumberKeyboardTextUpdate(codeController, e.character, 2, false, false, kMaxCodeLength);
        return;
    }
    if (!e.isAnyEnter())
        return;
    // The code is taken out and the buffer cleared before the lookup starts, so the next scan
    // begins empty while this one is still running.
    const QString code = codeController;
    codeController.clear();
    // A lone Enter is no scan.
    if (!code.isEmpty())
        spawn(searchGoodsByBarCode(code), "price-tag scan");
}

QCoro::Task<void> LabelPrinterController::searchGoodsByBarCode(QString code)
{
    QPointer<LabelPrinterController> self(this);
    GoodsSkuSqlService skus;
    auto find = skus.getInfoByCode(code);
    std::optional<GoodsInfoEntity> goods = co_await std::move(find);
    if (!self)
        co_return;
    if (!goods || goods->skuList.empty()) {
        ToastUtils::toastInfo(QStringLiteral("没有找到该商品"));
        co_return;
    }
    // A scanned goods starts with one tag. Scanning it again appends another row and does not
    // raise the number.
    goods->printNumber = 1;
    state.goodsList.update([&](std::vector<GoodsInfoEntity>& list) { list.push_back(std::move(*goods)); });
}

void LabelPrinterController::setGoods(std::vector<GoodsInfoEntity> goods) { state.goodsList.set(std::move(goods)); }

void LabelPrinterController::clearGoods() { state.goodsList.set({}); }

void LabelPrinterController::setPrintNumber(int row, double value)
{
    // mutableRef edits the list in place, which is why refresh follows the write below.
    auto& list = state.goodsList.mutableRef();
    if (row < 0 || row >= int(list.size()))
        return;
    // Fractions are cut: 2.7 becomes 2, and 0.9 becomes 0, which removes the row.
    const qint64 n = qint64(std::trunc(value));
    if (n < 1) {
        removeRow(row);
        return;
    }
    if (n > kMaxCount)
        ToastUtils::toastInfo(tooManyText());
    list[size_t(row)].printNumber = std::min<qint64>(n, kMaxCount);
    state.goodsList.refresh();
}

void LabelPrinterController::setBatchNumber(double value)
{
    // Clamping before the cast keeps a huge input within int. The upper bound is one above the
    // maximum, so an excess still shows in n and brings up the message before the maximum is
    // stored.
    const int n = int(std::clamp(std::trunc(value), 1.0, double(kMaxCount) + 1));
    if (n > kMaxCount)
        ToastUtils::toastInfo(tooManyText());
    state.batchNumber.set(std::min(n, kMaxCount));
    // The stepper shows what was kept.
    state.batchNumber.refresh();
}

void LabelPrinterController::batchUpdatePrinterNumber()
{
    const int n = std::max(1, state.batchNumber.get());
    state.goodsList.update([&](std::vector<GoodsInfoEntity>& list) {
        for (GoodsInfoEntity& g : list)
            g.printNumber = n;
    });
}

void LabelPrinterController::removeRow(int row)
{
    const auto& list = state.goodsList.get();
    if (row < 0 || row >= int(list.size()))
        return;
    // The sku is copied out first, because the row it comes from is erased in the update. Rows
    // with the same sku go together.
    const QString sku = skuOf(list[size_t(row)]);
    state.goodsList.update([&](std::vector<GoodsInfoEntity>& l) { std::erase_if(l, [&](const GoodsInfoEntity& g) { return skuOf(g) == sku; }); });
}

void LabelPrinterController::removeUpTo(int row)
{
    const auto& list = state.goodsList.get();
    if (row < 0 || row >= int(list.size()))
        return;
    const QString sku = skuOf(list[size_t(row)]);
    // The cut ends with the first row of that sku, itself included. For rows A, B, C and row 1 the
    // count is 2, and C remains.
    const auto first = std::find_if(list.begin(), list.end(), [&](const GoodsInfoEntity& g) { return skuOf(g) == sku; });
    const auto count = std::distance(list.begin(), first) + 1;
    state.goodsList.update([&](std::vector<GoodsInfoEntity>& l) { l.erase(l.begin(), l.begin() + count); });
}

QCoro::Task<void> LabelPrinterController::printPriceLabel()
{
    QPointer<LabelPrinterController> self(this);
    // The first device of subtype priceLabel is used; without one the run ends before the loading
    // sign appears.
    const auto printer = std::find_if(printerList.begin(), printerList.end(),
                                      [](const DeviceInfoEntity& d) { return d.subType == QLatin1String("priceLabel"); });
    if (printer == printerList.end()) {
        ToastUtils::toastInfo(QStringLiteral("价签打印设备不存在"));
        co_return;
    }
    // Device and goods are copied, so a change to either list during the waits does not disturb
    // the run or leave the iterator dangling.
    const DeviceInfoEntity device = *printer;
    const std::vector<GoodsInfoEntity> run = state.goodsList.get();
    ToastUtils::showLoading();
    state.printing.set(true);
    for (const GoodsInfoEntity& goods : run) {
        // A goods without tags has nothing to send and must not stop the others.
        if (goods.printNumber < 1)
            continue;
        PrinterService* service = PrinterService::to();
        bool ok = false;
        // Without a service ok stays false, and the run ends as a failed print.
        if (service) {
            auto job = service->printerPriceLabelReceipt(device, goods);
            ok = co_await std::move(job);
        }
        if (!self)
            co_return;
        // The first failure ends the run. Goods before it were already sent, and those after it
        // are not tried.
        if (!ok) {
            state.printing.set(false);
            ToastUtils::dismiss();
            ToastUtils::toastError(goods.name + QStringLiteral(" 打印失败任务终止"));
            co_return;
        }
    }
    state.printing.set(false);
    ToastUtils::dismiss();
}
