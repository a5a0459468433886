/*
 * Runs one check-in at a time: finds where the user is, decides between signing at the customer
 * and at the user's own place, and sends the request. state_ goes from Idle through Locating and
 * Geocoding, for a distant customer also Confirming, to Sending and back to Idle;
 * checkWithMyLocation joins at the decision with a ready pin. Location and geocoding callbacks
 * check state_ first, so late or repeated ones are dropped. customerModel has to be set before the
 * start, because decide reads it.
 */
#include "kits/location/ZQCheckTool.h"

#include "device/CLLocationManager.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/location/ZQMapTool.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/ZQBaseModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQFrontPageParamModel.h"
#include "toolkit/sheets/CustomAlertView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/UIAlertView.h"

namespace {

const QString kOfflineMessage = QStringLiteral("网络连接中断，请检查网络");

// A self-closing notice; an empty text shows nothing.
void notice(const QString& text)
{
    if (text.isEmpty())
        return;
    (new CustomAlertView(QString(), text))->show();
}

// Gives six decimals: 31.2304 becomes "31.230400".
QString degrees(double value) { return QString::asprintf("%f", value); }

} // namespace

ZQCheckTool::ZQCheckTool(QObject* parent) : QObject(parent), geoTool_(new ZQGeoTool(this))
{
    geoTool_->setDelegate(this);
}

ZQCheckTool::~ZQCheckTool()
{
    // geoTool_ is a child and is deleted only after this body, by the QObject base, so it must
    // stop pointing at this object first.
    geoTool_->setDelegate(nullptr);
    releaseService();
}

double ZQCheckTool::metersFrom(const QString& lat, const QString& lng, const MapCoordinate& at)
{
    // An unreadable value counts as 0. A customer without coordinates is therefore measured from
    // latitude 0, longitude 0 and ordinarily comes out as too far away.
    MapCoordinate point;
    if (!MapGeometry::readDegrees(lat, &point.latitude))
        point.latitude = 0;
    if (!MapGeometry::readDegrees(lng, &point.longitude))
        point.longitude = 0;
    return MapGeometry::metersBetweenMapPoints(MapGeometry::mapPointForCoordinate(point),
                                               MapGeometry::mapPointForCoordinate(at));
}

bool ZQCheckTool::isTooFar(const ZQCustomerModel& customer, const MapCoordinate& at)
{
    // Written as "not nearer" so that a distance of exactly kNearMeters is too far, and so is a
    // NaN distance, which a plain >= would let pass.
    return !(metersFrom(customer.Lat(), customer.Lng(), at) < kNearMeters);
}

void ZQCheckTool::checkCompleteSuccess(Completion completion)
{
    // A start during a running check-in is ignored, and its completion is neither kept nor run.
    if (state_ != State::Idle)
        return;
    // Checked before anything is stored or started, so the tool stays Idle and can be asked again.
    if (CLLocationManager::authorizationStatus() == CLAuthorizationStatus::Denied) {
        HudToast::hideHUD();
        HudToast::showError(QStringLiteral("定位未开启,无法签到"));
        return;
    }
    checkSuccessBlock_ = std::move(completion);
    HudToast::showMessage(QStringLiteral("签到中..."));
    locationService_ = ZQMapTool::getMPKLocationService();
    if (!locationService_) {
        HudToast::hideHUD();
        notice(QStringLiteral("定位失败, 无法签到"));
        return;
    }
    // Set before the service starts, because didUpdateUserLocation drops a fix that arrives in any
    // other state.
    state_ = State::Locating;
    locationService_->setDelegate(this);
    // A running service reports its next fix; a stopped one starts afresh.
    locationService_->stopUserLocationService();
    locationService_->startUserLocationService();
}

void ZQCheckTool::checkWithMyLocation(const std::shared_ptr<ZQMyLocationAnnotation>& annotation,
                                      Completion completion)
{
    if (state_ != State::Idle || !annotation)
        return;
    checkSuccessBlock_ = std::move(completion);
    HudToast::showMessage(QStringLiteral("签到中..."));
    myLocationAnnotation_ = annotation;
    // The pin already has its place, so locating and geocoding are skipped. decide is entered from
    // Idle here and moves the state on to Confirming or Sending.
    decide();
}

void ZQCheckTool::didUpdateUserLocation(LocationService* service, const CLLocation& userLocation)
{
    if (state_ != State::Locating)
        return;
    // Changed first, so that one fix is enough: further ones find the state no longer Locating and
    // return.
    state_ = State::Geocoding;
    auto annotation = ZQMyLocationAnnotation::myLocationAnnotation();
    annotation->coordinate = {userLocation.latitude(), userLocation.longitude()};
    // Kept because the geocoding result only fills in the name and street of this pin.
    myLocationAnnotation_ = annotation;
    if (service)
        service->stopUserLocationService();
    geoTool_->reverseGeocodeWithCoordinate(annotation->coordinate);
}

void ZQCheckTool::didFailToLocateUserWithError(LocationService* service, const Error&)
{
    if (state_ != State::Locating)
        return;
    if (service)
        service->stopUserLocationService();
    HudToast::hideHUD();
    notice(QStringLiteral("定位失败, 无法签到"));
    end();
}

void ZQCheckTool::geoToolDidGetReverseGeoCodeResult(const std::optional<ZQMyLocationModel>& result)
{
    if (state_ != State::Geocoding || !myLocationAnnotation_)
        return;
    // Without a result the name and street are emptied and the check-in goes on, as the coordinate
    // is already known.
    myLocationAnnotation_->name = result ? result->name : QString();
    myLocationAnnotation_->street = result ? result->street : QString();
    decide();
}

void ZQCheckTool::geoToolDidFail(ZQGeoTool*, Failure failure)
{
    if (state_ != State::Geocoding)
        return;
    if (failure == Failure::NoNetwork)
        notice(kOfflineMessage);
    end();
}

void ZQCheckTool::decide()
{
    if (!customerModel) {
        signAtCurrentPlace();
        return;
    }
    // A customer without an ID skips the distance question and goes straight to signAtCustomer.
    if (!customerModel->ID().isEmpty() && isTooFar(*customerModel, myLocationAnnotation_->coordinate)) {
        HudToast::hideHUD();
        state_ = State::Confirming;
        // The question may be answered after the tool is gone, so the callback holds a guarded
        // pointer; the state check ignores an answer that no longer belongs to an open question.
        QPointer<ZQCheckTool> self(this);
        UIAlertView::showWithTitle(QString(), QStringLiteral("阿哦，你好像离该客户有点远哦~是否在你当前实际位置签到？"),
                                   QStringLiteral("算了"), {QStringLiteral("好吧")}, [self](int index) {
                                       if (!self || self->state_ != State::Confirming)
                                           return;
                                       // Index 0 is the refusal: end drops the completion without
                                       // running it. The other button signs at the user's own
                                       // place.
                                       if (index == 0)
                                           self->end();
                                       else
                                           self->signAtCurrentPlace();
                                   });
        return;
    }
    signAtCustomer();
}

// Sends the customer's stored place; the user's fix served only for the distance check.
void ZQCheckTool::signAtCustomer()
{
    auto param = std::make_shared<ZQSignParamer>();
    // The ID is left unset rather than sent empty.
    if (!customerModel->ID().isEmpty())
        param->setID(customerModel->ID());
    param->setAddrName(customerModel->Name());
    param->setAddress(customerModel->storedAddress());
    param->setLat(customerModel->Lat());
    param->setLng(customerModel->Lng());
    send(param);
}

// Needs myLocationAnnotation_, which both ways into decide have set by then.
void ZQCheckTool::signAtCurrentPlace()
{
    auto param = std::make_shared<ZQSignParamer>();
    param->setAddrName(myLocationAnnotation_->name);
    param->setAddress(myLocationAnnotation_->street);
    param->setLat(degrees(myLocationAnnotation_->coordinate.latitude));
    param->setLng(degrees(myLocationAnnotation_->coordinate.longitude));
    send(param);
}

void ZQCheckTool::send(const std::shared_ptr<ZQSignParamer>& param)
{
    state_ = State::Sending;
    QPointer<ZQCheckTool> self(this);
    // The request owns what its outcome needs, so it completes without the tool.
    auto completion = std::make_shared<Completion>(std::move(checkSuccessBlock_));
    // A moved-from function has no defined content, so it is emptied explicitly.
    checkSuccessBlock_ = nullptr;
    ZQCRMTool::customSignWithParam(
        param,
        [self, completion](const QVariant& result) {
            HudToast::hideHUD();
            const auto reply = recordCast<ZQBaseResult>(result);
            if (reply && reply->error_code() == QLatin1String("0"))
                notice(QStringLiteral("\n签到成功\n "));
            // The tool is Idle again before the completion runs, so the completion can start
            // another check-in on it.
            if (self)
                self->end();
            if (*completion) {
                // Moved out and cleared before the call, so it runs at most once even if the call
                // leads back here.
                const Completion run = std::move(*completion);
                *completion = nullptr;
                run();
            }
        },
        [self, completion](const std::optional<Error>& error) {
            HudToast::hideHUD();
            // A failure without an error, or with an empty description, shows no notice; the
            // completion is dropped unrun either way.
            if (error)
                notice(error->userInfo.value(QString::fromLatin1(Error::kDescriptionKey)).toString());
            *completion = nullptr;
            if (self)
                self->end();
        });
}

void ZQCheckTool::end()
{
    state_ = State::Idle;
    checkSuccessBlock_ = nullptr;
    releaseService();
}

void ZQCheckTool::releaseService()
{
    // The delegate is cleared only while it is still this tool; another holder that has taken the
    // service since then keeps it.
    if (locationService_ && locationService_->delegate() == static_cast<LocationServiceDelegate*>(this))
        locationService_->setDelegate(nullptr);
    locationService_ = nullptr;
}
