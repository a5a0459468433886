/*
 * Fills a grid with the items of one album and checks each tick against the selection limits.
 * setAssetsGroup() reads the album into assets_, which then serves the cells and the delegate
 * calls by index. Ticks are not stored here: the count comes from the picker, and the select and
 * deselect handlers adjust it by one before telling the delegate. The same limits decide whether a
 * tick is accepted and whether the done button is enabled. The button exists only while multiple
 * selection is on.
 */
#include "photos/GXAssetsCollectionViewController.h"

#include "photos/GXAssetsCollectionViewCell.h"
#include "photos/GXImagePickerController.h"
#include "photos/PickerStrings.h"
#include "photos/QMAssetsCollectionFooterView.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"

// Empty bodies rather than pure virtuals, so a delegate overrides just the reports it needs.
void GXAssetsCollectionViewControllerDelegate::assetsCollectionViewControllerDidSelectAsset(
    GXAssetsCollectionViewController*, const ALAsset&) {}
void GXAssetsCollectionViewControllerDelegate::assetsCollectionViewControllerDidDeselectAsset(
    GXAssetsCollectionViewController*, const ALAsset&) {}
void GXAssetsCollectionViewControllerDelegate::assetsCollectionViewControllerDidFinishSelection(
    GXAssetsCollectionViewController*) {}

namespace {

const QString kAssetsCellIdentifier = QStringLiteral("AssetsCell");
const QString kGXFooterIdentifier = QStringLiteral("FooterView");
const QString kGXStringTable = QStringLiteral("GXImagePickerController");

// Builds a 50-point text button for the navigation bar; the light gray title is what marks it as
// disabled.
UIButton* blackBarButton(const QString& title, QObject* context, std::function<void()> action)
{
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->setFrame(QRectF(0, 0, 50, 50));
    button->setTitle(title);
    button->setTitleColor(Style::blackColor(), UIControl::StateNormal);
    button->setTitleColor(Style::lightGrayColor(), UIControl::StateDisabled);
    button->addTarget(context, std::move(action), UIControl::TouchUpInside);
    return button;
}

} // namespace

GXAssetsCollectionViewController::GXAssetsCollectionViewController(UICollectionViewLayout* layout, QObject* parent)
    : UICollectionViewController(layout, parent)
{
}

GXAssetsCollectionViewController::~GXAssetsCollectionViewController() = default;

void GXAssetsCollectionViewController::viewDidLoad()
{
    UICollectionViewController::viewDidLoad();
    collectionView()->setBackgroundColor(Style::whiteColor());
    collectionView()->registerClass<GXAssetsCollectionViewCell>(kAssetsCellIdentifier);
    // Both classes must be registered under these identifiers before the grid first dequeues a
    // cell or a footer.
    collectionView()->registerClassForSupplementaryView<QMAssetsCollectionFooterView>(
        QString::fromLatin1(UICollectionView::kElementKindSectionFooter), kGXFooterIdentifier);
}

void GXAssetsCollectionViewController::setImagePickerController(GXImagePickerController* picker)
{
    picker_ = picker;
}

GXAssetsCollectionViewControllerDelegate* GXAssetsCollectionViewController::delegate() const
{
    return delegate_.get();
}

void GXAssetsCollectionViewController::setDelegate(GXAssetsCollectionViewControllerDelegate* delegate)
{
    delegate_.set(delegate);
}

void GXAssetsCollectionViewController::setFilterType(unsigned filterType)
{
    filterType_ = filterType;
    // Only the album's filter changes here; the items already read stay on show until
    // setAssetsGroup() reads the album again.
    if (group_)
        group_->setAssetsFilter(ALAssetsFilterFromGXImagePickerControllerFilterType(filterType));
}

bool GXAssetsCollectionViewController::allowsMultipleSelection()
{
    return collectionView()->allowsMultipleSelection();
}

// Switching on builds both bar buttons anew, and switching off removes them. The done button's
// enabled state is not set here but when the grid appears or a tick changes.
void GXAssetsCollectionViewController::setAllowsMultipleSelection(bool allows)
{
    collectionView()->setAllowsMultipleSelection(allows);
    if (allows) {
        navigationItem()->setLeftBarButtonItem(
            new UIBarButtonItem(blackBarButton(QStringLiteral("取消"), this, [this] { cancel(); })));
        doneButton_ = blackBarButton(QStringLiteral("确定"), this, [this] { done(); });
        navigationItem()->setRightBarButtonItem(new UIBarButtonItem(doneButton_));
    } else {
        navigationItem()->setRightBarButtonItem(nullptr);
        navigationItem()->setLeftBarButtonItem(nullptr);
        // Cleared so that setDoneEnabled() does nothing in single selection.
        doneButton_ = nullptr;
    }
}

// Reads the album under three filters in turn: photos and videos are counted separately for the
// footer, then the chosen filter is applied for the items. That filter must come last, because the
// enumeration below and later users of the group see whichever was set last. A null group is
// stored and nothing else changes.
void GXAssetsCollectionViewController::setAssetsGroup(const ALAssetsGroupRef& group)
{
    group_ = group;
    if (!group)
        return;
    setTitle(group->name().value_or(QString()));
    group->setAssetsFilter(ALAssetsFilter::AllPhotos);
    numberOfPhotos_ = group->numberOfAssets();
    group->setAssetsFilter(ALAssetsFilter::AllVideos);
    numberOfVideos_ = group->numberOfAssets();
    group->setAssetsFilter(ALAssetsFilterFromGXImagePickerControllerFilterType(filterType_));
    assets_.clear();
    group->enumerateAssetsUsingBlock([this](const std::optional<ALAsset>& asset, int, bool*) {
        // The enumeration can call without an asset, which is no item to keep.
        if (asset)
            assets_.append(*asset);
    });
    collectionView()->reloadData();
}

// Selects the first item with this URL without scrolling to it; a URL that is not among the items
// read from this album changes nothing.
void GXAssetsCollectionViewController::selectAssetHavingURL(const QUrl& assetURL)
{
    for (int i = 0; i < assets_.size(); ++i) {
        if (assets_.at(i).assetURL() == assetURL) {
            collectionView()->selectItemAtIndexPath(IndexPath::forItem(i, 0), false,
                                                    UICollectionView::ScrollPositionNone);
            return;
        }
    }
}

// Whether `count` items may be handed over. A minimum of 0 is raised to 1, so an empty selection
// never passes. With limits 0 and 9, counts 1 to 9 pass and 10 fails; with 0 and 0, the maximum is
// below the raised minimum and any count from 1 passes.
bool GXAssetsCollectionViewController::validateNumberOfSelections(int count) const
{
    const int m = minimum_ == 0 ? 1 : int(minimum_);
    const int M = int(maximum_);
    return count >= m && (M < m || count <= M);
}

// Checks the upper limit alone, because a tick must be allowed while the selection is still short
// of the minimum: with limits 3 and 5, a first tick passes here but fails
// validateNumberOfSelections().
bool GXAssetsCollectionViewController::validateMaximumNumberOfSelections(int count) const
{
    const int m = minimum_ == 0 ? 1 : int(minimum_);
    const int M = int(maximum_);
    return M < m || count <= M;
}

// Includes items chosen in other albums; without a picker the count is 0.
int GXAssetsCollectionViewController::selectedCount() const
{
    return picker_ ? int(picker_->selectedAssetURLs().size()) : 0;
}

UIButton* GXAssetsCollectionViewController::doneButton() const
{
    return doneButton_.data();
}

void GXAssetsCollectionViewController::setDoneEnabled(bool enabled)
{
    if (doneButton_)
        doneButton_->setEnabled(enabled);
}

// Leaves the grid on screen; what happens next is up to the delegate.
void GXAssetsCollectionViewController::done()
{
    if (delegate_)
        delegate_->assetsCollectionViewControllerDidFinishSelection(this);
}

void GXAssetsCollectionViewController::cancel()
{
    if (navigationController())
        navigationController()->popViewController(true);
}

void GXAssetsCollectionViewController::scrollToEnd()
{
    UICollectionView* grid = collectionView();
    // The content height is read next, so pending layout has to be done first or the offset would
    // come from old sizes. For example, 1000 points of content in a 400-point grid give an offset
    // of 600, while 300 points give -100, which is raised to 0.
    grid->layoutIfNeeded();
    // Opens at the album's end; a short album opens at its top, with no blank band.
    const double end = grid->collectionViewLayout()->collectionViewContentSize().height() - grid->height();
    grid->setContentOffset(QPointF(0, qMax(0.0, end)), false);
}

void GXAssetsCollectionViewController::viewWillAppear(bool animated)
{
    UICollectionViewController::viewWillAppear(animated);
    scrollToEnd();
    // Ticks may have changed in another album since this grid was last shown, so the button is set
    // again from the picker's count.
    if (allowsMultipleSelection())
        setDoneEnabled(validateNumberOfSelections(selectedCount()));
}

void GXAssetsCollectionViewController::viewDidAppear(bool animated)
{
    UICollectionViewController::viewDidAppear(animated);
    // The container sizes the grid after it was told it will appear.
    scrollToEnd();
}

// Each filter type has its own format, and the first one takes photos before videos. An unlisted
// type gives a null string, which the footer code tests for.
QString GXAssetsCollectionViewController::footerText() const
{
    auto text = [](const char* key) { return PickerStrings::localizedString(kGXStringTable, QString::fromLatin1(key)); };
    switch (filterType_) {
    case 0: return text("format_photos_and_videos").arg(numberOfPhotos_).arg(numberOfVideos_);
    case 1: return text("format_photos").arg(numberOfPhotos_);
    case 2: return text("format_videos").arg(numberOfVideos_);
    default: return {};
    }
}

int GXAssetsCollectionViewController::numberOfItemsInSection(UICollectionView*, int)
{
    return int(assets_.size());
}

UICollectionViewCell* GXAssetsCollectionViewController::cellForItemAtIndexPath(UICollectionView* collectionView,
                                                                              const IndexPath& indexPath)
{
    auto* cell = static_cast<GXAssetsCollectionViewCell*>(
        collectionView->dequeueReusableCellWithReuseIdentifier(kAssetsCellIdentifier, indexPath));
    // Set on every reuse, since the cell reads this flag when it is next selected.
    cell->setShowsOverlayViewWhenSelected(collectionView->allowsMultipleSelection());
    if (indexPath.item() < assets_.size())
        cell->setAsset(assets_.at(indexPath.item()));
    return cell;
}

UICollectionReusableView* GXAssetsCollectionViewController::viewForSupplementaryElementOfKind(
    UICollectionView* collectionView, const QString& kind, const IndexPath& indexPath)
{
    auto* footer = static_cast<QMAssetsCollectionFooterView*>(
        collectionView->dequeueReusableSupplementaryViewOfKind(kind, kGXFooterIdentifier, indexPath));
    const QString text = footerText();
    // A null text leaves the label as it was, while an empty but non-null one would still be
    // written.
    if (!text.isNull())
        footer->textLabel()->setText(text);
    return footer;
}

// Asks about the count as it would be after this tick: with a maximum of 9 and 9 already chosen,
// 10 is checked and the tick is refused.
bool GXAssetsCollectionViewController::shouldSelectItemAtIndexPath(UICollectionView*, const IndexPath&)
{
    return validateMaximumNumberOfSelections(selectedCount() + 1);
}

void GXAssetsCollectionViewController::didSelectItemAtIndexPath(UICollectionView* collectionView,
                                                               const IndexPath& indexPath)
{
    // The delegate has not heard of this tick yet, so the picker's count is taken as one short.
    // Keep this order: a delegate that adds the item to the picker's selection first would have it
    // counted twice.
    if (collectionView->allowsMultipleSelection())
        setDoneEnabled(validateNumberOfSelections(selectedCount() + 1));
    if (delegate_ && indexPath.item() < assets_.size())
        delegate_->assetsCollectionViewControllerDidSelectAsset(this, assets_.at(indexPath.item()));
}

void GXAssetsCollectionViewController::didDeselectItemAtIndexPath(UICollectionView* collectionView,
                                                                 const IndexPath& indexPath)
{
    // The mirror of selecting: the item is taken as still counted, so it is subtracted. Unticking
    // the only item checks 0, which disables the button.
    if (collectionView->allowsMultipleSelection())
        setDoneEnabled(validateNumberOfSelections(selectedCount() - 1));
    if (delegate_ && indexPath.item() < assets_.size())
        delegate_->assetsCollectionViewControllerDidDeselectAsset(this, assets_.at(indexPath.item()));
}

QSizeF GXAssetsCollectionViewController::sizeForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*,
                                                               const IndexPath&)
{
    // Four cells take 310 points, or 314 with the side insets of the section.
    return QSizeF(kItemSide, kItemSide);
}

QMarginsF GXAssetsCollectionViewController::insetForSectionAtIndex(UICollectionView*, UICollectionViewLayout*, int)
{
    return QMarginsF(2, 2, 2, 2);
}

QSizeF GXAssetsCollectionViewController::referenceSizeForFooterInSection(UICollectionView* collectionView,
                                                                        UICollectionViewLayout*, int)
{
    // The width follows the grid, so the footer spans it whatever its size.
    return QSizeF(collectionView->width(), 46);
}
