/*
 * Keeps one contact's detail screen current, either by asking for a summary again or by copying a
 * saved record into the header. Pulling down takes the first way: headerRefreshing picks the
 * request from the inherited segIndex. The save events take the second: each handler checks that
 * the event concerns this contact or its customer, writes the new values into the inherited
 * headModel and repaints the header from it without sending a request. Until headModel exists,
 * both handlers do nothing.
 */
#include "detail/ZQContactDetailViewController.h"

#include "detail/DetailSummary.h"
#include "detail/WXTHModel.h"
#include "foundation/NotificationCenter.h"
#include "routes/Events.h"
#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration
    kRegistration(QString::fromLatin1(ZQContactDetailViewController::kResourceName),
                  []() -> UIViewController* { return new ZQContactDetailViewController; });

} // namespace

ZQContactDetailViewController::ZQContactDetailViewController(QObject* parent)
    : DetailFrame(DetailSummary::Kind::Contact, parent), callText_(new ContactCallText(this))
{
}

ZQContactDetailViewController::~ZQContactDetailViewController() = default;

void ZQContactDetailViewController::viewDidLoad()
{
    DetailFrame::viewDidLoad();
}

void ZQContactDetailViewController::observeChanges()
{
    // Two events are needed because the header mixes two records: the contact's own fields and its
    // customer's name and picture.
    Events::observe<Events::ContactSaved>(this, [this](const Events::ContactSaved& saved) { refreshData(saved); });
    Events::observe<Events::CustomerSaved>(this, [this](const Events::CustomerSaved& saved) { refreshDataCustomer(saved); });
}

void ZQContactDetailViewController::headerRefreshing()
{
    DetailFrame::headerRefreshing();
    if (segIndex == kRecordsSegment)
        getContactRecordData();
    else
        getContactDynamicData();
}

void ZQContactDetailViewController::getContactRecordData() { loadSummary(false); }

void ZQContactDetailViewController::getContactDynamicData() { loadSummary(true); }

void ZQContactDetailViewController::rightBarAction() { editContact(); }

void ZQContactDetailViewController::refreshData(const Events::ContactSaved& event)
{
    const QVariantMap saved = savedModel(recordVariant(event.model));
    // Another contact's save is not this screen's.
    if (!headModel || saved.value(QStringLiteral("ID")).toString() != headModel->contact_id())
        return;
    // A key absent from the saved map reads as an empty string, so the setters below replace the
    // old value even then.
    auto text = [&saved](const char* key) { return saved.value(QString::fromLatin1(key)).toString(); };
    // AccountID holds a nested map of the customer, not a plain ID: from {"ID": "12", "Name":
    // "North"} the header takes user ID 12 and name North.
    const QVariantMap customer = saved.value(QStringLiteral("AccountID")).toMap();
    headModel->setContact_id(text("ID"));
    headModel->setContact_name(text("Name"));
    headModel->setContact_path(text("ThumbPath"));
    headModel->setContact_phone(text("Phone"));
    headModel->setContact_mobilePhone(text("Mobile"));
    headModel->setContact_relation(text("Relation"));
    headModel->setContact_userID(customer.value(QStringLiteral("ID")).toString());
    headModel->setContact_userName(customer.value(QStringLiteral("Name")).toString());
    headModel->setContact_imagePath(customer.value(QStringLiteral("ThumbPath")).toString());
    setTabelViewHeaderDataWithDataModel(headModel);
}

void ZQContactDetailViewController::refreshDataCustomer(const Events::CustomerSaved& event)
{
    const QVariantMap saved = savedModel(recordVariant(event.model));
    // The match is on the customer's ID, which refreshData rewrites, so after the contact moves to
    // another customer it is that customer's saves that count.
    if (!headModel || saved.value(QStringLiteral("ID")).toString() != headModel->contact_userID())
        return;
    headModel->setContact_userName(saved.value(QStringLiteral("Name")).toString());
    headModel->setContact_imagePath(saved.value(QStringLiteral("ThumbPath")).toString());
    setTabelViewHeaderDataWithDataModel(headModel);
}
