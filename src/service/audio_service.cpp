/*
 * Turns payments and order events into short Chinese sentences and hands them to the speech
 * engine. Every prompt goes through say(), which logs an engine's exception instead of passing it
 * on, so a failing voice does not disturb the sale. init() sets the rate and volume and is called
 * on the object before its first prompt.
 */
#include "service/audio_service.h"
#include "common/registry.h"
#include "service/core/logger_service.h"
#include <QLocale>
#include <exception>

AudioService::AudioService(std::unique_ptr<SpeechEngine> engine) : m_engine(std::move(engine)) {}

AudioService* AudioService::to() { return Registry::instance().find<AudioService>(); }

AudioService* AudioService::init()
{
    // If setting the rate throws, the volume is not set either; the service stays usable with what
    // the engine has.
    try {
        m_engine->setSpeechRate(speechRate);
        m_engine->setVolume(volume);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("speech settings failed: ") + QString::fromUtf8(e.what()));
    }
    return this;
}

QString AudioService::amountText(double v)
{
    // The 'f' format avoids exponents, and the shortest precision gives 12.5 as "12.5" and 12 as
    // "12", which then gets its ".0".
    QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.')))
        s += QStringLiteral(".0");
    return s;
}

QString AudioService::cashPayText(const QString& payType, const std::optional<QString>& payName, double payAmount)
{
    // An unlisted payType leaves this empty, so the sentence starts at "到帐".
    QString kind;
    if (payType == QLatin1String("wechatPay"))
        kind = QStringLiteral("微信支付");
    else if (payType == QLatin1String("aliPay"))
        kind = QStringLiteral("支付宝支付");
    else if (payType == QLatin1String("deposit"))
        kind = QStringLiteral("储值支付");
    else if (payType == QLatin1String("bank"))
        kind = QStringLiteral("银行卡支付");
    else if (payType == QLatin1String("virtual"))
        kind = payName && !payName->isEmpty() ? *payName : QStringLiteral("其他支付");
    else if (payType == QLatin1String("cash"))
        kind = QStringLiteral("现金支付");
    else if (payType == QLatin1String("cardPay"))
        kind = payName.value_or(QString()) + QStringLiteral("支付");
    // For example, "wechatPay" with 12 gives "微信支付到帐12.0元".
    return kind + QStringLiteral("到帐") + amountText(payAmount) + QStringLiteral("元");
}

void AudioService::say(const QString& text)
{
    try {
        m_engine->speak(text);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("speech failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        LoggerService::log(QStringLiteral("speech failed"));
    }
}

// Nothing is awaited inside, and a QCoro task starts at once, so the text reaches the engine
// before this returns, even if the caller drops the task.
QCoro::Task<void> AudioService::cashPay(const QString& payType, const std::optional<QString>& payName, double payAmount)
{
    say(cashPayText(payType, payName, payAmount));
    co_return;
}

QCoro::Task<void> AudioService::cashPay(const OrderEntityPaymentList& payment)
{
    // the row keeps its paid amount under "amount"
    const double amount = payment.amount ? payment.amount->toDouble() : 0.0;
    // A missing payType is passed as empty text and a missing amount is spoken as 0.0.
    say(cashPayText(payment.payType.value_or(QString()), payment.payName, amount));
    co_return;
}

QCoro::Task<void> AudioService::playNewOrder()
{
    say(QStringLiteral("您有新的订单,请及时处理"));
    co_return;
}

QCoro::Task<void> AudioService::autoOrder()
{
    say(QStringLiteral("您有新的订单,自动接单成功"));
    co_return;
}
