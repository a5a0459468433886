// The whole client driven by the scripts of tests/profile/drive against the
// fake back end; each test checks what the client sent.
#include "../im/centre/QrPictures.h"
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmModelInvite.h"
#include "CrmModelNotices.h"
#include "CrmModelProfile.h"
#include "CrmModelSettings.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "UnreadNotices.h"

#include "device/ABAddressBook.h"
#include "device/PhotoLibrary.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

namespace {

// The account platform knows the salesperson by this phone, while CRM payloads carry kOwnId
// instead. SetUp ties the two together in one platform user, so expectations on platform state
// look up this number and expectations on CRM requests compare with the ID.
const QString kSalesperson = QStringLiteral("13800000082");
const QString kPassword = QStringLiteral("Crm-Pass-8");
const QString kOwnId = QStringLiteral("5082");
// No platform account is added for this ID; the colleague exists only in the CRM contacts, the
// profile data and the records and honours that name it as owner.
const QString kColleague = QStringLiteral("9001");

// Fixture that stands up the fake services around one signed-up salesperson and runs a named
// script against them. GoogleTest builds a new object for each test, so requests and model state
// never carry over. A test body usually adds its own data, calls runScript once, asserts that the
// script succeeded, and then reads the recorded requests or the run's output.
class ProfileDrive : public CrmTest {
protected:
    // Runs before the test body, so what a test adds to the models comes after they have been
    // installed in the back end. The base class is set up first, and the company must carry the
    // same ID, 61, that the membership names.
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(QStringLiteral("61"), QStringLiteral("青禾贸易"));
        AccountPlatformModel::User user;
        user.phone = kSalesperson;
        user.password = kPassword;
        user.name = QStringLiteral("赵销售");
        user.muid = kOwnId;
        user.signature = QStringLiteral("今天也要加油");
        platform.addUser(user);
        platform.addMembership(kSalesperson, QStringLiteral("61"));
        // The platform has no install call of its own in this fixture; it goes in here together
        // with the back end.
        im.installWith(platform, backend);
        crm.setDepartments({{QStringLiteral("d1"), QStringLiteral("华东销售部"), QString()}});
        crm.setColleagues({{kColleague, QStringLiteral("李四"), QStringLiteral("d1"), QString(),
                            QStringLiteral("13900000001"), QStringLiteral("华东销售部"), 0}});
        crm.setNotices(notices);
        crm.install(backend);
        // The salesperson's name, phone and signature were given to the platform account above, so
        // this entry holds only the CRM side. The colleague's entry below has no account behind it
        // and therefore brings its own name, mobile and signature.
        profile.setUser({{"ID", kOwnId}, {"Company", "青禾贸易"}, {"Dept", "华东销售部"}, {"Superior", "王经理"},
                         {"Honor", QJsonObject{{"TimeType", "2"}, {"Honor", "2"}}}});
        profile.setUser({{"ID", kColleague}, {"Name", "李四"}, {"Mobile", "13900000001"}, {"Signature", "客户第一"},
                         {"Gender", 1}, {"Honor", QJsonObject{{"TimeType", "1"}, {"Honor", "1"}}}});
        // Honours are kept per user and type. The salesperson has some under both "1" (a month and
        // a week) and "2" (a quarter), so each of the two requests that honour_titles expects has
        // something to return.
        profile.setHonors(kOwnId, "1", {CrmProfileModel::honorGroup("2016", {CrmProfileModel::honor("2", "2", "2016年3月", "华东销售部"),
                                                                             CrmProfileModel::honor("1", "1", "2016年第9周", "华东销售部")})});
        profile.setHonors(kOwnId, "2", {CrmProfileModel::honorGroup("2015", {CrmProfileModel::honor("3", "5", "2015年第4季度", "华东销售部")})});
        profile.setHonors(kColleague, "1", {CrmProfileModel::honorGroup("2016", {CrmProfileModel::honor("1", "1", "2016年第2周", "华东销售部")})});
        profile.install(backend);
        invite.install(backend);
        versions.install(backend);
        notices.install(backend);
    }
    // Turns a bare script name into a path in the profile script folder. The name passes through
    // fromLatin1, so it must stay within Latin-1. The result holds the requests and the output of
    // this one run.
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("profile"), QString::fromLatin1(name)));
    }
    // Unpacks the CRM parameters of each request the run made to one path, keeping the order of
    // requestsTo. A path that was never called gives an empty list, so callers assert on the size
    // or on emptiness before they use first(), last() or at().
    QList<QJsonObject> params(const DriveRun& run, const char* path) const
    {
        QList<QJsonObject> sent;
        for (const RecordedRequest& request : run.requestsTo(QString::fromLatin1(path)))
            sent.append(CrmModel::paramOf(request));
        return sent;
    }

    // Members are built in the order of declaration, and later ones take earlier ones in their
    // initialisers: crm, profile, invite and notices need platform, and runner needs backend. Keep
    // these two ahead of their users when adding or moving a member.
    FakeBackend backend;
    AccountPlatformModel platform;
    ImModel im;
    CrmModel crm{platform};
    CrmProfileModel profile{platform};
    CrmInviteModel invite{platform};
    VersionServiceModel versions;
    CrmNoticeModel notices{platform};
    DriveRunner runner{backend};
};

TEST_F(ProfileDrive, own_profile_scrolled)
{
    // Three notices unread: the notices item's badge.
    UnreadNotices::add(notices, kOwnId, QStringLiteral("1"), 3);
    const DriveRun run = runScript("own_profile_scrolled");
    // A failed ASSERT leaves the test body at once, so the checks after it can rely on a script
    // that ran to its end. The report is streamed in to show why a script stopped. The other tests
    // follow the same pattern.
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> sent = params(run, CrmProfileModel::kSummaryPath);
    ASSERT_FALSE(sent.isEmpty()) << qPrintable(run.report());
    // Only the last summary request is pinned down; how many came before it is left open.
    EXPECT_EQ(sent.last().value("ID").toString(), kOwnId);
}

TEST_F(ProfileDrive, basic_information)
{
    const DriveRun run = runScript("basic_information");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> saves = params(run, CrmProfileModel::kSavePath);
    ASSERT_EQ(saves.size(), 2) << qPrintable(run.report());
    // Whole objects are compared, so a save may carry nothing but the changed field: first the
    // gender alone, then the name alone. A client that sent the full profile each time would fail
    // here.
    EXPECT_EQ(saves.at(0), (QJsonObject{{"data", QJsonObject{{"Gender", 2}}}}));
    EXPECT_EQ(saves.at(1), (QJsonObject{{"data", QJsonObject{{"Name", "赵销售二"}}}}));
}

TEST_F(ProfileDrive, honour_titles)
{
    const DriveRun run = runScript("honour_titles");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> sent = params(run, CrmProfileModel::kHonorListPath);
    // Exactly two requests, type "1" and then type "2". Loading a list a second time would break
    // the count.
    ASSERT_EQ(sent.size(), 2) << qPrintable(run.report());
    EXPECT_EQ(sent.at(0).value("type").toString(), QStringLiteral("1"));
    EXPECT_EQ(sent.at(1).value("type").toString(), QStringLiteral("2"));
}

TEST_F(ProfileDrive, colleague_profile)
{
    const DriveRun run = runScript("colleague_profile");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The number dialled is the Mobile that SetUp put in the colleague's profile, so the two must
    // be changed together.
    EXPECT_TRUE(run.output.contains(QStringLiteral("opened: tel://13900000001"))) << qPrintable(run.report());
    const QList<QJsonObject> sent = params(run, CrmProfileModel::kSummaryPath);
    // The client may also ask for other summaries, such as the salesperson's own, so one request
    // for the colleague anywhere in the list is enough.
    bool asked = false;
    for (const QJsonObject& param : sent)
        asked = asked || param.value("ID").toString() == kColleague;
    EXPECT_TRUE(asked) << qPrintable(run.report());
}

TEST_F(ProfileDrive, invite_register_share)
{
    const DriveRun run = runScript("invite_register_share");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmInviteModel::kRegisterUrlPath)).size(), 1) << qPrintable(run.report());
    const auto images = run.requestsTo(QString::fromLatin1(CrmInviteModel::kRegisterImagePath));
    ASSERT_EQ(images.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(images.first().method, QByteArray("GET"));
    // The picture is fetched with the access token in its query, and that token must not turn up
    // in what the client prints. A request without a token fails as well, because a QString always
    // contains the empty string.
    EXPECT_FALSE(run.output.contains(images.first().queryValue(QStringLiteral("access_token"))));
}

// The demo signs in as the salesperson: the script types the code the fake
// made up for the visitor's number, which this process hands it.
TEST_F(ProfileDrive, demo_sign_in)
{
    // This number belongs to no user added to the platform. The demo user set on the next line is
    // what links the sign-in to the salesperson's data.
    const QString visitor = QStringLiteral("13600000031");
    platform.setDemoUser(QStringLiteral("1"), kSalesperson);
    QStringList asked;
    // The code does not exist until the client has requested it during the run, so it is looked up
    // when the script asks for it rather than passed in beforehand. The lambda holds references to
    // locals of this test, which is sound only because the run ends inside the test body.
    runner.onAsk(QStringLiteral("sms"), [&](const QString& phone) {
        asked.append(phone);
        return platform.lastSmsCode(phone, AccountPlatformModel::Demo);
    });
    const DriveRun run = runScript("demo_sign_in");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    ASSERT_FALSE(asked.isEmpty());
    // The script may ask more than once, so the last number counts; the login itself must happen
    // exactly once.
    EXPECT_EQ(asked.last(), visitor);
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(AccountPlatformModel::kDemoLoginPath)).size(), 1) << qPrintable(run.report());
    // The own profile was asked for, and the settings item's place opened nothing.
    EXPECT_FALSE(params(run, CrmProfileModel::kSummaryPath).isEmpty()) << qPrintable(run.report());
    EXPECT_FALSE(run.output.contains(QStringLiteral("ZQSettingViewController"))) << qPrintable(run.report());
}

TEST_F(ProfileDrive, notices)
{
    // Notices 1 and 2 point to this customer through ObjID "cu9", which is added to their JSON
    // separately because the notice helper is not given it. The IDs must stay equal.
    crm.setCustomers({{QStringLiteral("cu9"), QStringLiteral("远山贸易"), QStringLiteral("上海市浦东新区")}});
    QJsonObject read = CrmNoticeModel::notice(1, "3", "1", QStringLiteral("李四新建了客户“远山贸易”"), 1, "1", 3);
    read.insert("ObjID", "cu9");
    QJsonObject unread = CrmNoticeModel::notice(2, "3", "1", QStringLiteral("李四把客户“远山贸易”转给了你"), 0, "1", 3);
    unread.insert("ObjID", "cu9");
    notices.addNotice(read);
    notices.addNotice(CrmNoticeModel::notice(3, "3", "7", QStringLiteral("李四关注了客户“远山贸易”"), 0, "1", 3));
    notices.addNotice(unread);
    // Unread are now notices 2 and 3 in box "3" and notice 4 in box "4"; notice 1 is already read.
    // The counts below say the same, with one entry per box from "1" to "4": 0, 0, 2, 1. Adding a
    // notice or changing its read flag means changing that array too.
    notices.addNotice(CrmNoticeModel::notice(4, "4", "7", QStringLiteral("新版本说明见 www.a.cn"), 0, "1", 11));
    // The boxes' counts as a service sends them before any is read, so the
    // screen's own count-down of a tapped notice shows.
    notices.setUnread(QJsonArray{0, 0, 2, 1});
    const DriveRun run = runScript("notices");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(run.output.contains(QStringLiteral("opened: http://www.a.cn"))) << qPrintable(run.report());
    const QList<QJsonObject> lists = params(run, CrmNoticeModel::kListPath);
    // A lower bound, since the lists may be loaded again along the way; only the first request is
    // tied to a box.
    ASSERT_GE(lists.size(), 3) << qPrintable(run.report());
    EXPECT_EQ(lists.first().value("box").toString(), QStringLiteral("3"));
    const QList<QJsonObject> readAll = params(run, CrmNoticeModel::kReadAllPath);
    ASSERT_EQ(readAll.size(), 1) << qPrintable(run.report());
    EXPECT_FALSE(readAll.first().value("timestamp").toString().isEmpty());
    // Marking all as read is a single request with a time and no box, even though the first list
    // shown belonged to box "3".
    EXPECT_FALSE(readAll.first().contains("box"));
}

// The salesperson's records: r2 (newest, deletable, with the own comment
// c1 and 李四's c2) and r1 on one day, 李四's l1.
void addOwnRecords(CrmModel& crm)
{
    const auto person = [](const QString& id, const QString& name) {
        return QJsonObject{{"ID", id}, {"Name", name}};
    };
    // Builds a record from a date written as "yyyy-MM-dd hh:mm". The day and the blank after it
    // take 11 characters, so mid(11) of "2016-03-02 17:00" gives "17:00". A date in another layout
    // would put the wrong text into Time.
    const auto record = [](const QString& id, const QJsonObject& owner, const QString& date, const QString& text) {
        return QJsonObject{{"ID", id},
                           {"Content", text},
                           {"OwnerID", owner},
                           {"Time", QJsonObject{{"Date", date}, {"Time", date.mid(11)}, {"DetailTime", date}, {"Week", "星期三"}}}};
    };
    const QJsonObject mine = person(kOwnId, QStringLiteral("赵销售"));
    QJsonObject r2 = record("r2", mine, "2016-03-02 17:00", QStringLiteral("下午的拜访"));
    // Of the three records only r2 gets this flag, and r2 is the one personal_records expects to
    // see deleted.
    r2.insert("CanDel", "1");
    // One comment of each kind is needed: personal_records deletes the salesperson's own c1 and
    // replies to the colleague's c2.
    r2.insert("Comment", QJsonArray{QJsonObject{{"ID", "c1"}, {"Content", "我的补充"}, {"Time", "2016-03-02 18:00"}, {"OwnerID", mine}},
                                    QJsonObject{{"ID", "c2"}, {"Content", "李四的评论"}, {"Time", "2016-03-02 18:10"},
                                                {"OwnerID", person(kColleague, QStringLiteral("李四"))}}});
    crm.setActivityRecord(r2);
    crm.setActivityRecord(record("r1", mine, "2016-03-02 08:00", QStringLiteral("早上的拜访")));
    // Owned by the colleague and dated a day later than the other two, so it stands apart from the
    // salesperson's own records by owner and not merely by age.
    crm.setActivityRecord(record("l1", person(kColleague, QStringLiteral("李四")), "2016-03-03 08:00", QStringLiteral("李四的记录")));
}

TEST_F(ProfileDrive, personal_records)
{
    addOwnRecords(crm);
    const DriveRun run = runScript("personal_records");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> pages = params(run, CrmModel::kRecordPagePath);
    ASSERT_FALSE(pages.isEmpty()) << qPrintable(run.report());
    EXPECT_EQ(pages.first().value("type").toString(), QStringLiteral("2"));
    // The salesperson's own feed is asked for by type "2" alone; no user is named in the request.
    EXPECT_FALSE(pages.first().contains("user"));
    EXPECT_EQ(params(run, CrmModel::kRecordLikePath).size(), 1) << qPrintable(run.report());
    const QList<QJsonObject> comments = params(run, CrmModel::kRecordCommentPath);
    ASSERT_EQ(comments.size(), 2) << qPrintable(run.report());
    // The first comment is made on the record itself and so has no target; the second is a reply
    // and must name c2.
    EXPECT_FALSE(comments.at(0).contains("toComment"));
    EXPECT_EQ(comments.at(1).value("toComment").toString(), QStringLiteral("c2"));
    const QList<QJsonObject> deleted = params(run, CrmModel::kRecordDeleteCommentPath);
    ASSERT_EQ(deleted.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(deleted.first().value("ID").toString(), QStringLiteral("c1"));
    const QList<QJsonObject> gone = params(run, CrmModel::kRecordDeletePath);
    ASSERT_EQ(gone.size(), 1) << qPrintable(run.report());
    // The comment's removal and the record's removal go to different paths, each called once, so
    // deleting c1 cannot be mistaken for deleting r2.
    EXPECT_EQ(gone.first().value("ID").toString(), QStringLiteral("r2"));
}

TEST_F(ProfileDrive, personal_record_detail)
{
    addOwnRecords(crm);
    const DriveRun run = runScript("personal_record_detail");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> likes = params(run, CrmModel::kRecordLikePath);
    ASSERT_EQ(likes.size(), 1) << qPrintable(run.report());
    // The like must go to r1, the older of the salesperson's two records, so opening the wrong row
    // would show up here.
    EXPECT_EQ(likes.first().value("ID").toString(), QStringLiteral("r1"));
    // The like came back by notification: the feed was not asked again.
    EXPECT_EQ(params(run, CrmModel::kRecordPagePath).size(), 1) << qPrintable(run.report());
}

TEST_F(ProfileDrive, personal_dynamics)
{
    // The act recorded below refers to this customer by ID and name, so both have to match.
    crm.setCustomers({{QStringLiteral("cu9"), QStringLiteral("远山贸易"), QStringLiteral("上海市浦东新区")}});
    // The salesperson made the customer: the dynamic the feed shows.
    crm.recordAct(CrmModel::Act{.when = QDateTime(QDate(2016, 3, 2), QTime(10, 0)),
                                .by = kOwnId,
                                .kind = QLatin1String(CrmModel::kCreated),
                                .objectKind = CrmModel::Customers,
                                .objectId = QStringLiteral("cu9"),
                                .objectName = QStringLiteral("远山贸易")});
    const DriveRun run = runScript("personal_dynamics");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> pages = params(run, CrmModel::kDynamicPagePath);
    ASSERT_FALSE(pages.isEmpty()) << qPrintable(run.report());
    EXPECT_EQ(pages.first().value("type").toString(), QStringLiteral("2"));
}

TEST_F(ProfileDrive, invite_colleagues_entry)
{
    // The script's own steps are the whole check here; nothing is asserted about the requests. The
    // contact guide, company change and logout tests work the same way.
    const DriveRun run = runScript("invite_colleagues_entry");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(ProfileDrive, settings_protection_binding)
{
    // SetUp's account is changed to start without a bound mobile, so the number found at the end
    // can only have come from the run.
    platform.user(kSalesperson).mobile = QString();
    // With a fixed code the script can have it written in, unlike demo_sign_in, where the code is
    // handed over on request.
    platform.setFixedSmsCode(QStringLiteral("2468"));
    const DriveRun run = runScript("settings_protection_binding");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const auto binds = run.requestsTo(QString::fromLatin1(AccountPlatformModel::kBindVerifyPath));
    ASSERT_EQ(binds.size(), 1) << qPrintable(run.report());
    // The form field may be absent; value_or turns that into an empty string, which fails the
    // comparison instead of reading an empty optional.
    EXPECT_EQ(binds.first().field(QStringLiteral("code")).value_or(QString()), QStringLiteral("2468"));
    const auto switches = run.requestsTo(QString::fromLatin1(AccountPlatformModel::kProtectionPath));
    // Two switches are sent, and the state checked next is what the platform holds after the
    // second: protection on.
    ASSERT_EQ(switches.size(), 2) << qPrintable(run.report());
    EXPECT_TRUE(platform.user(kSalesperson).protection);
    EXPECT_EQ(platform.user(kSalesperson).mobile, QStringLiteral("13912345678"));
}

TEST_F(ProfileDrive, settings_contact_guide)
{
    const DriveRun run = runScript("settings_contact_guide");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(ProfileDrive, settings_versions)
{
    // The new version is published only when the script gives this signal. Until then the test has
    // published nothing, so one run can cover the time before and after a release.
    runner.onSignal(QStringLiteral("newer"), [this] {
        versions.publish(QStringLiteral("2.2.0"), QStringLiteral("https://update.example/corvane-2.2.0"));
    });
    const DriveRun run = runScript("settings_versions");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(run.output.contains(QStringLiteral("opened: https://update.example/corvane-2.2.0")))
        << qPrintable(run.report());
}

TEST_F(ProfileDrive, settings_change_company)
{
    // SetUp leaves the salesperson in company 61 only; a second membership is needed to have
    // something to change to.
    platform.addCompany(QStringLiteral("62"), QStringLiteral("远山物流"));
    platform.addMembership(kSalesperson, QStringLiteral("62"));
    const DriveRun run = runScript("settings_change_company");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(ProfileDrive, settings_logout)
{
    const DriveRun run = runScript("settings_logout");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

// --- Inviting colleagues ---------------------------------------------------------------------

TEST_F(ProfileDrive, invite_search_contact)
{
    // Of the two contacts, the one ending in 502 has already joined, which leaves the other as the
    // one to invite.
    invite.setJoined({QStringLiteral("13900000502")});
    const DriveRun run = runScript("invite_search_contact");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> states = params(run, CrmInviteModel::kContactStatePath);
    ASSERT_EQ(states.size(), 1) << qPrintable(run.report());
    // Both numbers go out in one request, and array comparison makes their order count as well.
    EXPECT_EQ(states.first().value("contacts").toArray(),
              (QJsonArray{QStringLiteral("13800138000"), QStringLiteral("13900000502")}));
    const QList<QJsonObject> invited = params(run, CrmInviteModel::kInvitePath);
    ASSERT_EQ(invited.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(invited.first().value("mobile").toString(), QStringLiteral("13800138000"));
    // The invited number may travel in the request but must not appear in the client's output.
    EXPECT_FALSE(run.output.contains(QStringLiteral("13800138000")));
}

TEST_F(ProfileDrive, invite_my_card)
{
    // The folder stands in for the photo library through the client's environment. QTemporaryDir
    // deletes it when the test ends, so the saved picture has to be counted before that.
    QTemporaryDir album;
    runner.setEnvironment(QString::fromLatin1(PhotoLibrary::kFolderSetting), album.path());
    const DriveRun run = runScript("invite_my_card");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const auto images = run.requestsTo(QString::fromLatin1(CrmInviteModel::kInviteImagePath));
    ASSERT_EQ(images.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(images.first().method, QByteArray("GET"));
    EXPECT_EQ(PhotoLibrary::pictureFilesIn(album.path()).size(), 1);
}

TEST_F(ProfileDrive, invite_wechat)
{
    const DriveRun run = runScript("invite_wechat");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmInviteModel::kRegisterUrlPath)).size(), 1);
}

TEST_F(ProfileDrive, invite_scan_join)
{
    QTemporaryDir camera;
    // The code carries the company and department names besides the token; the join request is
    // checked for the token, "tok-5".
    const QString card = QStringLiteral("https://crm.example/i?invitorToken=tok-5&qzName=星河科技&deptName=华北销售部&tarnQRCodeType=invite");
    // A picture that could not be written would leave the camera folder empty and make the script
    // fail for an unrelated reason, so the save is asserted first.
    ASSERT_TRUE(cameraShot({{card, QPointF(120, 160)}}).save(QDir(camera.path()).filePath(QStringLiteral("card.png"))));
    runner.setCameraFolder(camera.path());
    const DriveRun run = runScript("invite_scan_join");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> joins = params(run, CrmInviteModel::kJoinPath);
    ASSERT_EQ(joins.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(joins.first().value("invitorToken").toString(), QStringLiteral("tok-5"));
}

TEST_F(ProfileDrive, invite_album_no_code)
{
    QTemporaryDir camera;
    QTemporaryDir album;
    // Neither the camera's view nor the album photo holds a code, so both ways of scanning find
    // nothing and no join request may follow.
    ASSERT_TRUE(cameraShot({}).save(QDir(camera.path()).filePath(QStringLiteral("view.png"))));
    ASSERT_TRUE(cameraShot({}).save(QDir(album.path()).filePath(QStringLiteral("photo.png"))));
    runner.setCameraFolder(camera.path());
    runner.setEnvironment(QString::fromLatin1(PhotoLibrary::kFolderSetting), album.path());
    const DriveRun run = runScript("invite_album_no_code");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(CrmInviteModel::kJoinPath)).isEmpty());
}

TEST_F(ProfileDrive, invite_no_access)
{
    // The address book reads its permission from this setting. With access denied the client has
    // no contacts to ask about, so the state request checked below must not be sent.
    runner.setEnvironment(QString::fromLatin1(ABAddressBook::kAccessSetting), QStringLiteral("denied"));
    const DriveRun run = runScript("invite_no_access");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(CrmInviteModel::kContactStatePath)).isEmpty());
}

} // namespace
