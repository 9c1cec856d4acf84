// A download step that fails after sign-in, as the cashier meets it on the data-sync page: the
// line beside "刷新重试" names the data that failed and why (the network, the backend's own
// message, a reply in the wrong format), fully shown within the page at the till's smaller size.
#include "page/startup/data_sync_page.h"
#include "till_flow_env.h"

namespace {
struct FailureCase {
    const char* name;
    Json fault;       // the stand-in's fault rule
    QString expected; // the status line beside "刷新重试"
};

const QString kLongMessage = QStringLiteral("商品单位服务正在维护升级中，预计需要二十分钟左右，期间暂时无法下载商品单位数据，请稍后再试，给您带来不便敬请谅解，如有疑问请联系客服");

std::vector<FailureCase> cases()
{
    return {
        {"network", Json{{"path", "/netty/merchant/init/product/page/*"}, {"drop", true}, {"times", 0}},
         QStringLiteral("商品数据下载失败：无法连接服务器，请检查网络")},
        // The backend's words, cut to what two lines hold.
        {"backendMessage", Json{{"path", "/netty/merchant/init/unit"}, {"code", 503}, {"message", kLongMessage.toStdString()}, {"times", 0}},
         QStringLiteral("商品单位数据下载失败：") + kLongMessage.left(59) + QStringLiteral("…")},
        {"wrongFormat", Json{{"path", "/netty/merchant/init/table"}, {"nonJson", true}, {"times", 0}},
         QStringLiteral("店铺房台配置数据下载失败：服务器返回的数据无法识别，请稍后重试")},
        // Data of the wrong type in a well-formed reply is a wrong format too.
        {"wrongData", Json{{"path", "/netty/merchant/init/payType"}, {"status", 200}, {"body", {{"data", "none"}, {"code", 200}, {"message", "success"}}}, {"times", 0}},
         QStringLiteral("支付数据下载失败：服务器返回的数据无法识别，请稍后重试")},
    };
}

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DataSyncFailureTest : public TillFlowEnv, public ::testing::WithParamInterface<FailureCase> {};
} // namespace

TEST_P(DataSyncFailureTest, TheFailedStepSaysWhichDataAndWhy)
{
    const FailureCase& c = GetParam();
    // The sign-in page is built again at the till's smaller size (it holds the window's size).
    ASSERT_TRUE(resizeWithoutPage(QSize(1366, 768)));
    nav->replace(QStringLiteral("/clerk/login"));
    QCoreApplication::processEvents();
    backend->post(QStringLiteral("faults"), c.fault);
    ASSERT_TRUE(signInAndBind(0));

    DataSyncPage* page = nullptr;
    QPushButton* retry = nullptr;
    ASSERT_TRUE(waitFor([&] {
        page = qobject_cast<DataSyncPage*>(nav->currentPage());
        retry = page ? page->findChild<QPushButton*>(QStringLiteral("retry")) : nullptr;
        return retry && retry->isVisible();
    })) << nav->currentRoute().toStdString();
    auto* status = page->findChild<QLabel*>(QStringLiteral("status"));
    QCoreApplication::processEvents();
    EXPECT_EQ(status->text(), c.expected);
    EXPECT_EQ(app->window()->size(), QSize(1366, 768));

    // The whole line is on the page, above the button, its text not cut.
    const QRect line(status->mapTo(page, QPoint(0, 0)), status->size());
    const QRect button(retry->mapTo(page, QPoint(0, 0)), retry->size());
    EXPECT_TRUE(page->rect().contains(line)) << line.x() << "," << line.y() << " " << line.width() << "x" << line.height();
    EXPECT_LE(line.bottom(), button.top());
    EXPECT_LE(status->heightForWidth(status->width()), status->height());
    saveScreenshot(app->window(), QStringLiteral("data_sync_failed_") + QString::fromLatin1(c.name));
    backend->post(QStringLiteral("faults/clear"));
}

INSTANTIATE_TEST_SUITE_P(Causes, DataSyncFailureTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });
