#pragma once

#include "shell/ZQListViewController.h"

// The new-device confirmation: an SMS code sent to the account's mobile
// number completes a login that the server held back.
class ZQVerifyAndLoginViewController final : public ZQListViewController {
    Q_OBJECT
public:
    explicit ZQVerifyAndLoginViewController(QObject* parent = nullptr);

    // The confirmation prompt that the screens which log in show when the
    // login reply asks for the device check; it leads to this screen,
    // pushed on `screen`'s navigation stack.
    static void fillWithVerifyCode(ZQBaseViewController* screen);
};
