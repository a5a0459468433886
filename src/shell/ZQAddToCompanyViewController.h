#pragma once

#include "shell/ZQListViewController.h"

// Search a company to join, or go on to create one. Made from its resource
// "ZQAddToCompanyViewController".
class ZQAddToCompanyViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQAddToCompanyViewController";
    explicit ZQAddToCompanyViewController(QObject* parent = nullptr);
};
