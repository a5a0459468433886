// The data summary's department sums of the demo data set: counted from the
// company at each request, as a briefing's counters and the editor's figures
// are (CrmModel::countedBriefingFigures); briefingSums.json types none.
#include "DemoDataSet.h"

#include <QDate>
#include <QJsonArray>

void DemoDataSet::fillBriefingSums()
{
    QList<CrmModel::BriefingSum> sums;
    for (const QJsonValue& value : files_.briefingSums().value(QStringLiteral("sums")).toArray()) {
        const QJsonObject s = value.toObject();
        const QString kind = s.value(QStringLiteral("kind")).toString();
        const QDate first = DemoCalendar::periodStart(kind, s.value(QStringLiteral("ago")).toInt(), calendar_.today());
        sums.append({s.value(QStringLiteral("dept")).toString(), kind, first.toString(QStringLiteral("yyyy-MM-dd")),
                     s.value(QStringLiteral("incSub")).toString(), s.value(QStringLiteral("counters")).toObject()});
    }
    crm_.setBriefingSums(sums);
}
