#include "toolkit/waits/ScreenWait.h"

#include "toolkit/waits/WaitViewUtil.h"
#include "ui/UIView.h"

namespace {
constexpr char kLoadingText[] = "加载中...";
} // namespace

ScreenWait::~ScreenWait() { end(); }

void ScreenWait::startBelow(UIView* bar)
{
    WaitViewUtil* wait = WaitViewUtil::sharedWaitView();
    wait->start();
    overlay_ = wait;
    start_ = wait->startCount();
    frame_ = QRectF();
    UIView* area = wait->superview();
    if (!bar || !area)
        return;
    const double top = bar->convertRectToView(bar->bounds(), area).bottom();
    const QRectF whole = area->bounds();
    frame_ = QRectF(whole.left(), top, whole.width(), whole.height() - top);
    wait->setFrame(frame_);
    // The box is centred again in the smaller frame.
    wait->updateText(QString::fromUtf8(kLoadingText));
}

void ScreenWait::end()
{
    WaitViewUtil* wait = overlay_;
    if (!wait)
        return;
    if (isWaiting())
        wait->end();
    // A later wait of another screen that took the overlay over as it stood
    // gets the whole window back too.
    if (!frame_.isNull() && wait->frame() == frame_)
        if (UIView* area = wait->superview())
            wait->setFrame(area->bounds());
    overlay_.clear();
    frame_ = QRectF();
}

bool ScreenWait::isWaiting() const
{
    return overlay_ && overlay_->isShowing() && overlay_->startCount() == start_;
}
