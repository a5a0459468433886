/*
 * Appends messages to one array and keeps each one's index by id, so a lookup needs no scan.
 */
#include "ImMessageStore.h"

qint64 ImMessageStore::add(QJsonObject message)
{
    const qint64 id = nextMessageId_++;
    // Replaces an "id" the caller may have set.
    message.insert(QStringLiteral("id"), QString::number(id));
    for (const char* key : {"uid", "fid", "ftype", "mtype", "sendtime"})
        if (!message.contains(QLatin1String(key)))
            message.insert(QLatin1String(key), QStringLiteral("0"));
    if (!message.contains(QLatin1String("msg")))
        message.insert(QStringLiteral("msg"), QString());
    // Must come before append(): the size at this point is the new message's index.
    messageAt_.insert(id, messages_.size());
    messages_.append(message);
    return id;
}

QJsonObject ImMessageStore::message(qint64 id) const
{
    const auto at = messageAt_.constFind(id);
    return at == messageAt_.constEnd() ? QJsonObject() : messages_.at(*at).toObject();
}

void ImMessageStore::markUnread(qint64 id, const QStringList& members)
{
    for (const QString& member : members)
        unreadBy_[id].insert(member);
}
