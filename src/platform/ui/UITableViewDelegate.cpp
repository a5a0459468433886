/*
 * Supplies a neutral answer for each delegate question, so a subclass overrides just the ones it
 * cares about. Size questions defer to the table, permission questions agree, and notifications do
 * nothing. The optional row paths carry a decision: returning the given path accepts it, another
 * path redirects it, and an empty one refuses.
 */
#include "ui/UITableViewDelegate.h"

#include "ui/UITableView.h"

double UITableViewDelegate::heightForRowAtIndexPath(UITableView* tableView, const IndexPath&)
{
    // Without a table there is no rowHeight to read, so the class constant stands in.
    return tableView ? tableView->rowHeight() : UITableView::kDefaultRowHeight;
}

// A marker, not a length: code that sums heights must resolve it first.
double UITableViewDelegate::heightForHeaderInSection(UITableView*, int) { return UITableView::kAutomaticDimension; }
double UITableViewDelegate::heightForFooterInSection(UITableView*, int) { return UITableView::kAutomaticDimension; }
UIView* UITableViewDelegate::viewForHeaderInSection(UITableView*, int) { return nullptr; }
UIView* UITableViewDelegate::viewForFooterInSection(UITableView*, int) { return nullptr; }
void UITableViewDelegate::willDisplayCell(UITableView*, UITableViewCell*, const IndexPath&) {}
void UITableViewDelegate::willDisplayHeaderView(UITableView*, UIView*, int) {}
void UITableViewDelegate::willDisplayFooterView(UITableView*, UIView*, int) {}
void UITableViewDelegate::didEndDisplayingCell(UITableView*, UITableViewCell*, const IndexPath&) {}
bool UITableViewDelegate::shouldHighlightRowAtIndexPath(UITableView*, const IndexPath&) { return true; }
void UITableViewDelegate::didHighlightRowAtIndexPath(UITableView*, const IndexPath&) {}
void UITableViewDelegate::didUnhighlightRowAtIndexPath(UITableView*, const IndexPath&) {}

std::optional<IndexPath> UITableViewDelegate::willSelectRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    // The table acts on the returned path, so handing it back unchanged lets the tap select the
    // row itself.
    return indexPath;
}

std::optional<IndexPath> UITableViewDelegate::willDeselectRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    return indexPath;
}

void UITableViewDelegate::didSelectRowAtIndexPath(UITableView*, const IndexPath&) {}
void UITableViewDelegate::didDeselectRowAtIndexPath(UITableView*, const IndexPath&) {}

UITableViewCell::EditingStyle UITableViewDelegate::editingStyleForRowAtIndexPath(UITableView*, const IndexPath&)
{
    // This alone makes no row deletable, since the data source's canEditRowAtIndexPath is false by
    // default.
    return UITableViewCell::EditingStyle::Delete;
}

QString UITableViewDelegate::titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return QStringLiteral("删除");
}

void UITableViewDelegate::willBeginEditingRowAtIndexPath(UITableView*, const IndexPath&) {}
void UITableViewDelegate::didEndEditingRowAtIndexPath(UITableView*, const IndexPath&) {}
void UITableViewDelegate::accessoryButtonTappedForRowWithIndexPath(UITableView*, const IndexPath&) {}
