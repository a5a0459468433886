#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The messenger's messages, in the order stored, each found by its id, and
// who has not read each. Main thread, with the messenger's model.
class ImMessageStore final {
public:
    // Stores a message {"uid", "fid", "ftype", "mtype", "msg", "sendtime", ...}
    // under the next id (ids grow from 100) and returns that id.
    qint64 add(QJsonObject message);
    QJsonArray all() const { return messages_; }
    // The message stored under `id` ({} when none).
    QJsonObject message(qint64 id) const;
    // Replaces the message stored under `id` (one there is).
    void replace(qint64 id, const QJsonObject& message)
    {
        messages_[messageAt_.value(id)] = message;
    }
    bool contains(qint64 id) const { return messageAt_.contains(id); }
    // The id the last message stored got (99 before any).
    qint64 lastId() const { return nextMessageId_ - 1; }

    // Counts the stored message `id` unread by `members`.
    void markUnread(qint64 id, const QStringList& members);
    void markRead(qint64 id, const QString& member) { unreadBy_[id].remove(member); }
    bool isUnread(qint64 id, const QString& member) const
    {
        return unreadBy_.value(id).contains(member);
    }

private:
    QJsonArray messages_;
    QHash<qint64, qsizetype> messageAt_; // a message's place in messages_, by its id
    qint64 nextMessageId_ = 100;
    QMap<qint64, QSet<QString>> unreadBy_; // message id -> the members who have not read it
};
