#pragma once

#include "im/choosers/ChosenMembersTray.h"
#include "im/choosers/PinyinSectionedList.h"
#include "im/choosers/UIMessageChooseToolBar.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UIScrollView.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class ChooseMemberDelegate;
class UIGestureRecognizer;

// The messenger's colleague chooser: the source bar on top, the space's
// colleagues in pinyin letter sections (fetched once per user and space,
// then read from the IM database), a tray of the chosen people's avatars
// and the OK button, whose action depends on the mode (`editType`):
//   0 (and unknown values) start a chat: one person a one-to-one chat, more
//     a new discussion group; 1 adds to the discussion group `gid`;
//   3, 4, 9 hand a copy of the list to the delegate and go back one screen;
//   5, 6 add receivers to a forwarded mail on the server;
//   7, 8 (call participants) dismiss the chooser, then hand `members` to the
//     delegate; the own entry is chosen and fixed, people without a mobile
//     number cannot be chosen.
// `members` is one list shared with the group chooser opened from the source
// bar, so a choice made there shows here on return. A load or search that a
// newer one (a pull-down, a space switch, the cancel key) superseded changes
// nothing when its reply arrives. Main thread.
class ChooseMemberController : public PinyinSectionedList {
    Q_OBJECT
public:
    static constexpr const char* kRowResource = "addMembers";
    static constexpr const char* kRowIdentifier = "CELLAddMember";
    static constexpr const char* kGroupChooser = "ChooseGroupController";
    static constexpr int kAvatarTag = 1;
    static constexpr int kNameTag = 2;
    static constexpr int kCheckTag = 3;
    static constexpr double kRowHeight = 50;
    static constexpr double kHeaderHeight = 20;
    static constexpr double kChooseBarHeight = 68;
    static constexpr double kTraySide = 35;
    static constexpr double kTrayStep = 40;
    static constexpr const char* kChosenImage = "选择联系人";
    static constexpr const char* kUnchosenImage = "选择联系人1";
    static constexpr const char* kPlaceholderImage = "添加联系人1";
    static constexpr const char* kMailUpdateNotification = "_noticefy_mail_data_update_";

    explicit ChooseMemberController(QObject* parent = nullptr);
    ~ChooseMemberController() override;

    // Not owned; it must outlive the chooser (or be reset before it goes).
    ChooseMemberDelegate* chooseDelegate = nullptr;
    std::shared_ptr<QVariantList> members;
    QString gid;
    int editType = 0;
    int fromType = 0;
    QVariantMap parametersDictionary;

    UIScrollView* scrollView() const { return tray_ ? tray_->scrollView() : nullptr; }
    UIButton* okButton() const { return okButton_; }
    UIImageView* defaultView() const { return tray_ ? tray_->placeholder() : nullptr; }
    UIMessageChooseToolBar* chooseBar() const { return chooseBar_; }

    // The user-defaults key of the colleague-list flag of the current user
    // and space, and its "_uptime" companion.
    static QString cacheKey();
    static QString uptimeKey();
    static QString titleForMode(int editType);
    // The source bar's entries: {"title", "imageName"} for tags 0 to 3.
    static QVariantList chooseBarEntries();

    bool prevInit() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void initTopToolbarView() override;
    UIMessageChooseToolBar* initChooseBar();
    void initBottomToolbarView() override;
    void initTableView() override;
    bool needFooterRefreshing() override { return false; }
    void headerRefreshing() override;
    void loadData() override;
    void loadMoreData() override;
    void loadDataInner();
    void addMineToTootleMembers(const QVariantList& list);
    void processDatas(const QVariantList& list);
    void chooseBarSelectItem(UIGestureRecognizer* sender);
    void reloadMember();
    // Appends the record's avatar to the tray at `position` (from 1).
    void addMember(const QVariantMap& member, int position);
    void addMember(const QVariantMap& member);
    // The tray's add placeholder.
    void addMember();
    void deleteMember(qint64 memberId);
    void editMember() {}
    void startButtonAction();
    void setDiscussionGroup();
    void modifyDiscussionGroup();
    void addReceiverForMail(int type);
    void addMemberForTeam(int type);
    void transpondReceiverMembersForMail();
    // The OK button's label for the number chosen.
    QString okLabel() const;

    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

protected:
    bool isCallMode() const { return editType == 7 || editType == 8; }
    virtual QString rowIdentifier() const;
    virtual QString rowResource() const;
    virtual void configureRow(UITableViewCell* cell, const QVariantMap& member);
    void setOkLabel();
    // Shows the sections (the search chooser keeps them aside while it searches).
    virtual void showSections(std::shared_ptr<QVariantList> sections, const QStringList& titles);
    // Makes every reply of a load or search started before it stale.
    void supersedeLoads() { ++loadGeneration_; }
    int loadGeneration() const { return loadGeneration_; }
    // Ends a list load: the refresh state, the flag and the overlay.
    void finishListLoad(bool pageArrived);
    // Member ids joined by ",".
    static QString joinedIds(const QVariantList& list);

private:
    std::unique_ptr<ChosenMembersTray> tray_;
    QPointer<UIButton> okButton_;
    QPointer<UIMessageChooseToolBar> chooseBar_;
    int loadGeneration_ = 0;
};
