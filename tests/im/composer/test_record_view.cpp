// The hold-to-talk recorder on the scripted microphone and a manual clock:
// too short, too long, cancelled by sliding off, the clip offered and what
// it reports, the level picture, failures and the microphone question.
#include "../../kits/voice/ScriptedAudio.h"
#include "../../platform/ui/UiScreenTest.h"

#include "foundation/AppConfig.h"
#include "foundation/AppFolders.h"
#include "im/composer/KRVRecordView.h"
#include "ui/ImageCache.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QDir>
#include <QFile>

namespace {

class RecordViewTest : public UiScreenTest {
protected:
    // The scripted audio has to exist before make() builds a view, since the view readies its
    // recorder as it is created.
    void SetUp() override
    {
        UiScreenTest::SetUp();
        audio_ = std::make_unique<ScriptedAudio>();
        rootView()->setBackgroundColor(QColor(40, 40, 40));
    }
    // The view goes before the audio its recorder runs on. Deleting through the QPointer does
    // nothing when the view is already gone or a test never made one.
    void TearDown() override
    {
        delete view_.data();
        audio_.reset();
        UiScreenTest::TearDown();
    }

    // The recorder above a hold-to-talk button wired as a host would.
    KRVRecordView* make()
    {
        view_ = new KRVRecordViewBar(QRectF(60, 120, 200, 200));
        rootView()->addSubview(view_);
        button_ = new UIButton(QRectF(60, 420, 200, 44));
        button_->setTitle("按住 说话");
        button_->setBackgroundColor(QColor(80, 80, 80));
        rootView()->addSubview(button_);
        // The handlers capture this plain copy of the pointer, and the view is also the target
        // they are registered for.
        KRVRecordView* v = view_;
        // These five events are the whole contract with a host: down starts, up inside finishes,
        // up outside discards, and drag exit and enter switch the cancel state on and off.
        button_->addTarget(v, [v](UIControl* s) { v->btnDown(s); }, UIControl::TouchDown);
        button_->addTarget(v, [v](UIControl* s) { v->btnUp(s); }, UIControl::TouchUpInside);
        button_->addTarget(v, [v](UIControl* s) { v->btnUpOut(s); }, UIControl::TouchUpOutside);
        button_->addTarget(v, [v](UIControl* s) { v->btnDragExit(s); }, UIControl::TouchDragExit);
        button_->addTarget(v, [v](UIControl* s) { v->btnDragEnter(s); }, UIControl::TouchDragEnter);
        return view_;
    }
    QPointF on() const { return ScreenDriver::screenPointOf(button_); }
    // The button is 44 high, so 150 up is outside it wherever on the button the first point lies.
    QPointF off() const { return on() - QPointF(0, 150); }
    // A complete hold released on the button, so it ends in btnUp. Time passes only on the manual
    // clock, and the test never really waits.
    void hold(double seconds)
    {
        driver().press(on());
        audio_->clock.advance(seconds);
        driver().release(on());
    }
    // Call this before make(): the view looks at the permission while it is being built. In these
    // tests "2" is a refusal, "0" a question still open and "3" a permission given.
    static void setMicrophone(const char* status)
    {
        AppConfig::shared().setOverride(QString::fromLatin1(RecordPermission::kStatusSetting), QString::fromLatin1(status));
    }

    std::unique_ptr<ScriptedAudio> audio_;
    QPointer<KRVRecordView> view_;
    UIButton* button_ = nullptr;
};

TEST_F(RecordViewTest, AClipOfThreePointSixSecondsIsOfferedAndReported)
{
    KRVRecordView* view = make();
    ASSERT_NE(view->recorder(), nullptr);
    EXPECT_EQ(view->voiceImageView()->tag(), KRVRecordView::kMicroTag);
    driver().press(on());
    audio_->clock.advance(1.0);
    EXPECT_EQ(view->durationLabel()->text(), QStringLiteral("1\"\n手指上滑取消发送"));
    EXPECT_TRUE(view->isTimerRunning());
    ScreenDriver::screenshot("immedia-recorder.png");
    // 1.0 and 2.6 seconds add up to the 3600 milliseconds expected below. The button title drops
    // the fraction and shows 3, while the reported data keeps the milliseconds.
    audio_->clock.advance(2.6);
    driver().release(on());
    EXPECT_FALSE(view->isTimerRunning());
    EXPECT_EQ(view->duration(), 3600);
    EXPECT_FALSE(view->auditionBtn()->isHidden());
    EXPECT_EQ(view->auditionBtn()->currentTitle(), QStringLiteral("3\""));
    EXPECT_TRUE(view->voiceImageView()->isHidden());
    const std::optional<QVariantMap> data = view->getRecordData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->value("declarationduration").toString(), "3600");
    // The recorder's URL serves as the key, and the MP3 lies at the image cache's path for that
    // same key. The path, the key and the button's url therefore have to agree.
    EXPECT_EQ(data->value("key").toString(), view->recorder()->url().toString());
    const QString mp3 = data->value("declaration").toString();
    EXPECT_EQ(mp3, view->auditionBtn()->url());
    EXPECT_EQ(mp3, ImageCache::sharedImageCache().defaultCachePathForKey(view->recorder()->url().toString()));
    EXPECT_TRUE(QFile::exists(mp3));
    ScreenDriver::screenshot("immedia-recorder-done.png");

    // The audition button always plays.
    ASSERT_TRUE(driver().tap(view->auditionBtn()));
    EXPECT_TRUE(view->auditionBtn()->audioPlayer() && view->auditionBtn()->audioPlayer()->isPlaying());
}

TEST_F(RecordViewTest, TooShortAHoldKeepsTheEarlierClip)
{
    KRVRecordView* view = make();
    hold(2.0);
    ASSERT_TRUE(view->getRecordData());
    const QVariantMap earlier = *view->getRecordData();
    // 0.8 seconds is under the one second minimum. The new recording's file is deleted and the
    // button hidden, but the data of the 2 second clip must come back unchanged.
    hold(0.8);
    EXPECT_EQ(driver().toastText(), QStringLiteral("太短了，至少要1秒吧"));
    EXPECT_TRUE(view->auditionBtn()->isHidden());
    EXPECT_FALSE(QFile::exists(view->recorder()->url().toLocalFile()));
    ASSERT_TRUE(view->getRecordData());
    EXPECT_EQ(*view->getRecordData(), earlier);

    // Starts over with a new fixture inside the test, so that no earlier clip can supply the data.
    // The pair stays balanced because the framework calls TearDown once more at the end.
    RecordViewTest::TearDown();
    RecordViewTest::SetUp();
    KRVRecordView* fresh = make();
    hold(0.8);
    EXPECT_FALSE(fresh->getRecordData());
}

TEST_F(RecordViewTest, SixtySecondsEndAsARelease)
{
    KRVRecordView* view = make();
    driver().press(on());
    // One step past the sixty second limit with the finger still down: the recorder has to stop by
    // itself and offer the clip.
    audio_->clock.advance(61.0);
    EXPECT_FALSE(view->recorder()->isRecording());
    EXPECT_FALSE(view->isTimerRunning());
    ASSERT_TRUE(view->getRecordData());
    EXPECT_GE(view->duration(), 60000);
    EXPECT_FALSE(view->auditionBtn()->isHidden());
    // The real release arrives after the clip has already ended and must not shorten or discard
    // it.
    driver().release(on());
    EXPECT_GE(view->duration(), 60000);
}

TEST_F(RecordViewTest, SlidingOffWarnsAndReleasingThereDiscards)
{
    KRVRecordView* view = make();
    driver().press(on());
    audio_->clock.advance(1.5);
    // Leaving the button only arms the cancel, and returning to it disarms it again. The recording
    // is thrown away by where the finger is lifted, not by having slid off once.
    driver().moveTo(off());
    EXPECT_TRUE(view->bCancel());
    EXPECT_TRUE(view->durationLabel()->text().endsWith(QStringLiteral("抬起手指取消发送")));
    driver().moveTo(on());
    EXPECT_FALSE(view->bCancel());
    EXPECT_TRUE(view->durationLabel()->text().endsWith(QStringLiteral("手指上滑取消发送")));
    driver().moveTo(off());
    // This brings the hold to 2.5 seconds, well over the minimum, so the missing clip is due to
    // the cancel and not to its length.
    audio_->clock.advance(1.0);
    driver().release(off());
    EXPECT_FALSE(view->recorder()->isRecording());
    EXPECT_FALSE(view->getRecordData());
    EXPECT_TRUE(view->auditionBtn()->isHidden());
    EXPECT_FALSE(view->voiceImageView()->isHidden());
    EXPECT_FALSE(QFile::exists(view->recorder()->url().toLocalFile()));
}

TEST_F(RecordViewTest, TheLevelPictureFollowsThePeak)
{
    KRVRecordView* view = make();
    // Silence is set before the press, so the first picture is that of the lowest level.
    audio_->input.setAmplitude(0);
    driver().press(on());
    audio_->clock.advance(0.5);
    EXPECT_EQ(view->voiceImageView()->image().name(), "btn-microphone1");
    // Full scale on both channels: 0 dB.
    QByteArray loud;
    // Each pass adds one stereo frame of two 16-bit little-endian samples, 00 80 being -32768, the
    // largest magnitude there is. The length 4 is needed because the literal begins with a zero
    // byte and would otherwise count as empty. 200 passes give 800 bytes.
    for (int i = 0; i < 200; ++i)
        loud.append("\x00\x80\x00\x80", 4);
    audio_->input.feed(loud);
    // Called directly, so the picture is updated from the samples just fed without moving the
    // clock.
    view->detectionVoice();
    EXPECT_EQ(view->voiceImageView()->image().name(), "btn-microphone3");
    driver().release(on());
}

TEST_F(RecordViewTest, AFailedConversionSaysSoAndOffersNothing)
{
    KRVRecordView* view = make();
    // The converter's work folder cannot be made: a file stands in its place.
    const QString work = AppFolders::tmp();
    // The folder has to go first, since a file cannot be created under a name that a folder still
    // holds.
    QDir(work).removeRecursively();
    QFile blocker(work);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Two seconds is long enough to be accepted, so only the conversion can be what fails here.
    hold(2.0);
    EXPECT_EQ(driver().toastText(), QStringLiteral("文件转换失败"));
    EXPECT_FALSE(view->getRecordData());
    EXPECT_TRUE(view->auditionBtn()->isHidden());
}

TEST_F(RecordViewTest, ARefusedMicrophoneShowsItsAlertAndRecordsNothing)
{
    setMicrophone("2");
    KRVRecordView* view = make();
    EXPECT_EQ(view->recorder(), nullptr);
    EXPECT_FALSE(driver().alertMessage().isEmpty());
    // The alert is answered before the hold, so that it no longer stands over the button.
    ASSERT_TRUE(driver().answerAlert(QStringLiteral("确定")));
    hold(2.0);
    EXPECT_FALSE(view->getRecordData());
    // No data alone could also mean a discarded clip; no stream at all shows that the microphone
    // was never opened.
    EXPECT_TRUE(audio_->input.streams().isEmpty());
}

TEST_F(RecordViewTest, ALaterYesReadiesTheRecorderForTheFirstHold)
{
    setMicrophone("0");
    std::function<void(bool)> answer;
    // The handler keeps the reply instead of calling it, which lets the test look at the view
    // while the question is still open.
    RecordPermission::setQuestionHandler([&](std::function<void(bool)> reply) { answer = std::move(reply); });
    EXPECT_FALSE(KRVRecordView::check());
    KRVRecordView* view = make();
    EXPECT_EQ(view->recorder(), nullptr);
    ASSERT_TRUE(answer);
    // The stored status changes before the reply is given, so code that reads the status again on
    // a yes already finds the permission.
    setMicrophone("3");
    answer(true);
    // The recorder is waited for, as it may appear only after the event loop has run. The hold
    // comes after that, because the first hold must already record.
    ASSERT_TRUE(pumpUntil([&] { return view->recorder() != nullptr; }));
    hold(1.5);
    EXPECT_TRUE(view->getRecordData());
}

} // namespace
