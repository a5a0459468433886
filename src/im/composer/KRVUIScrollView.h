#pragma once

#include "ui/UIScrollView.h"
#include "ui/WeakDelegate.h"

class KRVUIScrollView;

// Where a pager's pages come from.
class KRVUIScrollViewDataSource {
public:
    virtual ~KRVUIScrollViewDataSource() = default;
    virtual int scrollViewItems(KRVUIScrollView* scrollView) = 0;
    // The page view for `index`: `reusingView` (the view now in the page's
    // container, or null) set up for the index, or a new view. Index -1
    // asks for the view of an empty pager.
    virtual UIView* scrollView(KRVUIScrollView* scrollView, int index, UIView* reusingView) = 0;
};

// A horizontal pager that keeps three page containers (previous, current,
// next) and fills them from its data source when the current page changes.
// As its own scroll-view delegate it follows the user's swipes and posts
// kPageChange (the new index as the object) for each page change they make.
class KRVUIScrollView : public UIScrollView, public UIScrollViewDelegate, public KRVUIScrollViewDataSource {
    Q_OBJECT
public:
    static constexpr const char* kPageChange = "UIScrollViewPageChange";

    explicit KRVUIScrollView(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~KRVUIScrollView() override;

    KRVUIScrollViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(KRVUIScrollViewDataSource* dataSource) { dataSource_.set(dataSource); }
    int currentIndex() const { return currentIndex_; }
    void setCurrentIndex(int index) { currentIndex_ = index; }
    int itemCount() const { return itemCount_; }
    UIView* currentItem() const { return currentItem_; }
    UIView* prevItem() const { return prevItem_; }
    UIView* nextItem() const { return nextItem_; }

    // Drops every page view, asks the data source again and shows page 0.
    void reloadData();
    // Shows page `index` at once; an index outside the pages makes the
    // current index -1 and moves nothing.
    void changeCurrentIndex(int index);

    // The data source's answers (a pager that is its own source overrides them).
    int scrollViewItems(KRVUIScrollView* scrollView) override;
    UIView* scrollView(KRVUIScrollView* scrollView, int index, UIView* reusingView) override;

    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void layoutSubviews() override;

protected:
    void initItems();
    void loadViews();
    void loadItemAtIndex(int index, UIView* containerView);

private:
    WeakDelegate<KRVUIScrollViewDataSource> dataSource_;
    int currentIndex_ = 0;
    int itemCount_ = 0;
    UIView* currentItem_ = nullptr;
    UIView* prevItem_ = nullptr;
    UIView* nextItem_ = nullptr;
    int prevIndex_ = -2;
};
