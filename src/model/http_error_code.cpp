/*
 * Turns a reply code, given as text, into the Chinese message shown to the cashier, by one lookup
 * in a fixed table with a general message as the fallback.
 */
#include "model/http_error_code.h"
#include <QHash>

// Never fails: an empty or unlisted code gets the general message. "401" gives 权限不足或登录过期, while
// "0401" matches no key and falls back, so a numeric code must be turned into plain decimal text
// first.
QString HttpErrorCode::getErrorMessage(const QString& code)
{
    // Built once, on the first call, and only read afterwards; C++ makes that initialisation
    // thread-safe. Keep the keys unique, because a repeated key would leave just one of its
    // messages in the hash.
    static const QHash<QString, QString> messages = {
        {QStringLiteral("103"), QStringLiteral("非法请求,请联系客服")},
        {QStringLiteral("291"), QStringLiteral("号码已注册")},
        {QStringLiteral("301"), QStringLiteral("触发流控")},
        {QStringLiteral("306"), QStringLiteral("余额不足")},
        {QStringLiteral("310"), QStringLiteral("短信发送失败")},
        {QStringLiteral("311"), QStringLiteral("验证码错误")},
        {QStringLiteral("321"), QStringLiteral("帐号或密码错误")},
        {QStringLiteral("322"), QStringLiteral("原密码错误")},
        {QStringLiteral("324"), QStringLiteral("支付密码错误")},
        {QStringLiteral("325"), QStringLiteral("未设置支付密码")},
        {QStringLiteral("330"), QStringLiteral("不能添加自己")},
        {QStringLiteral("331"), QStringLiteral("已经是好友了")},
        {QStringLiteral("332"), QStringLiteral("您已经申请过了")},
        {QStringLiteral("333"), QStringLiteral("不能重复添加")},
        {QStringLiteral("334"), QStringLiteral("你不是对方好友")},
        {QStringLiteral("352"), QStringLiteral("消息撤回失败")},
        {QStringLiteral("401"), QStringLiteral("权限不足或登录过期")},
        {QStringLiteral("402"), QStringLiteral("预订单不能重复开台")},
        {QStringLiteral("405"), QStringLiteral("帐号无效或被禁用")},
        {QStringLiteral("418"), QStringLiteral("名称重复")},
        {QStringLiteral("419"), QStringLiteral("重复操作")},
        {QStringLiteral("491"), QStringLiteral("套餐商品不能寄存")},
        {QStringLiteral("500"), QStringLiteral("系统错误,请联系客服")},
        {QStringLiteral("501"), QStringLiteral("会员已注册")},
        {QStringLiteral("540"), QStringLiteral("优惠券已使用")},
        {QStringLiteral("541"), QStringLiteral("优惠券无效")},
        {QStringLiteral("542"), QStringLiteral("优惠券已过期")},
        {QStringLiteral("550"), QStringLiteral("不支持的时间段")},
        {QStringLiteral("552"), QStringLiteral("该房台已占用")},
        {QStringLiteral("620"), QStringLiteral("该卡已过期")},
        {QStringLiteral("621"), QStringLiteral("该卡剩余次数不足")},
    };
    // value() does not insert a missing key, unlike operator[] on a mutable hash, so unknown codes
    // never grow the table.
    return messages.value(code, QStringLiteral("服务器异常，请重试"));
}
