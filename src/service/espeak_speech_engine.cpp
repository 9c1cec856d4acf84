/*
 * Speaks text through espeak-ng, to the sound device or, when a WAV path was given, into that
 * file. The library starts on the first speak(); rate and volume set earlier are kept in members
 * and applied then. In file mode collect() appends the samples to the vector g_samples points at,
 * and speak() writes them out when synthesis ends.
 */
#include "service/espeak_speech_engine.h"
#include <QFile>
#include <QtEndian>
#include <espeak-ng/speak_lib.h>
#include <stdexcept>
#include <vector>

namespace {
// espeak-ng is one instance per process; the file engine collects samples here while it speaks.
std::vector<short>* g_samples = nullptr;
// Returning 0 tells espeak-ng to go on; a null wav marks the end of synthesis and adds nothing.
int collect(short* wav, int count, espeak_EVENT*)
{
    if (g_samples && wav && count > 0)
        g_samples->insert(g_samples->end(), wav, wav + count);
    return 0;
}
void writeWav(const QString& path, const std::vector<short>& samples, int rate)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    const quint32 dataBytes = quint32(samples.size() * 2);
    auto u32 = [&](quint32 v) { v = qToLittleEndian(v); f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { v = qToLittleEndian(v); f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF");
    // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data header,
    // then the samples. 100 samples make 200 data bytes and 236 here.
    u32(36 + dataBytes);
    f.write("WAVEfmt ");
    // The format chunk is 16 bytes: PCM, one channel, the rate, bytes per second, 2 bytes per
    // frame, 16 bits. A rate of 22050 gives 44100 bytes per second.
    u32(16);
    u16(1);
    u16(1);
    u32(quint32(rate));
    u32(quint32(rate * 2));
    u16(2);
    u16(16);
    f.write("data");
    u32(dataBytes);
    for (short s : samples)
        u16(quint16(s));
}
} // namespace

EspeakSpeechEngine::EspeakSpeechEngine() = default;
EspeakSpeechEngine::EspeakSpeechEngine(const QString& wavPath) : m_wavPath(wavPath) {}

EspeakSpeechEngine::~EspeakSpeechEngine()
{
    if (m_ready)
        espeak_Terminate();
}

void EspeakSpeechEngine::ensureReady()
{
    if (m_ready)
        return;
    // Synchronous mode makes espeak_Synth() return only after the samples have been delivered,
    // which speak() needs because its vector is local.
    const espeak_AUDIO_OUTPUT mode = m_wavPath.isEmpty() ? AUDIO_OUTPUT_PLAYBACK : AUDIO_OUTPUT_SYNCHRONOUS;
    m_sampleRate = espeak_Initialize(mode, 0, nullptr, 0);
    if (m_sampleRate <= 0)
        throw std::runtime_error("espeak-ng could not start");
    if (espeak_SetVoiceByName(voice) != EE_OK)
        throw std::runtime_error("espeak-ng has no Mandarin voice");
    if (!m_wavPath.isEmpty())
        espeak_SetSynthCallback(collect);
    m_ready = true;
    espeak_SetParameter(espeakRATE, m_rateWpm, 0);
    espeak_SetParameter(espeakVOLUME, m_volume, 0);
}

// A rate of 1.0 gives 350 words a minute; 0.2 would give 70 and is raised to 80.
void EspeakSpeechEngine::setSpeechRate(double rate)
{
    // 0.5 is espeak's normal 175 words a minute; its range is 80 to 450.
    m_rateWpm = qBound(80, int(175 * rate / 0.5 + 0.5), 450);
    if (m_ready)
        espeak_SetParameter(espeakRATE, m_rateWpm, 0);
}

void EspeakSpeechEngine::setVolume(double volume)
{
    // 0.8 becomes 80, and 2.5 is held at 200.
    m_volume = qBound(0, int(volume * 100 + 0.5), 200);
    if (m_ready)
        espeak_SetParameter(espeakVOLUME, m_volume, 0);
}

void EspeakSpeechEngine::speak(const QString& text)
{
    ensureReady();
    const QByteArray utf8 = text.toUtf8();
    std::vector<short> samples;
    if (!m_wavPath.isEmpty())
        g_samples = &samples;
    // The size includes the terminating zero byte.
    const espeak_ERROR err = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    // Cleared before the error check, so a throw leaves no pointer to the dead vector.
    g_samples = nullptr;
    if (err != EE_OK)
        throw std::runtime_error("espeak-ng could not speak");
    if (!m_wavPath.isEmpty())
        writeWav(m_wavPath, samples, m_sampleRate);
}
