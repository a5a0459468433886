/*
 * Runs a hold-to-talk voice panel with three view states: ready, recording and review. Pressing
 * the record button starts the recorder, dragging onto a small button pauses it, and the place
 * where the finger lifts decides between sending, reviewing and discarding. recordOk ends the
 * recording and, unless it is discarded or too short, has RecordCoverter turn it into a cached
 * MP3. One ticker follows the recording time, the other the playback progress. The outcome stays
 * in duration_ and mp3Path_, which getRecordData hands to the code behind onSend.
 */
#include "kits/voice/UIVoiceToolbarView.h"

#include "device/AVAudioSession.h"
#include "device/RecordPermission.h"
#include "foundation/AppFolders.h"
#include "kits/voice/RecordCoverter.h"
#include "toolkit/base/SecondTicker.h"
#include "toolkit/sheets/UIAlterUtil.h"
#include "toolkit/waits/UIViewHudToast.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/CircularProgressView.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITouch.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QUrl>
#include <cmath>

namespace {

constexpr double kTick = 0.05;
// In seconds, compared with the recorder's current time; detectionVoice ends and sends a recording
// that passes it.
constexpr double kLongest = 60.0;
constexpr int kDragEnter = 16;
constexpr int kDragExit = 8;
const char* const kRecordImage = "icon_语音录制_64x64";
const char* const kPlayImage = "icon_语音_播放_96x96";
const char* const kStopImage = "icon_语音_停止_96x96";
const char* const kDragToPlayImage = "icon_语音_拖动至播放_64x64";
const char* const kDragToDeleteImage = "icon_语音_拖动至删除_64x64";

// Playback progress from 0 to 1, shared by all panels in the process rather than kept per panel.
// voiceViewPlayState sets it back to 0 when playback stops.
double gProgress = 0;

QColor theme() { return Style::colorFromHex(QStringLiteral("#1cbf9b")); }
QColor pressedTheme() { return Style::colorFromHex(QStringLiteral("#1BA480")); }
QColor smallButtonGrey() { return Style::rgba(236, 236, 236); }
QColor smallButtonBorder() { return Style::rgba(91, 91, 91); }
QColor barGrey() { return Style::rgba(250, 250, 250); }

QString minutesSeconds(qint64 seconds)
{
    // Both parts are padded to two digits, so 75 gives "01:15".
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The record button keeps the touch it tracks, so the panel can tell where
// a drag or a release happened.
class RecordButton final : public UIButton {
public:
    using UIButton::UIButton;
    const UITouch& lastTouch() const { return touch_; }

    void touchesBegan(const UITouch& touch) override
    {
        // Stored before the base class handles the touch, so that a target fired from there, such
        // as onUpdateState, reads this position and not the previous one. The same holds for the
        // two methods below.
        touch_ = touch;
        UIButton::touchesBegan(touch);
    }
    void touchesMoved(const UITouch& touch) override
    {
        touch_ = touch;
        UIButton::touchesMoved(touch);
    }
    void touchesEnded(const UITouch& touch) override
    {
        touch_ = touch;
        UIButton::touchesEnded(touch);
    }

private:
    UITouch touch_;
};

// The MP3's key in the image cache: the recording's address and the time,
// never the same twice.
QString mp3CacheKey(const QUrl& recording)
{
    static qint64 lastMicros = 0;
    qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000;
    // The clock has millisecond steps, so two keys made within one millisecond would be equal; the
    // second becomes one microsecond larger instead. Six decimals keep that difference in the
    // text. The time is needed because a panel keeps one recorder, and so one address, for all its
    // recordings.
    if (micros <= lastMicros)
        micros = lastMicros + 1;
    lastMicros = micros;
    return QStringLiteral("%1-%2").arg(recording.toString(), QString::number(micros / 1e6, 'f', 6));
}

bool checkPermission(UIVoiceToolbarView* panel)
{
    AVAudioSession::sharedInstance().setCategory(AVAudioSession::Category::PlayAndRecord);
    // Shared with the callback, which may run after this function has returned. An undecided
    // request therefore returns false here, even if the user agrees later.
    auto result = std::make_shared<bool>(false);
    QPointer<UIVoiceToolbarView> guard(panel);
    const bool forPanel = panel != nullptr;
    // A decided answer comes before this returns; an undecided one later,
    // on the main thread, when the result has long been given.
    RecordPermission::requestRecordPermission([result, guard, forPanel](bool granted) {
        *result = granted;
        if (!granted) {
            UIAlterUtil::sharedManager().showVoiceAlterView();
            return;
        }
        // Goes back through checkWithInit, which now finds the permission granted and creates the
        // recorder. The guarded pointer covers a panel destroyed while the question was open.
        if (forPanel && guard)
            guard->checkWithInit();
    });
    return *result;
}

} // namespace

UIVoiceToolbarView::UIVoiceToolbarView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    // Neither ticker runs yet: the first is started with a recording, the second with playback.
    timer_ = std::make_unique<SecondTicker>(this, kTick, [this] { detectionVoice(); });
    timer1_ = std::make_unique<SecondTicker>(this, kTick, [this] { progressSimulation(); });
    setup();
}

UIVoiceToolbarView::~UIVoiceToolbarView()
{
    // Both ticker callbacks use this object, so they are stopped before its members go away.
    timer_->stop();
    timer1_->stop();
    if (recorder_ && recorder_->isRecording())
        recorder_->stop();
}

// Without a panel, a granted permission sets the audio category but creates no recorder.
bool UIVoiceToolbarView::check() { return checkPermission(nullptr); }

// True means that recording is permitted, not that a recorder exists: initAudio may fail and leave
// recorder_ null, so callers test it separately.
bool UIVoiceToolbarView::checkWithInit()
{
    if (RecordPermission::status() == RecordPermission::Granted) {
        AVAudioSession::sharedInstance().setCategory(AVAudioSession::Category::PlayAndRecord);
        initAudio();
        return true;
    }
    return checkPermission(this);
}

void UIVoiceToolbarView::initAudio()
{
    // Makes repeated calls harmless; checkWithInit comes here on every press of the record button.
    if (recorder_)
        return;
    AVAudioRecorder::Settings settings;
    settings.sampleRate = 11025.0;
    settings.numberOfChannels = 2;
    settings.encoderAudioQuality = 0;
    // The random number gives each panel a file of its own. The ending plays no part in the
    // conversion, which parses the content as WAV.
    const QString path = QDir(AppFolders::caches())
                             .filePath(QStringLiteral("voiceRecorder%1.caf").arg(QRandomGenerator::global()->generate()));
    recorder_ = AVAudioRecorder::initWithURL(QUrl::fromLocalFile(path), settings);
    // recorder_ stays null after a failure, so the next checkWithInit tries again.
    if (!recorder_)
        return;
    recorder_->setMeteringEnabled(true);
    recorder_->setDelegate(this);
}

UIButton* UIVoiceToolbarView::createButtonSize(const QSizeF& size)
{
    auto* button = new UIButton(QRectF(QPointF(0, 0), size));
    // Half the height as radius turns a square size into a circle.
    button->setCornerRadius(size.height() / 2);
    button->setClipsToBounds(true);
    return button;
}

void UIVoiceToolbarView::setup()
{
    // Asks for the permission as soon as the panel is built, so that the recorder can be ready
    // before the first press.
    checkWithInit();
    const double w = width();
    const double h = height();

    timeButton_ = new UIButton(QRectF(40, 5, w - 80, 20));
    timeButton_->setTitle(QString());
    timeButton_->setTitleColor(theme());
    timeButton_->setUserInteractionEnabled(false);
    addSubview(timeButton_);

    recordRemindLabel_ = new UILabel(QRectF(40, h - 35, w - 80, 20));
    recordRemindLabel_->setText(QStringLiteral("按住说话"));
    recordRemindLabel_->setFont(Style::systemFont(12));
    recordRemindLabel_->setTextColor(Style::rgba(145, 145, 145));
    recordRemindLabel_->setTextAlignment(NSTextAlignment::Center);
    recordRemindLabel_->setHidden(true);
    addSubview(recordRemindLabel_);

    auto* topLine = new UIView(QRectF(0, 0, w, 1));
    topLine->setBackgroundColor(barGrey());
    addSubview(topLine);

    line_ = new UIView(QRectF(145, h / 2, w - 290, 1));
    line_->setBackgroundColor(Style::rgba(230, 230, 230));
    addSubview(line_);

    auto smallButton = [](UIButton* button) {
        button->setBackgroundColor(smallButtonGrey());
        button->setBorderWidth(0);
        button->setBorderColor(smallButtonBorder());
        button->setImageEdgeInsets(QMarginsF(5, 0, 0, 0));
    };
    playButton_ = createButtonSize(QSizeF(40, 40));
    playButton_->setFrame(QRectF(40, (h - 40) / 2 - 10, 40, 40));
    smallButton(playButton_);
    addSubview(playButton_);

    auto* record = new RecordButton(QRectF((w - 105) / 2, (h - 105) / 2 - 10, 105, 105));
    record->setCornerRadius(52.5);
    record->setClipsToBounds(true);
    record->setBackgroundColor(theme());
    // touchInside casts recordButton_ back to RecordButton, so this member must always hold that
    // type.
    recordButton_ = record;
    addSubview(recordButton_);

    playProgress_ = new CircularProgressView(QRectF(0, 0, 125, 125));
    playProgress_->setBackgroundColor(Style::clearColor());
    playProgress_->setProgressColor(theme());
    playProgress_->setHidden(true);
    addSubview(playProgress_);

    // Takes the record button's frame, so that button has to exist first. The review control then
    // appears in exactly the same place.
    playStateButton_ = new KRVVoiceView(recordButton_->frame());
    playStateButton_->setBackgroundColor(theme());
    playStateButton_->setCornerRadius(52.5);
    playStateButton_->setClipsToBounds(true);
    playStateButton_->setImageEdgeInsets(QMarginsF(5, 0, 0, 0));
    playStateButton_->playImage()->setHidden(true);
    playStateButton_->setDelegate(this);
    playStateButton_->setShowPlayImage(1);
    playStateButton_->setHidden(true);
    addSubview(playStateButton_);
    // The ring is 125 wide around a 105 button, so sharing its centre leaves a margin of 10 on
    // each side.
    playProgress_->setCenter(playStateButton_->center());

    removeButton_ = createButtonSize(QSizeF(40, 40));
    removeButton_->setFrame(QRectF(w - 80, (h - 40) / 2 - 10, 40, 40));
    smallButton(removeButton_);
    addSubview(removeButton_);

    auto barButton = [this](const QRectF& frame, const QString& title) {
        auto* button = new UIButton(frame);
        button->setTitle(title);
        button->setTitleColor(theme());
        button->setBackgroundColor(barGrey());
        addSubview(button);
        return button;
    };
    // The halves leave a gap of 1 between them: at a width of 320, this button ends at 159.5 and
    // the next starts at 160.5.
    cancelButton_ = barButton(QRectF(0, h - 40, w / 2 - 0.5, 40), QStringLiteral("取消"));
    sendButton_ = barButton(QRectF(w / 2 + 0.5, h - 40, w / 2 - 0.5, 40), QStringLiteral("发送"));

    // One press drives the whole recording through this button's events. A finger that slides onto
    // a small button still reports to the record button, which is why the handlers compare
    // positions instead of relying on the small buttons' own targets.
    recordButton_->addTarget(this, [this] { startRecord(); }, UIControl::TouchDown);
    recordButton_->addTarget(this, [this] { onStopRecordButton(); },
                             UIControl::TouchUpInside | UIControl::TouchUpOutside);
    recordButton_->addTarget(this, [this] { onUpdateState(); },
                             UIControl::TouchDragInside | UIControl::TouchDragOutside | UIControl::TouchDragEnter
                                 | UIControl::TouchDragExit);
    playButton_->addTarget(this, [this] { setButtonSelected(playButton_, kDragEnter); },
                           UIControl::TouchDragEnter | UIControl::TouchDragExit);
    playButton_->addTarget(this, [this] { setButtonNormal(playButton_, kDragExit); }, UIControl::TouchUpInside);
    cancelButton_->addTarget(this, [this] { onCancelButton(); }, UIControl::TouchUpInside);
    sendButton_->addTarget(this, [this] { onSendButton(); }, UIControl::TouchUpInside);

    // These two calls touch the controls created above, so they come last.
    updateControlState();
    setViewReadyState();
}

void UIVoiceToolbarView::updateControlState()
{
    const UIImage record = UIImage::imageNamed(QString::fromUtf8(kRecordImage));
    recordButton_->setImage(record, UIControl::StateNormal);
    recordButton_->setImage(record, UIControl::StateHighlighted);
    const UIImage play = UIImage::imageNamed(QString::fromUtf8(kPlayImage));
    playStateButton_->setImage(play, UIControl::StateNormal);
    playStateButton_->setImage(play, UIControl::StateHighlighted);
    playStateButton_->setImage(UIImage::imageNamed(QString::fromUtf8(kStopImage)), UIControl::StateSelected);
    const UIImage toPlay = UIImage::imageNamed(QString::fromUtf8(kDragToPlayImage));
    playButton_->setImage(toPlay, UIControl::StateNormal);
    playButton_->setImage(toPlay, UIControl::StateSelected);
    const UIImage toDelete = UIImage::imageNamed(QString::fromUtf8(kDragToDeleteImage));
    removeButton_->setImage(toDelete, UIControl::StateNormal);
    removeButton_->setImage(toDelete, UIControl::StateSelected);
}

// --- View states.

void UIVoiceToolbarView::setViewRecordState()
{
    state_ = ViewState::Record;
    for (UIView* shown : {line_, static_cast<UIView*>(recordButton_), static_cast<UIView*>(playButton_),
                          static_cast<UIView*>(removeButton_)})
        shown->setHidden(false);
    for (UIView* hidden : {static_cast<UIView*>(playStateButton_), static_cast<UIView*>(playProgress_),
                           static_cast<UIView*>(cancelButton_), static_cast<UIView*>(sendButton_)})
        hidden->setHidden(true);
    timeButton_->setTitle(QStringLiteral("00:00"));
    recordRemindLabel_->setHidden(true);
}

void UIVoiceToolbarView::setViewReadyState()
{
    // Starts from the record view and changes what differs. The state is set after that call,
    // which would otherwise leave it at Record.
    setViewRecordState();
    state_ = ViewState::Ready;
    line_->setHidden(true);
    playButton_->setHidden(true);
    removeButton_->setHidden(true);
    timeButton_->setTitle(QString());
    recordRemindLabel_->setHidden(false);
}

void UIVoiceToolbarView::setViewPlayState()
{
    // Leaves the time title and the reminder label alone: the label was hidden on entering the
    // record view, and onStopRecordButton writes the clip's length afterwards.
    state_ = ViewState::Review;
    for (UIView* shown : {static_cast<UIView*>(playStateButton_), static_cast<UIView*>(playProgress_),
                          static_cast<UIView*>(cancelButton_), static_cast<UIView*>(sendButton_)})
        shown->setHidden(false);
    for (UIView* hidden : {line_, static_cast<UIView*>(recordButton_), static_cast<UIView*>(playButton_),
                           static_cast<UIView*>(removeButton_)})
        hidden->setHidden(true);
}

// Holds the recording while the finger rests on a small button: the meter stops, the recorder
// pauses, and the title says what lifting the finger will do. The radius of 38 is half of 76,
// which keeps the button round.
void UIVoiceToolbarView::setButtonSelected(UIButton* button, int event)
{
    Q_UNUSED(event)
    button->setBounds(QRectF(0, 0, 76, 76));
    button->setCornerRadius(38);
    button->setBackgroundColor(smallButtonGrey());
    button->setBorderWidth(0);
    timer_->stop();
    if (recorder_)
        recorder_->pause();
    timeButton_->setTitle(button == playButton_ ? QStringLiteral("抬起试听") : QStringLiteral("抬起取消"));
}

void UIVoiceToolbarView::setButtonNormal(UIButton* button, int event)
{
    Q_UNUSED(event)
    button->setBounds(QRectF(0, 0, 50, 50));
    button->setCornerRadius(25);
    button->setBorderWidth(0);
    button->setBorderColor(smallButtonBorder());
    // onUpdateState calls this for both buttons on each drag event outside them. The test makes
    // the first call resume a paused recording and lets the others pass without restarting it.
    if (recorder_ && !recorder_->isRecording()) {
        recorder_->record();
        startMeterTimer();
    }
}

// --- Recording.

void UIVoiceToolbarView::startMeterTimer() { timer_->start(); }

void UIVoiceToolbarView::startRecord()
{
    if (!checkWithInit())
        return;
    setViewRecordState();
    recordButton_->setBackgroundColor(pressedTheme());
    if (!recorder_ || recorder_->isRecording())
        return;
    // A paused recording does not count as recording and gets past the test above, so it is ended
    // here before a new one is prepared.
    recorder_->stop();
    // Paired with the deactivation in recordOk, or with the one below when the recorder does not
    // start.
    AVAudioSession::sharedInstance().setActive(true, AVAudioSession::NotifyOthersOnDeactivation);
    if (!recorder_->prepareToRecord() || !recorder_->record()) {
        // No microphone to record from: say so rather than hold a dead panel.
        AVAudioSession::sharedInstance().setActive(false, AVAudioSession::NotifyOthersOnDeactivation);
        setViewReadyState();
        UIViewHudToast::showHUD(this, QStringLiteral("无法使用麦克风"));
        return;
    }
    startMeterTimer();
}

// Runs on each tick of the recording timer.
void UIVoiceToolbarView::detectionVoice()
{
    if (!recorder_)
        return;
    if (recorder_->isRecording() && recorder_->currentTime() > kLongest) {
        // onSend is called directly because recordOk has already restored the ready view, and a
        // clip this long needs no further length check. It also stops the recorder, so a release
        // straight afterwards gets false from recordOk(0) and does not send the clip twice.
        if (recordOk(0) && onSend)
            onSend(this);
        return;
    }
    recorder_->updateMeters();
    // Adding a half rounds to the nearest second: 3.4 shows "00:03" and 3.6 shows "00:04".
    timeButton_->setTitle(minutesSeconds(qint64(recorder_->currentTime() + 0.5)));
}

bool UIVoiceToolbarView::touchInside(UIView* view) const
{
    const UITouch& touch = static_cast<RecordButton*>(recordButton_)->lastTouch();
    const QPointF at = touch.locationInView(view);
    // Uses the view's current size, so a button enlarged by setButtonSelected is also a larger
    // target and the finger must move further to leave it.
    return QRectF(0, 0, view->width(), view->height()).contains(at);
}

void UIVoiceToolbarView::onUpdateState()
{
    // The remove button is tested before the play button, as in onStopRecordButton, so the button
    // highlighted during the drag is the one that acts on release.
    if (touchInside(removeButton_)) {
        setButtonSelected(removeButton_, kDragEnter);
    } else if (touchInside(playButton_)) {
        setButtonSelected(playButton_, kDragEnter);
    } else {
        setButtonNormal(removeButton_, kDragExit);
        setButtonNormal(playButton_, kDragExit);
    }
}

void UIVoiceToolbarView::onStopRecordButton()
{
    recordButton_->setBackgroundColor(theme());
    auto reset = [](UIButton* button) {
        button->setBounds(QRectF(0, 0, 50, 50));
        button->setCornerRadius(25);
        button->setBackgroundColor(smallButtonGrey());
        button->setBorderWidth(0);
    };
    if (touchInside(removeButton_)) {
        recordOk(2);
        reset(removeButton_);
    } else if (touchInside(playButton_)) {
        recordOk(1);
        reset(playButton_);
        // Replaces the drag hint with the length of the clip now under review.
        timeButton_->setTitle(minutesSeconds(duration_ / 1000));
    }
    // Also runs after the two branches above, but they have stopped the recorder, so recordOk(0)
    // returns false. Only a release away from both small buttons sends at once.
    if (recordOk(0))
        onSendButton();
}

// Ends the recording. Mode 0 is for sending at once, 1 for review and 2 for discarding; the result
// tells whether the requested step succeeded.
bool UIVoiceToolbarView::recordOk(int mode)
{
    if (!recorder_)
        return false;
    // Only mode 0 needs a running recorder. Modes 1 and 2 arrive from a small button, where
    // setButtonSelected has paused it.
    if (!recorder_->isRecording() && mode == 0)
        return false;
    // Read before stop(), since the length check and duration_ depend on it. The half second added
    // to duration_ makes later whole-second division round to the nearest: 4.6 seconds is stored
    // as 5100 and reported as 5.
    const double t = recorder_->currentTime();
    recorder_->stop();
    AVAudioSession::sharedInstance().setActive(false, AVAudioSession::NotifyOthersOnDeactivation);
    timer_->stop();
    if (mode == 2) {
        setViewReadyState();
        return true;
    }
    // Rounded to the millisecond: a recording's length is a whole number of
    // samples, so t is a hair under the time the finger was held.
    duration_ = std::llround((t + 0.5) * 1000);
    // Exactly one second is still refused. The test comes before the conversion, so a tap costs no
    // encoding.
    if (mode == 0 && t <= 1.0) {
        setViewReadyState();
        UIViewHudToast::showHUD(this, QStringLiteral("太短了，至少要%1秒吧").arg(1));
        return false;
    }
    // The conversion runs synchronously on this thread. The loading display ends before the result
    // is examined, so a failure cannot leave it on screen.
    WaitViewUtil::startLoading();
    const std::optional<QString> mp3 =
        RecordCoverter::cacheAsMp3(recorder_->url().toLocalFile(), mp3CacheKey(recorder_->url()));
    WaitViewUtil::endLoading();
    if (!mp3) {
        UIViewHudToast::showHUD(this, QStringLiteral("文件转换失败"));
        return false;
    }
    mp3Path_ = *mp3;
    playStateButton_->setUrl(mp3Path_);
    playStateButton_->setTitle(QString());
    if (mode == 1)
        setViewPlayState();
    else
        setViewReadyState();
    return true;
}

void UIVoiceToolbarView::cancelRecord()
{
    if (recorder_)
        recorder_->stop();
    AVAudioSession::sharedInstance().setActive(false, AVAudioSession::NotifyOthersOnDeactivation);
    timer_->stop();
    setViewPlayState();
}

QVariantMap UIVoiceToolbarView::getRecordData() const
{
    // An empty map means there is nothing to send. The length is reported in whole seconds, and
    // "key" is the address of the panel's recording, not the key under which the MP3 is cached.
    if (duration_ < 1000 || !recorder_)
        return {};
    return {{QStringLiteral("declaration"), mp3Path_},
            {QStringLiteral("declarationduration"), QString::number(duration_ / 1000)},
            {QStringLiteral("key"), recorder_->url().toString()}};
}

// --- The review.

void UIVoiceToolbarView::onSendButton()
{
    if (duration_ < 1000) {
        // A clip under a second is never handed on, from the review either.
        UIViewHudToast::showHUD(this, QStringLiteral("太短了，至少要%1秒吧").arg(1));
    } else if (onSend) {
        // Runs before the view is reset and playback stopped. Neither step clears duration_ or
        // mp3Path_, so getRecordData still describes this clip afterwards.
        onSend(this);
    }
    setViewReadyState();
    playStateButton_->stop();
}

void UIVoiceToolbarView::onCancelButton()
{
    if (onCancel)
        onCancel(this);
    setViewReadyState();
    playStateButton_->stop();
}

bool UIVoiceToolbarView::voiceViewPlay(KRVVoiceView*) { return true; }

void UIVoiceToolbarView::voiceViewPlayState(bool stopped)
{
    if (stopped) {
        playStateButton_->setImage(UIImage::imageNamed(QString::fromUtf8(kPlayImage)), UIControl::StateNormal);
        gProgress = 0;
        timer1_->stop();
        playProgress_->setProgress(0);
        return;
    }
    playStateButton_->setImage(UIImage::imageNamed(QString::fromUtf8(kStopImage)), UIControl::StateNormal);
    // A call with false toggles the progress ticker: the first starts it, and another while it
    // runs halts it without resetting the ring.
    if (timer1_->isRunning())
        timer1_->stop();
    else
        timer1_->start();
}

void UIVoiceToolbarView::progressSimulation()
{
    AVAudioPlayer* player = playStateButton_->audioPlayer();
    // Covers a player that is not there yet and a zero duration, which the division below could
    // not take.
    if (!player || player->duration() <= 0)
        return;
    const double ratio = player->currentTime() / player->duration();
    // Once the progress has reached 1, the ring stays full until voiceViewPlayState resets it.
    if (gProgress < 1) {
        gProgress = ratio;
        playProgress_->setProgress(ratio);
    }
    // Counts down the time left, rounded to the nearest second: 1.0 into a 4.2 second clip leaves
    // 3.2 and shows "00:03".
    timeButton_->setTitle(minutesSeconds(qint64(player->duration() - player->currentTime() + 0.5)));
}

// --- Accessors.

UIVoiceToolbarView::ViewState UIVoiceToolbarView::viewState() const { return state_; }
qint64 UIVoiceToolbarView::duration() const { return duration_; }
AVAudioRecorder* UIVoiceToolbarView::recorder() const { return recorder_.get(); }
UIButton* UIVoiceToolbarView::timeButton() const { return timeButton_; }
UILabel* UIVoiceToolbarView::recordRemindLabel() const { return recordRemindLabel_; }
UIButton* UIVoiceToolbarView::recordButton() const { return recordButton_; }
UIButton* UIVoiceToolbarView::playButton() const { return playButton_; }
UIButton* UIVoiceToolbarView::removeButton() const { return removeButton_; }
UIButton* UIVoiceToolbarView::cancelButton() const { return cancelButton_; }
UIButton* UIVoiceToolbarView::sendButton() const { return sendButton_; }
KRVVoiceView* UIVoiceToolbarView::playStateButton() const { return playStateButton_; }
CircularProgressView* UIVoiceToolbarView::playProgress() const { return playProgress_; }
UIView* UIVoiceToolbarView::line() const { return line_; }
bool UIVoiceToolbarView::isMeterTimerRunning() const { return timer_->isRunning(); }
bool UIVoiceToolbarView::isProgressTimerRunning() const { return timer1_->isRunning(); }
double UIVoiceToolbarView::sharedProgress() { return gProgress; }
