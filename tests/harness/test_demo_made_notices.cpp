// The notices acts make against crm-demo-service: a comment or like on
// someone else's record or briefing, and being added to a team, each make
// the notice of the person they concern, counted at once in the home's
// count and the box, kept across a restart; one's own acts make none. A
// listing's counts already count what it showed read.
#include "DemoServiceTest.h"
#include "DriveRunner.h"

namespace {

const QString kSecondPhone = QStringLiteral("13800000002"); // 王芳, member 503, under 林晓 (501)

int unreadOf(const QJsonObject& listing, int box)
{
    return listing.value(QStringLiteral("unread")).toArray().at(box - 1).toInt();
}

} // namespace

class DemoMadeNotices : public DemoService {
protected:
    using DemoService::ask;
    QJsonObject box(const QString& token, int which) const
    {
        return ask("/rest/tarnNotice/getList", token,
                   {{"box", QString::number(which)}, {"page", "1"}, {"rowsPerPage", "50"}});
    }
    int homeCount(const QString& token) const
    {
        const QJsonValue count =
            ask("/rest/tarnNotice/getNum", token).value(QStringLiteral("count"));
        return count.isString() ? count.toString().toInt() : count.toInt();
    }
    // The IDs of a box's notices, as listed now.
    QSet<QString> idsIn(const QString& token, int which) const
    {
        QSet<QString> ids;
        for (const QJsonValue& row : box(token, which).value(QStringLiteral("list")).toArray())
            ids.insert(row.toObject().value(QStringLiteral("ID")).toVariant().toString());
        return ids;
    }
    // The notices of a box that say `text`, as listed now.
    QList<QJsonObject> saying(const QString& token, int which, const QString& text) const
    {
        QList<QJsonObject> found;
        for (const QJsonValue& row : box(token, which).value(QStringLiteral("list")).toArray())
            if (row.toObject().value(QStringLiteral("Content")).toString().contains(text))
                found.append(row.toObject());
        return found;
    }
};

// Each act, its notice: in the right box of the person it concerns, about
// the right object, counted in the home's count at once, and the same after
// a restart; the one who acted gets none.
TEST_F(DemoMadeNotices, EachActMakesTheNoticeOfTheOneItConcerns)
{
    const QDateTime laidDown(QDate::currentDate(), QTime(10, 0));
    ASSERT_TRUE(startAt(laidDown, {QStringLiteral("--reset")})) << qPrintable(service.errors());
    const QString manager = signIn();
    const QString second = signIn(kSecondPhone);
    ASSERT_FALSE(manager.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // Her briefing of today, addressed to the manager, for him to like and comment.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString briefingId =
        ask("/rest/tarnBriefing/saveBriefing", second,
            {{"data", QJsonObject{{"TimeType", "day"},
                                  {"TimePeriod", today},
                                  {"Intro", QStringLiteral("今天跟进了两家客户")},
                                  {"WorkPlan", QStringLiteral("明天回访")},
                                  {"ScopeUser", QJsonArray{"501"}}}}})
            .value(QStringLiteral("ID"))
            .toVariant()
            .toString();
    ASSERT_FALSE(briefingId.isEmpty());

    const struct {
        const char* what;
        QByteArray path;
        QJsonObject param;
        int box;
        QString text;   // what the notice says
        QString object; // its ObjID
    } acts[] = {
        {"a comment on her record",
         "/rest/tarnRecord/saveComment",
         {{"ID", "rc03"}, {"content", QStringLiteral("周五一起去")}},
         2,
         QStringLiteral("林晓评论了你的记录：“周五一起去”"),
         QStringLiteral("rc03")},
        {"a like of her record",
         "/rest/tarnRecord/saveLike",
         {{"ID", "rc03"}},
         2,
         QStringLiteral("林晓赞了你的记录"),
         QStringLiteral("rc03")},
        {"her added to his customer",
         "/rest/tarnAccount/modifyRelUsers",
         {{"ID", "cu01"}, {"users", QJsonArray{"503"}}},
         3,
         QStringLiteral("林晓把你加为客户"),
         QStringLiteral("cu01")},
        {"her added to his deal",
         "/rest/tarnOpportunity/modifyRelUsers",
         {{"ID", "op043"}, {"users", QJsonArray{"503"}}},
         3,
         QStringLiteral("林晓把你加为商机"),
         QStringLiteral("op043")},
        {"a comment on her briefing",
         "/rest/tarnBriefing/saveComment",
         {{"ID", briefingId}, {"content", QStringLiteral("很好")}},
         1,
         QStringLiteral("林晓评论了你的日报：“很好”"),
         briefingId},
        {"a like of her briefing",
         "/rest/tarnBriefing/saveLike",
         {{"ID", briefingId}},
         1,
         QStringLiteral("林晓赞了你的日报"),
         briefingId},
    };
    for (const auto& act : acts) {
        SCOPED_TRACE(act.what);
        const QSet<QString> known = idsIn(second, act.box); // and read, now they were listed
        const int before = homeCount(second);
        const int managersBefore = homeCount(manager);
        ask(act.path, manager, act.param);
        EXPECT_EQ(homeCount(second), before + 1);
        EXPECT_EQ(homeCount(manager), managersBefore);
        QList<QJsonObject> made;
        for (const QJsonValue& row : box(second, act.box).value(QStringLiteral("list")).toArray())
            if (!known.contains(row.toObject().value(QStringLiteral("ID")).toVariant().toString()))
                made.append(row.toObject());
        ASSERT_EQ(made.size(), 1);
        EXPECT_TRUE(made.first().value(QStringLiteral("Content")).toString().startsWith(act.text))
            << qPrintable(made.first().value(QStringLiteral("Content")).toString());
        EXPECT_EQ(made.first().value(QStringLiteral("ObjID")).toString(), act.object);
        EXPECT_EQ(made.first().value(QStringLiteral("IsRead")).toInt(), 0);
        EXPECT_EQ(made.first().value(QStringLiteral("Time")).toString(),
                  laidDown.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        // Listed, it is read at once: the count no longer holds it.
        EXPECT_EQ(homeCount(second), before);
        EXPECT_TRUE(saying(manager, act.box, act.text).isEmpty());
    }
    // Her own comment on her own record tells nobody.
    const int ownBefore = homeCount(second);
    ask("/rest/tarnRecord/saveComment", second,
        {{"ID", "rc03"}, {"content", QStringLiteral("自己补一句")}});
    EXPECT_EQ(homeCount(second), ownBefore);
    EXPECT_TRUE(saying(second, 2, QStringLiteral("自己补一句")).isEmpty());

    // A restart makes the same notices again, read as they were.
    const auto everyBox = [this](const QString& token) {
        QJsonArray rows;
        for (int which = 1; which <= 4; ++which)
            for (const QJsonValue& row : box(token, which).value(QStringLiteral("list")).toArray())
                rows.append(row);
        return QString::fromUtf8(QJsonDocument(rows).toJson());
    };
    everyBox(second);
    const QString listed = everyBox(second); // all read now
    service.stop();
    ASSERT_TRUE(startAt(laidDown)) << qPrintable(service.errors());
    EXPECT_EQ(everyBox(signIn(kSecondPhone)), listed);
}

// A listing's counts are taken after it marked what it shows read: the
// tile shown beside the box is right at once, and agrees with the home's count.
TEST_F(DemoMadeNotices, AListingsCountsAlreadyCountWhatItShowedRead)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const int unreadBefore = homeCount(token);
    const QJsonObject first = box(token, 3);
    int shownUnread = 0;
    for (const QJsonValue& row : first.value(QStringLiteral("list")).toArray())
        shownUnread += row.toObject().value(QStringLiteral("IsRead")).toInt() == 0;
    ASSERT_GT(shownUnread, 0);
    EXPECT_EQ(unreadOf(first, 3), 0);
    int sum = 0;
    for (int which = 1; which <= 4; ++which)
        sum += unreadOf(first, which);
    EXPECT_EQ(sum, unreadBefore - shownUnread);
    EXPECT_EQ(homeCount(token), sum);
}

// Titles are the ranking's: no stored notice names a title of its own.
TEST_F(DemoMadeNotices, NoStoredNoticeNamesATitle)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    for (const QString& phone : {kPhone, kSecondPhone}) {
        const QString token = signIn(phone);
        for (int which = 1; which <= 4; ++which)
            for (const QJsonValue& row : box(token, which).value(QStringLiteral("list")).toArray())
                EXPECT_FALSE(row.toObject()
                                 .value(QStringLiteral("Content"))
                                 .toString()
                                 .contains(QStringLiteral("称号")))
                    << qPrintable(row.toObject().value(QStringLiteral("Content")).toString());
    }
}

// What falls due is worked out from the clock when the notices are asked
// for: an open deal's expected close makes no notice before its day, one on
// its day, and that notice, once listed, stays read after a restart.
TEST_F(DemoMadeNotices, ADealsExpectedCloseIsNoticedOnItsDay)
{
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(startAt(QDateTime(today, QTime(10, 0)), {QStringLiteral("--reset")}))
        << qPrintable(service.errors());
    QString token = signIn();
    // An open deal of his due in the coming weeks.
    QString deal, name;
    QDate due;
    for (int n = 1; n < 200 && deal.isEmpty(); ++n) {
        const QString id = QStringLiteral("op%1").arg(n, 3, 10, QLatin1Char('0'));
        const RawAnswer answer = crm("/rest/tarnOpportunity/get", token, {{"ID", id}});
        if (answer.code() != 0)
            continue;
        const QJsonObject d = crmData(answer).toObject();
        const QDate expected = QDate::fromString(
            d.value(QStringLiteral("ExpectedCloseDate")).toString().left(10), Qt::ISODate);
        if (d.value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString() ==
                QLatin1String("501") &&
            d.value(QStringLiteral("Stage")).toString().toInt() < 5 && expected > today &&
            expected < today.addDays(60)) {
            deal = id;
            name = d.value(QStringLiteral("Name")).toString();
            due = expected;
        }
    }
    ASSERT_FALSE(deal.isEmpty());
    const QString text = QStringLiteral("商机“%1”到了预计成交日期，请确认是否赢单").arg(name);
    EXPECT_TRUE(saying(token, 3, text).isEmpty());
    ASSERT_TRUE(setServiceClock(serviceClockFile(), QDateTime(due, QTime(10, 0))));
    const QList<QJsonObject> shown = saying(token, 3, text);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().value(QStringLiteral("Time")).toString(),
              due.toString(Qt::ISODate) + QStringLiteral(" 09:00"));
    EXPECT_EQ(shown.first().value(QStringLiteral("IsRead")).toInt(), 0);
    service.stop();
    ASSERT_TRUE(startAt(QDateTime(due, QTime(10, 0)))) << qPrintable(service.errors());
    token = signIn();
    const QList<QJsonObject> again = saying(token, 3, text);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.first().value(QStringLiteral("IsRead")).toInt(), 1);
}

// As the two accounts use the client: 王芳's comment on her manager's record
// raises 林晓's 记录 count by one, and her notice there opens the record.
TEST_F(DemoMadeNotices, ACommentShowsAsTheWritersNoticeInTheClient)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    DriveRunner runner(service.settings());
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_comment_notice")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}
