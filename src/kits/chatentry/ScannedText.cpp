#include "kits/chatentry/ScannedText.h"

#include "ui/TextMeasureShown.h"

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

// Any control or format character, and the line and paragraph separators:
// drawn as nothing, each can hide text, join it to what follows or change
// how it reads (zero-width spaces, word joiners, shaping switches,
// annotation marks, direction marks and overrides).
bool isInvisible(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// The zero-width joiner and non-joiner, which a name in some scripts (and
// an emoji sequence) needs between its letters.
bool isJoiner(char32_t c)
{
    return c == 0x200C || c == 0x200D;
}

bool isWebScheme(const QString& scheme)
{
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
           || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// A scheme is letters before the first ":" ("tel:10086"); a host and port
// ("example.com:8080") holds a dot and is no scheme.
bool hasScheme(const QString& address)
{
    static const QRegularExpression scheme(QStringLiteral("\\A[A-Za-z][A-Za-z0-9+-]*:"));
    return scheme.match(address).hasMatch() || address.contains(QLatin1String("://"));
}

// Whether a text without a scheme begins with a host a person would type: a
// name of labels with a dot (the last label holds a letter), "localhost", an
// IPv4 address or a bracketed IPv6 one, an optional port, and then the end
// or a path, query or fragment without control characters. A user name
// before the host ("a@b.example" is a mail address) and blanks inside the
// host ("hello world") make no host.
bool startsWithHost(const QString& text)
{
    static const QRegularExpression host(QStringLiteral(
        "\\A(?:(?:[\\p{L}\\p{N}](?:[\\p{L}\\p{N}-]*[\\p{L}\\p{N}])?\\.)+"
        "(?:[\\p{N}-]*\\p{L}[\\p{L}\\p{N}-]*)\\.?"
        "|localhost|\\d{1,3}(?:\\.\\d{1,3}){3}|\\[[0-9A-Fa-f:.]+\\])"
        "(?::\\d{1,5})?(?:[/?#]|\\z)"),
        QRegularExpression::CaseInsensitiveOption);
    if (!host.match(text).hasMatch())
        return false;
    for (const char32_t c : text.toUcs4()) {
        if (isHidden(c))
            return false;
    }
    return true;
}

} // namespace

QString shownPart(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (isJoiner(c) || !isInvisible(c))
            kept.append(QString::fromUcs4(&c, 1));
    }
    // A joiner joins only what stands on both sides of it.
    qsizetype first = 0;
    qsizetype last = kept.size();
    while (first < last && isJoiner(kept.at(first).unicode())) ++first;
    while (last > first && isJoiner(kept.at(last - 1).unicode())) --last;
    kept = kept.mid(first, last - first);
    return TextMeasureShown::excerpt(kept, kShownLength);
}

QString pageAddress(const QString& text)
{
    const QString given = text.trimmed();
    QString address = given;
    address.remove(QLatin1Char(' '));
    if (address.isEmpty())
        return QStringLiteral("https://");
    if (hasScheme(address) || !startsWithHost(given))
        return address;
    return QStringLiteral("https://") + address;
}

QUrl webAddress(const QString& text, bool bareIsHttps)
{
    QString address = text.trimmed();
    if (bareIsHttps)
        address = pageAddress(address);   // as that page reads it
    else if (!hasScheme(address))
        return {};
    const QUrl url(address);
    if (!url.isValid() || !isWebScheme(url.scheme()) || url.host().isEmpty())
        return {};
    return url;
}

QString pageTitle(const QUrl& address)
{
    // In its ASCII form: a name of look-alike letters from another script
    // ("xn--80ak6aa92e.com") must not read as the name it imitates.
    return address.host(QUrl::EncodeUnicode);
}

} // namespace ScannedText
