/*
 * Lists the photo library's groups, opens a grid for the tapped one and turns the ticked addresses
 * back into items for the delegate. The groups are loaded again whenever the view is about to
 * appear, and the table reads its rows from that result. Grids report their ticks here, so one
 * selection carries across albums. When a grid finishes, the ticked addresses are looked up in the
 * library, with the photo streams as a second try, and one shared AssetLookups gathers the answers
 * for deliver(). With single selection the tapped item goes straight to the delegate and no lookup
 * is made.
 */
#include "photos/GXImagePickerController.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "photos/AssetLookups.h"
#include "photos/AssetsGroupLoader.h"
#include "photos/GXAssetsCollectionViewLayout.h"
#include "photos/GXImagePickerGroupCell.h"
#include "photos/PickerStrings.h"
#include "toolkit/waits/HudToast.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"

#include <memory>

// Empty rather than pure, so a delegate can leave out the answers that its selection mode does not
// produce.
void GXImagePickerControllerDelegate::imagePickerController(GXImagePickerController*, const ALAsset&) {}
void GXImagePickerControllerDelegate::imagePickerController(GXImagePickerController*, const QList<ALAsset>&) {}
void GXImagePickerControllerDelegate::imagePickerControllerDidCancel(GXImagePickerController*) {}

namespace {

const QString kGroupCellIdentifier = QStringLiteral("GroupCell");

double systemVersionNumber()
{
    return AppConfig::shared().systemVersion().toDouble();
}

} // namespace

GXImagePickerController::GXImagePickerController(QObject* parent)
    : UITableViewController(UITableView::Style::Plain, parent),
      groupTypes_{ALAssetsGroup::TypeSavedPhotos, ALAssetsGroup::TypePhotoStream, ALAssetsGroup::TypeAlbum},
      assetsLibrary_(new ALAssetsLibrary(this))
{
    // The flag is already true by default, but the button exists only once the setter has run.
    setShowsCancelButton(true);
}

GXImagePickerController::~GXImagePickerController() = default;

GXImagePickerControllerDelegate* GXImagePickerController::delegate() const
{
    return delegate_.get();
}

void GXImagePickerController::setDelegate(GXImagePickerControllerDelegate* delegate)
{
    delegate_.set(delegate);
}

// Works at any time: true puts a newly built button in the left slot, false empties the slot.
void GXImagePickerController::setShowsCancelButton(bool shows)
{
    showsCancelButton_ = shows;
    if (!shows) {
        navigationItem()->setLeftBarButtonItem(nullptr);
        return;
    }
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->setFrame(QRectF(0, 0, 50, 50));
    button->setTitle(QStringLiteral("取消"));
    button->setTitleColor(Style::blackColor());
    button->addTarget(this, [this] { cancel(); }, UIControl::TouchUpInside);
    navigationItem()->setLeftBarButtonItem(new UIBarButtonItem(button));
}

void GXImagePickerController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    tableView()->setSeparatorStyle(UITableView::SeparatorStyle::None);
    // Must come before the first reload, because cellForRowAtIndexPath dequeues by this identifier
    // and casts the result to this class.
    tableView()->registerClass<GXImagePickerGroupCell>(kGroupCellIdentifier);
    setTitle(PickerStrings::localizedString(QStringLiteral("GXImagePickerController"), QStringLiteral("title")));
}

void GXImagePickerController::viewWillAppear(bool animated)
{
    UITableViewController::viewWillAppear(animated);
    // The list and the grids start below the navigation bar, never under it.
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    // The groups may arrive after the picker is gone; the guarded pointer turns such a late answer
    // into a no-op.
    QPointer<GXImagePickerController> self(this);
    loadAssetsGroupsWithTypes(groupTypes_, [self](const QList<ALAssetsGroupRef>& groups) {
        if (!self)
            return;
        // Replace the list before reloading: row count, cells and taps all index into it.
        self->assetsGroups_ = groups;
        self->tableView()->reloadData();
    });
}

// Success goes to the caller's completion. Failure is handled here, with a log line and possibly
// the access alert, so a caller sees no error value.
void GXImagePickerController::loadAssetsGroupsWithTypes(
    const QList<int>& types, const std::function<void(const QList<ALAssetsGroupRef>&)>& completion)
{
    AssetsGroupLoader::load(assetsLibrary_, types, ALAssetsFilterFromGXImagePickerControllerFilterType(filterType_), this,
                            completion, [this](const Error& error) {
                                ZQLog(QStringLiteral("Error: %1").arg(error.localizedDescription()));
                                showAccessAlert();
                            });
}

void GXImagePickerController::showAccessAlert()
{
    // Because the groups load on each appearance, a refused access would raise the alert again and
    // again; the flag limits it to one per picker. When access is authorized the failure has
    // another cause, and the log line is all that is left of it.
    if (alertShown_ || ALAssetsLibrary::authorizationStatus() == ALAssetsLibrary::Authorized)
        return;
    alertShown_ = true;
    QStringList others;
    // The settings button is added from system version 8.0 on. It follows the confirm button,
    // which makes its index 1; alertView() relies on that order.
    if (systemVersionNumber() >= 8.0)
        others << QStringLiteral("去设置");
    alter_ = new UIAlertView(QStringLiteral("提示"),
                             QStringLiteral("请在iPhone的“设置－隐私－照片”选项中，允许Corvane营销访问你的手机相册。"), this,
                             QStringLiteral("确定"), others);
    alter_->setTag(kAlertTag);
    alter_->show();
}

// Confirming closes the picker, while the settings button leaves it open. For example, index 1 on
// version 9.0 opens the settings and returns, and index 0 goes on to the closing steps below.
void GXImagePickerController::alertView(UIAlertView* alertView, int buttonIndex)
{
    if (alertView->tag() != kAlertTag)
        return;
    UIApplication& application = UIApplication::sharedApplication();
    const QUrl settings(QString::fromLatin1(UIApplication::kOpenSettingsURLString));
    if (systemVersionNumber() >= 8.0 && buttonIndex == 1) {
        // Ask first: if the settings address cannot be opened, the tap does nothing more than
        // close the alert.
        if (application.canOpenURL(settings, UIApplication::URLKind::Settings))
            application.openURL(settings, UIApplication::URLKind::Settings);
        return;
    }
    if (UINavigationController* navigation = navigationController()) {
        // Inside a navigation stack the picker is popped without animation first, so that the
        // dismissal is the one visible movement.
        navigation->popViewController(false);
        navigation->dismissViewController(true);
    } else {
        dismissViewController(true);
    }
}

int GXImagePickerController::numberOfRowsInSection(UITableView*, int)
{
    return int(assetsGroups_.size());
}

UITableViewCell* GXImagePickerController::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    auto* cell = static_cast<GXImagePickerGroupCell*>(
        tableView->dequeueReusableCellWithIdentifier(kGroupCellIdentifier, indexPath));
    // value() gives a null group for a row outside the list, and the cell shows that as an empty
    // name and a count of 0.
    cell->setAssetsGroup(assetsGroups_.value(indexPath.row));
    return cell;
}

double GXImagePickerController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return kRowHeight;
}

// Opens the tapped album in a new grid. The grid gets the picker's current filter, mode and
// limits, and reports back to the picker as its delegate.
void GXImagePickerController::didSelectRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    const ALAssetsGroupRef group = assetsGroups_.value(indexPath.row);
    if (!group)
        return;
    auto* grid = new GXAssetsCollectionViewController(GXAssetsCollectionViewLayout::layout());
    grid->setImagePickerController(this);
    grid->setFilterType(filterType_);
    grid->setAllowsMultipleSelection(allowsMultipleSelection_);
    grid->setMinimumNumberOfSelection(minimum_);
    grid->setMaximumNumberOfSelection(maximum_);
    grid->setDelegate(this);
    grid->setAssetsGroup(group);
    // Pass on the whole selection, including addresses ticked in other albums, so that the new
    // grid starts from the shared state instead of from nothing.
    for (const QUrl& url : selectedAssetURLs_)
        grid->selectAssetHavingURL(url);
    if (navigationController())
        navigationController()->pushViewController(grid, true);
}

// Single selection answers at once and stores nothing. Multiple selection only notes the address,
// and the delegate hears of it when the grid finishes.
void GXImagePickerController::assetsCollectionViewControllerDidSelectAsset(GXAssetsCollectionViewController*,
                                                                           const ALAsset& asset)
{
    if (!allowsMultipleSelection_) {
        if (delegate_)
            delegate_->imagePickerController(this, asset);
        return;
    }
    // An address is held once, in the order of ticking. A repeated report therefore changes
    // nothing, and the number of lookups matches the number of distinct addresses.
    if (!selectedAssetURLs_.contains(asset.assetURL()))
        selectedAssetURLs_.append(asset.assetURL());
}

void GXImagePickerController::assetsCollectionViewControllerDidDeselectAsset(GXAssetsCollectionViewController*,
                                                                             const ALAsset& asset)
{
    if (allowsMultipleSelection_)
        selectedAssetURLs_.removeAll(asset.assetURL());
}

void GXImagePickerController::assetsCollectionViewControllerDidFinishSelection(GXAssetsCollectionViewController*)
{
    passSelectedAssetsToDelegate();
}

// Starts one lookup per ticked address. With nothing ticked it returns at once, and the delegate
// is not called.
void GXImagePickerController::passSelectedAssetsToDelegate()
{
    if (selectedAssetURLs_.isEmpty())
        return;
    // Ends once every lookup (and photo-stream walk) has answered.
    auto lookups = std::make_shared<AssetLookups>(int(selectedAssetURLs_.size()), this,
                                                  [this](const QList<ALAsset>& found, int missing) {
                                                      deliver(found, missing);
                                                  });
    // Each address owes exactly one answered(), on whichever path it ends. A path without it would
    // keep the batch open and the delegate would wait forever; a second one would close the batch
    // too early.
    for (const QUrl& url : selectedAssetURLs_) {
        assetsLibrary_->assetForURL(
            url,
            [this, url, lookups](const std::optional<ALAsset>& asset) {
                if (asset) {
                    // Add before answering: this may be the last open lookup, and its answer ends
                    // the batch.
                    lookups->add(*asset);
                    lookups->answered();
                    return;
                }
                // No error and no item: the lookup stays open, and the photo-stream walk takes
                // over the duty to answer.
                findInPhotoStreams(url, lookups);
            },
            [lookups](const Error& error) {
                ZQLog(QStringLiteral("Error: %1").arg(error.localizedDescription()));
                lookups->answered();
            });
    }
}

void GXImagePickerController::findInPhotoStreams(const QUrl& url, const std::shared_ptr<AssetLookups>& lookups)
{
    // An item of a photo stream that its address does not reach: the newest
    // item of a stream whose representation has that address.
    auto seen = std::make_shared<bool>(false);
    // Walks the photo streams from their newest items and adds at most one match. The flag is
    // shared because the item callback sets it and later group callbacks read it; walkStop ends
    // the walk within a group, stop the walk over groups.
    assetsLibrary_->enumerateGroupsWithTypes(
        ALAssetsGroup::TypePhotoStream,
        [url, lookups, seen](const ALAssetsGroupRef& group, bool* stop) {
            // The null group marks the end of the walk and is the one place where a walk without
            // error answers. A match was added earlier; without one, the lookup answers
            // empty-handed.
            if (!group) {
                lookups->answered();
                return;
            }
            if (*seen)
                return;
            group->enumerateAssetsWithOptions(ALAssetsGroup::EnumerationReverse,
                                              [url, lookups, seen](const std::optional<ALAsset>& item, int, bool* walkStop) {
                                                  if (item && item->defaultRepresentation().url() == url) {
                                                      lookups->add(*item);
                                                      *seen = true;
                                                      *walkStop = true;
                                                  }
                                              });
            *stop = *seen;
        },
        [lookups](const Error& error) {
            ZQLog(QStringLiteral("Error: Cannot load asset from photo stream - %1").arg(error.localizedDescription()));
            lookups->answered();
        });
}

void GXImagePickerController::deliver(const QList<ALAsset>& found, int missing)
{
    // Two addresses can lead to equal items. The first is kept and the order stays: found items A,
    // B, A are delivered as A, B.
    QList<ALAsset> unique;
    for (const ALAsset& asset : found) {
        if (!unique.contains(asset))
            unique.append(asset);
    }
    // When nothing was found the delegate is not called at all. With three ticked, two found and
    // one missing, it gets the two items and the message then counts 1.
    if (!unique.isEmpty() && delegate_)
        delegate_->imagePickerController(this, unique);
    // On the window: the delegate has dismissed the picker in this turn.
    if (missing > 0)
        HudToast::showError(QStringLiteral("有%1张照片无法读取").arg(missing));
}

// The delegate is told first, while the picker is still on the stack; the pop follows if there is
// a navigation controller.
void GXImagePickerController::cancel()
{
    if (delegate_)
        delegate_->imagePickerControllerDidCancel(this);
    if (navigationController())
        navigationController()->popViewController(true);
}
