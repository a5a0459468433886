#pragma once

#include "im/choosers/ChosenMembersTray.h"
#include "shell/messenger/UIBaseViewController.h"
#include "ui/UIButton.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

class ChooseMemberDelegate;
class DissModel;
class GroupModel;
class UIButton;
class UIImageView;
class UIScrollView;
class UITableViewCell;
class UIView;

// The members of one group (a team, a discussion group, a department page
// by page, a follow group) to tick into the chosen list the opener hands in
// (`members`, changed in place so the opener sees every tick), with the tray
// of the chosen and an OK button whose action depends on `editType`:
//   0 one person a one-to-one chat, more a new discussion group;
//   1 adds the chosen to the discussion group `gid` and announces the first;
//   2 adds the newly chosen to the follow group `gid`;
//   7, 8 dismiss the flow and hand `members` to the delegate;
//   5, 6 nothing; any other mode says it is not handled.
// `fromType` decides the presentation: 0, 5, 6, 7 the tray and check rows,
// 1, 2, 3 a plain list whose taps do nothing, others plain rows that still tick.
// A load asked while one runs is dropped; a page counter moves only when its
// page arrives; replies reaching a closed screen change nothing. The writes
// on the server (additions) finish, notify and announce even when the screen
// has gone. Main thread.
class AddMemberController : public UIBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kChooserRowResource = "addMembers";
    static constexpr const char* kChooserRowIdentifier = "CELLAddMember";
    static constexpr const char* kPlainRowResource = "contactMember";
    static constexpr const char* kPlainRowIdentifier = "cell";
    static constexpr int kAvatarTag = 1;
    static constexpr int kNameTag = 2;
    static constexpr int kCheckTag = 3;
    static constexpr double kBottomBarHeight = 49;
    static constexpr qint64 kPageSize = 100;
    static constexpr const char* kDefaultTitle = "选择联系人";
    static constexpr const char* kChosenImage = "选择联系人";
    static constexpr const char* kUnchosenImage = "选择联系人1";
    static constexpr const char* kFollowGroupUpdateNotification = "_notice_follow_group_update_";

    explicit AddMemberController(QObject* parent = nullptr);
    ~AddMemberController() override;

    // 1 team, 2 discussion group, 3 department, 4 follow group; others list nothing.
    int type = 0;
    std::shared_ptr<GroupModel> groupModel;
    std::shared_ptr<DissModel> dissModel;
    // Types 3 and 4: the group chooser's row; its "id" names the department or follow group.
    QVariantMap dataDic;
    QString gid = QStringLiteral("0");
    std::shared_ptr<QVariantList> members;
    std::shared_ptr<QVariantList> membersOld;
    int editType = 0;
    int fromType = 0;
    // Not owned.
    ChooseMemberDelegate* chooseDelegate = nullptr;
    QString deptid = QStringLiteral("0");
    QVariantMap parametersDictionary;
    bool isLoading = false;

    UIButton* okButton() const { return okButton_; }
    UIScrollView* scrollView() const { return tray_ ? tray_->scrollView() : nullptr; }
    UIImageView* defaultView() const { return tray_ ? tray_->placeholder() : nullptr; }
    UIView* topToolbarView() const { return topToolbarView_; }
    UIView* bottomToolbarView() const { return bottomToolbarView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool needHeaderRefreshing() override { return false; }
    bool needFooterRefreshing() override { return type == 3; }
    void loadData() override;
    void loadMoreData() override;

    virtual void prevInit();
    void initView();
    virtual void initTopToolbarView() {}
    void initBottomToolbarView();
    void initTableView();
    // Asks for page `page` of the group's members.
    void loadDataInner(qint64 page);

    // The tray: a slot for `member` after the last, one at `index`, the
    // placeholder, removal by member id, and a rebuild from `members`.
    void addMember(const QVariantMap& member);
    void addMember(const QVariantMap& member, int index);
    void addMember();
    void deleteMember(qint64 memberId);
    void reloadMember();
    void editMember() {}

    void startButtonAction();
    void setDiscussionGroup();
    void modifyDiscussionGroup();
    void updateFollowGroupMembers();
    void transpondReceiverMembersForMail() {}

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

protected:
    void setTopToolbarView(UIView* view) { topToolbarView_ = view; }
    bool hasTray() const { return fromType == 0 || fromType == 5 || fromType == 6 || fromType == 7; }
    bool usesChooserRows() const { return hasTray(); }
    bool isCallMode() const { return editType == 7 || editType == 8; }
    // Where a page of the browsed list goes (the search keeps it aside while it shows results).
    virtual std::shared_ptr<QVariantList> browsedRows() { return dataArray(); }
    // Makes every reply of a load started before it stale.
    void supersedeLoads() { ++loadGeneration_; }
    int loadGeneration() const { return loadGeneration_; }
    // Ends a load: the wait overlay, the footer and the flag.
    void endListLoad();
    // Ends a load's footer and flag; its wait is the caller's to end.
    void endLoadKeepingWait();
    void setOkTitle(const QString& title);

private:
    void configureRow(UITableViewCell* cell, const QVariantMap& member);

    QPointer<UIView> topToolbarView_;
    QPointer<UIView> bottomToolbarView_;
    QPointer<UIButton> okButton_;
    std::unique_ptr<ChosenMembersTray> tray_;
    int loadGeneration_ = 0;
};
