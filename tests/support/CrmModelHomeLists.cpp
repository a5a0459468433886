// The deal pages of the home page's lists: the deals behind a dashboard
// figure (period, kind and scope, newest discovery first, with totals), the
// deals of one kind and the ten most valuable closed deals. Other requests
// of the deal list path go on to the deal list's own answer.
#include "CrmModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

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
// sends no order) and those with a payment for the dashboard's list. The
// period is the service's matter: every period lists the same deals.
bool ofKind(const CrmModel::Deal& d, const QString& kind, bool dashboard)
{
    if (kind == QLatin1String("2"))
        return d.stage == QLatin1String("5");
    if (kind == QLatin1String("3") && !dashboard)
        return d.stage == QLatin1String("6");
    if (kind == QLatin1String("1") || kind.isEmpty())
        return true;
    return amountOf(d.paymentAmount) > 0;
}

void putScripted(QJsonObject& data, const QString& key, const QJsonValue& scripted, const QJsonValue& found)
{
    if (scripted.isNull())
        return;
    data.insert(key, scripted.isUndefined() ? found : scripted);
}

} // namespace

void CrmModel::installHomeLists(FakeBackend& backend)
{
    route(backend, QString::fromLatin1(kDealListPath),
          [this](const RecordedRequest& request, const QString&) { return homeDealListReply(request); });
}

CrmModel::Reply CrmModel::homeDealListReply(const RecordedRequest& request)
{
    const QJsonObject param = paramOf(request);
    if (!isHomeList(param))
        return dealListReply(request);
    const bool topTen = param.value(QStringLiteral("sortAttr")).toString() == QLatin1String("AmountPlan");
    const bool dashboard = param.contains(QStringLiteral("sortAttr"));
    const QString scope = param.value(QStringLiteral("scope")).toString();
    const QString kind = param.value(QStringLiteral("stageType")).toString();
    const QJsonObject sub = param.value(QStringLiteral("sub")).toObject();
    QList<Deal> found;
    for (const Deal& d : deals_) {
        if (!scope.isEmpty() && scope != QLatin1String("7") && !d.scopes.contains(scope))
            continue;
        if (!sub.isEmpty() && d.deptId != sub.value(QStringLiteral("ID")).toString())
            continue;
        if (topTen ? (d.stage != QLatin1String("5") && d.stage != QLatin1String("6")) : !ofKind(d, kind, dashboard))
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
        total += amountOf(kind == QLatin1String("3") && dashboard ? d.paymentAmount : d.amountPlan);
        if (i >= qsizetype(page - 1) * perPage && i < qsizetype(page) * perPage)
            list.append(dealJson(d));
    }
    ++dealAnswers_;
    QJsonObject data{{QStringLiteral("list"), list},
                     {QStringLiteral("timestamp"), page == 1 ? QStringLiteral("hds%1").arg(dealAnswers_)
                                                             : param.value(QStringLiteral("timestamp")).toString()}};
    putScripted(data, QStringLiteral("count"), homeDealCount_, QString::number(list.size()));
    putScripted(data, QStringLiteral("totalCount"), homeDealTotalCount_, QString::number(found.size()));
    putScripted(data, QStringLiteral("totalAmount"), homeDealTotalAmount_, QString::number(total, 'f', 2));
    return ok(data);
}
