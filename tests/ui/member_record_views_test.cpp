// The top-up and card-use views of the orders page: what a row and a panel say for a record,
// including the records that lack a name, a remark or payments, and printing without a printer.
#include "components/orders/charge_order_info.h"
#include "components/orders/charge_order_list_item_card.h"
#include "components/orders/member_card_order_info.h"
#include "components/orders/member_card_record_list_item_card.h"
#include "support/test_env.h"
#include "ui/screenshot.h"
#include "utils/cash_config_holder.h"
#include "ui/tap.h"
#include <QPushButton>
#include <QTest>

// Builds the list rows and detail panels of top-ups and card uses straight from JSON records and
// looks for the expected strings among the texts they report. No backend or controller takes part.
// The panels are also shown and pictured, and the top-up panel's print and close buttons are
// tapped.
class MemberRecordViewsTest : public TestEnv {};

// Lays the given fields over a complete, paid top-up. The update replaces whole top-level values
// instead of merging them, so a memberSnap holding only a null telephone also removes the name.
static MemberChargeRecordEntity topUp(Json extra)
{
    // Paid and credited amounts differ, 100 against 120, so a view that mixed them up would fail.
    // The nested braces of paymentList make an array with one payment object.
    Json j = {{"id", "r1"}, {"orderNo", "CZ202601010001"}, {"memberSnap", {{"name", "陈思远"}, {"telephone", "13900000001"}}},
              {"payAmount", 100.0}, {"amount", 120.0}, {"status", 1}, {"cashierSnap", {{"code", "001"}}}, {"terminalSnap", {{"name", "一号收银台"}}},
              {"createdAt", 1767225600000}, {"paymentList", {{{"payName", "现金支付"}, {"amount", 100.0}}}}};
    j.update(extra);
    return MemberChargeRecordEntity::fromJson(j);
}

TEST_F(MemberRecordViewsTest, TopUpRowAndPanel)
{
    // Set before any view is built, since the texts depend on it: 100.0 reads "￥100.00" with two
    // decimals.
    CashConfigHolder::set(2, QStringLiteral("￥"));
    ChargeOrderListItemCard row(topUp(Json::object()), true, nullptr);
    EXPECT_TRUE(row.texts().contains(QStringLiteral("充值100到帐120")));
    EXPECT_TRUE(row.texts().contains(QStringLiteral("￥100.00")));
    EXPECT_TRUE(row.texts().contains(QStringLiteral("已支付")));
    // Neither name nor telephone is left, and the two spaces after "未命名" belong to the expected
    // string.
    ChargeOrderListItemCard unnamed(topUp({{"memberSnap", {{"telephone", nullptr}}}, {"status", 0}}), false, nullptr);
    EXPECT_TRUE(unnamed.texts().contains(QStringLiteral("未命名  ")));
    EXPECT_TRUE(unnamed.texts().contains(QStringLiteral("未支付")));

    // The close callback holds a reference to this flag, so it is declared before the panel and
    // outlives it.
    bool closed = false;
    ChargeOrderInfo info(topUp(Json::object()), [&] { closed = true; });
    const QStringList t = info.texts();
    // contains() on a string list matches entire entries, so each line must appear exactly as
    // written.
    for (const char* line : {"CZ202601010001", "收银员：001", "终端：一号收银台", "会员名称: 陈思远", "会员手机: 13900000001", "实际到帐: 120.00",
                             "应付: ￥100.00", "现金支付: ￥100.00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(line))) << line;
    // Without a remark the line is left out, not shown with an empty value.
    EXPECT_FALSE(std::any_of(t.begin(), t.end(), [](const QString& s) { return s.startsWith(QStringLiteral("备注：")); }));
    info.resize(660, 900);
    info.show();
    saveScreenshot(&info, QStringLiteral("charge_order_info"));
    ASSERT_TRUE(tap(info.printButton()));
    // With no printer the tap ends in a message, and the panel can still be closed afterwards.
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("info: 您还没有添加打印设备"));
    ASSERT_TRUE(tap(info.closeButton()));
    EXPECT_TRUE(closed);
    // An empty payment list must not keep the panel from being built.
    ChargeOrderInfo remarked(topUp({{"remark", "生日加赠"}, {"paymentList", Json::array()}}), nullptr);
    EXPECT_TRUE(remarked.texts().contains(QStringLiteral("备注：生日加赠")));
}

TEST_F(MemberRecordViewsTest, CardUseRowAndPanel)
{
    const auto use = MemberCardVerifyRecordEntity::fromJson({{"id", "v1"}, {"orderId", "O9001"}, {"memberSnap", {{"name", "陈思远"}, {"telephone", "13900000001"}}},
                                                             {"name", "美食次卡"}, {"number", 3}, {"cashierSnap", {{"code", "001"}}},
                                                             {"terminalSnap", {{"name", "一号收银台"}}}, {"createdAt", 1767225600000}});
    MemberCardRecordListItemCard row(use, false, nullptr);
    EXPECT_TRUE(row.texts().contains(QStringLiteral("3")));
    EXPECT_TRUE(row.texts().contains(QStringLiteral("核销次数")));
    EXPECT_TRUE(row.texts().contains(QStringLiteral("陈思远 13900000001")));
    // A record with nothing but its id still yields a row, which shows "Error" among its texts.
    MemberCardRecordListItemCard noTill(MemberCardVerifyRecordEntity::fromJson({{"id", "v2"}}), false, nullptr);
    EXPECT_TRUE(noTill.texts().contains(QStringLiteral("Error")));
    // The close callback may be null here because the button is not pressed.
    MemberCardOrderInfo info(use, nullptr);
    EXPECT_TRUE(info.texts().contains(QStringLiteral("抵扣次数：")));
    EXPECT_TRUE(info.texts().contains(QStringLiteral("O9001")));
    info.resize(660, 900);
    info.show();
    saveScreenshot(&info, QStringLiteral("member_card_order_info"));
}
