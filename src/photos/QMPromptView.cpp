/*
 * Shows a short message in a small window of its own, centred on the screen, one at a time.
 * showWithImageName removes the previous prompt, fades the new one in and starts a timer; the
 * timer calls animationHide, which fades the prompt out and then deletes it, so callers neither
 * keep nor free it.
 */
#include "photos/QMPromptView.h"

#include "toolkit/base/TimerClock.h"
#include "ui/ScreenDisplay.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

#include <QPointer>

namespace {

// A QPointer, so it becomes null when the prompt deletes itself and needs no reset.
QPointer<QMPromptView> gCurrentPrompt;
constexpr double kMaxLabelWidth = 260;

} // namespace

QMPromptView::QMPromptView(const QString& imageName, const QString& message)
{
    setWindowLevel(kLevelStatusBar + 1);
    setBackgroundColor(Style::rgba(23, 23, 23, 0.9));
    setCornerRadius(4);
    setClipsToBounds(true);

    label_ = new UILabel;
    label_->setTextColor(Style::whiteColor());
    label_->setFont(Style::systemFont(14));
    label_->setTextAlignment(NSTextAlignment::Center);
    // 0 lifts the line limit, so long messages wrap at the maximum width and grow downwards.
    label_->setNumberOfLines(0);
    label_->setText(message);
    const QSizeF labelSize = label_->sizeThatFits(QSizeF(kMaxLabelWidth, 10000));
    label_->setFrame(QRectF(QPointF(0, 0), labelSize));

    QSizeF imageSize;
    // An unknown image name gives a prompt with text only, and imageView_ stays unset; the layout
    // below branches on that.
    if (UIImage::hasImageNamed(imageName)) {
        imageView_ = new UIImageView(UIImage::imageNamed(imageName));
        imageSize = imageView_->image().size();
        imageView_->setFrame(QRectF(QPointF(0, 0), imageSize));
    }

    const double width = qMax(labelSize.width(), imageSize.width()) + 20;
    // With an image 40 high and text 17 high the height is 97: 15 above the image, 10 between, and
    // 15 left below the text. Text alone gets 10 above and below.
    const double height = imageView_ ? labelSize.height() + imageSize.height() + 40 : labelSize.height() + 20;
    setFrame(QRectF((Style::kScreenWidth - width) / 2, (Style::kScreenHeight - height) / 2, width, height));
    if (imageView_) {
        imageView_->setFrame(QRectF((width - imageSize.width()) / 2, 15, imageSize.width(), imageSize.height()));
        label_->setFrame(QRectF((width - labelSize.width()) / 2, 15 + imageSize.height() + 10, labelSize.width(),
                                labelSize.height()));
        addSubview(imageView_);
    } else {
        label_->setFrame(QRectF((width - labelSize.width()) / 2, 10, labelSize.width(), labelSize.height()));
    }
    addSubview(label_);
}

QMPromptView::~QMPromptView()
{
    // A prompt replaced before its time still has a pending timer, which is dropped here.
    TimerClock::current().cancel(hideTimer_);
}

QMPromptView* QMPromptView::current()
{
    return gCurrentPrompt.data();
}

void QMPromptView::showWithImageName(const QString& imageName, const QString& message)
{
    // Deleted at once rather than faded, so two prompts do not overlap; its destructor cancels the
    // old timer.
    if (gCurrentPrompt)
        delete gCurrentPrompt.data();
    auto* prompt = new QMPromptView(imageName, message);
    gCurrentPrompt = prompt;
    // Transparent before the window is displayed, otherwise it would flash at full strength ahead
    // of the fade.
    prompt->setAlpha(0);
    // Shown above everything without taking the key window from the screens.
    UIScreen::mainScreen().display().addWindow(prompt);
    prompt->setHidden(false);
    UIView::animate(kFadeSeconds, [prompt] { prompt->setAlpha(1); });
    QPointer<QMPromptView> guard(prompt);
    // The guard covers a prompt that is destroyed before the timer fires.
    prompt->hideTimer_ = TimerClock::current().scheduleOnce(kShowSeconds, [guard] {
        if (guard)
            guard->animationHide();
    });
}

void QMPromptView::animationHide()
{
    QPointer<QMPromptView> self(this);
    UIView::animate(kFadeSeconds, [self] {
        if (self)
            self->setAlpha(0);
    }, [self](bool) {
        if (!self)
            return;
        self->hide();
        // Deferred, because this runs inside the prompt's own animation callback; hiding first
        // takes the window off the screen without waiting for the deletion.
        self->deleteLater();
    });
}
