/*
 * Holds the current wait overlay in a static weak pointer and turns the public calls into steps
 * that run on the main thread. Starting and changing the text both arm a one-shot grace timer,
 * while ending the wait disarms it and hides the view. When the timer fires it goes through the
 * same end step and then shows a tip. The view's hidden flag is the state the steps branch on; the
 * start count only tells callers whose wait is showing.
 */
#include "toolkit/waits/WaitViewUtil.h"

#include "foundation/Dispatch.h"
#include "toolkit/look/UIColorRGBA.h"
#include "toolkit/sheets/UIViewTools.h"
#include "toolkit/waits/UIViewHudToast.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/UIActivityIndicatorView.h"
#include "ui/UIApplication.h"
#include "ui/UIApplicationDelegate.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"
#include "ui/UIWindow.h"

#include <QPointer>
#include <QUrl>
#include <mutex>

namespace {

constexpr QSizeF kBoxSize(100, 40);
constexpr double kSpinnerInset = 40;
constexpr double kBoxAlpha = 0.5;
constexpr double kFontSize = 14;
constexpr double kCornerRadius = 6;
constexpr double kFadeInSeconds = 2.0;
constexpr double kMoveSeconds = 0.1;
constexpr double kTopBars = 64;
constexpr double kTallHeight = 504;
constexpr double kShortHeight = 416;
const QString kIdleText = QStringLiteral("加载中...  ");
const QString kLoadingText = QStringLiteral("加载中...");
const QString kGraceTip = QStringLiteral("执行时间过长，可能是网络环境不好，请确定网络畅通后重新尝试。");

std::mutex& sharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The weak pointer turns null if the overlay is destroyed, so sharedWaitView() then builds a new
// one and never returns a dangling address.
QPointer<WaitViewUtil>& shared()
{
    static QPointer<WaitViewUtil> overlay;
    return overlay;
}

UIWindow* lastWindow()
{
    return UIApplication::sharedApplication().lastContentWindow();
}

QRectF windowFrame()
{
    UIApplicationDelegate* delegate = UIApplication::sharedApplication().delegate();
    if (UIWindow* window = delegate ? delegate->window() : nullptr)
        return QRectF(QPointF(0, 0), window->frame().size());
    return UIScreen::mainScreen().bounds();
}

// Gives a rectangle in the inner coordinates of `in`, whose own origin is ignored: a 100 x 40 box
// in a 320 x 568 area lands at (110, 264).
QRectF centred(const QSizeF& size, const QRectF& in)
{
    return QRectF((in.width() - size.width()) / 2, (in.height() - size.height()) / 2, size.width(),
                  size.height());
}

// Runs `step` on the main thread; the caller waits.
template <typename Step>
void onMain(Step step)
{
    // Because the caller waits, a step may capture the caller's locals by reference, as both
    // sharedWaitView() overloads do with `result`.
    Dispatch::sync(std::function<void()>(std::move(step)));
}

} // namespace

WaitViewUtil::WaitViewUtil(const QRectF& frame) : UIView(frame)
{
    setBackgroundColor(Style::clearColor());
    createActivityIndicatorView();
}

WaitViewUtil* WaitViewUtil::create(const QRectF& frame)
{
    auto* overlay = new WaitViewUtil(frame);
    // The overlay belongs to the process; a window that goes away must not take it along.
    overlay->setKeptByOwner(true);
    return overlay;
}

void WaitViewUtil::createActivityIndicatorView()
{
    label_ = new UILabel(centred(kBoxSize, bounds()));
    label_->setBackgroundColor(UIColorRGBA::colorWith255White(0, kBoxAlpha));
    label_->setTextColor(Style::whiteColor());
    label_->setFont(Style::systemFont(kFontSize));
    // The spinner takes x 10 to 30 of the box, so the text is kept to the right edge.
    label_->setTextAlignment(NSTextAlignment::Right);
    label_->setCornerRadius(kCornerRadius);
    label_->setClipsToBounds(true);
    label_->setText(kIdleText);
    addSubview(label_);

    spinner_ = new UIActivityIndicatorView(UIActivityIndicatorView::Style::White);
    spinner_->setTag(kSpinnerTag);
    spinner_->setFrame(QRectF(10, 10, 20, 20));
    label_->addSubview(spinner_);
    spinner_->startAnimating();
}

WaitViewUtil* WaitViewUtil::sharedWaitView()
{
    WaitViewUtil* result = nullptr;
    onMain([&result] {
        // The lock is taken inside the main-thread step. A caller that held it while waiting for
        // the main thread would deadlock with a main-thread call that needs it.
        std::lock_guard lock(sharedMutex());
        if (!shared())
            shared() = create(windowFrame());
        // With no window the overlay is still returned, only not attached.
        if (UIWindow* window = lastWindow())
            window->addSubview(shared());
        result = shared();
    });
    return result;
}

WaitViewUtil* WaitViewUtil::sharedWaitView(UIView* view)
{
    WaitViewUtil* result = nullptr;
    onMain([&result, view] {
        std::lock_guard lock(sharedMutex());
        const bool tall = UIScreen::mainScreen().currentModeSize() == QSizeF(640, 1136);
        // The height completes the 64 points above it: 64 + 504 = 568 on the tall screen, 64 + 416
        // = 480 on others.
        WaitViewUtil* overlay = create(QRectF(0, kTopBars, Style::kScreenWidth, tall ? kTallHeight : kShortHeight));
        if (view)
            view->addSubview(overlay);
        shared() = overlay;
        result = overlay;
    });
    return result;
}

void WaitViewUtil::startLoading()
{
    sharedWaitView()->start();
}

void WaitViewUtil::endLoading()
{
    sharedWaitView()->end();
}

void WaitViewUtil::showTip(const QString& tip)
{
    onMain([tip] {
        if (UIWindow* window = lastWindow())
            UIViewHudToast::showHUD(window, tip);
    });
}

void WaitViewUtil::showAlart(const QString& title, const QString& message)
{
    UIViewTools::showAlart(title, message);
}

void WaitViewUtil::start()
{
    // The weak pointer turns the step into a no-op if the overlay is destroyed before the main
    // thread gets to it.
    QPointer<WaitViewUtil> self(this);
    onMain([self] {
        if (self)
            self->startStep();
    });
}

void WaitViewUtil::end()
{
    QPointer<WaitViewUtil> self(this);
    onMain([self] {
        if (self)
            self->endStep();
    });
}

void WaitViewUtil::updateText(const QString& text)
{
    // The text is captured by value, since the caller's string may be gone when the queued step
    // runs.
    Dispatch::async(this, [this, text] { textStep(text); });
}

void WaitViewUtil::startLoadingWithOffHeightTop(int top, int bottom)
{
    UIView* parent = superview();
    if (!parent)
        return;
    const QRectF area = parent->bounds();
    // In a 320 x 568 parent, top 64 and bottom 49 give the frame (0, 64, 320, 455).
    animate(kMoveSeconds,
            [this, area, top, bottom] { setFrame(QRectF(0, top, area.width(), area.height() - top - bottom)); });
}

void WaitViewUtil::startStep()
{
    // Counted before the early return, so a start during a running wait also changes the count and
    // an earlier starter can see that the wait is no longer its own.
    ++startCount_;
    restartTimer();
    // A wait already on screen keeps its text and opacity; it gets only the new count and a fresh
    // timer.
    if (isShowing())
        return;
    setAlpha(0);
    setHidden(false);
    animate(kFadeInSeconds, [this] { setAlpha(1); });
    spinner_->startAnimating();
    UIApplication::sharedApplication().setNetworkActivityIndicatorVisible(true);
    textStep(kLoadingText);
}

void WaitViewUtil::endStep()
{
    // Comes before the hidden check because updateText() can arm the timer on a hidden overlay.
    stopTimer();
    label_->setText(kIdleText);
    if (!isShowing())
        return;
    setHidden(true);
    spinner_->stopAnimating();
    UIApplication::sharedApplication().setNetworkActivityIndicatorVisible(false);
}

void WaitViewUtil::textStep(const QString& text)
{
    restartTimer();
    // The box grows with the text up to the overlay's width: in a 320-point overlay a 60-point
    // text gives 100, a 300-point text gives 320.
    const double width = qMin(TextMeasure::sizeOfText(text, label_->font()).width() + kSpinnerInset,
                              bounds().width());
    label_->setFrame(centred(QSizeF(width, kBoxSize.height()), bounds()));
    label_->setText(text);
}

void WaitViewUtil::restartTimer()
{
    stopTimer();
    // The issuing clock is stored with the id, so stopTimer() cancels on that clock even if
    // current() later returns another.
    timerClock_ = &TimerClock::current();
    QPointer<WaitViewUtil> self(this);
    timer_ = timerClock_->scheduleOnce(timeInterval_, [self] {
        if (self)
            self->graceTimeout();
    });
}

void WaitViewUtil::stopTimer()
{
    if (timerClock_ && timer_)
        timerClock_->cancel(timer_);
    timer_ = 0;
    timerClock_ = nullptr;
}

bool WaitViewUtil::isTimerRunning() const
{
    return timerClock_ && timer_ && timerClock_->isPending(timer_);
}

void WaitViewUtil::graceTimeout()
{
    // The timer has already fired, so its id is forgotten first; the stopTimer() inside endStep()
    // then has nothing to cancel.
    timer_ = 0;
    timerClock_ = nullptr;
    // Read before endStep() hides the view. A timeout on an overlay that was hidden all along
    // gives no tip.
    const bool wasShowing = isShowing();
    endStep();
    if (wasShowing)
        showTip(kGraceTip);
}

QString WaitViewUtil::urlStr() const { return urlStr_; }
void WaitViewUtil::setUrlStr(const QString& url) { urlStr_ = url; }
UILabel* WaitViewUtil::label() const { return label_; }
UIActivityIndicatorView* WaitViewUtil::spinner() const { return spinner_; }
double WaitViewUtil::timeInterval() const { return timeInterval_; }
bool WaitViewUtil::isShowing() const { return !isHidden(); }

void WaitViewUtil::setTimeOut(double seconds)
{
    // The new interval counts from the next restartTimer(); a wait in progress is ended, not
    // rescheduled.
    timeInterval_ = seconds;
    endStep();
}

void WaitViewUtil::alertView()
{
    if (updateAlertShown_)
        return;
    // Set before the alert is shown and cleared by button 0, so repeated calls in between don't
    // stack alerts.
    updateAlertShown_ = true;
    auto* alert = new UIAlertView(QStringLiteral("新版本"), QStringLiteral("发现新版本,更新后继续使用"), this,
                                  QStringLiteral("立即更新"));
    alert->show();
}

void WaitViewUtil::alertView(UIAlertView*, int buttonIndex)
{
    if (buttonIndex != 0)
        return;
    // Only web addresses leave the client.
    const QUrl url(urlStr_);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        UIApplication::sharedApplication().openURL(url, UIApplication::URLKind::Web);
    // Cleared even when the address was not opened, so a later alertView() can ask again.
    updateAlertShown_ = false;
}
