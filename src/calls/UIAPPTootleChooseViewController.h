#pragma once

#include "shell/ZQBaseViewController.h"

#include <QPointer>

class UIAppTootlePhoneViewController;

// The chooser of a new multi-party call's participants.
class UIAPPTootleChooseViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIAPPTootleChooseViewController";

    explicit UIAPPTootleChooseViewController(QObject* parent = nullptr);
    ~UIAPPTootleChooseViewController() override;

    void viewDidLoad() override;

    // The call screen that opened this chooser to add people; not owned.
    QPointer<UIAppTootlePhoneViewController> tootleVC;
};
