/*
 * Serves one HTTP client connection: socket bytes gather in buffer_, are cut into whole requests,
 * queue in waiting_ and are answered one at a time in order of arrival. readAvailable() parses all
 * the buffer holds, then serveNext() passes the first request to the dispatcher, whose reply goes
 * out at once, after a delay or when its hold ends. busy_ stays set until that reply is written,
 * so pipelined requests cannot overtake each other. A half-read request stays in incoming_, and
 * parsing resumes there at the next read. The object deletes itself once the socket disconnects.
 */
#include "FakeHttpConnection.h"

#include <QTcpSocket>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <cctype>
#include <limits>
#include <optional>

namespace {

// Bounds both a head whose end has not come and an unfinished trailer line: 1,048,576 bytes.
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
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        // A status not listed still gets a well-formed status line, such as "418 Status".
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
    // The cast matters: isxdigit() is undefined for a negative char, which a byte above 0x7F may
    // be.
    while (digits < line.size() && std::isxdigit(static_cast<unsigned char>(line.at(digits)))) {
        const char c = line.at(digits);
        // OR with 0x20 folds "A" to "a", so both cases count alike: "1F" gives 1 * 16 + 15 = 31.
        size = size * 16 + quint64(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        ++digits;
    }
    // Sixteen hex digits fill 64 bits exactly; with more, size has already wrapped in the loop and
    // is thrown away here.
    if (digits == 0 || digits > 16)
        return std::nullopt;
    qsizetype rest = digits;
    while (rest < line.size() && (line.at(rest) == ' ' || line.at(rest) == '\t'))
        ++rest;
    if (rest < line.size() && line.at(rest) != ';')
        return std::nullopt;
    // Blanks are accepted only in front of an extension: "1a ;x" is 26, while "1a " is refused.
    if (rest == line.size() && rest != digits)
        return std::nullopt;
    return size;
}

// A Content-Length: decimal digits only, and not more than a qsizetype holds.
std::optional<qsizetype> contentLength(const QByteArray& value)
{
    const QByteArray text = value.trimmed();
    // The largest 64-bit signed value has 19 digits, so 18 digits cannot overflow toLongLong().
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    // toLongLong() alone would take a sign as well, so "+5" has to be turned away here.
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return text.toLongLong();
}

// A chunk-size line longer than this is not one (16 digits and an extension).
constexpr qsizetype kMaxChunkLineBytes = 4096;

} // namespace

FakeHttpConnection::FakeHttpConnection(QTcpSocket* socket, int id, Dispatcher dispatcher,
                                       QObject* parent, qsizetype maxBodyBytes)
    : QObject(parent), socket_(socket), id_(id), dispatch_(std::move(dispatcher)), maxBody_(maxBodyBytes)
{
    // The socket becomes a child and is destroyed together with this connection.
    socket_->setParent(this);
    connect(socket_, &QTcpSocket::readyRead, this, &FakeHttpConnection::readAvailable);
    // deleteLater, because the signal comes from the child socket, which must not be destroyed
    // while it is still emitting.
    connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Bytes that came in before the connect above would raise no new readyRead, so they are
    // fetched by hand.
    readAvailable();
}

void FakeHttpConnection::shutdown()
{
    // Queue and flag are settled before abort(), which can emit disconnected while it runs.
    waiting_.clear();
    busy_ = true;
    socket_->abort();
}

void FakeHttpConnection::readAvailable()
{
    if (refused_) {
        // Read and thrown away, so that bytes after a refusal do not pile up in the socket.
        socket_->readAll();
        return;
    }
    buffer_ += socket_->readAll();
    // One read may bring several requests, and no further signal would come for those already in
    // buffer_.
    while (takeRequest()) {
    }
    serveNext();
}

bool FakeHttpConnection::takeRequest()
{
    // The head is parsed once per request; later reads go straight on with the body.
    if (!incoming_ && !readHead())
        return false;
    Incoming& incoming = *incoming_;
    qsizetype end = 0;
    // A negative length marks a chunked body, since readHead() sets the length only for the other
    // kind.
    if (incoming.length < 0) {
        const Step step = readChunks(incoming, &end);
        if (step != Step::Done)
            return false;
    } else {
        if (buffer_.size() - incoming.pos < incoming.length) {
            // A client that sends this header may hold its body back until it gets the interim
            // answer. continueSent_ limits that to one per request, and finish() resets it.
            if (!continueSent_ && incoming.pending.request.header("Expect").toLower() == "100-continue") {
                socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
                continueSent_ = true;
            }
            return false;
        }
        incoming.pending.request.body = buffer_.mid(incoming.pos, incoming.length);
        end = incoming.pos + incoming.length;
    }
    finish(incoming, end);
    return true;
}

bool FakeHttpConnection::readHead()
{
    const qsizetype headEnd = buffer_.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // No reply is sent here: an endless head just ends the connection.
        if (buffer_.size() > kMaxHeadBytes)
            socket_->abort();
        return false;
    }
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = buffer_.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Incoming incoming;
    RecordedRequest& request = incoming.pending.request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    const QByteArray version = requestLine.value(2);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Skips lines without a colon and those with an empty name.
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    incoming.pos = headEnd + 4;
    // Chunked framing wins over a Content-Length sent with it, as HTTP requires; the length is
    // then not even looked at.
    if (!request.header("Transfer-Encoding").toLower().contains("chunked")) {
        const QByteArray lengthText = request.header("Content-Length");
        const std::optional<qsizetype> length = lengthText.isEmpty() ? qsizetype(0) : contentLength(lengthText);
        if (!length) {
            refuse(400, "bad content length");
            return false;
        }
        // Judged by the announced length, so a body over the limit is refused without waiting for
        // it. A limit of zero or less means none.
        if (maxBody_ > 0 && *length > maxBody_) {
            refuse(413, "request too large");
            return false;
        }
        incoming.length = *length;
    }
    const QByteArray connection = request.header("Connection").toLower();
    // HTTP/1.1 keeps the connection open unless told to close; 1.0 closes unless keep-alive is
    // asked for.
    incoming.pending.closeAfter = connection.contains("close") ||
                                  (version == "HTTP/1.0" && !connection.contains("keep-alive"));
    incoming_ = std::move(incoming);
    return true;
}

FakeHttpConnection::Step FakeHttpConnection::readChunks(Incoming& incoming, qsizetype* end)
{
    using Stage = Incoming::Stage;
    QByteArray& body = incoming.pending.request.body;
    // Stages run Size, Data, Size and so on, then Trailer after a size of 0. For
    // "4\r\nabcd\r\n0\r\n\r\n", counted from the body's start, pos goes 3, 9, 12 and 14, and 14
    // becomes *end.
    for (;;) {
        if (incoming.stage == Stage::Data) {
            // The chunk's bytes and the line end after them.
            if (buffer_.size() - incoming.pos - 2 < incoming.chunkLeft)
                return Step::More;
            body += QByteArrayView(buffer_).sliced(incoming.pos, incoming.chunkLeft);
            incoming.pos += incoming.chunkLeft + 2;
            incoming.stage = Stage::Size;
            continue;
        }
        const qsizetype lineEnd = buffer_.indexOf("\r\n", incoming.pos);
        if (lineEnd < 0) {
            const qsizetype waiting = buffer_.size() - incoming.pos;
            // Only the unfinished line is measured, so a long body in many chunks does not count
            // against these limits.
            if (waiting > (incoming.stage == Stage::Size ? kMaxChunkLineBytes : kMaxHeadBytes)) {
                refuse(400, "bad chunk");
                return Step::Refused;
            }
            return Step::More;
        }
        const QByteArray line = buffer_.mid(incoming.pos, lineEnd - incoming.pos);
        incoming.pos = lineEnd + 2;
        if (incoming.stage == Stage::Trailer) {
            // Trailer lines up to an empty line.
            if (line.isEmpty()) {
                *end = incoming.pos;
                return Step::Done;
            }
            // Trailer fields are read to find the request's end and are not added to its headers.
            continue;
        }
        const std::optional<quint64> size = chunkSize(line);
        // The 2 taken off leaves room for the line end, so chunkLeft + 2 still fits a qsizetype.
        const qsizetype cap = maxBody_ > 0 ? maxBody_ : std::numeric_limits<qsizetype>::max() - 2;
        // Compared with the room left rather than added up, so a huge size cannot wrap. With a
        // limit of 100 and 90 bytes read, a chunk of "a" (10) fits and "b" (11) is refused.
        if (!size || *size > quint64(cap - body.size())) {
            refuse(400, "bad chunk");
            return Step::Refused;
        }
        incoming.chunkLeft = qsizetype(*size);
        incoming.stage = *size == 0 ? Stage::Trailer : Stage::Data;
    }
}

void FakeHttpConnection::finish(Incoming& incoming, qsizetype end)
{
    // `incoming` refers into incoming_, so what is needed must be taken out before the reset
    // below.
    RecordedRequest request = std::move(incoming.pending.request);
    const bool close = incoming.pending.closeAfter;
    incoming_.reset();
    // Bytes past the end belong to the next request and stay in the buffer.
    buffer_.remove(0, end);
    continueSent_ = false;

    // Origin form ("/path?query") or absolute form ("http://host/path?query").
    QByteArray target = request.target;
    if (!target.startsWith('/')) {
        const QUrl url = QUrl::fromEncoded(target);
        target = url.path(QUrl::FullyEncoded).toUtf8();
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    }
    // Split before decoding, so an encoded question mark stays in the path: "/a%3Fb?c=1" gives the
    // path "/a?b" and the query "c=1".
    const qsizetype mark = target.indexOf('?');
    request.path = QUrl::fromPercentEncoding(mark < 0 ? target : target.left(mark));
    if (mark >= 0)
        request.query = QUrlQuery(QString::fromUtf8(target.mid(mark + 1)));
    request.connection = id_;
    waiting_.append({request, close});
}

void FakeHttpConnection::refuse(int status, const QByteArray& text)
{
    // The connection ends with this answer, so nothing of the body is kept
    // or read: its framing cannot be trusted to find the next request.
    refused_ = true;
    buffer_.clear();
    incoming_.reset();
    // Requests parsed earlier but not yet handed to the dispatcher go unanswered too.
    waiting_.clear();
    socket_->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                   "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(text.size()) +
                   "\r\nConnection: close\r\n\r\n" + text);
    socket_->flush();
    // Unlike abort(), this lets bytes still queued for writing go out first.
    socket_->disconnectFromHost();
}

void FakeHttpConnection::serveNext()
{
    if (busy_ || waiting_.isEmpty())
        return;
    // Set before the dispatcher runs, so that bytes arriving during the call cannot start a second
    // request.
    busy_ = true;
    Pending pending = waiting_.takeFirst();
    const FakeReply reply = dispatch_(pending.request);
    if (reply.delayMs > 0) {
        // With `this` as the context, the timer's call is dropped if the connection is deleted
        // first.
        QTimer::singleShot(reply.delayMs, this,
                           [this, reply, pending] { respondOrWait(reply, pending); });
    } else {
        respondOrWait(reply, pending);
    }
}

void FakeHttpConnection::respondOrWait(const FakeReply& reply, const Pending& pending)
{
    // Looked at only after any delay has run out, so a hold released in the meantime no longer
    // matters.
    FakeHold* hold = reply.hold;
    if (!hold || !hold->isHeld()) {
        respond(reply, pending);
        return;
    }
    // The connection stays busy meanwhile, as it does for a delayed reply.
    hold->keepWaiting([self = QPointer<FakeHttpConnection>(this), reply, pending] {
        // The hold may outlast the connection; the pointer is then null and the reply is dropped.
        if (self)
            self->respond(reply, pending);
    });
}

void FakeHttpConnection::respond(const FakeReply& reply, const Pending& pending)
{
    // A HEAD answer announces the body's length but carries no body.
    const bool headOnly = pending.request.method == "HEAD";
    const bool close = pending.closeAfter || reply.dropConnection;
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    // Type and length set by the reply itself take the place of the defaults, so neither is sent
    // twice.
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
        // A 10-byte body is announced as 1034 bytes when the reply is to be dropped.
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    head += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    head += "\r\n";
    socket_->write(head);
    if (reply.dropConnection) {
        socket_->flush();
        socket_->disconnectFromHost();
        return; // stays busy: nothing more is served on this connection
    }
    if (!headOnly)
        socket_->write(reply.body);
    // busy_ stays set here as well, so requests queued behind a closing one are not served.
    if (close) {
        socket_->disconnectFromHost();
        return;
    }
    // Must be cleared first, or serveNext() would return at once and the queue would stall.
    // Replies without delay or hold nest one call deeper per queued request.
    busy_ = false;
    serveNext();
}
