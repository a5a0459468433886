/*
 * Answers the analysis requests with figures built from a small set of stored defaults, scaled by
 * what each request asks for. The constructor fills the defaults, the setters replace them, and
 * install() ties each path to a handler through route(), which serves any scripted failure first.
 * The handlers read the stored figures at request time, so a setter called after install() still
 * shows in the next reply. Ranking rows and salespeople are generated afresh from the request, not
 * stored, which keeps pages of one query consistent. With a company set, install() hands the
 * routing over to the counted answers instead.
 */
#include "CrmAnalysesModel.h"

#include <QJsonDocument>

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

bool narrowed(const QJsonObject& param)
{
    // Department "0" is the company's top: no narrowing.
    const QString dept = param.value(QStringLiteral("deptID")).toString();
    // Any object under "sub" narrows the scope, whatever it holds; a "sub" of another type does
    // not.
    return param.value(QStringLiteral("sub")).isObject() || (!dept.isEmpty() && dept != QLatin1String("0"));
}

int scoped(const QJsonObject& param, int count)
{
    // Integer halving: 12 becomes 6, 5 becomes 2, and 1 stays 1 because of the lower bound.
    return narrowed(param) ? qMax(1, count / 2) : count;
}

// The period code as a number whether it came as a number or a text.
int periodOf(const QJsonObject& param)
{
    const QJsonValue value = param.value(QStringLiteral("timeType"));
    const int period = value.isString() ? value.toString().toInt() : value.toInt();
    // A missing, unreadable, zero or negative period counts as 1, so the amounts multiplied by it
    // never drop to zero or change sign on its account.
    return qMax(1, period);
}

} // namespace

CrmAnalysesModel::CrmAnalysesModel()
{
    // The counts add up to 60, the divisor of the percentages below. Change a count and that
    // divisor has to follow.
    const QList<QPair<const char*, int>> kinds{{"近30天新增的客户", 12}, {"成交过一次的客户", 30},
                                               {"成交过多次的客户", 8},  {"需要重点跟进的客户", 5},
                                               {"超过60天没有跟进记录的客户，建议尽快安排拜访", 3},
                                               {"超过90天没有成交也没有跟进的客户，可以考虑重新分配", 2}};
    // The position gives the kind's code, "1" to "6", so the order of the list matters.
    // Percentages are cut to whole numbers: 12 of 60 gives 20%, 8 of 60 gives 13%.
    for (int i = 0; i < kinds.size(); ++i)
        lifeCycle_.append(QJsonObject{{QStringLiteral("cycleType"), QString::number(i + 1)},
                                      {QStringLiteral("count"), QString::number(kinds.at(i).second)},
                                      {QStringLiteral("desc"), text(kinds.at(i).first)},
                                      {QStringLiteral("percent"), QStringLiteral("%1%").arg(kinds.at(i).second * 100 / 60)}});
    rankingSummary_ = QJsonObject{{QStringLiteral("rank"), QStringLiteral("2")},
                                  {QStringLiteral("total"), QStringLiteral("5")},
                                  {QStringLiteral("paidCount"), QStringLiteral("7")},
                                  {QStringLiteral("payment"), QStringLiteral("￥128,000")},
                                  {QStringLiteral("completeRate"), QStringLiteral("64%")}};
    teams_ = {{QStringLiteral("21"), text("华东销售部"), QStringLiteral("2"), QStringLiteral("3")},
              {QStringLiteral("22"), text("华南销售部"), QStringLiteral("1"), QStringLiteral("3")},
              {QStringLiteral("23"), text("华北销售部"), QStringLiteral("3"), QStringLiteral("3")}};
    // The shares add up to 100%. The stage goes out as a number, its share as text.
    const QList<QPair<int, const char*>> stageShares{{0, "0%"}, {1, "30%"}, {2, "25%"}, {3, "20%"},
                                                     {4, "10%"}, {5, "10%"}, {6, "5%"}};
    for (const auto& [stage, per] : stageShares)
        stages_.append(QJsonObject{{QStringLiteral("stage"), stage}, {QStringLiteral("per"), QString::fromLatin1(per)}});
}

void CrmAnalysesModel::setRanking(int departments, int colleagues)
{
    departments_ = departments;
    colleagues_ = colleagues;
}

void CrmAnalysesModel::setRankingSummary(const QJsonObject& members)
{
    // Merges rather than replaces: members not named in the argument keep their present value, and
    // new names are added.
    for (auto it = members.begin(); it != members.end(); ++it)
        rankingSummary_.insert(it.key(), it.value());
}

void CrmAnalysesModel::failNext(const QString& path, int code, const QString& description)
{
    // Failures queue up per path, so two calls refuse the next two requests in the order they were
    // scripted. The path must equal the routed one exactly, as it is the lookup key.
    failures_[path].append({code, description});
}

QJsonObject CrmAnalysesModel::paramOf(const RecordedRequest& request)
{
    // A missing field, broken JSON or JSON that is not an object all end as an empty object. The
    // handlers then answer for period 1 and the whole scope.
    const QString param = request.field(QStringLiteral("param")).value_or(QString());
    return QJsonDocument::fromJson(param.toUtf8()).object();
}

void CrmAnalysesModel::route(ServiceHost& backend, const char* path, Handler handler)
{
    const QString key = QString::fromLatin1(path);
    // The handler captures this model by pointer, so the model must live as long as the backend
    // can still call the route.
    backend.onPost(key, [this, key, handler = std::move(handler)](const RecordedRequest& request) {
        auto scripted = failures_.find(key);
        // The queue is looked up at each request, so failures may be scripted after install(). An
        // emptied list stays in the hash, hence the second check before takeFirst().
        if (scripted != failures_.end() && !scripted->isEmpty()) {
            const auto [code, description] = scripted->takeFirst();
            return ServiceHost::crmEnvelope(code, description);
        }
        return ServiceHost::crmEnvelope(0, QString(), handler(paramOf(request)));
    });
}

void CrmAnalysesModel::install(ServiceHost& backend)
{
    // The choice is made once, here: countFrom() has to come before install() for the counted
    // answers to be routed.
    if (company_) {
        installCounted(backend);
        return;
    }
    route(backend, kLifeCyclePath, [this](const QJsonObject& p) { return lifeCycle(p); });
    route(backend, kSummaryPath, [this](const QJsonObject& p) { return summary(p); });
    route(backend, kPagePath, [this](const QJsonObject& p) { return page(p); });
    route(backend, kStagesPath, [this](const QJsonObject& p) { return stages(p); });
    route(backend, kExpandPath, [this](const QJsonObject& p) { return expansion(p); });
    route(backend, kDealsPath, [this](const QJsonObject& p) { return deals(p); });
}

void CrmAnalysesModel::putMaster(QJsonObject& reply) const
{
    // Only Undefined leaves the member out; a JSON null is still sent as null.
    if (!isMaster_.isUndefined())
        reply.insert(QStringLiteral("isMaster"), isMaster_);
}

QJsonValue CrmAnalysesModel::lifeCycle(const QJsonObject& param) const
{
    QJsonArray list;
    for (const QJsonValue& value : lifeCycle_) {
        QJsonObject entry = value.toObject();
        // The count is read as text, so entries given to setLifeCycle() need a text count; a JSON
        // number would read as 0. Entries without a count pass unchanged, and "percent" is not
        // recalculated for a narrowed scope.
        if (entry.contains(QStringLiteral("count")))
            entry.insert(QStringLiteral("count"),
                         QString::number(scoped(param, entry.value(QStringLiteral("count")).toString().toInt())));
        list.append(entry);
    }
    QJsonObject reply{{QStringLiteral("list"), list}};
    putMaster(reply);
    return reply;
}

// --- Ranking and sales ability share the two paths: the ranking sends its
// ordering ("sort", "order"), the sales ability never does.

QJsonArray CrmAnalysesModel::rankingRows(const QJsonObject& param) const
{
    const int period = periodOf(param);
    const bool byRate = param.value(QStringLiteral("order")).toString() == QLatin1String("2");
    QJsonArray rows;
    const int departments = scoped(param, departments_);
    const int colleagues = scoped(param, colleagues_);
    // Departments come first, then colleagues, each with ranks starting again at 1. With 3
    // departments, i = 3 is the first colleague, "u1". In period 2 rank 1 was paid (100 - 1) *
    // 1000 * 2 = 198000. Ordering by rate keeps the row order and only lifts the rates, from 89%
    // to 99% for rank 1.
    for (int i = 0; i < departments + colleagues; ++i) {
        const bool dept = i < departments;
        const int rank = dept ? i + 1 : i - departments + 1;
        rows.append(QJsonObject{
            {QStringLiteral("ID"), dept ? QStringLiteral("d%1").arg(rank) : QStringLiteral("u%1").arg(rank)},
            {QStringLiteral("Name"), dept ? text("销售%1部").arg(rank) : text("同事%1").arg(rank)},
            {QStringLiteral("Rank"), QString::number(rank)},
            {QStringLiteral("PaymentAmount"), QString::number((100 - rank) * 1000 * period)},
            {QStringLiteral("CompleteRate"), QStringLiteral("%1%").arg(byRate ? 100 - rank : 90 - rank)}});
    }
    return rows;
}

QJsonArray CrmAnalysesModel::salespeople(const QJsonObject& param) const
{
    const QString team = param.value(QStringLiteral("deptID")).toString();
    const int period = periodOf(param);
    QJsonArray people;
    // The team's ID is part of each person's ID, so people of different teams stay distinct
    // although their names repeat. Six people in period 1 plan 30000 down to 5000, and the first
    // three get honours 3, 2 and 1. The number of people does not shrink with the scope.
    for (int i = 0; i < salespeople_; ++i)
        people.append(QJsonObject{{QStringLiteral("ID"), QStringLiteral("s%1-%2").arg(team).arg(i + 1)},
                                  {QStringLiteral("Name"), text("销售%1").arg(i + 1)},
                                  {QStringLiteral("Rank"), QString::number(i + 1)},
                                  {QStringLiteral("TotalAmountPlan"), QString::number((salespeople_ - i) * 5000 * period)},
                                  {QStringLiteral("Honor"), QString::number(i < 3 ? 3 - i : 0)}});
    return people;
}

QJsonObject CrmAnalysesModel::teamObject(const Team& team) const
{
    QJsonObject object{{QStringLiteral("ID"), team.id}, {QStringLiteral("Name"), team.name}};
    if (!team.rank.isEmpty())
        object.insert(QStringLiteral("Rank"), team.rank);
    if (!team.total.isEmpty())
        object.insert(QStringLiteral("Total"), team.total);
    return object;
}

QJsonValue CrmAnalysesModel::summary(const QJsonObject& param) const
{
    QJsonObject reply;
    putMaster(reply);
    if (param.contains(QStringLiteral("sort")) || param.contains(QStringLiteral("order"))) {
        // Copied after putMaster(), so an "isMaster" among the summary's members would win.
        for (auto it = rankingSummary_.begin(); it != rankingSummary_.end(); ++it)
            reply.insert(it.key(), it.value());
        const QJsonArray rows = rankingRows(param);
        // Must be the same scoped count that rankingRows() used, since the loop below tells
        // departments from colleagues by position alone. The reply holds at most 25 rows: 3
        // departments and 30 colleagues give 3 and 22.
        const int departments = scoped(param, departments_);
        QJsonArray depts;
        QJsonArray users;
        for (int i = 0; i < rows.size() && i < 25; ++i)
            (i < departments ? depts : users).append(rows.at(i));
        reply.insert(QStringLiteral("depts"), depts);
        reply.insert(QStringLiteral("users"), users);
        return reply;
    }
    const QString asked = param.value(QStringLiteral("deptID")).toString();
    // The first team stands in when the request names none or an unknown one. value(0) gives an
    // empty team when the list is empty, and the check further down then leaves "dept" out.
    Team shown = teams_.value(0);
    for (const Team& team : teams_) {
        if (team.id == asked)
            shown = team;
    }
    QJsonArray siblings;
    for (const Team& team : teams_)
        siblings.append(teamObject(team));
    const int period = periodOf(param);
    reply.insert(QStringLiteral("totalCount"), QString::number(4 * period));
    // The ".50" is appended as text and is not multiplied: period 2 gives "2469134.50".
    reply.insert(QStringLiteral("totalAmountPlan"), QStringLiteral("%1.50").arg(1234567 * period));
    if (!teams_.isEmpty())
        reply.insert(QStringLiteral("dept"), teamObject(shown));
    reply.insert(QStringLiteral("siblingDepts"),
                 QJsonObject{{QStringLiteral("count"), QString::number(siblings.size())}, {QStringLiteral("list"), siblings}});
    return reply;
}

QJsonValue CrmAnalysesModel::page(const QJsonObject& param) const
{
    // Both numbers are read as text and raised to at least 1, so a request without them gets the
    // first page with a single row.
    const int number = qMax(1, param.value(QStringLiteral("page")).toString().toInt());
    const int size = qMax(1, param.value(QStringLiteral("rowsPerPage")).toString().toInt());
    const bool ranking = param.contains(QStringLiteral("sort")) || param.contains(QStringLiteral("order"));
    const QJsonArray rows = ranking ? rankingRows(param) : salespeople(param);
    QJsonArray slice;
    // Page 2 of 25 rows covers indexes 25 to 49; a page past the end gives empty lists, not an
    // error.
    for (int i = (number - 1) * size; i < rows.size() && i < number * size; ++i)
        slice.append(rows.at(i));
    // "count" is the number of rows on this page, not of all salespeople.
    if (!ranking)
        return QJsonObject{{QStringLiteral("count"), QString::number(slice.size())}, {QStringLiteral("list"), slice}};
    const int departments = scoped(param, departments_);
    QJsonArray depts;
    QJsonArray users;
    for (int i = 0; i < slice.size(); ++i) {
        // After slicing, a row's position no longer tells what it is, so the "d" that
        // rankingRows() puts before department IDs decides. Changing that prefix means changing
        // this test.
        const bool dept = slice.at(i).toObject().value(QStringLiteral("ID")).toString().startsWith(u'd');
        (dept && departments > 0 ? depts : users).append(slice.at(i));
    }
    return QJsonObject{{QStringLiteral("depts"), depts}, {QStringLiteral("users"), users}};
}

QJsonValue CrmAnalysesModel::stages(const QJsonObject&) const
{
    // The request is not consulted: the shares are the same for every period and scope.
    QJsonObject reply{{QStringLiteral("list"), stages_}};
    putMaster(reply);
    return reply;
}

QJsonValue CrmAnalysesModel::expansion(const QJsonObject& param) const
{
    const int stage = param.value(QStringLiteral("stage")).toInt();
    const int period = periodOf(param);
    // Each group is scaled before the sum, so the total always equals its rows. Stage 2 in full
    // scope gives 3 + 7 + 4 = 14; narrowed it gives 1 + 3 + 2 = 6, where halving 14 would give 7.
    const int stalled = scoped(param, 3);
    const int followed = scoped(param, 5 + stage);
    const int closed = scoped(param, 4);
    const int total = stalled + followed + closed;
    const auto row = [period](const char* status, int count) {
        return QJsonObject{{QStringLiteral("status"), QString::fromLatin1(status)},
                           {QStringLiteral("count"), count},
                           {QStringLiteral("amount"), QStringLiteral("￥%1").arg(count * 1000 * period)},
                           {QStringLiteral("per"), QStringLiteral("%1%").arg(count * 100 / 20)}};
    };
    return QJsonObject{{QStringLiteral("totalCount"), total},
                       {QStringLiteral("totalAmount"), QStringLiteral("￥%1").arg(total * 1000 * period)},
                       {QStringLiteral("list"), QJsonArray{row("1", followed), row("2", stalled), row("3", closed)}}};
}

QJsonValue CrmAnalysesModel::deals(const QJsonObject& param) const
{
    const int stage = param.value(QStringLiteral("stage")).toInt();
    // The supplied function gets the stage alone, so neither period nor scope narrows its deals.
    // Without it, three made-up deals follow, with IDs such as "o2-1" and amounts that depend only
    // on their position.
    if (stageDeals_) {
        const QJsonArray rows = stageDeals_(stage);
        return QJsonObject{{QStringLiteral("count"), rows.size()}, {QStringLiteral("list"), rows}};
    }
    QJsonArray list;
    for (int i = 0; i < 3; ++i)
        list.append(QJsonObject{{QStringLiteral("ID"), QStringLiteral("o%1-%2").arg(stage).arg(i + 1)},
                                {QStringLiteral("Name"), text("第%1阶段生意%2").arg(stage).arg(i + 1)},
                                {QStringLiteral("AmountPlanDisplay"), QStringLiteral("￥%1").arg((i + 1) * 10000)},
                                {QStringLiteral("AmountDisplay"), QStringLiteral("￥%1").arg((i + 1) * 12000)},
                                {QStringLiteral("Stage"), QString::number(stage)}});
    return QJsonObject{{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}};
}
