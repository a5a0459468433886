#pragma once

#include "briefing/ZQSelectDateView.h"
#include "shell/ZQBaseViewController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QPointer>
#include <memory>
#include <optional>

class ProgressHUD;
class UITableView;
class ZQDataSumSelectDeptView;
class ZQDataSummaryRequestParam;
class ZQDataSummaryResultModel;
class ZQFrontPageParamSubModel;
class ZQSelectDateView;

// The data summary of the briefing counters by department and period,
// titled "数据汇总": the period bar, the scope row and five counter blocks.
// Made by its registered name "ZQDataSummaryViewController"; it opens on
// today, by days, for the user's own department with its sub-departments.
// Every change of period, kind or scope and every pull-down sends one
// request; only the newest one's reply counts. Main thread.
class ZQDataSummaryViewController final : public ZQBaseViewController,
                                          public UITableViewDataSource,
                                          public UITableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQDataSummaryViewController";
    // The picker sits this far above the view's foot.
    static constexpr double kPickerOffset = 300;
    static constexpr double kSectionHeaderHeight = 10;

    explicit ZQDataSummaryViewController(QObject* parent = nullptr);
    ~ZQDataSummaryViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    UITableView* iTableView() const { return iTableView_.data(); }
    UIView* iDateView() const { return iDateView_.data(); }
    ZQSelectDateView* iSelectDateView() const { return iSelectDateView_.data(); }
    ZQDataSumSelectDeptView* deptView() const;

    QString selectDate;
    qint64 briefType = 0;
    std::shared_ptr<ZQFrontPageParamSubModel> chooseSub;
    std::shared_ptr<ZQDataSummaryResultModel> iDataModel;

    void setUpDefaultDataModel();
    void headerRefreshing();
    void buildSelectDateView();
    void getBriefListData(qint64 type, bool isBrforDay);
    void setButtonStatus(const QString& label, qint64 type);
    void setButtonEnable(bool back, bool forward);
    void buildTableViewHeadView(const std::shared_ptr<ZQFrontPageParamSubModel>& scope);
    void selectDeptContactVC();
    void requestSumBriefingWithBriefType(qint64 type, const QString& date,
                                         const std::shared_ptr<ZQFrontPageParamSubModel>& scope);
    void getSumBriefing(const std::shared_ptr<ZQDataSummaryRequestParam>& param);
    static std::optional<QString> formartSelectedDateString(const QString& label, qint64 type);
    // Opens the period picker on the present period of the shown kind.
    void showDatePicker();

    // The counters of section `section` from the summary, in caption order.
    static QStringList countersOf(const ZQDataSummaryResultModel& model, int section);

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;

private:
    // The scope row's text and picture for a department `name`.
    void fillScopeRow(const QString& name);
    // The picker's choice: the side buttons, then the request.
    void periodPicked(const QString& label, qint64 type);
    void endRefreshing();

    QPointer<UITableView> iTableView_;
    QPointer<UIView> iDateView_;
    QPointer<ZQSelectDateView> iSelectDateView_;
    // Requests are numbered; only the newest one's reply is shown.
    quint64 newestRequest_ = 0;
    QPointer<ProgressHUD> loading_;
};
