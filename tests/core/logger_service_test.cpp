/*
 * Checks that the logger writes each event to the day's file at once and gathers events into one
 * upload, sent 10 s after the first of them. The fixture hands the logger an uploader that merely
 * collects payloads, so a test logs, advances the fake clock, and then compares the file with what
 * was collected. The event text lies inside a payload's errorInfo, which is itself JSON text.
 * Uploads hang on virtual time: without an advance of the clock none is expected.
 */
#include "service/core/logger_service.h"
#include "support/test_env.h"
#include "utils/preference_utils.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {
struct LoggerTest : TestEnv {
    std::vector<Json> uploads;
    std::shared_ptr<LoggerService> log;
    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so it has to be called here, and before the
        // logger is built in that environment.
        TestEnv::SetUp();
        log = std::make_shared<LoggerService>();
        // The coroutine has no suspension point, so a payload is in uploads by the time the call
        // returns.
        log->setUploader([this](Json p) -> QCoro::Task<void> {
            uploads.push_back(p);
            co_return;
        });
    }
    QString dayFile() { return log->dayFilePath(); }
    QString fileText()
    {
        // Opened anew on each call, so the text includes events logged since the last one. A file
        // that can't be opened reads as empty text, which makes the tests that search for an event
        // fail.
        QFile f(dayFile());
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // errorInfo is a string holding JSON, hence the second parse. at() throws if there was no such
    // upload, instead of reading past the end.
    Json info(size_t i) { return Json::parse(uploads.at(i)["errorInfo"].get<std::string>()); }
};
} // namespace

// A failure caught in a function of the till's own (a named, exported one), logged from inside
// the event loop.
void __attribute__((noinline)) failingStepOfTheTill(LoggerService& log) { log.error(QStringLiteral("the step failed")); }

// An error names where it arose, not the event loop that ran it.
TEST_F(LoggerTest, AnErrorsStackLeavesOutTheEventLoopsFrames)
{
    bool ran = false;
    // The timer makes the event loop the caller of the failing step, which puts the loop's frames
    // on the stack that the logger walks.
    QTimer::singleShot(0, [&] {
        failingStepOfTheTill(*log);
        ran = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, 5000));
    const QStringList lines = fileText().split('\n');
    QStringList frames;
    for (const QString& l : lines)
        if (l.startsWith('#'))
            frames << l;
    // Without this check an empty list would pass the loop below, which would then have nothing to
    // look at.
    EXPECT_FALSE(frames.isEmpty()) << fileText().toStdString();
    // The first frame is the function that called the logger, so the logger's own frames are left
    // out as well. value(0) gives an empty string for an empty list.
    EXPECT_TRUE(frames.value(0).contains("failingStepOfTheTill")) << fileText().toStdString();
    for (const QString& f : frames)
        for (const char* loop : {"QCoreApplication", "QEventLoop", "QEventDispatcher", "QTimerInfoList", "QObject::event", "QTest::"})
            EXPECT_FALSE(f.contains(QLatin1String(loop))) << f.toStdString();
}

TEST_F(LoggerTest, EveryEventIsWrittenAtOnceAndABurstIsUploadedOnce)
{
    log->error("first failure", "#0 a\n#1 b");
    clock().advance(2000);
    log->error("second failure", "#0 a");
    clock().advance(2000);
    log->error("third failure", "#0 a");
    const QString text = fileText();
    EXPECT_TRUE(text.contains("first failure") && text.contains("second failure") && text.contains("third failure"));
    EXPECT_TRUE(uploads.empty());
    // The events came at 0, 2000 and 4000 ms, so this reaches 9999 ms. Later events of a burst
    // don't restart its wait.
    clock().advance(5999); // 10 s after the first event of the burst
    EXPECT_TRUE(uploads.empty());
    clock().advance(1);
    ASSERT_EQ(uploads.size(), 1u);
    const std::string content = info(0)["content"];
    EXPECT_NE(content.find("third failure"), std::string::npos);
    EXPECT_NE(content.find("first failure"), std::string::npos);
    EXPECT_EQ(content.back(), '\n');
    EXPECT_EQ(uploads[0]["appVersion"], "3.0.0");
    EXPECT_EQ(uploads[0].begin().key(), "appVersion");
}

TEST_F(LoggerTest, QuietPeriodsGiveSeparateUploadsWithTheShopReadEachTime)
{
    log->error("one", "#0 x");
    // 11 s is past the 10 s wait, so the first event has gone out before the shop is saved below.
    clock().advance(11000);
    PreferenceUtils::instance().saveMap(PreferencesKey::storeInfo, Json::parse(R"({"id":"S7","shopName":"湖畔店"})"));
    log->error("two", "#0 x");
    clock().advance(11000);
    ASSERT_EQ(uploads.size(), 2u);
    // With no shop stored, both fields carry this word for "unknown" and the upload still goes
    // out.
    EXPECT_EQ(info(0)["shopName"], "未知");
    EXPECT_EQ(info(0)["shopId"], "未知");
    EXPECT_EQ(info(1)["shopName"], "湖畔店");
    EXPECT_EQ(info(1)["shopId"], "S7");
}

TEST_F(LoggerTest, EventTextFramesAndMaps)
{
    log->error("line one\nline two", "#0      main.cpp:1\n\n#1 b.cpp\n#2 c\n#3 d");
    clock().advance(10000);
    ASSERT_EQ(uploads.size(), 1u);
    // The frames come before the message. The blank line is dropped, the gap after a frame number
    // becomes three spaces, and the fourth frame, "#3 d", is cut.
    EXPECT_EQ(info(0)["content"], "#0   main.cpp:1\n#1   b.cpp\n#2   c\nline one\nline two\n");
    // Frames of the caller's own stack carry a function name, or are left out.
    log->error("no stack given", QString());
    clock().advance(10000);
    ASSERT_EQ(uploads.size(), 2u);
    const QString own = QString::fromStdString(info(1)["content"].get<std::string>());
    // A frame without a function name shows as an offset in brackets, as in "lib.so(+0x1a)", or as
    // a file followed by an address. The second pattern needs the multiline option so that ^
    // matches at every line.
    EXPECT_FALSE(own.contains("(+0x")) << own.toStdString();
    EXPECT_FALSE(own.contains(QRegularExpression("^#\\d+\\s+\\S*\\[0x", QRegularExpression::MultilineOption))) << own.toStdString();
    EXPECT_TRUE(own.endsWith("no stack given\n"));
    log->error(Json::parse(R"({"a":1,"b":[2]})"));
    EXPECT_TRUE(fileText().contains("{\n  \"a\": 1,\n  \"b\": [\n    2\n  ]\n}"));
}

TEST_F(LoggerTest, SecretsAreMaskedInFileAndUpload)
{
    log->error(R"(request {"account":"13800000000","password":"e10adc3949ba59abbe56e057f20f883e","sign":"QUJD"} Authorization: Bearer abc123 url?sign=xyz&path=APP)", "#0 x");
    log->error(Json::parse(R"({"token":"T0K3N","nested":{"smsCode":"1234"}})"));
    clock().advance(10000);
    // Both events fall into one upload, so a single search over the joined text covers the file
    // and the payload.
    const QString text = fileText() + QString::fromStdString(info(0)["content"].get<std::string>());
    for (const char* secret : {"e14fcd72fc01736928c70c08a0328de5", "QUJD", "abc123", "xyz", "T0K3N", "1234"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(secret))) << secret;
    // Masking goes by field, so the account and the neighbouring URL parameter must stay readable.
    EXPECT_TRUE(text.contains("13800000000"));
    EXPECT_TRUE(text.contains("path=APP"));
}

TEST_F(LoggerTest, OldLogsGoAndRecentOnesStay)
{
    const QDir dir(log->createDirectory());
    const QDate today = clock().now().date();
    auto touch = [&](const QString& name) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
    };
    // Seven days is the last age that is kept: on 9 March the log of 1 March goes and that of 2
    // March stays.
    const QString old = today.addDays(-8).toString("yyyyMMdd") + ".log";
    const QString week = today.addDays(-7).toString("yyyyMMdd") + ".log";
    touch(old);
    touch(week);
    // The name is no date, so the clean-up in init() has to leave the file alone although it ends
    // in .log.
    touch("notes.log");
    log->init();
    EXPECT_FALSE(dir.exists(old));
    EXPECT_TRUE(dir.exists(week));
    EXPECT_TRUE(dir.exists("notes.log"));
}

TEST_F(LoggerTest, ANightlyEventGoesIntoTheDayItIsWritten)
{
    clock().setNow(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)).toMSecsSinceEpoch());
    log->error("before midnight", "#0 x");
    // Two seconds after 23:59:59 it is 00:00:01 on 2 March. The same logger must change files
    // without being set up again.
    clock().advance(2000);
    log->error("after midnight", "#0 x");
    QFile a(QDir(log->createDirectory()).filePath("20260301.log")), b(QDir(log->createDirectory()).filePath("20260302.log"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll().contains("before midnight"));
    EXPECT_TRUE(b.readAll().contains("after midnight"));
}

// A steady stream of errors never holds the upload back: one upload every 10 s, each with the
// events of its own 10 s.
TEST_F(LoggerTest, ASteadyStreamIsUploadedEveryTenSeconds)
{
    for (int i = 0; i < 35; ++i) {
        log->error(QStringLiteral("failure %1;").arg(i), "#0 a");
        clock().advance(1000);
    }
    // The uploads fall at 10, 20 and 30 s. The loop ends at 35 s, so events 30 to 34 are still
    // waiting.
    ASSERT_EQ(uploads.size(), 3u);
    for (size_t u = 0; u < 3; ++u) {
        const std::string content = info(u)["content"];
        for (int i = 0; i < 35; ++i) {
            // Upload 1, for example, holds events 10 to 19. The semicolon in the text keeps
            // "failure 1;" from matching "failure 10;".
            const bool inWindow = i >= int(u) * 10 && i < int(u + 1) * 10;
            EXPECT_EQ(content.find("failure " + std::to_string(i) + ";") != std::string::npos, inWindow) << u << " " << i;
        }
    }
}

// A flood of errors keeps only what one upload can carry waiting in memory, the newest events.
TEST_F(LoggerTest, WhatWaitsForTheUploadIsBounded)
{
    const QString filler(1000, QLatin1Char('x'));
    for (int i = 0; i < 300; ++i)
        log->error(QStringLiteral("flood %1;").arg(i) + filler, "#0 a");
    // 300 events of over 1000 characters come to more than 300,000, far past the bound of 65,536.
    // The lower bound of 61,440 shows that old events are trimmed away bit by bit, not all dropped
    // at once.
    EXPECT_LE(log->pendingChars(), 64 * 1024);
    EXPECT_GT(log->pendingChars(), 60 * 1024);
    clock().advance(10000);
    ASSERT_EQ(uploads.size(), 1u);
    const std::string content = info(0)["content"];
    EXPECT_NE(content.find("flood 299;"), std::string::npos);
    EXPECT_EQ(content.find("flood 0;"), std::string::npos);
    EXPECT_EQ(log->pendingChars(), 0);
}
