// The whole client driven by the scripts of tests/fieldwork/drive: the work
// tab, its links and the work map against the fake back end.
#include "AccountPlatformModel.h"
#include "CrmAnalysesModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ProfileAndNotices.h"
#include "ScopeOrgChart.h"
#include "ScriptedListCounts.h"
#include "SignedInOwners.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The script signs in against these accounts, and the checks on traces look them up under the same
// phone number.
const QString kUser = QStringLiteral("13800000074");
const QString kPassword = QStringLiteral("Crm-Pass-74");
const QString kCompany = QStringLiteral("74");

// A request without a param field, or with one that isn't a JSON object, gives an empty object.
// Lookups in it then yield empty values, so the expectations fail cleanly.
QJsonObject paramOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
}

class FieldworkDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        // The membership below joins the company and the user by ID and phone, so both are
        // registered before it.
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        AccountPlatformModel::User manager;
        manager.phone = kUser;
        manager.password = kPassword;
        manager.name = QStringLiteral("周经理");
        manager.isMaster = true;
        platform.addUser(manager);
        platform.addMembership(kUser, kCompany);
        im.installWith(platform, backend);
        listCounts.set(CrmModel::Customers, {QStringLiteral("12"), QStringLiteral("5"), QStringLiteral("2"),
                                             QStringLiteral("4"), QStringLiteral("3")});
        // The customers are adjusted while still a local list and only then given to the model.
        // The second one also belongs to department 21, the ID that work_map_scope expects in its
        // last list request.
        QList<CrmModel::Customer> customers = CrmModel::numberedCustomers(3);
        customers[0].scopes = {QStringLiteral("1")};
        customers[1].scopes = {QStringLiteral("1")};
        customers[1].deptId = QStringLiteral("21");
        // Around the scripts' fix at 中关村广场 (39.9834, 116.3153), all in sight.
        const char* around[3][2] = {{"39.984500", "116.316000"}, {"39.982500", "116.314500"}, {"39.985000", "116.314000"}};
        // The pins lie roughly 140, 120 and 210 metres from the fix, well inside the kilometre
        // from which ZQCheckTool::isTooFar turns a check-in down.
        for (int i = 0; i < 3; ++i) {
            customers[i].lat = QString::fromLatin1(around[i][0]);
            customers[i].lng = QString::fromLatin1(around[i][1]);
        }
        crm.setCustomers(customers);
        crm.setPlaces({{QStringLiteral("海龙大厦"), QStringLiteral("中关村大街1号"), "39.981623", "116.316942"}});
        crm.setWebLinks(kUser, QJsonObject{{"MQRurl", "https://mqr.example.com/m"},
                                           {"HXurl", "https://hx.example.com/h"},
                                           {"TTurl", "https://tt.example.com/t"}});
        crm.install(backend);
        SignedInOwners::install(backend, crm, platform, listCounts.around());
        profileAndNotices.install(backend);
        analyses.install(backend);
        setScopeOrgChart(crm, platform);
    }
    // The name is that of a script in the fieldwork folder. The run it returns holds both the
    // outcome and the recorded requests, which the tests examine afterwards.
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("fieldwork"), QString::fromLatin1(name)));
    }

    // Members are built in the order they are declared, and later ones are initialised from
    // `backend` and `platform`. These two must therefore stay ahead of them.
    FakeBackend backend;
    AccountPlatformModel platform;
    ImModel im;
    CrmModel crm{platform};
    ScriptedListCounts listCounts;
    ProfileAndNotices profileAndNotices{platform};
    CrmAnalysesModel analyses;
    DriveRunner runner{backend};
};

TEST_F(FieldworkDrive, work_tab_links)
{
    const DriveRun run = runScript("work_tab_links");
    // Stops here when the script failed, with its report as the message, because request counts
    // from a run that broke off would only mislead.
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> links = run.requestsTo(QString::fromLatin1(CrmModel::kWebLinksPath));
    // Exactly one request: fetching the links again during the script would fail the test.
    ASSERT_EQ(links.size(), 1) << qPrintable(run.report());
    EXPECT_FALSE(paramOf(links.first()).value(QStringLiteral("user")).toString().isEmpty());
}

TEST_F(FieldworkDrive, work_map_card)
{
    const DriveRun run = runScript("work_map_card");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> lists = run.requestsTo(QString::fromLatin1(CrmModel::kCustomerListPath));
    ASSERT_FALSE(lists.isEmpty());
    // Compares the whole object, so an extra key fails as much as a wrong value, and a number in
    // place of the string "-1" fails too.
    EXPECT_EQ(paramOf(lists.first()), (QJsonObject{{"page", "1"}, {"rowsPerPage", "-1"}, {"scope", "1"}}));
    const QList<RecordedRequest> signs = run.requestsTo(QString::fromLatin1(CrmModel::kSignPath));
    ASSERT_EQ(signs.size(), 1) << qPrintable(run.report());
    // No traces were set up for this user, so the single one comes from the sign request counted
    // above.
    EXPECT_EQ(crm.traces(kUser).size(), 1);
}

TEST_F(FieldworkDrive, work_map_scope)
{
    const DriveRun run = runScript("work_map_scope");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> lists = run.requestsTo(QString::fromLatin1(CrmModel::kCustomerListPath));
    ASSERT_GE(lists.size(), 3) << qPrintable(run.report());
    const QJsonObject last = paramOf(lists.last());
    EXPECT_EQ(last.value(QStringLiteral("scope")).toString(), QStringLiteral("1"));
    // A missing `sub` reads as an empty object and its ID as an empty string, so the comparison
    // fails without a special case.
    EXPECT_EQ(last.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("21"));
    // Scope 7 may come at any point of the run, so the whole list is searched; only the last
    // request has a fixed expectation.
    bool all = false;
    for (const RecordedRequest& request : lists)
        all = all || paramOf(request).value(QStringLiteral("scope")).toString() == QStringLiteral("7");
    EXPECT_TRUE(all);
}

TEST_F(FieldworkDrive, work_map_nearby)
{
    const DriveRun run = runScript("work_map_nearby");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> places = run.requestsTo(QString::fromLatin1(CrmModel::kPlacesPath));
    ASSERT_EQ(places.size(), 1) << qPrintable(run.report());
    // Coordinates travel as text with six decimals: the fix at 39.9834 is sent as 39.983400.
    EXPECT_EQ(paramOf(places.first()).value(QStringLiteral("Lat")).toString(), QStringLiteral("39.983400"));
}

TEST_F(FieldworkDrive, work_map_offline)
{
    // What happens without a connection is checked by the script alone; no requests are examined
    // here.
    const DriveRun run = runScript("work_map_offline");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(FieldworkDrive, work_map_check_in)
{
    const DriveRun run = runScript("work_map_check_in");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> signs = run.requestsTo(QString::fromLatin1(CrmModel::kSignPath));
    ASSERT_EQ(signs.size(), 1) << qPrintable(run.report());
    // The key itself must be absent; an ID sent as an empty string would fail.
    EXPECT_FALSE(paramOf(signs.first()).contains(QStringLiteral("ID")));
    EXPECT_EQ(paramOf(signs.first()).value(QStringLiteral("Lat")).toString(), QStringLiteral("39.983400"));
}

// Traces of the signed-in user, newest first, one a day.
QList<QJsonObject> visits(int count)
{
    QList<QJsonObject> list;
    // Counts back from a fixed day, so the result doesn't depend on today: v1 is 2016-03-30 and
    // v30 is 2016-03-01.
    for (int i = 1; i <= count; ++i) {
        const QString date = QDate(2016, 3, 31).addDays(-i).toString(Qt::ISODate);
        // The weekday is computed from the same date in the Chinese locale, so the two always
        // agree: v1 falls on 星期三.
        list.append(QJsonObject{{"ID", QStringLiteral("v%1").arg(i)},
                                {"AddrName", QStringLiteral("客户拜访%1").arg(i)},
                                {"Address", QStringLiteral("北京市海淀区中关村大街%1号").arg(i)},
                                {"AccountID", "c01"},
                                {"CanDel", 1},
                                {"Time", QJsonObject{{"Date", date + QStringLiteral(" 10:00:00")},
                                                     {"Time", "10:00"},
                                                     {"Week", QLocale(QLocale::Chinese, QLocale::China).dayName(QDate::fromString(date, Qt::ISODate).dayOfWeek())}}}});
    }
    return list;
}

TEST_F(FieldworkDrive, trace_list_after_check_in)
{
    // Thirty traces are enough to need a second page.
    crm.setTraces(kUser, visits(30));
    const DriveRun run = runScript("trace_list_after_check_in");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    QStringList pages;
    for (const RecordedRequest& r : run.requestsTo(QString::fromLatin1(CrmModel::kTracePath)))
        pages.append(paramOf(r).value(QStringLiteral("page")).toString());
    // Pages 1 and 2 once each, in that order; loading the first page again would add a third
    // entry.
    EXPECT_EQ(pages, (QStringList{"1", "2"}));
    const QList<RecordedRequest> deleted = run.requestsTo(QString::fromLatin1(CrmModel::kTraceDeletePath));
    ASSERT_EQ(deleted.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(paramOf(deleted.first()).value(QStringLiteral("ID")).toString(), QStringLiteral("v2"));
    // Back at the seeded number: the check-in adds one and the delete takes one away, 30 + 1 - 1.
    EXPECT_EQ(crm.traces(kUser).size(), 30);
}

TEST_F(FieldworkDrive, trace_list_own_check_in)
{
    crm.setTraces(kUser, visits(3));
    const DriveRun run = runScript("trace_list_own_check_in");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmModel::kSignPath)).size(), 1);
    // Three traces need no further page, yet the list is requested twice in this script, which
    // signs once.
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmModel::kTracePath)).size(), 2);
}

TEST_F(FieldworkDrive, record_place_map)
{
    // The record gives its position as text with eight decimals. The script does all the checking
    // of what the map shows for it.
    crm.setActivityRecord(QJsonObject{
        {"ID", "R-1"},
        {"Content", QStringLiteral("今天拜访了华东机械，对方对新报价很满意。")},
        {"OwnerID", QJsonObject{{"ID", "U-9"}, {"Name", QStringLiteral("王经理")}}},
        {"Time", QJsonObject{{"DetailTime", "2026-12-14 09:12"}}},
        {"Address", QStringLiteral("上海市浦东新区")},
        {"AddrName", QStringLiteral("华东机械大厦")},
        {"Lat", "31.22345678"},
        {"Lng", "121.54412345"},
    });
    const DriveRun run = runScript("record_place_map");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

} // namespace
