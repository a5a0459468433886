#pragma once

#include "shell/ZQListViewController.h"

#include <memory>

class UIView;
class ZQFrontPageParamSubModel;

// The customers of one life-cycle kind (`cycleType`, the CRM service's code)
// within the dashboard's scope (`subModel`, none for the own view), made
// from its resource "ZQCustomAnalysisViewController", 25 a page in the
// service's order. The opener sets the kind and the title. A row opens the
// customer's detail screen.
//
// Requests are numbered: a page asked before the latest first page is
// dropped when it comes. The page counter grows only when its page
// arrives, so a failed pull-up asks for the same page again.
class ZQCustomAnalysisViewController final : public ZQListViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 cycleType READ cycleType WRITE setCycleType)
public:
    static constexpr const char* kResourceName = "ZQCustomAnalysisViewController";

    explicit ZQCustomAnalysisViewController(QObject* parent = nullptr);
    ~ZQCustomAnalysisViewController() override;

    qint64 cycleType() const { return cycleType_; }
    void setCycleType(qint64 cycleType) { cycleType_ = cycleType; }
    std::shared_ptr<ZQFrontPageParamSubModel> subModel() const { return subModel_; }
    void setSubModel(std::shared_ptr<ZQFrontPageParamSubModel> subModel) { subModel_ = std::move(subModel); }

    qint64 h_currentPage() const { return h_currentPage_; }
    qint64 h_currentPageCount() const { return h_currentPageCount_; }
    QString h_timestamp() const { return h_timestamp_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void headerRefreshing() override;
    void footerRefreshing() override;
    // Asks for `page` (1 the first).
    void requestData(qint64 page);
    void buttonAction(QObject* sender);

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    qint64 cycleType_ = 0;
    std::shared_ptr<ZQFrontPageParamSubModel> subModel_;
    qint64 h_currentPage_ = 1;
    qint64 h_currentPageCount_ = 0;
    QString h_timestamp_;
    quint64 listNumber_ = 0;
};
