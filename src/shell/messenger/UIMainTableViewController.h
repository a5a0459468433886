#pragma once

#include "shell/messenger/MessengerListCore.h"
#include "ui/UITableViewController.h"

#include <QVariantList>
#include <memory>

// The messenger list base built on a table screen: the same title, paging,
// keyboard and empty-view behaviour as UIMainViewController, without bars;
// the table moves only when the keyboard changes. Nothing creates
// `dataArray`: an absent list counts as empty.
class UIMainTableViewController : public UITableViewController, public MessengerListCore {
    Q_OBJECT
public:
    explicit UIMainTableViewController(QObject* parent = nullptr);
    ~UIMainTableViewController() override;

    std::shared_ptr<QVariantList> dataArray;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool prevInit() override { return true; }
    void relayout() override;
    void loadDBData() override;
    void loadMoreDBData() override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

protected:
    UIViewController* listScreen() override { return this; }
    UITableView* listTable() override;
    int listRowCount() override;
};

// A plain table screen titled "HelmoCorvane" once its view has loaded.
class BaseTableViewController : public UITableViewController {
    Q_OBJECT
public:
    static constexpr const char* kDefaultTitle = "HelmoCorvane";

    explicit BaseTableViewController(QObject* parent = nullptr);
    ~BaseTableViewController() override;

    void viewDidLoad() override;
    virtual void initTitle(const QString& title);
};
