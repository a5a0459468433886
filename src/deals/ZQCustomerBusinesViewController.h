#pragma once

#include "shell/ZQListViewController.h"

#include <QVariantMap>

// The deals of one customer, made from its resource
// "ZQCustomerBusinesViewController": `ID` the customer, `iIdNameDic`
// {"ID", "Name"} of the customer for deals created here.
class ZQCustomerBusinesViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomerBusinesViewController";

    explicit ZQCustomerBusinesViewController(QObject* parent = nullptr);
    ~ZQCustomerBusinesViewController() override;

    QString ID;
    QVariantMap iIdNameDic;

    void viewDidLoad() override;
};
