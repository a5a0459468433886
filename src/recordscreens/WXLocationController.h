#pragma once

#include "sdk/LocationService.h"
#include "sdk/PoiSearch.h"
#include "shell/ZQBaseViewController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <memory>

class UITableView;

// "所在位置" as a plain list: each time it is shown it locates the device
// once, asks the map SDK for up to ten places nearby and lists their names
// and addresses. A tapped row only flashes; nothing is handed back.
class WXLocationController final : public ZQBaseViewController,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate,
                                   private LocationServiceDelegate,
                                   private PoiSearchDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 56;
    static constexpr int kPageIndex = 1;
    static constexpr int kPageCapacity = 10;

    explicit WXLocationController(QObject* parent = nullptr);
    ~WXLocationController() override;

    UITableView* mainTable() const { return mainTable_.data(); }
    QList<GeoPoiInfo> positionArray;
    LocationService* locationService() const { return locationService_.get(); }
    PoiSearch* searcher() const { return searcher_.data(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void didUpdateUserLocation(LocationService* service, const CLLocation& userLocation) override;
    void didFailToLocateUserWithError(LocationService* service, const Error& error) override;
    void onGetPoiResult(PoiSearch* search, const PoiResult& result, int error) override;

    QPointer<UITableView> mainTable_;
    std::unique_ptr<LocationService> locationService_;
    QPointer<PoiSearch> searcher_;
};
