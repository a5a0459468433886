// The work tab's links and the check-ins sign-ins leave.
#include "CrmFieldwork.h"

#include <QJsonValue>
#include <QLocale>

void CrmFieldwork::signIn(const QString& phone, const QJsonObject& param, const QDateTime& now,
                          const QString& company)
{
    const QString week = QLocale(QLocale::Chinese, QLocale::China).dayName(now.date().dayOfWeek());
    // The counter is raised before it is used, so the first trace is "tr1". It is shared by all
    // users, so no two sign-ins get the same ID. A coordinate or address missing from `param` is
    // left out of the trace, because QJsonObject drops a key whose value is undefined.
    QJsonObject trace{{QStringLiteral("ID"), QStringLiteral("tr%1").arg(++traceSerial_)},
                      {QStringLiteral("Lat"), param.value(QStringLiteral("Lat"))},
                      {QStringLiteral("Lng"), param.value(QStringLiteral("Lng"))},
                      {QStringLiteral("Address"), param.value(QStringLiteral("Address"))},
                      {QStringLiteral("AddrName"), param.value(QStringLiteral("AddrName"))},
                      {QStringLiteral("CanDel"), 1},
                      {QStringLiteral("CreateTime"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                      {QStringLiteral("Time"),
                       QJsonObject{{QStringLiteral("Date"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                                   {QStringLiteral("Time"), now.toString(QStringLiteral("HH:mm"))},
                                   {QStringLiteral("Week"), week}}}};
    // The sign-in's own "ID" moves to "AccountID", since "ID" in a trace is the trace's.
    if (param.contains(QStringLiteral("ID")))
        trace.insert(QStringLiteral("AccountID"), param.value(QStringLiteral("ID")));
    // operator[] creates the list at a user's first sign-in; prepending keeps it newest first.
    traces_[phone].prepend(trace);
    traceCompanies_.insert(trace.value(QStringLiteral("ID")).toString(), company);
}

std::optional<QString> CrmFieldwork::holderOf(const QString& traceId) const
{
    // Scans every holder's list, as traces are not indexed by ID. Going through QVariant lets a
    // numeric ID match its text form.
    for (auto holder = traces_.constBegin(); holder != traces_.constEnd(); ++holder)
        for (const QJsonObject& trace : holder.value())
            if (trace.value(QStringLiteral("ID")).toVariant().toString() == traceId)
                return holder.key();
    return std::nullopt;
}

void CrmFieldwork::deleteTrace(const QString& id)
{
    // Lists already handed out by traces() are copies and keep the entry.
    for (auto who = traces_.begin(); who != traces_.end(); ++who)
        who->removeIf([&id](const QJsonObject& trace) { return trace.value(QStringLiteral("ID")).toString() == id; });
}
