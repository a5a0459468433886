#include "ServiceConnection.h"

#include "ServiceHost.h"

#include <QDateTime>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <cctype>
#include <limits>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace {

constexpr qsizetype kMaxHeadBytes = 1 << 20;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// A chunk-size line: 1-16 hex digits, then nothing or an extension after
// ";". A sign, a "0x" or spaces before the digits are not a size (a signed
// size once sent the decoder backwards, reading the same bytes for ever).
std::optional<quint64> chunkSize(const QByteArray& line)
{
    qsizetype digits = 0;
    quint64 size = 0;
    while (digits < line.size() && std::isxdigit(static_cast<unsigned char>(line.at(digits)))) {
        const char c = line.at(digits);
        size = size * 16 + quint64(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        ++digits;
    }
    if (digits == 0 || digits > 16)
        return std::nullopt;
    qsizetype rest = digits;
    while (rest < line.size() && (line.at(rest) == ' ' || line.at(rest) == '\t'))
        ++rest;
    if (rest < line.size() && line.at(rest) != ';')
        return std::nullopt;
    if (rest == line.size() && rest != digits)
        return std::nullopt;
    return size;
}

// A Content-Length: decimal digits only, and not more than a qsizetype holds.
std::optional<qsizetype> contentLength(const QByteArray& value)
{
    const QByteArray text = value.trimmed();
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return text.toLongLong();
}

// A chunk-size line longer than this is not one (16 digits and an extension).
constexpr qsizetype kMaxChunkLineBytes = 4096;

// What the socket keeps of the input beyond what was taken from it; the
// rest waits in the system's buffers, and so the client's sends wait.
constexpr qint64 kSocketReadBufferBytes = 256 * 1024;

// How long a connection that is closed after its answer reads and drops
// what the client still sends (see closeAfterWriting).
constexpr int kLingerMs = 3000;

// Answers not yet taken by the client beyond which the next request waits
// until the socket has written them.
constexpr qint64 kMaxUnsentBytes = 4 * 1024 * 1024;

// The hex digits a chunk-size line starts with.
qsizetype leadingHexDigits(const QByteArray& line)
{
    qsizetype digits = 0;
    while (digits < line.size() && std::isxdigit(static_cast<unsigned char>(line.at(digits))))
        ++digits;
    return digits;
}

// The order of the connections' last activities: each takes the next number.
qint64 nextActivity()
{
    static qint64 count = 0;
    return ++count;
}

} // namespace

qsizetype SharedReadAhead::room() const
{
    return limit > 0 ? limit - held : std::numeric_limits<qsizetype>::max();
}

qsizetype SharedReadAhead::roomFor(const ServiceConnection* connection) const
{
    return waiting.isEmpty() || waiting.first() == connection ? room() : 0;
}

void SharedReadAhead::wait(ServiceConnection* connection)
{
    if (!waiting.contains(connection))
        waiting.append(connection);
}

void SharedReadAhead::leave(ServiceConnection* connection)
{
    const bool first = !waiting.isEmpty() && waiting.first() == connection;
    waiting.removeOne(connection);
    if (first)
        wake();
}

void SharedReadAhead::wake()
{
    if (!waiting.isEmpty() && room() > 0)
        waiting.first()->resumeLater();
}

ServiceConnection::ServiceConnection(QTcpSocket* socket, int id, Dispatcher dispatcher,
                                     QObject* parent, const Limits& limits)
    : QObject(parent), socket_(socket), id_(id), dispatch_(std::move(dispatcher)),
      lastActivity_(nextActivity()), limits_(limits)
{
    socket_->setParent(this);
    socket_->setReadBufferSize(kSocketReadBufferBytes);
    connect(socket_, &QTcpSocket::readyRead, this, &ServiceConnection::readAvailable);
    connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // The client takes its answers: its write deadline starts again, and a
    // request that waited for it to take the earlier answers goes on, as
    // does reading once it has taken them all.
    connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
        noteActivity();
        if (!answersUnsent())
            write_.stop();
        else if (write_.isActive())
            write_.start();
        if (!answersUnsent() || (!busy_ && !waiting_.isEmpty()))
            resumeLater();
    });
    idle_.setSingleShot(true);
    if (limits_.idleTimeoutMs > 0) {
        idle_.setInterval(limits_.idleTimeoutMs);
        // A reply chosen, delayed or held keeps the connection: the timer
        // starts again once it is sent.
        connect(&idle_, &QTimer::timeout, this, [this] {
            if (hasNoReplyDue())
                closeNow();
        });
        idle_.start();
    }
    deadline_.setSingleShot(true);
    if (limits_.requestDeadlineMs > 0) {
        deadline_.setInterval(limits_.requestDeadlineMs);
        // One that could not be read for want of room is the server's doing.
        connect(&deadline_, &QTimer::timeout, this, [this] {
            if (!hasNoReplyDue() || refused_)
                return;
            if (waitingForRoom_)
                refuse(503, "too busy");
            else
                refuse(408, "request timeout");
        });
    }
    write_.setSingleShot(true);
    if (limits_.writeDeadlineMs > 0) {
        write_.setInterval(limits_.writeDeadlineMs);
        connect(&write_, &QTimer::timeout, this, [this] {
            if (answersUnsent())
                closeNow();
        });
    }
    readAvailable();
}

ServiceConnection::~ServiceConnection()
{
    buffer_.clear();
    incoming_.reset();
    waiting_.clear();
    stopWaitingForRoom();
    account();
}

void ServiceConnection::shutdown()
{
    waiting_.clear();
    busy_ = true;
    idle_.stop();
    deadline_.stop();
    write_.stop();
    stopWaitingForRoom();
    account();
    socket_->abort();
}

void ServiceConnection::dropState()
{
    refused_ = true;
    idle_.stop();
    deadline_.stop();
    write_.stop();
    buffer_.clear();
    incoming_.reset();
    waiting_.clear();
    stopWaitingForRoom();
    account();
}

void ServiceConnection::closeNow()
{
    dropState();
    // An orderly close, as a client keeping connections alive expects,
    // unless answers are still unsent to a client that does not read them.
    if (socket_->bytesToWrite() > 0)
        socket_->abort();
    else
        socket_->disconnectFromHost();
}

bool ServiceConnection::reserveBody(Incoming& incoming)
{
    // What taking the whole body adds to what is held: the bytes of it not
    // received yet.
    account();
    const qsizetype received = incoming.pending.request.body.size() + buffer_.size();
    if (limits_.readAhead->roomFor(this) < incoming.length - received) {
        waitingForRoom_ = true;
        return false;
    }
    incoming.reserved = true;
    account();
    return true;
}

bool ServiceConnection::answersUnsent() const
{
    return socket_->bytesToWrite() > 0;
}

qsizetype ServiceConnection::heldBytes() const
{
    qsizetype bytes = buffer_.size();
    if (incoming_) {
        // A body whose room is taken holds it whole; the bytes of it still
        // in the input are counted there.
        const qsizetype body = incoming_->pending.request.body.size();
        bytes += incoming_->reserved
                     ? qMax<qsizetype>(body, incoming_->length -
                                                 qMin(buffer_.size(), incoming_->length - body))
                     : body;
    }
    for (const Pending& pending : waiting_)
        bytes += pending.request.body.size();
    return bytes;
}

void ServiceConnection::account()
{
    const qsizetype now = heldBytes();
    if (!limits_.readAhead || now == accounted_)
        return;
    SharedReadAhead& shared = *limits_.readAhead;
    shared.held += now - accounted_;
    const bool freed = now < accounted_;
    accounted_ = now;
    if (freed)
        shared.wake();
}

void ServiceConnection::stopWaitingForRoom()
{
    waitingForRoom_ = false;
    if (limits_.readAhead)
        limits_.readAhead->leave(this);
}

qsizetype ServiceConnection::roomToRead() const
{
    if (!limits_.readAhead)
        return kSocketReadBufferBytes;
    qsizetype room = limits_.readAhead->roomFor(this);
    // A body whose room is taken already is read whole.
    if (incoming_ && incoming_->reserved)
        room =
            qMax(room, incoming_->length - incoming_->pending.request.body.size() - buffer_.size());
    return room;
}

void ServiceConnection::noteActivity()
{
    lastActivity_ = nextActivity();
}

void ServiceConnection::updateDeadline()
{
    if (limits_.requestDeadlineMs <= 0)
        return;
    // A request waiting in the socket for room has begun to arrive too.
    const bool arriving =
        incoming_ || !buffer_.isEmpty() || (waitingForRoom_ && socket_->bytesAvailable() > 0);
    if (refused_ || !arriving || !hasNoReplyDue())
        deadline_.stop();
    else if (!deadline_.isActive())
        deadline_.start();
}

void ServiceConnection::readAvailable()
{
    if (refused_) {
        socket_->readAll();
        return;
    }
    bool received = false;
    waitingForRoom_ = false;
    // A client that has not taken the answers sent to it gets no more read
    // until it does: the room its next requests would take is kept for
    // clients that read, and it waits on its own socket meanwhile.
    for (bool reading = !answersUnsent(); reading;) {
        while (!refused_ && waiting_.size() < kMaxWaitingRequests && takeRequest()) {
        }
        // With enough requests waiting, the rest stays unread.
        if (refused_ || waitingForRoom_ || waiting_.size() >= kMaxWaitingRequests ||
            socket_->bytesAvailable() <= 0)
            reading = false;
        if (!reading)
            break;
        // So does what the shared read-ahead has no room for.
        account();
        const qsizetype room = roomToRead();
        if (room <= 0) {
            waitingForRoom_ = true;
            break;
        }
        buffer_ += socket_->read(qMin<qint64>(room, kSocketReadBufferBytes));
        received = true;
    }
    if (refused_)
        return;
    // It keeps its place in the queue while it still waits; once it does
    // not, the next in line may take what is left.
    if (waitingForRoom_)
        limits_.readAhead->wait(this);
    else
        stopWaitingForRoom();
    account();
    if (received) {
        noteActivity();
        if (limits_.idleTimeoutMs > 0)
            idle_.start();
    }
    serveNext();
    updateDeadline();
}

void ServiceConnection::resumeLater()
{
    if (resumeQueued_)
        return;
    resumeQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            resumeQueued_ = false;
            readAvailable();
        },
        Qt::QueuedConnection);
}

bool ServiceConnection::takeRequest()
{
    if (!incoming_ && !readHead())
        return false;
    Incoming& incoming = *incoming_;
    if (incoming.length < 0) {
        if (readChunks(incoming) != Step::Done)
            return false;
    } else {
        QByteArray& body = incoming.pending.request.body;
        if (limits_.readAhead && !incoming.reserved && !reserveBody(incoming))
            return false;
        const qsizetype take = qMin(incoming.length - body.size(), buffer_.size());
        if (body.isEmpty() && take == buffer_.size()) {
            body = std::exchange(buffer_, {});
        } else {
            body += QByteArrayView(buffer_).first(take);
            buffer_.remove(0, take);
        }
        if (body.size() < incoming.length) {
            if (!continueSent_ &&
                incoming.pending.request.header("Expect").toLower() == "100-continue") {
                socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
                continueSent_ = true;
            }
            return false;
        }
    }
    finish(incoming);
    return true;
}

bool ServiceConnection::readHead()
{
    const qsizetype headEnd = buffer_.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer_.size() > kMaxHeadBytes)
            closeNow();
        return false;
    }
    const QList<QByteArray> lines = buffer_.left(headEnd).split('\n');
    buffer_.remove(0, headEnd + 4);
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Incoming incoming;
    RecordedRequest& request = incoming.pending.request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    const QByteArray version = requestLine.value(2);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // A second Content-Length, or one beside a chunked coding, leaves the
    // body's end in doubt: a proxy in front that reads the other one would
    // take the rest of this body for a request of its own.
    qsizetype lengths = 0;
    for (const auto& [name, value] : std::as_const(request.headers))
        lengths += name.compare("Content-Length", Qt::CaseInsensitive) == 0 ? 1 : 0;
    const bool chunked = request.header("Transfer-Encoding").toLower().contains("chunked");
    if (lengths > 1 || (chunked && lengths > 0)) {
        refuse(400, "ambiguous body length");
        return false;
    }
    if (!chunked) {
        const QByteArray lengthText = request.header("Content-Length");
        const std::optional<qsizetype> length =
            lengthText.isEmpty() ? qsizetype(0) : contentLength(lengthText);
        if (!length) {
            refuse(400, "bad content length");
            return false;
        }
        const qsizetype bound = limits_.readAhead ? limits_.readAhead->limit : 0;
        if ((limits_.maxBodyBytes > 0 && *length > limits_.maxBodyBytes) ||
            (bound > 0 && *length > bound)) {
            refuse(413, "request too large");
            return false;
        }
        incoming.length = *length;
    }
    const QByteArray connection = request.header("Connection").toLower();
    incoming.pending.closeAfter = connection.contains("close") ||
                                  (version == "HTTP/1.0" && !connection.contains("keep-alive"));
    incoming_ = std::move(incoming);
    return true;
}

ServiceConnection::Step ServiceConnection::readChunks(Incoming& incoming)
{
    using Stage = Incoming::Stage;
    QByteArray& body = incoming.pending.request.body;
    const qsizetype cap =
        limits_.maxBodyBytes > 0 ? limits_.maxBodyBytes : std::numeric_limits<qsizetype>::max() - 2;
    qsizetype pos = 0; // the next byte of buffer_ to decode
    Step step = Step::More;
    const auto bad = [this](const QByteArray& why) {
        refuse(400, why);
        return Step::Refused;
    };
    for (;;) {
        if (incoming.stage == Stage::Data) {
            const qsizetype take = qMin(incoming.chunkLeft, buffer_.size() - pos);
            body += QByteArrayView(buffer_).sliced(pos, take);
            pos += take;
            incoming.chunkLeft -= take;
            if (incoming.chunkLeft > 0)
                break;
            incoming.stage = Stage::DataEnd;
            continue;
        }
        if (incoming.stage == Stage::DataEnd) {
            // The line end after the chunk's bytes.
            if (buffer_.size() - pos < 2)
                break;
            if (buffer_.at(pos) != '\r' || buffer_.at(pos + 1) != '\n')
                return bad("bad chunk");
            pos += 2;
            incoming.stage = Stage::Size;
            continue;
        }
        const qsizetype lineEnd = buffer_.indexOf("\r\n", pos);
        const qsizetype lineLimit = incoming.stage == Stage::Size
                                        ? kMaxChunkLineBytes
                                        : kMaxFramingBytes - incoming.framingBytes;
        if ((lineEnd < 0 ? buffer_.size() : lineEnd) - pos > lineLimit)
            return bad(incoming.stage == Stage::Size ? "bad chunk" : "trailer too large");
        if (lineEnd < 0)
            break;
        const QByteArray line = buffer_.mid(pos, lineEnd - pos);
        pos = lineEnd + 2;
        if (incoming.stage == Stage::Trailer) {
            // Trailer lines up to an empty line; read and dropped.
            if (line.isEmpty()) {
                step = Step::Done;
                break;
            }
            incoming.framingBytes += line.size() + 2;
            if (incoming.framingBytes > kMaxFramingBytes)
                return bad("trailer too large");
            continue;
        }
        // A chunk extension is read and dropped; all of them together are bounded.
        incoming.framingBytes += line.size() - leadingHexDigits(line);
        if (incoming.framingBytes > kMaxFramingBytes)
            return bad("chunk extensions too large");
        const std::optional<quint64> size = chunkSize(line);
        if (!size || *size > quint64(cap - body.size()))
            return bad("bad chunk");
        incoming.chunkLeft = qsizetype(*size);
        incoming.stage = *size == 0 ? Stage::Trailer : Stage::Data;
    }
    buffer_.remove(0, pos);
    return step;
}

void ServiceConnection::finish(Incoming& incoming)
{
    RecordedRequest request = std::move(incoming.pending.request);
    const bool close = incoming.pending.closeAfter;
    incoming_.reset();
    continueSent_ = false;
    // The next request has a deadline of its own.
    deadline_.stop();

    // Origin form ("/path?query") or absolute form ("http://host/path?query").
    QByteArray target = request.target;
    if (!target.startsWith('/')) {
        const QUrl url = QUrl::fromEncoded(target);
        target = url.path(QUrl::FullyEncoded).toUtf8();
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    }
    const qsizetype mark = target.indexOf('?');
    request.path = QUrl::fromPercentEncoding(mark < 0 ? target : target.left(mark));
    if (mark >= 0)
        request.query = QUrlQuery(QString::fromUtf8(target.mid(mark + 1)));
    request.connection = id_;
    request.receivedAt = ServiceHost::now();
    waiting_.append({request, close});
}

void ServiceConnection::refuse(int status, const QByteArray& text)
{
    // The connection ends with this answer, so nothing of the body is kept
    // or read: its framing cannot be trusted to find the next request.
    dropState();
    socket_->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                   "\r\nContent-Type: text/plain\r\nContent-Length: " +
                   QByteArray::number(text.size()) + "\r\nConnection: close\r\n\r\n" + text);
    closeAfterWriting(socket_);
}

void ServiceConnection::closeAfterWriting(QTcpSocket* socket)
{
    const auto endSending = [socket] {
        if (socket->bytesToWrite() > 0 || socket->state() != QAbstractSocket::ConnectedState)
            return;
#ifdef Q_OS_UNIX
        ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
#else
        socket->disconnectFromHost();
#endif
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, endSending);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    QTimer::singleShot(kLingerMs, socket, [socket] { socket->abort(); });
    socket->flush();
    endSending();
}

void ServiceConnection::serveNext()
{
    if (busy_ || waiting_.isEmpty())
        return;
    // A client that does not take its answers gets no more of them until it does.
    if (socket_->bytesToWrite() > kMaxUnsentBytes)
        return;
    busy_ = true;
    deadline_.stop();
    Pending pending = waiting_.takeFirst();
    account();
    const ServiceReply reply = dispatch_(pending.request);
    if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, this,
                           [this, reply, pending] { respondOrWait(reply, pending); });
    } else {
        respondOrWait(reply, pending);
    }
}

void ServiceConnection::respondOrWait(const ServiceReply& reply, const Pending& pending)
{
    ReplyHold* hold = reply.hold;
    if (!hold || !hold->isHeld()) {
        respond(reply, pending);
        return;
    }
    // The connection stays busy meanwhile, as it does for a delayed reply.
    hold->keepWaiting([self = QPointer<ServiceConnection>(this), reply, pending] {
        if (self)
            self->respond(reply, pending);
    });
}

void ServiceConnection::respond(const ServiceReply& reply, const Pending& pending)
{
    const bool headOnly = pending.request.method == "HEAD";
    const bool close = pending.closeAfter || reply.dropConnection;
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    bool hasType = false;
    bool hasLength = false;
    for (const auto& [name, value] : reply.headers) {
        hasType = hasType || name.compare("Content-Type", Qt::CaseInsensitive) == 0;
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
        head += name + ": " + value + "\r\n";
    }
    if (!hasType && !reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    if (!hasLength) {
        // A dropped reply promises more than it sends, so the client
        // sees the connection end in the middle of the body.
        const qsizetype length = reply.body.size() + (reply.dropConnection ? 1024 : 0);
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    head += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    head += "\r\n";
    socket_->write(head);
    // Whatever happens to the connection next, the client has this long to
    // begin taking the answer.
    if (limits_.writeDeadlineMs > 0 && !write_.isActive())
        write_.start();
    if (reply.dropConnection) {
        socket_->flush();
        socket_->disconnectFromHost();
        return; // stays busy: nothing more is served on this connection
    }
    if (!headOnly)
        socket_->write(reply.body);
    if (close) {
        socket_->disconnectFromHost();
        return;
    }
    busy_ = false;
    noteActivity();
    if (limits_.idleTimeoutMs > 0)
        idle_.start();
    // The next request is answered from the event loop: answering it from
    // here would nest one call in another for every request waiting.
    resumeLater();
}
