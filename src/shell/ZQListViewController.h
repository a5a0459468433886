#pragma once

#include "shell/ZQBaseViewController.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QPointer>

class UITableView;
class ZQNothingView;

// The base of paged list screens and of the form screens built on a table.
// It owns the table, installs a pull-down header and a load-more footer on
// request, calls headerRefreshing / footerRefreshing when the user (or a
// reset) asks for the first or the next page, and decides from the size of
// each returned page whether more can be loaded.
//
// A subclass: calls the base's viewDidLoad first; starts its list with
// setupHeaderRefresh(true, true); answers the two hooks with its requests;
// in a reply replaces (first page) or extends (next page, then
// currentPage + 1) dataArray, shows or clears the empty state, and ends
// with setTableViewWithResultArray(page rows). A failed page keeps the
// counter and ends the refresh animation.
class ZQListViewController : public ZQBaseViewController,
                             public UITableViewDataSource,
                             public UITableViewDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kRowsPerPage = 25;

    explicit ZQListViewController(QObject* parent = nullptr);
    ~ZQListViewController() override;

    UITableView* tableView() const;
    // A second empty-state view with the table's frame; not added to any view.
    ZQNothingView* nothingView() const;
    bool animateList = false;

    // Yes installs a new header (its action calls headerRefreshing while
    // the screen lives) and starts it at once; no removes the current one.
    void setNeedHeaderRefresh(bool need) override;
    // Yes installs a new load-more footer without starting it; no removes it.
    void setNeedFooterRefresh(bool need) override;
    // Empties dataArray, sets both page counters to 1, ends running
    // refreshes, then installs the decorations asked for (yes for the
    // header loads the first page).
    void setupHeaderRefresh(bool headerRefresh, bool footerRefresh);
    virtual void headerRefreshing();
    virtual void footerRefreshing();
    // Ends both refreshes and reloads the table; safe without decorations.
    void endRefresh();
    // Hides both decorations; the table keeps them.
    void removeRefresh();
    // After a reply: endRefresh, then the footer's state from this page's
    // size: fewer than numberPerPage rows means no more data.
    void setTableViewWithResultArray(const QVariantList& pageRows);
    void setTableViewWithResultCount(qsizetype pageRowCount);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void willDisplayCell(UITableView* tableView, UITableViewCell* cell, const IndexPath& indexPath) override;

private:
    // A tab's first screen runs on under a translucent tab bar: its list's
    // end (and the load-more footer) gets that much room to scroll above
    // the bar.
    void keepFootAboveTabBar();

    QPointer<UITableView> tableView_;
    QPointer<ZQNothingView> nothingView_;
    double footRoom_ = 0; // the bottom inset kept for the tab bar
};
