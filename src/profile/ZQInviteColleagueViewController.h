#pragma once

#include "profile/ZQInviteHandleContact.h"
#include "shell/ZQListViewController.h"
#include "ui/UISearchBar.h"
#include "ui/UISearchDisplayController.h"

#include <QPointer>
#include <optional>

class UIButton;
class ZQInviteAddressBookViewController;

// "邀请同事": the ways to invite a colleague into the current company (the
// invitation card, the phone contacts, a WeChat invitation, the scanner)
// under a header naming the company, and a search over the phone contacts
// with an invitation button per result. At load it reads the address book,
// asks which numbers joined, and fetches the registration link. Made from
// its resource "ZQInviteColleagueViewController".
class ZQInviteColleagueViewController final : public ZQListViewController,
                                              public UISearchBarDelegate,
                                              public UISearchDisplayDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQInviteColleagueViewController";
    static constexpr double kRowHeight = 60;
    static constexpr double kSearchBarHeight = 45;

    explicit ZQInviteColleagueViewController(QObject* parent = nullptr);
    ~ZQInviteColleagueViewController() override;

    void viewDidLoad() override;
    void getContactsState();
    void requestData();
    void inviteJoin(UIButton* sender);
    void inviteWeChat();

    // Unset while access is not granted.
    std::optional<ZQInviteContactList> sourceArray;
    ZQInviteContactList searchArray() const { return searchArray_; }
    QString registerURL() const { return registerURL_; }
    UISearchBar* searchBar() const { return searchBar_; }
    UISearchDisplayController* mySearchDisplayController() const { return display_; }

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    void textDidChange(UISearchBar* searchBar, const QString& searchText) override;
    bool shouldReloadTableForSearchString(UISearchDisplayController* controller, const QString& searchString) override;

private:
    bool isResults(UITableView* tableView) const;
    void openScanner();
    void openAddressBook();

    ZQInviteContactList searchArray_;
    QString registerURL_;
    QPointer<UISearchBar> searchBar_;
    QPointer<UISearchDisplayController> display_;
    // The list opened from here, handed the records once they are read.
    QPointer<ZQInviteAddressBookViewController> addressBook_;
};
