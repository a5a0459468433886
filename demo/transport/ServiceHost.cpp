/*
 * Answers HTTP requests with configured replies and exchanges text frames with WebSocket clients,
 * both on the loopback address. Each connection made in acceptHttp passes its whole requests to
 * dispatch, which logs them, picks a handler from the routes or the fallback, runs it through
 * around_ if set, and may attach a hold to the reply before the connection gets it. apply takes
 * the same path with no connection, and the depth it raises lets reply builders leave out data.
 * The list of live hosts, the clock and that depth are shared by all hosts without locking, so
 * they belong to one thread.
 */
#include "ServiceHost.h"

#include "EventPump.h"
#include "ReplyHold.h"
#include "ServiceConnection.h"
#include "foundation/AppConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <memory>

namespace {

// Goes into every address handed out, so it has to agree with QHostAddress::LocalHost, which both
// servers listen on.
const QString kLocalHost = QStringLiteral("127.0.0.1");
// The property a socket client carries its name under (nameSender).
constexpr const char* kSocketName = "serviceHostSocketName";

// Every server alive, for the tear-down's release of held replies.
QList<ServiceHost*>& liveBackends()
{
    static QList<ServiceHost*> backends;
    return backends;
}

void insertDefined(QJsonObject& object, const QString& key, const QJsonValue& value)
{
    // QJsonObject::insert removes the key when given an undefined value, so without this test a
    // member the caller had already put in would be lost. A JSON null is defined and is inserted.
    if (!value.isUndefined())
        object.insert(key, value);
}

// The service's clock (setClock); none: the system's.
std::function<QDateTime()>& serviceClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// How many apply() calls are under way: their replies are not read.
int& unreadReplies()
{
    // A depth and not a flag: a handler run by apply() may call apply() itself, and the end of the
    // inner call must not mark the outer reply as read.
    static int depth = 0;
    return depth;
}

} // namespace

ServiceHost::ServiceHost(QObject* parent)
    : QObject(parent), http_(new QTcpServer(this)),
      socket_(new QWebSocketServer(QStringLiteral("ServiceHost"), QWebSocketServer::NonSecureMode,
                                   this))
{
    liveBackends().append(this);
    // Shared ownership matters at tear-down: connections are child objects, deleted by the QObject
    // base after this host's members are gone, and each one's limits keep their own reference to
    // the read-ahead.
    readAhead_ = std::make_shared<SharedReadAhead>();
    setFallback(textReply("no route", "text/plain", 404));
    connect(http_, &QTcpServer::newConnection, this, &ServiceHost::acceptHttp);
    connect(socket_, &QWebSocketServer::newConnection, this, &ServiceHost::acceptSocket);
    // Port 0 lets the system pick a free port, so several hosts can run side by side; the ports
    // are known only after listen() succeeds. A failure only warns here, and isListening() reports
    // it.
    if (!http_->listen(QHostAddress::LocalHost, 0))
        qWarning("ServiceHost: HTTP server cannot listen: %s", qPrintable(http_->errorString()));
    if (!socket_->listen(QHostAddress::LocalHost, 0))
        qWarning("ServiceHost: socket server cannot listen: %s",
                 qPrintable(socket_->errorString()));
}

ServiceHost::~ServiceHost()
{
    // Leaves the list first, so that releaseEveryHold() cannot reach a host that is being torn
    // down.
    liveBackends().removeOne(this);
    http_->close();
    // The connections are shut down here, while the members still exist, because their dispatcher
    // calls back into this host. Listening has already stopped, so none is added meanwhile; a null
    // entry is a connection that deleted itself.
    for (const auto& connection : std::as_const(connections_)) {
        if (connection)
            connection->shutdown();
    }
    for (QWebSocket* client : liveClients())
        client->abort();
    socket_->close();
}

bool ServiceHost::isListening() const
{
    return http_->isListening() && socket_->isListening();
}

quint16 ServiceHost::httpPort() const
{
    // Zero while the server is not listening, so the addresses built from it are usable only when
    // isListening() holds.
    return http_->serverPort();
}

quint16 ServiceHost::socketPort() const
{
    return socket_->serverPort();
}

QString ServiceHost::httpRoot() const
{
    return QStringLiteral("http://%1:%2").arg(kLocalHost).arg(httpPort());
}

QString ServiceHost::socketUrl() const
{
    return QStringLiteral("ws://%1:%2").arg(kLocalHost).arg(socketPort());
}

void ServiceHost::pointConfigAtSelf()
{
    AppConfig& config = AppConfig::shared();
    // The whole list is built from the current values before the first override is set, so no
    // address is derived from one already rewritten.
    for (const auto& [name, value] : settingsPointingAtSelf())
        config.setOverride(name, value);
}

QList<QPair<QString, QString>> ServiceHost::settingsPointingAtSelf() const
{
    const AppConfig& config = AppConfig::shared();
    QList<QPair<QString, QString>> settings;
    // Every address setting, whatever service it names, so a client never
    // reaches the outside by accident.
    for (const QString& name : config.settingNames()) {
        if (config.isSecret(name))
            continue;
        QUrl url(config.value(name));
        const QString scheme = url.scheme().toLower();
        // Without a host the value is not an address (a number, a plain word, an empty setting)
        // and keeps its value.
        if (url.host().isEmpty())
            continue;
        // The secure schemes become plain ones because neither server speaks TLS.
        if (scheme == "http" || scheme == "https") {
            url.setScheme(QStringLiteral("http"));
            url.setPort(httpPort());
        } else if (scheme == "ws" || scheme == "wss") {
            url.setScheme(QStringLiteral("ws"));
            url.setPort(socketPort());
        } else {
            continue;
        }
        url.setHost(kLocalHost);
        settings.append({name, url.toString()});
    }
    // These settings hold an address in parts, or are no URL at all, so the scan above cannot
    // recognise them; they are added whatever the configuration holds.
    settings.append({QStringLiteral("CRM_IM_SOCKET_SCHEME"), QStringLiteral("ws")});
    settings.append({QStringLiteral("CRM_IM_SOCKET_HOST"), kLocalHost});
    settings.append({QStringLiteral("CRM_IM_SOCKET_PORT"), QString::number(socketPort())});
    settings.append({QStringLiteral("CRM_REACHABILITY_HOST"), kLocalHost});
    settings.append({QStringLiteral("CRM_REACHABLE"), QStringLiteral("1")});
    return settings;
}

// --- Routes

void ServiceHost::on(const QByteArray& method, const QString& path, const Reply& reply)
{
    // Each request gets its own copy of the reply, so a hold that dispatch() attaches to one
    // answer does not stick to the route.
    on(method, path, [reply](const RecordedRequest&) { return reply; });
}

void ServiceHost::on(const QByteArray& method, const QString& path, Handler handler)
{
    // A method and path pair has at most one route: giving it again replaces the handler in place.
    // An empty method stands for every method (see dispatch).
    for (Route& route : routes_) {
        if (route.method == method && route.path == path) {
            route.handler = std::move(handler);
            Q_EMIT routeGiven(method, path);
            return;
        }
    }
    routes_.append({method, path, std::move(handler)});
    Q_EMIT routeGiven(method, path);
}

void ServiceHost::onPost(const QString& path, const Reply& reply)
{
    on("POST", path, reply);
}

void ServiceHost::onPost(const QString& path, Handler handler)
{
    on("POST", path, std::move(handler));
}

void ServiceHost::onSequence(const QByteArray& method, const QString& path, QList<Reply> replies)
{
    // An empty list leaves the routes as they are; the handler below needs at least one reply, or
    // its index would be -1.
    if (replies.isEmpty())
        return;
    // The position is shared between copies of the handler: dispatch() copies a handler before
    // running it, and a position held by value would start at the first reply for every request.
    auto next = std::make_shared<qsizetype>(0);
    on(method, path, [replies = std::move(replies), next](const RecordedRequest&) {
        // The last reply repeats once the list is used up: with two replies, requests one to four
        // get indexes 0, 1, 1, 1.
        const Reply reply = replies.at(qMin(*next, replies.size() - 1));
        ++*next;
        return reply;
    });
}

void ServiceHost::setFallback(const Reply& reply)
{
    fallback_ = [reply](const RecordedRequest&) { return reply; };
}

void ServiceHost::setFallback(Handler handler)
{
    fallback_ = std::move(handler);
}

void ServiceHost::clearRoutes()
{
    // The fallback, the holds and the log stay, so until new routes are given every request is
    // answered by the fallback.
    routes_.clear();
}

ServiceHost::Reply ServiceHost::dispatch(const RecordedRequest& request)
{
    if (requestLog_ == RequestLog::Full)
        log_.append(request);
    // Emitted after logging and before the route is looked up: a directly connected slot finds the
    // request in the full log, and a route it adds already counts for this request.
    Q_EMIT requestReceived(request);
    // A route for the exact method wins over one for every method.
    const Route* match = nullptr;
    // With an any-method route and a GET route on one path, GET takes its own route wherever it
    // stands in the list, and POST takes the any-method one. The search goes on after an
    // any-method match for that reason.
    for (const Route& route : std::as_const(routes_)) {
        if (route.path != request.path)
            continue;
        if (route.method == request.method) {
            match = &route;
            break;
        }
        if (route.method.isEmpty() && !match)
            match = &route;
    }
    // Copy the handler: it may change the routes while it runs.
    const Handler handler = match ? match->handler : fallback_;
    // around_ receives the handler without it having run, and so decides whether and when to call
    // it.
    Reply reply = around_ ? around_(request, handler) : handler(request);
    // A hold on the request's own path is asked before the one stored under the empty path, which
    // covers every path; the first that catches the request gets the reply.
    for (const QString& path : {request.path, QString()}) {
        if (ReplyHold* hold = holds_.value(path); hold && hold->catches(request)) {
            reply.hold = hold;
            break;
        }
    }
    // Tells that the reply is chosen, not that it was sent: it may still be delayed or held.
    Q_EMIT requestAnswered(request, reply);
    return reply;
}

void ServiceHost::apply(const RecordedRequest& request)
{
    // Counts down in its destructor, so the depth is right again even when a handler leaves by an
    // exception.
    struct Unread {
        Unread() { ++unreadReplies(); }
        ~Unread() { --unreadReplies(); }
        Unread(const Unread&) = delete;
        Unread& operator=(const Unread&) = delete;
    } unread;
    dispatch(request);
}

bool ServiceHost::replyRead()
{
    return unreadReplies() == 0;
}

ReplyHold* ServiceHost::hold(const QString& path, std::function<bool(const RecordedRequest&)> which)
{
    // The reference writes a new hold back into the map. Each path keeps one hold object, so
    // holding a path again returns the same object with its filter replaced.
    ReplyHold*& hold = holds_[path];
    if (!hold)
        hold = new ReplyHold(this);
    hold->setWhich(std::move(which));
    hold->hold();
    return hold;
}

bool ServiceHost::releaseHolds()
{
    bool waited = false;
    for (ReplyHold* hold : std::as_const(holds_)) {
        // Asked before release(), since the result tells whether any reply was waiting when the
        // call began.
        waited = waited || hold->waiting() > 0;
        if (hold->isHeld() || hold->waiting() > 0)
            hold->release();
    }
    return waited;
}

bool ServiceHost::releaseEveryHold()
{
    bool waited = false;
    // releaseHolds() stands on the left of the "or", so it runs for every host even after one has
    // reported a waiting reply.
    for (ServiceHost* backend : std::as_const(liveBackends()))
        waited = backend->releaseHolds() || waited;
    return waited;
}

void ServiceHost::setClock(std::function<QDateTime()> clock)
{
    serviceClock() = std::move(clock);
}

QDateTime ServiceHost::now()
{
    const std::function<QDateTime()>& clock = serviceClock();
    // Setting an empty function brings the system's time back, for all hosts at once.
    return clock ? clock() : QDateTime::currentDateTime();
}

// --- Reply builders

QByteArray ServiceHost::compactJson(const QJsonValue& value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A scalar: written inside an array, then unwrapped.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Drops the two brackets: the number 5 is written as [5], three bytes, and the one byte from
    // index 1 is kept.
    return wrapped.mid(1, wrapped.size() - 2);
}

QString ServiceHost::crmData(const QJsonValue& data, Compression compression)
{
    // The order is JSON text, compression, then base64, and a client has to undo it backwards.
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(
        ServiceCompression::compress(compactJson(data), compression).toBase64());
}

QJsonObject ServiceHost::crmEnvelopeObject(const QJsonValue& errorCode,
                                           const QJsonValue& description, const QJsonValue& data,
                                           Compression compression)
{
    QJsonObject envelope;
    insertDefined(envelope, QStringLiteral("error_code"), errorCode);
    insertDefined(envelope, QStringLiteral("error_description"), description);
    // Tested before the call so that undefined data is never encoded. A JSON null is data too and
    // is sent in encoded form.
    if (!data.isUndefined())
        envelope.insert(QStringLiteral("data"), crmData(data, compression));
    return envelope;
}

ServiceHost::Reply ServiceHost::crmEnvelope(const QJsonValue& errorCode,
                                            const QJsonValue& description, const QJsonValue& data,
                                            Compression compression)
{
    // Inside apply() the data counts as undefined, which saves compressing and encoding it; a
    // handler that looks into its own reply there finds no data member.
    const QJsonValue sent = replyRead() ? data : QJsonValue(QJsonValue::Undefined);
    return jsonReply(crmEnvelopeObject(errorCode, description, sent, compression))
        .withContentType("text/html");
}

ServiceHost::Reply ServiceHost::accountReply(const QJsonValue& errorCode,
                                             const QJsonValue& description,
                                             const QJsonObject& members)
{
    // The given members go in first, so a defined error code or description replaces one of the
    // same name, while an undefined one leaves it.
    QJsonObject reply = members;
    insertDefined(reply, QStringLiteral("error_code"), errorCode);
    insertDefined(reply, QStringLiteral("error_description"), description);
    return jsonReply(reply);
}

ServiceHost::Reply ServiceHost::imReply(const QJsonValue& errorCode, const QJsonValue& description,
                                        const QJsonValue& data, const QJsonObject& members)
{
    QJsonObject reply = members;
    insertDefined(reply, QStringLiteral("error_code"), errorCode);
    insertDefined(reply, QStringLiteral("error_description"), description);
    if (replyRead())
        insertDefined(reply, QStringLiteral("data"), data);
    return jsonReply(reply);
}

ServiceHost::Reply ServiceHost::jsonReply(const QJsonValue& value, int status)
{
    return textReply(compactJson(value), "application/json", status);
}

ServiceHost::Reply ServiceHost::textReply(const QByteArray& body, const QByteArray& contentType,
                                          int status)
{
    Reply reply;
    reply.status = status;
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}

// --- Request log

QList<RecordedRequest> ServiceHost::requests() const
{
    return log_;
}

QList<RecordedRequest> ServiceHost::requestsTo(const QString& path) const
{
    return RecordedRequest::to(log_, path);
}

std::optional<RecordedRequest> ServiceHost::waitForRequest(const QString& path, int ms, int count)
{
    // Requests already in the log count, so this can return at once. With count 2 the result is
    // the second request to the path since the log was cleared, even if more came. Count must be
    // at least 1, and the log must be kept in full.
    if (!EventPump::until([&] { return requestsTo(path).size() >= count; }, ms))
        return std::nullopt;
    return requestsTo(path).at(count - 1);
}

void ServiceHost::clearLog()
{
    log_.clear();
    socketMessages_.clear();
}

// --- Connections

void ServiceHost::setMaxHeldRequestBytes(qsizetype bytes)
{
    // Connections that share the read-ahead see a new limit at once. One accepted while the limit
    // was 0 was given no read-ahead and stays unbounded, so the limit belongs before the first
    // client.
    readAhead_->limit = bytes;
}

void ServiceHost::acceptHttp()
{
    // One newConnection signal may stand for several pending sockets, so all of them are taken.
    while (QTcpSocket* socket = http_->nextPendingConnection()) {
        // Connections delete themselves and leave null entries; these must go before the count is
        // compared and before the search below dereferences each entry.
        connections_.removeAll(nullptr);
        if (maxConnections_ > 0 && connections_.size() >= maxConnections_) {
            // Room is made by closing the stalest connection with no reply
            // due or whose client takes no answers, so that clients that
            // keep connections open, send a request a byte at a time or
            // send requests without reading the answers cannot shut the
            // others out; with every one waiting on its reply, the new one
            // is turned away.
            auto idle = connections_.end();
            // Of the stale connections the one with the lowest activity number wins: with 7, 3 and
            // 9, where 3 still has a reply due, 7 is closed.
            for (auto it = connections_.begin(); it != connections_.end(); ++it) {
                if ((*it)->isStale() &&
                    (idle == connections_.end() || (*it)->lastActivity() < (*idle)->lastActivity()))
                    idle = it;
            }
            if (idle == connections_.end()) {
                // No ServiceConnection will own this socket, so the host does until it disconnects
                // and deletes itself.
                socket->setParent(this);
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // The Content-Length has to match the body: "too many busy" is 13 bytes.
                socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\n"
                              "Content-Length: 13\r\nConnection: close\r\n\r\ntoo many busy");
                ServiceConnection::closeAfterWriting(socket);
                continue;
            }
            (*idle)->closeNow();
            // The entry goes now, not when the connection object is deleted, so the count is right
            // for the next pending socket.
            connections_.erase(idle);
        }
        auto* connection = new ServiceConnection(
            socket, nextConnection_++,
            [this](const RecordedRequest& request) { return dispatch(request); }, this,
            {.maxBodyBytes = maxBodyBytes_,
             .idleTimeoutMs = idleTimeoutMs_,
             .requestDeadlineMs = requestDeadlineMs_,
             .writeDeadlineMs = writeDeadlineMs_,
             .readAhead = readAhead_->limit > 0 ? readAhead_ : nullptr});
        connections_.append(connection);
    }
}

int ServiceHost::connectionCount() const
{
    // Null entries stay in the list until the next HTTP client is accepted, so its size alone
    // would count too many.
    return int(std::count_if(connections_.cbegin(), connections_.cend(),
                             [](const QPointer<ServiceConnection>& c) { return !c.isNull(); }));
}

qsizetype ServiceHost::heldRequestBytes() const
{
    qsizetype bytes = 0;
    for (const auto& connection : connections_)
        if (connection)
            bytes += connection->heldBytes();
    return bytes;
}

int ServiceHost::connectionsWaitingForRoom() const
{
    return int(readAhead_->waiting.size());
}

void ServiceHost::acceptSocket()
{
    while (QWebSocket* client = socket_->nextPendingConnection()) {
        client->setParent(this);
        // Both limits are needed, as one message may arrive in several frames.
        client->setMaxAllowedIncomingFrameSize(quint64(kMaxSocketMessageBytes));
        client->setMaxAllowedIncomingMessageSize(quint64(kMaxSocketMessageBytes));
        connect(client, &QWebSocket::textMessageReceived, this,
                [this, client](const QString& message) {
                    if (requestLog_ == RequestLog::Full)
                        socketMessages_.append(message);
                    // Set before the signal, so a slot can already answer this client through
                    // SocketTarget::Sender or name it.
                    lastSender_ = client;
                    Q_EMIT socketMessageReceived(message);
                });
        connect(client, &QWebSocket::disconnected, client, &QObject::deleteLater);
        clients_.append(client);
        Q_EMIT socketClientConnected();
    }
}

QList<QWebSocket*> ServiceHost::liveClients() const
{
    // The result is a separate list in order of acceptance. Callers can close clients while
    // walking it, and its last entry is the newest client.
    QList<QWebSocket*> live;
    for (const auto& client : clients_) {
        if (client && client->state() == QAbstractSocket::ConnectedState)
            live.append(client);
    }
    return live;
}

// --- Socket

QStringList ServiceHost::socketMessages() const
{
    return socketMessages_;
}

int ServiceHost::socketClientCount() const
{
    return static_cast<int>(liveClients().size());
}

bool ServiceHost::waitForSocketClient(int count, int ms)
{
    return EventPump::until([&] { return socketClientCount() >= count; }, ms);
}

bool ServiceHost::waitForSocketMessages(int count, int ms)
{
    // Counts messages since the last clearLog(), and only the full log keeps them.
    return EventPump::until([&] { return socketMessages_.size() >= count; }, ms);
}

std::optional<QString> ServiceHost::waitForSocketMessage(const QString& containing, int ms)
{
    std::optional<QString> found;
    // Messages already logged are searched too, oldest first, so the earliest match is returned;
    // on a timeout the result stays empty.
    EventPump::until(
        [&] {
            for (const QString& message : std::as_const(socketMessages_)) {
                if (message.contains(containing)) {
                    found = message;
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

int ServiceHost::pushFrame(const QString& text, SocketTarget target)
{
    QList<QWebSocket*> targets = liveClients();
    if (target == SocketTarget::Last && !targets.isEmpty())
        targets = {targets.last()};
    // A sender that has disconnected or been deleted is not among the live clients, so nothing is
    // sent and the count is 0.
    if (target == SocketTarget::Sender)
        targets = targets.contains(lastSender_.data()) ? QList<QWebSocket*>{lastSender_.data()}
                                                       : QList<QWebSocket*>{};
    return send(targets, text);
}

void ServiceHost::nameSender(const QString& name)
{
    // The name lives on the client object and goes away with it. It applies to whichever client
    // sent last, so it has to be given before another one's message arrives.
    if (lastSender_)
        lastSender_->setProperty(kSocketName, name);
}

int ServiceHost::pushFrameTo(const QString& name, const QString& text)
{
    return send(clientsNamed(name), text);
}

bool ServiceHost::hasClientNamed(const QString& name) const
{
    return !clientsNamed(name).isEmpty();
}

QList<QWebSocket*> ServiceHost::clientsNamed(const QString& name) const
{
    QList<QWebSocket*> named = liveClients();
    named.removeIf([&name](const QWebSocket* client) {
        return client->property(kSocketName).toString() != name;
    });
    return named;
}

int ServiceHost::send(const QList<QWebSocket*>& clients, const QString& text)
{
    for (QWebSocket* client : clients) {
        client->sendTextMessage(text);
        // Pushes the frame towards the system's buffers now, without waiting for the event loop.
        // The returned count is of clients written to, not of frames received.
        client->flush();
    }
    return static_cast<int>(clients.size());
}

void ServiceHost::closeSocket(const QString& reason, QWebSocketProtocol::CloseCode code)
{
    for (QWebSocket* client : liveClients())
        client->close(code, reason);
}

void ServiceHost::abortSocket()
{
    // Drops the connections without the closing handshake that closeSocket() starts, so clients
    // see neither code nor reason.
    for (QWebSocket* client : liveClients())
        client->abort();
}
