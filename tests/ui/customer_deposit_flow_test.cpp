// On-account customers and deposit vouchers as a cashier meets them, on the real screens against
// the stand-in backend: a customer found by telephone, open entries ticked and settled behind a
// manager, a new company customer; a new voucher for a member with tapped and weighed goods, its
// redemption with the pick-up receipt on the shop's receipt printer, and abandoning a voucher.
#include "components/members/add_customer_dialog.h"
#include "components/members/add_deposit_dialog.h"
#include "components/members/deposit_goods_card.h"
#include "components/members/deposit_info_dialog.h"
#include "components/members/deposit_verify_dialog.h"
#include "components/members/search_member_dialog.h"
#include "components/shared/category_tab_bar.h"
#include "components/shared/keypad/digit_keypad.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/refresh_list_view.h"
#include "components/sign_in/auth_check_password_dialog.h"
#include "controller/members/customer_account_list_controller.h"
#include "controller/members/deposit_manage_controller.h"
#include "page/cashier/main_drawer.h"
#include "page/cashier/main_side_bar.h"
#include "page/members/customer_account_list_page.h"
#include "page/members/deposit_manage_page.h"
#include "support/print_devices.h"
#include "ui/till_flow_env.h"
#include "utils/async_utils.h"
#include "utils/gbk_codec.h"
#include <QCheckBox>
#include <QDateTime>
#include <QRegularExpression>
#include <QToolButton>
#include <tuple>

namespace {
// Strips markup so that label texts can be compared as the cashier reads them: "a<b>2</b>" becomes
// "a2". The argument is copied first because remove() edits the string in place. Entities such as
// "&amp;" are left as they are.
QString plain(const QString& html) { return QString(html).remove(QRegularExpression(QStringLiteral("<[^>]*>"))); }

// Fixture for both flows. It adds a receipt printer sink to the till environment, along with
// helpers that act on the dialog now open. The helpers containing ASSERT macros return void, as
// those macros require, and a fatal failure in one ends the helper but not the test that called
// it. The test then runs on to its own next assertion.
class CustomerDepositFlowTest : public TillFlowEnv {
protected:
    void SetUp() override
    {
        TillFlowEnv::SetUp();
        // A skip or fatal failure in the base set-up returns from that function alone, so it has
        // to be asked for here before anything relies on the environment.
        if (IsSkipped() || HasFatalFailure())
            return;
        // the shop's receipt printer is this sink
        pointPrinterAt("rdev01", receipts.port());
    }
    // The cashier screen built again at another window size.
    void resizeTill(QSize size)
    {
        // Walks back until the cashier screen is current. The loop has no other exit, so "/main"
        // must lie somewhere behind the current route. Callers open their page again afterwards
        // and must not go on using page, dialog or controller pointers taken before the rebuild.
        while (nav->currentRoute() != QLatin1String("/main"))
            nav->back();
        ASSERT_NE(rebuildAt(size), nullptr);
        ASSERT_EQ(app->window()->size(), size);
    }
    void keypad(DigitKeypad* k, const QString& digits)
    {
        // Each character is looked up as a key label and tapped singly, so the text may hold only
        // characters this keypad has a key for.
        for (QChar d : digits)
            tap(k->keyButton(QString(d)));
    }
    template <class T> T* topDialog() const
    {
        // The last entry is the dialog on top. The empty check must come before last(), which may
        // not be called on an empty list; a top dialog with another content type also gives null.
        const auto open = DialogHost::openDialogs();
        return open.isEmpty() ? nullptr : qobject_cast<T*>(open.last()->content());
    }
    // Returns the requests the backend has logged for a path, oldest first, so back() is the
    // newest. The log keeps growing during a test, which is why callers compare counts or take the
    // last entry. The path goes into the query string without escaping.
    Json calls(const QString& path) { return backend->get(QStringLiteral("http-calls?path=") + path); }
    void confirmAndAuthorise()
    {
        // Two dialogs come one after the other: the question first, and the password dialog only
        // once it has been confirmed. Waiting for each in turn keeps the second tap from landing
        // before its dialog exists.
        auto* ask = waitDialog<PublicConfirmDialog>();
        ASSERT_NE(ask, nullptr);
        tap(ask->confirmButton());
        auto* auth = waitDialog<AuthCheckPasswordDialog>();
        ASSERT_NE(auth, nullptr) << "a clerk without the right asks for a manager";
        auth->codeField()->lineEdit()->setText("001");
        auth->passwordField()->lineEdit()->setText("888888");
        tap(auth->confirmButton());
    }

    // Belongs to the fixture, and GoogleTest builds a new fixture for each test, so a job found
    // here was printed during the current test.
    PrinterSink receipts;
};

// One continuous session whose steps build on each other: the customer left on show by one search
// is what the next step checks against, and the entries settled midway stay settled. Moving a
// block means checking which customer and which ticks it starts from.
TEST_F(CustomerDepositFlowTest, AnOnAccountCustomerIsFoundTickedSettledAndAdded)
{
    // A customer whose two open entries are 0.1 and 0.2.
    const qint64 now = Clock::current().nowMs();
    // The list is read, extended and written back whole, so the customers already there remain.
    // This happens before sign-in, so the till starts with the added customer in place.
    Json customers = backend->get(QStringLiteral("data/s1001/customers"));
    customers.push_back({{"id", "rcu09"}, {"code", "KH009"}, {"type", "O"}, {"name", "零头客户"}, {"telephone", "13700000009"}, {"status", 1}});
    backend->control(QStringLiteral("PUT"), QStringLiteral("data/s1001/customers"), customers);
    Json entries = backend->get(QStringLiteral("data/s1001/customerEntries"));
    // The entries are dated two hours and one hour back (7200000 and 3600000 ms). The amounts are
    // picked for their sum: as doubles 0.1 + 0.2 gives 0.30000000000000004, which the selection
    // line must show as 0.30. Both point to order or0003, which the order panel opens near the
    // end.
    for (const auto& [id, amount, at] : {std::tuple{"rce91", 0.1, now - 7200000}, std::tuple{"rce92", 0.2, now - 3600000}})
        entries.push_back({{"id", id}, {"familiarizeId", "rcu09"}, {"totalAmount", amount}, {"amount", amount}, {"orderId", "or0003"},
                           {"status", "unSettle"}, {"settleStatus", 0}, {"createdAt", at}, {"updatedAt", at}});
    backend->control(QStringLiteral("PUT"), QStringLiteral("data/s1001/customerEntries"), entries);

    // 李静 may only settle sales.
    ASSERT_NE(signInAndOpen(0, QStringLiteral("13800000001")), nullptr);
    auto* page = openFromDrawer<CustomerAccountListPage>("customerAccount", "/customer-account");
    ASSERT_NE(page, nullptr);
    auto* c = CustomerAccountListController::find();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(page->cardShown());
    EXPECT_FALSE(page->settleButton()->isEnabled());
    picture(QStringLiteral("customer_account_empty"));

    // The decimal customer: 0.1 + 0.2 is 0.30.
    keypad(page->keypad(), QStringLiteral("13700000009"));
    // Ticks may be tapped only after the look-up has filled the list, so the presence of a row's
    // box is the signal to go on.
    ASSERT_TRUE(waitFor([page] { return page->tickBox(QStringLiteral("rce92")) != nullptr; })) << lastToasts().toStdString();
    tap(page->tickBox(QStringLiteral("rce91")));
    tap(page->tickBox(QStringLiteral("rce92")));
    EXPECT_EQ(plain(page->selectionLine()->text()), QStringLiteral("已选择2项,共计0.30"));

    // Twelve digits typed within the second: the look-up runs on them, finds nobody and says so;
    // the customer on show stays.
    tap(page->findChild<QToolButton*>(QStringLiteral("clearSearch")));
    // The first eleven of these digits are the number of the customer on show, 13700000009, and
    // the twelfth is an extra 1. The request log is therefore asked for the full twelve digits,
    // and exactly one look-up is expected for them.
    keypad(page->keypad(), QStringLiteral("137000000091"));
    ASSERT_TRUE(waitFor([this] { return toastSink->toasts.contains(QStringLiteral("info: 没有找到客户信息")); })) << lastToasts().toStdString();
    EXPECT_TRUE(calls(QStringLiteral("/netty/shop-familiarize/get-by-telephone/137000000091")).size() == 1u);
    EXPECT_EQ(page->cardTexts().value(0), QStringLiteral("客户名称:零头客户"));
    picture(QStringLiteral("customer_account_not_found"));

    // The demo customer: another customer empties the ticks; its settled entry cannot be ticked.
    tap(page->findChild<QToolButton*>(QStringLiteral("clearSearch")));
    // An empty search field shows its prompt as its own text. Waiting for the prompt proves the
    // field was cleared before new digits go in; the exact comparison after typing then proves
    // that the prompt has gone and no old digit is left.
    EXPECT_TRUE(waitFor([page] { return page->searchField()->text().contains(QStringLiteral("请输入会员手机号或编号")); }, 3000))
        << page->searchField()->text().toStdString() << " / " << c->searchText.get().toStdString();
    keypad(page->keypad(), QStringLiteral("13700000001"));
    EXPECT_EQ(page->searchField()->text(), QStringLiteral("13700000001"));
    // The previous customer was given two entries, so three rows together with a visible card mean
    // that the new customer's data has arrived.
    ASSERT_TRUE(waitFor([page] { return page->list()->rowCount() == 3 && page->cardShown(); })) << lastToasts().toStdString();
    // Of the total 738.00, 528.00 is still open, which leaves 210.00 settled. The same 528.00 must
    // come back below as the sum of the ticks on rce01 and rce02.
    EXPECT_EQ(page->cardTexts(), (QStringList{"客户名称:周经理", "手机号码:13700000001", "待结算528.00", "总金额738.00"}));
    EXPECT_EQ(plain(page->selectionLine()->text()), QStringLiteral("已选择0项,共计0.00"));
    // A customer is no member: its total opens no member records.
    tap(page->findChild<QWidget*>(QStringLiteral("totalAmount")));
    // Pending events are run first, so that a dialog opened by a queued call would have appeared
    // before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());
    EXPECT_FALSE(page->tickBox(QStringLiteral("rce03"))->isEnabled());
    EXPECT_EQ(page->entryRow(QStringLiteral("rce03"))->findChild<QLabel*>(QStringLiteral("badge"))->text(), QStringLiteral("已结算"));
    EXPECT_TRUE(page->tickBox(QStringLiteral("rce01"))->isEnabled());
    tap(page->tickBox(QStringLiteral("rce01")));
    tap(page->tickBox(QStringLiteral("rce02")));
    EXPECT_EQ(plain(page->selectionLine()->text()), QStringLiteral("已选择2项,共计528.00"));
    EXPECT_TRUE(page->settleButton()->isEnabled());
    picture(QStringLiteral("customer_account_ticked"));

    // The order behind an entry, read-only at the side.
    tap(page->orderLink(QStringLiteral("rce01")));
    ASSERT_TRUE(waitFor([page] { return page->orderPanel() != nullptr; })) << lastToasts().toStdString();
    picture(QStringLiteral("customer_account_order"));
    page->closeOrderPanel();

    // "去结算": a manager authorises, the two entries are settled, the list is read again.
    const size_t patchesBefore = calls(QStringLiteral("/netty/order-familiarize/log/batch-to-pay")).size();
    tap(page->settleButton());
    // Checked before the confirmation is answered: the button has to be off from the tap itself,
    // or a second tap could start a second settlement.
    EXPECT_FALSE(page->settleButton()->isEnabled()) << "inert while the settlement runs";
    confirmAndAuthorise();
    ASSERT_TRUE(waitFor([this] { return toastSink->toasts.contains(QStringLiteral("success: 结算成功")); })) << lastToasts().toStdString();
    const Json patches = calls(QStringLiteral("/netty/order-familiarize/log/batch-to-pay"));
    ASSERT_EQ(patches.size(), patchesBefore + 1);
    // The whole body is compared, so an additional field, a missing entry or a different order of
    // the ids fails the test.
    EXPECT_EQ(patches.back()["body"], (Json{{"ids", Json::array({"rce01", "rce02"})}, {"familiarizeId", "rcu01"}}));
    // The box is looked up again on every poll, because reloading the list may replace the row; a
    // pointer kept from before could be stale, and for a moment there may be no row at all.
    ASSERT_TRUE(waitFor([page] { return page->tickBox(QStringLiteral("rce01")) && !page->tickBox(QStringLiteral("rce01"))->isEnabled(); }));
    EXPECT_EQ(page->entryRow(QStringLiteral("rce02"))->findChild<QLabel*>(QStringLiteral("badge"))->text(), QStringLiteral("已结算"));
    EXPECT_EQ(plain(page->selectionLine()->text()), QStringLiteral("已选择0项,共计0.00"));

    // A tick left on one customer does not follow the search to another.
    tap(page->findChild<QToolButton*>(QStringLiteral("clearSearch")));
    keypad(page->keypad(), QStringLiteral("13700000009"));
    ASSERT_TRUE(waitFor([page] { return page->tickBox(QStringLiteral("rce91")) != nullptr; }));
    tap(page->tickBox(QStringLiteral("rce91")));
    EXPECT_EQ(plain(page->selectionLine()->text()), QStringLiteral("已选择1项,共计0.10"));
    // hardware keys: Backspace twice, then the last two digits of the other customer
    for (int i = 0; i < 2; ++i)
        KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_Backspace));
    // Qt numbers its digit keys consecutively, so '2' - '0' added to Key_0 gives Key_2. The text
    // is passed as well, as a real key press would carry it.
    for (const char* d : {"0", "2"})
        KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_0 + (d[0] - '0'), QString::fromLatin1(d)));
    EXPECT_EQ(c->searchText.get(), QStringLiteral("13700000002"));
    ASSERT_TRUE(waitFor([page] { return page->tickBox(QStringLiteral("rce04")) != nullptr; }));
    EXPECT_EQ(plain(page->selectionLine()->text()), QStringLiteral("已选择0项,共计0.00"));
    EXPECT_FALSE(page->tickBox(QStringLiteral("rce04"))->isChecked());

    // "添加熟客" as a company: a number already taken is refused with the backend's reason and the
    // dialog keeps what was typed; a new one is posted as kind "P" and shown a second later.
    tap(page->addButton());
    auto* add = waitDialog<AddCustomerDialog>();
    ASSERT_NE(add, nullptr);
    // Choosing the company kind makes the company name a required field. Confirming the empty form
    // must mark all three required fields, while the remark stays optional.
    tap(add->kindButton(true));
    tap(add->confirmButton());
    EXPECT_EQ(add->errors(), (QSet<QString>{"phone", "name", "companyName"}));
    add->field("companyName")->setText(QStringLiteral("江畔贸易有限公司"));
    add->field("name")->setText(QStringLiteral("孙经理"));
    // This number belongs to the customer found just before, which is what provokes the refusal.
    add->field("phone")->setText(QStringLiteral("13700000002"));
    add->field("remark")->setText(QStringLiteral("季度结"));
    picture(QStringLiteral("customer_add_dialog"));
    tap(add->confirmButton());
    // Waits for any error toast instead of the expected one, so that a different reason shows up
    // at once in the next check's message and not as a timeout.
    ASSERT_TRUE(waitFor([this] { return toastSink->toasts.filter(QStringLiteral("error: ")).size() > 0; }));
    EXPECT_TRUE(lastToasts().contains(QStringLiteral("error: 号码已注册"))) << lastToasts().toStdString();
    EXPECT_EQ(topDialog<AddCustomerDialog>(), add) << "a refusal leaves the dialog open";
    EXPECT_EQ(add->field("name")->text(), QStringLiteral("孙经理"));
    // Any 11 characters are a telephone to the dialog, letters too: the search finds it all the same.
    add->field("phone")->setText(QStringLiteral("0731KH00088"));
    tap(add->confirmButton());
    ASSERT_TRUE(waitFor([this] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
    // The refused attempt used the same path, so the newest call is the one that created the
    // customer.
    const Json posted = calls(QStringLiteral("/netty/shop-familiarize")).back()["body"];
    EXPECT_EQ(posted["type"], "P");
    EXPECT_EQ(posted["companyName"], "江畔贸易有限公司");
    EXPECT_EQ(posted["telephone"], "0731KH00088");
    // The dialog hands the new number to the page's search, so the customer is shown through the
    // ordinary look-up.
    EXPECT_EQ(c->searchText.get(), QStringLiteral("0731KH00088"));
    ASSERT_TRUE(waitFor([page] { return page->cardTexts().value(0) == QStringLiteral("客户名称:孙经理"); })) << lastToasts().toStdString();
    picture(QStringLiteral("customer_account_new_customer"));

    // The same screens at the till's smaller size.
    resizeTill(QSize(1366, 768));
    page = openFromDrawer<CustomerAccountListPage>("customerAccount", "/customer-account");
    ASSERT_NE(page, nullptr);
    keypad(page->keypad(), QStringLiteral("13700000009"));
    ASSERT_TRUE(waitFor([page] { return page->tickBox(QStringLiteral("rce92")) != nullptr; }));
    tap(page->tickBox(QStringLiteral("rce92")));
    picture(QStringLiteral("customer_account_ticked"));
    tap(page->orderLink(QStringLiteral("rce92")));
    ASSERT_TRUE(waitFor([page] { return page->orderPanel() != nullptr; }));
    picture(QStringLiteral("customer_account_order"));
    page->closeOrderPanel();
    tap(page->addButton());
    add = waitDialog<AddCustomerDialog>();
    ASSERT_NE(add, nullptr);
    tap(add->kindButton(true));
    picture(QStringLiteral("customer_add_dialog"));
    DialogHost::cancel(add);
}
// The voucher made in the first half is the one redeemed in the second, linked by the id the till
// sent and the code the backend holds for it. Voucher 600001 has to stay waiting until the last
// block, since a voucher in another state offers no abandon button.
TEST_F(CustomerDepositFlowTest, AVoucherIsMadeRedeemedWithItsReceiptAndAnotherAbandoned)
{
    // 卤牛肉 is sold by weight in this shop.
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/goods"),
                     Json{{"id", "rg16"}, {"fields", {{"typeEnum", "weight"}, {"unitName", "斤"}}}});
    ASSERT_NE(signInAndOpen(0, QStringLiteral("13800000001")), nullptr);
    auto* page = openFromDrawer<DepositManagePage>("depositManage", "/deposit/manage");
    ASSERT_NE(page, nullptr);
    auto* c = DepositManageController::find();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(waitFor([page] { return page->card(QStringLiteral("600001")) && page->card(QStringLiteral("600002")); })) << lastToasts().toStdString();
    // The texts come in a fixed order: state at 0, depositor at 1, summary at 4, and button labels
    // from 5 on. Comparing everything from position 5 therefore also proves that no further button
    // is there.
    const QStringList waiting = DepositManagePage::cardTexts(page->card(QStringLiteral("600001")));
    EXPECT_EQ(waiting.value(0), QStringLiteral("待核销"));
    EXPECT_EQ(waiting.value(1), QStringLiteral("寄存人:陈思远"));
    EXPECT_EQ(waiting.value(4), QStringLiteral("概要:桂花米酒"));
    EXPECT_EQ(waiting.mid(5), (QStringList{"详情", "废弃"}));
    EXPECT_EQ(DepositManagePage::cardTexts(page->card(QStringLiteral("600002"))).mid(5), QStringList{"详情"}) << "only a waiting voucher is abandoned";
    picture(QStringLiteral("deposit_manage"));

    // "详情" of the collected voucher.
    tap(page->card(QStringLiteral("600002"))->findChild<QPushButton*>(QStringLiteral("info")));
    auto* info = waitDialog<DepositInfoDialog>();
    ASSERT_NE(info, nullptr);
    const QStringList infoTexts = info->texts();
    for (const char* t : {"已核销", "寄  存  人:陈思远 13900000001", "江畔纯生啤酒", "x6", "60.00"})
        EXPECT_TRUE(infoTexts.contains(QString::fromUtf8(t))) << t << " in " << infoTexts.join('|').toStdString();
    picture(QStringLiteral("deposit_info_dialog"));
    DialogHost::cancel(info);

    // "新增寄存": a member through the picker, one goods tapped twice, a weighed one weighed twice.
    tap(page->addButton());
    auto* add = waitDialog<AddDepositDialog>();
    ASSERT_NE(add, nullptr);
    // The result is kept instead of asserted at once, so that the picture is taken even when the
    // goods fail to appear.
    const bool tiles = waitFor([add] { return add->tile(QStringLiteral("米饭")) != nullptr; });
    picture(QStringLiteral("deposit_add_dialog_open"));
    ASSERT_TRUE(tiles) << c->state.goodsList.get().size();
    EXPECT_EQ(add->memberText()->text(), QStringLiteral("请选择"));
    tap(add->memberRow());
    auto* picker = waitDialog<SearchMemberDialog>();
    ASSERT_NE(picker, nullptr);
    for (QChar d : QStringLiteral("13900000001"))
        tap(picker->keyboard()->keyButton(QString(d)));
    tap(picker->keyboard()->keyButton(QStringLiteral("enter")));
    ASSERT_TRUE(waitFor([picker] { return !picker->results().empty(); })) << lastToasts().toStdString();
    // The pick is started without waiting for it to finish; the following wait watches for its
    // effect, the member's number in the dialog.
    spawn(picker->pick(picker->results().front().id.value_or(QString())), "pick");
    ASSERT_TRUE(waitFor([add] { return add->memberText()->text() == QStringLiteral("13900000001"); })) << lastToasts().toStdString();
    // Reads the cart as one string per line, such as "米饭 x2 ¥4". It captures the variable add by
    // reference, so once add is pointed at a later dialog the same lambda reads that dialog's
    // cart.
    auto lines = [&add] {
        QStringList out;
        for (DepositGoodsCard* card : add->cartCards())
            out << card->findChild<QLabel*>(QStringLiteral("name"))->text() + " x" + card->control(QStringLiteral("quantity"))->text() + " " + card->totalText();
        return out;
    };
    // Two taps on the same goods must raise the quantity on one line, not add a second line.
    tap(add->tile(QStringLiteral("米饭")));
    tap(add->tile(QStringLiteral("米饭")));
    ASSERT_TRUE(waitFor([&] { return lines() == QStringList{"米饭 x2 ¥4"}; })) << lines().join(',').toStdString();
    // Both weights must add up on one line: 0.5 + 0.25 = 0.75, and 28.5 for 0.75 makes 38 a unit.
    // These fractions are exact in binary, so the posted quantity can later be compared for
    // equality.
    for (double kg : {0.5, 0.25}) {
        tap(add->tile(QStringLiteral("卤牛肉")));
        auto* weight = waitDialog<GoodsWeightDialog>();
        ASSERT_NE(weight, nullptr) << "every tap on weighed goods weighs";
        WeightService::to()->report(kg);
        if (kg == 0.5)
            picture(QStringLiteral("deposit_weight_dialog"));
        weight->onKey(QStringLiteral("enter"));
        // Only the voucher dialog may be left before the next round; otherwise the next wait could
        // pick up the weight dialog that is just closing.
        ASSERT_TRUE(waitFor([this] { return DialogHost::openDialogs().size() == 1; }));
    }
    ASSERT_TRUE(waitFor([&] { return lines() == (QStringList{"米饭 x2 ¥4", "卤牛肉 x0.75 ¥28.5"}); })) << lines().join(',').toStdString();
    tap(add->monthChip(6));
    EXPECT_EQ(c->state.storeMonth.get(), 6);
    picture(QStringLiteral("deposit_add_dialog"));
    tap(add->confirmButton());
    ASSERT_TRUE(waitFor([this] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
    // The path ends in an id the till chose itself, which the test does not know yet, so a
    // wildcard stands in its place and the id is read from the body.
    const Json storeIns = calls(QStringLiteral("/netty/user-stockpile-record/store-in/*"));
    ASSERT_EQ(storeIns.size(), 1u);
    const Json stored = storeIns.back()["body"];
    ASSERT_TRUE(stored.is_object());
    const QString id = QString::fromStdString(stored["id"].get<std::string>());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(stored["storeMonth"], 6);
    EXPECT_EQ(stored["memberId"], "mb5001");
    EXPECT_EQ(stored["shopId"], "s1001");
    ASSERT_EQ(stored["productList"].size(), 2u);
    EXPECT_EQ(stored["productList"][0]["number"], 2);
    EXPECT_EQ(stored["productList"][1]["number"], 0.75);
    EXPECT_EQ(stored["productList"][1]["totalPrice"], 28.5);
    // The code to type at redemption is not in the posted body, so it is looked up in the
    // backend's record with the same id. The defaults let records without either field pass
    // through the loop.
    QString code;
    for (const Json& d : backend->get(QStringLiteral("data/s1001/deposits")))
        if (d.value("id", std::string()) == id.toStdString())
            code = QString::fromStdString(d.value("showCode", std::string()));
    ASSERT_FALSE(code.isEmpty());
    ASSERT_TRUE(waitFor([page, code] { return page->card(code) != nullptr; })) << "the list reloads";

    // Another clerk took the goods in; 李静 hands them out, and her code is on the receipt.
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/deposits"),
                     Json{{"id", id.toStdString()}, {"fields", {{"creatorId", "c1001"}, {"operatorId", "c1001"}}}});
    tap(page->verifyButton());
    auto* verify = waitDialog<DepositVerifyDialog>();
    ASSERT_NE(verify, nullptr);
    KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_Return));
    // The end of the toast text is compared, so the message has to be the latest one.
    EXPECT_TRUE(lastToasts().endsWith(QStringLiteral("info: 请输入核销码"))) << "an empty code asks nothing";
    picture(QStringLiteral("deposit_verify_empty"));
    keypad(verify->keypad(), code);
    EXPECT_EQ(verify->code(), code);
    tap(verify->button(QStringLiteral("find")));
    ASSERT_TRUE(waitFor([verify] { return verify->shown().id.has_value(); })) << lastToasts().toStdString();
    // A found voucher swaps the buttons: finding gives way to redeeming.
    EXPECT_TRUE(verify->button(QStringLiteral("verify"))->isVisible());
    EXPECT_FALSE(verify->button(QStringLiteral("find"))->isVisible());
    picture(QStringLiteral("deposit_verify_found"));
    tap(verify->button(QStringLiteral("verify")));
    ASSERT_TRUE(waitFor([this] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
    EXPECT_TRUE(toastSink->toasts.contains(QStringLiteral("success: 核销成功")));
    // Redemption is sent under the voucher's id, not under the code that was typed.
    EXPECT_EQ(calls(QStringLiteral("/netty/user-stockpile-record/store-out/") + id).size(), 1u);
    // The dialog closes without waiting for the printer, so the job gets a long wait of its own.
    ASSERT_TRUE(waitFor([this] { return !receipts.jobs().empty(); }, 30000));
    const QByteArray receipt = receipts.jobs().back();
    // The sink holds raw printer bytes, so Chinese text is searched for in its GBK form. Digits
    // have the same bytes in GBK and Latin-1.
    EXPECT_TRUE(receipt.contains(GbkCodec::encode(QStringLiteral("核销单"))));
    EXPECT_TRUE(receipt.contains(code.toLatin1()));
    // the clerk's code follows the label once the printer has left its Chinese mode
    const QByteArray clerkLabel = GbkCodec::encode(QStringLiteral("收银员："));
    ASSERT_TRUE(receipt.contains(clerkLabel)) << GbkCodec::decode(receipt).toStdString();
    // Eight bytes leave room for control bytes ahead of the three-digit code. Searching the whole
    // receipt would prove little, since 001 or 002 may also occur inside another number.
    const QByteArray clerk = receipt.mid(receipt.indexOf(clerkLabel) + clerkLabel.size(), 8);
    EXPECT_TRUE(clerk.contains("002") && !clerk.contains("001")) << GbkCodec::decode(receipt).toStdString();
    ASSERT_TRUE(waitFor([page, code] { return DepositManagePage::cardTexts(page->card(code)).value(0) == QStringLiteral("已核销"); }));

    // The same screens at the till's smaller size, then 600001 abandoned behind a manager.
    resizeTill(QSize(1366, 768));
    page = openFromDrawer<DepositManagePage>("depositManage", "/deposit/manage");
    ASSERT_NE(page, nullptr);
    // Taken again, because the rebuild may have replaced the controller, and the tab loop below
    // polls its state.
    c = DepositManageController::find();
    ASSERT_TRUE(waitFor([page] { return page->card(QStringLiteral("600001")) != nullptr; }));
    picture(QStringLiteral("deposit_manage"));
    tap(page->card(QStringLiteral("600001"))->findChild<QPushButton*>(QStringLiteral("info")));
    info = waitDialog<DepositInfoDialog>();
    ASSERT_NE(info, nullptr);
    picture(QStringLiteral("deposit_info_dialog"));
    DialogHost::cancel(info);
    tap(page->addButton());
    add = waitDialog<AddDepositDialog>();
    ASSERT_NE(add, nullptr);
    // past the first page of goods: the search box finds it
    add->searchField()->setText(QStringLiteral("桂花"));
    // Both conditions are needed: the wanted tile being there and 米饭 being gone show that the list
    // was filtered, not merely extended.
    ASSERT_TRUE(waitFor([add] { return add->tile(QStringLiteral("桂花米酒")) != nullptr && add->tile(QStringLiteral("米饭")) == nullptr; }));
    tap(add->tile(QStringLiteral("桂花米酒")));
    // A single line also shows that the new dialog starts with an empty cart, without the goods of
    // the voucher stored earlier.
    ASSERT_TRUE(waitFor([&] { return lines().size() == 1; }));
    picture(QStringLiteral("deposit_add_dialog"));
    DialogHost::cancel(add);
    tap(page->verifyButton());
    verify = waitDialog<DepositVerifyDialog>();
    ASSERT_NE(verify, nullptr);
    // The hardware keys spell 600001, and Return does here what the find button did before.
    // Cancelling afterwards leaves the voucher waiting, as the abandonment needs.
    for (const char* d : {"6", "0", "0", "0", "0", "1"})
        KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_0 + (d[0] - '0'), QString::fromLatin1(d)));
    KeyboardService::to()->keyEventFunction(KeyEvent::down(Qt::Key_Return));
    ASSERT_TRUE(waitFor([verify] { return verify->shown().id.has_value(); })) << lastToasts().toStdString();
    picture(QStringLiteral("deposit_verify_found"));
    DialogHost::cancel(verify);

    // This pointer is good only up to the check right after the tap. Once the list has reloaded,
    // the button is looked up afresh through its card and must be gone.
    QPushButton* abandon = page->card(QStringLiteral("600001"))->findChild<QPushButton*>(QStringLiteral("abandon"));
    ASSERT_NE(abandon, nullptr);
    tap(abandon);
    EXPECT_FALSE(abandon->isEnabled()) << "inert while the abandonment runs";
    confirmAndAuthorise();
    ASSERT_TRUE(waitFor([this] { return toastSink->toasts.contains(QStringLiteral("success: 操作成功")); })) << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([page] { return DepositManagePage::cardTexts(page->card(QStringLiteral("600001"))).value(0) == QStringLiteral("已废弃"); }));
    EXPECT_EQ(page->card(QStringLiteral("600001"))->findChild<QPushButton*>(QStringLiteral("abandon")), nullptr);
    for (int tab : {1, 2, 3}) {
        page->chooseTab(tab);
        // Absence cannot be waited for directly, as it also holds while a list is still loading.
        // The loop waits until the refresh has ended, then runs pending events so that the cards
        // match the new data.
        ASSERT_TRUE(waitFor([c] { return !c->deposits.state.get().refreshing; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(page->card(QStringLiteral("600001")), nullptr) << "tab " << tab;
    }
    // Tab 0 must still list the voucher: abandoning changes its state and does not remove it.
    page->chooseTab(0);
    ASSERT_TRUE(waitFor([page] { return page->card(QStringLiteral("600001")) != nullptr; }));
}
} // namespace
