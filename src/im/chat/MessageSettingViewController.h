#pragma once

#include "im/centre/UIBaseViewController.h"

#include <optional>

// The settings of one conversation, opened from its chat with the
// conversation's id, the user id, the shown name, the kind (0, 1, 2) and
// whether the user created it. The chat-settings work completes it.
class MessageSettingViewController final : public UIBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "MessageSettingViewController";
    static constexpr const char* kStoryboard = "Main";

    explicit MessageSettingViewController(QObject* parent = nullptr);
    ~MessageSettingViewController() override;

    QString Id;
    QString userId;
    QString showname;
    qint64 type = 0;
    // Absent when the opener did not say (a team group).
    std::optional<bool> isCreator;

    void viewDidLoad() override;
};
