// Goods pictures come from the image store as WebP (Utils::resizeImg asks for it): a picture
// fetched by NetworkImage must be decoded, not replaced by the fallback.
#include "components/shared/network_image.h"
#include "support/dev_backend.h"
#include "support/test_env.h"
#include "utils/utils.h"
#include <QImage>

namespace {
struct GoodsPictureTest : TestEnv {};
} // namespace

TEST_F(GoodsPictureTest, AWebPPictureFromTheImageStoreIsShown)
{
    DevBackend* backend = DevBackend::shared();
    if (!backend)
        GTEST_SKIP() << "stand-in backend not available";
    backend->reset();
    const QByteArray webp = TestEnv::fixture(QStringLiteral("images/tile.webp"));
    const Json put = backend->post(QStringLiteral("files"), {{"name", "tile.webp"}, {"base64", webp.toBase64().toStdString()},
                                                             {"contentType", "image/webp"}});
    ASSERT_TRUE(put.is_object() && put.contains("url")) << put.dump();
    // The store's resize query is ignored by the stand-in, kept here as the till sends it.
    const QString url = Utils::resizeImg(toQ(put["url"].get<std::string>()));
    QPixmap fallback(8, 8);
    fallback.fill(Qt::black);
    NetworkImage image(url, fallback, QSize(64, 48));
    ASSERT_TRUE(advanceUntil([&] { return !image.isLoading(); }, 10000));
    const QImage shown = image.pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(64, 48)) << "the fallback was shown: is the WebP image plug-in installed (scripts/setup.sh)?";
    EXPECT_EQ(shown.pixelColor(40, 24), QColor(0x18, 0x7E, 0xAD));
    EXPECT_EQ(shown.pixelColor(12, 20), QColor(0xFF, 0x9E, 0x01));
}
