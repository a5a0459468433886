#pragma once

#include "im/choosers/UIMyGroupDelegates.h"
#include "shell/messenger/UIMainTableViewController.h"
#include "ui/UICollectionViewDataSource.h"
#include "ui/UICollectionViewDelegate.h"
#include "ui/WeakDelegate.h"

#include <QPointer>

class UICollectionView;

// The members of one follow group as a grid of tiles: an add tile, a remove
// tile that toggles delete mode (a member tapped then leaves the group on
// the server), and a row that opens the rename form. The list that opened
// it hears of every change. The member adder replaces `dataArray` after an
// addition and reloads the table.
class UIMyGroupMembersViewController final : public UIMainTableViewController,
                                             public UIMyGroupAddViewControllerDelegate,
                                             public UICollectionViewDataSource,
                                             public UICollectionViewDelegateFlowLayout {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "UIMyGroupMembersViewController";
    static constexpr const char* kStoryboard = "IOS8";
    static constexpr const char* kDefaultTitle = "成员管理";
    static constexpr const char* kRenameRow = "修改分组名";
    static constexpr int kGridTag = 1111;

    explicit UIMyGroupMembersViewController(QObject* parent = nullptr);
    ~UIMyGroupMembersViewController() override;

    QVariantMap dataDic;
    bool canAddMembers = false;
    bool canRemoveMembers = false;
    bool canEditGroupName = false;
    bool isDeleteing = false;
    WeakDelegate<UIMyGroupMembersViewControllerDelegate> groupMembersDelegate;
    QPointer<UICollectionView> groupMembersCollectionView;

    void viewDidLoad() override;
    void initNavBar() override;
    void loadData() override;
    bool needFooterRefreshing() override { return true; }

    // Removes the member at `index` of `dataArray` on the server.
    void buttonAction(int index);
    void changeHeight();
    void popUIMyGroupAddViewController(const std::optional<QVariantMap>& info) override;

    // The grid row's height for the current width, members and flags.
    double gridHeight();
    // The number of action tiles in front of the members.
    int actionTiles() const;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    int numberOfItemsInSection(UICollectionView* collectionView, int section) override;
    UICollectionViewCell* cellForItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    bool shouldSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                  const IndexPath& indexPath) override;

private:
    void openAdder();
    void removeMember(const QVariantMap& member);
    int memberCount() const { return dataArray ? static_cast<int>(dataArray->size()) : 0; }
};
