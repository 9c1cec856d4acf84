#pragma once
// Fixture of the tests that drive the whole till through its real screens (see TillFlowEnv).
#include "common/clock.h"
#include <QKeyEvent>
#include <QToolButton>
#include <QWindow>
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_grid_view.h"
#include "components/cashier/order_cart_list.h"
#include "components/cashier/order_goods_card.h"
#include "components/cashier/search_goods_card.h"
#include "components/goods_choice/goods_sku_dialog.h"
#include "components/goods_choice/goods_weight_dialog.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/public_text_field.h"
#include "components/sign_in/form_text_field.h"
#include "controller/cashier/main_controller.h"
#include "page/cashier/goods_page.h"
#include "page/cashier/main_drawer.h"
#include "page/cashier/main_page.h"
#include "page/cashier/main_side_bar.h"
#include "page/cashier/market_goods_page.h"
#include "page/sign_in/clerk_login_page.h"
#include "page/startup/app_startup.h"
#include "page/startup/main_window.h"
#include "page/startup/my_app.h"
#include "platform_service/platform_service.h"
#include "service/device/weight_service.h"
#include "service/keyboard_service.h"
#include "support/dev_backend.h"
#include "support/fake_cashier_dialogs.h"
#include "support/noon_clock.h"
#include "support/test_env.h"
#include "ui/screenshot.h"
#include "ui/combo_choice.h"
#include "ui/tap.h"
#include "utils/cash_config_holder.h"
#include "utils/order_calc/order_calc_utils.h"
#include "utils/utils.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

// The machine's id is the terminal's identity at the backend: a second till of the same test
// (tests/ui/two_till_env.h) is started with one of its own in KV_TILL_MACHINE_ID.
struct TillFlowPlatform : LinuxPlatformService {
    DeviceInfo deviceInfo() override
    {
        return {qEnvironmentVariable("KV_TILL_MACHINE_ID", QStringLiteral("till-flow-0001")), QStringLiteral("未知"), QStringLiteral("test"),
                QStringLiteral("Linux")};
    }
    std::optional<bool> networkReachable() override { return true; }
};

// The whole till from its first start, in real time, against the stand-in backend: sign-in, the
// terminal binding and the data download into the cashier screen, with helpers that drive the
// selling screen as a cashier does.
class TillFlowEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        backend = DevBackend::shared();
        if (!backend)
            GTEST_SKIP() << "stand-in backend not available";
        backend->useInSettings();
        // The whole road in real time (at a fixed time of day): the data sync's pauses, the
        // debounces, the network.
        if (backend->isAttached()) {
            // A second till of another process's test: its stand-in, as that test set it, and its clock.
            Registry::instance().put<Clock>(std::make_shared<NoonClock>(qEnvironmentVariable("KV_NOON_OFFSET_MS").toLongLong()));
        } else {
            backend->reset();
            auto noon = std::make_shared<NoonClock>();
            Registry::instance().put<Clock>(noon);
            // The stand-in dates its orders, reservations and payments on the same clock.
            backend->post(QStringLiteral("clock"), Json{{"offsetMs", noon->offsetMs()}});
        }
        Registry::instance().put<PlatformService>(std::make_shared<TillFlowPlatform>());
        auto steps = AppStartup::serviceSteps();
        std::erase_if(steps, [](const AppStartup::Step& s) { return s.name == "settings" || s.name == "AudioService"; });
        ASSERT_EQ(AppStartup::runSteps(steps), QString());
        // The till starts at its screen's size: pages built at one scale hold the window at it.
        ScreenScale::current().setScreenSize(QSizeF(startSize()));
        app = std::make_unique<MyApp>(QStringLiteral("/clerk/login"));
        app->run(false);
        nav = app->navigator();
        if (app->window()->size() != startSize()) {
            app->window()->resize(startSize());
            QCoreApplication::processEvents();
        }
        // The toasts as the test reads them (the window's overlay is left out).
        toastSink = std::make_shared<RecordingToastSink>();
        Registry::instance().put<ToastSink>(toastSink);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
        app->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
    }
    void TearDown() override
    {
        app.reset();
        ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
        TestEnv::TearDown();
    }
    virtual QSize startSize() const { return {1920, 1080}; }
    bool waitFor(std::function<bool()> f, int ms = 20000) { return QTest::qWaitFor(f, ms); }
    // A finger's tap (tests/ui/tap.h): fails when the control could not be pressed.
    bool tap(QWidget* w, TapHow how = TapHow::once, std::source_location at = std::source_location::current())
    {
        return ::tap(w, how, at);
    }
    // The main window's shown header button of that object name.
    QToolButton* headerButton(const char* name) const
    {
        for (QToolButton* b : app->window()->findChildren<QToolButton*>(QString::fromLatin1(name)))
            if (b->isVisible())
                return b;
        return nullptr;
    }
    // One of a demo shop's printers (its device id) prints to a sink on this machine.
    void pointPrinterAt(const char* device, quint16 port, const char* shop = "s1001")
    {
        backend->control(QStringLiteral("PATCH"), QStringLiteral("data/%1/devices").arg(QLatin1String(shop)),
                         Json{{"id", device}, {"fields", {{"address", "127.0.0.1"}, {"port", port}}}});
    }
    // Every demo printer (the restaurant's receipt and kitchen printers, the market's receipt
    // printer) prints to the sink at that port, so that no sale asks to print again.
    void pointShopPrintersAt(quint16 port)
    {
        pointPrinterAt("rdev01", port);
        pointPrinterAt("rdev02", port);
        pointPrinterAt("mdev01", port, "s2001");
    }
    // Opens the drop-down and taps the entry of that text, as a finger picks it.
    void choose(QComboBox* box, const QString& text) { chooseIn(box, text); }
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
    // A scanner's keys come 5 ms apart by their own time stamps, as a real one's do: the test's
    // own stalls on a loaded machine must not make them look typed by hand.
    void scan(const QString& code)
    {
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
        static quint64 stamp = 1'000'000'000;
        QWindow* w = app->window()->windowHandle();
        auto key = [&](QEvent::Type type, int k, const QString& text) {
            QKeyEvent e(type, k, Qt::NoModifier, text);
            e.setTimestamp(stamp);
            QCoreApplication::sendEvent(w, &e);
        };
        for (QChar ch : code) {
            stamp += 5;
            key(QEvent::KeyPress, ch.unicode(), QString(ch));
            key(QEvent::KeyRelease, ch.unicode(), QString(ch));
        }
        stamp += 5;
        key(QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"));
        key(QEvent::KeyRelease, Qt::Key_Return, QStringLiteral("\r"));
        QCoreApplication::processEvents();
        stamp += 1000; // the next scan is a scan of its own
    }

    // The demo account (or another clerk's), the shop at that place of the list and this PC
    // bound as "POS-1": the data-sync page runs next. False when a step did not come.
    bool signInAndBind(int shop, const QString& account = QStringLiteral("13800000000"))
    {
        auto* login = qobject_cast<ClerkLoginPage*>(nav->currentPage());
        EXPECT_NE(login, nullptr);
        if (!login)
            return false;
        type(login->accountField(), account);
        type(login->passwordField(), "123456");
        pressEnter();
        EXPECT_TRUE(waitFor([login] { return login->shopListShown(); })) << lastToasts().toStdString();
        QWidget* card = login->shopCards().value(shop);
        EXPECT_NE(card, nullptr);
        if (!card)
            return false;
        if (!tap(card))
            return false;
        const bool bound = waitFor([this] { return nav->currentRoute() == "/init-terminal"; });
        EXPECT_TRUE(bound) << lastToasts().toStdString();
        pressEnter();
        return bound;
    }
    // ... then the data download and the cashier screen.
    MainController* signInAndOpen(int shop, const QString& account = QStringLiteral("13800000000"))
    {
        if (!signInAndBind(shop, account))
            return nullptr;
        EXPECT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }, 90000)) << nav->currentRoute().toStdString() << lastToasts().toStdString();
        MainController* c = MainController::find();
        EXPECT_NE(c, nullptr);
        if (!c)
            return nullptr;
        EXPECT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex && !c->state.goodsList.get().empty(); }));
        return c;
    }
    MainPage* mainPage() const { return qobject_cast<MainPage*>(nav->currentPage()); }
    // "more" on the cashier screen, the drawer's tile once the drawer is all in, then the page it opens.
    template <class P> P* openFromDrawer(const char* tile, const char* route)
    {
        MainPage* main = mainPage();
        EXPECT_NE(main, nullptr);
        if (!main)
            return nullptr;
        // a drawer still sliding out from the last time covers "more"
        EXPECT_TRUE(waitFor([main] { return !main->drawer()->isVisible(); }));
        tap(main->sideBar()->entry("more"));
        EXPECT_TRUE(waitFor([main] { return main->drawer()->isFullyOpen(); }));
        tap(main->drawer()->tile(QString::fromLatin1(tile)));
        EXPECT_TRUE(waitFor([this, route] { return nav->currentRoute() == QString::fromLatin1(route); }));
        return qobject_cast<P*>(nav->currentPage());
    }
    GoodsGridView* grid() const
    {
        if (auto* p = qobject_cast<GoodsPage*>(mainPage()->currentTabPage()))
            return p->grid();
        if (auto* p = qobject_cast<MarketGoodsPage*>(mainPage()->currentTabPage()))
            return p->grid();
        return nullptr;
    }
    // Taps the tile of the goods of that name (scrolled into view), on the selling screen's grid
    // or on another page's.
    void tapTile(const QString& name) { tapTileIn(grid(), name); }
    void tapTileIn(GoodsGridView* g, const QString& name)
    {
        ASSERT_NE(g, nullptr);
        int row = -1;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            if (g->model()->goodsAt(i)->name == name)
                row = i;
        ASSERT_GE(row, 0) << name.toStdString();
        g->listView()->scrollTo(g->model()->index(row));
        QCoreApplication::processEvents();
        const QRect cell = g->listView()->visualRect(g->model()->index(row));
        ASSERT_TRUE(tapAt(g->listView()->viewport(), cell.topLeft() + QPoint(cell.width() / 3, cell.height() / 2))) << name.toStdString();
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
    // The pieces in the cart.
    static double pieces(MainController* c)
    {
        double n = 0;
        for (const GoodsCartEntity& l : c->state.actionOrder.get().cartList)
            n += l.number;
        return n;
    }
    // The keys of a keypad tapped in turn.
    void pressKeys(NumKeyboard* k, const QStringList& keys)
    {
        for (const QString& key : keys)
            EXPECT_TRUE(tap(k->keyButton(key))) << key.toStdString();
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
    // The current page leaves and the window takes another size, so that the page opened next is
    // built at the new scale (a page's widths would hold the window at the old size). False when
    // the window did not take it.
    bool resizeWithoutPage(QSize size)
    {
        nav->replace(QStringLiteral("/test"));
        QCoreApplication::processEvents();
        // On a loaded machine the old page may still be on its way out and hold the window's
        // minimum size: try again until the window takes the size.
        const bool taken = waitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            app->window()->resize(size);
            QCoreApplication::processEvents();
            return app->window()->size() == size;
        }, 5000);
        EXPECT_TRUE(taken) << "the window stayed at " << app->window()->width() << "x" << app->window()->height();
        EXPECT_EQ(ScreenScale::current().widthRatio(), size.width() / ScreenScale::designWidth);
        return taken;
    }
    // The cashier screen built again at another window size, its goods loaded.
    MainController* rebuildAt(QSize size)
    {
        if (MainController* c = MainController::find())
            c->flushPendingWrites();
        resizeWithoutPage(size);
        nav->replace(QStringLiteral("/main"));
        QCoreApplication::processEvents();
        MainController* c = nullptr;
        EXPECT_TRUE(waitFor([&c] { return (c = MainController::find()) && !c->state.goodsList.get().empty(); }));
        EXPECT_EQ(app->window()->size(), size);
        return c;
    }
    // The same screen built again at the till's smaller size (the counter order comes back).
    MainController* reopenAt(QSize size)
    {
        MainController* c = rebuildAt(size);
        EXPECT_TRUE(waitFor([c] { return c && !c->state.actionOrder.get().cartList.empty(); }));
        return c;
    }

    DevBackend* backend = nullptr;
    std::unique_ptr<MyApp> app;
    Navigator* nav = nullptr;
    std::shared_ptr<RecordingToastSink> toastSink;
};
