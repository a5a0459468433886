#pragma once

#include "shell/ZQListViewController.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class ProgressHUD;
class ZQFrontPageParamSubModel;
class ZQLifeCycleListResult;

// How the customers in reach fall into the six life-cycle kinds, one row of
// 100 points per kind; a manager narrows it to a department or a person,
// and a kind opens the customer list of that kind. The opener may preset
// the scope (`subModel`) before the push. Made plainly or from its resource
// "ZQLifecycleViewController".
class ZQLifecycleViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQLifecycleViewController";
    static constexpr int kShownKinds = 6;

    explicit ZQLifecycleViewController(QObject* parent = nullptr);
    ~ZQLifecycleViewController() override;

    std::shared_ptr<ZQFrontPageParamSubModel> subModel() const { return subModel_; }
    void setSubModel(std::shared_ptr<ZQFrontPageParamSubModel> subModel) { subModel_ = std::move(subModel); }
    QStringList imageArray;
    QStringList iconArray;
    QStringList nameArray;

    // Asks the analysis for the current scope; a reply to an earlier scope is dropped.
    void getLifeCycleData();
    // The scope button, for managers only ("isMaster" "1").
    void buildRightView(const std::shared_ptr<ZQLifeCycleListResult>& reply);
    // Opens the department and person picker at the company's top level.
    void selectSection();

    void viewDidLoad() override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    std::shared_ptr<ZQFrontPageParamSubModel> subModel_;
    QPointer<ProgressHUD> hud_;
    quint64 generation_ = 0;
};
