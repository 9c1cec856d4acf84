// The self-update dialog's action area follows the download: "取消"/"确认", the bar while it
// runs, then "重新下载"/"安装".
#include "components/shared/dialog_host.h"
#include "components/shared/progress/linear_progress_bar.h"
#include "components/startup/app_update_dialog.h"
#include "controller/startup/app_update_controller.h"
#include "support/test_env.h"
#include "screenshot.h"
#include "ui/tap.h"
#include <QLabel>
#include <QPushButton>

using AppUpdateDialogTest = TestEnv;

// Sets the controller's fields by hand in place of a download and checks what the dialog shows
// after each change.
TEST_F(AppUpdateDialogTest, TheButtonsFollowTheDownload)
{
    QWidget window;
    window.resize(1920, 1080);
    window.show();
    UpdateVersionInfoEntity v;
    v.version = QStringLiteral("3.1.0");
    v.content = QStringLiteral("1. 新增会员储值卡打印\n2. 修复交班统计的舍入误差\n3. 提升商品同步速度");
    AppUpdateController controller(v);
    ASSERT_TRUE(controller.prepare());
    auto* dialog = new AppUpdateDialog(&controller);
    auto shown = DialogHost::show<bool>(&window, dialog);
    // Sums up the dialog as left button, right button and bar, with "-" for a hidden part.
    // isVisible() is true only if the parents are shown too, hence window.show() above.
    const auto state = [&] {
        return QStringLiteral("%1|%2|%3").arg(dialog->leftButton()->isVisible() ? dialog->leftButton()->text() : QStringLiteral("-"),
                                                dialog->rightButton()->isVisible() ? dialog->rightButton()->text() : QStringLiteral("-"),
                                                dialog->bar()->isVisible() ? QString::number(dialog->bar()->value()) : QStringLiteral("-"));
    };
    EXPECT_EQ(state(), QStringLiteral("取消|确认|-"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("version"))->text(), QStringLiteral("待更新版本号：3.1.0"));
    saveScreenshot(&window, QStringLiteral("app_update_dialog"));

    controller.downloading = true;
    controller.fraction = 0.4;
    EXPECT_EQ(state(), QStringLiteral("-|-|0.4"));
    saveScreenshot(&window, QStringLiteral("app_update_dialog_downloading"));
    // The fraction reaches 1.0 before downloading is cleared, so the dialog has a complete
    // download when the bar goes. Below 1.0 the first pair of buttons returns, as the 0.7 case
    // shows.
    controller.fraction = 1.0;
    controller.downloading = false;
    EXPECT_EQ(state(), QStringLiteral("重新下载|安装|-"));

    // A failed download returns the first buttons with the fraction it reached.
    controller.fraction = 0.7;
    EXPECT_EQ(state(), QStringLiteral("取消|确认|-"));
    tap(dialog->leftButton());
    // Cancelling yields no answer at all, which is distinct from false. The tap comes first, since
    // runTask() waits until the dialog has ended.
    EXPECT_EQ(runTask(shown), std::nullopt);
}
