// The data summary of the CRM model: a department's summed briefing
// counters for a kind and period.
#include "CrmModel.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QSet>

namespace {

// Every counter of a sum at 0.
QJsonObject zeroSum()
{
    QJsonObject data;
    for (const char* key : {"AmountDeal", "AmountRtn", "AccountInc", "AccountVisit", "OpportunityInc",
                            "OpportunityProcess", "OpportunityWin", "OpportunityLose", "ContactInc", "ContactRe",
                            "RecordNum", "TrendsNum", "TrackNum"})
        data.insert(QLatin1String(key), QStringLiteral("0"));
    return data;
}

} // namespace

QJsonObject CrmModel::ownSum(const QString& phone, const QString& kind, const QString& period) const
{
    QJsonObject data = zeroSum();
    const QJsonObject counters = countedBriefingFigures(
        memberOf(phone), kind, QDate::fromString(period, QStringLiteral("yyyy-MM-dd")), companyOf(phone));
    for (auto it = counters.begin(); it != counters.end(); ++it)
        data.insert(it.key(), it.value());
    data.insert(QStringLiteral("Date"), period);
    return data;
}

CrmModel::Reply CrmModel::briefingSumReply(const RecordedRequest& request, const QString& phone) const
{
    const QJsonObject option = paramOf(request).value(QStringLiteral("option")).toObject();
    const QString asked = option.value(QStringLiteral("DeptID")).toString();
    const QString kind = option.value(QStringLiteral("TimeType")).toString();
    const QString period = option.value(QStringLiteral("TimePeriod")).toString();
    const QString incSub = option.value(QStringLiteral("IncSub")).toString();
    const QString own = userDepts_.value(phone);
    const QString deptId = asked == QLatin1String("0") ? own : asked;
    if (outsideCompany(phone)) {
        // A company of its own sums its one person, and has no department to ask for.
        if (asked != QLatin1String("0"))
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限查看该部门"));
        return ok(ownSum(phone, kind, period));
    }

    // The user's reach: the own department and every one under it; a user
    // without a department reaches them all.
    QSet<QString> reach;
    if (own.isEmpty()) {
        for (const Department& department : departments_)
            reach.insert(department.id);
    } else {
        reach.insert(own);
        for (bool grew = true; grew;) {
            grew = false;
            for (const Department& department : departments_)
                if (reach.contains(department.parentId) && !reach.contains(department.id)) {
                    reach.insert(department.id);
                    grew = true;
                }
        }
    }
    if (asked != QLatin1String("0") && !reach.contains(deptId))
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限查看该部门"));

    QJsonObject data = zeroSum();
    // Counted as a person's briefing is: the sum of the counters of every
    // colleague of the department, and of those of the departments under it
    // when `IncSub` is "1".
    QSet<QString> depts{deptId};
    for (bool grew = incSub == QLatin1String("1"); grew;) {
        grew = false;
        for (const Department& department : departments_)
            if (depts.contains(department.parentId) && !depts.contains(department.id)) {
                depts.insert(department.id);
                grew = true;
            }
    }
    const QDate first = QDate::fromString(period, QStringLiteral("yyyy-MM-dd"));
    QHash<QString, double> sums;
    for (const Colleague& colleague : colleagues_) {
        if (!depts.contains(colleague.deptId))
            continue;
        const QJsonObject counters = countedBriefingFigures(colleague.id, kind, first);
        for (auto it = counters.begin(); it != counters.end(); ++it)
            sums[it.key()] += it.value().toString().remove(QLatin1Char(',')).toDouble();
    }
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        // Amounts as a person's are shown: grouped with two decimals, "0" for none.
        const bool amount = it.key().startsWith(QLatin1String("Amount"));
        data.insert(it.key(), amount && it.value() != 0 ? amountDisplay(it.value()) : QString::number(qint64(it.value())));
    }
    for (const BriefingSum& sum : briefingSums_) {
        const QString sumDept = sum.deptId == QLatin1String("0") ? own : sum.deptId;
        if (sumDept == deptId && sum.kind == kind && sum.period == period && (sum.incSub.isEmpty() || sum.incSub == incSub)) {
            for (auto it = sum.counters.begin(); it != sum.counters.end(); ++it)
                data.insert(it.key(), it.value());
            break;
        }
    }
    for (const Department& department : departments_)
        if (department.id == deptId)
            data.insert(QStringLiteral("DeptName"), department.name);
    data.insert(QStringLiteral("Date"), period);
    return ok(data);
}
