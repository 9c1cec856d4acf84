#pragma once
// Fixture of the printing tests: a fresh local database, the shop and clerk in the preferences,
// printers of this till as the device set-up stores them, and virtual time driven alongside
// the real network (the sinks and the CUPS server of support/print_devices.h).
#include "common/json.h"
#include "model/device_info_entity.h"
#include "support/print_devices.h"
#include "support/test_env.h"
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// A printer device of this till: enabled, its settings the defaults with `settings` over them.
DeviceInfoEntity testPrinter(const QString& id, const QString& subType, const QString& connection = QStringLiteral("network"),
                             const QString& address = QStringLiteral("127.0.0.1"), qint64 port = 9100, Json settings = Json::object());
// A cart line named (and identified) by name, in a category path, with a label.
struct GoodsCartEntity;
GoodsCartEntity testLine(const QString& name, const QString& category, double number = 1);
// The context of the tests' shop: 云间小馆, 2 decimals, ￥, categories c1 热菜, c2 主食, c3 饮品,
// at the fake clock's start.
struct PrintContext;
PrintContext testContext();
class PrinterService;

class PrintTestEnv : public TestEnv {
protected:
    void SetUp() override;
    void TearDown() override;

    static DeviceInfoEntity device(const QString& id, const QString& subType, const QString& connection, const QString& address,
                                   qint64 port, Json settings = Json::object())
    {
        return testPrinter(id, subType, connection, address, port, std::move(settings));
    }
    // Stores a device row as the device set-up would.
    void storeDevice(const DeviceInfoEntity& d);
    // The printing service, registered and started, over TCP and the given CUPS server (by
    // default a path that reaches nothing).
    PrinterService& startPrinting(const QString& cupsServer = QStringLiteral("/nonexistent/cups.sock"));

    // Moves virtual time (for the print queue's pause) while the network and the CUPS server
    // answer in real time, until done or the real-time limit.
    bool drive(const std::function<bool()>& done, int realMs = 30000);

    std::vector<Json> rows(const QString& sql);
    // Today's log file.
    QString logText() const;
    Json taskRow(const QString& where = QString());
    int taskCount();
};

// Starts a task and keeps its result once it completes (tests wait with PrintTestEnv::drive).
template <class T> std::shared_ptr<std::optional<T>> started(QCoro::Task<T> task)
{
    auto out = std::make_shared<std::optional<T>>();
    auto keep = [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> o) -> QCoro::Task<void> { *o = co_await std::move(t); };
    keep(std::move(task), out);
    return out;
}

// Where the tests put the pictures they write (build/tests/screenshots/print).
QString printScreenshotDir();
