#pragma once

#include "shell/ZQListViewController.h"

#include <functional>
#include <memory>

class ZQCustomerRequestModel;

// The customer form, made from its resource "ZQCustomerViewController".
// Modes: 0 create ("创建客户"), 1 edit ("编辑客户"), 2 details
// ("客户详细信息"), 3 read-only details. It keeps the customer it shows
// (a new empty one when given none) and hands the saved customer to the
// back block.
class ZQCustomerViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomerViewController";
    using BackCustomerBlock = std::function<void(const std::shared_ptr<ZQCustomerRequestModel>& customer)>;

    explicit ZQCustomerViewController(QObject* parent = nullptr);
    ~ZQCustomerViewController() override;

    void setShowMode(quint64 showMode, const std::shared_ptr<ZQCustomerRequestModel>& withCustomer,
                     BackCustomerBlock backCustomerBlock);
    quint64 showMode() const { return showMode_; }
    std::shared_ptr<ZQCustomerRequestModel> customer() const { return customer_; }
    const BackCustomerBlock& backCustomerBlock() const { return backCustomerBlock_; }

    // The title of a mode.
    static QString titleOfMode(quint64 showMode);

    void viewDidLoad() override;

private:
    quint64 showMode_ = 0;
    std::shared_ptr<ZQCustomerRequestModel> customer_;
    BackCustomerBlock backCustomerBlock_;
};
