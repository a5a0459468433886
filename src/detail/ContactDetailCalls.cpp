// The contact screen's message and call buttons, through the contacts' call
// helper: every number offered, landlines included, each call and text logged.
#include "detail/ZQContactDetailViewController.h"

#include "detail/WXTHModel.h"
#include "records/ZQCustomerModel.h"

ContactCallText::Person ZQContactDetailViewController::callPerson() const
{
    ContactCallText::Person person;
    person.ID = ID;
    person.name = obj ? obj->Name() : QString();
    person.picture = obj ? obj->ThumbPath() : QString();
    person.mobiles = headModel->contact_mobilePhone();
    person.phones = headModel->contact_phone();
    person.dealID = iBusinessID;
    return person;
}

void ZQContactDetailViewController::clickPhone()
{
    // No numbers are known before the first summary.
    if (!headModel)
        return;
    callText_->makePhoneOrMessage(this, true, callPerson(), ContactCallText::Rules{});
}

void ZQContactDetailViewController::clickMessage()
{
    if (!headModel)
        return;
    callText_->makePhoneOrMessage(this, false, callPerson(), ContactCallText::Rules{});
}
