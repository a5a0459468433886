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
    static constexpr const char* kGroupPrefix = "g_";
    static constexpr const char* kGroupType = "1";
    static constexpr const char* kUserType = "0";

    explicit UIMessageDialogViewController(QObject* parent = nullptr);
    ~UIMessageDialogViewController() override;

    // A discussion-group chat titled `title` for the group `dialogId`.
    void initDiscussionDialog(const QString& title, const QString& dialogId);
    // A team-group chat: the dialog id is "g_" + the group id.
    void initGroupDialog(const QString& title, const QString& groupId);
    // A one-to-one chat with the colleague whose IM user id is `userId`.
    void initUserDialog(const QString& title, const QString& userId);

    // Set by the opener before the screen loads: the conversation has unread
    // messages, and the send time of its last message (seconds since 1970).
    bool hasNewMessage = false;
    QString sendtime;

    QString dialogId() const { return dialogId_; }
    QString dialogType() const { return dialogType_; }
    QString dialogTitle() const { return dialogTitle_; }

    void viewDidLoad() override;

private:
    void initDialog(const QString& title, const QString& dialogId, const QString& type);

    QString dialogId_;
    QString dialogType_;
    QString dialogTitle_;
};
