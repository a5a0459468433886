#pragma once

#include "shell/ZQBaseViewController.h"

// The company's call minutes: created plainly and pushed by the call
// participant chooser.
class UIAppProTootleInfoViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIAppProTootleInfoViewController";

    explicit UIAppProTootleInfoViewController(QObject* parent = nullptr);
    ~UIAppProTootleInfoViewController() override;

    void viewDidLoad() override;
};
