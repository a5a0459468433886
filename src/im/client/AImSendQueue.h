#pragma once

#include "im/client/MessengerEvents.h"

#include <QHash>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

// The pictures and videos a conversation sends one after another, one queue
// per dialog. It lives below the screens (the message facade owns it), so a
// queue goes on after its chat has closed; the rows appear when the chat
// loads again. Each element goes out by itself: a failed one is reported and
// the next one still goes; a text send never touches the queue.
//
//   AImService::sendQueue().enqueue("tg_5", vc, "项目组", {pictureKey, QVariantMap{{"url", videoUrl}}});
//
// Elements: a text is an image-cache key of a picture to send (kind 1); a
// dictionary is a video, whose "url" is its address (sent as a file).
// Main thread.
class AImSendQueue final : public QObject {
    Q_OBJECT
public:
    explicit AImSendQueue(QObject* parent = nullptr);
    ~AImSendQueue() override;

    // Appends `files` to the dialog's queue and starts it when idle. `vc` and
    // `title` (the conversation's window code and name) go with the sends and
    // the socket announcement of each sent element.
    void enqueue(const QString& dialogId, const QString& vc, const QString& title, const QVariantList& files);
    // Elements of the dialog not yet started.
    int remaining(const QString& dialogId) const;
    // An element of the dialog is on its way.
    bool isSending(const QString& dialogId) const;

    // Announces a sent message: the notice frame on the socket (`imPush`
    // with `title`) and "_notice_msg_update_" {"type": "msg", "count": 0,
    // "dialogid", "sendtime", "mtype", "name", "content"}. With `post` false
    // only the frame goes.
    static void announce(const QVariantMap& reply, const QString& dialogId, const QString& title, bool post = true);
    // The "_notice_msg_update_" of a sent message.
    static Events::MessagesUpdated updatePayload(const QVariantMap& reply, const QString& dialogId, const QString& title);

Q_SIGNALS:
    // An element starts; `left` elements wait behind it, `first` when it is
    // the first of a run (nothing of this dialog was being sent).
    void willSend(const QString& dialogId, int left, bool first);
    void sent(const QString& dialogId, const QVariantMap& reply);
    void failed(const QString& dialogId, int left);
    // The dialog's queue is empty; `anySent` when one element of the run
    // went out (then "_notice_msg_update_" has been posted once, for the last).
    void finished(const QString& dialogId, bool anySent);

private:
    struct Dialog {
        QString vc;
        QString title;
        QVariantList files;
        bool sending = false;
        bool anySent = false;
        QVariantMap lastReply;
    };
    void next(const QString& dialogId);
    void done(const QString& dialogId, const QVariantMap* reply);

    QHash<QString, Dialog> dialogs_;
};
