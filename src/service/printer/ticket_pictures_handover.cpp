// The hand-over receipt (交班小票) of a shift, and the goods-sales report (商品销售报表).
#include "common/decimal.h"
#include "model/handover_work_record_entity.h"
#include "service/printer/canvas_utils.h"
#include "service/printer/print_context.h"
#include "service/printer/printer_data_utils.h"
#include "service/printer/raster_ticket.h"
#include "service/printer/ticket_pictures.h"
#include "service/printer/ticket_texts.h"
#include <stdexcept>

namespace {
using A = CanvasAlign;

// One row of three equal columns, 4 + 4 + 4 of the 12 parts that a row is divided into: a label on
// the left and two right-aligned figures.
void three(CanvasUtils& c, const QString& a, const QString& b, const QString& d)
{
    c.row({{a, A::left, 4}, {b, A::right, 4}, {d, A::right, 4}});
}
} // namespace

// Draws the shift's receipt from top to bottom, so the order of the calls is the order on paper. A
// record without a start or end time throws before anything is drawn. A preview leaves out the
// rule under the heading and sums the cash from payAmount instead of totalAmount; the rest is the
// same.
QImage TicketPictures::handover(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const HandoverWorkRecordEntity& r, bool preview)
{
    if (!r.startTime || !r.endTime)
        throw std::invalid_argument("交班记录缺少起止时间");
    CanvasUtils c(RasterTicket::canvasWidth(s), RasterTicket::baseFont(s));
    c.text(ctx.title(), 48);
    c.text(QStringLiteral("交班小票"), 36);
    // Either snapshot may be missing. Its part is then passed as nullopt and the line is still
    // drawn.
    c.text(QStringLiteral("收银员: ") + TicketTexts::cashierTail(r.terminalSnap ? r.terminalSnap->name : std::nullopt,
                                                               r.cashierSnap ? r.cashierSnap->code : std::nullopt),
           std::nullopt, A::left);
    c.text(QStringLiteral("当班总收款: ") + ctx.money(r.totalTurnoverAmount), std::nullopt, A::left);
    c.text(QStringLiteral("汇总时间: ") + ctx.date(r.startTime) + QStringLiteral(" - ") + ctx.date(r.endTime), std::nullopt, A::left);
    if (!preview)
        c.rule(10, 10);
    three(c, QStringLiteral("类型"), QStringLiteral("笔数"), QStringLiteral("金额"));
    c.text(QStringLiteral("订单统计:"), std::nullopt, A::left);
    // Each sale type takes three rows: received, refunded and subtotal. Only the first carries the
    // name; the empty first column in the others keeps the figures aligned.
    for (const auto& t : r.saleTypeList) {
        three(c, t.name.value_or(QString()), QStringLiteral("收款 ") + QString::number(t.payNumber), ctx.money(t.payAmount));
        three(c, QString(), QStringLiteral("退款 ") + QString::number(t.refundNumber), ctx.money(t.refundAmount));
        three(c, QString(), QStringLiteral("小计 ") + QString::number(t.totalNumber), ctx.money(t.totalAmount));
    }
    c.text(QStringLiteral("门店实收:"), std::nullopt, A::left);
    // The cash the drawer should hold is every cash entry's (the shift page's figure), not only
    // the last one's.
    QString cashLabel = QStringLiteral("现金");
    // Summed as Decimal because adding doubles drifts: 0.1 + 0.2 would not give exactly 0.3.
    Decimal cash;
    qint64 count = 0;
    for (const auto& p : r.paymentList) {
        const bool isCash = p.payType == QLatin1String("cash");
        if (isCash) {
            // The last cash entry's name labels the expected-cash lines below; the default stays
            // only when the shift has no cash entry.
            cashLabel = p.payName.value_or(QString());
            cash += Decimal::fromDouble(preview ? p.payAmount : p.totalAmount);
        }
        // Cash is listed here whatever its isIdeal value, other methods only when it is 1. With 10
        // cash payments, 5 of a method with isIdeal 1 and 3 of one without, the count becomes 15;
        // the last 3 appear only in the 支付明细 list further down, which has no such filter.
        if (p.isIdeal == 1 || isCash) {
            three(c, p.payName.value_or(QString()), QString::number(p.totalNumber), ctx.money(p.totalAmount));
            count += p.totalNumber;
        }
    }
    // The count is the sum of the rows above, but the amount is the record's own receivedAmount
    // and is not added up here.
    three(c, QStringLiteral("小计"), QString::number(count), ctx.money(r.receivedAmount));
    c.text(QStringLiteral("应有") + cashLabel, std::nullopt, A::left);
    // The float is added while still in Decimal and converted once for display: cash of 300.10 and
    // a float of 200 give 500.10.
    c.text(cashLabel + QStringLiteral("(含备用金): ") + ctx.money((cash + Decimal::fromDouble(r.prepareAmount)).toDouble()), std::nullopt, A::left);
    c.text(QStringLiteral("备用金: ") + ctx.money(r.prepareAmount), std::nullopt, A::left);
    c.text(QStringLiteral("应交金额: ") + ctx.money(r.receivedAmount), std::nullopt, A::left);
    c.text(QStringLiteral("上交金额: ") + ctx.money(r.realCashAmount), std::nullopt, A::left);
    // The sign shows the direction: 480 handed over against 500 received gives -20, a shortage,
    // and a surplus is positive.
    c.text(QStringLiteral("差额: ") + ctx.money(Money::sub(r.realCashAmount, r.receivedAmount)), std::nullopt, A::left);
    if (r.remark && !r.remark->isEmpty())
        c.text(QStringLiteral("备注: ") + *r.remark, std::nullopt, A::left);
    c.text(QStringLiteral("支付明细:"), std::nullopt, A::left);
    for (const auto& p : r.paymentList)
        three(c, p.payName.value_or(QString()), QString::number(p.totalNumber), ctx.money(p.totalAmount));
    // Tested against zero rather than for a positive value, so a negative discount total is
    // printed too.
    if (r.totalDiscountAmount != 0)
        c.text(QStringLiteral("折扣金额: ") + ctx.money(r.totalDiscountAmount), std::nullopt, A::left);
    c.text(QStringLiteral("打印时间: ") + ctx.date(std::nullopt), 24, A::left);
    return c.end();
}

// Lists goods with quantity and amount, in the order of the report's list. Both times are
// required, as for the shift receipt. A preview draws thinner rules and, on narrow paper, aligns
// the names to the right.
QImage TicketPictures::goodsSales(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const GoodsSaleStatisticPrintEntity& r,
                                  bool preview)
{
    if (!r.startTime || !r.endTime)
        throw std::invalid_argument("销售报表缺少起止时间");
    const bool wide = RasterTicket::wide(s);
    CanvasUtils c(RasterTicket::canvasWidth(s), RasterTicket::baseFont(s));
    c.text(ctx.title(), 48);
    c.text(QStringLiteral("商品销售报表"), 36);
    // The snapshot, its name and its code can each be missing, and each gap is filled on its own:
    // with no snapshot at all the line ends in 【-】-.
    const auto& who = r.cashierSnap;
    const QString name = who && who->name ? *who->name : QStringLiteral("-");
    const QString code = who && who->code ? *who->code : QStringLiteral("-");
    c.text(QStringLiteral("收银员: 【") + name + u'】' + code, std::nullopt, A::left);
    const QString md = QStringLiteral("MM-dd HH:mm");
    c.text(QStringLiteral("汇总时间: ") + ctx.date(r.startTime, md) + QStringLiteral(" - ") + ctx.date(r.endTime, md), std::nullopt, A::left);
    c.text(QStringLiteral("打印时间: ") + ctx.date(std::nullopt), std::nullopt, A::left);
    const double stroke = preview ? 1 : 2;
    c.rule(10, 10, stroke);
    // Both headings fill 12 parts, 6 + 2 + 4 on wide paper and 4 + 4 + 4 on narrow. The item rows
    // below must use the same split or their figures leave the columns.
    if (wide)
        c.row({{QStringLiteral("品名"), A::left, 6}, {QStringLiteral("数量"), A::right, 2}, {QStringLiteral("小计"), A::right, 4}});
    else
        c.row({{QStringLiteral("品名"), A::left, 4}, {QStringLiteral("数量"), A::right, 4}, {QStringLiteral("小计"), A::right, 4}});
    c.rule(10, 10, stroke);
    for (const auto& g : r.list) {
        // The separating space is added even without a spec, so such a label ends in a space.
        const QString label = g.name.value_or(QString()) + u' ' + g.spec.value_or(QString());
        const QString q = TicketTexts::plainNumber(g.number);
        const QString a = ctx.money(g.price);
        if (wide) {
            c.row({{label, A::left, 6}, {q, A::right, 2}, {a, A::right, 4}});
        } else {
            // On narrow paper the name gets a full row to itself, and the figures follow in a
            // second row whose empty first column keeps them under their headings.
            c.row({{label, preview ? A::right : A::left, 12}});
            c.row({{QString(), A::left, 4}, {q, A::right, 4}, {a, A::right, 4}});
        }
    }
    return c.end();
}

QByteArray PrinterDataUtils::createHandoverWorkInfoBytes(const PrintContext& ctx, const DeviceInfoEntity& device,
                                                         const HandoverWorkRecordEntity& record)
{
    // Read first because it throws for a device without settings, before any drawing. The frame
    // takes its default beep, never, so this ticket is silent.
    const auto s = RasterTicket::settingsOf(device);
    return RasterTicket::frame(TicketPictures::handover(ctx, s, record, false), s);
}

QByteArray PrinterDataUtils::createHandoverWorkGoodsSalesBytes(const PrintContext& ctx, const DeviceInfoEntity& device,
                                                               const GoodsSaleStatisticPrintEntity& report)
{
    // The same settings drive both the picture's width and the frame around it, so they are read
    // once and passed to both.
    const auto s = RasterTicket::settingsOf(device);
    return RasterTicket::frame(TicketPictures::goodsSales(ctx, s, report, false), s);
}
