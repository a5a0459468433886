#pragma once

#include <QPointer>
#include <QRectF>

class UIView;
class WaitViewUtil;

// One screen's wait on the application's shared wait overlay. The overlay
// takes every touch under it; started below a bar (a search bar), it leaves
// that bar and the navigation bar free, so a slow request can be cancelled or
// its screen left. The overlay is shared by every screen: end() hides it only
// while it still shows the wait this object started, so no later wait of
// another screen is cut short, and gives it back the whole window that every
// other wait expects. A screen ends its wait when it goes away; destroying
// the object ends a wait it still holds. Main thread.
class ScreenWait final {
public:
    ScreenWait() = default;
    ~ScreenWait();
    ScreenWait(const ScreenWait&) = delete;
    ScreenWait& operator=(const ScreenWait&) = delete;

    // Shows the overlay with "加载中..." from the bottom of `bar` to the
    // bottom of the window; over the whole window without a bar.
    void startBelow(UIView* bar);
    // Ends this object's wait, if the overlay still shows it; a no-op else.
    void end();
    // Whether the overlay shows the wait this object started.
    bool isWaiting() const;

private:
    QPointer<WaitViewUtil> overlay_;
    quint64 start_ = 0;
    // The frame this object gave the overlay; empty when it kept the whole window.
    QRectF frame_;
};
