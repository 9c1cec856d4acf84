// The sign-in page's toasts, drawn by the window's own overlay, never cover the "忘记密码" link:
// the cashier told "帐号或密码错误" looks for it next.
#include "components/shared/toast_overlay.h"
#include "till_flow_env.h"

namespace {
struct Screen {
    int width;
    int height;
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class SignInToastTest : public TillFlowEnv, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override
    {
        TillFlowEnv::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The sign-in page built again at this size (it holds the window's size).
        ASSERT_TRUE(resizeWithoutPage(QSize(GetParam().width, GetParam().height)));
        nav->replace(QStringLiteral("/clerk/login"));
        QCoreApplication::processEvents();
        // The toasts go to the window's overlay, as in the till.
        overlay = app->window()->overlay();
        Registry::instance().put<ToastSink>(std::shared_ptr<ToastSink>(std::shared_ptr<void>(), overlay));
    }
    QRectF inWindow(QWidget* w) const { return QRectF(QRect(w->mapTo(app->window(), QPoint(0, 0)), w->size())); }

    ToastOverlay* overlay = nullptr;
};
} // namespace

TEST_P(SignInToastTest, ToastsLeaveTheForgottenPasswordLinkFree)
{
    auto* login = qobject_cast<ClerkLoginPage*>(nav->currentPage());
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(app->window()->size(), QSize(GetParam().width, GetParam().height));
    auto* forget = login->findChild<QPushButton*>(QStringLiteral("forget"));
    ASSERT_NE(forget, nullptr);
    ASSERT_TRUE(forget->isVisible());
    const QString size = QStringLiteral("_%1").arg(GetParam().width);

    // A wrong password, as the stand-in answers it.
    type(login->accountField(), QStringLiteral("13800000000"));
    type(login->passwordField(), QStringLiteral("000000"));
    pressEnter();
    ASSERT_TRUE(waitFor([&] { return overlay->toastText() == QStringLiteral("帐号或密码错误"); })) << overlay->toastText().toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(forget->isVisible());
    EXPECT_FALSE(overlay->toastRect().intersects(inWindow(forget)));
    EXPECT_TRUE(QRectF(app->window()->rect()).contains(overlay->toastRect()));
    saveScreenshot(app->window(), QStringLiteral("sign_in_toast_wrong_password") + size);

    // The link's own answer, and the widest toast there is.
    ASSERT_TRUE(tap(forget));
    EXPECT_EQ(overlay->toastText(), QStringLiteral("请联系管理员"));
    EXPECT_FALSE(overlay->toastRect().intersects(inWindow(forget)));
    ToastUtils::toastError(QString(60, QChar(0x7F51)));
    EXPECT_FALSE(overlay->toastRect().intersects(inWindow(forget)));
    EXPECT_TRUE(QRectF(app->window()->rect()).contains(overlay->toastRect()));
    saveScreenshot(app->window(), QStringLiteral("sign_in_toast_wide") + size);
}

INSTANTIATE_TEST_SUITE_P(Screens, SignInToastTest, ::testing::Values(Screen{1920, 1080}, Screen{1366, 768}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });
