// The table sub-order ticket (a batch of dishes, priced) and the refund receipt, which shares
// its header and columns.
#include "common/decimal.h"
#include "model/base/num_or_zero.h"
#include "model/order_entity.h"
#include "service/printer/canvas_utils.h"
#include "service/printer/esc_pos_builder.h"
#include "service/printer/print_context.h"
#include "service/printer/printer_data_utils.h"
#include "service/printer/raster_ticket.h"
#include "service/printer/ticket_pictures.h"
#include "service/printer/ticket_rows.h"
#include "service/printer/ticket_texts.h"
#include "utils/utils.h"

namespace {
using A = CanvasAlign;

// Shared top of both tickets. The caller chooses the number and the time: the sub-order passes
// serialNo and updatedAt, the refund orderNo and paidTime, both under the same labels.
void header(CanvasUtils& c, const PrintContext& ctx, const OrderEntity& o, const QString& kind, const QString& number,
            const std::optional<qint64>& when)
{
    c.text(ctx.title(), 48);
    // Without a terminal snapshot or a name in it, the brackets stay empty.
    c.text(kind + u'【' + (o.terminalSnap ? o.terminalSnap->name.value_or(QString()) : QString()) + u'】');
    if (o.tableId)
        c.text(QStringLiteral("房台:") + (o.tableParty ? o.tableParty->tableName.value_or(QString()) : QString()), std::nullopt, A::left);
    c.text(QStringLiteral("订单号:") + number, std::nullopt, A::left);
    c.text(QStringLiteral("交易时间:") + ctx.date(when), std::nullopt, A::left);
    c.text(QStringLiteral("收银员:") + TicketRows::cashierOf(o),
           std::nullopt, A::left);
}

// Draws one line with its set-meal dishes, packing fee and discount. grouped changes only the gap
// after the name and the way time is shown; the extra lines look the same in both layouts.
void subOrderLine(CanvasUtils& c, const PrintContext& ctx, bool wide, bool grouped, const GoodsCartEntity& l, int weightDecimals)
{
    // The last argument is timeCount, so a time-charge line shows a time count in the flat list
    // but a plain number under a category head.
    const CartLineTexts t = CartLineTexts::of(l, ctx, weightDecimals, !grouped);
    // The gap matters only on narrow paper, because lineRows ignores it in the wide layout.
    TicketRows::lineRows(c, wide, l, t, grouped ? QStringLiteral("  ") : QStringLiteral(" "));
    for (const auto& item : l.groupSnap)
        c.text(QStringLiteral("  ") + TicketTexts::setMealItem(item.name, double(item.number)), std::nullopt, A::left);
    if (l.isTakeaway == 1)
        c.text(QStringLiteral("  打包费") + ctx.money(l.totalPackPrice), std::nullopt, A::left);
    if (l.discountPrice != 0)
        c.text(QStringLiteral("  优惠:") + ctx.money(std::abs(l.discountPrice)), std::nullopt, A::left);
}

} // namespace

// Follows the receipt's layout with fewer blocks: lines, total, refund, remarks. Here preview
// affects nothing but the decimals of weighed lines.
QImage TicketPictures::subOrder(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const OrderEntity& o, bool preview)
{
    const bool wide = RasterTicket::wide(s);
    CanvasUtils c(RasterTicket::canvasWidth(s), RasterTicket::baseFont(s));
    header(c, ctx, o, QStringLiteral("子订单"), o.serialNo, o.updatedAt);
    TicketRows::headRow(c, wide);
    c.rule(5, 10);
    const int weightDecimals = preview ? 2 : 3;
    if (s.model == QLatin1String("normal")) {
        for (const auto& l : o.cartList)
            subOrderLine(c, ctx, wide, false, l, weightDecimals);
    } else {
        // Each group keeps pointers to the lines in o.cartList, hence the dereference in the call
        // below.
        for (const CartGroup& g : TicketTexts::groupByTopCategory(o.cartList)) {
            TicketRows::groupHead(c, ctx, g);
            for (const auto* l : g.lines)
                subOrderLine(c, ctx, wide, true, *l, weightDecimals);
        }
    }
    c.rule(5, 5);
    c.row({{QStringLiteral("合计"), A::left, 4, 50}, {ctx.currency + ctx.money(o.payAmount.toDouble()), A::right, 8, 50}});
    // A refund is held as a negative amount and prints with its sign; zero leaves the row out.
    if (o.refundAmount < 0)
        c.row({{QStringLiteral("退款"), A::left, 4}, {ctx.currency + ctx.money(o.refundAmount), A::right, 8}});
    if (!o.remark.isEmpty())
        c.text(QStringLiteral("备注:") + o.remark, std::nullopt, A::left);
    c.rule(5, 5);
    // This remark belongs to the printer's settings, whereas the one above the rule belongs to the
    // order.
    if (!s.remark.isEmpty())
        c.text(s.remark, std::nullopt, A::left);
    c.text(QStringLiteral("打印时间:") + ctx.date(std::nullopt), 24, A::left);
    return c.end();
}

// Draws the refunded lines, the refund total and the payment rows. It takes no preview flag and
// never groups by category, whatever the device's model says.
QImage TicketPictures::refund(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const OrderEntity& o)
{
    const bool wide = RasterTicket::wide(s);
    CanvasUtils c(RasterTicket::canvasWidth(s), RasterTicket::baseFont(s));
    header(c, ctx, o, QStringLiteral("退单"), o.orderNo, o.paidTime);
    c.rule(5, 10);
    TicketRows::headRow(c, wide);
    for (const auto& l : o.cartList) {
        // Only unit, spec and recipes are used from these texts. The figures come from the line
        // itself, so the decimals and the time flag passed here do not show on the ticket.
        const CartLineTexts t = CartLineTexts::of(l, ctx, 2, false);
        // The refunded number takes the quantity column, in place of the number sold.
        const QString qty = Utils::endInteger(l.refundNumber);
        if (wide) {
            // The widths 4, 3, 2, 3 must match those of headRow, or the figures leave their
            // headings. The narrow row below does the same with four cells of 3.
            c.row({{l.name + u' ' + t.unit, A::left, 4}, {ctx.money(l.originPrice), A::left, 3}, {qty, A::left, 2},
                   {ctx.currency + ctx.money(l.totalPrice), A::right, 3}});
            if (!t.spec.isEmpty() || !t.recipes.isEmpty())
                c.text(t.spec + u' ' + t.recipes, std::nullopt, A::left);
        } else {
            c.text(l.name + u' ' + t.unit + u' ' + t.spec + u' ' + t.recipes, std::nullopt, A::left);
            // The empty first cell keeps the figures under 单价, 数量 and 小计, since the name has a
            // line of its own above.
            c.row({{QString(), A::left, 3}, {ctx.money(l.originPrice), A::left, 3}, {qty, A::left, 3}, {ctx.money(l.totalPrice), A::right, 3}});
        }
    }
    c.rule(5, 5);
    c.row({{QStringLiteral("退单金额"), A::left, 4}, {ctx.money(o.refundAmount), A::right, 8}});
    // All payment rows print here; the receipt's separate treatment of change rows does not apply.
    for (const auto& p : o.paymentList)
        c.text(p.payName.value_or(QString()) + u':' + ctx.money(numOrZero(p.amount)), std::nullopt, A::left);
    if (!o.remark.isEmpty())
        c.text(QStringLiteral("备注:") + o.remark, std::nullopt, A::left);
    c.rule(5, 5);
    c.text(QStringLiteral("打印时间:") + ctx.date(std::nullopt), 24, A::left);
    return c.end();
}

// An empty result means that this device is not set to print sub-orders. Otherwise the job holds
// one ticket, without regard to printerNum.
QByteArray PrinterDataUtils::createSubOrderBytes(const PrintContext& ctx, const DeviceInfoEntity& device, const OrderEntity& order)
{
    const auto s = RasterTicket::settingsOf(device);
    if (s.printSubOrder != 1)
        return {};
    return RasterTicket::frame(TicketPictures::subOrder(ctx, s, order, false), s);
}

QByteArray PrinterDataUtils::createRefundOrderBytes(const PrintContext& ctx, const DeviceInfoEntity& device, const OrderEntity& order,
                                                    bool withDrawer)
{
    const auto s = RasterTicket::settingsOf(device);
    // The setting holds back only refunds of sub-orders; a refund with another printType prints on
    // this device regardless.
    if (order.printType == QLatin1String("subOrder") && s.printSubOrder != 1)
        return {};
    QByteArray job = RasterTicket::frame(TicketPictures::refund(ctx, s, order), s);
    const bool drawer = std::any_of(order.paymentList.begin(), order.paymentList.end(),
                                    [](const OrderEntityPaymentList& p) { return p.isOpenCashDrawer == 1; });
    // The pulse follows the ticket here, while the receipt job puts it first. It is reached only
    // if the check above let the refund print.
    if (withDrawer && drawer)
        job += EscPosBuilder::drawerPulseBytes();
    return job;
}
