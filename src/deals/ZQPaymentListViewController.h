#pragma once

#include "shell/ZQListViewController.h"

#include <memory>

class ZQAddPaymentResultOpportunityModel;

// The payments received against one deal, titled "回款金额": the opener
// sets the deal's id and the deal as its payments are recorded against it.
class ZQPaymentListViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQPaymentListViewController";

    explicit ZQPaymentListViewController(QObject* parent = nullptr);
    ~ZQPaymentListViewController() override;

    QString opportunityID() const { return opportunityID_; }
    void setOpportunityID(const QString& id) { opportunityID_ = id; }
    std::shared_ptr<ZQAddPaymentResultOpportunityModel> OpportunityModel() const { return opportunityModel_; }
    void setOpportunityModel(std::shared_ptr<ZQAddPaymentResultOpportunityModel> model)
    {
        opportunityModel_ = std::move(model);
    }

    void viewDidLoad() override;

private:
    QString opportunityID_;
    std::shared_ptr<ZQAddPaymentResultOpportunityModel> opportunityModel_;
};
