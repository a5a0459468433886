#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP exchange of the request paths: sends, waits for the reply and
// hands back either the body or a transport error, exactly once, on the main
// thread. A transport error is a failure of the exchange (no connection,
// time-out, dropped connection), a status outside 200 to 299, a content
// type outside the accepted ones, or a body longer than the configured cap
// (refused as soon as it is announced or received, never read whole). Every
// exchange has the configured transfer time-out. A redirect is followed only
// to the same origin (scheme, host and port): a request and its token or
// password never go to another host; any other redirect is a transport
// error. Error descriptions come from the paths' table (TransportFailure).
class HttpExchange final : public QObject {
    Q_OBJECT
public:
    struct Part {
        QString name;
        QString fileName;        // empty: a plain form field
        QByteArray contentType;  // empty: none named
        QByteArray bytes;
    };

    struct Request {
        QByteArray method = "POST";
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;                  // with a Content-Type header among `headers`
        QList<Part> parts;                // non-empty: a multipart/form-data body instead
        QList<QByteArray> acceptedTypes;  // media types, lower case; empty accepts any
        bool anyStatus = false;           // a reply of any status hands back its body
        int timeoutMs = 0;                // 0: the configured transfer time-out
        QNetworkAccessManager* manager = nullptr;  // null: the shared one (main thread)
    };

    // (transport error, body): the error is empty when the body was accepted.
    using Done = std::function<void(const std::optional<Error>& error, const QByteArray& body)>;

    // Sends from the main thread (queued there when called from another one).
    static void send(const Request& request, Done done);

    // Runs `work` on the background pool and then `deliver` on the main
    // thread; counted as in flight until `deliver` has run, so the work on
    // a reply belongs to its exchange.
    static void offMainThread(std::function<void()> work, std::function<void()> deliver);

    // The error domain of failures the exchange detects itself (a status or
    // content type it does not accept); failures of the HTTP client carry
    // kClientDomain with the client's own code.
    static constexpr const char* kOwnDomain = "ZQHttpTool";
    static constexpr const char* kClientDomain = "QNetworkReply";
    enum OwnCode {
        kUnacceptableStatus = -1011,
        kUnacceptableContentType = -1016,
        kBodyTooLarge = -1103,
    };

    // Exchanges sent and not yet answered (their callers not yet told).
    static int inFlight();

    // Ends the exchanges of `manager` still waiting for their replies without
    // telling their callers (a process restart, in tests).
    static void dropExchangesOf(QNetworkAccessManager* manager);

    // The text with the query taken off every web address in it, so that an
    // error text never shows a token or a built-in key.
    static QString withoutQueries(const QString& text);

private:
    HttpExchange(QNetworkReply* reply, const Request& request, Done done);
    void finished();
    void collect();
    void refuseIfTooLarge(qint64 bytes);
    std::optional<Error> judge() const;

    QNetworkReply* reply_;
    QList<QByteArray> acceptedTypes_;
    bool anyStatus_ = false;
    Done done_;
    QByteArray body_;
    qint64 cap_ = 0;
    bool tooLarge_ = false;
};
