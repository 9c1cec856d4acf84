// The pre-checkout bill (预结算单): what an order will cost, before it is paid.
#include "model/order_entity.h"
#include "service/printer/canvas_utils.h"
#include "service/printer/print_context.h"
#include "service/printer/printer_data_utils.h"
#include "service/printer/raster_ticket.h"
#include "service/printer/ticket_pictures.h"
#include "service/printer/ticket_rows.h"
#include "service/printer/ticket_texts.h"

namespace {
using A = CanvasAlign;

// Draws one cart line, its set-meal items and its discount. Items take the indented form under a
// category heading or in a preview, and the left-aligned "——" form on an ungrouped paper bill.
void billLine(CanvasUtils& c, const PrintContext& ctx, bool wide, bool grouped, bool preview, const GoodsCartEntity& l)
{
    const CartLineTexts t = CartLineTexts::of(l, ctx, preview ? 2 : 3, !grouped);
    TicketRows::lineRows(c, wide, l, t);
    for (const auto& item : l.groupSnap) {
        if (grouped || preview)
            c.text(QStringLiteral("  ") + TicketTexts::setMealItem(item.name, double(item.number)));
        else
            c.text(QStringLiteral("——") + TicketTexts::setMealItem(item.name, double(item.number)), std::nullopt, A::left);
    }
    // The sign is dropped because the label already says it is a reduction: -5 and 5 both print as
    // 5.
    if (l.discountPrice != 0)
        c.text(QStringLiteral("优惠:") + ctx.money(std::abs(l.discountPrice)), std::nullopt, A::right);
}
} // namespace

// Draws the bill in order: heading, lines, deductions and packing fee, amount due, member block,
// footer. A preview leaves out the serial number and the table line and aligns the footer
// differently.
QImage TicketPictures::preOrder(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const OrderEntity& o, bool preview)
{
    const bool wide = RasterTicket::wide(s);
    const auto& cfg = ctx.receipt;
    // Wide paper gets 560 here, not the 576 of RasterTicket::canvasWidth; narrow paper has 384 in
    // both.
    CanvasUtils c(wide ? 560 : 384, RasterTicket::baseFont(s));
    c.text(ctx.title(), 48);
    if (preview)
        c.text(QStringLiteral("预结算单"));
    else
        c.text(cfg.showSerialNo == 1 ? QStringLiteral("预结算单【") + o.serialNo + u'】' : QStringLiteral("预结算单"), 36);
    // The table line depends on the id alone; if the table's details or name are missing, the
    // label is printed with nothing after it.
    if (o.tableId && !preview)
        c.text(QStringLiteral("房台：") + (o.tableParty ? o.tableParty->tableName.value_or(QString()) : QString()), std::nullopt, A::left);
    c.text(QStringLiteral("订单号 : ") + o.orderNo, std::nullopt, A::left);
    c.text(QStringLiteral("交易时间 : ") + ctx.date(o.paidTime), std::nullopt, A::left);
    c.text(QStringLiteral("收银员 : ") + TicketRows::cashierOf(o),
           std::nullopt, A::left);
    c.rule(5, 10, preview ? 3 : 2);
    TicketRows::headRow(c, wide);
    // Only "normal" keeps the cart's own order; any other model, an empty one included, groups the
    // lines under their top-level categories.
    if (s.model == QLatin1String("normal")) {
        for (const auto& l : o.cartList)
            billLine(c, ctx, wide, false, preview, l);
    } else {
        for (const CartGroup& g : TicketTexts::groupByTopCategory(o.cartList)) {
            TicketRows::groupHead(c, ctx, g);
            for (const auto* l : g.lines)
                billLine(c, ctx, wide, true, preview, *l);
        }
    }
    // This rule opens the block of deductions and fees, so it is drawn only when there is a
    // discount or a packing fee; otherwise two rules would follow each other with nothing between.
    if (o.discountAmount != 0 || o.packFee > 0)
        c.rule(5, 10);
    TicketRows::discounts(c, ctx, o);
    if (o.packFee > 0)
        c.text(QStringLiteral("打包费:") + ctx.money(o.packFee), std::nullopt, A::left);
    c.rule(5, 5);
    // The amount due is taken from the order's payAmount, not added up from the lines drawn above.
    // The columns of 4 and 8 fill the 12 parts, leaving the large figure the wider share.
    c.row({{QStringLiteral("应收"), A::left, 4, 50}, {ctx.currency + ctx.money(o.payAmount.toDouble()), A::right, 8, 50}});
    TicketRows::member(c, ctx, o);
    c.rule(5, 5);
    // One alignment for the whole footer: left on the screen, centred on paper.
    const A foot = preview ? A::left : A::center;
    if (!o.remark.isEmpty())
        c.text(QStringLiteral("备注：") + o.remark, std::nullopt, foot);
    if (!cfg.footerRemark.isEmpty())
        c.text(QStringLiteral("提示:") + cfg.footerRemark, std::nullopt, foot);
    if (!cfg.footerText.isEmpty())
        c.text(cfg.footerText, std::nullopt, foot);
    if (cfg.showContactInfo == 1) {
        // Address and phone are tested separately, for absence and for emptiness, so a shop with
        // only one of them gets no bare label for the other.
        if (ctx.shop.address && !ctx.shop.address->isEmpty())
            c.text(QStringLiteral("地址:") + *ctx.shop.address, std::nullopt, foot);
        if (ctx.shop.phone && !ctx.shop.phone->isEmpty())
            c.text(QStringLiteral("电话:") + *ctx.shop.phone, std::nullopt, foot);
    }
    c.text(QStringLiteral("打印时间:") + ctx.date(std::nullopt), 24, A::left);
    return c.end();
}

QByteArray PrinterDataUtils::createPreOrderInfoBytes(const PrintContext& ctx, const DeviceInfoEntity& device, const OrderEntity& order)
{
    // Settings come first, since a device without them throws before the bill is drawn. The job
    // holds a single copy: unlike the kitchen job, it does not repeat by printerNum.
    const auto s = RasterTicket::settingsOf(device);
    return RasterTicket::frame(TicketPictures::preOrder(ctx, s, order, false), s);
}
