/*
 * Turns a like, a comment or an addition to a team into a MadeNotice and hands it to noticeSink_.
 * The record and briefing paths first ask writerToTell who should hear, and an empty answer ends
 * them. The team path compares the team as it now stands with the members from before the act, so
 * it has to run after the new team is stored.
 */
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "DemoBreaks.h"

// --- The notices that acts make for those they concern. --------------------------------
//
// A like or a comment on someone else's record or briefing tells its writer;
// adding people to a customer's, contact's or deal's team tells each one
// added. The notice is made as the act is taken, so it is counted at once
// and, since a restart takes the same acts again, made again the same.

QString CrmModel::briefingWord(const QString& kind)
{
    if (kind == QLatin1String("week"))
        return QStringLiteral("周报");
    if (kind == QLatin1String("month"))
        return QStringLiteral("月报");
    if (kind == QLatin1String("year"))
        return QStringLiteral("年报");
    // Any other kind, an unknown one included, is called the daily briefing.
    return QStringLiteral("日报");
}

// Content of 10 characters is quoted whole; of 11, the first 10 stay and an ellipsis follows.
QString CrmModel::noticeExcerpt(const QString& content)
{
    constexpr int kWords = 10;
    return content.size() > kWords ? content.left(kWords) + QStringLiteral("……") : content;
}

QString CrmModel::writerToTell(const QString& phone, const QJsonObject& written) const
{
    const QString writer =
        written.value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toVariant().toString();
    // Empty means nobody is to be told: no sink is set, the one acting is the writer, or no owner
    // ID is given. The callers rely on this as their only check that a sink exists.
    return noticeSink_ && writer != memberOf(phone) ? writer : QString();
}

void CrmModel::noticeOnRecord(const QString& phone, const QJsonObject& record,
                              const std::optional<QString>& comment, const QDateTime& when) const
{
    const QString writer = writerToTell(phone, record);
    if (writer.isEmpty() || (comment && demoBreak(DemoBreak::CommentNoticeUnmade)))
        return;
    const QString name = platform_.user(phone).name;
    const QString content = record.value(QStringLiteral("Content")).toString();
    // No comment means a like, which quotes a short excerpt, or nothing if the record has no text;
    // a comment is quoted in full. Name and comment go into one arg call, so a %1 typed by a user
    // is not taken for a placeholder.
    const QString text =
        !comment ? name + QStringLiteral("赞了你的记录") +
                       (content.isEmpty() ? QString()
                                          : QStringLiteral("“%1”").arg(noticeExcerpt(content)))
                 : QStringLiteral("%1评论了你的记录：“%2”").arg(name, *comment);
    noticeSink_(MadeNotice{.to = writer,
                           .box = QStringLiteral("2"),
                           .objType = QStringLiteral("37"),
                           .objId = record.value(QStringLiteral("ID")).toVariant().toString(),
                           .content = text,
                           .ico = 2,
                           .when = when});
}

void CrmModel::noticeOnBriefing(const QString& phone, const Briefing& briefing,
                                const std::optional<QString>& comment, const QDateTime& when) const
{
    const QString writer = writerToTell(phone, briefing.record);
    if (writer.isEmpty())
        return;
    const QString name = platform_.user(phone).name;
    const QString word = briefingWord(briefing.kind);
    noticeSink_(MadeNotice{
        .to = writer,
        .box = QStringLiteral("1"),
        .objType = QStringLiteral("210"),
        .objId = briefing.record.value(QStringLiteral("ID")).toVariant().toString(),
        .content = !comment ? name + QStringLiteral("赞了你的") + word
                            : QStringLiteral("%1评论了你的%2：“%3”").arg(name, word, *comment),
        .ico = 9,
        .when = when});
}

void CrmModel::noticeAddedToTeam(int kind, const QString& id, const QStringList& before,
                                 const QString& phone, const QDateTime& when) const
{
    if (!noticeSink_)
        return;
    const Team team = objectTeam(kind, id);
    // Stays empty when the id is not in the list for its kind; the notice is still made, with
    // nothing between its quotes.
    QString objectName;
    for (const Customer& c : customers_)
        if (kind == Customers && c.id == id)
            objectName = c.name;
    for (const Contact& c : contacts_)
        if (kind == Contacts && c.id == id)
            objectName = c.name;
    for (const Deal& d : deals_)
        if (kind == Deals && d.id == id)
            objectName = d.name;
    const QString by = memberOf(phone);
    // Whatever is neither a customer nor a contact is worded as a deal, and gets a deal's type and
    // icon below.
    const QString word = kind == Customers  ? QStringLiteral("客户")
                         : kind == Contacts ? QStringLiteral("联系人")
                                            : QStringLiteral("商机");
    for (const QString& added : team.relUserIds) {
        // With A in the team before, A, B and C in it now, and C acting, only B is told. People
        // taken out get no notice.
        if (before.contains(added) || added == by)
            continue;
        noticeSink_(MadeNotice{.to = added,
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
