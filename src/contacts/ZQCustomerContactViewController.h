#pragma once

#include "shell/ZQListViewController.h"

// The contacts of one customer (or deal), made from its resource
// "ZQCustomerContactViewController": `iObjId` and `objName` name the object,
// `iTypeCusOrBus` 0 a customer, 1 a deal.
class ZQCustomerContactViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomerContactViewController";

    explicit ZQCustomerContactViewController(QObject* parent = nullptr);
    ~ZQCustomerContactViewController() override;

    QString iObjId;
    QString objName;
    quint64 iTypeCusOrBus = 0;
    quint64 iCustomerType = 0;

    void viewDidLoad() override;
};
