/*
 * Runs a table of albums for which the view is both data source and delegate. setAssetsGroups()
 * fits the table to the list and gives the rest of the frame to a touch button; taps on a row or
 * on that button go out through the delegate. The counts per album change apart from the list, and
 * each change reloads the table, where cellForRowAtIndexPath() turns a count into the row's mark.
 */
#include "photos/QMAssetsGroupsView.h"

#include "photos/QMAssetsGroupCell.h"
#include "ui/Style.h"
#include "ui/UIButton.h"

void QMAssetsGroupsViewDelegate::assetsGroupsViewDidCancel(QMAssetsGroupsView*) {}
void QMAssetsGroupsViewDelegate::assetsGroupsView(QMAssetsGroupsView*, const ALAssetsGroupRef&) {}

namespace {
const QString kGroupCellIdentifier = QStringLiteral("AssetsGroupCell");
}

QMAssetsGroupsView::QMAssetsGroupsView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(Style::clearColor());
    tableView_ = new UITableView(QRectF(0, 0, frame.width(), kMaxVisibleRows * kRowHeight));
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setShowsHorizontalScrollIndicator(false);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    addSubview(tableView_);
}

QMAssetsGroupsView::~QMAssetsGroupsView() = default;

QMAssetsGroupsViewDelegate* QMAssetsGroupsView::delegate() const
{
    return delegate_.get();
}

void QMAssetsGroupsView::setDelegate(QMAssetsGroupsViewDelegate* delegate)
{
    delegate_.set(delegate);
}

void QMAssetsGroupsView::setAssetsGroups(const QList<ALAssetsGroupRef>& groups)
{
    // An equal list leaves the table and the chosen row as they are. An empty one goes on even if
    // nothing changed, so the touch button gets made and covers the whole frame.
    if (groups == groups_ && !groups.isEmpty())
        return;
    groups_ = groups;
    const int visibleRows = qMin(int(groups.size()), kMaxVisibleRows);
    selectedRow_ = 0;
    tableView_->setFrame(QRectF(0, 0, width(), visibleRows * kRowHeight));
    const double tableBottom = tableView_->frame().bottom();
    if (!touchButton_) {
        touchButton_ = new UIButton(UIButton::ButtonType::Custom);
        touchButton_->addTarget(this, [this] { cancelAssetsGroupSelect(); }, UIControl::TouchUpInside);
        addSubview(touchButton_);
    }
    // The button takes what the rows leave. In a frame 460 high, three albums give a table of 3 *
    // 86 = 258 and a button of 202; seven albums are cut to four rows, 344, and the button gets
    // 116.
    touchButton_->setFrame(QRectF(0, tableBottom, width(), height() - tableBottom));
    touchButton_->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    tableView_->reloadData();
}

QList<ALAssetsGroupRef> QMAssetsGroupsView::assetsGroups() const
{
    return groups_;
}

void QMAssetsGroupsView::setSelectedAssetCount(const QHash<QString, int>& counts)
{
    counts_ = counts;
    tableView_->reloadData();
}

QHash<QString, int> QMAssetsGroupsView::selectedAssetCount() const
{
    return counts_;
}

void QMAssetsGroupsView::addAssetSelected(const QMAssets& assets)
{
    counts_.insert(assets.groupPropertyID, counts_.value(assets.groupPropertyID) + 1);
    tableView_->reloadData();
}

void QMAssetsGroupsView::removeAssetSelected(const QMAssets& assets)
{
    // The entry goes with its last photo: 2 becomes 1, 1 is removed, and an album without an entry
    // reads as 0 and stays without one.
    const int count = counts_.value(assets.groupPropertyID);
    if (count > 1)
        counts_.insert(assets.groupPropertyID, count - 1);
    else
        counts_.remove(assets.groupPropertyID);
    tableView_->reloadData();
}

bool QMAssetsGroupsView::selectAssetsGroup(const ALAssetsGroupRef& group) const
{
    return group && counts_.value(group->persistentID()) > 0;
}

void QMAssetsGroupsView::cancelAssetsGroupSelect()
{
    if (delegate_)
        delegate_->assetsGroupsViewDidCancel(this);
}

int QMAssetsGroupsView::numberOfRowsInSection(UITableView*, int)
{
    return int(groups_.size());
}

UITableViewCell* QMAssetsGroupsView::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    auto* cell = qobject_cast<QMAssetsGroupCell*>(tableView->dequeueReusableCellWithIdentifier(kGroupCellIdentifier));
    if (!cell)
        cell = new QMAssetsGroupCell(UITableViewCell::CellStyle::Default, kGroupCellIdentifier);
    const ALAssetsGroupRef group = groups_.value(indexPath.row);
    cell->setAssetsGroup(group);
    cell->setIsSelected(selectAssetsGroup(group));
    // This follows the row tapped last, while the mark above follows the counts; a row can have
    // either without the other.
    cell->setSelectionStyle(indexPath.row == selectedRow_ ? UITableViewCell::SelectionStyle::Blue
                                                           : UITableViewCell::SelectionStyle::None);
    return cell;
}

double QMAssetsGroupsView::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return kRowHeight;
}

void QMAssetsGroupsView::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    selectedRow_ = indexPath.row;
    tableView->reloadData();
    // value() gives a null group for a row outside the list, and the delegate then hears nothing.
    const ALAssetsGroupRef group = groups_.value(indexPath.row);
    if (delegate_ && group)
        delegate_->assetsGroupsView(this, group);
}
