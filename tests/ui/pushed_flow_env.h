#pragma once
// Fixture of the tests of what the back office and the shop's other tills push over the real
// socket (the stand-in's control interface pushes it): the restaurant till signed in, its
// printers at a sink, and helpers that ring up a counter sale as a cashier does and read what
// was stored, logged and uploaded.
#include "components/checkout/payment_pay_panel.h"
#include "components/shared/keypad/num_keyboard.h"
#include "controller/checkout/payment_controller.h"
#include "page/checkout/payment_page.h"
#include "service/core/logger_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "support/print_devices.h"
#include "ui/till_flow_env.h"
#include "utils/function_extend.h"
#include <QElapsedTimer>
#include <QFile>

class PushedFlowEnv : public TillFlowEnv {
protected:
    void SetUp() override
    {
        TillFlowEnv::SetUp();
        if (!backend || IsSkipped() || HasFatalFailure())
            return;
        pointShopPrintersAt(printers.port());
    }
    PaymentPage* checkoutPage() const { return qobject_cast<PaymentPage*>(nav->currentPage()); }
    Json rows(const QString& sql, const std::vector<Json>& args = {})
    {
        Json out = Json::array();
        for (const Json& r : SqlDatabase::current().connection().query(sql, args))
            out.push_back(r);
        return out;
    }
    int count(const QString& sql, const std::vector<Json>& args = {}) { return rows(sql, args)[0]["n"].get<int>(); }
    QString stored(const QString& id)
    {
        const Json r = rows(QStringLiteral("SELECT status FROM orders WHERE id = ?"), {toStd(id)});
        return r.empty() ? QString() : toQ(r[0].value("status", std::string()));
    }
    QString logText() const
    {
        auto* logger = LoggerService::to();
        QFile f(logger ? logger->dayFilePath() : QString());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // A counter sale as the cashier rings it up: rice tapped, a beer scanned, "结算", then the
    // keypad's "结算" pays cash at the amount due (due: what the checkout must show). The order's
    // id, once it is closed and the cashier is back on the selling screen; settleMs and closeMs:
    // how long each step took.
    QString sellRiceAndBeer(MainController* c, const QString& due = QStringLiteral("12.00"), qint64* settleMs = nullptr, qint64* closeMs = nullptr)
    {
        tapTile(QStringLiteral("米饭"));
        EXPECT_TRUE(waitFor([c] { return cart(c) == QStringList{"米饭 x1"}; })) << lastToasts().toStdString();
        scan(QStringLiteral("2010029010001"));
        EXPECT_TRUE(waitFor([c] { return cart(c).size() == 2; })) << lastToasts().toStdString();
        const QString id = c->state.actionOrder.get().id;
        auto* goods = qobject_cast<GoodsPage*>(mainPage()->currentTabPage());
        EXPECT_NE(goods, nullptr);
        if (!goods)
            return QString();
        QElapsedTimer timer;
        timer.start();
        if (!tap(goods->settleButton()))
            return QString();
        EXPECT_TRUE(waitFor([this] { return checkoutPage() && checkoutPage()->controller(); }));
        PaymentPage* p = checkoutPage();
        if (!p)
            return QString();
        runTask(p->controller()->started());
        EXPECT_TRUE(waitFor([p, due] { return p->payPanel()->dueText() == due; })) << p->payPanel()->dueText().toStdString();
        if (settleMs)
            *settleMs = timer.elapsed();
        QTest::qWait(int(FunctionExtend::coolDownMs) + 100); // a press within the cool-down is dropped
        timer.restart();
        EXPECT_TRUE(tap(p->payPanel()->keyboard()->keyButton(QStringLiteral("enter"))));
        EXPECT_TRUE(waitFor([&] { return nav->currentRoute() == QLatin1String("/main") && c->state.actionOrder.get().id != id && stored(id) == "closed"; }))
            << lastToasts().toStdString();
        if (closeMs)
            *closeMs = timer.elapsed();
        return id;
    }
    // The closed upload of that order once the stand-in has it (null until then).
    Json uploadedClosed(const QString& id)
    {
        for (const Json& u : backend->get(QStringLiteral("uploads?event=orderEvent&route=closed")))
            if (u["content"].value("id", std::string()) == toStd(id))
                return u;
        return Json();
    }
    // What the control interface pushes ("type", "route", "content", "event", "id"); what it sent.
    Json push(const Json& body) { return backend->post(QStringLiteral("sync"), body); }
    // Incoming records that are neither applied nor set aside yet.
    int waitingIncoming() { return count(QStringLiteral("SELECT COUNT(*) AS n FROM syncData WHERE isUp = 0 AND syncType <> 'setAside'")); }
    int setAsideIncoming() { return count(QStringLiteral("SELECT COUNT(*) AS n FROM syncData WHERE isUp = 0 AND syncType = 'setAside'")); }
    // The log's line of a refused record, as the engine writes it.
    static QString refusedLine(const Json& sent)
    {
        const Json& p = sent["payload"];
        return QStringLiteral("sync: %1 %2 refused and set aside (route \"%3\"): ")
            .arg(toQ(p["type"].get<std::string>()), toQ(p["id"].get<std::string>()), toQ(p.value("route", std::string())));
    }

    PrinterSink printers;
};
