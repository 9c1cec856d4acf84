/*
 * Checks the typed price in two steps and hands it to the waiting coroutine through a shared slot.
 * The slot is filled only after both checks pass, so a cancelled dialog yields nothing.
 */
#include "components/goods/goods_adjust_price_dialog.h"
#include "components/shared/dialog_host.h"
#include "controller/goods/goods_form_check.h"
#include "controller/shared/figure_bound.h"
#include "utils/toast_utils.h"

namespace {
// The dialog's own texts: the number field "请输入商品数量" with the goods' unit after it, at most
// 6 characters.
GoodsKeypadDialog::Look priceLook(const GoodsInfoEntity& goods)
{
    return {QStringLiteral("商品改价"), QStringLiteral("请输入商品数量"), goods.unitName, GoodsFormCheck::kPriceDecimals, 6};
}
} // namespace

GoodsAdjustPriceDialog::GoodsAdjustPriceDialog(const GoodsInfoEntity& goods, Slot out, QWidget* parent)
    : GoodsKeypadDialog(goods, priceLook(goods), parent), m_out(std::move(out))
{
    setObjectName(QStringLiteral("goodsAdjustPriceDialog"));
}

bool GoodsAdjustPriceDialog::accept(const QString& text)
{
    // The first check turns the text into a number or refuses it; the dialog then stays open with
    // a hint.
    const std::optional<double> price = GoodsFormCheck::price(text);
    if (!price) {
        ToastUtils::toastInfo(QStringLiteral("请输入商品数量"));
        return false;
    }
    // The second check works on the text as typed and returns the message to show; an empty
    // message means the price is within the bound.
    if (const QString beyond = FigureBound::refusal(FigureBound::Kind::price, QStringLiteral("价格"), text); !beyond.isEmpty()) {
        ToastUtils::toastInfo(beyond);
        return false;
    }
    *m_out = *price;
    return true;
}

QCoro::Task<std::optional<double>> goodsAdjustPriceDialog(QWidget* context, GoodsInfoEntity goods)
{
    // The coroutine and the dialog share the slot, so the result can still be read after the
    // dialog has let go of its share.
    auto out = std::make_shared<std::optional<double>>();
    auto shown = DialogHost::show<bool>(context, new GoodsAdjustPriceDialog(goods, out));
    co_await std::move(shown);
    co_return *out;
}
