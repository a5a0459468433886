#pragma once

#include "im/choosers/PinyinSectionedList.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

// The members of one team in pinyin letter sections with a side index; a
// tap hands that member to `onChoose`. The members are fetched once and kept
// in the IM database; later openings read the database (for a team it holds
// members of) until a pull-down fetches again. One flag per user and space
// says whether the lists are to be read from the database: it is set before
// a fetch and cleared when the fetch fails or a pull-down asks again.
// Presented modally inside a navigation container; it dismisses itself and
// calls `onChoose` once the dismissal is over, with the tapped member or,
// on "取消", an empty list. Main thread.
class UIGroupMembersTableViewController : public PinyinSectionedList {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kHeaderHeight = 20;
    static constexpr const char* kRowIdentifier = "cell";
    static constexpr const char* kDefaultTitle = "团队";
    static constexpr int kTeamType = 1;

    explicit UIGroupMembersTableViewController(QObject* parent = nullptr);
    ~UIGroupMembersTableViewController() override;

    qint64 groupId = 0;
    std::function<void(const QVariantList& members)> onChoose;
    QVariantList selectedMembers;
    std::shared_ptr<QVariantList> members;

    // The user-defaults key of the flag of the current user and space.
    static QString cacheKey();
    // A server member as the list keeps it: "pinyin", "shortpinyin",
    // "typeid" 1 and "typevalue" the team; empty for a nameless member.
    static QVariantMap teamMember(const QVariantMap& member, qint64 groupId);

    bool prevInit() override;
    void viewDidLoad() override;
    void initTableView() override;
    // No bottom bar: a tap on a row is the whole choice.
    void initBottomToolbarView() override {}
    bool needFooterRefreshing() override { return false; }
    void headerRefreshing() override;
    void loadData() override { loadDataInner(); }
    void loadMoreData() override { loadDataInner(); }
    void loadDataInner();
    void processDatas(const QVariantList& list);
    bool isSelectedMember(const QVariantMap& member) const;
    void cancelChoose();

    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

protected:
    // Dismisses the list, then hands `chosen` over (once per showing).
    void finish(const QVariantList& chosen);

private:
    int loadGeneration_ = 0;
    bool finished_ = false;
};
