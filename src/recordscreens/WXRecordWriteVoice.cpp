// The writer's voice panel, the MP3 conversion and publishing.
#include "WXRecordWriteController.h"

#include "device/WavFile.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/timeline/RecordActions.h"
#include "kits/voice/RecordCoverter.h"
#include "kits/voice/UIVoiceToolbarView.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "shell/UIViewControllerHUD.h"
#include "toolkit/views/UITextViewPlaceholderLimit.h"
#include "toolkit/waits/HudToast.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITouch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <utility>

namespace {

// The idle text of the hold label. setPlayButtonImage puts it back when no clip is on disk, and
// the elapsed seconds replace it during a recording.
const QString kHold = QStringLiteral("按住说话");

// The writer's opener codes are the record detail's (1 customer, 2 deal,
// 3 contact), so the detail's raiser sets the flag; 0 opened from none.
void raiseOpenerFlag(unsigned fromType)
{
    if (fromType != 0)
        RecordActions::raiseRefreshFlag(fromType);
}

// The record button remembers where the finger is, so a drag or release can
// be told on or off the delete button.
class TouchButton final : public UIButton {
public:
    using UIButton::UIButton;
    const UITouch& lastTouch() const { return touch_; }
    // The touch is stored before the base call, so an action raised by that call already reads the
    // new position through lastTouch().
    void touchesBegan(const UITouch& touch) override { touch_ = touch, UIButton::touchesBegan(touch); }
    void touchesMoved(const UITouch& touch) override { touch_ = touch, UIButton::touchesMoved(touch); }
    void touchesEnded(const UITouch& touch) override { touch_ = touch, UIButton::touchesEnded(touch); }

private:
    UITouch touch_;
};

// Sets the normal and highlighted pictures together. Without a highlighted name the highlighted
// picture is cleared, so the one from the previous state cannot show under a finger. A view that
// is null or not a UIButton is ignored.
void setImages(UIView* view, const QString& normal, const QString& highlighted = {})
{
    auto* button = qobject_cast<UIButton*>(view);
    if (!button)
        return;
    button->setImage(UIImage::imageNamed(normal));
    button->setImage(highlighted.isEmpty() ? UIImage() : UIImage::imageNamed(highlighted), UIControl::StateHighlighted);
}

// Converts the last touch to the target's own coordinates and tests it against a rectangle
// starting at 0,0. On a 60 by 60 button the point (10, 20) is on and (10, 70) is off. The cast is
// unchecked, so the first argument must be the TouchButton that buildVoicePanel creates.
bool fingerOn(UIView* recordButton, UIView* target)
{
    const auto* button = static_cast<TouchButton*>(recordButton);
    const QPointF at = button->lastTouch().locationInView(target);
    return QRectF(0, 0, target->width(), target->height()).contains(at);
}

} // namespace

// Lays out the level band, the place row and the bottom block with its three buttons. The views
// get tags because the other methods find them again through tagged() and not through fields.
void WXRecordWriteController::buildVoicePanel()
{
    const QRectF screen = UIScreen::mainScreen().bounds();
    const double w = screen.width();
    const double v = view()->width();
    UIView* panel = modePanel(VoicePanel);
    auto* band = new UIView(QRectF(0, 64, w, 180));
    // The band covers 64 to 244, and the place row starts at 244 right below it. Changing the
    // height here means moving that row too.
    band->setBackgroundColor(QColor(0xf7, 0xf7, 0xf7));
    auto* level = new UIImageView(QRectF(0, 64, v, 52));
    level->setTag(LevelImage);
    level->setUserInteractionEnabled(true);
    level->setImage(UIImage::imageNamed(QStringLiteral("sound_static_none")));
    band->addSubview(level);
    panel->addSubview(band);
    panel->addSubview(placeRow(244, VoicePlaceRow, VoicePlaceIcon, VoicePlaceLabel));

    // At the bottom of the panel, which stays on the bottom of the view.
    auto* block = new UIView(QRectF(0, panel->frame().height() - 190, v, 190));
    block->setAutoresizingMask(UIView::FlexibleTopMargin);
    auto* hold = new UILabel(QRectF((v - 100) / 2, 0, 100, 20));
    hold->setTag(HoldLabel);
    hold->setText(kHold);
    hold->setTextAlignment(NSTextAlignment::Center);
    hold->setTextColor(QColor(0x89, 0x89, 0x89));
    hold->setFont(Style::systemFont(15));
    block->addSubview(hold);
    auto* record = new TouchButton(QRectF((v - 105) / 2, 25, 105, 105));
    record->setTag(RecordButton);
    setImages(record, QStringLiteral("btn_lu_4_n"), QStringLiteral("btn_lu_4_h"));
    record->addTarget(this, [this] { startRecord(); }, UIControl::TouchDown);
    // A release outside the button must also end the recording, since the finger may have been
    // dragged to the delete button or elsewhere.
    record->addTarget(this, [this] { stopRecord(); }, UIControl::TouchUpInside | UIControl::TouchUpOutside);
    // The drag events inside, outside and across the edge all go to btnDragUp, which works out
    // from the finger's position whether it is on the delete button.
    record->addTarget(this, [this] { btnDragUp(); },
                      UIControl::TouchDragInside | UIControl::TouchDragOutside | UIControl::TouchDragEnter
                          | UIControl::TouchDragExit);
    block->addSubview(record);
    // The record button's centre is at 25 + 52.5 = 77.5. Taking off half of a 60-point button
    // gives 47.5, so the play and delete buttons sit level with its middle.
    const double middle = 25 + 105 / 2.0 - 30;
    auto* play = new UIButton(QRectF(27, middle, 60, 60));
    play->setTag(PlayButton);
    play->addTarget(this, [this] { playRecordSound(); }, UIControl::TouchUpInside);
    block->addSubview(play);
    auto* remove = new UIButton(QRectF(w - 87, middle, 60, 60));
    remove->setTag(DeleteButton);
    remove->addTarget(this, [this] { delAudio(); }, UIControl::TouchUpInside);
    block->addSubview(remove);
    panel->addSubview(block);
    view()->addSubview(panel);
}

// The record button is dead while a finished clip is kept: keepClip turns it off and delAudio
// turns it on again. A new recording therefore needs the old clip deleted first.
void WXRecordWriteController::deadRecordButton(bool dead)
{
    UIView* record = tagged(RecordButton);
    if (dead)
        setImages(record, QStringLiteral("btn_lu_4_d"));
    else
        setImages(record, QStringLiteral("btn_lu_4_n"), QStringLiteral("btn_lu_4_h"));
    record->setUserInteractionEnabled(!dead);
}

void WXRecordWriteController::startTimer()
{
    // Cancelling first leaves at most one pending tick, even when a drag off the delete button
    // starts the timer again.
    stopTimer();
    const QPointer<WXRecordWriteController> self(this);
    recordTimer_ = TimerClock::current().scheduleOnce(kTick, [self] {
        if (!self)
            return;
        // This tick has already fired, so its handle is cleared before startTimer would try to
        // cancel it.
        self->recordTimer_ = 0;
        // The next tick is scheduled before the time is updated. At the limit updateRecordTime
        // calls stopTimer, which then cancels that new tick; in the reverse order the timer would
        // start again after being stopped.
        self->startTimer();   // repeating, as long as nobody stops it
        self->updateRecordTime();
    });
}

void WXRecordWriteController::stopTimer()
{
    if (recordTimer_)
        TimerClock::current().cancel(recordTimer_);
    recordTimer_ = 0;
}

void WXRecordWriteController::startRecord()
{
    // A failure from an earlier press must not silence the release of this one.
    microphoneFailed_ = false;
    if (!UIVoiceToolbarView::check())
        return;
    if (!recorder_)
        return;
    if (!recorder_->prepareToRecord() || !recorder_->record()) {
        // No microphone to record from: say so, and the release keeps quiet.
        microphoneFailed_ = true;
        UIViewControllerHUD::showHint(this, QStringLiteral("无法使用麦克风"));
        return;
    }
    // A fresh recording starts with the finger off the delete button, so the first drag elsewhere
    // must not be taken for a return from it.
    pausedOnDelete_ = false;
    recordStartAnmiation();
    startTimer();
    UIView* remove = tagged(DeleteButton);
    remove->setUserInteractionEnabled(true);
    setImages(remove, QStringLiteral("btn_lu_2_n"), QStringLiteral("btn_lu_2_s"));
}

// Runs on each timer tick. Below kLongest it shows the elapsed time; once the limit is reached it
// ends the recording and asks whether to keep the clip.
void WXRecordWriteController::updateRecordTime()
{
    if (!recorder_)
        return;
    const double now = recorder_->currentTime();
    // Kept for recordSubmit, which sends it as the clip's length. It holds the time of the last
    // tick, and delAudio sets it back to 0.
    totalTime_ = now;
    if (now < kLongest) {
        // The format rounds to whole seconds, so 2.6 shows as "3s".
        static_cast<UILabel*>(tagged(HoldLabel))->setText(QString::asprintf("%.0fs", now));
        return;
    }
    if (!recorder_->isRecording())
        return;
    // Timer and recorder stop before the question is asked, so the clip does not grow while the
    // alert is open.
    stopTimer();
    recorder_->stop();
    recordStopAnmiation();
    const QPointer<WXRecordWriteController> self(this);
    UIAlertView::showWithTitle(QString(), QStringLiteral("您的录音时间已达上限，是否保留该段录音？"), QStringLiteral("删除"),
                               {QStringLiteral("保留")}, [self](int index) {
                                   if (!self)
                                       return;
                                   // Index 1 is the keep button. Any other index deletes the clip.
                                   if (index == 1) {
                                       self->keepClip();
                                       self->changeRightItem();
                                   } else {
                                       static_cast<UILabel*>(self->tagged(HoldLabel))->setText(kHold);
                                       self->delAudio();
                                   }
                               });
}

// The common end of a recording worth keeping, reached from a normal release and from the time
// limit alert. The file must be complete by then, because the player is opened on it and
// setPlayButtonImage looks for it on disk.
void WXRecordWriteController::keepClip()
{
    avPlay_ = AVAudioPlayer::initWithContentsOfURL(urlPlay_);
    if (avPlay_)
        avPlay_->setDelegate(this);
    setPlayButtonImage();
    deadRecordButton(true);
    recordStopAnmiation();
}

void WXRecordWriteController::btnDragUp()
{
    if (!recorder_ || microphoneFailed_)
        return;
    UIView* remove = tagged(DeleteButton);
    if (fingerOn(tagged(RecordButton), remove)) {
        // Only a running recorder is paused, so further drags on the delete button have nothing to
        // do once it has stopped running.
        if (!recorder_->isRecording())
            return;
        setImages(remove, QStringLiteral("btn_lu_2_s"));
        stopTimer();
        recorder_->pause();
        // Remembers that the pause came from the delete button, so that dragging off it resumes
        // the recording.
        pausedOnDelete_ = true;
        static_cast<UILabel*>(tagged(HoldLabel))->setText(QStringLiteral("松手取消发送"));
    } else if (pausedOnDelete_) {
        // Cleared before resuming, so later drags away from the button do not start the recorder,
        // animation and timer again.
        pausedOnDelete_ = false;
        setImages(remove, QStringLiteral("btn_lu_2_n"), QStringLiteral("btn_lu_2_s"));
        recorder_->record();
        recordStartAnmiation();
        startTimer();
    }
}

void WXRecordWriteController::stopRecord()
{
    // The exchange reads the failure and clears it in one step: the release after a failed press
    // stays quiet, and the next release is handled normally.
    if (!recorder_ || std::exchange(microphoneFailed_, false))
        return;
    UIView* remove = tagged(DeleteButton);
    pausedOnDelete_ = false;
    // Letting go on the delete button throws the clip away whatever its length. delAudio refreshes
    // the publish item itself, so this branch can return early.
    if (fingerOn(tagged(RecordButton), remove)) {
        setImages(remove, QStringLiteral("btn_lu_2_n"));
        stopTimer();
        recorder_->stop();
        recorder_->deleteRecording();
        recordInitAnimation();
        delAudio();
        return;
    }
    // The length is read while the recorder still holds the running clip, before stop() ends it.
    const double length = recorder_->currentTime();
    stopTimer();
    recorder_->stop();
    // A clip of exactly kShortest is kept. Anything shorter is deleted with a hint, and the panel
    // goes back to its idle state.
    if (length >= kShortest) {
        keepClip();
    } else {
        UIViewControllerHUD::showHint(this, QStringLiteral("时间太短了，至少需要1秒！"));
        recorder_->deleteRecording();
        recordInitAnimation();
        static_cast<UILabel*>(tagged(HoldLabel))->setText(kHold);
        delAudio();
    }
    changeRightItem();
}

// One button toggles playback. It pauses instead of stopping, so the next tap goes on from the
// same place. Without a loaded player the tap does nothing.
void WXRecordWriteController::playRecordSound()
{
    if (!avPlay_)
        return;
    if (avPlay_->isPlaying()) {
        avPlay_->pause();
        recordStopAnmiation();
        setImages(tagged(PlayButton), QStringLiteral("btn_lu_1_n"), QStringLiteral("btn_lu_1_s"));
    } else {
        avPlay_->play();
        setImages(tagged(PlayButton), QStringLiteral("btn_lu_3_n"), QStringLiteral("btn_lu_3_s"));
        recordStartAnmiation();
    }
}

// Puts the play button and level picture back to "clip ready". It serves both playback that ran to
// its end and playback cut short by delAudio.
void WXRecordWriteController::resetPlayback()
{
    recordStopAnmiation();
    setImages(tagged(PlayButton), QStringLiteral("btn_lu_1_n"), QStringLiteral("btn_lu_1_s"));
}

void WXRecordWriteController::audioPlayerDidFinishPlaying(AVAudioPlayer*, bool)
{
    resetPlayback();
}

// Brings the panel back to "no clip": player, timer, recorder, file, length, pictures and buttons.
// It is used for a discarded or too short recording, for the delete button and after a successful
// upload, so it also has to work when some of these are already gone.
void WXRecordWriteController::delAudio()
{
    if (avPlay_ && avPlay_->isPlaying()) {
        avPlay_->stop();
        resetPlayback();
    }
    // The player is released before its file is removed.
    avPlay_.reset();
    stopTimer();
    if (recorder_ && recorder_->isRecording())
        recorder_->stop();
    // The removal has to come before setPlayButtonImage, which decides by the file's existence
    // whether the buttons stay enabled.
    QFile::remove(recordFilePath());
    totalTime_ = 0;
    setPlayButtonImage();
    // Replaces the "clip ready" picture that resetPlayback may have just set.
    recordInitAnimation();
    deadRecordButton(false);
    changeRightItem();
}

// The file on disk decides, not a field, so a clip left by an earlier writer enables the play and
// delete buttons as well. With a clip present the label is left alone and keeps its last text.
void WXRecordWriteController::setPlayButtonImage()
{
    UIView* play = tagged(PlayButton);
    UIView* remove = tagged(DeleteButton);
    const bool exists = QFileInfo::exists(recordFilePath());
    play->setUserInteractionEnabled(exists);
    remove->setUserInteractionEnabled(exists);
    if (exists) {
        setImages(play, QStringLiteral("btn_lu_1_n"), QStringLiteral("btn_lu_1_s"));
        setImages(remove, QStringLiteral("btn_lu_2_n"), QStringLiteral("btn_lu_2_s"));
    } else {
        setImages(play, QStringLiteral("btn_lu_1_d"));
        setImages(remove, QStringLiteral("btn_lu_2_d"));
        static_cast<UILabel*>(tagged(HoldLabel))->setText(kHold);
    }
}

void WXRecordWriteController::recordStartAnmiation()
{
    auto* level = static_cast<UIImageView*>(tagged(LevelImage));
    QList<UIImage> frames;
    // The frames are sound_record_1 to sound_record_20. The repeat count of 0 below makes them
    // loop until stopAnimating, for recording and playback alike.
    for (int i = 1; i <= 20; ++i)
        frames.append(UIImage::imageNamed(QStringLiteral("sound_record_%1").arg(i)));
    level->setUserInteractionEnabled(true);
    level->setAnimationImages(frames);
    level->setAnimationRepeatCount(0);
    level->startAnimating();
}

void WXRecordWriteController::recordStopAnmiation()
{
    auto* level = static_cast<UIImageView*>(tagged(LevelImage));
    level->stopAnimating();
    // The picture for a clip that exists but is not running; recordInitAnimation sets the one for
    // no clip.
    level->setImage(UIImage::imageNamed(QStringLiteral("sound_record_unplay")));
}

void WXRecordWriteController::recordInitAnimation()
{
    auto* level = static_cast<UIImageView*>(tagged(LevelImage));
    level->stopAnimating();
    level->setImage(UIImage::imageNamed(QStringLiteral("sound_static_none")));
}

QString WXRecordWriteController::changType()
{
    // A unique name per upload, so two conversions never share a file.
    const QString path = QDir::temp().filePath(
        QStringLiteral("record-%1.mp3").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    const std::optional<QByteArray> mp3 = RecordCoverter::CafToMp3(recordFilePath(), path);
    // An empty path means the conversion failed. After a success the file belongs to the caller,
    // and recordSubmit removes it when the upload ends.
    mp3FilePath_ = mp3 ? path : QString();
    return mp3FilePath_;
}

// --- Publishing.

void WXRecordWriteController::recordSubmit()
{
    UIView* item = publishItem();
    auto* text = static_cast<UITextViewPlaceholderLimit*>(tagged(TextView));
    const QString content = text->text();
    // Only the current mode's content counts.
    if (isPhoto_ && content.isEmpty() && imageArray_.isEmpty()) {
        HudToast::showError(QStringLiteral("请写点什么再上传吧！"));
        return;
    }
    auto param = std::make_shared<ZQSaveListParamer>();
    auto data = std::make_shared<ZQRecordContentParamer>();
    auto files = std::make_shared<QVariantList>();
    QString mp3;
    if (isPhoto_) {
        for (const UIImage& image : imageArray_)
            files->append(image.jpegData(1.0));
        // A picture-only record still sends its empty text.
        data->setContent(content.isNull() ? QStringLiteral("") : content);
        // Type 1 is text alone, 2 pictures alone and 3 both; voice records use 4 below. Two
        // pictures with no text give "2".
        data->setType(imageArray_.isEmpty() ? QStringLiteral("1")
                                            : (content.isEmpty() ? QStringLiteral("2") : QStringLiteral("3")));
    } else {
        // A size of zero or less covers a missing clip as well as an empty one.
        if (recordFileSize() <= 0) {
            HudToast::showError(QStringLiteral("请录音以后再发布"));
            if (item)
                item->setUserInteractionEnabled(true);
            return;
        }
        mp3 = changType();
        QFile file(mp3);
        if (mp3.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            HudToast::showError(QStringLiteral("文件转换失败"));
            if (item)
                item->setUserInteractionEnabled(true);
            return;
        }
        // The upload gets the bytes and not the path, so the temporary file can be deleted once
        // the request is over.
        files->append(file.readAll());
        data->setType(QStringLiteral("4"));
        double length = totalTime_;
        // totalTime_ is 0 unless this screen made the recording.
        if (length <= 0) {
            // A clip left by an earlier writer: its own length, from the file.
            QFile clip(recordFilePath());
            if (clip.open(QIODevice::ReadOnly))
                if (const auto info = WavFile::parse(clip.readAll()))
                    length = info->duration();
        }
        // Sent as whole seconds, rounded: 12.6 becomes "13".
        data->setLength(QString::asprintf("%.f", length));
    }
    param->setData(data);
    if (!ID.isEmpty())
        param->setID(ID);
    if (!objType.isEmpty())
        param->setObjType(objType);
    // A visit needs a chosen place that is not the "do not show location" entry and that lies
    // within the customer's location.
    const bool visit = currentLocation_ && currentLocation_->AddrName() != QStringLiteral("不显示位置")
        && currentLocation_->inCustomerLocation();
    data->setIsVisit(QString::asprintf("%d", visit ? 1 : 0));
    if (currentLocation_) {
        data->setAddrName(currentLocation_->AddrName());
        data->setAddress(currentLocation_->Address());
        data->setLng(currentLocation_->Lng());
        data->setLat(currentLocation_->Lat());
    }
    param->setFile(files);
    if (item)
        item->setUserInteractionEnabled(false);
    HudToast::showMessage(QStringLiteral("正在上传"));
    const QPointer<WXRecordWriteController> self(this);
    // Copied now, because the callback may run after the writer is gone and its fields can no
    // longer be read.
    const unsigned from = fromType;
    // Shared by success and failure: the temporary MP3 is removed either way, and a picture or
    // text record has none.
    auto done = [self, mp3, from](bool ok) {
        if (!mp3.isEmpty())
            QFile::remove(mp3);
        HudToast::hideHUD();
        if (ok && !self)
            raiseOpenerFlag(from);   // the writer is gone; its opener still learns of the record
        if (self)
            self->finishSubmit(ok);
    };
    ZQCRMTool::saveWithParam(
        param, [done](const auto&) { done(true); }, [done](const auto&) { done(false); });
}

void WXRecordWriteController::finishSubmit(bool ok)
{
    UIView* item = publishItem();
    if (ok) {
        // The flag goes up before the pop below, so it is already set when the opener comes back
        // into view.
        resetRefreshFlag();
        HudToast::showSuccess(QStringLiteral("上传成功"));
        // The clip is deleted only after a successful upload. After a failure it stays, and the
        // user can publish it again.
        delAudio();
    }
    if (item)
        item->setUserInteractionEnabled(true);
    if (ok && navigationController())
        navigationController()->popViewController(true);
}

void WXRecordWriteController::resetRefreshFlag() { raiseOpenerFlag(fromType); }
