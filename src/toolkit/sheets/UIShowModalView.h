#pragma once

#include "ui/UIGestureRecognizer.h"
#include "ui/UIView.h"

// A dimmed view over the whole application window showing one content view
// above every screen; a tap on the dimmed area (not on the content) closes it.
// At most one overlay is current: each show closes the current one first.
// Views are used on the main thread only; the slot holding the current
// overlay is guarded by one lock.
class UIShowModalView final : public UIView, public UIGestureRecognizerDelegate {
    Q_OBJECT
public:
    // Shows `contentView` centred on a new overlay; answers the overlay.
    static UIShowModalView* showModelView(UIView* contentView);
    // The same, but the content keeps its frame.
    static UIShowModalView* showModelViewFixed(UIView* contentView);
    // Starts closing the current overlay, if any, and empties the slot.
    // Callable at any time.
    static void hideContentView();
    // The current overlay brought to the front, or a new one put on the
    // application's front window and made current.
    static UIShowModalView* sharedModalView();

    // Leaves the window once a 0.5 s animation has finished; the content goes with it.
    void tappedCancel();

    // Only touches on the dimmed area itself reach the tap that closes.
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, const UITouch& touch) override;

private:
    explicit UIShowModalView(const QRectF& frame);
    static UIShowModalView* show(UIView* contentView, bool centred);
};
