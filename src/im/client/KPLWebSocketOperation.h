#pragma once

#include "foundation/Error.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

class QWebSocket;

// The connection of the IM push socket: one WebSocket per start, its events
// turned into "_notice_msg_server_status" (3 opened, 1 failed, 2 closed,
// 4 a frame that could not be sent) and "_notice_msg_new_" (a received text
// frame). It knows nothing of what the frames say; its owner reconnects.
// Lives on the main thread, where the socket reports its events.
class KPLWebSocketOperation final : public QObject {
    Q_OBJECT
public:
    explicit KPLWebSocketOperation(const QUrl& url, QObject* parent = nullptr);
    ~KPLWebSocketOperation() override;

    // Opens a new connection (a previous one is closed silently) and returns
    // at once.
    void start();
    // Sends one text frame when the connection is open; otherwise posts
    // status 4 carrying the text, which is dropped. Any thread: a call off
    // the main thread is handed over to it.
    void sendMessageBody(const QString& text);
    // Closes and drops the connection without any status for its close.
    void cancel();

    QUrl url() const { return url_; }
    bool isConcurrent() const { return true; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }
    bool isCancelled() const { return cancelled_; }
    std::optional<Error> error() const { return error_; }
    QString loginMsg() const { return loginMsg_; }
    void setLoginMsg(const QString& text) { loginMsg_ = text; }

    static constexpr const char* kNotConnectedReason = "服务器未连接，不能发送消息了";
    // The largest frame and message taken in: a larger one closes the
    // connection (reported as any close) before it is read whole.
    static constexpr qint64 kMaxIncomingBytes = qint64(1) << 20;

Q_SIGNALS:
    void executingChanged();
    void finishedChanged();

private:
    void sendMsgInner(const QString& text);
    void detach(QWebSocket* socket);
    void finish();
    void onFailed();
    void onClosed();

    QUrl url_;
    QPointer<QWebSocket> webSocket_;
    std::optional<Error> error_;
    QString loginMsg_;
    bool executing_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    bool opened_ = false;
};
