// The cart line a cashier taps or walks to with the arrow keys is the line the tools act on:
// a tap anywhere on a cart-line card (its name row included) selects it, Down and Up move the
// selection, and "删除" then removes that line, in both selling pages at 1366 x 768.
#include "components/cashier/goods_expand_tools.h"
#include "components/cashier/order_cart_list.h"
#include "components/cashier/order_goods_card.h"
#include "page/cashier/goods_page.h"
#include "page/cashier/main_page.h"
#include "page/cashier/market_goods_page.h"
#include "ui/main_screen_test_env.h"
#include "ui/tap.h"
#include "utils/utils.h"
#include <QLabel>
#include <QToolButton>

namespace {
GoodsInfoEntity goods(const char* id, const char* name, double price)
{
    GoodsInfoEntity g;
    g.id = QString::fromUtf8(id);
    g.name = QString::fromUtf8(name);
    g.categoryId = QStringLiteral("food");
    g.searchWord = g.name;
    g.spuCode = g.id.toUpper();
    g.unitName = "袋";
    g.lowPrice = price;
    g.isShowCash = 1;
    GoodsInfoSkuList s;
    s.id = g.id + "-s";
    s.productId = g.id;
    s.salePrice = price;
    s.barCode = QStringLiteral("69%1").arg(g.id);
    g.skuList = {s};
    return g;
}

class CartLineTapTest : public MainScreenTestEnv, public testing::WithParamInterface<const char*> {
protected:
    // Three lines in the cart, the last one added selected (as after ringing them up).
    MainController* cartOfThree()
    {
        sizeTo(QSize(1366, 768));
        signedIn(QString::fromLatin1(GetParam()));
        MainController* c = openMain();
        EXPECT_NE(c, nullptr);
        if (!c)
            return nullptr;
        for (const GoodsInfoEntity& g : {goods("g1", "苏打饼干", 6.5), goods("g2", "纯牛奶", 3), goods("g3", "红烧牛肉面", 4.5)}) {
            storeGoods(g);
            runTask(c->addOrderByGoods(g));
        }
        QCoreApplication::processEvents();
        return c;
    }
    QWidget* sellingPage() const
    {
        auto* page = qobject_cast<MainPage*>(nav->currentPage());
        return page ? (page->tabPage(MainPage::Tab::goods) ? page->tabPage(MainPage::Tab::goods) : page->tabPage(MainPage::Tab::marketGoods)) : nullptr;
    }
    std::vector<OrderGoodsCard*> cards() const
    {
        auto* cart = sellingPage() ? sellingPage()->findChild<OrderCartList*>() : nullptr;
        return cart ? cart->cards() : std::vector<OrderGoodsCard*>{};
    }
    QString selectedName(MainController* c) const
    {
        const OrderEntity& o = c->state.actionOrder.get();
        for (const GoodsCartEntity& l : o.cartList)
            if (l.id == o.actionOrderGoods)
                return l.name;
        return QString();
    }
    static QStringList lineNames(MainController* c)
    {
        QStringList out;
        for (const GoodsCartEntity& l : c->state.actionOrder.get().cartList)
            out << l.name;
        return out;
    }
    void key(int k) { hub->keyEventFunction(KeyEvent::down(k)); QCoreApplication::processEvents(); }
};
} // namespace

TEST_P(CartLineTapTest, ATapAnywhereOnALineCardSelectsItAndDeleteTakesThatLine)
{
    MainController* c = cartOfThree();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(cards().size(), 3u);
    const QStringList names = lineNames(c);
    ASSERT_EQ(names.size(), 3);
    ASSERT_EQ(selectedName(c), "红烧牛肉面");
    // Each part of the first card a finger may land on: the name row (the tap), the
    // line total, the quantity, and the card's own background; the last line was chosen before.
    for (const char* part : {"lineName", "lineTotal", "lineNumber", ""}) {
        c->actionCartByGoods(c->state.actionOrder.get().cartList.back().id);
        QCoreApplication::processEvents();
        ASSERT_EQ(selectedName(c), names[2]);
        OrderGoodsCard* first = cards().front();
        QWidget* target = *part ? first->findChild<QLabel*>(QString::fromLatin1(part)) : static_cast<QWidget*>(first);
        ASSERT_NE(target, nullptr) << part;
        ASSERT_TRUE(tap(target)) << part;
        EXPECT_EQ(selectedName(c), names[0]) << "tapped " << (*part ? part : "the card");
        EXPECT_TRUE(cards().front()->isSelected()) << part;
        EXPECT_FALSE(cards().back()->isSelected()) << part;
    }
    picture(QStringLiteral("cart_line_tap_selected_") + QString::fromLatin1(GetParam()));
    // "删除" removes the line the cashier chose, not the one chosen before.
    auto* tools = sellingPage()->findChild<GoodsExpandTools*>();
    ASSERT_NE(tools, nullptr);
    ASSERT_TRUE(tap(tools->tool(QStringLiteral("delete"))));
    EXPECT_EQ(lineNames(c), (QStringList{names[1], names[2]}));
}

TEST_P(CartLineTapTest, DownAndUpMoveTheSelectionWithinTheCart)
{
    MainController* c = cartOfThree();
    ASSERT_NE(c, nullptr);
    const QStringList n = lineNames(c);
    ASSERT_EQ(n.size(), 3);
    c->actionCartByGoods(c->state.actionOrder.get().cartList.back().id);
    key(Qt::Key_Down); // already the last line: it stays
    EXPECT_EQ(selectedName(c), n[2]);
    key(Qt::Key_Up);
    EXPECT_EQ(selectedName(c), n[1]);
    key(Qt::Key_Up);
    key(Qt::Key_Up); // the first line: it stays
    EXPECT_EQ(selectedName(c), n[0]);
    EXPECT_TRUE(cards().front()->isSelected());
    key(Qt::Key_Down);
    EXPECT_EQ(selectedName(c), n[1]);
    // With nothing chosen, Down starts at the first line and Up at the last.
    c->actionCartByGoods(QString());
    key(Qt::Key_Down);
    EXPECT_EQ(selectedName(c), n[0]);
    c->actionCartByGoods(QString());
    key(Qt::Key_Up);
    EXPECT_EQ(selectedName(c), n[2]);
    // The quantity keys then act on the line walked to.
    key(Qt::Key_Up);
    auto* tools = sellingPage()->findChild<GoodsExpandTools*>();
    ASSERT_NE(tools, nullptr);
    ASSERT_TRUE(tap(tools->tool(QStringLiteral("plus"))));
    QCoreApplication::processEvents();
    clock().settle();
    QStringList lines;
    for (const GoodsCartEntity& l : c->state.actionOrder.get().cartList)
        lines << l.name + " x" + Utils::endInteger(l.number);
    EXPECT_EQ(lines, (QStringList{n[0] + " x1", n[1] + " x2", n[2] + " x1"}));
}

INSTANTIATE_TEST_SUITE_P(BothSellingPages, CartLineTapTest, testing::Values("restaurant", "market"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });
