#pragma once

#include "ImPartRef.h"
#include "ServiceReply.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>

class ImAccess;
class ImDirectory;
class ImMessageStore;
class RecordedRequest;
struct ImHooks;

// Each member's conversations, as they read them: the recent rows derived
// from the messages and discussions stored, the rows they deleted, their
// pins and mutes, and the commands that read a conversation (its window, its
// history, its read mark), list the rows and set the pins and mutes.
// Main thread, with the messenger's model.
class ImConversations final {
public:
    ImConversations(const ImHooks& hooks, const ImDirectory& directory, ImMessageStore& messages,
                    const ImAccess& access)
        : hooks_(hooks), directory_(directory), messages_(messages), access_(access)
    {
    }

    // The session codes "im/im_init" gives a member ("sess-<member>", "sock-<member>").
    static QString sessionCode(const QString& member) { return QStringLiteral("sess-") + member; }
    static QString socketCode(const QString& member) { return QStringLiteral("sock-") + member; }

    // The member's recent conversations of space `qzId`, as "im/im_init" lists them.
    QJsonArray recentRows(const QString& member, const QString& qzId) const;

    // `member`: whose own state.
    bool isPinned(int objType, const QString& objId, const QString& member) const
    {
        return pinned_.contains(stateKey(objType, objId, member));
    }
    bool isMuted(int objType, const QString& objId, const QString& member) const
    {
        return muted_.contains(stateKey(objType, objId, member));
    }
    void setPinned(int objType, const QString& objId, bool on, const QString& member);
    void setMuted(int objType, const QString& objId, bool on, const QString& member);

    // The reply to "im/im_init" or "im/delRecently".
    ServiceReply rowsReply(const QString& command, const RecordedRequest& request);
    // The reply to "im/initwin", "im/upnoreadmsg" or "im/getChatMsg".
    ServiceReply chatReply(const QString& command, const RecordedRequest& request);
    // The reply to a pin or mute command ("im/getTopConversation",
    // "im/topConversation", "im/untopConversation", "im/isNoRemindWin",
    // "im/setNoRemindWin", "im/delNoRemindWin").
    ServiceReply settingReply(const QString& command, const RecordedRequest& request);

private:
    static QString stateKey(int objType, const QString& objId, const QString& member)
    {
        return member + u'|' + QString::number(objType) + u'/' + objId;
    }
    // A conversation row with its people's pictures (personOf).
    QJsonObject withRowPeople(QJsonObject row) const;

    ImPartRef<const ImHooks> hooks_;
    ImPartRef<const ImDirectory> directory_;
    ImPartRef<ImMessageStore> messages_;
    ImPartRef<const ImAccess> access_;
    QMap<QString, qint64> deletedRows_; // member|type/id -> the newest message id when deleted
    QSet<QString> pinned_;
    QSet<QString> muted_;
};
