#pragma once

#include "foundation/IndexPath.h"
#include "ui/UIScrollView.h"
#include "ui/UITableViewCell.h"

#include <QString>
#include <optional>

class UITableView;

// How a table looks and what it tells about the user's actions. It is also
// the table's scroll-view delegate. Every operation has a default: heights
// from the table's properties, no header or footer views, every row may be
// highlighted and selected, rows are deleted by a swipe when the data source
// lets them be edited.
//
// Naming as for UITableViewDataSource: "tableView:didSelectRowAtIndexPath:" is
// didSelectRowAtIndexPath(tableView, indexPath).
class UITableViewDelegate : public virtual UIScrollViewDelegate {
public:
    ~UITableViewDelegate() override = default;

    // --- Heights. The defaults answer UITableView::kAutomaticDimension for
    // headers and footers (the table decides by style and title) and the
    // table's rowHeight for rows.
    virtual double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath);
    virtual double heightForHeaderInSection(UITableView* tableView, int section);
    virtual double heightForFooterInSection(UITableView* tableView, int section);

    // --- Header and footer views; null: the title's view (if any). A returned
    // view becomes the table's; one that leaves the screen is removed from the
    // table and so destroyed unless its owner keeps it (UIView::setKeptByOwner).
    virtual UIView* viewForHeaderInSection(UITableView* tableView, int section);
    virtual UIView* viewForFooterInSection(UITableView* tableView, int section);

    // --- Display. willDisplayCell comes after the cell got its frame: the
    // frame may be moved (and animated) here.
    virtual void willDisplayCell(UITableView* tableView, UITableViewCell* cell, const IndexPath& indexPath);
    virtual void willDisplayHeaderView(UITableView* tableView, UIView* view, int section);
    virtual void willDisplayFooterView(UITableView* tableView, UIView* view, int section);
    virtual void didEndDisplayingCell(UITableView* tableView, UITableViewCell* cell, const IndexPath& indexPath);

    // --- Highlight and selection by the user.
    virtual bool shouldHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath);
    virtual void didHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath);
    virtual void didUnhighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath);
    // The row to select instead (the default: the same), or none to select nothing.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath);
    virtual std::optional<IndexPath> willDeselectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath);
    virtual void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath);
    virtual void didDeselectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath);

    // --- Editing (swipe-to-delete).
    virtual UITableViewCell::EditingStyle editingStyleForRowAtIndexPath(UITableView* tableView,
                                                                       const IndexPath& indexPath);
    // The default is "删除".
    virtual QString titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView* tableView,
                                                                     const IndexPath& indexPath);
    virtual void willBeginEditingRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath);
    virtual void didEndEditingRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath);

    // --- The detail button of a row's accessory was tapped.
    virtual void accessoryButtonTappedForRowWithIndexPath(UITableView* tableView, const IndexPath& indexPath);
};
