#pragma once

#include "crm/ZQScopeListViewController.h"

#include <QString>

// The customer list. Type 0 lists every customer in reach, with the scope
// filter behind its title, starting at "全部客户"; type 3 lists the
// customers of one life-cycle kind (cycleType) in scope "7", narrowed to
// selectSub when set, titled by whoever opened it and without the filter.
class ZQCustomerListViewController final : public ZQScopeListViewController {
    Q_OBJECT
public:
    explicit ZQCustomerListViewController(QObject* parent = nullptr);
    ~ZQCustomerListViewController() override;

    quint64 iCustomerType = 0;
    // The life-cycle kind number of type 3.
    QString cycleType;

protected:
    quint64 typeChooseObjType() const override { return 0; }
    bool showsTypeChoose() const override { return iCustomerType == 0; }
};
