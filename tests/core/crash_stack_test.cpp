// A test program that crashes, or that a signal from outside ends (ctest's time-out, a parent's
// SIGTERM), says where: its error output holds the signal, the test case that was running and the
// stack, named down to the function it was in; and it still ends by that signal.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

// Kept out of line and exported (the program's symbols are), so that even a stack without gdb
// names them.
[[gnu::noinline]] void writeThroughANullPointer(volatile int* p);
void writeThroughANullPointer(volatile int* p) { *p = 1; }
[[gnu::noinline]] void waitUntilEndedFromOutside();
void waitUntilEndedFromOutside()
{
    (void)!write(STDOUT_FILENO, "waiting\n", 8);
    for (;;)
        pause();
}

namespace {
// The case of this program run as a child; `signal` is sent to it once it says "waiting" (0: none),
// and it is told a time limit when one is given.
struct ChildEnd {
    QString err;
    QProcess::ExitStatus status = QProcess::NormalExit;
};
ChildEnd runChild(const char* childCase, int signal, const QString& timeLimitS = QString())
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_CRASH_CHILD"), QStringLiteral("1"));
    env.remove(QStringLiteral("KV_TEST_TIME_LIMIT_S")); // this program's own, under ctest
    if (!timeLimitS.isEmpty())
        env.insert(QStringLiteral("KV_TEST_TIME_LIMIT_S"), timeLimitS);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CrashStackChild.") + QLatin1String(childCase)});
    if (signal != 0) {
        QByteArray out;
        while (!out.contains("waiting\n") && child.waitForReadyRead(60000))
            out += child.readAllStandardOutput();
        EXPECT_TRUE(out.contains("waiting\n")) << out.toStdString() << child.readAllStandardError().toStdString();
        ::kill(pid_t(child.processId()), signal);
    }
    EXPECT_TRUE(child.waitForFinished(60000));
    return {QString::fromLocal8Bit(child.readAllStandardError()), child.exitStatus()};
}
} // namespace

TEST(CrashStackTest, ACrashPrintsTheStackDownToTheCrashingFunction)
{
    const ChildEnd end = runChild("Crashes", 0);
    EXPECT_EQ(end.status, QProcess::CrashExit) << "the signal is raised again after the stacks";
    EXPECT_TRUE(end.err.contains(QStringLiteral("fatal signal 11 (SIGSEGV) in the test case CrashStackChild.Crashes"))) << end.err.toStdString();
    EXPECT_TRUE(end.err.contains(QStringLiteral("writeThroughANullPointer"))) << end.err.toStdString();
}

// ctest's time-out and a parent's stop are a SIGTERM, a developer's Ctrl-C a SIGINT.
TEST(CrashStackTest, ASignalFromOutsidePrintsTheStackAndTheCase)
{
    for (const auto& [signal, name] : {std::pair{SIGTERM, "15 (SIGTERM)"}, std::pair{SIGINT, "2 (SIGINT)"}}) {
        SCOPED_TRACE(name);
        const ChildEnd end = runChild("WaitsToBeEnded", signal);
        EXPECT_EQ(end.status, QProcess::CrashExit) << "ended by the signal, as without the handler";
        EXPECT_TRUE(end.err.contains(QStringLiteral("ending signal %1 in the test case CrashStackChild.WaitsToBeEnded").arg(QLatin1String(name))))
            << end.err.toStdString();
        EXPECT_TRUE(end.err.contains(QStringLiteral("waitUntilEndedFromOutside"))) << end.err.toStdString();
    }
}

// ctest kills a case past its time-out without a trace (SIGKILL): a case told its time limit,
// which comes first, ends itself there, with the stacks.
TEST(CrashStackTest, ACaseAtItsTimeLimitPrintsTheStackAndEnds)
{
    const ChildEnd end = runChild("WaitsToBeEnded", 0, QStringLiteral("2"));
    EXPECT_EQ(end.status, QProcess::CrashExit);
    EXPECT_TRUE(end.err.contains(QStringLiteral("ending signal 14 (SIGALRM: the test's time limit of 2 s is up) in the test case "
                                                "CrashStackChild.WaitsToBeEnded")))
        << end.err.toStdString();
    EXPECT_TRUE(end.err.contains(QStringLiteral("waitUntilEndedFromOutside"))) << end.err.toStdString();
}

// The children of the cases above.
TEST(CrashStackChild, Crashes)
{
    if (qEnvironmentVariableIsEmpty("KV_CRASH_CHILD"))
        GTEST_SKIP() << "run by ACrashPrintsTheStackDownToTheCrashingFunction";
    writeThroughANullPointer(nullptr);
}

TEST(CrashStackChild, WaitsToBeEnded)
{
    if (qEnvironmentVariableIsEmpty("KV_CRASH_CHILD"))
        GTEST_SKIP() << "run by ASignalFromOutsidePrintsTheStackAndTheCase";
    waitUntilEndedFromOutside();
}
