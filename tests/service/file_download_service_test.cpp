// The receipt-picture queue: names that stay inside the cache folder, the 1 s gathering of a
// burst, the newest request first, and the files it keeps (served by the stand-in backend).
#include "platform_service/app_paths.h"
#include "service/file_download_service.h"
#include "support/dev_backend.h"
#include "support/test_env.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {
struct FileDownloadTest : TestEnv {
    std::unique_ptr<FileDownloadService> service;
    QStringList saved; // "head path" / "footer path", in order
    void SetUp() override
    {
        TestEnv::SetUp();
        service = std::make_unique<FileDownloadService>();
        QObject::connect(service.get(), &FileDownloadService::printerHeadImageSaved,
                         [this](const QString& p) { saved << QStringLiteral("head ") + QFileInfo(p).fileName(); });
        QObject::connect(service.get(), &FileDownloadService::printerFooterImageSaved,
                         [this](const QString& p) { saved << QStringLiteral("footer ") + QFileInfo(p).fileName(); });
    }
    static FileDownloadEntity request(const QString& type, const QString& url)
    {
        FileDownloadEntity e;
        e.type = type;
        e.url = url;
        return e;
    }
    // Lets the network answer while virtual time stands.
    bool settle(int ms = 5000)
    {
        return QTest::qWaitFor([this] { return !service->isWorking() && service->downloadList().empty(); }, ms);
    }
};
} // namespace

// A hash of the whole address with the file's suffix: never outside the folder, never hidden,
// and two addresses of the same file name keep two files.
TEST(FileDownloadNames, TheNameIsAHashOfTheAddressAndNeverLeavesTheFolder)
{
    const QRegularExpression hashed(QStringLiteral("^[0-9a-f]{32}(\\.[0-9a-z]{1,5})?$"));
    const std::vector<std::pair<QString, QString>> cases = {
        {"http://h/pics/logo.png", ".png"},
        {"https://h/pics/logo.PNG?x-oss-process=resize&v=2#top", ".png"},
        {"http://h/a/..%2F..%2F..%2Fetc%2Fpasswd", ""},
        {"http://h/a/%2E%2E%5C%2E%2E%5Cwin.ini", ".ini"},
        {"http://h/a/.hidden.png", ".png"},
        {"http://h/a/my%20logo:1.png", ".png"},
        {"http://h/a/店铺标志.png", ".png"},
        {"http://h/a/x.p/ng", ""},
        {"C:\\pics\\foot.jpg", ".jpg"},
    };
    for (const auto& [url, suffix] : cases) {
        const QString name = FileDownloadService::cacheFileName(url);
        EXPECT_TRUE(hashed.match(name).hasMatch()) << name.toStdString();
        EXPECT_TRUE(suffix.isEmpty() ? !name.contains(u'.') : name.endsWith(suffix)) << url.toStdString();
    }
    for (const char* none : {"http://h/pics/", "http://h/%2e%2e", ""})
        EXPECT_EQ(FileDownloadService::cacheFileName(QString::fromUtf8(none)), QString()) << none;
    EXPECT_NE(FileDownloadService::cacheFileName(QStringLiteral("http://h/a/logo.png")),
              FileDownloadService::cacheFileName(QStringLiteral("http://h/b/logo.png")));
    EXPECT_EQ(FileDownloadService::cacheFileName(QStringLiteral(" http://h/a/logo.png ")),
              FileDownloadService::cacheFileName(QStringLiteral("http://h/a/logo.png")));
    const QString path = FileDownloadService::cachedPath(QStringLiteral("http://h/a/..%2F..%2Fx.png"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(FileDownloadService::updatePath()).absoluteFilePath());
}

TEST_F(FileDownloadTest, ABurstIsWorkedOffOneSecondAfterItsLastRequestNewestFirst)
{
    REQUIRE_DEV_BACKEND(b);
    b->reset();
    const QString base = b->socketUrl() + QStringLiteral("/files/");
    service->addDownload(request(FileDownloadService::headImageType, base + QStringLiteral("logo.png")));
    clock().advance(600);
    service->addDownload(request(FileDownloadService::footerImageType, base + QStringLiteral("footer.png")));
    service->addDownload(request(QStringLiteral("shopLogo"), base + QStringLiteral("logo.png")));
    service->addDownload(request(FileDownloadService::headImageType, base)); // no file name
    clock().advance(999);
    EXPECT_FALSE(service->isWorking()) << "the timer restarts with each request";
    EXPECT_EQ(service->downloadList().size(), 4u);
    clock().advance(1);
    ASSERT_TRUE(settle());
    const QString logoName = FileDownloadService::cacheFileName(base + QStringLiteral("logo.png"));
    const QString footerName = FileDownloadService::cacheFileName(base + QStringLiteral("footer.png"));
    EXPECT_EQ(saved, (QStringList{"footer " + footerName, "head " + logoName}));
    QFile logo(QDir(AppPaths::cacheDir()).filePath(logoName));
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(logo.readAll().startsWith("\x89PNG"));
    QStringList both{footerName, logoName};
    both.sort();
    EXPECT_EQ(QDir(AppPaths::cacheDir()).entryList(QDir::Files), both);
}

TEST_F(FileDownloadTest, ARequestDuringAPassWaitsForTheNextAndAFailedDownloadKeepsTheOldFile)
{
    REQUIRE_DEV_BACKEND(b);
    b->reset();
    const QString base = b->socketUrl() + QStringLiteral("/files/");
    // The request comes while the pass is surely running (a loopback download may end within
    // one turn of events), and its own gathering second ends before the pass does: no second
    // pass beside the first.
    bool duringPass = false;
    const QMetaObject::Connection during = QObject::connect(service.get(), &FileDownloadService::printerHeadImageSaved, [&] {
        duringPass = service->isWorking();
        service->addDownload(request(FileDownloadService::footerImageType, base + QStringLiteral("footer.png")));
        clock().advance(1000);
    });
    service->addDownload(request(FileDownloadService::headImageType, base + QStringLiteral("logo.png")));
    clock().advance(1000);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !service->isWorking(); }, 5000));
    QObject::disconnect(during);
    EXPECT_TRUE(duringPass);
    const QString logoName = FileDownloadService::cacheFileName(base + QStringLiteral("logo.png"));
    const QString footerName = FileDownloadService::cacheFileName(base + QStringLiteral("footer.png"));
    EXPECT_EQ(saved, QStringList{"head " + logoName});
    EXPECT_EQ(service->downloadList().size(), 1u);
    clock().advance(1000);
    ASSERT_TRUE(settle());
    EXPECT_EQ(saved, (QStringList{"head " + logoName, "footer " + footerName}));

    // A picture that is gone: nothing announced, the kept file stays as it was.
    b->post(QStringLiteral("reset"));
    const QString missing = b->socketUrl() + QStringLiteral("/files/nothing/logo.png");
    service->addDownload(request(FileDownloadService::headImageType, missing));
    clock().advance(1000);
    ASSERT_TRUE(settle());
    EXPECT_EQ(saved.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(QDir(AppPaths::cacheDir()).filePath(logoName)));
    EXPECT_FALSE(QFileInfo::exists(FileDownloadService::cachedPath(missing)));
}
