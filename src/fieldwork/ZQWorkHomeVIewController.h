#pragma once

#include "shell/ZQListViewController.h"
#include "toolkit/base/DelayedSteps.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The work tab's screen, "工作": a short menu whose fixed section leads to
// field work ("外勤", the work map), the check-in history ("轨迹") and the
// briefings ("简报"), followed by a section of the web applications whose
// links the CRM service hands the user (at most three, only those present).
// Signed in with the demo account it shows the fixed section alone and asks
// nothing.
//
// The menu is built at load, on every pull-down and on every company switch
// ("switchQzId"). The links come cache-first; answers are numbered by
// request, so only the latest request's answers are shown.
class ZQWorkHomeVIewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 60;
    static constexpr double kSectionHeaderHeight = 20;
    static constexpr const char* kCellIdentifier = "ZQCrmHomeIDE";

    // A row: its title and the name of its image.
    using MenuRow = QPair<QString, QString>;

    explicit ZQWorkHomeVIewController(QObject* parent = nullptr);
    ~ZQWorkHomeVIewController() override;

    // The menu as shown.
    QList<QList<MenuRow>> sectionArray;
    // The links of the rows "微Corvane", "Corvane红人" and "Corvane头条"; a
    // link absent from a later answer keeps its earlier value (its row goes).
    QString MQRurl;
    QString HXurl;
    QString TTurl;

    void viewDidLoad() override;
    // Yes installs the pull-down header without starting it; no removes it.
    void setNeedHeaderRefresh(bool need) override;
    void headerRefreshing() override;
    void getData();

    // How many times the menu was built (getData).
    int firstPageLoads() const { return firstPageLoads_; }
    // The titles of the fixed section's rows, in order.
    QStringList fixedRowTitles() const;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void showMenu(const QList<MenuRow>& links);
    UIViewController* screenForRow(const IndexPath& indexPath, const QString& title);

    int firstPageLoads_ = 0;
    quint64 linkRequest_ = 0;
    DelayedSteps steps_;
};
