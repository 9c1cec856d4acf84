// The floor's tiles after a reload: only the tables whose figures changed are drawn again, each
// tile keeps showing its own table, a tile reused for another table (a filter) shows that one, and
// the tiles take the page's width from the first drawing on.
#include "components/shared/category_tab_bar.h"
#include "components/tables/table_card.h"
#include "controller/tables/table_controller.h"
#include "page/tables/table_page.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/table_sql_service.h"
#include "ui/main_screen_test_env.h"
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QLabel>
#include <QPushButton>

namespace {
class TablePageTilesTest : public MainScreenTestEnv {
protected:
    static void storeTable(const char* id, const char* name, const char* status, int sort)
    {
        TableSqlService sql;
        EXPECT_GT(runTask(sql.add(TableInfoEntity::fromJson(
                      Json{{"id", id}, {"name", name}, {"shopId", "s1001"}, {"status", status}, {"sort", sort}, {"maxCapacity", 6}}))),
                  0);
    }
    // The table's open order: its amount, guests and the party seated minutes ago.
    void storeOrder(const char* tableId, const char* orderId, double amount, int guests, int minutesAgo)
    {
        const qint64 opened = clock().nowMs() - qint64(minutesAgo) * 60 * 1000;
        OrderSqlService sql;
        EXPECT_TRUE(runTask(sql.updateInfoById(OrderEntity::fromJson(Json{
            {"id", orderId}, {"orderNo", std::string("NO") + orderId}, {"tableId", tableId}, {"status", "opening"}, {"isMaster", 1},
            {"sendType", "table"}, {"shopId", "s1001"}, {"merchantId", "m8001"}, {"cashierId", "c1001"}, {"terminalId", "t1"},
            {"shopSnap", Json::object()}, {"cashierSnap", Json::object()}, {"terminalSnap", Json::object()}, {"createdAt", opened},
            {"payAmount", amount}, {"orderAmount", amount},
            {"cartList", Json::array({{{"id", std::string(orderId) + "-l1"}, {"name", "米饭"}, {"productId", "g1"}, {"skuId", "s1"},
                                       {"number", 1}, {"salePrice", amount}, {"originPrice", amount}}})},
            {"tableParty", {{"id", std::string("p-") + orderId}, {"tableId", tableId}, {"counts", guests}, {"status", "opening"}, {"openTime", opened}}}}))));
    }
    static const TableCard* cardOf(TablePage* page, const char* tableId)
    {
        QWidget* tile = page->tileOf(QString::fromLatin1(tableId));
        return tile ? tile->findChild<TableCard*>() : nullptr;
    }
    static QStringList textsOf(TablePage* page, const char* tableId)
    {
        const TableCard* c = cardOf(page, tableId);
        return c ? c->shownTexts() : QStringList{QStringLiteral("(no tile)")};
    }
    static QImage pixelsOf(TablePage* page, const char* tableId)
    {
        const TableCard* c = cardOf(page, tableId);
        return c ? const_cast<TableCard*>(c)->grab().toImage() : QImage();
    }
};

// Counts the drawings of one widget and gathers what they covered.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject* watched) { watched->installEventFilter(this); }
    int paints = 0;
    QRegion drawn;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            drawn += static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }
};
} // namespace

TEST_F(TablePageTilesTest, AReloadRedrawsOnlyTheTablesWhoseFiguresChanged)
{
    signedIn(QStringLiteral("restaurant"));
    storeTable("rt01", "A01", "opening", 1);
    storeTable("rt02", "A02", "opening", 2);
    storeTable("rt03", "A03", "closed", 3);
    storeOrder("rt01", "o1", 36.5, 2, 75);
    storeOrder("rt02", "o2", 58, 4, 20);
    ASSERT_NE(openMain(), nullptr);
    TableController* t = TableController::find();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(waitFor([t] { return t->tableOrderMap.size() == 2; }));

    auto* page = new TablePage(&window);
    page->setGeometry(window.rect());
    page->show();
    page->raise();
    ASSERT_TRUE(waitFor([page] { return page->shownTableIds() == QStringList{"rt01", "rt02", "rt03"}; }));
    // Seven a row across the page's width, from the first drawing on (not sized before the
    // page's layout had run).
    QCoreApplication::processEvents();
    EXPECT_GT(page->tileOf(QStringLiteral("rt01"))->width(), 200);
    EXPECT_EQ(textsOf(page, "rt01"), (QStringList{"A01", "2/6", "¥36.5", "01时15分"}));
    EXPECT_EQ(textsOf(page, "rt02"), (QStringList{"A02", "4/6", "¥58", "00时20分"}));
    EXPECT_EQ(textsOf(page, "rt03"), (QStringList{"A03", "0/6"}));
    picture(QStringLiteral("table_tiles_before"));

    // "空闲(1)": the first tile now shows A03; "全部": A01 again, with its own figures.
    ASSERT_NE(page->statusTabs()->tab(1), nullptr);
    EXPECT_EQ(page->statusTabs()->labels().value(1), QStringLiteral("空闲(1)"));
    ASSERT_TRUE(tap(page->statusTabs()->tab(1)));
    ASSERT_TRUE(waitFor([page] { return page->shownTableIds() == QStringList{"rt03"}; }));
    EXPECT_EQ(textsOf(page, "rt03"), (QStringList{"A03", "0/6"}));
    ASSERT_TRUE(tap(page->statusTabs()->tab(0)));
    ASSERT_TRUE(waitFor([page] { return page->shownTableIds().size() == 3; }));
    EXPECT_EQ(textsOf(page, "rt01"), (QStringList{"A01", "2/6", "¥36.5", "01时15分"}));
    EXPECT_EQ(textsOf(page, "rt03"), (QStringList{"A03", "0/6"}));
    QCoreApplication::processEvents();
    const QImage a02Before = pixelsOf(page, "rt02");

    // A01 orders more and takes a guest, A03 is opened at another till; A02 stays as it was.
    storeOrder("rt01", "o1", 48, 3, 75);
    {
        TableSqlService sql;
        EXPECT_EQ(runTask(sql.updateStatusById(QStringLiteral("rt03"), TableStatus::opening)), 1);
    }
    storeOrder("rt03", "o3", 12, 1, 5);
    PaintCounter a01(const_cast<TableCard*>(cardOf(page, "rt01")));
    PaintCounter a02(const_cast<TableCard*>(cardOf(page, "rt02")));
    runTask(t->reload());
    ASSERT_TRUE(waitFor([&a01] { return a01.paints > 0; }));
    QCoreApplication::processEvents();

    EXPECT_EQ(textsOf(page, "rt01"), (QStringList{"A01", "3/6", "¥48", "01时15分"}));
    EXPECT_EQ(textsOf(page, "rt02"), (QStringList{"A02", "4/6", "¥58", "00时20分"}));
    EXPECT_EQ(textsOf(page, "rt03"), (QStringList{"A03", "1/6", "¥12", "00时05分"}));
    EXPECT_EQ(a02.paints, 0) << "the unchanged tile was drawn again";
    EXPECT_EQ(pixelsOf(page, "rt02"), a02Before);
    EXPECT_EQ(page->waitCountLabel()->text(), QStringLiteral("3"));
    picture(QStringLiteral("table_tiles_after"));

    // A minute later every occupied tile shows its new time. The window draws again only what
    // changed on a tile (its time), and shows what the tile drawn whole shows.
    PaintCounter a02Minute(const_cast<TableCard*>(cardOf(page, "rt02")));
    clock().advance(60 * 1000);
    runTask(t->reload());
    EXPECT_EQ(textsOf(page, "rt01"), (QStringList{"A01", "3/6", "¥48", "01时16分"}));
    EXPECT_EQ(textsOf(page, "rt02"), (QStringList{"A02", "4/6", "¥58", "00时21分"}));
    ASSERT_TRUE(waitFor([&a02Minute] { return a02Minute.paints > 0; }));
    QCoreApplication::processEvents();
    const TableCard* a02Card = cardOf(page, "rt02");
    EXPECT_LT(a02Minute.drawn.boundingRect().height(), a02Card->height() / 3) << "the whole tile was drawn for a new time";
    const QRect inner = a02Card->rect().adjusted(12, 12, -12, -12); // inside the rounded corners
    const QImage onScreen = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = const_cast<TableCard*>(a02Card)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(onScreen.copy(inner.translated(a02Card->mapTo(&window, QPoint()))), whole.copy(inner));

    EXPECT_EQ(page->statusTabs()->labels().value(1), QStringLiteral("空闲(0)"));
    EXPECT_EQ(page->statusTabs()->labels().value(2), QStringLiteral("使用中(3)"));
    delete page;
}
