#pragma once

#include "shell/ZQListViewController.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// "付款方式": the seven fixed payment methods, each with its icon; a tap
// hands the method's code ("1" to "7", the row counted from 1) back and
// closes the screen. Nothing is marked, not even the earlier choice.
class ZQPaymentWayViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQPaymentWayViewController";
    static constexpr double kRowHeight = 47;
    using PaymentWay = std::function<void(const QString& code)>;

    explicit ZQPaymentWayViewController(QObject* parent = nullptr);
    ~ZQPaymentWayViewController() override;

    void returnPaymentWay(PaymentWay block) { paymentWay_ = std::move(block); }
    // The rows: [image name, text] each.
    const QList<QStringList>& h_array() const { return h_array_; }

    void viewDidLoad() override;
    void initArray();

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    PaymentWay paymentWay_;
    QList<QStringList> h_array_;
};
