#pragma once

#include "shell/ZQBaseViewController.h"

// The conversation screen. For now it knows which conversation it shows:
// its title, the conversation id and the conversation type ("2" for a
// discussion group, whose id is "tg_" + the group id).
class UIMessageDialogViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIMessageDialogViewController";
    static constexpr const char* kDiscussionPrefix = "tg_";
    static constexpr const char* kDiscussionType = "2";

    explicit UIMessageDialogViewController(QObject* parent = nullptr);
    ~UIMessageDialogViewController() override;

    // A discussion-group chat titled `title` for the group `dialogId`.
    void initDiscussionDialog(const QString& title, const QString& dialogId);

    QString dialogId() const { return dialogId_; }
    QString dialogType() const { return dialogType_; }
    QString dialogTitle() const { return dialogTitle_; }

    void viewDidLoad() override;

private:
    QString dialogId_;
    QString dialogType_;
    QString dialogTitle_;
};
