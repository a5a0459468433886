#pragma once

#include "customers/ZQLocationViewControllerDelegate.h"
#include "kits/location/ZQGeoTool.h"
#include "sdk/LocationService.h"
#include "sdk/MapView.h"
#include "shell/ZQListViewController.h"
#include "ui/UITextField.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class UIButton;
class WJSegmentedControl;
class ZQLBSListParam;
class ZQLBSListResult;
class ZQLBSLocationModel;
class ZQMarkerMapArea;
class ZQSearchBar;

// "设置客户坐标": a map with a fixed marker over two lists of places, "系统推荐"
// (the caller's places, or a keyword search) and "标记点附近" (places around
// the marker). The caller sets `delegate`, `city`, `district`, `address` (the
// text its own search sent) and, when that search found places,
// `locationResult`, then pushes it. A drag of the map ends on the nearby list
// around the new marker point; confirming asks whether the place's address
// replaces the typed one, hands the place to the delegate and pops.
class ZQLocationViewController final : public ZQListViewController,
                                       public MapViewDelegate,
                                       public LocationServiceDelegate,
                                       public UITextFieldDelegate,
                                       public ZQGeoToolDelegate {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kCheckTag = 4101;
    static constexpr int kCalloutTag = 4102;
    static constexpr int kEmptyViewTag = 4103;

    explicit ZQLocationViewController(QObject* parent = nullptr);
    ~ZQLocationViewController() override;

    void setDelegate(ZQLocationViewControllerDelegate* delegate);
    ZQLocationViewControllerDelegate* delegate() const;
    QString city;
    QString district;
    QString address;
    std::shared_ptr<ZQLBSListResult> locationResult;

    // --- State, readable by tests.
    bool upDateList() const { return upDateList_; }
    bool isKeywordSearch() const { return isKeywordSearch_; }
    const QList<std::shared_ptr<ZQLBSLocationModel>>& keywordPositionArray() const { return keywordPositionArray_; }
    const QList<std::shared_ptr<ZQLBSLocationModel>>& positionArray() const { return positionArray_; }
    std::shared_ptr<ZQLBSLocationModel> selectedLBSModel() const { return selectedLBSModel_; }
    qint64 systemPage() const { return systemPage_; }
    qint64 suroundPage() const { return suroundPage_; }
    ZQMarkerMapArea* contentView() const;
    MapView* mapView() const;
    WJSegmentedControl* iseg() const;
    ZQSearchBar* searchBar() const;
    UIView* searchView() const;
    UIView* emptyView() const;
    UIButton* confirmButton() const;
    UIButton* calloutButton() const;
    ZQGeoTool* geoTool() const { return geoTool_; }

    // --- Actions.
    void startToLocation();
    void confirmItem();
    void searchItem();
    void cancelBtnClick();
    void systemDefault();
    void locationSurround();
    void getKeyWordList();
    void getSurrondList();
    void footerRefreshing() override;
    void setMapLocation();
    void setMapLocationWithLocation(const std::shared_ptr<ZQLBSLocationModel>& place);
    void setTableViewEmptyStyle();
    // Pushes the add-location screen (nothing in the client calls it).
    void addBtnClicked();

    // --- Operations on `locationModel`, which count rows their own way: in
    // the first tab row 0 stands for adding a place and row r for place r - 1;
    // in the nearby tab row r is place r. Nothing in the client calls them.
    std::shared_ptr<ZQLBSLocationModel> locationModel() const { return locationModel_; }
    void updateLocationModel(const IndexPath& indexPath);
    void selectLocation();
    bool isEqualLoaction(const std::shared_ptr<ZQLBSLocationModel>& place) const;
    bool isSelectedLocation(const IndexPath& indexPath);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void willDisplayCell(UITableView* tableView, UITableViewCell* cell, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    void regionDidChange(MapView* mapView, bool animated) override;
    void didUpdateUserLocation(LocationService* service, const CLLocation& userLocation) override;
    void didFailToLocateUserWithError(LocationService* service, const Error& error) override;
    bool textFieldShouldBeginEditing(UITextField* textField) override;
    bool textFieldShouldReturn(UITextField* textField) override;
    void geoToolDidGetGeoCodeResult(const std::optional<GeoCodeResult>& result) override;

private:
    using Places = QList<std::shared_ptr<ZQLBSLocationModel>>;
    void uiConfig();
    void setTableViewFooterRefresh();
    const Places& shownList() const;
    void setFooterFromPage(qsizetype count);
    void selectFirstOf(const Places& places);
    void setSelected(const std::shared_ptr<ZQLBSLocationModel>& place);
    std::shared_ptr<ZQLBSListParam> markerParam(qint64 page) const;
    std::shared_ptr<ZQLBSListParam> keywordParam(const QString& search, qint64 page) const;
    // The first page of the keyword or nearby places into `target`, counted
    // by `counter`; `shown` runs after a non-empty page is shown.
    void loadFirstPage(const std::shared_ptr<ZQLBSListParam>& param, quint64 ZQLocationViewController::*counter,
                       Places ZQLocationViewController::*target,
                       std::function<void(ZQLocationViewController*, const Places&)> shown);
    void setEmptyViewHidden(bool hidden);
    void hideSearchView();
    void hand(bool coordinateOnly);
    // The place a row stands for under the row numbering of `locationModel`.
    std::shared_ptr<ZQLBSLocationModel> placeOfModelRow(const IndexPath& indexPath) const;

    QPointer<QObject> delegateGuard_;
    ZQLocationViewControllerDelegate* delegate_ = nullptr;
    bool upDateList_ = true;
    bool isKeywordSearch_ = false;
    QPointer<ZQMarkerMapArea> contentView_;
    LocationService* locationService_ = nullptr;
    Places positionArray_;
    Places keywordPositionArray_;
    QPointer<ZQSearchBar> searchBar_;
    QPointer<UIView> searchView_;
    QPointer<UIView> emptyView_;
    QPointer<ZQGeoTool> geoTool_;
    QPointer<WJSegmentedControl> iseg_;
    QPointer<UIButton> confirmButton_;
    QPointer<UIButton> calloutButton_;
    std::shared_ptr<ZQLBSLocationModel> selectedLBSModel_;
    std::shared_ptr<ZQLBSLocationModel> locationModel_;
    std::optional<IndexPath> selectedPath_;
    qint64 systemPage_ = 0;
    qint64 suroundPage_ = 0;
    // Only the answer to the latest first-page request of a list applies.
    quint64 keywordRequest_ = 0;
    quint64 surroundRequest_ = 0;
    quint64 hop_ = 0;
    bool cityHallAsked_ = false;
    // First pages under way behind the "加载中..." overlay, which would stay
    // over the app if the screen closed before their answers.
    int loadingPages_ = 0;
};
