#pragma once

#include "device/ALAssetsLibrary.h"
#include "ui/UICollectionView.h"
#include "ui/UIView.h"
#include "ui/WeakDelegate.h"

#include <QList>
#include <QPointer>

class QMImagePickerController;
class QMPhotoBrowser;
class UIButton;
class UILabel;

class QMPhotoBrowserDelegate {
public:
    virtual ~QMPhotoBrowserDelegate() = default;
    virtual void photoBrowserDidSelectAtIndex(QMPhotoBrowser* browser, int index);
    virtual void photoBrowserDidDeselectAtIndex(QMPhotoBrowser* browser, int index);
};

// The full-screen preview: one photo per page, swiped sideways, a bar with
// the close button, the page number and a check button that asks the picker
// to add or remove the photo shown, under the picker's limit. It keeps no
// choice of its own. While shown it belongs to the key window.
class QMPhotoBrowser final : public UIView, public UICollectionViewDataSource, public UICollectionViewDelegate {
    Q_OBJECT
public:
    explicit QMPhotoBrowser(const QRectF& frame, QWidget* parent = nullptr);
    ~QMPhotoBrowser() override;

    void setDelegate(QMPhotoBrowserDelegate* delegate);
    void setPickerController(QMImagePickerController* picker);
    void setCurrentPage(int page);
    int currentPage() const;
    void setAssetsArray(const QList<ALAsset>& assets);
    QList<ALAsset> assetsArray() const;

    void show(bool animated);
    void hide(bool animated);
    void closePhotoBrower();
    void photoDidChecked();
    void didScrollToPage(int page);
    void updateStatus();
    bool assetIsSelected(const QUrl& assetURL) const;
    void reloadPhotoeData();

    UICollectionView* collectionView() const { return collectionView_; }
    UILabel* numberLabel() const { return numberLabel_; }
    UIButton* checkButton() const { return checkButton_; }
    UIButton* closeButton() const { return closeButton_; }
    UIView* topView() const { return topView_; }

    static constexpr double kAnimationSeconds = 0.3;

    int numberOfItemsInSection(UICollectionView* collectionView, int section) override;
    UICollectionViewCell* cellForItemAtIndexPath(UICollectionView* collectionView,
                                                 const IndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(UIScrollView* scrollView) override;

private:
    WeakDelegate<QMPhotoBrowserDelegate> delegate_;
    QPointer<QMImagePickerController> picker_;
    QList<ALAsset> assets_;
    bool hasAssets_ = false;
    int currentPage_ = 0;
    UICollectionView* collectionView_ = nullptr;
    UIView* topView_ = nullptr;
    UIButton* closeButton_ = nullptr;
    UILabel* numberLabel_ = nullptr;
    UIButton* checkButton_ = nullptr;
};
