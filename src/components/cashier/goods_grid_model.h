#pragma once
// The goods of a grid as a list model over an observable goods list (the selling pages' shown
// goods, a stock tab's, the sell-out page's): only the loaded pages are rows, a page loaded
// more is appended as new rows, any other change of the list resets it. Each row carries the
// goods with its cart quantity and sell-out remainder for the tile painters.
#include "common/observable.h"
#include "model/goods_info_entity.h"
#include <QAbstractListModel>
#include <QMap>
#include <functional>
#include <optional>
#include <vector>

class GoodsGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { GoodsRole = Qt::UserRole + 1 };
    struct Sources {
        // The cart quantity and the sell-out remainder of a goods (none: no limit).
        std::function<double(const GoodsInfoEntity&)> cartNumber;
        std::function<std::optional<double>(const GoodsInfoEntity&)> remainNumber;
    };

    GoodsGridModel(Observable<std::vector<GoodsInfoEntity>>& list, Sources sources, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The shown record of a row (its lowPrice takes a time-span price) and what its tile shows.
    GoodsInfoEntity* goodsAt(int row) const;
    double cartNumber(int row) const;
    std::optional<double> remainNumber(int row) const;
    // Every tile draws again (the quantities, the limits or the time-span prices changed).
    void refreshAll();

private:
    void listChanged();
    Observable<std::vector<GoodsInfoEntity>>& m_list;
    Sources m_src;
    std::vector<QString> m_ids; // the rows as the views know them
};
