// The walk's acts, checks and sweeps (walk/DemoWalkTest.h).
#include "walk/DemoWalkTest.h"

#include "FakeBackend.h"
#include "kits/homefeed/ZQHomeRequest.h"
#include "records/CRMUser.h"
#include "records/ZQBriefingListRequestModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <random>
#include <string_view>

namespace demo_walk {

namespace {

// Acts as three accounts against the demo service, keeps its own model of what those acts must
// have changed, and compares the service's replies with it. walk() starts the service, signs the
// accounts in and takes the steps; act() hands each step to one method, which typically reads the
// figures before, writes, updates the model and reads back. Sweeps compare whole sets of replies
// with each other. The choices come from one seeded generator, so an added or dropped draw changes
// the steps that follow it.
QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// Reads an amount as the client shows it: "￥1,500 元" loses the comma and both signs, then the
// space left at the end, and gives 1500. Text that is not a number gives 0.
double amountOf(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char(',')).remove(QStringLiteral("￥")).remove(QStringLiteral("元"));
    return plain.trimmed().toDouble();
}

// Where two texts part, with some of each around it.
std::string parting(const QString& a, const QString& b)
{
    // Index of the first difference, or the shorter length when one text begins the other. The
    // excerpt starts up to 80 characters earlier: texts that part at 300 are shown from 220, 200
    // characters each. The first 60 characters go in front because a sweep's lines begin with the
    // phone and path that tell which read it was.
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a.at(at) == b.at(at))
        ++at;
    const qsizetype from = qMax<qsizetype>(0, at - 80);
    return (a.left(60) + QStringLiteral(" … ") + a.mid(from, 200) + QStringLiteral("\n  against … ") + b.mid(from, 200)).toStdString();
}

// Reads that carry the moment they were answered, not what the store holds.
void dropVolatile(QJsonValue& value)
{
    // Walks down through objects and arrays and takes the key out at each depth. Reading a member
    // or element gives a copy, so the cleaned copy has to be written back; without that, only the
    // outermost object would change. Plain values are left as they are.
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        // Taken out before the loop, since removing a key while iterating would upset the
        // iterator.
        object.remove(QStringLiteral("timestamp"));
        for (auto it = object.begin(); it != object.end(); ++it) {
            QJsonValue inner = it.value();
            dropVolatile(inner);
            it.value() = inner;
        }
        value = object;
    } else if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            QJsonValue inner = array.at(i);
            dropVolatile(inner);
            array.replace(i, inner);
        }
        value = array;
    }
}

} // namespace

// The failures `run` reports, caught instead of failing the test (`run`
// is handed them as they come).
QStringList failuresOf(const std::function<void(const ::testing::TestPartResultArray&)>& run)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                            &results);
        // The reporter lives just for this block: its destructor puts the former one back, so that
        // failures reported afterwards count for the test again. It intercepts the current thread
        // only, so a failure reported on another thread is not collected here.
        run(results);
    }
    // Copied into strings because the result array ends with this function. Parts that did not
    // fail are left out.
    QStringList messages;
    for (int i = 0; i < results.size(); ++i)
        if (results.GetTestPartResult(i).failed())
            messages.append(QString::fromUtf8(results.GetTestPartResult(i).message()));
    return messages;
}

// An unset or empty variable keeps the member's default. The step count is held to at least 1, so
// "0" or a text that is no number still takes one step; such a text as the seed gives 0. The
// generator is seeded last, once the environment has had its say.
void DemoWalk::SetUp()
{
    DemoService::SetUp();
    if (const QByteArray text = qgetenv("CRM_WALK_SEED"); !text.isEmpty())
        seed = text.toULongLong();
    if (const QByteArray text = qgetenv("CRM_WALK_STEPS"); !text.isEmpty())
        steps = qMax(1, text.toInt());
    random.seed(seed);
}

// One arg() call fills every place with its number, so %1 and %3 each appear twice: "seed 7 step
// 12 of 200 (CRM_WALK_SEED=7 CRM_WALK_STEPS=200)". The part in brackets can be set as the
// environment to repeat the walk, since SetUp reads those two variables.
std::string DemoWalk::where() const
{
    return QStringLiteral("seed %1 step %2 of %3 (CRM_WALK_SEED=%1 CRM_WALK_STEPS=%3)").arg(seed).arg(step).arg(steps).toStdString();
}

// Used for the first start and for restarts alike, so the service comes back with the same
// options. It is pointed at the clock file, which must therefore be written before the first call.
bool DemoWalk::startWalked()
{
    return startService({QStringLiteral("--clock"), clockPath(), QStringLiteral("--sms-interval"), QStringLiteral("0")});
}

// Hands back the answer unjudged, because some callers expect success and others a refusal. Use
// ask() where a refusal is a failure.
RawAnswer DemoWalk::write(const WalkAccount& who, const QByteArray& path, const QJsonObject& param) const
{
    return crm(path, who.token, param);
}

// A refusal is reported but does not stop the caller. Data that is no object becomes an empty one,
// and the client's record read from it then lacks its values, so need() names the missing keys
// too.
QJsonObject DemoWalk::ask(const WalkAccount& who, const QByteArray& path, const QJsonObject& param) const
{
    const RawAnswer answer = crm(path, who.token, param);
    EXPECT_EQ(answer.code(), 0) << where() << ' ' << path.constData() << ' ' << answer.body.constData();
    return crmData(answer).toObject();
}

// The messaging calls carry the account's company and token as form fields and answer with
// error_code instead of code. The list is taken by value, since the two fields are put in front of
// the caller's own.
QJsonValue DemoWalk::imAs(const WalkAccount& who, const QByteArray& command, QList<QPair<QString, QString>> fields) const
{
    fields.prepend({QStringLiteral("qz_id"), who.qzId});
    fields.prepend({QStringLiteral("access_token"), who.token});
    const RawAnswer answer = service.send("POST", "/rest/" + command, form(fields));
    EXPECT_EQ(answer.json().value(QStringLiteral("error_code")).toInt(), 0)
        << where() << ' ' << command.constData() << ' ' << answer.body.constData();
    return answer.json().value(QStringLiteral("data"));
}

QHash<QString, QJsonObject> DemoWalk::rows(const WalkAccount& who) const
{
    // Keyed by id as text. The id goes through a variant, so that 7 and "7" in the reply both
    // become the key "7"; toString() on a JSON number would give an empty string.
    QHash<QString, QJsonObject> shown;
    for (const QJsonValue& value : imAs(who, "im/im_init").toObject().value(QStringLiteral("recentlyList")).toArray())
        shown.insert(value.toObject().value(QStringLiteral("id")).toVariant().toString(), value.toObject());
    return shown;
}

// Asks for all rows at once, because customerList() expects the reply's count to equal the rows it
// holds. A request for a single page would fail that check as soon as there were more customers
// than fit on it.
QJsonObject DemoWalk::wholeCustomerList()
{
    return request<ZQCustomerParamer>([](ZQCustomerParamer& param) {
        param.setScope(QStringLiteral("7"));
        param.setRowsPerPage(QStringLiteral("-1"));
    });
}

QHash<QString, CustomerRow> DemoWalk::customerRows(const WalkAccount& who) const
{
    return customerList(ask(who, "/rest/tarnAccount/getList", wholeCustomerList()), at("/rest/tarnAccount/getList"));
}

// Reads page after page until one holds fewer than 10 rows: 23 deals take three pages, and 20
// deals take three as well, the last one empty. The limit of 60 pages ends the loop even if the
// pages never run short. The page's own size is tested, not the number of ids, since a repeated id
// would fold into one entry.
QHash<QString, DealRow> DemoWalk::dealRows(const WalkAccount& who) const
{
    QHash<QString, DealRow> listed;
    for (int page = 1; page <= 60; ++page) {
        const DealPage read = dealList(ask(who, "/rest/tarnOpportunity/getList", request<ZQBusinessListParamer>([&](auto& param) {
                                               param.setScope(QStringLiteral("7"));
                                               param.setPage(QString::number(page));
                                           })),
                                       at("/rest/tarnOpportunity/getList"));
        listed.insert(read.rows);
        if (read.size < 10)
            break;
    }
    return listed;
}

QJsonObject DemoWalk::noticeCount()
{
    return request<ZQTarnNoticeParamsModel>([](ZQTarnNoticeParamsModel& param) { param.setPage(1); });
}

QJsonObject DemoWalk::homeSummary(const QString& type)
{
    return request<ZQFrontPageParamModel>([&](ZQFrontPageParamModel& param) { param.setType(type); });
}

QJsonObject DemoWalk::recordsTab(const QString& id)
{
    return request<ZQDRInfoParamer>([&](ZQDRInfoParamer& param) {
        param.setType(QStringLiteral("1"));
        param.setID(id);
    });
}

QJsonObject DemoWalk::recordById(const QString& id)
{
    return request<ZQDRInfoParamer>([&](ZQDRInfoParamer& param) { param.setID(id); });
}

QJsonObject DemoWalk::byId(const QString& id)
{
    return request<ZQContactGetParamer>([&](ZQContactGetParamer& param) { param.setID(id); });
}

// Gives a pointer into the accounts, good only while that list is neither grown nor cleared. Null
// is an ordinary result: other people of the company show up as owners and peers without being one
// of the walk's accounts.
WalkAccount* DemoWalk::accountOf(const QString& member)
{
    for (WalkAccount& account : accounts)
        if (account.member == member)
            return &account;
    return nullptr;
}

// Compares what one account sees now with the model. It reads without writing, so it can follow
// any act once the model is up to date. Customers, deals and home figures are checked for each
// account, conversation rows only for colleagues.
void DemoWalk::checkView(const WalkAccount& who)
{
    SCOPED_TRACE(who.phone.toStdString());
    const QHash<QString, CustomerRow> customers = customerRows(who);
    for (const QString& id : who.customers) {
        EXPECT_TRUE(customers.contains(id)) << where() << ' ' << qPrintable(id);
        EXPECT_EQ(customers.value(id).name, customerNames.value(id)) << where();
    }
    for (auto row = customers.cbegin(); row != customers.cend(); ++row) {
        // The walk renames colleagues only, and it knows the current name of just those it acts
        // as. Customers of other owners are passed over.
        if (const WalkAccount* named = accountOf(row->ownerId); named && named->colleague) {
            EXPECT_EQ(row->ownerName, named->name) << where() << " owner of " << qPrintable(row.key());
        }
    }
    const QHash<QString, DealRow> listedDeals = dealRows(who);
    for (const QString& id : who.deals) {
        const WalkDeal& deal = deals[id];
        // Voided deals have been taken off this list, so each id left must be shown. A missing one
        // ends the whole view check, the home figures and rows below included.
        ASSERT_TRUE(listedDeals.contains(id)) << where() << ' ' << qPrintable(id);
        EXPECT_EQ(amountOf(listedDeals.value(id).paid), deal.paid) << where() << ' ' << qPrintable(id);
        EXPECT_EQ(listedDeals.value(id).name, deal.name) << where();
    }
    // The home's paid figure of each period is the count of its list.
    const HomeFigures home = homeFigures(ask(who, ZQHomeRequest::kSummaryPath, homeSummary(QStringLiteral("1"))),
                                         at(ZQHomeRequest::kSummaryPath));
    // Periods count from 0 here but from 1 in the list's time type. The home shows its count with
    // the unit attached, so a list that reports "12" must match "12笔".
    for (int period = 0; period < home.paidCounts.size() && period < 3; ++period) {
        const QJsonObject param = request<ZQBusinessListParamer>([&](auto& list) {
            list.setScope(QStringLiteral("7"));
            list.setStageType(QStringLiteral("3"));
            list.setTimeType(QString::number(period + 1));
            list.setSortAttr(QStringLiteral("DiscoverDate"));
            list.setRowsPerPage(QStringLiteral("500"));
        });
        const std::string read = at("/rest/tarnOpportunity/getList");
        EXPECT_EQ(need(dealList(ask(who, "/rest/tarnOpportunity/getList", param), read).totalCount, "totalCount", read)
                      + QStringLiteral("笔"),
                  home.paidCounts.at(period))
            << where() << " period " << period;
    }
    // The count fetched on its own must be the sum of the boxes on the home: boxes of 2, 0, 1 and
    // 4 call for 7 unread.
    int boxes = 0;
    for (const int count : home.boxes)
        boxes += count;
    EXPECT_EQ(unreadCount(ask(who, ZQHomeRequest::kNoticeCountPath, noticeCount()),
                          at(ZQHomeRequest::kNoticeCountPath)),
              boxes)
        << where();
    if (!who.colleague)
        return;
    // Conversation rows: one for each peer written to, named as the peer is now.
    const QHash<QString, QJsonObject> shown = rows(who);
    for (const QString& peer : who.peers)
        EXPECT_TRUE(shown.contains(peer)) << where() << " no row for " << qPrintable(peer);
    for (auto row = shown.cbegin(); row != shown.cend(); ++row) {
        // An account's row for itself is passed over, and so are peers whose names the model does
        // not follow.
        if (const WalkAccount* named = accountOf(row.key()); named && named->colleague && named != &who) {
            EXPECT_EQ(textOf(*row, "name"), named->name) << where() << " row " << qPrintable(row.key());
        }
        if (discussionNames.contains(row.key())) {
            EXPECT_EQ(textOf(*row, "name"), discussionNames.value(row.key())) << where() << " row " << qPrintable(row.key());
        }
    }
}

// Collects a fixed series of replies for each account as compact text, with the volatile keys
// removed. The order depends only on the accounts and the order in which they made things, so two
// sweeps with no act between them can be compared index by index. Each line starts with the phone,
// which tells whose read it was when parting() prints it.
QStringList DemoWalk::sweep()
{
    QStringList replies;
    for (const WalkAccount& who : accounts) {
        const QList<QPair<QByteArray, QJsonObject>> reads{
            {"/rest/tarnAccount/getList", wholeCustomerList()},
            {"/rest/tarnContact/getList", request<ZQContactListParamer>([](auto& param) { param.setScope(QStringLiteral("7")); })},
            {"/rest/tarnOpportunity/getList", request<ZQBusinessListParamer>([](auto& param) {
                 param.setScope(QStringLiteral("7"));
                 param.setRowsPerPage(QStringLiteral("500"));
             })},
            {ZQHomeRequest::kSummaryPath, homeSummary(QStringLiteral("1"))},
            {ZQHomeRequest::kSummaryPath, homeSummary(QStringLiteral("2"))},
            {ZQHomeRequest::kNoticeCountPath, noticeCount()},
            {"/rest/tarnUser/getAll", paramOf(ZQCompanyContactListParameter())},
            {"/rest/tarnUser/getTrace", request<ZQTraceListParams>([](auto& param) { param.setPage(QStringLiteral("1")); })},
            {ZQHomeRequest::kDynamicListPath, request<ZQRecordListParamer>([](auto& param) {
                 param.setType(QStringLiteral("1"));
                 param.setPage(QStringLiteral("1"));
             })},
            {"/rest/tarnOpportunity/getOptntyAnalysis",
             request<ZQBusinessStateAnalysisSectionParamsModel>([](auto& param) { param.setTimeType(1); })},
            {"/rest/tarnAccount/lifeCycleAnalysis", paramOf(ZQSaleAnalysisParamer())},
        };
        // Goes through crm() and not ask(), so the reply's code is not judged here. What matters
        // to a sweep is that the same read gives the same data twice.
        for (const auto& [path, param] : reads) {
            QJsonValue reply = crmData(crm(path, who.token, param));
            dropVolatile(reply);
            replies.append(who.phone + QLatin1Char(' ') + QString::fromLatin1(path) + QLatin1Char(' ')
                           + QString::fromUtf8(FakeBackend::compactJson(reply)));
        }
        // Reads by id come from what the walk made itself, in the order of making. A new read
        // added to the sweep should keep such a steady order, or the comparison by index will
        // report differences that are none.
        for (const QString& id : who.customers)
            for (const auto& [path, param] : {std::pair{QByteArray("/rest/tarnAccount/summary"), recordsTab(id)},
                                              std::pair{QByteArray("/rest/tarnAccount/profile"), byId(id)}}) {
                QJsonValue reply = crmData(crm(path, who.token, param));
                dropVolatile(reply);
                replies.append(who.phone + QLatin1Char(' ') + QString::fromLatin1(path) + id
                               + QString::fromUtf8(FakeBackend::compactJson(reply)));
            }
        for (const QString& id : who.records) {
            QJsonValue reply = crmData(crm("/rest/tarnRecord/get", who.token, recordById(id)));
            dropVolatile(reply);
            replies.append(who.phone + QStringLiteral(" record ") + id + QString::fromUtf8(FakeBackend::compactJson(reply)));
        }
        if (who.colleague) {
            QJsonValue reply = imAs(who, "im/im_init").toObject().value(QStringLiteral("recentlyList"));
            dropVolatile(reply);
            replies.append(who.phone + QStringLiteral(" rows ") + QString::fromUtf8(FakeBackend::compactJson(reply)));
        }
    }
    // The service's own address changes at a restart.
    return replies.replaceInStrings(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:\\d+")), QStringLiteral("127.0.0.1:PORT"));
}

// Two sweeps run with nothing between them, so a difference means that a read changed what a later
// read shows. After that each account's view is held against the model, which catches replies that
// are steady but wrong.
void DemoWalk::checkSweep()
{
    const QStringList first = sweep();
    const QStringList second = sweep();
    ASSERT_EQ(first.size(), second.size()) << where();
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both replies in full;
    // parting() shows only the stretch around the difference.
    for (qsizetype i = 0; i < first.size(); ++i)
        EXPECT_TRUE(first.at(i) == second.at(i)) << where() << " a read changed a later reply: " << parting(first.at(i), second.at(i));
    for (WalkAccount& who : accounts)
        checkView(who);
}

// Goes by place in the list: the first account leads the second, and nobody else leads anyone.
// Addresses are compared, so both arguments must be elements of the accounts; a copy of an account
// would never match.
bool DemoWalk::isManagerOf(const WalkAccount& above, const WalkAccount& below) const
{
    return &above == &accounts.at(0) && &below == &accounts.at(1);
}

// Within one company an account may open its own objects and those of the person it leads. So the
// first account may open the second's, the second may not open the first's, and the newcomer's
// company is apart from both.
bool DemoWalk::mayOpen(const WalkAccount& viewer, const WalkAccount& owner) const
{
    return viewer.qzId == owner.qzId && (&viewer == &owner || isManagerOf(viewer, owner));
}

// A row counts when its first clickable part is the actor, its second the object, its text
// contains the verb and its time is the current minute. The clock must therefore not have moved
// since the act. An older row with the same verb on the same object does not pass for the new one
// once the minute differs.
bool DemoWalk::holdsAct(const Rows& rows, const WalkAccount& by, const QString& object, const QString& verb) const
{
    const QString when = clock.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    for (const auto& row : rows) {
        const auto parts = recordsOf<WXClickModel>(row->Detail());
        if (parts.size() >= 2 && parts.at(0)->ID() == by.member && parts.at(1)->ID() == object && shownText(*row).contains(verb)
            && row->Time() && row->Time()->DetailTime() == when)
            return true;
    }
    return false;
}

// Same request as recordsTab(), but with type 2: the summary then carries the object's dynamics
// and not its written records.
DemoWalk::Rows DemoWalk::objectDynamics(const WalkAccount& who, const QByteArray& summaryPath, const QString& id) const
{
    const QJsonObject page = request<ZQDRInfoParamer>([&](ZQDRInfoParamer& param) {
        param.setType(QStringLiteral("2"));
        param.setID(id);
    });
    return summaryTimeline(ask(who, summaryPath, page), at(summaryPath));
}

// Asks for the first 25 rows only, so it is meant to be read straight after the act it looks for.
DemoWalk::Rows DemoWalk::ownDynamics(const WalkAccount& who) const
{
    const QJsonObject ownPage = request<ZQRecordListParamer>([](ZQRecordListParamer& param) {
        param.setType(QStringLiteral("2"));
        param.setRowsPerPage(QStringLiteral("25"));
        param.setPage(QStringLiteral("1"));
    });
    return timeline(ask(who, ZQHomeRequest::kDynamicListPath, ownPage), at(ZQHomeRequest::kDynamicListPath));
}

// The same path that gives the home figures, asked with type 2 for its dynamics. A reply without
// records is reported by need(), which then hands back an empty record, so the list after it can
// still be read.
DemoWalk::Rows DemoWalk::homeDynamics(const WalkAccount& who) const
{
    const std::string read = at(ZQHomeRequest::kSummaryPath);
    const auto home = readAs<ZQHomeDRInfoResult>(ask(who, ZQHomeRequest::kSummaryPath, homeSummary(QStringLiteral("2"))));
    return needList<ZQCustomRecordModel>(need(home->records(), "records", read)->list(), "records.list", read);
}

// Looks for the act's row in three places: the object's page, the actor's own list, and the homes.
// The page may belong to another object: a comment is an act on a record but is looked for on the
// page of the record's customer. An empty path leaves the page out.
void DemoWalk::checkActRows(const WalkAccount& by, const QString& object, const QString& verb, const QByteArray& summaryPath, const QString& pageId)
{
    if (!checks.dynamics)
        return;
    const std::string what = where() + ' ' + verb.toStdString() + ' ' + object.toStdString();
    if (!summaryPath.isEmpty()) {
        EXPECT_TRUE(holdsAct(objectDynamics(by, summaryPath, pageId), by, object, verb)) << what << " not on the object's 动态";
    }
    EXPECT_TRUE(holdsAct(ownDynamics(by), by, object, verb)) << what << " not in 我的动态 of " << qPrintable(by.phone);
    for (const WalkAccount& other : accounts) {
        // An act shows on the home of the actor and of whoever leads the actor. An act of the
        // second account must be on the first two homes and not on the newcomer's; one of the
        // first account must be on its own home alone.
        const bool reached = &other == &by || isManagerOf(other, by);
        EXPECT_EQ(holdsAct(homeDynamics(other), by, object, verb), reached)
            << what << (reached ? " missing from" : " shown on") << " the home of " << qPrintable(other.phone);
    }
}

// Tries an object as each account but its owner. Where mayOpen() agrees, the reads must succeed
// and the list must show the object; where it does not, the reads and a write must be refused and
// the list must not name it.
void DemoWalk::checkReach(Kind kind, const QString& id, const WalkAccount& owner)
{
    if (!checks.refusals)
        return;
    for (const WalkAccount& other : accounts) {
        // With the newcomer's checks switched off, accounts outside the demo company are left out,
        // which leaves the two colleagues.
        if (&other == &owner || (!checks.newcomer && !other.colleague))
            continue;
        const bool may = mayOpen(other, owner);
        const std::string what = where() + ' ' + qPrintable(other.phone) + (may ? " may open " : " may not open ") + qPrintable(id);
        QList<QPair<QByteArray, QJsonObject>> reads;
        if (kind == Kind::Customer)
            reads = {{"/rest/tarnAccount/get", byId(id)}, {"/rest/tarnAccount/summary", recordsTab(id)},
                     {"/rest/tarnAccount/getContacts", byId(id)}};
        else if (kind == Kind::Deal)
            reads = {{"/rest/tarnOpportunity/get", byId(id)}, {"/rest/tarnOpportunity/summary", recordsTab(id)},
                     {"/rest/tarnPayment/getList", QJsonObject{{QStringLiteral("opportunityID"), id}}}};
        else
            reads = {{"/rest/tarnContact/get", byId(id)}, {"/rest/tarnContact/summary", recordsTab(id)}};
        for (const auto& [path, param] : reads) {
            const RawAnswer answer = crm(path, other.token, param);
            if (may) {
                EXPECT_EQ(answer.code(), 0) << what << ' ' << path.constData() << ' ' << answer.body.constData();
            } else {
                EXPECT_NE(answer.code(), 0) << what << ' ' << path.constData() << ' ' << answer.body.constData();
            }
        }
        // Contacts have no such list check here: they are tested through their reads and the write
        // alone.
        if (kind == Kind::Customer) {
            EXPECT_EQ(customerRows(other).contains(id), may) << what << " (customer list)";
        } else if (kind == Kind::Deal) {
            EXPECT_EQ(dealRows(other).contains(id), may) << what << " (deal list)";
        }
        if (may)
            continue;
        // A write of someone the chart keeps out: a rename through the form.
        RawAnswer refused;
        // The rename uses the same save calls as the owner's edits. The names in the model are not
        // touched, so if one did go through, the owner's next view or edit check would find the
        // foreign name as well.
        if (kind == Kind::Customer) {
            auto trespass = std::make_shared<ZQCustomerPostModel>();
            trespass->setID(id);
            trespass->setName(QStringLiteral("越权改名"));
            refused = saveCustomer(other, trespass);
        } else if (kind == Kind::Deal) {
            auto trespass = std::make_shared<ZQBusinessIntroSaveParamer>();
            trespass->setID(id);
            trespass->setName(QStringLiteral("越权改名"));
            trespass->setAccountID(deals.value(id).customer);
            refused = saveDeal(other, trespass);
        } else {
            auto trespass = std::make_shared<ZQNewContactSaveResult>();
            trespass->setID(id);
            trespass->setName(QStringLiteral("越权改名"));
            trespass->setAccountID(contactCustomers.value(id));
            refused = saveContact(other, trespass);
        }
        EXPECT_NE(refused.code(), 0) << what << " yet its write passed: " << refused.body.constData();
    }
}

// The deals in the model must be up to date before this is called. Example: a deal of 5000 at
// stage 2 with 1500 paid and a won deal of 3000 paid in full give a count of 2, 3000 won and 4500
// paid, since money paid counts at any stage but an amount only once won.
void DemoWalk::checkHead(const WalkAccount& owner, const QString& customer)
{
    const std::string read = at("/rest/tarnAccount/summary");
    const auto head = readAs<ZQDRInfoResult>(ask(owner, "/rest/tarnAccount/summary", recordsTab(customer)));
    const HeadFigures expected = headFigures(deals, customer);
    EXPECT_EQ(need(head->opportunityCount(), "opportunityCount", read).toInt(), expected.count) << where() << ' ' << qPrintable(customer);
    EXPECT_EQ(amountOf(need(head->totalAmount(), "totalAmount", read)), expected.won) << where() << ' ' << qPrintable(customer);
    EXPECT_EQ(amountOf(need(head->paymentAmount(), "paymentAmount", read)), expected.paid) << where() << ' ' << qPrintable(customer);
}

// The paid total of each period as the home shows it, in the reply's order. paidInPeriod() works
// by the same order: month, quarter, year.
QList<double> DemoWalk::homePaid(const WalkAccount& who) const
{
    const std::string read = at(ZQHomeRequest::kSummaryPath);
    const auto home = readAs<ZQHomeDRInfoResult>(ask(who, ZQHomeRequest::kSummaryPath, homeSummary(QStringLiteral("1"))));
    QList<double> paid;
    for (const auto& period : needList<ZQOpportunitySummaryModel>(home->opportunitySummary(), "opportunitySummary", read))
        paid.append(amountOf(need(need(period->paid(), "paid", read)->totalAmountPlan(), "paid.totalAmountPlan", read)));
    return paid;
}

// The homes whose totals include this account's deals: its own first, then that of whoever leads
// it. The second account gives two homes, the first one only its own. The pointers refer to the
// accounts themselves, so the account passed in must be one of them.
QList<const WalkAccount*> DemoWalk::homesCounting(const WalkAccount& who) const
{
    QList<const WalkAccount*> homes{&who};
    for (const WalkAccount& other : accounts)
        if (isManagerOf(other, who))
            homes.append(&other);
    return homes;
}

// One list of totals per home, in the order of the homes given. checkHomesPaid() pairs the
// readings by that order, so the same list must be used before and after the write.
QList<QList<double>> DemoWalk::homesPaid(const QList<const WalkAccount*>& homes) const
{
    QList<QList<double>> paid;
    for (const WalkAccount* home : homes)
        paid.append(homePaid(*home));
    return paid;
}

double DemoWalk::paidInPeriod(const WalkDeal& deal, int period) const
{
    const QDate today = clock.date();
    // First day of the month, the quarter or the year. For June, (6 - 1) / 3 * 3 + 1 = 4, so the
    // quarter starts in April; for July, 6 / 3 * 3 + 1 = 7. The walk starts on 30 June, so a
    // payment of that day still counts in all three periods, but from 1 July only in the year.
    const QDate first = period == 0 ? QDate(today.year(), today.month(), 1)
                        : period == 1 ? QDate(today.year(), (today.month() - 1) / 3 * 3 + 1, 1)
                                      : QDate(today.year(), 1, 1);
    double paid = 0;
    for (const auto& [day, amount] : deal.payments)
        paid += day >= first && day <= today ? amount : 0;
    return paid;
}

// Compares differences, not totals, so payments the model knows nothing of cancel out. The earlier
// reading must have been taken before the write and on the same clock day, because a new day can
// move a period's start. Periods present in one reading only are not compared.
void DemoWalk::checkHomesPaid(const QList<const WalkAccount*>& homes, const QList<QList<double>>& before, const std::function<double(int)>& change)
{
    const QList<QList<double>> after = homesPaid(homes);
    for (qsizetype home = 0; home < homes.size(); ++home)
        for (int period = 0; period < int(qMin(before.at(home).size(), after.at(home).size())); ++period) {
            EXPECT_DOUBLE_EQ(after.at(home).at(period), before.at(home).at(period) + change(period))
                << where() << " the home's paid total of period " << period << " of " << qPrintable(homes.at(home)->phone);
        }
}

// The day's briefing figures by their key, for the date the clock shows now. An account outside
// the demo company gets an empty map without a request. The readings of a pair must fall on the
// same clock day.
DemoWalk::DayCounts DemoWalk::dayCounts(const WalkAccount& who) const
{
    DayCounts counts;
    if (!who.colleague)
        return counts;
    ZQBriefingListRequestModel figures;
    auto option = std::make_shared<ZQBriefingListRequestTimeModel>();
    option->setTimeType(QStringLiteral("day"));
    option->setTimePeriod(clock.date().toString(Qt::ISODate));
    figures.setOption(option);
    const QJsonObject reply = ask(who, "/rest/tarnBriefing/getMyBriefing", paramOf(figures));
    const auto day = readAs<ZQDataSummaryResultModel>(reply);
    const std::string read = at("/rest/tarnBriefing/getMyBriefing");
    // The record's properties are read by name, so a key that the record does not declare gives an
    // invalid value, which need() reports.
    for (const char* key : {"AccountInc", "AccountVisit", "OpportunityInc", "OpportunityProcess", "OpportunityWin", "OpportunityLose",
                            "ContactInc", "ContactRe", "RecordNum", "TrendsNum"})
        counts.insert(QLatin1String(key), need(day->property(key), key, read).toInt());
    return counts;
}

// A figure not named in the change must stay as it was. A new customer passes AccountInc 1, which
// means one more customer, one more dynamic and the rest unchanged. Figures named as loose are not
// compared, for acts whose effect depends on what happened earlier that day.
void DemoWalk::checkDay(const WalkAccount& who, const DayCounts& before, DayCounts change, const QStringList& loose)
{
    if (!who.colleague)
        return;
    // Each act checked here leaves one dynamic, so that is assumed unless the caller says
    // otherwise.
    change.insert(QStringLiteral("TrendsNum"), change.value(QStringLiteral("TrendsNum"), 1));
    const DayCounts after = dayCounts(who);
    for (auto count = before.cbegin(); count != before.cend(); ++count)
        if (!loose.contains(count.key())) {
            EXPECT_EQ(after.value(count.key()), count.value() + change.value(count.key()))
                << where() << " the day's " << qPrintable(count.key()) << " of " << qPrintable(who.phone);
        }
}

// Draws again until a colleague comes up, which needs at least one among the accounts or it would
// not end. How many draws it takes differs from call to call but is fixed by the seed.
WalkAccount& DemoWalk::aColleague()
{
    for (;;) {
        WalkAccount& who = anyone();
        if (who.colleague)
            return who;
    }
}

// Leaves the judging of the answer to the caller, since the same call serves the owner's saves and
// the writes that must be refused.
RawAnswer DemoWalk::saveCustomer(const WalkAccount& who, const std::shared_ptr<ZQCustomerPostModel>& post) const
{
    ZQCustomerSaveRequestModel save;
    save.setData(post);
    return write(who, "/rest/tarnAccount/save", paramOf(save));
}

std::shared_ptr<ZQCustomerRequestModel> DemoWalk::customer(const WalkAccount& who, const QString& id) const
{
    return readAs<ZQCustomerRequestModel>(ask(who, "/rest/tarnAccount/get", byId(id)));
}

// Saves a customer, enters it in the model and looks for it in each place it should appear. Other
// acts fall back on this one when their account has no customer yet.
void DemoWalk::createCustomer(WalkAccount& who)
{
    const QString name = fresh("漫步客户");
    const QString site = QStringLiteral("www.%1.example").arg(serial);
    auto post = std::make_shared<ZQCustomerPostModel>();
    post->setName(name);
    post->setWebSite(site);
    post->setOwnerID(who.member);
    // Taken before the save, because only the difference between the two readings can be checked.
    const DayCounts day = dayCounts(who);
    const RawAnswer saved = saveCustomer(who, post);
    ASSERT_EQ(saved.code(), 0) << where() << saved.body.constData();
    checkDay(who, day, {{QStringLiteral("AccountInc"), 1}});
    const QString id = need(readAs<ZQCustomerRequestModel>(crmData(saved))->ID(), "ID", at("/rest/tarnAccount/save"));
    ASSERT_FALSE(id.isEmpty()) << where();
    // Entered in the model before the checks below, which read it. The web site is kept so that an
    // edit that leaves it out can be shown to have left it alone.
    who.customers.append(id);
    customerNames.insert(id, name);
    customerSites.insert(id, site);
    const auto shown = customer(who, id);
    EXPECT_EQ(need(shown->Name(), "Name", at("/rest/tarnAccount/get")), name) << where();
    EXPECT_EQ(need(need(shown->OwnerID(), "OwnerID", at("/rest/tarnAccount/get"))->ID(), "OwnerID.ID", at("/rest/tarnAccount/get")),
              who.member)
        << where();
    EXPECT_TRUE(customerRows(who).contains(id)) << where();
    checkReach(Kind::Customer, id, who);
    checkActRows(who, id, QStringLiteral("新建了客户"), "/rest/tarnAccount/summary", id);
    checkHead(who, id);
}

// Renames one of the account's customers, chosen at random, then proves that the name changed and
// the web site did not. With no customer to edit it makes one instead, and the step still counts
// as an edit.
void DemoWalk::editCustomer(WalkAccount& who)
{
    if (who.customers.isEmpty())
        return createCustomer(who);
    const QString id = who.customers.at(pick(int(who.customers.size())));
    // The form sends back what it read, with the name changed (its
    // participants go as their ids); or only the fields changed go, as
    // a screen that edits one field saves: those not sent stay as they were.
    const auto read = customer(who, id);
    const QString name = fresh("改名客户");
    auto post = std::make_shared<ZQCustomerPostModel>();
    // Both ways of saving are tried. The full form copies what was just read into the post; the
    // short one sends the id, name and owner alone. The later check of the web site matters for
    // the short one, where that field is missing from the request.
    if (chance(50)) {
        ZQRecord::assignFields(*read, *post);
        post->setRelUsers(nullptr);
    } else {
        post->setID(id);
    }
    post->setName(name);
    post->setOwnerID(who.member);
    ASSERT_EQ(saveCustomer(who, post).code(), 0) << where();
    customerNames.insert(id, name);
    if (checks.refusals) {
        // Someone who may not see it cannot rename it: the newcomer, or the salesperson for her manager's.
        for (const WalkAccount& other : accounts)
            if (other.qzId != who.qzId || (who.member == QLatin1String("501") && other.member == QLatin1String("503"))) {
                auto trespass = std::make_shared<ZQCustomerPostModel>();
                trespass->setID(id);
                trespass->setName(QStringLiteral("越权改名"));
                const RawAnswer refused = saveCustomer(other, trespass);
                // One exact refusal code is expected here, where checkReach() accepts any code but
                // 0.
                EXPECT_EQ(refused.code(), 50000) << where() << ' ' << qPrintable(other.phone) << ' ' << refused.body.constData();
            }
    }
    const auto after = customer(who, id);
    EXPECT_EQ(need(after->Name(), "Name", at("/rest/tarnAccount/get")), name) << where();
    EXPECT_EQ(after->WebSite(), customerSites.value(id)) << where() << " a field not sent changed";
    EXPECT_EQ(customerRows(who).value(id).name, name) << where();
    checkActRows(who, id, QStringLiteral("编辑了客户"), "/rest/tarnAccount/summary", id);
    checkReach(Kind::Customer, id, who);
}

RawAnswer DemoWalk::saveContact(const WalkAccount& who, const std::shared_ptr<ZQNewContactSaveResult>& data) const
{
    ZQPostCotaceParmamer save;
    save.setData(data);
    return write(who, "/rest/tarnContact/save", paramOf(save));
}

std::shared_ptr<ZQNewContactGetResult> DemoWalk::contact(const WalkAccount& who, const QString& id) const
{
    return readAs<ZQNewContactGetResult>(ask(who, "/rest/tarnContact/get", byId(id)));
}

// Adds a contact to one of the account's customers. Name, mobile and customer go into the model,
// since later edits and the refused write need them.
void DemoWalk::createContact(WalkAccount& who)
{
    if (who.customers.isEmpty())
        return createCustomer(who);
    const QString customer = who.customers.at(pick(int(who.customers.size())));
    const QString name = fresh("漫步联系人");
    // The number is padded to four digits: serial 12 gives 1370000 and 0012, eleven digits
    // together. Past 9999 the number would grow longer.
    const QString mobile = QStringLiteral("1370000%1").arg(serial, 4, 10, QLatin1Char('0'));
    auto data = std::make_shared<ZQNewContactSaveResult>();
    data->setName(name);
    data->setMobile(mobile);
    data->setAccountID(customer);
    data->setOwnerID(who.member);
    const DayCounts day = dayCounts(who);
    const RawAnswer saved = saveContact(who, data);
    ASSERT_EQ(saved.code(), 0) << where() << saved.body.constData();
    checkDay(who, day, {{QStringLiteral("ContactInc"), 1}});
    const QString id = need(readAs<ZQNewContactGetResult>(crmData(saved))->ID(), "ID", at("/rest/tarnContact/save"));
    ASSERT_FALSE(id.isEmpty()) << where();
    who.contacts.append(id);
    contactNames.insert(id, name);
    contactMobiles.insert(id, mobile);
    contactCustomers.insert(id, customer);
    EXPECT_TRUE(contactIds(ask(who, "/rest/tarnAccount/getContacts", byId(customer)), at("/rest/tarnAccount/getContacts")).contains(id))
        << where();
    checkReach(Kind::Contact, id, who);
    checkActRows(who, id, QStringLiteral("新建了联系人"), "/rest/tarnContact/summary", id);
}

// Changes a contact's title and checks that name, picture and mobile stay. The contact is read
// first, because the full form sends back the values it found.
void DemoWalk::editContact(WalkAccount& who)
{
    if (who.contacts.isEmpty())
        return createContact(who);
    const QString id = who.contacts.at(pick(int(who.contacts.size())));
    // The form sends back what it read (its picture not among it), with the title changed.
    const auto before = contact(who, id);
    const std::string read = at("/rest/tarnContact/get");
    const QString title = fresh("职位");
    // The whole form now and then, else only what changed (its id and
    // name, its customer and owner with it).
    auto data = std::make_shared<ZQNewContactSaveResult>();
    const bool whole = chance(50);
    // Fields are carried over by property name, as the record read and the record saved are
    // different types. The keys are compared as text through string_view; comparing the bare
    // pointers would not be reliable. The short save carries over the id and name alone.
    for (const char* key : {"ID", "Name", "Dept", "Gender", "Mobile", "Email", "Description"})
        if (whole || key == std::string_view("ID") || key == std::string_view("Name"))
            data->setProperty(key, before->property(key));
    data->setAccountID(need(need(before->AccountID(), "AccountID", read)->ID(), "AccountID.ID", read));
    data->setOwnerID(who.member);
    data->setTitle(title);
    ASSERT_EQ(saveContact(who, data).code(), 0) << where();
    const auto after = contact(who, id);
    EXPECT_EQ(need(after->Title(), "Title", read), title) << where();
    EXPECT_EQ(need(after->Name(), "Name", read), contactNames.value(id)) << where();
    // The picture is not sent in either kind of save, so it must come back as it was read before.
    EXPECT_EQ(after->ImgPath(), before->ImgPath()) << where();
    EXPECT_EQ(after->Mobile(), contactMobiles.value(id)) << where() << " a field not sent changed";
    checkActRows(who, id, QStringLiteral("编辑了联系人"), "/rest/tarnContact/summary", id);
    checkReach(Kind::Contact, id, who);
}

// Wraps the data in the save request and returns the raw answer, for an owner's save and a refused
// one alike.
RawAnswer DemoWalk::saveDeal(const WalkAccount& who, const std::shared_ptr<ZQBusinessIntroSaveParamer>& data) const
{
    ZQBusinessSaveParamer save;
    save.setData(data);
    return write(who, "/rest/tarnOpportunity/save", paramOf(save));
}

std::shared_ptr<ZQBusinessIntroGetParamer> DemoWalk::deal(const WalkAccount& who, const QString& id) const
{
    return readAs<ZQBusinessIntroGetParamer>(ask(who, "/rest/tarnOpportunity/get", byId(id)));
}

// Makes a deal worth 1000 to 50000, in whole thousands, for one of the account's customers. A deal
// starts at stage 1 in the model, with nothing paid.
void DemoWalk::createDeal(WalkAccount& who)
{
    if (who.customers.isEmpty())
        return createCustomer(who);
    const QString customer = who.customers.at(pick(int(who.customers.size())));
    const QString name = fresh("漫步生意");
    const QString amount = QString::number((1 + pick(50)) * 1000);
    auto data = std::make_shared<ZQBusinessIntroSaveParamer>();
    data->setName(name);
    data->setAccountID(customer);
    data->setAmountPlan(amount);
    data->setAmount(amount);
    data->setOwnerID(who.member);
    // The form dates a new deal found today.
    data->setDiscoverDate(clock.date().toString(Qt::ISODate));
    const DayCounts day = dayCounts(who);
    const RawAnswer saved = saveDeal(who, data);
    ASSERT_EQ(saved.code(), 0) << where() << saved.body.constData();
    checkDay(who, day, {{QStringLiteral("OpportunityInc"), 1}});
    const QString id = need(readAs<ZQBusinessIntroGetParamer>(crmData(saved))->ID(), "ID", at("/rest/tarnOpportunity/save"));
    ASSERT_FALSE(id.isEmpty()) << where();
    who.deals.append(id);
    WalkDeal made;
    made.customer = customer;
    made.owner = who.member;
    made.name = name;
    made.amount = amount.toDouble();
    // Kept because voiding takes a deal out of the day's new deals only if it was found that same
    // day.
    made.found = clock.date();
    deals.insert(id, made);
    EXPECT_TRUE(portraitDealIds(ask(who, "/rest/tarnAccount/profile", byId(customer)), at("/rest/tarnAccount/profile")).contains(id))
        << where();
    checkReach(Kind::Deal, id, who);
    checkActRows(who, id, QStringLiteral("新建了生意"), "/rest/tarnOpportunity/summary", id);
    checkHead(who, customer);
}

// Picks one of the account's deals that are not voided. With open set, only stages 1 to 4 qualify,
// as 5 is won and 6 lost. An empty string means there is none, and then no random number is drawn.
QString DemoWalk::aDeal(WalkAccount& who, bool open)
{
    QStringList candidates;
    for (const QString& id : who.deals)
        if (!open || deals[id].stage <= 4)
            candidates.append(id);
    return candidates.isEmpty() ? QString() : candidates.at(pick(int(candidates.size())));
}

// Renames an open deal. The request carries no amount and no stage, and the new name is put into
// the model first because it is sent from there.
void DemoWalk::editDeal(WalkAccount& who)
{
    // A won or lost deal is closed to edits.
    const QString id = aDeal(who, true);
    if (id.isEmpty())
        return createDeal(who);
    WalkDeal& walked = deals[id];
    walked.name = fresh("改名生意");
    auto data = std::make_shared<ZQBusinessIntroSaveParamer>();
    data->setID(id);
    data->setName(walked.name);
    data->setAccountID(walked.customer);
    data->setOwnerID(who.member);
    ASSERT_EQ(saveDeal(who, data).code(), 0) << where();
    EXPECT_EQ(need(deal(who, id)->Name(), "Name", at("/rest/tarnOpportunity/get")), walked.name) << where();
    checkActRows(who, id, QStringLiteral("编辑了生意"), "/rest/tarnOpportunity/summary", id);
    checkReach(Kind::Deal, id, who);
}

// Without a stage the field is left out altogether, which is how voidDeal() sends the bare id.
QJsonObject DemoWalk::stageOf(const QString& id, const QString& stage)
{
    return request<ZQModifyStageParamer>([&](ZQModifyStageParamer& param) {
        param.setID(id);
        if (!stage.isEmpty())
            param.setStage(stage);
    });
}

// Serves three kinds of act: 0 draws one of the stages 1 to 4, 5 wins the deal and 6 loses it. An
// account without an open deal gets a new one instead, whatever stage was asked for.
void DemoWalk::moveStage(WalkAccount& who, int stage)
{
    const QString id = aDeal(who, true);
    if (id.isEmpty())
        return createDeal(who);
    if (stage == 0)
        stage = 1 + pick(4);
    // The comparisons passed below count as 1 or 0: a win adds one to the day's won deals and none
    // to the lost, and a move between open stages adds to neither.
    const DayCounts day = dayCounts(who);
    ASSERT_EQ(write(who, "/rest/tarnOpportunity/modifyStage", stageOf(id, QString::number(stage))).code(), 0) << where();
    // Won or lost today; a move of a deal already moved today adds no deal moved on.
    checkDay(who, day, {{QStringLiteral("OpportunityWin"), stage == 5}, {QStringLiteral("OpportunityLose"), stage == 6}},
             {QStringLiteral("OpportunityProcess")});
    // Must come before checkHead(), which counts the deal's amount as won only when the model has
    // it at stage 5.
    deals[id].stage = stage;
    EXPECT_EQ(need(deal(who, id)->Stage(), "Stage", at("/rest/tarnOpportunity/get")), QString::number(stage)) << where();
    const QString verb = stage == 5 ? QStringLiteral("赢单") : stage == 6 ? QStringLiteral("输单") : QStringLiteral("推进到了");
    checkActRows(who, id, verb, "/rest/tarnOpportunity/summary", id);
    checkHead(who, deals[id].customer);
    checkReach(Kind::Deal, id, who);
}

// Voids an open deal and checks that it leaves the day's count, the homes' paid totals, the
// customer's portrait and its head figures. The homes and the day are read before the write, since
// their earlier values cannot be had afterwards.
void DemoWalk::voidDeal(WalkAccount& who)
{
    const QString id = aDeal(who, true);
    if (id.isEmpty())
        return createDeal(who);
    const QList<const WalkAccount*> homes = homesCounting(who);
    const QList<QList<double>> before = homesPaid(homes);
    const DayCounts day = dayCounts(who);
    ASSERT_EQ(write(who, "/rest/tarnOpportunity/disable", stageOf(id)).code(), 0) << where();
    // A voided deal is no longer one found today (nor moved on).
    checkDay(who, day, {{QStringLiteral("OpportunityInc"), deals[id].found == clock.date() ? -1 : 0}},
             {QStringLiteral("OpportunityProcess")});
    who.deals.removeAll(id);
    // The deal stays in the model, marked as voided: headFigures() leaves it out, while its
    // payments are still needed for the change below. If 1500 was paid on 30 June and the deal is
    // voided on 1 July, month and quarter change by 0 and the year by -1500.
    deals[id].voided = true;
    // What was paid on it leaves the home's totals.
    checkHomesPaid(homes, before, [&](int period) { return -paidInPeriod(deals[id], period); });
    EXPECT_FALSE(portraitDealIds(ask(who, "/rest/tarnAccount/profile", byId(deals[id].customer)), at("/rest/tarnAccount/profile"))
                     .contains(id))
        << where();
    checkActRows(who, id, QStringLiteral("作废了生意"), "/rest/tarnOpportunity/summary", id);
    checkHead(who, deals[id].customer);
}

// Won and lost deals take payments too, so the pick is not limited to open ones. What is left to
// pay comes from the amount the service reports and the payments the model knows.
void DemoWalk::pay(WalkAccount& who)
{
    const QString id = aDeal(who, false);
    if (id.isEmpty())
        return createDeal(who);
    // A payment takes at most what is left unpaid of its deal; a deal paid in full gets a new
    // one beside it.
    const double left =
        amountOf(need(deal(who, id)->Amount(), "Amount", at("/rest/tarnOpportunity/get"))) -
        deals[id].paid;
    // With 5000 agreed, 4000 paid and 3000 drawn, the payment is cut to 1000. At most 10000 is
    // drawn, which QString::number() writes in full with its default six digits.
    const double amount = std::min<double>((1 + pick(20)) * 500, left);
    if (amount <= 0)
        return createDeal(who);
    auto data = std::make_shared<ZQAddPaymentDataParamsModel>();
    data->setAmount(QString::number(amount));
    data->setPaymentTime(clock.date().toString(Qt::ISODate));
    data->setType(QStringLiteral("1"));
    data->setOwnerID(who.member);
    ZQAddPaymentParamsModel save;
    save.setOpportunityID(id);
    save.setData(data);
    const QList<const WalkAccount*> homes = homesCounting(who);
    const QList<QList<double>> before = homesPaid(homes);
    ASSERT_EQ(write(who, "/rest/tarnPayment/save", paramOf(save)).code(), 0) << where();
    deals[id].paid += amount;
    deals[id].payments.append({clock.date(), amount});
    // Paid today, so it falls into month, quarter and year alike, and each period must rise by the
    // same amount.
    checkHomesPaid(homes, before, [&](int) { return amount; });
    EXPECT_EQ(amountOf(dealRows(who).value(id).paid), deals[id].paid) << where();
    checkActRows(who, id, QStringLiteral("登记了一笔回款"), "/rest/tarnOpportunity/summary", id);
    checkHead(who, deals[id].customer);
}

// Writes a record on one of the account's customers and expects it first on the customer's page.
// The save's own reply is checked for its code only; the record's id is taken from that page.
void DemoWalk::writeRecord(WalkAccount& who)
{
    if (who.customers.isEmpty())
        return createCustomer(who);
    const QString customer = who.customers.at(pick(int(who.customers.size())));
    const QString content = fresh("漫步记录");
    auto data = std::make_shared<ZQRecordContentParamer>();
    data->setType(QStringLiteral("1"));
    data->setContent(content);
    ZQSaveListParamer save;
    save.setObjType(QStringLiteral("1"));
    save.setID(customer);
    save.setData(data);
    const DayCounts day = dayCounts(who);
    ASSERT_EQ(write(who, "/rest/tarnRecord/save", paramOf(save)).code(), 0) << where();
    checkDay(who, day, {{QStringLiteral("RecordNum"), 1}});
    // The customer's page opens on its records (the summary's first page).
    const std::string read = at("/rest/tarnAccount/summary");
    const QList<std::shared_ptr<ZQCustomRecordModel>> records =
        summaryTimeline(ask(who, "/rest/tarnAccount/summary", recordsTab(customer)), read);
    ASSERT_FALSE(records.isEmpty()) << where();
    const auto& record = records.first();
    EXPECT_EQ(need(record->Content(), "Content", read), content) << where();
    EXPECT_EQ(need(need(record->From(), "From", read)->ObjID(), "From.ObjID", read), customer) << where();
    EXPECT_EQ(need(need(record->OwnerID(), "OwnerID", read)->Name(), "OwnerID.Name", read), who.name) << where();
    // Without an id nothing is entered, as later comments and reads need one. The customer is kept
    // beside it because the dynamics of a record are shown on the customer's page.
    if (const QString id = need(record->ID(), "ID", read); !id.isEmpty()) {
        who.records.append(id);
        recordCustomers.insert(id, customer);
        checkActRows(who, id, QStringLiteral("写了"), "/rest/tarnAccount/summary", customer);
    }
}

QString DemoWalk::aRecord(WalkAccount& who)
{
    return who.records.isEmpty() ? QString() : who.records.at(pick(int(who.records.size())));
}

// A null text leaves the field out, as for a like. An empty text that is not null would still be
// sent, which is why the test is for null and not for empty.
QJsonObject DemoWalk::onRecord(const QString& id, const QString& content)
{
    return request<ZQRecordOperParamer>([&](ZQRecordOperParamer& param) {
        param.setID(id);
        if (!content.isNull())
            param.setContent(content);
    });
}

qint64 DemoWalk::unread(const WalkAccount& who) const
{
    return unreadCount(ask(who, ZQHomeRequest::kNoticeCountPath, noticeCount()), at(ZQHomeRequest::kNoticeCountPath));
}

QList<std::shared_ptr<ZQTarnNoticeListModel>> DemoWalk::noticeBox(const WalkAccount& who, const QString& box) const
{
    const QJsonObject param = request<ZQTarnNoticeParamsModel>([&](ZQTarnNoticeParamsModel& list) {
        list.setBox(box);
        list.setPage(1);
        list.setRowsPerPage(25);
    });
    return needList<ZQTarnNoticeListModel>(readAs<ZQTarnNoticeResultModel>(ask(who, ZQHomeRequest::kNoticeListPath, param))->list(),
                                           "list", at(ZQHomeRequest::kNoticeListPath));
}

void DemoWalk::comment(WalkAccount& who)
{
    // Its own records, and now and then one of the person it leads, who
    // is told of it.
    WalkAccount* writer = &who;
    // Only the first account comments on someone else's record, that of the second. The chance
    // comes last in the condition, so it is drawn only when the second account has a record at
    // all.
    if (&who == &accounts[0] && !accounts[1].records.isEmpty() && chance(60))
        writer = &accounts[1];
    const QString id = aRecord(*writer);
    if (id.isEmpty())
        return writeRecord(who);
    // Read before the comment is sent. When an account comments on its own record, this reading is
    // neither taken nor used.
    const qint64 unreadBefore = writer != &who ? unread(*writer) : 0;
    const QString content = fresh("漫步评论");
    // To the minute, the form in which the service shows a comment's time.
    const QString now = clock.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const auto made = readAs<ZQCommentModel>(ask(who, "/rest/tarnRecord/saveComment", onRecord(id, content)));
    EXPECT_EQ(need(made->Time(), "Time", at("/rest/tarnRecord/saveComment")), now) << where();
    const std::string read = at("/rest/tarnRecord/get");
    bool shown = false;
    const auto record = readAs<ZQCustomRecordModel>(ask(who, "/rest/tarnRecord/get", recordById(id)));
    for (const auto& c : needList<ZQCommentModel>(record->Comment(), "Comment", read))
        if (need(c->Content(), "Comment.Content", read) == content) {
            shown = true;
            const auto owner = need(c->OwnerID(), "Comment.OwnerID", read);
            EXPECT_EQ(need(owner->Name(), "Comment.OwnerID.Name", read), who.name) << where();
            // A comment shows its writer's picture as the writer's login
            // names it: a colleague's tile, none yet for the newcomer (the
            // client draws its own stand-in).
            if (checks.commentPictures) {
                EXPECT_EQ(!owner->Avatar().isEmpty(), who.hasPicture)
                    << where() << ' ' << qPrintable(who.phone) << ' ' << ZQRecordMapper::toJson(*c).constData();
            }
            EXPECT_EQ(need(c->Time(), "Comment.Time", read), now) << where();
        }
    EXPECT_TRUE(shown) << where();
    // Kept for checkComments(), which looks for the same texts again after a restart.
    recordComments[id].append(content);
    checkActRows(who, id, QStringLiteral("评论了"), "/rest/tarnAccount/summary", recordCustomers.value(id));
    if (writer == &who)
        return;
    // The writer's count goes up by the notice, which waits in the box
    // of likes and comments (2) on that record, quoting the comment.
    EXPECT_EQ(unread(*writer), unreadBefore + 1) << where() << " the comment's notice is not counted for " << qPrintable(writer->phone);
    bool told = false;
    // Compared by its end, so whatever stands before the phrase does not matter. The record's id
    // must match as well.
    for (const auto& notice : noticeBox(*writer, QStringLiteral("2")))
        told = told || (notice->ObjID() == id && notice->Content().endsWith(QStringLiteral("评论了你的记录：“%1”").arg(content)));
    EXPECT_TRUE(told) << where() << " no notice of the comment in box 2 of " << qPrintable(writer->phone);
}

// Reads each commented record as the account that wrote it and looks for each text kept in the
// model. Order and extra comments are not judged. A record without a known writer is skipped.
void DemoWalk::checkComments()
{
    for (auto kept = recordComments.cbegin(); kept != recordComments.cend(); ++kept) {
        const WalkAccount* writer = nullptr;
        for (const WalkAccount& who : accounts)
            if (who.records.contains(kept.key()))
                writer = &who;
        if (!writer)
            continue;
        const std::string read = at("/rest/tarnRecord/get");
        QStringList shown;
        for (const auto& c : needList<ZQCommentModel>(readAs<ZQCustomRecordModel>(ask(*writer, "/rest/tarnRecord/get", recordById(kept.key())))->Comment(),
                                                      "Comment", read))
            shown.append(c->Content());
        for (const QString& content : kept.value())
            EXPECT_TRUE(shown.contains(content)) << where() << " the comment " << qPrintable(content) << " is gone from "
                                                 << qPrintable(kept.key());
    }
}

void DemoWalk::like(WalkAccount& who)
{
    const QString id = aRecord(who);
    if (id.isEmpty())
        return writeRecord(who);
    ASSERT_EQ(write(who, "/rest/tarnRecord/saveLike", onRecord(id)).code(), 0) << where();
}

// Checks in at a fixed place and expects one more visit today. The customer is named only if the
// account has one, so a check-in without a customer is tried as well.
void DemoWalk::checkIn(WalkAccount& who)
{
    const auto today = [&] {
        int visits = 0;
        const std::string read = at("/rest/tarnUser/getTrace");
        const QJsonObject firstPage = request<ZQTraceListParams>([](ZQTraceListParams& param) { param.setPage(QStringLiteral("1")); });
        // Adds 1 for each row whose date begins with today's, as the first ten characters of the
        // time are its day, such as 2026-06-30. Rows of earlier days do not count.
        for (const auto& trace : needList<ZQTraceModel>(readAs<ZQTraceResult>(ask(who, "/rest/tarnUser/getTrace", firstPage))->list(), "list", read))
            visits += need(need(trace->Time(), "Time", read)->Date(), "Time.Date", read).left(10) == clock.date().toString(Qt::ISODate);
        return visits;
    };
    const int before = today();
    ZQSignParamer sign;
    sign.setLat(QStringLiteral("39.98"));
    sign.setLng(QStringLiteral("116.31"));
    sign.setAddrName(fresh("签到处"));
    sign.setAddress(QStringLiteral("北京市海淀区中关村大街15号"));
    if (!who.customers.isEmpty())
        sign.setID(who.customers.at(pick(int(who.customers.size()))));
    ASSERT_EQ(write(who, "/rest/tarnAccount/sign", paramOf(sign)).code(), 0) << where();
    EXPECT_EQ(today(), before + 1) << where();
}

// The box drawn only decides which list is opened. Marking as read sends that listing's timestamp
// and no box, and the unread count must then be 0 across the boxes.
void DemoWalk::readNotices(WalkAccount& who)
{
    // The notices screen lists a box, and 全部已读 sends the listing's timestamp.
    const QJsonObject box = request<ZQTarnNoticeParamsModel>([&](ZQTarnNoticeParamsModel& param) {
        param.setBox(QString::number(1 + pick(4)));
        param.setPage(1);
        param.setRowsPerPage(25);
    });
    const std::string listed = at(ZQHomeRequest::kNoticeListPath);
    const QString timestamp =
        need(readAs<ZQTarnNoticeResultModel>(ask(who, ZQHomeRequest::kNoticeListPath, box))->timestamp(), "timestamp", listed);
    ZQTarnNoticeParamsModel readAll;
    readAll.setTimestamp(timestamp);
    ASSERT_EQ(write(who, ZQHomeRequest::kNoticeReadAllPath, paramOf(readAll)).code(), 0) << where();
    EXPECT_EQ(unreadCount(ask(who, ZQHomeRequest::kNoticeCountPath, noticeCount()), at(ZQHomeRequest::kNoticeCountPath)), 0) << where();
}

// The new name goes into the model first, because it is sent from there and checkView() compares
// with it. Views of both colleagues are checked, since the name also shows in the other's
// conversation rows and in the owner column of customers.
void DemoWalk::rename(WalkAccount& who)
{
    who.name = fresh(who.member == QLatin1String("501") ? "林晓" : "王芳");
    // The profile screen saves only the field it changed.
    auto changed = std::make_shared<ZQCRMUserSaveModel>();
    changed->setName(who.name);
    ZQUserSaveRequestModel save;
    save.setData(changed);
    ASSERT_EQ(write(who, "/rest/tarnUser/save", paramOf(save)).code(), 0) << where();
    // Its own profile, its customers' owner column, and the others' rows of it.
    const std::string read = at("/rest/tarnUser/summary");
    const auto profile = readAs<ZQCRMUserDetailResult>(ask(who, "/rest/tarnUser/summary", byId(who.member)));
    EXPECT_EQ(need(need(profile->obj(), "obj", read)->Name(), "obj.Name", read), who.name) << where();
    for (const WalkAccount& other : accounts)
        if (other.colleague)
            checkView(other);
}

void DemoWalk::switchCompany(WalkAccount& who)
{
    // Away to another company of the account and back: the walk's
    // customers of its first company are not listed there.
    const auto switchTo = [&](const QString& qzId) {
        // The switch may answer with a new token, which then replaces the old one for the calls
        // after it. The account's company in the model is not changed, so it still names the one
        // to go back to.
        const RawAnswer answer = service.send("POST", "/rest/user/switchSpace", form({{"qzid", qzId}, {"access_token", who.token}}));
        EXPECT_EQ(answer.code(), 0) << where() << answer.body.constData();
        if (const QString token = answer.json().value(QStringLiteral("access_token")).toString(); !token.isEmpty())
            who.token = token;
    };
    switchTo(QStringLiteral("1002"));
    // Companies kept apart is the newcomer's row: what was made in one company is not shown in
    // another.
    const QHash<QString, CustomerRow> there = customerRows(who);
    if (checks.newcomer) {
        for (const QString& id : who.customers)
            EXPECT_FALSE(there.contains(id)) << where() << ' ' << qPrintable(id) << " shown in another company";
    }
    // The account has to be back in its own company before the act ends, because later acts and
    // the model take that for granted.
    switchTo(who.qzId);
    checkView(who);
}

// Writes to a colleague not written to before, or to one already known. With toNew set, a peer
// passes when it is not among the known ones; without it, when it is. If nobody fits, the step
// does nothing.
void DemoWalk::chat(WalkAccount& who, bool toNew)
{
    QStringList candidates;
    for (const QString& peer : colleagues)
        if (peer != who.member && who.peers.contains(peer) != toNew)
            candidates.append(peer);
    if (candidates.isEmpty())
        return;
    const QString peer = candidates.at(pick(int(candidates.size())));
    const QString text = fresh("漫步消息");
    // As the chat screen does: it opens the dialog, which gives it its
    // "vc", and sends every field of a text message.
    const QString vc = imAs(who, "im/initwin", {{"fid", peer}}).toObject().value(QStringLiteral("im_vc")).toString();
    EXPECT_FALSE(vc.isEmpty()) << where() << " no im_vc for " << qPrintable(peer);
    imAs(who, "im/sendmsg", {{"fid", peer}, {"vc", vc}, {"v", text}, {"mtype", "0"}, {"duration", "0"}, {"fileId", "0"}});
    who.peers.insert(peer);
    const QHash<QString, QJsonObject> shown = rows(who);
    EXPECT_TRUE(shown.contains(peer)) << where() << " no row for " << qPrintable(peer);
    EXPECT_EQ(textOf(shown.value(peer), "msg"), text) << where();
    // The receiver now has a row for the sender too, so the sender joins the receiver's peers and
    // later views expect the row on both sides. A peer the walk does not act as cannot be looked
    // at from its own side.
    if (WalkAccount* other = accountOf(peer); other && other->colleague) {
        other->peers.insert(who.member);
        EXPECT_EQ(textOf(rows(*other).value(who.member), "name"), who.name) << where();
    }
}

void DemoWalk::renameDiscussion(WalkAccount& who)
{
    QStringList known;
    const QHash<QString, QJsonObject> shown = rows(who);
    // Takes groups by their type, and also those already in the model.
    for (auto row = shown.cbegin(); row != shown.cend(); ++row)
        if (textOf(*row, "obj_type") == QLatin1String("2") || discussionNames.contains(row.key()))
            known.append(row.key());
    if (known.isEmpty())
        return;
    // The rows come from a hash, whose order can differ from run to run. Sorting first makes the
    // same draw pick the same group, which repeating a walk from its seed depends on.
    known.sort();
    const QString id = known.at(pick(int(known.size())));
    const QString name = fresh("漫步讨论组");
    imAs(who, "im/setDiscussionGroup", {{"groupId", id}, {"memberIds", ""}, {"groupName", name}});
    discussionNames.insert(id, name);
    EXPECT_EQ(textOf(rows(who).value(id), "name"), name) << where();
}

// Starts a call, closes it and expects one new entry among the recent calls. The second number's
// field is named after the member called, such as members[502].
void DemoWalk::call(WalkAccount& who)
{
    // The recent calls come a page at a time: a new call is one the page did not list before.
    const auto talks = [&] {
        QSet<QString> ids;
        for (const QJsonValue& talk : imAs(who, "talk/getRecentTalkRecord", {{"max_id", "999999"}, {"min_id", "0"}}).toArray())
            ids.insert(talk.toObject().value(QStringLiteral("id")).toVariant().toString());
        return ids;
    };
    // Kept as a set of ids and not as a number: on a full page a new call pushes an old one out,
    // so the count could stay the same.
    const QSet<QString> before = talks();
    // Nobody calls themselves: member 502 calls 503, and anyone else calls 502.
    const QString peer = who.member == QLatin1String("502") ? QStringLiteral("503") : QStringLiteral("502");
    const QJsonValue started = imAs(who, "talk/talk", {{QStringLiteral("members[%1]").arg(peer), mobiles.value(peer)}});
    const QString session = started.toObject().value(QStringLiteral("session_id")).toVariant().toString();
    ASSERT_FALSE(session.isEmpty()) << where();
    imAs(who, "talk/closeTalk", {{"session_id", session}});
    EXPECT_EQ((talks() - before).size(), 1) << where();
}

// Sweeps, stops the service, starts it with the same options and sweeps again; the replies must be
// equal. No account signs in again, so the tokens from before have to keep working. The views and
// comments are then held against the model, which lives on in the test.
void DemoWalk::restart()
{
    const QStringList before = sweep();
    service.stop();
    ASSERT_TRUE(startWalked()) << where() << qPrintable(service.errors());
    const QStringList after = sweep();
    ASSERT_EQ(before.size(), after.size()) << where();
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_TRUE(before.at(i) == after.at(i)) << where() << " changed by a restart: " << parting(before.at(i), after.at(i));
    for (WalkAccount& who : accounts)
        checkView(who);
    checkComments();
}

// Time moves forward only. One time in four it jumps to the next day between 0:00 and 0:49,
// otherwise it goes on by 1 to 90 minutes, which can also pass midnight: 23:30 and 45 minutes give
// 0:15. The new time must be written out, as the service does not see this member.
void DemoWalk::moveClock()
{
    // Mostly minutes; now and then across midnight.
    clock = chance(25) ? QDateTime(clock.date().addDays(1), QTime(0, pick(50))) : clock.addSecs(60 * (1 + pick(90)));
    writeClock();
}

// Counts the kind before running it, so the totals say what was chosen. An edit that had to create
// something first still counts as an edit.
void DemoWalk::act(Act kind)
{
    ++counts[int(kind)];
    switch (kind) {
    case Act::CreateCustomer: return createCustomer(anyone());
    case Act::EditCustomer: return editCustomer(anyone());
    case Act::CreateContact: return createContact(anyone());
    case Act::EditContact: return editContact(anyone());
    case Act::CreateDeal: return createDeal(anyone());
    case Act::EditDeal: return editDeal(anyone());
    case Act::MoveStage: return moveStage(anyone(), 0);
    case Act::Win: return moveStage(anyone(), 5);
    case Act::Lose: return moveStage(anyone(), 6);
    case Act::Void: return voidDeal(anyone());
    case Act::Pay: return pay(anyone());
    case Act::WriteRecord: return writeRecord(anyone());
    case Act::Comment: return comment(anyone());
    case Act::Like: return like(anyone());
    case Act::CheckIn: return checkIn(anyone());
    case Act::ReadNotices: return readNotices(anyone());
    case Act::Rename: return rename(aColleague());
    case Act::SwitchCompany: return switchCompany(accounts[0]);
    case Act::ChatNew: return chat(aColleague(), true);
    case Act::ChatOld: return chat(aColleague(), false);
    case Act::RenameDiscussion: return renameDiscussion(aColleague());
    // The second account has bound no number: her calls lead to the binding screens.
    case Act::Call: return call(accounts[0]);
    case Act::Restart: return restart();
    case Act::MoveClock: return moveClock();
    }
}

// Token and member id stay empty until signInAll() fills them from the login.
WalkAccount DemoWalk::account(const QString& phone, const QString& password, const QString& qzId, const QString& name, bool colleague)
{
    WalkAccount made;
    made.phone = phone;
    made.password = password;
    made.qzId = qzId;
    made.name = name;
    made.colleague = colleague;
    return made;
}

// Registers a new person in the order the service needs: ask for a code, confirm the code that was
// shown, then found a company. The company id is left empty on purpose, as it is known only from
// the login.
WalkAccount DemoWalk::registered()
{
    const QString fromType = AppConfig::shared().clientType();
    WalkAccount third = account(QStringLiteral("13900000031"), QStringLiteral("Walker-31"), {}, QStringLiteral("赵漫"), false);
    EXPECT_EQ(service.send("POST", "/rest/RQUser/requestVerifyCode",
                           form({{"phone", third.phone}, {"type", "1"}, {"codeNum", "4"}, {"fromType", fromType}})).code(), 0);
    EXPECT_EQ(service.send("POST", "/rest/RQUser/verifyCode",
                           form({{"phone", third.phone}, {"code", shownCode(third.phone)}, {"type", "1"}, {"fromType", fromType}}))
                  .code(),
              0);
    EXPECT_EQ(service.send("POST", "/rest/RQUser/regCompanyByType",
                           form({{"realName", third.name}, {"password", third.password}, {"inviteUid", ""}, {"fromSource", "1"},
                                 {"phone", third.phone}, {"companyName", "漫步贸易"}, {"fromType", fromType}})).code(), 0);
    return third;
}

// Fills in what the model needs from each login: token, member id, whether there is a picture, and
// the company if it is still empty. A failed login stops here and leaves the remaining accounts
// unsigned, so the caller has to look for failures before it goes on.
void DemoWalk::signInAll()
{
    for (WalkAccount& who : accounts) {
        const RawAnswer login = service.send("POST", kLoginPath, loginForm(who.password, true, who.phone));
        ASSERT_EQ(login.code(), 0) << login.body.constData();
        // The client keeps the login's data as its signed-in user.
        const auto user = readAs<CRMUser>(login.json().value(QStringLiteral("data")));
        const std::string read = kLoginPath.toStdString();
        who.token = need(user->access_token(), "access_token", read);
        who.member = need(user->muid(), "muid", read);
        who.hasPicture = !user->avatar_middle().isEmpty();
        // The two colleagues were given their company when they were set up, so in practice this
        // takes the newcomer's from the login.
        if (who.qzId.isEmpty())
            who.qzId = who.colleague ? QStringLiteral("1001") : need(user->qz_id(), "qz_id", read);
        ASSERT_FALSE(who.member.isEmpty()) << qPrintable(who.phone);
    }
}

// Given no valid start time, it draws one, so the hour of the day depends on the seed as well.
void DemoWalk::walk(QTime start)
{
    if (!start.isValid())
        start = QTime(pick(24), pick(60));
    // The last day of a month and of a quarter: the first midnight the walk crosses also starts a
    // new month and quarter, which changes the homes' paid totals.
    clock = QDateTime(QDate(2026, 6, 30), start);
    writeClock();
    ASSERT_TRUE(startWalked()) << qPrintable(service.errors());
    accounts = {account(kPhone, kPassword, QStringLiteral("1001"), QStringLiteral("林晓"), true),
                account(QStringLiteral("13800000002"), kPassword, QStringLiteral("1001"), QStringLiteral("王芳"), true)};
    // Registered last and through the running service. The order of the three matters, because
    // isManagerOf() goes by place: first the manager, then the one she leads, then the newcomer.
    accounts.append(registered());
    signInAll();
    if (found())
        return;
    const std::string read = at("/rest/tarnUser/getAll");
    const auto staff = readAs<ZQCompanyContactListResult>(ask(accounts[0], "/rest/tarnUser/getAll", paramOf(ZQCompanyContactListParameter())));
    // The whole staff and their numbers are taken once, for choosing whom to write to and whom to
    // call.
    for (const auto& person : needList<ZQContactModel>(staff->list(), "list", read)) {
        colleagues.append(need(person->ID(), "ID", read));
        mobiles.insert(colleagues.last(), need(person->Mobile(), "Mobile", read));
    }
    // Groups that exist from the start go into the model with their names, so that views can check
    // them before any is renamed.
    for (const WalkAccount& who : accounts)
        if (who.colleague) {
            const QHash<QString, QJsonObject> shown = rows(who);
            for (auto row = shown.cbegin(); row != shown.cend(); ++row)
                if (textOf(*row, "obj_type") == QLatin1String("2"))
                    discussionNames.insert(row.key(), textOf(*row, "name"));
        }
    // A sweep before the first act, so that a difference already present is not put down to one.
    checkSweep();

    // Each kind once in a shuffled order first, then at random, so every kind occurs.
    QList<Act> order;
    for (int kind = 0; kind < kActKinds; ++kind)
        order.append(Act(kind));
    std::shuffle(order.begin(), order.end(), random);
    // There are 24 kinds: steps 1 to 24 follow the shuffled order, and from step 25 the kind is
    // drawn. A walk of fewer steps meets only some of them. The loop ends early once a failure has
    // been found.
    for (step = 1; step <= steps && !found(); ++step) {
        const Act kind = step <= int(order.size()) ? order.at(step - 1) : Act(pick(kActKinds));
        act(kind);
        if (step % sweepEvery == 0)
            checkSweep();
    }
    QStringList made;
    for (int kind = 0; kind < kActKinds; ++kind)
        made.append(QStringLiteral("%1=%2").arg(QLatin1String(actName(Act(kind)))).arg(counts[kind]));
    // Printed after an early end too. The steps shown are those asked for; the counts tell how
    // many acts were begun.
    std::printf("walk seed %llu steps %d from %s: %s\n", static_cast<unsigned long long>(seed), steps,
                qPrintable(start.toString(QStringLiteral("HH:mm"))), qPrintable(made.join(u' ')));
    std::fflush(stdout);
}

// Runs a walk and returns its failures without failing the test. The pointer is set only while the
// walk runs, as it refers to an array that failuresOf() destroys on its way out.
QStringList DemoWalk::findings(QTime start)
{
    return failuresOf([&](const ::testing::TestPartResultArray& results) {
        caught = &results;
        walk(start);
        caught = nullptr;
    });
}

// Empties the model so that another walk can start in the same test. Without it the staff list
// would be appended to a second time and old deals would count in new figures. The generator is
// not seeded again, so a second walk goes on from where the first left it.
void DemoWalk::forgetWalk()
{
    accounts.clear();
    deals.clear();
    for (auto* names : {&discussionNames, &customerNames, &contactNames, &customerSites, &contactMobiles, &contactCustomers,
                        &recordCustomers})
        names->clear();
    recordComments.clear();
    colleagues.clear();
    mobiles.clear();
    std::fill(std::begin(counts), std::end(counts), 0);
    serial = 0;
    step = 0;
}

} // namespace demo_walk
