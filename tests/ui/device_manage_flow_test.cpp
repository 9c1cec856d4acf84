// The device page at the restaurant till, through the real pages against the stand-in: the
// downloaded printers and the cloud printer (its switch ignores taps); a scale and an LED display
// set up on socat pty pairs ("连接成功", "[已连接]"), a port that does not open saying "连接失败"
// and the scale's port refused to the display, the scale's weights reaching the listener until it
// is deleted; a printer switched off and on; each change going up once as "deviceEvent"; devices
// pushed by the backend shown while the page is open; the page with its four sections at
// 1920x1080 and 1366x768.
#include "common/json_parse.h"
#include "components/devices/device_add_action.h"
#include "components/devices/device_card.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/toggles/animated_toggle.h"
#include "controller/devices/device_manage_controller.h"
#include "page/devices/add_com_led_page.h"
#include "page/devices/add_weight_page.h"
#include "page/devices/device_manage_page.h"
#include "platform_service/install_settings.h"
#include "service/device/com_led_service.h"
#include "service/device/weight_service.h"
#include "sql/service/device_sql_service.h"
#include "support/socat_pair.h"
#include "till_flow_env.h"
#include <QAbstractItemView>
#include <QComboBox>

namespace {
class DeviceManageFlowTest : public TillFlowEnv {
protected:
    void SetUp() override
    {
        TillFlowEnv::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!scalePort.start() || !displayPort.start())
            GTEST_SKIP() << "socat is not available";
        // Pseudo-terminals are not listed by the serial library: the till is told of them.
        // A third name stands for a port that is listed but does not open (nothing behind it).
        if (auto* s = Registry::instance().find<InstallSettings>())
            s->serialPorts << scalePort.tillEnd() << displayPort.tillEnd() << deadPort();
    }
    void confirmDelete()
    {
        auto* q = waitDialog<PublicConfirmDialog>();
        ASSERT_NE(q, nullptr);
        ASSERT_TRUE(tap(q->confirmButton()));
    }
    DeviceManagePage* devicePage() const { return qobject_cast<DeviceManagePage*>(nav->currentPage()); }
    Json deviceUploads(const QString& route)
    {
        return backend->get(QStringLiteral("uploads?event=deviceEvent&route=") + route);
    }
    bool toastSeen(const QString& t) const { return toastSink->toasts.contains(t); }
    QString deadPort() const { return dataDir() + QStringLiteral("/ttyKV0"); }

    SocatPair scalePort;
    SocatPair displayPort;
};
} // namespace

TEST_F(DeviceManageFlowTest, DevicesAreSetUpSwitchedAndDeletedOnTheirPages)
{
    ASSERT_NE(signInAndOpen(0), nullptr);
    DeviceManagePage* page = openFromDrawer<DeviceManagePage>("deviceManage", "/device/manage");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([page] { return page->cards().size() == 3; })) << lastToasts().toStdString();
    EXPECT_EQ(page->sectionTitles(), (QStringList{"打印设备", "云打印设备"}));
    QStringList actions;
    for (DeviceAddAction* a : page->addActions())
        actions << a->title();
    EXPECT_EQ(actions, (QStringList{"添加小票打印机", "添加标签打印机", "添加标价签打印机", "添加出品打印机", "添加电子称", "添加客显"}));
    DeviceCard* cloud = page->card("外卖云打印机");
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->extraText(), "热菜、主食、");
    EXPECT_EQ(cloud->addressText(), "—");
    EXPECT_EQ(cloud->button("delete"), nullptr);
    auto* toggle = cloud->findChild<AnimatedToggle*>("cloudSwitch");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->position());
    // The switch is the backend's: a tap changes nothing and sends nothing.
    ASSERT_TRUE(tapAt(toggle, QPoint(toggle->width() * 3 / 4, toggle->height() / 2)));
    QTest::qWait(AnimatedToggle::slideMs + 100);
    EXPECT_TRUE(toggle->position());

    // The scale on its pty: "保存并测试" without a maker first.
    ASSERT_TRUE(tap(page->addAction("weight")));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/device/manage/add-weight"; }));
    auto* weight = qobject_cast<AddWeightPage*>(nav->currentPage());
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->nameField()->text(), "电子称");
    ASSERT_TRUE(tap(weight->actionButton()));
    ASSERT_TRUE(waitFor([this] { return toastSeen("error: 请选择设备供应商"); }));
    choose(weight->brandChooser(), QStringLiteral("大华ACS-A"));
    ASSERT_TRUE(tap(weight->actionButton()));
    ASSERT_TRUE(waitFor([this] { return toastSeen("error: 请选择设备"); }));
    // A port that does not open: the test says so, the spinner goes and the page stays to be used.
    choose(weight->portChooser(), deadPort());
    ASSERT_TRUE(tap(weight->actionButton()));
    ASSERT_TRUE(waitFor([this] { return toastSeen("error: 连接失败"); })) << lastToasts().toStdString();
    EXPECT_FALSE(toastSink->loading) << "the busy spinner stays over the page";
    EXPECT_EQ(nav->currentRoute(), "/device/manage/add-weight");
    EXPECT_TRUE(runTask(DeviceSqlService().getWeightDeviceAllList()).empty());
    choose(weight->portChooser(), scalePort.tillEnd());
    picture(QStringLiteral("device_add_weight"));
    ASSERT_TRUE(tap(weight->actionButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/device/manage"; })) << lastToasts().toStdString();
    EXPECT_TRUE(toastSeen("success: 连接成功")) << lastToasts().toStdString();
    EXPECT_TRUE(toastSeen("success: 添加设备成功")) << lastToasts().toStdString();
    page = devicePage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([page] { return page->card("电子称") != nullptr; }));
    EXPECT_EQ(page->card("电子称")->titleText(), "电子称 [已连接]");
    EXPECT_EQ(page->card("电子称")->addressText(), scalePort.tillEnd());
    EXPECT_EQ(page->addAction("weight"), nullptr);

    // Its weights reach the dialog's listener, each line of the scale's CR LF stream whole.
    auto weights = std::make_shared<std::vector<double>>();
    WeightService::to()->setWeightListener([weights](double kg) { weights->push_back(kg); });
    ASSERT_TRUE(scalePort.openDevice());
    ASSERT_TRUE(scalePort.deviceWrite("01250\r\n12345\r\n"));
    ASSERT_TRUE(waitFor([weights] { return weights->size() >= 2; }));
    EXPECT_EQ(*weights, (std::vector<double>{1.25, 12.345}));

    // The display: the port is the only check; the test clears it.
    ASSERT_TRUE(tap(page->addAction("comLed")));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/device/manage/add-com-led"; }));
    auto* led = qobject_cast<AddComLedPage*>(nav->currentPage());
    ASSERT_NE(led, nullptr);
    EXPECT_TRUE(led->nameField()->isReadOnly());
    ASSERT_TRUE(tap(led->actionButton()));
    ASSERT_TRUE(waitFor([this] { return toastSeen("error: 请选择设备端口"); }));
    // The scale's port is not offered to a second device: refused before it is opened.
    choose(led->portChooser(), scalePort.tillEnd());
    ASSERT_TRUE(tap(led->actionButton()));
    ASSERT_TRUE(waitFor([this] { return toastSeen("error: 该端口已被电子称使用"); })) << lastToasts().toStdString();
    picture(QStringLiteral("device_add_com_led_port_in_use"));
    EXPECT_EQ(nav->currentRoute(), "/device/manage/add-com-led");
    EXPECT_TRUE(runTask(DeviceSqlService().getComLedDeviceAllList()).empty());
    EXPECT_FALSE(ComLedService::to()->hasPort());
    EXPECT_EQ(WeightService::to()->portInUse(), scalePort.tillEnd());
    choose(led->portChooser(), displayPort.tillEnd());
    ASSERT_TRUE(displayPort.openDevice());
    ASSERT_TRUE(tap(led->actionButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/device/manage"; })) << lastToasts().toStdString();
    page = devicePage();
    ASSERT_TRUE(waitFor([page] { return page->card("客显") != nullptr; }));
    EXPECT_EQ(page->card("客显")->titleText(), "客显 [已连接]");
    EXPECT_TRUE(displayPort.deviceRead(2000).contains('\x0C'));
    EXPECT_EQ(page->sectionTitles(), (QStringList{"打印设备", "电子称设备", "客显设备", "云打印设备"}));
    picture(QStringLiteral("device_manage"));

    // A printer switched off, then on again.
    DeviceCard* receipt = page->card("前台小票机");
    ASSERT_NE(receipt, nullptr);
    ASSERT_EQ(receipt->button("status")->text(), "禁用");
    ASSERT_TRUE(tap(receipt->button("status")));
    ASSERT_TRUE(waitFor([page] { return page->card("前台小票机") && page->card("前台小票机")->button("status")->text() == "启用"; }));
    ASSERT_TRUE(tap(page->card("前台小票机")->button("status")));
    ASSERT_TRUE(waitFor([page] { return page->card("前台小票机") && page->card("前台小票机")->button("status")->text() == "禁用"; }));

    // The scale deleted: its card goes, its tile comes back, its weights stop.
    ASSERT_TRUE(tap(page->card("电子称")->button("delete")));
    confirmDelete();
    ASSERT_TRUE(waitFor([page] { return page->card("电子称") == nullptr && page->addAction("weight") != nullptr; }, 10000));
    EXPECT_TRUE(toastSeen("success: 删除成功"));
    EXPECT_EQ(page->card("客显")->titleText(), "客显 [已连接]");
    weights->clear();
    scalePort.deviceWrite("02000\r");
    QTest::qWait(1000);
    EXPECT_TRUE(weights->empty());

    // Each change went up once: the scale, the display and the two switches as "add", the
    // delete with the id alone.
    ASSERT_TRUE(waitFor([this] { return deviceUploads("delete").size() == 1; }, 20000));
    const Json adds = deviceUploads("add");
    ASSERT_EQ(adds.size(), 4u) << adds.dump();
    QStringList ids;
    for (const Json& u : adds)
        ids << toQ(u["id"].get<std::string>());
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), 4);
    EXPECT_EQ(adds[0]["content"]["type"], "weight");
    EXPECT_EQ(adds[1]["content"]["type"], "comLed");
    EXPECT_EQ(adds[2]["content"]["status"], 0);
    EXPECT_EQ(adds[3]["content"]["status"], 1);
    EXPECT_EQ(deviceUploads("delete")[0]["content"], (Json{{"id", adds[0]["content"]["id"]}}));
}

// What the backend pushes while the page is open shows at once: a new printer's card (a price-tag
// printer, so its add action goes) and a deleted printer's card gone, without leaving the page.
TEST_F(DeviceManageFlowTest, DevicesPushedWhileThePageIsOpenShowAtOnce)
{
    ASSERT_NE(signInAndOpen(0), nullptr);
    DeviceManagePage* page = openFromDrawer<DeviceManagePage>("deviceManage", "/device/manage");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([page] { return page->cards().size() == 3; })) << lastToasts().toStdString();
    ASSERT_NE(page->card("后厨打印机"), nullptr);
    ASSERT_NE(page->addAction("priceLabel"), nullptr);
    const Json tags{{"id", "pushed-tags"}, {"shopId", "s1001"}, {"name", "价签机"}, {"address", "price-tags"}, {"type", "printer"},
                    {"subType", "priceLabel"}, {"connectionType", "usb"}, {"status", 1}, {"config", Json::object()}};
    backend->post(QStringLiteral("sync"), Json{{"type", "device"}, {"route", "add"}, {"shopId", "s1001"}, {"content", tags}});
    backend->post(QStringLiteral("sync"), Json{{"type", "device"}, {"route", "delete"}, {"shopId", "s1001"}, {"content", {{"id", "rdev02"}}}});
    ASSERT_TRUE(waitFor([page] { return page->card("价签机") && !page->card("后厨打印机"); }, 30000)) << lastToasts().toStdString();
    EXPECT_EQ(page->addAction("priceLabel"), nullptr);
    EXPECT_EQ(nav->currentRoute(), "/device/manage");
    picture(QStringLiteral("device_manage_pushed"));
}

namespace {
class DeviceManageSmallScreenTest : public DeviceManageFlowTest {
protected:
    QSize startSize() const override { return {1366, 768}; }
};
} // namespace

// The four sections at the till's smaller size (the scale and display rows stored as a set-up
// leaves them; no port is open, so both say "未连接").
TEST_F(DeviceManageSmallScreenTest, TheFourSectionsFitTheSmallScreen)
{
    ASSERT_NE(signInAndOpen(0), nullptr);
    for (Json j : {Json{{"id", "w"}, {"name", "电子称"}, {"address", toStd(scalePort.tillEnd())}, {"type", "weight"}, {"createdAt", 1}},
                   Json{{"id", "l"}, {"name", "客显"}, {"address", toStd(displayPort.tillEnd())}, {"type", "comLed"}, {"createdAt", 2}}}) {
        j["shopId"] = "s1001";
        j["connectionType"] = "serialPort";
        j["subType"] = "public";
        j["status"] = 1;
        j["config"] = Json::object();
        ASSERT_TRUE(runTask(DeviceSqlService().add(DeviceInfoEntity::fromJson(j))));
    }
    // The sign-in page held the window wider: the page is opened again at the small size.
    ASSERT_TRUE(resizeWithoutPage(startSize()));
    nav->push(QStringLiteral("/device/manage"));
    ASSERT_TRUE(waitFor([this] { return devicePage() != nullptr; }));
    DeviceManagePage* page = devicePage();
    ASSERT_TRUE(waitFor([page] { return page->cards().size() == 5; }));
    EXPECT_EQ(page->sectionTitles(), (QStringList{"打印设备", "电子称设备", "客显设备", "云打印设备"}));
    EXPECT_EQ(page->card("电子称")->titleText(), "电子称 [未连接]");
    picture(QStringLiteral("device_manage"));
}
