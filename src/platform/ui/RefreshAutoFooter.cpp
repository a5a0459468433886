/*
 * Starts a refresh once the footer scrolls fully into view below content that fills the view; with
 * shorter content it waits for an upward drag to end.
 */
#include "ui/RefreshAutoFooter.h"

#include "ui/UIScrollView.h"

RefreshAutoFooter::RefreshAutoFooter(QObject* target, Action action) : RefreshFooter(target, std::move(action))
{
    setTitle(QStringLiteral("上拉加载更多"), State::Idle);
}

RefreshAutoFooter::~RefreshAutoFooter() = default;

void RefreshAutoFooter::attached()
{
    RefreshFooter::attached();
    wasInView_ = isFullyInView();
}

void RefreshAutoFooter::scrollViewOffsetChanged()
{
    UIScrollView* sv = scrollView();
    if (!sv)
        return;
    if (frame().width() != sv->bounds().width())
        placeInScrollView();
    const bool inView = isFullyInView();
    const bool cameIntoView = inView && !wasInView_;
    // Recorded before the early return below, so a footer that came into view while refreshing or
    // hidden doesn't count as newly arrived once it is idle again.
    wasInView_ = inView;
    if (state() != State::Idle || isHidden() || !contentFillsView())
        return;
    if (cameIntoView || (inView && sv->isDragging()))
        beginRefreshing();
}

void RefreshAutoFooter::scrollViewDraggingEnded()
{
    UIScrollView* sv = scrollView();
    if (!sv || state() != State::Idle || isHidden())
        return;
    if (contentFillsView()) {
        if (isFullyInView())
            beginRefreshing();
    } else if (sv->contentOffset().y() > -originalInset().top()) {
        // A short list pushed upwards.
        beginRefreshing();
    }
}
