#pragma once

#include "shell/ZQListViewController.h"
#include "toolkit/base/DelayedSteps.h"

#include <QList>
#include <QPair>
#include <QString>

// The CRM tab's home: a fixed menu of the three CRM lists and the three
// analyses in two groups, each row opening its area on the navigation
// stack. It sends no request and reads no cache. Its tab carries a picture
// and no title; its bar reads "CRM".
class ZQCrmViewController final : public ZQListViewController {
    Q_OBJECT
public:
    // A menu row: its title and its image name.
    using MenuRow = QPair<QString, QString>;

    static constexpr double kRowHeight = 60;
    static constexpr double kHeaderHeight = 20;
    static constexpr const char* kCellIdentifier = "ZQCrmHomeTableViewCell";

    explicit ZQCrmViewController(QObject* parent = nullptr);
    ~ZQCrmViewController() override;

    // One list of rows per group.
    QList<QList<MenuRow>> sectionArray;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Rebuilds the menu (always the same six rows) and reloads the table.
    void getData();
    void headerRefreshing() override;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    // The screen a menu row opens, set up for it; null for none.
    UIViewController* screenForRow(const IndexPath& indexPath);

    DelayedSteps steps_;
};
