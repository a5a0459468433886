#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class ErrorModel;

// The messenger's request path to the IM service: class operations only, no state
// but the one silent re-login that requests share while it runs.
//
// A request dictionary holds "url" (the IM service root), "path",
// "parameters" (form fields) and optionally "fileArr" (items "data", "name",
// "fileName", "mimeType") and "dataArr" (items "data", "name"). Finish
// receives {"dic": the reply, "error": its ErrorModel as a RecordPtr} or
// {"arr": the reply list}; fail receives an error of code -800 (the
// envelope's own failures, texts in the user info) or a transport error.
// Outcomes arrive on the main thread; for one request exactly one of the two
// blocks runs, once.
class CmdBase final {
public:
    using Finish = std::function<void(const QVariantMap& result, const QVariantMap& request)>;
    using Fail = std::function<void(const Error& error, const QVariantMap& request)>;
    using Success = std::function<void(const QVariant& value)>;
    using ErrorBlock = std::function<void(const std::shared_ptr<ErrorModel>& error)>;

    static constexpr const char* kDomain = "com.zq.kxn.im";
    static constexpr qint64 kOwnFailure = -800;

    CmdBase() = delete;

    // --- The envelope.
    // Adds "access_token" (when `token` is a non-empty text), "pv" and
    // "appType" to a copy of the parameters and posts. A reply naming 10001
    // starts the silent re-login and posts the request again after it.
    static void postJSONRequestQueue(const QVariantMap& request, const QString& token, Finish finish, Fail fail);
    // The same with the account's current token; without one the silent
    // re-login comes first.
    static void postJSONRequestQueueWithToken(const QVariantMap& request, Finish finish, Fail fail);
    // Without a token and without any re-login: a 10001 in the reply fails
    // like any other failure (the messenger's own login).
    static void postWithoutRelogin(const QVariantMap& request, Finish finish, Fail fail);

    // --- Showing a failure by its tip level: 3 silent, -1 the alert
    // "操作失败", 1 an alert with the description, 2 a tip; true when shown or
    // silent by its level.
    static bool ErrorDispose(const QVariantMap& result);
    // The presentation of one tip level; 0 and unknown levels show nothing
    // and answer false.
    static bool showByTipLevel(qint64 tipLevel, const QString& description);
    static bool ErrorDisposeWithErrorModel(const std::shared_ptr<ErrorModel>& error);
    static bool ErrorDisposeWithError(const Error& error);
    // The ErrorModel a finish result holds under "error"; null when none.
    static std::shared_ptr<ErrorModel> errorOf(const QVariantMap& result);

    // --- The shape every command follows: a finish step that logs
    // `successText`, calls success with the reply's "data" (or the whole reply
    // when `wholeReply`) or shows and reports the reply's failure, and reports
    // a list reply as the wrong shape; a fail step that shows and reports the error.
    // A null `successText` writes no line (the caller has written its own).
    static void postCommand(const QString& path, const QVariantMap& fields, const QString& successText,
                            Success success, ErrorBlock error, bool wholeReply = false);
    static QVariantMap makeRequest(const QString& path, const QVariantMap& fields);
    static Finish finishStep(const QString& successText, Success success, ErrorBlock error, bool wholeReply);
    static Fail failStep(ErrorBlock error);

    // --- Commands.
    static void insertLog(const QString& type, const QString& version, const QString& os_version, qint64 member_id,
                          const QString& date_time, const QString& device, const QString& device_id,
                          const QString& network_env, const QString& message, Success success, ErrorBlock error);
    // "app/getAppNewNums"; success receives the whole reply.
    static void getAppNewNums(const QString& qzId, Success success, ErrorBlock error);
    // "im/im_init"; without a space id nothing is sent and error receives
    // {"0", "参数错误", tip 2}, not shown.
    // A null text is an absent space id; "" is sent as it is.
    static void imInit(const QString& qzId, Success success, ErrorBlock error);
    // "user/getUserInfoInQZ"; success receives the whole reply.
    static void getUserInfoInQZ(const QString& qzId, qint64 member_id, const QString& idtype, Success success,
                                ErrorBlock error);

    // --- Login and company-join commands.
    // "oauth2/loginNew", posted without a token and never re-logging in on
    // its own; success receives the reply's data dictionary (holding
    // "access_token"). Returns "".
    static QString loginAccount(const QString& userName, const QString& password, const QString& qzId,
                                Success success, ErrorBlock error);
    // An absent (null) argument sends nothing and reports an ErrorModel with
    // only "error_description", not shown.
    static void getUserVerifyInfoMember_id(const QString& member_id, Success success, ErrorBlock error);
    static void remindAdminAuditCompanyId(const QString& companyId, const QString& muid, Success success,
                                          ErrorBlock error);
    static void revokeJoinCompanyCompanyId(const QString& companyId, const QString& member_id, Success success,
                                           ErrorBlock error);
    static void getNotifyDetailMember_id(const QString& member_id, const QString& object_id, Success success,
                                         ErrorBlock error);
    static void verfyCompanyName(const QString& companyName, const QString& qz_id, Success success,
                                 ErrorBlock error);

    // --- Message and conversation commands ("im/"). The space id comes
    // first and is sent as "qz_id"; success receives the reply's "data".
    // Every text argument is required: an absent (null) one sends nothing and
    // shows nothing, and error receives a record with only
    // "error_description" naming the field, before the call returns.
    static void initWin(const QString& qzId, const QString& fid, Success success, ErrorBlock error);
    static void sendmsg(const QString& qzId, const QString& fid, const QString& vc, const QString& v, qint64 mtype,
                        qint64 duration, qint64 fileId, Success success, ErrorBlock error);
    static void getChatMsg(const QString& qzId, qint64 ftype, qint64 fid, qint64 start, qint64 num,
                           const QString& keywords, qint64 include_self, Success success, ErrorBlock error);
    static void upnoreadmsg(const QString& qzId, const QString& ids, qint64 fid, qint64 ftype, Success success,
                            ErrorBlock error);
    static void getDiscussionGroupMember(const QString& qzId, qint64 groupId, Success success, ErrorBlock error);
    // "user/getUserBaseInfoListInGroup" with "qzid" and "gid"; success
    // receives the reply list whole, a reply dictionary is the wrong shape.
    static void getGroupMember(const QString& qzId, qint64 groupId, Success success, ErrorBlock error);
    static void delRecently(const QString& qzId, qint64 recentObjId, qint64 objType, Success success,
                            ErrorBlock error);
    static void getMsg(const QString& qzId, qint64 _id, qint64 doNotRead, Success success, ErrorBlock error);
    static void getDiscussionGroupList(const QString& qzId, Success success, ErrorBlock error);
    static void addDiscussionGroupMember(const QString& qzId, qint64 groupId, const QString& memberIds,
                                         Success success, ErrorBlock error);
    static void delDiscussionGroupMember(const QString& qzId, qint64 groupId, qint64 memberId, Success success,
                                         ErrorBlock error);
    // groupId 0 creates a group of `memberIds` (joined by ","); an existing
    // id with empty `memberIds` renames it.
    static void setDiscussionGroup(const QString& qzId, qint64 groupId, const QString& memberIds,
                                   const QString& groupName, Success success, ErrorBlock error);
    static void getDiscussionGroupInfo(const QString& qzId, qint64 groupId, qint64 needMemberList, Success success,
                                       ErrorBlock error);
    static void getTopConversation(const QString& qzId, qint64 objId, qint64 objType, Success success,
                                   ErrorBlock error);
    static void topConversation(const QString& qzId, qint64 objId, qint64 objType, Success success,
                                ErrorBlock error);
    static void untopConversation(const QString& qzId, qint64 objId, qint64 objType, Success success,
                                  ErrorBlock error);
    static void getFaceToFaceDiscuss(const QString& qzId, qint64 num, qint64 lng, qint64 lat, Success success,
                                     ErrorBlock error);
    static void joinFaceToFaceDiscuss(const QString& qzId, qint64 member_id, qint64 number, qint64 discuss_id,
                                      const QString& discuss_name, Success success, ErrorBlock error);
    // "im/delMsg" with "msgId" alone (no space id).
    static void delMsgByMsgId(const QString& msgId, Success success, ErrorBlock error);

    // --- User commands ("user/"), under the same rules.
    static void follow(const QString& qzId, qint64 fuid, qint64 status, Success success, ErrorBlock error);
    static void allUserList(const QString& qzId, Success success, ErrorBlock error);
    // "keywords" is sent only when it is a non-empty text.
    static void userListInQZ(const QString& qzId, qint64 deptid, qint64 page, qint64 count, const QString& keywords,
                             Success success, ErrorBlock error);
    static void userBaseInfoListInGroup(const QString& qzId, qint64 gid, Success success, ErrorBlock error);
    static void userFollowGroupMembers(const QString& qzId, qint64 followid, Success success, ErrorBlock error);
    static void updateUserEmail(const QString& email, Success success, ErrorBlock error);
    static void verifyCode(const QString& phone, const QString& code, qint64 type, Success success, ErrorBlock error);
    static void requestVerifyCode(const QString& phone, qint64 type, Success success, ErrorBlock error);
    static void getAllUserList(const QString& qzId, Success success, ErrorBlock error);
    // "user/switchSpace" with "qzid"; success receives the whole reply.
    static void switchSpace(const QString& qzId, Success success, ErrorBlock error);
    // Only the envelope's own fields; success receives the whole reply.
    static void logout(Success success, ErrorBlock error);
    // The avatar upload: `parameters` as given and one part "avatar" per
    // picture of `fileArray` ("attachment<index>.jpg", "image/jpeg"). Shows
    // nothing on any failure; the failure path and a reply of the wrong shape
    // give error a record with no fields set.
    static void selfinfo(const QVariantMap& parameters, const QVariantList& fileArray, Success success,
                         ErrorBlock error);

    // --- Team commands, posted to the team-group service root. While that
    // root is unset (AppConfig::imGroupRoot) nothing is sent and error
    // receives a record with only "error_description", as for an absent
    // argument. The reply's own tip is shown before success or error.
    static void groupCreateWithQz_id(const QString& qz_id, const QString& gid, const QString& group_name, qint64 pub,
                                     const QString& group_logo, const QString& description, Success success,
                                     ErrorBlock error);
    static void groupVerifyWithQz_id(const QString& qz_id, const QString& name, const QString& type, Success success,
                                     ErrorBlock error);
    static void groupGetInfoWithQz_id(const QString& qz_id, qint64 gid, Success success, ErrorBlock error);
    // The ids joined by "," go under "member_ids" to "user/addGroupMember";
    // an absent list is an absent argument.
    static void groupAddmemberWithQz_id(const QString& qz_id, const QString& gid,
                                        const std::optional<QVariantList>& member_ids, Success success,
                                        ErrorBlock error);
    static void groupGetMemberListWithQz_id(const QString& qz_id, qint64 gid, const QString& key, qint64 count,
                                            const QString& keyword, Success success, ErrorBlock error);
    static void getGroupListWithQz_id(const QString& qz_id, const QString& page, const QString& page_size,
                                      Success success, ErrorBlock error);
    static void groupDismissWithQz_id(const QString& qz_id, const QString& gid, Success success, ErrorBlock error);

    // --- Call commands ("talk/"). List entries are dictionaries {"key",
    // "value"}: an entry without a key is skipped, a missing or null value
    // sends an empty part.
    // An absent space id sends "qz_id" 0; success receives a new list of the
    // elements of "data" (empty when there is none).
    static void getRecentTalkRecord(const QString& qzId, qint64 max_id, qint64 min_id, Success success,
                                    ErrorBlock error);
    static void deleteTalkRecord(const QString& qzId, qint64 _id, Success success, ErrorBlock error);
    static void deleteAllTalkRecord(const QString& qzId, Success success, ErrorBlock error);
    static void getTalkRecordInfo(const QString& qzId, qint64 _id, const QString& tel_val, qint64 talk_id,
                                  Success success, ErrorBlock error);
    static void getAccountInfo(const QString& qzId, Success success, ErrorBlock error);
    // One part "members[key]" per member, then one "phones[key]" per phone
    // entry whose key no earlier phone entry had. `caller` is not sent.
    static void talk(const QString& qzId, const QVariantList& members, const QVariantList& phones,
                     const QString& caller, Success success, ErrorBlock error);
    // Like talk, with "session_id" and every phone entry.
    static void addTalkUsers(const QString& qzId, const QVariantList& members, const QVariantList& phones,
                             const QString& session_id, Success success, ErrorBlock error);
    static void closeTalk(const QString& qzId, const QString& session_id, Success success, ErrorBlock error);
    // One part "tel[]" per number, in order.
    static void deleteTalkUsers(const QString& qzId, const QString& session_id, const QVariantList& tels,
                                Success success, ErrorBlock error);
    static void getTalkLog(const QString& qzId, const QString& session_id, Success success, ErrorBlock error);
    static void reDial(const QString& qzId, qint64 talk_id, Success success, ErrorBlock error);

    // --- Attachment preparation. Items: a picture (a UIImage) gives its
    // upload JPEG and ".jpg"; a dictionary without "url" is a voice file whose
    // path is its "declaration" (".mp3", no bytes when unreadable); a file URL,
    // or a dictionary whose "url" is one, is a video exported to MP4 (".mp4").
    // The builder makes one part per item; its non-null results are collected
    // in item order and handed to `done` once, after the last item. Pictures
    // and voice files are handled at once; a video suspends the walk until its
    // export ends, and the walk then goes on on the main thread. A failed or
    // cancelled export gives the builder the export's error and whatever bytes
    // there are; its result is dropped and the walk goes on.
    using PartBuilder = std::function<QVariant(const QString& suffix, qint64 index, const QByteArray& bytes,
                                               const std::optional<Error>& error)>;
    using PartsDone = std::function<void(const QVariantList& parts)>;
    static void processVideoDataArray(const QVariantList& items, qint64 index, const QVariantList& out,
                                      PartBuilder builder, PartsDone done);
    // The walk both preparations share. Without `out` the results are not
    // collected and `done` receives none. With `tipOnExportFailure` a failed
    // export shows "视频处理出错，<description>" instead of calling the builder.
    using WalkDone = std::function<void(const std::optional<QVariantList>& parts)>;
    static void walkAttachments(const QVariantList& items, qint64 index, std::optional<QVariantList> out,
                                PartBuilder builder, WalkDone done, bool tipOnExportFailure);

    // "filesys/uploadFileWithDatabase": the data as the one file part "file"
    // under `fileName` and `mimeType`, in the space `qzId`; success receives
    // the reply's "data".
    static void uploadFile(const QString& qzId, const QByteArray& data, const QString& fileName,
                           const QString& mimeType, Success success, ErrorBlock error);

    // A silent re-login is running (tests).
    static bool reloginRunning();
    // Forgets a re-login in progress and the requests waiting on it (tests).
    static void resetForTesting();

    // An error of the envelope's own (code -800) with these texts.
    static Error ownFailure(const QString& code, const QString& description, qint64 tipLevel,
                            const QString& localizedDescription);
    // The shared finish step of a command whose reply came back as a list
    // or a body of another shape: error {"-1", "请求出错", tip 1}, shown.
    static void reportWrongShape(const ErrorBlock& error);
};
