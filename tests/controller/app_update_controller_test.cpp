// The self-update against the stand-in backend's offered installer: only a file whose detached
// signature verifies under the backend's key is ever started.
#include "common/registry.h"
#include "controller/startup/app_update_controller.h"
#include "platform_service/app_paths.h"
#include "platform_service/install_settings.h"
#include "platform_service/platform_service.h"
#include "support/dev_backend.h"
#include "support/test_env.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
// Takes the place of the real process start: the program path is noted and nothing runs. The
// arguments are dropped, so tests can't check them.
struct RecordingPlatform : LinuxPlatformService {
    QStringList started;
    bool startOk = true;
    bool startDetached(const QString& program, const QStringList&) override
    {
        started << program;
        return startOk;
    }
};

struct AppUpdateTest : TestEnv {
    DevBackend* backend = nullptr;
    // Shared with the registry, so the test can still read what was started after the controller
    // has used it.
    std::shared_ptr<RecordingPlatform> platform = std::make_shared<RecordingPlatform>();
    // One list for both hooks, so that their order can be checked as well as the fact that they
    // ran.
    QStringList events;
    void SetUp() override
    {
        TestEnv::SetUp();
        backend = DevBackend::shared();
        // Skipping returns from SetUp at once, so the lines below may rely on a backend that is
        // there.
        if (!backend)
            GTEST_SKIP() << "stand-in backend not available";
        backend->reset();
        backend->useInSettings();
        // Registered under the interface type, so code that looks up PlatformService gets the
        // recorder. This has to happen before a test calls install().
        Registry::instance().put<PlatformService>(platform);
    }
    // Posts the wanted properties of the offer to the backend and parses its answer into the
    // entity the controller takes.
    UpdateVersionInfoEntity offer(Json body)
    {
        return UpdateVersionInfoEntity::fromJson(backend->post(QStringLiteral("app-update"), std::move(body)));
    }
    // The hooks capture the fixture and write to its event list, so a controller must not outlive
    // the fixture.
    std::unique_ptr<AppUpdateController> controller(UpdateVersionInfoEntity v)
    {
        AppUpdateController::Hooks hooks;
        // The captured pointer lives in the lambda object, not in the coroutine's frame, so the
        // stored hook must stay alive until its task has finished.
        hooks.stopSerialDevices = [this]() -> QCoro::Task<void> {
            events << QStringLiteral("serial devices stopped");
            co_return;
        };
        hooks.quit = [this](int code) { events << QStringLiteral("quit %1").arg(code); };
        return std::make_unique<AppUpdateController>(std::move(v), std::move(hooks));
    }
    // Runs the event loop for up to 10 seconds until the task ends. An ended task may still be a
    // failed download, so callers check isDownloaded() themselves. A timeout fails the test but
    // returns only from this helper.
    static void download(AppUpdateController& c)
    {
        auto t = c.download();
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.isReady(); }, 10000));
    }
};
} // namespace

TEST_F(AppUpdateTest, ASignedInstallerIsDownloadedStartedAndTheProgramEnds)
{
    auto c = controller(offer({{"version", "3.1.0"}, {"content", "修复若干问题"}}));
    ASSERT_TRUE(c->prepare());
    EXPECT_EQ(c->fraction.get(), 0.0);
    std::vector<double> seen;
    // Collects each reported value, to show that progress was announced and not just set at the
    // end without notice.
    c->fraction.listen(c.get(), [&] { seen.push_back(c->fraction.get()); });
    download(*c);
    EXPECT_EQ(c->fraction.get(), 1.0);
    EXPECT_FALSE(c->downloading.get());
    EXPECT_FALSE(seen.empty());
    // The file name is built from the offered version, which is why prepare() is strict about what
    // a version may contain.
    EXPECT_EQ(QFileInfo(c->installerPath()).fileName(), QStringLiteral("setup_3.1.0.exe"));
    EXPECT_EQ(QFileInfo(c->installerPath()).absolutePath(), QFileInfo(AppPaths::updateDir()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo::exists(c->signaturePath()));

    EXPECT_TRUE(runTask(c->install()));
    EXPECT_EQ(platform->started, QStringList{c->installerPath()});
    EXPECT_TRUE(QFileInfo(c->installerPath()).isExecutable());
    // The devices must be stopped before the program quits, and the exit code is 0.
    EXPECT_EQ(events, (QStringList{"serial devices stopped", "quit 0"}));
    EXPECT_FALSE(toasts().loading);

    // Opened again: the installer counts as there at once.
    auto again = controller(c->version());
    // A new controller for the same version finds the file left by the first one, so no second
    // download is needed.
    ASSERT_TRUE(again->prepare());
    EXPECT_TRUE(again->isDownloaded());
}

// Every case downloads a good installer, spoils one thing and then installs. The refusal must come
// before any side effect: no process, no stopped devices, no quit, just the error toast.
TEST_F(AppUpdateTest, AnInstallerThatDoesNotVerifyIsNeverStarted)
{
    struct Case {
        const char* name;
        std::function<void(AppUpdateController&)> spoil;
    };
    const std::vector<Case> cases = {
        {"changed after signing", [](AppUpdateController& c) {
             // The added bytes are never run; they only make the content differ from what was
             // signed.
             QFile f(c.installerPath());
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("rm -rf ~\n");
         }},
        {"no signature", [](AppUpdateController& c) { QFile::remove(c.signaturePath()); }},
        {"signature of another file", [](AppUpdateController& c) {
             QFile f(c.signaturePath());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             QByteArray s = f.readAll();
             // Flipping one bit keeps the length, so the signature file still looks complete and
             // only the verification can reject it.
             s[10] = char(s[10] ^ 0x01);
             f.seek(0);
             f.write(s);
         }},
        {"a key that is not the backend's", [](AppUpdateController&) {
             // Points the settings at a file that holds no key, so the signature can't be verified
             // at all.
             auto* s = Registry::instance().find<InstallSettings>();
             QFile other(QDir(AppPaths::dataDir()).filePath(QStringLiteral("other.pem")));
             ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             other.write("not a key");
             s->rsaPublicKeyFile = other.fileName();
         }},
    };
    for (const Case& k : cases) {
        // Puts the backend's settings back for each round, since a case may have changed them.
        backend->useInSettings();
        auto c = controller(offer({{"version", "3.1.0"}}));
        ASSERT_TRUE(c->prepare());
        download(*c);
        // The download must be complete before it is spoiled, otherwise install() could fail for
        // the wrong reason.
        ASSERT_TRUE(c->isDownloaded()) << k.name;
        k.spoil(*c);
        // The exact comparison below expects only this round's toast.
        toasts().toasts.clear();
        EXPECT_FALSE(runTask(c->install())) << k.name;
        // Neither this list nor the events are cleared between rounds, so a start in an earlier
        // round would show here too.
        EXPECT_TRUE(platform->started.isEmpty()) << k.name;
        EXPECT_TRUE(events.isEmpty()) << k.name;
        EXPECT_EQ(toasts().toasts, QStringList{QStringLiteral("error: ") + AppUpdateController::notAcceptedText}) << k.name;
        EXPECT_FALSE(toasts().loading) << k.name;
    }
    // An offer without a signature on the server: the download fails, nothing to install.
    backend->useInSettings();
    auto unsigned_ = controller(offer({{"version", "3.2.0"}, {"signed", false}}));
    ASSERT_TRUE(unsigned_->prepare());
    download(*unsigned_);
    EXPECT_FALSE(unsigned_->isDownloaded());
    EXPECT_FALSE(QFileInfo::exists(unsigned_->installerPath()));
}

TEST_F(AppUpdateTest, VersionsThatAreNoPlainNameAndMissingAddressesTouchNothing)
{
    for (const char* v : {"../../bin/kavento", "3.1/../../x", "..", "3.1\\..\\x", "", "a b"}) {
        // An address is set so that the version is the only thing prepare() can object to.
        UpdateVersionInfoEntity e;
        e.version = QString::fromUtf8(v);
        e.updateUrl = QStringLiteral("http://127.0.0.1:1/files/x");
        auto c = controller(e);
        EXPECT_FALSE(c->prepare()) << v;
    }
    // The update directory may be absent or empty, but a rejected version must not have left a
    // file in it.
    EXPECT_FALSE(QFileInfo::exists(AppPaths::updateDir()) && !QDir(AppPaths::updateDir()).isEmpty());

    UpdateVersionInfoEntity noUrl;
    noUrl.version = QStringLiteral("3.1.0");
    auto c = controller(noUrl);
    // A missing address is no obstacle to prepare(); the download then ends by itself without a
    // file and without staying in the downloading state.
    ASSERT_TRUE(c->prepare());
    download(*c);
    EXPECT_FALSE(c->downloading.get());
    EXPECT_FALSE(c->isDownloaded());

    // The running version's installer goes before the next check.
    QDir().mkpath(AppPaths::updateDir());
    // An empty file is enough because only its name counts. The test relies on 3.0.0 being the
    // version the program reports here.
    QFile old(AppUpdateController::installerPathFor(QStringLiteral("3.0.0")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    AppUpdateController::removeInstallerOfRunningVersion();
    EXPECT_FALSE(QFileInfo::exists(old.fileName()));
}
