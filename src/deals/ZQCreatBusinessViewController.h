#pragma once

#include "shell/ZQBaseViewController.h"

#include <QString>
#include <functional>
#include <memory>

class ZQCustomerRequestModel;

// The customer chooser of a new deal (`iCreatType` 0) or contact (1), made
// from its resource "ZQCreatBusinessViewController"; `iSearStr` presets its
// search. A customer created while it is open (the customer form's
// "changeCustomerVC") goes to `backCustomerModel`; the customer form then
// takes the chooser off the stack itself.
class ZQCreatBusinessViewController : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCreatBusinessViewController";
    using BackCustomerModel = std::function<void(const std::shared_ptr<ZQCustomerRequestModel>& customer)>;

    explicit ZQCreatBusinessViewController(QObject* parent = nullptr);
    ~ZQCreatBusinessViewController() override;

    quint64 iCreatType = 0;
    QString iSearStr;
    BackCustomerModel backCustomerModel;

    void viewDidLoad() override;
};
