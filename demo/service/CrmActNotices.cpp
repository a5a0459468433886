// The notices that acts make for those they concern.
#include "CrmActNotices.h"

#include "AccountPlatformModel.h"
#include "CrmOrgChart.h"
#include "DemoBreaks.h"

// Matches the three longer kinds by exact text. Every other value, an empty kind included, falls
// through to the daily word, so a new kind needs its own branch here or it is announced as a daily
// report.
QString CrmActNotices::briefingWord(const QString& kind)
{
    if (kind == QLatin1String("week"))
        return QStringLiteral("周报");
    if (kind == QLatin1String("month"))
        return QStringLiteral("月报");
    if (kind == QLatin1String("year"))
        return QStringLiteral("年报");
    return QStringLiteral("日报");
}

QString CrmActNotices::noticeExcerpt(const QString& content)
{
    // The limit counts QString's UTF-16 units. Ten units come back whole; eleven become the first
    // ten plus the two-unit ellipsis, so twelve in all.
    constexpr int kWords = 10;
    return content.size() > kWords ? content.left(kWords) + QStringLiteral("……") : content;
}

QString CrmActNotices::writerToTell(const QString& phone, const QJsonObject& written) const
{
    // Going through QVariant reads the writer's ID alike whether the JSON holds it as a number or
    // as text. A missing OwnerID gives an empty string, which callers take as nobody to tell.
    const QString writer =
        written.value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toVariant().toString();
    return sink_ && writer != org_.memberOf(phone) ? writer : QString();
}

void CrmActNotices::noticeOnRecord(const QString& phone, const QJsonObject& record,
                                   const std::optional<QString>& comment, const QDateTime& when) const
{
    const QString writer = writerToTell(phone, record);
    // A non-empty writer also means that the sink is set, so the call below needs no check of its
    // own. The demo break holds back comment notices only; likes still go out.
    if (writer.isEmpty() || (comment && demoBreak(DemoBreak::CommentNoticeUnmade)))
        return;
    const QString name = platform_.user(phone).name;
    const QString content = record.value(QStringLiteral("Content")).toString();
    // An unset comment means a like, while a set but empty one still counts as a comment. A like
    // quotes the shortened record, or nothing when the record has no text; a comment is quoted in
    // full. Passing both texts to one arg() call keeps a "%1" typed in a name or comment from
    // being replaced.
    const QString text =
        !comment ? name + QStringLiteral("赞了你的记录") +
                       (content.isEmpty() ? QString()
                                          : QStringLiteral("“%1”").arg(noticeExcerpt(content)))
                 : QStringLiteral("%1评论了你的记录：“%2”").arg(name, *comment);
    sink_(CrmMadeNotice{.to = writer,
                           .box = QStringLiteral("2"),
                           .objType = QStringLiteral("37"),
                           .objId = record.value(QStringLiteral("ID")).toVariant().toString(),
                           .content = text,
                           .ico = 2,
                           .when = when});
}

void CrmActNotices::noticeOnBriefing(const QString& phone, const QJsonObject& briefing, const QString& kind,
                                     const std::optional<QString>& comment, const QDateTime& when) const
{
    // The same gate as for records: no sink, no writer or the writer's own act ends it here.
    const QString writer = writerToTell(phone, briefing);
    if (writer.isEmpty())
        return;
    const QString name = platform_.user(phone).name;
    const QString word = briefingWord(kind);
    sink_(CrmMadeNotice{
        .to = writer,
        .box = QStringLiteral("1"),
        .objType = QStringLiteral("210"),
        .objId = briefing.value(QStringLiteral("ID")).toVariant().toString(),
        .content = !comment ? name + QStringLiteral("赞了你的") + word
                            : QStringLiteral("%1评论了你的%2：“%3”").arg(name, word, *comment),
        .ico = 9,
        .when = when});
}

void CrmActNotices::noticeAddedToTeam(int kind, const QString& id, const QString& objectName,
                                      const QStringList& participants, const QStringList& before,
                                      const QString& phone, const QDateTime& when) const
{
    if (!sink_)
        return;
    const QString by = org_.memberOf(phone);
    // Any kind other than customer or contact is worded as a deal. The choices of objType and ico
    // below fall back the same way, so a new kind has to be added in all three places.
    const QString word = kind == Customers  ? QStringLiteral("客户")
                         : kind == Contacts ? QStringLiteral("联系人")
                                            : QStringLiteral("商机");
    for (const QString& added : participants) {
        // Only newcomers are told, and members who add themselves get no notice.
        if (before.contains(added) || added == by)
            continue;
        sink_(CrmMadeNotice{.to = added,
                               .box = QStringLiteral("3"),
                               .objType = kind == Customers  ? QStringLiteral("1")
                                          : kind == Contacts ? QStringLiteral("2")
                                                             : QStringLiteral("4"),
                               .objId = id,
                               .content = QStringLiteral("%1把你加为%2“%3”的参与人")
                                              .arg(platform_.user(phone).name, word, objectName),
                               .ico = kind == Customers  ? 3
                                      : kind == Contacts ? 5
                                                         : 4,
                               .when = when});
    }
}
