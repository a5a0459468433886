// The customer form's way to the location screens: opening the location
// setter, its answer, and the place the add-location screen hands back.
#include "customers/ZQCustomerViewController.h"

#include "customers/ZQCustomerFormCell.h"
#include "customers/ZQLocationViewController.h"
#include "foundation/NotificationCenter.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

void ZQCustomerViewController::pushLocationSetter(const QString& city, const QString& district, const QString& address,
                                                  const std::shared_ptr<ZQLBSListResult>& locationResult)
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    auto* setter = new ZQLocationViewController;
    setter->setDelegate(this);
    // Everything the setter works from is assigned before the push, which may load its view.
    setter->city = city;
    setter->district = district;
    setter->address = address;
    setter->locationResult = locationResult;
    // A guarded pointer: it turns null when the setter is destroyed, and from then on
    // addressSelected ignores what other forms' screens post.
    locationSetter_ = setter;
    navigation->pushViewController(setter, true);
}

void ZQCustomerViewController::didSelectionLocation(const std::shared_ptr<ZQLBSLocationModel>& place)
{
    // Confirming without a place hands nothing over.
    if (!place)
        return;
    // The coordinate is replaced in any case, the address only when the place brings one, so a
    // typed address is not wiped by an empty one.
    customerForEdit_->setLat(place->Lat());
    customerForEdit_->setLng(place->Lng());
    if (!place->Address().isEmpty())
        customerForEdit_->setAddress(place->Address());
    fillCells();
    tableView()->reloadData();
}

void ZQCustomerViewController::observeAddressSelected()
{
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    // Removing first keeps a repeated call from registering twice, which would handle each post
    // twice.
    centre.removeObserver(this, QStringLiteral("addressSelected"));
    centre.addObserver(this, QStringLiteral("addressSelected"),
                       [this](const Notification& notification) { addressSelected(notification); });
}

void ZQCustomerViewController::addressSelected(const Notification& notification)
{
    // Only the form whose setter lies below the add-location screen takes it.
    if (!locationSetter_)
        return;
    const auto place = notification.object.value<std::shared_ptr<ZQMyLocationAnnotation>>();
    if (!place)
        return;
    // Unlike didSelectionLocation, this takes the street even when it is empty.
    customerForEdit_->setAddress(place->street);
    if (ZQCustomerFormCell* cell = rowCell(5))
        cell->field()->setText(place->street);
    // Coordinates are stored as text, and "%f" writes six decimals: 39.9 becomes "39.900000".
    customerForEdit_->setLat(QString::asprintf("%f", place->coordinate.latitude));
    customerForEdit_->setLng(QString::asprintf("%f", place->coordinate.longitude));
}
