#pragma once

#include "crm/ZQScopeListViewController.h"

// The deal list; type 0 is the user's deals with the scope filter behind
// its title, starting at "全部生意".
class ZQBusinessListViewController final : public ZQScopeListViewController {
    Q_OBJECT
public:
    explicit ZQBusinessListViewController(QObject* parent = nullptr);
    ~ZQBusinessListViewController() override;

    quint64 iBusinessType = 0;

protected:
    quint64 typeChooseObjType() const override { return 1; }
    bool showsTypeChoose() const override { return iBusinessType == 0; }
};
