#pragma once

#include "im/choosers/SectionListSearch.h"
#include "im/choosers/UIGroupMembersTableViewController.h"
#include "ui/UISearchBar.h"

#include <QPointF>
#include <QPointer>

// The team member list with a search field on top (the mention picker of a
// team chat). Typed text is looked up in the team's members the database
// holds (name, short pinyin, pinyin or e-mail) and shown as one section;
// emptying the field keeps the last result, cancel brings the sections back.
// While searching there is no pull-down, no header and no index.
class UIGroupMembersSearchTableViewController final : public UIGroupMembersTableViewController,
                                                      public UISearchBarDelegate {
    Q_OBJECT
public:
    static constexpr double kSearchHeaderHeight = 26;

    explicit UIGroupMembersSearchTableViewController(QObject* parent = nullptr);
    ~UIGroupMembersSearchTableViewController() override;

    QPointer<UISearchBar> searchBar;
    bool isSearching = false;
    QString searchText;
    QVariantList searchDataArray;
    std::shared_ptr<QVariantList> oldDataArray;
    // Where the list stood when the search began.
    QPointF listPlace;

    void initTopToolbarView() override;
    bool needHeaderRefreshing() override { return !isSearching; }
    void loadData() override;
    void loadMoreData() override;

    void searchBarTextDidBeginEditing(UISearchBar* bar) override;
    void textDidChange(UISearchBar* bar, const QString& text) override;
    void searchBarSearchButtonClicked(UISearchBar* bar) override;
    void searchBarCancelButtonClicked(UISearchBar* bar) override;

    double heightForHeaderInSection(UITableView* tableView, int section) override;
    QString titleForHeaderInSection(UITableView* tableView, int section) override;
    QStringList sectionIndexTitlesForTableView(UITableView* tableView) override;
    int sectionForSectionIndexTitle(UITableView* tableView, const QString& title, int index) override;

private:
    SectionListSearch::State searchState();
};
