// The scanner and the web page driven through the whole client, against the
// fake back end, with codes drawn into the runner's camera folder; and
// crm-drive's own steps for held presses, double taps and socket pushes.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "QrPictures.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The one account the tests sign in with; SetUp gives it to the platform model, and the scripts
// must use the same phone and password.
const QString kPhone = QStringLiteral("13800000072");
const QString kPassword = QStringLiteral("Crm-Pass-2");
const QString kCompany = QStringLiteral("52");

class CentreDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        platform.addUser(kPhone, kPassword, QStringLiteral("李四"));
        // The membership puts the user in company 52, the id that the join codes below carry as
        // qzid.
        platform.addMembership(kPhone, kCompany);
        platform.install(backend);
        crm.install(backend);
        runner.setCameraFolder(camera.path());
    }
    // The IM service's path of the join request on the fake.
    QString joinPath() const
    {
        for (const auto& [name, value] : backend.settingsPointingAtSelf())
            if (value.endsWith(QLatin1String("/rest/")))
                return QUrl(value).path() + QStringLiteral("User/qcJoinQz");
        return QStringLiteral("/rest/User/qcJoinQz");
    }
    void cameraShows(const QString& text)
    {
        // ASSERT_TRUE returns from this function only and needs it to stay void. The file name is
        // fixed, so a second call replaces the first picture.
        ASSERT_TRUE(cameraShot({{text, QPointF(60, 134)}}).save(QDir(camera.path()).filePath(QStringLiteral("code.png"))));
    }
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("imcentre"), QString::fromLatin1(name)));
    }

    // Members are built from top to bottom: platform must stay above crm, and backend above
    // runner.
    FakeBackend backend;
    AccountPlatformModel platform;
    CrmModel crm{platform};
    QTemporaryDir camera;
    DriveRunner runner{backend};
};

TEST_F(CentreDrive, join_code)
{
    backend.onPost(joinPath(), FakeBackend::imReply(0, QStringLiteral("已加入公司"), QJsonObject{},
                                                    QJsonObject{{QStringLiteral("tip_level"), 2}}));
    // The test expects qzid and memberid back in the posted form, as companyId and inviteMemberId.
    cameraShows(QStringLiteral("https://kxn.example/j?qzid=52&velqtype=joinQz&memberid=8&qzName=%E8%BF%9C%E8%88%AA%E5%95%86%E8%B4%B8"));
    const DriveRun run = runScript("join_code");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> joins = run.requestsTo(joinPath());
    // One code shown must give exactly one join; the ASSERT also keeps first() off an empty list.
    ASSERT_EQ(joins.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(joins.first().field(QStringLiteral("companyId")).value_or(QString()), QStringLiteral("52"));
    EXPECT_EQ(joins.first().field(QStringLiteral("inviteMemberId")).value_or(QString()), QStringLiteral("8"));
}

TEST_F(CentreDrive, page_code)
{
    backend.on("GET", QStringLiteral("/join-page.html"),
               FakeBackend::textReply("<html><body><h1>page</h1></body></html>", "text/html; charset=utf-8"));
    const QString address = QUrl(backend.httpRoot()).authority() + QStringLiteral("/join-page.html");
    cameraShows(address);
    const DriveRun run = runScript("page_code");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(run.requestsTo(QStringLiteral("/join-page.html")).size(), 1) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(joinPath()).isEmpty());
}

TEST_F(CentreDrive, refused_camera)
{
    runner.setCameraPermission(2);
    // The code has the same three join fields as the one in join_code, so the check for no join
    // request is not met merely by a code without them.
    cameraShows(QStringLiteral("x?qzid=52&velqtype=joinQz&memberid=8"));
    const DriveRun run = runScript("refused_camera");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(joinPath()).isEmpty());
}

TEST_F(CentreDrive, gestures)
{
    runner.setRoot(QStringLiteral("CrmDriveGestures"));
    // Stays -1 if the handler never runs, so that case cannot pass for a push.
    int pushedTo = -1;
    runner.onSignal(QStringLiteral("push"), [&] {
        // Waits for the client's socket first, so that there is one to push to.
        backend.waitForSocketClient(1, 5000);
        pushedTo = backend.pushFrame(QStringLiteral("{\"type\":\"ping\"}"));
    });
    const DriveRun run = runScript("gestures");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(runner.signalsSeen(), QStringList{QStringLiteral("push")});
    EXPECT_EQ(pushedTo, 1);
}

} // namespace
