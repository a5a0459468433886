// The data summary's department sums and the demo user's own figures of
// the demo data set.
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

void DemoDataSet::fillBriefingFigures()
{
    const QString userId = company_.value(QStringLiteral("account")).toObject().value(QStringLiteral("muid")).toString();
    QList<CrmModel::BriefingFigures> figures;
    for (const QJsonValue& value : briefings_.value(QStringLiteral("figures")).toArray()) {
        const QJsonObject f = value.toObject();
        const QString kind = f.value(QStringLiteral("kind")).toString();
        figures.append({userId, kind,
                        firstDayOf(kind, f.value(QStringLiteral("ago")).toInt()).toString(QStringLiteral("yyyy-MM-dd")),
                        f.value(QStringLiteral("counters")).toObject()});
    }
    crm_.setBriefingFigures(figures);
}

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
