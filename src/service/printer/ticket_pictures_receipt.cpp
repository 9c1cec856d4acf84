// The checkout receipt (结算单): the customer's paper record of a settled order.
#include "common/decimal.h"
#include "model/base/num_or_zero.h"
#include "model/enums.h"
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

// Draws one cart line from top to bottom: its row, the dishes of a set meal, then its discount.
// Under a category head (grouped) the extra lines are indented by two blanks in size 20. In the
// flat list they get no size of their own, a dish starts with a dash and the discount goes to the
// right.
void goodsLine(CanvasUtils& c, const PrintContext& ctx, bool wide, const GoodsCartEntity& l, const CartLineTexts& t, bool grouped)
{
    TicketRows::lineRows(c, wide, l, t);
    for (const auto& item : l.groupSnap) {
        if (grouped)
            c.text(QStringLiteral("  ") + TicketTexts::setMealItem(item.name, double(item.number)), 20, A::left);
        else
            c.text(QStringLiteral("——") + TicketTexts::setMealItem(item.name, double(item.number)), std::nullopt, A::left);
    }
    // The sign is dropped for print, so a discountPrice of -5 and one of 5 both read as 5; only
    // zero leaves the line out.
    if (l.discountPrice != 0) {
        const QString off = ctx.money(std::abs(l.discountPrice));
        if (grouped)
            c.text(QStringLiteral("  优惠:") + off, 20, A::left);
        else
            c.text(QStringLiteral("优惠:") + off, std::nullopt, A::right);
    }
}

} // namespace

// The order of the calls is the order on paper. With preview, a weighed line gets two decimals
// instead of three and the delivery address goes without its city.
QImage TicketPictures::orderStatement(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const OrderEntity& o, bool preview)
{
    const bool wide = RasterTicket::wide(s);
    const auto& cfg = ctx.receipt;
    CanvasUtils c(RasterTicket::canvasWidth(s), RasterTicket::baseFont(s));
    // The shop's logo and footer picture print when the receipt settings name them and they
    // are in the picture cache, as the settings' preview shows them.
    if (!cfg.logo.isEmpty())
        c.image(ctx.headImage, c.width() / 3);
    c.text(ctx.title(), 48);
    // A sendType without a description leaves the brackets empty and the ticket goes on.
    c.text(u'【' + Utils::getEnumDesc<OrderSendType>(o.sendType).value_or(QString()) + u'】', 36);
    c.text(cfg.showSerialNo == 1 ? QStringLiteral("结算单【") + o.serialNo + u'】' : QStringLiteral("结算单"), 36);
    if (!cfg.headerText.isEmpty())
        c.text(cfg.headerText);
    // The label depends on tableId alone; when tableParty is absent it prints with an empty name.
    if (o.tableId)
        c.text(QStringLiteral("房台：") + (o.tableParty ? o.tableParty->tableName.value_or(QString()) : QString()), std::nullopt, A::left);
    c.text(QStringLiteral("订单号:") + o.orderNo, std::nullopt, A::left);
    c.text(QStringLiteral("交易时间:") + ctx.date(o.paidTime), std::nullopt, A::left);
    c.text(QStringLiteral("收银员:") + TicketRows::cashierOf(o),
           std::nullopt, A::left);
    TicketRows::headRow(c, wide);
    c.rule(5, 10);

    const int weightDecimals = preview ? 2 : 3;
    // Only the model "normal" gives the flat list in cart order; any other value groups the lines
    // by category.
    if (s.model == QLatin1String("normal")) {
        for (const auto& l : o.cartList)
            goodsLine(c, ctx, wide, l, CartLineTexts::of(l, ctx, weightDecimals, false), false);
    } else {
        // The groups hold pointers into o.cartList, so the list must stay unchanged while they are
        // walked.
        for (const CartGroup& g : TicketTexts::groupByTopCategory(o.cartList)) {
            TicketRows::groupHead(c, ctx, g);
            for (const auto* l : g.lines)
                goodsLine(c, ctx, wide, *l, CartLineTexts::of(*l, ctx, weightDecimals, false), true);
        }
    }
    c.rule(5, 5);

    // discounts() draws its own block but hands the wipe-zero entry back, so that it can print
    // below the packing fee. The pointer refers into o.discountAmountList.
    const OrderEntityDiscountAmountList* wipe = TicketRows::discounts(c, ctx, o);
    if (o.packFee > 0)
        c.text(QStringLiteral("打包费:") + ctx.money(o.packFee), std::nullopt, A::left);
    if (wipe)
        c.row({{QStringLiteral("抺零"), A::left, 4}, {ctx.money(wipe->amount.value_or(0)), A::right, 8}});
    if (o.refundAmount < 0)
        c.row({{QStringLiteral("退款"), A::left, 4}, {ctx.money(o.refundAmount), A::right, 8}});
    // Repeats the conditions of the blocks above, so that the rule closes them only when one has
    // printed. A further block needs its condition here too.
    if (o.discountAmount != 0 || o.packFee > 0 || wipe || o.refundAmount < 0)
        c.rule(5, 5);
    const int big = wide ? 50 : 42;
    c.row({{QStringLiteral("应收"), A::left, 4, big}, {ctx.money(o.payAmount.toDouble()), A::right, 8, big}});
    c.rule(5, 5);

    // What went back to the customer prints as 找零: a cash row's own change, and the change row
    // of an order its payments covered (a deposit above the bill), which is no payment.
    const auto changeRow = [](const OrderEntityPaymentList& p) {
        return p.payType == QLatin1String("cash") && p.isPrePay == 1 && numOrZero(p.amount) < 0;
    };
    // Example: a cash row with received 100 and changeFee 12.5 gives 实收 100 and 找零 12.5. A change
    // row with amount -20 adds 20 to the change and nothing to the money received. Summing as
    // Decimal keeps binary rounding errors out of the totals.
    Decimal received, change;
    for (const auto& p : o.paymentList) {
        // Other ways of paying stay out of both sums and appear only in the list of payments
        // below.
        if (p.payType != QLatin1String("cash"))
            continue;
        if (changeRow(p)) {
            // The amount is negative here, so subtracting it raises the change.
            change -= Decimal::fromDouble(numOrZero(p.amount));
            continue;
        }
        received += Decimal::fromDouble(numOrZero(p.received));
        change += Decimal::fromDouble(numOrZero(p.changeFee));
    }
    // Without change the whole row is left out, the cash received included; the payments still
    // print below.
    if (change.sign() > 0)
        c.row({{QStringLiteral("实收:") + ctx.money(received.toDouble()), A::left, 6, 30},
               {QStringLiteral("找零:") + ctx.money(change.toDouble()), A::right, 6, 30}});
    for (const auto& p : o.paymentList)
        if (!changeRow(p))
            c.text(p.payName.value_or(QString()) + u':' + ctx.money(numOrZero(p.amount)), std::nullopt, A::left);

    TicketRows::member(c, ctx, o);
    const auto& a = o.addressSnap;
    if (o.sendType == QLatin1String("takeaway") && a) {
        c.rule(5, 5);
        c.text(QStringLiteral("姓名/电话：") + a->name.value_or(QString()) + QStringLiteral(" / ") + a->telephone.value_or(QString()),
               std::nullopt, A::left);
        if (a->detail) {
            QString city = preview ? QString() : a->city.value_or(QString());
            // Drops the separator inside the city text, so "A、B" becomes "AB", with the detail
            // directly behind it.
            city.remove(u'、');
            c.text(QStringLiteral("地址：") + city + *a->detail, std::nullopt, A::left);
        }
    }
    if (o.sendType == QLatin1String("takeself") && a)
        c.text(QStringLiteral("姓名/电话：") + a->name.value_or(QString()) + QStringLiteral(" / ") + a->telephone.value_or(QString()),
               std::nullopt, A::left);
    if (!o.remark.isEmpty())
        c.text(QStringLiteral("备注：") + o.remark, std::nullopt, A::left);
    if (!cfg.footerRemark.isEmpty())
        c.text(QStringLiteral("提示:") + cfg.footerRemark, std::nullopt, A::left);
    if (!cfg.footerText.isEmpty())
        c.text(cfg.footerText, std::nullopt, A::left);
    if (cfg.showContactInfo == 1) {
        if (ctx.shop.address && !ctx.shop.address->isEmpty())
            c.text(QStringLiteral("地址:") + *ctx.shop.address, std::nullopt, A::left);
        if (ctx.shop.phone && !ctx.shop.phone->isEmpty())
            c.text(QStringLiteral("电话:") + *ctx.shop.phone, std::nullopt, A::left);
    }
    c.text(QStringLiteral("打印时间:") + ctx.date(std::nullopt), 24, A::left);
    if (!cfg.footerImage.isEmpty()) {
        c.addHeight(10);
        c.image(ctx.footerImage, c.width() / 2);
    }
    return c.end();
}

// Builds the whole printer job: the drawer pulse, if wanted, and then the copies. The drawer opens
// only when the caller allows it and at least one payment row asks for it.
QByteArray PrinterDataUtils::createOrderStatementBytes(const PrintContext& ctx, const DeviceInfoEntity& device, const OrderEntity& order,
                                                       bool withDrawer)
{
    const auto s = RasterTicket::settingsOf(device);
    QByteArray job;
    const bool drawer = std::any_of(order.paymentList.begin(), order.paymentList.end(),
                                    [](const OrderEntityPaymentList& p) { return p.isOpenCashDrawer == 1; });
    if (withDrawer && drawer)
        job += EscPosBuilder::drawerPulseBytes();
    // Checked after the pulse was added, so a device set to zero copies still opens the drawer.
    if (s.printerNum < 1)
        return job;
    // Drawn and framed once, then appended for each copy, which saves rendering the same picture
    // again. Every copy therefore carries the complete frame.
    const QByteArray ticket = RasterTicket::frame(TicketPictures::orderStatement(ctx, s, order, false), s, RasterTicket::Beep::afterCut);
    for (qint64 i = 0; i < s.printerNum; ++i)
        job += ticket;
    return job;
}
