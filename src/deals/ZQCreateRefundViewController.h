#pragma once

#include "deals/DateSheet.h"
#include "shell/ZQListViewController.h"
#include "ui/UIAlertView.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ZQAddPaymentResultDataModel;
class ZQAddPaymentResultOpportunityModel;
class ZQContactModel;

// The payment form: records a new payment against a deal ("创建回款",
// `refund` 0) or changes one ("编辑回款", `refund` 1) in seven fixed rows:
// date, instalment (numbered by the service), invoice, amount, method,
// owner and remark. The edit works on the copy the detail hands over, so a
// cancelled edit never shows on the detail. A save answered after the form
// closed still reaches `backPaymentInfo` (and, for an edit, the lists).
class ZQCreateRefundViewController final : public ZQListViewController, public UIAlertViewDelegate {
    Q_OBJECT
    Q_PROPERTY(quint64 refund MEMBER refund)
    Q_PROPERTY(QString opportunityID MEMBER opportunityID)
public:
    static constexpr const char* kResourceName = "ZQCreateRefundViewController";
    static constexpr double kRowHeight = 47;
    static constexpr double kRemarkHeight = 80;
    static constexpr int kRowCount = 7;
    static constexpr int kDateRow = 0;
    static constexpr int kAmountRow = 3;
    static constexpr int kMethodRow = 4;
    static constexpr int kOwnerRow = 5;
    static constexpr int kRemarkRow = 6;
    static constexpr int kOwnerAlertTag = 1111;
    static constexpr int kNoticeDelayMs = 500;
    static constexpr int kNoticeSeconds = 2;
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
    // The colleague picked last through the company picker.
    const std::shared_ptr<ZQContactModel>& selectedModel() const { return selectedModel_; }
    DateSheet& datePick() { return datePick_; }
    bool isSaving() const { return saving_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void requestStage();
    void buildDatePick();
    void removeDatePic();
    void chooseMethod();
    void chooseOwner();
    void handleDataWhenBack(const std::shared_ptr<ZQContactModel>& person);
    void addPayment();
    void cancel();
    // The earliest date the picker offers: the deal's end date, at most
    // today; invalid when the deal has none readable.
    QDateTime earliestDate() const;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void alertView(UIAlertView* alertView, int buttonIndex) override;

private:
    void redraw();
    void setSaveEnabled(bool enabled);
    void saved(const std::shared_ptr<ZQAddPaymentResultDataModel>& payment);

    PaymentInfoBlock backPaymentInfo_;
    std::shared_ptr<ZQContactModel> selectedModel_;
    DateSheet datePick_;
    bool saving_ = false;
};
