#pragma once

#include "deals/PaymentScreens.h"
#include "shell/ZQListViewController.h"

#include <QString>
#include <memory>

class UIButton;
class ZQPaymentListResultModel;

// The payments of one user, 25 a page, one section per run of payments of
// one deal: the logged-in user's ("我的回款", `paymentList` 0) or those of
// `user` (`paymentList` 1, titled `titleStr`). A section's head opens the
// deal, a row the payment. "refreshMyPaymentList" reloads the first page.
//
// The sections are the screen's own records: each a copy of the deal a
// payment carries, with the section's payments in `data`.
class ZQMyPaymentListViewController final : public ZQListViewController {
    Q_OBJECT
    Q_PROPERTY(quint64 paymentList MEMBER paymentList)
    Q_PROPERTY(QString titleStr MEMBER titleStr)
    Q_PROPERTY(QString user MEMBER user)
public:
    static constexpr const char* kResourceName = "ZQMyPaymentListViewController";
    static constexpr double kHeaderHeight = 35;
    static constexpr double kRowHeight = 65;

    explicit ZQMyPaymentListViewController(QObject* parent = nullptr);
    ~ZQMyPaymentListViewController() override;

    quint64 paymentList = 0;
    QString titleStr;
    QString user;

    // The last page shown (0 before the first arrives).
    qint64 page() const { return pages_.page; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void headerRefreshing() override;
    void footerRefreshing() override;
    // Asks for the page after the last one shown.
    void requestMyPaymentList();
    // Adds the reply's payments to the sections.
    void resortedData(const std::shared_ptr<ZQPaymentListResultModel>& reply);
    // Opens the deal of the section the header button stands for.
    void lookForBusinessInfo(UIButton* sender);

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void requestPage(qint64 number);
    void applyPage(qint64 number, const QVariant& result);
    QVariant paymentAt(const IndexPath& indexPath);

    PaymentScreens::Pages pages_;
};
