#pragma once

#include "ui/UICollectionView.h"
#include "ui/UIPickerView.h"
#include "ui/UITableView.h"
#include "ui/UIViewController.h"

#include <QStringList>

class RefreshHeader;
class RefreshAutoFooter;

// A list screen for crm-drive scripts (registered as "CrmDriveDemoTable"):
// forty customers, a pull-down refresh that counts in the title, a load-more
// footer that adds ten rows once and then has no more, rows deleted by a
// swipe, and a tap that names the chosen row in the title. Above the rows a
// strip of customer kinds (a collection view) names the tapped kind in the
// title; the "地区" item of the navigation bar shows (and hides) a wheel of
// regions below the list, whose pick the title names too.
class DemoTableScreen final : public UIViewController,
                              public UITableViewDataSource,
                              public UITableViewDelegate,
                              public UICollectionViewDataSource,
                              public UICollectionViewDelegate,
                              public UIPickerViewDataSource,
                              public UIPickerViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kName = "CrmDriveDemoTable";

    DemoTableScreen();
    ~DemoTableScreen() override;

    void viewDidLoad() override;

    // The list.
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void commitEditingStyle(UITableView* tableView, UITableViewCell::EditingStyle editingStyle,
                            const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    // The strip of kinds.
    int numberOfItemsInSection(UICollectionView* collectionView, int section) override;
    UICollectionViewCell* cellForItemAtIndexPath(UICollectionView* collectionView,
                                                 const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;

    // The wheel of regions.
    int numberOfRowsInComponent(UIPickerView* pickerView, int component) override;
    QString titleForRow(UIPickerView* pickerView, int row, int component) override;
    void didSelectRow(UIPickerView* pickerView, int row, int component) override;

private:
    void refreshed();
    void loadedMore();
    void toggleRegions();

    UITableView* table_ = nullptr;
    RefreshHeader* header_ = nullptr;
    RefreshAutoFooter* footer_ = nullptr;
    UIPickerView* regions_ = nullptr;
    QStringList rows_;
    int refreshes_ = 0;
};
