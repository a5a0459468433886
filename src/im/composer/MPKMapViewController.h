#pragma once

#include "sdk/LocationService.h"
#include "sdk/MapView.h"
#include "sdk/PoiSearch.h"
#include "shell/ZQBaseViewController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"
#include "ui/UITextField.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <optional>

class UIImageView;
class UILabel;
class ZQLBSLocationModel;

// A place the position picker lists and hands back.
class MKLBSLocationModel final {
public:
    QString AddrName;
    QString Lat;
    QString Lng;
    QString Address;
    bool inCustomerLocation = false;
    bool isSelected = false;
    float zoomLevel = 0;

    static MKLBSLocationModel fromZQLBS(const ZQLBSLocationModel& place);
    static MKLBSLocationModel fromMPKLBS(const GeoPoiInfo& place);
};

// The search field of the position picker, shown in the navigation bar.
class MKSearchBar final : public UITextField {
    Q_OBJECT
public:
    using UITextField::UITextField;
    static MKSearchBar* searchBar();
};

// The application's shared location service, without a permission prompt.
class MKMapTool final {
public:
    MKMapTool() = delete;
    static LocationService* getMPKLocationService();
};

class MPKMapViewControllerDelegate {
public:
    virtual ~MPKMapViewControllerDelegate() = default;
    virtual void didSelectionLocation(const MKLBSLocationModel& location) = 0;
    // Yes: nearby places come from the map's place search, else from the CRM service.
    virtual bool lbsSearch() = 0;
};

// The position picker: a map with a fixed pin over a list of places near
// the point under the pin. Moving the map lists again; the search field
// lists places by keyword; a row chooses its place and offers "确定", which
// hands the place to the delegate and closes the screen. Searches are
// numbered: only the latest one's reply is shown, in the mode it was sent
// for. Main thread.
class MPKMapViewController final : public ZQBaseViewController,
                                   public MapViewDelegate,
                                   public LocationServiceDelegate,
                                   public PoiSearchDelegate,
                                   public UITextFieldDelegate,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 55;
    static constexpr double kSpan = 0.01;
    static constexpr float kZoom = 17;
    static constexpr int kPoiCapacity = 30;
    // The room the navigation bar's right item takes.
    static constexpr double kRightItemReserve = 70;

    explicit MPKMapViewController(QObject* parent = nullptr);
    ~MPKMapViewController() override;

    MPKMapViewControllerDelegate* delegate = nullptr;

    MapView* mapView() const { return mapView_; }
    UITableView* tableView() const { return tableView_; }
    MKSearchBar* searchBar() const { return searchBar_; }
    UIView* maskView() const { return maskView_; }
    UILabel* addressLabel() const { return addressLabel_; }
    UIView* locationBtn() const;
    UIView* contentView() const { return contentView_; }
    const std::optional<MKLBSLocationModel>& locationModel() const { return locationModel_; }
    QList<MKLBSLocationModel> positionArray() const { return positionArray_; }
    QList<MKLBSLocationModel> keywordPositionArray() const { return keywordPositionArray_; }
    bool isKeywordSearch() const { return isKeywordSearch_; }
    QRectF aFrame() const { return aFrame_; }
    // The map point under the top centre of the pin.
    MapCoordinate searchPoint() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void startToLocation();
    void getSurrondList();
    void lbsList();
    void selectLocation();
    void cancelBtnClick();
    static bool isEqualLoaction(const MKLBSLocationModel& left, const MKLBSLocationModel& right);
    bool isSelectedLocation(const MKLBSLocationModel& place) const;

    // --- Map, location and place search.
    void regionWillChange(MapView* mapView, bool animated) override;
    void regionDidChange(MapView* mapView, bool animated) override;
    void didUpdateUserLocation(LocationService* service, const CLLocation& userLocation) override;
    void didFailToLocateUserWithError(LocationService* service, const Error& error) override;
    void onGetPoiResult(PoiSearch* search, const PoiResult& result, int error) override;

    // --- Table and search field.
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didDeselectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    bool textFieldShouldBeginEditing(UITextField* textField) override;
    bool textFieldShouldReturn(UITextField* textField) override;
    void textFieldDidEndEditing(UITextField* textField) override;

private:
    void uiConfig();
    void refreshAfterMove();
    void showList(const QList<MKLBSLocationModel>& places, bool keyword);
    void updateLocationModel(const MKLBSLocationModel& place);
    void centreSilently(const MKLBSLocationModel& place);
    void stopLocateAnimation();
    void closeKeyboard();
    void placeSearchField(double x, double width);
    void setRightItem(const QString& title, std::function<void()> action);
    const QList<MKLBSLocationModel>& shownList() const;
    void markCell(UITableViewCell* cell, bool marked);

    QPointer<MapView> mapView_;
    LocationService* locationService_ = nullptr;
    std::unique_ptr<PoiSearch> poiSearch_;
    std::optional<PoiResult> poiResult_;
    std::optional<MKLBSLocationModel> locationModel_;
    QList<MKLBSLocationModel> positionArray_;
    QList<MKLBSLocationModel> keywordPositionArray_;
    bool isKeywordSearch_ = false;
    QPointer<UIView> contentView_;
    QPointer<UIView> locationBtn_;
    UIImageView* btnImageView_ = nullptr;  // in the screen's view
    UILabel* addressLabel_ = nullptr;  // in the screen's view
    QPointer<UITableView> tableView_;
    QRectF aFrame_;
    QPointer<MKSearchBar> searchBar_;
    QPointer<UIView> maskView_;
    // Each search takes the next number; a reply counts only when its
    // number is still the latest, and is shown in the mode it was sent for.
    quint64 searchNumber_ = 0;
    QList<std::pair<quint64, bool>> poiPending_;
    bool silentMove_ = false;
    bool located_ = false;
};
