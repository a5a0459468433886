#pragma once

#include "im/choosers/AddMemberController.h"
#include "toolkit/waits/ScreenWait.h"
#include "ui/UISearchBar.h"

#include <QPointF>
#include <QPointer>

// The member adder with a search bar over a department's members (type 3):
// the search key asks the server for the department's members matching the
// typed words, page by page, and the cancel key brings the browsed rows and
// their page counter back. Other groups show no bar. Ticks in either list
// go into the same chosen list. A search asked while a load runs is dropped;
// a search reply arriving after the cancel key changes nothing. A search's
// wait leaves the bars free, and ends when the screen goes away. Main thread.
class UIAddMemberSearchController final : public AddMemberController, public UISearchBarDelegate {
    Q_OBJECT
public:
    static constexpr const char* kBarTint = "#1cbf9b";

    explicit UIAddMemberSearchController(QObject* parent = nullptr);
    ~UIAddMemberSearchController() override;

    bool isSearching = false;
    QString searchText;
    qint64 searchPage = 1;
    std::shared_ptr<QVariantList> searchDataArray;
    std::shared_ptr<QVariantList> oldDataArray;

    UISearchBar* searchBar() const { return searchBar_; }

    void prevInit() override;
    void initTopToolbarView() override;
    void loadData() override;
    void loadMoreData() override;
    // Asks for page `page` of the search results.
    void loadSearchData(qint64 page);

    void viewWillDisappear(bool animated) override;

    void searchBarTextDidBeginEditing(UISearchBar* searchBar) override;
    void searchBarSearchButtonClicked(UISearchBar* searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar* searchBar) override;

protected:
    std::shared_ptr<QVariantList> browsedRows() override;

private:
    void endSearchLoad();

    QPointer<UISearchBar> searchBar_;
    ScreenWait searchWait_;
    // Where the list stood when the search began: the cancel key returns there.
    QPointF listPlace_;
};
