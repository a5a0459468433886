// The whole client driven by the scripts of tests/briefing/drive: the work
// tab's "简报" feed against the fake back end.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ProfileAndNotices.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

const QString kUser = QStringLiteral("13800000065");
const QString kPassword = QStringLiteral("Crm-Pass-65");
const QString kCompany = QStringLiteral("65");

// Each test runs the script of its own name against a prepared back end and then reads the
// recorded requests. The script's success covers what happens in the client, and the checks here
// cover what the client sent. The IDs set up below, such as bf01, c65 and u61, are the ones those
// checks expect.
class BriefingDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        AccountPlatformModel::User manager;
        manager.phone = kUser;
        manager.password = kPassword;
        manager.name = QStringLiteral("孙经理");
        // The same ID marks the owner of the manager's briefings and of comment c65, which is what
        // makes them the manager's own. The phone number, by contrast, links the user to the
        // company and to the department.
        manager.muid = QStringLiteral("m65");
        manager.isMaster = true;
        platform.addUser(manager);
        platform.addMembership(kUser, kCompany);
        CrmModel::Colleague first;
        first.id = QStringLiteral("u61");
        first.name = QStringLiteral("周同事");
        CrmModel::Colleague second;
        second.id = QStringLiteral("u62");
        second.name = QStringLiteral("吴同事");
        // These two are the persons by_persons expects in the list request and publish_daily
        // expects in the scope, in this order.
        crm.setColleagues({first, second});
        // The scripts run against the client's own clock: today's briefings.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QList<CrmModel::Briefing> briefings =
            CrmModel::numberedBriefings(12, today, QStringLiteral("m65"), QStringLiteral("孙经理"));
        // The first card is the manager's own, deletable, with a colleague's
        // comment and one of the manager's.
        briefings.first().record.insert(QStringLiteral("CanDel"), QStringLiteral("1"));
        // The two owners separate the comment tests: answering targets c61 and so must name u61,
        // while deleting targets c65, which belongs to the manager.
        const QJsonObject colleague{{"ID", "u61"}, {"Name", "周同事"}};
        const QJsonObject self{{"ID", "m65"}, {"Name", "孙经理"}};
        briefings.first().record.insert(
            QStringLiteral("Comment"),
            QJsonArray{QJsonObject{{"ID", "c61"}, {"OwnerID", colleague}, {"Content", "明天一起拜访星河科技的采购负责人"}, {"Time", "10:00"}},
                       QJsonObject{{"ID", "c65"}, {"OwnerID", self}, {"Content", "好的，我来约时间"}, {"Time", "10:20"}}});
        briefings.first().record.insert(QStringLiteral("WorkPlan"),
                                        QStringLiteral("一、拜访星河科技，确认二期方案\n二、整理本周报价\n三、准备周五的客户培训\n"
                                                       "四、跟进回款\n五、和财务对账"));
        // Each colleague gets one briefing dated today. As each is built as the first of a list of
        // one, its ID is replaced with of-u61 or of-u62 to keep it apart from the other and from
        // the manager's.
        for (const QString& owner : {QStringLiteral("u61"), QStringLiteral("u62")}) {
            CrmModel::Briefing b = CrmModel::numberedBriefings(1, today, owner,
                                                               owner == QLatin1String("u61") ? QStringLiteral("周同事")
                                                                                             : QStringLiteral("吴同事"))
                                       .first();
            b.record.insert(QStringLiteral("ID"), QStringLiteral("of-") + owner);
            b.record.insert(QStringLiteral("RecordNum"), QStringLiteral("2"));
            briefings.append(b);
        }
        // This week's own weekly briefing.
        const QDate monday = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
        // Monday is found from Qt's weekday numbers, 1 for Monday to 7 for Sunday: a Wednesday
        // moves by 1 - 3 = -2 days and a Sunday by 1 - 7 = -6. A Sunday therefore still belongs to
        // the week that began six days before.
        CrmModel::Briefing weekly =
            CrmModel::numberedBriefings(1, monday.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("m65"),
                                        QStringLiteral("孙经理"))
                .first();
        // The period is set both on the model's entry and in its record, and the two must agree.
        // The ID is replaced as well, so that this briefing does not share one with a daily
        // briefing.
        weekly.kind = QStringLiteral("week");
        weekly.record.insert(QStringLiteral("ID"), QStringLiteral("week-1"));
        weekly.record.insert(QStringLiteral("SumType"), QStringLiteral("week"));
        weekly.record.insert(QStringLiteral("Intro"), QStringLiteral("本周的工作总结"));
        briefings.append(weekly);
        crm.setBriefings(briefings);
        // The data summary: the manager's department, one under it, and sums of the present periods.
        crm.setDepartments({{"d61", "华北销售部", ""}, {"d62", "华北二组", "d61"}});
        // The manager belongs to d61, the parent of d62, so the data summary can go from the
        // manager's own department to the one under it.
        crm.setUserDepartment(kUser, "d61");
        const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        // The rows differ in department, period or start date, and each has its own amount, so a
        // figure shows which row was answered. The last row, d62 for this week with "0", is the
        // one data_summary must end on.
        crm.setBriefingSums({{"0", "day", today, "", QJsonObject{{"AmountDeal", "86000"}}},
                             {"0", "day", yesterday, "", QJsonObject{{"AmountDeal", "4200"}}},
                             {"0", "week", monday.toString(QStringLiteral("yyyy-MM-dd")), "", QJsonObject{{"AmountDeal", "26800"}}},
                             {"d62", "week", monday.toString(QStringLiteral("yyyy-MM-dd")), "0", QJsonObject{{"AmountDeal", "1200"}}}});
        // The models are filled before they are installed, and this is done before a test starts
        // its script, so the client meets the complete data from its first request.
        im.installWith(platform, backend);
        crm.install(backend);
        profileAndNotices.install(backend);
    }
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("briefing"), QString::fromLatin1(name)));
    }
    // Returns the option of the latest list request, which reflects the filters after the script's
    // last step. If no list was requested the object is empty, so a caller's comparison fails with
    // a message instead of last() being called on an empty list.
    QJsonObject lastOption(const DriveRun& run) const
    {
        const QList<RecordedRequest> asked = run.requestsTo(QString::fromLatin1(CrmModel::kBriefingListPath));
        return asked.isEmpty() ? QJsonObject()
                               : CrmModel::paramOf(asked.last()).value(QStringLiteral("option")).toObject();
    }

    // The order of these members matters, as they are constructed from top to bottom: platform
    // must come before the two models initialised with it, and backend before the runner. They are
    // destroyed in reverse, so nothing outlives what it was built with.
    FakeBackend backend;
    AccountPlatformModel platform;
    CrmModel crm{platform};
    ProfileAndNotices profileAndNotices{platform};
    ImModel im;
    DriveRunner runner{backend};
};

TEST_F(BriefingDrive, feed_pages)
{
    const DriveRun run = runScript("feed_pages");
    // A failed script stops the test here, because the requests of a run that broke off would only
    // add misleading failures. The report is printed with the failure to show how far the script
    // came.
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The page number travels as a string, and toString() gives an empty string for a JSON number,
    // so a numeric 2 would fail here.
    EXPECT_EQ(lastOption(run).value(QStringLiteral("PageNum")).toString(), QStringLiteral("2")) << qPrintable(run.report());
}

TEST_F(BriefingDrive, by_persons)
{
    const DriveRun run = runScript("by_persons");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject option = lastOption(run);
    EXPECT_EQ(option.value(QStringLiteral("Type")).toString(), QStringLiteral("3"));
    // Arrays compare element by element, so the order u61, u62 is part of what is checked.
    EXPECT_EQ(option.value(QStringLiteral("UserID")).toArray(), QJsonArray({"u61", "u62"}));
}

TEST_F(BriefingDrive, card_drill_down)
{
    // The script's own success is the whole check here; the requests it caused are not examined.
    const DriveRun run = runScript("card_drill_down");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(BriefingDrive, period_steps)
{
    const DriveRun run = runScript("period_steps");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Whatever periods the script steps through, its last list request has to be for today again.
    EXPECT_EQ(lastOption(run).value(QStringLiteral("TimePeriod")).toString(),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

TEST_F(BriefingDrive, period_picker)
{
    const DriveRun run = runScript("period_picker");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(lastOption(run).value(QStringLiteral("TimeType")).toString(), QStringLiteral("week"));
}

TEST_F(BriefingDrive, like_unlike)
{
    const DriveRun run = runScript("like_unlike");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Liking and unliking go to the same path and differ only in cancel, "0" for the first and "1"
    // for the second. The count is asserted first because at(1) needs two entries.
    const QList<RecordedRequest> likes = run.requestsTo(QString::fromLatin1(CrmModel::kBriefingLikePath));
    ASSERT_EQ(likes.size(), 2) << qPrintable(run.report());
    // The object is put in parentheses because the macro would otherwise split it at the commas
    // inside the braces.
    EXPECT_EQ(CrmModel::paramOf(likes.at(0)), (QJsonObject{{"ID", "bf01"}, {"cancel", "0"}}));
    EXPECT_EQ(CrmModel::paramOf(likes.at(1)), (QJsonObject{{"ID", "bf01"}, {"cancel", "1"}}));
}

TEST_F(BriefingDrive, comment)
{
    const DriveRun run = runScript("comment");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> sent = run.requestsTo(QString::fromLatin1(CrmModel::kBriefingCommentPath));
    ASSERT_EQ(sent.size(), 1);
    // The whole object is compared, so this also shows that a plain comment carries no toUser.
    EXPECT_EQ(CrmModel::paramOf(sent.first()), (QJsonObject{{"ID", "bf01"}, {"content", "好的，明天见"}}));
}

TEST_F(BriefingDrive, answer)
{
    const DriveRun run = runScript("answer");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> sent = run.requestsTo(QString::fromLatin1(CrmModel::kBriefingCommentPath));
    ASSERT_EQ(sent.size(), 1);
    // An answer uses the same path as a comment, and toUser is what tells them apart. Here it
    // names the owner of c61.
    EXPECT_EQ(CrmModel::paramOf(sent.first()).value(QStringLiteral("toUser")).toString(), QStringLiteral("u61"));
}

TEST_F(BriefingDrive, delete_comment)
{
    const DriveRun run = runScript("delete_comment");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> sent = run.requestsTo(QString::fromLatin1(CrmModel::kBriefingDeleteCommentPath));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(CrmModel::paramOf(sent.first()), (QJsonObject{{"ID", "c65"}}));
}

TEST_F(BriefingDrive, delete_briefing)
{
    const DriveRun run = runScript("delete_briefing");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> sent = run.requestsTo(QString::fromLatin1(CrmModel::kBriefingDeletePath));
    ASSERT_EQ(sent.size(), 1);
    // Deleting a briefing names it by objID, whereas liking it, commenting on it and deleting a
    // comment use ID.
    EXPECT_EQ(CrmModel::paramOf(sent.first()), (QJsonObject{{"objID", "bf01"}}));
}

TEST_F(BriefingDrive, create_weekly)
{
    const DriveRun run = runScript("create_weekly");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(BriefingDrive, edit)
{
    const DriveRun run = runScript("edit");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(BriefingDrive, detail_actions)
{
    const DriveRun run = runScript("detail_actions");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The detail screen sends one like and two comments. Only the second comment is examined; it
    // is the answer, with toUser set to the colleague. The deletion then has to name the manager's
    // c65.
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmModel::kBriefingLikePath)).size(), 1);
    const QList<RecordedRequest> comments = run.requestsTo(QString::fromLatin1(CrmModel::kBriefingCommentPath));
    ASSERT_EQ(comments.size(), 2);
    EXPECT_EQ(CrmModel::paramOf(comments.at(1)), (QJsonObject{{"ID", "bf01"}, {"content", "收到"}, {"toUser", "u61"}}));
    const QList<RecordedRequest> deleted = run.requestsTo(QString::fromLatin1(CrmModel::kBriefingDeleteCommentPath));
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(CrmModel::paramOf(deleted.first()), (QJsonObject{{"ID", "c65"}}));
}

TEST_F(BriefingDrive, detail_delete)
{
    const DriveRun run = runScript("detail_delete");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> sent = run.requestsTo(QString::fromLatin1(CrmModel::kBriefingDeletePath));
    ASSERT_EQ(sent.size(), 1);
    // Deleting from the detail screen must send the same request as delete_briefing does.
    EXPECT_EQ(CrmModel::paramOf(sent.first()), (QJsonObject{{"objID", "bf01"}}));
}

TEST_F(BriefingDrive, detail_edit)
{
    const DriveRun run = runScript("detail_edit");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(BriefingDrive, data_summary)
{
    const DriveRun run = runScript("data_summary");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> sent = run.requestsTo(QString::fromLatin1(CrmModel::kBriefingSumPath));
    // Five is a lower limit, so further requests do not fail the test. The assertion also makes
    // last() valid, and that request alone is checked for the final choice of department and
    // period.
    ASSERT_GE(sent.size(), 5) << qPrintable(run.report());
    const QJsonObject last = CrmModel::paramOf(sent.last()).value(QStringLiteral("option")).toObject();
    EXPECT_EQ(last.value(QStringLiteral("DeptID")).toString(), QStringLiteral("d62"));
    EXPECT_EQ(last.value(QStringLiteral("IncSub")).toString(), QStringLiteral("0"));
    EXPECT_EQ(last.value(QStringLiteral("TimeType")).toString(), QStringLiteral("week"));
}

// The editor's scripts: the saves and figures requests they sent.
QList<QJsonObject> sentData(const DriveRun& run)
{
    // The saves are kept in the order they were sent, and only their data part is returned, so a
    // test can compare a whole saved briefing at once.
    QList<QJsonObject> out;
    for (const RecordedRequest& r : run.requestsTo(QString::fromLatin1(CrmModel::kBriefingSavePath)))
        out.append(CrmModel::paramOf(r).value(QStringLiteral("data")).toObject());
    return out;
}

QList<QJsonObject> figuresAsked(const DriveRun& run)
{
    QList<QJsonObject> out;
    // The detail path serves two purposes: a request with an objID opens an existing briefing, and
    // one without asks for the figures of a period. A missing objID reads as an empty string, so
    // absent and empty both count as a figures request, while one for bf01 is skipped.
    for (const RecordedRequest& r : run.requestsTo(QString::fromLatin1(CrmModel::kBriefingDetailPath)))
        if (CrmModel::paramOf(r).value(QStringLiteral("objID")).toString().isEmpty())
            out.append(CrmModel::paramOf(r).value(QStringLiteral("option")).toObject());
    return out;
}

TEST_F(BriefingDrive, publish_daily)
{
    const DriveRun run = runScript("publish_daily");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> saved = sentData(run);
    ASSERT_EQ(saved.size(), 1) << qPrintable(run.report());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Comparing the complete object shows that a new briefing is saved without an ID, unlike the
    // edited one in detail_edit_publish.
    EXPECT_EQ(saved.first(), (QJsonObject{{"TimeType", "day"},
                                          {"TimePeriod", today},
                                          {"WorkPlan", "明天整理星河科技的报价"},
                                          {"Intro", "今天拜访了星河科技，二期方案已确认"},
                                          {"ScopeUser", QJsonArray{"u61", "u62"}}}));
    // The figures must have been asked for the very period that was saved. The check for an empty
    // list comes first because first() needs an entry.
    ASSERT_FALSE(figuresAsked(run).isEmpty());
    EXPECT_EQ(figuresAsked(run).first(), (QJsonObject{{"TimeType", "day"}, {"TimePeriod", today}}));
}

TEST_F(BriefingDrive, publish_monthly_earlier)
{
    const DriveRun run = runScript("publish_monthly_earlier");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QDate now = QDate::currentDate();
    // Going to the first of the month before stepping back gives the first day of the previous
    // month: 31 March becomes 1 March and then 1 February. In January the step leads to 1 December
    // of the year before.
    const QString earlier = QDate(now.year(), now.month(), 1).addMonths(-1).toString(QStringLiteral("yyyy-MM-dd"));
    const QList<QJsonObject> asked = figuresAsked(run);
    // Two figures requests are expected, and the last must be for the earlier month. The save must
    // then carry that month as well, not the present one.
    ASSERT_EQ(asked.size(), 2) << qPrintable(run.report());
    EXPECT_EQ(asked.last(), (QJsonObject{{"TimeType", "month"}, {"TimePeriod", earlier}}));
    const QList<QJsonObject> saved = sentData(run);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().value(QStringLiteral("TimePeriod")).toString(), earlier);
}

TEST_F(BriefingDrive, figures_reload)
{
    // The failure is arranged before the script starts, so that it meets the first request to the
    // detail path. The reload then has to repeat the same option, which is why the two requests
    // are compared with each other.
    crm.failNext(QString::fromLatin1(CrmModel::kBriefingDetailPath));
    const DriveRun run = runScript("figures_reload");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> asked = figuresAsked(run);
    ASSERT_EQ(asked.size(), 2) << qPrintable(run.report());
    EXPECT_EQ(asked.at(0), asked.at(1));
}

TEST_F(BriefingDrive, detail_edit_publish)
{
    const DriveRun run = runScript("detail_edit_publish");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> saved = sentData(run);
    ASSERT_EQ(saved.size(), 1);
    // The ID makes this save a change to bf01 rather than a new briefing. The plan was given
    // several lines in SetUp, and its beginning shows that it comes back with the save.
    EXPECT_EQ(saved.first().value(QStringLiteral("ID")).toString(), QStringLiteral("bf01"));
    EXPECT_EQ(saved.first().value(QStringLiteral("Intro")).toString(), QStringLiteral("简报01的总结，已补充"));
    EXPECT_TRUE(saved.first().value(QStringLiteral("WorkPlan")).toString().startsWith(QStringLiteral("一、拜访星河科技")));
    EXPECT_EQ(saved.first().value(QStringLiteral("ScopeUser")).toArray(), QJsonArray({"u61"}));
    // Editing an existing briefing asks for no period figures; requests that open bf01 carry its
    // ID and are not counted.
    EXPECT_TRUE(figuresAsked(run).isEmpty());
}

TEST_F(BriefingDrive, editor_keyboard)
{
    const DriveRun run = runScript("editor_keyboard");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(BriefingDrive, editor_toolbar)
{
    const DriveRun run = runScript("editor_toolbar");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(BriefingDrive, editor_dictation)
{
    // The text is given to the runner before the script starts, so the client has something to
    // recognise without a scripted dialog.
    runner.setEnvironment(QStringLiteral("CRM_DICTATION_TEXT"), QStringLiteral("今天拜访了三个客户"));
    const DriveRun run = runScript("editor_dictation");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(BriefingDrive, editor_dictation_unavailable)
{
    // Whatever the environment of this test holds, the client recognises nothing.
    runner.setEnvironment(QStringLiteral("CRM_DICTATION_TEXT"), QString());
    const DriveRun run = runScript("editor_dictation_unavailable");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

} // namespace
