// The home's 记录 feed of crm-demo-service is the records kept: those the
// asker and the people below her wrote, newest first, a page at a time as
// the client asks; a record written through the service heads it, and the
// data set's newest follow.
#include "DemoDataFiles.h"
#include "DemoServiceTest.h"
#include "DriveRunner.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

// Named: the unity build puts this file beside others of the same helpers.
namespace demo_home_records {

using namespace demo_data;

QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

QString writtenAt(const QJsonValue& record)
{
    return textOf(record.toObject().value(QStringLiteral("Time")).toObject(), "DetailTime");
}

QString authorOf(const QJsonValue& record)
{
    return textOf(record.toObject().value(QStringLiteral("OwnerID")).toObject(), "ID");
}

class DemoHomeRecords : public DemoService {
protected:
    static constexpr int kPage = 25;

    // The feed as the client pages it: the summary's first page, then the
    // further pages of `kPage` until a short one; each page as it came.
    QList<QJsonArray> pagesOf(const QString& token) const
    {
        const QJsonObject records =
            crmData(crm("/rest/tarnFrontPage/summary", token, {{"type", "1"}}))
                .toObject()
                .value(QStringLiteral("records"))
                .toObject();
        QList<QJsonArray> pages{records.value(QStringLiteral("list")).toArray()};
        for (int next = 2; pages.last().size() >= kPage && next < 100; ++next)
            pages.append(crmData(crm("/rest/tarnRecord/getList", token,
                                     {{"type", "1"},
                                      {"page", QString::number(next)},
                                      {"rowsPerPage", QString::number(kPage)},
                                      {"timestamp", records.value(QStringLiteral("timestamp"))}}))
                             .toObject()
                             .value(QStringLiteral("list"))
                             .toArray());
        return pages;
    }
    static QJsonArray whole(const QList<QJsonArray>& pages)
    {
        QJsonArray all;
        for (const QJsonArray& page : pages)
            for (const QJsonValue& record : page)
                all.append(record);
        return all;
    }
    // The people of the chart whose records the account of `phone` is shown:
    // herself and, for a manager, everyone in the departments below hers.
    static QSet<QString> authorsFor(const QString& phone)
    {
        const QJsonObject company = dataSetFile("company.json");
        QString self;
        for (const char* account : {"account", "unboundAccount"})
            if (textOf(company.value(QLatin1String(account)).toObject(), "phone") == phone)
                self = textOf(company.value(QLatin1String(account)).toObject(), "muid");
        QString department;
        bool manager = false;
        for (const QJsonValue& person : listOf(company, "colleagues"))
            if (textOf(person.toObject(), "id") == self) {
                department = textOf(person.toObject(), "deptId");
                manager = person.toObject().value(QStringLiteral("isMaster")).toInt() == 1;
            }
        QSet<QString> departments{department};
        for (bool grew = manager; grew;) {
            grew = false;
            for (const QJsonValue& d : listOf(company, "departments"))
                if (departments.contains(textOf(d.toObject(), "parentId")) &&
                    !departments.contains(textOf(d.toObject(), "id"))) {
                    departments.insert(textOf(d.toObject(), "id"));
                    grew = true;
                }
        }
        QSet<QString> people{self};
        if (manager)
            for (const QJsonValue& person : listOf(company, "colleagues"))
                if (departments.contains(textOf(person.toObject(), "deptId")))
                    people.insert(textOf(person.toObject(), "id"));
        return people;
    }
};

// For each demo account: the pages hold every record of records.json she
// and her people wrote and no one else's, newest first, `kPage` a page (the
// first page too), each record once; what she writes heads the first page.
TEST_F(DemoHomeRecords, EachAccountsFeedIsItsPeoplesRecordsNewestFirst)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const struct {
        const char* phone;
        const char* who;
        const char* customer; // one of hers, to write on
    } accounts[] = {{"13800000001", "林晓, the manager", "cu01"}, {"13800000002", "王芳", "cu11"}};
    for (const auto& account : accounts) {
        SCOPED_TRACE(account.who);
        const QString phone = QString::fromLatin1(account.phone);
        const QString token = signIn(phone);
        ASSERT_FALSE(token.isEmpty());
        const QSet<QString> authors = authorsFor(phone);
        ASSERT_FALSE(authors.isEmpty());

        const QList<QJsonArray> pages = pagesOf(token);
        for (qsizetype at = 0; at < pages.size(); ++at)
            EXPECT_EQ(pages.at(at).size() == kPage, at + 1 < pages.size())
                << "page " << at + 1 << " of " << pages.size();
        const QJsonArray feed = whole(pages);
        QStringList ids;
        QString previous;
        for (const QJsonValue& record : feed) {
            ids.append(textOf(record.toObject(), "ID"));
            EXPECT_TRUE(authors.contains(authorOf(record)))
                << qPrintable(ids.last()) << " by " << qPrintable(authorOf(record));
            if (!previous.isEmpty()) {
                EXPECT_LE(writtenAt(record), previous) << qPrintable(ids.last());
            }
            previous = writtenAt(record);
        }
        EXPECT_EQ(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());
        QStringList theirs;
        for (const QJsonValue& record : listOf(dataSetFile("records.json"), "records"))
            if (authors.contains(authorOf(record)))
                theirs.append(textOf(record.toObject(), "ID"));
        ASSERT_FALSE(theirs.isEmpty());
        for (const QString& id : std::as_const(theirs))
            EXPECT_TRUE(ids.contains(id)) << qPrintable(id);

        // Written now, a record heads the feed; the data set's newest come next.
        const RawAnswer saved =
            crm("/rest/tarnRecord/save", token,
                {{"objType", "1"},
                 {"ID", QLatin1String(account.customer)},
                 {"data", QJsonObject{{"Type", "1"}, {"Content", "刚写的记录"}}}});
        ASSERT_EQ(saved.code(), 0) << saved.body.constData();
        const QJsonArray first = pagesOf(token).first();
        ASSERT_EQ(first.size(), std::min<qsizetype>(kPage, ids.size() + 1));
        EXPECT_EQ(textOf(first.first().toObject(), "Content"), QStringLiteral("刚写的记录"));
        EXPECT_EQ(textOf(first.at(1).toObject(), "ID"), ids.first());
    }
}

// The home as each demo account opens it shows the newest record she is
// shown at the top of its 记录: her people's for the manager, her own for 王芳.
TEST_F(DemoHomeRecords, EachAccountsHomeShowsItsNewestRecords)
{
    layDownAt(QDateTime(dataSetWrittenOn(), QTime(23, 30)));
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const struct {
        const char* phone;
        const char* script;
    } accounts[] = {{"13800000001", "demo_service_home_records"},
                    {"13800000002", "demo_service_second_home_records"}};
    for (const auto& account : accounts) {
        SCOPED_TRACE(account.script);
        const QJsonArray first = pagesOf(signIn(QString::fromLatin1(account.phone))).first();
        // The newest with words (a voice record has none to look for).
        QString newest;
        for (const QJsonValue& record : first)
            if (newest.isEmpty())
                newest = textOf(record.toObject(), "Content");
        ASSERT_FALSE(newest.isEmpty());
        DriveRunner runner(service.settings());
        runner.onAsk(QStringLiteral("record"), [&](const QString&) { return newest; });
        const DriveRun run = runner.run(DriveRunner::scriptPath(
            QStringLiteral("harness"), QString::fromLatin1(account.script)));
        ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    }
}

} // namespace demo_home_records
