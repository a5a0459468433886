// The home summaries set for the service and the targets they carry.
#include "CrmHomeSummaries.h"

#include <QJsonArray>

#include <initializer_list>

namespace {

// Setting and looking up must both build the key here. Type "1" and scope "d2" set for any user
// give "|1|d2", the phone being empty.
QString homeSummaryKey(const QString& phone, const QString& type, const QString& scopeId)
{
    return phone + QLatin1Char('|') + type + QLatin1Char('|') + scopeId;
}

} // namespace

void CrmHomeSummaries::setHomeSummary(const QString& type, const QJsonObject& summary, const QString& scopeId,
                                      const QString& phone)
{
    // Setting the same user, type and scope again replaces the earlier summary.
    homeSummaries_.insert(homeSummaryKey(phone, type, scopeId), summary);
}

QString CrmHomeSummaries::homeTarget(const QString& scopeId, const QString& timeType) const
{
    // Reads only the entry stored without a phone; a summary set for one user never supplies the
    // target. If there is no such entry the summary is empty, the loop does not run and the result
    // is "".
    const QJsonObject summary = homeSummaries_.value(homeSummaryKey(QString(), QStringLiteral("1"), scopeId));
    for (const QJsonValue& period : summary.value(QStringLiteral("opportunitySummary")).toArray())
        if (period.toObject().value(QStringLiteral("timeType")).toString() == timeType)
            return period.toObject().value(QStringLiteral("target")).toString();
    return {};
}

QJsonObject CrmHomeSummaries::homeSummaryJson(const QList<CrmHomePeriod>& periods, const QStringList& noticeCounts,
                                              const QJsonValue& isMaster)
{
    QJsonArray opportunities;
    for (int i = 0; i < periods.size(); ++i) {
        const CrmHomePeriod& period = periods.at(i);
        // The position alone decides the period: index 0 becomes "1", index 2 becomes "3". Callers
        // must therefore pass month, quarter and year in that order.
        opportunities.append(QJsonObject{
            {QStringLiteral("timeType"), QString::number(i + 1)},
            {QStringLiteral("target"), period.target},
            {QStringLiteral("completeRate"), period.completeRate},
            {QStringLiteral("paid"), QJsonObject{{QStringLiteral("totalAmountPlan"), period.paidAmount},
                                                 {QStringLiteral("totalCount"), period.paidCount}}},
        });
    }
    // Boxes are numbered by position too, so the first count belongs to box "1".
    QJsonArray notices;
    for (int i = 0; i < noticeCounts.size(); ++i)
        notices.append(QJsonObject{{QStringLiteral("box"), QString::number(i + 1)},
                                   {QStringLiteral("count"), noticeCounts.at(i)}});
    // The records start as an empty page; a caller with a feed to show replaces the whole
    // "records" object.
    QJsonObject summary{
        {QStringLiteral("opportunitySummary"), opportunities},
        {QStringLiteral("notice"), notices},
        {QStringLiteral("records"), QJsonObject{{QStringLiteral("count"), QStringLiteral("0")},
                                                {QStringLiteral("timestamp"), QStringLiteral("hts1")},
                                                {QStringLiteral("list"), QJsonArray()}}},
    };
    // Only an undefined value leaves the key out; a JSON null would still be inserted.
    if (!isMaster.isUndefined())
        summary.insert(QStringLiteral("isMaster"), isMaster);
    return summary;
}

std::optional<QJsonObject> CrmHomeSummaries::summaryFor(const QString& phone, const QString& type,
                                                        const QString& scopeId) const
{
    // The user's own entry is tried first, so it wins over the one for any user. An entry that is
    // set but empty still counts as found.
    for (const QString& who : {phone, QString()}) {
        const auto found = homeSummaries_.constFind(homeSummaryKey(who, type, scopeId));
        if (found != homeSummaries_.constEnd())
            return *found;
    }
    return std::nullopt;
}
