#include "foundation/DebugLog.h"
#include "foundation/DebugLogStructures.h"

#include "foundation/AppConfig.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <cstdio>
#include <deque>
#include <mutex>

namespace {

// Constants are literals, not QString objects: a static object of another
// file may log before this file's objects are constructed.
constexpr QLatin1StringView kMask("***");

// Member names (lower case, without "_" and "-") whose values are secrets
// wherever they appear, and name parts that make any member a secret.
constexpr QLatin1StringView kSecretNames[] = {
    QLatin1StringView("code"),     QLatin1StringView("pass"),         QLatin1StringView("pin"),
    QLatin1StringView("codenum"),  QLatin1StringView("sesscode"),     QLatin1StringView("imsocketcode"),
    QLatin1StringView("appkey"),   QLatin1StringView("ak"),           QLatin1StringView("smscode"),
    QLatin1StringView("verifycode"), QLatin1StringView("authcode"),   QLatin1StringView("authorization"),
    QLatin1StringView("phpsessid"),  QLatin1StringView("cookie"),     QLatin1StringView("setcookie"),
};
constexpr QLatin1StringView kSecretParts[] = {
    QLatin1StringView("token"), QLatin1StringView("password"), QLatin1StringView("passwd"),
    QLatin1StringView("secret"), QLatin1StringView("pwd"),
};

// Configured secret values shorter than this are not searched for in free
// text: a short override would mask ordinary words.
constexpr int kMinSecretValueLength = 4;

struct LogState {
    std::mutex mutex;
    DebugLog::Sink sink;
    std::deque<QString> captured;
};

LogState& state()
{
    static LogState s;
    return s;
}

// --- "%@" descriptions -----------------------------------------------------

QString indent(int level)
{
    return QString(level * 4, u' ');
}

bool isPlainWord(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                        || u == '_' || u == '$' || u == '.' || u == '/' || u == ':' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

// A text inside a printed dictionary or list: quoted unless it is a plain word.
QString quotedText(const QString& text)
{
    if (isPlainWord(text))
        return text;
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    out += u'"';
    return out;
}

QVariantMap toMap(const QVariantHash& hash)
{
    QVariantMap map;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QString describeAt(const QVariant& value, int level, bool nested);

QString describeMap(const QVariantMap& map, int level)
{
    QString out = indent(level) + QStringLiteral("{\n");
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        out += indent(level + 1) + quotedText(it.key()) + QStringLiteral(" = ")
               + describeAt(it.value(), level + 1, true) + QStringLiteral(";\n");
    }
    return out + indent(level) + u'}';
}

QString describeList(const QVariantList& list, int level)
{
    QString out = indent(level) + QStringLiteral("(\n");
    for (qsizetype i = 0; i < list.size(); ++i) {
        out += indent(level + 1) + describeAt(list.at(i), level + 1, true);
        out += (i + 1 < list.size()) ? QStringLiteral(",\n") : QStringLiteral("\n");
    }
    return out + indent(level) + u')';
}

QString describeBytes(const QByteArray& bytes)
{
    QString out = QStringLiteral("<");
    const QByteArray hex = bytes.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 8) {
        if (i > 0)
            out += u' ';
        out += QString::fromLatin1(hex.mid(i, 8));
    }
    return out + u'>';
}

QString describeAt(const QVariant& value, int level, bool nested)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QStringLiteral("(null)");
    case QMetaType::Nullptr:
        return nested ? QStringLiteral("\"<null>\"") : QStringLiteral("<null>");
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 16);
    case QMetaType::QString:
        return nested ? quotedText(value.toString()) : value.toString();
    case QMetaType::QByteArray:
        return describeBytes(value.toByteArray());
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    case QMetaType::QVariantMap:
        return describeMap(value.toMap(), level);
    case QMetaType::QVariantHash:
        return describeMap(toMap(value.toHash()), level);
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return describeList(value.toList(), level);
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
        return describeAt(value.toJsonValue().toVariant(), level, nested);
    case QMetaType::QJsonDocument: {
        const QJsonDocument doc = value.toJsonDocument();
        return describeAt(doc.isArray() ? QVariant(doc.array().toVariantList())
                                        : QVariant(doc.object().toVariantMap()),
                          level, nested);
    }
    default:
        break;
    }
    const QString text = value.toString();
    return nested ? quotedText(text) : text;
}

// --- Redaction ---------------------------------------------------------------

bool isSecretNameView(QStringView name);

using Rewriter = std::function<QString(const QRegularExpressionMatch&)>;

// The quote that ends a JSON text value which starts at `from`, at a depth of
// string escaping whose quotes carry `depth` backslashes (0 plain, 1 inside a
// JSON string, 3 two strings deep). An escaped backslash doubles at every
// depth, so the closing quote is the one whose run of backslashes r satisfies
// r mod 2(depth + 1) == depth. -1 when the value does not end.
qsizetype closingQuote(const QString& text, qsizetype from, qsizetype depth)
{
    qsizetype run = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"' && run % (2 * (depth + 1)) == depth)
            return i;
        run = (c == u'\\') ? run + 1 : 0;
    }
    return -1;
}

constexpr qsizetype kMaxNameLength = 80;

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// A JSON member name at the quote `quote`, preceded by `before` backslashes:
// "name": at that depth of escaping, the name's closing quote carrying as
// many backslashes as the depth (at most `before`). On success `name`,
// `depth` and `valueStart` (after the colon and blanks) are set. Looks at
// no more than the name, its closing run and the blanks after it.
bool memberAt(const QString& text, qsizetype quote, qsizetype before, QStringView& name,
              qsizetype& depth, qsizetype& valueStart)
{
    const qsizetype size = text.size();
    qsizetype i = quote + 1;
    while (i < size && i - quote - 1 < kMaxNameLength && text.at(i) != u'"' && text.at(i) != u'\\')
        ++i;
    const qsizetype nameEnd = i;
    if (nameEnd == quote + 1)
        return false;
    while (i < size && text.at(i) == u'\\' && i - nameEnd <= before)
        ++i;
    if (i >= size || text.at(i) != u'"' || i - nameEnd > before)
        return false;
    depth = i - nameEnd;
    ++i;
    while (i < size && isSpace(text.at(i)))
        ++i;
    if (i >= size || text.at(i) != u':')
        return false;
    ++i;
    while (i < size && isSpace(text.at(i)))
        ++i;
    name = QStringView(text).mid(quote + 1, nameEnd - quote - 1);
    valueStart = i;
    return true;
}

// JSON members at any depth of string escaping: "k":"v", \"k\":\"v\" inside a
// JSON string, \\\"k\\\" one level deeper. A member that is no secret is
// not skipped: its text value is searched like the rest, so members nested
// in it at a deeper depth are found on the same single pass. Only a
// secret's value is skipped, once masked, which keeps the pass linear.
QString redactJson(const QString& text)
{
    static const QRegularExpression scalar(QStringLiteral(R"re(-?\d[\w.+\-]*|true|false|null)re"));
    QString out;
    qsizetype copied = 0;
    qsizetype run = 0;   // backslashes just before position i
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != u'"') {
            run = c == u'\\' ? run + 1 : 0;
            ++i;
            continue;
        }
        QStringView name;
        qsizetype depth = 0;
        qsizetype valueStart = 0;
        const qsizetype before = run;
        run = 0;
        if (!memberAt(text, i, before, name, depth, valueStart) || !isSecretNameView(name)) {
            ++i;
            continue;
        }
        const QString quote = QString(depth, u'\\') + u'"';
        if (QStringView(text).mid(valueStart).startsWith(quote)) {
            const qsizetype contentStart = valueStart + quote.size();
            const qsizetype close = closingQuote(text, contentStart, depth);
            // A secret whose text never ends (a cut line) is masked to the end.
            out += QStringView(text).mid(copied, valueStart - copied);
            out += quote + kMask + quote;
            copied = i = close < 0 ? text.size() : close + 1;
            continue;
        }
        const QRegularExpressionMatch v =
            scalar.match(text, valueStart, QRegularExpression::NormalMatch,
                         QRegularExpression::AnchorAtOffsetMatchOption
                             | QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!v.hasMatch()) {
            i = valueStart;
            continue;
        }
        out += QStringView(text).mid(copied, valueStart - copied);
        out += quote + kMask + quote;
        copied = i = v.capturedEnd();
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

// The end of the line that holds `from`: where a secret whose entry does not
// end as its pattern expects is masked up to.
qsizetype lineEnd(const QString& text, qsizetype from)
{
    const qsizetype end = text.indexOf(u'\n', from);
    return end < 0 ? text.size() : end;
}

// Entries found by a short `head` pattern whose group `nameGroup` is the
// member name; for a secret name the whole entry is matched by `entry` at
// the same place and rewritten by `rewrite`. The value patterns may look far
// ahead, so only secrets run them, and a secret whose entry does not match
// is masked to the end of its line: every long look ends in a skip, which
// keeps the pass linear.
// A quoted value of an entry that is no secret is still searched, but an
// entry found inside it ends with it: a neighbour's text crafted to look
// like an entry must not swallow the start of the next, real one.
struct EntryHead {
    qsizetype start = 0;
    qsizetype end = 0;
    QStringView name;
};
// Finds the first entry head at or after `from`.
using HeadFinder = std::function<bool(const QString& text, qsizetype from, EntryHead& head)>;

QString rewriteSecretEntries(const QString& text, const HeadFinder& findHead, const QRegularExpression& entry,
                             const Rewriter& rewrite)
{
    QString out;
    qsizetype copied = 0;
    qsizetype pos = 0;
    qsizetype quoteEnd = -1;     // the closing quote of the quoted value being searched
    qsizetype unclosedFrom = -1; // no value opened at or after this closes
    while (pos < text.size()) {
        EntryHead h;
        if (!findHead(text, pos, h))
            break;
        const bool inside = h.start < quoteEnd;
        if (!isSecretNameView(h.name)) {
            const qsizetype open = h.end;
            if (!inside && open < text.size() && text.at(open) == u'"'
                && (unclosedFrom < 0 || open < unclosedFrom)) {
                quoteEnd = closingQuote(text, open + 1, 0);
                if (quoteEnd < 0)
                    unclosedFrom = open;
            }
            pos = h.start + 1;
            continue;
        }
        const QRegularExpressionMatch m = entry.match(
            text, h.start, QRegularExpression::NormalMatch,
            QRegularExpression::AnchorAtOffsetMatchOption
                | QRegularExpression::DontCheckSubjectStringMatchOption);
        out += QStringView(text).mid(copied, h.start - copied);
        const QStringView headText = QStringView(text).mid(h.start, h.end - h.start);
        if (inside && (!m.hasMatch() || m.capturedEnd() > quoteEnd)) {
            out += headText;
            out += kMask;
            copied = pos = quoteEnd;
        } else if (m.hasMatch()) {
            out += rewrite(m);
            copied = pos = qMax(m.capturedEnd(), h.start + 1);
        } else {
            const qsizetype end = lineEnd(text, h.end);
            out += headText;
            out += kMask;
            copied = pos = end;
        }
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
}

// The head of a printed map's entry, \(\s*("?)([\w-]{1,80})\1\s*,\s*,
// found from its "(" by hand, as a description's.
bool findMapHead(const QString& text, qsizetype from, EntryHead& head)
{
    constexpr qsizetype kLongestName = 80;
    const qsizetype size = text.size();
    qsizetype at = from;
    while (true) {
        const qsizetype open = text.indexOf(u'(', at);
        if (open < 0)
            return false;
        at = open + 1;
        qsizetype i = open + 1;
        while (i < size && isSpace(text.at(i)))
            ++i;
        const bool quoted = i < size && text.at(i) == u'"';
        if (quoted)
            ++i;
        const qsizetype nameStart = i;
        while (i < size && i - nameStart <= kLongestName && isNameChar(text.at(i)))
            ++i;
        const qsizetype nameEnd = i;
        if (nameEnd == nameStart || nameEnd - nameStart > kLongestName)
            continue;
        if (quoted) {
            if (i >= size || text.at(i) != u'"')
                continue;
            ++i;
        }
        while (i < size && isSpace(text.at(i)))
            ++i;
        if (i >= size || text.at(i) != u',')
            continue;
        ++i;
        while (i < size && isSpace(text.at(i)))
            ++i;
        head = {open, i, QStringView(text).mid(nameStart, nameEnd - nameStart)};
        return true;
    }
}

// Dictionary entries as QDebug prints them: ("k", QVariant(QString, "v")),
// (k, QVariant(QString, v)) without quotes, or ("k", "v") for plain maps.
QString redactDebugMaps(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        R"re(\(\s*("?)([\w\-]{1,80})\1\s*,\s*(?:(QVariant\([^,()]+,\s*)("(?:[^"\\]|\\.)*"|[^()"]*?)\)|("(?:[^"\\]|\\.)*"|[^()"]*?))\s*\))re"));
    return rewriteSecretEntries(text, findMapHead, re, [](const QRegularExpressionMatch& m) {
        const QString q = m.captured(1);
        const bool wrapped = m.capturedStart(3) >= 0;
        const QString value = wrapped ? m.captured(4) : m.captured(5);
        const QString mask = value.startsWith(u'"') ? u'"' + kMask + u'"' : kMask;
        QString out = u'(' + q + m.captured(2) + q + QStringLiteral(", ");
        if (wrapped)
            out += m.captured(3) + mask + u')';
        else
            out += mask;
        return out + u')';
    });
}

// The head of a printed description's entry, (^|[\s{;(,])("?)([\w-]{1,80})\2 = ,
// found from its " = " by hand: a description holds an entry every few
// characters, and a pattern match each costs several times the scan.
bool findDescriptionHead(const QString& text, qsizetype from, EntryHead& head)
{
    constexpr qsizetype kLongestName = 80;
    qsizetype at = from;
    while (true) {
        const qsizetype equals = text.indexOf(QStringView(u" = "), at);
        if (equals < 0)
            return false;
        at = equals + 1;
        const bool quoted = equals > from && text.at(equals - 1) == u'"';
        const qsizetype nameEnd = quoted ? equals - 1 : equals;
        qsizetype nameStart = nameEnd;
        while (nameStart > from && nameEnd - nameStart <= kLongestName && isNameChar(text.at(nameStart - 1)))
            --nameStart;
        if (nameStart == nameEnd || nameEnd - nameStart > kLongestName)
            continue;
        qsizetype open = nameStart;
        if (quoted) {
            if (open == from || text.at(open - 1) != u'"')
                continue;
            --open;
        }
        qsizetype start = -1;
        if (open > from && (isSpace(text.at(open - 1)) || QStringView(u"{;(,").contains(text.at(open - 1))))
            start = open - 1;
        else if (open == 0 || text.at(open - 1) == u'\n')
            start = open;
        else if (open > from || isNameChar(text.at(open - 1)))
            continue;
        if (start < 0)
            continue;
        head = {start, equals + 3, QStringView(text).mid(nameStart, nameEnd - nameStart)};
        return true;
    }
}

// Entries of a printed description: key = value; (also "key" = "value";).
QString redactDescriptions(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral(R"re((^|[\s{;(,])("?)([\w\-]{1,80})\2 = ("(?:[^"\\]|\\.)*"|[^;\n]*);)re"),
        QRegularExpression::MultilineOption);
    return rewriteSecretEntries(text, findDescriptionHead, re, [](const QRegularExpressionMatch& m) {
        const QString q = m.captured(2);
        return m.captured(1) + q + m.captured(3) + q + QStringLiteral(" = ") + kMask + u';';
    });
}

// Where a secret pair's value that stopped at a blank really ends: an
// address printed decoded shows a blank of the value as it is
// ("access_token=a b&v=1"), so words without "=" that run on to an "&" or
// "#" are the value's too. Stops at the first "=", which the next pair's
// search starts from, so the look stays linear.
qsizetype pairValueEnd(const QString& text, qsizetype end)
{
    qsizetype i = end;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t')) {
        while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
            ++i;
        while (i < text.size() && !isSpace(text.at(i)) && !QStringView(u"&#\"'<>;)=").contains(text.at(i)))
            ++i;
        if (i < text.size() && (text.at(i) == u'&' || text.at(i) == u'#'))
            return i;
    }
    return end;
}

bool isPairNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
           || u == u'.' || u == u'-' || u == u'[' || u == u']' || u == u'%';
}

bool endsPairValue(QChar c)
{
    switch (c.unicode()) {
    case u'&': case u'#': case u'"': case u'\'': case u'<': case u'>': case u';': case u')':
        return true;
    default:
        return isSpace(c);
    }
}

// key=value pairs of query strings, form bodies and cookie-like lists: a
// name of 1 to 80 name characters, not preceded by another, then "=" and
// a value up to a separator. Scanned by hand, one look per "=": lines of
// many pairs are common and a pattern match per pair costs several times
// the scan.
QString redactPairs(const QString& text)
{
    constexpr qsizetype kLongestName = 80;
    QString out;
    qsizetype copied = 0;
    qsizetype pos = 0;
    const qsizetype size = text.size();
    const QChar* data = text.constData();
    while (pos < size) {
        qsizetype equals = pos;
        while (equals < size && data[equals] != u'=')
            ++equals;
        if (equals == size)
            break;
        qsizetype start = equals;
        bool encoded = false;
        while (start > pos && equals - start <= kLongestName && isPairNameChar(data[start - 1]))
            encoded |= data[--start] == u'%';
        if (start == equals || equals - start > kLongestName || (start > 0 && isPairNameChar(text.at(start - 1)))) {
            pos = equals + 1;
            continue;
        }
        qsizetype valueEnd = equals + 1;
        while (valueEnd < size && !endsPairValue(data[valueEnd]))
            ++valueEnd;
        const QStringView name = QStringView(text).mid(start, equals - start);
        const bool secret = encoded ? DebugLog::isSecretName(QUrl::fromPercentEncoding(name.toUtf8()))
                                                : isSecretNameView(name);
        if (!secret) {
            pos = valueEnd;
            continue;
        }
        out += QStringView(text).mid(copied, equals + 1 - copied);
        out += kMask;
        copied = pos = pairValueEnd(text, valueEnd);
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

// Built-in secrets are masked wherever they stand, named or not.
QString redactConfiguredSecrets(QString text)
{
    for (const QString& secret : AppConfig::shared().secretValues()) {
        if (secret.size() < kMinSecretValueLength)
            continue;
        text.replace(secret, kMask);
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
        if (encoded != secret)
            text.replace(encoded, kMask, Qt::CaseInsensitive);
    }
    return text;
}

// The text with every lone surrogate (a cut emoji) replaced, so the patterns
// may skip their own check of the text.
QString wellFormed(const QString& text)
{
    if (QStringView(text).isValidUtf16())
        return text;
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

QVariant redactValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return DebugLog::redact(value.toString());
    case QMetaType::QVariantMap:
        return DebugLog::redact(value.toMap());
    case QMetaType::QVariantHash:
        return DebugLog::redact(toMap(value.toHash()));
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QVariantList list = value.toList();
        for (QVariant& item : list)
            item = redactValue(item);
        return list;
    }
    default:
        return value;
    }
}

// The names of secret settings, read once: a log line may ask for every
// member it holds.
const QStringList& secretSettingNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (const QString& name : AppConfig::shared().settingNames())
            if (AppConfig::shared().isSecret(name))
                out << name;
        return out;
    }();
    return names;
}

// isSecretName without a copy of the name: a line of many members asks once
// for each. Names with other than ASCII letters take the full way.
bool isSecretNameView(QStringView name)
{
    constexpr qsizetype kLongest = 128;
    char16_t folded[kLongest];
    qsizetype n = 0;
    if (name.size() > kLongest)
        return DebugLog::isSecretName(name.toString());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return DebugLog::isSecretName(name.toString());
        if (u == u'_' || u == u'-')
            continue;
        folded[n++] = (u >= u'A' && u <= u'Z') ? char16_t(u + (u'a' - u'A')) : u;
    }
    const QStringView key(folded, n);
    if (n < 2) // shorter than any secret name or name part
        return false;
    for (const QLatin1StringView exact : kSecretNames)
        if (key == exact)
            return true;
    for (const QLatin1StringView part : kSecretParts)
        if (key.contains(part))
            return true;
    for (const QString& setting : secretSettingNames())
        if (name == setting)
            return true;
    return false;
}

QString pointerText(const void* object)
{
    return QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(object), 16);
}

void emitLine(const QString& rawLine)
{
    const QString line = DebugLog::redact(rawLine);
    DebugLog::Sink sink;
    {
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        s.captured.push_back(line);
        while (s.captured.size() > static_cast<size_t>(DebugLog::kCapturedLimit))
            s.captured.pop_front();
        sink = s.sink;
        if (!sink) {
            const QByteArray bytes = line.toUtf8() + '\n';
            std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
            std::fflush(stderr);
        }
    }
    // Outside the lock: a sink may log again.
    if (sink)
        sink(line);
}

} // namespace

namespace DebugLog {

void log(const char* function, int line, const QString& text)
{
    emitLine(QStringLiteral("%1 [Line %2] %3")
                 .arg(QString::fromUtf8(function ? function : ""))
                 .arg(line)
                 .arg(text));
}

void logObject(const void* object, const char* file, const char* function, int line,
               const QString& text)
{
    const QString fileName = QFileInfo(QString::fromUtf8(file ? file : "")).fileName();
    emitLine(QStringLiteral("<%1 %2:%3(%4)> %5")
                 .arg(pointerText(object), fileName, QString::fromUtf8(function ? function : ""))
                 .arg(line)
                 .arg(text));
}

QString redact(const QString& text)
{
    QString out = redactConfiguredSecrets(wellFormed(text));
    out = redactJson(out);
    out = redactDebugMaps(out);
    out = redactDescriptions(out);
    out = redactPairs(out);
    return out;
}

QVariantMap redact(const QVariantMap& map)
{
    QVariantMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (isSecretName(it.key()))
            out.insert(it.key(), QString(kMask));
        else
            out.insert(it.key(), redactValue(it.value()));
    }
    return out;
}

QString redactedAddress(const QUrl& url)
{
    QUrl shown = url;
    if (!shown.password().isEmpty())
        shown.setPassword(kMask);
    if (shown.hasQuery()) {
        QUrlQuery query(shown);
        QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyDecoded);
        for (auto& [name, value] : items) {
            if (isSecretName(name))
                value = kMask;
        }
        QUrlQuery masked;
        masked.setQueryItems(items);
        shown.setQuery(masked);
    }
    return shown.toString();
}

QString excerpt(const QByteArray& body)
{
    if (body.size() <= kExcerptBytes)
        return QString::fromUtf8(body);
    // A character cut at the end shows as one replacement character.
    return QString::fromUtf8(body.left(kExcerptBytes))
           + QStringLiteral(" ... (%1 bytes in all)").arg(body.size());
}

bool isSecretName(const QString& name)
{
    QString n = name.toLower();
    n.remove(u'_');
    n.remove(u'-');
    for (const QLatin1StringView exact : kSecretNames) {
        if (n == exact)
            return true;
    }
    for (const QLatin1StringView part : kSecretParts) {
        if (n.contains(part))
            return true;
    }
    return AppConfig::shared().isSecret(name);
}

QString describe(const QVariant& value)
{
    return describeAt(value, 0, false);
}

QString describeRedacted(const QVariant& value)
{
    const QString text = describe(redactValue(value));
    if (text.size() <= kExcerptBytes)
        return text;
    qsizetype cut = kExcerptBytes;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral(" ... (%1 characters in all)").arg(text.size());
}

void setSink(Sink sink)
{
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

QStringList capturedLines()
{
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return QStringList(s.captured.cbegin(), s.captured.cend());
}

void clearCaptured()
{
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.captured.clear();
}

} // namespace DebugLog
