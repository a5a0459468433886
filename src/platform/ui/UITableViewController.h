#pragma once

#include "ui/UITableView.h"
#include "ui/UIViewController.h"

// A screen whose view is a table, with the screen as its data source and
// delegate. Subclasses override the data-source and delegate operations.
//
// With clearsSelectionOnViewWillAppear (on by default) the selected rows are
// deselected when the screen appears again (on return from a screen above it).
class UITableViewController : public UIViewController,
                              public UITableViewDataSource,
                              public virtual UITableViewDelegate {
    Q_OBJECT
public:
    explicit UITableViewController(UITableView::Style style = UITableView::Style::Plain, QObject* parent = nullptr);
    ~UITableViewController() override;

    // Loads the view on first access.
    UITableView* tableView();
    UITableView::Style style() const;

    bool clearsSelectionOnViewWillAppear() const;
    void setClearsSelectionOnViewWillAppear(bool clears);

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    UITableView::Style style_;
    bool clearsSelection_ = true;
};
