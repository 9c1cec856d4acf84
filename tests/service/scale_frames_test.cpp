// The two scale makers' frames: byte strings cut into chunks, the weights they give and what
// stays in the buffer for the next chunk.
#include "service/device/scale_frames.h"
#include <gtest/gtest.h>

namespace {
// Builds one 16-byte frame: 2 start bytes, 1 status byte, 7 weight bytes and 6 trailing bytes. The
// weight text must be exactly 7 characters, padded with spaces on the left, or everything after it
// shifts.
QByteArray dinjianFrame(const char* weight7)
{
    QByteArray f("\x01\x02", 2);
    f += 'S';          // position 2: status, not read
    f += weight7;      // positions 3-9
    f += "kg\x03\x04\x05\x06"; // positions 10-15, not read
    return f;
}

struct Case {
    const char* what;
    bool dahua;
    std::vector<QByteArray> chunks;
    std::vector<double> weights; // all weights, in order, over the chunks
    // Counted once after the last chunk, not after each one.
    qsizetype left;              // bytes kept afterwards
    bool error = false;          // a short dahua frame was reported
};
} // namespace

TEST(ScaleFrames, ChunksGiveTheirWeights)
{
    // The split rows cut this frame by position. For example, mid(7) leaves the 9 bytes from
    // "234kg" on, which hold no start bytes and so must give no weight.
    const QByteArray dj = dinjianFrame("  1.234");
    ASSERT_EQ(dj.size(), 16);
    // Dahua digits are grams: "01234" gives 1.234. A closing CR stays in the buffer, which is why
    // those rows end with 1 byte left. In the row of three pieces the buffer grows to "15000xyz"
    // and a CR, and only the first five characters count, giving 15.0.
    const std::vector<Case> cases = {
        {"dinjian frame in one chunk", false, {dj}, {1.234}, 0},
        {"dinjian split 10 + 6", false, {dj.left(10), dj.mid(10)}, {1.234}, 0},
        {"dinjian frame then the start of the next", false, {dj.left(10), dj.mid(10) + QByteArray("\x01\x02", 2)}, {1.234}, 2},
        {"dinjian picked up mid-frame falls into step", false, {dj.mid(7), dj}, {1.234}, 0},
        {"dinjian two frames in one chunk", false, {dj + dinjianFrame("  2.500")}, {1.234, 2.5}, 0},
        {"dinjian noise without a frame start is dropped", false, {QByteArray(20, 'x')}, {}, 0},
        {"dinjian letters read as 0", false, {dinjianFrame("  ABCDE")}, {0.0}, 0},
        {"dinjian negative weight", false, {dinjianFrame(" -0.200")}, {-0.2}, 0},
        {"dinjian above the cap is passed on (the service caps)", false, {dinjianFrame(" 20.500")}, {20.5}, 0},
        {"dahua carriage-return form (its CR waits for a possible LF)", true, {"01234\r"}, {1.234}, 1},
        {"dahua line-feed form without a final CR", true, {"\nX01234"}, {1.234}, 0},
        {"dahua line-feed form ended by a CR", true, {"\nX01234\r"}, {1.234}, 1},
        {"dahua split across chunks", true, {"012", "34\r"}, {1.234}, 1},
        {"dahua two frames in one chunk", true, {"01234\r01235\r"}, {1.234, 1.235}, 1},
        {"dahua a frame and the start of the next", true, {"01234\r012", "35\r"}, {1.234, 1.235}, 1},
        {"dahua two line-feed frames in one chunk", true, {"\nX01234\nX01235"}, {1.234, 1.235}, 0},
        {"dahua bytes kept until a line ends", true, {"15", "00", "0xyz\r"}, {15.0}, 1},
        {"dahua line feed waits for its weight text", true, {"\n", "X01", "234"}, {1.234}, 0},
        {"dahua letters read as 0", true, {"abcde\r"}, {0.0}, 1},
        {"dahua negative grams", true, {"-0200\r"}, {-0.2}, 1},
        {"dahua frame too short is dropped and reported", true, {"12\r"}, {}, 1, true},
        {"dahua noise is bounded", true, {QByteArray(ScaleFrames::dahuaMaxBuffer + 1, 'x')}, {}, 0},
        {"dahua noise below the bound stays", true, {QByteArray(10, 'x')}, {}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One buffer lives through all chunks of a case, because the parsers keep unfinished bytes
        // in it: "012" gives nothing until "34" and the CR arrive. A new one for each case keeps
        // leftovers from reaching the next row.
        QByteArray buffer;
        std::vector<double> got;
        QString error;
        for (const QByteArray& chunk : c.chunks) {
            const std::vector<double> w = c.dahua ? ScaleFrames::dahua(buffer, chunk, &error) : ScaleFrames::dinjian(buffer, chunk);
            got.insert(got.end(), w.begin(), w.end());
        }
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(got.size(), c.weights.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_DOUBLE_EQ(got[i], c.weights[i]);
        EXPECT_EQ(buffer.size(), c.left);
        EXPECT_EQ(!error.isEmpty(), c.error) << error.toStdString();
    }
}

// A dahua scale's continuous output, however the port cuts it: every frame gives its own weight,
// whatever ends its lines (a weight of 12.345 kg read one byte late would be 2.345 or 1.234).
TEST(ScaleFrames, DahuaStreamsGiveEveryWeightHoweverTheyAreCut)
{
    const std::vector<double> want = {1.234, 12.345, 0.5, 12.345};
    // The last stream begins with a lone LF followed directly by a digit. Read as a line-feed
    // frame, that digit would be skipped as the status character and the first weight lost.
    const std::vector<std::pair<const char*, QByteArray>> streams = {
        {"CR", "01234\r12345\r00500\r12345\r"},
        {"CR LF", "01234\r\n12345\r\n00500\r\n12345\r\n"},
        {"CR LF, a unit after the weight", "01234 kg\r\n12345 kg\r\n00500 kg\r\n12345 kg\r\n"},
        {"LF", "01234\n12345\n00500\n12345\n"},
        {"line-feed frames", "\nS01234\nS12345\nS00500\nS12345"},
        {"CR LF picked up at its LF", "\n01234\r\n12345\r\n00500\r\n12345\r\n"},
    };
    for (const auto& [what, stream] : streams) {
        // Chunks of 4 and 3 are shorter than the five weight digits, so they cut inside weights.
        // Chunks of 1 also part each CR from its LF.
        for (const qsizetype size : {stream.size(), qsizetype(4), qsizetype(3), qsizetype(1)}) {
            SCOPED_TRACE(std::string(what) + ", chunks of " + std::to_string(size));
            QByteArray buffer;
            QString error;
            std::vector<double> got;
            for (qsizetype at = 0; at < stream.size(); at += size) {
                // The last piece may be shorter than the chunk size, and sliced() must not reach
                // past the end: the 28 bytes of the CR LF stream in chunks of 3 leave 1 byte.
                const std::vector<double> w = ScaleFrames::dahua(buffer, QByteArrayView(stream).sliced(at, std::min(size, stream.size() - at)), &error);
                got.insert(got.end(), w.begin(), w.end());
            }
            EXPECT_EQ(got, want);
            // An LF arriving after its CR must not be taken for an empty line and reported as a
            // short frame.
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        }
    }
}

// The whole text has to be a number, apart from spaces around it. "1.2kg" therefore gives 0 and
// not 1.2, and "inf" and "nan" give 0 as well, so no value that breaks later comparisons gets out.
// A result of 0 does not tell an unreadable text from a real zero.
TEST(ScaleFrames, OnlyWholeNumbersAreWeights)
{
    const std::vector<std::pair<const char*, double>> cases = {
        {"  1.234", 1.234}, {"+2", 2.0}, {"1e3", 1000.0}, {" -0.2 ", -0.2}, {"", 0.0},     {"1 2", 0.0},
        {"1.2kg", 0.0},     {"inf", 0.0}, {"nan", 0.0},   {"--1", 0.0},     {"0.000", 0.0},
    };
    for (const auto& [text, want] : cases)
        EXPECT_DOUBLE_EQ(ScaleFrames::readNumber(QByteArrayView(text)), want) << text;
}
