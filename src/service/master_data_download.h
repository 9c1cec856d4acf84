#pragma once
// The full master-data download: 27 steps in a fixed order, each fetching one kind from the
// backend and replacing the local table or preference that holds it. The steps are a table of
// descriptors (status text, progress after it, store rule); the store rules are few and generic
// (replace a table, store a record under a preference) with the handful of kinds that need more
// (the terminal, the paged goods, the two add-on kinds, the pick-up rules, the devices).
//
// A table is replaced through a staging copy that is swapped in only when its whole list was
// written, so a failed fetch or write keeps the old rows, and a failed write fails the step.
// While it runs the sync engine's queue is held, so pushed changes never land in a table
// being rebuilt. The version mark (preference "appVersion") is taken away before the first step
// and written after the last: a download that stopped, or was killed, midway is run again by
// the next start's data-sync page.
#include "api/api_failure_watch.h"
#include "common/json.h"
#include "model/goods_augment_entity.h"
#include "model/terminal_info_entity.h"
#include <QString>
#include <functional>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class PJQueue;

class MasterDataDownload {
public:
    // The page runs all 27 steps and owns `loading`; the download dialog leaves out the second
    // promotions step and marks success after the first step.
    enum class Mode { page, dialog };

    // Where the download reports; each may be empty.
    struct Sink {
        std::function<void(bool)> loading;
        std::function<void(bool)> success;
        std::function<void(int)> progress;
        std::function<void(const QString&)> status;
    };

    using StoreOp = QCoro::Task<bool> (MasterDataDownload::*)();
    struct Step {
        const char* status;
        int progress;       // after the step succeeded
        StoreOp store;
        int dialogProgress; // the dialog's value (differs only after the promotions)
        bool pageOnly;      // the dialog does not run it
    };
    static const std::vector<Step>& steps();

    static inline const QString writeFailedText = QStringLiteral("本地数据保存失败，请重试");
    static inline const QString errorText = QStringLiteral("数据异常,请联系管理员");

    // The kind a step downloads, as its status names it ("正在初始化商品数据": "商品数据").
    static QString stepName(const Step& step);
    // The status line of a failed step: the kind and why ("商品数据下载失败：无法连接服务器，请检查网络"):
    // the failure of its call, else the local write, else the general text.
    static QString failureText(const Step& step, const std::optional<ApiFailure>& failure, bool writeFailed);
    static constexpr int maxReasonLength = 60;

    MasterDataDownload(Mode mode, Sink sink);

    // Asked between steps (and between goods pages): true ends the download there, leaving
    // the steps done so far in place.
    void setCancelled(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    // The queue to hold while tables are rebuilt (default: the sync engine's, when registered).
    void setHeldQueue(PJQueue* queue) { m_heldQueue = queue; m_heldQueueSet = true; }

    // Runs the steps; true when every step succeeded. Never throws: an error counts as a failed
    // step (logged; the dialog also shows errorText).
    QCoro::Task<bool> run();

    // The goods step's progress after page a of n: a/n cut to two decimals, times 45, cut.
    static int goodsPercent(qint64 a, qint64 n);
    // The pick-up counter after a download brought the rules with startNo, given the stored
    // counter and the start number of the rules stored before (none: never stored). It is set
    // back only when the start number changed, and never below the counter.
    static qint64 nextOrderSerial(qint64 current, std::optional<qint64> oldStartNo, qint64 startNo);

    // Store rules, one per kind (each true when the kind was stored).
    QCoro::Task<bool> initTerminalData();
    QCoro::Task<bool> initGoodsDataByPage();
    QCoro::Task<bool> initSubscribeConfigData();
    QCoro::Task<bool> initQueueRulesConfigData();
    QCoro::Task<bool> initShopDeviceData();
    QCoro::Task<bool> initGoodsAugmentData();
    QCoro::Task<bool> initGoodsRecipeData();
    template <auto Fetch, class Sql> QCoro::Task<bool> replaceTable();
    template <auto Fetch, auto Key> QCoro::Task<bool> savePreference();

private:
    template <class Sql, class R> QCoro::Task<bool> writeReplacing(std::vector<R> list);
    bool cancelled() const { return m_cancelled && m_cancelled(); }
    void report(const std::function<void(bool)>& f, bool v) const
    {
        if (f)
            f(v);
    }
    void setProgress(int p) const
    {
        if (m_sink.progress)
            m_sink.progress(p);
    }
    void writeFailed(const QString& what);
    QString terminalId() const;

    Mode m_mode;
    Sink m_sink;
    std::function<bool()> m_cancelled;
    PJQueue* m_heldQueue = nullptr;
    bool m_heldQueueSet = false;
    std::optional<TerminalInfoEntity> m_terminal;
    std::optional<std::vector<GoodsAugmentEntity>> m_augments; // the cooking methods, written with the add-ons
    bool m_writeFailedShown = false;
};
