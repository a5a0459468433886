/*
 * Interface of a photo picker that stays the single owner of the choice while several views edit
 * it. The controller acts as data source and delegate for the grid and as delegate for the grid
 * cells, the album list, the preview browser and the camera picker, so their events arrive at one
 * object. Settings and the selection are plain stored values. The preview browser holds no
 * selection: it reads ticks through assetIsSelected, reads the limit from
 * maximumNumberOfSelection, and reports changes back through the photoBrowserDid... callbacks.
 */
#pragma once

#include "device/ALAssetsLibrary.h"
#include "photos/QMAssets.h"
#include "photos/QMAssetsGroupsView.h"
#include "photos/QMAssetsViewCell.h"
#include "photos/QMPhotoBrowser.h"
#include "ui/UICollectionView.h"
#include "ui/UIImagePickerController.h"
#include "ui/UIViewController.h"
#include "ui/WeakDelegate.h"

#include <QList>
#include <QPointer>

// The delegate below names the controller before its definition, and the button and label are used
// here only through pointers, so declarations are enough and their headers stay out of this one.
class QMImagePickerController;
class UIButton;
class UILabel;

// The callbacks are virtual but not pure, so an implementer overrides just the ones it needs. The
// picker comes as the first argument, which lets one object serve several pickers and tell them
// apart.
class QMImagePickerControllerDelegate {
public:
    virtual ~QMImagePickerControllerDelegate() = default;
    // The selection in the order it was made, and whether "原图" is on.
    virtual void imagePickerController(QMImagePickerController* picker, const QList<QMAssets>& assets, bool isSource);
    virtual void imagePickerControllerDidCancel(QMImagePickerController* picker);
};

// Forwards the raw type number to the library's own mapping, so the picker keeps no second table.
// The result is optional: callers must be ready for a type that yields no filter.
inline std::optional<ALAssetsFilter> ALAssetsFilterFromQMImagePickerControllerFilterType(unsigned filterType)
{
    return assetsFilterFromType(filterType);
}

// The multi-photo picker of record writing: the shown album's grid (camera
// first), an album drop-down under the title, a preview browser, the "原图"
// switch and "下一步(n)". The delegate gets the selection and dismisses the
// picker; the picker never dismisses itself.
class QMImagePickerController final : public UIViewController,
                                      public UICollectionViewDataSource,
                                      public UICollectionViewDelegateFlowLayout,
                                      public QMAssetsGroupsViewDelegate,
                                      public QMAssetsViewCellDelegate,
                                      public QMPhotoBrowserDelegate,
                                      public UIImagePickerControllerDelegate {
    Q_OBJECT
public:
    explicit QMImagePickerController(QObject* parent = nullptr);
    ~QMImagePickerController() override;

    QMImagePickerControllerDelegate* delegate() const;
    void setDelegate(QMImagePickerControllerDelegate* delegate);
    unsigned filterType() const { return filterType_; }
    // Stores the number and nothing more; an album that is already loaded is not filtered again by
    // this call.
    void setFilterType(unsigned filterType) { filterType_ = filterType; }
    // In this picker a maximum of 0 is reached on every path (nothing can be
    // added), unlike the chat picker's grid, where 0 means no limit.
    unsigned maximumNumberOfSelection() const { return maximum_; }
    // Does not trim an existing selection. The browser tests size >= maximum, so with 10 photos
    // chosen and the maximum lowered to 9, new ticks are refused until the size has dropped to 8,
    // while unticking still works.
    void setMaximumNumberOfSelection(unsigned maximum) { maximum_ = maximum; }
    unsigned minimumNumberOfSelection() const { return minimum_; }
    void setMinimumNumberOfSelection(unsigned minimum) { minimum_ = minimum; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows);
    // Returned by value: changing the returned list leaves the picker's selection as it was. To
    // change it, pass a list to the setter or go through the add and remove methods.
    QList<QMAssets> selectedAssetArray() const { return selectedAssets_; }
    // Replaces the whole selection as given, without checking it for duplicates or against the
    // maximum and without refreshing a view. An open browser picks up the new state only at its
    // next updateStatus.
    void setSelectedAssetArray(const QList<QMAssets>& assets) { selectedAssets_ = assets; }
    QList<int> groupTypes() const { return groupTypes_; }
    void setGroupTypes(const QList<int>& types) { groupTypes_ = types; }

    ALAssetsLibrary* assetsLibrary();
    ALAssetsGroupRef selectAssetsGroup() const { return selectAssetsGroup_; }
    QList<ALAsset> assetsArray() const { return assetsArray_; }
    int numberOfAssets() const { return numberOfAssets_; }
    int numberOfPhotos() const { return numberOfPhotos_; }
    int numberOfVideos() const { return numberOfVideos_; }
    bool showsAssetsGroupSelection() const { return showsAssetsGroupSelection_; }
    void setShowsAssetsGroupSelection(bool shows);

    void setUpProperties();
    void loadAssetsGroups();
    void setSelectAssetsGroup(const ALAssetsGroupRef& group);
    void loadAllAssetsForGroups();
    void addAssetsObject(const QUrl& assetURL);
    void removeAssetsObject(const QUrl& assetURL);
    // The asset URL is the identity of a photo here. The preview browser calls this for the page
    // it shows to set its check button, so the answer has to reflect an add or remove as soon as
    // that callback has returned.
    bool assetIsSelected(const QUrl& assetURL) const;
    bool validateMaximumNumberOfSelections(int count) const;
    void resetFinishFrame();
    void assetsGroupDidSelected();
    void assetsGroupsDidDeselected();
    void selectOriginImage();
    void previewPhotoesSelected();
    void finishPhotoDidSelected();
    void cancelEventDidTouched();
    void showAssetsGroupView();
    void hideAssetsGroupView();
    void browerPhotoes(const QList<ALAsset>& assets, int page);
    void passSelectedAssets();

    // "最多选择%lu张照片" with the maximum.
    static QString limitMessage(unsigned maximum);
    // These messages are plain character constants, so no QString is built during static
    // initialisation. The text is not ASCII and has to be converted as UTF-8 when shown.
    static constexpr const char* kUnreadableMessage = "所选照片无法读取";
    static constexpr const char* kSaveFailedMessage = "照片保存失败";

    // Views (made on first use).
    UIButton* titleButton();
    UILabel* titleLabel();
    UIButton* arrowImageView();
    QMAssetsGroupsView* assetsGroupsView();
    // Read from a QPointer, so null comes back both before the overlay exists and after it has
    // been destroyed. Check the result before use.
    UIView* overlayView() const { return overlayView_; }
    UIButton* touchButton() const;
    // This getter and those after it return raw members that start as null, so a caller that runs
    // before the views are built gets null.
    UIView* toolbar() const { return toolbar_; }
    UIButton* selectButton() const { return selectButton_; }
    UIButton* finishButton() const { return finishButton_; }
    UILabel* finishLabel() const { return finishLabel_; }
    UIButton* previewButton() const { return previewButton_; }
    UICollectionView* collectionView() const { return collectionView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Grid.
    int numberOfItemsInSection(UICollectionView* collectionView, int section) override;
    UICollectionViewCell* cellForItemAtIndexPath(UICollectionView* collectionView,
                                                 const IndexPath& indexPath) override;
    UICollectionReusableView* viewForSupplementaryElementOfKind(UICollectionView* collectionView,
                                                                const QString& kind,
                                                                const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    QString footerText() const;

    // Companions.
    void startPhotoAssetsViewCell(QMAssetsViewCell* cell) override;
    void didSelectItemAssetsViewCell(QMAssetsViewCell* cell) override;
    void didDeselectItemAssetsViewCell(QMAssetsViewCell* cell) override;
    void assetsGroupsViewDidCancel(QMAssetsGroupsView* groupsView) override;
    void assetsGroupsView(QMAssetsGroupsView* groupsView, const ALAssetsGroupRef& group) override;
    // The index counts pages in the browser's own list, not in the shown album: a browser opened
    // on three photos reports 0 to 2 wherever they stand in the album. The call comes before the
    // browser flips its check button, so that button still shows the old state.
    void photoBrowserDidSelectAtIndex(QMPhotoBrowser* browser, int index) override;
    // The index has the same meaning as for selecting. The browser applies no limit check in this
    // direction, so a removal arrives even when the selection is full.
    void photoBrowserDidDeselectAtIndex(QMPhotoBrowser* browser, int index) override;
    // Shares its name with the callback in QMImagePickerControllerDelegate but runs the other way:
    // here this controller is the receiver, called by the system picker with one picture's info.
    void imagePickerController(UIImagePickerController* picker, const UIImagePickerInfo& info) override;

private:
    void buildGrid();
    void buildToolbar();
    void relayoutTitle();
    void showPrompt(const QString& message);

    WeakDelegate<QMImagePickerControllerDelegate> delegate_;
    unsigned filterType_ = 0;
    // Starts at 0, so a host has to set a maximum before the browser lets a photo be ticked: with
    // an empty selection its test 0 >= 0 already refuses.
    unsigned maximum_ = 0;
    unsigned minimum_ = 0;
    bool allowsMultipleSelection_ = false;
    bool showsCancelButton_ = false;
    // A list rather than a set, because the order of picking is part of the result handed to the
    // delegate.
    QList<QMAssets> selectedAssets_;
    QList<int> groupTypes_;

    ALAssetsLibrary* assetsLibrary_ = nullptr;
    ALAssetsGroupRef selectAssetsGroup_;
    QList<ALAsset> assetsArray_;
    int numberOfAssets_ = 0;
    int numberOfPhotos_ = 0;
    int numberOfVideos_ = 0;
    bool showsAssetsGroupSelection_ = false;

    UIButton* titleButton_ = nullptr;
    UILabel* titleLabel_ = nullptr;
    UIButton* arrowImageView_ = nullptr;
    QMAssetsGroupsView* assetsGroupsView_ = nullptr;
    // Held by QPointer, unlike the raw view pointers around them: these two become null by
    // themselves when the view is destroyed, so no dangling pointer is left after the overlay goes
    // away.
    QPointer<UIView> overlayView_;
    QPointer<UIButton> touchButton_;
    UIView* toolbar_ = nullptr;
    UIButton* selectButton_ = nullptr;
    UIButton* finishButton_ = nullptr;
    UILabel* finishLabel_ = nullptr;
    UIButton* previewButton_ = nullptr;
    UICollectionView* collectionView_ = nullptr;
};
