/*
 * Builds the four subviews of a voice clip row, places them by the row's height and passes play
 * taps to the owner's callback. The owner drives the rest from outside: it sets the button image
 * through setVoicePlayState and reaches the clip image through voiceView, whose animation state is
 * what clickedPlay reports. The row keeps no playing flag of its own.
 */
#include "briefing/CreateVoiceView.h"

#include "toolkit/look/UIColorRGBA.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

constexpr double kLineWidth = 0.5;
constexpr double kLineInset = 8;
constexpr double kGap = 5;
constexpr double kImageSpare = 35;
constexpr double kDurationWidth = 20;

QColor clipRowLineColor()
{
    return UIColorRGBA::colorWithHexStringToColor(QStringLiteral("adb0a7"));
}

} // namespace

CreateVoiceView* CreateVoiceView::initWithFrame(const QRectF& frame, CallBack callBack, QWidget* parent)
{
    // The constructor is private, so this check is what lets clickedPlay call callBack_ without
    // testing it.
    if (!callBack)
        return nullptr;
    return new CreateVoiceView(frame, std::move(callBack), parent);
}

CreateVoiceView::CreateVoiceView(const QRectF& frame, CallBack callBack, QWidget* parent)
    : UIView(frame, parent), callBack_(std::move(callBack))
{
    setBackgroundColor(Style::whiteColor());
    setBorderWidth(0.5);
    setBorderColor(clipRowLineColor());

    auto* play = new UIButton(UIButton::ButtonType::Custom);
    play->addTarget(this, [this] { clickedPlay(); }, UIControl::TouchUpInside);
    playButton_ = play;

    auto* line = new UIView;
    line->setBackgroundColor(clipRowLineColor());
    lineView_ = line;

    voiceView_ = new UIImageView;

    auto* duration = new UILabel;
    duration->setFont(Style::systemFont(10));
    durationLabel_ = duration;

    addSubview(play);
    addSubview(line);
    addSubview(voiceView_);
    addSubview(duration);
    layoutSubviews();
}

CreateVoiceView::~CreateVoiceView() = default;

void CreateVoiceView::clickedPlay()
{
    callBack_(voiceView_ && voiceView_->isAnimating());
}

void CreateVoiceView::setVoicePlayState(const QString& imageName)
{
    playButton_->setImage(UIImage::imageNamed(imageName), UIControl::StateNormal);
}

void CreateVoiceView::layoutSubviews()
{
    UIView::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    playButton_->setFrame(QRectF(0, 0, h, h));
    const QRectF line(h, kLineInset, kLineWidth, h - 2 * kLineInset);
    lineView_->setFrame(line);
    // In a 200 x 40 row the line ends at 40.5, the image spans 45.5 to 170 and the duration 175 to
    // 195. The spare 35 covers both gaps beside the image, the duration and 5 left free at the
    // right edge.
    const QRectF image(line.right() + kGap, 0, w - line.right() - kImageSpare, h);
    voiceView_->setFrame(image);
    durationLabel_->setFrame(QRectF(image.right() + kGap, 0, kDurationWidth, h));
}
