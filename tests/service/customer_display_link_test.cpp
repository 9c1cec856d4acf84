/*
 * Tests the link between the till and the customer display window over a local socket.
 * CustomerDisplayLink listens and hands out a server name and a token; a CustomerDisplayClient
 * needs both to receive messages. Both ends live in one thread here, so nothing moves unless
 * events are processed, which waitUntil and the signal spies do. The last test starts a real
 * process to check how the window is ended.
 */
#include "service/customer_display_client.h"
#include "service/customer_display_link.h"
#include "support/test_env.h"
#include <QLocalSocket>
#include <QSignalSpy>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QElapsedTimer>

using CustomerDisplayLinkTest = TestEnv;

namespace {
// Lets the sockets talk until pred holds (real I/O, bounded).
template <class F> bool waitUntil(F pred, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}
} // namespace

TEST_F(CustomerDisplayLinkTest, TheWindowGetsTheMessagesInOrderIncludingThoseSentBeforeItConnected)
{
    CustomerDisplayLink link;
    ASSERT_TRUE(link.listen());
    // No client exists yet, so the link has to keep this message and deliver it ahead of the later
    // one.
    link.send("orderEvent", R"({"id":"1"})");
    CustomerDisplayClient client(link.serverName(), link.token());
    QStringList got;
    QObject::connect(&client, &CustomerDisplayClient::message, [&](const QString& m, const QString& a) { got << m + " " + a; });
    client.connectToTill();
    QSignalSpy connected(&link, &CustomerDisplayLink::connected);
    ASSERT_TRUE(connected.wait(3000));
    link.send("adEvent", R"({"adList":[],"second":5})");
    ASSERT_TRUE(waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (QStringList{R"(orderEvent {"id":"1"})", R"(adEvent {"adList":[],"second":5})"}));

    QSignalSpy gone(&client, &CustomerDisplayClient::disconnected);
    link.close();
    EXPECT_TRUE(gone.wait(3000));
    // After close a message is refused with false and not kept for a later window.
    EXPECT_FALSE(link.send("orderEvent", "{}"));
}

TEST_F(CustomerDisplayLinkTest, APeerWithoutTheTokenGetsNothing)
{
    CustomerDisplayLink link;
    ASSERT_TRUE(link.listen());
    // The server name is right and only the token is wrong, so it is the token check that ends
    // this connection.
    CustomerDisplayClient intruder(link.serverName(), "0123456789abcdef0123456789abcdef");
    QStringList got;
    QObject::connect(&intruder, &CustomerDisplayClient::message, [&](const QString& m, const QString&) { got << m; });
    QSignalSpy dropped(&intruder, &CustomerDisplayClient::disconnected);
    intruder.connectToTill();
    EXPECT_TRUE(dropped.wait(3000));
    link.send("orderEvent", R"({"id":"secret"})");
    // The condition never holds, so this simply processes events for 100 ms, enough for a wrongly
    // sent message to arrive.
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_FALSE(link.isConnected());

    // the real window still connects afterwards
    CustomerDisplayClient window(link.serverName(), link.token());
    QSignalSpy connected(&link, &CustomerDisplayLink::connected);
    window.connectToTill();
    EXPECT_TRUE(connected.wait(3000));
}

// Closing never waits for the window's process: close returns at once, even for a window that
// does not end when asked; that one is killed 2 s later.
TEST_F(CustomerDisplayLinkTest, ClosingNeverWaitsForTheWindow)
{
    // The script ignores TERM, so it stands for a window that ends only when it is killed.
    const QString script = QDir(dataDir()).filePath("stubborn-window.sh");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ntrap '' TERM\necho ready\nwhile :; do sleep 0.05; done\n");
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto link = std::make_unique<CustomerDisplayLink>(script);
    ASSERT_TRUE(link->open(Json::object()));
    // The process deletes itself later, after the link is gone. QPointer turns null at that
    // moment, where a plain pointer would dangle.
    QPointer<QProcess> process = link->process();
    ASSERT_TRUE(process);
    ASSERT_TRUE(process->waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return process->state() == QProcess::Running; }));
    waitUntil([] { return false; }, 200); // the script sets its trap

    QElapsedTimer t;
    t.start();
    link->close();
    link.reset(); // the link may go with the window still running
    EXPECT_LT(t.elapsed(), 500);
    ASSERT_TRUE(process);
    EXPECT_EQ(process->state(), QProcess::Running) << "the window ignores the request to end";
    // Moves the clock by hand past the grace period, so the kill comes without a real wait.
    clock().advance(CustomerDisplayLink::killAfterMs);
    EXPECT_TRUE(waitUntil([&] { return !process || process->state() == QProcess::NotRunning; }, 5000)) << "killed";
    // processEvents doesn't carry out deferred deletes, so they are sent explicitly before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(process) << "the process object goes with the window";
}
