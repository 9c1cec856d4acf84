#pragma once
// "商品详情": a goods as the catalogue has it, read only: picture, name and kind, category, code,
// bar code, unit, prices, pack fee, the label switch and a set meal's groups. Opened by a long
// press on a goods tile; completes when it is closed.
#include "model/goods_info_entity.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class GoodsSellOutDialog : public QWidget {
    Q_OBJECT
public:
    // categoryName: the name the cashier controller gives the goods' category.
    GoodsSellOutDialog(const GoodsInfoEntity& goods, const QString& categoryName, QWidget* parent = nullptr);
    // The rows as label -> value, in order (tests read them).
    QList<QPair<QString, QString>> rows() const { return m_rows; }
    QString typeLabel() const { return m_type; }

private:
    QList<QPair<QString, QString>> m_rows;
    QString m_type;
};

QCoro::Task<void> goodsSellOutDialog(QWidget* context, GoodsInfoEntity goods);
