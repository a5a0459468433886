#pragma once

class UIView;

// The wait overlay from any view (the view as first argument; the overlay
// is the application's one whatever the view).
namespace UIViewHudToast {

// WaitViewUtil::sharedWaitView(), then its start step.
void startWaiting(UIView* view);
// WaitViewUtil::sharedWaitView(), then its end step.
void endWaiting(UIView* view);

} // namespace UIViewHudToast
