// The record screens over the whole client, driven by the scripts of
// tests/recordscreens/drive against the fake back end; each test checks what the
// client sent.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ProfileAndNotices.h"
#include "ServiceProcess.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// SetUp puts these values into the account platform model as one company, one user and the
// membership that joins them.
const QString kCompany = QStringLiteral("52");
const QString kSalesperson = QStringLiteral("13800000092");
const QString kPassword = QStringLiteral("Crm-Pass-9");

class TimelineDrive : public CrmTest {
protected:
    // The company and the user are added before the membership that names both by id and phone.
    // The models' routes go into the back end last, once the platform holds its data.
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        platform.addUser(kSalesperson, kPassword, QStringLiteral("赵销售"));
        platform.addMembership(kSalesperson, kCompany);
        im.installWith(platform, backend);
        crm.install(backend);
        profileAndNotices.install(backend);
    }
    // The script name is resolved inside the recordscreens folder. A failed script is not asserted
    // here: the caller gets the run and checks succeeded() before it reads the requests.
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("recordscreens"), QString::fromLatin1(name)));
    }

    ImModel im; // before the backend, whose routes use it
    FakeBackend backend;
    AccountPlatformModel platform;
    CrmModel crm{platform};
    ProfileAndNotices profileAndNotices{platform};
    // Built from the back end, so it has to stay declared after it; likewise the two models above
    // are built from platform and must follow it.
    DriveRunner runner{backend};
};

TEST_F(TimelineDrive, write_text_record)
{
    const DriveRun run = runScript("write_text_record");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> saves = run.requestsTo(QString::fromLatin1(CrmModel::kRecordSavePath));
    // An assertion that stops the test, because first() on an empty list is not allowed. It also
    // catches a record that was saved twice.
    ASSERT_EQ(saves.size(), 1) << qPrintable(run.report());
    const QJsonObject data = CrmModel::paramOf(saves.first()).value(QStringLiteral("data")).toObject();
    EXPECT_EQ(data.value(QStringLiteral("Content")).toString(), QStringLiteral("今天拜访华东机械，约好下周签约。"));
    EXPECT_EQ(data.value(QStringLiteral("Type")).toString(), QStringLiteral("1"));
}

TEST_F(TimelineDrive, detail_like_comment)
{
    // The record has to be in the model before the script runs, since the detail screen the script
    // drives gets its content from there.
    crm.setActivityRecord(QJsonObject{
        {QStringLiteral("ID"), QStringLiteral("R-1")},
        {QStringLiteral("Content"), QStringLiteral("今天拜访了华东机械，对方对新报价很满意。")},
        {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), QStringLiteral("U-9")},
                                                {QStringLiteral("Name"), QStringLiteral("王经理")}}},
        {QStringLiteral("Time"), QJsonObject{{QStringLiteral("DetailTime"), QStringLiteral("2026-12-14 09:12")}}},
        {QStringLiteral("From"), QJsonObject{{QStringLiteral("Name"), QStringLiteral("华东机械")},
                                             {QStringLiteral("ObjID"), QStringLiteral("C-7")},
                                             {QStringLiteral("ObjType"), QStringLiteral("1")}}},
        {QStringLiteral("Address"), QStringLiteral("上海市浦东新区")},
        {QStringLiteral("AddrName"), QStringLiteral("华东机械大厦")},
    });
    const DriveRun run = runScript("detail_like_comment");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> likes = run.requestsTo(QString::fromLatin1(CrmModel::kRecordLikePath));
    ASSERT_EQ(likes.size(), 1) << qPrintable(run.report());
    // The field must be the text "0". QJsonValue::toString() gives an empty string for a number,
    // so a numeric 0 would fail here.
    EXPECT_EQ(CrmModel::paramOf(likes.first()).value(QStringLiteral("cancel")).toString(), QStringLiteral("0"));
    const QList<RecordedRequest> comments = run.requestsTo(QString::fromLatin1(CrmModel::kRecordCommentPath));
    ASSERT_EQ(comments.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(comments.first()).value(QStringLiteral("content")).toString(),
              QStringLiteral("下周一签约"));
}

// Against crm-demo-service, as a person trying the client meets it: the
// people of a record with their pictures in its detail, opened from the
// feed and from a contact's timeline.
TEST_F(TimelineDrive, demo_people_pictures)
{
    // Declared before the service so that it is destroyed after it: the directory, which also
    // holds the clock file, outlives the process object that uses it.
    QTemporaryDir data;
    ServiceProcess service;
    // Laid down late in the day, so the feed's newest record is the same at
    // whatever hour the test runs.
    const QString clock = QDir(data.path()).filePath(QStringLiteral("service-clock.txt"));
    // The clock file is written before the start because its path is one of the service's
    // arguments. The time is today at 23:30.
    ASSERT_TRUE(setServiceClock(clock, QDateTime(QDate::currentDate(), QTime(23, 30))));
    ASSERT_TRUE(service.start(QStringLiteral(CRM_DEMO_SERVICE_PATH),
                              {QStringLiteral("--data"), data.path(), QStringLiteral("--push-delay"), QStringLiteral("60000"),
                               QStringLiteral("--clock"), clock}))
        << qPrintable(service.errors());
    // A runner of its own, built from the started service's settings; the fixture's runner would
    // lead to the in-process back end. The test therefore judges the script's result and counts no
    // recorded requests.
    DriveRunner demo(service.settings());
    const DriveRun run = demo.run(DriveRunner::scriptPath(QStringLiteral("recordscreens"), QStringLiteral("demo_people_pictures")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

} // namespace
