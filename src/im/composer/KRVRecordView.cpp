/*
 * Records a voice clip while a button is held, converts it to MP3 and offers it for playback.
 * audio() makes the recorder once the microphone is allowed; until then btnDown and btnUp return
 * false. btnDown starts the recorder and the timer, whose ticks run detectionVoice for the level
 * picture, the time and the length limit. btnUp stops both and converts the clip, while btnUpOut
 * throws it away through restBtnClick. getRecordData then hands out the last clip that was
 * converted.
 */
#include "im/composer/KRVRecordView.h"

#include "device/AVAudioSession.h"
#include "device/RecordPermission.h"
#include "foundation/AppFolders.h"
#include "kits/voice/RecordCoverter.h"
#include "toolkit/base/SecondTicker.h"
#include "toolkit/sheets/UIAlterUtil.h"
#include "toolkit/waits/UIViewHudToast.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ImageCache.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QDir>
#include <QPointer>
#include <QRandomGenerator>
#include <cmath>
#include <limits>

namespace {

QString hint(bool cancel)
{
    return QString::fromUtf8(cancel ? KRVRecordView::kReleaseHint : KRVRecordView::kHoldHint);
}

} // namespace

KRVRecordView::KRVRecordView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    const double w = frame.width();
    const double h = frame.height();
    timer_ = std::make_unique<SecondTicker>(this, kTick, [this] { detectionVoice(); });
    // The child views do not exist yet, so audio() must not touch them.
    audio();

    auditionBtn_ = new KRVVoiceView(QRectF((w - 90) / 2, (h - 32) / 2 + 10, 90, 32));
    auditionBtn_->setTitle(QString());
    auditionBtn_->setBackgroundColor(Qt::transparent);
    auditionBtn_->setHidden(true);
    auditionBtn_->setCornerRadius(4);
    auditionBtn_->setClipsToBounds(true);
    auditionBtn_->setContentHorizontalAlignment(UIControl::ContentHorizontalAlignment::Center);
    auditionBtn_->titleLabel()->setFont(Style::systemFont(14));
    auditionBtn_->setTitleColor(Style::whiteColor());
    auditionBtn_->setDelegate(this);
    addSubview(auditionBtn_);

    voiceImageView_ = new UIImageView(QRectF((w - 28) / 2, (h - 52) / 2 + 10, 28, 52));
    voiceImageView_->setTag(kMicroTag);
    voiceImageView_->setImage(UIImage::imageNamed(QStringLiteral("icon-micro")));
    addSubview(voiceImageView_);

    // Two lines (the time and the hint) must fit: 44 points, or more where
    // the font's lines are taller.
    const QFont font = Style::systemFont(18);
    const double labelHeight = qMax(44.0, std::ceil(TextMeasure::lineHeight(font) * 2));
    durationLabel_ = new UILabel(QRectF(0, (h - 52) / 2 + 52 + 15, w, labelHeight));
    durationLabel_->setBackgroundColor(Qt::transparent);
    durationLabel_->setTextColor(Style::whiteColor());
    durationLabel_->setFont(font);
    durationLabel_->setTextAlignment(NSTextAlignment::Center);
    durationLabel_->setNumberOfLines(0);
    addSubview(durationLabel_);
}

KRVRecordView::~KRVRecordView()
{
    // The timer and the recorder both call into this view, so they are silenced before its members
    // go. The delegate is cleared before stop(), so that the stop is not reported to a view being
    // destroyed.
    timer_->stop();
    if (recorder_) {
        recorder_->setDelegate(nullptr);
        if (recorder_->isRecording())
            recorder_->stop();
    }
}

// Without a view to ready, a yes that comes after the return has no further effect here.
bool KRVRecordView::check() { return askMicrophone(nullptr); }

bool KRVRecordView::askMicrophone(KRVRecordView* view)
{
    AVAudioSession::sharedInstance().setCategory(AVAudioSession::Category::PlayAndRecord);
    AVAudioSession::sharedInstance().setActive(true, AVAudioSession::NotifyOthersOnDeactivation);
    // The answer can come during the request or after this method has returned, so the flags live
    // on the heap with the callback. An answer during the request is returned directly; a later
    // one finds false already returned.
    auto granted = std::make_shared<bool>(false);
    auto returned = std::make_shared<bool>(false);
    // The view may be destroyed before the user answers; the QPointer is null then.
    QPointer<KRVRecordView> asking(view);
    RecordPermission::requestRecordPermission([granted, returned, asking](bool yes) {
        *granted = yes;
        if (!yes) {
            UIAlterUtil::sharedManager().showVoiceAlterView();
            return;
        }
        // A yes that comes later still readies the recorder, so the first
        // hold records.
        if (*returned && asking)
            asking->audio();
    });
    *returned = true;
    return *granted;
}

void KRVRecordView::audio()
{
    // An existing recorder is kept, so a repeated call makes no second one.
    if (recorder_ || !askMicrophone(this))
        return;
    AVAudioRecorder::Settings settings;
    settings.sampleRate = 11025.0;
    settings.numberOfChannels = 2;
    settings.encoderAudioQuality = 0;
    // The random number makes it unlikely that two views record into the same file.
    const QString path = QStringLiteral("%1/voiceRecorder%2.caf")
                             .arg(AppFolders::caches())
                             .arg(QRandomGenerator::global()->bounded(std::numeric_limits<int>::max()));
    recorder_ = AVAudioRecorder::initWithURL(QUrl::fromLocalFile(path), settings);
    if (!recorder_)
        return;
    recorder_->setMeteringEnabled(true);
    recorder_->setDelegate(this);
    recorder_->prepareToRecord();
}

bool KRVRecordView::isTimerRunning() const { return timer_->isRunning(); }

bool KRVRecordView::btnDown(UIControl*)
{
    bCancel_ = false;
    // Refuses a press during a running recording, which would otherwise be started afresh.
    if (!recorder_ || recorder_->isRecording())
        return false;
    updateImage();
    voiceImageView_->setHidden(false);
    auditionBtn_->setHidden(true);
    // Prepared again, because an earlier hold may have stopped the recorder or deleted its file.
    recorder_->prepareToRecord();
    recorder_->record();
    timer_->start();
    return true;
}

void KRVRecordView::detectionVoice()
{
    if (!recorder_)
        return;
    // Past the limit the clip is finished as if the button had been released, so it is converted
    // and kept. The real release then finds no recording and returns false.
    if (recorder_->isRecording() && recorder_->currentTime() > kLongest) {
        btnUp(nullptr);
        return;
    }
    recorder_->updateMeters();
    // The peak is in decibels with 0 as full scale, and this turns it into a linear level. For -6
    // dB the level is about 0.501, step is 5 and the picture is 5 % 4 + 1 = 2; the modulo keeps
    // the number within 1 to 4.
    const double level = std::pow(10.0, 0.05 * recorder_->peakPowerForChannel(0));
    const int step = int(level * 10);
    voiceImageView_->setImage(UIImage::imageNamed(QStringLiteral("btn-microphone%1").arg(step % 4 + 1)));
    // The time is rounded, so 3.6 seconds shows as 4.
    durationLabel_->setText(
        QStringLiteral("%1\"\n%2").arg(QString::number(recorder_->currentTime(), 'f', 0), hint(bCancel_)));
}

bool KRVRecordView::btnUp(UIControl*)
{
    bCancel_ = false;
    if (!recorder_ || !recorder_->isRecording())
        return false;
    updateImage();
    voiceImageView_->setHidden(true);
    // Read before stop(), because currentTime is only meaningful while recording.
    const double t = recorder_->currentTime();
    recorder_->stop();
    timer_->stop();
    // Exactly 1 second still counts as too short.
    if (t <= 1) {
        // Too short: the clip made before stays the one on offer.
        restBtnClick();
        UIViewHudToast::showHUD(this, QStringLiteral("太短了，至少要%1秒吧").arg(1));
        return false;
    }
    // Rounded to milliseconds: 2.3456 seconds gives 2346. As t is above 1 here, the result is at
    // least 1000, which getRecordData requires.
    const qint64 duration = qint64(t * 1000 + 0.5);
    WaitViewUtil::startLoading();
    const std::optional<QString> path =
        RecordCoverter::cacheAsMp3(recorder_->url().toLocalFile(), recorder_->url().toString());
    WaitViewUtil::endLoading();
    if (!path) {
        UIViewHudToast::showHUD(this, QStringLiteral("文件转换失败"));
        return false;
    }
    // Every recording lands in the same file: what the audition button kept
    // of the one before must not play instead.
    ImageCache::sharedImageCache().removeImageForKey(*path);
    // Stored only after the conversion has worked; a failure above leaves the earlier duration and
    // address in place.
    duration_ = duration;
    auditionBtn_->setUrl(*path);
    // Whole division cuts the fraction off, so 2999 milliseconds shows as 2.
    auditionBtn_->setTitle(QStringLiteral("%1\"").arg(duration_ / 1000));
    auditionBtn_->setHidden(false);
    return true;
}

bool KRVRecordView::btnUpOut(UIControl*)
{
    // With no recording running nothing is reset, so a finished clip stays on offer.
    if (!recorder_ || !recorder_->isRecording())
        return false;
    restBtnClick();
    return true;
}

bool KRVRecordView::btnDragUp(UIControl* sender) { return btnUpOut(sender); }

bool KRVRecordView::btnDragExit(UIControl*)
{
    // Only the hint changes here; the recording goes on, and dragging back in restores the hint.
    // Calling detectionVoice shows it at once instead of at the next tick.
    bCancel_ = true;
    detectionVoice();
    return false;
}

bool KRVRecordView::btnDragEnter(UIControl*)
{
    bCancel_ = false;
    detectionVoice();
    return false;
}

bool KRVRecordView::btnDrag(UIControl*) { return true; }

void KRVRecordView::restBtnClick()
{
    updateImage();
    auditionBtn_->stop();
    if (recorder_) {
        // The recorder must be stopped before its file can be deleted. duration_ and the button's
        // address are not cleared.
        recorder_->stop();
        recorder_->deleteRecording();
    }
    timer_->stop();
    auditionBtn_->setHidden(true);
    voiceImageView_->setHidden(false);
}

void KRVRecordView::updateImage()
{
    voiceImageView_->setImage(UIImage::imageNamed(QStringLiteral("icon-micro")));
    durationLabel_->setText(QString());
}

std::optional<QVariantMap> KRVRecordView::getRecordData() const
{
    // Less than a second means there is no finished clip to hand out. Otherwise the duration goes
    // out as text in milliseconds, such as "2346".
    if (duration_ < 1000)
        return std::nullopt;
    return QVariantMap{{QStringLiteral("declaration"), auditionBtn_->url()},
                       {QStringLiteral("declarationduration"), QString::number(duration_)},
                       {QStringLiteral("key"), recorder_ ? recorder_->url().toString() : QString()}};
}

bool KRVRecordView::voiceViewPlay(KRVVoiceView*) { return true; }
