// crm-demo-service answers each account for itself: the demo manager and the
// second account (a salesperson) each get their own home figures, records,
// notices and read marks, and invitation card.
#include "DemoServiceTest.h"
#include "DriveRunner.h"
#include "device/CompanyQrDecoder.h"

#include <QImage>
#include <QJsonArray>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Signs in to one running demo service as two accounts and compares what each token gets back, so
// an answer shared between accounts shows up as a failure. The fixture's helpers wrap the
// service's JSON requests, and the first three tests use them to check home figures and records,
// notices and invitation cards. The last test takes a figure from the service and hands it to a
// scripted client run to look for. Each test starts the service before it signs in, and the order
// of requests matters in the notices test, because listing notices changes the unread counts.
const QString kSecondPhone = QStringLiteral("13800000002");

class DemoAccounts : public DemoService {
protected:
    using DemoService::ask;
    QJsonObject home(const QString& token) const { return ask("/rest/tarnFrontPage/summary", token, {{"type", "1"}}); }
    // The home page's record feed, both pages.
    QJsonArray feed(const QString& token) const
    {
        // Page one comes embedded in the home summary, so the separate list request below starts
        // at page 2; asking it for page 1 as well would double the first records.
        QJsonArray records = home(token).value(QStringLiteral("records")).toObject().value(QStringLiteral("list")).toArray();
        for (const QJsonValue& row : ask("/rest/tarnRecord/getList", token, {{"type", "1"}, {"page", "2"}, {"timestamp", "demo"}})
                                         .value(QStringLiteral("list")).toArray())
            records.append(row);
        return records;
    }
    int unread(const QString& token) const
    {
        // The count must be a JSON number: toInt() gives 0 for text or a missing field, which
        // would look the same as having no unread notices.
        return ask("/rest/tarnNotice/getNum", token).value(QStringLiteral("count")).toInt();
    }
    // Not a pure query: listing a box marks the notices shown as read, so a call here lowers what
    // unread() returns afterwards for the same account.
    QStringList notices(const QString& token, const QString& box) const
    {
        QStringList contents;
        for (const QJsonValue& row : ask("/rest/tarnNotice/getList", token, {{"box", box}, {"page", "1"}, {"rowsPerPage", "20"}})
                                         .value(QStringLiteral("list")).toArray())
            contents.append(row.toObject().value(QStringLiteral("Content")).toString());
        return contents;
    }
    static QString authorOf(const QJsonValue& record)
    {
        // OwnerID is a nested object, not a plain ID. If it is absent the result is an empty
        // string, which matches neither "501" nor "503".
        return record.toObject().value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString();
    }
};

// The salesperson's home is her own: no manager's dashboard, her targets,
// what was paid on her deals, and the records she may see, deletable where
// she wrote them; she cannot delete the manager's.
TEST_F(DemoAccounts, EachAccountHasItsOwnHome)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString manager = signIn();
    const QString second = signIn(kSecondPhone);
    ASSERT_FALSE(second.isEmpty());
    const QJsonObject managerHome = home(manager);
    const QJsonObject secondHome = home(second);
    EXPECT_EQ(managerHome.value(QStringLiteral("isMaster")).toInt(), 1);
    EXPECT_EQ(secondHome.value(QStringLiteral("isMaster")).toInt(), 0);
    // An index past the end gives an empty object rather than a crash, so a missing period
    // surfaces as a failed comparison in the checks that follow.
    const auto period = [](const QJsonObject& summary, int index) {
        return summary.value(QStringLiteral("opportunitySummary")).toArray().at(index).toObject();
    };
    EXPECT_NE(period(managerHome, 0).value(QStringLiteral("target")), period(secondHome, 0).value(QStringLiteral("target")));
    // Each of her paid deals of the year is hers.
    const QJsonObject paid = ask("/rest/tarnOpportunity/getList", second,
                                 {{"scope", "7"}, {"stageType", "3"}, {"timeType", "3"}, {"sortAttr", "DiscoverDate"}});
    // The summary carries the count as display text with its unit while the list sends bare
    // digits: a totalCount of "4" has to match "4笔". Index 2 of the summary is the period matched
    // with timeType 3.
    EXPECT_EQ(paid.value(QStringLiteral("totalCount")).toString() + QStringLiteral("笔"),
              period(secondHome, 2).value(QStringLiteral("paid")).toObject().value(QStringLiteral("totalCount")).toString());
    // The owner is checked on the full record fetched by ID, not on the list row.
    for (const QJsonValue& deal : paid.value(QStringLiteral("list")).toArray())
        EXPECT_EQ(authorOf(ask("/rest/tarnOpportunity/get", second, {{"ID", deal.toObject().value(QStringLiteral("ID"))}})),
                  QStringLiteral("503"));

    const QJsonArray managerFeed = feed(manager);
    const QJsonArray secondFeed = feed(second);
    EXPECT_FALSE(managerFeed == secondFeed);
    int own = 0;
    QString managersRecord;
    for (const QJsonValue& record : secondFeed) {
        // CanDel must agree with authorship in both directions: "1" on records owned by 503 and
        // "0" on the rest.
        const bool hers = authorOf(record) == QLatin1String("503");
        EXPECT_EQ(record.toObject().value(QStringLiteral("CanDel")).toString(), hers ? QStringLiteral("1") : QStringLiteral("0"))
            << qPrintable(record.toObject().value(QStringLiteral("ID")).toString());
        own += hers;
    }
    for (const QJsonValue& record : managerFeed) {
        EXPECT_EQ(record.toObject().value(QStringLiteral("CanDel")).toString() == QLatin1String("1"),
                  authorOf(record) == QLatin1String("501"));
        // Keeps the last record in the feed written by 501, as the target for the refused deletion
        // below.
        if (authorOf(record) == QLatin1String("501"))
            managersRecord = record.toObject().value(QStringLiteral("ID")).toString();
    }
    // Without a record of her own, the loop above would pass with "0" everywhere and never
    // exercise the deletable case.
    EXPECT_GT(own, 0);
    ASSERT_FALSE(managersRecord.isEmpty());
    EXPECT_NE(crm("/rest/tarnRecord/delete", second, {{"ID", managersRecord}}).code(), 0);
    // The refusal code alone doesn't prove the record survived, so it is fetched again with the
    // manager's token.
    EXPECT_EQ(ask("/rest/tarnRecord/get", manager, {{"ID", managersRecord}}).value(QStringLiteral("ID")).toString(), managersRecord);
}

// Each account has its own notices, and reading them all leaves the other's unread.
TEST_F(DemoAccounts, EachAccountReadsItsOwnNotices)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString manager = signIn();
    const QString second = signIn(kSecondPhone);
    // Has to come before the listings below, which mark her notices as read and could bring the
    // count to 0.
    EXPECT_GT(unread(second), 0);
    for (const char* box : {"2", "3"})
        EXPECT_NE(notices(manager, QString::fromLatin1(box)), notices(second, QString::fromLatin1(box))) << box;
    EXPECT_TRUE(notices(second, QStringLiteral("3")).join(u' ').contains(QStringLiteral("华信建材渠道合作项目")));
    // The boxes listed are read now (a notice shown is read); the others are not.
    const int managerUnread = unread(manager);
    EXPECT_GT(managerUnread, 0);

    EXPECT_EQ(crm("/rest/tarnNotice/readAll", second, {{"timestamp", "1458000001"}}).code(), 0);
    EXPECT_EQ(unread(second), 0);
    EXPECT_EQ(unread(manager), managerUnread);
    int boxes = 0;
    // The per-box counts on the home page arrive as text, unlike the number from getNum, hence
    // toString() before toInt(). Their sum must equal the manager's total.
    for (const QJsonValue& box : home(manager).value(QStringLiteral("notice")).toArray())
        boxes += box.toObject().value(QStringLiteral("count")).toString().toInt();
    EXPECT_EQ(boxes, managerUnread);
    EXPECT_EQ(crm("/rest/tarnNotice/readAll", manager, {{"timestamp", "1458000002"}}).code(), 0);
    EXPECT_EQ(unread(manager), 0);
}

// The salesperson's profile and invitation card name her company and department.
TEST_F(DemoAccounts, TheInvitationCardNamesTheUsersDepartment)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    // The member ID serves twice: it selects the profile to request, and it is the invitorToken
    // expected in the card's link.
    const struct {
        QString phone;
        QString member;
        QString dept;
    } accounts[] = {{kPhone, QStringLiteral("501"), QStringLiteral("销售中心")},
                    {kSecondPhone, QStringLiteral("503"), QStringLiteral("华北销售部")}};
    for (const auto& account : accounts) {
        SCOPED_TRACE(account.phone.toStdString());
        const QString token = signIn(account.phone);
        const QJsonObject me = ask("/rest/tarnUser/summary", token, {{"ID", account.member}}).value(QStringLiteral("obj")).toObject();
        EXPECT_EQ(me.value(QStringLiteral("Company")).toString(), QStringLiteral("星河科技有限公司"));
        EXPECT_EQ(me.value(QStringLiteral("Dept")).toString(), account.dept);
        // The answer is an image rather than JSON, so it goes through the raw send with the token
        // in the query string.
        const RawAnswer image = service.send("GET", "/rest/tarnInvitation/getInviteImage?access_token=" + token.toUtf8());
        ASSERT_EQ(image.status, 200);
        const QStringList texts = CompanyQrDecoder::decode(QImage::fromData(image.body));
        // Must stop the test here, since first() below needs a non-empty list.
        ASSERT_EQ(texts.size(), 1);
        const QUrlQuery asked(QUrl(texts.first()).query());
        EXPECT_EQ(asked.queryItemValue(QStringLiteral("invitorToken")), account.member);
        // Full decoding turns any percent escapes in the link back into characters, so the name
        // compares with the plain text in the table.
        EXPECT_EQ(asked.queryItemValue(QStringLiteral("deptName"), QUrl::FullyDecoded), account.dept);
    }
}

// The second account signs in with the whole client: her home shows her
// own figures and records, and the "我" tab her name.
TEST_F(DemoAccounts, TheSecondAccountSeesItsOwnHome)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString second = signIn(kSecondPhone);
    const QJsonObject own = home(second);
    const QString target = own.value(QStringLiteral("opportunitySummary")).toArray().at(0).toObject().value(QStringLiteral("target")).toString();
    // An empty target would be indistinguishable from the callback's answer to an unknown name
    // below.
    ASSERT_FALSE(target.isEmpty());
    DriveRunner runner(service.settings());
    // Answers the script's questions during the run, so the expected figure comes from the service
    // instead of being fixed in the script. It captures by reference, which holds because run() is
    // called while target is still in scope.
    runner.onAsk(QStringLiteral("figure"), [&](const QString& what) -> QString {
        if (what == QLatin1String("target"))
            return target;
        return {};
    });
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_second_account")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

} // namespace
