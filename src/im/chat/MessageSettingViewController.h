#pragma once

#include "shell/messenger/UIMainTableViewController.h"
#include "ui/UIAlertView.h"
#include "ui/UICollectionViewDataSource.h"
#include "ui/UICollectionViewDelegate.h"

#include <QPointer>
#include <QVariantList>
#include <memory>
#include <optional>

class UIButton;
class UICollectionView;
class UISwitch;
class UITableViewCell;
class UIView;
class ZQRecord;

// The settings of one conversation (kind 0 one-to-one, 1 team group, 2
// discussion group): the member grid with its add and, for a discussion
// group's creator, remove tiles; a discussion group's name; the pin and
// notification switches; a discussion group's leave button. Membership
// changes are in MessageSettingMembership.cpp.
class MessageSettingViewController final : public UIMainTableViewController,
                                          public UICollectionViewDataSource,
                                          public UICollectionViewDelegateFlowLayout,
                                          public UIAlertViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "MessageSettingViewController";
    static constexpr const char* kStoryboard = "Main";
    static constexpr int kGridTag = 1111;
    static constexpr int kPinTag = 100;
    static constexpr int kNoticeTag = 101;
    static constexpr int kExitAlertTag = -1;

    explicit MessageSettingViewController(QObject* parent = nullptr);
    ~MessageSettingViewController() override;

    QString Id;
    QString userId;
    QString showname;
    qint64 type = 0;
    // What the opener said (absent for a team group); the group's details
    // decide the remove tile once they have come (creator()).
    std::optional<bool> isCreator;
    bool isTop = false;
    bool noticeRemind = false;
    bool isDeleteing = false;
    QVariantList membersArray;
    QPointer<UISwitch> noticeUISwitch;
    QPointer<UICollectionView> collectionView;
    QPointer<UIButton> exit;

    // The group's details named the user as its creator.
    bool creator() const { return creator_; }

    void viewDidLoad() override;
    bool needHeaderRefreshing() override { return false; }
    bool needFooterRefreshing() override { return false; }
    void loadData() override;
    void getUserInfo(const QString& uid);
    void getDiscussInfoWithMembers(const QString& groupId);
    void getGroupMembers(const QString& groupId);
    void getUserRemindStatus(const QString& kind);
    void top();
    void setTop();
    void unTop();
    void pushNew(bool on);
    void offOnAction(UISwitch* sender);
    void changeHeight();
    void addLineForCell(UITableViewCell* cell, double x, double y);
    void setMembersArray(const QVariantList& members);
    // The grid's height for the current members and kind.
    double gridHeight() const;
    // Items of the grid: members, then the add tile, then the remove tile.
    int gridItemCount() const;

    // --- Membership (MessageSettingMembership.cpp).
    void gotoCompanyContactSingleSelect(bool single, const QList<std::shared_ptr<ZQRecord>>& locked,
                                        const QList<std::shared_ptr<ZQRecord>>& preselected);
    // The add tile: the current members locked in the picker.
    void addMembers();
    // The chosen colleagues, without the locked ones.
    void addChosen(const QVariantList& chosen);
    void buttonAction(int memberIndex);
    void deleteDiscussMember(const QString& groupId, const QString& memberId, const QString& memberName);
    // The leave button: asks first.
    void exitDiscuss(UIButton* sender);
    void exitDiscuss();
    void alertView(UIAlertView* alertView, int buttonIndex) override;

    // --- Table.
    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    // --- Grid.
    int numberOfItemsInSection(UICollectionView* collectionView, int section) override;
    UICollectionViewCell* cellForItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    bool shouldSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                  const IndexPath& indexPath) override;
    QMarginsF insetForSectionAtIndex(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                     int section) override;
    double minimumLineSpacingForSectionAtIndex(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                               int section) override;
    double minimumInteritemSpacingForSectionAtIndex(UICollectionView* collectionView,
                                                    UICollectionViewLayout* layout, int section) override;

private:
    void changeTop(bool on);
    UITableViewCell* optionCell(UITableView* tableView, int row);
    UITableViewCell* gridCell(UITableView* tableView);
    UITableViewCell* exitCell(UITableView* tableView);
    QString ownMuid() const;

    bool creator_ = false;
};
