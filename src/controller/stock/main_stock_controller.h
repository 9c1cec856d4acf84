#pragma once
// The stock tab of the main screen: the backend's stock per SKU (pages of 10 by bar code or
// search word), and the stock-in, stock-out and stocktaking documents picked from the local
// catalogue and sent to the backend. Nothing is stored locally; the tills' stock figures follow
// through the backend's pushed "stock" records. Registered by "/main" in every mode.
//
// One 500 ms debounce serves the query's search and the documents' local search: the later
// cancels the earlier. A reply that comes after a newer load of its list is dropped. A pick
// (setGoodsInfo) may open three dialogs (StockDialogs); after each it checks that the document
// it started on is still the one shown and that its SKU is not a line yet.
#include "common/controller.h"
#include "controller/shared/paged_list.h"
#include "controller/stock/stock_documents.h"
#include "state/stock/main_stock_state.h"
#include <QString>
#include <qcoro/qcorotask.h>

class Timer;

class MainStockController : public Controller {
    Q_OBJECT
public:
    enum Tab { queryTab = 0, stockInTab = 1, stockOutTab = 2, stocktakingTab = 3 };
    static constexpr int kSearchDelayMs = 500;
    static constexpr int kMoreThreshold = 20;
    // From these lengths a numeric text is a bar code: the query's, the local search's.
    static constexpr int kQueryCodeMinLength = 12;
    static constexpr int kLocalCodeMinLength = 6;

    MainStockController();
    static MainStockController* find();

    MainStockState state;
    PagedList<GoodsInfoEntity> goodsPages{state.categoryGoodsList, kMoreThreshold};
    // The texts of the search boxes: the query tab's and each document tab's.
    Observable<QString> querySearchText;
    Observable<QString> stockInSearchText;
    Observable<QString> stockOutSearchText;
    Observable<QString> stocktakingSearchText;
    Observable<QString>& searchTextOf(int tab);

    // The stock query's keys as the last searches left them.
    const Json& queryParams() const { return m_queryParams; }
    // What each line's pick stored for its SKU: the chosen batch, or the SKU's fetched stock.
    const StockDocuments::BatchMap& skuBatchMap() const { return m_skuBatchMap; }

    void onInit() override;
    // The main screen shows the stock tab: the categories as the catalogue is now, and the
    // query's first page the first time (a till whose cashier never opens the tab asks the
    // backend nothing).
    void tabChosen();

    QCoro::Task<void> getGoodsStockList(int page = 1);
    // The query box's text, 500 ms after the last call, decides the keys; page 1 then loads.
    void marketSearchGoods();
    // A scanned code: the query box's on the query tab, else a pick by the SKU's bar code.
    void keyboardSearchGoods(QString code);

    QCoro::Task<void> getCategoryAllList();
    void setCategoryActionId(GoodsCategoryInfoEntity category);
    QCoro::Task<void> onGoodsRefresh();
    QCoro::Task<void> getGoodsList();

    // The drop-down of a document tab, 500 ms after the last call.
    void localMarketSearchGoods(QString text);
    // Empties the drop-down; a search still running shows nothing.
    void clearSearch();

    // One pick: the 规格, the batch (stocktaking of shelf-life goods) or the SKU's stock, the
    // quantity; then the new line, unless its SKU is a line already ("商品已存在").
    QCoro::Task<void> setGoodsInfo(GoodsInfoEntity goods, bool isStocktaking = false);
    void setLineNumber(const QString& lineId, double number);
    void removeLine(const QString& lineId);

    // The documents; true when the backend booked them (the lines are then gone).
    QCoro::Task<bool> goodsBatchInStock();
    QCoro::Task<bool> goodsBatchOutStock();
    QCoro::Task<bool> goodsStocktaking();

    // A tab button: with lines, asks first; true when the tab was chosen (the lines emptied).
    QCoro::Task<bool> chooseTab(int tab);

Q_SIGNALS:
    // The picking grid starts again at its top.
    void goodsScrollToTop();

private:
    enum class Search { none, query, local };
    enum class Document { in, out, counting };
    QCoro::Task<void> runSearch();
    QCoro::Task<void> querySearch();
    QCoro::Task<void> localSearch(QString text);
    QCoro::Task<bool> submit(Document kind);
    bool listed(const QString& lineId) const;

    Json m_queryParams = Json::object();
    StockDocuments::BatchMap m_skuBatchMap;
    Timer* m_searchTimer;
    Search m_pending = Search::none;
    QString m_localText;
    bool m_queried = false;
    quint64 m_queryGeneration = 0;
    quint64 m_searchGeneration = 0;
    // Moves on at every tab choice: a pick started before finds its document gone.
    quint64 m_documentGeneration = 0;
};
