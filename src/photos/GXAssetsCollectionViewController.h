/*
 * Declares the grid of one album and the delegate that hears about its ticks. The owner supplies
 * the picker, the delegate, the limits and the filter type, then the album, whose items are read
 * at once. The selection itself belongs to the picker, so the grid needs one for its limits to
 * count anything. The limit setters only store their values; the checks read them at the next tick
 * or when the grid appears.
 */
#pragma once

#include "device/ALAssetsLibrary.h"
#include "ui/UICollectionViewController.h"
#include "ui/WeakDelegate.h"

#include <QList>
#include <QPointer>

class GXAssetsCollectionViewController;
class GXImagePickerController;
class UIButton;

// Hears of single ticks and unticks as they happen, and of the finished selection when done()
// runs. The tick reports come after the grid has updated its own done button.
class GXAssetsCollectionViewControllerDelegate {
public:
    virtual ~GXAssetsCollectionViewControllerDelegate() = default;
    virtual void assetsCollectionViewControllerDidSelectAsset(GXAssetsCollectionViewController* grid,
                                                              const ALAsset& asset);
    virtual void assetsCollectionViewControllerDidDeselectAsset(GXAssetsCollectionViewController* grid,
                                                                const ALAsset& asset);
    virtual void assetsCollectionViewControllerDidFinishSelection(GXAssetsCollectionViewController* grid);
};

// The chat picker's grid of one album. Ticks are counted in the picker's
// selection (all albums together); "确定" hands the decision back to the
// picker, "取消" only returns to the album list.
class GXAssetsCollectionViewController final : public UICollectionViewController,
                                               public UICollectionViewDelegateFlowLayout {
    Q_OBJECT
public:
    explicit GXAssetsCollectionViewController(UICollectionViewLayout* layout, QObject* parent = nullptr);
    ~GXAssetsCollectionViewController() override;

    // Without a picker the selected count is 0, so each tick is checked as if it were the first.
    void setImagePickerController(GXImagePickerController* picker);
    GXAssetsCollectionViewControllerDelegate* delegate() const;
    void setDelegate(GXAssetsCollectionViewControllerDelegate* delegate);
    unsigned filterType() const { return filterType_; }
    // Best set before setAssetsGroup(), which uses it to choose the items it reads.
    void setFilterType(unsigned filterType);
    bool allowsMultipleSelection();
    void setAllowsMultipleSelection(bool allows);
    // Here a maximum below the effective minimum (0 included) means no upper limit.
    unsigned minimumNumberOfSelection() const { return minimum_; }
    // 0 is treated as 1 by the checks, though the getter still returns 0.
    void setMinimumNumberOfSelection(unsigned minimum) { minimum_ = minimum; }
    unsigned maximumNumberOfSelection() const { return maximum_; }
    void setMaximumNumberOfSelection(unsigned maximum) { maximum_ = maximum; }
    // Takes a snapshot: later changes to the album show only after another call.
    void setAssetsGroup(const ALAssetsGroupRef& group);
    ALAssetsGroupRef assetsGroup() const { return group_; }
    QList<ALAsset> assets() const { return assets_; }
    int numberOfPhotos() const { return numberOfPhotos_; }
    int numberOfVideos() const { return numberOfVideos_; }

    void selectAssetHavingURL(const QUrl& assetURL);
    // For finishing, this checks both limits; the next one checks the upper limit alone and guards
    // each new tick.
    bool validateNumberOfSelections(int count) const;
    bool validateMaximumNumberOfSelections(int count) const;
    void done();
    void cancel();
    // Null when the filter type is not 0, 1 or 2.
    QString footerText() const;
    // Null while multiple selection is off.
    UIButton* doneButton() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    int numberOfItemsInSection(UICollectionView* collectionView, int section) override;
    UICollectionViewCell* cellForItemAtIndexPath(UICollectionView* collectionView,
                                                 const IndexPath& indexPath) override;
    UICollectionReusableView* viewForSupplementaryElementOfKind(UICollectionView* collectionView,
                                                                const QString& kind,
                                                                const IndexPath& indexPath) override;
    bool shouldSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    void didDeselectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                  const IndexPath& indexPath) override;
    QMarginsF insetForSectionAtIndex(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                     int section) override;
    QSizeF referenceSizeForFooterInSection(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                           int section) override;

    static constexpr double kItemSide = 77.5;

private:
    int selectedCount() const;
    void scrollToEnd();
    void setDoneEnabled(bool enabled);

    // Turns null by itself when the picker is destroyed, and selectedCount() then gives 0.
    QPointer<GXImagePickerController> picker_;
    WeakDelegate<GXAssetsCollectionViewControllerDelegate> delegate_;
    ALAssetsGroupRef group_;
    // 0 shows photos and videos, 1 photos and 2 videos, as the footer texts have it.
    unsigned filterType_ = 0;
    unsigned minimum_ = 0;
    unsigned maximum_ = 0;
    // Index paths refer straight to this list, so it must be replaced together with a reload of
    // the grid.
    QList<ALAsset> assets_;
    // Both totals are counted whatever the filter type, so they may add up to more than the items
    // shown.
    int numberOfPhotos_ = 0;
    int numberOfVideos_ = 0;
    // A guarded pointer, because the button sits in a bar item and may be destroyed from outside
    // this class.
    QPointer<UIButton> doneButton_;
};
