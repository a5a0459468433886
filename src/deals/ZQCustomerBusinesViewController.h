#pragma once

#include "shell/ZQListViewController.h"

#include <QVariantMap>
#include <memory>

class ZQUCustomerBusinessListParamer;
struct Notification;

// The deals of one customer (iBusinesType 0, "客户生意", with an add button
// for a deal of that customer) or one contact (2, "相关生意"), made from its
// resource "ZQCustomerBusinesViewController": `ID` the customer or contact,
// `iIdNameDic` {"ID", "Name"} of the customer a new deal starts with.
// Pages of 25 in the server's order, as many pages as the first page's
// `count` allows. Only the answer to the newest request changes the screen.
class ZQCustomerBusinesViewController final : public ZQListViewController {
    Q_OBJECT
    Q_PROPERTY(QString ID MEMBER ID)
    Q_PROPERTY(quint64 iBusinesType MEMBER iBusinesType)
public:
    static constexpr const char* kResourceName = "ZQCustomerBusinesViewController";

    explicit ZQCustomerBusinesViewController(QObject* parent = nullptr);
    ~ZQCustomerBusinesViewController() override;

    QString ID;
    QVariantMap iIdNameDic;
    quint64 iBusinesType = 0;

    bool isShow() const { return isShow_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void uiConfig();

    void headerRefreshing() override;
    void footerRefreshing() override;
    void buildBusinessListIsRefresh(bool isRefresh);
    void request(const std::shared_ptr<ZQUCustomerBusinessListParamer>& param, bool isRefresh);
    void setAllStateClear();
    void refreshData(const Notification& notification);
    void addCustomer();

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void applyAnswer(const QVariant& result, bool isRefresh);

    bool isShow_ = false;
    quint64 latestRequest_ = 0;
};
