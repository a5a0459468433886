#pragma once

#include "shell/ZQBaseViewController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QPointer>

class UITableView;

// The lighter messenger base (the conversation screen stands on it): an
// opaque bar, the title "KXN" until the subclass sets its own, a back hook
// for pushed screens and the refresh decorations of a table the subclass
// makes. No paging guard: every pull-down calls loadData.
class UIBaseViewController : public ZQBaseViewController,
                             public UITableViewDataSource,
                             public virtual UITableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kDefaultTitle = "KXN";

    explicit UIBaseViewController(QObject* parent = nullptr);
    ~UIBaseViewController() override;

    QString showTitle;
    UITableView* tableView() const { return tableView_; }
    void setTableView(UITableView* tableView) { tableView_ = tableView; }

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;

    virtual void initTitle(const QString& title);
    // Runs once in view loading when the screen is not the first of its stack.
    virtual void initBack() {}
    void backLast();
    virtual bool needHeaderRefreshing() { return true; }
    virtual bool needFooterRefreshing() { return false; }
    virtual void setupRefresh();
    virtual void removeRefresh();
    virtual void headerRefreshing();
    virtual void footerRefreshing();
    virtual void loadData() {}
    virtual void loadMoreData() {}

    int numberOfRowsInSection(UITableView* tableView, int section) override;

private:
    QPointer<UITableView> tableView_;
};
