// The record writer over the whole client signed in, pushed on the CRM tab
// as a detail screen pushes it, publishing to the fake back end.
#include "../platform/AudioClips.h"
#include "CrmAppTest.h"
#include "device/AVAudioPlayer.h"
#include "device/AVAudioSession.h"
#include "device/AudioInput.h"
#include "device/CameraDevice.h"
#include "device/RecordPermission.h"
#include "device/ScriptedAudioBackend.h"
#include "device/ScriptedAudioInput.h"
#include "foundation/AppConfig.h"
#include "records/ZQDRInfoResult.h"
#include "recordscreens/WXRecordWriteController.h"
#include "server/RefreshFlagTool.h"
#include "toolkit/views/UITextViewPlaceholderLimit.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIWindow.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>

namespace {

// Drives the record writer through a signed-in client with simulated taps, typing and holds, then
// checks both the screen and the request that reached the fake back end. openWriter() signs in and
// pushes a controller, and writer_ follows it until it closes. publishAndWait() taps the publish
// item and returns the new request, whose JSON savedParam() decodes. Recording, playback and
// toasts run on clock_, which tests advance by hand, while pump() and pumpUntil() let the
// interface and the back end catch up. The clip file, audio session, audio backends and refresh
// flags are shared by the whole process, so SetUp and TearDown reset them around each test.
class RecordWriterTest : public CrmAppTest {
protected:
    void SetUp() override
    {
        CrmAppTest::SetUp();
        // The path is static, so all writers share one clip file. A leftover clip would make a new
        // writer start with something to publish in voice mode.
        QFile::remove(WXRecordWriteController::recordFilePath());
        AVAudioSession::sharedInstance().resetForTesting();
        // The fixture's own members are handed over by address, so TearDown has to detach them
        // before they are destroyed.
        AudioInput::setBackend(&input_);
        AVAudioPlayer::setBackend(&player_);
        // Settles the recording permission in advance, so a hold in the voice tests goes straight
        // to recording.
        AppConfig::shared().setOverride(QString::fromLatin1(RecordPermission::kStatusSetting),
                                        QStringLiteral("granted"));
        // Some tests expect a save to raise a flag and others expect it to stay down, so both must
        // start lowered.
        RefreshFlagTool::instance().setReloadCustomRecordData(false);
        RefreshFlagTool::instance().setReloadContactRecordData(false);
    }
    void TearDown() override
    {
        clock_.advance(5);   // toasts and HUDs run out on the manual clock
        // The audio backends are detached only after the base teardown, so a writer still open
        // until then keeps the input and player it started with.
        CrmAppTest::TearDown();
        QFile::remove(WXRecordWriteController::recordFilePath());
        // The scripted input and player die with the fixture object after TearDown. Null keeps the
        // static backends from pointing at them.
        AudioInput::setBackend(nullptr);
        AVAudioPlayer::setBackend(nullptr);
        AVAudioSession::sharedInstance().resetForTesting();
    }

    // Signs in and pushes a writer as the customer detail screen does.
    WXRecordWriteController* openWriter(unsigned fromType = 1)
    {
        signIn(kSalesperson);
        // Callers wrap openWriter() in ASSERT_NE, so a null return ends the test before writer_ is
        // used.
        if (!openCrmTab())
            return nullptr;
        auto* writer = new WXRecordWriteController();
        // Only type 1 carries a customer, an object type and a starting position. Any other value
        // leaves all of these unset, as the profile test needs.
        if (fromType == 1) {
            writer->ID = QStringLiteral("C-7");
            writer->objType = QStringLiteral("1");
            writer->fromType = 1;
            auto position = std::make_shared<ZQLBSLocationModel>();
            position->setLat(QStringLiteral("39.98"));
            position->setLng(QStringLiteral("116.31"));
            writer->iLBSModel = position;
        }
        // Once the writer is popped or closes itself it gets destroyed, so tests must not keep
        // using the raw pointer afterwards.
        crmNavigation()->pushViewController(writer, false);
        writer_ = writer;
        pump(50);
        return writer;
    }

    UIView* publish() const
    {
        // The item is looked up afresh on each call through writer_, so this may be called only
        // while a writer is open.
        return writer_->navigationItem()->rightBarButtonItems().first()->customView();
    }
    // The colour of the "发布" a person sees.
    QColor publishColour() const
    {
        for (UIView* child : publish()->subviews())
            if (auto* label = qobject_cast<UILabel*>(child); label && label->text() == QStringLiteral("发布"))
                return label->textColor();
        // An invalid colour equals neither kDark nor kGrey, so a missing label fails the colour
        // checks instead of passing one by chance.
        return QColor();
    }
    UITextViewPlaceholderLimit* textView() const
    {
        return qobject_cast<UITextViewPlaceholderLimit*>(writer_->view()->viewWithTag(WXRecordWriteController::TextView));
    }
    static UIImage picture(int w = 400, int h = 300, QColor colour = Qt::darkCyan)
    {
        QImage image(w, h, QImage::Format_RGB32);
        // A QImage made from a size alone has undefined pixels until it is filled.
        image.fill(colour);
        return UIImage(image);
    }
    // The param JSON of the index-th save request.
    QJsonObject savedParam(const RecordedRequest& request) const
    {
        const auto part = request.part(QStringLiteral("param"));
        // A request without a param part, such as the default one returned after a timeout, gives
        // an empty object, so lookups come back undefined.
        return part ? QJsonDocument::fromJson(part->bytes).object() : QJsonObject();
    }
    // An earlier save's "上传成功" holds the touches for its second.
    void letToastsGo()
    {
        if (driver.toastText().isEmpty())
            return;
        // Two seconds outlast the toast's one. The pump afterwards lets the interface actually
        // take it down.
        clock_.advance(2);
        pumpUntil([&] { return driver.toastText().isEmpty(); });
    }
    RecordedRequest publishAndWait()
    {
        // Loops publish several times to the same back end, so a new save shows only as growth
        // over this count.
        const int before = int(backend.requestsTo(QString::fromLatin1(CrmModel::kRecordSavePath)).size());
        // A toast still on screen would swallow the tap below.
        letToastsGo();
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // function that returns one.
        EXPECT_TRUE(driver.tap(publish()));
        pumpUntil([&] {
            return backend.requestsTo(QString::fromLatin1(CrmModel::kRecordSavePath)).size() > before;
        });
        const auto all = backend.requestsTo(QString::fromLatin1(CrmModel::kRecordSavePath));
        // If no save arrives before the wait ends, the caller gets an empty request instead of an
        // older one that could pass its checks.
        return all.size() > before ? all.last() : RecordedRequest();
    }
    // Closes the HTTP layer's alert about a refused request.
    void dismissFailure()
    {
        if (pumpUntil([this] { return driver.topAlert() != nullptr; }, 1000))
            driver.answerAlert(0);
        clock_.advance(3);
        pump(20);
    }
    // Holds the record button for `seconds` of the manual clock.
    void hold(double seconds)
    {
        UIView* record = writer_->view()->viewWithTag(WXRecordWriteController::RecordButton);
        const QPointF at = ScreenDriver::screenPointOf(record);
        driver.press(at);
        // The time passes between press and release, so the recorder ticks while the finger is
        // down. Nothing here waits in real time.
        clock_.advance(seconds);
        driver.release(at);
    }

    // Must stay declared before input_ and player_. Members are built in declaration order, and
    // both take their time from this clock.
    ManualTimerClock clock_;
    ScriptedAudioInput input_{1, AudioClips::manualClock(clock_)};
    ScriptedAudioBackend player_{2.0, AudioClips::manualClock(clock_)};
    // Turns null when the controller is destroyed, which is how the tests notice that a writer has
    // closed.
    QPointer<WXRecordWriteController> writer_;
};

// The publish label is dark while the item takes touches and grey while it does not.
const QColor kDark(0x23, 0x18, 0x15);
const QColor kGrey(0xc9, 0xca, 0xca);

TEST_F(RecordWriterTest, ANewWriterIsEmptyAndItsPublishItemFollowsTheText)
{
    ASSERT_NE(openWriter(), nullptr);
    EXPECT_TRUE(writer_->isPhoto());
    EXPECT_FALSE(publish()->isUserInteractionEnabled());
    EXPECT_EQ(publishColour(), kGrey);
    EXPECT_EQ(qobject_cast<UILabel*>(writer_->view()->viewWithTag(WXRecordWriteController::PhotoPlaceLabel))->text(),
              QStringLiteral("所在位置"));
    ScreenDriver::screenshot("record-writer-empty.png");
    // One character is enough to enable publishing, and deleting it below must switch touch and
    // colour back together.
    ASSERT_TRUE(driver.type(textView(), QStringLiteral("拜")));
    EXPECT_TRUE(publish()->isUserInteractionEnabled());
    EXPECT_EQ(publishColour(), kDark);
    ASSERT_TRUE(driver.pressBackspace(textView()));
    EXPECT_FALSE(publish()->isUserInteractionEnabled());
    EXPECT_EQ(publishColour(), kGrey);
}

TEST_F(RecordWriterTest, PicturesFillTheGridAndMoveThePlaceRow)
{
    ASSERT_NE(openWriter(), nullptr);
    UIView* grid = writer_->view()->viewWithTag(WXRecordWriteController::PictureGrid);
    UIView* row = writer_->view()->viewWithTag(WXRecordWriteController::PhotoPlaceRow);
    UIView* add = writer_->view()->viewWithTag(WXRecordWriteController::AddPictureButton);
    // Hands the picture straight to the writer, so the grid is tested without going through the
    // camera.
    for (int i = 0; i < 3; ++i)
        writer_->addCameraPicture(picture());
    // Cells are 75 points plus a 10 point gap, three to a row. Three pictures and the add button
    // make four cells, so two rows: 2 * 85 - 10 = 160.
    EXPECT_EQ(grid->frame().height(), 160);
    // The place row stays 10 points below the grid, here at 335, and moves down as the grid grows.
    EXPECT_EQ(row->frame().y(), 165 + 160 + 10);
    EXPECT_TRUE(publish()->isUserInteractionEnabled());
    // Tall pictures this time: the grid height must depend on the number of pictures, not on their
    // shape.
    for (int i = 3; i < 9; ++i)
        writer_->addCameraPicture(picture(200, 600));
    EXPECT_EQ(writer_->imageArray().size(), 9);
    EXPECT_EQ(grid->frame().height(), 3 * 85 - 10);
    // The add button lies under the ninth thumbnail.
    EXPECT_EQ(add->frame(), writer_->view()->viewWithTag(WXRecordWriteController::FirstThumbnail + 8)->frame());
    // Nine is the limit. A tenth picture is dropped and the array stays as it was.
    writer_->addCameraPicture(picture());
    EXPECT_EQ(writer_->imageArray().size(), 9);
    ScreenDriver::screenshot("record-writer-pictures.png");
    writer_->deleteImage(4);
    // Eight pictures remain, so the add button takes cell 8, which is row 2 and column 2: x = 2 *
    // 85 + 15 = 185 and y = 2 * 85 = 170.
    EXPECT_EQ(add->frame(), QRectF(2 * 85 + 15, 2 * 85, 75, 75));
    // The picture at index 4 was removed, yet it is the last tag that disappears: the remaining
    // thumbnails are numbered without a gap.
    EXPECT_EQ(writer_->view()->viewWithTag(WXRecordWriteController::FirstThumbnail + 8), nullptr);
}

TEST_F(RecordWriterTest, TheShootChoiceTakesAPictureWithTheCamera)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage shot(320, 240, QImage::Format_RGB32);
    shot.fill(Qt::darkMagenta);
    ASSERT_TRUE(shot.save(folder.filePath(QStringLiteral("shot.png"))));
    // The camera takes its shots from this folder, so the picture's size is known when it is
    // checked below.
    AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), folder.path());
    // With this status the shoot choice opens the camera. The next test uses another value, which
    // leads to an alert instead.
    AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kStatusSetting), QStringLiteral("3"));
    ASSERT_NE(openWriter(), nullptr);
    ASSERT_TRUE(driver.tap(writer_->view()->viewWithTag(WXRecordWriteController::AddPictureButton)));
    ASSERT_TRUE(pumpUntil([&] { return driver.findControlByText(QStringLiteral("拍摄")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("拍摄")));
    ASSERT_TRUE(pumpUntil([&] { return driver.findControlByText(QStringLiteral("拍照")) != nullptr; }));
    EXPECT_EQ(driver.topAlert(), nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("拍照")));
    // The confirming step is optional. If its button does not show within the short wait, the shot
    // is expected to reach the writer directly.
    if (pumpUntil([&] { return driver.findControlByText(QStringLiteral("使用照片")) != nullptr; }, 500)) {
        ASSERT_TRUE(driver.tap(QStringLiteral("使用照片")));
    }
    ASSERT_TRUE(pumpUntil([&] { return writer_->imageArray().size() == 1; }));
    // The picture can arrive before the camera screen has gone, so the two are waited for
    // separately.
    ASSERT_TRUE(pumpUntil([&] { return writer_->presentedViewController() == nullptr; }));
    // The writer keeps the picture at full size. Only the grid shows a reduced one.
    EXPECT_EQ(writer_->imageArray().first().size(), QSizeF(320, 240));
    EXPECT_TRUE(publish()->isUserInteractionEnabled());
    AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), QString());
    AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kStatusSetting), QString());
}

TEST_F(RecordWriterTest, ARefusedCameraShowsItsAlertAndTakesNoPicture)
{
    AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kStatusSetting), QStringLiteral("2"));
    ASSERT_NE(openWriter(), nullptr);
    ASSERT_TRUE(driver.tap(writer_->view()->viewWithTag(WXRecordWriteController::AddPictureButton)));
    ASSERT_TRUE(pumpUntil([&] { return driver.findControlByText(QStringLiteral("拍摄")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("拍摄")));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    // The alert replaces the camera screen, so nothing may be presented over the writer and no
    // picture may be added.
    EXPECT_EQ(writer_->presentedViewController(), nullptr);
    EXPECT_TRUE(writer_->imageArray().isEmpty());
    AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kStatusSetting), QString());
}

TEST_F(RecordWriterTest, TheThumbnailShowsTheMiddleOfThePicture)
{
    QImage image(300, 150, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Only columns 100 to 199 are blue, so a crop that is too wide or off centre shows red at its
    // edges.
    for (int x = 100; x < 200; ++x)
        for (int y = 0; y < 150; ++y)
            image.setPixelColor(x, y, Qt::blue);
    const UIImage thumb = WXRecordWriteController::thumbnailOf(UIImage(image));
    EXPECT_EQ(thumb.size(), QSizeF(75, 75));
    // Scaled to 150 high and 300 wide: the middle 75 points are all blue.
    EXPECT_EQ(thumb.image().pixelColor(2, 37), QColor(Qt::blue));
    // At a height of 150 the crop starts at x = 112.5, so columns 2 and 72 read about 114 and 184,
    // both blue. Shrinking the picture to 75 high first would put them at about 79 and 219, both
    // red.
    EXPECT_EQ(thumb.image().pixelColor(72, 37), QColor(Qt::blue));
}

TEST_F(RecordWriterTest, PublishingSendsTheCurrentModesContent)
{
    // Text alone is sent as type 1, pictures alone as 2 and both together as 3. The first
    // picture's part is "file", and a number is added only from the second on.
    const struct {
        const char* text;
        int pictures;
        const char* type;
        QStringList parts;
    } cases[] = {
        {"拜访了王总", 0, "1", {}},
        {"", 3, "2", {"file", "file1", "file2"}},
        {"带图", 1, "3", {"file"}},
    };
    ASSERT_NE(openWriter(), nullptr);
    // openWriter() is needed here for signing in and opening the tab. Its writer is dropped
    // because each case pushes its own.
    crmNavigation()->popViewController(false);
    for (const auto& c : cases) {
        auto* writer = new WXRecordWriteController();
        writer->ID = QStringLiteral("C-7");
        writer->objType = QStringLiteral("1");
        writer->fromType = 1;
        crmNavigation()->pushViewController(writer, false);
        writer_ = writer;
        pump(20);
        letToastsGo();
        if (*c.text) {
            ASSERT_TRUE(driver.type(textView(), QString::fromUtf8(c.text)));
        }
        for (int i = 0; i < c.pictures; ++i)
            writer_->addCameraPicture(picture());
        // The previous case's save raised the flag, so it is lowered again for each case to prove
        // its own save.
        RefreshFlagTool::instance().setReloadCustomRecordData(false);
        const RecordedRequest sent = publishAndWait();
        const QJsonObject param = savedParam(sent);
        const QJsonObject data = param.value(QStringLiteral("data")).toObject();
        EXPECT_EQ(data.value(QStringLiteral("Type")).toString(), QString::fromLatin1(c.type)) << c.type;
        // Present also when empty: "" is a value, not an absent text.
        EXPECT_EQ(data.value(QStringLiteral("Content")), QJsonValue(QString::fromUtf8(c.text))) << c.type;
        EXPECT_FALSE(data.contains(QStringLiteral("Length"))) << c.type;
        // No place was chosen in these cases, so the visit flag is "0" and the address name is
        // left out altogether.
        EXPECT_EQ(data.value(QStringLiteral("IsVisit")).toString(), QStringLiteral("0")) << c.type;
        EXPECT_FALSE(data.contains(QStringLiteral("AddrName"))) << c.type;
        EXPECT_EQ(param.value(QStringLiteral("ID")).toString(), QStringLiteral("C-7"));
        EXPECT_EQ(param.value(QStringLiteral("objType")).toString(), QStringLiteral("1"));
        QStringList names;
        for (const MultipartPart& part : sent.multipartParts())
            if (part.name != QStringLiteral("param")) {
                names << part.name;
                EXPECT_TRUE(part.fileName.endsWith(QStringLiteral(".jpg"))) << part.fileName.toStdString();
                EXPECT_EQ(part.contentType, QByteArray("image/jpeg"));
            }
        // Compares the order as well as the names, so the pictures have to go out in the order
        // they were added.
        EXPECT_EQ(names, c.parts) << c.type;
        // A successful save closes the writer. Waiting for that also makes sure the answer was
        // handled before the flag is checked.
        ASSERT_TRUE(pumpUntil([this] { return writer_.isNull(); })) << c.type;
        EXPECT_TRUE(RefreshFlagTool::instance().reloadCustomRecordData()) << c.type;
    }
}

TEST_F(RecordWriterTest, ShowsTheWaitHudUntilTheSaveAnswers)
{
    ASSERT_NE(openWriter(), nullptr);
    // Set up before the tap, so the request is recorded but its answer is held back and the upload
    // state can be looked at.
    FakeHold* save = backend.hold(QString::fromLatin1(CrmModel::kRecordSavePath));
    ASSERT_TRUE(driver.type(textView(), QStringLiteral("跟进")));
    publishAndWait();
    ASSERT_TRUE(save->waitHeld());
    EXPECT_EQ(driver.toastText(), QStringLiteral("正在上传"));
    // While the upload is pending the item takes no touches, so a second tap cannot send the same
    // record twice.
    EXPECT_FALSE(publish()->isUserInteractionEnabled());
    save->release();
    ASSERT_TRUE(pumpUntil([this] { return writer_.isNull(); }));
    EXPECT_EQ(driver.findByText(QStringLiteral("正在上传")), nullptr);
}

TEST_F(RecordWriterTest, AFailedSaveKeepsEverythingAndThePublishItemLive)
{
    ASSERT_NE(openWriter(), nullptr);
    // Has to come before publishing, as it applies to the next save request.
    crm.failNext(QString::fromLatin1(CrmModel::kRecordSavePath));
    ASSERT_TRUE(driver.type(textView(), QStringLiteral("失败了")));
    writer_->addCameraPicture(picture());
    publishAndWait();
    // The item is off during the upload, so its return shows that the refusal has been handled.
    ASSERT_TRUE(pumpUntil([this] { return publish()->isUserInteractionEnabled(); }));
    EXPECT_FALSE(writer_.isNull());
    EXPECT_EQ(textView()->text(), QStringLiteral("失败了"));
    EXPECT_EQ(writer_->imageArray().size(), 1);
    EXPECT_FALSE(RefreshFlagTool::instance().reloadCustomRecordData());
    // The failure may leave a message of its own on screen, so only the upload HUD is ruled out.
    EXPECT_NE(driver.toastText(), QStringLiteral("正在上传"));
}

TEST_F(RecordWriterTest, OnlyTheCurrentModesContentCounts)
{
    ASSERT_NE(openWriter(), nullptr);
    ASSERT_TRUE(driver.type(textView(), QStringLiteral("文字")));
    // Segment 1 is the voice mode and segment 0 the text and picture mode. Typed text does not
    // count in voice mode, but it is kept.
    writer_->segmentAction(1);
    EXPECT_FALSE(publish()->isUserInteractionEnabled());
    // Called directly because the publish item takes no touches in this state. The submit method
    // has to refuse by itself, with a message for the mode it is in.
    writer_->recordSubmit();
    EXPECT_EQ(driver.toastText(), QStringLiteral("请录音以后再发布"));
    writer_->segmentAction(0);
    EXPECT_EQ(textView()->text(), QStringLiteral("文字"));
    textView()->setText(QString());
    writer_->recordSubmit();
    EXPECT_EQ(driver.toastText(), QStringLiteral("请写点什么再上传吧！"));
    // Gives a request sent by mistake time to reach the back end before the list is checked to be
    // empty.
    pump(50);
    EXPECT_TRUE(backend.requestsTo(QString::fromLatin1(CrmModel::kRecordSavePath)).isEmpty());
}

TEST_F(RecordWriterTest, TheVisitFlagFollowsTheChosenPlace)
{
    // The visit flag follows the place's in-customer mark: the same building gives "1" with it and
    // "0" without. The last entry is the choice to show no position.
    const struct {
        const char* name;
        bool inCustomer;
        const char* visit;
    } cases[] = {
        {"中关村大厦", true, "1"},
        {"中关村大厦", false, "0"},
        {"不显示位置", false, "0"},
    };
    ASSERT_NE(openWriter(), nullptr);
    for (const auto& c : cases) {
        // The first case uses the writer from openWriter(). Each save closes its writer, so later
        // cases push a fresh one.
        if (!writer_) {
            auto* writer = new WXRecordWriteController();
            crmNavigation()->pushViewController(writer, false);
            writer_ = writer;
            pump(20);
        }
        auto place = std::make_shared<ZQLBSLocationModel>();
        place->setAddrName(QString::fromUtf8(c.name));
        place->setAddress(QStringLiteral("海淀区"));
        place->setLat(QStringLiteral("39.98"));
        place->setLng(QStringLiteral("116.31"));
        place->setInCustomerLocation(c.inCustomer);
        writer_->choosePlace(place);
        // Each mode has its own place label, and one choice has to update both.
        for (int tag : {WXRecordWriteController::PhotoPlaceLabel, WXRecordWriteController::VoicePlaceLabel})
            EXPECT_EQ(qobject_cast<UILabel*>(writer_->view()->viewWithTag(tag))->text(), QString::fromUtf8(c.name));
        const QString icon = QString::fromUtf8(c.name) == QStringLiteral("不显示位置") ? QStringLiteral("pic_img_21")
                                                                                     : QStringLiteral("pic_img_21_s");
        EXPECT_EQ(qobject_cast<UIImageView*>(writer_->view()->viewWithTag(WXRecordWriteController::PhotoPlaceIcon))
                      ->image()
                      .name(),
                  icon);
        letToastsGo();
        ASSERT_TRUE(driver.type(textView(), QStringLiteral("到访")));
        const QJsonObject data = savedParam(publishAndWait()).value(QStringLiteral("data")).toObject();
        EXPECT_EQ(data.value(QStringLiteral("IsVisit")).toString(), QString::fromLatin1(c.visit)) << c.name;
        // Even the "不显示位置" entry is sent under its own name, unlike a record with no chosen place,
        // which has no AddrName at all.
        EXPECT_EQ(data.value(QStringLiteral("AddrName")).toString(), QString::fromUtf8(c.name));
        EXPECT_EQ(data.value(QStringLiteral("Address")).toString(), QStringLiteral("海淀区"));
        EXPECT_EQ(data.value(QStringLiteral("Lat")).toString(), QStringLiteral("39.98"));
        ASSERT_TRUE(pumpUntil([this] { return writer_.isNull(); }));
    }
}

TEST_F(RecordWriterTest, AWriterFromTheProfileSendsNoObjectAndRaisesNoFlag)
{
    ASSERT_NE(openWriter(0), nullptr);
    ASSERT_TRUE(driver.type(textView(), QStringLiteral("个人")));
    const QJsonObject param = savedParam(publishAndWait());
    EXPECT_FALSE(param.contains(QStringLiteral("ID")));
    EXPECT_FALSE(param.contains(QStringLiteral("objType")));
    ASSERT_TRUE(pumpUntil([this] { return writer_.isNull(); }));
    // The flag makes the customer's records reload, so a save that belongs to no customer leaves
    // it down.
    EXPECT_FALSE(RefreshFlagTool::instance().reloadCustomRecordData());
}

TEST_F(RecordWriterTest, CancelLeavesAtOnceWhenEmptyAndAsksWithText)
{
    ASSERT_NE(openWriter(), nullptr);
    // Nothing has been entered, so the writer closes without a question.
    writer_->cancelClick();
    ASSERT_TRUE(pumpUntil([this] { return writer_.isNull(); }));

    auto* writer = new WXRecordWriteController();
    crmNavigation()->pushViewController(writer, false);
    writer_ = writer;
    pump(20);
    // A picture without any text already counts as content worth asking about.
    writer_->addCameraPicture(picture());
    writer_->cancelClick();
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("您确定取消发布记录吗？"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // Leaves time for a mistaken close to finish, so that the check below would catch it.
    pump(600);
    EXPECT_FALSE(writer_.isNull());
    writer_->cancelClick();
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([this] { return writer_.isNull(); }));
}

// --- Voice.

TEST_F(RecordWriterTest, TheVoiceButtonsShowWholeBelowTheBar)
{
    ASSERT_NE(openWriter(), nullptr);
    writer_->segmentAction(1);
    pump(20);
    UIWindow* window = writer_->view()->uiWindow();
    ASSERT_TRUE(window);
    const QRectF screen = window->bounds();
    // Both rectangles are converted to window coordinates, since frames with different parents
    // cannot be compared directly.
    const QRectF shown = writer_->view()->convertRectToView(writer_->view()->bounds(), window);
    for (int tag : {WXRecordWriteController::RecordButton, WXRecordWriteController::PlayButton,
                    WXRecordWriteController::DeleteButton, WXRecordWriteController::HoldLabel}) {
        UIView* view = writer_->view()->viewWithTag(tag);
        const QRectF onScreen = view->convertRectToView(view->bounds(), window);
        EXPECT_TRUE(shown.contains(onScreen)) << tag;
        // The writer's view might itself reach past the screen, so lying inside the view is not
        // enough.
        EXPECT_TRUE(screen.contains(onScreen)) << tag;
    }
    // The level band starts right under the navigation bar, as on a phone.
    UIView* band = writer_->view()->viewWithTag(WXRecordWriteController::LevelImage)->superview();
    EXPECT_DOUBLE_EQ(band->convertRectToView(band->bounds(), window).y(), 64);
    // The recording block sits on the bottom of the screen.
    UIView* record = writer_->view()->viewWithTag(WXRecordWriteController::RecordButton);
    EXPECT_DOUBLE_EQ(record->superview()->convertRectToView(record->superview()->bounds(), window).bottom(),
                     shown.bottom());
    ScreenDriver::screenshot("record-writer-voice-empty.png");
}

TEST_F(RecordWriterTest, AHeldClipIsKeptAndPublishedAsMp3WithItsTickedLength)
{
    ASSERT_NE(openWriter(), nullptr);
    writer_->segmentAction(1);
    UIView* remove = writer_->view()->viewWithTag(WXRecordWriteController::DeleteButton);
    UIView* record = writer_->view()->viewWithTag(WXRecordWriteController::RecordButton);
    EXPECT_FALSE(remove->isUserInteractionEnabled());
    // The length counts whole ticks of a second: 12.4 seconds held gives a total of 12.0, sent as
    // "12".
    hold(12.4);
    EXPECT_TRUE(QFile::exists(WXRecordWriteController::recordFilePath()));
    EXPECT_TRUE(remove->isUserInteractionEnabled());
    // Only one clip is kept at a time. The record button stays off while there is one to play,
    // delete or publish.
    EXPECT_FALSE(record->isUserInteractionEnabled());
    EXPECT_EQ(writer_->totalTime(), 12.0);
    EXPECT_TRUE(publish()->isUserInteractionEnabled());
    ScreenDriver::screenshot("record-writer-voice-kept.png");
    // The clip survives a switch to the other mode.
    writer_->segmentAction(0);
    writer_->segmentAction(1);
    EXPECT_TRUE(publish()->isUserInteractionEnabled());

    const RecordedRequest sent = publishAndWait();
    const QJsonObject data = savedParam(sent).value(QStringLiteral("data")).toObject();
    EXPECT_EQ(data.value(QStringLiteral("Type")).toString(), QStringLiteral("4"));
    EXPECT_EQ(data.value(QStringLiteral("Length")).toString(), QStringLiteral("12"));
    // A voice record leaves the text out entirely, whereas the other mode sends Content even when
    // it is empty.
    EXPECT_FALSE(data.contains(QStringLiteral("Content")));
    const auto file = sent.part(QStringLiteral("file"));
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->fileName.endsWith(QStringLiteral(".mp3")));
    EXPECT_EQ(file->contentType, QByteArray("audio/mpeg"));
    EXPECT_FALSE(file->bytes.isEmpty());
    // Read now, because the writer is destroyed once the save succeeds and could no longer be
    // asked.
    const QString mp3 = writer_->mp3FilePath();
    ASSERT_TRUE(pumpUntil([this] { return writer_.isNull(); }));
    // The clip and the upload's MP3 are gone once the save answered.
    EXPECT_FALSE(QFile::exists(WXRecordWriteController::recordFilePath()));
    EXPECT_FALSE(QFile::exists(mp3));
}

TEST_F(RecordWriterTest, ATouchUnderASecondKeepsNothing)
{
    ASSERT_NE(openWriter(), nullptr);
    writer_->segmentAction(1);
    // Less than the one second minimum, so the release has to discard the file and leave play,
    // delete and publish off.
    hold(0.6);
    EXPECT_EQ(driver.toastText(), QStringLiteral("时间太短了，至少需要1秒！"));
    EXPECT_FALSE(QFile::exists(WXRecordWriteController::recordFilePath()));
    EXPECT_FALSE(writer_->view()->viewWithTag(WXRecordWriteController::PlayButton)->isUserInteractionEnabled());
    EXPECT_FALSE(writer_->view()->viewWithTag(WXRecordWriteController::DeleteButton)->isUserInteractionEnabled());
    EXPECT_FALSE(publish()->isUserInteractionEnabled());
}

TEST_F(RecordWriterTest, WithoutAMicrophoneAHoldSaysSoAndKeepsNothing)
{
    input_.setNoDevice(true);
    ASSERT_NE(openWriter(), nullptr);
    writer_->segmentAction(1);
    UIView* record = writer_->view()->viewWithTag(WXRecordWriteController::RecordButton);
    const QPointF at = ScreenDriver::screenPointOf(record);
    driver.press(at);
    // The message comes with the press itself, before any time has passed.
    EXPECT_EQ(driver.toastText(), QStringLiteral("无法使用麦克风"));
    // Longer than the one second minimum, so the release has no reason to report a short
    // recording. The microphone message must still be the one showing.
    clock_.advance(1.5);
    driver.release(at);
    pump(20);
    EXPECT_EQ(driver.toastText(), QStringLiteral("无法使用麦克风"));
    EXPECT_FALSE(QFile::exists(WXRecordWriteController::recordFilePath()));
    EXPECT_FALSE(writer_->view()->viewWithTag(WXRecordWriteController::DeleteButton)->isUserInteractionEnabled());
    EXPECT_FALSE(publish()->isUserInteractionEnabled());
}

TEST_F(RecordWriterTest, SixtySecondsStopsAndAsksWhetherToKeep)
{
    bool first = true;
    // The order matters: the "保留" pass ends by closing its writer, so the second pass can start
    // with a new one and no clip.
    for (const char* answer : {"保留", "删除"}) {
        if (std::exchange(first, false)) {
            ASSERT_NE(openWriter(), nullptr);
        } else {
            auto* writer = new WXRecordWriteController();
            crmNavigation()->pushViewController(writer, false);
            writer_ = writer;
            pump(20);
        }
        writer_->segmentAction(1);
        UIView* record = writer_->view()->viewWithTag(WXRecordWriteController::RecordButton);
        driver.press(ScreenDriver::screenPointOf(record));
        // Just past the limit with the finger still down, so it is the clock and not a release
        // that ends the recording.
        clock_.advance(60.2);
        EXPECT_EQ(driver.alertMessage(), QStringLiteral("您的录音时间已达上限，是否保留该段录音？")) << answer;
        EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("删除"), QStringLiteral("保留")}));
        ASSERT_TRUE(driver.answerAlert(QString::fromUtf8(answer)));
        // The finger lifts only after the question was answered, and this late release must not
        // change the result.
        driver.release(ScreenDriver::screenPointOf(record));
        const bool kept = QString::fromUtf8(answer) == QStringLiteral("保留");
        EXPECT_EQ(QFile::exists(WXRecordWriteController::recordFilePath()), kept) << answer;
        EXPECT_EQ(publish()->isUserInteractionEnabled(), kept) << answer;
        if (kept) {
            // A kept clip counts as content, so cancelling asks first. Confirming closes the
            // writer and deletes the clip as well.
            writer_->cancelClick();
            EXPECT_EQ(driver.alertMessage(), QStringLiteral("您确定取消发布记录吗？"));
            ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
            ASSERT_TRUE(pumpUntil([this] { return writer_.isNull(); }));
            EXPECT_FALSE(QFile::exists(WXRecordWriteController::recordFilePath()));
        }
    }
}

TEST_F(RecordWriterTest, AClipLeftByAnEarlierWriterIsPlayableAndPublishedWithItsLength)
{
    ASSERT_NE(openWriter(), nullptr);
    writer_->segmentAction(1);
    hold(3.2);
    ASSERT_TRUE(QFile::exists(WXRecordWriteController::recordFilePath()));
    // The writer goes away without deleting it (as when the app ends).
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([this] { return writer_.isNull(); }));
    auto* writer = new WXRecordWriteController();
    writer->fromType = 1;
    crmNavigation()->pushViewController(writer, false);
    writer_ = writer;
    pump(20);
    // A new writer finds the clip and prepares its player as it opens, before voice mode is
    // chosen.
    EXPECT_NE(writer_->avPlay(), nullptr);
    writer_->segmentAction(1);
    EXPECT_TRUE(writer_->view()->viewWithTag(WXRecordWriteController::DeleteButton)->isUserInteractionEnabled());
    EXPECT_TRUE(publish()->isUserInteractionEnabled());
    const QJsonObject data = savedParam(publishAndWait()).value(QStringLiteral("data")).toObject();
    // This writer counted no ticks itself. The 3.2 seconds held under the earlier one still go out
    // as a whole "3".
    EXPECT_EQ(data.value(QStringLiteral("Length")).toString(), QStringLiteral("3"));
}

} // namespace

namespace {

TEST_F(RecordWriterTest, AFailedConversionSendsNothingAndKeepsTheClip)
{
    {
        // Written before the writer opens, because a clip is picked up at that point. The inner
        // block closes the file, so its bytes are on disk by then.
        QFile clip(WXRecordWriteController::recordFilePath());
        ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
        clip.write(QByteArray("not a recording at all"));
    }
    ASSERT_NE(openWriter(), nullptr);
    writer_->segmentAction(1);
    // The item goes live because a clip file exists. Its content is not judged until it is
    // converted for the upload.
    EXPECT_TRUE(publish()->isUserInteractionEnabled());
    // Tapped directly, as publishAndWait() would wait for a request that must not come.
    ASSERT_TRUE(driver.tap(publish()));
    pump(50);
    EXPECT_EQ(driver.toastText(), QStringLiteral("文件转换失败"));
    EXPECT_EQ(driver.findByText(QStringLiteral("正在上传")), nullptr);
    EXPECT_TRUE(backend.requestsTo(QString::fromLatin1(CrmModel::kRecordSavePath)).isEmpty());
    // The failure costs the user nothing: the clip, the writer and the live publish item all
    // remain for another try.
    EXPECT_TRUE(QFile::exists(WXRecordWriteController::recordFilePath()));
    EXPECT_TRUE(publish()->isUserInteractionEnabled());
    EXPECT_FALSE(writer_.isNull());
}

} // namespace
