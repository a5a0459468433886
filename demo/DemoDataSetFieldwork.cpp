// The work tab's part of the demo data set: the three web links the service
// hands the demo account, and the account's check-ins over the last days.
// (customers.json already places the account's own customers around
// Zhongguancun, where the work map finds them.)
#include "DemoDataSet.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>

#include <algorithm>

QJsonObject DemoDataSet::checkInTime(const QDateTime& when)
{
    static const QLocale chinese(QLocale::Chinese, QLocale::China);
    return QJsonObject{{QStringLiteral("Date"), when.toString(QStringLiteral("yyyy-MM-dd HH:mm:00"))},
                       {QStringLiteral("Time"), when.toString(QStringLiteral("HH:mm"))},
                       {QStringLiteral("Week"), chinese.dayName(when.date().dayOfWeek())}};
}

void DemoDataSet::sortNewestFirst(QList<QJsonObject>& traces)
{
    std::stable_sort(traces.begin(), traces.end(), [](const QJsonObject& a, const QJsonObject& b) {
        const auto date = [](const QJsonObject& t) {
            return t.value(QStringLiteral("Time")).toObject().value(QStringLiteral("Date")).toString();
        };
        return date(a) > date(b);
    });
}

void DemoDataSet::fillFieldwork()
{
    crm_.setWebLinks(files_.accountPhone(), files_.fieldwork().value(QStringLiteral("links")).toObject());
    // Days are counted back from the data set's today, at their clock times,
    // on working days (DemoCalendar::visitTime).
    const auto tracesOf = [&](const QJsonArray& written) {
        QList<QJsonObject> traces;
        for (const QJsonValue& value : written) {
            QJsonObject trace = value.toObject();
            const int daysAgo = trace.take(QStringLiteral("daysAgo")).toInt();
            const QDateTime when = calendar_.visitTime(daysAgo, QTime::fromString(trace.take(QStringLiteral("time")).toString(), QStringLiteral("HH:mm")));
            trace.insert(QStringLiteral("Time"), checkInTime(when));
            traces.append(trace);
        }
        sortNewestFirst(traces);
        return traces;
    };
    crm_.setTraces(files_.accountPhone(), tracesOf(files_.fieldwork().value(QStringLiteral("traces")).toArray()));
    // Colleagues' check-ins, asked by their ID ("周一鸣的轨迹").
    const QJsonObject colleagues = files_.fieldwork().value(QStringLiteral("colleagueTraces")).toObject();
    for (auto it = colleagues.constBegin(); it != colleagues.constEnd(); ++it)
        crm_.setTraces(it.key(), tracesOf(it.value().toArray()));
}
