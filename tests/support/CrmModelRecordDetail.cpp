// The fake CRM service's single activity records: reading one by ID, liking
// it, commenting on it and deleting comments or the record.
#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString kId = QStringLiteral("ID");
const QString kLike = QStringLiteral("Like");
const QString kComment = QStringLiteral("Comment");

} // namespace

// A record with an ID already stored replaces the earlier one, along with its likes and comments.
void CrmModel::setActivityRecord(const QJsonObject& record)
{
    activityRecords_.insert(record.value(kId).toString(), record);
}

void CrmModel::installRecordDetail(FakeBackend& backend)
{
    // Looks the record up at request time, so records set after installation are found and later
    // likes and comments show in the answer.
    route(backend, QString::fromLatin1(kRecordGetPath), [this](const RecordedRequest& request, const QString&) {
        const auto found = activityRecords_.constFind(paramOf(request).value(kId).toString());
        if (found == activityRecords_.constEnd())
            return FakeBackend::crmEnvelope(ScriptedError, QStringLiteral("记录不存在"));
        return ok(*found);
    });
    route(backend, QString::fromLatin1(kRecordLikePath),
          [this](const RecordedRequest& request, const QString& phone) { return likeReply(request, phone); });
    route(backend, QString::fromLatin1(kRecordCommentPath),
          [this](const RecordedRequest& request, const QString& phone) { return commentReply(request, phone); });
    route(backend, QString::fromLatin1(kRecordDeleteCommentPath),
          [this](const RecordedRequest& request, const QString&) { return deleteCommentReply(request); });
    // remove() tells whether the ID existed, so deleting the same record twice succeeds first and
    // then gives the error.
    route(backend, QString::fromLatin1(kRecordDeletePath), [this](const RecordedRequest& request, const QString&) {
        if (!activityRecords_.remove(paramOf(request).value(kId).toString()))
            return FakeBackend::crmEnvelope(ScriptedError, QStringLiteral("记录不存在"));
        return FakeBackend::crmEnvelope(0, QString());
    });
}

// Serves both liking and taking a like back: the user's old entry is dropped in either case, and a
// new one is added only when liking.
CrmModel::Reply CrmModel::likeReply(const RecordedRequest& request, const QString& phone)
{
    const QJsonObject param = paramOf(request);
    const auto found = activityRecords_.find(param.value(kId).toString());
    if (found == activityRecords_.end())
        return FakeBackend::crmEnvelope(ScriptedError, QStringLiteral("记录不存在"));
    const AccountPlatformModel::User& user = platform_.user(phone);
    QJsonArray likes;
    // Leaving out the caller's own entry prevents duplicates. With likes [u1, u2], a second like
    // by u1 gives [u2, u1], and a cancel by u1 gives [u2].
    for (const QJsonValue& like : found->value(kLike).toArray())
        if (like.toObject().value(kId).toString() != user.muid)
            likes.append(like);
    // Only the string "1" cancels; a missing "cancel" or another value counts as a like.
    const bool liking = param.value(QStringLiteral("cancel")).toString() != QStringLiteral("1");
    if (liking)
        likes.append(QJsonObject{{kId, user.muid}, {QStringLiteral("Name"), user.name}});
    // QJsonValue hands out copies, so the rebuilt array must be written back through the iterator
    // to reach the stored record. IsFavour is one flag per record and reflects whichever user
    // acted last.
    found->insert(kLike, likes);
    found->insert(QStringLiteral("IsFavour"), liking ? QStringLiteral("1") : QStringLiteral("0"));
    return FakeBackend::crmEnvelope(0, QString());
}

// Adds a comment in the caller's name and answers with it, so the client learns the ID it needs
// for deleting or answering that comment.
CrmModel::Reply CrmModel::commentReply(const RecordedRequest& request, const QString& phone)
{
    const QJsonObject param = paramOf(request);
    const auto found = activityRecords_.find(param.value(kId).toString());
    if (found == activityRecords_.end())
        return FakeBackend::crmEnvelope(ScriptedError, QStringLiteral("记录不存在"));
    const AccountPlatformModel::User& user = platform_.user(phone);
    // The comment number runs across all records rather than per record, because
    // deleteCommentReply finds a comment by its ID alone.
    QJsonObject comment{{kId, QStringLiteral("cm%1").arg(++savedComments_)},
                        {QStringLiteral("Time"), QStringLiteral("刚刚")},
                        {QStringLiteral("Content"), param.value(QStringLiteral("content")).toString()},
                        {QStringLiteral("CanDel"), QStringLiteral("1")},
                        {QStringLiteral("OwnerID"), QJsonObject{{kId, user.muid}, {QStringLiteral("Name"), user.name}}}};
    // When "toComment" names an earlier comment of this record, its OwnerID object is copied to
    // ToUser. An unknown ID adds no ToUser and is not an error. The empty check keeps a plain
    // comment from matching an earlier one that has no ID.
    const QString answered = param.value(QStringLiteral("toComment")).toString();
    QJsonArray comments = found->value(kComment).toArray();
    for (const QJsonValue& earlier : comments)
        if (!answered.isEmpty() && earlier.toObject().value(kId).toString() == answered)
            comment.insert(QStringLiteral("ToUser"), earlier.toObject().value(QStringLiteral("OwnerID")));
    // Appended after the search, so the new comment is last and cannot be taken for the one it
    // answers.
    comments.append(comment);
    found->insert(kComment, comments);
    return ok(comment);
}

// The request carries the comment's ID but no record, so every record is searched until the first
// match.
CrmModel::Reply CrmModel::deleteCommentReply(const RecordedRequest& request)
{
    const QString id = paramOf(request).value(kId).toString();
    // Iterates by reference because the shortened array has to be stored back in the record; the
    // local array is a copy.
    for (QJsonObject& record : activityRecords_) {
        QJsonArray comments = record.value(kComment).toArray();
        for (qsizetype i = 0; i < comments.size(); ++i)
            if (comments.at(i).toObject().value(kId).toString() == id) {
                // Returning right after the removal avoids going on with indexes that have
                // shifted.
                comments.removeAt(i);
                record.insert(kComment, comments);
                return FakeBackend::crmEnvelope(0, QString());
            }
    }
    return FakeBackend::crmEnvelope(ScriptedError, QStringLiteral("评论不存在"));
}
