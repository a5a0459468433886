#pragma once

#include "ui/UIButton.h"
#include "ui/UIPageControl.h"
#include "ui/UIScrollView.h"
#include "ui/UIViewController.h"

#include <QPointer>
#include <QSizeF>
#include <QString>

class UIButton;
class UIImageView;
class UIPageControl;

// The welcome guide: four full-screen pictures swiped through, then a blank
// fifth page. Type 0 (at start-up) ends with "loginOrLogout"; any other type
// (opened again from the settings) shows a back button and ends by
// dismissing itself. The guide ends once per showing, however it is left.
class ZQNewFeatureViewController final : public UIViewController, public UIScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPageCount = 5;
    static constexpr int kPictureCount = 4;
    static constexpr double kLeaveIndex = 3.5;

    explicit ZQNewFeatureViewController(QObject* parent = nullptr);
    ~ZQNewFeatureViewController() override;

    qint64 newFeatureType() const { return newFeatureType_; }
    void setNewFeatureType(qint64 type) { newFeatureType_ = type; }
    UIPageControl* pageControl() const;
    UIScrollView* scrollView() const;
    // Null for type 0.
    UIButton* backButton() const;
    // The page views in order (five once loaded).
    QList<UIImageView*> pageViews() const;

    void viewDidLoad() override;
    void setupImageView(UIImageView* imageView);
    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void startBtnClick();

    // The picture of page `number` (1 to 4) on a display mode in pixels.
    static QString guideImageName(int number, const QSizeF& modeSize);

private:
    void addBackButton();

    qint64 newFeatureType_ = 0;
    bool started_ = false;
    QPointer<UIScrollView> scrollView_;
    QPointer<UIPageControl> pageControl_;
    QPointer<UIButton> backButton_;
    QList<QPointer<UIImageView>> pageViews_;
};
