/*
 * Builds GET addresses and fetches JSON objects. address() joins root and path with an encoded
 * query, and queryOf() can make that query from a reply's members, using valueText() for each
 * value. get() sends the request, parses the body on a worker and comes back to report. Transport
 * errors skip the parse and go straight to the failure callback.
 */
#include "crm/WebJsonGet.h"

#include "foundation/DebugLog.h"
#include "server/HttpExchange.h"
#include "server/TransportFailure.h"
#include "server/ZQHttpTool.h"
#include "toolkit/data/ReplyDecoding.h"

#include <QJsonDocument>
#include <QStringList>
#include <memory>

namespace WebJsonGet {

QString valueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return {};
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double: {
        const double number = value.toDouble();
        // A JSON number arrives as a double, so whole values are turned back into integers: 42.0
        // gives "42". Others get 17 significant digits, enough to read back the same double: 0.1
        // gives "0.10000000000000001".
        if (number == double(qint64(number)))
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    default:
        return value.toString();
    }
}

namespace {

// Carries the parse result from the worker to the closing step. `ok` is separate because `{}` and
// a reply that is no object both leave `object` empty.
struct Parsed {
    QVariantMap object;
    bool ok = false;
};

} // namespace

QUrl address(const QString& root, const QString& path, const Query& query)
{
    QUrl url(root + path);
    QStringList pairs;
    // Name and value are encoded before they are joined, so a '&' or '=' inside a value cannot
    // split the pair: "a&b" becomes "a%26b".
    for (const auto& [name, value] : query)
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    // The pairs are already encoded, so StrictMode takes them as they stand. With no pairs, a
    // query already present in root or path is kept.
    if (!pairs.isEmpty())
        url.setQuery(pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

Query queryOf(const QVariantMap& members)
{
    Query query;
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QVariantList) {
            for (const QVariant& element : it.value().toList())
                query.append({it.key() + QStringLiteral("[]"), valueText(element)});
            continue;
        }
        query.append({it.key(), valueText(it.value())});
    }
    return query;
}

void get(const QUrl& url, Success success, Failure failure)
{
    HttpExchange::Request request;
    request.method = "GET";
    request.url = url;
    request.acceptedTypes = {"text/html", "application/json", "text/json", "text/javascript", "text/plain"};
    ZQLog(QStringLiteral("GET %1").arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)));
    HttpExchange::send(request, [success = std::move(success), failure = std::move(failure)](
                                    const std::optional<Error>& error, const QByteArray& body) {
        if (error) {
            failure(*error);
            return;
        }
        // Parsing costs in proportion to what the server sent: off the main thread.
        auto parsed = std::make_shared<Parsed>();
        // Both steps hold the shared `parsed`: the first fills it, and the second reads it once
        // the first is done. Each captures by value, since get() has returned by then.
        HttpExchange::offMainThread(
            [parsed, body] {
                const QVariant value = ReplyDecoding::parseJson(body);
                parsed->ok = value.typeId() == QMetaType::QVariantMap;
                parsed->object = value.toMap();
            },
            [parsed, success, failure] {
                if (!parsed->ok) {
                    failure(TransportFailure::error(QString::fromLatin1(ZQHttpTool::kErrorDomain),
                                                    ZQHttpTool::kReplyNotJson));
                    return;
                }
                success(parsed->object);
            });
    });
}

} // namespace WebJsonGet
