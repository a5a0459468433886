/*
 * Lets the user choose photos from the device's albums and hands the choice to a delegate. Loading
 * the albums selects the first one, selecting an album reads its items into assetsArray_, and the
 * grid is filled from that array. selectedAssets_ holds the choice across albums;
 * addAssetsObject() and removeAssetsObject() keep the drop-down's counts in step with it, and
 * resetFinishFrame() then brings the finish and preview buttons in line. Cells, drop-down, browser
 * and camera report back through the delegate methods in the last part.
 */
#include "photos/QMImagePickerController.h"

#include "kits/photolibrary/PhotoAlbumManager.h"
#include "photos/AssetLookups.h"
#include "photos/AssetsGroupLoader.h"
#include "photos/PickerStrings.h"
#include "photos/QMAssetsCollectionFooterView.h"
#include "photos/QMPromptView.h"
#include "photos/QMUtil.h"
#include "toolkit/look/UIColorExtension.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UICollectionViewFlowLayout.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIWindow.h"

#include <algorithm>
#include <memory>

void QMImagePickerControllerDelegate::imagePickerController(QMImagePickerController*, const QList<QMAssets>&, bool) {}
void QMImagePickerControllerDelegate::imagePickerControllerDidCancel(QMImagePickerController*) {}

namespace {

const QString kGridCellIdentifier = QStringLiteral("QMAssetsViewCell");
const QString kGridFooterIdentifier = QStringLiteral("QMAssetsCollectionFooterView");
const QString kQMStringTable = QStringLiteral("QMImagePickerController");
constexpr double kToolbarHeight = 44;
constexpr double kDropDownSeconds = 0.3;

// A string that can't be read as a colour gives the theme colour, so callers get a colour in
// either case.
QColor qmHexColor(const char* hex)
{
    return UIColorExtension::colorWithHexString(QString::fromLatin1(hex)).value_or(Style::themeColor());
}

UIButton* textBarButton(const QString& title, QObject* context, std::function<void()> action)
{
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->setFrame(QRectF(0, 0, 50, 30));
    button->setTitle(title);
    button->setTitleColor(qmHexColor("1cbf9b"), UIControl::StateNormal);
    button->setTitleColor(qmHexColor("999999"), UIControl::StateDisabled);
    button->addTarget(context, std::move(action), UIControl::TouchUpInside);
    return button;
}

} // namespace

QMImagePickerController::QMImagePickerController(QObject* parent) : UIViewController(parent) {}

QMImagePickerController::~QMImagePickerController()
{
    // The touch strip lives in the key window, outside this screen's views.
    if (touchButton_)
        delete touchButton_.data();
}

QMImagePickerControllerDelegate* QMImagePickerController::delegate() const
{
    return delegate_.get();
}

void QMImagePickerController::setDelegate(QMImagePickerControllerDelegate* delegate)
{
    delegate_.set(delegate);
}

void QMImagePickerController::setShowsCancelButton(bool shows)
{
    showsCancelButton_ = shows;
    if (shows) {
        UIButton* cancel = textBarButton(QStringLiteral("取消"), this, [this] { cancelEventDidTouched(); });
        navigationItem()->setLeftBarButtonItem(new UIBarButtonItem(cancel));
    } else {
        navigationItem()->setLeftBarButtonItem(nullptr);
    }
}

// Keeps the flag and turns the arrow, up while the list is open. Sliding the list is left to
// showAssetsGroupView() and hideAssetsGroupView(), which the two callers run right after.
void QMImagePickerController::setShowsAssetsGroupSelection(bool shows)
{
    showsAssetsGroupSelection_ = shows;
    arrowImageView()->setSelected(shows);
}

ALAssetsLibrary* QMImagePickerController::assetsLibrary()
{
    if (!assetsLibrary_)
        assetsLibrary_ = new ALAssetsLibrary(this);
    return assetsLibrary_;
}

UIButton* QMImagePickerController::touchButton() const
{
    return touchButton_.data();
}

QString QMImagePickerController::limitMessage(unsigned maximum)
{
    return QStringLiteral("最多选择%1张照片").arg(maximum);
}

// --- Set-up.

void QMImagePickerController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(Style::whiteColor());
    setUpProperties();
    buildGrid();
    buildToolbar();
    // Comes last because the answer uses collectionView_, finishButton_ and finishLabel_ without a
    // null check; the grid and the toolbar have to be built by then.
    loadAssetsGroups();
}

void QMImagePickerController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // The content starts below the navigation bar, never under it.
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

void QMImagePickerController::setUpProperties()
{
    groupTypes_ = {ALAssetsGroup::TypeLibrary, ALAssetsGroup::TypeSavedPhotos, ALAssetsGroup::TypePhotoStream,
                   ALAssetsGroup::TypeAlbum};
    navigationItem()->setTitleView(titleButton());
    previewButton_ = textBarButton(QStringLiteral("预览"), this, [this] { previewPhotoesSelected(); });
    navigationItem()->setRightBarButtonItem(new UIBarButtonItem(previewButton_));
    // resetFinishFrame() enables it as soon as selectedAssets_ has an entry.
    previewButton_->setEnabled(false);
}

UIButton* QMImagePickerController::titleButton()
{
    if (!titleButton_) {
        titleButton_ = new UIButton(UIButton::ButtonType::Custom);
        titleButton_->setFrame(QRectF(0, 0, 120, 30));
        titleButton_->setBackgroundImage(
            QMUtil::stretchImage(UIImage::imageNamed(QStringLiteral("navigationbar_title_highlighted")),
                                 QMarginsF(2, 5, 2, 5), 1),
            UIControl::StateHighlighted);
        titleButton_->addTarget(this, [this] { assetsGroupDidSelected(); }, UIControl::TouchUpInside);
        titleButton_->addSubview(titleLabel());
        titleButton_->addSubview(arrowImageView());
        // relayoutTitle() reads titleButton_ directly and not through this getter, so the member
        // has to be set before the call.
        relayoutTitle();
    }
    return titleButton_;
}

UILabel* QMImagePickerController::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = new UILabel;
        titleLabel_->setTextColor(Style::blackColor());
        titleLabel_->setFont(Style::systemFont(16));
        // With touches off here and on the arrow, a tap on either reaches the title button around
        // them, which opens the list.
        titleLabel_->setUserInteractionEnabled(false);
    }
    return titleLabel_;
}

UIButton* QMImagePickerController::arrowImageView()
{
    if (!arrowImageView_) {
        // A button serves as the arrow because it swaps its picture with the selected state; it
        // has no action of its own.
        arrowImageView_ = new UIButton(UIButton::ButtonType::Custom);
        const UIImage down = UIImage::imageNamed(QStringLiteral("navigationbar_arrow_down"));
        arrowImageView_->setImage(down, UIControl::StateNormal);
        arrowImageView_->setImage(UIImage::imageNamed(QStringLiteral("navigationbar_arrow_up")),
                                  UIControl::StateSelected);
        arrowImageView_->setFrame(QRectF(QPointF(0, 0), down.size()));
        arrowImageView_->setUserInteractionEnabled(false);
    }
    return arrowImageView_;
}

void QMImagePickerController::relayoutTitle()
{
    titleLabel()->sizeToFit();
    const QSizeF name = titleLabel()->frame().size();
    const QSizeF arrow = arrowImageView()->frame().size();
    // Half the name, the arrow and the margins are doubled, which leaves room for the arrow at the
    // right and keeps the name centred. A name 60 wide and an arrow 13 wide give 2 * (30 + 2 + 13
    // + 15) = 120; the name then runs from 30 to 90 and the arrow from 95 to 108.
    const double width = 2 * (name.width() / 2 + 2 + arrow.width() + 15);
    titleButton_->setFrame(QRectF(titleButton_->frame().left(), titleButton_->frame().top(), width, 30));
    titleLabel()->setFrame(QRectF((width - name.width()) / 2, (30 - name.height()) / 2, name.width(), name.height()));
    arrowImageView()->setFrame(QRectF(titleLabel()->frame().right() + 5, (30 - arrow.height()) / 2, arrow.width(),
                                      arrow.height()));
}

void QMImagePickerController::buildGrid()
{
    auto* layout = new UICollectionViewFlowLayout;
    layout->setMinimumLineSpacing(2);
    layout->setMinimumInteritemSpacing(2);
    layout->setSectionInset(QMarginsF(2, 2, 2, 2));
    // Four cells in a row leave three gaps and two insets of 2 each, 10 in all. A screen 320 wide
    // gives (320 - 10) / 4 = 77.5. Changing the spacing or the insets above means changing the 10
    // as well.
    const double side = (Style::kScreenWidth - 10) / 4;
    layout->setItemSize(QSizeF(side, side));
    layout->setFooterReferenceSize(QSizeF(Style::kScreenWidth, 46));
    collectionView_ = new UICollectionView(
        QRectF(0, 0, Style::kScreenWidth, Style::kScreenHeight - Style::kTopBarsHeight - kToolbarHeight), layout);
    collectionView_->setShowsVerticalScrollIndicator(false);
    collectionView_->setShowsHorizontalScrollIndicator(false);
    collectionView_->setBackgroundColor(Style::clearColor());
    // The side is captured by value because the grid calls this maker after buildGrid() has
    // returned.
    collectionView_->registerClass(kGridCellIdentifier, [side] { return new QMAssetsViewCell(QRectF(0, 0, side, side)); });
    collectionView_->registerClassForSupplementaryView(QString::fromLatin1(UICollectionView::kElementKindSectionFooter),
                                                       kGridFooterIdentifier,
                                                       [] { return new QMAssetsCollectionFooterView; });
    collectionView_->setDataSource(this);
    collectionView_->setDelegate(this);
    view()->addSubview(collectionView_);
}

void QMImagePickerController::buildToolbar()
{
    // The bar keeps to the bottom edge as the container sizes the view below
    // the navigation bar, so it starts at the bottom of the view as it is now.
    const double top = view()->bounds().height() - kToolbarHeight;
    toolbar_ = new UIView(QRectF(0, top, Style::kScreenWidth, kToolbarHeight));
    toolbar_->setBackgroundColor(QMUtil::getColor(QStringLiteral("f5f7fa")));
    toolbar_->setTintColor(QMUtil::getColor(QStringLiteral("f5f7fa")));
    toolbar_->setAutoresizingMask(UIView::FlexibleTopMargin | UIView::FlexibleWidth);
    view()->addSubview(toolbar_);

    const UIImage original = UIImage::imageNamed(QStringLiteral("compose_photo_original"));
    selectButton_ = new UIButton(UIButton::ButtonType::Custom);
    selectButton_->setImage(original, UIControl::StateNormal);
    selectButton_->setImage(UIImage::imageNamed(QStringLiteral("compose_photo_original_highlighted")),
                            UIControl::StateSelected);
    selectButton_->setFrame(QRectF(10, (kToolbarHeight - original.size().height()) / 2, original.size().width(),
                                   original.size().height()));
    selectButton_->addTarget(this, [this] { selectOriginImage(); }, UIControl::TouchUpInside);
    auto* originLabel = new UILabel;
    originLabel->setText(QStringLiteral("原图"));
    originLabel->setTextColor(QMUtil::getColor(QStringLiteral("828689")));
    originLabel->setFont(Style::systemFont(11));
    originLabel->sizeToFit();
    originLabel->setUserInteractionEnabled(false);
    const QSizeF labelSize = originLabel->frame().size();
    // The label is placed inside the button, with its right edge 14 short of the button's. In a
    // button 80 wide, a label 22 wide starts at 80 - 14 - 22 = 44. As the label takes no touches,
    // a tap on the text switches the button too.
    originLabel->setFrame(QRectF(selectButton_->width() - 14 - labelSize.width(),
                                 (selectButton_->height() - labelSize.height()) / 2, labelSize.width(),
                                 labelSize.height()));
    selectButton_->addSubview(originLabel);
    toolbar_->addSubview(selectButton_);

    finishButton_ = new UIButton(UIButton::ButtonType::Custom);
    finishButton_->setBackgroundImage(
        QMUtil::stretchImage(UIImage::imageNamed(QStringLiteral("picker_button_orange")), QMarginsF(5, 5, 5, 5), 1),
        UIControl::StateNormal);
    finishButton_->setBackgroundImage(
        QMUtil::stretchImage(UIImage::imageNamed(QStringLiteral("picker_button_orange_highlighted")),
                             QMarginsF(5, 5, 5, 5), 1),
        UIControl::StateHighlighted);
    // The 60 is a starting width. resetFinishFrame() fits the button to its text and keeps the
    // distance of 10 from the right edge, but it takes the top and the height from this frame.
    finishButton_->setFrame(QRectF(Style::kScreenWidth - 10 - 60, selectButton_->frame().top(), 60,
                                   selectButton_->height()));
    finishButton_->addTarget(this, [this] { finishPhotoDidSelected(); }, UIControl::TouchUpInside);
    finishLabel_ = new UILabel;
    finishLabel_->setTextColor(Style::whiteColor());
    finishLabel_->setFont(Style::systemFont(14));
    finishLabel_->setUserInteractionEnabled(false);
    finishButton_->addSubview(finishLabel_);
    // Stays hidden until resetFinishFrame() finds a chosen photo.
    finishButton_->setHidden(true);
    toolbar_->addSubview(finishButton_);
}

// --- Albums.

void QMImagePickerController::loadAssetsGroups()
{
    AssetsGroupLoader::load(
        assetsLibrary(), groupTypes_, ALAssetsFilterFromQMImagePickerControllerFilterType(filterType_), this,
        [this](const QList<ALAssetsGroupRef>& groups) {
            if (groups.isEmpty()) {
                // With no album there is nothing to drop down, so the title stops taking taps.
                titleButton()->setEnabled(false);
                return;
            }
            titleButton()->setEnabled(true);
            // The first album matches the drop-down, which puts its chosen row back to 0 when it
            // takes a new list.
            setSelectAssetsGroup(groups.first());
            assetsGroupsView()->setAssetsGroups(groups);
            // The counts are built again from selectedAssets_, so photos that were in the choice
            // before the albums arrived get their marks too. Two entries from one album give it 2;
            // an entry without an album id can't be matched to a row and is passed over.
            QHash<QString, int> counts;
            for (const QMAssets& entry : selectedAssets_) {
                if (!entry.groupPropertyID.isEmpty())
                    counts.insert(entry.groupPropertyID, counts.value(entry.groupPropertyID) + 1);
            }
            assetsGroupsView()->setSelectedAssetCount(counts);
            // Entries already in the choice have to show in the finish and preview buttons as
            // well.
            resetFinishFrame();
        },
        // Refused access shows nothing here: the opener asked and closes the picker.
        {});
}

void QMImagePickerController::setSelectAssetsGroup(const ALAssetsGroupRef& group)
{
    // Picking the album already shown ends here, so the grid keeps its place and the items aren't
    // read again.
    if (!group || group == selectAssetsGroup_)
        return;
    selectAssetsGroup_ = group;
    titleLabel()->setText(group->name().value_or(QString()));
    relayoutTitle();
    loadAllAssetsForGroups();
}

void QMImagePickerController::loadAllAssetsForGroups()
{
    if (!selectAssetsGroup_)
        return;
    // The filter is set on the album before the items are listed, so that the array and both
    // counters hold what the picker was asked to show.
    selectAssetsGroup_->setAssetsFilter(ALAssetsFilterFromQMImagePickerControllerFilterType(filterType_));
    QList<ALAsset> assets;
    int photos = 0;
    int videos = 0;
    // The block fills the locals by reference and they are read right after the call, so the
    // listing has to be finished when it returns. A call without an asset adds nothing. Whatever
    // isn't a photo counts as a video, so the two counters add up to the size of the list.
    selectAssetsGroup_->enumerateAssetsUsingBlock([&](const std::optional<ALAsset>& asset, int, bool*) {
        if (!asset)
            return;
        (asset->isPhoto() ? photos : videos) += 1;
        assets.append(*asset);
    });
    // The array and the counters change together and before the reload, because the grid asks for
    // the number of items, the cells and the footer text from them.
    assetsArray_ = assets;
    numberOfAssets_ = int(assets.size());
    numberOfPhotos_ = photos;
    numberOfVideos_ = videos;
    collectionView_->reloadData();
    // The layout has to know the new items before it can scroll to one.
    collectionView_->layoutIfNeeded();
    // The camera takes item 0, so the last photo is item numberOfAssets_ and not one less: with 20
    // photos the items run from 0 to 20. An empty album scrolls to the camera cell.
    collectionView_->scrollToItemAtIndexPath(IndexPath::forItem(numberOfAssets_, 0), UICollectionView::ScrollPositionBottom,
                                             false);
}

QMAssetsGroupsView* QMImagePickerController::assetsGroupsView()
{
    if (!assetsGroupsView_) {
        const QRectF bounds = view()->bounds();
        // Starts a full height above the view, out of sight; showAssetsGroupView() slides it down
        // to 0.
        assetsGroupsView_ = new QMAssetsGroupsView(QRectF(0, -bounds.height(), bounds.width(), bounds.height()));
        assetsGroupsView_->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
        assetsGroupsView_->setDelegate(this);
        // In a normal opening this is added after the grid and the toolbar, so the list lies over
        // both.
        view()->addSubview(assetsGroupsView_);
    }
    return assetsGroupsView_;
}

// --- Selection.

void QMImagePickerController::addAssetsObject(const QUrl& assetURL)
{
    QMAssets entry;
    if (selectAssetsGroup_) {
        entry.groupPropertyID = selectAssetsGroup_->persistentID();
        entry.groupPropertyURL = selectAssetsGroup_->url();
    }
    entry.assetPropertyURL = assetURL;
    selectedAssets_.append(entry);
    assetsGroupsView()->addAssetSelected(entry);
}

void QMImagePickerController::removeAssetsObject(const QUrl& assetURL)
{
    for (int i = 0; i < selectedAssets_.size(); ++i) {
        // Photos are matched by address alone, and the first match ends the search; an address
        // that isn't in the choice changes nothing.
        if (selectedAssets_.at(i).assetPropertyURL != assetURL)
            continue;
        // The count is lowered while the entry still exists, because the reference from at() is no
        // longer valid once the entry is removed.
        assetsGroupsView()->removeAssetSelected(selectedAssets_.at(i));
        selectedAssets_.removeAt(i);
        return;
    }
}

bool QMImagePickerController::assetIsSelected(const QUrl& assetURL) const
{
    return std::any_of(selectedAssets_.begin(), selectedAssets_.end(),
                       [&assetURL](const QMAssets& entry) { return entry.assetPropertyURL == assetURL; });
}

bool QMImagePickerController::validateMaximumNumberOfSelections(int count) const
{
    // The maximum always applies here, 0 included (nine pictures attached).
    return count <= int(maximum_);
}

// Run this after a change to selectedAssets_; it sets the number in the text, the button's width
// and whether finish shows and preview can be tapped.
void QMImagePickerController::resetFinishFrame()
{
    const int count = int(selectedAssets_.size());
    finishButton_->setHidden(count == 0);
    finishLabel_->setText(QStringLiteral("下一步(%1)").arg(count));
    finishLabel_->sizeToFit();
    const QSizeF label = finishLabel_->frame().size();
    // The text changes width with the number, so the button is measured anew and grows to the
    // left. In a view 320 wide, a label of 70 gives a button of 80 starting at 320 - 10 - 80 =
    // 230, with the label 5 in from its left edge.
    const double width = label.width() + 10;
    finishButton_->setFrame(QRectF(view()->width() - 10 - width, finishButton_->frame().top(), width,
                                   finishButton_->height()));
    finishLabel_->setFrame(QRectF((width - label.width()) / 2, (finishButton_->height() - label.height()) / 2,
                                  label.width(), label.height()));
    if (previewButton_)
        previewButton_->setEnabled(count > 0);
}

void QMImagePickerController::showPrompt(const QString& message)
{
    QMPromptView::showWithImageName(QStringLiteral("picker_alert_sigh"), message);
}

// --- Actions.

void QMImagePickerController::assetsGroupDidSelected()
{
    setShowsAssetsGroupSelection(true);
    showAssetsGroupView();
}

void QMImagePickerController::assetsGroupsDidDeselected()
{
    setShowsAssetsGroupSelection(false);
    hideAssetsGroupView();
}

void QMImagePickerController::selectOriginImage()
{
    // The button's selected state is the sole record of this choice; finishPhotoDidSelected()
    // reads it from there and passes it on.
    selectButton_->setSelected(!selectButton_->isSelected());
}

void QMImagePickerController::previewPhotoesSelected()
{
    passSelectedAssets();
}

// Hands over the choice in the order in which the photos were added. The picker doesn't close
// itself here.
void QMImagePickerController::finishPhotoDidSelected()
{
    if (delegate_)
        delegate_->imagePickerController(this, selectedAssets_, selectButton_->isSelected());
}

void QMImagePickerController::cancelEventDidTouched()
{
    if (delegate_)
        delegate_->imagePickerControllerDidCancel(this);
}

void QMImagePickerController::showAssetsGroupView()
{
    UIWindow* window = UIApplication::sharedApplication().keyWindow();
    // The strip covers the bars at the top, which lie outside this screen's view. A tap on the
    // title while the list is open lands on the strip and closes the list.
    if (!touchButton_ && window) {
        touchButton_ = new UIButton(UIButton::ButtonType::Custom);
        touchButton_->setFrame(QRectF(0, 0, view()->width(), Style::kTopBarsHeight));
        touchButton_->addTarget(this, [this] { assetsGroupsDidDeselected(); }, UIControl::TouchUpInside);
        window->addSubview(touchButton_);
    }
    QMAssetsGroupsView* groups = assetsGroupsView();
    if (!overlayView_) {
        overlayView_ = new UIView(view()->bounds());
        overlayView_->setBackgroundColor(Style::rgba(0, 0, 0, 1));
        // Goes under the list but over the grid and the toolbar, so these are dimmed and the rows
        // are not.
        view()->insertSubviewBelow(overlayView_, groups);
    }
    overlayView_->setAlpha(0);
    // The guarded pointer lets the animation skip the dimming view if it has been deleted by then.
    QPointer<UIView> overlay = overlayView_;
    UIView::animate(kDropDownSeconds, [groups, overlay] {
        QRectF frame = groups->frame();
        frame.moveTop(0);
        groups->setFrame(frame);
        if (overlay)
            overlay->setAlpha(0.85);
    });
}

void QMImagePickerController::hideAssetsGroupView()
{
    QMAssetsGroupsView* groups = assetsGroupsView();
    QPointer<QMImagePickerController> self(this);
    QPointer<UIView> overlay = overlayView_;
    UIView::animate(kDropDownSeconds, [groups, overlay] {
        QRectF frame = groups->frame();
        // The height is read now and not kept from the opening, as the list is resized along with
        // the view; a list 460 high goes to -460.
        frame.moveTop(-frame.height());
        groups->setFrame(frame);
        if (overlay)
            overlay->setAlpha(0);
    }, [self, overlay](bool) {
        if (!self)
            return;
        if (self->touchButton_)
            self->touchButton_->removeFromSuperview();
        self->touchButton_ = nullptr;
        // Only the dimming view that this call faded out is taken down; if overlayView_ has come
        // to point to another one, that one stays.
        if (overlay && overlay == self->overlayView_) {
            overlay->removeFromSuperview();
            self->overlayView_ = nullptr;
        }
    });
}

// page is an index into the list passed here, which is the whole album from the grid but just the
// chosen photos from the preview. The browser reports its own check taps to the photoBrowserDid...
// methods below.
void QMImagePickerController::browerPhotoes(const QList<ALAsset>& assets, int page)
{
    auto* browser = new QMPhotoBrowser(QRectF(0, 0, Style::kScreenWidth, Style::kScreenHeight));
    browser->setDelegate(this);
    browser->setPickerController(this);
    browser->setCurrentPage(page);
    browser->setAssetsArray(assets);
    browser->show(true);
}

void QMImagePickerController::passSelectedAssets()
{
    // The opening waits for answers, and with no entries there would be none to wait for.
    if (selectedAssets_.isEmpty())
        return;
    // Opens once every lookup has answered, with the photos found.
    auto lookups = std::make_shared<AssetLookups>(int(selectedAssets_.size()), this,
                                                  [this](const QList<ALAsset>& found, int) {
                                                      if (found.isEmpty())
                                                          showPrompt(QString::fromUtf8(kUnreadableMessage));
                                                      else
                                                          browerPhotoes(found, 0);
                                                  });
    // The callbacks share ownership of lookups, which keeps it alive after this method returns.
    // Each of them reports one answer, found or not, since the total was fixed at the number of
    // entries; a missing report would leave the preview unopened.
    for (const QMAssets& entry : selectedAssets_) {
        assetsLibrary()->assetForURL(
            entry.assetPropertyURL,
            [lookups](const std::optional<ALAsset>& asset) {
                // The photo is added before the answer is counted, because the last answer hands
                // over the list as it stands.
                if (asset)
                    lookups->add(*asset);
                lookups->answered();
            },
            [lookups](const Error&) { lookups->answered(); });
    }
}

// --- Grid.

int QMImagePickerController::numberOfItemsInSection(UICollectionView*, int)
{
    // One more than the photos, for the camera cell at item 0.
    return numberOfAssets_ + 1;
}

UICollectionViewCell* QMImagePickerController::cellForItemAtIndexPath(UICollectionView* collectionView,
                                                                     const IndexPath& indexPath)
{
    auto* cell = static_cast<QMAssetsViewCell*>(
        collectionView->dequeueReusableCellWithReuseIdentifier(kGridCellIdentifier, indexPath));
    // Cells are reused, so the delegate, the photo and the check are all set on each request;
    // otherwise a cell could show the state of its former place.
    cell->setDelegate(this);
    if (indexPath.item() == 0) {
        cell->setAsset(std::nullopt);
        cell->setIsSelected(false);
        return cell;
    }
    // Shifted by one for the camera: item 5 shows the photo at index 4.
    const ALAsset asset = assetsArray_.value(indexPath.item() - 1);
    cell->setAsset(asset);
    // The check comes from selectedAssets_ and not from the cell, so it survives scrolling and a
    // change of album.
    cell->setIsSelected(assetIsSelected(asset.assetURL()));
    return cell;
}

QString QMImagePickerController::footerText() const
{
    auto text = [](const char* key) { return PickerStrings::localizedString(kQMStringTable, QString::fromLatin1(key)); };
    // The filter decides what is counted: 1 gives photos, 2 videos, 0 both, and other values leave
    // the footer empty. A count of 1 takes the singular key; 0 takes the plural.
    switch (filterType_) {
    case 1:
        return text(numberOfPhotos_ == 1 ? "format_photo" : "format_photos").arg(numberOfPhotos_);
    case 2:
        return text(numberOfVideos_ == 1 ? "format_video" : "format_videos").arg(numberOfVideos_);
    case 0: {
        // Singular and plural are chosen for each half on its own: 1 photo and 3 videos give
        // "format_photo_and_videos". The text found under that key then gets the number of photos
        // first and the number of videos second.
        const QString key = QStringLiteral("format_%1_and_%2")
                                .arg(numberOfPhotos_ == 1 ? QStringLiteral("photo") : QStringLiteral("photos"),
                                     numberOfVideos_ == 1 ? QStringLiteral("video") : QStringLiteral("videos"));
        return PickerStrings::localizedString(kQMStringTable, key).arg(numberOfPhotos_).arg(numberOfVideos_);
    }
    default:
        return {};
    }
}

UICollectionReusableView* QMImagePickerController::viewForSupplementaryElementOfKind(UICollectionView* collectionView,
                                                                                    const QString& kind,
                                                                                    const IndexPath& indexPath)
{
    auto* footer = static_cast<QMAssetsCollectionFooterView*>(
        collectionView->dequeueReusableSupplementaryViewOfKind(kind, kGridFooterIdentifier, indexPath));
    footer->textLabel()->setText(footerText());
    return footer;
}

void QMImagePickerController::didSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath)
{
    collectionView->deselectItemAtIndexPath(indexPath, false);
    // The camera cell has a button of its own and no page in the browser.
    if (indexPath.item() == 0)
        return;
    browerPhotoes(assetsArray_, indexPath.item() - 1);
}

// --- Companions.

void QMImagePickerController::startPhotoAssetsViewCell(QMAssetsViewCell*)
{
    // The limit is checked before the camera opens, since a new photo joins the choice. With a
    // maximum of 9 and 9 chosen, the message shows instead. The cast keeps the comparison between
    // signed numbers.
    if (selectedAssets_.size() >= qsizetype(maximum_)) {
        showPrompt(limitMessage(maximum_));
        return;
    }
    if (!UIImagePickerController::isSourceTypeAvailable(UIImagePickerController::SourceType::Camera))
        return;
    auto* camera = new UIImagePickerController;
    camera->setSourceType(UIImagePickerController::SourceType::Camera);
    camera->setAllowsEditing(false);
    camera->setDelegate(this);
    presentViewController(camera, true);
}

void QMImagePickerController::imagePickerController(UIImagePickerController* picker, const UIImagePickerInfo& info)
{
    // Taken when the camera reports, so a change of album during the saving doesn't change where
    // the photo is filed. Without an album or a name, the save gets no album name.
    const std::optional<QString> albumName = selectAssetsGroup_ ? selectAssetsGroup_->name() : std::nullopt;
    QPointer<QMImagePickerController> self(this);
    // The photo is saved and filed even when the picker has gone meanwhile;
    // only the picker's own update is skipped then.
    PhotoAlbumManager::sharedManager().saveImage(
        info.originalImage.image(), int(info.originalImage.orientation()), albumName,
        [self](const std::optional<ALAsset>& asset, const std::optional<Error>& error) {
            if (!self)
                return;
            if (!asset || error) {
                self->showPrompt(QString::fromUtf8(kSaveFailedMessage));
                return;
            }
            // A photo from the camera ends the choosing: it joins those already chosen, and the
            // whole choice goes to the delegate at once, without a tap on the finish button.
            self->addAssetsObject(asset->assetURL());
            self->finishPhotoDidSelected();
        });
    picker->dismissViewController(false);
}

void QMImagePickerController::didSelectItemAssetsViewCell(QMAssetsViewCell* cell)
{
    // The second test is given the number as it would be after this photo: with a maximum of 9 and
    // 8 chosen, it asks about 9 and passes. On a refusal the cell isn't touched, so its check
    // stays off.
    if (selectedAssets_.size() >= qsizetype(maximum_) || !validateMaximumNumberOfSelections(int(selectedAssets_.size()) + 1)) {
        showPrompt(limitMessage(maximum_));
        return;
    }
    if (!cell->asset())
        return;
    addAssetsObject(cell->asset()->assetURL());
    resetFinishFrame();
    // The cell is at hand, so its check is set directly and the grid needs no reload.
    cell->setIsSelected(true);
}

// Taking a photo out needs no check against the maximum, as the choice can only shrink.
void QMImagePickerController::didDeselectItemAssetsViewCell(QMAssetsViewCell* cell)
{
    if (!cell->asset())
        return;
    removeAssetsObject(cell->asset()->assetURL());
    resetFinishFrame();
    cell->setIsSelected(false);
}

void QMImagePickerController::assetsGroupsViewDidCancel(QMAssetsGroupsView*)
{
    assetsGroupsDidDeselected();
}

void QMImagePickerController::assetsGroupsView(QMAssetsGroupsView*, const ALAssetsGroupRef& group)
{
    // The list closes for the album already shown too; setSelectAssetsGroup() then returns without
    // reading it again.
    assetsGroupsDidDeselected();
    setSelectAssetsGroup(group);
}

void QMImagePickerController::photoBrowserDidSelectAtIndex(QMPhotoBrowser* browser, int index)
{
    // The index belongs to the browser's list. In a preview that list holds the photos found for
    // the choice, so looking the index up in assetsArray_ would give another photo.
    const QList<ALAsset> assets = browser->assetsArray();
    if (index < 0 || index >= assets.size())
        return;
    addAssetsObject(assets.at(index).assetURL());
    resetFinishFrame();
    // The photo's cell isn't known here, so the grid is reloaded and each visible cell looks its
    // check up again.
    collectionView_->reloadData();
}

void QMImagePickerController::photoBrowserDidDeselectAtIndex(QMPhotoBrowser* browser, int index)
{
    const QList<ALAsset> assets = browser->assetsArray();
    if (index < 0 || index >= assets.size())
        return;
    // Works for a photo from another album as well: the entry is found by address and brings its
    // own album id for the count.
    removeAssetsObject(assets.at(index).assetURL());
    resetFinishFrame();
    collectionView_->reloadData();
}
