#pragma once

#include "shell/ZQBaseViewController.h"

// The message-centre tab's screen.
class ZQCommunicateViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    explicit ZQCommunicateViewController(QObject* parent = nullptr);
    ~ZQCommunicateViewController() override;

    void viewDidLoad() override;
};
