#include "im/client/ImHttpClient.h"

#include "foundation/AppConfig.h"
#include "foundation/Dispatch.h"
#include "foundation/SharedNetworkManager.h"
#include "im/client/ImCookieJar.h"
#include "im/store/BaseModel.h"
#include "server/HttpExchange.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUuid>
#include <atomic>

namespace {

std::atomic<int> imPending{0};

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

Error transportError(QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError code = reply->error();
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        Error error = Error::withDescription(ImHttpClient::kDomain, ImHttpClient::kBadStatus,
                                             QStringLiteral("Request failed: unacceptable status (%1)")
                                                 .arg(status.toInt()));
        error.userInfo.insert(QString::fromLatin1(ImHttpClient::kStatusKey), status.toInt());
        return error;
    }
    qint64 ownCode = static_cast<qint64>(ImHttpClient::kOtherBase) - static_cast<qint64>(code);
    QString text = HttpExchange::withoutQueries(reply->errorString());
    switch (code) {
    case QNetworkReply::OperationCanceledError: // only the transfer time-out cancels
    case QNetworkReply::TimeoutError:
        ownCode = ImHttpClient::kTimedOut;
        text = QStringLiteral("The request timed out.");
        break;
    case QNetworkReply::HostNotFoundError:
        ownCode = ImHttpClient::kHostNotFound;
        break;
    case QNetworkReply::ConnectionRefusedError:
        ownCode = ImHttpClient::kCannotConnect;
        break;
    case QNetworkReply::RemoteHostClosedError:
        ownCode = ImHttpClient::kConnectionLost;
        break;
    default:
        break;
    }
    return Error::withDescription(ImHttpClient::kDomain, ownCode, text);
}

} // namespace

QByteArray ImHttpClient::escapedName(const QString& name)
{
    QByteArray out = name.toUtf8();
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
        Dispatch::async([=]() { post(url, fields, files, dataParts, done); });
        return;
    }
    const QByteArray boundary = "----im" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    request.setTransferTimeout(AppConfig::shared().requestTimeoutMs());
    QNetworkReply* reply = imManager()->post(request, multipartBody(boundary, fields, files, dataParts));
    ++imPending;
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done]() {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool accepted = reply->error() == QNetworkReply::NoError && status.isValid()
                              && status.toInt() >= 200 && status.toInt() <= 299;
        const std::optional<Error> error = accepted ? std::nullopt : std::optional<Error>(transportError(reply));
        const QByteArray body = accepted ? reply->readAll() : QByteArray();
        --imPending;
        if (done)
            done(error, body);
    });
}

int ImHttpClient::inFlight() { return imPending.load(); }

ImCookieJar& ImHttpClient::cookieJar()
{
    imManager();
    return *imShared().jar;
}

void ImHttpClient::forgetCookies()
{
    if (imShared().jar)
        imShared().jar->forget();
    else
        ImCookieJar::forgetStored();
}

void ImHttpClient::resetForTesting()
{
    ImShared& s = imShared();
    if (s.manager) {
        // Exchanges of an earlier test end here, unheard.
        for (QNetworkReply* reply : s.manager->findChildren<QNetworkReply*>()) {
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            reply->abort();
            reply->deleteLater();
        }
    }
    imPending = 0;
    // The manager keeps the old jar until the next use gives it a new one
    // (loaded from the keychain), which deletes the old.
    s.jar = nullptr;
}
