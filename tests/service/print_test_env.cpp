/*
 * Sets up what the printing tests share: stored shop and clerk data, builders for cart lines,
 * printers and a ticket context, and a running print service. SetUp prepares the database and
 * preferences; a test then stores its devices, starts the service and waits with drive(), which
 * moves the fake clock while real I/O goes on. The results are read back from the
 * printer_task_record table and the day's log file. The builders are free functions that need no
 * fixture, so tests that only check ticket bytes can use them alone.
 */
#include "service/print_test_env.h"
#include "common/registry.h"
#include "model/goods_cart_entity.h"
#include "model/printer_device_info_entity.h"
#include "service/printer/cups_printer_transport.h"
#include "service/printer/print_context.h"
#include "service/printer/printer_service.h"
#include "service/printer/printer_transport.h"
#include "service/printer/tcp_printer_transport.h"
#include "service/core/logger_service.h"
#include "sql/service/device_sql_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "utils/preference_utils.h"
#include <QDir>
#include <QFile>
#include <QTest>

// ---- the fixture

void PrintTestEnv::SetUp()
{
    TestEnv::SetUp();
    Registry::instance().put(std::make_shared<LoggerService>());
    SqlInit::init();
    auto& prefs = PreferenceUtils::instance();
    prefs.saveMap(PreferencesKey::storeInfo,
                  {{"id", "s1001"}, {"shopName", "云间小馆"}, {"address", "湖滨路18号"}, {"phone", "0571-88886666"}, {"registerType", "restaurant"}});
    prefs.saveMap(PreferencesKey::cashierInfo, {{"id", "c1"}, {"employeeSnap", {{"name", "王小丽"}, {"code", "A07"}}}});
}

void PrintTestEnv::TearDown() { TestEnv::TearDown(); }

// Equal names give equal ids, which is how a test makes lines that the kitchen copy merges. Labels
// are switched on; a test that wants none sets enableLabel to 0 itself.
GoodsCartEntity testLine(const QString& name, const QString& category, double number)
{
    GoodsCartEntity l;
    l.id = name;
    l.name = name;
    l.categoryId = category;
    l.number = number;
    l.enableLabel = 1;
    return l;
}

PrintContext testContext()
{
    PrintContext ctx;
    ctx.shop = ShopInfoEntity::fromJson({{"shopName", "云间小馆"}, {"address", "湖滨路18号"}, {"phone", "0571-88886666"}});
    ctx.categories = {GoodsCategoryInfoEntity::fromJson({{"id", "c1"}, {"name", "热菜"}}),
                      GoodsCategoryInfoEntity::fromJson({{"id", "c2"}, {"name", "主食"}}),
                      GoodsCategoryInfoEntity::fromJson({{"id", "c3"}, {"name", "饮品"}})};
    ctx.nowMs = FakeClock().nowMs();
    return ctx;
}

DeviceInfoEntity testPrinter(const QString& id, const QString& subType, const QString& connection, const QString& address, qint64 port,
                             Json settings)
{
    DeviceInfoEntity d;
    d.id = id;
    d.name = id;
    d.subType = subType;
    d.connectionType = connection;
    d.address = address;
    d.port = port;
    d.status = 1;
    d.shopId = QStringLiteral("s1001");
    // Static, so it runs on through all calls in the process: two printers never share a
    // createdAt, and a later call always gets a later one.
    static qint64 created = 1767225600000;
    d.createdAt = created++; // the order they were set up in
    Json config = PrinterDeviceInfoEntity().toJson();
    // Replaces whole top-level keys: {"printerNum", 2} changes that one setting, while a nested
    // object would replace the default one entirely.
    for (auto it = settings.begin(); it != settings.end(); ++it)
        config[it.key()] = it.value();
    d.config = config;
    return d;
}

// A failed ASSERT leaves this function only; the calling test runs on.
void PrintTestEnv::storeDevice(const DeviceInfoEntity& d) { ASSERT_TRUE(runTask(DeviceSqlService().add(d))); }

// Qt's events are processed between polls, so sockets can answer. done() is asked before the clock
// moves, so a finished wait adds no virtual time, and again after each 50 ms step. Returns false
// once realMs of real time has passed.
bool PrintTestEnv::drive(const std::function<bool()>& done, int realMs)
{
    return QTest::qWaitFor([&] {
        if (done())
            return true;
        clock().advance(50);
        return done();
    }, realMs);
}

PrinterService& PrintTestEnv::startPrinting(const QString& cupsServer)
{
    auto transports = std::make_unique<PrinterTransports>(std::make_unique<CupsPrinterTransport>(cupsServer, 600000),
                                                          std::make_unique<TcpPrinterTransport>());
    // The service is registered before init() runs, and init() is run to its end before the caller
    // gets the reference.
    auto* s = Registry::instance().put(std::make_shared<PrinterService>(std::move(transports)));
    runTask(s->init());
    return *s;
}

std::vector<Json> PrintTestEnv::rows(const QString& sql) { return SqlDatabase::current().connection().query(sql); }

// Without an ORDER BY the database picks which row comes first, so where should single out one
// task. The condition goes into the SQL as written; no match gives a null Json.
Json PrintTestEnv::taskRow(const QString& where)
{
    const auto r = rows(QStringLiteral("SELECT * FROM printer_task_record") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    return r.empty() ? Json() : r.front();
}

// An unreadable or absent log gives an empty text, so a check that something is not in the log
// would pass then too.
QString PrintTestEnv::logText() const
{
    QFile f(LoggerService::to()->dayFilePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int PrintTestEnv::taskCount() { return int(rows(QStringLiteral("SELECT id FROM printer_task_record")).size()); }

// Depends on the working directory of the test run. mkpath also creates missing parents and
// accepts a directory that already exists.
QString printScreenshotDir()
{
    const QString dir = QDir(QDir::currentPath()).filePath(QStringLiteral("screenshots/print"));
    QDir().mkpath(dir);
    return dir;
}
