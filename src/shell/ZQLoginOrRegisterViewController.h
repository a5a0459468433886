#pragma once

#include "shell/ZQBaseViewController.h"

// The entry screen of a logged-out application: log in, register, or try
// the demo account. Made from its resource "ZQLoginOrRegisterViewController".
class ZQLoginOrRegisterViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQLoginOrRegisterViewController";
    explicit ZQLoginOrRegisterViewController(QObject* parent = nullptr);
};
