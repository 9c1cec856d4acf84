/*
 * Builds a search word one character at a time through an ICU converter, keeping one letter per
 * Chinese character: 长城 gives "zc".
 */
#include "utils/pinyin_initials.h"
#include <QList>
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <memory>

QString PinyinInitials::of(const QString& text)
{
    if (text.isEmpty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(
        icu::Transliterator::createInstance(icu::UnicodeString(u"Han-Latin; Latin-ASCII; Lower"), UTRANS_FORWARD, status));
    // Without a converter the text is only lower-cased, so Chinese characters stay as they are.
    if (U_FAILURE(status) || !t)
        return text.toLower();
    QString out;
    // Code points keep a surrogate pair together as one character.
    const QList<uint> points = text.toUcs4();
    for (uint cp : points) {
        icu::UnicodeString one = icu::UnicodeString(UChar32(cp));
        t->transliterate(one);
        const QString latin = QString::fromUtf16(reinterpret_cast<const char16_t*>(one.getBuffer()), one.length()).trimmed();
        const bool han = QChar::script(char32_t(cp)) == QChar::Script_Han;
        if (han)
            out += latin.left(1);
        else
            out += latin;
    }
    return out;
}
