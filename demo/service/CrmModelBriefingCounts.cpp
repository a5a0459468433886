// A briefing's thirteen counters counted from the company at each request:
// what one person won, was paid, made, visited, moved on and wrote in one
// period, from the deals, payments, customers, contacts, records, acts
// and check-ins as they stand.
#include "CrmModel.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

// Takes the date part of a longer time text: "2024-03-04 09:15" gives 2024-03-04. Empty or
// malformed text gives an invalid date, which the period tests reject.
QDate dayOf(const QString& text) { return QDate::fromString(text.left(10), Qt::ISODate); }

double amountOf(QString text)
{
    text.remove(QLatin1Char(','));
    return text.toDouble();
}

// An amount counter: grouped with two decimals, "0" for none (shown grey).
QString amountCounter(double amount) { return amount == 0 ? QStringLiteral("0") : CrmModel::amountDisplay(amount); }

} // namespace

// The last day belongs to the period. Month and year step to the next period and back one day,
// which settles their differing lengths: 2024-02-01 goes to 2024-03-01 and back to 2024-02-29.
// This needs first to be the period's first day.
QDate CrmModel::briefingPeriodEnd(const QString& kind, const QDate& first)
{
    if (kind == QLatin1String("week"))
        return first.addDays(6);
    if (kind == QLatin1String("month"))
        return first.addMonths(1).addDays(-1);
    if (kind == QLatin1String("year"))
        return first.addYears(1).addDays(-1);
    return first;
}

// Credits a customer to the owner customerTeam names, which need not be the person who created it.
// The AccountInc counter and the list behind it both use this method, so they follow the same
// rule.
QList<CrmModel::Customer> CrmModel::customersMade(const QString& userId, const QDate& first,
                                                  const QDate& last, const QString& company) const
{
    QList<Customer> made;
    for (const Customer& customer : customers_) {
        const QDate day = dayOf(customer.created);
        if (customerTeam(customer).ownerId == userId && customer.company == company &&
            day.isValid() && day >= first && day <= last)
            made.append(customer);
    }
    return made;
}

QJsonObject CrmModel::countedBriefingFigures(const QString& userId, const QString& kind,
                                             const QDate& first, const QString& company) const
{
    const QDate last = briefingPeriodEnd(kind, first);
    // Both ends count. An invalid day or period start fails here, which is how records without a
    // usable date drop out of the counters.
    const auto within = [&](const QDate& day) { return first.isValid() && day.isValid() && day >= first && day <= last; };
    double dealt = 0;
    int found = 0, won = 0, lost = 0;
    for (const Deal& deal : deals_) {
        if (dealTeam(deal).ownerId != userId || deal.company != company ||
            !countsInFigures(deal.id))
            continue;
        const QDate ended = dayOf(deal.endDate);
        // Adds 1 when true. Discovery is judged by its own date and apart from the stage, so a
        // deal discovered on the 3rd and won on the 20th counts in that month as both found and
        // won.
        found += within(dayOf(deal.discoverDate));
        if (deal.stage == QLatin1String("5") && within(ended)) {
            ++won;
            dealt += amountOf(deal.amount);
        }
        lost += deal.stage == QLatin1String("6") && within(ended);
    }
    // A deal moved on is one whose stage the person moved in the period, on
    // its detail or its form; an edit of its other fields moves nothing.
    QSet<QString> moved;
    // Starts at the first day on or after the period's start and stops past its end, so other days
    // are not walked. The validity test keeps an invalid start from running through early days.
    // The set counts a deal moved three times once.
    for (auto day = actsByDay_.lowerBound(first); first.isValid() && day != actsByDay_.cend() && day.key() <= last; ++day)
      for (const qsizetype at : *day)
        if (const Act& act = acts_.at(at); act.by == userId && act.company == company && act.objectKind == Deals &&
            within(act.when.date()) &&
            (act.kind == QLatin1String(kStage) || act.kind == QLatin1String(kWon) ||
             act.kind == QLatin1String(kLost)) &&
            countsInFigures(act.objectId))
            moved.insert(act.objectId);
    double paid = 0;
    // Credited to the payment's own owner, whoever owns the deal; the deal still has to pass
    // countsInFigures.
    for (const Payment& payment : payments_)
        if (payment.ownerId == userId && paymentCompany(payment) == company &&
            countsInFigures(payment.dealId) && within(dayOf(payment.paymentTime)))
            paid += amountOf(payment.amount);
    const qsizetype customersMade =
        first.isValid() ? this->customersMade(userId, first, last, company).size() : 0;
    int contactsMade = 0;
    QSet<QString> contactIds;
    for (const Contact& contact : contacts_) {
        if (contact.company != company)
            continue;
        // Collected before the owner is looked at, so a record about a colleague's contact also
        // counts as reaching a contact.
        contactIds.insert(contact.id);
        contactsMade += contactTeam(contact).ownerId == userId && within(dayOf(contact.created));
    }
    // Records: how many, and the contacts they reached.
    int records = 0;
    QSet<QString> reached;
    for (const QJsonObject& record : recordsOwnedBy(userId)) {
        if (!within(recordDay(record)) ||
            recordCompanies_.value(record.value(QStringLiteral("ID")).toVariant().toString()) !=
                company)
            continue;
        // Three records, two about one contact and one about a customer, give RecordNum 3 but
        // ContactRe 1.
        ++records;
        const QString object = record.value(QStringLiteral("From")).toObject().value(QStringLiteral("ObjID")).toString();
        if (contactIds.contains(object))
            reached.insert(object);
    }
    const int dynamics = first.isValid() ? actsOfPeriod(userId, first, last, company) : 0;
    // Check-ins are kept by the person's ID or phone; a visit is one at a customer.
    QStringList keys{userId};
    for (const Colleague& colleague : colleagues_)
        if (colleague.id == userId && !colleague.mobile.isEmpty())
            keys.append(colleague.mobile);
    // Sets, because a check-in may turn up under both the ID and the phone, and several check-ins
    // at one customer make one visit. Those without a customer count in TrackNum alone.
    QSet<QString> traceIds;
    QSet<QString> visited;
    for (const QString& key : std::as_const(keys))
        for (const QJsonObject& trace : traces_.value(key)) {
            if (!within(recordDay(trace)) ||
                traceCompanies_.value(trace.value(QStringLiteral("ID")).toVariant().toString()) !=
                    company)
                continue;
            traceIds.insert(trace.value(QStringLiteral("ID")).toVariant().toString());
            const QString customer = trace.value(QStringLiteral("AccountID")).toString();
            if (!customer.isEmpty())
                visited.insert(customer);
        }
    const auto count = [](qsizetype n) { return QString::number(n); };
    return QJsonObject{{QStringLiteral("AmountDeal"), amountCounter(dealt)},
                       {QStringLiteral("AmountRtn"), amountCounter(paid)},
                       {QStringLiteral("AccountInc"), count(customersMade)},
                       {QStringLiteral("AccountVisit"), count(visited.size())},
                       {QStringLiteral("OpportunityInc"), count(found)},
                       {QStringLiteral("OpportunityProcess"), count(moved.size())},
                       {QStringLiteral("OpportunityWin"), count(won)},
                       {QStringLiteral("OpportunityLose"), count(lost)},
                       {QStringLiteral("ContactInc"), count(contactsMade)},
                       {QStringLiteral("ContactRe"), count(reached.size())},
                       {QStringLiteral("RecordNum"), count(records)},
                       {QStringLiteral("TrendsNum"), count(dynamics)},
                       {QStringLiteral("TrackNum"), count(traceIds.size())}};
}

// Lists the customers behind a briefing's AccountInc. They are looked up at the time of the
// request, so the list follows later changes of owner. A key that matches no briefing gives a
// count of 0 and an empty list, not an error.
CrmModel::Reply CrmModel::briefingCustomersReply(const RecordedRequest& request) const
{
    // The key a briefing hands out for its "新增客户" names the briefing.
    const QJsonObject param = paramOf(request);
    const QString key = param.value(QStringLiteral("HashDelayKey")).toString();
    QJsonArray rows;
    for (const Briefing& briefing : briefings_) {
        const QJsonObject keys = briefing.record.value(QStringLiteral("HashDelayKey")).toObject();
        // The empty test is needed because a briefing without HashDelayKey also reads as an empty
        // string and would match a request that sends no key.
        if (key.isEmpty() || keys.value(QStringLiteral("AccountInc")).toString() != key)
            continue;
        const QDate first = QDate::fromString(briefing.period, QStringLiteral("yyyy-MM-dd"));
        const QString owner = briefing.record.value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString();
        for (const Customer& c : customersMade(owner, first, briefingPeriodEnd(briefing.kind, first)))
            rows.append(QJsonObject{{QStringLiteral("ID"), c.id},
                                    {QStringLiteral("Name"), c.name},
                                    {QStringLiteral("Address"), c.address},
                                    {QStringLiteral("Lat"), c.lat},
                                    {QStringLiteral("Lng"), c.lng},
                                    {QStringLiteral("CreatedTime"), c.created},
                                    {QStringLiteral("OwnerID"), personJson(customerTeam(c).ownerId)}});
        // The first briefing with the key answers; going on would append the customers of another
        // one with the same key.
        break;
    }
    return ok(QJsonObject{{QStringLiteral("count"), QString::number(rows.size())},
                          {QStringLiteral("list"), rows},
                          {QStringLiteral("timestamp"), QStringLiteral("ats1")}});
}
