#pragma once
// The edit form of "/goods/edit" (argument: the goods id): the stored goods with its first
// SKU's stock from the backend, stored as "product"/"patch". Further SKUs go along unchanged.
#include "controller/goods/goods_form_controller.h"

class EditGoodsController : public GoodsFormController {
    Q_OBJECT
public:
    // goodsId: the route's argument when empty.
    explicit EditGoodsController(QString goodsId = QString());
    Mode mode() const override { return Mode::edit; }
    const QString& goodsId() const { return m_goodsId; }

protected:
    QCoro::Task<void> fillForm() override;
    GoodsInfoEntity buildGoods() const override;
    std::optional<GoodsInfoEntity> store(GoodsInfoEntity goods) override;

private:
    QString m_goodsId;
    double m_stock = 0; // as the backend gave it: the field shows it rounded
};
