#pragma once

#include "profile/ZQInviteHandleContact.h"
#include "shell/ZQListViewController.h"
#include "ui/UIScreen.h"
#include "ui/UISearchBar.h"
#include "ui/UISearchDisplayController.h"
#include "ui/UITableView.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class UIButton;

// Reloads a results table; without results it shows `emptyView` as its
// background and blanks every label lying directly in the table, so the
// caption does not say that nothing was found over the empty-state view.
void ZQInviteShowSearchResults(UITableView* results, bool hasResults, UIView* emptyView);
// The search of an invitation list: a bar 45 points high with `placeholder`
// as the list's header, and the display over it; `screen` feeds its results
// and hears the bar and the display.
template <class Screen>
UISearchDisplayController* ZQInviteInstallSearch(Screen* screen, const QString& placeholder);

// "手机通讯录": the hub's phone contacts in A-Z sections with an index, a
// search over them, and an invitation button on each row. Made from its
// resource "ZQInviteAddressBookViewController"; the hub sets sourceArray.
class ZQInviteAddressBookViewController final : public ZQListViewController,
                                                public UISearchBarDelegate,
                                                public UISearchDisplayDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQInviteAddressBookViewController";
    static constexpr const char* kNoOpenAlertName = "ZQInviteNoOpenAlert";
    static constexpr double kRowHeight = 50;
    static constexpr double kSearchBarHeight = 45;
    static constexpr double kHeaderHeight = 20;

    explicit ZQInviteAddressBookViewController(QObject* parent = nullptr);
    ~ZQInviteAddressBookViewController() override;

    // Unset: the hub had no access when it opened the list.
    std::optional<ZQInviteContactList> sourceArray;
    void setSourceArray(const ZQInviteContactList& records) { sourceArray = records; }
    void returnContactList(std::function<void(const ZQInviteContactList&)> contactList)
    {
        contactList_ = std::move(contactList);
    }

    void viewDidLoad() override;
    void getAddressBook();

    ZQInviteContactSections sourceDic() const { return sourceDic_; }
    QStringList sectionTitleArray() const { return sectionTitleArray_; }
    ZQInviteContactList searchArray() const { return searchArray_; }
    UISearchBar* searchBar() const { return searchBar_; }
    UISearchDisplayController* mySearchDisplayController() const { return display_; }
    UIView* noOpenAlert() const { return noOpenAlert_; }

    void inviteAction(UIButton* sender);

    // Tables: the list and the search results.
    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    QString titleForHeaderInSection(UITableView* tableView, int section) override;
    QStringList sectionIndexTitlesForTableView(UITableView* tableView) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    bool searchBarShouldBeginEditing(UISearchBar* searchBar) override;
    void textDidChange(UISearchBar* searchBar, const QString& searchText) override;
    bool shouldReloadTableForSearchString(UISearchDisplayController* controller, const QString& searchString) override;

private:
    bool isResults(UITableView* tableView) const;
    ZQInviteContactPersonPtr recordAt(UITableView* tableView, const IndexPath& indexPath) const;

    ZQInviteContactSections sourceDic_;
    QStringList sectionTitleArray_;
    ZQInviteContactList searchArray_;
    QPointer<UISearchBar> searchBar_;
    QPointer<UISearchDisplayController> display_;
    QPointer<UIView> noOpenAlert_;
    std::function<void(const ZQInviteContactList&)> contactList_;
};

template <class Screen>
UISearchDisplayController* ZQInviteInstallSearch(Screen* screen, const QString& placeholder)
{
    auto* bar = new UISearchBar(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), 45));
    bar->setPlaceholder(placeholder);
    bar->setDelegate(screen);
    auto* display = new UISearchDisplayController(bar, screen);
    display->setDelegate(screen);
    display->setSearchResultsDataSource(screen);
    display->setSearchResultsDelegate(screen);
    if (UITableView* table = screen->tableView()) {
        table->setTableHeaderView(bar);
        screen->hideExtraCellLineForTableView(table);
        table->setBackgroundColor(QColor(247, 247, 247));
    }
    if (UITableView* results = display->searchResultsTableView()) {
        screen->hideExtraCellLineForTableView(results);
        results->setBackgroundColor(QColor(247, 247, 247));
        results->setSeparatorColor(QColor(232, 232, 232));
    }
    return display;
}
