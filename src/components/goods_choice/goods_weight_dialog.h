#pragma once
// "商品重量": the weight and the unit price of one weighed cart line, from the scale while the
// dialog is open or typed on its keypad, and the sale unit when the goods has several. The line
// comes back edited, with a fresh id; its number 0 means the cashier cancelled.
#include "controller/goods_choice/goods_weight_entry.h"
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class NumKeyboard;
class PublicTextField;
class QLabel;
class QPushButton;

class GoodsWeightDialog : public QWidget {
    Q_OBJECT
public:
    GoodsWeightDialog(std::shared_ptr<GoodsCartEntity> line, std::optional<double> initNum, std::vector<GoodsInfoSkuList> unitList,
                      std::vector<UnitInfoEntity> units, QWidget* parent = nullptr);
    ~GoodsWeightDialog() override;

    GoodsWeightEntry& entry() { return m_entry; }
    void onKey(const QString& key);
    void onReading(double kg);
    PublicTextField* weightField() const { return m_weight; }
    PublicTextField* priceField() const { return m_price; }
    QLabel* kgLabel() const { return m_kg; }
    QWidget* kgBox() const { return m_kgBox; }
    QLabel* totalLabel() const { return m_total; }
    NumKeyboard* keyboard() const { return m_keyboard; }
    std::vector<QPushButton*> unitChips() const { return m_chips; }

private:
    void refresh();
    std::shared_ptr<GoodsCartEntity> m_line;
    GoodsWeightEntry m_entry;
    PublicTextField* m_weight;
    PublicTextField* m_price;
    QWidget* m_kgBox;
    QLabel* m_kg;
    QLabel* m_total;
    QLabel* m_barCode;
    NumKeyboard* m_keyboard;
    std::vector<QPushButton*> m_chips;
};

QCoro::Task<GoodsCartEntity> goodsWeightDialog(QWidget* context, GoodsCartEntity line, std::optional<double> initNum = std::nullopt,
                                               std::optional<std::vector<GoodsInfoSkuList>> unitList = std::nullopt);
