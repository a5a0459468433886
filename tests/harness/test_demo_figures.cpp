// crm-demo-service's figures are counted from its company for whoever asks:
// each analysis figure is as many as the list it opens holds, for every
// scope and period; the scopes of customers and contacts follow their owners
// and teams; a briefing's counters are the editor's figures of its period.
#include "DemoServiceTest.h"
#include "DriveRunner.h"

#include <QDate>
#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString kSecondPhone = QStringLiteral("13800000002");

double amountOf(QString text)
{
    text.remove(QLatin1Char(','));
    text.remove(QChar(0xFFE5)); // "￥"
    text.remove(QString::fromUtf8("笔"));
    const bool tenThousands = text.endsWith(QString::fromUtf8("万"));
    if (tenThousands)
        text.chop(1);
    return text.toDouble() * (tenThousands ? 10000 : 1);
}

// An amount shown in 万 ("￥29.4万", "￥337万") is the sum to its last digit.
void expectAmount(const QString& shown, double sum)
{
    double within = 0.005;
    if (shown.endsWith(QString::fromUtf8("万")))
        within = shown.contains(QLatin1Char('.')) ? 500 : 5000;
    EXPECT_NEAR(amountOf(shown), sum, within) << qPrintable(shown);
}

QString dumped(const QJsonValue& value)
{
    return QString::fromUtf8(value.isObject() ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)
                                              : QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
}

class DemoFigures : public DemoService {
protected:
    using DemoService::ask;
    // The deals the analysis lists behind a stage and status.
    QJsonArray analysisDeals(const QString& token, int period, int stage, const QString& status, const QJsonObject& sub) const
    {
        QJsonObject param{{"timeType", period}, {"stage", stage}, {"status", status}};
        if (!sub.isEmpty())
            param.insert(QStringLiteral("sub"), sub);
        const QJsonObject reply = ask("/rest/tarnOpportunity/getOptntyAnalysisList", token, param);
        EXPECT_EQ(reply.value(QStringLiteral("count")).toInt(), reply.value(QStringLiteral("list")).toArray().size());
        return reply.value(QStringLiteral("list")).toArray();
    }
    // The whole customer list of a scope, kind and sub as the client asks it.
    QJsonArray customers(const QString& token, const QString& scope, const QString& kind, const QJsonObject& sub) const
    {
        QJsonObject param{{"scope", scope}, {"rowsPerPage", "-1"}};
        if (!kind.isEmpty())
            param.insert(QStringLiteral("cycleType"), kind);
        if (!sub.isEmpty())
            param.insert(QStringLiteral("sub"), sub);
        return ask("/rest/tarnAccount/getList", token, param).value(QStringLiteral("list")).toArray();
    }
    QJsonArray contacts(const QString& token, const QString& scope) const
    {
        return ask("/rest/tarnContact/getList", token, {{"scope", scope}}).value(QStringLiteral("list")).toArray();
    }
    // Every deal of a scope, page by page.
    QJsonArray deals(const QString& token, const QString& scope) const
    {
        QJsonArray all;
        for (int page = 1; page < 100; ++page) {
            const QJsonArray rows = ask("/rest/tarnOpportunity/getList", token, {{"scope", scope}, {"page", QString::number(page)}})
                                        .value(QStringLiteral("list")).toArray();
            for (const QJsonValue& row : rows)
                all.append(row);
            if (rows.size() < 25)
                break;
        }
        return all;
    }
    static QStringList idsOf(const QJsonArray& rows)
    {
        QStringList ids;
        for (const QJsonValue& row : rows)
            ids.append(row.toObject().value(QStringLiteral("ID")).toString());
        return ids;
    }
    static double amountsOf(const QJsonArray& deals)
    {
        double sum = 0;
        for (const QJsonValue& deal : deals)
            sum += amountOf(deal.toObject().value(QStringLiteral("AmountDisplay")).toString());
        return sum;
    }
    static int percentOf(qsizetype part, qsizetype whole) { return whole > 0 ? qRound(100.0 * part / whole) : 0; }
    // Shares that add up as their parts do: floored, then a point each to
    // the largest fractions left over, the earlier part first on a tie.
    static QList<int> roundedShares(const QList<qsizetype>& parts, qsizetype whole)
    {
        QList<int> rounded(parts.size(), 0);
        if (whole <= 0)
            return rounded;
        qsizetype sum = 0;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            rounded[i] = int(100 * parts.at(i) / whole);
            sum += parts.at(i);
        }
        int left = percentOf(sum, whole);
        for (const int point : rounded)
            left -= point;
        QSet<qsizetype> raised;
        for (; left > 0; --left) {
            qsizetype best = -1;
            for (qsizetype i = 0; i < parts.size(); ++i)
                if (!raised.contains(i) && (best < 0 || (100 * parts.at(i)) % whole > (100 * parts.at(best)) % whole))
                    best = i;
            raised.insert(best);
            ++rounded[best];
        }
        return rounded;
    }

    // The scopes a manager picks in the analyses, and none.
    static QList<QJsonObject> managerScopes()
    {
        return {QJsonObject(),
                QJsonObject{{"Type", "3"}, {"ID", "0"}, {"Name", "销售中心"}},
                QJsonObject{{"Type", "3"}, {"ID", "d0"}, {"Name", "销售中心"}},
                QJsonObject{{"Type", "2"}, {"ID", "d0"}, {"Name", "销售中心"}},
                QJsonObject{{"Type", "2"}, {"ID", "d1"}, {"Name", "华北销售部"}},
                QJsonObject{{"Type", "3"}, {"ID", "d2"}, {"Name", "华东销售部"}},
                QJsonObject{{"Type", "1"}, {"ID", "502"}, {"Name", "周一鸣"}},
                QJsonObject{{"Type", "1"}, {"ID", "501"}, {"Name", "林晓"}}};
    }
    // Both accounts with the scopes each may pick (the salesperson none).
    struct Account {
        QString phone;
        QList<QJsonObject> scopes;
    };
    static QList<Account> accounts() { return {{kPhone, managerScopes()}, {kSecondPhone, {QJsonObject()}}}; }
};

// Each figure of the deal states is the number of deals of the list it
// opens, its amount their amount, and a stage's share its part of the
// period's deals, for every scope and period, for both accounts.
TEST_F(DemoFigures, EachDealStateFigureCountsTheDealsItOpens)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    int listed = 0;
    for (const Account& account : accounts()) {
        const QString token = signIn(account.phone);
        ASSERT_FALSE(token.isEmpty()) << qPrintable(account.phone);
        for (const QJsonObject& sub : account.scopes) {
            for (int period = 1; period <= 3; ++period) {
                SCOPED_TRACE(QStringLiteral("%1 %2 period %3").arg(account.phone, dumped(sub)).arg(period).toStdString());
                QJsonObject param{{"timeType", period}};
                if (!sub.isEmpty())
                    param.insert(QStringLiteral("sub"), sub);
                const QJsonObject stages = ask("/rest/tarnOpportunity/getOptntyAnalysis", token, param);
                EXPECT_EQ(stages.value(QStringLiteral("isMaster")).toString(),
                          account.phone == kPhone ? QStringLiteral("1") : QStringLiteral("0"));
                qsizetype total = 0;
                QHash<int, QString> shares;
                for (const QJsonValue& entry : stages.value(QStringLiteral("list")).toArray())
                    shares.insert(entry.toObject().value(QStringLiteral("stage")).toInt(),
                                  entry.toObject().value(QStringLiteral("per")).toString());
                ASSERT_EQ(shares.size(), 7) << qPrintable(dumped(stages));
                QHash<int, qsizetype> ofStage;
                for (int stage = 0; stage <= 6; ++stage) {
                    QJsonObject asked = param;
                    asked.insert(QStringLiteral("stage"), stage);
                    const QJsonObject expansion = ask("/rest/tarnOpportunity/getOptntyAnalysisExpand", token, asked);
                    const QJsonArray all = analysisDeals(token, period, stage, QStringLiteral("0"), sub);
                    EXPECT_EQ(expansion.value(QStringLiteral("totalCount")).toInt(), all.size()) << stage;
                    expectAmount(expansion.value(QStringLiteral("totalAmount")).toString(), amountsOf(all));
                    for (const QJsonValue& deal : all)
                        EXPECT_EQ(deal.toObject().value(QStringLiteral("Stage")).toString(), QString::number(stage));
                    int rowsCounted = 0;
                    for (const QJsonValue& value : expansion.value(QStringLiteral("list")).toArray()) {
                        const QJsonObject row = value.toObject();
                        const QJsonArray opened = analysisDeals(token, period, stage, row.value(QStringLiteral("status")).toString(), sub);
                        EXPECT_EQ(row.value(QStringLiteral("count")).toInt(), opened.size()) << stage << ' ' << qPrintable(dumped(row));
                        expectAmount(row.value(QStringLiteral("amount")).toString(), amountsOf(opened));
                        rowsCounted += row.value(QStringLiteral("count")).toInt();
                        listed += int(opened.size());
                    }
                    EXPECT_EQ(rowsCounted, all.size()) << stage;
                    ofStage.insert(stage, all.size());
                    total += all.size();
                }
                // The won and lost figures open those deals going on or stalled.
                for (int stage : {5, 6})
                    ofStage.insert(stage, analysisDeals(token, period, stage, "1,2", sub).size());
                QList<qsizetype> parts;
                for (int stage = 0; stage <= 6; ++stage)
                    parts.append(ofStage.value(stage));
                const QList<int> expected = roundedShares(parts, total);
                for (int stage = 0; stage <= 6; ++stage)
                    EXPECT_EQ(shares.value(stage), QStringLiteral("%1%").arg(expected.at(stage))) << stage;
            }
        }
    }
    EXPECT_GT(listed, 0);
}

// The count of each kind of customer is as many as the customer list of
// that kind holds, in every scope; the kinds together are the whole list.
TEST_F(DemoFigures, EachLifeCycleFigureCountsTheCustomersItOpens)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    QSet<QString> kindsSeen;
    for (const Account& account : accounts()) {
        const QString token = signIn(account.phone);
        for (const QJsonObject& sub : account.scopes) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(account.phone, dumped(sub)).toStdString());
            QJsonObject param{{"page", "1"}};
            if (!sub.isEmpty())
                param.insert(QStringLiteral("sub"), sub);
            const QJsonArray kinds = ask("/rest/tarnAccount/lifeCycleAnalysis", token, param).value(QStringLiteral("list")).toArray();
            ASSERT_EQ(kinds.size(), 6);
            const QJsonArray everyone = customers(token, QStringLiteral("7"), QString(), sub);
            int sum = 0;
            QList<qsizetype> counts;
            for (const QJsonValue& value : kinds) {
                const QJsonObject kind = value.toObject();
                const QString type = kind.value(QStringLiteral("cycleType")).toString();
                const int count = kind.value(QStringLiteral("count")).toString().toInt();
                EXPECT_EQ(count, customers(token, QStringLiteral("7"), type, sub).size()) << qPrintable(type);
                counts.append(count);
                sum += count;
                if (count > 0)
                    kindsSeen.insert(type);
            }
            EXPECT_EQ(sum, everyone.size());
            // The kinds part the list, so their shares are rounded together
            // and add up to 100% (none when the list is empty).
            const QList<int> expected = roundedShares(counts, everyone.size());
            int shown = 0;
            for (qsizetype i = 0; i < kinds.size() && i < expected.size(); ++i) {
                const QString percent = kinds.at(i).toObject().value(QStringLiteral("percent")).toString();
                EXPECT_EQ(percent, QStringLiteral("%1%").arg(expected.at(i))) << i;
                shown += percent.chopped(1).toInt();
            }
            EXPECT_EQ(shown, everyone.isEmpty() ? 0 : 100) << qPrintable(dumped(kinds));
        }
    }
    EXPECT_GE(kindsSeen.size(), 3);
}

// The company sells through its people: each sales department and each
// salesperson owns customers, contacts and deals, in shares of their own,
// and was paid this year at a rate of their target a sales manager would
// believe; some customers bought more than once.
TEST_F(DemoFigures, EverySalespersonOwnsAShareAndMeetsABelievableRate)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const auto owned = [&](const char* path, const QJsonObject& sub) {
        QStringList ids;
        for (int page = 1; page < 100; ++page) {
            const QJsonArray rows = ask(path, token, {{"scope", "7"}, {"sub", sub}, {"page", QString::number(page)}, {"rowsPerPage", "-1"}})
                                        .value(QStringLiteral("list")).toArray();
            for (const QString& id : idsOf(rows))
                if (!ids.contains(id))
                    ids.append(id);
            if (rows.size() < 25 || ids.size() < 25 * page)
                break;
        }
        return ids.size();
    };
    const struct {
        const char* type;
        const char* id;
    } sellers[] = {{"2", "d1"}, {"2", "d2"}, {"1", "501"}, {"1", "502"}, {"1", "503"}, {"1", "504"}, {"1", "505"},
                   {"1", "506"},  {"1", "507"}, {"1", "508"}, {"1", "509"}};
    QMap<qsizetype, int> customerShares;
    for (const auto& seller : sellers) {
        SCOPED_TRACE(seller.id);
        const QJsonObject sub{{"Type", seller.type}, {"ID", seller.id}};
        const qsizetype customerCount = owned("/rest/tarnAccount/getList", sub);
        EXPECT_GT(customerCount, 0);
        EXPECT_GT(owned("/rest/tarnContact/getList", sub), 0);
        EXPECT_GT(owned("/rest/tarnOpportunity/getList", sub), 0);
        if (QLatin1String(seller.type) == QLatin1String("1"))
            ++customerShares[customerCount];
    }
    // Not one equal share each.
    EXPECT_GE(customerShares.size(), 4) << customerShares.size();
    // A year of payments against the year's target, per department and
    // person: the data set's payments all lie within the last year, so last
    // year's and this year's rows together hold them, whatever the day.
    const auto paidBy = [&](const char* period) {
        QHash<QString, double> paid;
        const QJsonObject ranking = ask("/rest/tarnOpportunity/getOptntyAbilityAnalysis", token,
                                        {{"timeType", period}, {"order", "1"}, {"sort", "2"}});
        for (const char* key : {"depts", "users"})
            for (const QJsonValue& row : ranking.value(QLatin1String(key)).toArray())
                paid.insert(row.toObject().value(QStringLiteral("ID")).toString(),
                            amountOf(row.toObject().value(QStringLiteral("PaymentAmount")).toString()));
        return paid;
    };
    const QHash<QString, double> lastYear = paidBy("3");
    const QHash<QString, double> thisYear = paidBy("6");
    for (const auto& seller : sellers) {
        SCOPED_TRACE(seller.id);
        ASSERT_TRUE(thisYear.contains(QLatin1String(seller.id)));
        double target = 0;
        for (const QJsonValue& value : ask("/rest/tarnFrontPage/summary", token, {{"type", "1"}, {"sub", QJsonObject{{"ID", seller.id}}}})
                                           .value(QStringLiteral("opportunitySummary")).toArray())
            if (value.toObject().value(QStringLiteral("timeType")).toString() == QLatin1String("3"))
                target = amountOf(value.toObject().value(QStringLiteral("target")).toString());
        ASSERT_GT(target, 0);
        const double rate = 100 * (lastYear.value(QLatin1String(seller.id)) + thisYear.value(QLatin1String(seller.id))) / target;
        EXPECT_GE(rate, 40);
        EXPECT_LE(rate, 130);
    }
    // Customers who bought twice or more (忠实客户) are there.
    EXPECT_FALSE(customers(token, QStringLiteral("7"), QStringLiteral("3"), {}).isEmpty());
}

// Every salesperson's month is one a sales manager would believe: in each
// month of the past year that brought a payment, the salesperson was paid
// between 30% and 180% of their monthly target, and most months lie near
// it (60% to 120%). Counted from the payment lists, not from the ranking.
TEST_F(DemoFigures, EveryMonthsRateOfThePastYearIsBelievable)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QDate thisMonth(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    int months = 0;
    int nearTarget = 0;
    for (int person = 501; person <= 509; ++person) {
        const QString id = QString::number(person);
        SCOPED_TRACE(id.toStdString());
        double target = 0;
        for (const QJsonValue& value : ask("/rest/tarnFrontPage/summary", token, {{"type", "1"}, {"sub", QJsonObject{{"ID", id}}}})
                                           .value(QStringLiteral("opportunitySummary")).toArray())
            if (value.toObject().value(QStringLiteral("timeType")).toString() == QLatin1String("1"))
                target = amountOf(value.toObject().value(QStringLiteral("target")).toString());
        ASSERT_GT(target, 0);
        QMap<QDate, double> paid; // by the month's first day
        for (int page = 1; page < 100; ++page) {
            const QJsonArray rows = ask("/rest/tarnPayment/getListByUser", token, {{"user", id}, {"page", QString::number(page)}})
                                        .value(QStringLiteral("list")).toArray();
            for (const QJsonValue& row : rows) {
                const QDate day = QDate::fromString(row.toObject().value(QStringLiteral("PaymentTime")).toString().left(10), Qt::ISODate);
                ASSERT_TRUE(day.isValid());
                paid[QDate(day.year(), day.month(), 1)] += amountOf(row.toObject().value(QStringLiteral("Amount")).toString());
            }
            if (rows.isEmpty())
                break;
        }
        for (auto it = paid.cbegin(); it != paid.cend(); ++it) {
            if (it.key() >= thisMonth || it.key() < thisMonth.addMonths(-12))
                continue;
            const double rate = 100 * it.value() / target;
            EXPECT_GE(rate, 30) << qPrintable(it.key().toString(QStringLiteral("yyyy-MM")));
            EXPECT_LE(rate, 180) << qPrintable(it.key().toString(QStringLiteral("yyyy-MM")));
            ++months;
            nearTarget += rate >= 60 && rate <= 120;
        }
    }
    EXPECT_GE(months, 40);
    EXPECT_GE(3 * nearTarget, 2 * months) << nearTarget << " of " << months;
}

// A new customer is a new one: made in the last 30 days by the dates the
// customer form reads, while one without a record or a won deal for months
// is silent or lost.
TEST_F(DemoFigures, ALifeCycleFollowsTheCustomersDates)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QDate today = QDate::currentDate();
    for (const char* kind : {"1", "5", "6"}) {
        for (const QString& id : idsOf(customers(token, QStringLiteral("7"), QString::fromLatin1(kind), {}))) {
            const QDate made = QDate::fromString(ask("/rest/tarnAccount/get", token, {{"ID", id}})
                                                     .value(QStringLiteral("CreatedTime")).toString().left(10), Qt::ISODate);
            ASSERT_TRUE(made.isValid()) << qPrintable(id);
            if (QByteArray(kind) == "1")
                EXPECT_LE(made.daysTo(today), 30) << qPrintable(id);
            else
                EXPECT_GT(made.daysTo(today), 60) << qPrintable(id);
        }
    }
}

// The ranking's payment is what the home page shows as paid for the same
// scope and period, its people's amounts add up to it, and each department
// row is that department's home figure.
TEST_F(DemoFigures, TheRankingAgreesWithTheHomePagesPaidFigures)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const auto homePaid = [&](const QString& scope, int period) {
        QJsonObject param{{"type", "1"}};
        if (!scope.isEmpty())
            param.insert(QStringLiteral("sub"), QJsonObject{{"ID", scope}});
        for (const QJsonValue& value : ask("/rest/tarnFrontPage/summary", token, param).value(QStringLiteral("opportunitySummary")).toArray())
            if (value.toObject().value(QStringLiteral("timeType")).toString() == QString::number(period))
                return value.toObject().value(QStringLiteral("paid")).toObject();
        return QJsonObject();
    };
    int rows = 0;
    for (int period = 1; period <= 6; ++period) {
        SCOPED_TRACE(period);
        const QJsonObject ranking = ask("/rest/tarnOpportunity/getOptntyAbilityAnalysis", token,
                                        {{"timeType", QString::number(period)}, {"order", "1"}, {"sort", "2"}});
        double people = 0;
        const QJsonArray users = ranking.value(QStringLiteral("users")).toArray();
        for (const QJsonValue& user : users)
            people += amountOf(user.toObject().value(QStringLiteral("PaymentAmount")).toString());
        EXPECT_DOUBLE_EQ(people, amountOf(ranking.value(QStringLiteral("payment")).toString()));
        EXPECT_GE(users.size(), 5);
        for (qsizetype i = 1; i < users.size(); ++i)
            EXPECT_GE(amountOf(users.at(i - 1).toObject().value(QStringLiteral("PaymentAmount")).toString()),
                      amountOf(users.at(i).toObject().value(QStringLiteral("PaymentAmount")).toString()));
        if (period < 4)
            continue;
        // This month, quarter and year are the home page's three periods.
        const QJsonObject home = homePaid(QString(), period - 3);
        EXPECT_DOUBLE_EQ(amountOf(ranking.value(QStringLiteral("payment")).toString()),
                         amountOf(home.value(QStringLiteral("totalAmountPlan")).toString()));
        EXPECT_EQ(ranking.value(QStringLiteral("paidCount")).toString() + QStringLiteral("笔"),
                  home.value(QStringLiteral("totalCount")).toString());
        for (const QJsonValue& value : ranking.value(QStringLiteral("depts")).toArray()) {
            const QJsonObject dept = value.toObject();
            EXPECT_DOUBLE_EQ(amountOf(dept.value(QStringLiteral("PaymentAmount")).toString()),
                             amountOf(homePaid(dept.value(QStringLiteral("ID")).toString(), period - 3)
                                          .value(QStringLiteral("totalAmountPlan")).toString()))
                << qPrintable(dumped(dept));
            ++rows;
        }
    }
    EXPECT_GT(rows, 0);
    // Every row names one of the company's people or departments.
    const QJsonObject ranking = ask("/rest/tarnOpportunity/getOptntyAbilityAnalysis", token,
                                    {{"timeType", "6"}, {"order", "2"}, {"sort", "2"}});
    QStringList names;
    for (const char* key : {"depts", "users"})
        for (const QJsonValue& row : ranking.value(QLatin1String(key)).toArray())
            names.append(row.toObject().value(QStringLiteral("Name")).toString());
    EXPECT_TRUE(names.contains(QStringLiteral("华北销售部"))) << qPrintable(names.join(u' '));
    EXPECT_TRUE(names.contains(QStringLiteral("王芳"))) << qPrintable(names.join(u' '));
    EXPECT_FALSE(names.join(u' ').contains(QStringLiteral("同事")));
}

// "我参与的" holds what the user takes part in, as each one's participants
// name the user; "我负责的" what the user owns; the counts are the lists'.
TEST_F(DemoFigures, CustomerAndContactScopesFollowTheirTeams)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const struct {
        QString phone;
        QString member;
    } accounts[] = {{kPhone, QStringLiteral("501")}, {kSecondPhone, QStringLiteral("503")}};
    for (const auto& account : accounts) {
        SCOPED_TRACE(account.phone.toStdString());
        const QString token = signIn(account.phone);
        const struct {
            const char* prefix;
            std::function<QJsonArray(const QString&)> list;
        } kinds[] = {{"/rest/tarnAccount/", [&](const QString& scope) { return customers(token, scope, QString(), {}); }},
                     {"/rest/tarnContact/", [&](const QString& scope) { return contacts(token, scope); }},
                     {"/rest/tarnOpportunity/", [&](const QString& scope) { return deals(token, scope); }}};
        for (const auto& kind : kinds) {
            SCOPED_TRACE(kind.prefix);
            const QByteArray prefix(kind.prefix);
            const QJsonObject counts = ask(prefix + "getListNum", token, {});
            const QJsonArray own = kind.list(QStringLiteral("1"));
            const QJsonArray part = kind.list(QStringLiteral("4"));
            const QJsonArray under = kind.list(QStringLiteral("2"));
            const QJsonArray all = kind.list(QStringLiteral("7"));
            EXPECT_EQ(counts.value(QStringLiteral("own")).toString().toInt(), own.size());
            EXPECT_EQ(counts.value(QStringLiteral("rel")).toString().toInt(), part.size());
            EXPECT_EQ(counts.value(QStringLiteral("sub")).toString().toInt(), under.size());
            EXPECT_EQ(counts.value(QStringLiteral("all")).toString().toInt(), all.size());
            EXPECT_GT(own.size(), 0);
            EXPECT_GT(part.size(), 0);
            for (const QString& id : idsOf(own) + idsOf(part)) {
                const QJsonObject team = ask(prefix + "getRelUsers", token, {{"ID", id}});
                const bool owns = idsOf(own).contains(id);
                EXPECT_EQ(team.value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString() == account.member,
                          owns) << qPrintable(id);
                EXPECT_EQ(idsOf(team.value(QStringLiteral("RelUsers")).toArray()).contains(account.member), !owns)
                    << qPrintable(id);
            }
            if (prefix == "/rest/tarnOpportunity/")
                for (const QString& id : idsOf(part)) {
                    const QJsonObject deal = ask("/rest/tarnOpportunity/get", token, {{"ID", id}});
                    EXPECT_TRUE(idsOf(deal.value(QStringLiteral("RelUsers")).toArray()).contains(account.member)) << qPrintable(id);
                }
            // Nothing of someone else's is the user's own.
            for (const QString& id : idsOf(all))
                EXPECT_TRUE(idsOf(own).contains(id) || idsOf(part).contains(id) || idsOf(under).contains(id)) << qPrintable(id);
        }
    }
}

// The cards of the account's briefings show the figures the editor counts
// for the same period, and an amount is that of the deals won then.
TEST_F(DemoFigures, ABriefingsCountersAreTheEditorsFiguresOfItsPeriod)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QDate today = QDate::currentDate();
    const struct {
        const char* kind;
        QDate first;
    } periods[] = {{"day", today},
                   {"week", today.addDays(1 - today.dayOfWeek())},
                   {"month", QDate(today.year(), today.month(), 1)}};
    const QStringList counters{"AmountDeal", "AmountRtn", "AccountInc", "AccountVisit", "OpportunityInc",
                               "OpportunityProcess", "OpportunityWin", "OpportunityLose", "ContactInc", "ContactRe",
                               "RecordNum", "TrendsNum", "TrackNum"};
    int cards = 0;
    for (const auto& period : periods) {
        SCOPED_TRACE(period.kind);
        const QJsonObject option{{"TimeType", period.kind}, {"TimePeriod", period.first.toString(Qt::ISODate)}};
        const QJsonObject figures = ask("/rest/tarnBriefing/getMyBriefing", token, {{"objID", ""}, {"option", option}});
        QJsonObject listOption = option;
        listOption.insert(QStringLiteral("Type"), QStringLiteral("1"));
        listOption.insert(QStringLiteral("PageNum"), QStringLiteral("1"));
        for (const QJsonValue& value : ask("/rest/tarnBriefing/getBriefingList", token, {{"option", listOption}})
                                           .value(QStringLiteral("list")).toArray()) {
            for (const QString& counter : counters)
                EXPECT_EQ(value.toObject().value(counter).toString(), figures.value(counter).toString()) << qPrintable(counter);
            ++cards;
        }
    }
    EXPECT_GT(cards, 0);
}

// An analysis answers a signed-in user only: without a valid token it is
// refused as every CRM path is.
TEST_F(DemoFigures, AnAnalysisAnswersOnlyASignedInUser)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    for (const char* path : {"/rest/tarnAccount/lifeCycleAnalysis", "/rest/tarnOpportunity/getOptntyAnalysis",
                             "/rest/tarnOpportunity/getOptntyAnalysisList", "/rest/tarnOpportunity/getOptntyAbilityAnalysis"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(crm(path, QStringLiteral("not-a-token"), {{"timeType", 1}}).code(), 10001);
        EXPECT_EQ(crm(path, signIn(), {{"timeType", 1}}).code(), 0);
    }
}

// The whole client against the demo service: the ranking shows the
// company's departments and people, a life-cycle kind and a deal state open
// as many customers and deals as they count (the script asks this test for
// the service's figures of today).
TEST_F(DemoFigures, TheAnalysesScreensOpenAsManyAsTheyCount)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const QJsonObject ranking = ask("/rest/tarnOpportunity/getOptntyAbilityAnalysis", token,
                                    {{"timeType", "1"}, {"order", "1"}, {"sort", "2"}});
    QHash<QString, QString> lifeCounts;
    for (const QJsonValue& kind : ask("/rest/tarnAccount/lifeCycleAnalysis", token, {{"page", "1"}}).value(QStringLiteral("list")).toArray())
        lifeCounts.insert(kind.toObject().value(QStringLiteral("cycleType")).toString(),
                          kind.toObject().value(QStringLiteral("count")).toString());
    // The deal states of this quarter, stage 2 ("销售跟进").
    const QJsonObject quarter{{"timeType", 2}};
    QString share;
    for (const QJsonValue& entry : ask("/rest/tarnOpportunity/getOptntyAnalysis", token, quarter).value(QStringLiteral("list")).toArray())
        if (entry.toObject().value(QStringLiteral("stage")).toInt() == 2)
            share = entry.toObject().value(QStringLiteral("per")).toString();
    const QJsonObject expansion = ask("/rest/tarnOpportunity/getOptntyAnalysisExpand", token, {{"timeType", 2}, {"stage", 2}});
    QHash<QString, int> byStatus;
    for (const QJsonValue& row : expansion.value(QStringLiteral("list")).toArray())
        byStatus.insert(row.toObject().value(QStringLiteral("status")).toString(), row.toObject().value(QStringLiteral("count")).toInt());
    const int total = expansion.value(QStringLiteral("totalCount")).toInt();
    ASSERT_GT(total, 0);
    ASSERT_GT(byStatus.value(QStringLiteral("1")), 0);
    ASSERT_GT(lifeCounts.value(QStringLiteral("2")).toInt(), 0);

    DriveRunner runner(service.settings());
    runner.onAsk(QStringLiteral("figure"), [&](const QString& what) -> QString {
        if (what == QLatin1String("ranking:paidCount"))
            return QStringLiteral("回款生意数%1笔").arg(ranking.value(QStringLiteral("paidCount")).toString());
        if (what.startsWith(QLatin1String("life:")))
            return lifeCounts.value(what.mid(5));
        if (what == QLatin1String("section:2"))
            return QStringLiteral("销售跟进") + share;
        if (what == QLatin1String("stage:2"))
            return QStringLiteral("%1个生意在此状态").arg(total);
        if (what == QLatin1String("status:2:1"))
            return QStringLiteral("%1个生意可持续跟进").arg(byStatus.value(QStringLiteral("1")));
        return {};
    });
    runner.onAsk(QStringLiteral("count"), [&](const QString& what) -> QString {
        if (what.startsWith(QLatin1String("life:")))
            return lifeCounts.value(what.mid(5));
        if (what == QLatin1String("stage:2:0"))
            return QString::number(total);
        if (what == QLatin1String("stage:2:1"))
            return QString::number(byStatus.value(QStringLiteral("1")));
        return {};
    });
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_analyses")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

} // namespace
