// Every interface the screens and their controllers reach through the registry has its
// implementation registered on the real start-up road (the start-up steps, sign-in, binding, the
// download and the cashier screen of a shop with tables): a control behind a missing one does
// nothing at all. The interfaces are found in the source (a class with a pure virtual function,
// looked up by find()/to()/find<T>() in src/components, src/page or src/controller), so a new one
// fails here until it is registered and in the table below.
#include "components/checkout/checkout_order_dialogs.h"
#include "components/members/member_dialogs.h"
#include "controller/cashier/cashier_dialogs.h"
#include "controller/cashier/cashier_table_hooks.h"
#include "controller/checkout/checkout_cashier.h"
#include "controller/goods_choice/goods_choice_dialogs.h"
#include "controller/orders/order_cashier.h"
#include "controller/orders/order_settled_hooks.h"
#include "controller/orders/order_table_hooks.h"
#include "controller/stock/stock_dialogs.h"
#include "service/pay_dialogs.h"
#include "service/sync/online_order_sync_hooks.h"
#include "service/sync/table_sync_hooks.h"
#include "service/sync_engine_link.h"
#include "ui/till_flow_env.h"
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <map>
#include <set>

namespace {

template <class T> bool registered() { return Registry::instance().isRegistered<T>(); }

// Each interface and whether an implementation stands behind it now.
const std::map<QString, std::function<bool()>>& interfaces()
{
    static const std::map<QString, std::function<bool()>> table = {
        {"CashierDialogs", registered<CashierDialogs>},
        {"CashierTableHooks", registered<CashierTableHooks>},
        {"CheckoutCashier", [] { return CheckoutCashier::find() != nullptr; }},
        {"CheckoutOrderDialogs", registered<CheckoutOrderDialogs>},
        {"GoodsChoiceDialogs", registered<GoodsChoiceDialogs>},
        {"MemberDialogs", registered<MemberDialogs>},
        {"OnlineOrderSyncHooks", registered<OnlineOrderSyncHooks>},
        {"OrderCashier", [] { return OrderCashier::find() != nullptr; }},
        {"OrderSettledHooks", registered<OrderSettledHooks>},
        {"OrderTableHooks", registered<OrderTableHooks>},
        {"PayDialogs", registered<PayDialogs>},
        {"StockDialogs", registered<StockDialogs>},
        {"SyncEngineLink", registered<SyncEngineLink>},
        {"TableSyncHooks", registered<TableSyncHooks>},
    };
    return table;
}

QStringList sourceFiles(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

QString read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The abstract classes the screens and controllers look up in the registry.
std::set<QString> reachedInterfaces(const QString& src)
{
    std::set<QString> looked;
    static const QRegularExpression byFind(QStringLiteral(R"(\b([A-Z]\w+)::(?:find|to)\(\)|find<([A-Z]\w+)>\(\))"));
    for (const QString& dir : {QStringLiteral("components"), QStringLiteral("page"), QStringLiteral("controller")})
        for (const QString& file : sourceFiles(src + "/" + dir)) {
            auto it = byFind.globalMatch(read(file));
            while (it.hasNext()) {
                const auto m = it.next();
                looked.insert(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
            }
        }
    std::set<QString> abstract;
    static const QRegularExpression pure(QStringLiteral(R"(\)\s*(const\s*)?(override\s*)?=\s*0\s*;)"));
    for (const QString& header : sourceFiles(src)) {
        if (!header.endsWith(QLatin1String(".h")))
            continue;
        const QString text = read(header);
        for (const QString& name : looked) {
            const QRegularExpression decl(QStringLiteral(R"(^class %1\b[^;{]*\{(.*?)^\};)").arg(name),
                                          QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
            const auto m = decl.match(text);
            if (m.hasMatch() && pure.match(m.captured(1)).hasMatch())
                abstract.insert(name);
        }
    }
    return abstract;
}

class StartupRegistryTest : public TillFlowEnv {};

} // namespace

TEST_F(StartupRegistryTest, EveryInterfaceTheScreensReachIsRegistered)
{
    const QString src = qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/src");
    const std::set<QString> reached = reachedInterfaces(src);
    ASSERT_TRUE(reached.count("CashierDialogs")) << "the source was not read from " << src.toStdString();
    for (const QString& name : reached)
        EXPECT_TRUE(interfaces().count(name)) << name.toStdString() << " is looked up by a screen or controller: add it to this table";

    ASSERT_NE(signInAndOpen(0), nullptr);
    for (const auto& [name, isThere] : interfaces())
        EXPECT_TRUE(isThere()) << name.toStdString() << " has no implementation registered on the start-up road";
}
