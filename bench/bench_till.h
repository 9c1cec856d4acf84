/*
 * Sets up the process-wide Registry and the stored preferences when a BenchTill is built, and
 * empties the Registry when it is destroyed. The steps run in order: old entries out, settings in,
 * then logger and clock, then the database, and the preferences last. Because the Registry is
 * shared, two of these must not be alive at once.
 */
#pragma once
// The signed-in restaurant till the benchmarks run on (benchmarks only): a fresh data directory,
// the fake clock, the local database, and the terminal, clerk, shop and cash settings stored.
#include "common/fake_clock.h"
#include "common/registry.h"
#include "platform_service/install_settings.h"
#include "service/core/logger_service.h"
#include "sql/sql_init.h"
#include "utils/password_hash.h"
#include "utils/preference_utils.h"
#include <QTemporaryDir>

struct BenchTill {
    QTemporaryDir dir;
    FakeClock* clock = nullptr;

    BenchTill()
    {
        auto& reg = Registry::instance();
        reg.clear();
        auto settings = std::make_shared<InstallSettings>();
        settings->dataDir = dir.path();
        settings->preferencesDir = dir.path();
        reg.put(settings);
        reg.put(std::make_shared<LoggerService>());
        auto c = std::make_shared<FakeClock>();
        // A plain pointer for the benchmark's use; ownership stays with the shared pointer given
        // to the Registry, so it must not be used after the Registry is cleared.
        clock = c.get();
        reg.put<Clock>(c);
        SqlInit::init();
        auto& prefs = PreferenceUtils::instance();
        prefs.saveMap(PreferencesKey::terminal, Json::parse(R"({"id":"t1","name":"一号收银台","macId":"m1","isAccept":1})"));
        prefs.saveMap(PreferencesKey::cashierInfo, Json{{"id", "c1001"},
                                                        {"employeeSnap", {{"name", "王晓明"}, {"code", "001"}}},
                                                        {"menuSnap", R"({"Cashier":{"sales":{"order":["settle"]}}})"}});
        prefs.saveMap(PreferencesKey::storeInfo, Json::parse(R"({"id":"s1001","merchantId":"m8001","shopName":"青禾小馆","registerType":"restaurant"})"));
        prefs.saveMap(PreferencesKey::cashConfig, Json::parse(R"({"currency":"￥","decimalsDigits":2,"autoLockScreen":0})"));
        prefs.saveString(PreferencesKey::loginPassword, PasswordHash::make(QStringLiteral("123456")));
    }
    // A copy's destructor would clear the Registry under the original.
    BenchTill(const BenchTill&) = delete;
    BenchTill& operator=(const BenchTill&) = delete;
    ~BenchTill() { Registry::instance().clear(); }
};
