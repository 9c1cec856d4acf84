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
        return page ? page->tabPage(MainPage::Tab::goods) : nullptr;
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
    void key(int k) { hub->keyEventFunction(KeyEvent::down(k)); QCoreApplication::processEvents(); }
};
} // namespace

TEST_P(CartLineTapTest, ATapAnywhereOnALineCardSelectsItAndDeleteTakesThatLine)
{
    MainController* c = cartOfThree();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(cards().size(), 3u);
    ASSERT_EQ(selectedName(c), "红烧牛肉面");
    // Each part of the first card a finger may land on: the name row (the tap), the
    // line total, the quantity, and the card's own background.
    for (const char* part : {"lineName", "lineTotal", "lineNumber", ""}) {
        c->actionCartByGoods(c->state.actionOrder.get().cartList.back().id);
        QCoreApplication::processEvents();
        OrderGoodsCard* first = cards().front();
        QWidget* target = *part ? first->findChild<QLabel*>(QString::fromLatin1(part)) : static_cast<QWidget*>(first);
        ASSERT_NE(target, nullptr) << part;
        ASSERT_TRUE(tap(target)) << part;
        EXPECT_EQ(selectedName(c), "苏打饼干") << "tapped " << (*part ? part : "the card");
        EXPECT_TRUE(cards().front()->isSelected()) << part;
        EXPECT_FALSE(cards().back()->isSelected()) << part;
    }
    picture(QStringLiteral("cart_line_tap_selected_") + QString::fromLatin1(GetParam()));
    // "删除" removes the line the cashier chose, not the one chosen before.
    auto* tools = sellingPage()->findChild<GoodsExpandTools*>();
    ASSERT_NE(tools, nullptr);
    ASSERT_TRUE(tap(tools->tool(QStringLiteral("delete"))));
    QStringList left;
    for (const GoodsCartEntity& l : c->state.actionOrder.get().cartList)
        left << l.name;
    EXPECT_EQ(left, (QStringList{"纯牛奶", "红烧牛肉面"}));
}

TEST_P(CartLineTapTest, DownAndUpMoveTheSelectionWithinTheCart)
{
    MainController* c = cartOfThree();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(selectedName(c), "红烧牛肉面");
    key(Qt::Key_Down); // already the last line: it stays
    EXPECT_EQ(selectedName(c), "红烧牛肉面");
    key(Qt::Key_Up);
    EXPECT_EQ(selectedName(c), "纯牛奶");
    key(Qt::Key_Up);
    key(Qt::Key_Up); // the first line: it stays
    EXPECT_EQ(selectedName(c), "苏打饼干");
    EXPECT_TRUE(cards().front()->isSelected());
    key(Qt::Key_Down);
    EXPECT_EQ(selectedName(c), "纯牛奶");
    // With nothing chosen, Down starts at the first line and Up at the last.
    c->actionCartByGoods(QString());
    key(Qt::Key_Down);
    EXPECT_EQ(selectedName(c), "苏打饼干");
    c->actionCartByGoods(QString());
    key(Qt::Key_Up);
    EXPECT_EQ(selectedName(c), "红烧牛肉面");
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
    EXPECT_EQ(lines, (QStringList{"苏打饼干 x1", "纯牛奶 x2", "红烧牛肉面 x1"}));
}

INSTANTIATE_TEST_SUITE_P(BothSellingPages, CartLineTapTest, testing::Values("restaurant", "market"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });
