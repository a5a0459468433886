#pragma once

#include "kits/location/ZQCustomerDetailMenu.h"
#include "kits/location/ZQGeoTool.h"
#include "kits/scopelist/ScopeMenu.h"
#include "routes/CrmRoutes.h"
#include "sdk/LocationService.h"
#include "sdk/MapView.h"
#include "shell/ZQBaseViewController.h"
#include "toolkit/base/DelayedSteps.h"

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <memory>

class UIButton;
class UIImageView;
class ZQCheckTool;
class ZQCustomerAnnotation;
class ZQCustomerRequestModel;
class ZQFrontPageParamSubModel;
class ZQMyLocationAnnotation;
class ZQNetErrorView;
class ZQTitleButton;

// The field-work map: the user's own pin, named by the nearest place, and
// the pins of the customers of a scope or department around it. From here
// the user re-centres, checks in (then reads the check-in history), creates
// a customer where he stands, opens a customer's card and the places near
// his pin.
//
// The map holds the shared location service only while it is shown: each
// appearance takes it back, centres on the first fix and asks the customers
// again; leaving gives the service back. Every fix is named by a reverse
// geocode; the answers are numbered by their fix, so one older than a name
// already shown is dropped. Only the reply to the latest customer request
// places pins. Main thread.
class ZQWorkViewController final : public ZQBaseViewController,
                                   public MapViewDelegate,
                                   public LocationServiceDelegate,
                                   public ZQGeoToolDelegate,
                                   public ZQCustomerDetailMenuDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQWorkViewController";
    static constexpr int kMapTag = 9101;
    static constexpr int kCheckInTag = 9104;
    static constexpr int kLocateTag = 9105;
    static constexpr int kCreateTag = 9106;
    static constexpr double kFixSpan = 0.005;
    static constexpr double kNetErrorCentreY = 99;

    explicit ZQWorkViewController(QObject* parent = nullptr);
    ~ZQWorkViewController() override;

    // --- State.
    std::shared_ptr<ZQMyLocationAnnotation> myLocationAnnotation;
    QVariantList dataArrayOnMap;
    QList<std::shared_ptr<ZQCustomerAnnotation>> annotationArray;
    std::shared_ptr<ZQCustomerRequestModel> returnCustomer;
    std::shared_ptr<ZQFrontPageParamSubModel> selectSub;
    bool firstLoad = true;

    MapView* mapView() const;
    LocationService* locationService() const { return locationService_; }
    ZQGeoTool* geoTool() const;
    UIViewController* typeChooseController() const;
    ZQCustomerDetailMenu* customerMenu() const;
    ZQCheckTool* checkTool() const;
    // Loaded on first use; on screen only while a fix finds no network.
    ZQNetErrorView* netError();
    bool isNetErrorShown() const;
    UIButton* checkInBtn() const;
    UIButton* locationBtn() const;
    UIImageView* btnImageView() const;
    UIButton* createBtn() const;
    ZQTitleButton* titleButton() const;
    // Whether the own pin has had a position (a fix or a chosen place).
    bool isLocated() const { return located_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Actions.
    void popTypeView();
    void createBtnClicked();
    void locationBtnClicked();
    void checkInBtnClicked();
    void showSurrondList();

    void getAllCustomerList();
    void addCustomerAnnotation();
    void addNewCustomer();
    static bool isExistenceNetwork();

    // --- Delegates.
    MapAnnotationView* viewForAnnotation(MapView* mapView, const MapAnnotationPtr& annotation) override;
    void didSelectAnnotationView(MapView* mapView, MapAnnotationView* view) override;
    void didUpdateUserLocation(LocationService* service, const CLLocation& userLocation) override;
    void didFailToLocateUserWithError(LocationService* service, const Error& error) override;
    void geoToolDidGetReverseGeoCodeResult(const std::optional<ZQMyLocationModel>& result) override;
    void geoToolDidFail(ZQGeoTool* tool, ZQGeoToolDelegate::Failure failure) override;
    // A tapped row of the scope menu, after its slide-up, with its full text.
    void menu(qint64 didSelectedRowAtIndex, const QString& title);
    void customerDetailMenu(ZQCustomerDetailMenu* menu, UIImageView* didSelectImageView) override;
    void customerDetailMenu(ZQCustomerDetailMenu* menu, UIButton* didSelectBtn) override;

    // The reverse-geocode answer of the fix numbered `fix` (counted from 1
    // since the screen was made): applied unless an answer of a later fix
    // is shown already.
    void applyReverseGeoCode(quint64 fix, const std::optional<ZQMyLocationModel>& result);
    quint64 fixCount() const { return fixCount_; }

private:
    void uiConfig();
    void setTitleText(const QString& text);
    void closeTypeChoose();
    void chooseDepartment();
    void startCheckIn(const std::shared_ptr<class ZQCustomerModel>& customer);
    void replacePin();
    void resignNotification();
    void registNotification();
    void giveBackGeocoder();

    QPointer<MapView> mapView_;
    QPointer<UIButton> checkInBtn_;
    QPointer<UIButton> locationBtn_;
    QPointer<UIImageView> btnImageView_;
    QPointer<UIButton> createBtn_;
    QPointer<ZQTitleButton> titleButton_;
    QPointer<ZQGeoTool> geoTool_;
    ScopeMenu scopeMenu_;
    QPointer<ZQCustomerDetailMenu> customerMenu_;
    QPointer<ZQCheckTool> checkTool_;
    QPointer<ZQNetErrorView> netError_;
    LocationService* locationService_ = nullptr;
    bool located_ = false;
    // Customer requests are numbered; only the latest one's reply counts.
    quint64 listRequest_ = 0;
    // Fixes are numbered; the geocoder answers in the order it was asked.
    quint64 fixCount_ = 0;
    quint64 shownFix_ = 0;
    QList<quint64> pendingFixes_;
    DelayedSteps steps_;
};
