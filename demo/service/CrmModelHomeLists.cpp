// The deal pages of the home page's lists: the deals behind a dashboard
// figure (period, kind and scope, newest discovery first, with totals), the
// deals of one kind and the ten most valuable closed deals. Other requests
// of the deal list path go on to the deal list's own answer.
#include "CrmModel.h"
#include "ServiceHost.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <utility>

namespace {

double amountOf(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char(','));
    return digits.toDouble();
}

bool isHomeList(const QJsonObject& param)
{
    return param.contains(QStringLiteral("timeType")) || param.contains(QStringLiteral("stageType"))
           || param.value(QStringLiteral("sortAttr")).toString() == QLatin1String("AmountPlan");
}

// "1" all deals, "2" won ones; "3" the lost ones for the kind list (which
// sends no order); the dashboard's paid ones are paidDeals()'.
bool ofKind(const CrmModel::Deal& d, const QString& kind)
{
    if (kind == QLatin1String("2"))
        return d.stage == QLatin1String("5");
    if (kind == QLatin1String("3"))
        return d.stage == QLatin1String("6");
    return kind == QLatin1String("1") || kind.isEmpty();
}

// The first and last day of a home figure's period, today's month, quarter or year.
std::pair<QDate, QDate> homePeriod(const QString& timeType)
{
    const QDate today = ServiceHost::now().date();
    if (timeType == QLatin1String("2")) {
        const QDate first(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
        return {first, first.addMonths(3).addDays(-1)};
    }
    if (timeType == QLatin1String("3"))
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    const QDate first(today.year(), today.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

bool inHomeScope(const CrmModel::Deal& d, const QString& scope, const QString& subId)
{
    if (!scope.isEmpty() && scope != QLatin1String("7") && !d.scopes.contains(scope))
        return false;
    return subId.isEmpty() || d.deptId == subId || d.ownerId == subId;
}

} // namespace

void CrmModel::installHomeLists(ServiceHost& backend)
{
    route(backend, QString::fromLatin1(kDealListPath),
          [this](const RecordedRequest& request, const QString& phone) { return homeDealListReply(request, phone); });
}

QStringList CrmModel::homeOwners(const QString& phone) const
{
    return QStringList{memberOf(phone)} + subordinatesOf(phone);
}

QList<CrmModel::PaidDeal> CrmModel::paidDeals(const QString& timeType, const QString& scope,
                                              const QString& subId, const QStringList& owners,
                                              const QString& company) const
{
    const auto [first, last] = homePeriod(timeType);
    const QHash<QString, double> paidOn = payments_.paidWithin(first, last);
    QList<PaidDeal> found;
    for (const Deal& d : deals_) {
        if (dealTeam(d).company != company || !countsInFigures(d.id) ||
            !inHomeScope(d, scope, subId) ||
            (!owners.isEmpty() && !owners.contains(dealTeam(d).ownerId)))
            continue;
        if (const auto paid = paidOn.constFind(d.id); paid != paidOn.constEnd())
            found.append(PaidDeal{d, *paid});
    }
    return found;
}

CrmModel::Reply CrmModel::homeDealListReply(const RecordedRequest& request, const QString& phone)
{
    const QJsonObject param = paramOf(request);
    if (!isHomeList(param))
        return dealListReply(request, phone);
    const bool topTen = param.value(QStringLiteral("sortAttr")).toString() == QLatin1String("AmountPlan");
    const bool dashboard = param.contains(QStringLiteral("sortAttr"));
    const QString scope = param.value(QStringLiteral("scope")).toString();
    const QString kind = param.value(QStringLiteral("stageType")).toString();
    const QJsonObject sub = param.value(QStringLiteral("sub")).toObject();
    const QString subId = sub.value(QStringLiteral("ID")).toString();
    const bool paidOfPeriod = dashboard && kind == QLatin1String("3");
    // The own view holds the user's (and a manager's people's) deals.
    const QStringList owners = subId.isEmpty() ? homeOwners(phone) : QStringList();
    // The deals of the company the user is in; of a company of its own, what its user owns or takes
    // part in there.
    const auto held = [&](const Deal& d) {
        return dealTeam(d).company == companyOf(phone) &&
               (!outsideCompany(phone) || !scopesFor(phone, dealTeam(d)).isEmpty());
    };
    QList<Deal> found;
    QHash<QString, double> paidInPeriod;
    if (paidOfPeriod) {
        for (const PaidDeal& paid : paidDeals(param.value(QStringLiteral("timeType")).toString(),
                                              scope, subId, owners, companyOf(phone))) {
            if (!held(paid.deal))
                continue;
            found.append(paid.deal);
            paidInPeriod.insert(paid.deal.id, paid.paid);
        }
    }
    for (const Deal& d : deals_) {
        if (paidOfPeriod || !inHomeScope(d, scope, subId) || (!owners.isEmpty() && !owners.contains(dealTeam(d).ownerId))
            || !held(d) || (dashboard && !countsInFigures(d.id)))
            continue;
        if (topTen ? (d.stage != QLatin1String("5") && d.stage != QLatin1String("6")) : !ofKind(d, kind))
            continue;
        found.append(d);
    }
    if (topTen)
        std::stable_sort(found.begin(), found.end(),
                         [](const Deal& a, const Deal& b) { return amountOf(a.amountPlan) > amountOf(b.amountPlan); });
    else if (dashboard)
        std::stable_sort(found.begin(), found.end(),
                         [](const Deal& a, const Deal& b) { return a.discoverDate > b.discoverDate; });
    const int perPage = qMax(1, param.value(QStringLiteral("rowsPerPage")).toString().toInt() > 0
                                    ? param.value(QStringLiteral("rowsPerPage")).toString().toInt()
                                    : kDealPage);
    const int page = qMax(1, param.value(QStringLiteral("page")).toString().toInt());
    QJsonArray list;
    double total = 0;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const Deal& d = found.at(i);
        total += paidOfPeriod ? paidInPeriod.value(d.id) : amountOf(d.amountPlan);
        if (i >= qsizetype(page - 1) * perPage && i < qsizetype(page) * perPage) {
            // A row of the paid list shows what was paid on it in the period: the rows add up to the total.
            QJsonObject row = dealRow(d);
            if (paidOfPeriod)
                row.insert(QStringLiteral("PaymentAmountDisplay"), amountDisplay(paidInPeriod.value(d.id)));
            list.append(row);
        }
    }
    ++dealAnswers_;
    return ok(QJsonObject{{QStringLiteral("list"), list},
                          {QStringLiteral("timestamp"), page == 1 ? QStringLiteral("hds%1").arg(dealAnswers_)
                                                                  : param.value(QStringLiteral("timestamp")).toString()},
                          {QStringLiteral("count"), QString::number(list.size())},
                          {QStringLiteral("totalCount"), QString::number(found.size())},
                          {QStringLiteral("totalAmount"), QString::number(total, 'f', 2)}});
}
