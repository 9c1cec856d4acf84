// Who this till is and whose shop it serves come from its sign-in and its binding, never from a
// pushed record: a terminal record without an id or of another till, a delete of no terminal, a
// printer of another till and any record whose shopId (of whatever kind) is another shop's are
// refused through the real socket; a sale after them goes up under this till's terminal and
// prints on this till's printer, and a later sign-in is the same till.
#include "ui/pushed_flow_env.h"
#include "utils/preference_utils.h"

namespace {
class PushedIdentityFlowTest : public PushedFlowEnv {
protected:
    QString storedTerminalId() const
    {
        const Json t = PreferenceUtils::instance().getMap(PreferencesKey::terminal).value_or(Json::object());
        return toQ(t.value("id", std::string()));
    }
    // A clerk's sign-in at the till already bound: the shop card, then the data sync, then the
    // cashier screen.
    MainController* signInAgain(int shop)
    {
        EXPECT_TRUE(waitFor([this] { return nav->currentRoute() == QLatin1String("/clerk/login"); }, 30000)) << nav->currentRoute().toStdString();
        auto* login = qobject_cast<ClerkLoginPage*>(nav->currentPage());
        if (!login)
            return nullptr;
        type(login->accountField(), QStringLiteral("13800000000"));
        type(login->passwordField(), QStringLiteral("123456"));
        pressEnter();
        EXPECT_TRUE(waitFor([login] { return login->shopListShown(); })) << lastToasts().toStdString();
        QWidget* card = login->shopCards().value(shop);
        if (!card || !tap(card))
            return nullptr;
        EXPECT_TRUE(waitFor([this] { return nav->currentRoute() == QLatin1String("/main"); }, 90000)) << nav->currentRoute().toStdString();
        MainController* c = MainController::find();
        EXPECT_TRUE(c && waitFor([c] { return !c->state.goodsList.get().empty(); }));
        return c;
    }
};
} // namespace

TEST_F(PushedIdentityFlowTest, ThisTillAndItsShopAreNeverTakenFromAPushedRecord)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    const QString me = Utils::md5(QStringLiteral("till-flow-0001"));
    ASSERT_EQ(storedTerminalId(), me);
    PrinterSink otherTillsPrinter; // where another till's receipts would go
    const Json otherPrinter{{"id", "dev-other"}, {"shopId", "s1001"}, {"deviceId", "other-till"}, {"name", "别台小票机"}, {"address", "127.0.0.1"},
                            {"port", otherTillsPrinter.port()}, {"type", "printer"}, {"subType", "cash"}, {"connectionType", "network"}, {"status", 1}};
    const auto goodsOf = [](const char* id, Json shop) {
        return Json{{"id", id}, {"shopId", shop}, {"name", "别家面包"}, {"categoryId", "rc3.rc31"}, {"unitName", "个"}, {"typeEnum", "normal"}, {"status", 1},
                    {"isShowCash", 1}, {"skuList", Json::array({{{"id", std::string(id) + "-k"}, {"productId", id}, {"barCode", "69" + std::string(id)}, {"salePrice", 5.0}}})}};
    };
    struct Case {
        const char* name;
        Json body;
        const char* refusal; // "" for a record that is kept
    };
    const std::vector<Case> cases{
        {"a terminal record without an id", {{"type", "terminal"}, {"route", "patch"}, {"content", {{"name", "无名终端"}, {"isAccept", 0}}}},
         "a terminal record without its \"id\""},
        {"another till's printer", {{"type", "device"}, {"route", "add"}, {"content", otherPrinter}}, "its \"deviceId\" is terminal other-till"},
        {"another till's terminal record", {{"type", "terminal"}, {"route", "patch"}, {"content", {{"id", "other-till"}, {"name", "后厨"}, {"isAccept", 1}}}},
         "it is the record of terminal other-till"},
        {"a delete of no terminal", {{"type", "terminal"}, {"route", "delete"}, {"content", Json::object()}}, "a terminal record without its \"id\""},
        {"a delete of another terminal", {{"type", "terminal"}, {"route", "delete"}, {"content", {{"id", "other-till"}}}},
         "it is the record of terminal other-till"},
        {"goods of shop 9999.0", {{"type", "product"}, {"route", "add"}, {"content", goodsOf("gx1", 9999.0)}}, "it is of shop 9999, this till is of shop s1001"},
        {"goods of shop 9999", {{"type", "product"}, {"route", "add"}, {"content", goodsOf("gx2", 9999)}}, "it is of shop 9999, this till is of shop s1001"},
        {"goods of shop true", {{"type", "product"}, {"route", "add"}, {"content", goodsOf("gx3", true)}}, "it is of shop true, this till is of shop s1001"},
        {"a member level of shop 9999.0",
         {{"type", "memberLevel"}, {"route", "add"}, {"content", {{"id", "mlx"}, {"shopId", 9999.0}, {"name", "别家会员"}, {"amountLine", 1.0}, {"discountType", "ratio"}, {"discountRatio", 0.5}}}},
         "it is of shop 9999"},
        {"a category of shop \"s9999\"",
         {{"type", "category"}, {"route", "add"}, {"content", {{"id", "cx"}, {"pid", ""}, {"tree", "cx"}, {"shopId", "s9999"}, {"name", "别家"}, {"style", "text"}}}},
         "it is of shop s9999"},
        // What can be right is kept: this till's own terminal record, a label template that
        // came without its shop's id (it is this shop's), goods of this shop written as a number.
        {"this till's own terminal record", {{"type", "terminal"}, {"route", "patch"}, {"content", {{"id", toStd(me)}, {"name", "收银一号"}, {"macId", "till-flow-0001"}, {"isAccept", 1}}}}, ""},
        {"a label template without its shop's id",
         {{"type", "labelTemplateConfig"}, {"route", "add"}, {"content", {{"id", "ltx"}, {"name", "杯贴二"}, {"width", 40}, {"height", 30}, {"interValue", 2}, {"content", "[]"}, {"createdAt", 1765000000000LL}, {"updatedAt", 1765000000000LL}}}}, ""},
    };
    std::vector<Json> sent;
    for (const Case& k : cases) {
        sent.push_back(push(k.body));
        ASSERT_EQ(sent.back().value("sent", 0), 1) << k.name;
    }
    const int refused = int(std::count_if(cases.begin(), cases.end(), [](const Case& k) { return *k.refusal != 0; }));
    ASSERT_TRUE(waitFor([&] { return waitingIncoming() == 0 && setAsideIncoming() == refused; }, 60000))
        << rows(QStringLiteral("SELECT type, route, syncType, setAsideReason FROM syncData WHERE isUp = 0")).dump().substr(0, 3000);
    const QString log = logText();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString line = refusedLine(sent[i]);
        EXPECT_EQ(log.count(line), *cases[i].refusal ? 1 : 0) << log.right(3000).toStdString();
        if (*cases[i].refusal)
            EXPECT_TRUE(log.contains(line + QString::fromUtf8(cases[i].refusal))) << log.right(3000).toStdString();
    }

    // Still this till, signed in, and nothing of the other shop or till stored.
    EXPECT_EQ(nav->currentRoute(), QStringLiteral("/main"));
    EXPECT_EQ(storedTerminalId(), me);
    EXPECT_EQ(c->state.terminalInfo.get().id.value_or(QString()), me);
    EXPECT_EQ(c->state.terminalInfo.get().isAccept, 1); // this till's own record was taken
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM goods WHERE id LIKE 'gx%'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM memberLevel WHERE id = 'mlx'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM goodsCategory WHERE id = 'cx'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM printerDevice WHERE id = 'dev-other'")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT shopId FROM labelPrintTemplate WHERE id = 'ltx'")), Json::array({{{"shopId", "s1001"}}}));
    for (const GoodsInfoEntity& g : c->state.goodsList.get())
        EXPECT_NE(g.name, QStringLiteral("别家面包"));

    // A sale: uploaded under this till's terminal, its receipt on this till's printer only.
    const size_t printedBefore = printers.jobs().size();
    const QString sale = sellRiceAndBeer(c);
    ASSERT_FALSE(sale.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !uploadedClosed(sale).is_null(); }, 30000));
    EXPECT_EQ(uploadedClosed(sale)["content"]["terminalId"], toStd(me));
    EXPECT_EQ(uploadedClosed(sale)["content"]["shopId"], "s1001");
    EXPECT_TRUE(waitFor([&] { return printers.jobs().size() > printedBefore; }, 20000));
    QTest::qWait(500);
    EXPECT_TRUE(otherTillsPrinter.jobs().empty());
    picture(QStringLiteral("pushed_identity_sale"));

    // The next sign-in is the same till.
    nav->resetTo(QStringLiteral("/exit-data-sync"));
    MainController* again = signInAgain(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(storedTerminalId(), me);
    EXPECT_EQ(again->state.terminalInfo.get().id.value_or(QString()), me);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM printerDevice WHERE id = 'dev-other'")), 0);
    picture(QStringLiteral("pushed_identity_signed_in_again"));
}
