#pragma once

#include "shell/ZQListViewController.h"

#include <QStringList>

// The work tab's screen: a menu table whose fixed section leads to the
// briefing feed ("简报"). It reloads its first page whenever the user
// switches company ("switchQzId").
class ZQWorkHomeVIewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 60;
    static constexpr double kSectionHeaderHeight = 20;

    explicit ZQWorkHomeVIewController(QObject* parent = nullptr);
    ~ZQWorkHomeVIewController() override;

    void viewDidLoad() override;
    void headerRefreshing() override;

    // How many times the first page was asked for.
    int firstPageLoads() const { return firstPageLoads_; }
    // The titles of the fixed section's rows, in order.
    QStringList fixedRowTitles() const;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void openBriefings();

    int firstPageLoads_ = 0;
};
