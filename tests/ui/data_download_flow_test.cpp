// The header's "数据下载" against the stand-in backend when the sign-in ends under it: the sign-in
// page comes up alone, nothing more is downloaded with the old sign-in, and the download that
// stopped midway is one the next start runs again.
#include "common/app_info.h"
#include "components/startup/down_system_data_dialog.h"
#include "page/sign_in/clerk_login_page.h"
#include "ui/till_flow_env.h"
#include "utils/preference_utils.h"
#include <QToolButton>

namespace {
class DataDownloadFlowTest : public TillFlowEnv {
protected:
    // The download's calls the stand-in took after seq, by path.
    QStringList initCallsSince(qint64 seq)
    {
        QStringList paths;
        for (const Json& call : backend->get(QStringLiteral("http-calls?path=/netty/merchant/init/*&since=%1").arg(seq)))
            paths << toQ(call["path"].get<std::string>()).remove(QStringLiteral("/web-netty"));
        return paths;
    }
    qint64 lastSeq()
    {
        qint64 seq = 0;
        for (const Json& call : backend->get(QStringLiteral("http-calls")))
            seq = std::max<qint64>(seq, call.value("seq", 0));
        return seq;
    }
};
} // namespace

TEST_F(DataDownloadFlowTest, A401ClosesTheDialogWithTheScreensTheSignInReplaces)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(PreferenceUtils::instance().getString(PreferencesKey::appVersion), AppInfo::version);

    // The sign-in runs out while the dialog downloads: its units are answered with a 401.
    backend->post(QStringLiteral("faults"), Json{{"path", "/netty/merchant/init/unit"}, {"status", 401}});
    ASSERT_TRUE(tap(headerButton("dataDownload")));
    auto* dialog = waitDialog<DownSystemDataDialog>();
    ASSERT_NE(dialog, nullptr);
    const qint64 before = lastSeq();
    ASSERT_TRUE(tap(dialog->downloadButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/clerk/login"; }, 30000)) << lastToasts().toStdString();

    // The sign-in page alone, every control of it in reach of a finger.
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }, 3000));
    auto* login = qobject_cast<ClerkLoginPage*>(nav->currentPage());
    ASSERT_NE(login, nullptr);
    picture(QStringLiteral("data_download_401_sign_in"));
    EXPECT_TRUE(tap(login->accountField()->lineEdit()));
    // Nothing was asked for after the refused call, and the half-done download is not this
    // version's: the next start downloads everything again.
    const QStringList calls = initCallsSince(before);
    const QString refused = QStringLiteral("/netty/merchant/init/unit");
    EXPECT_EQ(calls.value(calls.size() - 1), refused) << calls.join(u' ').toStdString();
    EXPECT_EQ(calls.count(refused), 1) << calls.join(u' ').toStdString();
    EXPECT_TRUE(PreferenceUtils::instance().getString(PreferencesKey::appVersion).isEmpty());
}
