#pragma once

#include "crm/ZQScopeListViewController.h"

// The contact list, made from its resource "ZQContactListViewController";
// type 0 is every contact in reach with the scope filter behind its title,
// starting at "全部联系人".
class ZQContactListViewController final : public ZQScopeListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQContactListViewController";

    explicit ZQContactListViewController(QObject* parent = nullptr);
    ~ZQContactListViewController() override;

    quint64 iContactType = 0;

protected:
    quint64 typeChooseObjType() const override { return 2; }
    bool showsTypeChoose() const override { return iContactType == 0; }
};
