#include "service/device/scale_frames.h"
#include "common/decimal.h"
#include <charconv>
#include <cmath>

namespace ScaleFrames {

double readNumber(QByteArrayView text)
{
    QByteArray t = text.toByteArray().trimmed();
    if (t.startsWith('+'))
        t.remove(0, 1);
    if (t.isEmpty())
        return 0.0;
    double v = 0.0;
    const char* end = t.constData() + t.size();
    const auto [ptr, ec] = std::from_chars(t.constData(), end, v, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(v))
        return 0.0;
    return v;
}

std::vector<double> dinjian(QByteArray& buffer, QByteArrayView chunk)
{
    std::vector<double> weights;
    buffer.append(chunk.data(), chunk.size());
    for (;;) {
        const qsizetype start = buffer.indexOf('\x01');
        if (start < 0) {
            buffer.clear();
            break;
        }
        if (start > 0)
            buffer.remove(0, start);
        if (buffer.size() < dinjianFrameSize)
            break;
        weights.push_back(readNumber(QByteArrayView(buffer).sliced(3, 7)));
        buffer.remove(0, dinjianFrameSize);
    }
    return weights;
}

std::vector<double> dahua(QByteArray& buffer, QByteArrayView chunk, QString* error)
{
    auto grams = [](QByteArrayView text) {
        // Grams to kilograms on the decimal text, so 1234 g is exactly 1.234 kg.
        return Money::div(readNumber(text), 1000.0, 6);
    };
    buffer.append(chunk.data(), chunk.size());
    std::vector<double> weights;
    // Every frame the buffer completes: two frames may come in one chunk, and the next one's
    // start may come with this one's end.
    for (;;) {
        if (const qsizetype cr = buffer.indexOf('\r'); cr >= 0) {
            const QByteArray frame = buffer.left(cr + 1);
            buffer.remove(0, cr + 1);
            if (frame.size() < 5) {
                if (error)
                    *error = QStringLiteral("dahua frame too short: %1").arg(QString::fromLatin1(frame.toHex(' ')));
                continue;
            }
            weights.push_back(grams(QByteArrayView(frame).sliced(0, 5)));
            continue;
        }
        if (buffer.startsWith('\n') && buffer.size() >= 7) {
            weights.push_back(grams(QByteArrayView(buffer).sliced(2, 5)));
            buffer.remove(0, 7);
            continue;
        }
        break;
    }
    if (buffer.size() > dahuaMaxBuffer)
        buffer.clear();
    return weights;
}

} // namespace ScaleFrames
