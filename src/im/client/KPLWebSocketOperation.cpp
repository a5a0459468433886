/*
 * Holds one WebSocket and turns its signals into posted events: opened, failed, closed, a received
 * text or a frame that could not be sent. start creates and wires the socket; a failure or close
 * then goes through finish, which sets the flags and emits the change signals, before the socket
 * is detached and the status posted. Detaching first is what keeps the closes made by cancel,
 * start and the destructor from being reported.
 */
#include "im/client/KPLWebSocketOperation.h"

#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "im/client/MessengerEvents.h"

#include <QMetaObject>
#include <QNetworkRequest>
#include <QThread>
#include <QWebSocket>

namespace {

using Status = Events::SocketStatusChanged::Status;

void postStatus(const Events::SocketStatusChanged& changed)
{
    Events::post(changed);
}

} // namespace

KPLWebSocketOperation::KPLWebSocketOperation(const QUrl& url, QObject* parent) : QObject(parent), url_(url) {}

KPLWebSocketOperation::~KPLWebSocketOperation()
{
    if (webSocket_) {
        QWebSocket* socket = webSocket_;
        // The socket's lambdas use this object, so they are cut off before abort can emit
        // disconnected into a half-destroyed one.
        detach(socket);
        socket->abort();
        delete socket;
    }
}

// disconnect(this) also removes the lambdas, because each was connected with this object as its
// context.
void KPLWebSocketOperation::detach(QWebSocket* socket)
{
    if (socket)
        socket->disconnect(this);
}

void KPLWebSocketOperation::start()
{
    executing_ = true;
    Q_EMIT executingChanged();
    // A previous connection of this object goes silently.
    if (QWebSocket* old = webSocket_) {
        detach(old);
        old->close();
        // Deferred, since start may have been called from inside one of the old socket's own
        // signals.
        old->deleteLater();
    }
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Set before open, so the limits hold from the first frame: 1 << 20 is 1,048,576 bytes.
    socket->setMaxAllowedIncomingFrameSize(quint64(kMaxIncomingBytes));
    socket->setMaxAllowedIncomingMessageSize(quint64(kMaxIncomingBytes));
    webSocket_ = socket;
    opened_ = false;
    connect(socket, &QWebSocket::connected, this, [this] {
        opened_ = true;
        ZQLog(QStringLiteral("Websocket Connected"));
        postStatus({.status = Status::Opened});
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString& message) {
        if (!executing_ || finished_)
            return;
        ZQLog(DebugLog::excerpt(DebugLog::redact(message).toUtf8()));
        Events::post(Events::SocketMessageReceived{message});
    });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError) { onFailed(); });
    connect(socket, &QWebSocket::disconnected, this, [this] { onClosed(); });
    // Opening does not block: the events arrive later on this thread.
    socket->open(QNetworkRequest(url_));
}

void KPLWebSocketOperation::finish()
{
    finished_ = true;
    executing_ = false;
    Q_EMIT executingChanged();
    Q_EMIT finishedChanged();
}

void KPLWebSocketOperation::onFailed()
{
    QWebSocket* socket = webSocket_;
    // A failure is reported once; the close that usually follows it is not.
    if (!socket || finished_)
        return;
    // Stored before finish() so that a slot on finishedChanged can already read error().
    error_ = Error(QStringLiteral("WebSocket"), socket->error(),
                   {{QString::fromLatin1(Error::kDescriptionKey), socket->errorString()}});
    finish();
    detach(socket);
    ZQLog(socket->errorString());
    postStatus({.status = Status::Failed, .code = int(Status::Failed), .error = error_});
}

void KPLWebSocketOperation::onClosed()
{
    QWebSocket* socket = webSocket_;
    if (!socket || finished_)
        return;
    // A connection that never opened failed, whichever event comes first.
    if (!opened_) {
        onFailed();
        return;
    }
    finish();
    detach(socket);
    // Every close the owner did not ask for is reported, so that the
    // session never stays silent; "" stands for a close without reason.
    const QString reason = socket->closeReason();
    ZQLog(reason);
    postStatus({.status = Status::Closed,
                .code = int(socket->closeCode()),
                .reason = reason.isNull() ? QStringLiteral("") : reason});
}

void KPLWebSocketOperation::sendMessageBody(const QString& text)
{
    if (QThread::currentThread() != thread()) {
        // Queued on this object, so the call is dropped if the object is destroyed first; the
        // connection is judged when it runs, not when it was requested.
        QMetaObject::invokeMethod(this, [this, text] { sendMsgInner(text); }, Qt::QueuedConnection);
        return;
    }
    sendMsgInner(text);
}

void KPLWebSocketOperation::sendMsgInner(const QString& text)
{
    QWebSocket* socket = webSocket_;
    if (socket && !finished_ && socket->state() == QAbstractSocket::ConnectedState) {
        socket->sendTextMessage(text);
        return;
    }
    // Covers no socket, a finished one and one still connecting; the frame travels in the event
    // since nothing here queues it.
    postStatus({.status = Status::NotSent,
                .code = int(Status::NotSent),
                .reason = QString::fromUtf8(kNotConnectedReason),
                .unsentFrame = text});
}

void KPLWebSocketOperation::cancel()
{
    cancelled_ = true;
    if (QWebSocket* socket = webSocket_) {
        detach(socket);
        // Cleared at once, so a send after cancel finds no socket and posts NotSent.
        webSocket_ = nullptr;
        socket->close();
        socket->deleteLater();
    }
}
