// The deal lists of the CRM model: the company's list by scope, department
// and conditions, and the deals of one customer or contact.
#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace {

// Conditions are joined by AND, and only "Name" (a case-blind substring) and "OwnerID" (an exact
// ID) are tested. A condition of another name is passed over, so an empty list, or one of unknown
// names, keeps the deal. An empty Value1 under "Name" matches every name, while under "OwnerID" it
// matches only deals without an owner.
bool dealMatches(const CrmModel::Deal& d, const QJsonArray& conds)
{
    for (const QJsonValue& value : conds) {
        const QJsonObject cond = value.toObject();
        const QString name = cond.value(QStringLiteral("Name")).toString();
        const QString wanted = cond.value(QStringLiteral("Value1")).toString();
        if (name == QLatin1String("Name") && !d.name.contains(wanted, Qt::CaseInsensitive))
            return false;
        if (name == QLatin1String("OwnerID") && d.ownerId != wanted)
            return false;
    }
    return true;
}

// Pages count from 1: page 2 starts at index kDealPage and ends before 2 * kDealPage. A page past
// the end gives an empty array, and the i >= 0 test does the same for page 0, whose start would be
// negative.
QJsonArray dealPageOf(const CrmModel& model, const QList<CrmModel::Deal>& deals, int page)
{
    QJsonArray out;
    const int size = CrmModel::kDealPage;
    for (qsizetype i = qsizetype(page - 1) * size; i >= 0 && i < deals.size() && i < qsizetype(page) * size; ++i)
        out.append(model.dealRow(deals.at(i)));
    return out;
}

} // namespace

// Amounts go out as the grouped texts the deal keeps. Stage and AccountID are left out when empty,
// so a reader must take a missing key as "not set".
QJsonObject CrmModel::dealJson(const Deal& d)
{
    QJsonObject o{{QStringLiteral("ID"), d.id},
                  {QStringLiteral("Name"), d.name},
                  {QStringLiteral("DiscoverDate"), d.discoverDate},
                  {QStringLiteral("AmountPlanDisplay"), d.amountPlan},
                  {QStringLiteral("AmountDisplay"), d.amount}};
    if (!d.stage.isEmpty())
        o.insert(QStringLiteral("Stage"), d.stage);
    if (!d.accountId.isEmpty())
        o.insert(QStringLiteral("AccountID"),
                 QJsonObject{{QStringLiteral("ID"), d.accountId}, {QStringLiteral("Name"), d.accountName}});
    return o;
}

// Builds deals that differ predictably by number. Number 8 gets ID "b08", stage "0", discover date
// 2026-11-23 and planned amount "8,000.00". Owner, scopes and contacts stay at their defaults.
QList<CrmModel::Deal> CrmModel::numberedDeals(int count)
{
    QList<Deal> deals;
    const QDate newest(2026, 12, 1);
    for (int i = 1; i <= count; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        Deal d;
        d.id = QStringLiteral("b%1").arg(number);
        d.name = QStringLiteral("生意%1").arg(number);
        // Stages run "0" to "6" and start over: deal 6 has stage "5", deal 7 has "6", deal 8 has
        // "0" again.
        d.stage = QString::number((i - 1) % 7);
        d.accountId = QStringLiteral("c01");
        d.accountName = QStringLiteral("客户01");
        // Each deal is a day older than the one before, so the newest-first sort of
        // dealListReply() leaves them in number order.
        d.discoverDate = newest.addDays(-i).toString(QStringLiteral("yyyy-MM-dd"));
        d.amountPlan = QStringLiteral("%1,000.00").arg(i);
        d.amount = QStringLiteral("%1,500.00").arg(i);
        deals.append(d);
    }
    return deals;
}

void CrmModel::installDeals(ServiceHost& backend)
{
    // The deal list (kDealListPath) is routed by the home lists, which hand
    // every other request on to dealListReply() (CrmModelHomeLists.cpp).
    route(backend, QString::fromLatin1(kAccountDealsPath),
          [this](const RecordedRequest& request, const QString&) { return relatedDealsReply(false, request); });
    route(backend, QString::fromLatin1(kContactDealsPath),
          [this](const RecordedRequest& request, const QString&) { return relatedDealsReply(true, request); });
    installDealForm(backend);
}

// Filters first, then sorts, then cuts the page, so "count" is the number of matching deals over
// all pages and not the length of the list sent.
CrmModel::Reply CrmModel::dealListReply(const RecordedRequest& request, const QString& phone)
{
    const QJsonObject param = paramOf(request);
    const QJsonArray conds = param.value(QStringLiteral("conds")).toArray();
    const QString scope = ownerListScope(param.value(QStringLiteral("scope")).toString(), conds);
    const QJsonObject sub = param.value(QStringLiteral("sub")).toObject();
    QList<Deal> found;
    for (const Deal& d : deals_) {
        if (!onList(phone, dealTeam(d), d.scopes, d.deptId, scope, sub))
            continue;
        if (!dealMatches(d, conds))
            continue;
        found.append(d);
    }
    // The dates are yyyy-MM-dd texts, so comparing them as text compares them as days, and a deal
    // without a date comes last. The stable sort keeps deals of one day in their stored order, so
    // they do not change places between two page requests.
    std::stable_sort(found.begin(), found.end(),
                     [](const Deal& a, const Deal& b) { return a.discoverDate > b.discoverDate; });
    // The page is read as a text: a missing one, or one sent as a JSON number, reads as 0 and is
    // raised to 1.
    const int page = qMax(1, param.value(QStringLiteral("page")).toString().toInt());
    ++dealAnswers_;
    // Page 1 starts a new listing with a fresh stamp from the counter; later pages get back the
    // stamp they sent.
    const QString stamp = page == 1 ? QStringLiteral("dts%1").arg(dealAnswers_)
                                    : param.value(QStringLiteral("timestamp")).toString();
    return ok(QJsonObject{{QStringLiteral("list"), dealPageOf(*this, found, page)},
                          {QStringLiteral("count"), QString::number(found.size())},
                          {QStringLiteral("timestamp"), stamp}});
}

// Serves both related lists: the flag chooses between a deal's contacts and its customer. The
// deals stay in stored order, without the date sort of dealListReply().
CrmModel::Reply CrmModel::relatedDealsReply(bool ofContact, const RecordedRequest& request)
{
    const QJsonObject param = paramOf(request);
    const QString id = param.value(QStringLiteral("ID")).toString();
    const QString phone = userOf(request);
    QList<Deal> found;
    // Only the deals the user may open: a shared customer lists no one else's.
    for (const Deal& d : deals_)
        if ((ofContact ? d.contactIds.contains(id) : d.accountId == id) &&
            !outOfReach(Deals, d.id, phone))
            found.append(d);
    const int page = qMax(1, param.value(QStringLiteral("page")).toString().toInt());
    ++dealAnswers_;
    // Here "count" is the number of pages, rounded up: kDealPage + 1 deals give "2", and none give
    // "0". dealListReply() sends the number of deals under the same key.
    return ok(QJsonObject{{QStringLiteral("list"), dealPageOf(*this, found, page)},
                          {QStringLiteral("timestamp"), page == 1 ? QStringLiteral("dts%1").arg(dealAnswers_)
                                                                  : param.value(QStringLiteral("timestamp")).toString()},
                          {QStringLiteral("count"), QString::number((found.size() + kDealPage - 1) / kDealPage)}});
}
