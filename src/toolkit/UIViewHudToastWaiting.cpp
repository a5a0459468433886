/*
 * Starts and ends the one shared wait view, whichever view is passed.
 */
#include "toolkit/UIViewHudToastWaiting.h"

#include "toolkit/WaitViewUtil.h"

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
