/*
 * Tests a recording overlay and a hold-to-talk voice panel on real views, with scripted audio and
 * a clock moved by hand. The overlay is called directly and checked for the pictures and texts it
 * shows. The panel is pressed, dragged and released at screen points; the gesture drives its
 * recorder, which is fed by the scripted input, and a finished recording comes back through onSend
 * into the counters and the map of the fixture. Permission and device state have to be set before
 * the panel is made, because making it already asks for the microphone.
 */
#include "../platform/AudioClips.h"
#include "../platform/ui/UiScreenTest.h"
#include "device/AVAudioPlayer.h"
#include "device/AVAudioSession.h"
#include "device/RecordPermission.h"
#include "device/ScriptedAudioBackend.h"
#include "device/ScriptedAudioInput.h"
#include "device/WavFile.h"
#include "foundation/AppConfig.h"
#include "kits/voice/UIVoiceToolbarView.h"
#include "toolkit/waits/YPVoiceRecordHUD.h"
#include "ui/CircularProgressView.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QDir>
#include <QFile>
#include <QPointer>

namespace {

// --- The voice-record overlay.

class VoiceRecordHUDTest : public UiScreenTest {};

// The picture is chosen by bands of power that don't touch. 0.2 still gives 002 and 0.35 gives
// 003, but 0.25 falls between the bands and yields the bare RecordingSignal00, as do 0.65 and the
// values outside 0 to 1. The power itself is stored unclamped.
TEST_F(VoiceRecordHUDTest, TheSignalPictureFollowsThePeakPowerWithItsGaps)
{
    const struct {
        double power;
        const char* name;
    } cases[] = {
        {0.0, "RecordingSignal001"}, {0.1, "RecordingSignal001"}, {0.15, "RecordingSignal002"},
        {0.2, "RecordingSignal002"}, {0.25, "RecordingSignal00"},  {0.35, "RecordingSignal003"},
        {0.5, "RecordingSignal004"}, {0.55, "RecordingSignal005"}, {0.65, "RecordingSignal00"},
        {0.75, "RecordingSignal006"}, {0.9, "RecordingSignal007"}, {1.0, "RecordingSignal008"},
        {-0.1, "RecordingSignal00"}, {1.1, "RecordingSignal00"},
    };
    auto* hud = new YPVoiceRecordHUD(QRectF(0, 0, 140, 140));
    hud->startRecordingHUDAtView(rootView());
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        hud->setPeakPower(c.power);
        EXPECT_EQ(hud->peakPower(), c.power);
        EXPECT_EQ(YPVoiceRecordHUD::signalImageNameForPeakPower(c.power), name) << c.power;
        // The bare name has no picture: the image view shows the placeholder.
        const UIImage shown = hud->recordingHUDImageView()->image();
        if (name == QLatin1String("RecordingSignal00"))
            EXPECT_TRUE(shown.isPlaceholder()) << c.power;
        else
            EXPECT_EQ(shown.name(), name) << c.power;
    }
}

// The names of the switching methods don't tell their effect: resaueRecord puts up the cancel
// look, and pauseRecord brings back the recording look.
TEST_F(VoiceRecordHUDTest, SitsCentredOnTheViewAndSwitchesBetweenItsLooks)
{
    auto* hud = new YPVoiceRecordHUD(QRectF(0, 0, 140, 140));
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_TRUE(hud->cancelRecordImageView()->isHidden());
    hud->startRecordingHUDAtView(rootView());
    EXPECT_EQ(hud->superview(), rootView());
    EXPECT_EQ(hud->center(), QPointF(rootView()->frame().width() / 2, rootView()->frame().height() / 2));
    EXPECT_EQ(hud->remindLabel()->text(), QStringLiteral("手指上滑 取消发送"));
    hud->setPeakPower(0.45);
    ScreenDriver::screenshot("voice-record-hud-recording.png");

    hud->resaueRecord();
    EXPECT_TRUE(hud->microPhoneImageView()->isHidden());
    EXPECT_TRUE(hud->recordingHUDImageView()->isHidden());
    EXPECT_FALSE(hud->cancelRecordImageView()->isHidden());
    EXPECT_EQ(hud->remindLabel()->text(), QStringLiteral("松开手指 取消发送"));
    EXPECT_EQ(hud->remindLabel()->backgroundColor(), QColor::fromRgbF(1, 0, 0, 0.63));
    ScreenDriver::screenshot("voice-record-hud-cancel.png");

    hud->pauseRecord();
    EXPECT_FALSE(hud->microPhoneImageView()->isHidden());
    EXPECT_TRUE(hud->cancelRecordImageView()->isHidden());
    // The words are in a different order from the hint shown at the start, so the two texts can't
    // share one constant.
    EXPECT_EQ(hud->remindLabel()->text(), QStringLiteral("上滑手指 取消发送"));
    EXPECT_EQ(hud->remindLabel()->backgroundColor().alpha(), 0);
}

// Both ways of dismissing take the overlay off its view, and an empty block has to be accepted.
// QPointer is needed because dismissal may delete the overlay, which would leave a plain pointer
// dangling.
TEST_F(VoiceRecordHUDTest, DismissingFadesAndLeavesTheViewWithOrWithoutABlock)
{
    QPointer<YPVoiceRecordHUD> first = new YPVoiceRecordHUD(QRectF(0, 0, 140, 140));
    first->startRecordingHUDAtView(rootView());
    QList<bool> finished;
    first->stopRecordCompled([&finished](bool done) { finished << done; });
    EXPECT_EQ(finished, QList<bool>{true});
    EXPECT_TRUE(!first || first->superview() == nullptr);

    QPointer<YPVoiceRecordHUD> second = new YPVoiceRecordHUD(QRectF(0, 0, 140, 140));
    second->startRecordingHUDAtView(rootView());
    second->cancelRecordCompled({});
    EXPECT_TRUE(!second || second->superview() == nullptr);
    // Nothing in the test deletes the overlay, so a null pointer means that the dismissal freed
    // it. That may take a turn of the event loop.
    EXPECT_TRUE(pumpUntil([&second] { return second.isNull(); }));
}

// --- The hold-to-talk panel.

class VoicePanelTest : public UiScreenTest {
protected:
    // The session and both backends are shared state that outlives a test, so TearDown puts them
    // back. The backends must be in place before makePanel, which may build the recorder at once.
    void SetUp() override
    {
        UiScreenTest::SetUp();
        AVAudioSession::sharedInstance().resetForTesting();
        AudioInput::setBackend(&input_);
        AVAudioPlayer::setBackend(&player_);
    }
    void TearDown() override
    {
        // The panel goes first, while the backends it may still use are installed. If it is
        // already gone, the QPointer is null and the delete does nothing.
        delete panel_;
        AudioInput::setBackend(nullptr);
        AVAudioPlayer::setBackend(nullptr);
        RecordPermission::setQuestionHandler(nullptr);
        AVAudioSession::sharedInstance().resetForTesting();
        UiScreenTest::TearDown();
    }

    // The top edge is 568 - 64 - 190 = 314. onSend takes the record data at the moment of sending,
    // so a test can still read it from sent_ after the panel has returned to Ready.
    UIVoiceToolbarView* makePanel()
    {
        panel_ = new UIVoiceToolbarView(QRectF(0, 568 - 64 - 190, 320, 190));
        rootView()->addSubview(panel_);
        panel_->onSend = [this](UIVoiceToolbarView* panel) {
            ++sends_;
            sent_ = panel->getRecordData();
        };
        panel_->onCancel = [this](UIVoiceToolbarView*) { ++cancels_; };
        return panel_;
    }
    // The tests pass "3" for granted, "2" for refused and "0" for undecided.
    static void setMicrophone(const char* status)
    {
        AppConfig::shared().setOverride(QString::fromLatin1(RecordPermission::kStatusSetting),
                                        QString::fromLatin1(status));
    }

    QPointF recordPoint() { return ScreenDriver::screenPointOf(panel_->recordButton()); }
    QPointF outsidePoint() { return recordPoint() + QPointF(0, 70); }
    QPointF pointOn(UIView* view) { return ScreenDriver::screenPointOf(view); }

    // Holds the record button for `seconds` and lets go where `releaseAt` says.
    void hold(double seconds, const std::function<QPointF()>& releaseAt = {})
    {
        // releaseAt is called after the press and the wait because the play button is hidden until
        // recording starts; its point is measured once it is on show. Without releaseAt the finger
        // lifts where it went down.
        driver().press(recordPoint());
        clock_.advance(seconds);
        const QPointF at = releaseAt ? releaseAt() : recordPoint();
        if (releaseAt)
            driver().moveTo(at);
        driver().release(at);
    }

    QString cafPath() const { return panel_->recorder()->url().toLocalFile(); }

    // Must stay above input_ and player_: members are built in the order of declaration, and both
    // take their time from this clock. It is also destroyed after them.
    ManualTimerClock clock_;
    ScriptedAudioInput input_{2, AudioClips::manualClock(clock_)};
    ScriptedAudioBackend player_{2.0, AudioClips::manualClock(clock_)};
    QPointer<UIVoiceToolbarView> panel_;
    int sends_ = 0;
    int cancels_ = 0;
    QVariantMap sent_;
};

TEST_F(VoicePanelTest, StartsReadyWithItsRecorderWhenTheMicrophoneIsGranted)
{
    makePanel();
    ASSERT_TRUE(panel_->recorder());
    EXPECT_EQ(panel_->recorder()->settings().sampleRate, 11025.0);
    EXPECT_EQ(panel_->recorder()->settings().numberOfChannels, 2);
    EXPECT_TRUE(panel_->recorder()->isMeteringEnabled());
    EXPECT_TRUE(cafPath().startsWith(QDir(dataFolder()).absolutePath()));
    EXPECT_TRUE(QFileInfo(cafPath()).fileName().startsWith(QStringLiteral("voiceRecorder")));
    EXPECT_EQ(panel_->viewState(), UIVoiceToolbarView::ViewState::Ready);
    EXPECT_FALSE(panel_->recordRemindLabel()->isHidden());
    EXPECT_EQ(panel_->recordRemindLabel()->text(), QStringLiteral("按住说话"));
    EXPECT_TRUE(panel_->playButton()->isHidden());
    EXPECT_TRUE(panel_->sendButton()->isHidden());
    EXPECT_EQ(panel_->timeButton()->currentTitle(), QString());
    ScreenDriver::screenshot("voice-panel-ready.png");
}

// A hold of 1.0 second is refused and one of 1.1 is sent. The reported duration is half a second
// longer than the hold: 1000 + 500 = 1500 and 1100 + 500 = 1600 milliseconds.
TEST_F(VoicePanelTest, ReleasingAfterOneSecondSendsNothingAfterOnePointOneItSends)
{
    const struct {
        double held;
        int sends;
        const char* toast;
        qint64 duration;
    } cases[] = {{1.0, 0, "太短了，至少要1秒吧", 1500}, {1.1, 1, "", 1600}};
    for (const auto& c : cases) {
        delete panel_;
        sends_ = 0;
        makePanel();
        hold(c.held);
        EXPECT_EQ(sends_, c.sends) << c.held;
        EXPECT_EQ(driver().toastText(), QString::fromUtf8(c.toast)) << c.held;
        EXPECT_EQ(panel_->viewState(), UIVoiceToolbarView::ViewState::Ready) << c.held;
        EXPECT_EQ(panel_->duration(), c.duration) << c.held;
    }
    ASSERT_EQ(sends_, 1);
    // Whole seconds, with the fraction dropped: 1600 ms gives 1. Because of the added half second
    // this rounds the held time, so a hold of 1.6 seconds (2100 ms) is sent as 2.
    EXPECT_EQ(sent_.value(QStringLiteral("declarationduration")).toString(), QStringLiteral("1"));
    EXPECT_EQ(sent_.value(QStringLiteral("key")).toString(), panel_->recorder()->url().toString());
    const QString mp3 = sent_.value(QStringLiteral("declaration")).toString();
    QFile file(mp3);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 4);
    EXPECT_EQ(AVAudioPlayer::formatOfData(bytes), AVAudioPlayer::Format::Mp3);
    // The converter's own work files are gone; the MP3 in the cache stays.
    EXPECT_TRUE(QDir(QDir(dataFolder()).filePath(QStringLiteral("tmp")))
                    .entryList({QStringLiteral("voice-*")}, QDir::Files)
                    .isEmpty());
    EXPECT_EQ(panel_->viewState(), UIVoiceToolbarView::ViewState::Ready);
    EXPECT_FALSE(AVAudioSession::sharedInstance().isActive());
}

// The limit is noticed by a timer tick, not at the exact second. After 1.6 + 58.4 = 60.0 seconds
// the recorder still runs, and the following tick stops it and sends.
TEST_F(VoicePanelTest, WhileHoldingTheTimeLineCountsAndAfterSixtySecondsItSendsByItself)
{
    makePanel();
    driver().press(recordPoint());
    EXPECT_EQ(panel_->viewState(), UIVoiceToolbarView::ViewState::Record);
    EXPECT_EQ(panel_->timeButton()->currentTitle(), QStringLiteral("00:00"));
    EXPECT_FALSE(panel_->playButton()->isHidden());
    EXPECT_TRUE(panel_->recordRemindLabel()->isHidden());
    clock_.advance(1.6);
    EXPECT_EQ(panel_->timeButton()->currentTitle(), QStringLiteral("00:02"));
    ScreenDriver::screenshot("voice-panel-recording.png");
    clock_.advance(58.4);
    EXPECT_TRUE(panel_->recorder()->isRecording());
    EXPECT_EQ(panel_->timeButton()->currentTitle(), QStringLiteral("01:00"));
    EXPECT_EQ(sends_, 0);
    // The next tick, a twentieth of a second on.
    clock_.advance(0.06);
    ASSERT_EQ(sends_, 1);
    EXPECT_EQ(sent_.value(QStringLiteral("declarationduration")).toString(), QStringLiteral("60"));
    EXPECT_FALSE(panel_->recorder()->isRecording());
    // The finger is still down when the panel sends by itself; lifting it must not send the
    // recording again.
    driver().release(recordPoint());
    EXPECT_EQ(sends_, 1);
}

// Entering the delete button pauses the recorder and leaving it resumes; the recording is
// discarded at the release. The button is 76 wide under the finger and 50 after the finger has
// left.
TEST_F(VoicePanelTest, DraggingOntoDeletePausesAndReleasingThereDiscards)
{
    makePanel();
    driver().press(recordPoint());
    clock_.advance(1.0);
    driver().moveTo(pointOn(panel_->removeButton()));
    EXPECT_EQ(panel_->timeButton()->currentTitle(), QStringLiteral("抬起取消"));
    EXPECT_FALSE(panel_->recorder()->isRecording());
    EXPECT_EQ(panel_->removeButton()->frame().size(), QSizeF(76, 76));
    clock_.advance(2.0);   // paused: not counted
    driver().moveTo(outsidePoint());
    EXPECT_TRUE(panel_->recorder()->isRecording());
    EXPECT_EQ(panel_->removeButton()->frame().size(), QSizeF(50, 50));
    clock_.advance(0.5);
    // 1.0 second before the pause and 0.5 after it. If the 2.0 seconds on the delete button
    // counted, this would be 3.5.
    EXPECT_NEAR(panel_->recorder()->currentTime(), 1.5, 0.01);
    driver().moveTo(pointOn(panel_->removeButton()));
    driver().release(pointOn(panel_->removeButton()));
    EXPECT_EQ(sends_, 0);
    // Discarding by drag runs neither callback; onCancel comes from the cancel button of the
    // review.
    EXPECT_EQ(cancels_, 0);
    EXPECT_EQ(panel_->viewState(), UIVoiceToolbarView::ViewState::Ready);
    EXPECT_TRUE(panel_->getRecordData().isEmpty());
}

// The review opens even after 0.3 seconds, because the minimum length is enforced at sending. 300
// + 500 = 800 milliseconds is too short, so getRecordData stays empty and the send button brings
// the toast instead of onSend.
TEST_F(VoicePanelTest, AShortReviewOpensButSendingItHandsNothingOn)
{
    makePanel();
    driver().press(recordPoint());
    clock_.advance(0.3);
    driver().moveTo(pointOn(panel_->playButton()));
    EXPECT_EQ(panel_->timeButton()->currentTitle(), QStringLiteral("抬起试听"));
    driver().release(pointOn(panel_->playButton()));
    EXPECT_EQ(panel_->viewState(), UIVoiceToolbarView::ViewState::Review);
    EXPECT_EQ(panel_->duration(), 800);
    EXPECT_TRUE(panel_->getRecordData().isEmpty());
    EXPECT_EQ(panel_->timeButton()->currentTitle(), QStringLiteral("00:00"));
    ASSERT_TRUE(driver().tap(panel_->sendButton()));
    EXPECT_EQ(sends_, 0);
    EXPECT_EQ(driver().toastText(), QStringLiteral("太短了，至少要1秒吧"));
    EXPECT_EQ(panel_->viewState(), UIVoiceToolbarView::ViewState::Ready);
}

TEST_F(VoicePanelTest, TheReviewPlaysWithItsRingAndSendsOrCancels)
{
    makePanel();
    hold(2.0, [this] { return pointOn(panel_->playButton()); });
    ASSERT_EQ(panel_->viewState(), UIVoiceToolbarView::ViewState::Review);
    EXPECT_EQ(panel_->timeButton()->currentTitle(), QStringLiteral("00:02"));
    EXPECT_FALSE(panel_->playProgress()->isHidden());
    ScreenDriver::screenshot("voice-panel-review.png");

    ASSERT_TRUE(driver().tap(panel_->playStateButton()));
    EXPECT_TRUE(panel_->isProgressTimerRunning());
    EXPECT_EQ(panel_->playStateButton()->currentImage().name(), QStringLiteral("icon_语音_停止_96x96"));
    clock_.advance(1.0);
    // One second of a two-second clip is 0.5.
    EXPECT_NEAR(panel_->playProgress()->progress(), 0.5, 0.03);
    EXPECT_EQ(panel_->timeButton()->currentTitle(), QStringLiteral("00:01"));
    ScreenDriver::screenshot("voice-panel-review-playing.png");
    clock_.advance(1.5);   // the clip ends; the player tells from the event loop
    // Play time is now 1.0 + 1.5 = 2.5 seconds, past the end at 2.0, but the panel learns of it
    // through the event loop. Without pumping, the ring could still hold its old value.
    ASSERT_TRUE(pumpUntil([this] { return !panel_->isProgressTimerRunning(); }));
    EXPECT_EQ(panel_->playProgress()->progress(), 0);
    // This value belongs to the class and not to one panel, so a leftover would be visible beyond
    // this review.
    EXPECT_EQ(UIVoiceToolbarView::sharedProgress(), 0);
    EXPECT_EQ(panel_->playStateButton()->currentImage().name(), QStringLiteral("icon_语音_播放_96x96"));

    ASSERT_TRUE(driver().tap(panel_->cancelButton()));
    EXPECT_EQ(cancels_, 1);
    EXPECT_EQ(sends_, 0);
    EXPECT_EQ(panel_->viewState(), UIVoiceToolbarView::ViewState::Ready);

    hold(1.6, [this] { return pointOn(panel_->playButton()); });
    ASSERT_TRUE(driver().tap(panel_->sendButton()));
    ASSERT_EQ(sends_, 1);
    EXPECT_EQ(sent_.value(QStringLiteral("declarationduration")).toString(), QStringLiteral("2"));
}

// Recordings reuse one file, so a shorter one must replace a longer one whole: after 3.0 and then
// 1.5 seconds the file has to measure 1.5. The MP3s are separate, and the first stays in place
// after the second send.
TEST_F(VoicePanelTest, EachRecordingOverwritesTheFileAndGetsItsOwnMp3)
{
    makePanel();
    hold(3.0);
    ASSERT_EQ(sends_, 1);
    const QString first = sent_.value(QStringLiteral("declaration")).toString();
    hold(1.5);
    ASSERT_EQ(sends_, 2);
    const QString second = sent_.value(QStringLiteral("declaration")).toString();
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    QFile caf(cafPath());
    ASSERT_TRUE(caf.open(QIODevice::ReadOnly));
    const std::optional<WavFile::Info> info = WavFile::parse(caf.readAll());
    ASSERT_TRUE(info);
    EXPECT_NEAR(info->duration(), 1.5, 0.01);
    EXPECT_EQ(info->sampleRate, 11025);
    EXPECT_EQ(info->channels, 2);
}

// The alert appears when the panel is made and again at a touch. The first must be answered, or
// the check after the hold would pass on the old alert. An input without streams shows that
// recording was stopped before the device was opened.
TEST_F(VoicePanelTest, ARefusedMicrophoneShowsItsAlertAndRecordsNothing)
{
    setMicrophone("2");
    makePanel();
    EXPECT_FALSE(panel_->recorder());
    EXPECT_EQ(driver().alertMessage(),
              QStringLiteral("请在iPhone的“设置－隐私－麦克风”选项中，允许Corvane营销访问你的手机麦克风。"));
    ASSERT_TRUE(driver().answerAlert(QStringLiteral("确定")));
    hold(2.0);
    EXPECT_EQ(panel_->viewState(), UIVoiceToolbarView::ViewState::Ready);
    EXPECT_EQ(sends_, 0);
    EXPECT_FALSE(driver().alertMessage().isEmpty());
    EXPECT_TRUE(input_.streams().isEmpty());
}

// The handler keeps the reply, so the test decides when the user answers. A touch before that
// neither records nor asks a second time.
TEST_F(VoicePanelTest, AnUndecidedMicrophoneStartsNothingUntilGranted)
{
    setMicrophone("0");
    std::function<void(bool)> answer;
    int questions = 0;
    RecordPermission::setQuestionHandler([&](std::function<void(bool)> reply) {
        ++questions;
        answer = std::move(reply);
    });
    makePanel();
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(panel_->recorder());
    driver().press(recordPoint());
    EXPECT_EQ(panel_->viewState(), UIVoiceToolbarView::ViewState::Ready);
    driver().release(recordPoint());
    ASSERT_TRUE(answer);
    answer(true);
    ASSERT_TRUE(pumpUntil([this] { return panel_->recorder() != nullptr; }));
    EXPECT_TRUE(driver().alertMessage().isEmpty());
    hold(1.5);
    EXPECT_EQ(sends_, 1);
    EXPECT_EQ(questions, 1);
}

// Permission is granted here but there is no device. The press reports it as a toast, not an
// alert, and must leave neither the Record state nor the meter timer on.
TEST_F(VoicePanelTest, WithoutAMicrophoneATouchSaysSoAndTheHintStays)
{
    input_.setNoDevice(true);
    makePanel();
    driver().press(recordPoint());
    EXPECT_EQ(driver().toastText(), QStringLiteral("无法使用麦克风"));
    EXPECT_EQ(panel_->viewState(), UIVoiceToolbarView::ViewState::Ready);
    EXPECT_FALSE(panel_->isMeterTimerRunning());
    driver().release(recordPoint());
    EXPECT_EQ(sends_, 0);
}

// The undecided case answers false like a refusal, but without the alert. The session category
// becomes PlayAndRecord in all three cases, even when the answer is false.
TEST_F(VoicePanelTest, TheClassCheckAnswersADecidedPermissionAtOnce)
{
    const struct {
        const char* status;
        bool answer;
        bool alert;
    } cases[] = {{"3", true, false}, {"2", false, true}, {"0", false, false}};
    for (const auto& c : cases) {
        setMicrophone(c.status);
        RecordPermission::setQuestionHandler([](std::function<void(bool)>) {});
        EXPECT_EQ(UIVoiceToolbarView::check(), c.answer) << c.status;
        EXPECT_EQ(AVAudioSession::sharedInstance().category(), AVAudioSession::Category::PlayAndRecord);
        EXPECT_EQ(!driver().alertMessage().isEmpty(), c.alert) << c.status;
        // An alert left open would still be found in the next round, which expects none.
        if (c.alert)
            driver().answerAlert(QStringLiteral("确定"));
    }
}

} // namespace
