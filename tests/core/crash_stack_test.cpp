// A test program that crashes says where: its error output holds the signal and the stack of the
// crashing thread, named down to the function that crashed.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

// Kept out of line and exported (the program's symbols are), so that even a stack without gdb
// names it.
[[gnu::noinline]] void writeThroughANullPointer(volatile int* p);
void writeThroughANullPointer(volatile int* p) { *p = 1; }

TEST(CrashStackTest, ACrashPrintsTheStackDownToTheCrashingFunction)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_CRASH_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CrashStackChild.Crashes")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the signal is raised again after the stacks";
    EXPECT_TRUE(err.contains(QStringLiteral("fatal signal 11"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("writeThroughANullPointer"))) << err.toStdString();
}

// The child of ACrashPrintsTheStackDownToTheCrashingFunction.
TEST(CrashStackChild, Crashes)
{
    if (qEnvironmentVariableIsEmpty("KV_CRASH_CHILD"))
        GTEST_SKIP() << "run by ACrashPrintsTheStackDownToTheCrashingFunction";
    writeThroughANullPointer(nullptr);
}
