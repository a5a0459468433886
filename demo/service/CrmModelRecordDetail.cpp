// The CRM model's single activity records: reading one by ID, liking
// it, commenting on it and deleting comments or the record.
#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString kId = QStringLiteral("ID");
const QString kLike = QStringLiteral("Like");
const QString kComment = QStringLiteral("Comment");

} // namespace

// Asked before a like or comment changes anything. Deleting does not come here: it goes by
// authorship instead.
bool CrmModel::writableBy(const QJsonObject& record, const QString& phone) const
{
    // With rights from the chart a like or comment goes only on a record the user may see.
    return !rightsFromChart_ || recordVisibleTo(record, phone);
}

// The handlers share one pattern: findRecord() gives a copy, the handler changes it, and
// storeRecord() puts it back. A change that is not stored is lost.
void CrmModel::installRecordDetail(ServiceHost& backend)
{
    route(backend, QString::fromLatin1(kRecordGetPath), [this](const RecordedRequest& request, const QString& phone) {
        // A record kept only on an object's timeline opens too (a dynamic names it).
        const std::optional<QJsonObject> found = findRecord(paramOf(request).value(kId).toString());
        if (!found)
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("记录不存在"));
        // recordsShownTo() works on arrays, so the record is wrapped and unwrapped. It returns one
        // entry for each one given, so first() has something to return.
        return ok(recordsShownTo({*found}, phone).first());
    });
    route(backend, QString::fromLatin1(kRecordLikePath),
          [this](const RecordedRequest& request, const QString& phone) { return likeReply(request, phone); });
    route(backend, QString::fromLatin1(kRecordCommentPath),
          [this](const RecordedRequest& request, const QString& phone) { return commentReply(request, phone); });
    route(backend, QString::fromLatin1(kRecordDeleteCommentPath),
          [this](const RecordedRequest& request, const QString& phone) { return deleteCommentReply(request, phone); });
    route(backend, QString::fromLatin1(kRecordDeletePath), [this](const RecordedRequest& request, const QString& phone) {
        const QString id = paramOf(request).value(kId).toString();
        const std::optional<QJsonObject> found = findRecord(id);
        if (!found)
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("记录不存在"));
        // CanDel is worked out afresh for the asker and overwrites any stored value, so "1" here
        // means the asker wrote the record.
        if (recordsShownTo({*found}, phone).first().toObject().value(QStringLiteral("CanDel")).toString() != QLatin1String("1"))
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
        removeRecord(id);
        return ServiceHost::crmEnvelope(0, QString());
    });
}

// Handles both liking and taking a like back, told apart by "cancel".
CrmModel::Reply CrmModel::likeReply(const RecordedRequest& request, const QString& phone)
{
    const QJsonObject param = paramOf(request);
    std::optional<QJsonObject> found = findRecord(param.value(kId).toString());
    if (!found)
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("记录不存在"));
    if (!writableBy(*found, phone))
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
    const AccountPlatformModel::User& user = platform_.user(phone);
    QJsonArray likes;
    // The user's earlier like is dropped in either case, which keeps at most one per user. With
    // likes from A and B, A liking again gives B, A; A cancelling gives B; cancelling without a
    // like changes nothing.
    for (const QJsonValue& like : found->value(kLike).toArray())
        if (like.toObject().value(kId).toString() != user.muid)
            likes.append(like);
    // Only the string "1" cancels; a missing or different value counts as a like.
    const bool liking = param.value(QStringLiteral("cancel")).toString() != QStringLiteral("1");
    if (liking)
        likes.append(userPerson(phone));
    found->insert(kLike, likes);
    found->insert(QStringLiteral("IsFavour"), liking ? QStringLiteral("1") : QStringLiteral("0"));
    storeRecord(*found);
    // Taking a like back is stored but leaves no act and sends no notice.
    if (liking) {
        recordActOnRecord(request, phone, kLiked, *found);
        // No text is passed for a like, whereas commentReply() hands over the comment's content.
        noticeOnRecord(phone, *found, std::nullopt, request.time());
    }
    return ServiceHost::crmEnvelope(0, QString());
}

// Answers with the finished comment, so the client learns the ID it needs to delete it or reply to
// it.
CrmModel::Reply CrmModel::commentReply(const RecordedRequest& request, const QString& phone)
{
    const QJsonObject param = paramOf(request);
    std::optional<QJsonObject> found = findRecord(param.value(kId).toString());
    if (!found)
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("记录不存在"));
    if (!writableBy(*found, phone))
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
    // IDs run "cm1", "cm2" and so on from one counter for all records. deleteCommentReply()
    // searches by this ID alone, so two records must not share one.
    QJsonObject comment{{kId, QStringLiteral("cm%1").arg(++savedComments_)},
                        // When it was written, as every comment shows its time.
                        {QStringLiteral("Time"), request.time().toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                        {QStringLiteral("Content"), param.value(QStringLiteral("content")).toString()},
                        {QStringLiteral("CanDel"), QStringLiteral("1")},
                        {QStringLiteral("OwnerID"), userPerson(phone)}};
    const QString answered = param.value(QStringLiteral("toComment")).toString();
    QJsonArray comments = found->value(kComment).toArray();
    // Only comments on the same record are searched. When the answered one is not there, the
    // comment is still saved, just without ToUser.
    for (const QJsonValue& earlier : comments)
        if (!answered.isEmpty() && earlier.toObject().value(kId).toString() == answered)
            comment.insert(QStringLiteral("ToUser"), earlier.toObject().value(QStringLiteral("OwnerID")));
    comments.append(comment);
    found->insert(kComment, comments);
    // Stored before the act and the notice, which are given the record with the new comment
    // already in it.
    storeRecord(*found);
    recordActOnRecord(request, phone, kCommented, *found);
    noticeOnRecord(phone, *found, comment.value(QStringLiteral("Content")).toString(), request.time());
    return ok(comment);
}

// The request names the comment but not its record, so the records are searched until one holds
// the ID.
CrmModel::Reply CrmModel::deleteCommentReply(const RecordedRequest& request, const QString& phone)
{
    const QString id = paramOf(request).value(kId).toString();
    // Taken by value on purpose: the copy is edited and then handed to storeRecord().
    for (QJsonObject record : allRecords()) {
        QJsonArray comments = record.value(kComment).toArray();
        for (qsizetype i = 0; i < comments.size(); ++i) {
            const QJsonObject comment = comments.at(i).toObject();
            if (comment.value(kId).toString() != id)
                continue;
            // Only its author deletes a comment.
            if (comment.value(QStringLiteral("OwnerID")).toObject().value(kId).toString() != platform_.user(phone).muid)
                return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
            // The array is itself a copy, so it has to be put back into the record before storing.
            // The method returns right after, so the shifted indexes do not matter to the loop.
            comments.removeAt(i);
            record.insert(kComment, comments);
            storeRecord(record);
            return ServiceHost::crmEnvelope(0, QString());
        }
    }
    // Reached when no record holds the comment, which includes one already deleted and an empty ID
    // that matches nothing.
    return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("评论不存在"));
}
