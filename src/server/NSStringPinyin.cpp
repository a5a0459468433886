#include "server/NSStringPinyin.h"

#include "server/ChineseString.h"
#include "server/PinyinFirstLetter.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

// Mandarin to Latin ("zhāng sān"), then the tone marks stripped ("zhang san").
constexpr char kTransform[] = "Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC";

// ICU transliterators are not to be shared between threads: one per thread,
// made on first use. Null when ICU has no such transform.
const icu::Transliterator* mandarinToLatin()
{
    thread_local const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString(kTransform, -1, US_INV), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return transliterator.get();
}

bool isAscii(const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() > 0x7F)
            return false;
    }
    return true;
}

QString latin(const QString& text)
{
    const icu::Transliterator* transform = mandarinToLatin();
    if (!transform)
        return text;
    icu::UnicodeString buffer(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    transform->transliterate(buffer);
    return QString(reinterpret_cast<const QChar*>(buffer.getBuffer()), buffer.length());
}

} // namespace

namespace NSStringPinyin {

std::shared_ptr<ChineseString> chineseString(const QString& text)
{
    auto keys = std::make_shared<ChineseString>();
    if (text.isNull()) {
        keys->setString(QStringLiteral(""));
        return keys;
    }
    QString string = isAscii(text) ? text : latin(text);
    if (string.isNull())
        string = QStringLiteral("");
    keys->setString(string);

    QString pinYin = QStringLiteral("");
    for (qsizetype i = 0; i < string.size(); ++i) {
        // A unit that is neither ASCII nor in the table comes back as its
        // low byte, read as Latin-1.
        const QString letter =
            QString(QChar::fromLatin1(pinyinFirstLetter(string.at(i).unicode()))).toUpper();
        pinYin += letter;
        if (i == 0)
            keys->setShortLetter(isNormalLetter(letter) ? letter : QStringLiteral("#"));
    }
    keys->setPinYin(pinYin);
    return keys;
}

bool isNormalLetter(const QString& text)
{
    return text.size() == 1 && text.at(0) >= u'A' && text.at(0) <= u'Z';
}

} // namespace NSStringPinyin
