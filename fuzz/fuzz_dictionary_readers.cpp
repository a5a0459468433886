// The typed dictionary readers: any JSON document from a server is read
// without a crash, and the leading-integer rule agrees with a reference that
// reads the digits into a wider integer before it clamps.
#include "FuzzInput.h"
#include "toolkit/data/NSDictionaryGetValue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Reads the digits into 128 bits (saturating far beyond 64), then clamps.
__int128 referenceLeading(const QString& text, __int128 low, __int128 high)
{
    const QChar* it = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
    const bool negative = it != text.cend() && *it == u'-';
    if (it != text.cend() && (*it == u'-' || *it == u'+'))
        ++it;
    __int128 magnitude = 0;
    for (; it != text.cend() && it->unicode() >= '0' && it->unicode() <= '9'; ++it)
        magnitude = std::min<__int128>(magnitude * 10 + (it->unicode() - '0'), high + 2);
    const __int128 value = negative ? -magnitude : magnitude;
    return std::clamp(value, low, high);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzInput::bytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    const QVariantMap dict{{QStringLiteral("k"), text}};
    const qint64 wide = NSDictionaryGetValue::integerValue(dict, -7, QStringLiteral("k"));
    const int narrow = NSDictionaryGetValue::intValue(dict, -7, QStringLiteral("k"));
    if (wide != qint64(referenceLeading(text, std::numeric_limits<qint64>::min(),
                                        std::numeric_limits<qint64>::max())))
        std::abort();
    if (narrow != int(referenceLeading(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())))
        std::abort();
    if (NSDictionaryGetValue::leadingInteger(text) != wide)
        std::abort();
    if (NSDictionaryGetValue::stringValueDefault(dict, QStringLiteral("d"), QStringLiteral("k")) != text)
        std::abort();

    // A server's document: every member read every way.
    const QVariantMap document = QJsonDocument::fromJson(bytes).object().toVariantMap();
    for (auto it = document.cbegin(); it != document.cend(); ++it) {
        NSDictionaryGetValue::intValue(document, 0, it.key());
        NSDictionaryGetValue::integerValue(document, 0, it.key());
        NSDictionaryGetValue::stringValueDefault(document, QString(), it.key());
    }
    return 0;
}
