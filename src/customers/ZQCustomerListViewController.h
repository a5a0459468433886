#pragma once

#include "kits/location/ZQCustomerDetailMenu.h"
#include "kits/location/ZQGeoTool.h"
#include "kits/scopelist/ZQScopeListViewController.h"
#include "sdk/LocationService.h"
#include "sdk/MapView.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class UIImageView;
class WJSegmentedControl;
class ZQCheckTool;
class ZQCustomerAnnotation;
class ZQCustomerParamer;
class ZQCustomerRequestModel;
class ZQMyLocationAnnotation;

// The customer list, with its map. Modes (iCustomerType): 0 every customer
// in reach, with the scope filter behind the title and the map banner; 1 my
// customers, owned ("我负责") or taken part in ("我参与"); 2 another user's
// (ID); 3 one life-cycle kind (cycleType, narrowed to selectSub when set).
//
// Pages come 25 at a time; the first page of mode 0 is shown from the cache
// first. Typing filters the loaded rows; the search key asks the server. A
// scope change empties the rows at once and drops replies to the scope
// before. In mode 0 the banner swaps the list for a map of every customer of
// the scope with the user's position, a pop-out per customer and check-ins.
class ZQCustomerListViewController final : public ZQScopeListViewController,
                                           public MapViewDelegate,
                                           public LocationServiceDelegate,
                                           public ZQGeoToolDelegate,
                                           public ZQCustomerDetailMenuDelegate {
    Q_OBJECT
public:
    static constexpr int kTableTag = 9000;
    static constexpr int kMapTag = 9001;
    static constexpr int kSegmentedTag = 9002;
    static constexpr int kMapBannerTag = 9003;
    static constexpr int kCheckInTag = 9004;
    static constexpr int kLocateTag = 9005;
    static constexpr int kSearchItemTag = 9006; // the search and add buttons of the bar
    static constexpr int kAddItemTag = 9007;
    static constexpr double kRowHeight = 56;

    explicit ZQCustomerListViewController(QObject* parent = nullptr);
    ~ZQCustomerListViewController() override;

    quint64 iCustomerType = 0;
    // Mode 2: the owner whose customers are listed.
    QString ID;
    // Mode 3: the life-cycle kind sent with every list request.
    QString cycleType;
    std::shared_ptr<ZQCustomerRequestModel> returnCustomer;

    // --- Map mode state.
    bool isMapModel = false;
    bool firstLoadMap = true;
    bool canGeoCodeSearch = true;
    MapView* mapView() const;
    QVariantList dataArrayOnMap;
    QList<std::shared_ptr<ZQCustomerAnnotation>> annotationArray;
    std::shared_ptr<ZQMyLocationAnnotation> myLocationAnnotation;
    UIButton* checkInBtn() const;
    UIButton* locationBtn() const;
    UIImageView* btnImageView() const;
    ZQCheckTool* checkTool() const;
    ZQCustomerDetailMenu* customerMenu() const;
    LocationService* locationService() const { return locationService_; }
    WJSegmentedControl* segmentedControl() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- List mode.
    void uiConfig();
    void rightItem() override;
    void setTableViewHeaderAndFooter() override;
    void headerRefreshing() override;
    void footerRefreshing() override;
    void filterContentForSearchText(const QString& searchText, const QString& scope) override;
    void searchingWithText(const QString& text) override;
    void searchBarCancelButtonClicked(UISearchBar* searchBar) override;
    void changeToList();
    void addObject(QObject* sender) override;
    void addCustomer();
    void refreshData();
    void setAllStateClear();

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScrollToTop(UIScrollView* scrollView) override;

    // --- Map mode.
    void configMapUI();
    void showCustomerInMap();
    void getAllListForCurrentType();
    void addCustomerAnnotation();
    void addNewCustomer();
    void initLocationService();
    void locationBtnClicked();
    void checkInBtnClicked();
    void showSurrondList();

    MapAnnotationView* viewForAnnotation(MapView* mapView, const MapAnnotationPtr& annotation) override;
    void didSelectAnnotationView(MapView* mapView, MapAnnotationView* view) override;
    void didUpdateUserLocation(LocationService* service, const CLLocation& userLocation) override;
    void didFailToLocateUserWithError(LocationService* service, const Error& error) override;
    void geoToolDidGetReverseGeoCodeResult(const std::optional<ZQMyLocationModel>& result) override;
    void customerDetailMenu(ZQCustomerDetailMenu* menu, UIImageView* didSelectImageView) override;
    void customerDetailMenu(ZQCustomerDetailMenu* menu, UIButton* didSelectBtn) override;

protected:
    ScopeMenuKind typeChooseObjType() const override { return ScopeMenuKind::Customers; }
    bool showsTypeChoose() const override { return iCustomerType == 0; }
    void chooseDepartmentScope() override;
    void reloadFromFirstPage() override;
    // A segment change asks page 1 again, keeping the rows until it comes.
    void ownershipSegmentChanged() override;
    double listAreaHeight() const override;

private:
    std::shared_ptr<ZQCustomerParamer> listParam(bool firstPage) const;
    void openDetail(const QString& customerID);
    void pushTraceList();
    void resignNotification();
    void registNotification();
    void stopLocatingAnimation();
    void takeLocationService();
    void releaseLocationService();
    // The check-in of the map's button or the pop-out (customer set).
    void startCheckIn(const std::shared_ptr<class ZQCustomerModel>& customer);

    QPointer<MapView> mapView_;
    QPointer<UIButton> checkInBtn_;
    QPointer<UIButton> locationBtn_;
    QPointer<UIImageView> btnImageView_;
    QPointer<ZQCheckTool> checkTool_;
    QPointer<ZQCustomerDetailMenu> customerMenu_;
    QPointer<ZQGeoTool> geoTool_;
    QPointer<UIView> mapBanner_;
    LocationService* locationService_ = nullptr;
    // Replies to requests of an earlier scope carry an older generation.
    quint64 scopeGeneration_ = 0;
    // Server searches: only the reply to the latest one counts.
    quint64 searchGeneration_ = 0;
    // What the screen added to the table's top inset for the translucent bar.
    double barInset_ = 0;
};
