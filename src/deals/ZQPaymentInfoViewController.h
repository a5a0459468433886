#pragma once

#include "deals/PaymentScreens.h"
#include "shell/ZQBaseViewController.h"
#include "shell/ZQNavChooseView.h"
#include "ui/UIAlertView.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QPointer>
#include <QString>
#include <memory>

class ZQAddPaymentResultDataModel;
class ZQNavChooseView;

// One payment in six rows: instalment, invoice, amount, method, owner and
// remark, titled with its date. The payment's owner, and nobody else, gets
// the menu "编辑回款" / "删除回款" behind the bar's right button. The
// openers set `paymentId`, `opportunityID` and `titleStr`; the lists also
// set the deletion block. A deletion the user confirmed goes through even
// when the screen has closed in the meantime: the block runs and
// "refreshPaymentList" is posted all the same.
class ZQPaymentInfoViewController final : public ZQBaseViewController,
                                          public UITableViewDataSource,
                                          public UITableViewDelegate,
                                          public UIAlertViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString paymentId READ paymentId WRITE setPaymentId)
    Q_PROPERTY(QString opportunityID READ opportunityID WRITE setOpportunityID)
    Q_PROPERTY(QString titleStr READ titleStr WRITE setTitleStr)
public:
    static constexpr const char* kResourceName = "ZQPaymentInfoViewController";
    static constexpr int kRowCount = 6;
    static constexpr double kRowHeight = 47;
    // The bar's menu button, tagged so that scripts can tap it.
    static constexpr int kMenuButtonTag = 9632;

    explicit ZQPaymentInfoViewController(QObject* parent = nullptr);
    ~ZQPaymentInfoViewController() override;

    QString paymentId() const { return paymentId_; }
    void setPaymentId(const QString& id) { paymentId_ = id; }
    QString opportunityID() const { return opportunityID_; }
    void setOpportunityID(const QString& id) { opportunityID_ = id; }
    QString titleStr() const { return titleStr_; }
    void setTitleStr(const QString& title) { titleStr_ = title; }
    void removePayment(PaymentScreens::RemovePayment block) { removePayment_ = std::move(block); }

    UITableView* tableView() const { return tableView_; }
    std::shared_ptr<ZQAddPaymentResultDataModel> infoModel() const { return infoModel_; }
    ZQNavChooseView* iNavChooseV() const { return iNavChooseV_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getPaymentBasicInfo();
    // The menu button for the payment's owner; none for anybody else.
    void canOrNotEdit();
    // Opens the menu, or closes it when it is open.
    void showMenu();
    void editPayment();
    // Sends the deletion (after "确定").
    void deletePayment();
    // Leaves for the screen below, leaving out a payment form on the way.
    void clickBack();
    void alertView(UIAlertView* alertView, int buttonIndex) override;

    // The remark row's height for a remark measuring `measured` points.
    static double remarkRowHeight(double measured);
    // The measured height of a remark in the row's font and width.
    static double measureRemark(const QString& text);

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    QString paymentId_;
    QString opportunityID_;
    QString titleStr_;
    PaymentScreens::RemovePayment removePayment_;
    QPointer<UITableView> tableView_;
    std::shared_ptr<ZQAddPaymentResultDataModel> infoModel_;
    QPointer<ZQNavChooseView> iNavChooseV_;
};
