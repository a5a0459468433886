#pragma once

#include "ServiceHost.h"

#include <QDate>
#include <QString>

// The day to give a customer's `created`, of one neither won nor followed up
// since, so that the model counts it of life-cycle `kind` today: "1" new
// (made within 30 days), "4" not yet won, "5" quiet for over 60 days, "6"
// quiet for over 90.
inline QString madeForLifeCycle(const QString& kind)
{
    const int daysAgo = kind == QLatin1String("1")   ? 10
                        : kind == QLatin1String("5") ? 75
                        : kind == QLatin1String("6") ? 120
                                                     : 40;
    return ServiceHost::now().date().addDays(-daysAgo).toString(Qt::ISODate);
}
