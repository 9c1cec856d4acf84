#pragma once
// The frames of the two scale makers the till reads, as pure functions over the bytes received
// so far (`buffer`, kept by the caller across chunks) and the chunk that just came. Each returns
// the weights (kilograms) of the frames the chunk completed, in order.
//   dinjian: 16-byte frames starting 0x01, weight text at positions 3-9 in kilograms;
//   dahua:   a line "ddddd..." ended by CR, CR LF or LF (positions 0-4), or 0x0A, a byte,
//            "ddddd" (positions 2-6), in grams.
// A weight text that is no number reads as 0 (the scale shows letters while it settles).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace ScaleFrames {
// Longest run of bytes kept while waiting for a frame to complete.
constexpr qsizetype dinjianFrameSize = 16;
constexpr qsizetype dahuaMaxBuffer = 64;

// A leading byte that is no frame start is skipped up to the next 0x01, and the bytes after
// a frame stay for the next one, so a stream picked up mid-frame falls into step.
std::vector<double> dinjian(QByteArray& buffer, QByteArrayView chunk);
// Each frame the buffer completes gives a weight (a chunk may hold two); a buffer that grows past
// dahuaMaxBuffer without a frame is emptied. A frame too short for its weight text sets `error`
// (when given) and is dropped. The CR a frame ended with stays in the buffer until the next byte
// tells whether it is a CR LF, so an LF is never read as the start of a line-feed frame.
std::vector<double> dahua(QByteArray& buffer, QByteArrayView chunk, QString* error = nullptr);
// A decimal number with optional sign, point and exponent, white space around it ignored;
// anything else (letters, an empty text, inf/nan) is 0.
double readNumber(QByteArrayView text);
} // namespace ScaleFrames
