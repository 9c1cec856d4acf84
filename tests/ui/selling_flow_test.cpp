// A shift at the till from the first start as a cashier meets it, against the stand-in backend's
// demo shops: sign-in, terminal binding, the data download and on into the cashier screen; then
// selling in the restaurant (tiles, a spec with add-ons, a scanned bar code, a quantity changed,
// the order held and taken back) and in the market (a scanned bar code, a weighed goods from the
// scale, a search result), with the totals on screen checked against the order calculation and
// the screens pictured at both sizes.
#include "common/clock.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/dialog_host.h"
#include "components/form_text_field.h"
#include "components/goods_grid_model.h"
#include "components/goods_grid_view.h"
#include "components/goods_sku_dialog.h"
#include "components/goods_weight_dialog.h"
#include "components/order_cart_list.h"
#include "components/order_goods_card.h"
#include "components/public_text_field.h"
#include "components/search_goods_card.h"
#include "controller/main_controller.h"
#include "page/app_startup.h"
#include "page/clerk_login_page.h"
#include "page/goods_page.h"
#include "page/main_page.h"
#include "page/main_window.h"
#include "page/market_goods_page.h"
#include "page/my_app.h"
#include "platform_service/platform_service.h"
#include "service/device/weight_service.h"
#include "service/keyboard_service.h"
#include "support/dev_backend.h"
#include "support/fake_cashier_dialogs.h"
#include "support/test_env.h"
#include "ui/screenshot.h"
#include "utils/cash_config_holder.h"
#include "utils/order_calc/order_calc_utils.h"
#include "utils/utils.h"
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
struct FixedIdPlatform : LinuxPlatformService {
    DeviceInfo deviceInfo() override { return {QStringLiteral("till-flow-0001"), QStringLiteral("未知"), QStringLiteral("test"), QStringLiteral("Linux")}; }
    std::optional<bool> networkReachable() override { return true; }
};

class SellingFlowTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        backend = DevBackend::shared();
        if (!backend)
            GTEST_SKIP() << "stand-in backend not available";
        backend->reset();
        backend->useInSettings();
        // The whole road in real time: the data sync's pauses, the debounces, the network.
        Registry::instance().put<Clock>(std::make_shared<SystemClock>());
        Registry::instance().put<PlatformService>(std::make_shared<FixedIdPlatform>());
        auto steps = AppStartup::serviceSteps();
        std::erase_if(steps, [](const AppStartup::Step& s) { return s.name == "settings" || s.name == "AudioService"; });
        ASSERT_EQ(AppStartup::runSteps(steps), QString());
        ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
        app = std::make_unique<MyApp>(QStringLiteral("/clerk/login"));
        app->run(false);
        nav = app->navigator();
        // The toasts as the test reads them (the window's overlay is left out).
        toastSink = std::make_shared<RecordingToastSink>();
        Registry::instance().put<ToastSink>(toastSink);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
        app->window()->activateWindow();
        QTest::qWaitForWindowActive(app->window());
    }
    void TearDown() override
    {
        app.reset();
        ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
        TestEnv::TearDown();
    }
    bool waitFor(std::function<bool()> f, int ms = 20000) { return QTest::qWaitFor(f, ms); }
    QString lastToasts() const { return toastSink ? toastSink->toasts.join('|') : QString(); }
    void type(FormTextField* f, const QString& text)
    {
        f->lineEdit()->setFocus();
        f->lineEdit()->selectAll();
        QTest::keyClick(f->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(f->lineEdit(), text);
    }
    void pressEnter() { QTest::keyClick(app->window()->windowHandle(), Qt::Key_Return); }
    // A scanner types the digits into the window and ends with Enter.
    void scan(const QString& code)
    {
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
        for (QChar ch : code)
            QTest::keyClick(app->window()->windowHandle(), ch.toLatin1());
        pressEnter();
    }

    // The demo account, the shop at that place of the list, this PC bound as "POS-1", the data
    // download, and the cashier screen.
    MainController* signInAndOpen(int shop)
    {
        auto* login = qobject_cast<ClerkLoginPage*>(nav->currentPage());
        EXPECT_NE(login, nullptr);
        if (!login)
            return nullptr;
        type(login->accountField(), "13800000000");
        type(login->passwordField(), "123456");
        pressEnter();
        EXPECT_TRUE(waitFor([login] { return login->shopListShown(); })) << lastToasts().toStdString();
        QWidget* card = login->shopCards().value(shop);
        EXPECT_NE(card, nullptr);
        if (!card)
            return nullptr;
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        EXPECT_TRUE(waitFor([this] { return nav->currentRoute() == "/init-terminal"; })) << lastToasts().toStdString();
        pressEnter();
        EXPECT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }, 90000)) << nav->currentRoute().toStdString() << lastToasts().toStdString();
        MainController* c = MainController::find();
        EXPECT_NE(c, nullptr);
        if (!c)
            return nullptr;
        EXPECT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex && !c->state.goodsList.get().empty(); }));
        return c;
    }
    MainPage* mainPage() const { return qobject_cast<MainPage*>(nav->currentPage()); }
    GoodsGridView* grid() const
    {
        if (auto* p = qobject_cast<GoodsPage*>(mainPage()->currentTabPage()))
            return p->grid();
        if (auto* p = qobject_cast<MarketGoodsPage*>(mainPage()->currentTabPage()))
            return p->grid();
        return nullptr;
    }
    // Taps the tile of the goods of that name (scrolled into view).
    void tapTile(const QString& name)
    {
        GoodsGridView* g = grid();
        ASSERT_NE(g, nullptr);
        int row = -1;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            if (g->model()->goodsAt(i)->name == name)
                row = i;
        ASSERT_GE(row, 0) << name.toStdString();
        g->listView()->scrollTo(g->model()->index(row));
        QCoreApplication::processEvents();
        const QRect cell = g->listView()->visualRect(g->model()->index(row));
        QTest::mouseClick(g->listView()->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(cell.width() / 3, cell.height() / 2));
    }
    template <class T> T* waitDialog()
    {
        T* d = nullptr;
        waitFor([&d] {
            const auto open = DialogHost::openDialogs();
            d = open.isEmpty() ? nullptr : qobject_cast<T*>(open.last()->content());
            return d != nullptr;
        });
        return d;
    }
    static QStringList cart(MainController* c)
    {
        QStringList out;
        for (const GoodsCartEntity& l : c->state.actionOrder.get().cartList)
            out << l.name + " x" + Utils::endInteger(l.number);
        return out;
    }
    // What the order calculation makes of a copy of the current order.
    static OrderEntity recomputed(MainController* c)
    {
        OrderEntity copy = OrderEntity::fromJson(c->state.actionOrder.get().toJson());
        OrderCalcUtils::orderCalc(copy, c->calcContext());
        return copy;
    }
    static QString buttonAmount(QPushButton* b) { return b->findChild<QLabel*>("amount")->text(); }
    void picture(const QString& name)
    {
        QCoreApplication::processEvents();
        saveScreenshot(app->window(), name + QStringLiteral("_") + QString::number(app->window()->width()));
    }
    // The same screen built again at the till's smaller size (the counter order comes back).
    MainController* reopenAt(QSize size)
    {
        if (MainController* c = MainController::find())
            c->flushPendingWrites();
        // The new page is drawn for the new size (the old one's width would hold the window).
        ScreenScale::current().setScreenSize(size);
        nav->replace(QStringLiteral("/main"));
        QCoreApplication::processEvents(); // the old page leaves the window's layout
        app->window()->resize(size);
        QCoreApplication::processEvents();
        MainController* c = MainController::find();
        EXPECT_TRUE(waitFor([c] { return c && !c->state.goodsList.get().empty() && !c->state.actionOrder.get().cartList.empty(); }));
        EXPECT_EQ(app->window()->size(), size);
        return c;
    }

    DevBackend* backend = nullptr;
    std::unique_ptr<MyApp> app;
    Navigator* nav = nullptr;
    std::shared_ptr<RecordingToastSink> toastSink;
};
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
    QTest::mouseClick(addOns->addOnTile("rp1", "rp1b"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::mouseClick(addOns->addOnTile("rp2", "rp2a"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(addOns->choiceText(), "已选:微辣,加蛋");
    addOns->confirmButton()->click();
    ASSERT_TRUE(waitFor([c] { return cart(c).size() == 2; }));

    // A dish with specs: the large one, 微辣.
    tapTile("酸菜鱼");
    auto* spec = waitDialog<GoodsSkuDialog>();
    ASSERT_NE(spec, nullptr);
    spec->valueKey(0, "大份")->click();
    QTest::mouseClick(spec->addOnTile("rp1", "rp1b"), Qt::LeftButton);
    QCoreApplication::processEvents();
    spec->confirmButton()->click();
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
    QTest::mouseClick(cards[1], Qt::LeftButton, {}, QPoint(10, 10));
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
    QTest::mouseClick(hit, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(waitFor([c, page] { return cart(c).size() == 3 && !page->searchResults()->isVisible(); }));
    EXPECT_FALSE(page->barCodeField()->hasFocus());

    const OrderEntity calc = recomputed(c);
    EXPECT_EQ(buttonAmount(page->settleButton()), CashConfigHolder::current().currency + Utils::formatMoneyBySystem(calc.payAmount.toDouble()));
    EXPECT_EQ(page->countLine()->text(), "共 3 种商品，3.25 件");
    picture("scanning_page_market");

    MainController* again = reopenAt(QSize(1366, 768));
    ASSERT_NE(again, nullptr);
    picture("scanning_page_market");
}
