/*
 * Builds multipart/form-data bodies and sends them as POSTs on one shared network manager, which
 * is paired with the messenger's own cookie jar. A call to post moves to the main thread, encodes
 * the parts, counts the exchange and hands it to HttpExchange; a failure is translated before the
 * caller sees it. postJson wraps post and adds a second counted stage for parsing. Both stages
 * share the pending counter and the generation number: a completion from an older generation
 * returns before touching the counter or the caller.
 */
#include "im/client/ImHttpClient.h"

#include "foundation/Dispatch.h"
#include "foundation/SharedNetworkManager.h"
#include "im/client/ImCookieJar.h"
#include "im/store/BaseModel.h"
#include "server/HttpExchange.h"
#include "server/TransportFailure.h"
#include "toolkit/data/ReplyDecoding.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUuid>
#include <atomic>
#include <memory>

namespace {

std::atomic<int> imPending{0};

// Guarded pointers, since the manager owns the jar: if the manager is destroyed, both read null
// and the next imManager() call builds a new pair.
struct ImShared {
    QPointer<QNetworkAccessManager> manager;
    QPointer<ImCookieJar> jar;
};

ImShared& imShared()
{
    static ImShared s;
    return s;
}

QNetworkAccessManager* imManager()
{
    ImShared& s = imShared();
    if (!s.manager) {
        s.manager = SharedNetworkManager::make();
    }
    // Tested apart from the manager because resetForTesting clears just the jar pointer; the
    // living manager then receives a fresh jar.
    if (!s.jar) {
        s.jar = new ImCookieJar;
        // The manager takes the jar over.
        s.manager->setCookieJar(s.jar);
    }
    return s.manager;
}

QByteArray fieldText(const QVariant& value)
{
    const QString text = BaseModel::textValue(value);
    return text.isNull() ? QByteArray() : text.toUtf8();
}

QByteArray disposition(const QString& name, const QString* fileName)
{
    QByteArray out = "Content-Disposition: form-data; name=\"" + ImHttpClient::escapedName(name) + '"';
    if (fileName)
        out += "; filename=\"" + ImHttpClient::escapedName(*fileName) + '"';
    return out + "\r\n";
}

// The exchange's failure in the messenger's codes; its text stays the one
// of the request paths' table.
Error imError(const Error& failure)
{
    const QString statusKey = QString::fromLatin1(TransportFailure::kStatusKey);
    const int status = failure.userInfo.value(statusKey).toInt();
    Error error(QString::fromLatin1(ImHttpClient::kDomain), 0, failure.userInfo);
    // The status is looked at first, so a 404 gives kBadStatus whatever code the failure carries.
    // A missing status reads as 0 and falls through, as does a 2xx whose body then failed.
    if (status > 0 && (status < 200 || status > 299)) {
        error.code = ImHttpClient::kBadStatus;
        return error;
    }
    if (failure.domain != QLatin1String(HttpExchange::kClientDomain)) {
        error.code = failure.code == HttpExchange::kBodyTooLarge ? static_cast<int>(ImHttpClient::kTooLarge)
                                                                 : ImHttpClient::kOtherBase - failure.code;
        return error;
    }
    switch (failure.code) {
    case QNetworkReply::OperationCanceledError: // only the transfer time-out cancels
    case QNetworkReply::TimeoutError:
        error.code = ImHttpClient::kTimedOut;
        break;
    case QNetworkReply::HostNotFoundError:
        error.code = ImHttpClient::kHostNotFound;
        break;
    case QNetworkReply::ConnectionRefusedError:
        error.code = ImHttpClient::kCannotConnect;
        break;
    case QNetworkReply::RemoteHostClosedError:
        error.code = ImHttpClient::kConnectionLost;
        break;
    default:
        // SslHandshakeFailedError, 6, becomes -1100 - 6 = -1106. Code 3 would land on -1103, the
        // value of kTooLarge, but it is HostNotFoundError and has its own case above.
        error.code = static_cast<qint64>(ImHttpClient::kOtherBase) - failure.code;
        break;
    }
    return error;
}

// Exchanges of an earlier generation (before resetForTesting) end unheard.
std::atomic<quint64> imGeneration{0};

} // namespace

QByteArray ImHttpClient::escapedName(const QString& name)
{
    QByteArray out = name.toUtf8();
    // A raw quotation mark would end the quoted name early, and a CR or LF would end the header
    // line; the name a"b goes out as a%22b.
    out.replace('"', "%22");
    out.replace('\r', "%0D");
    out.replace('\n', "%0A");
    return out;
}

QList<ImHttpClient::FilePart> ImHttpClient::filePartsOf(const QVariant& value)
{
    QList<FilePart> parts;
    if (value.typeId() != QMetaType::QVariantList)
        return parts;
    for (const QVariant& item : value.toList()) {
        // An item that is no map converts to an empty one and still adds a part, with its members
        // empty.
        const QVariantMap map = item.toMap();
        parts.append({map.value(QStringLiteral("name")).toString(), map.value(QStringLiteral("fileName")).toString(),
                      map.value(QStringLiteral("mimeType")).toString().toUtf8(),
                      map.value(QStringLiteral("data")).toByteArray()});
    }
    return parts;
}

QList<ImHttpClient::DataPart> ImHttpClient::dataPartsOf(const QVariant& value)
{
    QList<DataPart> parts;
    if (value.typeId() != QMetaType::QVariantList)
        return parts;
    for (const QVariant& item : value.toList()) {
        const QVariantMap map = item.toMap();
        parts.append({map.value(QStringLiteral("name")).toString(), map.value(QStringLiteral("data")).toByteArray()});
    }
    return parts;
}

QByteArray ImHttpClient::multipartBody(const QByteArray& boundary, const QVariantMap& fields,
                                       const QList<FilePart>& files, const QList<DataPart>& dataParts)
{
    // A boundary X opens each part with --X and closes the body with --X--, which is all that is
    // sent when there are no parts. The empty line after the headers separates them from the
    // content.
    QByteArray body;
    const QByteArray open = "--" + boundary + "\r\n";
    // QVariantMap keeps its keys in ascending order of their UTF-16 code units.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        body += open + disposition(it.key(), nullptr) + "\r\n" + fieldText(it.value()) + "\r\n";
    for (const FilePart& file : files) {
        const QByteArray type = file.mimeType.isEmpty() ? QByteArray("application/octet-stream") : file.mimeType;
        body += open + disposition(file.name, &file.fileName) + "Content-Type: " + type + "\r\n\r\n" + file.data
                + "\r\n";
    }
    for (const DataPart& part : dataParts)
        body += open + disposition(part.name, nullptr) + "\r\n" + part.data + "\r\n";
    return body + "--" + boundary + "--\r\n";
}

void ImHttpClient::post(const QString& url, const QVariantMap& fields, const QList<FilePart>& files,
                        const QList<DataPart>& dataParts, Done done)
{
    if (!Dispatch::isMainThread()) {
        // The lambda copies all arguments, so the caller's may go out of scope; the exchange is
        // not counted until this second call runs.
        Dispatch::async([=]() { post(url, fields, files, dataParts, done); });
        return;
    }
    // Four dashes, im and 32 hexadecimal digits make 38 characters, within the 70 that multipart
    // allows; a new UUID for each request makes a clash with the part data practically impossible.
    const QByteArray boundary = "----im" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    HttpExchange::Request request;
    request.url = QUrl(url);
    request.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}};
    request.body = multipartBody(boundary, fields, files, dataParts);
    request.manager = imManager();
    ++imPending;
    const quint64 generation = imGeneration.load();
    HttpExchange::send(request, [done, generation](const std::optional<Error>& error, const QByteArray& body) {
        // After a reset the counter has restarted from 0, so a late answer that lowered it would
        // leave it at -1.
        if (generation != imGeneration.load())
            return;
        --imPending;
        if (done)
            done(error ? std::optional<Error>(imError(*error)) : std::nullopt, body);
    });
}

void ImHttpClient::postJson(const QString& url, const QVariantMap& fields, const QList<FilePart>& files,
                            const QList<DataPart>& dataParts, JsonDone done)
{
    post(url, fields, files, dataParts, [done](const std::optional<Error>& error, const QByteArray& body) {
        // An error here has already been through imError inside post, so it is passed on as it is.
        if (error) {
            if (done)
                done(error, {});
            return;
        }
        // Parsing costs in proportion to what the server sent: off the main
        // thread, counted in flight until delivered.
        ++imPending;
        const quint64 generation = imGeneration.load();
        auto parsed = std::make_shared<ReplyDecoding::Result>();
        HttpExchange::offMainThread([parsed, body] { *parsed = ReplyDecoding::parse(body); },
                                    [parsed, done, generation] {
                                        if (generation != imGeneration.load())
                                            return;
                                        --imPending;
                                        if (!done)
                                            return;
                                        if (parsed->status == ReplyDecoding::Status::TooLarge) {
                                            done(imError(TransportFailure::error(
                                                     QString::fromLatin1(HttpExchange::kOwnDomain),
                                                     HttpExchange::kBodyTooLarge)),
                                                 {});
                                            return;
                                        }
                                        done(std::nullopt, parsed->value);
                                    });
    });
}

int ImHttpClient::inFlight() { return imPending.load(); }

ImCookieJar& ImHttpClient::cookieJar()
{
    // Called for its effect of making the jar, so that the pointer below is not null.
    imManager();
    return *imShared().jar;
}

void ImHttpClient::forgetCookies()
{
    // Without a jar in memory the stored cookies are erased directly, which avoids building the
    // manager and a jar merely to empty it.
    if (imShared().jar)
        imShared().jar->forget();
    else
        ImCookieJar::forgetStored();
}

void ImHttpClient::resetForTesting()
{
    ImShared& s = imShared();
    // Exchanges of an earlier test end here, unheard.
    ++imGeneration;
    // The generation has moved on by now, so a callback set off by this drop returns at once and
    // leaves the counter to the next line.
    HttpExchange::dropExchangesOf(s.manager);
    imPending = 0;
    // The manager keeps the old jar until the next use gives it a new one
    // (loaded from the keychain), which deletes the old.
    s.jar = nullptr;
}
