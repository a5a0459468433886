/*
 * Builds a small text toast, adds it to a window and plays a timed pop-up on it. The static entry
 * point picks the window, has the toast built and added, and then starts it. From there an
 * animation running from 0 to 1 drives opacity and scale through two key tracks, while a separate
 * timer of the same length takes the toast out of its window. The toast has to be in its window
 * before it starts, because its position is worked out in the superview's coordinates.
 */
#include "kits/timeline/WFHudView.h"

#include "toolkit/base/TimerClock.h"
#include "ui/NSAttributedString.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/UIApplication.h"
#include "ui/UILabel.h"
#include "ui/UIWindow.h"

#include <QEasingCurve>
#include <QVariantAnimation>
#include <array>

namespace {

constexpr double kFontSize = 14;
constexpr double kMaxTextHeight = 2000;
constexpr double kWindowMinHeight = 50;

// One key of the opacity or scale track: the value at a fraction of the run.
struct Key {
    double time;
    double value;
};

// The value of a four-key track at `t` (0..1); the three segments ease in,
// run linearly and ease out.
double trackValue(const std::array<Key, 4>& keys, double t)
{
    static const std::array<QEasingCurve, 3> curves = {QEasingCurve(QEasingCurve::InQuad),
                                                       QEasingCurve(QEasingCurve::Linear),
                                                       QEasingCurve(QEasingCurve::OutQuad)};
    if (t <= keys[0].time)
        return keys[0].value;
    // Finds the first segment that ends at or after `t` and eases within it. For the opacity track
    // at t = 0.04, the segment 0 to 0.08 is half done, InQuad makes that 0.25, and the value is
    // 0.2 + 0.72 * 0.25 = 0.38.
    for (int i = 0; i < 3; ++i) {
        const Key& a = keys[i];
        const Key& b = keys[i + 1];
        if (t <= b.time) {
            const double span = b.time - a.time;
            // Two keys at the same time would divide by zero; such a segment counts as finished.
            const double local = span > 0 ? (t - a.time) / span : 1;
            return a.value + (b.value - a.value) * curves[i].valueForProgress(local);
        }
    }
    return keys[3].value;
}

} // namespace

WFHudView::WFHudView(const QRectF& frame, QWidget* parent) : UIView(frame, parent) {}

WFHudView::~WFHudView() = default;

WFHudView* WFHudView::initWithMsg(const QString& msg)
{
    auto* toast = new WFHudView(QRectF(0, 0, kWidth, kHeight));
    toast->msg_ = msg;
    toast->totalDuration_ = 1.2;
    toast->animationTopScale_ = 1.2;
    toast->msgFont_ = Style::systemFont(kFontSize);
    const QSizeF text = toast->getSizeFromString(msg);
    auto* label = new UILabel;
    label->setText(msg);
    label->setNumberOfLines(0);
    label->setFont(toast->msgFont_);
    label->setBackgroundColor(Style::clearColor());
    label->setTextColor(Style::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    // Two lines and more start higher, so they stay inside the box.
    const double top = text.height() > 32 ? 8 : 18;
    // The measured width is capped at `kWidth`, so x is never negative: a text 100 wide starts at
    // 30.
    label->setFrame(QRectF((kWidth - text.width()) / 2, top, text.width(), text.height()));
    toast->addSubview(label);
    toast->labelText_ = label;
    toast->setCornerRadius(10);
    return toast;
}

QSizeF WFHudView::getSizeFromString(const QString& text) const
{
    const QSizeF size = TextMeasure::sizeOfText(text, msgFont_, kWidth);
    return QSizeF(qMin(size.width(), kWidth), qMin(size.height(), kMaxTextHeight));
}

WFHudView* WFHudView::showMsg(const QString& msg, UIView* inView)
{
    // The window is looked up before the toast is made, so a null return leaves no toast behind.
    UIWindow* window = inView ? getWindow() : getUnhiddenFrontWindowOfApplication();
    if (!window)
        return nullptr;
    WFHudView* toast = initWithMsg(msg);
    window->addSubview(toast);
    toast->showAlert();
    return toast;
}

void WFHudView::showAlert()
{
    setBackgroundColor(Style::rgba(0, 0, 0, 0.8));
    setAlpha(0);
    // The centre comes from `getWindow()`, which may be another window than the one holding the
    // toast, hence the conversion to the superview.
    if (UIWindow* window = getWindow())
        setCenter(window->convertPointToView(window->bounds().center(), superview()));

    // What shows follows the two tracks; the model opacity stays 0, so the
    // toast is invisible again once they end.
    if (UIView::animationsFinishImmediately()) {
        // Halfway lies on the flat part of both tracks, so the toast stands at opacity 0.92 and
        // scale 1 until the timer removes it.
        applyProgress(0.5);
    } else {
        auto* animation = new QVariantAnimation(this);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(int(totalDuration_ * 1000));
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { applyProgress(value.toDouble()); });
        animation_ = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // The toast may be destroyed before the timer fires; the guarded pointer then reads null and
    // nothing is done.
    QPointer<WFHudView> self = this;
    TimerClock::current().scheduleOnce(totalDuration_, [self] {
        if (self)
            self->removeFromSuperview();
    });
}

void WFHudView::applyProgress(double t)
{
    const double top = animationTopScale_;
    const double opacity = trackValue({{{0, 0.2}, {0.08, 0.92}, {0.92, 0.92}, {1, 0.1}}}, t);
    const double scale = trackValue({{{0, top}, {0.085, 1}, {0.92, 1}, {1, top}}}, t);
    // At the end the model alpha replaces the track's last value of 0.1, so no faint toast stays
    // if the timer fires slightly later.
    setPresentationAlpha(t >= 1 ? alpha() : opacity);
    setPresentationTransform(QTransform::fromScale(scale, scale));
}

UIWindow* WFHudView::getUnhiddenFrontWindowOfApplication()
{
    const QList<UIWindow*> windows = UIApplication::sharedApplication().windows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        UIWindow* window = *it;
        if (!window->isHidden() && window->frame().height() > kWindowMinHeight)
            return window;
    }
    return nullptr;
}

UIWindow* WFHudView::getWindow()
{
    UIApplication& app = UIApplication::sharedApplication();
    if (UIWindow* key = app.keyWindow())
        return key;
    const QList<UIWindow*> windows = app.windows();
    return windows.isEmpty() ? nullptr : windows.first();
}

QString WFHudView::msg() const { return msg_; }
void WFHudView::setMsg(const QString& msg) { msg_ = msg; }
double WFHudView::totalDuration() const { return totalDuration_; }
// Read when `showAlert()` starts both the animation and the removal timer; a later change does not
// affect a running toast.
void WFHudView::setTotalDuration(double seconds) { totalDuration_ = seconds; }
double WFHudView::animationTopScale() const { return animationTopScale_; }
void WFHudView::setAnimationTopScale(double scale) { animationTopScale_ = scale; }
UILabel* WFHudView::labelText() const { return labelText_; }
void WFHudView::setLabelText(UILabel* label) { labelText_ = label; }
QFont WFHudView::msgFont() const { return msgFont_; }
