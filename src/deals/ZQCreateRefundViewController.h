#pragma once

#include "shell/ZQListViewController.h"

#include <QString>
#include <functional>
#include <memory>

class ZQAddPaymentResultDataModel;
class ZQAddPaymentResultOpportunityModel;

// The payment form: records a new payment against a deal ("创建回款",
// `refund` 0) or changes one ("编辑回款", `refund` 1). Here only what its
// openers hand it and the way back; the rows and the save are the form's own.
class ZQCreateRefundViewController final : public ZQListViewController {
    Q_OBJECT
    Q_PROPERTY(quint64 refund MEMBER refund)
    Q_PROPERTY(QString opportunityID MEMBER opportunityID)
public:
    static constexpr const char* kResourceName = "ZQCreateRefundViewController";
    // Called after a successful save with the saved payment and `refund`.
    using PaymentInfoBlock =
        std::function<void(const std::shared_ptr<ZQAddPaymentResultDataModel>& payment, quint64 refund)>;

    explicit ZQCreateRefundViewController(QObject* parent = nullptr);
    ~ZQCreateRefundViewController() override;

    quint64 refund = 0;
    QString opportunityID;
    // The payment edited: the detail hands a copy, so that a cancelled edit
    // never shows on the detail.
    std::shared_ptr<ZQAddPaymentResultDataModel> infoModel;
    std::shared_ptr<ZQAddPaymentResultOpportunityModel> OpportunityModel;

    void returnPaymentInfo(PaymentInfoBlock block) { backPaymentInfo_ = std::move(block); }
    const PaymentInfoBlock& backPaymentInfo() const { return backPaymentInfo_; }

    void viewDidLoad() override;

private:
    PaymentInfoBlock backPaymentInfo_;
};
