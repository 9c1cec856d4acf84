#include "controller/sign_in_test_env.h"
#include "model/http_error_code.h"
#include "utils/utils.h"
#include <QTest>

namespace {
class InitTerminalTest : public SignInTestEnv {
protected:
    // Resetting the route opens the page anew, so a test must use the controller returned here and
    // not one from an earlier opening.
    InitTerminalController* openBinding()
    {
        nav->resetTo("/init-terminal");
        return Registry::instance().find<InitTerminalController>();
    }
};

TEST_F(InitTerminalTest, OpensWithTheShopAndADefaultNameOnlyWhenAShopIsStored)
{
    auto* c = openBinding();
    EXPECT_EQ(c->nameController.get(), "");
    EXPECT_EQ(c->state.bgIndex.get(), 1);
    // The shop is stored before the page is opened again, because the default name is filled in on
    // opening.
    prefs().saveMap(PreferencesKey::storeInfo, Json{{"id", "s1001"}, {"shopName", "青禾小馆(滨江店)"}});
    prefs().saveString(PreferencesKey::bg, "assets/images/bg5.jpg");
    c = openBinding();
    EXPECT_EQ(c->nameController.get(), "POS-1");
    EXPECT_EQ(c->state.shopInfo.get().shopName, QStringLiteral("青禾小馆(滨江店)"));
    EXPECT_EQ(c->state.bgIndex.get(), 1); // the choice starts at the first picture every time
}

TEST_F(InitTerminalTest, BindingNamesThisPcAndWaitsForTheBackendToSayWhetherItAccepts)
{
    REQUIRE_BACKEND();
    signInOnline();
    ASSERT_EQ(nav->currentRoute(), "/init-terminal");
    auto* c = Registry::instance().find<InitTerminalController>();
    // The spaces around the name are on purpose: the name is stored and sent as typed, not
    // trimmed.
    c->nameController = QStringLiteral("  前台 1 号  ");
    c->setBgIndex(4);
    c->setBgIndex(8); // no such picture
    runTask(c->bindTerminal());
    EXPECT_EQ(nav->currentRoute(), "/data-sync");
    const Json terminal = *prefs().getMap(PreferencesKey::terminal);
    // The terminal's id is the MD5 of the same PC id that is stored as macId. isAccept starts at
    // 0, as the backend has not accepted the terminal yet.
    EXPECT_EQ(terminal.dump(), Json({{"name", "  前台 1 号  "}, {"macId", platform->id.toStdString()},
                                     {"id", Utils::md5(platform->id).toStdString()}, {"isAccept", 0}}).dump());
    EXPECT_EQ(prefs().getString(PreferencesKey::bg), "assets/images/bg4.jpg");
    const Json call = calls("/netty/shop-device/update-name-by-macId/*").back();
    EXPECT_EQ(call["method"], "PATCH");
    EXPECT_EQ(call["path"], "/web-netty/netty/shop-device/update-name-by-macId/" + platform->id.toStdString());
    EXPECT_EQ(call["body"], Json({{"name", "  前台 1 号  "}}));
    EXPECT_FALSE(toasts().loading);
}

TEST_F(InitTerminalTest, NothingIsBoundWithoutANameAPcIdOrTheBackendsYes)
{
    REQUIRE_BACKEND();
    signInOnline();
    auto* c = Registry::instance().find<InitTerminalController>();
    // A name of blanks counts as empty, the wide space U+3000 included. A PC id that is empty or
    // the text "undefined" counts as unreadable. Only the last case reaches the backend, whose
    // refusal gives two toasts: the HTTP error and the failed binding.
    struct Case {
        QString name;
        QString pcId;
        bool refuse;
        QStringList toasts;
    } cases[] = {
        {QStringLiteral(" \u3000 \t"), platform->id, false, {"error: 设备名称不能为空"}},
        {QStringLiteral("POS-1"), QString(), false, {"error: 无法读取本机设备编号，不能绑定终端"}},
        {QStringLiteral("POS-1"), QStringLiteral("undefined"), false, {"error: 无法读取本机设备编号，不能绑定终端"}},
        {QStringLiteral("POS-1"), platform->id, true, {"error: " + HttpErrorCode::getErrorMessage("500"), "error: 设备绑定失败，请重试！"}},
    };
    // The cases overwrite the platform's id, so it is kept here and put back for the final try.
    const QString id = platform->id;
    for (const Case& k : cases) {
        toasts().toasts.clear();
        platform->id = k.pcId;
        if (k.refuse)
            backend->post("faults", Json{{"path", "/netty/shop-device/update-name-by-macId/*"}, {"code", 500}});
        c->nameController = k.name;
        runTask(c->bindTerminal());
        EXPECT_EQ(toasts().toasts, k.toasts) << k.name.toStdString();
        EXPECT_EQ(nav->currentRoute(), "/init-terminal");
        EXPECT_FALSE(prefs().getMap(PreferencesKey::terminal).has_value());
    }
    platform->id = id;
    EXPECT_EQ(calls("/netty/shop-device/update-name-by-macId/*").size(), 1u); // only the refused one went out
    // It can be confirmed again.
    toasts().toasts.clear();
    // The name "POS-1" is still in the field from the last case, so Enter alone confirms. The key
    // handler gives no task to run, hence the wait for the route.
    keys->keyEventFunction(KeyEvent::down(Qt::Key_Return));
    EXPECT_TRUE(QTest::qWaitFor([this] { return nav->currentRoute() == "/data-sync"; }, 10000));
    EXPECT_EQ(nav->currentRoute(), "/data-sync");
}

TEST_F(InitTerminalTest, CancellingDropsOnlyTheToken)
{
    prefs().saveString(PreferencesKey::token, "tok");
    prefs().saveMap(PreferencesKey::storeInfo, Json{{"id", "s1001"}});
    prefs().saveMap(PreferencesKey::cashierInfo, Json{{"id", "c1001"}});
    auto* c = openBinding();
    const QString name = InitTerminalController::keyEventName;
    EXPECT_TRUE(keys->hasHandler(name));
    runTask(c->cancelBind());
    EXPECT_EQ(nav->currentRoute(), "/clerk/login");
    // The login page replaces the whole stack, so there is no way back to the binding page.
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_TRUE(prefs().getString(PreferencesKey::token).isEmpty());
    EXPECT_TRUE(prefs().getMap(PreferencesKey::storeInfo).has_value());
    EXPECT_TRUE(prefs().getMap(PreferencesKey::cashierInfo).has_value());
    // The handler must go with the page, or Enter on the login page would still reach the binding.
    EXPECT_FALSE(keys->hasHandler(name));
}
} // namespace
