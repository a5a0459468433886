// The CRM model's customers: lists by scope, condition, department and
// page (25, or all for rowsPerPage "-1"), the duplicate search, the places
// near a point (20 a page) and the sign-in.
#include "CrmModel.h"
#include "DemoBreaks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

} // namespace

// Takes the form field `param` first and, when that is absent or empty, the multipart part of the
// same name, so plain and picture-carrying posts are read alike. Text that is not a JSON object
// yields an empty object; callers then find each value missing rather than getting an error.
QJsonObject CrmModel::paramOf(const RecordedRequest& request)
{
    QString text = request.field(QStringLiteral("param")).value_or(QString());
    if (text.isEmpty())
        if (const auto part = request.part(QStringLiteral("param")))
            text = QString::fromUtf8(part->bytes);
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

namespace {

// `OwnerID` is left out altogether for a customer without an owner; otherwise it is an object with
// ID and name, not a bare ID.
QJsonObject customerJson(const CrmModel::Customer& c)
{
    QJsonObject o{{QStringLiteral("ID"), c.id},          {QStringLiteral("Name"), c.name},
                  {QStringLiteral("Address"), c.address}, {QStringLiteral("Lat"), c.lat},
                  {QStringLiteral("Lng"), c.lng},         {QStringLiteral("ThumbPath"), c.thumb},
                  {QStringLiteral("CreatedTime"), c.created}};
    if (!c.ownerId.isEmpty())
        o.insert(QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), c.ownerId},
                                                        {QStringLiteral("Name"), c.ownerName}});
    return o;
}

// All conditions must hold, and those on other names are ignored. Unlike contactMatches, the name
// search here is case-sensitive.
bool matchesConditions(const CrmModel::Customer& c, const QJsonArray& conds)
{
    for (const QJsonValue& value : conds) {
        const QJsonObject cond = value.toObject();
        const QString name = cond.value(QStringLiteral("Name")).toString();
        const QString wanted = cond.value(QStringLiteral("Value1")).toString();
        if (name == QLatin1String("Name") && !c.name.contains(wanted))
            return false;
        if (name == QLatin1String("OwnerID") && c.ownerId != wanted)
            return false;
    }
    return true;
}

// Page `page` (from 1) of `size` rows; size <= 0 is every row.
QJsonArray pageOf(const QJsonArray& rows, int page, int size)
{
    if (size <= 0)
        return rows;
    QJsonArray out;
    // Page 2 of size 25 runs from index 25 to 49; with 30 rows it stops after 29 and returns five.
    // A page past the end is empty, and the `i >= 0` test makes a page below 1 empty too instead
    // of reading at a negative index.
    for (int i = (page - 1) * size; i >= 0 && i < rows.size() && i < page * size; ++i)
        out.append(rows.at(i));
    return out;
}

} // namespace

// Yields `count` customers, numbered from 1, whose values depend on the number alone, so repeated
// calls give equal lists. A count of 0 or less gives an empty list.
QList<CrmModel::Customer> CrmModel::numberedCustomers(int count)
{
    QList<Customer> customers;
    for (int i = 1; i <= count; ++i) {
        // Padded to two digits: 7 gives "07", while 100 stays "100".
        const QString number = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        Customer c;
        c.id = QStringLiteral("c%1").arg(number);
        c.name = QStringLiteral("客户%1").arg(number);
        c.address = QStringLiteral("北京市海淀区中关村大街%1号").arg(i);
        // Each customer lies 0.001 degrees further in both directions, written with six decimals:
        // the first has latitude "39.981000".
        c.lat = QString::number(39.98 + i * 0.001, 'f', 6);
        c.lng = QString::number(116.31 + i * 0.001, 'f', 6);
        // The remainder keeps the day between 01 and 28: number 1 gets 02, 27 gets 28 and 28 gets
        // 01, after which the days repeat. The dates thus do not rise with the number throughout.
        c.created = QStringLiteral("2026-12-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        c.ownerId = QStringLiteral("u1");
        c.ownerName = QStringLiteral("张经理");
        customers.append(c);
    }
    return customers;
}

void CrmModel::installCustomers(ServiceHost& backend)
{
    route(backend, QString::fromLatin1(kCustomerListPath),
          [this](const RecordedRequest& request, const QString& phone) { return customerListReply(request, phone); });
    route(backend, QString::fromLatin1(kSearchDupPath),
          [this](const RecordedRequest& request, const QString&) { return searchDupReply(request); });
    route(backend, QString::fromLatin1(kPlacesPath),
          [this](const RecordedRequest& request, const QString&) { return placesReply(request); });
    // A sign-in (kSignPath) is field work's (CrmModelFieldwork.cpp).
}

// Filters by reach, life cycle and conditions first and cuts the page last, so `count` tells how
// many customers match in total, not how many rows this page holds.
CrmModel::Reply CrmModel::customerListReply(const RecordedRequest& request, const QString& phone)
{
    const QJsonObject param = paramOf(request);
    const QJsonArray conds = param.value(QStringLiteral("conds")).toArray();
    const QString scope = ownerListScope(param.value(QStringLiteral("scope")).toString(), conds);
    const QJsonObject sub = param.value(QStringLiteral("sub")).toObject();
    const QString cycle = param.value(QStringLiteral("cycleType")).toString();
    // The life cycles are worked out only when the request asks for one, and once for the whole
    // list. A customer missing from the result compares as empty and so drops out of a filtered
    // list.
    const QHash<QString, QString> cycles = cycle.isEmpty() ? QHash<QString, QString>() : lifeCycles();
    QJsonArray rows;
    for (const Customer& c : customers_) {
        // With the ForeignListed break on, customers of another company get past onList, yet still
        // have to meet the cycle and the conditions below.
        if (!onList(phone, customerTeam(c), c.scopes, c.deptId, scope, sub) &&
            !(demoBreak(DemoBreak::ForeignListed) && c.company != companyOf(phone)))
            continue;
        if (!cycle.isEmpty() && cycles.value(c.id) != cycle)
            continue;
        if (!matchesConditions(c, conds))
            continue;
        // The owner column names the owner as the colleague is called now
        // (after a rename too); an owner the company does not know keeps the name set.
        Customer shown = c;
        // The name is changed on the copy `shown`, so the customer kept in customers_ retains the
        // owner name it was given.
        for (const Colleague& colleague : colleagues_)
            if (colleague.id == c.ownerId)
                shown.ownerName = colleague.name;
        rows.append(customerJson(shown));
    }
    // The page arrives as text; a missing, unreadable or negative one becomes page 1.
    const int page = qMax(1, param.value(QStringLiteral("page")).toString().toInt());
    const bool all = param.value(QStringLiteral("rowsPerPage")).toString() == QLatin1String("-1");
    // Raised with each list answer, so that two answers never carry the same timestamp even when
    // their rows are equal.
    ++customerAnswers_;
    return ok(QJsonObject{{QStringLiteral("list"), pageOf(rows, page, all ? 0 : kCustomerPage)},
                          {QStringLiteral("count"), rows.size()},
                          {QStringLiteral("timestamp"), QStringLiteral("ts%1").arg(customerAnswers_)}});
}

// Finds customers whose name contains the search text, case-sensitively. An empty search finds
// none, though every name would contain it. `count` is the total before paging and goes out as a
// string here, where customerListReply sends a number.
CrmModel::Reply CrmModel::searchDupReply(const RecordedRequest& request) const
{
    const QJsonObject param = paramOf(request);
    const QString search = param.value(QStringLiteral("search")).toString();
    QJsonArray rows;
    // The customers of the company the user is in.
    const QString company = companyOf(userOf(request));
    for (const Customer& c : customers_)
        if (!search.isEmpty() && c.name.contains(search) && c.company == company)
            rows.append(customerJson(c));
    const int page = qMax(1, param.value(QStringLiteral("page")).toString().toInt());
    // A missing size reads as 0 and "-1" as -1; pageOf takes both to mean every row.
    const int size = param.value(QStringLiteral("rowsPerPage")).toString().toInt();
    return ok(QJsonObject{{QStringLiteral("list"), pageOf(rows, page, size)},
                          {QStringLiteral("count"), QString::number(rows.size())}});
}

// Only `page` is read from the request; the rows are places_ in stored order. No count is sent,
// and a page past the last place comes back as an empty list.
CrmModel::Reply CrmModel::placesReply(const RecordedRequest& request) const
{
    const QJsonObject param = paramOf(request);
    QJsonArray rows;
    for (const Place& p : places_)
        rows.append(QJsonObject{{QStringLiteral("AddrName"), p.name}, {QStringLiteral("Address"), p.address},
                                {QStringLiteral("Lat"), p.lat}, {QStringLiteral("Lng"), p.lng}});
    const int page = qMax(1, param.value(QStringLiteral("page")).toString().toInt());
    return ok(QJsonObject{{QStringLiteral("list"), pageOf(rows, page, kPlacePage)}});
}
