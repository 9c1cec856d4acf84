// A printer moved at the backend prints at its new address without a new sign-in: after the
// header's "数据下载", and after a pushed "device" record, against the stand-in backend.
#include "components/startup/down_system_data_dialog.h"
#include "service/printer/print_samples.h"
#include "service/printer/printer_service.h"
#include "support/print_devices.h"
#include "ui/till_flow_env.h"
#include <QToolButton>

namespace {
class PrinterReloadFlowTest : public TillFlowEnv {
protected:
    // A receipt through the printing service; true when that sink got it.
    bool printsAt(PrinterSink& sink)
    {
        const size_t before = sink.jobs().size();
        PrinterService::to()->addCashPrintTask(PrintSamples::paidOrder(1));
        return waitFor([&] { return sink.jobs().size() > before; }, 15000);
    }
    quint16 receiptPort() const
    {
        for (const DeviceInfoEntity& d : PrinterService::to()->deviceList())
            if (d.id == QStringLiteral("rdev01"))
                return quint16(d.port.value_or(0));
        return 0;
    }
};
} // namespace

TEST_F(PrinterReloadFlowTest, APrinterMovedAtTheBackendPrintsAtItsNewAddress)
{
    PrinterSink first, downloaded, pushed;
    pointPrinterAt("rdev01", first.port());
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(waitFor([] { return PrinterService::to() != nullptr; }));
    ASSERT_TRUE(printsAt(first));

    // Moved at the backend, then "数据下载" from the header.
    pointPrinterAt("rdev01", downloaded.port());
    ASSERT_TRUE(tap(headerButton("dataDownload")));
    auto* dialog = waitDialog<DownSystemDataDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(tap(dialog->downloadButton()));
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }, 60000)) << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([&] { return receiptPort() == downloaded.port(); }));
    const size_t firstJobs = first.jobs().size();
    EXPECT_TRUE(printsAt(downloaded));
    EXPECT_EQ(first.jobs().size(), firstJobs);

    // Moved again and pushed as a "device" record: applied without a download.
    Json record;
    for (const Json& d : backend->get(QStringLiteral("data/s1001/devices")))
        if (d.value("id", "") == "rdev01")
            record = d;
    ASSERT_FALSE(record.is_null());
    record.erase("createdAt");
    record.erase("updatedAt");
    record["port"] = pushed.port();
    record["shopId"] = "s1001"; // a pushed record names its shop; the seeded list leaves it implied
    backend->post(QStringLiteral("sync"), Json{{"type", "device"}, {"route", "patch"}, {"shopId", "s1001"}, {"content", record}});
    ASSERT_TRUE(waitFor([&] { return receiptPort() == pushed.port(); }, 30000)) << lastToasts().toStdString();
    const size_t downloadedJobs = downloaded.jobs().size();
    EXPECT_TRUE(printsAt(pushed));
    EXPECT_EQ(downloaded.jobs().size(), downloadedJobs);
}
