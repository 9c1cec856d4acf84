/*
 * Takes the typed remainder, writes it into the dialog's own copy of the goods and hands that copy
 * to the waiting coroutine through a shared slot, which stays empty unless accept succeeds.
 */
#include "components/goods/check_goods_dialog.h"
#include "common/decimal.h"
#include "components/shared/dialog_host.h"
#include "utils/toast_utils.h"

CheckGoodsDialog::CheckGoodsDialog(const GoodsInfoEntity& goods, Slot out, QWidget* parent)
    : GoodsKeypadDialog(goods, {QStringLiteral("商品沽清"), QStringLiteral("请输入商品数量"), goods.unitName, 3, 6}, parent), m_out(std::move(out))
{
    setObjectName(QStringLiteral("checkGoodsDialog"));
}

bool CheckGoodsDialog::accept(const QString& text)
{
    // One trailing point is dropped before parsing, so "12." counts as 12; zero passes, since only
    // negative numbers are refused.
    const std::optional<Decimal> v = Decimal::parseText(text.endsWith(QLatin1Char('.')) ? text.chopped(1) : text);
    if (text.isEmpty() || !v || v->isNegative()) {
        ToastUtils::toastInfo(QStringLiteral("请输入商品数量"));
        return false;
    }
    // front() needs at least one SKU, which checkGoodsDialog checks before it builds the dialog.
    m_goods.skuList.front().pauseNumber = v->toDouble();
    *m_out = m_goods;
    return true;
}

QCoro::Task<std::optional<GoodsInfoEntity>> checkGoodsDialog(QWidget* context, GoodsInfoEntity goods)
{
    if (goods.skuList.empty())
        co_return std::nullopt;
    auto out = std::make_shared<std::optional<GoodsInfoEntity>>();
    auto shown = DialogHost::show<bool>(context, new CheckGoodsDialog(goods, out));
    co_await std::move(shown);
    co_return *out;
}
