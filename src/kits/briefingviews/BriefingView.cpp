/*
 * Runs a non-scrolling table as its own delegate and data source, with dataList as the rows and
 * isLaunched as the folded or unfolded state. Data comes from a supplier function that is called
 * at once and not kept; each update replaces the list and reloads the table. The row count and the
 * footer both depend on isLaunched, and the footer's tap flips it and tells the owner. Captions
 * tapped in a cell are passed on to selectAggregationType.
 */
#include "kits/briefingviews/BriefingView.h"

#include "kits/briefingviews/BriefingTableViewCell.h"
#include "kits/briefingviews/DataAggregationModel.h"
#include "kits/briefingviews/LaunchedView.h"
#include "kits/briefingviews/LineView.h"
#include "ui/Style.h"
#include "ui/UITableView.h"

BriefingView::BriefingView(const QRectF& frame, Launched launched, const Data& data, QWidget* parent)
    : UIView(frame, parent)
{
    auto* table = new UITableView(bounds(), UITableView::Style::Plain);
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table->setDelegate(this);
    table->setDataSource(this);
    const QColor line = LineView::briefingSummaryColor();
    table->setSeparatorStyle(UITableView::SeparatorStyle::SingleLine);
    table->setSeparatorColor(line);
    table->setSeparatorInset(QMarginsF());
    table->setLayoutMargins(QMarginsF());
    table->setBorderWidth(1);
    table->setBorderColor(line);
    table->setScrollEnabled(false);
    addSubview(table);
    tableView_ = table;
    if (data)
        dataList = data();
    launchedBriefing = std::move(launched);
    // Comes last, so that the table asks for rows only once the list and the callback are in
    // place.
    table->reloadData();
}

BriefingView::BriefingView(const QRectF& frame, QWidget* parent) : BriefingView(frame, {}, {}, parent)
{
}

BriefingView::~BriefingView()
{
    // The table is detached and deleted here, while this object is still whole; left to the base
    // class, it would outlive the delegate methods it calls. The guarded pointer covers a table
    // that is already gone.
    if (tableView_) {
        tableView_->setDelegate(nullptr);
        tableView_->setDataSource(nullptr);
        delete tableView_.data();
    }
}

BriefingView* BriefingView::initWithFrame(const QRectF& frame, Launched launchedBriefing, const Data& data)
{
    return new BriefingView(frame, std::move(launchedBriefing), data);
}

BriefingView* BriefingView::initWithFrame(const QRectF& frame, const Data& data)
{
    return new BriefingView(frame, {}, data);
}

void BriefingView::updateBriefData(const Data& data)
{
    // A missing supplier therefore empties the table instead of keeping the old rows.
    dataList.clear();
    if (data)
        dataList.append(data());
    reloadData();
}

void BriefingView::reloadData()
{
    if (tableView_)
        tableView_->reloadData();
}

void BriefingView::clickedLaunched()
{
    // Flipped before the call, so the owner receives the new state. Nothing is reloaded here; the
    // row count and footer follow when the table next asks for them.
    isLaunched = !isLaunched;
    if (launchedBriefing)
        launchedBriefing(isLaunched);
}

int BriefingView::numberOfRowsInSection(UITableView*, int)
{
    // Folded: the first two rows, or fewer when there are fewer, so no
    // position asks for a row that is not there.
    const int rows = int(dataList.size());
    return isLaunched ? rows : qMin(int(kFoldedRows), rows);
}

UITableViewCell* BriefingView::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    // An index past the end yields a null model, which leads to the bare identifier and a cell
    // without a row view.
    const auto model = dataList.value(indexPath.row);
    const QString identifier = BriefingTableViewCell::cellIdentifierForDataAggregationModel(model);
    auto* cell = qobject_cast<BriefingTableViewCell*>(tableView->dequeueReusableCellWithIdentifier(identifier));
    // The identifier and the model passed here must describe the same kind, because later rows
    // find this cell by that identifier.
    if (!cell)
        cell = new BriefingTableViewCell(UITableViewCell::CellStyle::Default, identifier, model);
    // Needed for new cells as well as reused ones, since construction sets neither figures nor
    // icon.
    cell->updateDisplayData(model);
    QPointer<BriefingView> self(this);
    // Assigned on every pass; the guarded pointer makes a tap harmless if the cell outlasts this
    // view.
    cell->selectAggregationType = [self](const QString& caption) {
        if (self && self->selectAggregationType)
            self->selectAggregationType(caption);
    };
    return cell;
}

double BriefingView::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    // Divides by the full list, folded or not: five rows in a height of 200 get 40 each. An empty
    // list returns 0 to avoid dividing by zero.
    return dataList.isEmpty() ? 0 : frame().height() / double(dataList.size());
}

double BriefingView::heightForHeaderInSection(UITableView*, int) { return kNoHeight; }

// Tests the same flag as viewForFooterInSection; the two must agree, or the footer would get a
// height without a view.
double BriefingView::heightForFooterInSection(UITableView*, int) { return isLaunched ? kNoHeight : kFooterHeight; }

UIView* BriefingView::viewForHeaderInSection(UITableView* tableView, int)
{
    return new UIView(QRectF(0, 0, tableView->bounds().width(), kNoHeight));
}

UIView* BriefingView::viewForFooterInSection(UITableView* tableView, int)
{
    if (isLaunched)
        return nullptr;
    // Built only while folded, and as high as heightForFooterInSection reports, so the tappable
    // area fills the space reserved for it.
    auto* footer = new LaunchedView(QRectF(0, 0, tableView->bounds().width(), kFooterHeight));
    footer->setBackgroundColor(Style::brownColor());
    footer->addTarget(this, [this] { clickedLaunched(); }, UIControl::TouchUpInside);
    return footer;
}

void BriefingView::willDisplayCell(UITableView*, UITableViewCell* cell, const IndexPath&)
{
    // Repeats the table's zero margins on each cell, so the separator lines run the full width.
    cell->setSeparatorInset(QMarginsF());
    cell->setLayoutMargins(QMarginsF());
}
