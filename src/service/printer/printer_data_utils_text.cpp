// The slips printed in the printer's own font: a member's top-up, one use of a times card, and
// a deposit handed back.
#include "model/deposit_info_entity.h"
#include "model/base/num_or_zero.h"
#include "model/member_card_verify_record_entity.h"
#include "model/member_charge_record_entity.h"
#include "service/printer/esc_pos_builder.h"
#include "service/printer/print_context.h"
#include "service/printer/printer_data_utils.h"
#include "service/printer/raster_ticket.h"
#include "service/printer/ticket_texts.h"
#include "utils/utils.h"

namespace {
using B = EscPosBuilder;

// A code that is missing and one that is empty both print as 000.
QString codeOr000(const std::optional<QString>& code) { return code && !code->isEmpty() ? *code : QStringLiteral("000"); }

// Ends one slip. The feed has to come before the cut, or the last lines would still be under the
// blade; without autoCut the slips stay on one strip.
void finish(B& b, const PrinterDeviceInfoEntity& s)
{
    b.feed(int(s.feed));
    if (s.autoCut == 1)
        b.cut();
}

} // namespace

QByteArray PrinterDataUtils::createMemberChargeInfoBytes(const PrintContext& ctx, const DeviceInfoEntity& device,
                                                         const MemberChargeRecordEntity& r, bool withDrawer)
{
    const auto s = RasterTicket::settingsOf(device);
    B b(RasterTicket::wide(s));
    b.initialize();
    // One payment that opens the drawer is enough, so a top-up paid partly in cash opens it too.
    const bool drawer = std::any_of(r.paymentList.begin(), r.paymentList.end(),
                                    [](const OrderEntityPaymentList& p) { return p.isOpenCashDrawer == 1; });
    // Sent ahead of the copies and outside their loop, so the drawer opens once however many slips
    // are printed.
    if (withDrawer && drawer)
        b.drawerPulse();
    const auto& m = r.memberSnap;
    // Each copy is a full slip with its own feed and cut. A printerNum of 0 prints none, though
    // the drawer pulse above is still sent.
    for (qint64 copy = 0; copy < s.printerNum; ++copy) {
        b.text(ctx.title(), B::title());
        b.feed(1);
        b.text(QStringLiteral("会员充值结算单【") + (r.terminalSnap ? r.terminalSnap->name.value_or(QString()) : QString()) + u'】',
               B::subtitle());
        b.feed(1);
        b.text(QStringLiteral("订单号:") + r.orderNo.value_or(QString()));
        b.text(QStringLiteral("收银员:") + codeOr000(r.cashierSnap ? r.cashierSnap->code : std::nullopt));
        b.text(QStringLiteral("会员名:") + (m ? m->name.value_or(QString()) : QString()));
        b.text(QStringLiteral("手  机:") + TicketTexts::maskPhone(m ? m->telephone : std::nullopt));
        b.text(QStringLiteral("到  帐:") + ctx.money(r.amount.value_or(0)));
        b.text(QStringLiteral("实付款:") + ctx.money(r.payAmount.value_or(0)));
        // An unknown balance prints as a dash, so it is not mistaken for an empty wallet; the two
        // amounts above fall back to 0 instead.
        b.text(QStringLiteral("余  额:") + (m && m->walletAmount ? ctx.money(*m->walletAmount) : QStringLiteral("-")));
        // A single payment is one line of text. Several are set in two columns, 4 and 8 of the 12
        // parts of the line, so that their amounts line up; an empty list prints nothing here.
        if (r.paymentList.size() == 1) {
            const auto& p = r.paymentList.front();
            b.text(p.payName.value_or(QString()) + u':' + ctx.currency + ctx.money(numOrZero(p.amount)));
        } else {
            for (const auto& p : r.paymentList)
                b.row({{p.payName.value_or(QString()), 4, B::body()}, {ctx.currency + ctx.money(numOrZero(p.amount)), 8, B::body()}});
        }
        b.text(QStringLiteral("提  示:该订单不可退"));
        b.text(QStringLiteral("交易时间:") + ctx.date(r.createdAt));
        b.text(QStringLiteral("打印时间:") + ctx.date(std::nullopt));
        finish(b, s);
    }
    return b.bytes();
}

// Built like the top-up slip, with one fed and cut slip per copy, but it never touches the cash
// drawer and heads the slip with the shop's name directly.
QByteArray PrinterDataUtils::createMemberCardOrderInfoBytes(const PrintContext& ctx, const DeviceInfoEntity& device,
                                                            const MemberCardVerifyRecordEntity& r)
{
    const auto s = RasterTicket::settingsOf(device);
    B b(RasterTicket::wide(s));
    b.initialize();
    const auto& m = r.memberSnap;
    // Puts an empty line after each text. It writes to b by reference, so the calls below must
    // stay in printing order.
    auto line = [&b](const QString& text, B::Style st = B::body()) {
        b.text(text, st);
        b.emptyLines(1);
    };
    for (qint64 copy = 0; copy < s.printerNum; ++copy) {
        line(ctx.shop.shopName.value_or(QString()), B::title());
        line(QStringLiteral("次卡结算单【") + (r.terminalSnap ? r.terminalSnap->name.value_or(QString()) : QString()) + u'】', B::subtitle());
        line(QStringLiteral("订单号:") + r.orderId.value_or(QString()));
        line(QStringLiteral("交易时间:") + ctx.date(r.createdAt));
        line(QStringLiteral("收银员:") + codeOr000(r.cashierSnap ? r.cashierSnap->code : std::nullopt));
        line(QStringLiteral("抵扣次数:") + QString::number(r.number.value_or(0)));
        line(QStringLiteral("会员名:") + (m ? m->name.value_or(QString()) : QString()));
        line(QStringLiteral("手机:") + TicketTexts::maskPhone(m ? m->telephone : std::nullopt));
        line(QStringLiteral("打印时间:") + ctx.date(std::nullopt));
        finish(b, s);
    }
    return b.bytes();
}

// Reads no copy count, unlike the other two slips: one call gives one slip. The cash drawer plays
// no part either.
QByteArray PrinterDataUtils::createDepositInfoBytes(const PrintContext& ctx, const DeviceInfoEntity& device, const DepositInfoEntity& r)
{
    const auto s = RasterTicket::settingsOf(device);
    B b(RasterTicket::wide(s));
    b.initialize();
    b.text(ctx.shop.shopName.value_or(QString()), B::title());
    b.emptyLines(1);
    b.text(QStringLiteral("核销单"), B::subtitle());
    b.emptyLines(1);
    b.text(QStringLiteral("编号:") + r.showCode);
    b.emptyLines(1);
    b.text(QStringLiteral("核销时间:") + ctx.date(r.operatorAt));
    b.emptyLines(1);
    // The clerk who handed the goods out, not the one who took them in.
    b.text(QStringLiteral("收银员：") + codeOr000(r.operatorSnap ? r.operatorSnap->code : std::nullopt));
    b.hr(u'-');
    // The three widths of 4 must match those of the goods rows below, or the headings would no
    // longer stand over their figures.
    b.row({{QStringLiteral("单价"), 4, B::body()}, {QStringLiteral("数量"), 4, B::body()}, {QStringLiteral("小计"), 4, B::right()}});
    // Each goods takes two lines, its name and then the figures, so a long name cannot push the
    // columns aside. The subtotal is the stored one, not price times number: the sample's 1299, 2
    // and 2598 are printed as they stand.
    for (const auto& g : r.productList) {
        b.emptyLines(1);
        b.text(u' ' + g.name);
        b.row({{Utils::endInteger(g.salePrice.toDouble()), 4, B::body()},
               {Utils::endInteger(g.number.toDouble()), 4, B::body()},
               {Utils::endInteger(g.totalPrice.toDouble()), 4, B::right()}});
    }
    b.hr(u'_');
    b.text(QStringLiteral("打印时间：") + ctx.date(std::nullopt));
    finish(b, s);
    return b.bytes();
}
