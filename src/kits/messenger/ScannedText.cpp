#include "kits/messenger/ScannedText.h"

#include "toolkit/ZQLength.h"

#include <QRegularExpression>

namespace ScannedText {

namespace {

bool isHidden(char32_t c)
{
    switch (c) {
    case 0x061C:                                           // Arabic letter mark
    case 0x200E: case 0x200F:                              // left-to-right and right-to-left marks
    case 0x2028: case 0x2029:                              // line and paragraph separators
    case 0x202A: case 0x202B: case 0x202C: case 0x202D: case 0x202E:   // embeddings and overrides
    case 0x2066: case 0x2067: case 0x2068: case 0x2069:    // isolates
        return true;
    default:
        return QChar::category(c) == QChar::Other_Control;
    }
}

bool isWebScheme(const QString& scheme)
{
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
           || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString shownPart(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (!isHidden(c))
            kept.append(QString::fromUcs4(&c, 1));
    }
    if (kept.size() <= kShownLength)
        return kept;
    return ZQLength::prefixWithinUnits(kept, kShownLength) + QStringLiteral("…");
}

QUrl webAddress(const QString& text, bool bareIsHttps)
{
    QString address = text.trimmed();
    if (bareIsHttps)
        address.remove(QLatin1Char(' '));   // as that page reads it
    // A scheme is letters before the first ":" ("tel:10086"); a host and
    // port ("example.com:8080") holds a dot and is no scheme.
    static const QRegularExpression scheme(QStringLiteral("\\A([A-Za-z][A-Za-z0-9+-]*):"));
    const QRegularExpressionMatch found = scheme.match(address);
    if (!found.hasMatch() && !address.contains(QLatin1String("://"))) {
        if (!bareIsHttps)
            return {};
        address.prepend(QStringLiteral("https://"));
    }
    const QUrl url(address);
    if (!url.isValid() || !isWebScheme(url.scheme()) || url.host().isEmpty())
        return {};
    return url;
}

QString pageTitle(const QUrl& address)
{
    return address.host();
}

} // namespace ScannedText
