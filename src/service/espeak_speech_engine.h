#pragma once
// Speech through espeak-ng with its Mandarin voice: to the sound card, or into a WAV file
// (tests and diagnostics).
#include "service/speech_engine.h"

class EspeakSpeechEngine : public SpeechEngine {
public:
    // Speaks through the sound card.
    EspeakSpeechEngine();
    // Writes each text spoken into wavPath (replacing it) instead of playing it.
    explicit EspeakSpeechEngine(const QString& wavPath);
    ~EspeakSpeechEngine() override;

    void setSpeechRate(double rate) override;
    void setVolume(double volume) override;
    void speak(const QString& text) override;

    static constexpr const char* voice = "cmn";

private:
    void ensureReady();
    QString m_wavPath;
    bool m_ready = false;
    int m_sampleRate = 0;
    int m_rateWpm = 175;
    int m_volume = 100;
};
