/*
 * Carries an HTTP request to the main thread, gathers the reply under a size cap and turns the
 * outcome into either an error or a body. Sending creates the network reply and an exchange as its
 * child, so the two are destroyed together. From there the reply's signals drive the exchange:
 * headers and arriving data feed the cap check, and the end of the reply leads to a verdict and
 * the callback. A shared counter covers the time from sending until the caller has been told.
 */
#include "server/HttpExchange.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"
#include "foundation/SharedNetworkManager.h"
#include "server/TransportFailure.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <atomic>
#include <utility>

namespace {

// Atomic because offMainThread raises it on whatever thread calls it, while the other changes
// happen on the main thread.
std::atomic<int> pending{0};

// One manager serves every exchange; it lives on the main thread and goes
// with the application object.
QNetworkAccessManager* manager()
{
    static QPointer<QNetworkAccessManager> shared;
    // The pointer turns null when the manager is destroyed, so the next exchange makes a new one.
    if (!shared)
        shared = SharedNetworkManager::make();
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
    // Parameters and case are dropped for the comparison: "Text/HTML; charset=utf-8" becomes
    // "text/html".
    const QByteArray header = reply->rawHeader("Content-Type");
    const qsizetype semicolon = header.indexOf(';');
    return (semicolon < 0 ? header : header.left(semicolon)).trimmed().toLower();
}

} // namespace

void HttpExchange::send(const Request& request, Done done)
{
    if (!Dispatch::isMainThread()) {
        // The request is captured by copy, so the caller's own may be gone by the time the main
        // thread gets to it.
        Dispatch::async([request, done = std::move(done)]() mutable { send(request, std::move(done)); });
        return;
    }
    QNetworkRequest http(request.url);
    for (const auto& [name, value] : request.headers)
        http.setRawHeader(name, value);
    http.setTransferTimeout(request.timeoutMs > 0 ? request.timeoutMs : AppConfig::shared().requestTimeoutMs());
    // A 307 or 308 re-sends the body: never to another origin.
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkAccessManager* through = request.manager ? request.manager : manager();
    QNetworkReply* reply = nullptr;
    if (!request.parts.isEmpty()) {
        QHttpMultiPart* multipart = makeMultipart(request.parts);
        reply = through->sendCustomRequest(http, request.method, multipart);
        // The network manager does not take ownership of the multipart and reads from it during
        // the upload, so it has to live as long as the reply.
        multipart->setParent(reply);
    } else {
        reply = through->sendCustomRequest(http, request.method, request.body);
    }
    ++pending;
    new HttpExchange(reply, request, std::move(done));
}

int HttpExchange::inFlight()
{
    return pending.load();
}

void HttpExchange::dropExchangesOf(QNetworkAccessManager* manager)
{
    if (!manager)
        return;
    for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly)) {
        auto* exchange = reply->findChild<HttpExchange*>(QString(), Qt::FindDirectChildrenOnly);
        // An exchange without a callback has already been answered or dropped; skipping it keeps
        // the counter from being lowered twice.
        if (!exchange || !exchange->done_)
            continue;
        exchange->done_ = nullptr;
        --pending;
        // Aborting emits the finished signal at once, so the exchange is disconnected first.
        QObject::disconnect(reply, nullptr, exchange, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void HttpExchange::offMainThread(std::function<void()> work, std::function<void()> deliver)
{
    // Counted before the work is queued. When this is called from an exchange's callback, that
    // exchange is still counted too, so the total does not touch zero between the two.
    ++pending;
    Dispatch::background([work = std::move(work), deliver = std::move(deliver)]() mutable {
        work();
        Dispatch::async([deliver = std::move(deliver)] {
            deliver();
            --pending;
        });
    });
}

HttpExchange::HttpExchange(QNetworkReply* reply, const Request& request, Done done)
    : QObject(reply), reply_(reply), acceptedTypes_(request.acceptedTypes), anyStatus_(request.anyStatus),
      done_(std::move(done)), cap_(AppConfig::shared().maxBodyBytes())
{
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        // A reply may come without an announced length; the cap then rests on the count of
        // received bytes in collect.
        const QVariant announced = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid())
            refuseIfTooLarge(announced.toLongLong());
    });
    connect(reply_, &QNetworkReply::readyRead, this, &HttpExchange::collect);
    connect(reply_, &QNetworkReply::finished, this, &HttpExchange::finished);
}

// The body is taken as it arrives, so that no more than the cap (and one
// network read) is ever held for it.
void HttpExchange::collect()
{
    if (tooLarge_)
        return;
    // Held and waiting bytes are added up before reading. With a cap of 100, 80 held and 30
    // waiting make 110 and the body is refused; exactly 100 still passes.
    refuseIfTooLarge(body_.size() + reply_->bytesAvailable());
    if (!tooLarge_)
        body_ += reply_->readAll();
}

void HttpExchange::refuseIfTooLarge(qint64 bytes)
{
    if (tooLarge_ || bytes <= cap_)
        return;
    // Set before the abort, which runs finished at once: judge must already see the flag, or it
    // would report the cancelled reply as a time-out.
    tooLarge_ = true;
    body_.clear();
    ZQLog(QStringLiteral("reply body refused: %1 bytes, more than %2").arg(bytes).arg(cap_));
    reply_->abort();
}

void HttpExchange::finished()
{
    // The reply (and this exchange with it) goes once the caller has been told.
    reply_->deleteLater();
    if (!done_)
        return;
    // Takes the bytes that no readyRead has delivered yet. This last read can still exceed the
    // cap, which is why the verdict comes after it.
    if (!tooLarge_)
        collect();
    const std::optional<Error> error = judge();
    const QByteArray body = error ? QByteArray() : std::exchange(body_, QByteArray());
    // The callback is moved out before it runs, so a second pass through here finds none and the
    // caller is told only once.
    Done done = std::move(done_);
    done_ = nullptr;
    done(error, body);
    --pending;
}

std::optional<Error> HttpExchange::judge() const
{
    if (tooLarge_)
        return TransportFailure::error(kOwnDomain, kBodyTooLarge);
    const QNetworkReply::NetworkError code = reply_->error();
    const QVariant statusAttribute = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.toInt();
    // Checked ahead of the any-status case, since a reply that stalls after its headers has a
    // status but an incomplete body.
    if (code == QNetworkReply::OperationCanceledError) {
        // Nothing else cancels an exchange but its transfer time-out.
        return TransportFailure::error(kClientDomain, QNetworkReply::TimeoutError);
    }
    // Here a 404 hands back its body although the client reports it as an error, and its content
    // type is not checked. Without a status the exchange failed, and the checks below apply.
    if (anyStatus_ && statusAttribute.isValid())
        return std::nullopt;
    if (code != QNetworkReply::NoError)
        return TransportFailure::error(kClientDomain, code, status);

    // A reply can be free of client errors and still stop here, such as a 304.
    if (!statusAttribute.isValid() || status < 200 || status > 299)
        return TransportFailure::error(kOwnDomain, kUnacceptableStatus, status);
    if (!acceptedTypes_.isEmpty()) {
        const QByteArray type = mediaType(reply_);
        if (!acceptedTypes_.contains(type))
            return TransportFailure::error(kOwnDomain, kUnacceptableContentType);
    }
    return std::nullopt;
}

QString HttpExchange::withoutQueries(const QString& text)
{
    // The group keeps the address up to the first "?" or "#", and the rest is dropped up to the
    // next white space: an address ending in "/list?id=7 failed" leaves "/list failed".
    static const QRegularExpression address(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^\s?#]*)[?#][^\s]*)"));
    QString out = text;
    out.replace(address, QStringLiteral("\\1"));
    return out;
}
