// The data summary's department sums of the demo data set.
#include "DemoDataSet.h"

#include <QDate>
#include <QJsonArray>

void DemoDataSet::fillBriefingSums()
{
    const QDate today = QDate::currentDate();
    QList<CrmModel::BriefingSum> sums;
    for (const QJsonValue& value : briefingSums_.value(QStringLiteral("sums")).toArray()) {
        const QJsonObject s = value.toObject();
        const QString kind = s.value(QStringLiteral("kind")).toString();
        const int ago = s.value(QStringLiteral("ago")).toInt();
        QDate first = today.addDays(-ago);
        if (kind == QLatin1String("week"))
            first = today.addDays(-(today.dayOfWeek() - 1) - 7 * ago);
        else if (kind == QLatin1String("month"))
            first = QDate(today.year(), today.month(), 1).addMonths(-ago);
        else if (kind == QLatin1String("year"))
            first = QDate(today.year() - ago, 1, 1);
        sums.append({s.value(QStringLiteral("dept")).toString(), kind, first.toString(QStringLiteral("yyyy-MM-dd")),
                     s.value(QStringLiteral("incSub")).toString(), s.value(QStringLiteral("counters")).toObject()});
    }
    crm_.setBriefingSums(sums);
}
