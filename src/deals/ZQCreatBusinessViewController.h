#pragma once

#include "shell/ZQListViewController.h"
#include "ui/UISearchBar.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class UILabel;
class UINavigationController;
class ZQCustomerRequestModel;
namespace Events {
struct CustomerSaved;
}

// The customer chooser of a new deal (`iCreatType` 0) or contact (1), made
// from its resource "ZQCreatBusinessViewController"; `iSearStr` presets its
// search. It lists the customers the user may see (scope "7"), 25 a page,
// searched by name on every change of the search text; row 0 is a prompt
// whose link opens the customer form. A tapped customer goes to
// `backCustomerModel` and the chooser closes. A customer created while it is
// open (the customer form's "changeCustomerVC") goes to `backCustomerModel`;
// the customer form then takes the chooser off the stack itself.
class ZQCreatBusinessViewController : public ZQListViewController, public UISearchBarDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCreatBusinessViewController";
    static constexpr double kRowHeight = 56;
    using BackCustomerModel = std::function<void(const std::shared_ptr<ZQCustomerRequestModel>& customer)>;

    explicit ZQCreatBusinessViewController(QObject* parent = nullptr);
    ~ZQCreatBusinessViewController() override;

    quint64 iCreatType = 0;
    QString iSearStr;
    BackCustomerModel backCustomerModel;

    UISearchBar* iSearchBar() const { return iSearchBar_; }
    // Pushes a chooser of `type` on `navigation`, searching `searchText`
    // when it is not empty; the chosen customer goes to `chosen`. Null
    // without a navigation.
    static ZQCreatBusinessViewController* pushOn(UINavigationController* navigation, quint64 type,
                                                 const QString& searchText, BackCustomerModel chosen);

    // The prompt of row 0 for the chooser's kind ("" for an unknown kind).
    static QString promptOfType(quint64 type);

    void headerRefreshing() override;
    void footerRefreshing() override;
    void requestData(bool refresh);
    // Rows from a first page: the prompt, then the customers.
    void dataInit(const QVariantList& customers);
    void setAllStateClear();
    // Draws `text` into `label`: up to the first "?" in the title colour, the
    // rest in the theme colour; a text without "?" leaves the label as it is.
    static void changeLabel(const QString& text, UILabel* label);
    void refreshData(const Events::CustomerSaved& event);

    void viewDidLoad() override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    void textDidChange(UISearchBar* searchBar, const QString& searchText) override;
    void searchBarTextDidBeginEditing(UISearchBar* searchBar) override;
    void searchBarSearchButtonClicked(UISearchBar* searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar* searchBar) override;

private:
    void openCustomerForm();

    QPointer<UISearchBar> iSearchBar_;
    quint64 latestRequest_ = 0;
};
