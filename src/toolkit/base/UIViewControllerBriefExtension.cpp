/*
 * Hands a block to Dispatch with the screen as its context, at once or after a delay; an empty
 * block is ignored.
 */
#include "toolkit/base/UIViewControllerBriefExtension.h"

#include "foundation/Dispatch.h"
#include "ui/UIViewController.h"

#include <QtMath>

namespace UIViewControllerBriefExtension {

void executeUpdateUIOnMainThread(UIViewController* controller, std::function<void()> block)
{
    if (block)
        Dispatch::async(controller, std::move(block));
}

void executeUpdateUIOnMainThread(UIViewController* controller, std::function<void()> block, double delay)
{
    // Seconds become whole milliseconds, so 0.25 gives 250, and a negative delay counts as 0.
    if (block)
        Dispatch::after(qMax(0, qRound(delay * 1000)), controller, std::move(block));
}

void executeDefaultDelayUpdateUIOnMainThread(UIViewController* controller, std::function<void()> block)
{
    executeUpdateUIOnMainThread(controller, std::move(block), 1.0);
}

} // namespace UIViewControllerBriefExtension
