// The work tab's part of the demo data set: the three web links the service
// hands the demo account and a few more customers around Zhongguancun, where
// the demo's position is (one without a position, which the map leaves out).
#include "DemoDataSet.h"

#include <QJsonArray>

void DemoDataSet::fillFieldwork()
{
    crm_.setWebLinks(accountPhone(), fieldwork_.value(QStringLiteral("links")).toObject());
    QJsonArray customers = customers_.value(QStringLiteral("customers")).toArray();
    for (const QJsonValue& customer : fieldwork_.value(QStringLiteral("customers")).toArray())
        customers.append(customer);
    customers_.insert(QStringLiteral("customers"), customers);
}
