#pragma once

#include "shell/ZQListViewController.h"
#include "ui/UISearchBar.h"

#include <QPointer>
#include <QVariantList>

class UIBarButtonItem;
struct Notification;

// The base of the searchable lists: an add and a search item on the right of
// the bar, a search field laid over the navigation bar by the search item, a
// second row list for results that the table shows while `searching`, and
// the hooks through which a subclass filters while the user types, searches
// on the keyboard's search key and restores its list on cancel. The base
// filters and requests nothing itself.
class ZQSearchListViewController : public ZQListViewController, public UISearchBarDelegate {
    Q_OBJECT
public:
    static constexpr double kSearchBarHeight = 40;
    static constexpr double kRowHeight = 40;

    explicit ZQSearchListViewController(QObject* parent = nullptr);
    ~ZQSearchListViewController() override;

    // The field laid over the navigation bar; made in view loading.
    UISearchBar* mySearchBar() const;
    UIBarButtonItem* searchItem() const;
    UIBarButtonItem* addItem() const;

    // The rows found; the table shows them instead of dataArray while searching.
    QVariantList searchResults;
    bool searching = false;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Hooks and actions a subclass may replace.
    // Puts the add item outermost on the right and the search item left of it.
    virtual void rightItem();
    // Lays the field over the navigation bar and opens the keyboard.
    virtual void searchObject(QObject* sender);
    virtual void addObject(QObject* sender);
    // After every change of the field's text (no scope).
    virtual void filterContentForSearchText(const QString& searchText, const QString& scope);
    // The keyboard's search key; the base only switches to the results.
    virtual void searchingWithText(const QString& text);
    // On cancel, for the subclass to put back its table's header and footer.
    virtual void setTableViewHeaderAndFooter();

    // --- Search field.
    bool searchBarShouldBeginEditing(UISearchBar* searchBar) override;
    void textDidChange(UISearchBar* searchBar, const QString& searchText) override;
    void searchBarSearchButtonClicked(UISearchBar* searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar* searchBar) override;

    // --- Table: the rows of searchResults or dataArray, as texts.
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView* scrollView) override;

protected:
    // The rows the table shows now.
    const QVariantList& shownRows();
    // The height the table fills while no keyboard shows: the area below
    // the bars (a list that runs under a translucent bar has more).
    virtual double listAreaHeight() const { return heightBelowTopBars(); }

private:
    void keyboardWillShow(const Notification& notification);
    void keyboardWillHide(const Notification& notification);
    void stopKeyboardObservation();

    QPointer<UISearchBar> mySearchBar_;
    QPointer<UIBarButtonItem> searchItem_;
    QPointer<UIBarButtonItem> addItem_;
    bool observesKeyboard_ = false;
};
