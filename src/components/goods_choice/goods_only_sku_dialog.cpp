/*
 * Reads the goods by id, shows GoodsSkuDialog as a picker without add-ons and waits for it to
 * close; the SKU comes back through the shared out slot, which stays empty when nothing was
 * confirmed.
 */
#include "components/goods_choice/goods_only_sku_dialog.h"
#include "components/goods_choice/goods_sku_dialog.h"
#include "components/shared/dialog_host.h"

QCoro::Task<std::optional<GoodsInfoSkuList>> goodsOnlySkuDialog(QWidget* context, QString goodsId)
{
    auto read = GoodsSkuDialog::readGoods(goodsId);
    const std::optional<GoodsInfoEntity> goods = co_await std::move(read);
    if (!goods)
        co_return std::nullopt;
    auto out = std::make_shared<std::optional<GoodsSkuSelection::Result>>();
    // The picker takes no preset: it opens on the first SKU.
    auto shown = DialogHost::show<bool>(context, new GoodsSkuDialog(GoodsSkuSelection(*goods, {}), true, out));
    co_await std::move(shown);
    if (!*out)
        co_return std::nullopt;
    co_return (*out)->sku;
}
