#pragma once

#include "shell/ZQBaseViewController.h"
#include "shell/messenger/MessengerListCore.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QPointer>

class UIView;
class UITableView;

// The base of the messenger's list screens: a title, a table between an
// optional top bar and an optional bottom bar that leaves room for the
// keyboard, pull-down and pull-up paging that drops a second request while
// one runs, and the empty-data view. A subclass calls initView() from its own
// viewDidLoad (after the base's) and answers its rows itself.
class UIMainViewController : public ZQBaseViewController,
                             public MessengerListCore,
                             public UITableViewDataSource,
                             public virtual UITableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kBottomBarHeight = 49;

    explicit UIMainViewController(QObject* parent = nullptr);
    ~UIMainViewController() override;

    UITableView* tableView() const { return tableView_; }
    UIView* topToolbarView() const { return topToolbarView_; }
    UIView* bottomToolbarView() const { return bottomToolbarView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool prevInit() override;
    virtual void initView();
    virtual void initTableView();
    virtual void initTopToolbarView();
    virtual void initBottomToolbarView();
    void relayout() override;

    // --- The table (one section).
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

protected:
    UIViewController* listScreen() override { return this; }
    UITableView* listTable() override { return tableView_; }
    int listRowCount() override;

    void setTopToolbarView(UIView* view) { topToolbarView_ = view; }
    void setBottomToolbarView(UIView* view) { bottomToolbarView_ = view; }
    // For a subclass that builds its own table in initTableView.
    void setTableView(UITableView* table) { tableView_ = table; }

private:
    QPointer<UITableView> tableView_;
    QPointer<UIView> topToolbarView_;
    QPointer<UIView> bottomToolbarView_;
};
