#pragma once

#include "im/choosers/UIMyGroupDelegates.h"
#include "shell/messenger/UIMainTableViewController.h"
#include "ui/UITextView.h"
#include "ui/WeakDelegate.h"

#include <QPointer>

// A one-field form that creates a follow group (no `groupId`) or renames
// one: checks the name's display length, sends, returns to its opener and
// tells it through `groupEditDelegate`; on a failure it stays with the text.
class UIMyGroupAddViewController final : public UIMainTableViewController, public UITextViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "UIMyGroupAddViewController";
    static constexpr const char* kStoryboard = "IOS8";
    static constexpr const char* kHeader = "请输入1-12个字符（1-6个汉字）";
    static constexpr const char* kInvalidTip = "请输入合法的名称";
    static constexpr const char* kNameChangedNotification = "_group_name_changed";
    static constexpr int kTextViewTag = 1;

    explicit UIMyGroupAddViewController(QObject* parent = nullptr);
    ~UIMyGroupAddViewController() override;

    QString groupName;
    qint64 groupId = 0;
    QPointer<UITextView> groupNameTextView;
    WeakDelegate<UIMyGroupAddViewControllerDelegate> groupEditDelegate;

    // Not empty and at most 6 by the display length (12 ASCII, 6 Chinese).
    static bool isValidName(const QString& name);

    void viewDidLoad() override;
    bool prevInit() override;
    void initNavBar() override;
    void addGroup();
    void textViewDidChange(UITextView* textView) override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
};
