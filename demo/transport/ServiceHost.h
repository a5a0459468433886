#pragma once

#include "EventPump.h"

#include "RecordedRequest.h"
#include "ServiceCompression.h"
#include "ServiceReply.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWebSocketProtocol>
#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QWebSocket;
class QWebSocketServer;
class ServiceConnection;
struct SharedReadAhead;

// The services' transport: an HTTP/1.1 server and a WebSocket server on
// 127.0.0.1 with free ports, in the process. Its owner gives a reply per
// method and path (the demo's models install theirs; a test scripts its
// own), points the client's configuration at it, lets the client run over
// real HTTP and WebSocket, and may read back every request and frame.
// Everything runs on the main thread; the wait helpers pump its event loop.
class ServiceHost final : public QObject {
    Q_OBJECT
public:
    using Reply = ServiceReply;
    using Handler = std::function<Reply(const RecordedRequest&)>;
    using Compression = ServiceCompression::Compression;
    // Sender: the client whose frame arrived last (socketMessageReceived).
    enum class SocketTarget { All, Last, Sender };
    // What the server keeps of the traffic: Full keeps every request (body
    // included) and every frame until clearLog(), for a test to read back;
    // Off keeps nothing (the signals still tell of each), for a service
    // that runs for days.
    enum class RequestLog { Full, Off };
    // The largest frame and message a socket client may send; the client
    // allows itself the same towards it (1 MiB).
    static constexpr qint64 kMaxSocketMessageBytes = qint64(1) << 20;
    // The connection limits a server starts with (see setMaxConnections and
    // setIdleTimeout): far above what one client opens, and longer than any
    // pause of a test between two requests.
    static constexpr int kDefaultMaxConnections = 256;
    static constexpr int kDefaultIdleTimeoutMs = 5 * 60 * 1000;
    // How long a client may leave the answers sent to it untaken (see
    // setWriteDeadline).
    static constexpr int kDefaultWriteDeadlineMs = 60 * 1000;

    // Listens at once; see isListening().
    explicit ServiceHost(QObject* parent = nullptr);
    ~ServiceHost() override;

    bool isListening() const;
    quint16 httpPort() const;
    quint16 socketPort() const;
    // "http://127.0.0.1:<port>"
    QString httpRoot() const;
    // "ws://127.0.0.1:<port>"
    QString socketUrl() const;

    // Points every service root and the IM socket of AppConfig at this server
    // (overrides; the per-test reset clears them). A root keeps its path
    // ("/rest/" of the IM service); https becomes http and wss ws.
    void pointConfigAtSelf();
    // The same settings as variable names and values, in documentation order,
    // for a client started as another process.
    QList<QPair<QString, QString>> settingsPointingAtSelf() const;

    // --- Scripted replies. A route matches the exact method and the exact
    // path (without the query); an empty method matches every method. The
    // latest route given for a method and path replaces an earlier one.
    // Requests no route matches get the fallback (404 by default).
    void on(const QByteArray& method, const QString& path, const Reply& reply);
    void on(const QByteArray& method, const QString& path, Handler handler);
    void onPost(const QString& path, const Reply& reply);
    void onPost(const QString& path, Handler handler);
    // Successive replies to successive requests; the last one repeats.
    void onSequence(const QByteArray& method, const QString& path, QList<Reply> replies);
    // Holds the replies to `path` (every method; only the requests `which`
    // accepts when given) from now on: each is chosen and logged but waits
    // until the handle's release(). Asked again for a path, it holds the
    // same handle again (with the new `which`). An empty path holds the
    // requests to any path that `which` accepts (a path's own hold comes
    // first). The handle lives as long as the server.
    ReplyHold* hold(const QString& path, std::function<bool(const RecordedRequest&)> which = {});
    // Releases every hold of this server; whether a reply was waiting.
    bool releaseHolds();
    // Releases every hold of every server alive: a test's tear-down does, so
    // that a test that failed before its release() leaves no request out
    // for the tests after it.
    static bool releaseEveryHold();
    // The handle hold() gave for `path`, or null.
    ReplyHold* holdOf(const QString& path) const { return holds_.value(path); }
    void setFallback(const Reply& reply);
    void setFallback(Handler handler);
    // Every request's route (or the fallback) is run through `around`, which
    // calls the handler it is given, or answers in its place, and may change
    // the reply: a service that must keep what a request changes before it
    // says so answers an error when it cannot. None (the default): the
    // handler answers alone.
    using Around = std::function<Reply(const RecordedRequest&, const Handler&)>;
    void setAround(Around around) { around_ = std::move(around); }
    void clearRoutes();
    // The reply the routes give to `request`, as if it had arrived over HTTP
    // (it is logged, requestReceived and requestAnswered are emitted).
    Reply answer(const RecordedRequest& request) { return dispatch(request); }
    // Handles `request` as answer() does, for a service that replays requests
    // it kept, whose replies nobody reads: the handlers run as for a live
    // request and make the same changes, but the CRM and messenger envelopes
    // made meanwhile (crmEnvelope, imReply) carry their code and description
    // only, their "data" neither serialised nor compressed. Other replies
    // made meanwhile (a picture served from then on) are whole.
    void apply(const RecordedRequest& request);
    // False while apply() handles a request: a handler need not make the
    // data of its envelope then.
    static bool replyRead();
    // Requests with a longer body are answered 413 and their connection
    // closed (0, the default: no limit).
    void setMaxBodyBytes(qsizetype bytes) { maxBodyBytes_ = bytes; }
    // The HTTP connections open at once (0: no limit). One more closes the
    // stalest connection that has no reply due or whose client leaves the
    // answers sent to it untaken (the one that received, was answered or
    // took an answer least recently, whether or not a request of it is
    // still arriving); when every one waits on its reply, the new one is
    // answered 503 and closed. A connection waiting on a reply (chosen,
    // delayed or held) whose client takes its answers is never closed for it.
    void setMaxConnections(int count) { maxConnections_ = count; }
    int maxConnections() const { return maxConnections_; }
    // A connection with no reply due (none chosen, delayed or held) that
    // receives nothing for this long is closed (0: never). Applies to the
    // connections opened from now on.
    void setIdleTimeout(int ms) { idleTimeoutMs_ = ms; }
    int idleTimeout() const { return idleTimeoutMs_; }
    // A request that has begun to arrive must be whole within this long,
    // else it is answered 408 and its connection closed (0, the default: no
    // deadline). A request that waits unread for room in the bound on held
    // bytes (setMaxHeldRequestBytes) has the same deadline, and is answered
    // 503. Applies to the connections opened from now on.
    void setRequestDeadline(int ms) { requestDeadlineMs_ = ms; }
    int requestDeadline() const { return requestDeadlineMs_; }
    // A connection whose client takes nothing of the answers sent to it for
    // this long is closed (0: never); until then nothing more is read from
    // it. Applies to the connections opened from now on.
    void setWriteDeadline(int ms) { writeDeadlineMs_ = ms; }
    int writeDeadline() const { return writeDeadlineMs_; }
    // The bytes all connections together may hold of requests not yet
    // answered (heldRequestBytes; 0, the default: no bound). A connection
    // reads no more while they are reached, until an answer or a close
    // makes room; a body of known length takes its room whole before it is
    // read (one longer than the bound is answered 413); the request
    // deadline ends one that cannot arrive whole. Keep it above the largest
    // body (setMaxBodyBytes). Applies to the connections opened from now on.
    void setMaxHeldRequestBytes(qsizetype bytes);
    // The HTTP connections open now.
    int connectionCount() const;
    // The bytes the open connections hold of requests not yet answered:
    // input not yet decoded, the bodies read so far (with a bound on them,
    // a body of known length counts whole once its room is taken) and
    // those of requests waiting their turn.
    qsizetype heldRequestBytes() const;
    // The connections that stopped reading for want of room in the bound on
    // held bytes (setMaxHeldRequestBytes), waiting their turn for it.
    int connectionsWaitingForRoom() const;

    // --- The service's time. Every time the service takes (a request's
    // arrival, a message's, a call's, today's date) comes from this one
    // clock, so a test can set it and move it across minutes and midnight;
    // with none set it is the system's. It is the process's, shared by every
    // server: a test that sets it sets it back (an empty function).
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();

    // --- Reply builders.
    // The CRM envelope {"error_code", "error_description", "data"}, where
    // "data" is the Base64 text of the compressed compact JSON of `data`
    // (Compression::None: Base64 of the plain JSON). An undefined value
    // leaves its member out, as does apply() its "data". Sent as
    // "text/html", which both CRM roads accept.
    static QJsonObject crmEnvelopeObject(const QJsonValue& errorCode, const QJsonValue& description,
                                         const QJsonValue& data = QJsonValue::Undefined,
                                         Compression compression = Compression::Gzip);
    static Reply crmEnvelope(const QJsonValue& errorCode, const QJsonValue& description,
                             const QJsonValue& data = QJsonValue::Undefined,
                             Compression compression = Compression::Gzip);
    // The Base64 text the CRM "data" member carries for `data`.
    static QString crmData(const QJsonValue& data, Compression compression = Compression::Gzip);
    // An account-platform reply: {"error_code", "error_description"} and
    // the operation's own members beside them; plain JSON.
    static Reply accountReply(const QJsonValue& errorCode, const QJsonValue& description,
                              const QJsonObject& members = {});
    // An IM-service reply: {"error_code", "error_description", "data"} plus
    // further members such as "tip_level", "errcode", "errstr"; plain JSON.
    // Within apply() without "data".
    static Reply imReply(const QJsonValue& errorCode, const QJsonValue& description,
                         const QJsonValue& data = QJsonValue::Undefined,
                         const QJsonObject& members = {});
    // Any JSON value as "application/json" (a scalar too).
    static Reply jsonReply(const QJsonValue& value, int status = 200);
    static Reply textReply(const QByteArray& body, const QByteArray& contentType = "text/plain",
                           int status = 200);
    // Compact JSON text of any value.
    static QByteArray compactJson(const QJsonValue& value);

    // --- Request log, in arrival order (RequestLog::Full, the default).
    void setRequestLog(RequestLog log) { requestLog_ = log; }
    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString& path) const;
    // Pumps until `count` requests to `path` have arrived; the count-th one.
    std::optional<RecordedRequest> waitForRequest(const QString& path, int ms = EventPump::kBoundMs,
                                                  int count = 1);
    void clearLog();

    // --- Socket.
    // Text frames received from clients, in arrival order.
    QStringList socketMessages() const;
    int socketClientCount() const;
    bool waitForSocketClient(int count = 1, int ms = EventPump::kBoundMs);
    // Pumps until `count` frames have arrived in all.
    bool waitForSocketMessages(int count, int ms = EventPump::kBoundMs);
    // The first frame received (since the start or clearLog) that contains
    // `containing`; pumps until there is one.
    std::optional<QString> waitForSocketMessage(const QString& containing = {},
                                                int ms = EventPump::kBoundMs);
    // Sends a text frame to every connected client, or to the latest one;
    // returns the number of clients it went to.
    int pushFrame(const QString& text, SocketTarget target = SocketTarget::All);
    // Names the client whose frame arrived last, as its login names the
    // member it acts for (a later name replaces it; "" unnames it).
    void nameSender(const QString& name);
    // Sends a text frame to the connected clients named `name` only;
    // returns the number of clients it went to.
    int pushFrameTo(const QString& name, const QString& text);
    // Whether a connected client is named `name`: whether pushFrameTo()
    // would reach anyone.
    bool hasClientNamed(const QString& name) const;
    // Closes every client with a close frame (code and reason).
    void closeSocket(const QString& reason = {},
                     QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal);
    // Drops every client's TCP connection without a close frame.
    void abortSocket();

Q_SIGNALS:
    // A request arrived (it is in the log already); its reply is chosen next.
    void requestReceived(const RecordedRequest& request);
    // The reply was chosen for a request (it may still be delayed).
    void requestAnswered(const RecordedRequest& request, const ServiceReply& reply);
    // A socket client connected, and a text frame arrived from one (it is in
    // socketMessages() already).
    void socketClientConnected();
    void socketMessageReceived(const QString& message);
    // on() gave a method and path a route (new, or replacing an earlier one).
    void routeGiven(const QByteArray& method, const QString& path);

private:
    struct Route {
        QByteArray method;
        QString path;
        Handler handler;
    };

    Reply dispatch(const RecordedRequest& request);
    void acceptHttp();
    void acceptSocket();
    QList<QWebSocket*> liveClients() const;
    QList<QWebSocket*> clientsNamed(const QString& name) const;
    static int send(const QList<QWebSocket*>& clients, const QString& text);

    QTcpServer* http_;
    QWebSocketServer* socket_;
    QList<Route> routes_;
    QHash<QString, ReplyHold*> holds_;
    Handler fallback_;
    Around around_;
    QList<RecordedRequest> log_;
    QList<QPointer<ServiceConnection>> connections_;
    QList<QPointer<QWebSocket>> clients_;
    QPointer<QWebSocket> lastSender_;
    QStringList socketMessages_;
    int nextConnection_ = 1;
    qsizetype maxBodyBytes_ = 0;
    int maxConnections_ = kDefaultMaxConnections;
    int idleTimeoutMs_ = kDefaultIdleTimeoutMs;
    int requestDeadlineMs_ = 0;
    int writeDeadlineMs_ = kDefaultWriteDeadlineMs;
    std::shared_ptr<SharedReadAhead> readAhead_;
    RequestLog requestLog_ = RequestLog::Full;
};
