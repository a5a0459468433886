// The fake messenger's colleagues: the full list, the server search and the
// mail's added receivers.
#include "ImModel.h"

#include "RecordedRequest.h"

namespace {

// A field absent from the request reads as an empty string, so callers need no separate check for
// it.
QString chooserField(const RecordedRequest& request, const char* name)
{
    return request.field(QString::fromLatin1(name)).value_or(QString());
}

bool holds(const QJsonObject& colleague, const QString& keyword)
{
    // One field containing the keyword is enough, and case is ignored.
    for (const char* key : {"name", "pinyin", "short_pinyin", "email"})
        if (colleague.value(QLatin1String(key)).toString().contains(keyword, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

void ImModel::addColleague(const QString& qzId, QJsonObject colleague)
{
    // The id is written into the object too, replacing any "qz_id" the caller put there.
    colleague.insert(QStringLiteral("qz_id"), qzId);
    colleagues_[qzId].append(colleague);
}

void ImModel::installChoosers(FakeBackend& backend)
{
    for (const char* command : {"user/allUserList", "user/getUserListInQZ", "message/addJoinUsers"}) {
        const QString name = QString::fromLatin1(command);
        // The handler keeps a pointer to this model, so the model must outlive the requests.
        // delayMs_ is read at each request.
        backend.onPost(path(command), [this, name](const RecordedRequest& request) {
            return chooserReply(name, request).withDelay(delayMs_);
        });
    }
}

FakeReply ImModel::chooserReply(const QString& command, const RecordedRequest& request) const
{
    if (failing_.value(command))
        return FakeBackend::imReply(1, QStringLiteral("失败"));
    if (command == QLatin1String("user/allUserList"))
        return FakeBackend::imReply(0, QString(), colleagues_.value(chooserField(request, "qz_id")));
    if (command == QLatin1String("user/getUserListInQZ")) {
        const QString keyword = chooserField(request, "keyword");
        // A missing or non-numeric page or count converts to 0 and is raised to 1.
        const qint64 page = qMax<qint64>(1, chooserField(request, "page").toLongLong());
        const qint64 count = qMax<qint64>(1, chooserField(request, "count").toLongLong());
        QJsonArray found;
        // The space arrives as "qzid" here, but as "qz_id" in the full list.
        for (const QJsonValue& value : colleagues_.value(chooserField(request, "qzid")))
            if (keyword.isEmpty() || holds(value.toObject(), keyword))
                found.append(value);
        QJsonArray pageOf;
        // Page 2 with a count of 20 takes indexes 20 to 39; a page past the end stays empty.
        for (qint64 i = (page - 1) * count; i < found.size() && i < page * count; ++i)
            pageOf.append(found.at(i));
        return FakeBackend::jsonReply(pageOf);
    }
    return FakeBackend::imReply(0, QStringLiteral("添加成功"), QJsonObject{});
}
