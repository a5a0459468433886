/*
 * Keeps a 44 point strip below the content and pairs its visibility with the scroll view's bottom
 * inset. The owner's wish and the list's emptiness meet in applyVisibility(), which adds or takes
 * back the inset only when the footer really changes between hidden and shown. attached() adds it
 * for a footer that is not hidden when it joins a scroll view, and the base takes it back on
 * leaving.
 */
#include "ui/RefreshFooter.h"

#include "ui/UIScrollView.h"

RefreshFooter::RefreshFooter(QObject* target, Action action) : RefreshComponent(target, std::move(action), kHeight)
{
    setTitle(QStringLiteral("正在加载更多的数据..."), State::Refreshing);
    setTitle(QStringLiteral("已经全部加载完毕"), State::NoMoreData);
}

RefreshFooter::~RefreshFooter() = default;

void RefreshFooter::beginRefreshing()
{
    if (state() == State::NoMoreData || isHidden())
        return;
    RefreshComponent::beginRefreshing();
}

void RefreshFooter::endRefreshingWithNoMoreData() { noticeNoMoreData(); }

// During a refresh this also stops the spinner, and an action still waiting for its turn is
// dropped because the state is no longer Refreshing.
void RefreshFooter::noticeNoMoreData() { setState(State::NoMoreData); }

void RefreshFooter::resetNoMoreData()
{
    if (state() == State::NoMoreData)
        setState(State::Idle);
}

bool RefreshFooter::isNoMoreData() const { return state() == State::NoMoreData; }

void RefreshFooter::setVisible(bool visible)
{
    shownByOwner_ = visible;
    applyVisibility();
}

void RefreshFooter::setListEmpty(bool empty)
{
    if (empty == listEmpty_)
        return;
    listEmpty_ = empty;
    applyVisibility();
}

bool RefreshFooter::isListEmpty() const { return listEmpty_; }

void RefreshFooter::applyVisibility()
{
    const bool wasHidden = isHidden();
    RefreshComponent::setVisible(shownByOwner_ && !listEmpty_);
    if (!scrollView() || wasHidden == isHidden())
        return;
    if (isHidden())
        removeInset(0, kHeight);
    else
        addInset(0, kHeight);
}

void RefreshFooter::placeInScrollView()
{
    if (UIScrollView* sv = scrollView())
        setFrame(QRectF(0, sv->contentSize().height(), sv->bounds().width(), kHeight));
}

void RefreshFooter::attached()
{
    if (!isHidden())
        addInset(0, kHeight);
    // Its list says at its next layout whether it is empty.
    if (UIScrollView* sv = scrollView())
        sv->setNeedsLayout();
}

void RefreshFooter::detaching()
{
    if (isRefreshing())
        RefreshComponent::setState(State::Idle);
}

bool RefreshFooter::isFullyInView() const
{
    UIScrollView* sv = scrollView();
    if (!sv)
        return false;
    // The room kept below the footer (a translucent tab bar over the list's
    // foot) hides what lies in it: the footer shows only above that room.
    QRectF visible = sv->bounds();
    // originalInset() leaves out the footer's own 44 points. With visible bounds from 400 to 1000
    // and an own inset of 50, the limit is 950, so a footer from 906 to 950 counts as in view.
    visible.setBottom(visible.bottom() - qMax(0.0, originalInset().bottom()));
    return frame().bottom() <= visible.bottom() + 0.5 && frame().top() >= visible.top() - 0.5;
}

bool RefreshFooter::contentFillsView() const
{
    UIScrollView* sv = scrollView();
    return sv && originalInset().top() + sv->contentSize().height() > sv->bounds().height();
}
