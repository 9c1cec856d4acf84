#include "components/shared/toast_overlay.h"
#include "support/test_env.h"
#include "ui/screenshot.h"
#include <QImage>

using ToastOverlayTest = TestEnv;

namespace {
// How many pixels of the toast's band carry the colour.
int pixelsOf(const QImage& img, QRgb colour)
{
    int n = 0;
    for (int y = int(img.height() * 0.70); y < int(img.height() * 0.85); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qRed(img.pixel(x, y)) == qRed(colour) && qGreen(img.pixel(x, y)) == qGreen(colour) && qBlue(img.pixel(x, y)) == qBlue(colour))
                ++n;
    return n;
}
} // namespace

// A plain toast is the text alone; an error toast leads with its red mark.
TEST_F(ToastOverlayTest, PlainToastsCarryNoMark)
{
    QWidget window;
    window.resize(1280, 720);
    window.setStyleSheet(QStringLiteral("background: white;"));
    auto* overlay = new ToastOverlay(&window);
    window.show();

    overlay->toast(ToastKind::plain, QStringLiteral("帐号或密码错误"));
    const QImage plain = window.grab().toImage();
    saveScreenshot(&window, QStringLiteral("toast_plain"));
    overlay->toast(ToastKind::error, QStringLiteral("帐号或密码错误"));
    const QImage error = window.grab().toImage();
    saveScreenshot(&window, QStringLiteral("toast_error"));

    EXPECT_EQ(pixelsOf(plain, 0xFFE53935), 0);
    EXPECT_EQ(pixelsOf(plain, 0xFF2196F3), 0);
    EXPECT_GT(pixelsOf(error, 0xFFE53935), 50);
}
