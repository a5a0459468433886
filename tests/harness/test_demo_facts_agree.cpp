// crm-demo-service tells one story wherever a fact shows: the deal states'
// shares add up to the whole, the stalled deal's header names it as it is
// saved, and an account's check-ins are the same on its own list and on its
// colleague page.
#include "DemoServiceTest.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

const QString kSecondPhone = QStringLiteral("13800000002");

class DemoFactsAgree : public DemoService {
protected:
    using DemoService::ask;
    // The stalled deal's name and state as its detail screen's summary gives them.
    QString stalledDealName(const QString& token) const
    {
        const QJsonObject summary = ask("/rest/tarnOpportunity/summary", token, {{"ID", "op122"}, {"type", "1"}});
        const QJsonObject head = summary.value(QStringLiteral("obj")).toObject();
        EXPECT_EQ(head.value(QStringLiteral("Status")).toString(), QStringLiteral("2")); // stalled
        return head.value(QStringLiteral("Name")).toString();
    }
    // A check-in list, the own one or (with `user`) a colleague's, as
    // "ID|date|place|address|customer" lines.
    std::string checkIns(const QString& token, const QString& user) const { return checkInLines(token, user).join(QLatin1Char('\n')).toStdString(); }
    QStringList checkInLines(const QString& token, const QString& user) const
    {
        QJsonObject param;
        if (!user.isEmpty())
            param.insert(QStringLiteral("user"), user);
        // Every page of 25.
        QJsonArray rows;
        for (int page = 1; page < 100; ++page) {
            param.insert(QStringLiteral("page"), QString::number(page));
            const QJsonArray more = ask("/rest/tarnUser/getTrace", token, param).value(QStringLiteral("list")).toArray();
            for (const QJsonValue& row : more)
                rows.append(row);
            if (more.size() < 25)
                break;
        }
        QStringList lines;
        for (const QJsonValue& value : std::as_const(rows)) {
            const QJsonObject trace = value.toObject();
            lines.append(QStringList{trace.value(QStringLiteral("ID")).toString(),
                                     trace.value(QStringLiteral("Time")).toObject().value(QStringLiteral("Date")).toString(),
                                     trace.value(QStringLiteral("AddrName")).toString(),
                                     trace.value(QStringLiteral("Address")).toString(),
                                     trace.value(QStringLiteral("AccountID")).toString()}
                             .join(QLatin1Char('|')));
        }
        return lines;
    }
};

// The shares of the deal states' stages add up to 100% whenever a deal is
// counted (each rounded alone they may come to 99%), and are all 0% without
// one, for every scope and period either account may pick.
TEST_F(DemoFactsAgree, TheDealStateSharesAddUpToAHundred)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    // The manager may pick the company, each department with or without
    // those below it, and each person.
    QList<QJsonObject> managerScopes{QJsonObject()};
    for (const char* type : {"2", "3"})
        for (const char* department : {"0", "d0", "d1", "d2"})
            managerScopes.append(QJsonObject{{"Type", type}, {"ID", department}});
    for (const QJsonValue& row : ask("/rest/tarnUser/getAll", token, {}).value(QStringLiteral("list")).toArray())
        managerScopes.append(QJsonObject{{"Type", "1"}, {"ID", row.toObject().value(QStringLiteral("ID"))}});
    ASSERT_GT(managerScopes.size(), 9);
    const struct {
        QString token;
        QList<QJsonObject> scopes;
    } accounts[] = {{token, managerScopes}, {signIn(kSecondPhone), {QJsonObject()}}};
    int counted = 0;
    for (const auto& account : accounts) {
        ASSERT_FALSE(account.token.isEmpty());
        for (const QJsonObject& sub : account.scopes) {
            for (int period = 1; period <= 3; ++period) {
                QJsonObject param{{"timeType", period}};
                if (!sub.isEmpty())
                    param.insert(QStringLiteral("sub"), sub);
                const QJsonObject stages = ask("/rest/tarnOpportunity/getOptntyAnalysis", account.token, param);
                SCOPED_TRACE(QJsonDocument(param).toJson(QJsonDocument::Compact).toStdString() + ' '
                             + QJsonDocument(stages).toJson(QJsonDocument::Compact).toStdString());
                int sum = 0;
                int deals = 0;
                for (const QJsonValue& entry : stages.value(QStringLiteral("list")).toArray()) {
                    const QString per = entry.toObject().value(QStringLiteral("per")).toString();
                    ASSERT_TRUE(per.endsWith(QLatin1Char('%')));
                    sum += per.chopped(1).toInt();
                    param.insert(QStringLiteral("stage"), entry.toObject().value(QStringLiteral("stage")));
                    deals += ask("/rest/tarnOpportunity/getOptntyAnalysisExpand", account.token, param).value(QStringLiteral("totalCount")).toInt();
                }
                EXPECT_EQ(sum, deals > 0 ? 100 : 0);
                counted += deals > 0;
            }
        }
    }
    EXPECT_GT(counted, 0);
}

// The stalled deal saved under a new name shows that name in its detail
// screen's header, stalled still, also after a restart of the service.
TEST_F(DemoFactsAgree, TheStalledDealShowsTheNameItWasSavedUnder)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    QString token = signIn();
    ASSERT_EQ(stalledDealName(token), QStringLiteral("华信建材设备更新项目"));
    const QJsonObject deal = ask("/rest/tarnOpportunity/get", token, {{"ID", "op122"}});
    QJsonObject saved{{"ID", "op122"}, {"Name", "华信建材设备更新二期"}, {"AccountID", "cu02"}};
    for (const char* field : {"AmountPlan", "Amount", "DiscoverDate", "ExpectedCloseDate", "Source", "IsImportant", "OwnerID"})
        saved.insert(QLatin1String(field), deal.value(QLatin1String(field)));
    const RawAnswer answer = crm("/rest/tarnOpportunity/save", token, {{"data", saved}});
    ASSERT_EQ(answer.code(), 0) << answer.body.constData();
    EXPECT_EQ(stalledDealName(token), QStringLiteral("华信建材设备更新二期"));
    service.stop();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    EXPECT_EQ(stalledDealName(token), QStringLiteral("华信建材设备更新二期"));
}

// Each account's own check-ins ("我的轨迹") are those its colleague page
// lists to those above it, from the start and after a new check-in at a
// customer of its own; the salesperson is refused her manager's.
TEST_F(DemoFactsAgree, AnAccountsCheckInsAreTheSameOnItsColleaguePage)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QString second = signIn(kSecondPhone);
    const struct {
        QString token;
        QString user;
        QString customer; // one of the account's own
    } accounts[] = {{token, QStringLiteral("501"), QStringLiteral("cu01")}, {second, QStringLiteral("503"), QStringLiteral("cu03")}};
    EXPECT_EQ(crm("/rest/tarnUser/getTrace", second, {{"user", "501"}, {"page", "1"}}).code(), 50000);
    for (const auto& account : accounts) {
        SCOPED_TRACE(account.user.toStdString());
        const QStringList own = checkInLines(account.token, QString());
        EXPECT_FALSE(own.isEmpty());
        EXPECT_EQ(checkIns(token, account.user), own.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(checkIns(account.token, account.user), own.join(QLatin1Char('\n')).toStdString());
        const RawAnswer signedIn = crm("/rest/tarnAccount/sign", account.token,
                                       {{"Lat", "39.98"}, {"Lng", "116.31"}, {"AddrName", "中关村广场"}, {"Address", "北京市海淀区中关村大街15号"},
                                        {"ID", account.customer}});
        ASSERT_EQ(signedIn.code(), 0) << signedIn.body.constData();
        EXPECT_EQ(checkInLines(account.token, QString()).size(), own.size() + 1);
        EXPECT_EQ(checkIns(token, account.user), checkIns(account.token, QString()));
    }
}

} // namespace
