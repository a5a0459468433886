/*
 * Declares the picker and the interface through which it answers its opener. The opener sets the
 * delegate, filter, selection mode and limits before showing it. Filter, mode and limits are
 * handed to a grid when an album is opened, so later changes reach only grids opened after them.
 * The picker is itself the delegate of its grids and of its alert. Ticks are kept as addresses and
 * turned back into items when a grid finishes.
 */
#pragma once

#include "device/ALAssetsLibrary.h"
#include "photos/GXAssetsCollectionViewController.h"
#include "ui/UIAlertView.h"
#include "ui/UITableViewController.h"
#include "ui/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <memory>

class AssetLookups;
class GXImagePickerController;

// The picker does not own its delegate, so the implementer needs another owner, as
// AlbumListAnswers has in the picker it is parented to.
class GXImagePickerControllerDelegate {
public:
    virtual ~GXImagePickerControllerDelegate() = default;
    // Single selection: the item just tapped.
    virtual void imagePickerController(GXImagePickerController* picker, const ALAsset& asset);
    // Multiple selection: the items found for the selection, each once.
    virtual void imagePickerController(GXImagePickerController* picker, const QList<ALAsset>& assets);
    // Called before the picker leaves the navigation stack.
    virtual void imagePickerControllerDidCancel(GXImagePickerController* picker);
};

inline std::optional<ALAssetsFilter> ALAssetsFilterFromGXImagePickerControllerFilterType(unsigned filterType)
{
    return assetsFilterFromType(filterType);
}

// The chat photo picker: the library's albums as a list; each opens a grid
// where items are ticked under one shared limit. The delegate gets the ticked
// items in one call and dismisses the picker.
class GXImagePickerController final : public UITableViewController,
                                      public GXAssetsCollectionViewControllerDelegate,
                                      public UIAlertViewDelegate {
    Q_OBJECT
public:
    // The table is always plain, whatever style is asked for.
    explicit GXImagePickerController(QObject* parent = nullptr);
    ~GXImagePickerController() override;

    GXImagePickerControllerDelegate* delegate() const;
    // Null is allowed: the picker checks for a delegate before each answer and drops the answer if
    // there is none.
    void setDelegate(GXImagePickerControllerDelegate* delegate);
    QList<int> groupTypes() const { return groupTypes_; }
    // Takes effect at the next load, which viewWillAppear starts; groups already listed stay until
    // then.
    void setGroupTypes(const QList<int>& types) { groupTypes_ = types; }
    unsigned filterType() const { return filterType_; }
    // Used both for loading the groups and for the grids, so set it before the picker appears to
    // keep the two in step.
    void setFilterType(unsigned filterType) { filterType_ = filterType; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    unsigned minimumNumberOfSelection() const { return minimum_; }
    void setMinimumNumberOfSelection(unsigned minimum) { minimum_ = minimum; }
    // Below the effective minimum (0 included): no upper limit.
    unsigned maximumNumberOfSelection() const { return maximum_; }
    void setMaximumNumberOfSelection(unsigned maximum) { maximum_ = maximum; }
    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows);
    ALAssetsLibrary* assetsLibrary() const { return assetsLibrary_; }
    QList<ALAssetsGroupRef> assetsGroups() const { return assetsGroups_; }
    // Stays empty with single selection, where the tapped item is passed on without being stored.
    QList<QUrl> selectedAssetURLs() const { return selectedAssetURLs_; }
    UIAlertView* alter() const { return alter_.data(); }

    void loadAssetsGroupsWithTypes(const QList<int>& types, const std::function<void(const QList<ALAssetsGroupRef>&)>& completion);
    void passSelectedAssetsToDelegate();
    void cancel();

    static constexpr int kAlertTag = 100;
    // Fits the cell's thumbnail: it starts at 4 and is 74 high, so it ends at 78 and leaves 8
    // points below.
    static constexpr double kRowHeight = 86;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    void assetsCollectionViewControllerDidSelectAsset(GXAssetsCollectionViewController* grid,
                                                      const ALAsset& asset) override;
    void assetsCollectionViewControllerDidDeselectAsset(GXAssetsCollectionViewController* grid,
                                                        const ALAsset& asset) override;
    void assetsCollectionViewControllerDidFinishSelection(GXAssetsCollectionViewController* grid) override;
    void alertView(UIAlertView* alertView, int buttonIndex) override;

private:
    void showAccessAlert();
    // Takes the outcome of a whole batch: the items found, possibly with repeats, and the number
    // of lookups that found none.
    void deliver(const QList<ALAsset>& found, int missing);
    // Takes over one open lookup and must answer it once, whether or not an item turns up.
    void findInPhotoStreams(const QUrl& url, const std::shared_ptr<AssetLookups>& lookups);

    WeakDelegate<GXImagePickerControllerDelegate> delegate_;
    QList<int> groupTypes_;
    unsigned filterType_ = 0;
    bool allowsMultipleSelection_ = false;
    // Both limits are only passed on to the grids; the picker does not check them when it collects
    // ticks.
    unsigned minimum_ = 0;
    unsigned maximum_ = 0;
    bool showsCancelButton_ = true;
    ALAssetsLibrary* assetsLibrary_ = nullptr;
    // The list index is the table row.
    QList<ALAssetsGroupRef> assetsGroups_;
    QList<QUrl> selectedAssetURLs_;
    // Becomes null by itself once the alert is destroyed, so alter() may return null.
    QPointer<UIAlertView> alter_;
    // Set with the first alert and not reset, so it holds for the picker's whole life.
    bool alertShown_ = false;
};
