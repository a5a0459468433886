#pragma once

#include "calls/RegisterCommonViewController.h"

#include <QPointer>

class UILabel;

// The code step of a binding: the SMS code for `phoneNumber` is typed and
// checked; a successful check in a binding mode tells the first binding
// screen of the stack, returns to the stack's first screen, posts
// "_notice_user_info_update" once and marks the account's mobile as bound.
class VerifyCodeViewController final : public RegisterCommonViewController {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "VerifyCodeViewController";
    static constexpr const char* kUserInfoNotification = "_notice_user_info_update";
    static constexpr int kFieldTag = 2;

    explicit VerifyCodeViewController(QObject* parent = nullptr);
    ~VerifyCodeViewController() override;

    bool hasRequestCode = false;
    QString countryCode;
    QPointer<UILabel> hintLabel;
    QPointer<UITextField> codeTextField;

    void viewDidLoad() override;
    void initNavBar() override;
    void back() override;
    void nextStepAction(UIButton* sender) override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    // What a successful check does; the screen may have gone by then.
    static void checked(QPointer<VerifyCodeViewController> self, qint64 mode);

    bool checking_ = false;
};
