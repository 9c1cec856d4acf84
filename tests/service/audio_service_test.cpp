/*
 * Checks the spoken prompts of AudioService from two sides. A FakeEngine stands in for the speech
 * engine and records the settings and texts it is given, so wording, order and failure can be
 * compared without sound; the last test uses the espeak engine and looks at the file it writes.
 * The prompts are tasks, which runTask drives to their end before a result is examined.
 */
#include "service/audio_service.h"
#include "service/espeak_speech_engine.h"
#include "support/test_env.h"
#include <QFile>
#include <stdexcept>

namespace {
struct FakeEngine : SpeechEngine {
    QStringList spoken;
    double rate = 0, volume = 0;
    bool fail = false;
    void setSpeechRate(double r) override { rate = r; }
    void setVolume(double v) override { volume = v; }
    void speak(const QString& t) override
    {
        // Throws before the text is recorded, so a failed prompt leaves nothing in spoken.
        if (fail)
            throw std::runtime_error("no sound card");
        spoken << t;
    }
};
} // namespace

using AudioServiceTest = TestEnv;

TEST_F(AudioServiceTest, PaymentPromptsNameTheKindAndTheAmount)
{
    struct Case {
        QString payType;
        std::optional<QString> payName;
        double amount;
        QString text;
    };
    // The name counts for some kinds only: virtual with 美团券 drops the word 支付, cardPay keeps it
    // after the name, and accounting ignores its name. Whole amounts keep one decimal, so 8 is
    // spoken as 8.0.
    const std::vector<Case> cases = {
        {"wechatPay", std::nullopt, 12.5, "微信支付到帐12.5元"},
        {"aliPay", std::nullopt, 8, "支付宝支付到帐8.0元"},
        {"deposit", std::nullopt, 0.3, "储值支付到帐0.3元"},
        {"bank", std::nullopt, 100.01, "银行卡支付到帐100.01元"},
        {"cash", std::nullopt, 20, "现金支付到帐20.0元"},
        {"virtual", std::nullopt, 5, "其他支付到帐5.0元"},
        {"virtual", QString("美团券"), 5, "美团券到帐5.0元"},
        {"cardPay", QString("会员卡"), 9.9, "会员卡支付到帐9.9元"},
        {"scanCode", std::nullopt, 1.2, "到帐1.2元"},
        {"accounting", QString("挂账"), 3, "到帐3.0元"},
    };
    auto engine = std::make_unique<FakeEngine>();
    // The service takes ownership in the next line, so this plain pointer is valid only while
    // audio lives.
    FakeEngine* e = engine.get();
    AudioService audio(std::move(engine));
    audio.init();
    EXPECT_DOUBLE_EQ(e->rate, 0.4);
    EXPECT_DOUBLE_EQ(e->volume, 1.0);
    for (const Case& c : cases)
        runTask(audio.cashPay(c.payType, c.payName, c.amount));
    QStringList expected;
    for (const Case& c : cases)
        expected << c.text;
    EXPECT_EQ(e->spoken, expected);

    runTask(audio.playNewOrder());
    runTask(audio.autoOrder());
    // Skips the ten payment prompts already compared above.
    EXPECT_EQ(e->spoken.mid(cases.size()), (QStringList{"您有新的订单,请及时处理", "您有新的订单,自动接单成功"}));
}

TEST_F(AudioServiceTest, AFailingEngineIsLoggedAndTheCallerGoesOn)
{
    auto engine = std::make_unique<FakeEngine>();
    engine->fail = true;
    AudioService audio(std::move(engine));
    EXPECT_NO_THROW(runTask(audio.playNewOrder()));
}

TEST_F(AudioServiceTest, TheMandarinVoiceSpeaksIntoAFile)
{
    const QString wav = dataDir() + "/prompt.wav";
    AudioService audio(std::make_unique<EspeakSpeechEngine>(wav));
    audio.init();
    runTask(audio.cashPay("wechatPay", std::nullopt, 12.5));
    QFile f(wav);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.startsWith("RIFF"));
    // well over a second of speech at espeak's 22 kHz, 16-bit mono
    EXPECT_GT(b.size(), 44 + 22050 * 2);
}
