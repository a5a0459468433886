#pragma once

#include "ui/RefreshComponent.h"

// The base of the load-more footers: a strip below the content of its scroll
// view (the scroll view's bottom inset grows by its height while it is shown).
// Besides idle and refreshing it has a no-more-data state, in which it says
// so and never starts; resetNoMoreData() makes it idle again. A hidden footer
// takes no room and never starts. While the list it ends is empty the footer
// stays hidden whatever its owner set, and shows again as its owner left it
// once the list has rows.
class RefreshFooter : public RefreshComponent {
    Q_OBJECT
public:
    static constexpr double kHeight = 44;

    ~RefreshFooter() override;

    void beginRefreshing() override;
    // Ends refreshing and moves to the no-more-data state.
    void endRefreshingWithNoMoreData();
    // Moves to the no-more-data state (also while idle).
    void noticeNoMoreData();
    // Back to idle from the no-more-data state.
    void resetNoMoreData();
    bool isNoMoreData() const;

    void setVisible(bool visible) override;
    // Told by the footer's list (UITableView) whenever its rows change.
    void setListEmpty(bool empty);
    bool isListEmpty() const;

protected:
    RefreshFooter(QObject* target, Action action);

    void placeInScrollView() override;
    void attached() override;
    void detaching() override;
    // True when the footer's whole height is within the scroll view's bounds,
    // above the room the scroll view keeps below it (its own bottom inset).
    bool isFullyInView() const;
    // True when the content is taller than what the scroll view shows.
    bool contentFillsView() const;

private:
    // Shows or hides the footer as its owner and its list say.
    void applyVisibility();

    bool shownByOwner_ = true;
    bool listEmpty_ = false;
};
