/*
 * Draws one cell of the goods grid at a time: the model supplies the row's goods, lookAt gathers
 * its numbers into a tile look, and an image or text card paints that look. The tile size and gap
 * are set from outside and shared by painting and the size hint.
 */
#include "components/cashier/goods_grid_delegate.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_image_cache.h"
#include "components/cashier/image_goods_card.h"
#include "components/cashier/text_goods_card.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QPainter>

GoodsGridDelegate::GoodsGridDelegate(GoodsGridModel* model, TimeSpans timeSpans, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_timeSpans(std::move(timeSpans))
{
}

GoodsTileLook GoodsGridDelegate::lookAt(int row) const
{
    GoodsInfoEntity* goods = m_model->goodsAt(row);
    if (!goods)
        return {};
    GoodsTileLook::Inputs in;
    in.cartNumber = m_model->cartNumber(row);
    in.remainNumber = m_model->remainNumber(row);
    in.currency = CashConfigHolder::current().currency;
    // Runs last and gets the inputs by reference, so it may also change the values filled in
    // above; an empty callback is skipped.
    if (m_timeSpans)
        m_timeSpans(in);
    return GoodsTileLook::of(m_kind, *goods, in);
}

void GoodsGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const GoodsInfoEntity* goods = m_model->goodsAt(index.row());
    if (!goods)
        return;
    const GoodsTileLook look = lookAt(index.row());
    // The tile at the cell's top left; the cell's right and bottom are the gap.
    const QRect tile(option.rect.topLeft() + QPoint(0, m_gap / 2), m_tile);
    if (m_kind == GoodsTileLook::Kind::image) {
        ImageGoodsCard::Picture picture;
        // Asking the cache can start a download, so it is asked only when there is an address and
        // the layout is not the placeholder; otherwise the card gets a default Picture.
        if (!goods->coverImg.isEmpty() && look.layout != GoodsTileLook::Layout::placeholder) {
            const GoodsImageCache::Entry e = GoodsImageCache::instance().picture(Utils::resizeImg(goods->coverImg));
            picture = {e.pixmap, e.loading, e.failed};
        }
        ImageGoodsCard(*goods, look, picture).paint(*p, tile);
    } else {
        TextGoodsCard(*goods, look).paint(*p, tile);
    }
}

// A 200 by 200 tile with a gap of 10 gives a 210 by 210 cell.
QSize GoodsGridDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return m_tile + QSize(m_gap, m_gap); }
