/*
 * Converts text to and from GBK with an ICU converter opened for each call. Both directions work
 * in two passes, one to measure and one to fill; a failed conversion gives an empty result, and
 * without a converter the text goes through Latin-1 instead.
 */
#include "utils/gbk_codec.h"
#include <unicode/ucnv.h>
#include <memory>

namespace {
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter open()
{
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open("GBK", &status));
    if (U_FAILURE(status))
        return nullptr;
    ucnv_setSubstChars(c.get(), "?", 1, &status);
    return c;
}
} // namespace

QByteArray GbkCodec::encode(const QString& text)
{
    if (text.isEmpty())
        return {};
    Converter c = open();
    if (!c)
        return text.toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    const auto* src = reinterpret_cast<const UChar*>(text.utf16());
    // With no buffer ICU only reports the length and sets the overflow status, which is expected
    // here: "A中" gives 3 bytes, one plus two.
    const int32_t needed = ucnv_fromUChars(c.get(), nullptr, 0, src, int32_t(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    QByteArray out(needed, Qt::Uninitialized);
    // ICU calls return at once on a status that already holds a failure, so the overflow has to be
    // cleared before the second pass.
    status = U_ZERO_ERROR;
    ucnv_fromUChars(c.get(), out.data(), needed, src, int32_t(text.size()), &status);
    return U_FAILURE(status) ? QByteArray() : out;
}

QString GbkCodec::decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    Converter c = open();
    if (!c)
        return QString::fromLatin1(bytes);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t needed = ucnv_toUChars(c.get(), nullptr, 0, bytes.constData(), int32_t(bytes.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    QString out(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    ucnv_toUChars(c.get(), reinterpret_cast<UChar*>(out.data()), needed, bytes.constData(), int32_t(bytes.size()), &status);
    return U_FAILURE(status) ? QString() : out;
}
