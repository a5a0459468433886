#pragma once

#include "sdk/LocationService.h"
#include "shell/ZQBaseViewController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QPointer>
#include <functional>
#include <memory>

class UILabel;
class UITableView;
class ZQLBSLocationModel;

// "所在位置": the place a record is written at. It finds the device's
// position once, asks the CRM service for the named places around it and
// lists them under "不显示位置" and the place already chosen. Choosing a row
// hands the place back, marked whether it lies within 1000 m of the
// record's customer, and closes the screen; going back hands nothing back.
class ZQMyLocationViewController final : public ZQBaseViewController,
                                         public UITableViewDataSource,
                                         public UITableViewDelegate,
                                         private LocationServiceDelegate {
    Q_OBJECT
public:
    using SelectLocationBlock = std::function<void(const std::shared_ptr<ZQLBSLocationModel>&)>;

    static constexpr double kRowHeight = 55;
    static constexpr const char* kNoLocationText = "不显示位置";
    // Views of a place row, found by tag.
    static constexpr int kNameLabelTag = 10;
    static constexpr int kAddressLabelTag = 11;
    static constexpr int kCheckMarkTag = 12;

    explicit ZQMyLocationViewController(QObject* parent = nullptr);
    ~ZQMyLocationViewController() override;

    // The place now attached and the customer's location (either may be
    // absent), and what receives the chosen place. Called before the push.
    void sendwithCurrentLocation(const std::shared_ptr<ZQLBSLocationModel>& current,
                                 const std::shared_ptr<ZQLBSLocationModel>& customer, SelectLocationBlock block);

    UITableView* tableView() const { return tableView_.data(); }
    SelectLocationBlock selectLocationBlock;
    std::shared_ptr<ZQLBSLocationModel> currentLocation;
    std::shared_ptr<ZQLBSLocationModel> customerLocation;
    LocationService* locationSeverce() const { return locationSeverce_; }
    // The listed place of row `row` (from 1); null for row 0 or past the end.
    std::shared_ptr<ZQLBSLocationModel> placeAtRow(int row);

    // Strictly below 1000 m from the customer. Without a customer position
    // (absent, empty or not a number) no place is at the customer; a place
    // without a coordinate reads as (0, 0).
    static bool canCheckInCustomerWithLocation(const ZQLBSLocationModel* customer, const ZQLBSLocationModel& place);

    void viewDidLoad() override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void didUpdateUserLocation(LocationService* service, const CLLocation& userLocation) override;
    void didFailToLocateUserWithError(LocationService* service, const Error& error) override;
    void requestPlaces(const CLLocation& at);
    void hideWaits();

    QPointer<UITableView> tableView_;
    LocationService* locationSeverce_ = nullptr;
    bool located_ = false;
};
