// The customer list, map and form on the CRM tab of the whole client, driven
// by the scripts of tests/customers/drive against the fake back end; each test
// checks what the client sent.
#include "CrmAnalysesModel.h"
#include "CrmDriveTest.h"
#include "CrmModel.h"
#include "DriveRunner.h"
#include "ScopeOrgChart.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Runs the customer screens through scripts and then checks the requests which the fake back end
// recorded during the run. Each test sets up the data it needs, runs the script that has the
// test's own name, and asserts that the script succeeded before it looks at any request, so a
// failed step is reported with the run's report and not as a missing request. The recorded
// requests are picked by path, and their "param" is JSON that is searched as text or parsed.
// Renaming a test therefore means renaming its script as well.
class CustomerDrive : public CrmDriveTest {
protected:
    CustomerDrive() : CrmDriveTest(QStringLiteral("customers")) {}
};

TEST_F(CustomerDrive, customer_map_nearby)
{
    crm.setCustomers({streetCustomer(QStringLiteral("c1"), QStringLiteral("近处客户"))});
    // The place lies at 39.981623, away from the user's fix at 39.983400, so the checks can tell
    // the two positions apart.
    crm.setPlaces({{QStringLiteral("海龙大厦"), QStringLiteral("中关村大街1号"), "39.981623", "116.316942"}});
    const DriveRun run = runScript("customer_map_nearby");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The map asked once for every customer of the scope; the places around the fix.
    const QList<RecordedRequest> lists = run.requestsTo(QString::fromLatin1(CrmModel::kCustomerListPath));
    ASSERT_FALSE(lists.isEmpty());
    // Searched as text, so the quotes count: the -1 must be sent as a string.
    EXPECT_TRUE(lists.last().field(QStringLiteral("param")).value_or(QString()).contains(QStringLiteral("\"rowsPerPage\":\"-1\"")));
    const QList<RecordedRequest> places = run.requestsTo(QString::fromLatin1(CrmModel::kPlacesPath));
    ASSERT_EQ(places.size(), 1) << qPrintable(run.report());
    // The search has to be centred on the fix and not on the place it finds.
    EXPECT_TRUE(places.first().field(QStringLiteral("param")).value_or(QString()).contains(QStringLiteral("39.983400")));
}

TEST_F(CustomerDrive, customer_nearby_sign_in)
{
    crm.setCustomers({streetCustomer(QStringLiteral("c1"), QStringLiteral("近处客户"))});
    crm.setPlaces({{QStringLiteral("海龙大厦"), QStringLiteral("中关村大街1号"), "39.981623", "116.316942"}});
    const DriveRun run = runScript("customer_nearby_sign_in");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The place is signed at its own position, without a customer.
    const QList<RecordedRequest> signs = run.requestsTo(QString::fromLatin1(CrmModel::kSignPath));
    ASSERT_EQ(signs.size(), 1) << qPrintable(run.report());
    // A request without the field gives an empty object, and the check of AddrName then fails.
    const QJsonObject sign =
        QJsonDocument::fromJson(signs.first().field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
    EXPECT_FALSE(sign.contains(QStringLiteral("ID")));
    EXPECT_EQ(sign.value(QStringLiteral("AddrName")).toString(), QStringLiteral("海龙大厦"));
    // The latitude of the place, not the user's own 39.983400.
    EXPECT_EQ(sign.value(QStringLiteral("Lat")).toString(), QStringLiteral("39.981623"));
}

TEST_F(CustomerDrive, customer_list_empty)
{
    crm.setCustomers({});
    const DriveRun run = runScript("customer_list_empty");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Shows that the list was really asked for, so the empty screen comes from an answer and not
    // from a request that was never sent.
    EXPECT_FALSE(run.requestsTo(QString::fromLatin1(CrmModel::kCustomerListPath)).isEmpty());
}

TEST_F(CustomerDrive, customer_search)
{
    crm.setCustomers(CrmModel::numberedCustomers(30));
    const DriveRun run = runScript("customer_search");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Typing filters what is loaded; only the search key asks, by name alone.
    const QList<RecordedRequest> lists = run.requestsTo(QString::fromLatin1(CrmModel::kCustomerListPath));
    QList<QJsonObject> searches;
    for (const RecordedRequest& request : lists) {
        const QJsonObject param =
            QJsonDocument::fromJson(request.field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
        // Only a search carries "conds"; the plain requests for pages of the list share the same
        // path and are left out here.
        if (param.contains(QStringLiteral("conds")))
            searches.append(param);
    }
    // Exactly one: a request for each typed character would give more.
    ASSERT_EQ(searches.size(), 1) << qPrintable(run.report());
    // The whole array is compared, so a second condition on another field would fail the test.
    EXPECT_EQ(searches.first().value(QStringLiteral("conds")).toArray(),
              (QJsonArray{QJsonObject{{"Name", "Name"}, {"Operator", "19"}, {"Value1", QStringLiteral("客户1")}}}));
}

TEST_F(CustomerDrive, customer_duplicate_check)
{
    // Two names contain the typed 远航 and the third does not, so the back end has both matches and
    // a customer to leave out.
    CrmModel::Customer trade = streetCustomer(QStringLiteral("c1"), QStringLiteral("远航商贸"));
    CrmModel::Customer freight = streetCustomer(QStringLiteral("c2"), QStringLiteral("远航物流"));
    CrmModel::Customer other = streetCustomer(QStringLiteral("c3"), QStringLiteral("近处客户"));
    crm.setCustomers({trade, freight, other});
    const DriveRun run = runScript("customer_duplicate_check");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // One search for the typed name, the first page of 25.
    const QList<RecordedRequest> dups = run.requestsTo(QString::fromLatin1(CrmModel::kSearchDupPath));
    ASSERT_EQ(dups.size(), 1) << qPrintable(run.report());
    // Read as a part of the request's body, whose bytes are the JSON. The whole object is
    // compared, so an extra key fails as well.
    const auto part = dups.first().part(QStringLiteral("param"));
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(QJsonDocument::fromJson(part->bytes).object(),
              (QJsonObject{{"search", QStringLiteral("远航")}, {"page", "1"}, {"rowsPerPage", "25"}}));
    // Nothing was saved on the way.
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(CrmModel::kCustomerSavePath)).isEmpty());
}

TEST_F(CustomerDrive, customer_department_map_check_in)
{
    CrmAnalysesModel analyses;
    // Installed into the same back end that crm answers from, before the script starts.
    analyses.install(backend);
    setScopeOrgChart(crm, platform);
    CrmModel::Customer east = streetCustomer(QStringLiteral("c1"), QStringLiteral("东部客户"));
    // Department 21 is the one the script's requests must name. The other customer is put in 99
    // and at another latitude, so the two differ in both respects.
    east.deptId = QStringLiteral("21");
    CrmModel::Customer west = streetCustomer(QStringLiteral("c2"), QStringLiteral("西部客户"), QStringLiteral("39.900000"));
    west.deptId = QStringLiteral("99");
    crm.setCustomers({east, west});
    const DriveRun run = runScript("customer_department_map_check_in");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The department's page 1 and its map both carry the department.
    const QList<RecordedRequest> lists = run.requestsTo(QString::fromLatin1(CrmModel::kCustomerListPath));
    // The last two requests are read below, and at least one more must have gone before them for
    // the list as it first opened.
    ASSERT_GE(lists.size(), 3) << qPrintable(run.report());
    const auto paramOf = [](const RecordedRequest& request) {
        return QJsonDocument::fromJson(request.field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
    };
    // Counted from the end, because the number of requests before the department was chosen is not
    // fixed: the map's is the last and the department's first page the one before it.
    const QJsonObject map = paramOf(lists.last());
    EXPECT_EQ(map.value(QStringLiteral("rowsPerPage")).toString(), QStringLiteral("-1"));
    EXPECT_EQ(map.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("21"));
    const QJsonObject department = paramOf(lists.at(lists.size() - 2));
    EXPECT_EQ(department.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
    // A list narrowed to a department is named by "sub" alone, without a list type beside it.
    EXPECT_FALSE(department.contains(QStringLiteral("listType")));
    EXPECT_EQ(department.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(),
              QStringLiteral("21"));
    // The map's check-in signs where the user stands, without a customer.
    const QList<RecordedRequest> signs = run.requestsTo(QString::fromLatin1(CrmModel::kSignPath));
    ASSERT_EQ(signs.size(), 1) << qPrintable(run.report());
    const QJsonObject sign = paramOf(signs.first());
    EXPECT_FALSE(sign.contains(QStringLiteral("ID")));
    // The user's fix, in contrast to customer_nearby_sign_in, where the latitude is that of the
    // chosen place.
    EXPECT_EQ(sign.value(QStringLiteral("Lat")).toString(), QStringLiteral("39.983400"));
}

// --- The customer form, opened on the CRM tab.

// The posted `data` of the run's one customer save; empty unless it sent exactly one.
QJsonObject savedCustomerData(const DriveRun& run)
{
    const QList<RecordedRequest> saves = run.requestsTo(QString::fromLatin1(CrmModel::kCustomerSavePath));
    // Two saves give an empty object just as none does, so a customer posted twice fails the
    // callers' check for data.
    if (saves.size() != 1)
        return {};
    // The part may be absent, so it is tested before its bytes are read.
    const auto part = saves.first().part(QStringLiteral("param"));
    if (!part)
        return {};
    return QJsonDocument::fromJson(part->bytes).object().value(QStringLiteral("data")).toObject();
}

TEST_F(CustomerDrive, customer_create)
{
    const DriveRun run = runScript("customer_create");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject data = savedCustomerData(run);
    // Fails if the form was not saved or was saved more than once.
    ASSERT_FALSE(data.isEmpty());
    EXPECT_EQ(data.value(QStringLiteral("Name")).toString(), QStringLiteral("驱动客户"));
    EXPECT_EQ(data.value(QStringLiteral("Phone")).toString(), QStringLiteral("01066668888"));
}

TEST_F(CustomerDrive, customer_create_located)
{
    // Two places with different addresses and positions, so the saved data shows which of them was
    // taken.
    crm.setPlaces({{QStringLiteral("深圳湾科技生态园"), QStringLiteral("广东省深圳市南山区科技南十路"), "22.528540", "113.953110"},
                   {QStringLiteral("南山区科技园南区"), QStringLiteral("广东省深圳市南山区科技南十二路"), "22.531200", "113.947600"}});
    const DriveRun run = runScript("customer_create_located");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The address search used what was typed, in the chosen region.
    const QList<RecordedRequest> searches = run.requestsTo(QString::fromLatin1(CrmModel::kPlacesPath));
    ASSERT_EQ(searches.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(searches.first()).value(QStringLiteral("search")).toString(), QStringLiteral("科技园"));
    const QJsonObject data = savedCustomerData(run);
    ASSERT_FALSE(data.isEmpty());
    EXPECT_EQ(data.value(QStringLiteral("Name")).toString(), QStringLiteral("定位驱动客户"));
    EXPECT_EQ(data.value(QStringLiteral("Scale")).toString(), QStringLiteral("5"));
    // Posted as the code of the chosen region; the places only have the name 南山区 inside their
    // address.
    EXPECT_EQ(data.value(QStringLiteral("District")).toString(), QStringLiteral("440305"));
    // The address of the second place has replaced the typed 科技园, and the coordinate below belongs
    // to the same place. The first would have given 22.528540 and 113.953110.
    EXPECT_EQ(data.value(QStringLiteral("Address")).toString(), QStringLiteral("广东省深圳市南山区科技南十二路"));
    EXPECT_EQ(data.value(QStringLiteral("Lat")).toString(), QStringLiteral("22.531200"));
    EXPECT_EQ(data.value(QStringLiteral("Lng")).toString(), QStringLiteral("113.947600"));
}

TEST_F(CustomerDrive, customer_location_drag)
{
    crm.setPlaces({{QStringLiteral("深圳湾科技生态园"), QStringLiteral("广东省深圳市南山区科技南十路"), "22.528540", "113.953110"},
                   {QStringLiteral("南山区科技园南区"), QStringLiteral("广东省深圳市南山区科技南十二路"), "22.531200", "113.947600"}});
    const DriveRun run = runScript("customer_location_drag");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The typed address's search, then one search for the whole drag, around
    // the point the map came to rest at.
    const QList<RecordedRequest> searches = run.requestsTo(QString::fromLatin1(CrmModel::kPlacesPath));
    // Exactly two, so a search sent for each step of the drag would fail here.
    ASSERT_EQ(searches.size(), 2) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(searches.first()).value(QStringLiteral("search")).toString(), QStringLiteral("科技园"));
    // The second search differs from the first in having a position.
    const QJsonObject dragged = CrmModel::paramOf(searches.last());
    EXPECT_EQ(dragged.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
    // Only checked for being there, since the point where the map comes to rest depends on the
    // drag.
    EXPECT_FALSE(dragged.value(QStringLiteral("Lat")).toString().isEmpty());
    EXPECT_FALSE(dragged.value(QStringLiteral("Lng")).toString().isEmpty());
}

TEST_F(CustomerDrive, customer_form_participants_row)
{
    const DriveRun run = runScript("customer_form_participants_row");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The address book asked for the colleagues, with the empty search.
    const QList<RecordedRequest> asked = run.requestsTo(QString::fromLatin1(CrmModel::kColleaguesPath));
    ASSERT_FALSE(asked.isEmpty()) << qPrintable(run.report());
    // Compared as a JSON value: the key must be sent with an empty string, and a missing key would
    // not be equal.
    EXPECT_EQ(CrmModel::paramOf(asked.first()).value(QStringLiteral("search")), QJsonValue(QString()));
}

TEST_F(CustomerDrive, customer_create_from_deal)
{
    const DriveRun run = runScript("customer_create_from_deal");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject data = savedCustomerData(run);
    ASSERT_FALSE(data.isEmpty());
    // The name shows that the customer form opened from the deal posts through the same save path
    // as the one opened on its own.
    EXPECT_EQ(data.value(QStringLiteral("Name")).toString(), QStringLiteral("生意的新客户"));
}

TEST_F(CustomerDrive, customer_region)
{
    const DriveRun run = runScript("customer_region");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> searches = run.requestsTo(QString::fromLatin1(CrmModel::kPlacesPath));
    ASSERT_EQ(searches.size(), 1);
    const QJsonObject search = CrmModel::paramOf(searches.first());
    EXPECT_EQ(search.value(QStringLiteral("search")).toString(), QStringLiteral("科技园"));
    // The search names city and district in words, while the save below posts the same region as
    // the codes 440300 and 440305.
    EXPECT_EQ(search.value(QStringLiteral("city")).toString(), QStringLiteral("深圳市"));
    EXPECT_EQ(search.value(QStringLiteral("district")).toString(), QStringLiteral("南山区"));
    const QList<RecordedRequest> saves = run.requestsTo(QString::fromLatin1(CrmModel::kCustomerSavePath));
    ASSERT_EQ(saves.size(), 1);
    const QJsonObject data = CrmModel::paramOf(saves.first()).value(QStringLiteral("data")).toObject();
    EXPECT_EQ(data.value(QStringLiteral("Name")).toString(), QStringLiteral("区域驱动客户"));
    EXPECT_EQ(data.value(QStringLiteral("State")).toString(), QStringLiteral("440000"));
    EXPECT_EQ(data.value(QStringLiteral("City")).toString(), QStringLiteral("440300"));
    EXPECT_EQ(data.value(QStringLiteral("District")).toString(), QStringLiteral("440305"));
    // Still the text as typed: unlike in customer_create_located, no place has replaced it.
    EXPECT_EQ(data.value(QStringLiteral("Address")).toString(), QStringLiteral("科技园"));
    // Without a chosen place there is no coordinate, and the key is left out instead of being sent
    // empty.
    EXPECT_FALSE(data.contains(QStringLiteral("Lat")));
}

} // namespace
