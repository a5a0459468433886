/*
 * Takes recorded HTTP requests apart: query items, headers, URL-encoded forms and multipart
 * bodies. A lookup by field name tries the form first and then the multipart parts, and which of
 * them applies is decided by the Content-Type header. Multipart bodies are cut at their boundary,
 * and each piece is then split into headers and bytes. Nothing is cached, so each lookup parses
 * the body again. Malformed input gives fewer or no results instead of an error.
 */
#include "RecordedRequest.h"

#include "ServiceCompression.h"

#include <QUrl>

namespace {

constexpr char kCrlf[] = "\r\n";

QList<QByteArray> splitParameters(const QByteArray& value)
{
    // Splits at ';' outside quoted strings.
    QList<QByteArray> pieces;
    QByteArray current;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        // An escaped character is copied along with its backslash, so an escaped quote does not
        // end the quoted string. The backslash is removed later, in unquote().
        if (quoted && c == '\\' && i + 1 < value.size()) {
            current += c;
            current += value.at(++i);
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            pieces << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // The last piece is added even when empty, so the list has at least one entry.
    pieces << current.trimmed();
    return pieces;
}

// Text not enclosed in a pair of quotes comes back merely trimmed.
QByteArray unquote(QByteArray value)
{
    value = value.trimmed();
    if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"'))
        return value;
    QByteArray out;
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        // A backslash right before the closing quote has nothing to escape and is kept.
        if (value.at(i) == '\\' && i + 2 < value.size())
            ++i;
        out += value.at(i);
    }
    return out;
}

// The first of several equal names wins. An absent header and an empty one both give an empty
// result.
QByteArray headerIn(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name)
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString formDecode(QByteArray text)
{
    // Must come before the percent decoding, or an encoded plus would turn into a space: "a+b%2Bc"
    // gives "a b+c".
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

MultipartPart parsePart(const QByteArray& raw)
{
    MultipartPart part;
    // A part that starts with a line break has no headers, and its bytes begin after those 2
    // characters. Otherwise the blank line ends the headers and 4 characters are skipped. Without
    // a blank line all of it counts as headers and the bytes stay empty.
    const qsizetype split = raw.startsWith(kCrlf) ? 0 : raw.indexOf("\r\n\r\n");
    const QByteArray head = split < 0 ? raw : raw.left(split);
    part.bytes = split < 0 ? QByteArray() : raw.mid(split + (split == 0 ? 2 : 4));
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        const qsizetype colon = trimmed.indexOf(':');
        if (colon > 0)
            part.headers.append({trimmed.left(colon).trimmed(), trimmed.mid(colon + 1).trimmed()});
    }
    const QByteArray disposition = headerIn(part.headers, "Content-Disposition");
    part.name =
        QString::fromUtf8(RecordedRequest::headerParameter(disposition, "name").value_or(""));
    // The extended form wins when both are given: UTF-8''a%20b.txt yields "a b.txt". hasFileName
    // tells an empty file name from none at all.
    if (auto extended = RecordedRequest::headerParameter(disposition, "filename*")) {
        // RFC 5987: charset'language'percent-encoded
        const QByteArray encoded = extended->mid(extended->lastIndexOf('\'') + 1);
        part.fileName = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
        part.hasFileName = true;
    } else if (auto plain = RecordedRequest::headerParameter(disposition, "filename")) {
        part.fileName = QString::fromUtf8(*plain);
        part.hasFileName = true;
    }
    part.contentType = headerIn(part.headers, "Content-Type");
    return part;
}

} // namespace

QList<RecordedRequest> RecordedRequest::to(const QList<RecordedRequest>& log, const QString& path)
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : log) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

QString RecordedRequest::queryValue(const QString& key) const
{
    // QUrlQuery leaves a plus sign as it is, unlike formDecode(), which makes it a space.
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

bool RecordedRequest::hasQueryItem(const QString& key) const
{
    return query.hasQueryItem(key);
}

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    return headerIn(headers, name);
}

// Drops the parameters and the case, so "Text/HTML; charset=x" compares equal to "text/html".
QByteArray RecordedRequest::mediaType() const
{
    return splitParameters(header("Content-Type")).value(0).toLower();
}

QByteArray RecordedRequest::gunzippedBody() const
{
    return ServiceCompression::inflate(body);
}

QJsonDocument RecordedRequest::json() const
{
    // Reads the body as received, without inflating it; text that does not parse gives a null
    // document.
    return QJsonDocument::fromJson(body);
}

QList<QPair<QString, QString>> RecordedRequest::formFields() const
{
    if (mediaType() != "application/x-www-form-urlencoded")
        return {};
    return parseForm(body);
}

std::optional<QString> RecordedRequest::formField(const QString& name) const
{
    for (const auto& [key, value] : formFields()) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

QList<MultipartPart> RecordedRequest::multipartParts() const
{
    const QByteArray type = header("Content-Type");
    // Only this test works on a lowered copy: the boundary is case-sensitive and is read from the
    // original header.
    if (!type.trimmed().toLower().startsWith("multipart/"))
        return {};
    const auto boundary = headerParameter(type, "boundary");
    return boundary ? parseMultipart(body, *boundary) : QList<MultipartPart>();
}

std::optional<MultipartPart> RecordedRequest::part(const QString& name) const
{
    for (const MultipartPart& p : multipartParts()) {
        if (p.name == name)
            return p;
    }
    return std::nullopt;
}

// The two body types exclude each other, so at most one of the lookups can find something.
std::optional<QString> RecordedRequest::field(const QString& name) const
{
    if (auto value = formField(name))
        return value;
    if (auto p = part(name))
        return p->text();
    return std::nullopt;
}

QList<QPair<QString, QString>> RecordedRequest::parseForm(const QByteArray& body)
{
    QList<QPair<QString, QString>> fields;
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        // Splitting comes before decoding, so encoded separators stay inside their value. Only the
        // first '=' counts: "k=x=y" gives "x=y" for "k".
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            fields.append({formDecode(pair), QString()});
        else
            fields.append({formDecode(pair.left(eq)), formDecode(pair.mid(eq + 1))});
    }
    return fields;
}

QList<MultipartPart> RecordedRequest::parseMultipart(const QByteArray& body,
                                                     const QByteArray& boundary)
{
    QList<MultipartPart> parts;
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    // The line break before a delimiter belongs to the delimiter; left in the part, it would add
    // two bytes to the content.
    const QByteArray separator = kCrlf + delimiter;
    qsizetype pos = delimiter.size();
    if (!body.startsWith(delimiter)) {
        // Skip a preamble.
        pos = body.indexOf(separator);
        if (pos < 0)
            return parts;
        pos += separator.size();
    }
    // At each turn pos is just past a delimiter, and "--" there marks the closing one. With
    // boundary "b" and body "--b\r\nH: 1\r\n\r\nx\r\n--b--", pos is 3, the part runs from 5 up to
    // 14, and pos moves to 19, where the loop ends.
    while (pos < body.size() && !body.mid(pos, 2).startsWith("--")) {
        // Rest of the delimiter line (optional white space, then CRLF).
        const qsizetype lineEnd = body.indexOf(kCrlf, pos);
        if (lineEnd < 0)
            break;
        const qsizetype start = lineEnd + 2;
        const qsizetype next = body.indexOf(separator, start);
        if (next < 0)
            break; // no closing delimiter: the body was cut off
        parts.append(parsePart(body.mid(start, next - start)));
        pos = next + separator.size();
    }
    return parts;
}

std::optional<QByteArray> RecordedRequest::headerParameter(const QByteArray& value,
                                                           const QByteArray& key)
{
    const QList<QByteArray> pieces = splitParameters(value);
    // Piece 0 is the header's main value, such as "form-data", so the parameters start at 1.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype eq = pieces.at(i).indexOf('=');
        if (eq < 0)
            continue;
        if (pieces.at(i).left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return unquote(pieces.at(i).mid(eq + 1));
    }
    return std::nullopt;
}
