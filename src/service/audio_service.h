#pragma once
// Short spoken prompts in Chinese: a payment that came in, and the arrival of an online order.
// Callers check the cash configuration's voice switch first; the service itself has none.
#include "model/order_entity.h"
#include "service/speech_engine.h"
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AudioService {
public:
    static constexpr double speechRate = 0.4;
    static constexpr double volume = 1.0;

    explicit AudioService(std::unique_ptr<SpeechEngine> engine);
    static AudioService* to();

    // Sets rate and volume; returns this.
    AudioService* init();

    // "<pay kind>到帐<amount>元" for one payment row (its payType, payName and payAmount).
    QCoro::Task<void> cashPay(const QString& payType, const std::optional<QString>& payName, double payAmount);
    QCoro::Task<void> cashPay(const OrderEntityPaymentList& payment);
    QCoro::Task<void> playNewOrder();
    QCoro::Task<void> autoOrder();

    static QString cashPayText(const QString& payType, const std::optional<QString>& payName, double payAmount);
    // The amount in its shortest decimal form, a whole amount with ".0" (12 -> "12.0").
    static QString amountText(double v);

    SpeechEngine& engine() { return *m_engine; }

private:
    void say(const QString& text);
    std::unique_ptr<SpeechEngine> m_engine;
};
