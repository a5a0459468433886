// The whole client driven by the scripts of tests/detail/drive: a detail
// screen's summary, then a screen opened from it that reads its rights.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ProfileAndNotices.h"
#include "ScriptedDynamics.h"
#include "SignedInOwners.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Runs the whole client against a FakeBackend and judges each run by up to three things: whether
// its script succeeded, which requests it sent and what the models hold afterwards. DetailDrive's
// SetUp seeds the models and installs them on the backend; a test may then add rights or records,
// names a script to runScript and reads the DriveRun it gives back. Data has to be in the models
// before the script starts, so seeding comes ahead of the run. runHeads lays a fuller customer and
// deal over the base data and keeps its run in last, and runContact adds a contact and a camera
// before it calls runHeads.
const QString kUser = QStringLiteral("13800000095");
const QString kPassword = QStringLiteral("Crm-Pass-5");
const QString kCompany = QStringLiteral("55");
// These two ids are shared by the seeding and the checks: a request that carries a7 or d9 shows
// that the client took the id over from the row or screen it came through.
const QString kCustomer = QStringLiteral("a7");
const QString kDeal = QStringLiteral("d9");

// A privilege list of `size` entries, "1" in `granted`, "0" in the others.
QJsonArray grants(int size, std::initializer_list<int> granted)
{
    QJsonArray list;
    for (int i = 0; i < size; ++i)
        list.append(QStringLiteral("0"));
    // The list has its full length before this loop because QJsonArray's index operator needs an
    // entry that exists, so each number in granted must be below size. grants(4, {1, 3}) gives
    // "0", "1", "0", "1"; the entries are strings, not numbers.
    for (int entry : granted)
        list[entry] = QStringLiteral("1");
    return list;
}

// `count` records of customer a7's timeline, the first two of 2016-03-08.
QJsonArray customerRecords(int count)
{
    // With count 30, r0 and r1 fall on Tuesday 2016-03-08 and r2 to r29 on Monday 2016-03-07, so
    // the timeline covers two days. Date and weekday are chosen by the same flag and must be
    // changed together.
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const bool newer = i < 2;
        list.append(QJsonObject{
            {QStringLiteral("ID"), QStringLiteral("r%1").arg(i)},
            {QStringLiteral("Content"), QStringLiteral("拜访记录%1").arg(i)},
            {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), QStringLiteral("u1")},
                                                    {QStringLiteral("Name"), QStringLiteral("孙销售")}}},
            {QStringLiteral("Time"),
             QJsonObject{{QStringLiteral("Date"), newer ? QStringLiteral("2016-03-08") : QStringLiteral("2016-03-07")},
                         {QStringLiteral("Time"), QStringLiteral("10:00")},
                         {QStringLiteral("Week"), newer ? QStringLiteral("星期二") : QStringLiteral("星期一")}}}});
    }
    return list;
}

// A dynamic of 2016-03-09 whose line is its items' names and texts in order.
QJsonObject dynamicOf(const QString& ico, const QJsonArray& items)
{
    // Date, time and weekday are fixed, so dynamics made here differ in ico and items alone. The
    // order of items matters, as the line is read from them one after the other.
    return QJsonObject{{QStringLiteral("Ico"), ico},
                       {QStringLiteral("Time"), QJsonObject{{QStringLiteral("Date"), QStringLiteral("2016-03-09")},
                                                            {QStringLiteral("Time"), QStringLiteral("09:30")},
                                                            {QStringLiteral("Week"), QStringLiteral("星期三")}}},
                       {QStringLiteral("Detail"), items}};
}

// Address and coordinates go into each item whatever its type; the place item of type "43" is the
// one that the map script relies on. Without content the item adds just its name to the line.
QJsonObject itemOf(const QString& id, const QString& type, const QString& name, const QString& content = {})
{
    return QJsonObject{{QStringLiteral("ID"), id},
                       {QStringLiteral("ObjType"), type},
                       {QStringLiteral("Name"), name},
                       {QStringLiteral("Content"), content},
                       {QStringLiteral("Address"), QStringLiteral("上海市浦东新区")},
                       {QStringLiteral("Lng"), QStringLiteral("121.5")},
                       {QStringLiteral("Lat"), QStringLiteral("31.2")}};
}

// Fixture of all scripts here. GoogleTest builds a new one for each test, so records, rights and
// requests of one test do not reach the next.
class DetailDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        // Company and user are added first, then the membership that joins them by the same two
        // keys.
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        platform.addUser(kUser, kPassword, QStringLiteral("孙销售"));
        platform.addMembership(kUser, kCompany);
        // Just id and name are set here, which is enough for the scripts that run on the base
        // data. runHeads sets the customers again with address, coordinates and owner.
        CrmModel::Customer customer;
        customer.id = kCustomer;
        customer.name = QStringLiteral("星河科技");
        crm.setCustomers({customer});
        crm.setContacts(CrmModel::sampleContacts());
        // The same contact c1 hangs on the customer and on the deal, so a script can reach it from
        // either screen.
        crm.setObjectContacts(CrmModel::Customers, kCustomer, {QStringLiteral("c1")});
        crm.setObjectContacts(CrmModel::Deals, kDeal, {QStringLiteral("c1")});
        // Thirty records are more than the first page brings: customer_records_pages expects a
        // request for page 2 and would find none with a short list.
        crm.setObjectRecords(CrmModel::Customers, kCustomer, customerRecords(30));
        // A customer's 动态 naming one of its deals and a contact's check-in
        // at a place: rows the model's acts never make.
        dynamics.set(CrmModel::Customers, kCustomer,
                              {dynamicOf(QStringLiteral("4"),
                                         {itemOf(QStringLiteral("u1"), QStringLiteral("99"), QStringLiteral("孙销售"),
                                                 QStringLiteral(" 新建了生意 ")),
                                          itemOf(kDeal, QStringLiteral("4"), QStringLiteral("大单0"))})});
        // The contact's check-in reads "孙销售 在 星河大厦 签到" across its two items. Its second item, p1,
        // holds the coordinates 121.5 and 31.2 for contact_dynamics_map.
        dynamics.set(CrmModel::Contacts, QStringLiteral("c1"),
                              {dynamicOf(QStringLiteral("43"),
                                         {itemOf(QStringLiteral("u1"), QStringLiteral("99"), QStringLiteral("孙销售"),
                                                 QStringLiteral(" 在 ")),
                                          itemOf(QStringLiteral("p1"), QStringLiteral("43"), QStringLiteral("星河大厦"),
                                                 QStringLiteral(" 签到"))})});
        im.installWith(platform, backend);
        crm.install(backend);
        profileAndNotices.install(backend);
        SignedInOwners::install(backend, crm, platform, dynamics.around());
    }
    // Members are built in the order of declaration and destroyed in reverse. Standing above
    // backend, the dynamics are still alive when the backend, which was handed their around(), is
    // destroyed.
    ScriptedDynamics dynamics;
    // Customer a7's timeline for the row scripts: a colleague's record with
    // the salesperson's comment and the colleague's, then two of the
    // salesperson's own; deal d9 ("大单0") stalled, with one record.
    void useRowRecords()
    {
        // The platform gives the salesperson his id, so it is looked up here and not written out.
        // Ownership in the records below is decided by comparing with it.
        const QString me = platform.user(kUser).muid;
        auto person = [](const QString& id, const QString& name) {
            return QJsonObject{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), name}};
        };
        // CanDel follows from the owner: a record owned by me gets "1", Zhang's with owner "u2"
        // gets "0". The lambda reads me by reference and is used within this method alone.
        auto record = [&](const QString& id, const QString& date, const QString& text, const QJsonObject& owner) {
            return QJsonObject{{QStringLiteral("ID"), id},
                               {QStringLiteral("Content"), text},
                               {QStringLiteral("OwnerID"), owner},
                               {QStringLiteral("CanDel"),
                                owner.value(QStringLiteral("ID")).toString() == me ? QStringLiteral("1") : QStringLiteral("0")},
                               {QStringLiteral("Time"), QJsonObject{{QStringLiteral("Date"), date},
                                                                    {QStringLiteral("Time"), QStringLiteral("10:00")},
                                                                    {QStringLiteral("Week"), QStringLiteral("星期二")}}}};
        };
        const QJsonObject zhang = person(QStringLiteral("u2"), QStringLiteral("张三"));
        const QJsonObject mine = person(me, QStringLiteral("孙销售"));
        QJsonObject first = record(QStringLiteral("x1"), QStringLiteral("2016-03-08"), QStringLiteral("张三的拜访"), zhang);
        // The one like is the colleague's. The salesperson has not liked x1 yet, which is why
        // rows_like expects a like with cancel "0" and not its withdrawal.
        first.insert(QStringLiteral("Like"), QJsonArray{zhang});
        // Two comments with different owners serve two scripts: rows_delete_comment removes the
        // salesperson's own xc1, and rows_answer replies to the colleague's xc2.
        first.insert(QStringLiteral("Comment"),
                     QJsonArray{QJsonObject{{QStringLiteral("ID"), QStringLiteral("xc1")},
                                            {QStringLiteral("Content"), QStringLiteral("我的评论")},
                                            {QStringLiteral("OwnerID"), mine}},
                                QJsonObject{{QStringLiteral("ID"), QStringLiteral("xc2")},
                                            {QStringLiteral("Content"), QStringLiteral("张三的评论")},
                                            {QStringLiteral("OwnerID"), zhang}}});
        // Three short records take the place of SetUp's thirty, so a row script finds its rows
        // without paging. x1 comes first; x2 is the newest of the salesperson's own, and
        // rows_delete_record expects that one to go.
        crm.setObjectRecords(CrmModel::Customers, kCustomer,
                             {first, record(QStringLiteral("x2"), QStringLiteral("2016-03-08"), QStringLiteral("我的拜访"), mine),
                              record(QStringLiteral("x3"), QStringLiteral("2016-03-07"), QStringLiteral("我的旧记录"), mine)});
        crm.setObjectRecords(CrmModel::Deals, kDeal,
                             {record(QStringLiteral("x4"), QStringLiteral("2016-03-06"), QStringLiteral("停滞的跟进"), mine)});
        // Stage and status are separate values that happen to be "2" both times here: the stage
        // says how far the deal has come, the status below says that it is stalled.
        CrmModel::Deal stalled;
        stalled.id = kDeal;
        stalled.name = QStringLiteral("大单0");
        stalled.stage = QStringLiteral("2");
        stalled.discoverDate = QStringLiteral("2016-03-01");
        stalled.accountId = kCustomer;
        stalled.accountName = QStringLiteral("星河科技");
        stalled.ownerId = me;
        crm.setDeals({stalled});
        // The status is set by the deal's id, so it follows setDeals, which brings the deal in.
        crm.setDealStatus(kDeal, QStringLiteral("2"));
    }
    // Resolves the name within the "detail" script folder and returns the run as it ended, failed
    // or not. Callers have to check succeeded() before they trust its requests.
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("detail"), QString::fromLatin1(name)));
    }

    // The heads' scripts: customer a7 of the salesperson's own, with
    // coordinates and one deal d9 ("大单", stage 2) on which he holds every
    // right; the run succeeded, kept in `last`.
    void runHeads(const char* name)
    {
        const QString owner = platform.user(kUser).muid;
        CrmModel::Customer customer;
        customer.id = kCustomer;
        customer.name = QStringLiteral("星河科技");
        customer.address = QStringLiteral("北京市海淀区中关村大街15号");
        customer.lat = QStringLiteral("39.9834");
        customer.lng = QStringLiteral("116.3153");
        customer.ownerId = owner;
        customer.ownerName = QStringLiteral("孙销售");
        crm.setCustomers({customer});
        // The full record is set next to the list entry and takes its values from the same
        // customer object, so that the list and the detail screen cannot disagree.
        crm.setCustomerRecord(QJsonObject{{QStringLiteral("ID"), kCustomer},
                                          {QStringLiteral("Name"), customer.name},
                                          {QStringLiteral("Address"), customer.address},
                                          {QStringLiteral("Lat"), customer.lat},
                                          {QStringLiteral("Lng"), customer.lng},
                                          {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), owner},
                                                                                  {QStringLiteral("Name"), customer.ownerName}}}});
        // The dates, amount and customer are filled in so that the deal's head has values to show;
        // stage "2" is the start from which head_deal_stage_change moves to "4".
        CrmModel::Deal deal;
        deal.id = kDeal;
        deal.name = QStringLiteral("大单");
        deal.stage = QStringLiteral("2");
        deal.accountId = kCustomer;
        deal.accountName = customer.name;
        deal.discoverDate = QStringLiteral("2026-11-02");
        deal.expectedCloseDate = QStringLiteral("2027-01-15");
        deal.amountPlan = QStringLiteral("80000");
        deal.ownerId = owner;
        crm.setDeals({deal});
        crm.setPrivileges(CrmModel::Customers, grants(10, {1, 8, 9}));
        QJsonArray all;
        for (int i = 0; i < 14; ++i)
            all.append(QStringLiteral("1"));
        // These fourteen "1" entries belong to deal d9 alone, while setPrivileges above is given
        // an object kind without an id.
        crm.setObjectPrivileges(CrmModel::Deals, kDeal, all);
        last = runScript(name);
        // A fatal assertion leaves just this helper, not the test that called it, so the test's
        // later checks still run. last is assigned before it, so they and their messages read the
        // failed run and not an empty one.
        ASSERT_TRUE(last.succeeded()) << qPrintable(last.report());
    }
    // Written by runHeads, directly or by way of runContact. The tests that call runScript keep
    // their run in a local variable and leave this one untouched, so logs() tells nothing about
    // them.
    DriveRun last;

    // The contact scripts: 张三 (c1) of customer a7 as the heads' scripts
    // have it, at relation "3", editable by the salesperson; a camera that
    // sees a card.
    void runContact(const char* name)
    {
        // Mobile holds two numbers parted by a semicolon, and Phone has a dash.
        // contact_call_dialer checks that the dash is gone from the dialled number: 010-12345678
        // becomes 01012345678.
        crm.setContactRecord(QJsonObject{
            {QStringLiteral("ID"), QStringLiteral("c1")},
            {QStringLiteral("Name"), QStringLiteral("张三")},
            {QStringLiteral("Mobile"), QStringLiteral("13800000001;13900000002")},
            {QStringLiteral("Phone"), QStringLiteral("010-12345678")},
            {QStringLiteral("Relation"), QStringLiteral("3")},
            {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), platform.user(kUser).muid}, {QStringLiteral("Name"), QStringLiteral("孙销售")}}},
            {QStringLiteral("AccountID"), QJsonObject{{QStringLiteral("ID"), kCustomer}, {QStringLiteral("Name"), QStringLiteral("星河科技")}}}});
        crm.setPrivileges(CrmModel::Contacts, grants(10, {1}));
        crm.setCanScan(QStringLiteral("1"));
        // The camera is a folder with one picture in it. The folder is made first because
        // QImage::save does not create directories, and a failed save ends the helper before a
        // script starts.
        const QString folder = CrmTest::dataFolder() + QStringLiteral("/camera");
        QDir().mkpath(folder);
        QImage card(600, 360, QImage::Format_RGB32);
        card.fill(QColor(QStringLiteral("#dde8f5")));
        ASSERT_TRUE(card.save(folder + QStringLiteral("/card.png")));
        runner.setCameraFolder(folder);
        runner.setEnvironment(QStringLiteral("CRM_CAN_SEND_TEXT"), QStringLiteral("1"));
        // Comes last because runHeads starts the script: the contact, its rights, the camera and
        // the environment have to be in place by then. It also seeds customer a7, which the
        // contact's AccountID names.
        runHeads(name);
    }
    // Works on last and therefore gives an empty list before runHeads has run. The order is that
    // of the requests, and comparing the whole list checks their number too.
    QList<QJsonObject> logs(const char* path) const
    {
        QList<QJsonObject> params;
        for (const RecordedRequest& request : last.requestsTo(QString::fromLatin1(path)))
            params.append(CrmModel::paramOf(request));
        return params;
    }

    // Declared ahead of the models and the runner, so it is destroyed after them. runner is bound
    // to this object, and SetUp installs the models on it.
    FakeBackend backend;
    AccountPlatformModel platform;
    // Takes platform in its constructor, so platform has to stay declared above it; the same goes
    // for profileAndNotices.
    CrmModel crm{platform};
    ProfileAndNotices profileAndNotices{platform};
    ImModel im;
    DriveRunner runner{backend};
};

// The rights are set for customers in general, with entries 1, 8 and 9 granted. What the screens
// make of them is judged by the script; the test adds that the first summary was asked for a7.
TEST_F(DetailDrive, customer_rights_contacts)
{
    crm.setPrivileges(CrmModel::Customers, grants(10, {1, 8, 9}));
    const DriveRun run = runScript("customer_rights_contacts");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> summaries = run.requestsTo(QStringLiteral("/rest/tarnAccount/summary"));
    // Guards the first() below, which must not be called on an empty list.
    ASSERT_FALSE(summaries.isEmpty()) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(summaries.first()).value(QStringLiteral("ID")).toString(), kCustomer);
}

// Entries 1 and 13 of fourteen are granted and the rest withheld. The refusal is judged by the
// script; the request check proves that the deal's screen was opened at all.
TEST_F(DetailDrive, deal_rights_refused)
{
    crm.setPrivileges(CrmModel::Deals, grants(14, {1, 13}));
    const DriveRun run = runScript("deal_rights_refused");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_FALSE(run.requestsTo(QStringLiteral("/rest/tarnOpportunity/summary")).isEmpty()) << qPrintable(run.report());
}

TEST_F(DetailDrive, customer_records_pages)
{
    const QString summary = QStringLiteral("/rest/tarnAccount/summary");
    // Both counts start at -1. If neither signal came, the difference would be 0, and the check
    // for 2 would fail.
    qsizetype beforeTap = -1;
    qsizetype afterTap = -1;
    // The handlers count on the backend while the script is still running, as the finished run
    // could not tell which summaries came before the tap. They are registered before runScript and
    // write to locals of this test.
    runner.onSignal(QStringLiteral("scrolled"), [&] { beforeTap = backend.requestsTo(summary).size(); });
    runner.onSignal(QStringLiteral("reloaded"), [&] { afterTap = backend.requestsTo(summary).size(); });
    const DriveRun run = runScript("customer_records_pages");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> pages = run.requestsTo(QString::fromLatin1(CrmModel::kRecordPagePath));
    ASSERT_FALSE(pages.isEmpty()) << qPrintable(run.report());
    // The first page comes with the summary, so the first request to the paging path is already
    // for page 2. The value is read as a string; a JSON number would give an empty text and fail.
    EXPECT_EQ(CrmModel::paramOf(pages.first()).value(QStringLiteral("page")).toString(), "2");
    // The status-bar tap asks for the summary twice, as the pull-down and directly.
    EXPECT_EQ(afterTap - beforeTap, 2);
}

// Follows the path from SetUp's customer dynamic to the deal it names: the switch to the dynamics,
// then a tap on the item "大单0".
TEST_F(DetailDrive, customer_dynamics_open_deal)
{
    const DriveRun run = runScript("customer_dynamics_open_deal");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> summaries = run.requestsTo(QStringLiteral("/rest/tarnAccount/summary"));
    // Collects the type of each summary request, as the records' summary comes before that of the
    // dynamics. The check asks that "2" occurs, wherever in the order.
    QStringList types;
    for (const RecordedRequest& request : summaries)
        types.append(CrmModel::paramOf(request).value(QStringLiteral("type")).toString());
    EXPECT_TRUE(types.contains(QStringLiteral("2"))) << qPrintable(types.join(u','));
    const QList<RecordedRequest> deal = run.requestsTo(QStringLiteral("/rest/tarnOpportunity/summary"));
    ASSERT_FALSE(deal.isEmpty()) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(deal.first()).value(QStringLiteral("ID")).toString(), kDeal);
}

// Rests on the check-in that SetUp scripted for c1. No request is checked here; the script's own
// steps decide.
TEST_F(DetailDrive, contact_dynamics_map)
{
    const DriveRun run = runScript("contact_dynamics_map");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

// The params of the requests a row script sent to `path`, in order.
QList<QJsonObject> paramsTo(const DriveRun& run, const char* path)
{
    // The counterpart of logs() for a run held by the test itself and not in last.
    QList<QJsonObject> params;
    for (const RecordedRequest& request : run.requestsTo(QString::fromLatin1(path)))
        params.append(CrmModel::paramOf(request));
    return params;
}

// Likes x1, the colleague's record. Comparing the complete object also rules out further params,
// and the size check rules out a second request.
TEST_F(DetailDrive, rows_like)
{
    useRowRecords();
    const DriveRun run = runScript("rows_like");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> likes = paramsTo(run, CrmModel::kRecordLikePath);
    ASSERT_EQ(likes.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(likes.first(), (QJsonObject{{QStringLiteral("ID"), QStringLiteral("x1")}, {QStringLiteral("cancel"), QStringLiteral("0")}}));
}

// The complete comparison matters here: a plain comment on x1 carries no toComment, which is what
// tells it from the answer in rows_answer.
TEST_F(DetailDrive, rows_comment)
{
    useRowRecords();
    const DriveRun run = runScript("rows_comment");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> sent = paramsTo(run, CrmModel::kRecordCommentPath);
    ASSERT_EQ(sent.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(sent.first(), (QJsonObject{{QStringLiteral("ID"), QStringLiteral("x1")}, {QStringLiteral("content"), QStringLiteral("好")}}));
}

// An answer goes to the same path as a comment; toComment names the comment it replies to, here
// the colleague's xc2.
TEST_F(DetailDrive, rows_answer)
{
    useRowRecords();
    const DriveRun run = runScript("rows_answer");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> sent = paramsTo(run, CrmModel::kRecordCommentPath);
    ASSERT_EQ(sent.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(sent.first().value(QStringLiteral("toComment")).toString(), "xc2");
}

// The expected list has one entry, so the comparison covers the number of requests, the id xc1 and
// the absence of other params in one go.
TEST_F(DetailDrive, rows_delete_comment)
{
    useRowRecords();
    const DriveRun run = runScript("rows_delete_comment");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> expected{QJsonObject{{QStringLiteral("ID"), QStringLiteral("xc1")}}};
    EXPECT_EQ(paramsTo(run, CrmModel::kRecordDeleteCommentPath), expected);
}

// x2 can be chosen because its CanDel is "1". x1 belongs to the colleague and has "0".
TEST_F(DetailDrive, rows_delete_record)
{
    useRowRecords();
    const DriveRun run = runScript("rows_delete_record");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> expected{QJsonObject{{QStringLiteral("ID"), QStringLiteral("x2")}}};
    EXPECT_EQ(paramsTo(run, CrmModel::kRecordDeletePath), expected);
}

// The like is given on the record's own screen and not in the row; it has to reach the same path,
// once.
TEST_F(DetailDrive, rows_record_detail_like)
{
    useRowRecords();
    const DriveRun run = runScript("rows_record_detail_like");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(paramsTo(run, CrmModel::kRecordLikePath).size(), 1) << qPrintable(run.report());
}

// Uses the deal d9 that useRowRecords set to status "2". The run has to succeed without a like
// being sent.
TEST_F(DetailDrive, rows_stalled_deal)
{
    useRowRecords();
    const DriveRun run = runScript("rows_stalled_deal");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(paramsTo(run, CrmModel::kRecordLikePath).isEmpty());
}
TEST_F(DetailDrive, head_customer_tabs) { runHeads("head_customer_tabs"); }

// One request is asked for exactly, so a check-in sent twice fails as well.
TEST_F(DetailDrive, head_customer_check_in)
{
    runHeads("head_customer_check_in");
    const QList<RecordedRequest> signs = last.requestsTo(QString::fromLatin1(CrmModel::kSignPath));
    ASSERT_EQ(signs.size(), 1) << qPrintable(last.report());
    EXPECT_EQ(CrmModel::paramOf(signs.first()).value(QStringLiteral("ID")).toString(), kCustomer);
}

// Checks the record held by the model and not the request, so the save has to arrive and be
// applied: 星河科技 becomes 星河科技集团.
TEST_F(DetailDrive, head_customer_edit)
{
    runHeads("head_customer_edit");
    EXPECT_EQ(crm.customerRecord(kCustomer).value(QStringLiteral("Name")).toString(), QStringLiteral("星河科技集团"));
}

TEST_F(DetailDrive, head_customer_badge_to_deal) { runHeads("head_customer_badge_to_deal"); }

// runHeads starts the deal at stage "2". The request has to name "4", and the model has to have
// taken it over.
TEST_F(DetailDrive, head_deal_stage_change)
{
    runHeads("head_deal_stage_change");
    const QList<RecordedRequest> changes = last.requestsTo(QString::fromLatin1(CrmModel::kModifyStagePath));
    ASSERT_EQ(changes.size(), 1) << qPrintable(last.report());
    EXPECT_EQ(CrmModel::paramOf(changes.first()).value(QStringLiteral("stage")).toString(), QStringLiteral("4"));
    EXPECT_EQ(crm.deals().first().stage, QStringLiteral("4"));
}

// Reaches the won step without a request to the stage path; a plain stage change as in the test
// above would send one.
TEST_F(DetailDrive, head_deal_won)
{
    runHeads("head_deal_won");
    EXPECT_TRUE(last.requestsTo(QString::fromLatin1(CrmModel::kModifyStagePath)).isEmpty());
}

// Each of the three steps has a path of its own and is sent once. The order shows in the end
// state: "3" is a voided deal, so voiding was the last to take effect.
TEST_F(DetailDrive, head_deal_stall_restart_void)
{
    runHeads("head_deal_stall_restart_void");
    EXPECT_EQ(last.requestsTo(QString::fromLatin1(CrmModel::kSuspendPath)).size(), 1);
    EXPECT_EQ(last.requestsTo(QString::fromLatin1(CrmModel::kResumePath)).size(), 1);
    EXPECT_EQ(last.requestsTo(QString::fromLatin1(CrmModel::kDisablePath)).size(), 1);
    EXPECT_EQ(crm.dealStatus(kDeal), QStringLiteral("3"));
}

TEST_F(DetailDrive, head_deal_customer_back) { runHeads("head_deal_customer_back"); }

// Two effects of one call are checked: the address handed to the system, with the dash removed,
// and the call logged for c1. Opened from the contact, the log names no deal.
TEST_F(DetailDrive, contact_call_dialer)
{
    runContact("contact_call_dialer");
    EXPECT_TRUE(last.output.contains(QStringLiteral("opened: tel://01012345678"))) << qPrintable(last.output);
    EXPECT_EQ(logs(CrmModel::kContactCallPath), (QList<QJsonObject>{QJsonObject{{"ID", "c1"}}}));
}

// The other way to call leaves the same log entry as the dialer: c1 alone.
TEST_F(DetailDrive, contact_call_tootle)
{
    runContact("contact_call_tootle");
    EXPECT_EQ(logs(CrmModel::kContactCallPath), (QList<QJsonObject>{QJsonObject{{"ID", "c1"}}}));
}

// Needs the environment variable that runContact sets to "1" before the run. The text is logged on
// a path of its own.
TEST_F(DetailDrive, contact_text_sent)
{
    runContact("contact_text_sent");
    EXPECT_EQ(logs(CrmModel::kContactTextPath), (QList<QJsonObject>{QJsonObject{{"ID", "c1"}}}));
}

TEST_F(DetailDrive, contact_edit_save)
{
    runContact("contact_edit_save");
    EXPECT_EQ(crm.contactRecord(QStringLiteral("c1")).value(QStringLiteral("Name")).toString(), QStringLiteral("张三丰"));
}

// The saved contact sits under "data", and its AccountID is the bare id "a7", whereas a contact
// record read from the model carries an object with ID and Name.
TEST_F(DetailDrive, contact_customer_new_contact)
{
    runContact("contact_customer_new_contact");
    const QList<QJsonObject> saves = logs(CrmModel::kContactSavePath);
    ASSERT_EQ(saves.size(), 1) << qPrintable(last.report());
    EXPECT_EQ(saves.first().value("data").toObject().value("AccountID").toString(), kCustomer);
}

// The scan takes its picture from the folder runContact filled with card.png, and one picture must
// lead to one scan request.
TEST_F(DetailDrive, deal_card_new_contact)
{
    runContact("deal_card_new_contact");
    EXPECT_EQ(last.requestsTo(QString::fromLatin1(CrmModel::kCardScanPath)).size(), 1);
}

// Called from the deal's screen, the log has the deal's id as opportunityID besides the contact's;
// contact_call_dialer shows the same path without it.
TEST_F(DetailDrive, deal_contact_call)
{
    runContact("deal_contact_call");
    EXPECT_EQ(logs(CrmModel::kContactCallPath), (QList<QJsonObject>{QJsonObject{{"ID", "c1"}, {"opportunityID", kDeal}}}));
}

} // namespace
