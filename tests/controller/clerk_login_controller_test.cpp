/*
 * Drives the clerk's sign-in on line and off line, and checks what each way leaves in the
 * preferences, the local tables and the current route. On line, the account check comes first and
 * yields the shop list with a temporary token; choosing a shop then brings the real token and the
 * clerk record. That sign-in also leaves an entry per clerk in cashierList, and the off-line
 * sign-in is judged against this entry. Tests seed preferences before openSignIn, set the form
 * fields, run the controller's task to its end and compare toasts exactly, so an extra message
 * fails as well.
 */
#include "controller/sign_in_test_env.h"
#include "model/cashier_info_entity.h"
#include "model/http_error_code.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "utils/password_hash.h"
#include "utils/utils.h"
#include <QFile>

namespace {
class ClerkLoginTest : public SignInTestEnv {
protected:
    // Reads the file from disk instead of the preferences object, to see what is really persisted.
    // A file that cannot be opened gives an empty string.
    QString prefsFileText() const
    {
        QFile f(PreferenceUtils::instance().filePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Gives a null Json when there is no list or the account is not in it.
    Json clerkEntry(const char* account = demoAccount) const
    {
        auto list = prefs().getMap(PreferencesKey::cashierList);
        return list && list->contains(account) ? (*list)[account] : Json();
    }
};

// An account must be exactly eleven digits: the rows try none, ten, twelve, and eleven characters
// with a letter. A password only has to be non-empty at this stage.
TEST_F(ClerkLoginTest, FormMessagesStopTheCheckBeforeAnythingIsSent)
{
    struct Case {
        const char* account;
        const char* password;
        const char* accountError;
        const char* passwordError;
    } cases[] = {
        {"", "", "帐号格式错误", "密码格式错误"},
        {"1380000000", "x", "帐号格式错误", ""},
        {"138000000001", "x", "帐号格式错误", ""},
        {"1380000000a", "x", "帐号格式错误", ""},
        {"13800000000", "", "", "密码格式错误"},
    };
    // One controller serves all the rows, so they also prove that old messages go away: the second
    // row expects the password error of the first to be gone, the last row the account error of
    // the fourth.
    auto* c = openSignIn();
    for (const Case& k : cases) {
        checkAccount(c, QString::fromUtf8(k.account), QString::fromUtf8(k.password));
        EXPECT_EQ(c->state.accountError.get(), QString::fromUtf8(k.accountError)) << k.account;
        EXPECT_EQ(c->state.passwordError.get(), QString::fromUtf8(k.passwordError)) << k.account;
    }
    EXPECT_TRUE(toasts().loadings.isEmpty()); // no call was started
    EXPECT_TRUE(c->state.shopList.get().empty());
}

// The wrong password comes first, on the same controller, so the good check also shows that a
// refusal does not block the next try.
TEST_F(ClerkLoginTest, AccountCheckListsTheClerksShopsOrSaysTheAccountIsWrong)
{
    REQUIRE_BACKEND();
    auto* c = openSignIn();
    checkAccount(c, demoAccount, "654321");
    EXPECT_EQ(toasts().toasts, QStringList{"error: 帐号或密码错误"});
    EXPECT_TRUE(c->state.shopList.get().empty());

    checkAccount(c, demoAccount, demoPassword);
    // ASSERT, because the next line indexes the list.
    ASSERT_EQ(c->state.shopList.get().size(), 2);
    EXPECT_EQ(c->state.shopList.get()[0].id, QStringLiteral("s1001"));
    // Only the temporary token is expected here; the lasting one comes with the choice of a shop.
    EXPECT_FALSE(prefs().getString(PreferencesKey::temporaryToken).isEmpty());
    // What went out: the MD5 the backend takes, this PC's id and a sign; never the password.
    const Json body = calls("/netty/cashier/login/get-shop-list").back()["body"];
    EXPECT_EQ(body["password"], Utils::md5(demoPassword).toStdString());
    EXPECT_EQ(body["macId"], platform->id.toStdString());
    EXPECT_EQ(body["sign"].get<std::string>().size(), 172u);
    // One loading for each of the two checks, the refused one included, and the last one is closed
    // again.
    EXPECT_EQ(toasts().loadings.size(), 2);
    EXPECT_FALSE(toasts().loading);
}

// Follows one sign-in through everything it stores: token, clerk, shop, start of work, and the
// clerk's own entry for later off-line use.
TEST_F(ClerkLoginTest, ChoosingAShopStoresTheSignInAndKeepsNoReusableDigest)
{
    REQUIRE_BACKEND();
    signInOnline();
    EXPECT_EQ(nav->currentRoute(), "/init-terminal"); // no terminal bound yet
    const QString token = prefs().getString(PreferencesKey::token);
    ASSERT_EQ(token.size(), 32);
    auto clerk = CashierInfoEntity::fromJson(*prefs().getMap(PreferencesKey::cashierInfo));
    EXPECT_EQ(clerk.employeeSnap->name, QStringLiteral("王晓明"));
    EXPECT_EQ(prefs().getMap(PreferencesKey::storeInfo)->value("id", ""), "s1001");
    // Exact equality works because the time comes from the test's clock, which moves only when
    // told to.
    EXPECT_EQ(prefs().getInteger(PreferencesKey::workStartTime), clock().nowMs());

    const Json entry = clerkEntry();
    EXPECT_EQ(entry["account"], demoAccount);
    // The entry keeps this clerk's own token next to the digest; the off-line sign-in depends on
    // it.
    EXPECT_EQ(entry["token"], token.toStdString());
    EXPECT_EQ(entry["cashierInfo"]["employeeSnap"]["name"], "王晓明");
    const QString digest = QString::fromStdString(entry["password"].get<std::string>());
    // The digest is checked with PasswordHash::verify and not against a fixed text. The same
    // password must also match loginPassword, which is stored apart from the entry.
    EXPECT_TRUE(PasswordHash::verify(demoPassword, digest));
    EXPECT_TRUE(PasswordHash::verify(demoPassword, prefs().getString(PreferencesKey::loginPassword)));
    // The MD5 that signs a clerk in on line is nowhere in the stored file.
    EXPECT_FALSE(prefsFileText().contains(Utils::md5(demoPassword)));

    // With a terminal stored, the same sign-in goes on to the data sync.
    prefs().saveMap(PreferencesKey::terminal, Json{{"id", "t"}, {"name", "POS-1"}});
    // Differs from the first sign-in only in the stored terminal, so the terminal alone decides
    // between "/init-terminal" and "/data-sync".
    signInOnline();
    EXPECT_EQ(nav->currentRoute(), "/data-sync");
}

// The stored shop has the id the sign-in chooses, s1001, so nothing may be cleared: the terminal,
// the token copy and the other clerk's entry all have to survive.
TEST_F(ClerkLoginTest, SignInAtTheSameShopKeepsWhatItDoesNotWrite)
{
    REQUIRE_BACKEND();
    prefs().saveMap(PreferencesKey::storeInfo, Json{{"id", "s1001"}, {"shopName", "青禾小馆(滨江店)"}});
    prefs().saveMap(PreferencesKey::terminal, Json{{"id", "t"}, {"name", "POS-1"}, {"isAccept", 1}});
    prefs().saveString(PreferencesKey::copyToken, "kept");
    prefs().saveMap(PreferencesKey::cashierList, Json{{"13800000001", {{"account", "13800000001"}, {"password", "x"}}}});
    signInOnline();
    EXPECT_EQ(nav->currentRoute(), "/data-sync");
    EXPECT_EQ(prefs().getString(PreferencesKey::copyToken), "kept");
    EXPECT_EQ(prefs().getMap(PreferencesKey::terminal)->value("isAccept", 0), 1);
    // The clerk is added to the list and does not replace it: the entry stored beforehand stands
    // beside the new one.
    const auto list = *prefs().getMap(PreferencesKey::cashierList);
    EXPECT_TRUE(list.contains("13800000001"));
    EXPECT_TRUE(list.contains(demoAccount));
}

// Runs the switch from shop s2001 to s1001 four times: with the clerk record failing, with pending
// records and a refusal, with the same records and a confirmation, and with nothing pending. The
// row in `unit` stands for the old shop's data, and unitCount tells whether it was cleared.
TEST_F(ClerkLoginTest, AnotherShopClearsTheOldShopOnlyAfterItsRecordsArrived)
{
    REQUIRE_BACKEND();
    // The tables have to exist before the test inserts its own rows.
    SqlInit::init();
    auto& db = SqlDatabase::current().connection();
    db.execute(QStringLiteral("INSERT INTO unit (id, name, type) VALUES ('u1', '份', 'x')"));
    auto unitCount = [&db] { return db.query(QStringLiteral("SELECT id FROM unit")).size(); };
    ASSERT_EQ(unitCount(), 1u);
    prefs().saveMap(PreferencesKey::storeInfo, Json{{"id", "s2001"}, {"shopName", "邻里鲜生活超市"}});
    prefs().saveMap(PreferencesKey::terminal, Json{{"id", "t"}});
    prefs().saveString(PreferencesKey::sellerNo, "13911112222");

    // The clerk record does not come: nothing of the old shop goes, the new token goes.
    backend->post("faults", Json{{"path", "/netty/cashier/login/get-by-token"}, {"code", 500}});
    // Meets the fault set above. The later sign-ins in this test count on the same path answering
    // normally again.
    signInOnline();
    EXPECT_EQ(nav->currentRoute(), "/clerk/login");
    EXPECT_TRUE(prefs().getString(PreferencesKey::token).isEmpty());
    EXPECT_EQ(prefs().getMap(PreferencesKey::storeInfo)->value("id", ""), "s2001");
    EXPECT_TRUE(prefs().getMap(PreferencesKey::terminal).has_value());
    EXPECT_EQ(unitCount(), 1u);

    // One outgoing record is not acknowledged yet: the cashier is told, and refusing keeps it all.
    db.execute(QStringLiteral("INSERT INTO syncData (id, type, syncType, isUp, route, content, createdAt) VALUES "
                              "('up1', 'orderEvent', 'init', 1, 'add', '{}', 1), ('in1', 'product', 'sync', 0, 'add', '{}', 2)"));
    auto syncCount = [&db] { return db.query(QStringLiteral("SELECT id FROM syncData")).size(); };
    QStringList asked;
    // Captured by reference, so changing it later changes the reply to the next prompt. It has to
    // outlive the controller's use of the prompts.
    std::optional<bool> answer = false;
    ClerkLoginController::Prompts p;
    p.confirm = [&asked, &answer](QString title, QString message) -> QCoro::Task<std::optional<bool>> {
        asked << title + QLatin1Char('|') + message;
        co_return answer;
    };
    auto* c = openSignIn();
    c->setPrompts(p);
    // Check and choice are run by hand here, because the prompts were set on this very controller.
    checkAccount(c, demoAccount, demoPassword);
    runTask(c->getToken("s1001"));
    // The two kinds are counted apart: up1, with isUp 1, is the one record not uploaded, and in1,
    // with isUp 0, the one received but not yet handled.
    EXPECT_EQ(asked, QStringList{"警告|本机还有1条数据未同步到服务器、1条云端下发的数据尚未处理，切换店铺将清除这些数据，确认切换吗？"});
    EXPECT_EQ(nav->currentRoute(), "/clerk/login");
    // The shop list stays after a refusal, so the cashier can choose again without a new account
    // check. The second getToken below does just that.
    EXPECT_FALSE(c->state.shopList.get().empty());
    // Refusing must not leave the new shop's token beside the old shop's data.
    EXPECT_TRUE(prefs().getString(PreferencesKey::token).isEmpty());
    EXPECT_EQ(prefs().getMap(PreferencesKey::storeInfo)->value("id", ""), "s2001");
    EXPECT_EQ(unitCount(), 1u);
    EXPECT_EQ(syncCount(), 2u);
    EXPECT_FALSE(toasts().loading);

    // Confirmed, or nothing pending: the old shop's settings and rows go, the seller number stays.
    answer = true;
    // The same choice again, now answered with yes: a second prompt is shown, and both sync
    // records go.
    runTask(c->getToken("s1001"));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(syncCount(), 0u);
    // Puts the old shop back, since the confirmed switch has replaced it. This time syncData is
    // empty, which is the case with nothing pending.
    prefs().saveMap(PreferencesKey::storeInfo, Json{{"id", "s2001"}, {"shopName", "邻里鲜生活超市"}});
    prefs().saveString(PreferencesKey::sellerNo, "13911112222");
    db.execute(QStringLiteral("INSERT INTO unit (id, name, type) VALUES ('u1', '份', 'x')"));
    signInOnline();
    EXPECT_EQ(nav->currentRoute(), "/init-terminal");
    EXPECT_EQ(prefs().getMap(PreferencesKey::storeInfo)->value("id", ""), "s1001");
    // The terminal belonged to the old shop, so the route above is the terminal's set-up and not
    // the data sync.
    EXPECT_FALSE(prefs().getMap(PreferencesKey::terminal).has_value());
    EXPECT_EQ(prefs().getString(PreferencesKey::sellerNo), "13911112222");
    EXPECT_FALSE(prefs().getString(PreferencesKey::token).isEmpty());
    EXPECT_EQ(unitCount(), 0u);
}

// Two clerks sign in on line first, so that each has an entry with a token. Then the backend
// stops, and the off-line sign-in has only the stored entries to go by.
TEST_F(ClerkLoginTest, OffLineSignInOnlyUnderTheClerksOwnToken)
{
    REQUIRE_BACKEND();
    prefs().saveMap(PreferencesKey::terminal, Json{{"id", "t"}, {"name", "POS-1"}});
    signInOnline(); // the manager
    // Read before the second sign-in, which overwrites the current token.
    const QString managerToken = prefs().getString(PreferencesKey::token);
    signInOnline("13800000001", demoPassword); // another clerk
    const QString clerkToken = prefs().getString(PreferencesKey::token);
    ASSERT_NE(managerToken, clerkToken);
    // The copy holds the second clerk's token. If the off-line sign-in simply took the copy, the
    // first clerk would end up acting under it, and the token check in the loop would fail.
    prefs().saveString(PreferencesKey::copyToken, clerkToken); // the hand-over kept the last token
    prefs().removeKey(PreferencesKey::token);
    stopBackend();

    struct Case {
        const char* account;
        const char* password;
        const char* toast; // "" for a sign-in
    } cases[] = {
        {"13800000009", "123456", "info: 店员手机号错误"},
        {demoAccount, "654321", "info: 密码错误"},
        {demoAccount, demoPassword, ""},
        {"13800000001", demoPassword, ""},
    };
    // The refusals come before the sign-ins, so "/clerk/login" is checked while nobody has got in
    // yet.
    for (const Case& k : cases) {
        toasts().toasts.clear();
        auto* c = openSignIn();
        EXPECT_EQ(c->state.copyToken.get(), clerkToken);
        c->accountController = QString::fromUtf8(k.account);
        c->passwordController = QString::fromUtf8(k.password);
        runTask(c->offlineGetToken());
        // Tests the first character: an empty text is 0 and means that a sign-in is expected.
        if (*k.toast) {
            EXPECT_EQ(toasts().toasts, QStringList{QString::fromUtf8(k.toast)}) << k.account;
            EXPECT_EQ(nav->currentRoute(), "/clerk/login");
            continue;
        }
        EXPECT_TRUE(toasts().toasts.isEmpty()) << toasts().toasts.join('|').toStdString();
        EXPECT_EQ(nav->currentRoute(), "/data-sync");
        // Each clerk acts under the clerk's own token, and becomes the signed-in clerk.
        EXPECT_EQ(prefs().getString(PreferencesKey::token), QString::fromUtf8(k.account) == demoAccount ? managerToken : clerkToken);
        // The codes "001" and "002" show that the clerk record follows the account typed, not the
        // clerk who signed in last.
        EXPECT_EQ(prefs().getMap(PreferencesKey::cashierInfo)->value("employeeSnap", Json::object()).value("code", ""),
                  QString::fromUtf8(k.account) == demoAccount ? "001" : "002");
        EXPECT_TRUE(PasswordHash::verify(demoPassword, prefs().getString(PreferencesKey::loginPassword)));
    }
}

// Each row changes or leaves out one thing a sign-in needs and keeps the rest in order, so its
// toast can be traced to that one cause. The password typed is the right one in all the rows. A
// missing token copy and an MD5 in place of the digest give the same message as a wrong password.
TEST_F(ClerkLoginTest, OffLineSignInRefusesWhatItCannotTrust)
{
    const Json clerk = CashierInfoEntity().toJson();
    const QString digest = PasswordHash::make(demoPassword);
    struct Case {
        const char* what;
        Json entry;
        bool copyToken;
        bool terminal;
        const char* toast;
    } cases[] = {
        {"no copy of a token", {{"password", digest.toStdString()}, {"cashierInfo", clerk}, {"token", "own"}}, false, true, "info: 密码错误"},
        {"an MD5 kept by an older till", {{"password", Utils::md5(demoPassword).toStdString()}, {"cashierInfo", clerk}, {"token", "own"}}, true, true, "info: 密码错误"},
        {"no token of this clerk", {{"password", digest.toStdString()}, {"cashierInfo", clerk}}, true, true, "info: 该店员没有离线登录凭证，请在线登录"},
        {"no terminal", {{"password", digest.toStdString()}, {"cashierInfo", clerk}, {"token", "own"}}, true, false, "info: 本地数据异常"},
        {"no clerk record", {{"password", digest.toStdString()}, {"token", "own"}}, true, true, "info: 本地数据异常"},
    };
    // Preferences are wiped for each row, so nothing stored for an earlier one can make a later
    // one pass.
    for (const Case& k : cases) {
        prefs().clear();
        toasts().toasts.clear();
        prefs().saveMap(PreferencesKey::cashierList, Json{{demoAccount, k.entry}});
        if (k.copyToken)
            prefs().saveString(PreferencesKey::copyToken, "someone's");
        if (k.terminal)
            prefs().saveMap(PreferencesKey::terminal, Json{{"id", "t"}});
        auto* c = openSignIn();
        c->accountController = demoAccount;
        c->passwordController = demoPassword;
        runTask(c->offlineGetToken());
        // In the row without the clerk's own token a copy of another token is present, and the
        // sign-in must still refuse instead of falling back on it.
        EXPECT_EQ(toasts().toasts, QStringList{QString::fromUtf8(k.toast)}) << k.what;
        EXPECT_TRUE(prefs().getString(PreferencesKey::token).isEmpty()) << k.what;
        EXPECT_EQ(nav->currentRoute(), "/clerk/login") << k.what;
    }
}

// Guessing the off-line password: five failures are free, then each try waits, longer after
// every further failure; the right password goes through once the wait is over.
TEST_F(ClerkLoginTest, OffLinePasswordGuessesWaitLongerAfterFiveFailures)
{
    // Everything an off-line sign-in needs is stored here, so the password and the waiting time
    // alone decide the outcome.
    prefs().saveMap(PreferencesKey::cashierList,
                    Json{{demoAccount, {{"password", PasswordHash::make(demoPassword).toStdString()}, {"cashierInfo", CashierInfoEntity().toJson()}, {"token", "own"}}}});
    prefs().saveString(PreferencesKey::copyToken, "own");
    prefs().saveMap(PreferencesKey::terminal, Json{{"id", "t"}});
    const char* wrong = "654321";
    const char* refused = "info: 密码错误次数过多，请%1后再试";
    // The fifth failure starts a wait of 30 seconds. The right password is refused during it, with
    // the rest of the wait in the message: after 29 seconds 1 is left. Once the wait is over a
    // wrong password is judged again, and this sixth failure sets a minute. Tries refused during a
    // wait do not lengthen it: after 59 seconds 1 is left, and a second later the right password
    // goes through. The last two rows show the reset, since a failure after a success brings no
    // wait.
    struct Step {
        qint64 waitFirstMs;
        const char* password;
        QString toast; // empty: signed in
    } steps[] = {
        {0, wrong, "info: 密码错误"},
        {0, wrong, "info: 密码错误"},
        {0, wrong, "info: 密码错误"},
        {0, wrong, "info: 密码错误"},
        {0, wrong, "info: 密码错误"},
        {0, demoPassword, QString::fromUtf8(refused).arg("30秒")},
        {29000, demoPassword, QString::fromUtf8(refused).arg("1秒")},
        {1000, wrong, "info: 密码错误"},
        {0, wrong, QString::fromUtf8(refused).arg("1分钟")},
        {59000, demoPassword, QString::fromUtf8(refused).arg("1秒")},
        {1000, demoPassword, ""},
        // A success starts the count again.
        {0, wrong, "info: 密码错误"},
        {0, demoPassword, ""},
    };
    int n = 0;
    for (const Step& k : steps) {
        // Names the step in a failure, counted from 1, as several rows look alike.
        SCOPED_TRACE(++n);
        // Moves the test's clock, so the minutes pass without real waiting.
        clock().advance(k.waitFirstMs);
        toasts().toasts.clear();
        // Takes away the token of an earlier success, which would otherwise be found again by the
        // check of a later refusal.
        prefs().removeKey(PreferencesKey::token);
        // Opened anew for each step, so the count of failures has to outlive a controller.
        // Reopening the page must not reset it.
        auto* c = openSignIn();
        c->accountController = demoAccount;
        c->passwordController = QString::fromUtf8(k.password);
        runTask(c->offlineGetToken());
        if (k.toast.isEmpty()) {
            EXPECT_TRUE(toasts().toasts.isEmpty()) << toasts().toasts.join('|').toStdString();
            EXPECT_EQ(nav->currentRoute(), "/data-sync");
            EXPECT_EQ(prefs().getString(PreferencesKey::token), "own");
        } else {
            EXPECT_EQ(toasts().toasts, QStringList{k.toast});
            EXPECT_EQ(nav->currentRoute(), "/clerk/login");
            EXPECT_TRUE(prefs().getString(PreferencesKey::token).isEmpty());
        }
    }
}

// One key handler serves several views. The test presses Enter in each and tells from the message
// which action ran, if one did.
TEST_F(ClerkLoginTest, EnterPressesTheButtonOfTheViewOnScreen)
{
    auto* c = openSignIn();
    const KeyEvent enter = KeyEvent::down(Qt::Key_Return);
    // Clears the traces of the previous press first, so that what is found afterwards comes from
    // this one.
    auto press = [&](KeyEvent e) {
        toasts().toasts.clear();
        c->state.accountError = QString();
        keys->keyEventFunction(e);
        QCoreApplication::processEvents();
    };
    // On line: the account check (its form messages show).
    press(enter);
    EXPECT_EQ(c->state.accountError.get(), "帐号格式错误");
    // Off line: the off-line sign-in (the form passes, no clerk is stored).
    c->accountController = demoAccount;
    c->passwordController = demoPassword;
    c->setOffline(true);
    // Key_Enter is the key of the numeric keypad and Key_Return the main one; both have to work.
    press(KeyEvent::down(Qt::Key_Enter, QString(), true));
    EXPECT_EQ(toasts().toasts, QStringList{"info: 店员手机号错误"});
    // Not for a key held down, not under the sign-up page, not in the shop list.
    press(KeyEvent{KeyEventKind::repeat, QString(), Qt::Key_Return, false});
    EXPECT_TRUE(toasts().toasts.isEmpty());
    // Puts another page on top while the sign-in route, and its handler, stay alive beneath it.
    nav->push("/regedit");
    press(enter);
    EXPECT_TRUE(toasts().toasts.isEmpty());
    nav->back();
    // One empty shop is enough to put the shop list on screen, where Enter has no button to press.
    c->state.shopList = QList<ShopInfoEntity>{ShopInfoEntity()};
    press(enter);
    EXPECT_TRUE(toasts().toasts.isEmpty());
    // The handler lives as long as the route.
    const QString name = c->keyEventName;
    // The name was copied beforehand because the controller may be gone after resetTo, when it is
    // needed once more.
    EXPECT_TRUE(keys->hasHandler(name));
    nav->resetTo("/main");
    EXPECT_FALSE(keys->hasHandler(name));
}

// The notice about the network is a hint and not a barrier: after it the request is still made,
// and its own failure is reported as a second, separate message.
TEST_F(ClerkLoginTest, NoNetworkIsSaidAndTheCheckStillRuns)
{
    REQUIRE_BACKEND();
    // Two separate conditions: the backend really is stopped, and the platform reports no network.
    // The first leads to the toast, the second to the prompt.
    stopBackend();
    platform->online = false;
    auto* c = openSignIn();
    QStringList asked;
    ClerkLoginController::Prompts p;
    p.confirm = [&asked](QString title, QString message) -> QCoro::Task<std::optional<bool>> {
        asked << title + QLatin1Char('|') + message;
        co_return true;
    };
    c->setPrompts(p);
    checkAccount(c, demoAccount, demoPassword);
    EXPECT_EQ(asked, QStringList{"提示|请检查网络连接"});
    // nothing answers on the test port: the cashier is told the server cannot be reached
    EXPECT_EQ(toasts().toasts, QStringList{"error: 无法连接服务器，请检查网络"});
}

TEST_F(ClerkLoginTest, AccountSuggestionsComeFromTheClerksWhoSignedInHere)
{
    auto* c = openSignIn();
    // With no clerk list stored yet, the answer is an empty list and not an error.
    EXPECT_TRUE(c->getAccountList("").isEmpty());
    prefs().saveMap(PreferencesKey::cashierList, Json{{"13800000000", Json::object()}, {"13900000001", Json::object()}, {"13800000002", Json::object()}});
    // The accounts come in the order they were stored, not sorted: the 139 number stays between
    // the two 138 ones.
    EXPECT_EQ(c->getAccountList(""), (QStringList{"13800000000", "13900000001", "13800000002"}));
    // The typed digits match anywhere in the number, not just at its start. "0000" is found in all
    // three, "138" in two and "0002" in one.
    EXPECT_EQ(c->getAccountList("0000"), (QStringList{"13800000000", "13900000001", "13800000002"}));
    EXPECT_EQ(c->getAccountList("138"), (QStringList{"13800000000", "13800000002"}));
    EXPECT_EQ(c->getAccountList("0002"), QStringList{"13800000002"});
    EXPECT_TRUE(c->getAccountList("13800000000").isEmpty()); // eleven digits: no suggestions
    c->onSelectedAccount("13900000001");
    EXPECT_EQ(c->accountController.get(), "13900000001");
}

// Both values are stored before the page is opened, as they are read when it opens. The page
// starts on line and with the password hidden.
TEST_F(ClerkLoginTest, OpeningReadsTheSellerNumberAndTheTokenCopy)
{
    prefs().saveString(PreferencesKey::sellerNo, "13912345678");
    prefs().saveString(PreferencesKey::copyToken, "copy");
    auto* c = openSignIn();
    EXPECT_EQ(c->sellerNoController, "13912345678");
    EXPECT_EQ(c->state.copyToken.get(), "copy");
    EXPECT_FALSE(c->state.isOffline.get());
    EXPECT_TRUE(c->state.isObscure.get());
}
} // namespace
