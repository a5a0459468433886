#pragma once

#include "shell/ZQListViewController.h"

#include <memory>

class ZQFrontPageParamSubModel;

// The deals behind a row of the home page or of an analysis, made from its
// resource "ZQHomeBusiDetailViewController". With `topTen` 2 it is the
// analysis list: titled "生意列表", refreshed by pulling down, no further
// pages; it asks the deals of `stage` and `status` in the period `timeType`
// within the scope `Sub`, and a deal opens its detail screen.
class ZQHomeBusiDetailViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQHomeBusiDetailViewController";
    static constexpr qint64 kAnalysisList = 2;

    explicit ZQHomeBusiDetailViewController(QObject* parent = nullptr);
    ~ZQHomeBusiDetailViewController() override;

    QString timeType() const { return timeType_; }
    void setTimeType(const QString& timeType) { timeType_ = timeType; }
    qint64 topTen() const { return topTen_; }
    void setTopTen(qint64 topTen) { topTen_ = topTen; }
    qint64 stage() const { return stage_; }
    void setStage(qint64 stage) { stage_ = stage; }
    QString status() const { return status_; }
    void setStatus(const QString& status) { status_ = status; }
    std::shared_ptr<ZQFrontPageParamSubModel> Sub() const { return sub_; }
    void setSub(std::shared_ptr<ZQFrontPageParamSubModel> sub) { sub_ = std::move(sub); }

    void viewDidLoad() override;
    void headerRefreshing() override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    QString timeType_;
    qint64 topTen_ = 0;
    qint64 stage_ = 0;
    QString status_;
    std::shared_ptr<ZQFrontPageParamSubModel> sub_;
};
