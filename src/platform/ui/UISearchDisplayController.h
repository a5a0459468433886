#pragma once

#include "ui/UILabel.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"
#include "ui/UIViewController.h"
#include "ui/WeakDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>

class UILabel;
class UISearchDisplayController;
class UITableView;
class UITableViewDataSource;
class UITableViewDelegate;
class UIViewController;

// What a search display asks of the screen. The default reloads the results.
class UISearchDisplayDelegate {
public:
    virtual ~UISearchDisplayDelegate() = default;
    // The search text changed; yes has the display reload its results table.
    virtual bool shouldReloadTableForSearchString(UISearchDisplayController* controller, const QString& searchString);
};

// The search over a screen's list. It takes over the bar's delegate and
// passes every report on to the delegate the bar had. Editing the bar makes
// it active (the bar shows "取消"); while active and the bar holds text,
// its results table, built once with the display, lies over the screen's
// view below the bar, fed by the results data source and delegate. A
// results table without rows shows the display's caption ("无结果"), a
// label lying directly in that table; the caption's text is set only when
// the display is made, so a screen may change it. "取消" ends the search:
// the text is cleared and the results table goes. Main thread.
class UISearchDisplayController final : public QObject, public UISearchBarDelegate {
    Q_OBJECT
public:
    static constexpr const char* kNoResultsText = "无结果";

    UISearchDisplayController(UISearchBar* searchBar, UIViewController* contentsController);
    ~UISearchDisplayController() override;

    UISearchBar* searchBar() const { return bar_; }
    UIViewController* searchContentsController() const { return contents_; }
    UITableView* searchResultsTableView() const { return results_; }
    UILabel* noResultsLabel() const { return caption_; }

    void setDelegate(UISearchDisplayDelegate* delegate) { delegate_.set(delegate); }
    void setSearchResultsDataSource(UITableViewDataSource* dataSource);
    void setSearchResultsDelegate(UITableViewDelegate* delegate);

    bool isActive() const { return active_; }
    void setActive(bool active, bool animated = false);

private:
    bool searchBarShouldBeginEditing(UISearchBar* searchBar) override;
    void searchBarTextDidBeginEditing(UISearchBar* searchBar) override;
    bool searchBarShouldEndEditing(UISearchBar* searchBar) override;
    void searchBarTextDidEndEditing(UISearchBar* searchBar) override;
    void textDidChange(UISearchBar* searchBar, const QString& searchText) override;
    void searchBarSearchButtonClicked(UISearchBar* searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar* searchBar) override;

    void placeResults();
    void updateCaption();

    QPointer<UISearchBar> bar_;
    QPointer<UIViewController> contents_;
    QPointer<UITableView> results_;
    QPointer<UILabel> caption_;
    UISearchBarDelegate* barDelegate_ = nullptr;
    QPointer<QObject> barDelegateObject_;
    bool barDelegateIsObject_ = false;
    WeakDelegate<UISearchDisplayDelegate> delegate_;
    bool active_ = false;
};
