#pragma once

#include "shell/ZQBaseViewController.h"
#include "toolkit/bars/WJSegmentedControl.h"
#include "ui/UICollectionView.h"
#include "ui/UICollectionViewDataSource.h"
#include "ui/UICollectionViewDelegate.h"

#include <QPointer>
#include <QVariantList>

class UICollectionView;
class WJSegmentedControl;

// The honour titles of one user (`ID`; unset for the signed-in user, then
// titled "我的称号"), grouped by year in a three-column grid, with a segment
// bar between the praising titles ("棒棒哒", `iSelectIndex` 0) and the
// teasing ones ("羞羞哒", 1). Each segment change asks again; only the
// latest answer is shown, and it replaces the whole grid. Registered under
// its resource name "ZQTitleMyViewController"; the opener's title stays.
class ZQTitleMyViewController final : public ZQBaseViewController,
                                      public UICollectionViewDataSource,
                                      public UICollectionViewDelegateFlowLayout {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQTitleMyViewController";
    static constexpr const char* kCellIdentifier = "titleMyCell";
    static constexpr const char* kHeaderIdentifier = "collectionHeaderView";
    static constexpr double kSegmentTop = 64;
    static constexpr double kSegmentHeight = 40;
    static constexpr double kItemHeight = 150;
    static constexpr double kHeaderHeight = 35;

    explicit ZQTitleMyViewController(QObject* parent = nullptr);
    ~ZQTitleMyViewController() override;

    QString ID;
    qint64 iSelectIndex = 0;

    WJSegmentedControl* iSegmentControl() const { return iSegmentControl_; }
    UICollectionView* iCollectionView() const { return iCollectionView_; }
    // The year groups of the last answer (ZQGetHonorListListRequest records).
    const QVariantList& iAllArray() const { return iAllArray_; }

    void buildSegMent();
    void getHonorList();
    void dataInit(const QVariantList& groups);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfSectionsInCollectionView(UICollectionView* collectionView) override;
    int numberOfItemsInSection(UICollectionView* collectionView, int section) override;
    UICollectionViewCell* cellForItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    UICollectionReusableView* viewForSupplementaryElementOfKind(UICollectionView* collectionView, const QString& kind,
                                                               const IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                  const IndexPath& indexPath) override;
    double minimumLineSpacingForSectionAtIndex(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                               int section) override;
    double minimumInteritemSpacingForSectionAtIndex(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                                    int section) override;
    QSizeF referenceSizeForHeaderInSection(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                           int section) override;

private:
    QVariantList titlesOf(int section) const;

    QPointer<WJSegmentedControl> iSegmentControl_;
    QPointer<UICollectionView> iCollectionView_;
    QVariantList iAllArray_;
    quint64 serial_ = 0;
};
