#pragma once

#include "im/client/AServiceBase.h"

class AImSendQueue;
class QUrl;
#include <QVariantMap>

// The message facade: the IM session start of the current space.
class AImService final : public AServiceBase {
public:
    AImService() = delete;

    // "im/im_init" for the current space; success receives the session
    // record after initOk has stored it.
    static void imInit(std::function<void(const QVariant& record)> success,
                       std::function<void(const std::shared_ptr<ErrorModel>&)> error);
    // Stores the session record: "sesscode" and "im_socket_code" as keychain
    // items, "im_uid" and "qz_id" in the user defaults (a missing value
    // removes), the unread counters, two "_notice_msg_update_" (-200, then
    // the IM count) and the recent conversations.
    static void initOk(const QVariantMap& record);

    // The stored value of a session secret ("sesscode", "im_socket_code");
    // null when none or when the key is not one of them.
    static QString storedSessionValue(const QString& key);
    static bool isSessionSecret(const QString& key);
    // The stored value of `key`, or the text "0" when nothing is stored; a
    // session secret is read from the keychain, anything else from the user
    // defaults.
    static QVariant storedValue(const QString& key);
    // Deletes both session secrets (logout).
    static void forgetSessionSecrets();

    using Success = std::function<void(const QVariant& value)>;
    using ErrorBlock = std::function<void(const std::shared_ptr<ErrorModel>&)>;

    // --- Sending; success receives the sent-message record.
    static void sendmsg(const QString& fid, const QString& vc, const QString& v, qint64 mtype, qint64 duration,
                        qint64 fileId, Success success, ErrorBlock error);
    static void sendmsg_text(const QString& fid, const QString& vc, const QString& v, Success success,
                             ErrorBlock error);
    static void sendmsg_file(const QString& fid, const QString& vc, qint64 fileId, Success success, ErrorBlock error);
    // Media: the upload first (its failure sends nothing and reaches error),
    // then the message with the upload's "fid" (0 when it has none); success
    // receives the sent-message record with the upload's result as "fildData".
    static void sendmsg_image(const QString& fid, const QString& vc, const QString& filePath, Success success,
                              ErrorBlock error);
    static void sendmsg_voice(const QString& fid, const QString& vc, qint64 duration, const QString& filePath,
                              Success success, ErrorBlock error);
    // Sent as a file (kind 4) once the video has been exported and uploaded.
    static void sendmsg_video(const QString& fid, const QString& vc, const QUrl& url, Success success,
                              ErrorBlock error);
    // Latitude and longitude go as given; zoom and map type as JSON numbers.
    static void sendmsg_position(const QString& fid, const QString& vc, const QString& addrstr,
                                 const QVariant& latitude, const QVariant& longitude, qint64 zoom, qint64 mapType,
                                 Success success, ErrorBlock error);
    static void sendmsg_system_text(const QString& fid, const QString& vc, const QString& msg, Success success,
                                    ErrorBlock error);
    static void sendmsg_system_rename(const QString& fid, const QString& vc, const QString& newName,
                                      Success success, ErrorBlock error);
    static void sendmsg_system_exitGroup(const QString& fid, const QString& vc, qint64 memberId,
                                         const QString& memberName, Success success, ErrorBlock error);
    static void sendmsg_system_joinGroup(const QString& fid, const QString& vc, qint64 memberId,
                                         const QString& memberName, Success success, ErrorBlock error);
    static void sendmsg_system_deleteMsg(const QString& fid, const QString& vc, qint64 memberId, qint64 msgId,
                                         const QString& memberName, Success success, ErrorBlock error);
    // Announces a sent message on the push socket. Nobody waits for it:
    // neither block is ever called.
    static void imPush(const QVariantMap& record, const QString& title, Success success, ErrorBlock error);
    // The notice frame imPush sends.
    static QString noticeFrame(const QVariantMap& record, const QString& title);

    // --- Conversations: the command of the current space, its outcome handed on.
    static void initWinWithDialogId(const QString& dialogId, Success success, ErrorBlock error);
    static void getChatMsg(qint64 ftype, qint64 fid, qint64 start, qint64 num, const QString& keywords,
                           qint64 include_self, Success success, ErrorBlock error);
    // success receives the member "data" of the reply's data.
    static void upnoreadmsg(const QString& ids, qint64 fid, qint64 ftype, Success success, ErrorBlock error);
    static void getDiscussionGroupMember(qint64 groupId, Success success, ErrorBlock error);
    static void getGroupMember(qint64 groupId, Success success, ErrorBlock error);
    static void delRecently(qint64 recentObjId, qint64 objType, Success success, ErrorBlock error);
    static void getMsg(qint64 id, qint64 doNotRead, Success success, ErrorBlock error);
    static void getDiscussionGroupList(Success success, ErrorBlock error);
    static void addDiscussionGroupMember(qint64 groupId, const QString& memberIds, Success success, ErrorBlock error);
    static void delDiscussionGroupMember(qint64 groupId, qint64 memberId, Success success, ErrorBlock error);
    static void setDiscussionGroup(qint64 groupId, const QString& memberIds, const QString& groupName,
                                   Success success, ErrorBlock error);
    static void getDiscussionGroupInfo(qint64 groupId, qint64 needMemberList, Success success, ErrorBlock error);
    static void getTopConversationByObjId(qint64 objId, qint64 objType, Success success, ErrorBlock error);
    static void topConversationByObjId(qint64 objId, qint64 objType, Success success, ErrorBlock error);
    static void untopConversationByObjId(qint64 objId, qint64 objType, Success success, ErrorBlock error);
    static void getFaceToFaceDiscuss(qint64 num, qint64 lng, qint64 lat, Success success, ErrorBlock error);
    static void joinFaceToFaceDiscuss(qint64 member_id, qint64 number, qint64 discuss_id, const QString& discuss_name,
                                      Success success, ErrorBlock error);
    static void delMsgByMsgId(const QString& msgId, Success success, ErrorBlock error);
    // The queue of pictures and videos each dialog sends in turn (AImSendQueue.h).
    static AImSendQueue& sendQueue();
    static void imReceiveNotice(const QVariant&) {}
    static void imReceiveMessage(const QVariant&) {}

    static constexpr const char* kSessionService = "KEY_KXN_KEYCHAIN_SERVICE_IM_SESSION";
};
