// Label templates and the stand-in backend: a template saved at the till goes up as
// "labelTemplateConfig" and comes back from the next download with the same components (reals
// still reals, the components still JSON text); templates pushed by the back office (add,
// patch, delete) reach the table and the list's next load.
#include "api/system_init_api.h"
#include "controller/labels/add_label_print_template_controller.h"
#include "controller/labels/label_print_template_list_controller.h"
#include "controller/labels/label_template_presets.h"
#include "service/sync_test_env.h"
#include "utils/http/http_utils.h"

namespace {
struct LabelTemplatesSyncTest : SyncTestEnv {
    void SetUp() override
    {
        SyncTestEnv::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself when there is no backend.
        if (!m_backend)
            return;
        signIn(QStringLiteral("s2001"));
        PreferenceUtils::instance().saveMap(PreferencesKey::storeInfo, {{"id", "s2001"}, {"shopName", "邻里鲜超市"}, {"registerType", "market"}});
    }
    // The names a newly opened list page would show. Each call makes its own controller, so the
    // result comes from a new load and not from rows kept from before. The presets are set by hand
    // before the load, which puts them together with the stored templates.
    QStringList listed(const QString& type)
    {
        LabelPrintTemplateListController list;
        list.type = type;
        list.state.presetList = LabelTemplatePresets::forType(type);
        runTask(list.getAllList());
        QStringList names;
        for (const auto& t : list.state.templateList.get())
            names << t.name;
        return names;
    }
};
} // namespace

TEST_F(LabelTemplatesSyncTest, ASavedTemplateComesBackFromTheDownload)
{
    startEngine();
    SocketService& socket = startSocket();
    // The socket connects in real time, so the test waits for it before going on.
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    AddLabelPrintTemplateController c;
    c.type = QStringLiteral("price");
    // Three components in this order, so the line has index 1 below. It is moved down by 1 and
    // stepped from size 1.0 to 1.5, which makes it 40 x 1.5 = 60 high; the checks on the raw JSON
    // look for these two numbers.
    c.addGoodsNameComponent();
    c.addLineComponent();
    c.moveCurrent(0, 1);
    c.stepCurrentSize(1);
    c.addBarcodeComponent();
    c.setNameText(QStringLiteral("促销价签"));
    ASSERT_TRUE(runTask(c.saveTemplate()));
    const QString id = c.state.templateConfig.get().id;
    // An empty syncData table means that the queued record has gone up. Only then can the download
    // contain the template.
    ASSERT_TRUE(advanceUntil([&] { return count(QStringLiteral("syncData")) == 0; }, 10000)) << logText().toStdString();
    const Json up = uploads(QStringLiteral("?type=labelTemplateConfig&route=add"));
    ASSERT_EQ(up.size(), 1u) << up.dump();

    // The download as the till reads it: the same components.
    const auto downloaded = runTask(system_api::initLabelTemplateData());
    ASSERT_TRUE(downloaded);
    // Found by its id, since the download may hold other templates of the shop too.
    const auto it = std::find_if(downloaded->begin(), downloaded->end(), [&](const auto& t) { return t.id == id; });
    ASSERT_NE(it, downloaded->end());
    const auto& saved = c.state.templateConfig.get();
    EXPECT_EQ(it->name, "促销价签");
    EXPECT_EQ(it->intervalType, "price");
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(it->content.size(), saved.content.size());
    for (size_t i = 0; i < saved.content.size(); ++i)
        EXPECT_EQ(it->content[i].toJson(), saved.content[i].toJson()) << i;

    // As it travels: the components are JSON text, their sizes reals.
    RequestArgs a;
    a.isAuth = true;
    // Asked for without the entity's parsing, which could turn whole numbers into reals and so
    // hide how they were sent.
    const Json raw = runTask(HttpUtils::request(QStringLiteral("/netty/merchant/init/labelTemplateConfig"), MethodType::get, QStringLiteral("标签模板"), a));
    const auto mine = std::find_if(raw.begin(), raw.end(), [&](const Json& t) { return t.value("id", std::string()) == toStd(id); });
    ASSERT_NE(mine, raw.end());
    ASSERT_TRUE((*mine)["content"].is_string());
    const Json components = Json::parse((*mine)["content"].get<std::string>());
    ASSERT_EQ(components.size(), 3u);
    for (const Json& comp : components)
        for (const char* real : {"height", "width", "size"})
            EXPECT_TRUE(comp[real].is_number_float()) << comp.dump();
    // A height of 60 must travel as "60.0" while the position stays the whole number "1": the text
    // shows the difference that comparing values would miss.
    EXPECT_EQ(components[1]["height"].dump(), "60.0");
    EXPECT_EQ(components[1]["y"].dump(), "1");
}

TEST_F(LabelTemplatesSyncTest, PushedTemplatesReachTheTableAndTheList)
{
    startEngine();
    SocketService& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    // Both pushes use the same id and differ only in the name, so the second changes the first's
    // row. The components go as JSON text inside the JSON, and the width of 200.5 shows whether a
    // fraction survives.
    auto content = [](const char* name) {
        const Json components = Json::array({{{"height", 40.0}, {"width", 200.5}, {"x", 4}, {"y", 8}, {"type", "goodsName"}, {"id", "goodsName"},
                                              {"name", "商品名称"}, {"size", 1.5}, {"xMultiplication", 1}, {"yMultiplication", 2},
                                              {"align", "left"}, {"isPrint", 1}}});
        return Json{{"id", "pushed01"}, {"name", name}, {"shopId", "s2001"}, {"width", 40}, {"height", 30}, {"interValue", 2},
                    {"content", toStd(jsonText(components))}, {"intervalType", "paper"}, {"createdAt", 1767225600000}, {"updatedAt", 1767225600000}};
    };
    push(QStringLiteral("labelTemplateConfig"), QStringLiteral("add"), content("后台模板"));
    // A push is handled some time after it is sent, so the row is awaited before the list is read.
    ASSERT_TRUE(advanceUntil([&] { return count(QStringLiteral("labelPrintTemplate"), QStringLiteral("id = 'pushed01'")) == 1; }, 10000))
        << logText().toStdString();
    // The presets come first, in their own order, and the shop's stored template follows.
    EXPECT_EQ(listed(QStringLiteral("paper")), (QStringList{"预设模板2", "预设模板1", "后台模板"}));
    push(QStringLiteral("labelTemplateConfig"), QStringLiteral("patch"), content("后台模板改"));
    // The row exists already, so a count would be true at once; only the new name shows that the
    // patch has arrived.
    ASSERT_TRUE(advanceUntil([&] { return !rows(QStringLiteral("SELECT id FROM labelPrintTemplate WHERE name = '后台模板改'")).empty(); }, 10000));
    const auto stored = rows(QStringLiteral("SELECT content FROM labelPrintTemplate WHERE id = 'pushed01'"));
    ASSERT_EQ(stored.size(), 1u);
    // The patch rewrote the row, and the width is still 200.5 in the stored text, neither rounded
    // nor cut.
    EXPECT_EQ(Json::parse(stored[0]["content"].get<std::string>())[0]["width"].dump(), "200.5");
    EXPECT_EQ(listed(QStringLiteral("paper")), (QStringList{"预设模板2", "预设模板1", "后台模板改"}));
    // A delete carries nothing but the id. Afterwards the presets remain, as they are not rows of
    // the table.
    push(QStringLiteral("labelTemplateConfig"), QStringLiteral("delete"), Json{{"id", "pushed01"}});
    ASSERT_TRUE(advanceUntil([&] { return count(QStringLiteral("labelPrintTemplate"), QStringLiteral("id = 'pushed01'")) == 0; }, 10000));
    EXPECT_EQ(listed(QStringLiteral("paper")), (QStringList{"预设模板2", "预设模板1"}));
}
