#include "service/device/scale_frames.h"
#include "common/decimal.h"
#include <algorithm>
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
    auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    buffer.append(chunk.data(), chunk.size());
    std::vector<double> weights;
    // Every frame the buffer completes: two frames may come in one chunk, and the next one's
    // start may come with this one's end.
    for (;;) {
        if (buffer.startsWith('\r')) {
            // The CR the last frame ended with: an LF right after it belongs to the same line
            // end (CR LF), not to a line-feed frame. Until the next byte comes it is unknown.
            if (buffer.size() < 2)
                break;
            buffer.remove(0, buffer[1] == '\n' ? 2 : 1);
            continue;
        }
        if (buffer.startsWith('\n')) {
            // A line end within the next six bytes: this LF ends a line whose start was missed
            // (a CR LF cut before we listened), no line-feed frame.
            bool stray = false;
            for (qsizetype i = 1; i < std::min<qsizetype>(buffer.size(), 7) && !stray; ++i)
                stray = isLineEnd(buffer[i]);
            if (stray) {
                buffer.remove(0, 1);
                continue;
            }
            if (buffer.size() < 7)
                break;
            weights.push_back(grams(QByteArrayView(buffer).sliced(2, 5)));
            buffer.remove(0, 7);
            continue;
        }
        qsizetype end = 0;
        while (end < buffer.size() && !isLineEnd(buffer[end]))
            ++end;
        if (end == buffer.size())
            break;
        if (buffer[end] == '\r') {
            if (end < 4) {
                if (error)
                    *error = QStringLiteral("dahua frame too short: %1").arg(QString::fromLatin1(buffer.left(end + 1).toHex(' ')));
            } else {
                weights.push_back(grams(QByteArrayView(buffer).sliced(0, 5)));
            }
            buffer.remove(0, end); // the CR stays until we know whether an LF follows it
            continue;
        }
        // A line ended by LF alone: its first five characters, like a CR's; a shorter one is
        // the tail of a line picked up midway and gives nothing.
        if (end >= 5)
            weights.push_back(grams(QByteArrayView(buffer).sliced(0, 5)));
        buffer.remove(0, end + 1);
    }
    if (buffer.size() > dahuaMaxBuffer)
        buffer.clear();
    return weights;
}

} // namespace ScaleFrames
