#include "FakeHttpConnection.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <optional>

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

// Decodes a chunked body starting at `from`; the end of the whole message
// when it is complete, nothing while bytes are missing.
std::optional<qsizetype> decodeChunked(const QByteArray& buffer, qsizetype from, QByteArray* body)
{
    QByteArray out;
    qsizetype pos = from;
    for (;;) {
        const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return std::nullopt;
        QByteArray sizeText = buffer.mid(pos, lineEnd - pos);
        sizeText =
            sizeText.left(sizeText.indexOf(';') < 0 ? sizeText.size() : sizeText.indexOf(';'));
        bool ok = false;
        const qsizetype size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok)
            return std::nullopt;
        pos = lineEnd + 2;
        if (size == 0) {
            // Trailer lines up to an empty line.
            for (;;) {
                const qsizetype end = buffer.indexOf("\r\n", pos);
                if (end < 0)
                    return std::nullopt;
                const bool empty = end == pos;
                pos = end + 2;
                if (empty) {
                    *body = out;
                    return pos;
                }
            }
        }
        if (buffer.size() < pos + size + 2)
            return std::nullopt;
        out += buffer.mid(pos, size);
        pos += size + 2;
    }
}

} // namespace

FakeHttpConnection::FakeHttpConnection(QTcpSocket* socket, int id, Dispatcher dispatcher,
                                       QObject* parent, qsizetype maxBodyBytes)
    : QObject(parent), socket_(socket), id_(id), dispatch_(std::move(dispatcher)), maxBody_(maxBodyBytes)
{
    socket_->setParent(this);
    connect(socket_, &QTcpSocket::readyRead, this, &FakeHttpConnection::readAvailable);
    connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    readAvailable();
}

void FakeHttpConnection::shutdown()
{
    waiting_.clear();
    busy_ = true;
    socket_->abort();
}

void FakeHttpConnection::readAvailable()
{
    if (refused_) {
        socket_->readAll();
        return;
    }
    buffer_ += socket_->readAll();
    while (takeRequest()) {
    }
    serveNext();
}

bool FakeHttpConnection::takeRequest()
{
    const qsizetype headEnd = buffer_.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer_.size() > kMaxHeadBytes)
            socket_->abort();
        return false;
    }
    const QList<QByteArray> lines = buffer_.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    const QByteArray version = requestLine.value(2);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    const qsizetype bodyStart = headEnd + 4;
    qsizetype messageEnd = bodyStart;
    const bool chunked = request.header("Transfer-Encoding").toLower().contains("chunked");
    const qsizetype announced = chunked ? buffer_.size() - bodyStart : request.header("Content-Length").trimmed().toLongLong();
    if (maxBody_ > 0 && announced > maxBody_) {
        refuseTooLarge();
        return false;
    }
    if (chunked) {
        const auto end = decodeChunked(buffer_, bodyStart, &request.body);
        if (!end)
            return false;
        messageEnd = *end;
    } else {
        const qsizetype length = request.header("Content-Length").trimmed().toLongLong();
        if (buffer_.size() < bodyStart + length) {
            if (!continueSent_ && request.header("Expect").toLower() == "100-continue") {
                socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
                continueSent_ = true;
            }
            return false;
        }
        request.body = buffer_.mid(bodyStart, length);
        messageEnd = bodyStart + length;
    }
    buffer_.remove(0, messageEnd);
    continueSent_ = false;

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

    const QByteArray connection = request.header("Connection").toLower();
    const bool close = connection.contains("close") ||
                       (version == "HTTP/1.0" && !connection.contains("keep-alive"));
    waiting_.append({request, close});
    return true;
}

void FakeHttpConnection::refuseTooLarge()
{
    // Earlier requests of the connection are still answered in turn; this one
    // ends it, so nothing of its body is kept.
    refused_ = true;
    buffer_.clear();
    waiting_.clear();
    socket_->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: text/plain\r\nContent-Length: 17\r\n"
                   "Connection: close\r\n\r\nrequest too large");
    socket_->flush();
    socket_->disconnectFromHost();
}

void FakeHttpConnection::serveNext()
{
    if (busy_ || waiting_.isEmpty())
        return;
    busy_ = true;
    Pending pending = waiting_.takeFirst();
    const FakeReply reply = dispatch_(pending.request);
    if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, this,
                           [this, reply, pending] { respond(reply, pending); });
    } else {
        respond(reply, pending);
    }
}

void FakeHttpConnection::respond(const FakeReply& reply, const Pending& pending)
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
    serveNext();
}
