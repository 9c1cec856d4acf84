#pragma once
// One row of a goods search result: the name in bold, then the first SKU's price and bar code in
// grey. A tap runs the owner's action.
#include "model/goods_info_entity.h"
#include <QWidget>
#include <functional>

class QLabel;

class SearchGoodsCard : public QWidget {
    Q_OBJECT
public:
    SearchGoodsCard(const GoodsInfoEntity& goods, std::function<void()> onTap, QWidget* parent = nullptr);
    QString nameText() const;
    QString detailText() const;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    std::function<void()> m_onTap;
    QLabel* m_name;
    QLabel* m_detail;
};
