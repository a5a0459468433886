/*
 * Refreshes one customer's detail screen in two ways. A saved customer is patched in place: its
 * values go into the inherited headModel and obj, and the header is repainted without a request.
 * Deal events and a pull-down go through headerRefreshing instead, which asks for the summary of
 * the segment that segIndex selects.
 */
#include "detail/ZQCustomerDetailViewController.h"

#include "detail/DetailSummary.h"
#include "detail/WXTHModel.h"
#include "foundation/NotificationCenter.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQRecordMapper.h"
#include "routes/Events.h"
#include "ui/ResourceRegistry.h"

namespace {

// Built during static initialisation, this puts the factory under the class name; a screen is made
// only when the factory is called.
const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCustomerDetailViewController::kResourceName),
    []() -> UIViewController* { return new ZQCustomerDetailViewController; });

} // namespace

ZQCustomerDetailViewController::ZQCustomerDetailViewController(QObject* parent) : DetailFrame(DetailSummary::Kind::Customer, parent) {}

ZQCustomerDetailViewController::~ZQCustomerDetailViewController() = default;

void ZQCustomerDetailViewController::viewDidLoad()
{
    DetailFrame::viewDidLoad();
}

void ZQCustomerDetailViewController::observeChanges()
{
    Events::observe<Events::CustomerSaved>(this, [this](const Events::CustomerSaved& saved) { refreshCustomerData(saved); });
    // Deal events are not filtered by customer: each one reloads the shown segment. The empty
    // Notification only satisfies the signature, as its content is not read.
    Events::observe<Events::DealSaved>(this, [this](const Events::DealSaved&) { refreshDataBusiness({}); });
    Events::observe<Events::DealStageChanged>(this, [this](const Events::DealStageChanged&) { refreshDataBusiness({}); });
}

void ZQCustomerDetailViewController::headerRefreshing()
{
    DetailFrame::headerRefreshing();
    if (segIndex == kRecordsSegment)
        getCustomRecordData();
    else
        getCustomDynamicData();
}

void ZQCustomerDetailViewController::getCustomRecordData() { loadSummary(false); }

void ZQCustomerDetailViewController::getCustomDynamicData() { loadSummary(true); }

void ZQCustomerDetailViewController::rightBarAction() { showMenu(); }

void ZQCustomerDetailViewController::refreshCustomerData(const Events::CustomerSaved& event)
{
    const QVariantMap saved = savedModel(recordVariant(event.model));
    // Another customer's save is not this screen's.
    if (!headModel || saved.value(QStringLiteral("ID")).toString() != headModel->customer_userID())
        return;
    auto text = [&saved](const char* key) { return saved.value(QString::fromLatin1(key)).toString(); };
    headModel->setCustomer_userName(text("Name"));
    headModel->setCustomer_address(text("Address"));
    headModel->setCustomer_imagePath(text("ImgPath"));
    headModel->setCustomer_thumbPath(text("ThumbPath"));
    headModel->setCustomer_lat(text("Lat"));
    headModel->setCustomer_lng(text("Lng"));
    // obj is the record the customer form opens over, so it gets the edits as well, or the next
    // edit would start from the old values. State, City and District go only here, since headModel
    // is not given them.
    if (obj) {
        QVariantMap fields;
        for (const char* key : {"Name", "Address", "ImgPath", "ThumbPath", "Lat", "Lng", "State", "City", "District"})
            fields.insert(QString::fromLatin1(key), text(key));
        ZQRecordMapper::fill(*obj, fields);
    }
    setTabelViewHeaderDataWithDataModel(headModel);
}

void ZQCustomerDetailViewController::refreshDataBusiness(const Notification&) { headerRefreshing(); }
