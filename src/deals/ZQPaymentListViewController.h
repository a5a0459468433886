#pragma once

#include "deals/PaymentScreens.h"
#include "shell/ZQListViewController.h"
#include "ui/UILabel.h"

#include <QPointer>
#include <QString>
#include <memory>

class UILabel;
class ZQAddPaymentResultOpportunityModel;

// The payments of one deal ("回款金额"), 25 a page in the service's order,
// over a totals bar with the deal's amount and the amount paid so far. A
// row opens the payment's detail; the add button opens the payment form.
// The openers set `opportunityID` and `OpportunityModel` (only handed on to
// the form) before pushing it. "refreshPaymentList" reloads the first page.
class ZQPaymentListViewController final : public ZQListViewController {
    Q_OBJECT
    Q_PROPERTY(QString opportunityID READ opportunityID WRITE setOpportunityID)
public:
    static constexpr const char* kResourceName = "ZQPaymentListViewController";
    static constexpr double kRowHeight = 65;
    static constexpr double kTotalsHeight = 50;
    // The bar's add button, tagged so that scripts can tap it.
    static constexpr int kAddItemTag = 9631;

    explicit ZQPaymentListViewController(QObject* parent = nullptr);
    ~ZQPaymentListViewController() override;

    QString opportunityID() const { return opportunityID_; }
    void setOpportunityID(const QString& opportunityID) { opportunityID_ = opportunityID; }
    std::shared_ptr<ZQAddPaymentResultOpportunityModel> OpportunityModel() const { return OpportunityModel_; }
    void setOpportunityModel(std::shared_ptr<ZQAddPaymentResultOpportunityModel> model)
    {
        OpportunityModel_ = std::move(model);
    }

    UIView* h_bottomView() const { return h_bottomView_; }
    UILabel* h_totalMoney() const { return h_totalMoney_; }
    UILabel* h_paymentMoney() const { return h_paymentMoney_; }
    UIView* panel() const { return panel_; }
    // The last page shown (0 before the first arrives).
    qint64 page() const { return pages_.page; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void headerRefreshing() override;
    void footerRefreshing() override;
    // Asks for the page after the last one shown.
    void requestPaymentList();
    void createRefund();
    void clickBack();

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScrollToTop(UIScrollView* scrollView) override;

private:
    void requestPage(qint64 number);
    void applyPage(qint64 number, const QVariant& result);
    void showEmptyState(bool empty);
    void buildTotalsBar(UIView* panel);

    QString opportunityID_;
    std::shared_ptr<ZQAddPaymentResultOpportunityModel> OpportunityModel_;
    QPointer<UIView> panel_;
    QPointer<UIView> h_bottomView_;
    QPointer<UILabel> h_totalMoney_;
    QPointer<UILabel> h_paymentMoney_;
    PaymentScreens::Pages pages_;
};
