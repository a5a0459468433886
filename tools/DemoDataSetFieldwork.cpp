// The work tab's part of the demo data set: the three web links the service
// hands the demo account, and the account's check-ins over the last days.
// (customers.json already places the account's own customers around
// Zhongguancun, where the work map finds them.)
#include "DemoDataSet.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>

void DemoDataSet::fillFieldwork()
{
    crm_.setWebLinks(accountPhone(), fieldwork_.value(QStringLiteral("links")).toObject());
    // Days are counted back from today, so the history always looks recent.
    const QDate today = QDate::currentDate();
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QList<QJsonObject> traces;
    for (const QJsonValue& value : fieldwork_.value(QStringLiteral("traces")).toArray()) {
        QJsonObject trace = value.toObject();
        const QDate day = today.addDays(-trace.take(QStringLiteral("daysAgo")).toInt());
        const QString time = trace.take(QStringLiteral("time")).toString();
        trace.insert(
            QStringLiteral("Time"),
            QJsonObject{{QStringLiteral("Date"), day.toString(Qt::ISODate) + QLatin1Char(' ') +
                                                     time + QStringLiteral(":00")},
                        {QStringLiteral("Time"), time},
                        {QStringLiteral("Week"), chinese.dayName(day.dayOfWeek())}});
        traces.append(trace);
    }
    crm_.setTraces(accountPhone(), traces);
}
