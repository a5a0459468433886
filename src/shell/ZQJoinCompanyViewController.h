#pragma once

#include "shell/ZQBaseViewController.h"

// The waiting screen: an application pending (joinStatu 0) or refused (1),
// or a member of companies without CRM access (2). Made from its resource
// "ZQJoinCompanyViewController".
class ZQJoinCompanyViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQJoinCompanyViewController";
    explicit ZQJoinCompanyViewController(QObject* parent = nullptr);

    quint64 joinStatu() const { return joinStatu_; }
    void setJoinStatu(quint64 status) { joinStatu_ = status; }

private:
    quint64 joinStatu_ = 0;
};
