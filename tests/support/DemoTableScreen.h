#pragma once

#include "ui/UITableView.h"
#include "ui/UIViewController.h"

#include <QStringList>

class RefreshHeader;
class RefreshAutoFooter;

// A list screen for crm-drive scripts (registered as "CrmDriveDemoTable"):
// forty customers, a pull-down refresh that counts in the title, a load-more
// footer that adds ten rows once and then has no more, rows deleted by a
// swipe, and a tap that names the chosen row in the title.
class DemoTableScreen final : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kName = "CrmDriveDemoTable";

    DemoTableScreen();
    ~DemoTableScreen() override;

    void viewDidLoad() override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void commitEditingStyle(UITableView* tableView, UITableViewCell::EditingStyle editingStyle,
                            const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void refreshed();
    void loadedMore();

    UITableView* table_ = nullptr;
    RefreshHeader* header_ = nullptr;
    RefreshAutoFooter* footer_ = nullptr;
    QStringList rows_;
    int refreshes_ = 0;
};
