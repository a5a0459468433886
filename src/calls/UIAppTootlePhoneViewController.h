#pragma once

#include "shell/ZQBaseViewController.h"

// The call screen of a multi-party call: `openType` 1 calls a past call's
// people again (`talk_id`), 2 returns to a running call (`session_id`).
class UIAppTootlePhoneViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIAppTootlePhoneViewController";
    static constexpr int kCallAgain = 1;
    static constexpr int kRestore = 2;

    explicit UIAppTootlePhoneViewController(QObject* parent = nullptr);
    ~UIAppTootlePhoneViewController() override;

    int openType = 0;
    qint64 talk_id = 0;
    QString session_id;

    void viewDidLoad() override;
};
