#pragma once

#include "shell/messenger/UIMainViewController.h"
#include "ui/UISearchBar.h"

#include <QPointF>
#include <memory>

// The list base whose top bar is a search bar. While a search is open the
// loads ask for search pages; cancelling brings back the list that was shown
// when editing began. Which list the table shows while searching is the
// subclass's choice.
class UIMainViewSearchController : public UIMainViewController, public UISearchBarDelegate {
    Q_OBJECT
public:
    static constexpr const char* kPlaceholder = "搜索";

    explicit UIMainViewSearchController(QObject* parent = nullptr);
    ~UIMainViewSearchController() override;

    std::shared_ptr<QVariantList> searchDataArray;
    std::shared_ptr<QVariantList> oldDataArray;
    QString searchText;
    bool isSearching = false;
    int searchPage = 1;
    UISearchBar* searchBar() const { return searchBar_; }

    bool prevInit() override;
    virtual bool needSearchBar() { return true; }
    void initTopToolbarView() override;
    void loadData() override;
    void loadMoreData() override;
    // Meant to be replaced by the subclass's search request, which hides the
    // wait overlay and clears isLoading when it ends.
    virtual void loadSearchData();

    void searchBarTextDidBeginEditing(UISearchBar* searchBar) override;
    void searchBarSearchButtonClicked(UISearchBar* searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar* searchBar) override;

private:
    QPointer<UISearchBar> searchBar_;
    // Where the list stood when the search began: cancelling returns there.
    QPointF listPlace_;
};
