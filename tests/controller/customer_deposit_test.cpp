// On-account customers and deposit vouchers against the stand-in backend, in virtual time: the
// 1 s telephone search, ticking and settling only the shown customer's entries behind a
// confirmation and a manager, the new-customer form's record, a late refresh dropped; a new
// voucher refused without shop, member, goods or clerk and sent with its 32-digit id, the
// member filter's telephone check, redemption and abandoning.
#include "common/registry.h"
#include "controller/members/customer_account_list_controller.h"
#include "controller/members/deposit_manage_controller.h"
#include "service/core/logger_service.h"
#include "support/backend_sign_in.h"
#include "support/dev_backend.h"
#include "support/fake_cashier_dialogs.h"
#include "support/test_env.h"
#include "utils/preference_utils.h"
#include <QRegularExpression>
#include <QTest>

// Drives the customer-account and deposit controllers as a cashier would and checks what they show
// and what they send. SetUp gives each test a reset backend, a signed-in till, stored shop and
// clerk records, and scripted dialogs. A test then presses keys or runs a controller task, and
// reads the outcome from the controller's state, the toasts and the backend's record of HTTP
// calls. Two clocks are at work: the search delay runs on the virtual clock and moves only with
// advance(), while HTTP replies need real time. So a search test advances the clock first and then
// waits for the reply.
class CustomerDepositTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        backend = DevBackend::shared();
        // GTEST_SKIP returns from SetUp at once and keeps the test body from running, so nothing
        // below this check, nor any test, meets a null backend.
        if (!backend)
            GTEST_SKIP() << "stand-in backend not available";
        // The tests count calls and start from known data, such as two vouchers and three entries
        // for rcu01. What an earlier test left behind would upset both, so the reset comes before
        // any other use of the backend.
        backend->reset();
        backend->useInSettings();
        Registry::instance().put(std::make_shared<LoggerService>());
        signInAtBackend(QStringLiteral("deposit-test-mac"));
        dialogs = FakeCashierDialogs::install();
        auto& prefs = PreferenceUtils::instance();
        // The voucher test expects these values back in the request: s1001 as shopId, c1002 as
        // creatorId, and the code and name inside employeeSnap in the creator and operator
        // snapshots.
        prefs.saveMap(PreferencesKey::storeInfo, {{"id", "s1001"}, {"shopName", "测试店"}});
        prefs.saveMap(PreferencesKey::cashierInfo,
                      {{"id", "c1002"}, {"employeeSnap", {{"name", "李静"}, {"code", "002"}, {"telephone", "13800000002"}}}});
    }
    // The calls the backend got whose path holds part.
    std::vector<Json> calls(const char* part)
    {
        std::vector<Json> out;
        // The match is on a substring, so a short part also gathers longer paths:
        // "/netty/shop-familiarize" finds the look-ups by telephone too. An entry without a path
        // counts as an empty one instead of throwing.
        for (const Json& c : backend->get(QStringLiteral("http-calls")))
            if (c.value("path", std::string()).find(part) != std::string::npos)
                out.push_back(c);
        return out;
    }
    // Presses one keypad key per character, so the keypad's length limit applies and the digits
    // are appended to whatever text is already there. The virtual clock stands still meanwhile: a
    // whole number is typed in one instant and no search fires between its digits.
    void typeKeys(CustomerAccountListController* c, const QString& digits)
    {
        for (QChar d : digits)
            c->keypadKey(QString(d));
    }
    // Runs the event loop for up to 10 real seconds until f holds. It does not move the virtual
    // clock, so a search that is still pending must be released with advance() beforehand.
    bool waitFor(std::function<bool()> f) { return QTest::qWaitFor(f, 10000); }

    // Null when the backend is not available; the test is then skipped.
    DevBackend* backend = nullptr;
    FakeCashierDialogs* dialogs = nullptr;
};

TEST_F(CustomerDepositTest, TheSearchAsksOnceASecondAfterTheTextReachedElevenCharacters)
{
    auto* c = Registry::instance().put(std::make_shared<CustomerAccountListController>());
    const char* lookup = "/get-by-telephone/";
    // Ten digits start nothing.
    typeKeys(c, QStringLiteral("1370000000"));
    // Two seconds is twice the search delay, so a search wrongly started by ten digits would be
    // due by now. The short real wait then gives its request time to reach the backend before the
    // calls are counted.
    clock().advance(2000);
    QTest::qWait(50);
    EXPECT_TRUE(calls(lookup).empty());
    // Eleven, then a twelfth within the second: the pending search asks for the twelve characters,
    // and the miss says so.
    typeKeys(c, QStringLiteral("2"));
    clock().advance(500);
    typeKeys(c, QStringLiteral("9"));
    clock().advance(1000);
    ASSERT_TRUE(waitFor([this] { return toasts().toasts.contains(QStringLiteral("info: 没有找到客户信息")); }));
    ASSERT_EQ(calls(lookup).size(), 1u);
    EXPECT_TRUE(calls(lookup)[0]["path"].get<std::string>().ends_with("137000000029"));
    EXPECT_FALSE(c->state.customerInfo.get().id);
    // Back to eleven, changed again within the second: one look-up, with the later text.
    c->keypadKey(QStringLiteral("del"));
    // Each change restarts the second. The first del leaves eleven characters at 0 ms; the second
    // del and the 1 come at 600 ms. At 1599 ms there is still no new call, though a timer kept
    // from the first change would have fired at 1000 ms. The last millisecond, at 1600, releases
    // the one look-up.
    clock().advance(600);
    c->keypadKey(QStringLiteral("del"));
    typeKeys(c, QStringLiteral("1"));
    clock().advance(999);
    QTest::qWait(50);
    EXPECT_EQ(calls(lookup).size(), 1u);
    clock().advance(1);
    ASSERT_TRUE(waitFor([c] { return c->state.accountList.get().size() == 3; }));
    const auto asked = calls(lookup);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1]["path"].get<std::string>().ends_with("13700000001"));
    EXPECT_EQ(c->state.customerInfo.get().id, "rcu01");
    EXPECT_EQ(calls("/order-familiarize/page/1/size/20")[0]["query"]["familiarizeId"], "rcu01");

    // The keypad stops at 13 characters; hardware digits do not.
    typeKeys(c, QStringLiteral("4567"));
    // Eleven characters are there already, so 4 and 5 fill the text to 13 and the keys 6 and 7 are
    // ignored.
    EXPECT_EQ(c->searchText.get(), QStringLiteral("1370000000145"));
    c->typeKey(QStringLiteral("6"));
    EXPECT_EQ(c->searchText.get().size(), 14);
    c->clearSearch();
    // Backspace on an empty text is allowed and leaves it empty.
    c->backspace();
    EXPECT_EQ(c->searchText.get(), QString());
    // An unknown telephone keeps the customer on show.
    typeKeys(c, QStringLiteral("13700000099"));
    clock().advance(1000);
    ASSERT_TRUE(waitFor([this] { return toasts().toasts.contains(QStringLiteral("info: 没有找到客户信息")); }));
    EXPECT_EQ(c->state.customerInfo.get().id, "rcu01");
}

TEST_F(CustomerDepositTest, TicksSumExactlyAndASettlementSendsOnlyTheShownCustomersEntriesAfterAManager)
{
    auto* c = Registry::instance().put(std::make_shared<CustomerAccountListController>());
    // No customer shown: a refresh or a load asks nothing.
    EXPECT_TRUE(runTask(c->onMemberRefresh()));
    // With no customer the two differ in their result, though neither sends a request: the refresh
    // reports true, the load false.
    EXPECT_FALSE(runTask(c->getMemberList()));
    EXPECT_TRUE(calls("/order-familiarize/").empty());

    typeKeys(c, QStringLiteral("13700000001"));
    clock().advance(1000);
    ASSERT_TRUE(waitFor([c] { return c->state.accountList.get().size() == 3; }));
    // Holds copies taken before the settlement, keyed by id so that the ticks below do not depend
    // on the order of the list.
    std::map<QString, CustomerAccountDetailEntity> byId;
    for (const auto& e : c->state.accountList.get())
        byId[*e.id] = e;
    // A settled entry cannot be ticked.
    c->setTicked(byId["rce03"], true);
    EXPECT_TRUE(c->state.selectMap.get().empty());
    c->setTicked(byId["rce01"], true);
    c->setTicked(byId["rce02"], true);
    // rce01 is worth 400 and rce02 128: together 528, and 128 once rce01 is unticked.
    EXPECT_EQ(c->state.selectTotal.get(), 528.0);
    c->setTicked(byId["rce01"], false);
    EXPECT_EQ(c->state.selectTotal.get(), 128.0);
    // Ticked again, rce01 now stands behind rce02. The settlement body below expects the ids in
    // this order, and JSON arrays compare by order.
    c->setTicked(byId["rce01"], true);
    // 0.1 + 0.2 is 0.3 exactly.
    auto a = byId["rce01"];
    auto b = byId["rce02"];
    a.amount = 0.1;
    b.amount = 0.2;
    // EXPECT_EQ compares doubles exactly. A plain double addition gives 0.30000000000000004 and
    // would fail here.
    EXPECT_EQ(CustomerAccountListController::sumOf({a, b}), 0.3);

    // Cancelled question, then a refused manager: nothing is sent, the ticks stay.
    dialogs->confirm = {false, true};
    // The answers are used up one per dialog. The first attempt ends at the question and never
    // reaches the manager, so the second attempt meets confirm true and authorise false. The true
    // left over in authorise serves the third attempt, which is why only confirm is filled again
    // below.
    dialogs->authorise = {false, true};
    EXPECT_FALSE(runTask(c->createCustomerSettleOrder()));
    EXPECT_FALSE(runTask(c->createCustomerSettleOrder()));
    EXPECT_TRUE(calls("batch-to-pay").empty());
    EXPECT_EQ(c->state.selectMap.get().size(), 2u);

    dialogs->confirm = {true};
    EXPECT_TRUE(runTask(c->createCustomerSettleOrder()));
    const auto sent = calls("batch-to-pay");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["body"], Json::parse(R"({"ids":["rce02","rce01"],"familiarizeId":"rcu01"})"));
    EXPECT_TRUE(c->state.selectMap.get().empty());
    EXPECT_EQ(c->state.selectTotal.get(), 0.0);
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("success: 结算成功")));
    // The list is read without a wait, so the new status must already be in it when the settle
    // task ends.
    for (const auto& e : c->state.accountList.get())
        EXPECT_EQ(e.settleStatus, 1) << e.id->toStdString();

    // A tick of one customer is dropped when another is shown.
    c->clearSearch();
    typeKeys(c, QStringLiteral("13700000002"));
    clock().advance(1000);
    ASSERT_TRUE(waitFor([c] { return c->state.customerInfo.get().id == QStringLiteral("rcu02"); }));
    // The customer can be on show before the entries arrive. Without this second wait, the entry
    // ticked below could still be one of the previous customer's three.
    ASSERT_TRUE(waitFor([c] { return c->state.accountList.get().size() == 1; }));
    c->setTicked(c->state.accountList.get()[0], true);
    c->clearSearch();
    typeKeys(c, QStringLiteral("13700000001"));
    clock().advance(1000);
    ASSERT_TRUE(waitFor([c] { return c->state.customerInfo.get().id == QStringLiteral("rcu01"); }));
    EXPECT_TRUE(c->state.selectMap.get().empty());
    EXPECT_EQ(c->state.selectTotal.get(), 0.0);

    // The order behind an entry; a missing one says so.
    auto order = runTask(c->getOrderInfo(QStringLiteral("no-such-order")));
    // A failed order query comes back as an empty result together with a toast, so a caller must
    // test the result before using it.
    EXPECT_FALSE(order);
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 查询订单失败")));
}

// Two look-ups by phone in flight: the older answer, come late, is dropped; the customer shown is
// the one of the number typed last.
TEST_F(CustomerDepositTest, ALateAnswerOfAnOlderLookUpIsDropped)
{
    auto* c = Registry::instance().put(std::make_shared<CustomerAccountListController>());
    // Holds back one reply to this exact path by 1.5 real seconds; the look-up of the other number
    // is not delayed.
    backend->post(QStringLiteral("faults"), {{"path", "/netty/shop-familiarize/get-by-telephone/13700000001"}, {"delayMs", 1500}, {"times", 1}});
    typeKeys(c, QStringLiteral("13700000001"));
    clock().advance(1000);
    QTest::qWait(100); // the first look-up is asked, its answer held back
    // Keys append to the text, so the old number has to go before the new one is typed.
    c->clearSearch();
    typeKeys(c, QStringLiteral("13700000002"));
    clock().advance(1000);
    ASSERT_TRUE(waitFor([c] { return c->state.customerInfo.get().id == "rcu02"; }));
    QTest::qWait(1800); // the older answer arrives
    // Two calls show that the older look-up really went out and that its answer was ignored, not
    // that it was never asked.
    EXPECT_EQ(calls("/get-by-telephone/").size(), 2u);
    EXPECT_EQ(c->state.customerInfo.get().id, "rcu02");
    ASSERT_TRUE(waitFor([c] { return c->state.accountList.get().size() == 1; }));
    EXPECT_EQ(c->state.accountList.get()[0].familiarizeId, "rcu02");
}

// Sets the customer directly in the state, which leaves out the search and its delay, and starts
// two refreshes one after the other. Both ask for the same page path, so the delay is limited to
// one use.
TEST_F(CustomerDepositTest, ALateReplyOfAnOlderRefreshIsDropped)
{
    auto* c = Registry::instance().put(std::make_shared<CustomerAccountListController>());
    auto rcu01 = CustomerInfoEntity::fromJson({{"id", "rcu01"}});
    auto rcu02 = CustomerInfoEntity::fromJson({{"id", "rcu02"}});
    backend->post(QStringLiteral("faults"), {{"path", "/netty/order-familiarize/page/1/size/20"}, {"delayMs", 1500}, {"times", 1}});
    c->state.customerInfo = rcu01;
    auto first = c->onMemberRefresh();
    c->state.customerInfo = rcu02;
    auto second = c->onMemberRefresh();
    // The newer refresh is awaited first and the older one after it, so the list is checked only
    // when both have ended. The overtaken refresh reports false and leaves the list of rcu02 in
    // place.
    EXPECT_TRUE(runTask(second));
    EXPECT_FALSE(runTask(first));
    ASSERT_EQ(c->state.accountList.get().size(), 1u);
    EXPECT_EQ(c->state.accountList.get()[0].familiarizeId, "rcu02");
}

TEST_F(CustomerDepositTest, ANewCustomerIsSentAsTypedAndARefusalIsShown)
{
    auto* c = Registry::instance().put(std::make_shared<CustomerAccountListController>());
    // One filling of the form and the set of field names that customerErrors must flag for it.
    struct Case {
        const char* phone;
        const char* name;
        const char* company;
        bool isCompany;
        QSet<QString> errors;
    };
    // Only the length of the telephone counts: 10 and 12 characters are flagged, while the 11
    // characters of 1370000005a pass despite the letter. A name of two spaces passes as well. The
    // company name is required only when isCompany is set.
    const Case cases[] = {
        {"", "", "", true, {"phone", "name", "companyName"}},
        {"1370000005", "甲", "", false, {"phone"}},
        {"137000000512", "甲", "", false, {"phone"}},
        {"1370000005a", "  ", "", false, {}},
        {"13700000051", "甲", "", true, {"companyName"}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CustomerAccountListController::customerErrors(k.phone, k.name, k.company, k.isCompany), k.errors) << k.phone;

    // A person never carries a company name.
    const Json person = CustomerAccountListController::newCustomer("13700000051", "甲", "甲公司", "", false).toJson();
    // Type O is a person; the company further down is sent as P. The company name passed in is
    // dropped to null, while the empty remark stays an empty string.
    EXPECT_EQ(person["type"], "O");
    EXPECT_TRUE(person["companyName"].is_null());
    EXPECT_EQ(person["remark"], "");
    EXPECT_EQ(person["unSettleAmount"], 0.0);

    EXPECT_TRUE(runTask(c->addCustomer(CustomerInfoEntity::fromJson(
        CustomerAccountListController::newCustomer("13700000052", " 乙 ", "乙公司", "备注", true).toJson()))));
    // Read before the clock moves on. The look-up that follows a successful add has a path that
    // also contains this part, and would then be the last call in place of the posted record.
    const auto posted = calls("/netty/shop-familiarize");
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back()["body"]["type"], "P");
    EXPECT_EQ(posted.back()["body"]["name"], " 乙 ");
    EXPECT_EQ(posted.back()["body"]["companyName"], "乙公司");
    // A successful add puts the new telephone into the search text, and the ordinary search shows
    // the new customer a second later.
    EXPECT_EQ(c->searchText.get(), "13700000052");
    clock().advance(1000);
    ASSERT_TRUE(waitFor([c] { return c->state.customerInfo.get().telephone == QStringLiteral("13700000052"); }));

    // The same telephone again: refused with the backend's reason; an answer without the new id.
    EXPECT_FALSE(runTask(c->addCustomer(CustomerAccountListController::newCustomer("13700000052", "乙", "", "", false))));
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("error: 号码已注册"));
    // HTTP status and body code both report success here, so the refusal has to come from the data
    // field alone.
    backend->post(QStringLiteral("faults"), {{"path", "/netty/shop-familiarize"}, {"status", 200}, {"body", {{"code", 200}, {"data", ""}}}, {"times", 1}});
    EXPECT_FALSE(runTask(c->addCustomer(CustomerAccountListController::newCustomer("13700000053", "丙", "", "", false))));
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("error: 添加失败"));
}

TEST_F(CustomerDepositTest, ANewVoucherIsRefusedUntilItsFormIsCompleteThenSentWithItsOwnId)
{
    auto* d = Registry::instance().put(std::make_shared<DepositManageController>());
    // The controller loads its list without being asked. Waiting for that load gives the two
    // vouchers from which the third is counted at the end.
    ASSERT_TRUE(waitFor([d] { return d->deposits.state.get().loaded; }));
    EXPECT_EQ(d->state.depositList.get().size(), 2u);
    d->initData();
    auto& prefs = PreferenceUtils::instance();
    const GoodsInfoEntity wine = GoodsInfoEntity::fromJson(
        {{"id", "rg32"}, {"name", "桂花米酒"}, {"typeEnum", "normal"}, {"skuList", {{{"id", "rs321"}, {"salePrice", 28.0}}}}});

    // The checks in their order; none sends anything.
    struct Step {
        std::function<void()> change;
        const char* refusal;
    };
    // Kept because the last step overwrites the clerk with a record that has only an id; it is put
    // back before the voucher is sent.
    const Json clerk = *prefs.getMap(PreferencesKey::cashierInfo);
    // The steps build on each other, so their order matters. Each one mends what caused the
    // refusal before it and so uncovers the next check: no shop, a shop without id, no member, no
    // goods, and last a clerk without employeeSnap. Moving a step would let an earlier check
    // answer in its place.
    const Step steps[] = {
        {[&] { prefs.removeKey(PreferencesKey::storeInfo); }, "店铺信息错误"},
        {[&] { prefs.saveMap(PreferencesKey::storeInfo, {{"shopName", "测试店"}}); }, "店铺信息错误"},
        {[&] { prefs.saveMap(PreferencesKey::storeInfo, {{"id", "s1001"}}); }, "请选择绑定会员"},
        {[&] { d->state.member = MemberInfoEntity::fromJson({{"id", "mb5001"}, {"userId", "u5001"}, {"name", "陈思远"}, {"telephone", "13900000001"}}); },
         "请选择寄存商品"},
        {[&] { runTask(d->pickGoods(wine)); runTask(d->pickGoods(wine)); prefs.saveMap(PreferencesKey::cashierInfo, {{"id", "c1002"}}); },
         "店员信息错误"},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_FALSE(runTask(d->createDepositInfo()));
        EXPECT_EQ(toasts().toasts.last(), QStringLiteral("error: ") + QString::fromUtf8(s.refusal));
    }
    EXPECT_TRUE(calls("store-in").empty());
    // Picking the same goods twice raises one line to 2 instead of adding a second line, and the
    // refused attempt leaves the cart as it was.
    ASSERT_EQ(d->state.cartList.get().size(), 1u);
    EXPECT_EQ(d->state.cartList.get()[0].number.toDouble(), 2);

    prefs.saveMap(PreferencesKey::cashierInfo, clerk);
    d->setStoreMonth(13); // not offered
    d->setStoreMonth(6);
    EXPECT_TRUE(runTask(d->createDepositInfo()));
    const auto sent = calls("store-in");
    ASSERT_EQ(sent.size(), 1u);
    const QString path = QString::fromStdString(sent[0]["path"].get<std::string>());
    const Json& body = sent[0]["body"];
    // The id is 32 lowercase hex digits without dashes at the very end of the path, and the body
    // must carry the same id.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/store-in/[0-9a-f]{32}$")).match(path).hasMatch()) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QString::fromStdString(body["id"].get<std::string>())));
    EXPECT_EQ(body["shopId"], "s1001");
    EXPECT_EQ(body["memberId"], "mb5001");
    EXPECT_EQ(body["userId"], "u5001");
    EXPECT_EQ(body["storeMonth"], 6);
    EXPECT_EQ(body["creatorId"], "c1002");
    EXPECT_EQ(body["creatorSnap"]["code"], "002");
    EXPECT_EQ(body["operatorSnap"]["name"], "李静");
    EXPECT_EQ(body["productList"][0]["number"], 2);
    // Two bottles at 28.0 make 56.0.
    EXPECT_EQ(body["productList"][0]["totalPrice"], 56.0);
    EXPECT_TRUE(body["showCode"] == "" && body["expiredAt"].is_null());
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("success: 操作成功"));
    // The reload may still be under way when the create task ends, so the third voucher is waited
    // for.
    ASSERT_TRUE(waitFor([d] { return d->state.depositList.get().size() == 3; }));
}

TEST_F(CustomerDepositTest, VouchersAreFilteredRedeemedAndAbandoned)
{
    auto* d = Registry::instance().put(std::make_shared<DepositManageController>());
    ASSERT_TRUE(waitFor([d] { return d->deposits.state.get().loaded; }));

    // The member field: a telephone that is no telephone asks nothing; empty clears the filter.
    runTask(d->searchMemberInfo(QStringLiteral("1390000")));
    // Covers both look-up paths, the one for on-account customers and the one for members.
    EXPECT_TRUE(calls("get-by-telephone").empty() && calls("user/get-by").empty());
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("info: 请输入11位手机号"));
    runTask(d->searchMemberInfo(QStringLiteral("13900000001")));
    EXPECT_EQ(d->memberFilter(), "mb5001");
    runTask(d->chooseStatusTab(2));
    // Tab 2 goes out as status "1", as a string. The whole query is compared, so an extra
    // parameter would fail the test too.
    EXPECT_EQ(calls("/user-stockpile-record/page/1/size/20").back()["query"], Json::parse(R"({"status":"1","memberId":"mb5001"})"));
    ASSERT_EQ(d->state.depositList.get().size(), 1u);
    EXPECT_EQ(d->state.depositList.get()[0].showCode, "600002");
    runTask(d->searchMemberInfo(QString()));
    EXPECT_EQ(d->memberFilter(), std::nullopt);
    runTask(d->chooseStatusTab(3));
    EXPECT_TRUE(d->state.depositEmpty.get());

    // An empty code asks nothing; a redeemed voucher is no longer in effect.
    EXPECT_FALSE(runTask(d->getDepositInfoByCode(QString())));
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("info: 请输入核销码"));
    EXPECT_FALSE(runTask(d->getDepositInfoByCode(QStringLiteral("600002"))));
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("info: 没有找到相关的寄存信息"));
    // Two attempts but one call: the empty code was stopped before sending, while 600002 was asked
    // for and not found.
    EXPECT_EQ(calls("get-effect-by").size(), 1u);
    auto found = runTask(d->getDepositInfoByCode(QStringLiteral("600001")));
    ASSERT_TRUE(found);
    EXPECT_TRUE(runTask(d->verifyDepositInfoById(*found)));
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("success: 核销成功"));
    // A voucher can be redeemed once; the second try with the same entity reports false.
    EXPECT_FALSE(runTask(d->verifyDepositInfoById(*found)));
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("error: 核销失败"));

    // Abandoning asks, then the right or a manager.
    runTask(d->chooseStatusTab(0));
    dialogs->confirm = {true, true};
    // The question is answered yes and the manager is refused, so the attempt must end without an
    // abandon-out call. That the password dialog opened exactly once shows that the signed-in
    // cashier's own right was not enough.
    dialogs->authorise = {false};
    const QString waiting = QStringLiteral("rdp01");
    EXPECT_FALSE(runTask(d->updateDepositAbandon(waiting)));
    EXPECT_TRUE(calls("abandon-out").empty());
    EXPECT_EQ(dialogs->calls.filter(QStringLiteral("authCheckPasswordDialog")).size(), 1);
}

// Each tap on weighed goods weighs what it adds; a cancelled scale, a cancelled 规格 choice and a
// typed 0 change nothing.
TEST_F(CustomerDepositTest, TappedGoodsEnterTheCartThroughTheirDialogs)
{
    auto* d = Registry::instance().put(std::make_shared<DepositManageController>());
    auto* goodsDialogs = FakeGoodsChoiceDialogs::install();
    // Makes a scripted answer for the scale dialog: it returns the line it was given with the
    // weight put in as its number. A weight of 0 plays the part of a cancelled scale.
    auto weigh = [](double kg) {
        return [kg](GoodsCartEntity line) {
            line.number = kg;
            return line;
        };
    };
    const GoodsInfoEntity rice = GoodsInfoEntity::fromJson(
        {{"id", "w1"}, {"name", "散装大米"}, {"typeEnum", "weight"}, {"skuList", {{{"id", "w1s"}, {"salePrice", 12.0}}}}});
    const GoodsInfoEntity tea = GoodsInfoEntity::fromJson(
        {{"id", "t1"}, {"name", "奶茶"}, {"typeEnum", "sku"}, {"skuList", {{{"id", "t1a"}, {"salePrice", 9.0}}, {{"id", "t1b"}, {"salePrice", 11.0}}}}});
    // The picks add up: 0.5, then nothing for the cancelled scale, then 0.25 make 0.75, and at
    // 12.0 that is 9.0. All three picks open the scale, yet there is one line in the cart.
    goodsDialogs->weight = {weigh(0.5), weigh(0), weigh(0.25)};
    runTask(d->pickGoods(rice));
    runTask(d->pickGoods(rice)); // cancelled
    runTask(d->pickGoods(rice));
    EXPECT_EQ(goodsDialogs->calls.filter(QStringLiteral("goodsWeightDialog")).size(), 3);
    ASSERT_EQ(d->state.cartList.get().size(), 1u);
    EXPECT_EQ(d->state.cartList.get()[0].number.toDouble(), 0.75);
    EXPECT_EQ(d->state.cartList.get()[0].totalPrice.toDouble(), 9.0);

    GoodsSkuChoice big;
    big.sku = tea.skuList[1];
    // An empty answer is a cancelled choice and adds no line; the next pick takes the second
    // variant, t1b at 11.0.
    goodsDialogs->sku = {std::nullopt, big};
    runTask(d->pickGoods(tea)); // cancelled
    runTask(d->pickGoods(tea));
    ASSERT_EQ(d->state.cartList.get().size(), 2u);
    EXPECT_EQ(d->state.cartList.get()[1].skuId, "t1b");
    EXPECT_EQ(d->state.cartList.get()[1].totalPrice.toDouble(), 11.0);

    // The keypad: 0 keeps the quantity with a refusal; 3 is taken.
    dialogs->number = {0.0, 3.0};
    // Cart lines are addressed by the id of the sku, not of the goods, since two variants of one
    // article can stand in the cart.
    runTask(d->editQuantity(QStringLiteral("t1b")));
    EXPECT_EQ(d->state.cartList.get()[1].number.toDouble(), 1);
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("error: 商品数量必须大于0"));
    runTask(d->editQuantity(QStringLiteral("t1b")));
    // The typed 3 replaces the quantity of 1: 3 times 11.0 is 33.0.
    EXPECT_EQ(d->state.cartList.get()[1].totalPrice.toDouble(), 33.0);
    // The scale for a weighed line, starting from its weight; a cancelled one keeps it.
    goodsDialogs->weight = {weigh(0), weigh(2)};
    runTask(d->editQuantity(QStringLiteral("w1s")));
    EXPECT_EQ(d->state.cartList.get()[0].number.toDouble(), 0.75);
    // Editing replaces the weight where a tap adds to it: 2 at 12.0 gives 24.0, not the 33.0 of
    // 2.75.
    runTask(d->editQuantity(QStringLiteral("w1s")));
    EXPECT_EQ(d->state.cartList.get()[0].totalPrice.toDouble(), 24.0);
    // The dialog was handed the line's present weight, still 0.75 after the cancelled edit.
    EXPECT_TRUE(goodsDialogs->calls.last().contains(QStringLiteral("0.75"))) << goodsDialogs->calls.last().toStdString();

    // A set meal never enters the cart.
    runTask(d->pickGoods(GoodsInfoEntity::fromJson({{"id", "g"}, {"typeEnum", "group"}, {"skuList", {{{"id", "gs"}}}}})));
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("error: 套餐商品不支持寄存，请单个选择"));
    d->delGoods(QStringLiteral("t1b"));
    // Only the t1b line goes; the weighed rice stays in the cart.
    EXPECT_EQ(d->state.cartList.get().size(), 1u);
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("success: 删除成功"));
}
