#pragma once

#include "im/composer/KRVUIScrollView.h"
#include "ui/UIViewController.h"

#include <QVariantList>

class KRVUIScrollCellView;
class UIControl;
class UIImage;
class UIGestureRecognizer;
class UILabel;
class UIPageControl;

// The full-screen picture browser: one picture per dictionary of `items`
// (its address under `imageKey`) on black, swiped page by page, titled
// "<page>/<count>". A double tap zooms to five times and back, a single tap
// (once the double-tap window passed) closes the screen.
class KRVUIImageScrollViewController : public UIViewController, public KRVUIScrollViewDataSource {
    Q_OBJECT
public:
    explicit KRVUIImageScrollViewController(QObject* parent = nullptr);
    ~KRVUIImageScrollViewController() override;

    QVariantList items() const { return items_; }
    void setItems(const QVariantList& items) { items_ = items; }
    QString imageKey() const { return imageKey_; }
    void setImageKey(const QString& key) { imageKey_ = key; }
    // The page shown first; afterwards the page shown.
    int currentIndex() const { return currentIndex_; }
    void setCurrentIndex(int index) { currentIndex_ = index; }
    KRVUIScrollView* scrollView() const { return scrollView_; }
    UIPageControl* pageControl() const { return pageControl_; }
    UILabel* titleLabel() const { return titleLabel_; }
    double prevRateY() const { return prevRateY_; }
    // The page view shown now (null before the view loads).
    KRVUIScrollCellView* currentPage() const;

    void viewDidLoad() override;
    void initTitle(const QString& title);
    void setNavTitle(const QString& title);

    int scrollViewItems(KRVUIScrollView* scrollView) override;
    UIView* scrollView(KRVUIScrollView* scrollView, int index, UIView* reusingView) override;

    void pageChange();
    void pageControlClicked(UIControl* sender);
    void doubleClick(UIGestureRecognizer* recognizer);
    void close(UIGestureRecognizer* recognizer);
    virtual void longClick(UIGestureRecognizer* recognizer);
    void backClick();

protected:
    // What a page does once its picture arrived (also without one).
    virtual void imageArrived(KRVUIScrollCellView* page, const UIImage& image);
    QString pageTitle() const;

private:
    void setUp();

    QVariantList items_;
    UILabel* titleLabel_ = nullptr;
    QString imageKey_;
    KRVUIScrollView* scrollView_ = nullptr;
    int currentIndex_ = 0;
    UIPageControl* pageControl_ = nullptr;
    double prevRateY_ = 0;
};
