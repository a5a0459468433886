/*
 * Supplies a table view as the controller's view and acts as its data source and delegate. The
 * style is only stored at construction and takes effect when loadView creates the table.
 */
#include "ui/UITableViewController.h"

#include "ui/Style.h"

UITableViewController::UITableViewController(UITableView::Style style, QObject* parent)
    : UIViewController(parent), style_(style)
{
}

UITableViewController::~UITableViewController() = default;

UITableView* UITableViewController::tableView()
{
    // Null when the view is not a table, for instance if a subclass's loadView sets another kind,
    // so viewWillAppear checks it.
    return qobject_cast<UITableView*>(view());
}

UITableView::Style UITableViewController::style() const
{
    return style_;
}

bool UITableViewController::clearsSelectionOnViewWillAppear() const
{
    return clearsSelection_;
}

void UITableViewController::setClearsSelectionOnViewWillAppear(bool clears)
{
    clearsSelection_ = clears;
}

void UITableViewController::loadView()
{
    auto* table = new UITableView(QRectF(0, 0, Style::kScreenWidth, Style::kScreenHeight), style_);
    table->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

void UITableViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    UITableView* table = tableView();
    if (!clearsSelection_ || !table)
        return;
    // The loop runs over its own list, so deselecting rows cannot disturb the iteration.
    const QList<IndexPath> selected = table->indexPathsForSelectedRows();
    for (const IndexPath& indexPath : selected)
        table->deselectRowAtIndexPath(indexPath, animated);
}
