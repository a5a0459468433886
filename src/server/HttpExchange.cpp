#include "server/HttpExchange.h"

#include "foundation/AppConfig.h"
#include "foundation/Dispatch.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <atomic>

namespace {

std::atomic<int> pending{0};

// One manager serves every exchange; it lives on the main thread and goes
// with the application object.
QNetworkAccessManager* manager()
{
    static QPointer<QNetworkAccessManager> shared;
    if (!shared) {
        shared = new QNetworkAccessManager(QCoreApplication::instance());
        shared->setAutoDeleteReplies(false);
    }
    return shared;
}

QHttpMultiPart* makeMultipart(const QList<HttpExchange::Part>& parts)
{
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const HttpExchange::Part& part : parts) {
        QHttpPart http;
        QByteArray disposition = "form-data; name=\"" + part.name.toUtf8() + '"';
        if (!part.fileName.isEmpty())
            disposition += "; filename=\"" + part.fileName.toUtf8() + '"';
        http.setRawHeader("Content-Disposition", disposition);
        if (!part.contentType.isEmpty())
            http.setRawHeader("Content-Type", part.contentType);
        http.setBody(part.bytes);
        multipart->append(http);
    }
    return multipart;
}

QByteArray mediaType(const QNetworkReply* reply)
{
    const QByteArray header = reply->rawHeader("Content-Type");
    const qsizetype semicolon = header.indexOf(';');
    return (semicolon < 0 ? header : header.left(semicolon)).trimmed().toLower();
}

} // namespace

void HttpExchange::send(const Request& request, Done done)
{
    if (!Dispatch::isMainThread()) {
        Dispatch::async([request, done = std::move(done)]() mutable { send(request, std::move(done)); });
        return;
    }
    QNetworkRequest http(request.url);
    for (const auto& [name, value] : request.headers)
        http.setRawHeader(name, value);
    http.setTransferTimeout(AppConfig::shared().requestTimeoutMs());

    QNetworkReply* reply = nullptr;
    if (!request.parts.isEmpty()) {
        QHttpMultiPart* multipart = makeMultipart(request.parts);
        reply = manager()->sendCustomRequest(http, request.method, multipart);
        multipart->setParent(reply);
    } else {
        reply = manager()->sendCustomRequest(http, request.method, request.body);
    }
    ++pending;
    new HttpExchange(reply, request.acceptedTypes, std::move(done));
}

int HttpExchange::inFlight()
{
    return pending.load();
}

HttpExchange::HttpExchange(QNetworkReply* reply, QList<QByteArray> acceptedTypes, Done done)
    : QObject(reply), reply_(reply), acceptedTypes_(std::move(acceptedTypes)), done_(std::move(done))
{
    connect(reply_, &QNetworkReply::finished, this, &HttpExchange::finished);
}

void HttpExchange::finished()
{
    // The reply (and this exchange with it) goes once the caller has been told.
    reply_->deleteLater();
    if (!done_)
        return;
    const std::optional<Error> error = judge();
    const QByteArray body = error ? QByteArray() : reply_->readAll();
    Done done = std::move(done_);
    done_ = nullptr;
    done(error, body);
    --pending;
}

std::optional<Error> HttpExchange::judge() const
{
    const QNetworkReply::NetworkError code = reply_->error();
    if (code == QNetworkReply::OperationCanceledError) {
        // Nothing cancels an exchange but its transfer time-out.
        return Error::withDescription(kClientDomain, QNetworkReply::TimeoutError,
                                      QStringLiteral("The request timed out."));
    }
    if (code != QNetworkReply::NoError)
        return Error::withDescription(kClientDomain, code, withoutQueries(reply_->errorString()));

    const QVariant statusAttribute = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.toInt();
    if (!statusAttribute.isValid() || status < 200 || status > 299) {
        return Error::withDescription(
            kOwnDomain, kUnacceptableStatus,
            QStringLiteral("Request failed: unacceptable status (%1)").arg(status));
    }
    if (!acceptedTypes_.isEmpty()) {
        const QByteArray type = mediaType(reply_);
        if (!acceptedTypes_.contains(type)) {
            return Error::withDescription(
                kOwnDomain, kUnacceptableContentType,
                QStringLiteral("Request failed: unacceptable content-type: %1")
                    .arg(type.isEmpty() ? QStringLiteral("(none)") : QString::fromLatin1(type)));
        }
    }
    return std::nullopt;
}

QString HttpExchange::withoutQueries(const QString& text)
{
    static const QRegularExpression address(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^\s?#]*)[?#][^\s]*)"));
    QString out = text;
    out.replace(address, QStringLiteral("\\1"));
    return out;
}
