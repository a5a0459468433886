/*
 * Both functions ignore their view argument and drive the shared overlay, blocking the caller
 * until the step has run.
 */
#include "toolkit/waits/UIViewHudToastWaiting.h"

#include "toolkit/waits/WaitViewUtil.h"

namespace UIViewHudToast {

void startWaiting(UIView*)
{
    WaitViewUtil::sharedWaitView()->start();
}

void endWaiting(UIView*)
{
    WaitViewUtil::sharedWaitView()->end();
}

} // namespace UIViewHudToast
