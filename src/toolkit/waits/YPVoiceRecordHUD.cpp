/*
 * Shows the state of a voice recording by toggling three pictures and rewording one hint label.
 * setup() builds these children in the constructor, and the other methods use them without
 * checking. Attaching the panel to a view and pauseRecord() both select the recording pictures,
 * while resaueRecord() selects the cancel picture. Each new peak power swaps the signal picture,
 * and stopping and cancelling end in the same fade-out, so only the caller's completion block can
 * tell them apart.
 */
#include "toolkit/waits/YPVoiceRecordHUD.h"

#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

// With only the right and bottom margins flexible, a child keeps its size and its distance from
// the top left corner when the panel is resized.
const UIView::AutoresizingMask kPinned = UIView::FlexibleRightMargin | UIView::FlexibleBottomMargin;

// The steps of the signal picture: a power within (low, high] shows `digit`.
// The first step takes 0 as well; the gaps between the steps show none.
struct SignalStep {
    double low;
    double high;
    int digit;
};
constexpr SignalStep kSignalSteps[] = {
    {0.1, 0.2, 2}, {0.3, 0.4, 3}, {0.4, 0.5, 4}, {0.5, 0.6, 5},
    {0.7, 0.8, 6}, {0.8, 0.9, 7}, {0.9, 1.0, 8},
};

} // namespace

YPVoiceRecordHUD::YPVoiceRecordHUD(const QRectF& frame, QWidget* parent) : UIView(frame, parent) { setup(); }

YPVoiceRecordHUD::~YPVoiceRecordHUD() = default;

void YPVoiceRecordHUD::setup()
{
    setBackgroundColor(Style::blackColor());
    setAlpha(0.8);
    setCornerRadius(10);
    setClipsToBounds(true);

    // Each child is made only if its weak pointer is null, so running setup() again would not add
    // duplicates.
    if (!remindLabel_) {
        auto* label = new UILabel(QRectF(9, 114, 120, 21));
        label->setText(QStringLiteral("手指上滑 取消发送"));
        label->setTextColor(Style::whiteColor());
        label->setFont(Style::systemFont(13));
        label->setTextAlignment(NSTextAlignment::Center);
        label->setBackgroundColor(Style::clearColor());
        label->setCornerRadius(4);
        label->setClipsToBounds(true);
        label->setAutoresizingMask(kPinned);
        addSubview(label);
        remindLabel_ = label;
    }
    auto picture = [this](const QRectF& frame, const QString& name) {
        auto* view = new UIImageView(frame);
        view->setImage(UIImage::imageNamed(name));
        view->setContentMode(UIView::ContentMode::ScaleToFill);
        view->setAutoresizingMask(kPinned);
        addSubview(view);
        return view;
    };
    if (!microPhoneImageView_)
        microPhoneImageView_ = picture(QRectF(27, 8, 50, 99), QStringLiteral("RecordingBkg"));
    if (!recordingHUDImageView_)
        recordingHUDImageView_ = picture(QRectF(82, 34, 18, 61), QStringLiteral("RecordingSignal001"));
    // This picture covers x 19 to 119, the same area as the microphone (27 to 77) and the signal
    // (82 to 100), so it starts hidden and configRecoding() shows either it or those two.
    if (!cancelRecordImageView_) {
        cancelRecordImageView_ = picture(QRectF(19, 7, 100, 100), QStringLiteral("RecordCancel"));
        cancelRecordImageView_->setHidden(true);
    }
}

void YPVoiceRecordHUD::startRecordingHUDAtView(UIView* view)
{
    if (!view)
        return;
    const QRectF frame = view->frame();
    // The centre is in the view's own coordinates, so only its size counts: a 320 x 480 view gives
    // (160, 240) wherever it lies.
    setCenter(QPointF(frame.width() / 2, frame.height() / 2));
    view->addSubview(this);
    configRecoding(true);
}

void YPVoiceRecordHUD::configRecoding(bool recording)
{
    microPhoneImageView_->setHidden(!recording);
    recordingHUDImageView_->setHidden(!recording);
    cancelRecordImageView_->setHidden(recording);
}

// Returns to the recording look: the red behind the hint is cleared and the text again says that
// sliding up cancels.
void YPVoiceRecordHUD::pauseRecord()
{
    configRecoding(true);
    remindLabel_->setBackgroundColor(Style::clearColor());
    remindLabel_->setText(QStringLiteral("上滑手指 取消发送"));
}

// The look for a finger in the cancel position: letting go now cancels, which the hint says on a
// translucent red ground.
void YPVoiceRecordHUD::resaueRecord()
{
    configRecoding(false);
    remindLabel_->setBackgroundColor(QColor::fromRgbF(1, 0, 0, 0.63));
    remindLabel_->setText(QStringLiteral("松开手指 取消发送"));
}

double YPVoiceRecordHUD::peakPower() const { return peakPower_; }

void YPVoiceRecordHUD::setPeakPower(double peakPower)
{
    peakPower_ = peakPower;
    configRecordingHUDImageWithPeakPower(peakPower);
}

QString YPVoiceRecordHUD::signalImageNameForPeakPower(double peakPower)
{
    QString name = QStringLiteral("RecordingSignal00");
    // Zero needs this branch because the table's lower bounds are exclusive. As examples, 0.05
    // gives "RecordingSignal001" and 0.35 gives "RecordingSignal003", while 0.25 and 1.2 match no
    // step and return the bare prefix.
    if (peakPower >= 0 && peakPower <= 0.1)
        return name + QLatin1Char('1');
    for (const SignalStep& step : kSignalSteps) {
        if (peakPower > step.low && peakPower <= step.high)
            return name + QString::number(step.digit);
    }
    return name;
}

void YPVoiceRecordHUD::configRecordingHUDImageWithPeakPower(double peakPower)
{
    recordingHUDImageView_->setImage(UIImage::imageNamed(signalImageNameForPeakPower(peakPower)));
}

void YPVoiceRecordHUD::stopRecordCompled(const Completion& completion) { dismissCompled(completion); }
void YPVoiceRecordHUD::cancelRecordCompled(const Completion& completion) { dismissCompled(completion); }

void YPVoiceRecordHUD::dismissCompled(const Completion& completion)
{
    // The panel may be destroyed during the fade. The weak pointer guards both blocks, and the
    // completion, captured by value, is still called in that case.
    QPointer<YPVoiceRecordHUD> self(this);
    UIView::animate(0.3, 0, UIView::AnimationNone, [self] {
        if (self)
            self->setAlpha(0);
    }, [self, completion](bool finished) {
        if (self)
            self->removeFromSuperview();
        if (completion)
            completion(finished);
    });
}

UILabel* YPVoiceRecordHUD::remindLabel() const { return remindLabel_; }
UIImageView* YPVoiceRecordHUD::microPhoneImageView() const { return microPhoneImageView_; }
UIImageView* YPVoiceRecordHUD::cancelRecordImageView() const { return cancelRecordImageView_; }
UIImageView* YPVoiceRecordHUD::recordingHUDImageView() const { return recordingHUDImageView_; }
