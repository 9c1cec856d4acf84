// The kitchen ticket: what to cook, without prices. One ticket for all the lines, one per line
// ("one") or one per top-level category ("category"); a printer with another or no model prints
// the one ticket for all, so a kitchen never misses an order for a setting it does not know.
#include "model/enums.h"
#include "model/kitchen_print_entity.h"
#include "service/printer/canvas_utils.h"
#include "service/printer/print_context.h"
#include "service/printer/printer_data_utils.h"
#include "service/printer/raster_ticket.h"
#include "service/printer/ticket_pictures.h"
#include "service/printer/ticket_texts.h"
#include "utils/utils.h"

namespace {
using A = CanvasAlign;

// The three text sizes of one kitchen ticket, chosen together so that their proportions hold at
// each setting.
struct Fonts {
    int big;    // title, number and dish rows
    int detail; // set meal, 规格, options, remark
    int time;   // the time line
};

// Any value other than "size2" and "size4", an empty one included, gets the middle set, so an
// unknown setting still prints.
Fonts fontsOf(const QString& fontSize)
{
    if (fontSize == QLatin1String("size2"))
        return {44, 28, 26};
    if (fontSize == QLatin1String("size4"))
        return {68, 52, 44};
    return {56, 40, 32};
}

// Draws one ticket for the given lines. The pointers are borrowed from the ticket's cart and must
// stay valid during the call; a null groupName means that no category heading is drawn.
QImage ticketPicture(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const KitchenPrintEntity& t,
                     const std::vector<const GoodsCartEntity*>& lines, const QString* groupName)
{
    const Fonts f = fontsOf(s.fontSize);
    const bool refund = t.status == QLatin1String("refund");
    CanvasUtils c(RasterTicket::canvasWidth(s), RasterTicket::baseFont(s));
    // An order type without a description leaves empty brackets, and the ticket is still printed.
    c.text(u'【' + Utils::getEnumDesc<OrderType>(t.orderType).value_or(QString()) + u'】', f.big);
    // The table name, when there is one, replaces the serial number as what the kitchen calls the
    // order by.
    QString number = t.serialNo;
    if (t.tableParty && t.tableParty->tableName)
        number = *t.tableParty->tableName;
    // A refund takes precedence over the print type, so a ticket gets at most one mark. It follows
    // the number, as in A12|退, while a reprint or a reminder puts its mark in front, as in 补|A12.
    if (refund)
        number += QStringLiteral("|退");
    else if (t.printType == QLatin1String("repair"))
        number = QStringLiteral("补|") + number;
    else if (t.printType == QLatin1String("urgency"))
        number = QStringLiteral("催|") + number;
    c.text(number, f.big);
    QString when = ctx.date(t.createdAt);
    if (t.guideName)
        when += QStringLiteral(" | 服务员:") + *t.guideName;
    c.text(when, f.time, A::left);
    if (groupName)
        c.text(*groupName, f.time);
    for (const GoodsCartEntity* l : lines) {
        const QString name = l->name + (l->isTakeaway == 1 ? QStringLiteral("*打包") : QString());
        // A refund ticket shows how many were returned, not how many were ordered: with 3 ordered
        // and 1 returned it prints 1.
        const QString qty = Utils::endInteger(refund ? l->refundNumber : l->number) + l->unitName;
        c.row({{name, A::left, 8, f.big}, {qty, A::right, 4, f.big}});
        if (!l->parentGroupCategoryName.isEmpty())
            c.row({{QStringLiteral("——") + l->parentGroupCategoryName, A::left, 12, f.detail}});
        if (l->typeEnum == QLatin1String("sku"))
            c.text(QStringLiteral("——规格:[") + l->skuValue.value_or(QString()) + u']', f.detail, A::left);
        if (l->recipe && !l->recipe->empty()) {
            QStringList options;
            // A count of 1 is left out and any other is appended, so one 少辣 and two 加蛋 read
            // 少辣|加蛋*2.
            for (const auto& r : *l->recipe)
                options << (r.number == 1 ? r.name.value_or(QString()) : r.name.value_or(QString()) + u'*' + QString::number(r.number));
            c.text(QStringLiteral("——做法:[") + options.join(u'|') + u']', f.detail, A::left);
        }
    }
    if (!t.remark.isEmpty())
        c.text(QStringLiteral("备注:") + t.remark, f.detail, A::left);
    return c.end();
}
} // namespace

// Splits the ticket by the printer's model. With an empty cart "one" gives no picture, whereas the
// fallback still gives one without dishes, so createKitchenBytes tests for that case beforehand.
std::vector<QImage> TicketPictures::kitchen(const PrintContext& ctx, const PrinterDeviceInfoEntity& s, const KitchenPrintEntity& t)
{
    std::vector<QImage> pictures;
    if (s.model == QLatin1String("one")) {
        for (const auto& l : t.cartList)
            pictures.push_back(ticketPicture(ctx, s, t, {&l}, nullptr));
    } else if (s.model == QLatin1String("category")) {
        for (const CartGroup& g : TicketTexts::groupByTopCategory(t.cartList)) {
            const QString name = ctx.categoryName(g.key);
            pictures.push_back(ticketPicture(ctx, s, t, g.lines, &name));
        }
    } else {
        std::vector<const GoodsCartEntity*> all;
        // The loop must bind by reference: the stored pointers have to point into cartList, since
        // a per-iteration copy would be gone before ticketPicture reads it.
        for (const auto& l : t.cartList)
            all.push_back(&l);
        pictures.push_back(ticketPicture(ctx, s, t, all, nullptr));
    }
    return pictures;
}

QByteArray PrinterDataUtils::createKitchenBytes(const PrintContext& ctx, const DeviceInfoEntity& device, const KitchenPrintEntity& ticket)
{
    const auto s = RasterTicket::settingsOf(device);
    // An empty ticket gives an empty job, so no paper is fed or cut. A device without settings
    // throws even then, because settingsOf comes first.
    if (ticket.cartList.empty())
        return {};
    QByteArray once;
    // Each picture gets its own frame, so split tickets are cut, and beep, one by one.
    for (const QImage& picture : TicketPictures::kitchen(ctx, s, ticket))
        once += RasterTicket::frame(picture, s, RasterTicket::Beep::beforeCut);
    QByteArray job;
    // Whole sets are repeated, not single tickets: tickets A and B with printerNum 2 come out as A
    // B A B. A printerNum of 0 or less gives an empty job.
    for (qint64 i = 0; i < s.printerNum; ++i)
        job += once;
    return job;
}
