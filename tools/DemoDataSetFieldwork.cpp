// The work tab's part of the demo data set: the three web links the service
// hands the demo account. (customers.json already places the account's own
// customers around Zhongguancun, where the work map finds them.)
#include "DemoDataSet.h"

void DemoDataSet::fillFieldwork()
{
    crm_.setWebLinks(accountPhone(), fieldwork_.value(QStringLiteral("links")).toObject());
}
