#pragma once
// "多单位": the sale unit in which one piece of a goods sold in several units is sold. One chip
// per SKU ("箱", "瓶(主)"), the chosen unit's price and member price; the chosen SKU, unchanged,
// or nothing after "取消". A goods without a unit marked as the default opens on its main unit.
#include "model/goods_info_entity.h"
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

class GoodsMultipleUnitDialog : public QWidget {
    Q_OBJECT
public:
    using Slot = std::shared_ptr<std::optional<GoodsInfoSkuList>>;
    GoodsMultipleUnitDialog(GoodsInfoEntity goods, Slot out, QWidget* parent = nullptr);

    // The SKU chosen at opening (the last one marked as default, else the main unit).
    static std::optional<int> initialChoice(const GoodsInfoEntity& goods);
    void press(int index);
    void confirm();
    std::optional<int> chosen() const { return m_chosen; }
    std::vector<QPushButton*> chips() const { return m_chips; }
    QLabel* priceLabel() const { return m_price; }
    QLabel* memberPriceLabel() const { return m_memberPrice; }
    QWidget* memberPanel() const { return m_memberPanel; }
    QLabel* barCodeLabel() const { return m_barCode; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void refresh();
    GoodsInfoEntity m_goods;
    Slot m_out;
    std::optional<int> m_chosen;
    std::vector<QPushButton*> m_chips;
    QLabel* m_barCode;
    QLabel* m_price;
    QLabel* m_memberPrice;
    QWidget* m_memberPanel;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
};

QCoro::Task<std::optional<GoodsInfoSkuList>> goodsMultipleUnitDialog(QWidget* context, GoodsInfoEntity goods);
