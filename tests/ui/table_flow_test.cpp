// The table floor as a restaurant cashier meets it, against the stand-in backend's demo
// restaurant: sign-in and the data download, the floor, a double tap that opens A01 for two and
// orders a batch on the selling page (its kitchen ticket reaches the kitchen printer), the table
// moved to A02 and A03 merged into it, with the uploads checked in their order; a dish refunded
// from the dish card, and one from a batch's card through the refund dialog with its sell-out
// count given back; then a reservation booked on the reservation page. Screens are pictured.
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_grid_delegate.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_grid_view.h"
#include "components/checkout/payment_pay_panel.h"
#include "components/orders/refund_order_panel.h"
#include "components/shared/category_tab_bar.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/refresh_list_view.h"
#include "components/members/member_list_drawer.h"
#include "components/members/search_member_dialog.h"
#include "service/keyboard_service.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/keypad/number_keyboard_dialog.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/sign_in/form_text_field.h"
#include "components/tables/add_table_subscribe_dialog.h"
#include "components/tables/master_refund_dialog.h"
#include "components/tables/save_sub_order_to_table_dialog.h"
#include "components/tables/table_card.h"
#include "components/shared/elided_label.h"
#include "components/tables/merge_order_dialog.h"
#include "components/tables/shift_food_dialog.h"
#include "components/tables/shift_open_dialog.h"
#include "components/tables/table_goods_card.h"
#include "components/tables/table_pick_grid.h"
#include "components/tables/update_table_counts_dialog.h"
#include "components/tables/sub_order_info.h"
#include "components/tables/table_open_dialog.h"
#include "components/tables/table_subscribe_info_dialog.h"
#include "controller/cashier/main_controller.h"
#include "controller/checkout/payment_controller.h"
#include "controller/tables/table_controller.h"
#include "controller/tables/table_subscribe_manage_controller.h"
#include "page/cashier/goods_page.h"
#include "page/cashier/main_page.h"
#include "page/cashier/main_side_bar.h"
#include "page/checkout/payment_page.h"
#include "page/sign_in/clerk_login_page.h"
#include "page/startup/app_startup.h"
#include "page/startup/main_window.h"
#include "page/startup/my_app.h"
#include "page/tables/table_action_panel.h"
#include "page/tables/table_page.h"
#include "page/tables/table_subscribe_manage_page.h"
#include "page/handover/goods_sale_statistic_page.h"
#include "page/handover/work_statistic_card.h"
#include "controller/handover/goods_sale_statistic_controller.h"
#include "components/shared/public_success_dialog.h"
#include "components/shared/page_background.h"
#include <QPainter>
#include "components/handover/goods_sale_statistic_dialog.h"
#include "support/print_devices.h"
#include <QDir>
#include "platform_service/platform_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "support/dev_backend.h"
#include "support/fake_cashier_dialogs.h"
#include "support/noon_clock.h"
#include "support/test_env.h"
#include "ui/combo_choice.h"
#include "ui/screenshot.h"
#include "ui/tap.h"
#include "utils/async_utils.h"
#include "utils/function_extend.h"
#include "utils/snowflake.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QScrollArea>
#include <tuple>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

namespace {
struct FixedIdPlatform : LinuxPlatformService {
    DeviceInfo deviceInfo() override { return {QStringLiteral("till-tables-0001"), QStringLiteral("未知"), QStringLiteral("test"), QStringLiteral("Linux")}; }
    std::optional<bool> networkReachable() override { return true; }
};

// The kitchen printer: each connection is one job.
class KitchenSink : public QObject {
public:
    KitchenSink()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                connect(s, &QTcpSocket::readyRead, s, [s, buffer] { buffer->append(s->readAll()); });
                connect(s, &QTcpSocket::disconnected, this, [this, s, buffer] {
                    jobs.push_back(*buffer + s->readAll());
                    s->deleteLater();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    std::vector<QByteArray> jobs;

private:
    QTcpServer m_server;
};

class TableFlowTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        backend = DevBackend::shared();
        if (!backend)
            GTEST_SKIP() << "stand-in backend not available";
        backend->reset();
        backend->useInSettings();
        // The kitchen printer of the demo restaurant prints into this test.
        backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/devices"), Json{{"id", "rdev02"}, {"fields", {{"port", sink.port()}}}});
        Registry::instance().put<Clock>(std::make_shared<NoonClock>());
        Registry::instance().put<PlatformService>(std::make_shared<FixedIdPlatform>());
        auto steps = AppStartup::serviceSteps();
        std::erase_if(steps, [](const AppStartup::Step& s) { return s.name == "settings" || s.name == "AudioService"; });
        ASSERT_EQ(AppStartup::runSteps(steps), QString());
        ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
        app = std::make_unique<MyApp>(QStringLiteral("/clerk/login"));
        app->run(false);
        nav = app->navigator();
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
    void picture(const QString& name)
    {
        QCoreApplication::processEvents();
        saveScreenshot(app->window(), name);
    }
    // The demo account, the restaurant, this PC bound, the download, and the cashier screen.
    MainController* signIn()
    {
        auto* login = qobject_cast<ClerkLoginPage*>(nav->currentPage());
        EXPECT_NE(login, nullptr);
        if (!login)
            return nullptr;
        type(login->accountField(), "13800000000");
        type(login->passwordField(), "123456");
        pressEnter();
        EXPECT_TRUE(waitFor([login] { return login->shopListShown(); })) << lastToasts().toStdString();
        QWidget* card = login->shopCards().value(0);
        if (!card)
            return nullptr;
        EXPECT_TRUE(::tap(card));
        EXPECT_TRUE(waitFor([this] { return nav->currentRoute() == "/init-terminal"; })) << lastToasts().toStdString();
        pressEnter();
        EXPECT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }, 90000)) << lastToasts().toStdString();
        MainController* c = MainController::find();
        EXPECT_TRUE(c && waitFor([c] { return !c->state.goodsList.get().empty(); }));
        return c;
    }
    MainPage* mainPage() const { return qobject_cast<MainPage*>(nav->currentPage()); }
    // A03's party (the demo restaurant's open table) sat down two hours ago on the till's clock.
    void seatA03TwoHoursAgo()
    {
        Json party;
        for (const Json& o : backend->get(QStringLiteral("data/s1001/orders")))
            if (o.value("id", std::string()) == "or0006")
                party = o["tableParty"];
        ASSERT_TRUE(party.is_object());
        party["openTime"] = Clock::current().nowMs() - 2 * 3600 * 1000;
        backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/orders"), Json{{"id", "or0006"}, {"fields", {{"tableParty", party}}}});
    }
    // The floor tab shown, its tables loaded (A03's open order fetched from the backend).
    TablePage* showFloor(MainController*)
    {
        // "房台" in the side bar
        EXPECT_TRUE(mainPage() && ::tap(mainPage()->sideBar()->entry(QStringLiteral("table"))));
        TablePage* page = nullptr;
        waitFor([&] {
            page = mainPage() ? qobject_cast<TablePage*>(mainPage()->currentTabPage()) : nullptr;
            return page != nullptr;
        });
        TableController* t = TableController::find();
        EXPECT_TRUE(t && waitFor([t] { return t->state.tableList.get().size() == 11 && t->masterOrderOf("rt03").has_value(); }))
            << lastToasts().toStdString();
        // The screen's own start (the replay of stored records) never takes the cashier back to selling.
        QTest::qWait(300);
        EXPECT_EQ(mainPage() ? mainPage()->currentTabPage() : nullptr, page);
        return page;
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
    void tapGoods(GoodsPage* page, const QString& name)
    {
        GoodsGridView* g = page->grid();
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
    void tap(QWidget* w) { ASSERT_TRUE(::tap(w)); }
    void press(NumKeyboard* k, std::initializer_list<const char*> keys)
    {
        for (const char* key : keys)
            ASSERT_TRUE(::tap(k->keyButton(QString::fromLatin1(key)))) << key;
    }
    // A booking made at the backend for the table, arriving now, its deposit paid in cash.
    Json bookArrivingNow(const char* tableId, int persons, double deposit)
    {
        const QDateTime now = Clock::current().now();
        return backend->post(QStringLiteral("reservation"), Json{{"tableId", tableId}, {"theDay", now.toString("yyyy-MM-dd").toStdString()},
                                                                  {"accurateTime", now.toMSecsSinceEpoch()}, {"name", "林女士"},
                                                                  {"telephone", "13900000002"}, {"persons", persons}, {"prePayAmount", deposit},
                                                                  {"payType", "cash"}});
    }
    // The table's uploads as "event/route", in the order the backend received them.
    QStringList uploadKinds()
    {
        QStringList out;
        for (const Json& u : backend->get(QStringLiteral("uploads")))
            out << QString::fromStdString(u.value("event", std::string()) + "/" + u.value("route", std::string()));
        return out;
    }

    // MainController::saveSubOrder run as the accepting screen runs it; *done once it returned.
    void placeBatch(MainController* c, OrderEntity batch, SaveSubOrderArgs args, bool* placed, bool* done)
    {
        spawn([](MainController* c, OrderEntity batch, SaveSubOrderArgs args, bool* placed, bool* done) -> QCoro::Task<void> {
            auto run = c->saveSubOrder(std::move(batch), args);
            *placed = co_await std::move(run);
            *done = true;
        }(c, std::move(batch), args, placed, done), "place the batch");
    }

    // A double tap on a free table, the guests on the opening dialog's keypad, then "点单": the
    // selling page with the table's fresh master order.
    void openByDoubleTap(TablePage* floor, MainController* c, const QString& tableId, const char* guests, const QString& shot = QString())
    {
        QWidget* tile = floor->tileOf(tableId);
        ASSERT_NE(tile, nullptr);
        ASSERT_TRUE(::tap(tile, TapHow::twice));
        auto* open = waitDialog<TableOpenDialog>();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->guestsText(), "1");
        // Escape on the physical keyboard leaves the dialog as it is.
        QTest::keyClick(app->window()->windowHandle(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        ASSERT_EQ(waitDialog<TableOpenDialog>(), open) << "Escape closed the opening dialog";
        EXPECT_EQ(open->guestsText(), "1");
        if (!shot.isEmpty())
            picture(shot);
        press(open->keyboard(), {"clear", guests});
        EXPECT_EQ(open->guestsText(), QString::fromLatin1(guests));
        press(open->keyboard(), {"enter"});
        ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex; })) << lastToasts().toStdString();
        TableController* t = TableController::find();
        ASSERT_TRUE(t->masterOrderOf(tableId));
        EXPECT_EQ(t->masterOrderOf(tableId)->tableParty->counts, QString::fromLatin1(guests).toLongLong());
    }
    // The goods tapped on the selling page one by one, then "下单": back on the floor with the
    // batch on the table's master order.
    void orderBatch(MainController* c, const QString& tableId, const QStringList& goods, const QString& shot = QString())
    {
        auto* selling = qobject_cast<GoodsPage*>(mainPage()->currentTabPage());
        ASSERT_NE(selling, nullptr);
        double count = 0;
        for (const QString& g : goods) {
            tapGoods(selling, g);
            ++count;
            const bool added = waitFor([c, count] {
                double n = 0;
                for (const auto& l : c->state.actionOrder.get().cartList)
                    n += l.number;
                return n == count;
            });
            if (!added)
                picture(QStringLiteral("debug_batch"));
            QStringList cart;
            for (const auto& l : c->state.actionOrder.get().cartList)
                cart << l.name + QLatin1Char('x') + QString::number(l.number);
            ASSERT_TRUE(added) << g.toStdString() << " cart " << cart.join(',').toStdString() << " " << lastToasts().toStdString();
        }
        if (!shot.isEmpty())
            picture(shot);
        tap(selling->placeOrderButton());
        ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.tableTabIndex; })) << lastToasts().toStdString();
        TableController* t = TableController::find();
        ASSERT_TRUE(waitFor([t, tableId] {
            const auto o = t->masterOrderOf(tableId);
            return o && !o->cartList.empty();
        })) << lastToasts().toStdString();
    }
    // The uploads' kinds hold `expected` in this order (others may come between).
    static void expectInOrder(const QStringList& kinds, const QStringList& expected)
    {
        qsizetype at = 0;
        for (const QString& k : expected) {
            at = kinds.indexOf(k, at);
            ASSERT_GE(at, 0) << k.toStdString() << " missing or out of order in " << kinds.join(',').toStdString();
            ++at;
        }
    }
    // No record reached the backend twice: no copy of an id sent again, no change published
    // twice under two ids.
    void expectEachUploadOnce()
    {
        QSet<QString> seen;
        for (const Json& u : backend->get(QStringLiteral("uploads"))) {
            EXPECT_EQ(u.value("count", 0), 1) << "sent again: " << u.value("event", std::string()) << "/" << u.value("route", std::string());
            const QString change = QString::fromStdString(u.value("event", std::string()) + "/" + u.value("route", std::string()) + " " + u["content"].dump());
            EXPECT_FALSE(seen.contains(change)) << "published twice: " << change.left(200).toStdString();
            seen.insert(change);
        }
    }
    // The uploads of one kind, their contents in the order received.
    std::vector<Json> uploadsOf(const QString& kind)
    {
        std::vector<Json> out;
        for (const Json& u : backend->get(QStringLiteral("uploads")))
            if (QString::fromStdString(u.value("event", std::string()) + "/" + u.value("route", std::string())) == kind)
                out.push_back(u["content"]);
        return out;
    }
    // A single tap on a tile selects its table; the panel shows it. A table selected already
    // (the double tap that opened it selects it too) is not tapped again: that tap deselects.
    void select(TablePage* floor, const QString& tableId)
    {
        QWidget* tile = floor->tileOf(tableId);
        ASSERT_NE(tile, nullptr);
        TableController* t = TableController::find();
        QTest::qWait(50);
        if (t->state.selectedId() != tableId)
            tap(tile);
        ASSERT_TRUE(waitFor([t, tableId] { return t->state.actionTable.get().id == tableId; }));
    }
    // A drop-down opened by a tap and one of its entries tapped in the list it shows.
    // Signed in, the table opened by a double tap for the guests and one batch of the goods placed
    // on it: the floor.
    TablePage* tableWithBatch(const QString& tableId, const char* guests, const QStringList& goods)
    {
        MainController* c = signIn();
        TablePage* floor = c ? showFloor(c) : nullptr;
        if (!floor)
            return nullptr;
        openByDoubleTap(floor, c, tableId, guests);
        if (!HasFatalFailure())
            orderBatch(c, tableId, goods);
        return HasFatalFailure() ? nullptr : floor;
    }
    // Signed in, on the floor, the table selected: its panel.
    TableActionPanel* signedInPanelOf(const QString& tableId)
    {
        MainController* c = signIn();
        TablePage* floor = c ? showFloor(c) : nullptr;
        if (!floor)
            return nullptr;
        select(floor, tableId);
        return HasFatalFailure() ? nullptr : floor->panel();
    }
    // On the member search: the telephone keyed in, searched (once more if the first search found
    // nothing yet) and the member found taken.
    void takeMember(SearchMemberDialog* picker, const char* telephone)
    {
        for (const char* k = telephone; *k; ++k)
            ASSERT_TRUE(::tap(picker->keyboard()->keyButton(QString(QLatin1Char(*k))))) << *k;
        for (int tries = 0; tries < 2 && picker->results().empty(); ++tries) {
            press(picker->keyboard(), {"enter"});
            waitFor([&] { return !picker->results().empty(); }, 8000);
        }
        ASSERT_FALSE(picker->results().empty()) << lastToasts().toStdString();
        press(picker->keyboard(), {"enter"});
    }
    // The dish card of a line on the panel, once shown.
    // The panel builds its cards again when the table's order changes: the card is the one still
    // there a moment later.
    TableGoodsCard* dishCard(TableActionPanel* panel, const QString& lineId)
    {
        QPointer<TableGoodsCard> seen;
        waitFor([&] {
            TableGoodsCard* now = panel->findChild<TableGoodsCard*>(QStringLiteral("line_") + lineId);
            if (now && now == seen && now->isVisible())
                return true;
            seen = now;
            QTest::qWait(250);
            return false;
        });
        return seen;
    }
    // Taps the panel's button of that text once the panel has settled (it builds its buttons
    // again when the table's order changes).
    bool tapPanel(TableActionPanel* panel, const char* text)
    {
        if (!waitFor([panel, text] { return panel->button(text) != nullptr; }))
            return false;
        QTest::qWait(50);
        return ::tap(panel->button(text));
    }
    // "结算" on the panel: the checkout page on the table's order, started.
    PaymentPage* openCheckout(TableActionPanel* panel)
    {
        PaymentPage* pay = nullptr;
        if (!tapPanel(panel, "结算")) {
            ADD_FAILURE() << "no 结算 on the panel";
            return nullptr;
        }
        if (!waitFor([&] { return (pay = qobject_cast<PaymentPage*>(nav->currentPage())) && pay->controller(); })) {
            ADD_FAILURE() << "no checkout " << lastToasts().toStdString();
            return nullptr;
        }
        runTask(pay->controller()->started());
        return pay;
    }
    // "enter" on the checkout's keypad with cash chosen: paid, back on the cashier screen.
    void payInCash(PaymentPage* pay)
    {
        QTest::qWait(int(FunctionExtend::coolDownMs) + 100);
        press(pay->payPanel()->keyboard(), {"enter"});
        ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; })) << lastToasts().toStdString();
    }

    // What the selling page's tile of a goods says of its sell-out count ("剩余 7").
    QString remainShown(const QString& name) const
    {
        auto* selling = mainPage() ? qobject_cast<GoodsPage*>(mainPage()->currentTabPage()) : nullptr;
        if (!selling)
            return QStringLiteral("no selling page");
        GoodsGridView* g = selling->grid();
        for (int i = 0; i < g->model()->rowCount(); ++i)
            if (g->model()->goodsAt(i)->name == name)
                return g->delegate()->lookAt(i).remainText;
        return QStringLiteral("no tile of ") + name;
    }
    // The sell-out count stored for a SKU (-1: no row or no count).
    static double storedPauseNumber(const std::string& skuId)
    {
        const auto rows = SqlDatabase::current().connection().query(QStringLiteral("SELECT pauseNumber FROM goodsSku WHERE id = ?"), {skuId});
        return rows.size() == 1 && rows[0]["pauseNumber"].is_number() ? rows[0]["pauseNumber"].get<double>() : -1;
    }

    DevBackend* backend = nullptr;
    KitchenSink sink;
    std::unique_ptr<MyApp> app;
    Navigator* nav = nullptr;
    std::shared_ptr<RecordingToastSink> toastSink;
};
} // namespace

TEST_F(TableFlowTest, ATableIsOpenedOrderedMovedAndMerged)
{
    MainController* c = signIn();
    ASSERT_NE(c, nullptr);
    TablePage* floor = showFloor(c);
    ASSERT_NE(floor, nullptr);
    TableController* t = TableController::find();
    EXPECT_EQ(floor->statusTabs()->labels(), (QStringList{"全部(11)", "空闲(10)", "使用中(1)", "已预订(0)"}));
    EXPECT_EQ(floor->waitCountLabel()->text(), "1");
    picture("table_floor");

    // A double tap on A01: the opening dialog; two guests, then the keypad's "点单".
    openByDoubleTap(floor, c, QStringLiteral("rt01"), "2", QStringLiteral("table_open_dialog"));
    ASSERT_FALSE(HasFatalFailure());

    // The batch: two rice, placed on the table.
    orderBatch(c, QStringLiteral("rt01"), {QStringLiteral("米饭"), QStringLiteral("米饭")}, QStringLiteral("table_batch"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(t->masterOrderOf("rt01")->cartList[0].number, 2);
    EXPECT_TRUE(waitFor([this] { return !sink.jobs.empty(); })) << "no kitchen ticket";

    // The panel of A01: its lines, then "更多功能" > "转台" to A02.
    select(floor, QStringLiteral("rt01"));
    ASSERT_TRUE(waitFor([t] { return t->state.actionOrder.get().tableId == QStringLiteral("rt01"); }));
    TableActionPanel* panel = floor->panel();
    ASSERT_TRUE(waitFor([panel] { return panel->isVisible() && panel->button("结算"); }));
    picture("table_panel_lines");
    ASSERT_TRUE(tapPanel(panel, "更多功能"));
    ASSERT_TRUE(waitFor([panel] { return panel->button("转台") != nullptr; }));
    picture("table_panel_more");
    ASSERT_TRUE(tapPanel(panel, "转台"));
    auto* shift = waitDialog<ShiftOpenDialog>();
    ASSERT_NE(shift, nullptr);
    EXPECT_FALSE(shift->grid()->shownIds().contains("rt03")) << "only free tables";
    // "确认" waits for a target; the right column shows A01 with its order, then the target.
    EXPECT_FALSE(shift->confirmButton()->isEnabled());
    EXPECT_EQ(shift->findChild<TableCard*>(QStringLiteral("movedCard"))->shownTexts().value(0), "A01");
    EXPECT_EQ(shift->targetCard()->shownTexts().value(0), "");
    ASSERT_TRUE(::tap(shift->grid()->tileOf("rt02")));
    EXPECT_EQ(shift->chosenId(), "rt02");
    EXPECT_EQ(shift->targetCard()->shownTexts().value(0), "A02");
    EXPECT_TRUE(shift->confirmButton()->isEnabled());
    picture("table_shift_dialog");
    tap(shift->confirmButton());
    ASSERT_TRUE(waitFor([t] { return t->masterOrderOf("rt02") && !t->masterOrderOf("rt01"); })) << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));

    // One of A02's two rice moved to A03 from its dish card: "转菜", the quantity by plus, minus
    // and the keypad (never above the two the line holds), A03 chosen.
    select(floor, QStringLiteral("rt02"));
    ASSERT_TRUE(waitFor([t] { return t->state.actionOrder.get().tableId == QStringLiteral("rt02"); }));
    const GoodsCartEntity rice = t->masterOrderOf("rt02")->cartList[0];
    TableGoodsCard* card = dishCard(panel, rice.id);
    ASSERT_NE(card, nullptr);
    tap(card->face());
    ASSERT_TRUE(waitFor([&] { return card->actionButton("转菜") && card->actionButton("转菜")->isVisible(); }));
    tap(card->actionButton("转菜"));
    auto* food = waitDialog<ShiftFoodDialog>();
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->findChild<ElidedLabel*>(QStringLiteral("dishName"))->fullText(), QStringLiteral("菜品: 米饭"));
    EXPECT_EQ(food->grid()->shownIds(), QStringList{"rt03"}) << "the other occupied tables";
    EXPECT_EQ(food->quantityBox()->text(), "0");
    EXPECT_FALSE(food->confirmButton()->isEnabled());
    ASSERT_TRUE(::tap(food->grid()->tileOf("rt03")));
    EXPECT_FALSE(food->confirmButton()->isEnabled()) << "a target without a quantity";
    QStringList steps;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(::tap(food->plusButton()));
        steps << food->quantityBox()->text();
    }
    ASSERT_TRUE(::tap(food->minusButton()));
    steps << food->quantityBox()->text();
    ASSERT_TRUE(::tap(food->minusButton()));
    steps << food->quantityBox()->text();
    EXPECT_EQ(steps, (QStringList{"1", "2", "2", "1", "1"}));
    ASSERT_TRUE(::tap(food->quantityBox()));
    auto* typed = waitDialog<NumberKeyboardDialog>();
    ASSERT_NE(typed, nullptr);
    press(typed->keyboard(), {"clear", "1", "2", "0", "0", "0", "enter"});
    ASSERT_TRUE(waitFor([food] { return DialogHost::openDialogs().size() == 1 && food->quantityBox()->text() == "2"; })) << food->quantityBox()->text().toStdString();
    ASSERT_TRUE(::tap(food->minusButton()));
    EXPECT_TRUE(food->confirmButton()->isEnabled());
    EXPECT_EQ(food->targetCard()->shownTexts().value(0), "A03");
    picture("table_shift_food_dialog");
    tap(food->confirmButton());
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
    const auto riceOf = [&rice](const std::optional<OrderEntity>& o) {
        for (const auto& l : o ? o->cartList : std::vector<GoodsCartEntity>{})
            if (l.id == rice.id)
                return l.number;
        return 0.0;
    };
    EXPECT_EQ(riceOf(t->masterOrderOf("rt02")), 1);
    EXPECT_EQ(riceOf(t->masterOrderOf("rt03")), 1);

    // A03 merged into A02: "确认" waits for a chosen table, the chosen one is shown over A02.
    ASSERT_TRUE(tapPanel(panel, "更多功能"));
    ASSERT_TRUE(waitFor([panel] { return panel->button("合单") != nullptr; }));
    ASSERT_TRUE(tapPanel(panel, "合单"));
    auto* merge = waitDialog<MergeOrderDialog>();
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(merge->grid()->shownIds(), QStringList{"rt03"});
    EXPECT_FALSE(merge->confirmButton()->isEnabled());
    ASSERT_TRUE(::tap(merge->grid()->tileOf("rt03")));
    EXPECT_EQ(merge->shownChosen(), QStringList{"rt03"});
    EXPECT_TRUE(merge->confirmButton()->isEnabled());
    picture("table_merge_dialog");
    tap(merge->confirmButton());
    ASSERT_TRUE(waitFor([t] { return !t->masterOrderOf("rt03"); })) << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([this] { return lastToasts().contains(QStringLiteral("合单成功")); })) << lastToasts().toStdString();
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());
    const OrderEntity merged = *t->masterOrderOf("rt02");
    EXPECT_GT(merged.cartList.size(), 1u);
    EXPECT_EQ(riceOf(merged), 2) << "the moved rice came back with A03";

    picture("table_floor_after_merge");

    // Each record reached the backend once, in the order of the operations.
    ASSERT_TRUE(waitFor([this] { return uploadKinds().count("tableEvent/closeTable") >= 2; }, 30000)) << uploadKinds().join(',').toStdString();
    expectInOrder(uploadKinds(), {"orderEvent/add", "tableEvent/openTable", "tableEvent/openTable", "tableEvent/closeTable"});
    expectEachUploadOnce();
}

TEST_F(TableFlowTest, ADishIsRefundedAndTheTableSettledInCash)
{
    TablePage* floor = tableWithBatch(QStringLiteral("rt01"), "2", {QStringLiteral("米饭"), QStringLiteral("米饭"), QStringLiteral("米饭")});
    ASSERT_NE(floor, nullptr);
    MainController* c = MainController::find();
    TableController* t = TableController::find();
    const OrderEntity ordered = *t->masterOrderOf("rt01");
    const auto rice = std::find_if(ordered.cartList.begin(), ordered.cartList.end(), [](const GoodsCartEntity& l) { return l.name == "米饭"; });
    ASSERT_NE(rice, ordered.cartList.end());
    ASSERT_EQ(rice->number, 3);
    const QString riceId = rice->id;
    const double riceSalePrice = rice->salePrice;
    const double dueBefore = ordered.payAmount.toDouble();

    // A01 tapped; on its dish list the rice's menu, "退单": the dish refund asks how many of the
    // three, in whole bowls, with its note.
    select(floor, QStringLiteral("rt01"));
    TableActionPanel* panel = floor->panel();
    TableGoodsCard* card = dishCard(panel, riceId);
    ASSERT_NE(card, nullptr);
    tap(card->face());
    ASSERT_TRUE(waitFor([t, riceId] { return t->state.actionGoods.get().id == riceId; }));
    tap(card->actionButton(QStringLiteral("退单")));
    auto* dish = waitDialog<MasterRefundDialog>();
    ASSERT_NE(dish, nullptr) << lastToasts().toStdString();
    QStringList dishTexts;
    for (QLabel* l : dish->findChildren<QLabel*>())
        if (l->isVisible())
            dishTexts << l->text();
    EXPECT_TRUE(dishTexts.contains(QStringLiteral("提示：此方式退款,小程序支付的金额不会原路退回!"))) << dishTexts.join('|').toStdString();
    EXPECT_EQ(dish->quantityButton()->text(), "3");
    // half a bowl typed on the keypad is refused, the quantity stays
    ASSERT_TRUE(::tap(dish->quantityButton()));
    auto* typed = waitDialog<NumberKeyboardDialog>();
    ASSERT_NE(typed, nullptr);
    press(typed->keyboard(), {"clear", "0", ".", "5", "enter"});
    ASSERT_TRUE(waitFor([dish] { return DialogHost::openDialogs().size() == 1 && DialogHost::openDialogs().last()->content() == dish; }));
    EXPECT_TRUE(lastToasts().contains(QStringLiteral("请输入整数数量"))) << lastToasts().toStdString();
    EXPECT_EQ(dish->quantityButton()->text(), "3");
    ASSERT_TRUE(::tap(dish->findChild<QPushButton*>(QStringLiteral("minus"))));
    ASSERT_TRUE(::tap(dish->findChild<QPushButton*>(QStringLiteral("minus"))));
    EXPECT_EQ(dish->quantityButton()->text(), "1");
    picture("table_refund_quantity");
    ASSERT_TRUE(::tap(dish->confirmButton()));
    ASSERT_TRUE(waitFor([t, riceId] {
        const auto o = t->masterOrderOf("rt01");
        for (const auto& l : o ? o->cartList : std::vector<GoodsCartEntity>{})
            if (l.id == riceId)
                return l.number == 2;
        return false;
    })) << lastToasts().toStdString();
    const OrderEntity refunded = *t->masterOrderOf("rt01");
    EXPECT_DOUBLE_EQ(refunded.payAmount.toDouble(), dueBefore - riceSalePrice);
    // The panel shows the two rice left and their amount.
    const auto riceLeft = std::find_if(refunded.cartList.begin(), refunded.cartList.end(), [&](const GoodsCartEntity& l) { return l.id == riceId; });
    ASSERT_NE(riceLeft, refunded.cartList.end());
    EXPECT_DOUBLE_EQ(riceLeft->totalPrice, 2 * riceSalePrice);
    const QStringList riceRow{"米饭", "2", CashConfigHolder::current().currency + Utils::formatMoneyBySystem(2 * riceSalePrice)};
    const auto rowOfRice = [panel] {
        const QStringList shown = panel->texts();
        return shown.mid(shown.indexOf(QStringLiteral("米饭")), 3);
    };
    EXPECT_TRUE(waitFor([&] { return rowOfRice() == riceRow; })) << rowOfRice().join('|').toStdString();
    picture("table_refund_done");

    // "结算": the checkout on the table's order, paid in cash.
    PaymentPage* pay = openCheckout(panel);
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->controller()->state.order.get().id, refunded.id);
    EXPECT_EQ(pay->payPanel()->dueText(), Utils::formatMoneyBySystem(refunded.payAmount.toDouble()));
    EXPECT_EQ(pay->payPanel()->chosenTile(), QStringLiteral("现金支付"));
    picture("table_settle_cash");
    payInCash(pay);
    ASSERT_FALSE(HasFatalFailure());
    // The table is free again, its order closed with the cash row.
    ASSERT_TRUE(waitFor([t] { return !t->masterOrderOf("rt01") && t->tableById("rt01")->status == QStringLiteral("closed"); })) << lastToasts().toStdString();
    const auto stored = SqlDatabase::current().connection().query(QStringLiteral("SELECT status, paymentList FROM orders WHERE id = ?"), {refunded.id.toStdString()});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["status"], "closed");
    const Json payments = Json::parse(stored[0]["paymentList"].get<std::string>());
    ASSERT_EQ(payments.size(), 1u) << payments.dump();
    EXPECT_EQ(payments[0]["payType"], "cash");
    EXPECT_DOUBLE_EQ(payments[0]["amount"].get<double>(), refunded.payAmount.toDouble());
    picture("table_floor_after_settle");

    // At the backend, each record once and in the order of the operations: the opening, the
    // batch, the refund with the batch and order it changed, the closing and the freed table.
    ASSERT_TRUE(waitFor([this] { return uploadKinds().contains("tableEvent/closeTable"); }, 30000)) << uploadKinds().join(',').toStdString();
    expectInOrder(uploadKinds(), {"orderEvent/add", "tableEvent/openTable", "orderEvent/patch", "subOrderEvent/closed", "subOrderEvent/refund",
                                  "subOrderEvent/patch", "orderEvent/patch", "orderEvent/closed", "tableEvent/closeTable"});
    expectEachUploadOnce();
    const std::vector<Json> refunds = uploadsOf(QStringLiteral("subOrderEvent/refund"));
    ASSERT_EQ(refunds.size(), 1u);
    EXPECT_EQ(refunds[0]["masterId"], refunded.id.toStdString());
    ASSERT_EQ(refunds[0]["cartList"].size(), 1u);
    EXPECT_EQ(refunds[0]["cartList"][0]["id"], riceId.toStdString());
    EXPECT_DOUBLE_EQ(refunds[0]["cartList"][0]["refundNumber"].get<double>(), -1.0);
    const std::vector<Json> closed = uploadsOf(QStringLiteral("orderEvent/closed"));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0]["id"], refunded.id.toStdString());
    EXPECT_EQ(closed[0]["status"], "closed");
    EXPECT_DOUBLE_EQ(closed[0]["payAmount"].get<double>(), refunded.payAmount.toDouble());
    const std::vector<Json> freed = uploadsOf(QStringLiteral("tableEvent/closeTable"));
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_EQ(freed[0]["id"], "rt01");
}

TEST_F(TableFlowTest, ADishOfABatchIsRefundedThroughTheRefundDialogAndGivesItsSellOutCountBack)
{
    // The receipt printer prints into the test too.
    KitchenSink receipts;
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/devices"), Json{{"id", "rdev01"}, {"fields", {{"port", receipts.port()}}}});
    // Ten rice left to sell today, as the download brings it.
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/goods"),
                     Json{{"id", "rg18"},
                          {"fields",
                           {{"skuList", Json::array({{{"id", "rs181"}, {"barCode", "2010018010005"}, {"productId", "rg18"}, {"originPrice", 2},
                                                      {"salePrice", 2}, {"costPrice", 0.5}, {"pauseNumber", 10}}})}}}});
    MainController* c = signIn();
    ASSERT_NE(c, nullptr);
    TablePage* floor = showFloor(c);
    ASSERT_NE(floor, nullptr);
    TableController* t = TableController::find();
    ASSERT_DOUBLE_EQ(storedPauseNumber("rs181"), 10);
    openByDoubleTap(floor, c, QStringLiteral("rt01"), "2");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(remainShown(QStringLiteral("米饭")), QStringLiteral("剩余 10"));
    orderBatch(c, QStringLiteral("rt01"), {QStringLiteral("米饭"), QStringLiteral("米饭"), QStringLiteral("米饭")});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitFor([] { return storedPauseNumber("rs181") == 7; })) << storedPauseNumber("rs181");
    const OrderEntity master = *t->masterOrderOf("rt01");

    // A01 tapped, "订单记录": the batch's card with its "退单".
    select(floor, QStringLiteral("rt01"));
    TableActionPanel* panel = floor->panel();
    ASSERT_TRUE(waitFor([panel] { return panel->isVisible() && panel->findChild<QPushButton*>(QStringLiteral("orderTab1")); }));
    tap(panel->findChild<QPushButton*>(QStringLiteral("orderTab1")));
    ASSERT_TRUE(waitFor([t] { return t->state.subOrderList.get().size() == 1; })) << lastToasts().toStdString();
    const OrderEntity batch = t->state.subOrderList.get().front();
    ASSERT_EQ(batch.cartList.size(), 1u);
    const QString riceId = batch.cartList[0].id;
    EXPECT_EQ(batch.cartList[0].number, 3);
    const QString refundName = QStringLiteral("refundSub_") + batch.id;
    ASSERT_TRUE(waitFor([panel, refundName] { return panel->findChild<QPushButton*>(refundName) != nullptr; }))
        << "no 退单 on the batch's card: " << panel->texts().join('|').toStdString();
    picture("table_sub_orders");
    tap(panel->findChild<QPushButton*>(refundName));

    // The refund dialog: one of the three, a reason, "退单".
    auto* refund = waitDialog<RefundOrderPanel>();
    ASSERT_NE(refund, nullptr) << lastToasts().toStdString();
    ASSERT_TRUE(::tap(refund->plusButton(0)));
    EXPECT_EQ(refund->quantityField(0)->text(), "1");
    ASSERT_TRUE(::tap(refund->presetButton(QStringLiteral("顾客取消"))));
    EXPECT_EQ(refund->refundAmountText(), QStringLiteral("￥") + Utils::formatMoneyBySystem(-batch.cartList[0].salePrice));
    picture("table_sub_order_refund_dialog");
    const size_t receiptsBefore = receipts.jobs.size();
    tap(refund->confirmButton());
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
    EXPECT_TRUE(waitFor([&] { return receipts.jobs.size() > receiptsBefore; })) << "no refund receipt";

    // Stored: the refund beside the batch, the batch marked, the master order one rice less.
    const auto rowsOf = [](const char* sql, const QString& id) { return SqlDatabase::current().connection().query(QString::fromLatin1(sql), {id.toStdString()}); };
    const auto refundNumberOf = [&riceId](const std::string& cartList) {
        for (const Json& l : Json::parse(cartList))
            if (l.value("id", std::string()) == riceId.toStdString())
                return std::pair{l.value("number", -99.0), l.value("refundNumber", -99.0)};
        return std::pair{-99.0, -99.0};
    };
    ASSERT_TRUE(waitFor([&] { return rowsOf("SELECT id FROM subOrders WHERE masterId = ?", master.id).size() == 2; })) << lastToasts().toStdString();
    const auto subs = rowsOf("SELECT id, status, cartList, refundAmount FROM subOrders WHERE masterId = ? ORDER BY status", master.id);
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0]["id"], batch.id.toStdString());
    EXPECT_EQ(refundNumberOf(subs[0]["cartList"].get<std::string>()), (std::pair{3.0, -1.0})) << "the batch keeps its three, one refunded";
    EXPECT_EQ(subs[1]["status"], "refund");
    EXPECT_EQ(refundNumberOf(subs[1]["cartList"].get<std::string>()).second, -1.0);
    EXPECT_DOUBLE_EQ(subs[1]["refundAmount"].get<double>(), -batch.cartList[0].salePrice);
    const auto masterRow = rowsOf("SELECT cartList FROM orders WHERE id = ?", master.id);
    ASSERT_EQ(masterRow.size(), 1u);
    EXPECT_EQ(refundNumberOf(masterRow[0]["cartList"].get<std::string>()).first, 2.0) << "two rice left on the table";
    EXPECT_EQ(t->masterOrderOf("rt01")->cartList[0].number, 2);

    // The refunded rice is back on sale: stored, published, and on the tile.
    EXPECT_TRUE(waitFor([] { return storedPauseNumber("rs181") == 8; })) << storedPauseNumber("rs181");
    // At the backend, once each: the refund, the batch and the master order it changed, then the
    // new sell-out count (a "productPause" record; the first one came with the batch).
    const auto kinds = [&] {
        QStringList out;
        for (const Json& u : backend->get(QStringLiteral("uploads")))
            out << (u.value("type", std::string()) == "productPause" ? QStringLiteral("productPause")
                                                                     : QString::fromStdString(u.value("event", std::string()) + "/" + u.value("route", std::string())));
        return out;
    };
    ASSERT_TRUE(waitFor([&] { return kinds().count(QStringLiteral("productPause")) == 2 && kinds().contains(QStringLiteral("orderEvent/patch")); }, 30000))
        << kinds().join(',').toStdString();
    expectInOrder(kinds(), {"subOrderEvent/closed", "subOrderEvent/refund", "subOrderEvent/patch", "orderEvent/patch", "productPause"});
    EXPECT_EQ(kinds().count("subOrderEvent/refund"), 1);
    expectEachUploadOnce();
    const std::vector<Json> refunds = uploadsOf(QStringLiteral("subOrderEvent/refund"));
    ASSERT_EQ(refunds.size(), 1u);
    EXPECT_EQ(refunds[0]["masterId"], master.id.toStdString());
    ASSERT_EQ(refunds[0]["cartList"].size(), 1u);
    EXPECT_DOUBLE_EQ(refunds[0]["cartList"][0]["refundNumber"].get<double>(), -1.0);
    std::vector<double> pauses;
    for (const Json& u : backend->get(QStringLiteral("uploads")))
        if (u.value("type", std::string()) == "productPause" && u["content"].value("id", std::string()) == "rs181")
            pauses.push_back(u["content"].value("pauseNumber", -1.0));
    EXPECT_EQ(pauses, (std::vector<double>{7, 8}));
    // The panel's records: the refund with what it gave back, the batch still refundable.
    const QString givenBackText = CashConfigHolder::current().currency + Utils::formatMoneyBySystem(-batch.cartList[0].salePrice);
    const auto refundCardTexts = [&] {
        for (SubOrderInfo* card : floor->panel()->findChildren<SubOrderInfo*>())
            if (card->isVisible() && card->order().status == QLatin1String("refund"))
                return card->texts();
        return QStringList();
    };
    EXPECT_TRUE(waitFor([&] { return refundCardTexts().contains(givenBackText) && refundCardTexts().contains(QStringLiteral("[退]")); }))
        << refundCardTexts().join('|').toStdString();
    EXPECT_NE(floor->panel()->findChild<QPushButton*>(refundName), nullptr);
    picture("table_sub_order_refunded");
    tap(mainPage()->sideBar()->entry(QStringLiteral("goods")));
    EXPECT_TRUE(waitFor([this] { return remainShown(QStringLiteral("米饭")) == QStringLiteral("剩余 8"); })) << remainShown(QStringLiteral("米饭")).toStdString();
    picture("table_sub_order_refund_sell_out");
}

TEST_F(TableFlowTest, APushedReservationIsShownReservedAndOpenedWithItsDeposit)
{
    MainController* c = signIn();
    ASSERT_NE(c, nullptr);
    TablePage* floor = showFloor(c);
    ASSERT_NE(floor, nullptr);
    TableController* t = TableController::find();

    // Booked by telephone at the backend for A04, arriving now, 80 paid in cash ahead.
    const QDateTime now = Clock::current().now();
    const Json made = bookArrivingNow("rt04", 3, 80.0);
    const QString reservationId = QString::fromStdString(made.value("id", std::string()));
    ASSERT_FALSE(reservationId.isEmpty()) << made.dump();

    // The push reaches the till; the floor shows A04 reserved.
    ASSERT_TRUE(waitFor([t] { return t->tableById("rt04") && t->tableById("rt04")->status == QStringLiteral("subscribe"); }, 30000)) << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([floor] { return floor->statusTabs()->labels().value(3) == QStringLiteral("已预订(1)"); })) << floor->statusTabs()->labels().join(',').toStdString();
    EXPECT_EQ(TableCard::stripColor(*t->tableById("rt04"), std::nullopt), TableCard::stripColor(TableInfoEntity::fromJson(Json{{"status", "subscribe"}}), std::nullopt));
    picture("table_floor_reserved");

    // A04 tapped: its reservation, with the guest, the arrival and the party, and "预订/开台".
    select(floor, QStringLiteral("rt04"));
    TableActionPanel* panel = floor->panel();
    const QString arrival = now.toString(QStringLiteral("MM/dd HH:mm"));
    // The panel may be rebuilt once more as the floor reloads after the push: wait for the entry on screen.
    EXPECT_TRUE(waitFor([panel] { return panel->button("预订\n开台") != nullptr && panel->texts().contains(QStringLiteral("林女士 13900000002")); }))
        << panel->texts().join('|').toStdString();
    ASSERT_NE(panel->button("预订\n开台"), nullptr);
    picture("table_panel_reservation");
    EXPECT_TRUE(panel->texts().contains(QStringLiteral("预计抵达时间：") + arrival)) << panel->texts().join('|').toStdString();
    EXPECT_TRUE(panel->texts().contains(QStringLiteral("预计人数： 3人"))) << panel->texts().join('|').toStdString();
    // No party sits there yet: the header says the table is free.
    EXPECT_TRUE(panel->texts().contains(QStringLiteral("空闲"))) << panel->texts().join('|').toStdString();
    ASSERT_TRUE(tapPanel(panel, "预订\n开台"));
    // Asked first, with the table and the time of the booking.
    auto* ask = waitDialog<PublicConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->findChild<DialogHeaderBar*>()->title(), QStringLiteral("预订(A04)开台"));
    EXPECT_EQ(ask->findChild<QLabel*>(QStringLiteral("message"))->text(),
              QStringLiteral("预约时间： ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("\n确认开台吗？"));
    picture("table_reservation_open_question");
    ASSERT_TRUE(::tap(ask->confirmButton()));

    // A04 occupied by the party of three with the deposit paid on its order.
    ASSERT_TRUE(waitFor([t] { return t->masterOrderOf("rt04").has_value(); })) << lastToasts().toStdString();
    const OrderEntity opened = *t->masterOrderOf("rt04");
    EXPECT_EQ(opened.tableParty->counts, 3);
    EXPECT_EQ(opened.predateOrderId, reservationId);
    ASSERT_EQ(opened.paymentList.size(), 1u);
    EXPECT_EQ(opened.paymentList[0].payType, "cash");
    EXPECT_DOUBLE_EQ(opened.paymentList[0].amount.value_or(Num(0.0)).toDouble(), 80.0);
    EXPECT_EQ(opened.paymentList[0].isPrePay, 1);
    ASSERT_TRUE(waitFor([t] { return t->tableById("rt04")->status == QStringLiteral("opening"); }));
    // Stored: the deposit in the payments table, the reservation used.
    const auto deposit = SqlDatabase::current().connection().query(QStringLiteral("SELECT amount FROM paymentList WHERE orderId = ?"), {opened.id.toStdString()});
    ASSERT_EQ(deposit.size(), 1u);
    const auto used = SqlDatabase::current().connection().query(QStringLiteral("SELECT status FROM tableSubscribe WHERE id = ?"), {reservationId.toStdString()});
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0]["status"], "effectuate");
    ASSERT_TRUE(waitFor([floor] { return floor->statusTabs()->labels().value(3) == QStringLiteral("已预订(0)"); })) << floor->statusTabs()->labels().join(',').toStdString();
    picture("table_floor_reservation_opened");

    // "详情" after "预订单号：" on the panel's "更多功能": the reservation's detail, closed only by its buttons.
    ASSERT_TRUE(tapPanel(floor->panel(), "更多功能"));
    QWidget* detail = nullptr;
    ASSERT_TRUE(waitFor([&] {
        detail = floor->panel()->findChild<QWidget*>(QStringLiteral("reservationDetail"));
        return detail && detail->isVisible();
    })) << floor->panel()->texts().join('|').toStdString();
    ASSERT_TRUE(::tap(detail));
    TableSubscribeInfoDialog* info = waitDialog<TableSubscribeInfoDialog>();
    ASSERT_NE(info, nullptr) << lastToasts().toStdString();
    EXPECT_TRUE(info->lines().join('|').contains(QStringLiteral("林女士"))) << info->lines().join('|').toStdString();
    picture("table_panel_reservation_detail");
    ASSERT_TRUE(tapAt(DialogHost::openDialogs().last(), QPoint(5, 5)));
    QTest::qWait(400);
    EXPECT_FALSE(DialogHost::openDialogs().isEmpty()) << "a tap beside the detail leaves it open";
    DialogHost::cancel(info);

    // At the backend: the reservation used, the order with its deposit and the table, once each.
    ASSERT_TRUE(waitFor([this] { return uploadKinds().contains("tableEvent/openTable"); }, 30000)) << uploadKinds().join(',').toStdString();
    expectInOrder(uploadKinds(), {"orderEvent/add", "tableEvent/openTable"});
    expectEachUploadOnce();
    const std::vector<Json> added = uploadsOf(QStringLiteral("orderEvent/add"));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]["predateOrderId"], reservationId.toStdString());
    ASSERT_EQ(added[0]["paymentList"].size(), 1u);
    EXPECT_DOUBLE_EQ(added[0]["paymentList"][0]["amount"].get<double>(), 80.0);
    bool effectuated = false;
    for (const Json& r : backend->get(QStringLiteral("data/s1001/reservations")))
        if (r.value("id", std::string()) == reservationId.toStdString())
            effectuated = r.value("status", std::string()) == "effectuate";
    EXPECT_TRUE(effectuated) << "the backend still holds the reservation waiting";
}

// A reservation's deposit of 100 paid in cash, a bill of 84: "结算" opens the checkout with the
// deposit paid and 16 to give back; the order closes only when the cashier settles, with the change
// booked once, and the shift counts the deposit as the shop's cash, in one tile.
TEST_F(TableFlowTest, ADepositThatCoversTheBillIsSettledAtTheCheckoutWithItsChange)
{
    KitchenSink receipts;
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/devices"), Json{{"id", "rdev01"}, {"fields", {{"port", receipts.port()}}}});
    MainController* c = signIn();
    ASSERT_NE(c, nullptr);
    TablePage* floor = showFloor(c);
    ASSERT_NE(floor, nullptr);
    TableController* t = TableController::find();
    bookArrivingNow("rt04", 4, 100.0);
    ASSERT_TRUE(waitFor([t] { return t->tableById("rt04") && t->tableById("rt04")->status == QStringLiteral("subscribe"); }, 30000));
    select(floor, QStringLiteral("rt04"));
    TableActionPanel* panel = floor->panel();
    ASSERT_TRUE(waitFor([panel] { return panel->button("预订\n开台") != nullptr; })) << panel->texts().join('|').toStdString();
    ASSERT_TRUE(tapPanel(panel, "预订\n开台"));
    auto* ask = waitDialog<PublicConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(::tap(ask->confirmButton()));
    ASSERT_TRUE(waitFor([t] { return t->masterOrderOf("rt04").has_value(); })) << lastToasts().toStdString();

    // "点单", then a beef stew and duck feet: 56 + 28.
    ASSERT_TRUE(tapPanel(floor->panel(), "点单"));
    ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex; })) << lastToasts().toStdString();
    orderBatch(c, QStringLiteral("rt04"), {QStringLiteral("土豆炖牛腩"), QStringLiteral("卤鸭掌")});
    ASSERT_FALSE(HasFatalFailure());
    const OrderEntity due = *t->masterOrderOf("rt04");
    ASSERT_DOUBLE_EQ(due.payAmount.toDouble(), 84.0);

    // "结算": the checkout, the deposit paid, 16 to hand back in cash; nothing closed yet.
    select(floor, QStringLiteral("rt04"));
    PaymentPage* pay = openCheckout(floor->panel());
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(nav->currentRoute(), PaymentController::route);
    EXPECT_EQ(pay->payPanel()->dueText(), "84.00");
    EXPECT_EQ(pay->payPanel()->paidText(), QStringLiteral("已付:") + CashConfigHolder::current().currency + QStringLiteral("100.00 ▾"));
    EXPECT_EQ(pay->payPanel()->chosenTile(), QStringLiteral("现金支付"));
    EXPECT_EQ(pay->payPanel()->besideText(), QStringLiteral("找零 16.00"));
    EXPECT_TRUE(t->masterOrderOf("rt04").has_value()) << "the table stays open until the cashier settles";
    picture("table_deposit_checkout");

    // "enter": the order closes, the change is named.
    QTest::qWait(int(FunctionExtend::coolDownMs) + 100);
    press(pay->payPanel()->keyboard(), {"enter"});
    auto* change = waitDialog<PublicSuccessDialog>();
    ASSERT_NE(change, nullptr) << lastToasts().toStdString();
    EXPECT_EQ(change->findChild<QLabel*>(QStringLiteral("change"))->text(), QStringLiteral("顾客需找零") + CashConfigHolder::current().currency + "16.00");
    picture("table_deposit_change");
    tap(change->confirmButton());
    ASSERT_TRUE(waitFor([t] { return !t->masterOrderOf("rt04"); })) << lastToasts().toStdString();

    // Stored and sent: the deposit as a bare cash row, and one change row of -16 under the shop's cash pay type.
    const auto stored = SqlDatabase::current().connection().query(QStringLiteral("SELECT status, paymentList FROM orders WHERE id = ?"), {due.id.toStdString()});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["status"], "closed");
    QStringList rows;
    for (const Json& p : Json::parse(stored[0]["paymentList"].get<std::string>()))
        rows << QString::fromStdString(p.value("payTypeId", std::string()) + " " + p.value("payName", std::string())) + QLatin1Char(' ') +
                    QString::number(p.value("amount", 0.0)) + QStringLiteral(" prepay ") + QString::number(p.value("isPrePay", 0));
    EXPECT_EQ(rows, (QStringList{"cash 现金支付 100 prepay 1", "s1001-cash 现金支付 -16 prepay 1"}));
    ASSERT_TRUE(waitFor([this] { return uploadKinds().contains("orderEvent/closed"); }, 30000)) << uploadKinds().join(',').toStdString();
    const std::vector<Json> closed = uploadsOf(QStringLiteral("orderEvent/closed"));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0]["paymentList"].size(), 2u);
    EXPECT_TRUE(waitFor([&receipts] { return !receipts.jobs.empty(); })) << "no receipt";
    if (!receipts.jobs.empty()) {
        const auto pictures = decodeEscPosRaster(receipts.jobs.back());
        ASSERT_EQ(pictures.size(), 1u);
        QDir(QDir::currentPath()).mkpath(QStringLiteral("screenshots"));
        pictures.front().save(QStringLiteral("screenshots/table_deposit_receipt.png"));
    }

    // The shift: one cash tile, and the cash the drawer holds is the 84 the table paid.
    tap(mainPage()->sideBar()->entry(QStringLiteral("handover")));
    GoodsSaleStatisticPage* shift = nullptr;
    ASSERT_TRUE(waitFor([&] { return (shift = qobject_cast<GoodsSaleStatisticPage*>(nav->currentPage())) && shift->controller()->isLoaded(); }));
    EXPECT_EQ(shift->payTypeTiles(), QStringList{"现金支付"});
    const double petty = c->cashConfig.prepareAmount;
    const auto cards = shift->figureCards();
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards[2]->titleText(), "应有现金");
    EXPECT_EQ(cards[2]->amountText(), Utils::formatMoneyBySystem(84.0 + petty));
    picture("table_deposit_shift");
}

// A03, opened at another till for three with 30.00 prepaid there (the prepayment is only inside its
// order, this till has no row of it), merged into 牡丹厅 opened here for four with its bound tea
// fee: the merged order keeps the 30.00 and its own four guests, the checkout asks only the rest,
// and the shift's goods-sales report adds up to what the table paid, tea fee and table fee included.
TEST_F(TableFlowTest, AMergedTableKeepsItsPrepaymentAndTheReportCountsEveryLine)
{
    KitchenSink receipts;
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/devices"), Json{{"id", "rdev01"}, {"fields", {{"port", receipts.port()}}}});
    const Json prepaid = {{"id", "or0006pp"}, {"orderId", "or0006"}, {"payType", "cash"}, {"payTypeId", "s1001-cash"}, {"payName", "现金支付"},
                          {"amount", 30.0}, {"received", 30.0}, {"changeFee", 0.0}, {"status", 1}, {"isIdeal", 1}, {"isPrePay", 1}};
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/orders"),
                     Json{{"id", "or0006"}, {"fields", {{"paymentList", Json::array({prepaid})}, {"paidAmount", 30.0}}}});
    MainController* c = signIn();
    ASSERT_NE(c, nullptr);
    TablePage* floor = showFloor(c);
    ASSERT_NE(floor, nullptr);
    TableController* t = TableController::find();
    ASSERT_EQ(t->masterOrderOf("rt03")->paymentList.size(), 1u);
    EXPECT_EQ(SqlDatabase::current().connection().query(QStringLiteral("SELECT id FROM paymentList")).size(), 0u);

    // 牡丹厅 for four: the batch starts with the bound tea fee, four of it; "下单".
    openByDoubleTap(floor, c, QStringLiteral("rt11"), "4");
    ASSERT_FALSE(HasFatalFailure());
    auto* selling = qobject_cast<GoodsPage*>(mainPage()->currentTabPage());
    ASSERT_NE(selling, nullptr);
    ASSERT_TRUE(waitFor([c] {
        const auto& lines = c->state.actionOrder.get().cartList;
        return lines.size() == 1 && lines[0].name == QStringLiteral("茶位费") && lines[0].number == 4;
    }));
    tap(selling->placeOrderButton());
    ASSERT_TRUE(waitFor([t] { return t->masterOrderOf("rt11") && !t->masterOrderOf("rt11")->cartList.empty(); })) << lastToasts().toStdString();

    // "合单" with A03.
    select(floor, QStringLiteral("rt11"));
    TableActionPanel* panel = floor->panel();
    ASSERT_TRUE(tapPanel(panel, "更多功能"));
    ASSERT_TRUE(tapPanel(panel, "合单"));
    auto* merge = waitDialog<MergeOrderDialog>();
    ASSERT_NE(merge, nullptr);
    ASSERT_TRUE(::tap(merge->grid()->tileOf("rt03")));
    tap(merge->confirmButton());
    ASSERT_TRUE(waitFor([this] { return lastToasts().contains(QStringLiteral("合单成功")); })) << lastToasts().toStdString();
    ASSERT_FALSE(t->masterOrderOf("rt03"));
    const OrderEntity merged = *t->masterOrderOf("rt11");
    EXPECT_DOUBLE_EQ(merged.paidAmount.toDouble(), 30.0);
    EXPECT_EQ(merged.tableParty->counts, 4) << "the party size is the surviving table's own";

    // The panel: four guests of ten, 30.00 prepaid.
    select(floor, QStringLiteral("rt11"));
    panel = floor->panel();
    ASSERT_TRUE(waitFor([panel] { return panel->findChild<QPushButton*>(QStringLiteral("prepayButton")) != nullptr; }));
    EXPECT_EQ(panel->findChild<QPushButton*>(QStringLiteral("guestsButton"))->text(), QStringLiteral("4/10"));
    EXPECT_EQ(panel->findChild<QPushButton*>(QStringLiteral("prepayButton"))->text(), QStringLiteral("已预付 (30.00)"));
    picture("table_merged_prepaid_panel");

    // The checkout: 30.00 paid, the rest in cash.
    PaymentPage* pay = openCheckout(panel);
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->payPanel()->paidText(), QStringLiteral("已付:") + CashConfigHolder::current().currency + QStringLiteral("30.00 ▾"));
    EXPECT_EQ(pay->payPanel()->amountText(), Utils::formatMoneyBySystem(merged.payAmount.toDouble() - 30.0));
    picture("table_merged_prepaid_checkout");
    payInCash(pay);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([t] { return !t->masterOrderOf("rt11"); })) << lastToasts().toStdString();
    const auto stored = SqlDatabase::current().connection().query(QStringLiteral("SELECT payAmount, paymentList FROM orders WHERE id = ?"), {merged.id.toStdString()});
    ASSERT_EQ(stored.size(), 1u);
    const double total = stored[0]["payAmount"].get<double>();
    double paid = 0;
    QStringList ids;
    for (const Json& p : Json::parse(stored[0]["paymentList"].get<std::string>())) {
        paid += p.value("amount", 0.0);
        ids << QString::fromStdString(p.value("id", std::string()));
    }
    EXPECT_TRUE(ids.contains(QStringLiteral("or0006pp"))) << ids.join(',').toStdString();
    EXPECT_DOUBLE_EQ(paid, total) << "paid once, not twice";

    // The shift's goods-sales report: every line of the bill, the tea fee among them.
    tap(mainPage()->sideBar()->entry(QStringLiteral("handover")));
    GoodsSaleStatisticPage* shift = nullptr;
    ASSERT_TRUE(waitFor([&] { return (shift = qobject_cast<GoodsSaleStatisticPage*>(nav->currentPage())) && shift->controller()->isLoaded(); }));
    tap(shift->reportButton());
    auto* report = waitDialog<GoodsSaleStatisticDialog>();
    ASSERT_NE(report, nullptr);
    QStringList names;
    for (QWidget* row : report->rows())
        for (QLabel* l : row->findChildren<QLabel*>())
            names << l->text();
    EXPECT_TRUE(names.contains(QStringLiteral("茶位费"))) << names.join('|').toStdString();
    EXPECT_EQ(report->totalLabel()->text(), QStringLiteral("总计:") + Utils::formatMoneyBySystem(total) + QStringLiteral("元"));
    picture("table_merged_goods_report");
}

TEST_F(TableFlowTest, AReservationIsBookedOnTheReservationPage)
{
    MainController* c = signIn();
    ASSERT_NE(c, nullptr);
    TablePage* floor = showFloor(c);
    ASSERT_NE(floor, nullptr);

    // "预订管理": A05 chosen, a booking for tomorrow at its first slot.
    tap(floor->reservationButton());
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/desk-subscribe/manage"; }));
    auto* page = qobject_cast<TableSubscribeManagePage*>(nav->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([page] { return page->tableTile("rt05") != nullptr; }));
    EXPECT_FALSE(page->addButton()->isVisible());
    tap(page->tableTile("rt05"));
    ASSERT_TRUE(waitFor([page] { return page->addButton()->isVisible(); }));
    EXPECT_EQ(page->titleLabel()->text(), "A05");
    picture("reservation_page");
    // Its title bar stands on the pages' background picture, as on the other pages.
    QImage drawn(page->size(), QImage::Format_RGB32);
    {
        QPainter p(&drawn);
        p.drawPixmap(drawn.rect(), PageBackground::load());
    }
    const QImage shown = page->grab().toImage();
    for (const QPoint at : {QPoint(page->width() / 2, Scale::hi(4)), QPoint(page->width() - Scale::wi(4), Scale::hi(30))})
        EXPECT_EQ(shown.pixelColor(at).name(), drawn.pixelColor(at).name()) << at.x() << "," << at.y();
    tap(page->addButton());
    auto* add = waitDialog<AddTableSubscribeDialog>();
    ASSERT_NE(add, nullptr);
    const QStringList texts = add->texts();
    for (const char* shown : {"添加预订", "房台信息", "A05 (6)", "联系人信息", "查找会员", "联系人姓名", "联系人电话", "预订日期", "到店时间", "顾客人数",
                              "订金(结算时会自动抵扣)", "0.0", "100.0", "200.0", "500.0", "1000.0", "备注", "请输入备注", "确认"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown << " not on the dialog: " << texts.join('|').toStdString();
    auto* m = TableSubscribeManageController::find();
    const QString tomorrow = QString::fromStdString(m->state.dateList.get().at(1)["id"].get<std::string>());
    tap(add->dayChip(tomorrow));
    EXPECT_EQ(m->state.addSubscribeDay.get(), tomorrow);
    tap(add->personsChip(4));
    tap(add->depositChip(200));
    EXPECT_EQ(m->state.persons.get(), 4);
    EXPECT_EQ(m->state.prePayAmount.get(), 200.0);

    // "查找会员": the member's name and telephone, read-only; the link reads "重新选择".
    tap(add->memberLink());
    auto* picker = waitDialog<SearchMemberDialog>();
    ASSERT_NE(picker, nullptr);
    takeMember(picker, "13900000003");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([add] { return add->telephoneField()->text() == "13900000003"; })) << lastToasts().toStdString();
    EXPECT_FALSE(add->nameField()->text().isEmpty());
    EXPECT_TRUE(add->nameField()->isReadOnly() && add->telephoneField()->isReadOnly());
    EXPECT_EQ(add->memberLink()->text(), QStringLiteral("重新选择"));
    picture("reservation_new_dialog");
    tap(add->confirmButton());
    ASSERT_TRUE(waitFor([page] { return page->cards().size() == 1; })) << lastToasts().toStdString();
    const Json sent = backend->get(QStringLiteral("http-calls?path=/netty/cashier/table-subscribe/table/rt05")).back()["body"];
    EXPECT_EQ(sent["theDay"], tomorrow.toStdString());
    EXPECT_EQ(sent["telephone"], "13900000003");
    EXPECT_EQ(sent["memberId"], "mb5003") << "the booking carries its member";
    EXPECT_EQ(sent["persons"], 4);
    EXPECT_DOUBLE_EQ(sent["prePayAmount"].get<double>(), 200.0);
    picture("reservation_page_booked");
    const QString bookedId = m->state.subscribeList.get().front().id.value_or(QString());

    // The day strip: each day as its month, its day and its weekday; today's chip shows no booking
    // for A05, tomorrow's shows the one just made, "全部" all of them again.
    const Json& day = m->state.dateList.get().at(1);
    QStringList chipLines;
    for (QLabel* l : page->dayChip(tomorrow)->findChildren<QLabel*>())
        chipLines << l->text();
    EXPECT_EQ(chipLines, (QStringList{QString::fromStdString(day["month"].get<std::string>()) + QStringLiteral("月"),
                                      QString::fromStdString(day["day"].get<std::string>()), QString::fromStdString(day["weekday"].get<std::string>())}));
    const QString today = QString::fromStdString(m->state.dateList.get().at(0)["id"].get<std::string>());
    tap(page->dayChip(today));
    ASSERT_TRUE(waitFor([page] { return page->cards().isEmpty(); })) << page->cards().size();
    EXPECT_EQ(m->state.actionDay.get(), today);
    tap(page->dayChip(tomorrow));
    ASSERT_TRUE(waitFor([page] { return page->cards().size() == 1; })) << page->cards().size();
    picture("reservation_page_day_chosen");
    tap(page->dayChip(QString()));
    ASSERT_TRUE(waitFor([m] { return m->state.actionDay.get().isEmpty(); }));
    ASSERT_TRUE(waitFor([page] { return page->cards().size() == 1; })) << page->cards().size();

    // Its detail, then "取消预订": asked, cancelled at the backend, closed.
    tap(page->cards().front());
    auto* info = waitDialog<TableSubscribeInfoDialog>();
    ASSERT_NE(info, nullptr);
    const QStringList lines = info->lines();
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"房台信息", "A05"}));
    EXPECT_EQ(lines.value(4), QStringLiteral("预定时间"));
    EXPECT_TRUE(lines.value(5).startsWith(tomorrow + QLatin1Char(' '))) << lines.value(5).toStdString();
    EXPECT_EQ(lines.mid(6, 4), (QStringList{"顾客人数", "4", "订金(结算时会自动抵扣)", "200.0"}));
    EXPECT_EQ(lines.value(10), QStringLiteral("备注"));
    picture("reservation_detail_dialog");
    ASSERT_TRUE(tapAt(DialogHost::openDialogs().last(), QPoint(5, 5)));
    QTest::qWait(300);
    EXPECT_EQ(waitDialog<TableSubscribeInfoDialog>(), info) << "a tap beside the detail leaves it open";
    ASSERT_NE(info->cancelButton(), nullptr);
    tap(info->cancelButton());
    auto* ask = waitDialog<PublicConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->findChild<QLabel*>(QStringLiteral("message"))->text(), QStringLiteral("确认要取消预定吗？如果取消订金将原路退回"));
    EXPECT_EQ(ask->findChild<DialogHeaderBar*>()->title(), QStringLiteral("提示"));
    picture("reservation_cancel_question");
    tap(ask->confirmButton());
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
    EXPECT_TRUE(lastToasts().contains(QStringLiteral("取消成功"))) << lastToasts().toStdString();
    const auto stored = SqlDatabase::current().connection().query(QStringLiteral("SELECT status FROM tableSubscribe WHERE id = ?"), {bookedId.toStdString()});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["status"], "cancel");

    // A booking made at the backend reaches the till; the list shows it once pulled down.
    const qint64 later = Clock::current().nowMs() + 2 * 3600 * 1000;
    const Json made = backend->post(QStringLiteral("reservation"), Json{{"tableId", "rt05"}, {"theDay", QDateTime::fromMSecsSinceEpoch(later).toString("yyyy-MM-dd").toStdString()},
                                                                         {"accurateTime", later}, {"name", "周先生"}, {"telephone", "13900000009"},
                                                                         {"persons", 2}, {"prePayAmount", 0.0}, {"payType", "cash"}});
    // And one whose guests are half an hour late.
    const qint64 late = Clock::current().nowMs() - 30 * 60 * 1000;
    const Json lateMade = backend->post(QStringLiteral("reservation"), Json{{"tableId", "rt05"}, {"theDay", QDateTime::fromMSecsSinceEpoch(late).toString("yyyy-MM-dd").toStdString()},
                                                                             {"accurateTime", late}, {"name", "吴女士"}, {"telephone", "13900000008"},
                                                                             {"persons", 2}, {"prePayAmount", 0.0}, {"payType", "cash"}});
    for (const Json& pushed : {made, lateMade}) {
        const std::string pushedId = pushed.value("id", std::string());
        ASSERT_TRUE(waitFor([&] {
            return SqlDatabase::current().connection().query(QStringLiteral("SELECT id FROM tableSubscribe WHERE id = ?"), {pushedId}).size() == 1;
        }, 30000));
    }
    const int before = int(page->cards().size());
    QScrollArea* list = page->list()->scrollArea();
    // pulled down by a finger from the top of the list
    const QPoint from(list->viewport()->width() / 2, Scale::wi(20));
    const QPoint to = from + QPoint(0, Scale::wi(200));
    ASSERT_TRUE(drag(list->viewport(), from, to));
    ASSERT_TRUE(waitFor([&] { return int(page->cards().size()) == before + 2; })) << page->cards().size();
    EXPECT_FALSE(page->list()->isRefreshing());
    // The late one has timed out, on orange; the one to come still waits, on green.
    auto cardOf = [page](const QString& name) -> QWidget* {
        for (QWidget* card : page->cards())
            for (QLabel* l : card->findChildren<QLabel*>())
                if (l->text().startsWith(name))
                    return card;
        return nullptr;
    };
    const auto stripColour = [](QWidget* card) { return card->grab().toImage().pixelColor(card->width() - Scale::wi(12), Scale::hi(10)); };
    for (const auto& [name, label, colour] : {std::tuple{QStringLiteral("吴女士"), QStringLiteral("已超时"), QColor(0xFF, 0x9E, 0x01)},
                                              std::tuple{QStringLiteral("周先生"), QStringLiteral("待生效"), QColor(0x00, 0xA8, 0x33)}}) {
        QWidget* card = cardOf(name);
        ASSERT_NE(card, nullptr) << name.toStdString();
        EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("shownStatus"))->text(), label) << name.toStdString();
        EXPECT_EQ(stripColour(card), colour) << name.toStdString();
    }
    picture("reservation_page_late");
    nav->back();
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }));
}

TEST_F(TableFlowTest, ABatchWhoseTableLinkIsStaleIsPlacedOnTheTableTheCashierPicks)
{
    MainController* c = signIn();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(showFloor(c), nullptr);
    TableController* t = TableController::find();
    const OrderEntity master = *t->masterOrderOf("rt03");
    ASSERT_FALSE(master.cartList.empty());
    const size_t linesBefore = master.cartList.size();

    // A batch for A03 that still names an earlier master order of that table.
    OrderEntity batch = master; // the shop, till and cashier of the table's order
    batch.id = QStringLiteral("batch-stale-1");
    batch.orderNo = QStringLiteral("2026121500001");
    batch.isMaster = 0;
    batch.masterId = QStringLiteral("an-earlier-master");
    batch.createdAt = QDateTime(QDate(2026, 12, 15), QTime(12, 30)).toMSecsSinceEpoch();
    GoodsCartEntity line = master.cartList.front();
    line.id = QStringLiteral("batch-line-1");
    line.number = 1.0;
    batch.cartList = {line};
    batch.payAmount = 18.0;
    const size_t uploadsBefore = uploadKinds().size();

    bool placed = false;
    bool done = false;
    placeBatch(c, batch, SaveSubOrderArgs{.isClick = true, .isSend = false}, &placed, &done);

    auto* pick = waitDialog<SaveSubOrderToTableDialog>();
    ASSERT_NE(pick, nullptr);
    // Only the open table is offered, the batch's own first and chosen.
    EXPECT_EQ(pick->shownIds(), QStringList{"rt03"});
    EXPECT_EQ(pick->chosen(), "rt03");
    picture("table_save_sub_order_dialog");
    // A second tap clears the choice, and "确认" without one keeps the dialog open.
    tap(pick->tileOf("rt03"));
    EXPECT_EQ(pick->chosen(), "");
    tap(pick->confirmButton());
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
    EXPECT_EQ(DialogHost::openDialogs().size(), 1);
    tap(pick->tileOf("rt03"));
    tap(pick->confirmButton());

    ASSERT_TRUE(waitFor([&] { return done; })) << lastToasts().toStdString();
    EXPECT_TRUE(placed);
    const OrderEntity after = *t->masterOrderOf("rt03");
    EXPECT_EQ(after.id, master.id);
    EXPECT_EQ(after.cartList.size(), linesBefore + 1);
    // A picked table always publishes the batch, even when the caller asked not to.
    ASSERT_TRUE(waitFor([&] { return uploadKinds().contains("subOrderEvent/closed"); })) << uploadKinds().join(' ').toStdString();
    const QStringList uploads = uploadKinds().mid(qsizetype(uploadsBefore));
    EXPECT_TRUE(uploads.contains("orderEvent/patch")) << uploads.join(' ').toStdString();
    for (const Json& u : backend->get(QStringLiteral("uploads")))
        if (u.value("event", std::string()) == "subOrderEvent")
            EXPECT_EQ(u["content"].value("masterId", std::string()), master.id.toStdString()) << u.dump();
}

TEST_F(TableFlowTest, ClosingTheTablePickerPlacesNothing)
{
    MainController* c = signIn();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(showFloor(c), nullptr);
    TableController* t = TableController::find();
    const OrderEntity master = *t->masterOrderOf("rt03");
    OrderEntity batch;
    batch.id = QStringLiteral("batch-stale-2");
    batch.tableId = QStringLiteral("rt05"); // a free table: nothing chosen at first
    batch.masterId = QStringLiteral("gone");
    bool done = false;
    bool placed = true;
    placeBatch(c, batch, SaveSubOrderArgs{.isClick = true}, &placed, &done);
    auto* pick = waitDialog<SaveSubOrderToTableDialog>();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->chosen(), "");
    DialogHost::cancel(pick);
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(placed);
    EXPECT_EQ(t->masterOrderOf("rt03")->cartList.size(), master.cartList.size());
}

// Two tills' batches on one table: one rung up here, one placed at another till and relayed by the
// backend while this till rings up the next; the member set on the selling page meanwhile, a reload
// of the floor, and the settle. The settled order holds every batch, its amount is their sum, and
// the backend received each change of the master order once, in order.
TEST_F(TableFlowTest, BatchesOfTwoTillsAMemberAndAReloadAreAllSettled)
{
    MainController* c = signIn();
    ASSERT_NE(c, nullptr);
    TablePage* floor = showFloor(c);
    ASSERT_NE(floor, nullptr);
    TableController* t = TableController::find();
    openByDoubleTap(floor, c, QStringLiteral("rt01"), "2");
    ASSERT_FALSE(HasFatalFailure());
    orderBatch(c, QStringLiteral("rt01"), {QStringLiteral("米饭"), QStringLiteral("米饭")});
    ASSERT_FALSE(HasFatalFailure());
    const OrderEntity opened = *t->masterOrderOf("rt01");

    // "点单" on A01's panel: the selling page, with the table's order as it is now.
    select(floor, QStringLiteral("rt01"));
    TableActionPanel* panel = floor->panel();
    ASSERT_TRUE(waitFor([panel] { return panel->isVisible() && panel->button("点单"); }));
    ASSERT_TRUE(tapPanel(panel, "点单"));
    ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex && c->state.masterOrder.get().id == c->state.actionOrder.get().masterId; }));

    // Meanwhile a soda ordered at another till of the shop reaches this one through the backend:
    // that till's master order with the soda on it, then the batch, as it publishes them.
    Json line = {{"id", "rg30"}, {"name", "汽水"}, {"productId", "rg30"}, {"skuId", "rg30"}, {"number", 1.0}, {"salePrice", 5.0},
                 {"originPrice", 5.0}, {"totalPrice", 5.0}, {"refundNumber", 0.0}};
    Json theirs = t->masterOrderOf("rt01")->toJson();
    theirs["cartList"].push_back(line);
    for (const char* figure : {"originAmount", "productAmount", "payAmount", "amount"})
        theirs[figure] = (theirs[figure].is_number() ? theirs[figure].get<double>() : 0.0) + 5.0;
    theirs["updatedAt"] = Clock::current().nowMs();
    Json other = {{"id", "till2-batch-1"}, {"masterId", opened.id.toStdString()}, {"tableId", "rt01"}, {"tableParty", opened.tableParty->toJson()},
                  {"status", "closed"}, {"serialNo", opened.serialNo.toStdString()}, {"orderNo", "2026121600000000000002"},
                  {"shopId", "s1001"}, {"merchantId", opened.merchantId.toStdString()}, {"cashierId", "c-till2"}, {"shopSnap", Json::object()},
                  {"cashierSnap", Json::object()}, {"terminalId", "t-till2"}, {"terminalSnap", Json::object()}, {"printType", "subOrder"},
                  {"createdAt", Clock::current().nowMs()}, {"cartList", Json::array({line})}};
    backend->post(QStringLiteral("sync"), Json{{"event", "deviceDataSyncEvent"}, {"type", "deviceOrderEvent"}, {"route", "patch"}, {"content", theirs}});
    backend->post(QStringLiteral("sync"), Json{{"event", "deviceDataSyncEvent"}, {"type", "deviceSubOrderEvent"}, {"route", "closed"}, {"content", other}});
    const auto holds = [](const OrderEntity& o, const QString& name, double n) {
        for (const auto& l : o.cartList)
            if (l.name == name)
                return l.number == n;
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return t->masterOrderOf("rt01") && holds(*t->masterOrderOf("rt01"), QStringLiteral("汽水"), 1); })) << lastToasts().toStdString();

    // The member, found by telephone, set on the selling page; then one more rice, "下单".
    auto find = c->searchMemberByTelephone(QStringLiteral("13900000003"));
    const std::optional<MemberInfoEntity> member = runTask(find);
    ASSERT_TRUE(member && member->id);
    c->setMemberInfo(*member);
    orderBatch(c, QStringLiteral("rt01"), {QStringLiteral("米饭")}, QStringLiteral("table_two_tills_batch"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] {
        const auto o = t->masterOrderOf("rt01");
        return o && holds(*o, QStringLiteral("米饭"), 3) && holds(*o, QStringLiteral("汽水"), 1) && o->memberId == member->id;
    })) << lastToasts().toStdString();

    // A reload of the floor, then "结算" in cash.
    bool reloaded = false;
    QObject::connect(t, &TableController::reloaded, t, [&reloaded] { reloaded = true; });
    t->getAllList();
    ASSERT_TRUE(waitFor([&reloaded] { return reloaded; }));
    const OrderEntity due = *t->masterOrderOf("rt01");
    EXPECT_TRUE(holds(due, QStringLiteral("米饭"), 3) && holds(due, QStringLiteral("汽水"), 1));
    select(floor, QStringLiteral("rt01"));
    picture("table_two_tills_panel");
    PaymentPage* pay = openCheckout(panel);
    ASSERT_NE(pay, nullptr);
    picture("table_two_tills_settle");
    payInCash(pay);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([t] { return !t->masterOrderOf("rt01"); })) << lastToasts().toStdString();

    // The settled order: every batch, the member, and the sum of the batches to pay.
    const auto stored = SqlDatabase::current().connection().query(QStringLiteral("SELECT * FROM orders WHERE id = ?"), {opened.id.toStdString()});
    ASSERT_EQ(stored.size(), 1u);
    const OrderEntity settled = OrderEntity::fromJson(Json{{"cartList", Json::parse(stored[0]["cartList"].get<std::string>())}});
    EXPECT_EQ(stored[0]["status"], "closed");
    EXPECT_EQ(stored[0]["memberId"], "mb5003");
    EXPECT_TRUE(holds(settled, QStringLiteral("米饭"), 3) && holds(settled, QStringLiteral("汽水"), 1)) << stored[0]["cartList"].get<std::string>();
    const double fee = due.reckonFee.value_or(0.0);
    EXPECT_DOUBLE_EQ(stored[0]["payAmount"].get<double>(), 3 * 2.0 + 5.0 + fee);

    // At the backend: each change of the master order once, in order, each holding all before it.
    ASSERT_TRUE(waitFor([this] { return uploadKinds().contains("tableEvent/closeTable"); }, 30000)) << uploadKinds().join(',').toStdString();
    expectEachUploadOnce();
    QStringList changes;
    for (const Json& u : backend->get(QStringLiteral("uploads"))) {
        if (u.value("event", std::string()) != "orderEvent" || u["content"].value("id", std::string()) != opened.id.toStdString())
            continue;
        QStringList lines;
        for (const Json& l : u["content"]["cartList"])
            if (l.value("typeEnum", Json()) != "timeCharge")
                lines << QString::fromStdString(l.value("name", std::string())) + QString::number(l.value("number", 0.0));
        const Json m = u["content"].value("memberId", Json());
        changes << QString::fromStdString(u.value("route", std::string())) + QLatin1Char(' ') + lines.join(QLatin1Char(',')) +
                       (m.is_string() ? QStringLiteral(" +") + QString::fromStdString(m.get<std::string>()) : QString());
    }
    // (The other till's change is its own upload: this till never publishes it again.)
    EXPECT_EQ(changes, QStringList({"add ", "patch 米饭2", "patch 米饭2,汽水1 +mb5003", "patch 米饭3,汽水1 +mb5003", "closed 米饭3,汽水1 +mb5003"}))
        << changes.join('\n').toStdString();
}

// An opening that could not be stored stays on the opening dialog: no selling page, no order.
TEST_F(TableFlowTest, AnOpeningThatFailsNeverGoesOnToOrdering)
{
    MainController* c = signIn();
    ASSERT_NE(c, nullptr);
    TablePage* floor = showFloor(c);
    ASSERT_NE(floor, nullptr);
    TableController* t = TableController::find();
    SqlDatabase::current().connection().execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON orders BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    QWidget* tile = floor->tileOf(QStringLiteral("rt01"));
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(::tap(tile, TapHow::twice));
    auto* open = waitDialog<TableOpenDialog>();
    ASSERT_NE(open, nullptr);
    press(open->keyboard(), {"clear", "2", "enter"});
    ASSERT_TRUE(waitFor([this] { return lastToasts().contains(QStringLiteral("初始化订单失败，请重试")); })) << lastToasts().toStdString();
    QTest::qWait(500);
    picture("table_open_failed");
    EXPECT_EQ(c->state.tabIndex.get(), c->state.tableTabIndex);
    EXPECT_TRUE(c->state.masterOrder.get().id.isEmpty());
    EXPECT_FALSE(t->masterOrderOf("rt01"));
    EXPECT_EQ(waitDialog<TableOpenDialog>(), open) << "the dialog stays for another try";

    // The store works again: the same dialog opens the table and goes on to the selling page.
    SqlDatabase::current().connection().execute(QStringLiteral("DROP TRIGGER refuse"));
    press(open->keyboard(), {"enter"});
    ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex; })) << lastToasts().toStdString();
    EXPECT_TRUE(t->masterOrderOf("rt01"));
}

// The till left in the background while time goes on: when its window is active again the floor
// draws the occupied tables' times anew, without a tap on the floor.
TEST_F(TableFlowTest, TheFloorShowsTheTimeAnewWhenTheWindowIsActiveAgain)
{
    ASSERT_NO_FATAL_FAILURE(seatA03TwoHoursAgo());
    MainController* c = signIn();
    ASSERT_NE(c, nullptr);
    TablePage* floor = showFloor(c);
    ASSERT_NE(floor, nullptr);
    QWidget* tile = floor->tileOf(QStringLiteral("rt03"));
    auto* card = tile ? tile->findChild<TableCard*>() : nullptr;
    ASSERT_NE(card, nullptr);
    QWidget* window = app->window();
    const QRect inner = card->rect().adjusted(12, 12, -12, -12).translated(card->mapTo(window, QPoint()));
    const auto onScreen = [window, inner] {
        QCoreApplication::processEvents();
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32).copy(inner);
    };
    const QString before = card->shownTexts().value(3);
    EXPECT_EQ(before, QStringLiteral("02时00分"));
    const QImage shownBefore = onScreen();

    QWidget other;
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    static_cast<NoonClock&>(Clock::current()).pass(25 * 60 * 1000);

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(card->shownTexts().value(3), QStringLiteral("02时25分"));
    EXPECT_TRUE(waitFor([&] { return onScreen() != shownBefore; }, 3000)) << "the tile still shows " << before.toStdString();
    const QImage drawnWhole = card->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(card->rect().adjusted(12, 12, -12, -12));
    EXPECT_EQ(onScreen(), drawnWhole);
    picture(QStringLiteral("table_floor_back_in_front"));
}

// An id made meanwhile for a later moment (by the sync, a refund, the cart: the till has one
// generator) never stops an opening: the order id asked for the earlier time the table was
// opened at still comes out, after that one.
TEST_F(TableFlowTest, AnIdMadeMeanwhileNeverStopsAnOpening)
{
    MainController* c = signIn();
    ASSERT_NE(c, nullptr);
    TablePage* floor = showFloor(c);
    ASSERT_NE(floor, nullptr);
    QWidget* tile = floor->tileOf(QStringLiteral("rt01"));
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(::tap(tile, TapHow::twice));
    auto* open = waitDialog<TableOpenDialog>();
    ASSERT_NE(open, nullptr);
    const qint64 later = Snowflake::instance().generate(Clock::current().nowMs() + 60000);
    press(open->keyboard(), {"clear", "2", "enter"});
    ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex; })) << lastToasts().toStdString();
    const auto order = TableController::find()->masterOrderOf(QStringLiteral("rt01"));
    ASSERT_TRUE(order);
    EXPECT_GT(order->id.left(order->id.size() - 5).toLongLong(), later);
    EXPECT_EQ(order->tableParty->counts, 2);
}

// A03's dish cards as the cashier meets them: each line with its number, quantity and amount; a tap
// chooses a dish and shows its actions, a second tap clears the choice; "赠送" asks first and then
// gives the dish, which stays chosen under its new id, shows "赠送" and offers no second gift.
TEST_F(TableFlowTest, DishCardsAreChosenAndADishIsGivenAfterItsQuestion)
{
    TableActionPanel* panel = signedInPanelOf(QStringLiteral("rt03"));
    ASSERT_NE(panel, nullptr);
    TableController* t = TableController::find();
    const OrderEntity master = *t->masterOrderOf("rt03");
    ASSERT_EQ(master.cartList.size(), 3u);
    const QString currency = CashConfigHolder::current().currency;
    for (size_t i = 0; i < master.cartList.size(); ++i) {
        const GoodsCartEntity& l = master.cartList[i];
        TableGoodsCard* card = dishCard(panel, l.id);
        ASSERT_NE(card, nullptr) << l.name.toStdString();
        EXPECT_EQ(card->texts().mid(0, 4), (QStringList{QString::number(i + 1), l.name, Utils::endInteger(l.number, 3),
                                                        currency + Utils::formatMoneyBySystem(l.totalPrice)}));
        EXPECT_FALSE(card->selected());
    }
    const auto riceLine = [](const OrderEntity& o) {
        for (const auto& l : o.cartList)
            if (l.name == QStringLiteral("米饭"))
                return l;
        return GoodsCartEntity();
    };
    const GoodsCartEntity rice = riceLine(master);
    ASSERT_FALSE(rice.id.isEmpty());

    TableGoodsCard* card = dishCard(panel, rice.id);
    tap(card->face());
    EXPECT_EQ(t->state.actionGoods.get().id, rice.id);
    EXPECT_TRUE(card->selected());
    QStringList shown;
    for (const char* a : {"退单", "厨打", "催单", "转菜", "赠送"})
        if (QPushButton* b = card->actionButton(QString::fromUtf8(a)); b && b->isVisible())
            shown << b->text();
    EXPECT_EQ(shown, (QStringList{"退单", "厨打", "催单", "转菜", "赠送"}));
    picture("table_panel_line_chosen");
    tap(card->face());
    EXPECT_TRUE(t->state.actionGoods.get().id.isEmpty());
    EXPECT_FALSE(card->actionButton(QStringLiteral("退单"))->isVisible()) << "a second tap hides the actions";

    // "赠送": asked first; "取消" gives nothing.
    tap(card->face());
    tap(card->actionButton(QStringLiteral("赠送")));
    auto* ask = waitDialog<PublicConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->findChild<QLabel*>(QStringLiteral("message"))->text(), QStringLiteral("确认赠送吗？"));
    picture("table_give_question");
    tap(ask->cancelButton());
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));
    EXPECT_EQ(riceLine(*t->masterOrderOf("rt03")).isGive, 0);
    tap(card->actionButton(QStringLiteral("赠送")));
    ask = waitDialog<PublicConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    tap(ask->confirmButton());
    ASSERT_TRUE(waitFor([&] { return riceLine(*t->masterOrderOf("rt03")).isGive == 1; })) << lastToasts().toStdString();
    const GoodsCartEntity given = riceLine(*t->masterOrderOf("rt03"));
    EXPECT_EQ(given.id, rice.id) << "a gift keeps its line's id: its batch still knows it";
    EXPECT_EQ(t->state.actionGoods.get().id, given.id) << "the given dish stays chosen";
    TableGoodsCard* givenCard = dishCard(panel, given.id);
    ASSERT_NE(givenCard, nullptr);
    EXPECT_TRUE(givenCard->selected());
    EXPECT_TRUE(givenCard->texts().contains(QStringLiteral("赠送"))) << givenCard->texts().join('|').toStdString();
    EXPECT_EQ(givenCard->actionButton(QStringLiteral("赠送")), nullptr);
    EXPECT_TRUE(givenCard->actionButton(QStringLiteral("退单"))->isVisible());
    EXPECT_EQ(givenCard->texts().value(3), currency + Utils::formatMoneyBySystem(0));
    picture("table_panel_line_given");
    // Stored and published with the gift.
    const auto row = SqlDatabase::current().connection().query(QStringLiteral("SELECT cartList FROM orders WHERE id = ?"), {master.id.toStdString()});
    ASSERT_EQ(row.size(), 1u);
    bool storedGift = false;
    for (const Json& l : Json::parse(row[0]["cartList"].get<std::string>()))
        storedGift |= l.value("id", std::string()) == given.id.toStdString() && l.value("isGive", 0) == 1;
    EXPECT_TRUE(storedGift);
    ASSERT_TRUE(waitFor([&] {
        for (const Json& o : uploadsOf(QStringLiteral("orderEvent/patch")))
            for (const Json& l : o["cartList"])
                if (l.value("id", std::string()) == given.id.toStdString() && l.value("isGive", 0) == 1)
                    return true;
        return false;
    }, 30000)) << uploadKinds().join(',').toStdString();
}

// The guests button of A03 opens "A03-信息修改": Escape leaves the party; the keypad, the hardware
// digits and the steppers edit the guests; no guests is refused; a charge rule chosen in the
// drop-down charges the table by it, and the clear icon takes it off again.
TEST_F(TableFlowTest, ThePartyOfAnOpenTableIsChangedOnItsDialog)
{
    // A03's party sat down two hours ago: an hourly rule charges it.
    ASSERT_NO_FATAL_FAILURE(seatA03TwoHoursAgo());
    TableActionPanel* panel = signedInPanelOf(QStringLiteral("rt03"));
    ASSERT_NE(panel, nullptr);
    TableController* t = TableController::find();
    const auto guestsButton = [panel] { return panel->findChild<QPushButton*>(QStringLiteral("guestsButton")); };
    ASSERT_TRUE(waitFor([&] { return guestsButton() && guestsButton()->text() == "3/4"; }));

    const auto openDialog = [&]() -> UpdateTableCountsDialog* {
        QTest::qWait(50);
        tap(guestsButton());
        return waitDialog<UpdateTableCountsDialog>();
    };
    UpdateTableCountsDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<DialogHeaderBar*>()->title(), QStringLiteral("A03-信息修改"));
    EXPECT_EQ(d->guestsText(), "3");
    EXPECT_EQ(d->ruleBox()->placeholderText(), QStringLiteral("暂无规则"));
    EXPECT_FALSE(d->clearRuleButton()->isVisible());
    EXPECT_EQ(d->offeredTitles(), (QStringList{"包间按小时计费", "包间分时段计费"})) << "a table naming no rules offers them all";
    tap(d->keyButton("9"));
    EXPECT_EQ(d->guestsText(), "39");
    QTest::keyClick(app->window()->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));
    EXPECT_EQ(t->masterOrderOf("rt03")->tableParty->counts, 3) << "Escape changes nothing";

    d = openDialog();
    ASSERT_NE(d, nullptr);
    QStringList steps;
    tap(d->keyButton("clear"));
    steps << d->guestsText();
    tap(d->findChild<QPushButton*>(QStringLiteral("minus")));
    steps << d->guestsText();
    tap(d->keyButton("clear"));
    tap(d->findChild<QPushButton*>(QStringLiteral("plus")));
    steps << d->guestsText();
    tap(d->keyButton("0"));
    steps << d->guestsText();
    KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_7, QStringLiteral("7")));
    steps << d->guestsText();
    KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_Backspace));
    steps << d->guestsText();
    tap(d->keyButton("del"));
    steps << d->guestsText();
    EXPECT_EQ(steps, (QStringList{"", "1", "1", "10", "107", "10", "1"}));
    tap(d->keyButton("clear"));
    tap(d->keyButton("0"));
    tap(d->confirmButton());
    EXPECT_TRUE(waitFor([this] { return lastToasts().contains(QStringLiteral("请选择人数")); })) << lastToasts().toStdString();
    EXPECT_EQ(DialogHost::openDialogs().size(), 1);

    // Five guests charged by the hour.
    tap(d->keyButton("5"));
    chooseRowIn(d->ruleBox(), 0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(d->chosenRule(), "rr1");
    EXPECT_TRUE(d->clearRuleButton()->isVisible());
    picture("table_counts_dialog");
    tap(d->confirmButton());
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
    const OrderEntity charged = *t->masterOrderOf("rt03");
    EXPECT_EQ(charged.tableParty->counts, 5);
    EXPECT_EQ(charged.tableParty->reckonId, "rr1");
    const auto feeLine = [](const OrderEntity& o) -> std::optional<GoodsCartEntity> {
        for (const auto& l : o.cartList)
            if (l.typeEnum == QLatin1String("timeCharge"))
                return l;
        return std::nullopt;
    };
    const std::optional<GoodsCartEntity> fee = feeLine(charged);
    ASSERT_TRUE(fee) << "no time-charge line: seated " << charged.tableParty->openTime.value_or(0) << ", now " << Clock::current().nowMs()
                     << ", rules " << t->reckonRules.size() << ", fee " << charged.reckonFee.value_or(-1);
    ASSERT_TRUE(waitFor([&] { return guestsButton() && guestsButton()->text() == "5/4"; }));
    TableGoodsCard* feeCard = dishCard(panel, fee->id);
    ASSERT_NE(feeCard, nullptr);
    EXPECT_EQ(feeCard->texts().value(2), Utils::numberToTimeCount(fee->number)) << "the fee's hours as hours and minutes";
    picture("table_panel_time_charge");
    ASSERT_TRUE(waitFor([&] {
        for (const Json& o : uploadsOf(QStringLiteral("orderEvent/patch")))
            if (o.value("id", std::string()) == charged.id.toStdString() && o["tableParty"].value("counts", 0) == 5 &&
                o["tableParty"].value("reckonId", Json()) == "rr1")
                return true;
        return false;
    }, 30000)) << uploadKinds().join(',').toStdString();

    // The rule shown again when the dialog reopens; its clear icon takes the fee off.
    d = openDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->guestsText(), "5");
    EXPECT_EQ(d->ruleBox()->currentText(), QStringLiteral("包间按小时计费"));
    tap(d->clearRuleButton());
    EXPECT_FALSE(d->clearRuleButton()->isVisible());
    tap(d->confirmButton());
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));
    EXPECT_FALSE(t->masterOrderOf("rt03")->tableParty->reckonId);
    EXPECT_FALSE(feeLine(*t->masterOrderOf("rt03")));
}

// The member of A03's order: "登录会员" finds one by telephone; the member button then shows the
// member in the drawer, and its remove icon takes the member off the order.
TEST_F(TableFlowTest, TheTablesMemberButtonOpensTheDrawerAndItsIconTakesTheMemberOff)
{
    TableActionPanel* panel = signedInPanelOf(QStringLiteral("rt03"));
    ASSERT_NE(panel, nullptr);
    TableController* t = TableController::find();
    ASSERT_TRUE(tapPanel(panel, "登录会员"));
    auto* picker = waitDialog<SearchMemberDialog>();
    ASSERT_NE(picker, nullptr);
    takeMember(picker, "13900000003");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([t] { return t->masterOrderOf("rt03")->memberId == QStringLiteral("mb5003"); })) << lastToasts().toStdString();
    QPushButton* member = nullptr;
    ASSERT_TRUE(waitFor([&] { return (member = panel->findChild<QPushButton*>(QStringLiteral("memberButton"))) && member->text() == "13900000003"; }));
    QTest::qWait(50);
    picture("table_panel_member");

    // The button (beside its icon): the member fetched by id, in the drawer.
    tap(member);
    MemberListDrawer* drawer = MemberListDrawer::of(panel);
    ASSERT_NE(drawer, nullptr);
    ASSERT_TRUE(waitFor([drawer] { return drawer->isOpen() && drawer->member.get().id == QStringLiteral("mb5003"); })) << lastToasts().toStdString();
    QTest::qWait(400);
    picture("table_panel_member_drawer");
    EXPECT_EQ(t->masterOrderOf("rt03")->memberId, QStringLiteral("mb5003")) << "showing the member changes nothing";
    drawer->close();
    ASSERT_TRUE(waitFor([drawer] { return !drawer->isVisible(); }));

    // The remove icon at the button's start.
    member = panel->findChild<QPushButton*>(QStringLiteral("memberButton"));
    tap(member->findChild<QPushButton*>(QStringLiteral("memberRemove")));
    ASSERT_TRUE(waitFor([t] { return !t->masterOrderOf("rt03")->memberId; })) << lastToasts().toStdString();
    EXPECT_FALSE(t->masterOrderOf("rt03")->memberSnap);
    EXPECT_TRUE(waitFor([panel] { return panel->button("登录会员") != nullptr; }));
}

// Pre-orders of A01 on their cards: the badge counts them; "取消" asks and cancels one, "出单"
// puts the next on the table's order; a placed batch's card offers "退单".
TEST_F(TableFlowTest, PreOrdersAreCancelledAndIssuedFromTheirCards)
{
    TablePage* floor = tableWithBatch(QStringLiteral("rt01"), "2", {QStringLiteral("米饭")});
    ASSERT_NE(floor, nullptr);
    MainController* c = MainController::find();
    TableController* t = TableController::find();
    const OrderEntity master = *t->masterOrderOf("rt01");
    select(floor, QStringLiteral("rt01"));
    TableActionPanel* panel = floor->panel();

    // One pre-order: "预点订单" > "预点单", a rice on the selling page, "预购下单".
    const auto preOrder = [&](const QString& goods) {
        ASSERT_TRUE(tapPanel(panel, "预点订单"));
        ASSERT_TRUE(tapPanel(panel, "预点单"));
        ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex; })) << lastToasts().toStdString();
        auto* selling = qobject_cast<GoodsPage*>(mainPage()->currentTabPage());
        ASSERT_NE(selling, nullptr);
        tapGoods(selling, goods);
        ASSERT_TRUE(waitFor([c] { return !c->state.actionOrder.get().cartList.empty(); }));
        ASSERT_TRUE(waitFor([selling] { return selling->preOrderButton()->isVisible(); }));
        tap(selling->preOrderButton());
        ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.tableTabIndex; })) << lastToasts().toStdString();
        ASSERT_TRUE(waitFor([t] { return t->state.subscribeOrderList.get().size() == 1; })) << lastToasts().toStdString();
    };
    preOrder(QStringLiteral("米饭"));
    ASSERT_FALSE(HasFatalFailure());
    select(floor, QStringLiteral("rt01"));
    QLabel* badge = nullptr;
    ASSERT_TRUE(waitFor([&] { return (badge = panel->findChild<QLabel*>(QStringLiteral("preOrderBadge"))) && badge->isVisible(); }));
    EXPECT_EQ(badge->text(), "1");
    ASSERT_TRUE(tapPanel(panel, "预点订单"));
    const auto preCard = [panel]() -> SubOrderInfo* {
        for (SubOrderInfo* s : panel->findChildren<SubOrderInfo*>())
            if (s->isVisible() && s->order().status == QLatin1String("subscribe"))
                return s;
        return nullptr;
    };
    SubOrderInfo* card = nullptr;
    ASSERT_TRUE(waitFor([&] { return (card = preCard()) != nullptr; }));
    QTest::qWait(50);
    EXPECT_NE(card->button("出单"), nullptr);
    EXPECT_NE(card->button("取消"), nullptr);
    EXPECT_EQ(card->button("退单"), nullptr);
    EXPECT_TRUE(card->texts().contains(QStringLiteral("米饭"))) << card->texts().join('|').toStdString();
    picture("table_pre_order_card");
    const QString cancelledId = card->order().id;
    tap(card->button("取消"));
    auto* ask = waitDialog<PublicConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->findChild<QLabel*>(QStringLiteral("message"))->text(), QStringLiteral("确认取消该预点单吗？"));
    EXPECT_EQ(ask->findChild<DialogHeaderBar*>()->title(), QStringLiteral("取消"));
    tap(ask->confirmButton());
    ASSERT_TRUE(waitFor([t] { return t->state.subscribeOrderList.get().empty(); })) << lastToasts().toStdString();
    EXPECT_TRUE(waitFor([panel] { return panel->texts().contains(QStringLiteral("没有出单前，不会推送厨打和计费")); })) << panel->texts().join('|').toStdString();
    EXPECT_FALSE(panel->findChild<QLabel*>(QStringLiteral("preOrderBadge")));
    const auto statusOf = [](const QString& id) {
        const auto rows = SqlDatabase::current().connection().query(QStringLiteral("SELECT status FROM subOrders WHERE id = ?"), {id.toStdString()});
        return rows.size() == 1 ? QString::fromStdString(rows[0]["status"].get<std::string>()) : QString();
    };
    EXPECT_EQ(statusOf(cancelledId), "cancelled");

    // The next one issued: its rice joins the table's order.
    preOrder(QStringLiteral("米饭"));
    ASSERT_FALSE(HasFatalFailure());
    select(floor, QStringLiteral("rt01"));
    ASSERT_TRUE(tapPanel(panel, "预点订单"));
    ASSERT_TRUE(waitFor([&] { return (card = preCard()) != nullptr && card->button("出单"); }));
    QTest::qWait(50);
    const QString issuedId = card->order().id;
    tap(card->button("出单"));
    ASSERT_TRUE(waitFor([t] { return t->state.subscribeOrderList.get().empty(); })) << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([t] {
        double rice = 0;
        for (const auto& l : t->masterOrderOf("rt01")->cartList)
            if (l.name == QStringLiteral("米饭"))
                rice += l.number;
        return rice == 2;
    })) << lastToasts().toStdString();
    EXPECT_EQ(statusOf(issuedId), "closed");

    // "订单记录": the placed batches, each with "退单".
    ASSERT_TRUE(tapPanel(panel, "订单记录"));
    ASSERT_TRUE(waitFor([&] {
        int refundable = 0;
        for (SubOrderInfo* s : panel->findChildren<SubOrderInfo*>())
            refundable += s->isVisible() && s->button("退单") ? 1 : 0;
        return refundable == 2;
    })) << panel->texts().join('|').toStdString();
    picture("table_sub_order_cards");
    EXPECT_EQ(t->masterOrderOf("rt01")->id, master.id);

    // A third one, issued at another till of the shop while its card is still shown here: its
    // "取消" cancels nothing, says so, and the card goes.
    preOrder(QStringLiteral("米饭"));
    ASSERT_FALSE(HasFatalFailure());
    select(floor, QStringLiteral("rt01"));
    ASSERT_TRUE(tapPanel(panel, "预点订单"));
    ASSERT_TRUE(waitFor([&] { return (card = preCard()) != nullptr && card->button("取消"); }));
    const OrderEntity elsewhere = card->order();
    Json issued = elsewhere.toJson();
    issued["status"] = "closed";
    backend->post(QStringLiteral("sync"), Json{{"event", "deviceDataSyncEvent"}, {"type", "deviceSubOrderEvent"}, {"route", "closed"}, {"content", issued}});
    ASSERT_TRUE(waitFor([&] { return statusOf(elsewhere.id) == QLatin1String("closed"); })) << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([&] { return (card = preCard()) != nullptr && card->order().id == elsewhere.id; })) << "still on its card";
    tap(card->button("取消"));
    ask = waitDialog<PublicConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    tap(ask->confirmButton());
    ASSERT_TRUE(waitFor([&] { return lastToasts().contains(QStringLiteral("该预点单已处理")); })) << lastToasts().toStdString();
    EXPECT_TRUE(waitFor([t] { return t->state.subscribeOrderList.get().empty(); }));
    EXPECT_EQ(statusOf(elsewhere.id), "closed") << "issued stays issued";
    EXPECT_TRUE(waitFor([&] { return preCard() == nullptr; }));
    picture("table_pre_order_issued_elsewhere");
    for (const Json& u : backend->get(QStringLiteral("uploads")))
        EXPECT_FALSE(u["content"].is_object() && u["content"].value("id", std::string()) == elsewhere.id.toStdString() &&
                     u["content"].value("status", std::string()) == "cancelled")
            << "no cancellation of it reached the backend";
}

