#pragma once

#include "im/composer/KRVUIScrollView.h"

#include <QVariantList>

class UIControl;
class UIGestureRecognizer;
class UIPageControl;

// A self-contained picture pager: one picture per dictionary of `items`
// (its address under `imageKey`), a double tap zooms, a single tap removes
// the pager. Its page control follows the pages but is not shown unless the
// owner adds it.
class UIImageScrollView final : public KRVUIScrollView {
    Q_OBJECT
public:
    explicit UIImageScrollView(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~UIImageScrollView() override;

    QVariantList items() const { return items_; }
    void setItems(const QVariantList& items) { items_ = items; }
    QString imageKey() const { return imageKey_; }
    void setImageKey(const QString& key) { imageKey_ = key; }
    UIPageControl* pageControl() const { return pageControl_; }

    int scrollViewItems(KRVUIScrollView* scrollView) override;
    UIView* scrollView(KRVUIScrollView* scrollView, int index, UIView* reusingView) override;

    void close(UIGestureRecognizer* recognizer);
    void doubleClick(UIGestureRecognizer* recognizer);
    void pageControlClicked(UIControl* sender);
    void pageChange();
    void savePhoto();

private:
    void setUp();

    QVariantList items_;
    QString imageKey_;
    UIPageControl* pageControl_ = nullptr;
};
