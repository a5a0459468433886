#pragma once

#include "routes/CrmRoutes.h"
#include "toolkit/base/DelayedSteps.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"
#include "ui/UIViewController.h"

#include <QPointer>
#include <QStringList>
#include <optional>

class UITableView;

// The drop-down scope filter of the CRM, briefing and department lists: a
// dimmed screen whose table of scopes springs down under the navigation bar.
// For customers, deals and contacts it asks how many objects each scope
// holds and shows the counts. The caller sets objType, currentType and
// the answer (chosen) before the view loads, adds the view to its own view (as a child
// screen, so the view's appearance runs the slide-in) and removes it to
// close; the filter never removes itself. Its timers and its count request
// die with it.
class ZQTypeChooseViewController final : public UIViewController,
                                         public UITableViewDataSource,
                                         public UITableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 44;
    static constexpr const char* kCellIdentifier = "typeCellIDE";

    explicit ZQTypeChooseViewController(QObject* parent = nullptr);
    ~ZQTypeChooseViewController() override;

    // 0 customers, 1 deals, 2 contacts, 3 briefings, 4 departments.
    quint64 objType = 0;
    // What the rows of customers, deals and contacts name ("全部客户").
    QString noun;
    // The title the caller shows now; the row with this text is drawn in the theme colour.
    QString currentType;
    // Called once per tap, after the slide-up, with the row and its full text
    // (its count included when it shows one).
    void setChosen(CrmRoutes::TypeChosen chosen) { chosen_ = std::move(chosen); }
    // Made on first use, hidden above the view.
    UITableView* tableView();
    QStringList dataArray;
    // Set from the login user when the view loads.
    bool isMaster = false;

    // Asks the counts (customers, deals and contacts only) and rebuilds the rows.
    void getObjNum();
    // The pull-down: asks nothing and ends after a second.
    void headerRefreshing();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    // A new filter of that kind shown as the child screen of `host`, its view
    // covering the host's view and following its size. The entries rest right
    // below the navigation bar, whether the host's view starts under the bar
    // or below it, and stay there when the bar's translucency moves the host.
    static ZQTypeChooseViewController* showIn(UIViewController* host, quint64 objType, const QString& noun,
                                              const QString& currentType, CrmRoutes::TypeChosen chosen);

    // The table's height and its centre's y when shown (in the view's
    // coordinates, under the bar as it lies now), for this kind and role.
    double tableHeight() const;
    double shownCentreY() const;

private:
    bool showsDepartmentRow() const;
    QStringList rowsWithoutCounts() const;
    void makeBarOpaque();
    // Where the shown table's top rests: the bar's bottom in the view's coordinates.
    double restingTop() const;
    // Puts a shown table back at its resting place after the view moved under the bar.
    void keepTableAtRest();

    QPointer<UITableView> tableView_;
    CrmRoutes::TypeChosen chosen_;
    DelayedSteps steps_;
    // The table is shown and not sliding away.
    bool resting_ = false;
    // The bar's translucency when the filter opened over its list.
    std::optional<bool> barWasTranslucent_;
};
