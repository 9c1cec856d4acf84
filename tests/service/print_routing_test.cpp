// Which printers print which documents: a table of the till's printer kinds against every
// document kind, the kitchen printers' category filter and their own copies of a ticket.
#include "model/printer_device_info_entity.h"
#include "service/printer/print_document.h"
#include "service/printer/print_routing.h"
#include "service/print_test_env.h"
#include <gtest/gtest.h>

namespace {
// The id doubles as the name, so jobsText can tell devices apart by it. The config starts from the
// entity's defaults; withList = false leaves it exactly as they serialise, while an empty
// categories with withList = true writes an explicit empty list.
DeviceInfoEntity printer(const QString& id, const QString& subType, const QStringList& categories = {}, bool withList = true)
{
    DeviceInfoEntity d;
    d.id = id;
    d.name = id;
    d.subType = subType;
    d.status = 1;
    Json config = PrinterDeviceInfoEntity().toJson();
    if (withList) {
        Json list = Json::array();
        for (const QString& c : categories)
            list.push_back({{"id", toStd(c)}, {"name", toStd(c)}});
        config["categoryList"] = list;
    }
    d.config = config;
    return d;
}


// Writes the jobs as "name:kind" joined by spaces, in the order route() returned them, so a
// comparison also checks the printer order. Kitchen jobs add the line ids found in the job's own
// document, which shows what the category filter left: "hot:kitchen(l1,l2)".
QString jobsText(const std::vector<RoutedJob>& jobs)
{
    QStringList out;
    for (const auto& j : jobs) {
        const char* kind = j.kind == PrintJobKind::receipt ? "receipt" : j.kind == PrintJobKind::kitchen ? "kitchen" : "label";
        QString s = j.device.name + u':' + QLatin1String(kind);
        // A label job can carry a kitchen ticket too, so the kind is tested as well as the
        // document type; that keeps "sticker:label" free of ids.
        if (const auto* t = j.document->as<KitchenPrintEntity>(); t && j.kind == PrintJobKind::kitchen) {
            QStringList ids;
            for (const auto& l : t->cartList)
                ids << l.id;
            s += u'(' + ids.join(u',') + u')';
        }
        out << s;
    }
    return out.join(u' ');
}

// "bare" and "price" appear in none of the expected job lists: a kitchen printer without a
// category list gets no ticket, and a priceLabel printer takes none of these documents.
std::vector<DeviceInfoEntity> till()
{
    return {printer("cash", "cash"),
            printer("hot", "kitchen", {"A"}),
            printer("noodle", "kitchen", {"B"}),
            printer("bare", "kitchen", {}, false),
            printer("sticker", "label"),
            printer("price", "priceLabel")};
}
} // namespace

TEST(PrintRouting, PrintersByDocument)
{
    OrderEntity sale;
    // l1 lies under both A and B, so it reaches "hot" and "noodle"; l2 has no B segment and
    // reaches "hot" alone.
    sale.cartList = {testLine("l1", "A.B"), testLine("l2", "A.C")};
    OrderEntity sub = sale;
    // Each variant below differs from the sale in one field, so that field alone must decide the
    // document kind.
    sub.masterId = QStringLiteral("m1");
    OrderEntity refund = sale;
    refund.status = QStringLiteral("refund");
    OrderEntity bill = sale;
    bill.printType = QStringLiteral("preOrder");
    // Built from the sale's JSON, so the ticket holds the same l1 and l2 and the ids in the
    // expected text can be followed back to them.
    KitchenPrintEntity ticket = KitchenPrintEntity::fromJson(sale.toJson());
    KitchenPrintEntity refundTicket = ticket;
    refundTicket.status = QStringLiteral("refund");

    struct Case {
        const char* what;
        PrintDocument doc;
        PrintDocumentKind kind;
        const char* jobs;
    };
    // The two ticket rows differ in the label printer: a refund ticket still goes to the kitchen
    // but makes no sticker.
    const std::vector<Case> cases = {
        {"receipt", sale, PrintDocumentKind::receipt, "cash:receipt"},
        {"sub-order", sub, PrintDocumentKind::subOrder, "cash:receipt"},
        {"refund", refund, PrintDocumentKind::refund, "cash:receipt"},
        {"pre-checkout bill", bill, PrintDocumentKind::preOrder, "cash:receipt"},
        {"kitchen ticket", ticket, PrintDocumentKind::kitchen, "hot:kitchen(l1,l2) noodle:kitchen(l1) sticker:label"},
        {"refund kitchen ticket", refundTicket, PrintDocumentKind::kitchen, "hot:kitchen(l1,l2) noodle:kitchen(l1)"},
        {"hand-over", HandoverWorkRecordEntity(), PrintDocumentKind::handover, "cash:receipt"},
        {"goods-sales report", GoodsSaleStatisticPrintEntity(), PrintDocumentKind::goodsSales, "cash:receipt"},
        {"top-up", MemberChargeRecordEntity(), PrintDocumentKind::memberCharge, "cash:receipt"},
        {"times card", MemberCardVerifyRecordEntity(), PrintDocumentKind::memberCardVerify, "cash:receipt"},
        {"deposit", DepositInfoEntity(), PrintDocumentKind::deposit, "cash:receipt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.doc.kind(), c.kind);
        const auto jobs = PrintRouting::route(till(), std::make_shared<const PrintDocument>(c.doc));
        EXPECT_EQ(jobsText(jobs).toStdString(), c.jobs);
    }
    // A sub-order refunded is a refund; the refund of a sub-order still prints as a refund.
    OrderEntity subRefund = sub;
    subRefund.status = QStringLiteral("refund");
    EXPECT_EQ(PrintDocument(subRefund).kind(), PrintDocumentKind::refund);
}

TEST(PrintRouting, NoPrinterForTheDocumentMeansNoJob)
{
    KitchenPrintEntity ticket;
    // Category Z is on no printer's list, and the cash printer does not step in for a kitchen
    // ticket.
    ticket.cartList = {testLine("l1", "Z")};
    EXPECT_TRUE(PrintRouting::route({printer("hot", "kitchen", {"A"}), printer("cash", "cash")},
                                    std::make_shared<const PrintDocument>(ticket)).empty());
    EXPECT_TRUE(PrintRouting::route({printer("hot", "kitchen", {"A"})}, std::make_shared<const PrintDocument>(OrderEntity())).empty());
}

// Whole path segments, never parts of an id: a printer of category "1" takes "1" and "1.5"
// but not "12.31" or "31.12".
TEST(PrintRouting, CategoriesMatchWholeSegments)
{
    const std::vector<GoodsCategoryInfoEntity> one = {GoodsCategoryInfoEntity::fromJson({{"id", "1"}})};
    struct Case {
        const char* path;
        bool match;
    };
    // Any segment may match, not just the first: "5.1" passes on its second. "21.13" holds the
    // character 1 in both segments, yet neither equals "1". An empty path matches nothing.
    for (const Case c : {Case{"1", true}, Case{"1.5", true}, Case{"5.1", true}, Case{"12.31", false}, Case{"31", false},
                         Case{"21.13", false}, Case{"", false}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PrintRouting::categoryMatches(QString::fromLatin1(c.path), one), c.match);
    }
}

TEST(PrintRouting, KitchenCopyMergesLinesAndOpensSetMeals)
{
    KitchenPrintEntity ticket;
    ticket.serialNo = QStringLiteral("8");
    // testLine uses the name as the id, so these two lines share an id and can merge: 1.5 + 0.25 =
    // 1.75.
    GoodsCartEntity soup = testLine("soup", "A", 1.5);
    GoodsCartEntity soupAgain = testLine("soup", "A", 0.25);
    GoodsCartEntity cola = testLine("cola", "D");
    GoodsCartEntity meal1 = testLine("meal1", "M", 2);
    meal1.typeEnum = QStringLiteral("group");
    meal1.name = QStringLiteral("双人套餐");
    // The meal itself sits in category M, which the printer does not take; its dishes are judged
    // by their own categories, so rice (A.R) stays and tea (D) goes.
    meal1.groupSnap = {GoodsInfoGroupSnapGoods::fromJson({{"id", "rice"}, {"name", "米饭"}, {"categoryId", "A.R"}, {"number", 1}}),
                       GoodsInfoGroupSnapGoods::fromJson({{"id", "tea"}, {"name", "茶"}, {"categoryId", "D"}, {"number", 2}})};
    GoodsCartEntity meal2 = meal1;
    meal2.id = QStringLiteral("meal2");
    meal2.number = 1;
    // soupAgain is kept apart from soup on purpose of the check: merging must not depend on the
    // lines being neighbours, and the sum stays at the first one's place.
    ticket.cartList = {soup, cola, meal1, soupAgain, meal2};

    const auto copy = PrintRouting::kitchenCopy(ticket, {GoodsCategoryInfoEntity::fromJson({{"id", "A"}})});
    ASSERT_TRUE(copy);
    // Five lines become three: the merged soup, the rice of meal1 and the rice of meal2. Cola and
    // both teas fall outside category A.
    ASSERT_EQ(copy->cartList.size(), 3u);
    EXPECT_EQ(copy->cartList[0].id, "soup");
    EXPECT_DOUBLE_EQ(copy->cartList[0].number, 1.75);
    // Each set meal's dish is its own line, counted for that set meal's quantity.
    EXPECT_EQ(copy->cartList[1].name, "米饭");
    EXPECT_EQ(copy->cartList[1].parentGroupCategoryName, "双人套餐");
    // One rice per meal times 2 of meal1 gives 2; meal2 gives 1 × 1. The two are not summed to 3,
    // although the dish is the same.
    EXPECT_DOUBLE_EQ(copy->cartList[1].number, 2);
    EXPECT_DOUBLE_EQ(copy->cartList[2].number, 1);
    EXPECT_EQ(copy->serialNo, "8");
    // The caller's ticket is untouched.
    EXPECT_DOUBLE_EQ(ticket.cartList[0].number, 1.5);
    EXPECT_EQ(ticket.cartList.size(), 5u);
}
