/*
 * Shows a list of honour titles, grouped by year, in a three-column grid under a two-part switch.
 * viewDidLoad builds the grid and the switch and starts the first load; a change of segment loads
 * again. A readable or unreadable reply goes through dataInit, which replaces iAllArray_ and
 * reloads the grid, and the data source methods then answer from that array alone. serial_ marks
 * the newest request, so late replies to older ones are dropped.
 */
#include "profile/ZQTitleMyViewController.h"

#include "kits/crmrequests/ZQContactRequest.h"
#include "profile/ZQTitleMyCell.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "shell/ZQNothingView.h"
#include "toolkit/bars/WJSegmentedControl.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UICollectionView.h"
#include "ui/UICollectionViewFlowLayout.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITextField.h"

namespace {

// Registered during static initialisation, so the screen can be made by its resource name.
const ResourceRegistry::ScreenRegistration kTitleMyRegistration(
    QString::fromLatin1(ZQTitleMyViewController::kResourceName),
    []() -> UIViewController* { return new ZQTitleMyViewController; });

constexpr double kGridTopInset = 44;
constexpr double kLineHeight = 0.5;
constexpr double kHeaderCornerRadius = 7;
const QString kLineColour = QStringLiteral("#1cbf9b");

} // namespace

ZQTitleMyViewController::ZQTitleMyViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQTitleMyViewController::~ZQTitleMyViewController() = default;

void ZQTitleMyViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    // The fixed title applies only when ID is empty. Otherwise a title set before the view loads
    // is copied to the navigation item, and an empty one changes nothing.
    if (ID.isEmpty())
        setTitle(QStringLiteral("我的称号"));
    else if (!title().isEmpty())
        navigationItem()->setTitle(title());
    const QRectF screen = UIScreen::mainScreen().bounds();
    // The grid starts at the same top as the switch and runs beneath it; the content inset set
    // below keeps the first row clear.
    auto* grid = new UICollectionView(QRectF(0, kSegmentTop, screen.width(), view()->bounds().height() - kSegmentTop));
    grid->setDataSource(this);
    grid->setDelegate(this);
    view()->addSubview(grid);
    iCollectionView_ = grid;
    // Called after the grid is added, so the switch lies above it, and before getHonorList, which
    // reads the selected segment from it.
    buildSegMent();
    // The cell and header identifiers have to be known before the grid dequeues with them, so both
    // are registered ahead of the first load.
    grid->registerNib(QString::fromLatin1(ZQTitleMyCell::kResourceName), QString::fromLatin1(kCellIdentifier));
    grid->registerNibForSupplementaryView(QString::fromLatin1(ZQCollectionHeaderView::kResourceName),
                                          QString::fromLatin1(UICollectionView::kElementKindSectionHeader),
                                          QString::fromLatin1(kHeaderIdentifier));
    grid->setBackgroundColor(Style::whiteColor());
    grid->setContentInset(QMarginsF(0, kGridTopInset, 0, 0));
    // An inset of 44 puts the resting position at -44; at offset 0 the first 44 points of content
    // would lie under the switch.
    grid->setContentOffset(QPointF(0, -kGridTopInset));
    // dataInit takes this view out of the grid for a filled list and puts the same one back for an
    // empty list, so it has to outlive its removal.
    if (ZQNothingView* nothing = iNothingView())
        nothing->setKeptByOwner(true);
    getHonorList();
    // Added last, so the line is drawn over the grid, along the lower edge of the switch.
    auto* line = new UIView(QRectF(0, kSegmentTop + kSegmentHeight, screen.width(), kLineHeight));
    line->setBackgroundColor(Style::colorFromHex(kLineColour));
    view()->addSubview(line);
}

void ZQTitleMyViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    // The bar belongs to the navigation controller and is shared with its other screens, so
    // viewWillDisappear sets it back to opaque.
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
}

void ZQTitleMyViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

void ZQTitleMyViewController::buildSegMent()
{
    const double width = UIScreen::mainScreen().bounds().width();
    WJSegmentedControl* segments = WJSegmentedControl::segmentedControl(
        QRectF(0, kSegmentTop, width, kSegmentHeight), {QStringLiteral("棒棒哒"), QStringLiteral("羞羞哒")});
    // The preset is made before the block exists, so it cannot start a load of its own;
    // viewDidLoad starts the first one.
    segments->setSelectedSegmentIndex(static_cast<int>(iSelectIndex));
    // A weak pointer keeps the block harmless if it runs after the screen has been deleted.
    QPointer<ZQTitleMyViewController> self(this);
    segments->setIndexChangeBlock([self](int) {
        if (self)
            self->getHonorList();
    });
    view()->addSubview(segments);
    iSegmentControl_ = segments;
}

void ZQTitleMyViewController::getHonorList()
{
    auto param = std::make_shared<ZQGetHonorListParam>();
    param->setUser(ID);
    // The switch decides once it exists; iSelectIndex is the fallback. The request counts from 1,
    // so segment 0 asks for type "1" and segment 1 for "2".
    const int index = iSegmentControl_ ? iSegmentControl_->selectedSegmentIndex() : static_cast<int>(iSelectIndex);
    param->setType(QString::number(index + 1));
    HudToast::showMessage(QStringLiteral("正在加载数据"));
    // With requests 4 and 5 under way serial_ is 5, so a late reply to 4 is ignored and cannot put
    // the other segment's titles in the grid. It does not hide the loading message either, which
    // now belongs to 5.
    const quint64 serial = ++serial_;
    QPointer<ZQTitleMyViewController> self(this);
    ZQContactRequest::getTarnUserGetHonorListWithParam(
        param,
        [self, serial](const QVariant& result) {
            if (!self || serial != self->serial_)
                return;
            const auto reply = recordCast<ZQGetHonorListRequest>(result);
            // A reply that cannot be read, or has no list, counts as an empty one and brings up
            // the empty picture. A failed request does not come here, so the grid keeps what it
            // showed.
            self->dataInit(reply && reply->list() ? *reply->list() : QVariantList());
            HudToast::hideHUD();
        },
        [self, serial](const std::optional<Error>&) {
            if (self && serial == self->serial_)
                HudToast::hideHUD();
        },
        this);
}

void ZQTitleMyViewController::dataInit(const QVariantList& groups)
{
    // Stored before the grid is checked, so the data is kept even when there is no grid to show
    // it.
    iAllArray_ = groups;
    UICollectionView* grid = iCollectionView_;
    if (!grid)
        return;
    ZQNothingView* nothing = iNothingView();
    if (!groups.isEmpty()) {
        grid->setBackgroundView(nullptr);
        // A ZQNothingView still among the direct subviews goes too. The loop ends after the first
        // one, so it does not go on walking the children once one has been removed.
        for (UIView* sub : grid->subviews())
            if (auto* found = qobject_cast<ZQNothingView*>(sub)) {
                found->removeFromSuperview();
                break;
            }
    } else if (nothing) {
        const int index = iSegmentControl_ ? iSegmentControl_->selectedSegmentIndex() : 0;
        const UIImage picture = UIImage::imageNamed(index == 1 ? QStringLiteral("img_86") : QStringLiteral("img_85"));
        const double width = UIScreen::mainScreen().bounds().width();
        const double height = grid->frame().height();
        nothing->setFrame(QRectF(0, 0, width, height));
        if (UIImageView* image = nothing->iMageView()) {
            image->setImage(picture);
            // The frame gives the image view the picture's own size, and the centre then moves it.
            // The order matters, since setting the frame afterwards would move it back to the
            // corner. In a grid 375 by 600, a 100 by 80 picture ends up at (137.5, 260).
            image->setFrame(QRectF(QPointF(0, 0), picture.size()));
            image->setCenter(QPointF(width / 2, height / 2));
        }
        grid->setBackgroundView(nothing);
    }
    // Comes last and runs for empty lists too, so the grid asks for its counts again and drops the
    // old cells.
    grid->reloadData();
}

// The item count and the cells both read through this method, so they agree on a section's titles.
// A section out of range, an unreadable group or a group without a list gives an empty list.
QVariantList ZQTitleMyViewController::titlesOf(int section) const
{
    const auto group = recordCast<ZQGetHonorListListRequest>(iAllArray_.value(section));
    return group && group->list() ? *group->list() : QVariantList();
}

int ZQTitleMyViewController::numberOfSectionsInCollectionView(UICollectionView*)
{
    return static_cast<int>(iAllArray_.size());
}

int ZQTitleMyViewController::numberOfItemsInSection(UICollectionView*, int section)
{
    return static_cast<int>(titlesOf(section).size());
}

UICollectionViewCell* ZQTitleMyViewController::cellForItemAtIndexPath(UICollectionView* collectionView,
                                                                      const IndexPath& indexPath)
{
    auto* cell = qobject_cast<ZQTitleMyCell*>(
        collectionView->dequeueReusableCellWithReuseIdentifier(QString::fromLatin1(kCellIdentifier), indexPath));
    if (!cell)
        return collectionView->dequeueReusableCellWithReuseIdentifier(QString::fromLatin1(kCellIdentifier), indexPath);
    // The model can be null if the entry cannot be read; changeModel then blanks the cell.
    cell->changeModel(recordCast<ZQGetHonorListModel>(titlesOf(indexPath.section).value(indexPath.row)));
    return cell;
}

UICollectionReusableView* ZQTitleMyViewController::viewForSupplementaryElementOfKind(UICollectionView* collectionView,
                                                                                    const QString& kind,
                                                                                    const IndexPath& indexPath)
{
    auto* header = qobject_cast<ZQCollectionHeaderView*>(
        collectionView->dequeueReusableSupplementaryViewOfKind(kind, QString::fromLatin1(kHeaderIdentifier), indexPath));
    if (!header)
        return nullptr;
    const auto group = recordCast<ZQGetHonorListListRequest>(iAllArray_.value(indexPath.section));
    if (UITextField* field = header->iTextField()) {
        // A group whose year is "2016" reads " 2016年 ". If the group cannot be read the year is
        // left out, but the tag still appears.
        field->setText(QStringLiteral(" %1年 ").arg(group ? group->year() : QString()));
        field->setCornerRadius(kHeaderCornerRadius);
        // Clipping makes the rounded corners cut the field's coloured background.
        field->setClipsToBounds(true);
    }
    return header;
}

QSizeF ZQTitleMyViewController::sizeForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*, const IndexPath&)
{
    // The 2 stands for the two gaps of 1 between three columns. On a screen 375 wide each cell is
    // 373 / 3, about 124.33, and three cells with their gaps fill the width exactly.
    return QSizeF((UIScreen::mainScreen().bounds().width() - 2) / 3, kItemHeight);
}

double ZQTitleMyViewController::minimumLineSpacingForSectionAtIndex(UICollectionView*, UICollectionViewLayout*, int)
{
    return 1;
}

double ZQTitleMyViewController::minimumInteritemSpacingForSectionAtIndex(UICollectionView*, UICollectionViewLayout*,
                                                                         int)
{
    // Tied to the 2 in sizeForItemAtIndexPath: a larger gap here alone would leave no room for the
    // third column.
    return 1;
}

QSizeF ZQTitleMyViewController::referenceSizeForHeaderInSection(UICollectionView*, UICollectionViewLayout*, int)
{
    // The same size for every section, whether or not its group has titles.
    return QSizeF(UIScreen::mainScreen().bounds().width(), kHeaderHeight);
}
