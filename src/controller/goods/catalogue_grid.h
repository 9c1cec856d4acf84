#pragma once
// The catalogue as the sell-out and price-adjust pages browse it: the top-level categories,
// 30 goods a page of the chosen one (a further page after one of 20 or more), and a search 500 ms
// after the last change of its text (a long enough numeric text is a bar code, whose goods are
// added to the results; anything else searches the search words).
#include "controller/shared/paged_list.h"
#include "state/goods/catalogue_grid_state.h"
#include <QObject>
#include <qcoro/qcorotask.h>

class Timer;

class CatalogueGrid : public QObject {
    Q_OBJECT
public:
    static constexpr int kMoreThreshold = 20;
    static constexpr int kSearchDelayMs = 500;

    // codeMinLength: the length from which a numeric search text is a bar code.
    CatalogueGrid(CatalogueGridState& state, int codeMinLength, QObject* parent = nullptr);
    PagedList<GoodsInfoEntity> pages;

    // The categories, then page 1 (a page's opening).
    QCoro::Task<void> loadFirst();
    QCoro::Task<void> getCategoryAllList();
    // A top-level category (blank: all goods); no child of it stays chosen.
    QCoro::Task<void> setCategoryActionId(GoodsCategoryInfoEntity category);
    // A child of the chosen category (blank: the whole category).
    QCoro::Task<void> setSubCategoryActionId(GoodsCategoryInfoEntity category);
    QCoro::Task<void> onGoodsRefresh();
    QCoro::Task<void> getGoodsList();
    void marketSearchGoods(const QString& text);
    void clearSearch();
    // The goods with exactly that bar code added to the results; false when no goods has it.
    QCoro::Task<bool> addByCode(QString code);

private:
    QCoro::Task<void> search();
    // The prefix of the goods shown: the chosen child's path, else the chosen category's.
    QString filterTree() const;
    CatalogueGridState& m_state;
    int m_codeMinLength;
    Timer* m_searchTimer;
};
