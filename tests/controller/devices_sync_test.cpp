// Devices and the stand-in backend: a scale set up at a till goes up once as "deviceEvent", and
// the scales of two tills of one shop stay two devices there; a cloud printer of the download,
// which has no address, is stored and listed.
#include "api/system_init_api.h"
#include "controller/devices/device_manage_controller.h"
#include "model/weight_device_info_entity.h"
#include "service/socket/socket_service.h"
#include "service/sync_test_env.h"
#include "sql/service/device_sql_service.h"
#include "support/backend_sign_in.h"

namespace {
// Runs device changes through the controller with the socket service connected, then checks both
// the uploads and the device list the backend ends up with. SetUp stores shop s1001 and terminal
// t1 in the preferences, and the expected device id is derived from them. The second test goes the
// other way: it fetches the terminal's devices, stores them through the SQL service and reads them
// back as the controller's lists.
struct DevicesSyncTest : SyncTestEnv {
    void SetUp() override
    {
        SyncTestEnv::SetUp();
        // Leaving the base SetUp early would not end this one, so sign-in needs its own check for
        // a backend.
        if (!m_backend)
            return;
        signIn();
        PreferenceUtils::instance().saveMap(PreferencesKey::storeInfo, {{"id", "s1001"}, {"shopName", "青禾小馆"}, {"registerType", "restaurant"}});
        PreferenceUtils::instance().saveMap(PreferencesKey::terminal, {{"id", "t1"}, {"name", "一号收银台"}, {"macId", "sync-test-mac"}});
    }
    // Both tills add this same scale, with equal name, vendor and address, so only the stored shop
    // and terminal can tell the two apart.
    static DeviceInfoEntity scale()
    {
        DeviceInfoEntity d = DeviceInfoEntity::fromJson(Json{{"type", "weight"}, {"connectionType", "serialPort"}, {"subType", "public"}});
        d.name = QStringLiteral("电子称");
        d.vendorId = QStringLiteral("dinjian");
        d.address = QStringLiteral("/dev/ttyUSB0");
        d.config = WeightDeviceInfoEntity().toJson();
        return d;
    }
    bool uploaded() { return advanceUntil([&] { return count(QStringLiteral("syncData")) == 0; }, 10000); }
};
} // namespace

TEST_F(DevicesSyncTest, TwoTillsScalesStayTwoDevicesAtTheBackend)
{
    startEngine();
    SocketService* socket = &startSocket();
    ASSERT_TRUE(waitReal([&] { return socket->isConnected.get(); }));
    DeviceManageController c;
    ASSERT_TRUE(runTask(c.addWeightDevice(scale())));
    ASSERT_TRUE(uploaded()) << logText().toStdString();
    Json up = uploads(QStringLiteral("?event=deviceEvent"));
    ASSERT_EQ(up.size(), 1u) << up.dump();
    EXPECT_EQ(up[0]["route"], "add");
    // The id hashes shop id, terminal id and "_weight" run together, so terminal t2 would hash
    // "s1001t2_weight" and get another device.
    EXPECT_EQ(up[0]["content"]["id"], toStd(Utils::md5(QStringLiteral("s1001t1_weight"))));

    // The second till of the shop: signed in under its own machine, its own terminal.
    socket->closeSocket();
    // The old service has to leave the registry before the next start, and the local pointer is
    // then set anew.
    Registry::instance().remove<SocketService>();
    signInAtBackend(QStringLiteral("second-till-mac"));
    PreferenceUtils::instance().saveMap(PreferencesKey::terminal, {{"id", "t2"}, {"name", "二号收银台"}, {"macId", "second-till-mac"}});
    socket = &startSocket();
    ASSERT_TRUE(waitReal([&] { return socket->isConnected.get(); }));
    ASSERT_TRUE(runTask(c.addWeightDevice(scale())));
    ASSERT_TRUE(uploaded()) << logText().toStdString();

    up = uploads(QStringLiteral("?event=deviceEvent"));
    ASSERT_EQ(up.size(), 2u) << up.dump();
    EXPECT_NE(up[0]["id"], up[1]["id"]);
    int scales = 0;
    // Two uploads could still overwrite one device, so the backend's own list is counted as well.
    for (const Json& d : backend().get(QStringLiteral("data/s1001/devices")))
        scales += d.value("type", std::string()) == "weight";
    EXPECT_EQ(scales, 2);
}

TEST_F(DevicesSyncTest, ADownloadedCloudPrinterWithoutAnAddressIsListed)
{
    const auto downloaded = runTask(system_api::initShopDeviceData(QStringLiteral("t1")));
    ASSERT_TRUE(downloaded);
    ASSERT_TRUE(runTask(DeviceSqlService().batchAddByList(*downloaded)));
    DeviceManageController c;
    runTask(c.getDeviceAllList());
    ASSERT_EQ(c.state.cloudPrinterList.get().size(), 1u);
    const DeviceInfoEntity& cloud = c.state.cloudPrinterList.get()[0];
    EXPECT_EQ(cloud.name, "外卖云打印机");
    EXPECT_FALSE(cloud.address.has_value());
    EXPECT_EQ(cloud.config["categoryList"].size(), 2u);
    EXPECT_EQ(c.state.printerList.get().size(), 2u);
}
