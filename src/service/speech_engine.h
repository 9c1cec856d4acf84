#pragma once
// A text-to-speech engine as the spoken prompts need it. Rate and volume are on the scales the
// prompts are written for: rate 0.5 is a normal pace, volume 1.0 full.
#include <QString>

class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    virtual void setSpeechRate(double rate) = 0;
    virtual void setVolume(double volume) = 0;
    // Starts speaking; throws std::runtime_error when the engine cannot speak.
    virtual void speak(const QString& text) = 0;
};
