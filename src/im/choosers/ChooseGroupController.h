#pragma once

#include "shell/messenger/UIBaseViewController.h"

#include <QVariantList>
#include <QVariantMap>
#include <memory>

class ChooseMemberDelegate;
class UITableViewCell;

// One source of people for the colleague chooser: the user's teams (type
// 1), discussion groups (2), the company's departments level by level (3)
// or the user's follow groups (4). A tapped group opens its members in the
// member adder's search variant, a department with sub-departments one more
// chooser a level deeper. From the contacts tab (`fromType` 1) a team or
// discussion group opens its chat and the follow groups end with the row
// that manages them; `fromType` 4 only shows. The chosen list, the mode,
// the delegate and the mail parameters are passed on as they are. The rows
// are loaded once; a refused list keeps the rows it had. Main thread.
class ChooseGroupController final : public UIBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "ChooseGroupController";
    static constexpr const char* kStoryboard = "Main";
    static constexpr const char* kGroupRowIdentifier = "CELL";
    static constexpr const char* kListRowIdentifier = "CELL2";
    static constexpr const char* kPlainRowResource = "contactMember";
    static constexpr const char* kPlainRowIdentifier = "cell";
    static constexpr int kAvatarTag = 1;
    static constexpr int kNameTag = 2;
    static constexpr int kMarkerTag = 4;
    static constexpr double kGroupRowHeight = 55;
    static constexpr double kListRowHeight = 44;
    static constexpr const char* kDefaultTitle = "选择联系人";
    static constexpr const char* kNoTeamsTip = "当前Corvane营销无团队";
    static constexpr const char* kManageRowName = "管理我的分组";
    static constexpr const char* kAccessoryImage = "icon_nav_back_right";

    explicit ChooseGroupController(QObject* parent = nullptr);
    ~ChooseGroupController() override;

    // 1 teams, 2 discussion groups, 3 departments, 4 follow groups.
    int type = 0;
    int editType = 0;
    // 1 the contacts tab, 4 view only, others choosing people.
    int fromType = 0;
    QString gid;
    // Type 3: the department whose sub-departments are listed (none: the top, "0").
    QString deptid;
    std::shared_ptr<QVariantList> members;
    std::shared_ptr<QVariantList> membersOld;
    QVariantMap parametersDictionary;
    QVariantMap unreadsDataDic;
    // Not owned, as the chooser's.
    ChooseMemberDelegate* chooseDelegate = nullptr;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool needHeaderRefreshing() override { return false; }
    void loadData() override;
    // Starts a chat through the colleague search chooser (mode 0).
    void chooseMember();

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    // The token-entry request of `path`; `rows` receives the reply's list
    // (none for a reply without one, unless `none` is given); a refusal
    // keeps the rows.
    void requestList(const QString& path, const QVariantMap& parameters,
                     std::function<void(const QVariantList& rows)> rows, std::function<void()> none = {});
    void openMembers(const QVariant& row);
    void openDepartment(const QVariantMap& row);
};
