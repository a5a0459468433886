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

using Rewriter = std::function<QString(const QRegularExpressionMatch&)>;

// Replaces every match of `re` in `text` by what `rewrite` makes of it.
QString rewriteMatches(const QString& text, const QRegularExpression& re, const Rewriter& rewrite)
{
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += rewrite(m);
        last = m.capturedEnd();
    }
    if (last == 0)
        return text;
    out += QStringView(text).mid(last);
    return out;
}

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
        if (!memberAt(text, i, before, name, depth, valueStart) || !DebugLog::isSecretName(name.toString())) {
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
QString rewriteSecretEntries(const QString& text, const QRegularExpression& head, int nameGroup,
                             const QRegularExpression& entry, const Rewriter& rewrite)
{
    QString out;
    qsizetype copied = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QRegularExpressionMatch h = head.match(
            text, pos, QRegularExpression::NormalMatch,
            QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!h.hasMatch())
            break;
        if (!DebugLog::isSecretName(h.captured(nameGroup))) {
            pos = h.capturedStart() + 1;
            continue;
        }
        const QRegularExpressionMatch m = entry.match(
            text, h.capturedStart(), QRegularExpression::NormalMatch,
            QRegularExpression::AnchorAtOffsetMatchOption
                | QRegularExpression::DontCheckSubjectStringMatchOption);
        out += QStringView(text).mid(copied, h.capturedStart() - copied);
        if (m.hasMatch()) {
            out += rewrite(m);
            copied = pos = qMax(m.capturedEnd(), h.capturedStart() + 1);
        } else {
            const qsizetype end = lineEnd(text, h.capturedEnd());
            out += h.captured(0) + kMask;
            copied = pos = end;
        }
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

// Dictionary entries as QDebug prints them: ("k", QVariant(QString, "v")),
// (k, QVariant(QString, v)) without quotes, or ("k", "v") for plain maps.
QString redactDebugMaps(const QString& text)
{
    static const QRegularExpression head(QStringLiteral(R"re(\(\s*("?)([\w\-]{1,80})\1\s*,\s*)re"));
    static const QRegularExpression re(QStringLiteral(
        R"re(\(\s*("?)([\w\-]{1,80})\1\s*,\s*(?:(QVariant\([^,()]+,\s*)("(?:[^"\\]|\\.)*"|[^()"]*?)\)|("(?:[^"\\]|\\.)*"|[^()"]*?))\s*\))re"));
    return rewriteSecretEntries(text, head, 2, re, [](const QRegularExpressionMatch& m) {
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

// Entries of a printed description: key = value; (also "key" = "value";).
QString redactDescriptions(const QString& text)
{
    static const QRegularExpression head(
        QStringLiteral(R"re((^|[\s{;(,])("?)([\w\-]{1,80})\2 = )re"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression re(
        QStringLiteral(R"re((^|[\s{;(,])("?)([\w\-]{1,80})\2 = ("(?:[^"\\]|\\.)*"|[^;\n]*);)re"),
        QRegularExpression::MultilineOption);
    return rewriteSecretEntries(text, head, 3, re, [](const QRegularExpressionMatch& m) {
        const QString q = m.captured(2);
        return m.captured(1) + q + m.captured(3) + q + QStringLiteral(" = ") + kMask + u';';
    });
}

// key=value pairs of query strings, form bodies and cookie-like lists.
QString redactPairs(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral(R"re((?<![\w.\-\[\]%])([\w.\-\[\]%]{1,80})=([^&\s#"'<>;)]*))re"));
    return rewriteMatches(text, re, [](const QRegularExpressionMatch& m) {
        QString name = m.captured(1);
        name = QUrl::fromPercentEncoding(name.toUtf8());
        if (!DebugLog::isSecretName(name))
            return m.captured(0);
        return m.captured(1) + u'=' + kMask;
    });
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
