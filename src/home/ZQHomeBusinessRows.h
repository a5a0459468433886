#pragma once

#include "shell/ZQListViewController.h"
#include "toolkit/base/DelayedSteps.h"

#include <QString>
#include <memory>

struct IndexPath;
class DelayedSteps;
class UITableView;
class UITableViewCell;
class UIViewController;
class ZQBuinessListModel;

// What the home page's deal lists share: the deal row and the tap on it.
namespace ZQHomeBusinessRows {

// How a row is filled: the dashboard's lists show the paid amount of won and
// lost deals, the analysis lists their closed amount.
enum class Filling { HomePage, List };

// A deal row of the list kind, dequeued or made, with its pressed colour.
UITableViewCell* cellFor(UITableView* table, const std::shared_ptr<ZQBuinessListModel>& deal, Filling filling);

// The tap on a deal row: the name turns dark, the price and customer lines
// light up, the deal's detail is pushed on `list`'s stack; half a second
// later (on `steps`, so the feedback ends with the list) the row is
// deselected and reads as before ("name | stage").
void openDeal(UIViewController* list, UITableView* table, const IndexPath& indexPath,
              const std::shared_ptr<ZQBuinessListModel>& deal, DelayedSteps& steps);

} // namespace ZQHomeBusinessRows

// The base of the home page's deal lists: one section of the rows in
// dataArray, 61 high, filled as `filling` says; a tap opens the deal.
class ZQHomeDealListController : public ZQListViewController {
    Q_OBJECT
public:
    explicit ZQHomeDealListController(ZQHomeBusinessRows::Filling filling, QObject* parent = nullptr);
    ~ZQHomeDealListController() override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    ZQHomeBusinessRows::Filling filling_;
    // The tap feedback ends with the list.
    DelayedSteps steps_;
};
