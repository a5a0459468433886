#pragma once

// A recent conversation row of the messenger, laid down as the store the
// service derives its rows from: the person or the discussion, the messages
// of the conversation and the member's pin and mute.
#include "ImModel.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace LaidConversation {

// The colleague who writes in the discussions laid down (no row's id).
inline constexpr const char* kDiscussionWriter = "9001";

// Whether the store can give `row` ({"id", "obj_type", ...}) to `member`:
// a one-to-one chat with someone else, or a discussion.
inline bool canLay(const QJsonObject& row, const QString& member)
{
    const int type = row.value(QStringLiteral("obj_type")).toInt();
    const QString id = row.value(QStringLiteral("id")).toVariant().toString();
    return !row.contains(QStringLiteral("atFlag")) && ((type == 0 && id != member) || type == 2);
}

// Lays `row` down for `member` of space `qzId` (canLay first): "name", the
// last message's "msg" and "sendtime", "newMsgCount" (that many received
// messages the member has not read; none: one read message), "isTop" and
// "isNoRemindWin".
inline void lay(ImModel& im, const QString& member, const QString& qzId, const QJsonObject& row)
{
    const int type = row.value(QStringLiteral("obj_type")).toInt();
    const QString id = row.value(QStringLiteral("id")).toVariant().toString();
    const QString name = row.value(QStringLiteral("name")).toString();
    const QString writer = type == 0 ? id : QString::fromLatin1(kDiscussionWriter);
    if (type == 0)
        im.addPerson(id, name);
    else
        im.addDiscussion({.id = id, .name = name, .creator = member, .members = {member, writer}});
    const QJsonObject message{{"uid", writer},
                              {"fid", type == 0 ? member : id},
                              {"ftype", QString::number(type)},
                              {"mtype", "0"},
                              {"msg", row.value(QStringLiteral("msg")).toString()},
                              {"sendtime", row.value(QStringLiteral("sendtime")).toVariant().toString()},
                              {"qz_id", qzId}};
    const int unread = row.value(QStringLiteral("newMsgCount")).toInt();
    if (unread == 0)
        im.addMessage(message);
    for (int i = 0; i < unread; ++i)
        im.receiveMessage(message);
    const auto on = [&row](const char* key) { return row.value(QLatin1String(key)).toVariant().toInt() != 0; };
    im.setPinned(type, id, on("isTop"), member);
    im.setMuted(type, id, on("isNoRemindWin"), member);
}

} // namespace LaidConversation
