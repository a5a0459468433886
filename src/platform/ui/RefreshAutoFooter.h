#pragma once

#include "ui/RefreshFooter.h"

// The load-more footer that starts by itself: when the end of the list comes
// into view (the whole footer is shown), or when the user pushes a list that
// is shorter than the screen upwards and lets go. It starts once; while it is
// refreshing, in its no-more-data state or hidden it does not start again, and
// after refreshing it starts again only when the end comes into view anew or
// the user drags on further.
class RefreshAutoFooter final : public RefreshFooter {
    Q_OBJECT
public:
    RefreshAutoFooter(QObject* target, Action action);
    ~RefreshAutoFooter() override;

protected:
    void scrollViewOffsetChanged() override;
    void scrollViewDraggingEnded() override;
    void attached() override;

private:
    bool wasInView_ = false;
};
