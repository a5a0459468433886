// The analyses counted from a company (CrmAnalysesModel::countFrom): every
// figure is worked out from the company's customers, deals, payments and
// people for the asking user, the way the list it opens lists them.
#include "CrmAnalysesModel.h"

#include "CrmModel.h"
#include "ServiceHost.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <numeric>
#include <utility>

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

double amountOf(QString amount)
{
    amount.remove(QLatin1Char(','));
    amount.remove(QChar(0xFFE5)); // "￥"
    return amount.toDouble();
}

// An amount as the figures show it: grouped, without ".00".
QString amountText(double amount)
{
    QString shown = CrmModel::amountDisplay(amount);
    return shown.endsWith(QLatin1String(".00")) ? shown.chopped(3) : shown;
}

// A deal-state amount: from 100,000 up in 万 (one decimal at most, none
// from a million), so that "81% | ￥337万" fits its row.
QString stateAmount(double amount)
{
    if (amount < 100000)
        return QStringLiteral("￥") + amountText(amount);
    QString shown = QString::number(amount / 10000, 'f', amount < 1000000 ? 1 : 0);
    if (shown.endsWith(QLatin1String(".0")))
        shown.chop(2);
    return QStringLiteral("￥") + shown + QStringLiteral("万");
}

QString share(qsizetype part, qsizetype whole)
{
    return QStringLiteral("%1%").arg(whole > 0 ? qRound(100.0 * double(part) / double(whole)) : 0);
}

// Parts' shares of a whole that add up as the parts do: each share is
// floored, and the points rounding left over go to the largest fractions
// (the earlier part first on a tie), so that parts making the whole show 100%.
QStringList shares(const QList<qsizetype>& parts, qsizetype whole)
{
    QList<int> points(parts.size(), 0);
    QList<qsizetype> fractions(parts.size(), 0); // in 1/whole of a point
    qsizetype counted = 0;
    int given = 0;
    for (qsizetype i = 0; i < parts.size() && whole > 0; ++i) {
        points[i] = int(100 * parts.at(i) / whole);
        fractions[i] = 100 * parts.at(i) % whole;
        given += points.at(i);
        counted += parts.at(i);
    }
    QList<qsizetype> order(parts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&fractions](qsizetype a, qsizetype b) { return fractions.at(a) > fractions.at(b); });
    const int owed = whole > 0 ? qRound(100.0 * double(counted) / double(whole)) - given : 0;
    for (qsizetype i = 0; i < owed && i < order.size(); ++i)
        ++points[order.at(i)];
    QStringList shown;
    for (const int point : std::as_const(points))
        shown.append(QStringLiteral("%1%").arg(point));
    return shown;
}

// A completion rate as the home page gives it ("12.5%"); "--" without a target.
QString rateText(double paid, const QString& target)
{
    const double goal = amountOf(target);
    if (goal <= 0)
        return QStringLiteral("--");
    QString rate = QString::number(paid / goal * 100, 'f', 1);
    if (rate.endsWith(QLatin1String(".0")))
        rate.chop(2);
    return rate + QLatin1Char('%');
}

QDate dayOf(const QString& text) { return QDate::fromString(text.left(10), Qt::ISODate); }

struct Period {
    QDate first;
    QDate last;
    QString targetKind; // the home target it is measured against: "1" month, "2" quarter, "3" year
    bool holds(const QDate& day) const { return day.isValid() && day >= first && day <= last; }
};

// A period of today's month, quarter or year (`kind` 1, 2, 3), `back` of them before the present one.
Period periodOf(int kind, int back)
{
    const QDate today = ServiceHost::now().date();
    if (kind == 3) {
        const QDate first(today.year() - back, 1, 1);
        return {first, first.addYears(1).addDays(-1), QStringLiteral("3")};
    }
    const int months = kind == 2 ? 3 : 1;
    const QDate present(today.year(), kind == 2 ? (today.month() - 1) / 3 * 3 + 1 : today.month(), 1);
    const QDate first = present.addMonths(-months * back);
    return {first, first.addMonths(months).addDays(-1), QString::number(kind)};
}

// The deal states' periods: "1" this month, "2" this quarter, "3" this year.
Period statePeriod(const QJsonObject& param)
{
    const QJsonValue value = param.value(QStringLiteral("timeType"));
    const int code = value.isString() ? value.toString().toInt() : value.toInt();
    return periodOf(code >= 1 && code <= 3 ? code : 1, 0);
}

// The ranking's and the sales ability's: "1" to "3" the last month, quarter,
// year, "4" to "6" the present ones.
Period rankingPeriod(const QJsonObject& param)
{
    const QJsonValue value = param.value(QStringLiteral("timeType"));
    const int code = value.isString() ? value.toString().toInt() : value.toInt();
    if (code >= 4 && code <= 6)
        return periodOf(code - 3, 0);
    return periodOf(code >= 1 && code <= 3 ? code : 1, 1);
}

QStringList statusesOf(const QJsonObject& param)
{
    const QJsonValue value = param.value(QStringLiteral("status"));
    const QString status = value.isString() ? value.toString() : QString::number(value.toInt());
    if (status.isEmpty() || status == QLatin1String("0"))
        return {};
    return status.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// A ranked row: a department or a person with its figure and rate.
struct Ranked {
    QString id;
    QString name;
    double amount = 0;
    double rate = -1; // -1 without a target
    QString rateShown;
    int rank = 0;
};

void rank(QList<Ranked>& rows, bool byRate)
{
    std::stable_sort(rows.begin(), rows.end(), [byRate](const Ranked& a, const Ranked& b) {
        return byRate ? a.rate > b.rate : a.amount > b.amount;
    });
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].rank = int(i + 1);
}

QJsonObject rankedJson(const Ranked& row)
{
    return QJsonObject{{QStringLiteral("ID"), row.id},
                       {QStringLiteral("Name"), row.name},
                       {QStringLiteral("Rank"), QString::number(row.rank)},
                       {QStringLiteral("PaymentAmount"), amountText(row.amount)},
                       {QStringLiteral("CompleteRate"), row.rateShown}};
}

// What the analyses read of the company for one user.
struct Company {
    const CrmModel& crm;
    QString phone; // the asking user
    // The company the figures come from: the asker's current one (empty:
    // the served company, whose objects are the data set's).
    QString here = crm.companyOf(phone);

    // The deals on the user's list within `sub`.
    QList<CrmModel::Deal> deals(const QJsonObject& sub) const
    {
        QList<CrmModel::Deal> found;
        for (const CrmModel::Deal& deal : crm.deals())
            if (crm.listedFor(phone, crm.dealTeam(deal), QString(), sub))
                found.append(deal);
        return found;
    }
    // Those found in `period`.
    QList<CrmModel::Deal> dealsFound(const QJsonObject& sub, const Period& period) const
    {
        QList<CrmModel::Deal> found;
        for (const CrmModel::Deal& deal : deals(sub))
            if (period.holds(dayOf(deal.discoverDate)))
                found.append(deal);
        return found;
    }
    // The departments the user may analyse: the own one and those below it.
    QStringList reach() const { return crm.departmentsUnder(crm.departmentOf(phone)); }
    QString departmentName(const QString& id) const
    {
        for (const CrmModel::Department& department : crm.departments())
            if (department.id == id)
                return department.name;
        return {};
    }
    QString parentOf(const QString& id) const
    {
        for (const CrmModel::Department& department : crm.departments())
            if (department.id == id)
                return department.parentId;
        return {};
    }
    QStringList children(const QString& id) const
    {
        QStringList found;
        for (const CrmModel::Department& department : crm.departments())
            if (department.parentId == id && !id.isEmpty())
                found.append(department.id);
        return found;
    }
    QStringList siblings(const QString& id) const
    {
        const QString parent = parentOf(id);
        QStringList found;
        for (const CrmModel::Department& department : crm.departments())
            if (department.parentId == parent)
                found.append(department.id);
        return found;
    }
    // The people of these departments, in the company's order.
    QList<CrmModel::Colleague> peopleOf(const QStringList& departments) const
    {
        QList<CrmModel::Colleague> found;
        for (const CrmModel::Colleague& colleague : crm.colleagues())
            if (departments.contains(colleague.deptId))
                found.append(colleague);
        return found;
    }
    // What was paid in `period` on the deals these people own, and how many deals it was paid on.
    std::pair<double, int> paid(const QStringList& owners, const Period& period) const
    {
        // Read, not copied: a loop over the list a call returns would copy every entry of it.
        const QList<CrmModel::Deal> dealList = crm.deals();
        const QList<CrmModel::Payment> payments = crm.payments();
        QHash<QString, QString> ownerOf;
        for (const CrmModel::Deal& deal : dealList)
            if (deal.company == here && crm.countsInFigures(deal.id))
                ownerOf.insert(deal.id, crm.dealTeam(deal).ownerId);
        double sum = 0;
        QSet<QString> deals;
        for (const CrmModel::Payment& payment : payments)
            if (owners.contains(ownerOf.value(payment.dealId)) && period.holds(dayOf(payment.paymentTime))) {
                sum += amountOf(payment.amount);
                deals.insert(payment.dealId);
            }
        return {sum, int(deals.size())};
    }
    // The deals these people won (ended) in `period`.
    QList<CrmModel::Deal> won(const QStringList& owners, const Period& period) const
    {
        QList<CrmModel::Deal> found;
        for (const CrmModel::Deal& deal : crm.deals())
            if (deal.stage == QLatin1String("5") && deal.company == here &&
                crm.countsInFigures(deal.id) && owners.contains(crm.dealTeam(deal).ownerId) &&
                period.holds(dayOf(deal.endDate.isEmpty() ? deal.discoverDate : deal.endDate)))
                found.append(deal);
        return found;
    }
    static QStringList idsOf(const QList<CrmModel::Colleague>& people)
    {
        QStringList ids;
        for (const CrmModel::Colleague& person : people)
            ids.append(person.id);
        return ids;
    }
    // A department ranked by what was paid on its people's deals.
    Ranked paidRow(const QString& id, const QString& name, const QStringList& people, const Period& period) const
    {
        Ranked row;
        row.id = id;
        row.name = name;
        row.amount = paid(people, period).first;
        QString target = crm.homeTarget(id, period.targetKind);
        // A manager's own home view is her department's.
        if (target.isEmpty() && id == crm.departmentOf(phone) && crm.isManager(phone))
            target = crm.homeTarget(QString(), period.targetKind);
        row.rateShown = rateText(row.amount, target);
        if (amountOf(target) > 0)
            row.rate = row.amount / amountOf(target);
        return row;
    }
};

QJsonObject subOf(const QJsonObject& param) { return param.value(QStringLiteral("sub")).toObject(); }

// The ranking sends its ordering; the sales ability never does.
bool isRanking(const QJsonObject& param)
{
    return param.contains(QStringLiteral("sort")) || param.contains(QStringLiteral("order"));
}

} // namespace

void CrmAnalysesModel::routeCounted(ServiceHost& backend, const char* path, CountedHandler handler)
{
    const QString key = QString::fromLatin1(path);
    backend.onPost(key, [this, key, handler = std::move(handler)](const RecordedRequest& request) {
        const QString phone = company_ ? company_->userOf(request) : QString();
        if (phone.isEmpty())
            return ServiceHost::crmEnvelope(CrmModel::InvalidToken, QStringLiteral("登录已失效，请重新登录"));
        auto scripted = failures_.find(key);
        if (scripted != failures_.end() && !scripted->isEmpty()) {
            const auto [code, description] = scripted->takeFirst();
            return ServiceHost::crmEnvelope(code, description);
        }
        return ServiceHost::crmEnvelope(0, QString(), handler(paramOf(request), phone));
    });
}

void CrmAnalysesModel::installCounted(ServiceHost& backend)
{
    const auto counted = [this](QJsonValue (CrmAnalysesModel::*answer)(const QJsonObject&, const QString&) const) {
        return [this, answer](const QJsonObject& param, const QString& phone) { return (this->*answer)(param, phone); };
    };
    routeCounted(backend, kLifeCyclePath, counted(&CrmAnalysesModel::countedLifeCycle));
    routeCounted(backend, kSummaryPath, counted(&CrmAnalysesModel::countedSummary));
    routeCounted(backend, kPagePath, counted(&CrmAnalysesModel::countedPage));
    routeCounted(backend, kStagesPath, counted(&CrmAnalysesModel::countedStages));
    routeCounted(backend, kExpandPath, counted(&CrmAnalysesModel::countedExpansion));
    routeCounted(backend, kDealsPath, counted(&CrmAnalysesModel::countedDeals));
}

QJsonObject CrmAnalysesModel::countedMaster(const QString& phone) const
{
    return QJsonObject{{QStringLiteral("isMaster"), company_->isManager(phone) ? QStringLiteral("1") : QStringLiteral("0")}};
}

QJsonValue CrmAnalysesModel::countedLifeCycle(const QJsonObject& param, const QString& phone) const
{
    static const char* const kinds[] = {"近30天新增的客户", "成交过一次的客户", "成交过多次的客户", "需要重点跟进的客户",
                                        "超过60天没有跟进记录的客户，建议尽快安排拜访",
                                        "超过90天没有成交也没有跟进的客户，可以考虑重新分配"};
    const QHash<QString, QString> cycles = company_->lifeCycles();
    QHash<QString, int> counts;
    int total = 0;
    for (const CrmModel::Customer& customer : company_->customers())
        if (company_->listedFor(phone, company_->customerTeam(customer), QString(), subOf(param))) {
            ++counts[cycles.value(customer.id)];
            ++total;
        }
    // The kinds part the customers, so their shares add up to 100% together.
    QList<qsizetype> parts;
    for (int kind = 1; kind <= 6; ++kind)
        parts.append(counts.value(QString::number(kind)));
    const QStringList percents = shares(parts, total);
    QJsonArray list;
    for (int kind = 1; kind <= 6; ++kind) {
        const int count = counts.value(QString::number(kind));
        list.append(QJsonObject{{QStringLiteral("cycleType"), QString::number(kind)},
                                {QStringLiteral("count"), QString::number(count)},
                                {QStringLiteral("desc"), text(kinds[kind - 1])},
                                {QStringLiteral("percent"), percents.at(kind - 1)}});
    }
    QJsonObject reply = countedMaster(phone);
    reply.insert(QStringLiteral("list"), list);
    return reply;
}

QJsonValue CrmAnalysesModel::countedStages(const QJsonObject& param, const QString& phone) const
{
    const QList<CrmModel::Deal> deals = Company{*company_, phone}.dealsFound(subOf(param), statePeriod(param));
    QList<qsizetype> counts;
    for (int stage = 0; stage <= 6; ++stage) {
        // The won and lost figures open those deals of the stage going on or stalled ("1,2").
        const bool closed = stage >= 5;
        qsizetype count = 0;
        for (const CrmModel::Deal& deal : deals)
            count += deal.stage == QString::number(stage) && (!closed || company_->countsInFigures(deal.id));
        counts.append(count);
    }
    const QStringList pers = shares(counts, deals.size());
    QJsonArray list;
    for (int stage = 0; stage <= 6; ++stage)
        list.append(QJsonObject{{QStringLiteral("stage"), stage}, {QStringLiteral("per"), pers.at(stage)}});
    QJsonObject reply = countedMaster(phone);
    reply.insert(QStringLiteral("list"), list);
    return reply;
}

QJsonValue CrmAnalysesModel::countedExpansion(const QJsonObject& param, const QString& phone) const
{
    const QString stage = QString::number(param.value(QStringLiteral("stage")).toInteger());
    QList<CrmModel::Deal> ofStage;
    for (const CrmModel::Deal& deal : Company{*company_, phone}.dealsFound(subOf(param), statePeriod(param)))
        if (deal.stage == stage)
            ofStage.append(deal);
    double total = 0;
    for (const CrmModel::Deal& deal : ofStage)
        total += amountOf(deal.amount);
    QJsonArray rows;
    for (const QString& status : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
        int count = 0;
        double amount = 0;
        for (const CrmModel::Deal& deal : ofStage)
            if (company_->dealStatus(deal.id) == status) {
                ++count;
                amount += amountOf(deal.amount);
            }
        rows.append(QJsonObject{{QStringLiteral("status"), status},
                                {QStringLiteral("count"), count},
                                {QStringLiteral("amount"), stateAmount(amount)},
                                {QStringLiteral("per"), share(count, ofStage.size())}});
    }
    return QJsonObject{{QStringLiteral("totalCount"), int(ofStage.size())},
                       {QStringLiteral("totalAmount"), stateAmount(total)},
                       {QStringLiteral("list"), rows}};
}

QJsonValue CrmAnalysesModel::countedDeals(const QJsonObject& param, const QString& phone) const
{
    const QString stage = QString::number(param.value(QStringLiteral("stage")).toInteger());
    const QStringList statuses = statusesOf(param);
    QList<CrmModel::Deal> found;
    for (const CrmModel::Deal& deal : Company{*company_, phone}.dealsFound(subOf(param), statePeriod(param)))
        if (deal.stage == stage && (statuses.isEmpty() || statuses.contains(company_->dealStatus(deal.id))))
            found.append(deal);
    std::stable_sort(found.begin(), found.end(),
                     [](const CrmModel::Deal& a, const CrmModel::Deal& b) { return a.discoverDate > b.discoverDate; });
    QJsonArray rows;
    for (const CrmModel::Deal& deal : found)
        rows.append(company_->dealRow(deal));
    return QJsonObject{{QStringLiteral("count"), rows.size()}, {QStringLiteral("list"), rows}};
}

// --- The ranking and the sales ability share their two paths.

namespace {

// The ranking's rows, departments first: the analysed department's own
// departments (with those below each) and its people, each ranked by what
// was paid on their deals, or by the rate of that against their targets.
struct Ranking {
    QList<Ranked> depts;
    QList<Ranked> users;
    Ranked unit;      // the analysed department (or person)
    int paidCount = 0;
    QString total;    // the number of departments beside it
};

// People ranked in a period by what was paid on their deals, or by the rate
// of that against their targets (those without one last).
QList<Ranked> peopleRanked(const Company& company, const QList<CrmModel::Colleague>& people, const Period& period,
                           bool byRate)
{
    QList<Ranked> rows;
    for (const CrmModel::Colleague& person : people)
        rows.append(company.paidRow(person.id, person.name, {person.id}, period));
    rank(rows, byRate);
    return rows;
}

Ranking rankingOf(const Company& company, const QJsonObject& param)
{
    const Period period = rankingPeriod(param);
    const bool byRate = param.value(QStringLiteral("order")).toString() == QLatin1String("2");
    const QString asked = param.value(QStringLiteral("deptID")).toString();
    const bool own = asked.isEmpty() || asked == QLatin1String("0");
    const QString unit = own ? company.crm.departmentOf(company.phone) : asked;
    const QStringList reach = company.reach();
    Ranking ranking;
    if (company.crm.outsideCompany(company.phone)) {
        // A company of its own: the user alone, first of one, against no target.
        const QString me = company.crm.memberOf(company.phone);
        Ranked row;
        row.id = me;
        row.name = company.crm.userPerson(company.phone).value(QStringLiteral("Name")).toString();
        row.rateShown = rateText(0, QString());
        const auto [amount, count] = company.paid({me}, period);
        row.amount = amount;
        ranking.paidCount = count;
        ranking.users.append(row);
        ranking.unit = row;
        ranking.unit.rank = 1;
        ranking.total = QStringLiteral("1");
    } else if (reach.contains(unit)) {
        // The own department shows its departments as "with those below it" does.
        const bool withBelow = own || param.value(QStringLiteral("sort")).toString() == QLatin1String("1");
        const QStringList under = company.crm.departmentsUnder(unit);
        const QList<CrmModel::Colleague> people = company.peopleOf(withBelow ? under : QStringList{unit});
        if (withBelow)
            for (const QString& child : company.children(unit))
                ranking.depts.append(company.paidRow(child, company.departmentName(child),
                                                     Company::idsOf(company.peopleOf(company.crm.departmentsUnder(child))),
                                                     period));
        ranking.users = peopleRanked(company, people, period, byRate);
        ranking.unit = company.paidRow(unit, company.departmentName(unit), Company::idsOf(company.peopleOf(under)), period);
        ranking.paidCount = company.paid(Company::idsOf(company.peopleOf(under)), period).second;
        // Its place among the departments beside it.
        QList<Ranked> beside;
        for (const QString& sibling : company.siblings(unit))
            beside.append(company.paidRow(sibling, company.departmentName(sibling),
                                          Company::idsOf(company.peopleOf(company.crm.departmentsUnder(sibling))), period));
        rank(beside, byRate);
        for (const Ranked& row : std::as_const(beside))
            if (row.id == unit)
                ranking.unit.rank = row.rank;
        ranking.total = QString::number(beside.size());
    } else {
        // A colleague of the user's reach: that person alone, with no department rank.
        for (const CrmModel::Colleague& person : company.peopleOf(reach))
            if (person.id == unit) {
                ranking.users.append(company.paidRow(person.id, person.name, {person.id}, period));
                ranking.unit = ranking.users.first();
                ranking.paidCount = company.paid({person.id}, period).second;
            }
        ranking.total = QStringLiteral("0");
    }
    rank(ranking.depts, byRate);
    rank(ranking.users, byRate);
    return ranking;
}

QJsonArray rowsOf(const Ranking& ranking)
{
    QJsonArray rows;
    for (const Ranked& row : ranking.depts)
        rows.append(rankedJson(row));
    for (const Ranked& row : ranking.users)
        rows.append(rankedJson(row));
    return rows;
}

// The sales ability's team: the asked department (the user's own for none)
// among the departments beside it, ranked by the amount its people won.
struct Ability {
    QList<Ranked> teams;
    Ranked team;
    int wonCount = 0;
    QList<Ranked> people;
};

Ability abilityOf(const Company& company, const QJsonObject& param)
{
    const Period period = rankingPeriod(param);
    QString unit = param.value(QStringLiteral("deptID")).toString();
    if (unit.isEmpty() || unit == QLatin1String("0"))
        unit = company.crm.departmentOf(company.phone);
    Ability ability;
    const auto wonRow = [&](const QString& id, const QString& name, const QStringList& people) {
        Ranked row;
        row.id = id;
        row.name = name;
        for (const CrmModel::Deal& deal : company.won(people, period))
            row.amount += amountOf(deal.amount);
        return row;
    };
    if (company.crm.outsideCompany(company.phone)) {
        // A company of its own: the user alone, with what the user won there.
        const QStringList me{company.crm.memberOf(company.phone)};
        ability.people.append(wonRow(
            me.first(),
            company.crm.userPerson(company.phone).value(QStringLiteral("Name")).toString(), me));
        ability.wonCount = int(company.won(me, period).size());
        rank(ability.people, false);
        return ability;
    }
    if (!company.reach().contains(unit))
        return ability;
    for (const QString& sibling : company.siblings(unit))
        ability.teams.append(wonRow(sibling, company.departmentName(sibling),
                                    Company::idsOf(company.peopleOf(company.crm.departmentsUnder(sibling)))));
    rank(ability.teams, false);
    for (const Ranked& row : std::as_const(ability.teams))
        if (row.id == unit)
            ability.team = row;
    const QList<CrmModel::Colleague> people = company.peopleOf(company.crm.departmentsUnder(unit));
    ability.wonCount = int(company.won(Company::idsOf(people), period).size());
    for (const CrmModel::Colleague& person : people)
        ability.people.append(wonRow(person.id, person.name, {person.id}));
    rank(ability.people, false);
    return ability;
}

QJsonObject teamJson(const Ranked& team, qsizetype total)
{
    return QJsonObject{{QStringLiteral("ID"), team.id},
                       {QStringLiteral("Name"), team.name},
                       {QStringLiteral("Rank"), QString::number(team.rank)},
                       {QStringLiteral("Total"), QString::number(total)}};
}

QJsonArray slice(const QJsonArray& rows, const QJsonObject& param)
{
    const int number = qMax(1, param.value(QStringLiteral("page")).toString().toInt());
    const int size = qMax(1, param.value(QStringLiteral("rowsPerPage")).toString().toInt());
    QJsonArray out;
    for (qsizetype i = qsizetype(number - 1) * size; i < rows.size() && i < qsizetype(number) * size; ++i)
        out.append(rows.at(i));
    return out;
}

} // namespace

QJsonValue CrmAnalysesModel::countedSummary(const QJsonObject& param, const QString& phone) const
{
    const Company company{*company_, phone};
    QJsonObject reply = countedMaster(phone);
    if (isRanking(param)) {
        const Ranking ranking = rankingOf(company, param);
        reply.insert(QStringLiteral("rank"), QString::number(ranking.unit.rank));
        reply.insert(QStringLiteral("total"), ranking.total);
        reply.insert(QStringLiteral("paidCount"), QString::number(ranking.paidCount));
        reply.insert(QStringLiteral("payment"), QStringLiteral("￥") + amountText(ranking.unit.amount));
        reply.insert(QStringLiteral("completeRate"), ranking.unit.rateShown);
        // The first page of the rows: departments, then people, 25 in all.
        const QJsonArray rows = rowsOf(ranking);
        QJsonArray depts;
        QJsonArray users;
        for (qsizetype i = 0; i < rows.size() && i < 25; ++i)
            (i < ranking.depts.size() ? depts : users).append(rows.at(i));
        reply.insert(QStringLiteral("depts"), depts);
        reply.insert(QStringLiteral("users"), users);
        return reply;
    }
    const Ability ability = abilityOf(company, param);
    QJsonArray siblings;
    for (const Ranked& team : ability.teams)
        siblings.append(teamJson(team, ability.teams.size()));
    double amount = 0;
    for (const Ranked& person : ability.people)
        amount += person.amount;
    reply.insert(QStringLiteral("totalCount"), QString::number(ability.wonCount));
    reply.insert(QStringLiteral("totalAmountPlan"), QString::number(amount, 'f', 2));
    if (!ability.team.id.isEmpty())
        reply.insert(QStringLiteral("dept"), teamJson(ability.team, ability.teams.size()));
    reply.insert(QStringLiteral("siblingDepts"),
                 QJsonObject{{QStringLiteral("count"), QString::number(siblings.size())}, {QStringLiteral("list"), siblings}});
    return reply;
}

QJsonValue CrmAnalysesModel::countedPage(const QJsonObject& param, const QString& phone) const
{
    const Company company{*company_, phone};
    if (!isRanking(param)) {
        QJsonArray people;
        for (const Ranked& person : abilityOf(company, param).people)
            people.append(QJsonObject{{QStringLiteral("ID"), person.id},
                                      {QStringLiteral("Name"), person.name},
                                      {QStringLiteral("Rank"), QString::number(person.rank)},
                                      {QStringLiteral("TotalAmountPlan"), QString::number(person.amount, 'f', 2)},
                                      {QStringLiteral("Honor"), QStringLiteral("0")}});
        const QJsonArray page = slice(people, param);
        return QJsonObject{{QStringLiteral("count"), QString::number(page.size())}, {QStringLiteral("list"), page}};
    }
    const Ranking ranking = rankingOf(company, param);
    QSet<QString> departments;
    for (const Ranked& row : ranking.depts)
        departments.insert(row.id);
    QJsonArray depts;
    QJsonArray users;
    for (const QJsonValue& row : slice(rowsOf(ranking), param))
        (departments.contains(row.toObject().value(QStringLiteral("ID")).toString()) ? depts : users).append(row);
    return QJsonObject{{QStringLiteral("depts"), depts}, {QStringLiteral("users"), users}};
}

QList<CrmAnalysesModel::Honour> CrmAnalysesModel::honours() const
{
    if (!company_)
        return {};
    // The served company's ranking, whoever asks.
    const Company company{*company_, QString(), QString()};
    const QDate firstPaid = company_->firstPaymentDay();
    const QDate today = ServiceHost::now().date();
    if (!firstPaid.isValid() || firstPaid >= today)
        return {};
    // The periods of each kind that ended before today, newest first.
    QList<std::pair<QString, Period>> periods;
    const QDate lastWeek = today.addDays(-today.dayOfWeek()); // the Sunday before today
    for (QDate last = lastWeek; last >= firstPaid; last = last.addDays(-7))
        periods.append({QStringLiteral("1"), Period{last.addDays(-6), last, QStringLiteral("1")}});
    for (int kind = 1; kind <= 3; ++kind)
        for (int back = 1;; ++back) {
            const Period period = periodOf(kind, back);
            if (period.last < firstPaid)
                break;
            periods.append({QString::number(kind + 1), period});
        }
    std::stable_sort(periods.begin(), periods.end(), [](const auto& a, const auto& b) {
        // Of periods ending on one day, the longer first.
        return a.second.last != b.second.last ? a.second.last > b.second.last : a.second.first < b.second.first;
    });
    // What every period's ranking comes from besides its payments.
    QByteArray inputs;
    for (const CrmModel::Deal& deal : company_->deals())
        inputs += (QStringList{deal.id, deal.company, company_->dealTeam(deal).ownerId,
                               company_->countsInFigures(deal.id) ? QStringLiteral("1") : QStringLiteral("0")}
                       .join(QChar(u'\x1f')) + QChar(u'\x1e')).toUtf8();
    for (const CrmModel::Colleague& person : company_->colleagues())
        inputs += (QStringList{person.id, person.name, company_->homeTarget(person.id, QStringLiteral("1")),
                               company_->homeTarget(person.id, QStringLiteral("2")),
                               company_->homeTarget(person.id, QStringLiteral("3"))}
                       .join(QChar(u'\x1f')) + QChar(u'\x1e')).toUtf8();
    QList<Honour> found;
    for (const auto& [timeType, period] : std::as_const(periods)) {
        const QString key = QStringList{timeType, period.first.toString(Qt::ISODate), period.last.toString(Qt::ISODate)}
                                .join(QLatin1Char('|'));
        const quint64 payments = company_->paymentsChangedWithin(period.first, period.last);
        if (const auto kept = keptHonours_.constFind(key);
            kept != keptHonours_.constEnd() && kept->payments == payments && kept->inputs == inputs) {
            found += kept->awarded;
            continue;
        }
        const qsizetype before = found.size();
        // The company's ranking of the period by rate; only those with a
        // target take part, and a first place needs something paid.
        QList<Ranked> ranked;
        for (const Ranked& row : peopleRanked(company, company_->colleagues(), period, true))
            if (row.rate >= 0)
                ranked.append(row);
        const auto award = [&](const Ranked& row, int honor) {
            found.append({row.id, timeType, QString::number(honor), period.first, period.last});
        };
        for (qsizetype i = 0; i < ranked.size() && i < 3; ++i)
            if (ranked.at(i).amount > 0)
                award(ranked.at(i), int(i + 1));
        // The last three, where they are others than the first three.
        for (qsizetype i = std::max<qsizetype>(3, ranked.size() - 3); i < ranked.size(); ++i)
            award(ranked.at(i), int(6 - (ranked.size() - 1 - i)));
        keptHonours_.insert(key, KeptHonours{inputs, payments, found.mid(before)});
    }
    return found;
}
