// The data summary's department sums of the demo data set: counted from the
// company at each request, as a briefing's counters and the editor's figures
// are (CrmModel::setBriefingFiguresCounted); briefingSums.json types none.
#include "DemoDataSet.h"

#include <QDate>
#include <QJsonArray>

namespace {

// The first day of the period `ago` periods before the present one.
QDate firstDayOf(const QString& kind, int ago)
{
    const QDate today = QDate::currentDate();
    if (kind == QLatin1String("week"))
        return today.addDays(-(today.dayOfWeek() - 1) - 7 * ago);
    if (kind == QLatin1String("month"))
        return QDate(today.year(), today.month(), 1).addMonths(-ago);
    if (kind == QLatin1String("year"))
        return QDate(today.year() - ago, 1, 1);
    return today.addDays(-ago);
}

} // namespace

void DemoDataSet::fillBriefingSums()
{
    QList<CrmModel::BriefingSum> sums;
    for (const QJsonValue& value : briefingSums_.value(QStringLiteral("sums")).toArray()) {
        const QJsonObject s = value.toObject();
        const QString kind = s.value(QStringLiteral("kind")).toString();
        const QDate first = firstDayOf(kind, s.value(QStringLiteral("ago")).toInt());
        sums.append({s.value(QStringLiteral("dept")).toString(), kind, first.toString(QStringLiteral("yyyy-MM-dd")),
                     s.value(QStringLiteral("incSub")).toString(), s.value(QStringLiteral("counters")).toObject()});
    }
    crm_.setBriefingSums(sums);
}
