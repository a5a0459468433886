#pragma once

#include "shell/ZQListViewController.h"
#include "ui/UISearchBar.h"

#include <QPointer>

// The duplicate check ("查重"): the customers whose name matches searchStr,
// 25 a page. Opened with a name it searches at once; without one it lays a
// search bar on the navigation bar (only while the screen shows) and
// searches on the search key. Only the reply to the latest text counts.
class ZQCustomerSearchResultViewController final : public ZQListViewController, public UISearchBarDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomerSearchResultViewController";
    static constexpr double kRowHeight = 60;

    explicit ZQCustomerSearchResultViewController(QObject* parent = nullptr);
    ~ZQCustomerSearchResultViewController() override;

    QString searchStr;
    QVariantList searchArray;
    UISearchBar* mySearchBar() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void headerRefreshing() override;
    void footerRefreshing() override;
    void requestCustomerList();
    void cancleAction();

    void searchBarSearchButtonClicked(UISearchBar* searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar* searchBar) override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void showHint();
    void showMatches(bool any);

    QPointer<UISearchBar> mySearchBar_;
    QPointer<UIView> hintView_;
    quint64 searchGeneration_ = 0;
};
