// The QR join scanner against the fake back end: join codes and other
// texts, the join request and its answers, the capture window, the camera
// permission and photos from the album.
#include "CentreAppTest.h"
#include "FakeHold.h"
#include "QrPictures.h"
#include "ToastLog.h"

#include "device/CameraDevice.h"
#include "device/CaptureSession.h"
#include "device/CompanyQrDecoder.h"
#include "im/centre/UIQRViewController.h"
#include "im/centre/UIWebViewController.h"
#include "im/store/UserModel.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIImagePickerController.h"
#include "ui/UINavigationItem.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The percent escapes are UTF-8 and decode to 公司, the name the join alert shows. When the join is
// confirmed, qzid 9 goes out as companyId and memberid 3 as inviteMemberId.
constexpr const char* kJoinCode = "x?qzid=9&velqtype=joinQz&memberid=3&qzName=%E5%85%AC%E5%8F%B8";

// Stands in for the camera with a temporary folder: a test puts a picture there or removes it,
// pushes the scanner, and waits on conditions while pumping events. The signed-in user, the
// navigation stack and the fake back end come from the base fixture or are set on it.
class QrScanner : public CentreAppTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the lines below use the inherited delegate.
        CentreAppTest::SetUp();
        auto user = std::make_shared<UserModel>();
        // The join test expects this value back as the access_token field of the post.
        user->setAccess_token(QStringLiteral("im-token-7"));
        delegate->setUserModel(user);
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), camera.path());
    }
    void TearDown() override
    {
        // The handler is static and would outlive the test. One test installs a lambda that holds
        // a local variable by reference, so it must not be left for a later test to call.
        CameraDevice::setQuestionHandler({});
        CentreAppTest::TearDown();
    }
    // The camera sees this shot from now on.
    void pointCameraAt(const QImage& shot)
    {
        // The file name is fixed, so a new shot replaces the previous one, even while a session is
        // running. A failed ASSERT here leaves this helper but does not stop the calling test.
        ASSERT_TRUE(shot.save(QDir(camera.path()).filePath(QStringLiteral("shot.png"))));
    }
    // Also fine when no shot was saved: the remove then fails and the result is ignored.
    void noCamera() { QFile::remove(QDir(camera.path()).filePath(QStringLiteral("shot.png"))); }
    UIQRViewController* openScanner()
    {
        // Popping the scanner can destroy it, so tests that go on using it keep the returned
        // pointer in a QPointer.
        auto* scanner = UIQRViewController::sharedController();
        navigation()->pushViewController(scanner, false);
        // Waits for the push to finish as well, so that a test does not act on a half-shown
        // screen.
        EXPECT_TRUE(pumpUntil([&] { return top() == scanner && settled(); }));
        return scanner;
    }
    // Handles `text` as a scan on a scanner pushed over the root.
    QPointer<UIQRViewController> scan(const QString& text)
    {
        // With no picture to read, the text passed in is the one thing the scanner has to handle.
        noCamera();
        QPointer<UIQRViewController> scanner = openScanner();
        UIQRViewController::processResultQRString(text, scanner);
        // May already be null for the caller if handling the text popped the scanner and it was
        // destroyed.
        return scanner;
    }
    // The fake back end is keyed by path, so scheme and host are dropped. The tail is appended
    // without a separator, which means the path of the root must end in a slash.
    QString joinPath() const { return QUrl(AppConfig::shared().imRoot()).path() + QStringLiteral("User/qcJoinQz"); }
    bool backAtRoot() { return pumpUntil([&] { return top() == rootScreen && settled(); }); }

    // Each test gets a new fixture object and so an empty folder. It is deleted with the fixture,
    // after TearDown has run.
    QTemporaryDir camera;
};

TEST(JoinQuery, PairsAreSplitAsTheCodeHasThem)
{
    // Pairs are read after the question mark. For qzName=a=b the value ends at the second equals
    // sign and gives "a", a piece without an equals sign is dropped, and of the two qzid values
    // the later one, 2, stays.
    const QVariantMap query = UIQRViewController::joinQuery(
        QStringLiteral("a?qzid=1&velqtype=joinQz&memberid=&qzName=a=b&loose&qzid=2"));
    EXPECT_EQ(query.value(QStringLiteral("qzid")).toString(), QStringLiteral("2"));
    // Checked apart from the value, because a missing key would also read as an empty string.
    EXPECT_TRUE(query.contains(QStringLiteral("memberid")));
    EXPECT_EQ(query.value(QStringLiteral("memberid")).toString(), QString());
    EXPECT_EQ(query.value(QStringLiteral("qzName")).toString(), QStringLiteral("a"));
    EXPECT_FALSE(query.contains(QStringLiteral("loose")));
    // Without a question mark there is no query, even if the text itself looks like a pair.
    EXPECT_TRUE(UIQRViewController::joinQuery(QStringLiteral("velqtype=joinQz")).isEmpty());
}

// Runs each text through a scanner of its own and returns to the root before the next one. Alerts
// are cancelled, so the whole table must leave the join address without a request.
TEST_F(QrScanner, ScannedTextsGoToTheConfirmationOrTheWebPage)
{
    struct Case {
        const char* text;
        const char* message;     // null: the web page opens with the whole text
    };
    // The second row has the same pairs as the first, but with velqtype ahead of qzid, and expects
    // the web page; so does the third, which lacks memberid. A missing qzName still offers the
    // join, with an empty message. In the last rows %20 and %09 are a space and a tab, so a qzid
    // of blanks counts as empty.
    const QList<Case> cases{
        {kJoinCode, "公司"},
        {"example.invalid/x?velqtype=joinQz&qzid=9&memberid=3&qzName=%E5%85%AC%E5%8F%B8", nullptr},
        {"example.invalid/x?qzid=9&velqtype=joinQz&qzName=%E5%85%AC%E5%8F%B8", nullptr},
        {"x?qzid=9&velqtype=joinQz&memberid=3&qzName=a=b", "a"},
        {"x?qzid=9&velqtype=joinQz&memberid=3", ""},
        {"example.invalid/page", nullptr},
        // A code that names no company offers no join.
        {"example.invalid/x?qzid=&velqtype=joinQz&memberid=3&qzName=%E5%85%AC%E5%8F%B8", nullptr},
        {"example.invalid/x?qzid=%20&velqtype=joinQz&memberid=3&qzName=%E5%85%AC%E5%8F%B8", nullptr},
        {"example.invalid/x?qzid=%20%09&velqtype=joinQz&memberid=3", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        scan(text);
        // Tests the pointer and not the text: the row with "" still expects an alert, one whose
        // message is empty.
        if (c.message) {
            ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
            EXPECT_EQ(driver.alertTitle(), QStringLiteral("加入"));
            EXPECT_EQ(driver.alertMessage(), QString::fromUtf8(c.message));
            EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("取消"), QStringLiteral("确定加入")}));
            ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
            ASSERT_TRUE(backAtRoot());
        } else {
            ASSERT_TRUE(pumpUntil([&] { return qobject_cast<UIWebViewController*>(top()) && settled(); }));
            auto* page = qobject_cast<UIWebViewController*>(top());
            UIWebViewController probe;
            probe.setUrl(text);
            EXPECT_EQ(page->url(), probe.url());
            EXPECT_EQ(navigation()->viewControllers().size(), 2);   // the scanner was popped
            EXPECT_EQ(driver.topAlert(), nullptr);
            navigation()->popToRootViewController(false);
            ASSERT_TRUE(backAtRoot());
        }
        // An alert still on its way out would satisfy the next row's wait at once and be checked
        // against the wrong texts.
        pumpUntil([&] { return !driver.topAlert(); });
    }
    EXPECT_TRUE(backend.requestsTo(joinPath()).isEmpty());
}

// A memberid that is present but empty still offers the join, unlike a missing one, which opens
// the web page in the table above.
TEST_F(QrScanner, EmptyMemberIdIsSentEmpty)
{
    backend.onPost(joinPath(), FakeBackend::imReply(0, QString(), QJsonObject{}));
    scan(QStringLiteral("x?qzid=9&velqtype=joinQz&memberid=&qzName=%E5%85%AC%E5%8F%B8"));
    // Waits for the button itself, so that the answer below has something to press.
    ASSERT_TRUE(pumpUntil([&] { return driver.alertButtons().contains(QStringLiteral("确定加入")); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定加入")));
    ASSERT_TRUE(pumpUntil([&] { return backend.requestsTo(joinPath()).size() == 1; }));
    EXPECT_EQ(backend.requestsTo(joinPath()).first().field(QStringLiteral("inviteMemberId")), QString());
    EXPECT_TRUE(backAtRoot());
}

TEST_F(QrScanner, ConfirmedJoinPostsTheFieldsAndShowsTheAnswer)
{
    // The answer carries its text with code 0 and tip_level 2; the test expects exactly that text
    // as the toast.
    backend.onPost(joinPath(), FakeBackend::imReply(0, QStringLiteral("已加入公司"), QJsonObject{},
                                                    QJsonObject{{QStringLiteral("tip_level"), 2}}));
    scan(QString::fromLatin1(kJoinCode));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertButtons().contains(QStringLiteral("确定加入")); }));
    ScreenDriver::screenshot(QStringLiteral("imcentre-join-alert.png"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定加入")));
    ASSERT_TRUE(pumpUntil([&] { return backend.requestsTo(joinPath()).size() == 1; }));
    const RecordedRequest sent = backend.requestsTo(joinPath()).first();
    QStringList names;
    for (const MultipartPart& part : sent.multipartParts())
        names.append(part.name);
    // Sorted so that the order of the parts in the body does not matter. Comparing the whole list
    // makes an extra field fail as well as a missing one.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("access_token"), QStringLiteral("appType"),
                                  QStringLiteral("companyId"), QStringLiteral("inviteMemberId"), QStringLiteral("pv")}));
    EXPECT_EQ(sent.field(QStringLiteral("companyId")), QStringLiteral("9"));
    EXPECT_EQ(sent.field(QStringLiteral("inviteMemberId")), QStringLiteral("3"));
    EXPECT_EQ(sent.field(QStringLiteral("access_token")), QStringLiteral("im-token-7"));
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("已加入公司"); }));
    EXPECT_TRUE(backAtRoot());
}

// Covers a join the back end refuses and one that gets no answer in time. Both must show a text
// and return to the root, as a successful join does.
TEST_F(QrScanner, FailedJoinShowsTheDescriptionAndGoesBack)
{
    struct Case {
        const char* name;
        FakeBackend::Reply reply;
        const char* tip;
        bool pastTheTimeOut = false; // a short time-out, the reply held past it
    };
    const QList<Case> cases{
        {"refused", FakeBackend::imReply(20301, QStringLiteral("邀请已失效"), QJsonValue::Undefined,
                                         QJsonObject{{QStringLiteral("tip_level"), 2}}),
         "邀请已失效"},
        {"time-out", FakeBackend::imReply(0, QString()), "请求超时，请检查网络联通性。", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the requests of the previous row from the log.
        backend.clearLog();
        backend.onPost(joinPath(), c.reply);
        // Held until the case ends: however slow the machine, the time-out comes first.
        if (c.pastTheTimeOut) {
            // Set before the scan, so that the limit of 300 ms is in force when the join request
            // is made.
            AppConfig::shared().setOverride(QStringLiteral("CRM_REQUEST_TIMEOUT_MS"), QStringLiteral("300"));
            backend.hold(joinPath());
        }
        // Created before the scan, so that it is already there when the toast appears.
        ToastLog toasts;
        scan(QString::fromLatin1(kJoinCode));
        ASSERT_TRUE(pumpUntil([&] { return driver.alertButtons().contains(QStringLiteral("确定加入")); }));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定加入")));
        EXPECT_TRUE(toasts.waitFor(QString::fromUtf8(c.tip))) << toasts.texts().join(u'|').toStdString();
        EXPECT_TRUE(backAtRoot());
        // The exchange has to end while its reply is still held and the short limit still set.
        // Releasing the hold earlier could let the reply arrive in place of the time-out.
        pumpUntil([] { return HttpExchange::inFlight() == 0; });
        AppConfig::shared().clearOverride(QStringLiteral("CRM_REQUEST_TIMEOUT_MS"));
        backend.releaseHolds();
    }
}

// The alert outlives the scanner that raised it, so the confirm action must work without the
// controller.
TEST_F(QrScanner, ConfirmedJoinGoesOutEvenWhenTheScannerIsGone)
{
    backend.onPost(joinPath(), FakeBackend::imReply(0, QString()));
    // Holding the reply keeps the request open, so that its arrival can be checked before any
    // answer is handled.
    FakeHold* join = backend.hold(joinPath());
    QPointer<UIQRViewController> scanner = scan(QString::fromLatin1(kJoinCode));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertButtons().contains(QStringLiteral("确定加入")); }));
    navigation()->popToRootViewController(false);
    // The QPointer turns null when the scanner is destroyed. Without this wait the button might be
    // pressed while the controller still exists.
    ASSERT_TRUE(pumpUntil([&] { return !scanner; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定加入")));
    EXPECT_TRUE(join->waitHeld());
    EXPECT_EQ(backend.requestsTo(joinPath()).size(), 1);
    join->release();
}

TEST_F(QrScanner, CancelGoesBackAndSendsNothing)
{
    scan(QString::fromLatin1(kJoinCode));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertButtons().contains(QStringLiteral("取消")); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    EXPECT_TRUE(backAtRoot());
    // Nothing signals that a request was not sent, so this gives a wrong one 100 ms to show up
    // before the log is checked.
    ScreenDriver::pump(100);
    EXPECT_TRUE(backend.requestsTo(joinPath()).isEmpty());
}

// First shows a code beside the window and expects nothing to happen, then swaps in a picture with
// two codes inside it while the same session is running.
TEST_F(QrScanner, LiveCaptureReportsTheFirstCodeInsideTheWindowAndStops)
{
    const QRectF window = UIQRViewController::scanWindow();
    // Outside the window: never reported.
    pointCameraAt(cameraShot({{QStringLiteral("example.invalid/outside"), QPointF(10, 400)}}));
    QPointer<UIQRViewController> scanner = openScanner();
    ASSERT_NE(scanner->session(), nullptr);
    EXPECT_TRUE(scanner->session()->isRunning());
    ASSERT_NE(scanner->preview(), nullptr);
    ASSERT_NE(scanner->maskView(), nullptr);
    EXPECT_EQ(scanner->title(), QStringLiteral("二维码"));
    EXPECT_EQ(scanner->navigationItem()->rightBarButtonItem()->title(), QStringLiteral("相册"));
    // Leaves the running session time to look at the picture. That the scanner is still on top and
    // still capturing afterwards shows that the code was passed over.
    ScreenDriver::pump(600);
    EXPECT_EQ(top(), scanner.data());
    EXPECT_TRUE(scanner->session()->isRunning());
    ScreenDriver::screenshot(QStringLiteral("imcentre-scanner.png"));

    // Two codes in the window: the first the decoder reports is handled.
    const QImage shot = cameraShot({{QString::fromLatin1(kJoinCode), window.topLeft() + QPointF(4, 4)},
                                    {QStringLiteral("example.invalid/second"), window.topLeft() + QPointF(4, 120)}});
    // Which of the two codes comes first is up to the decoder. Decoding the same crop here tells
    // the test which branch to expect. The crop uses the window's points directly as pixels of the
    // shot.
    const QStringList found = CompanyQrDecoder::decode(shot.copy(window.toRect()));
    ASSERT_EQ(found.size(), 2);
    pointCameraAt(shot);
    if (found.first() == QString::fromLatin1(kJoinCode)) {
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        EXPECT_EQ(driver.alertMessage(), QStringLiteral("公司"));
        ASSERT_TRUE(scanner);
        // Capture must have stopped with the first code; the pump that follows leaves time for the
        // second one to cause trouble if it had not.
        EXPECT_FALSE(scanner->session()->isRunning());
        ScreenDriver::pump(300);
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    } else {
        ASSERT_TRUE(pumpUntil([&] { return qobject_cast<UIWebViewController*>(top()) && settled(); }));
        EXPECT_EQ(qobject_cast<UIWebViewController*>(top())->url(), QStringLiteral("https://example.invalid/second"));
        EXPECT_EQ(driver.topAlert(), nullptr);
        navigation()->popToRootViewController(false);
    }
    EXPECT_TRUE(backAtRoot());
}

TEST(CaptureWindow, MapsTheNormalisedRegionOverTheAspectFilledPreview)
{
    // A 640 x 1136 picture on a 320 x 568 preview: twice the points.
    const QRectF region(124.0 / 568, 50.0 / 320, 220.0 / 568, 220.0 / 320);
    EXPECT_EQ(CaptureSession::pictureRect(QSize(640, 1136), QSizeF(320, 568), region), QRect(100, 248, 440, 440));
    // A wider picture is cut at its sides.
    EXPECT_EQ(CaptureSession::pictureRect(QSize(1136, 1136), QSizeF(320, 568), QRectF(0, 0, 1, 1)),
              QRect(248, 0, 640, 1136));
}

TEST_F(QrScanner, RefusedCameraShowsTheAlertOnly)
{
    struct Case {
        const char* name;
        const char* status;
        bool askAndRefuse;
    };
    // Statuses 2 and 1 are refusals already on record and must not ask again. Status 0 asks once
    // and gets a no from the handler below.
    for (const Case& c : {Case{"denied", "2", false}, Case{"restricted", "1", false}, Case{"asked and refused", "0", true}}) {
        SCOPED_TRACE(c.name);
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kStatusSetting), QString::fromLatin1(c.status));
        int asked = 0;
        // Answers at once, inside the call. It counts in a variable of this loop pass, so each row
        // installs a handler of its own.
        CameraDevice::setQuestionHandler([&](std::function<void(bool)> answer) {
            ++asked;
            answer(false);
        });
        // A readable join code is in view, so a camera that ran in spite of the refusal would
        // bring up the join alert and not the one checked here.
        pointCameraAt(cameraShot({{QString::fromLatin1(kJoinCode), UIQRViewController::scanWindow().topLeft()}}));
        QPointer<UIQRViewController> scanner = openScanner();
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        EXPECT_EQ(asked, c.askAndRefuse ? 1 : 0);
        EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
        EXPECT_EQ(driver.alertMessage(),
                  QStringLiteral("请在iPhone的“设置－隐私－相机”选项中，允许Corvane营销访问你的手机相机。"));
        EXPECT_EQ(scanner->session(), nullptr);
        EXPECT_EQ(scanner->preview(), nullptr);
        EXPECT_EQ(scanner->maskView(), nullptr);
        // The title is absent after a refusal, yet the album item stays, since picking a photo
        // does not need the camera.
        EXPECT_TRUE(scanner->title().isEmpty());
        EXPECT_EQ(scanner->navigationItem()->rightBarButtonItem()->title(), QStringLiteral("相册"));
        ScreenDriver::pump(200);
        EXPECT_TRUE(backend.requestsTo(joinPath()).isEmpty());

        ASSERT_TRUE(driver.answerAlert(QStringLiteral("去设置")));
        EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), QList<QUrl>{QUrl(QStringLiteral("app-settings:"))});
        ScreenDriver::pump(100);
        // Going to the settings leaves the scanner open, unlike the confirm button in the next
        // test, which pops it.
        EXPECT_EQ(top(), scanner.data());

        // The list belongs to the shared application. Left as it is, the next row would find two
        // addresses where it compares with one.
        UIApplication::sharedApplication().clearOpenedURLs();
        navigation()->popToRootViewController(false);
        ASSERT_TRUE(backAtRoot());
    }
}

TEST_F(QrScanner, RefusedCameraConfirmPopsTheScanner)
{
    AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kStatusSetting), QStringLiteral("2"));
    QPointer<UIQRViewController> scanner = openScanner();
    ASSERT_TRUE(pumpUntil([&] { return driver.alertButtons().contains(QStringLiteral("确定")); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    EXPECT_TRUE(backAtRoot());
}

TEST_F(QrScanner, UndeterminedCameraGrantedScans)
{
    AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kStatusSetting), QStringLiteral("0"));
    CameraDevice::setQuestionHandler([](std::function<void(bool)> answer) { answer(true); });
    // A shot without codes: there is a camera to open, but nothing for the scanner to report.
    pointCameraAt(cameraShot({}));
    QPointer<UIQRViewController> scanner = openScanner();
    ASSERT_TRUE(pumpUntil([&] { return scanner->session() != nullptr; }));
    EXPECT_TRUE(scanner->session()->isRunning());
    // The setting said 0 when the scanner opened, so the granted answer must have changed the
    // status.
    EXPECT_EQ(CameraDevice::authorizationStatus(), CameraDevice::Authorized);
    EXPECT_EQ(driver.topAlert(), nullptr);
}

// A missing camera is not treated like a refused one: there is no alert, and the mask, the scan
// line and the title are all shown, with just the session and the preview absent.
TEST_F(QrScanner, WithoutACameraTheScannerShowsWithoutPreview)
{
    noCamera();
    QPointer<UIQRViewController> scanner = openScanner();
    EXPECT_EQ(scanner->session(), nullptr);
    EXPECT_EQ(scanner->preview(), nullptr);
    EXPECT_NE(scanner->maskView(), nullptr);
    EXPECT_NE(scanner->scanLine(), nullptr);
    EXPECT_EQ(scanner->title(), QStringLiteral("二维码"));
    EXPECT_EQ(driver.topAlert(), nullptr);
}

// Picks the first photo of the album through the picker the album item shows.
class AlbumScan : public QrScanner {
protected:
    void pickPhoto(UIQRViewController* scanner, const QImage& photo)
    {
        scanner->navigationItem()->rightBarButtonItem()->trigger();
        // A failed ASSERT returns from this helper alone; the calling test runs on.
        ASSERT_TRUE(pumpUntil([&] { return qobject_cast<UIImagePickerController*>(scanner->presentedViewController()); }));
        auto* picker = qobject_cast<UIImagePickerController*>(scanner->presentedViewController());
        UIImagePickerInfo info;
        info.mediaType = QString::fromLatin1(UIImagePickerController::kMediaTypeImage);
        info.originalImage = UIImage(photo);
        // Calls the delegate method directly with a prepared result, so the test does not have to
        // operate the picker's own screen.
        scanner->imagePickerController(picker, info);
        // The picker must be gone before the caller looks for the alert or the toast that follows.
        ASSERT_TRUE(pumpUntil([&] { return !scanner->presentedViewController(); }));
    }
};

TEST_F(AlbumScan, PhotoWithACodeIsHandledLikeAScan)
{
    noCamera();
    QPointer<UIQRViewController> scanner = openScanner();
    pickPhoto(scanner, cameraShot({{QString::fromLatin1(kJoinCode), QPointF(20, 20)}}));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("加入"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    EXPECT_TRUE(backAtRoot());
}

// A photo without a code is no reason to leave: the user gets a toast and can try again from the
// same scanner.
TEST_F(AlbumScan, PhotoWithoutACodeShowsTheTipAndTheScannerStays)
{
    noCamera();
    QPointer<UIQRViewController> scanner = openScanner();
    pickPhoto(scanner, cameraShot({}));
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("未识别到二维码"); }));
    EXPECT_EQ(top(), scanner.data());
    EXPECT_EQ(driver.topAlert(), nullptr);
}

} // namespace
