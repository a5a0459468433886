#pragma once

#include "shell/ZQListViewController.h"
#include "ui/UIAlertView.h"

#include <memory>

class QZApplyModel;
class QZInModel;

// The companies the user belongs to and the applications pending, with the
// current company marked; switches the session into another company and
// withdraws applications. Made from its resource
// "ZQChangeCompanyViewController"; the opener sets dataArray (the companies,
// then the applications) and keeps the same list object.
class ZQChangeCompanyViewController final : public ZQListViewController, public UIAlertViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQChangeCompanyViewController";
    // The alerts' kinds and tags.
    enum AlertKind { NoCrmAccess = 1, PendingApplication = 2 };
    static constexpr int kNoCrmAccessTag = 100;
    static constexpr int kPendingApplicationTag = 110;

    explicit ZQChangeCompanyViewController(QObject* parent = nullptr);
    ~ZQChangeCompanyViewController() override;

    // The application last tapped; the withdrawal acts on it.
    std::shared_ptr<QZApplyModel> h_currentModel() const { return h_currentModel_; }
    void setH_currentModel(std::shared_ptr<QZApplyModel> model) { h_currentModel_ = std::move(model); }

    // Switches the session into the company; on success posts "switchQzId"
    // and goes back half a second later.
    void changeCompany(const std::shared_ptr<QZInModel>& company);
    // The alert of a company without CRM access (1) or of an application (2).
    void showAlertView(int kind);
    // Withdraws h_currentModel; on success its row leaves the shared list.
    void revokeJoinCompany();

    void viewDidLoad() override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    void alertView(UIAlertView* alertView, int buttonIndex) override;

private:
    std::shared_ptr<QZApplyModel> h_currentModel_;
};
