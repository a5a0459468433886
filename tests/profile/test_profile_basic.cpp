// Basic information: its rows, the gender, the avatar upload and the text
// edits, for the user and for another user.
#include "ProfileAppTest.h"

#include "calls/UIAppTalkCollectionViewCell.h"
#include "calls/UIAppTootlePhoneViewController.h"
#include "device/CameraDevice.h"
#include "device/PhotoLibrary.h"
#include "foundation/AppConfig.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "im/client/ImHttpClient.h"
#include "im/store/BaseModel.h"
#include "im/store/ProfileModel.h"
#include "profile/ZQBasicInfoCells.h"
#include "profile/ZQBasicInformationViewController.h"
#include "profile/ZQChangeBasicInfoViewController.h"
#include "profile/ZQProfileViewController.h"
#include "profile/ZQUserInforView.h"
#include "routes/Events.h"
#include "server/HttpExchange.h"
#include "server/TarnUserManager.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/UIButton.h"
#include "ui/UICollectionView.h"
#include "ui/UIImagePickerController.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITextField.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

const QString kGetPath = QString::fromLatin1(CrmProfileModel::kGetPath);
const QString kSavePath = QString::fromLatin1(CrmProfileModel::kSavePath);
const QString kAvatarPath = QString::fromLatin1(CrmProfileModel::kAvatarPath);

// Fixture for the basic information screen. It opens the screen for a given user, reads its rows
// by section and row, and counts the record requests, by which the tests tell whether the screen
// has asked the service again.
class ProfileBasic : public ProfileAppTest {
protected:
    void SetUp() override
    {
        ProfileAppTest::SetUp();
        // A library of one picture and no camera.
        const QString library = dataFolder() + QStringLiteral("/library");
        QDir().mkpath(library);
        // One flat colour, so that a test can later recognise the picked picture by a single pixel
        // of the call tile.
        QImage picture(QSize(300, 300), QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(library + QStringLiteral("/face.png")));
        AppConfig::shared().setOverride(QString::fromLatin1(PhotoLibrary::kFolderSetting), library);
        // With an empty camera folder the library is the only source, and the avatar sheet offers
        // just 从相册选择 and 取消.
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), QString());
    }
    // Signs in, opens the me tab and pushes the screen straight from the registry, without going
    // through the header's avatar. The ID is set before the push because the screen loads its user
    // by it. Null means the me tab did not open.
    ZQBasicInformationViewController* openBasic(const QString& id)
    {
        signInProfile();
        if (!openMeTab())
            return nullptr;
        waitForSummaries(2);
        auto* screen = ResourceRegistry::shared().make<ZQBasicInformationViewController>();
        screen->ID = id;
        // Counted before the push, so that the wait ends on this screen's own request and not on
        // one sent earlier. Requiring that nothing is in flight makes sure the reply has arrived
        // too.
        const int before = gets();
        meNavigation()->pushViewController(screen, false);
        pumpUntil([&] { return gets() > before && HttpExchange::inFlight() == 0; });
        pump(100);
        return screen;
    }
    int gets() const { return static_cast<int>(backend.requestsTo(kGetPath).size()); }
    static UITableViewCell* row(ZQBasicInformationViewController* screen, int section, int row)
    {
        return screen->tableView()->cellForRowAtIndexPath(IndexPath(section, row));
    }
    // A missing row, or a cell of another class, reads as an empty string, so it fails as a wrong
    // text and not as a crash.
    static QString value(ZQBasicInformationViewController* screen, int section, int r)
    {
        auto* cell = qobject_cast<ZQBasicInfoTableViewCell*>(row(screen, section, r));
        return cell ? cell->valueLabel()->text() : QString();
    }
    // Calls the row handler directly, past the cell's own interaction switch. A test that expects
    // a row to do nothing therefore tests the screen's decision, not just a disabled cell.
    bool tapRow(ZQBasicInformationViewController* screen, int section, int r)
    {
        screen->didSelectRowAtIndexPath(screen->tableView(), IndexPath(section, r));
        pump(50);
        return true;
    }
};

TEST_F(ProfileBasic, RowsShowTheUserWithTheirHeightsAndArrows)
{
    // Forty wide characters do not fit on one line, so the signature row has to grow. The text is
    // set before the sign-in, so that the loaded record already has it.
    platform.user(kSalesperson).signature = QString(40, QChar(0x5B57));
    ZQBasicInformationViewController* screen = openBasic(ownId());
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->navigationItem()->title(), QStringLiteral("我的基本信息"));
    UITableView* table = screen->tableView();
    QStringList titles;
    // The row counts come from the table and the titles from titleOf, so the expected list checks
    // both: three rows, three rows and two rows make the eight titles in order.
    for (int s = 0; s < 3; ++s)
        for (int r = 0; r < table->numberOfRowsInSection(s); ++r)
            titles.append(ZQBasicInformationViewController::titleOf(s, r));
    EXPECT_EQ(titles, (QStringList{"头像", "姓名", "性别", "公司", "部门", "直属上级", "手机", "签名"}));
    struct Case {
        int section;
        int row;
        double height;
        bool arrow;
    };
    // The signature row is measured apart from the others because its height follows its text. It
    // must match what signatureRowHeight gives for the same forty characters and exceed the
    // ordinary 47.
    const double longSignature = screen->heightForRowAtIndexPath(table, IndexPath(2, 1));
    EXPECT_GT(longSignature, 47);
    EXPECT_DOUBLE_EQ(longSignature, ZQBasicInformationViewController::signatureRowHeight(QString(40, QChar(0x5B57))));
    for (const Case& c : QList<Case>{{0, 0, 72, true}, {0, 1, 47, true}, {0, 2, 47, true}, {1, 0, 47, false},
                                     {1, 1, 47, false}, {1, 2, 47, false}, {2, 0, 47, false}}) {
        EXPECT_EQ(screen->heightForRowAtIndexPath(table, IndexPath(c.section, c.row)), c.height);
        UITableViewCell* cell = row(screen, c.section, c.row);
        ASSERT_NE(cell, nullptr);
        // The arrow and the cell's interaction go together: both are on for the avatar, name and
        // gender, and both are off for the company rows and the mobile.
        auto* arrow = ResourceRegistry::control<UIButton>(cell, 1004);
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(!arrow->isHidden(), c.arrow) << c.section << "/" << c.row;
        EXPECT_EQ(cell->isUserInteractionEnabled(), c.arrow) << c.section << "/" << c.row;
    }
    // 47 is also the lower limit: no signature and a short one give the same height as an ordinary
    // row.
    EXPECT_EQ(ZQBasicInformationViewController::signatureRowHeight(QString()), 47);
    EXPECT_EQ(ZQBasicInformationViewController::signatureRowHeight(QStringLiteral("一行")), 47);
    EXPECT_EQ(value(screen, 0, 1), QStringLiteral("赵销售"));
    EXPECT_EQ(value(screen, 0, 2), QStringLiteral("女"));
    EXPECT_EQ(value(screen, 2, 0), kSalesperson);
    // Read-only values in grey, the editable ones in black.
    const auto colour = [&](int section, int r) {
        auto* cell = qobject_cast<ZQBasicInfoTableViewCell*>(row(screen, section, r));
        return cell ? cell->valueLabel()->textColor() : QColor();
    };
    EXPECT_EQ(colour(1, 0), QColor(153, 153, 153));
    EXPECT_EQ(colour(2, 0), QColor(153, 153, 153));
    EXPECT_EQ(colour(0, 1), QColor(Qt::black));
    EXPECT_EQ(colour(2, 1), QColor(Qt::black));
    ScreenDriver::screenshot(QStringLiteral("profile-basic-information.png"));
}

TEST_F(ProfileBasic, AnotherUsersInformationIgnoresEveryTap)
{
    ZQBasicInformationViewController* screen = openBasic(kColleague);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->isLoginUserFlag());
    EXPECT_EQ(value(screen, 0, 1), QStringLiteral("李四"));
    EXPECT_EQ(value(screen, 1, 0), QStringLiteral("青禾贸易"));
    // These are the four rows the user may edit on the own screen: avatar, name, gender and
    // signature. For another user none of them may open a sheet or push an editor.
    for (const auto& [section, r] : QList<QPair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {2, 1}}) {
        tapRow(screen, section, r);
        EXPECT_EQ(driver.topAlert(), nullptr);
        EXPECT_EQ(meTop(), screen);
    }
}

TEST_F(ProfileBasic, TheGenderIsSavedAndShownWithTheReply)
{
    // A stored gender of 0 is shown as 未知. Starting from it makes the later change to 女 visible in
    // the row.
    platform.user(kSalesperson).gender = 0;
    ZQBasicInformationViewController* own = openBasic(ownId());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(value(own, 0, 2), QStringLiteral("未知"));
    // Cancelled: nothing is sent.
    tapRow(own, 0, 2);
    EXPECT_EQ(driver.alertButtons(), (QStringList{"男", "女", "取消"}));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    pump(200);
    EXPECT_TRUE(backend.requestsTo(kSavePath).isEmpty());
    // "女": {"data": {"Gender": 2}}, then the row and the login data.
    FakeHold* save = backend.hold(kSavePath);
    tapRow(own, 0, 2);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("女")));
    ASSERT_TRUE(save->waitHeld());
    EXPECT_EQ(CrmModel::paramOf(backend.requestsTo(kSavePath).first()), (QJsonObject{{"data", QJsonObject{{"Gender", 2}}}}));
    // The save is still held back here, so the row must show the old value: the screen changes
    // only once the service has accepted the new one.
    EXPECT_EQ(value(own, 0, 2), QStringLiteral("未知"));
    save->release();
    ASSERT_TRUE(pumpUntil([&] { return value(own, 0, 2) == QStringLiteral("女"); }));
    // The login user shared by the whole client has to follow as well, not just the row.
    EXPECT_EQ(TarnUserManager::shareUserManager().getLoginUser()->Gender().toInt(), 2);
}

// The user starts as 女, stored as 2, and asks for 男. After the refusal the login user, the
// screen's own model and the row must all still hold the old value.
TEST_F(ProfileBasic, AFailedGenderSaveKeepsTheStoredGender)
{
    ZQBasicInformationViewController* own = openBasic(ownId());
    ASSERT_NE(own, nullptr);
    profile.failNext(kSavePath);
    tapRow(own, 0, 2);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("男")));
    // Both conditions are needed: nothing is in flight before the save is sent either, so the
    // request must have been seen first.
    ASSERT_TRUE(pumpUntil([&] { return !backend.requestsTo(kSavePath).isEmpty() && HttpExchange::inFlight() == 0; }));
    pump(100);
    EXPECT_EQ(TarnUserManager::shareUserManager().getLoginUser()->Gender().toInt(), 2);
    EXPECT_EQ(own->iUserModel->Gender().toInt(), 2);
    EXPECT_EQ(value(own, 0, 2), QStringLiteral("女"));
}

// Adds the walk through the picture library to the basic information fixture, for the tests of the
// avatar upload and of what follows from it.
class ProfileAvatar : public ProfileBasic {
protected:
    ZQBasicInformationViewController* openOwn()
    {
        return openBasic(ownId());
    }
    // Goes from the avatar row through the sheet and the picker to 选取, and stops with false at the
    // first step that does not appear. True means only that the picture was chosen: the upload may
    // still be running, so callers wait for its request themselves.
    bool pickLibraryPicture(ZQBasicInformationViewController* own)
    {
        tapRow(own, 0, 0);
        if (driver.alertButtons() != QStringList{"从相册选择", "取消"})
            return false;
        if (!driver.answerAlert(QStringLiteral("从相册选择")))
            return false;
        // The first thumbnail carries the base tag, and the library set up for these tests holds a
        // single picture.
        if (!pumpUntil([&] { return driver.findByTag(UIImagePickerController::kThumbnailTagBase) != nullptr; }))
            return false;
        if (!driver.tapTag(UIImagePickerController::kThumbnailTagBase))
            return false;
        return pumpUntil([&] { return driver.findControlByText(QStringLiteral("选取")) != nullptr; }) &&
               driver.tap(QStringLiteral("选取"));
    }
};

// There are two ways to back out, 取消 on the sheet and 取消 in the picker. After both, no upload may
// have been sent and the screen may hold no picked picture.
TEST_F(ProfileAvatar, ACancelledSheetOrPickerSendsNothing)
{
    ZQBasicInformationViewController* own = openOwn();
    ASSERT_NE(own, nullptr);
    tapRow(own, 0, 0);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    pump(300);
    tapRow(own, 0, 0);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("从相册选择")));
    ASSERT_TRUE(pumpUntil([&] { return driver.findByTag(UIImagePickerController::kThumbnailTagBase) != nullptr; }));
    ASSERT_NE(qobject_cast<UIImagePickerController*>(own->presentedViewController()), nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([&] { return own->presentedViewController() == nullptr; }));
    pump(300);
    EXPECT_TRUE(backend.requestsTo(kAvatarPath).isEmpty());
    EXPECT_FALSE(own->avatarPicture().has_value());
}

TEST_F(ProfileAvatar, TheUploadCarriesThePictureAndTheMessengersTokenThenTheStoredAvatarFollows)
{
    ZQBasicInformationViewController* own = openOwn();
    ASSERT_NE(own, nullptr);
    FakeHold* upload = backend.hold(kAvatarPath);
    // Taken before the pick, because an accepted upload makes the screen ask for the record again.
    // Reaching a higher count with nothing in flight means that the new record has been answered.
    const int before = gets();
    ASSERT_TRUE(pickLibraryPicture(own));
    ASSERT_TRUE(upload->waitHeld());
    EXPECT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("上传中…")) != nullptr; }));
    upload->release();
    ASSERT_TRUE(pumpUntil([&] { return gets() > before && HttpExchange::inFlight() == 0; }));
    const QList<RecordedRequest> uploads = backend.requestsTo(kAvatarPath);
    ASSERT_EQ(uploads.size(), 1);
    const std::optional<MultipartPart> part = uploads.first().part(QStringLiteral("avatar"));
    ASSERT_TRUE(part.has_value());
    // The library file is face.png, yet the upload is named attachment0.jpg and typed as JPEG, so
    // the picture is encoded anew on its way out.
    EXPECT_EQ(part->fileName, QStringLiteral("attachment0.jpg"));
    EXPECT_EQ(part->contentType, QByteArray("image/jpeg"));
    EXPECT_EQ(uploads.first().field(QStringLiteral("access_token")).value_or(QString()), platform.tokenOf(kSalesperson));
    pump(200);
    // The address is read from the login user and not from the screen: the new avatar has to reach
    // the stored user, while the screen keeps the picked picture.
    const QString stored = TarnUserManager::shareUserManager().getLoginUser()->Avatar();
    EXPECT_TRUE(stored.contains(QStringLiteral("/avatars/"))) << qPrintable(stored);
    EXPECT_TRUE(own->avatarPicture().has_value());
}

TEST_F(ProfileAvatar, AnUploadAcceptedAfterTheScreenClosedIsStored)
{
    ZQBasicInformationViewController* own = openOwn();
    ASSERT_NE(own, nullptr);
    FakeHold* upload = backend.hold(kAvatarPath);
    ASSERT_TRUE(pickLibraryPicture(own));
    ASSERT_TRUE(upload->waitHeld());
    // The screen leaves the stack while its upload is still held. From here on it may be gone, so
    // the test reads only the shared login user and no longer touches the screen.
    meNavigation()->popToRootViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return meNavigation()->viewControllers().size() == 1; }));
    upload->release();
    ASSERT_TRUE(pumpUntil([&] { return !backend.requestsTo(kGetPath).isEmpty() && HttpExchange::inFlight() == 0; }));
    EXPECT_TRUE(pumpUntil([] {
        return TarnUserManager::shareUserManager().getLoginUser()->Avatar().contains(QStringLiteral("/avatars/"));
    }));
}

TEST_F(ProfileAvatar, ARefusedUploadShowsThePreviousPictureAgain)
{
    ZQBasicInformationViewController* own = openOwn();
    ASSERT_NE(own, nullptr);
    // No picture has been picked yet, so this is empty, and it must be empty again after the
    // refusal: a picture shown in advance may not stay.
    const std::optional<UIImage> before = own->avatarPicture();
    profile.failNext(kAvatarPath);
    ASSERT_TRUE(pickLibraryPicture(own));
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("上传失败！")); }));
    EXPECT_EQ(own->avatarPicture().has_value(), before.has_value());
}

// What a call shows of the user comes from the messenger's own profile: the
// name and picture saved here reach a new call's own tile at once, and still
// after a restart (which asks nobody for the profile again).
TEST_F(ProfileAvatar, ANewNameAndPictureShowOnANewCallsOwnTileAlsoAfterARestart)
{
    // The messenger's service knows the user: the sign-in gets the own profile.
    im.installWith(platform, backend);
    ZQBasicInformationViewController* own = openOwn();
    ASSERT_NE(own, nullptr);
    // Opening the screen does not wait for the messenger's own profile. Its name and mobile can be
    // read only once it has arrived, and the mobile is needed later to mark the own tile as
    // connected.
    ASSERT_TRUE(pumpUntil([&] { return !BaseModel::textValue(delegate->profileModel()->muid()).isEmpty(); }));
    ASSERT_EQ(BaseModel::textValue(delegate->profileModel()->uname()), QStringLiteral("赵销售"));
    const QString mobile = BaseModel::textValue(delegate->profileModel()->mobile());
    ASSERT_FALSE(mobile.isEmpty());

    tapRow(own, 0, 1);
    auto* edit = meTopIs<ZQChangeBasicInfoViewController>();
    ASSERT_NE(edit, nullptr);
    // Emptied first, so that the saved name is just what is typed and not added to the old one.
    edit->h_textFiled()->setText(QString());
    ASSERT_TRUE(driver.type(edit->h_textFiled(), QStringLiteral("赵新名")));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    // The rename has to be finished before the record requests are counted, or a late one could be
    // taken for the answer to the picture.
    ASSERT_TRUE(pumpUntil([&] { return meTop() == own && HttpExchange::inFlight() == 0; }));
    const int before = gets();
    ASSERT_TRUE(pickLibraryPicture(own));
    ASSERT_TRUE(pumpUntil([&] { return gets() > before && HttpExchange::inFlight() == 0; }));
    const QString picture = TarnUserManager::shareUserManager().getLoginUser()->Avatar();
    ASSERT_TRUE(picture.contains(QStringLiteral("/avatars/"))) << qPrintable(picture);

    // The same checks run twice, first in the running client and then after a restart. Only plain
    // strings are carried into the loop, since the screens from before do not survive the restart.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the same run" : "after a restart");
        if (round == 1) {
            restart();
            ASSERT_TRUE(pumpUntil([&] { return mainScreen() != nullptr; }));
            // The call was left running: the client offers to end it first.
            ASSERT_TRUE(pumpUntil([&] { return driver.alertButtons().contains(QStringLiteral("挂断上次会议")); }));
            ASSERT_TRUE(driver.answerAlert(QStringLiteral("挂断上次会议")));
            ASSERT_TRUE(waitIdle());
            // The restarted client has its own me tab, which must be open before a profile can be
            // pushed on it.
            ASSERT_NE(openMeTab(), nullptr);
        }
        meNavigation()->popToRootViewController(false);
        pump(100);
        ZQProfileViewController* colleague = pushProfile(kColleague);
        ASSERT_NE(colleague, nullptr);
        ASSERT_TRUE(driver.tap(colleague->userInforView()->iPhoneBtn()));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("Tootle拨打:13900000001")));
        UIAppTootlePhoneViewController* call = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            // The call may be presented by the root or by the top of the me tab, so both are
            // searched for its container.
            for (UIViewController* host : {root(), meTop()}) {
                auto* container = host ? qobject_cast<UIPopNavigationViewController*>(host->presentedViewController()) : nullptr;
                if (container)
                    call = qobject_cast<UIAppTootlePhoneViewController*>(container->topViewController());
            }
            return call != nullptr;
        }));
        ASSERT_TRUE(waitIdle());
        // The user has picked up: the own tile shows the picture.
        NotificationCenter::defaultCenter().post(
            QString::fromLatin1(Events::TalkStateChanged::kName), {},
            {{"data", QVariantMap{{"mobile", mobile}, {"type", 1}}}});
        UIAppTalkCollectionViewCell* tile = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            // The cell is looked up anew on every turn, after a forced layout, because the grid
            // may replace it when the state changes. The hidden text is the sign that the tile has
            // switched to the picture.
            call->grid()->layoutIfNeeded();
            tile = qobject_cast<UIAppTalkCollectionViewCell*>(call->grid()->cellForItemAtIndexPath(IndexPath(0, 0)));
            return tile && tile->text->isHidden();
        }));
        EXPECT_EQ(tile->title->text(), QStringLiteral("赵新名(主叫)"));
        // The picked picture (dark cyan) fills the tile's circle.
        EXPECT_TRUE(pumpUntil([&] {
            // The middle pixel is compared with some slack because the picture went up as JPEG,
            // which does not keep colours exactly. Dark cyan is 0, 128, 128, so a green of 105 to
            // 151 still passes and 152 does not.
            const QImage drawn = tile->avatar->grab().toImage();
            const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
            return qAbs(middle.red() - QColor(Qt::darkCyan).red()) < 24
                   && qAbs(middle.green() - QColor(Qt::darkCyan).green()) < 24
                   && qAbs(middle.blue() - QColor(Qt::darkCyan).blue()) < 24;
        })) << "the own tile does not show " << qPrintable(picture);
        pump(300);
        ScreenDriver::screenshot(round == 0 ? QStringLiteral("profile-renamed-call.png")
                                            : QStringLiteral("profile-renamed-call-restarted.png"));
        // The presenter is fetched while the call screen still exists, as the dismissal may
        // destroy it. Dismissing takes away the screen without hanging up.
        UIViewController* presenter = call->navigationController()->presentingViewController();
        ASSERT_NE(presenter, nullptr);
        presenter->dismissViewController(false);
        ASSERT_TRUE(pumpUntil([presenter] { return presenter->presentedViewController() == nullptr; }));
        ASSERT_TRUE(waitIdle());
        pump(100);
    }
}

// A save or a refreshed record that comes back after the user signed out, or
// after another account signed in, is not the stored user's: the stored
// login user stays as it was when the reply came.
TEST_F(ProfileAvatar, AReplyAfterASignOutOrAnotherSignInLeavesTheStoredUser)
{
    // Path picks the request whose reply comes late, and Then what happens to the session before
    // it comes. Two of each give the four cases below.
    enum class Path { Rename, PictureRefresh };
    enum class Then { SignOut, OtherAccount };
    const struct {
        const char* name;
        Path path;
        Then then;
    } cases[] = {
        {"rename, signed out", Path::Rename, Then::SignOut},
        {"rename, another account", Path::Rename, Then::OtherAccount},
        {"picture's record, signed out", Path::PictureRefresh, Then::SignOut},
        {"picture's record, another account", Path::PictureRefresh, Then::OtherAccount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZQBasicInformationViewController* own = openOwn();
        ASSERT_NE(own, nullptr);
        // Kept as a string because ownId() may no longer name this user once the session has
        // changed. The filter of the hold below captures its own copy.
        const QString id = ownId();
        // The hold is placed only after the screen has opened. Placed earlier, it would also catch
        // the record request the screen sends on opening, and openOwn would never see its reply.
        FakeHold* held = nullptr;
        if (c.path == Path::Rename) {
            held = backend.hold(kSavePath);
            held->hold(); // an earlier case's hold of the path holds again
            tapRow(own, 0, 1);
            auto* edit = meTopIs<ZQChangeBasicInfoViewController>();
            ASSERT_NE(edit, nullptr);
            edit->h_textFiled()->setText(QString());
            // A name of its own per case: the service keeps the one saved before.
            ASSERT_TRUE(driver.type(edit->h_textFiled(), c.then == Then::SignOut ? QStringLiteral("赵新甲") : QStringLiteral("赵新乙")));
            ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
        } else {
            // Only the user's own record, asked once the picture is up.
            held = backend.hold(kGetPath, [id](const RecordedRequest& request) {
                return CrmModel::paramOf(request).value(QStringLiteral("ID")).toString() == id;
            });
            held->hold();
            // The upload itself goes through here. What gets held is the request for the user's
            // record that follows it.
            ASSERT_TRUE(pickLibraryPicture(own));
        }
        ASSERT_TRUE(held->waitHeld());
        // Signed out as when the session ends on another phone.
        TarnUserManager::shareUserManager().logoutAccount();
        ASSERT_TRUE(
            pumpUntil([&] { return driver.findByText(QStringLiteral("登录")) != nullptr; }));
        // The next start of the client, another account signs in (the save's
        // wait holds the touches on this run's login screen until it ends).
        if (c.then == Then::OtherAccount) {
            // A fatal failure inside signIn would only leave that helper. The wrapper ends this
            // test as well, so the next lines never run without a signed-in user.
            ASSERT_NO_FATAL_FAILURE(signIn(kManager));
            ASSERT_EQ(TarnUserManager::shareUserManager().getLoginUser()->Name(), QStringLiteral("王经理"));
        }
        // Every request but the held one has been answered.
        ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 1 && ImHttpClient::inFlight() == 0; }));
        // The snapshot is taken just before the late reply is let go, so any write that reply
        // causes shows up as a difference, be it the old user coming back or a change to the new
        // one.
        const QVariantMap stored =
            UserDefaults::standard().dictionaryForKey(QStringLiteral("data"));
        // Confirms that the case is set up as meant: nothing is stored after a sign-out, and
        // something is after another account has signed in.
        ASSERT_EQ(stored.isEmpty(), c.then == Then::SignOut);
        held->release();
        ASSERT_TRUE(waitIdle());
        pump(100);
        EXPECT_EQ(UserDefaults::standard().dictionaryForKey(QStringLiteral("data")), stored);
        // The holds last beyond a case, so they are lifted before the next one signs in and loads
        // its records.
        backend.releaseHolds();
        // The next case starts signed out.
        TarnUserManager::shareUserManager().logoutAccount();
        ASSERT_TRUE(waitIdle());
    }
}

// An accepted name goes straight into the row when the editor closes, without asking for the
// record again. The name and signature rows share one editor class, told apart by h_vcType: 100
// for the name and 103 for the signature.
TEST_F(ProfileBasic, ANameEditShowsAtOnceWithoutAFetch)
{
    ZQBasicInformationViewController* own = openBasic(ownId());
    ASSERT_NE(own, nullptr);
    tapRow(own, 0, 1);
    auto* edit = meTopIs<ZQChangeBasicInfoViewController>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->h_vcType, 100);
    EXPECT_EQ(edit->h_Text, QStringLiteral("赵销售"));
    EXPECT_EQ(edit->title(), QStringLiteral("修改姓名"));
    ScreenDriver::screenshot(QStringLiteral("profile-edit-name.png"));
    // Counted with the editor already open, so the comparison below covers exactly the save and
    // the way back.
    const int fetches = gets();
    edit->h_textFiled()->setText(QStringLiteral("赵新名"));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return meTop() == own; }));
    EXPECT_EQ(value(own, 0, 1), QStringLiteral("赵新名"));
    EXPECT_EQ(gets(), fetches);
    tapRow(own, 2, 1);
    auto* signature = meTopIs<ZQChangeBasicInfoViewController>();
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->h_vcType, 103);
    EXPECT_EQ(signature->title(), QStringLiteral("修改签名"));
    ScreenDriver::screenshot(QStringLiteral("profile-edit-signature.png"));
}

} // namespace
