// A shift at the till from the first start as a cashier meets it, against the stand-in backend's
// demo shops: sign-in, terminal binding, the data download and on into the cashier screen; then
// selling in the restaurant (tiles, a 规格 with add-ons, a scanned bar code, a quantity changed,
// the order held and taken back) and in the market (a scanned bar code, a weighed goods from the
// scale, a search result), with the totals on screen checked against the order calculation and
// the screens pictured at both sizes.
#include "components/cashier/goods_expand_tools.h"
#include "components/cashier/goods_price_dialog.h"
#include "components/shared/image_error_picture.h"
#include "components/shared/network_image.h"
#include "components/sign_in/auth_check_password_dialog.h"
#include "ui/till_flow_env.h"
#include <QToolButton>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
class SellingFlowTest : public TillFlowEnv {};
} // namespace

TEST_F(SellingFlowTest, ARestaurantCashierRingsUpHoldsAndTakesBackAnOrder)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    auto* page = qobject_cast<GoodsPage*>(mainPage()->currentTabPage());
    ASSERT_NE(page, nullptr);
    picture("selling_page_empty");

    // A plain dish twice: one line of 2.
    tapTile("米饭");
    ASSERT_TRUE(waitFor([c] { return cart(c) == QStringList{"米饭 x1"}; })) << cart(c).join(',').toStdString() << lastToasts().toStdString();
    tapTile("米饭");
    ASSERT_TRUE(waitFor([c] { return cart(c) == QStringList{"米饭 x2"}; }));

    // A dish with its own add-ons: 微辣 and one egg.
    tapTile("小炒黄牛肉");
    auto* addOns = waitDialog<GoodsSkuDialog>();
    ASSERT_NE(addOns, nullptr);
    EXPECT_EQ(addOns->selection().tab(), "only");
    ASSERT_TRUE(tap(addOns->addOnTile("rp1", "rp1b")));
    QCoreApplication::processEvents();
    ASSERT_TRUE(tap(addOns->addOnTile("rp2", "rp2a")));
    QCoreApplication::processEvents();
    EXPECT_EQ(addOns->choiceText(), "已选:微辣,加蛋");
    tap(addOns->confirmButton());
    ASSERT_TRUE(waitFor([c] { return cart(c).size() == 2; }));

    // A dish with specs: the large one, 微辣.
    tapTile("酸菜鱼");
    auto* spec = waitDialog<GoodsSkuDialog>();
    ASSERT_NE(spec, nullptr);
    tap(spec->valueKey(0, "大份"));
    ASSERT_TRUE(tap(spec->addOnTile("rp1", "rp1b")));
    QCoreApplication::processEvents();
    tap(spec->confirmButton());
    ASSERT_TRUE(waitFor([c] { return cart(c).size() == 3; }));

    // The scanner: the beer's bar code typed into the window.
    scan("2010029010001");
    ASSERT_TRUE(waitFor([c] { return cart(c).size() == 4; })) << lastToasts().toStdString();
    EXPECT_EQ(cart(c), (QStringList{"江畔纯生啤酒 x1", "酸菜鱼 x1", "小炒黄牛肉 x1", "米饭 x2"}));

    // The quantity of the rice: the quantity key's keypad answers 3.
    auto* dialogs = FakeCashierDialogs::install();
    dialogs->number.push_back(3.0);
    const GoodsCartEntity rice = c->state.actionOrder.get().cartList.back();
    runTask(c->editGoodsNumber(rice));
    ASSERT_TRUE(waitFor([c] { return cart(c).last() == "米饭 x3"; }));

    // The screen against the order calculation.
    const OrderEntity calc = recomputed(c);
    const QString cur = CashConfigHolder::current().currency;
    EXPECT_EQ(calc.originAmount, 58 + 2 + 88 + 10 + 3 * 2.0);
    EXPECT_EQ(page->amountsLine()->text(), "合计: " + Utils::formatMoneyBySystem(calc.originAmount) + "  优惠: " + Utils::formatMoneyBySystem(calc.discountAmount));
    EXPECT_EQ(buttonAmount(page->settleButton()), cur + Utils::formatMoneyBySystem(calc.payAmount.toDouble()));
    EXPECT_EQ(page->countLine()->text(), "共 4 种商品，6 件");
    const auto cards = page->cart()->cards();
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_TRUE(cards[2]->texts().contains("微辣 x 1")) << cards[2]->texts().join('|').toStdString();
    EXPECT_TRUE(cards[2]->texts().contains("加蛋 x 1"));
    EXPECT_TRUE(cards[1]->texts().contains("大份"));
    EXPECT_TRUE(cards[3]->isSelected()) << "the line whose quantity changed is the current one";
    ASSERT_TRUE(tapAt(cards[1], QPoint(10, 10)));
    EXPECT_TRUE(waitFor([&cards] { return cards[1]->isSelected() && !cards[3]->isSelected(); }));
    picture("selling_page_restaurant");

    // Held: the cart empties; taken back: the same lines and the same totals.
    const QString payText = buttonAmount(page->settleButton());
    runTask(c->posterOrder());
    ASSERT_TRUE(waitFor([c] { return cart(c).isEmpty() && c->state.posterOrderList.get().size() == 1; }));
    EXPECT_TRUE(page->cart()->emptyHint()->isVisible());
    dialogs->posterOrder.push_back(c->state.posterOrderList.get().front());
    runTask(c->takeBackPosterOrder());
    ASSERT_TRUE(waitFor([c] { return cart(c).size() == 4; }));
    EXPECT_EQ(cart(c).last(), "米饭 x3");
    EXPECT_EQ(buttonAmount(page->settleButton()), payText);

    MainController* again = reopenAt(QSize(1366, 768));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(cart(again).size(), 4);
    picture("selling_page_restaurant");
}

TEST_F(SellingFlowTest, AMarketCashierScansWeighsAndSearches)
{
    MainController* c = signInAndOpen(1);
    ASSERT_NE(c, nullptr);
    auto* page = qobject_cast<MarketGoodsPage*>(mainPage()->currentTabPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->cart()->emptyHint()->text(), "请扫描商品条码添加商品");
    picture("scanning_page_empty");

    scan("2020012010000");
    ASSERT_TRUE(waitFor([c] { return cart(c) == QStringList{"苏打饼干 x1"}; })) << cart(c).join(',').toStdString() << lastToasts().toStdString();

    // A weighed goods: the scale's reading, then "确认".
    tapTile("红富士苹果");
    auto* weight = waitDialog<GoodsWeightDialog>();
    ASSERT_NE(weight, nullptr);
    ASSERT_NE(WeightService::to(), nullptr);
    WeightService::to()->report(1.25);
    EXPECT_EQ(weight->weightField()->text(), "1.25");
    picture("scanning_weight_dialog");
    weight->onKey("enter");
    ASSERT_TRUE(waitFor([c] { return cart(c).size() == 2; }));
    EXPECT_EQ(cart(c).front(), "红富士苹果 x1.25");

    // A search by name: the results over the cart, a tap adds the goods and closes them.
    page->barCodeField()->setFocus();
    page->barCodeField()->insert("牛肉干");
    QTest::keyClick(page->barCodeField(), Qt::Key_Return);
    SearchGoodsCard* hit = nullptr;
    ASSERT_TRUE(waitFor([page, &hit] {
        for (auto* card : page->searchResults()->findChildren<SearchGoodsCard*>())
            if (card->isVisibleTo(page) && card->nameText() == "五香牛肉干")
                hit = card;
        return hit != nullptr && page->searchResults()->isVisible();
    })) << lastToasts().toStdString();
    picture("scanning_page_search");
    ASSERT_TRUE(tapAt(hit, QPoint(20, 10)));
    ASSERT_TRUE(waitFor([c, page] { return cart(c).size() == 3 && !page->searchResults()->isVisible(); }));
    EXPECT_FALSE(page->barCodeField()->hasFocus());

    const OrderEntity calc = recomputed(c);
    EXPECT_EQ(buttonAmount(page->settleButton()), CashConfigHolder::current().currency + Utils::formatMoneyBySystem(calc.payAmount.toDouble()));
    EXPECT_EQ(page->countLine()->text(), "共 3 种商品，3.25 件");
    picture("scanning_page_market");

    MainController* again = reopenAt(QSize(1366, 768));
    ASSERT_NE(again, nullptr);
    auto* small = qobject_cast<MarketGoodsPage*>(mainPage()->currentTabPage());
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->loginMemberButton()->font().pixelSize(), Scale::spi(26)) << "built at the small screen's scale";
    picture("scanning_page_market");
}

TEST_F(SellingFlowTest, APriceChangeByAClerkWithoutTheRightNeedsAManagersPassword)
{
    // 李静 may only settle: the price tool asks for a manager first.
    MainController* c = signInAndOpen(0, QStringLiteral("13800000001"));
    ASSERT_NE(c, nullptr);
    auto* page = qobject_cast<GoodsPage*>(mainPage()->currentTabPage());
    ASSERT_NE(page, nullptr);
    tapTile("米饭");
    ASSERT_TRUE(waitFor([c] { return cart(c) == QStringList{"米饭 x1"}; })) << lastToasts().toStdString();
    auto* tools = page->lineToolsSlot()->findChild<GoodsExpandTools*>();
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(tools->tool("price"), nullptr);
    tap(tools->tool("price"));

    auto* auth = waitDialog<AuthCheckPasswordDialog>();
    ASSERT_NE(auth, nullptr);
    picture("price_change_manager_authorisation");
    // A wrong password is refused by the backend and the dialog stays.
    auth->codeField()->lineEdit()->setText("001");
    auth->passwordField()->lineEdit()->setText("111111");
    tap(auth->confirmButton());
    ASSERT_TRUE(waitFor([this] { return toastSink->toasts.contains("error: 帐号或密码错误"); })) << lastToasts().toStdString();
    EXPECT_EQ(DialogHost::openDialogs().size(), 1);
    EXPECT_EQ(cart(c), QStringList{"米饭 x1"});
    // The manager's own: the price keypad follows.
    auth->passwordField()->lineEdit()->setText("888888");
    tap(auth->confirmButton());
    auto* price = waitDialog<GoodsPriceDialog>();
    ASSERT_NE(price, nullptr) << lastToasts().toStdString();
    // 米饭 has no picture: the shared missing picture stands for it.
    EXPECT_EQ(price->cover()->pixmap().toImage(), imageErrorPicture(price->cover()->size()).toImage());
    for (const char* k : {"clear", "1", ".", "5"})
        price->onKey(QString::fromLatin1(k));
    picture("price_change_keypad");
    price->onKey(QStringLiteral("enter"));
    ASSERT_TRUE(waitFor([c] { return !c->state.actionOrder.get().cartList.empty() && c->state.actionOrder.get().cartList[0].salePrice == 1.5; }))
        << lastToasts().toStdString();
    const OrderEntity calc = recomputed(c);
    EXPECT_EQ(calc.payAmount.toDouble(), 1.5);
    EXPECT_EQ(buttonAmount(page->settleButton()), CashConfigHolder::current().currency + Utils::formatMoneyBySystem(1.5));
    // Every member level pays the typed price.
    EXPECT_EQ(c->state.actionOrder.get().cartList[0].memberPrice, std::optional<double>(1.5));
}
