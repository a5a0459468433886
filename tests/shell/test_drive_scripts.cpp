// The whole client driven by the scripts of tests/shell/drive, each one path
// a person takes, against the fake back end's account platform; each test
// sets up what the fake answers and checks what the client sent and kept.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ScreenDriver.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Model = AccountPlatformModel;

const QString kPhone = QStringLiteral("13800000071");
const QString kPassword = QStringLiteral("Flow-Pass-7");
const QString kName = QStringLiteral("张三");
const QString kCompany = QStringLiteral("42");
const QString kCompanyName = QStringLiteral("星河科技");
const QString kKeychainFile = QStringLiteral("Library/keychain.dat");
const QString kVersionQueryPath = QStringLiteral("/clientapi/ver/query");

class ShellDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, kCompanyName);
        platform.addUser(kPhone, kPassword, kName);
    }

    DriveRun drive(const char* script)
    {
        im.installWith(platform, backend);
        CrmModel::answerHomeByDefault(backend);
        return runner.run(DriveRunner::scriptPath(QStringLiteral("shell"), QString::fromLatin1(script)));
    }

    // The paths the client posted, without its version query.
    static QStringList postedPaths(const DriveRun& run)
    {
        QStringList paths;
        for (const RecordedRequest& request : run.requests) {
            if (request.path != kVersionQueryPath)
                paths.append(request.path);
        }
        return paths;
    }

    FakeBackend backend;
    AccountPlatformModel platform;
    ImModel im;
    DriveRunner runner{backend};
};

TEST_F(ShellDrive, first_start)
{
    platform.addMembership(kPhone, kCompany);
    const DriveRun run = drive("first_start");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());

    // One sign-in with what was typed and the device's fields, and nothing more.
    const QStringList posted = postedPaths(run);
    ASSERT_FALSE(posted.isEmpty());
    EXPECT_EQ(posted.first(), QString::fromLatin1(Model::kLoginWithDevicePath));
    ASSERT_EQ(run.requestsTo(QString::fromLatin1(Model::kLoginWithDevicePath)).size(), 1);
    const RecordedRequest login = run.requestsTo(QString::fromLatin1(Model::kLoginWithDevicePath)).first();
    EXPECT_EQ(login.field(QStringLiteral("username")).value_or(QString()), kPhone);
    EXPECT_EQ(login.field(QStringLiteral("password")).value_or(QString()), kPassword);
    EXPECT_FALSE(login.field(QStringLiteral("device_id")).value_or(QString()).isEmpty());

    // The token and the password live in the keychain file alone; the login
    // data (name, company) in the stores.
    EXPECT_EQ(runner.filesHolding(platform.tokenOf(kPhone)), QStringList{kKeychainFile});
    EXPECT_EQ(runner.filesHolding(kPassword), QStringList{kKeychainFile});
    EXPECT_FALSE(runner.filesHolding(kCompanyName).isEmpty());
}

TEST_F(ShellDrive, restart_signed_in)
{
    platform.addMembership(kPhone, kCompany);
    const DriveRun run = drive("restart_signed_in");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The two restarts asked for no password: one login in the whole run.
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(Model::kLoginWithDevicePath)).size(), 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral(": restart"))) << qPrintable(run.output);
}

TEST_F(ShellDrive, wrong_password)
{
    platform.addMembership(kPhone, kCompany);
    const DriveRun run = drive("wrong_password");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> logins = run.requestsTo(QString::fromLatin1(Model::kLoginWithDevicePath));
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins.first().field(QStringLiteral("password")).value_or(QString()), QStringLiteral("Not-The-Pass"));
    // No session and no login data were kept.
    EXPECT_TRUE(platform.tokenOf(kPhone).isEmpty());
    EXPECT_EQ(runner.filesHolding(kName), QStringList());
    EXPECT_EQ(runner.filesHolding(kCompanyName), QStringList());
}

TEST_F(ShellDrive, offline_sign_in)
{
    platform.addMembership(kPhone, kCompany);
    const DriveRun run = drive("offline_sign_in");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(postedPaths(run), QStringList()) << "nothing may leave without a network";
}

TEST_F(ShellDrive, forced_update)
{
    // The first company has no CRM, so the sign-in moves on to the second with
    // a company switch, and that reply ends the session with 10010.
    const QString noCrm = QStringLiteral("41");
    platform.addCompany({.qzId = noCrm, .name = QStringLiteral("云帆贸易"), .crmOpened = false});
    platform.addMembership(kPhone, noCrm);
    platform.addMembership(kPhone, kCompany);
    platform.failNext(QString::fromLatin1(Model::kSwitchSpacePath), 10010, QStringLiteral("当前版本过低，请更新后使用"));
    const DriveRun run = drive("forced_update");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());

    EXPECT_EQ(run.requestsTo(QString::fromLatin1(Model::kLoginWithDevicePath)).size(), 1);
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(Model::kSwitchSpacePath)).size(), 1);
    // The token the sign-in stored is gone from the keychain and the user defaults.
    const QString token = platform.tokenOf(kPhone);
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(runner.filesHolding(token), QStringList());
    EXPECT_EQ(runner.filesHolding(kName), QStringList());
}

TEST_F(ShellDrive, new_device_unanswered)
{
    platform.addMembership(kPhone, kCompany);
    platform.setNewDeviceCheck(kPhone, true);
    const DriveRun run = drive("new_device_unanswered");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());

    EXPECT_EQ(run.requestsTo(QString::fromLatin1(Model::kLoginWithDevicePath)).size(), 1);
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(Model::kVerifyProtectionPath)).size(), 0);
    // The unconfirmed token never reached a store.
    const QString token = platform.tokenOf(kPhone);
    ASSERT_FALSE(token.isEmpty());
    EXPECT_TRUE(platform.isTokenPending(token));
    EXPECT_EQ(runner.filesHolding(token), QStringList());
}

// The sample scenario of crm-fake-backend, served by the command itself as a
// person would start it, carries the client to the main screen; the
// command's log holds the sign-in.
TEST_F(ShellDrive, fake_backend_scenario)
{
    QTemporaryDir folder;
    const QString logPath = folder.filePath(QStringLiteral("requests.jsonl"));
    QProcess server;
    server.start(QStringLiteral(CRM_FAKE_BACKEND_PATH),
                 {QStringLiteral(CRM_SCENARIOS_DIR "/sign-in.json"), QStringLiteral("--log"), logPath});
    ASSERT_TRUE(server.waitForStarted(10000)) << qPrintable(server.errorString());
    // The settings it prints, read as a shell reads its export lines.
    QByteArray printed;
    pumpUntil([&] {
        printed += server.readAllStandardOutput();
        return printed.contains("CRM_REACHABLE=") && printed.endsWith('\n');
    }, 10000);
    QList<QPair<QString, QString>> settings;
    static const QRegularExpression exportLine(QStringLiteral("^export ([A-Z0-9_]+)=(.*)$"));
    for (const QString& line : QString::fromUtf8(printed).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = exportLine.match(line);
        if (match.hasMatch())
            settings.append({match.captured(1), match.captured(2)});
    }
    ASSERT_FALSE(settings.isEmpty()) << printed.constData() << server.readAllStandardError().constData();

    DriveRunner byHand(settings);
    const DriveRun run = byHand.run(DriveRunner::scriptPath(QStringLiteral("shell"), QStringLiteral("fake_backend_scenario")));
    server.kill();
    server.waitForFinished(5000);
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList usernames;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QJsonObject request = QJsonDocument::fromJson(line).object();
        if (request.value(QStringLiteral("path")).toString() == QString::fromLatin1(Model::kLoginWithDevicePath))
            usernames.append(request.value(QStringLiteral("form")).toObject().value(QStringLiteral("username")).toString());
    }
    EXPECT_EQ(usernames, QStringList{kPhone});
}

// The runner reports a failed step with its screenshot, named after the
// script and the line, and kills a client that overruns its time limit.
TEST(DriveRunnerReports, AFailedStepAndAnOverrunningClient)
{
    FakeBackend backend;
    QTemporaryDir folder;
    const auto script = [&folder](const char* name, const QByteArray& text) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    };

    DriveRunner runner(backend);
    const DriveRun failed = runner.run(script("fails.drive", "skip guide\nexpect screen NoSuchScreen\n"));
    EXPECT_EQ(failed.exitCode, 1) << qPrintable(failed.report());
    EXPECT_EQ(failed.lastStep(), QStringLiteral("2: expect screen NoSuchScreen"));
    EXPECT_TRUE(failed.errors.contains(QStringLiteral("line 2 failed: the front screen is ZQLoginOrRegisterViewController")))
        << qPrintable(failed.errors);
    EXPECT_TRUE(failed.failureScreenshot.endsWith(QStringLiteral("fails-line2-crm-drive-failed.png")))
        << qPrintable(failed.failureScreenshot);
    EXPECT_TRUE(QFile::exists(failed.failureScreenshot));

    runner.setTimeLimit(10000);
    const DriveRun hung = runner.run(script("hangs.drive", "skip guide\nwait 60000\n"));
    EXPECT_TRUE(hung.timedOut);
    EXPECT_FALSE(hung.succeeded());
    EXPECT_EQ(hung.lastStep(), QStringLiteral("2: wait 60000"));
}

// A client screen started on its own (crm-drive --root) sits in the
// client's navigation stack, so its first input row lies below the bar and
// takes typing.
TEST(CrmDriveRoot, AClientScreensFirstInputTakesTyping)
{
    struct Case {
        const char* screen;
        int tag;
    };
    const Case cases[] = {{"ZQLoginViewController", 1906},
                          {"ZQRegisterViewController", 2043},
                          {"ZQFillMobileViewController", 2043},
                          {"ZQCreateNewCompanyViewController", 1907}};
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const QString path = folder.filePath(QStringLiteral("%1.drive").arg(QString::fromLatin1(c.screen)));
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("type tag:%1 \"13800000071\"\nexpect text \"13800000071\"\nscreenshot shell-root-%2.png\n")
                         .arg(c.tag)
                         .arg(QString::fromLatin1(c.screen))
                         .toUtf8());
        script.close();
        QProcess drive;
        drive.start(ScreenDriver::crmDrivePath(), {QStringLiteral("--root"), QString::fromLatin1(c.screen), path});
        ASSERT_TRUE(drive.waitForFinished(DriveRunner::kTimeLimitMs));
        EXPECT_EQ(drive.exitCode(), 0) << drive.readAllStandardOutput().constData()
                                       << drive.readAllStandardError().constData();
    }
}

} // namespace
