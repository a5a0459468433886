// What a user of crm-demo-service does becomes a dynamic at once wherever
// one is shown: on the object's 动态, in the writer's 我的动态, on the home's
// 动态 of the writer and of the people above her, and in the briefing's
// count of the day; not on the home of someone who may not see it; the same
// after a restart. And each account's home tells its own acts.
#include "DemoServiceTest.h"
#include "DriveRunner.h"

#include <QDate>
#include <QJsonArray>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

// Named: the unity build puts this file beside others of the same helpers.
namespace demo_acts {

const QString kSecondPhone = QStringLiteral("13800000002");

QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

QJsonArray partsOf(const QJsonValue& dynamic) { return dynamic.toObject().value(QStringLiteral("Detail")).toArray(); }

// A dynamic as the client's row shows it: each part's name and words.
QString shownText(const QJsonValue& dynamic)
{
    QString text;
    for (const QJsonValue& part : partsOf(dynamic))
        text += textOf(part.toObject(), "Name") + textOf(part.toObject(), "Content");
    return text;
}

// The IDs a dynamic's parts name.
QStringList namedIds(const QJsonValue& dynamic)
{
    QStringList ids;
    for (const QJsonValue& part : partsOf(dynamic))
        ids.append(textOf(part.toObject(), "ID"));
    return ids;
}

// The dynamic a write is to make: its text and an ID it names (the object,
// or the record for an act on a record), on the object of `objType` / `objId`.
struct Expected {
    QString text;
    QString id;
    QString objType;
    QString objId;
};

class DemoActs : public DemoService {
protected:
    using DemoService::ask;
    QJsonArray listOf(const QByteArray& path, const QString& token, const QJsonObject& param) const
    {
        return ask(path, token, param).value(QStringLiteral("list")).toArray();
    }
    QJsonArray objectDynamics(const QString& token, const QString& objType, const QString& id) const
    {
        return listOf("/rest/tarnDynamic/getList", token,
                      {{"type", "3"}, {"objType", objType}, {"ID", id}, {"page", "1"}, {"rowsPerPage", "1000"}});
    }
    QJsonArray ownDynamics(const QString& token) const
    {
        return listOf("/rest/tarnDynamic/getList", token, {{"type", "2"}, {"page", "1"}, {"rowsPerPage", "1000"}});
    }
    QJsonArray homeDynamics(const QString& token) const { return homeDynamicsPaged(token); }
    // The briefing's 动态 figure of today for the token's user.
    int trendsToday(const QString& token) const
    {
        const QJsonObject option{{"TimeType", "day"}, {"TimePeriod", QDate::currentDate().toString(Qt::ISODate)}};
        return ask("/rest/tarnBriefing/getMyBriefing", token, {{"objID", ""}, {"option", option}}).value(QStringLiteral("TrendsNum")).toVariant().toInt();
    }
    static int count(const QJsonArray& dynamics, const Expected& expected)
    {
        int found = 0;
        for (const QJsonValue& dynamic : dynamics)
            found += shownText(dynamic) == expected.text && namedIds(dynamic).contains(expected.id);
        return found;
    }
    // The open deals the token's user owns (its own list), and the customers.
    QStringList openDeals(const QString& token) const
    {
        QStringList ids;
        for (const QJsonValue& row : listOf("/rest/tarnOpportunity/getList", token, {{"scope", "1"}, {"rowsPerPage", "-1"}})) {
            const QString id = textOf(row.toObject(), "ID");
            const QString stage = textOf(row.toObject(), "Stage");
            const QJsonObject head = ask("/rest/tarnOpportunity/summary", token, {{"ID", id}, {"type", "1"}});
            if (stage >= QLatin1String("1") && stage <= QLatin1String("3") && textOf(head.value(QStringLiteral("obj")).toObject(), "Status") == QLatin1String("1"))
                ids.append(id);
        }
        return ids;
    }
    QStringList ownCustomers(const QString& token) const
    {
        QStringList ids;
        for (const QJsonValue& row : listOf("/rest/tarnAccount/getList", token, {{"scope", "1"}, {"rowsPerPage", "-1"}}))
            ids.append(textOf(row.toObject(), "ID"));
        return ids;
    }
    QString dealName(const QString& token, const QString& id) const { return textOf(ask("/rest/tarnOpportunity/get", token, {{"ID", id}}), "Name"); }

    // Each kind of write the client makes, by the user of `token` (named
    // `name`, member `member`) on her own objects: the dynamic it is to make.
    struct Write {
        const char* kind;
        QString objType; // the object it is made on, when it is there before ("" a new one)
        QString objId;
        std::function<Expected()> make;
    };
    QList<Write> writes(const QString& token, const QString& name, const QString& member)
    {
        const QStringList deals = openDeals(token);
        const QStringList customers = ownCustomers(token);
        EXPECT_GE(deals.size(), 5);
        EXPECT_FALSE(customers.isEmpty());
        if (deals.size() < 5 || customers.isEmpty())
            return {};
        const auto onDeal = [this, token, name](const QString& deal, const QString& words, const QString& tail = {}) {
            return Expected{name + words + dealName(token, deal) + tail, deal, QStringLiteral("4"), deal};
        };
        auto written = std::make_shared<QString>(); // the record the first write makes
        const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
        return {
            {"record written", "4", deals.at(0), [=, this] {
                 EXPECT_EQ(crm("/rest/tarnRecord/save", token,
                               {{"ID", deals.at(0)}, {"objType", "4"}, {"data", QJsonObject{{"Content", "拜访了客户 " + stamp}, {"Type", "1"}}}})
                               .code(), 0);
                 const QJsonArray records = listOf("/rest/tarnRecord/getList", token,
                                                   {{"objType", "4"}, {"ID", deals.at(0)}, {"page", "1"}, {"rowsPerPage", "5"}});
                 *written = records.isEmpty() ? QString() : textOf(records.first().toObject(), "ID");
                 EXPECT_EQ(textOf(records.first().toObject(), "Content"), "拜访了客户 " + stamp);
                 return Expected{name + QStringLiteral(" 写了 一条记录"), *written, QStringLiteral("4"), deals.at(0)};
             }},
            {"comment", "4", deals.at(0), [=, this] {
                 EXPECT_EQ(crm("/rest/tarnRecord/saveComment", token, {{"ID", *written}, {"content", "好的"}}).code(), 0);
                 return Expected{name + QStringLiteral(" 评论了 一条记录"), *written, QStringLiteral("4"), deals.at(0)};
             }},
            {"stage moved", "4", deals.at(1), [=, this] {
                 EXPECT_EQ(crm("/rest/tarnOpportunity/modifyStage", token, {{"ID", deals.at(1)}, {"stage", "4"}}).code(), 0);
                 return onDeal(deals.at(1), QStringLiteral(" 把生意 "), QStringLiteral(" 推进到了商务谈判阶段"));
             }},
            {"deal won", "4", deals.at(2), [=, this] {
                 EXPECT_EQ(crm("/rest/tarnOpportunity/modifyStage", token, {{"ID", deals.at(2)}, {"stage", "5"}}).code(), 0);
                 return onDeal(deals.at(2), QStringLiteral(" 赢单了生意 "));
             }},
            {"deal lost", "4", deals.at(3), [=, this] {
                 EXPECT_EQ(crm("/rest/tarnOpportunity/modifyStage", token, {{"ID", deals.at(3)}, {"stage", "6"}}).code(), 0);
                 return onDeal(deals.at(3), QStringLiteral(" 输单了生意 "));
             }},
            {"deal voided", "4", deals.at(4), [=, this] {
                 EXPECT_EQ(crm("/rest/tarnOpportunity/disable", token, {{"ID", deals.at(4)}}).code(), 0);
                 return onDeal(deals.at(4), QStringLiteral(" 作废了生意 "));
             }},
            {"payment recorded", "4", deals.at(0), [=, this] {
                 const QJsonObject data{{"Amount", "1000"}, {"PaymentTime", QDate::currentDate().toString(Qt::ISODate)},
                                        {"Type", "1"}, {"OwnerID", member}};
                 EXPECT_EQ(crm("/rest/tarnPayment/save", token, {{"opportunityID", deals.at(0)}, {"data", data}}).code(), 0);
                 return onDeal(deals.at(0), QStringLiteral(" 为生意 "), QStringLiteral(" 登记了一笔回款"));
             }},
            {"customer created", {}, {}, [=, this] {
                 const QString customer = QStringLiteral("新客户") + stamp;
                 const QJsonObject saved = ask("/rest/tarnAccount/save", token, {{"data", QJsonObject{{"Name", customer}, {"OwnerID", member}}}});
                 return Expected{name + QStringLiteral(" 新建了客户 ") + customer, textOf(saved, "ID"), QStringLiteral("1"), textOf(saved, "ID")};
             }},
            {"contact created", {}, {}, [=, this] {
                 const QString contact = QStringLiteral("新联系人") + stamp;
                 const QJsonObject saved = ask("/rest/tarnContact/save", token,
                                               {{"data", QJsonObject{{"Name", contact}, {"AccountID", customers.first()}, {"OwnerID", member}}}});
                 return Expected{name + QStringLiteral(" 新建了联系人 ") + contact, textOf(saved, "ID"), QStringLiteral("2"), textOf(saved, "ID")};
             }},
        };
    }

    // Every list a dynamic shows in: the object's, the writer's own, the
    // homes of both accounts; and the writer's figure.
    struct Lists {
        QJsonArray onObject, own, writersHome, othersHome;
        int trends = 0;
    };
    Lists lists(const QString& objType, const QString& objId, const QString& writer, const QString& other) const
    {
        return {objId.isEmpty() ? QJsonArray() : objectDynamics(writer, objType, objId), ownDynamics(writer),
                homeDynamics(writer), homeDynamics(other), trendsToday(writer)};
    }
    // How many of the expected dynamic each list holds, and the figure.
    static QList<int> counts(const Lists& l, const Expected& e)
    {
        return {count(l.onObject, e), count(l.own, e), count(l.writersHome, e), count(l.othersHome, e), l.trends};
    }

    // Makes each write of `writer` and checks that it adds its dynamic to
    // every list at once; `otherSees` whether the other account's home is
    // to show it (she is above the writer) or not (it is none of hers). The
    // dynamics expected, and what each list showed of them.
    QList<std::pair<Expected, QList<int>>> writeAndCheck(const QString& writer, const QString& name, const QString& member,
                                                         const QString& other, bool otherSees)
    {
        QList<std::pair<Expected, QList<int>>> made;
        for (const Write& write : writes(writer, name, member)) {
            SCOPED_TRACE(write.kind);
            const Lists before = lists(write.objType, write.objId, writer, other);
            const Expected e = write.make();
            SCOPED_TRACE(e.text.toStdString());
            EXPECT_FALSE(e.id.isEmpty());
            const QList<int> was = counts(before, e);
            const QList<int> now = counts(lists(e.objType, e.objId, writer, other), e);
            const QList<int> added{now[0] - was[0], now[1] - was[1], now[2] - was[2], now[3] - was[3], now[4] - was[4]};
            // The object's, her own, her home, the other home, her figure.
            EXPECT_EQ(added, (QList<int>{1, 1, 1, otherSees ? 1 : 0, 1}));
            made.append({e, now.mid(0, 4)});
        }
        return made;
    }
};

// 王芳's writes on her objects show for her and for 林晓, her manager; 林晓's
// on her own do not reach 王芳's home; after a restart every list shows the same.
TEST_F(DemoActs, EveryWriteShowsAtOnceInEveryDynamicsListOfThoseWhoMaySeeIt)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    QString manager = signIn();
    QString second = signIn(kSecondPhone);
    ASSERT_FALSE(manager.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    QList<std::pair<Expected, QList<int>>> made;
    {
        SCOPED_TRACE("王芳 writes");
        made += writeAndCheck(second, QStringLiteral("王芳"), QStringLiteral("503"), manager, true);
    }
    const qsizetype hers = made.size();
    {
        SCOPED_TRACE("林晓 writes");
        made += writeAndCheck(manager, QStringLiteral("林晓"), QStringLiteral("501"), second, false);
    }
    ASSERT_EQ(made.size(), 18);
    const int figures[] = {trendsToday(second), trendsToday(manager)};

    service.stop();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    manager = signIn();
    second = signIn(kSecondPhone);
    for (qsizetype i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(("after the restart: " + made.at(i).first.text).toStdString());
        const bool byHer = i < hers;
        const Expected& e = made.at(i).first;
        EXPECT_EQ(counts(lists(e.objType, e.objId, byHer ? second : manager, byHer ? manager : second), e).mid(0, 4), made.at(i).second);
    }
    EXPECT_EQ(trendsToday(second), figures[0]);
    EXPECT_EQ(trendsToday(manager), figures[1]);
}

// Each account's home tells its own acts: 王芳's shows every stage move of
// hers and none of 林晓's check-ins, which 林晓's own home shows.
TEST_F(DemoActs, EachHomeTellsTheAskersOwnActs)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString manager = signIn();
    const QString second = signIn(kSecondPhone);
    const QJsonArray herHome = homeDynamics(second);
    const QJsonArray managersHome = homeDynamics(manager);
    QStringList herHomeTexts, managersHomeTexts;
    for (const QJsonValue& row : herHome)
        herHomeTexts.append(shownText(row));
    for (const QJsonValue& row : managersHome)
        managersHomeTexts.append(shownText(row));
    EXPECT_NE(herHomeTexts, managersHomeTexts);
    int moves = 0;
    for (const QJsonValue& row : ownDynamics(second))
        if (shownText(row).contains(QStringLiteral("推进到了"))) {
            ++moves;
            EXPECT_TRUE(herHomeTexts.contains(shownText(row))) << qPrintable(shownText(row));
        }
    EXPECT_GT(moves, 0);
    const auto checkIns = [](const QJsonArray& rows) {
        QStringList found;
        for (const QJsonValue& row : rows)
            if (row.toObject().value(QStringLiteral("Ico")).toString() == QLatin1String("43") && shownText(row).startsWith(QStringLiteral("林晓")))
                found.append(shownText(row));
        return found;
    };
    EXPECT_FALSE(checkIns(managersHome).isEmpty());
    EXPECT_EQ(checkIns(herHome), QStringList()) << qPrintable(checkIns(herHome).join(u'|'));
}

// The demo account makes a deal today and wins it: she finds it on her
// home's 动态, in 我的动态 and on the deal's own 动态.
TEST_F(DemoActs, ADealWonTodayShowsOnEveryDynamicsScreen)
{
    for (const QDateTime& laidDown : laidDownMomentsOfToday()) {
        SCOPED_TRACE(laidDown.toString(Qt::ISODate).toStdString());
        ASSERT_TRUE(restartLaidDownAt(laidDown)) << qPrintable(service.errors());
        const QString token = signIn();
        const QStringList customers = ownCustomers(token);
        ASSERT_FALSE(customers.isEmpty());
        // A short name, shown whole on the deal list's row.
        const QString name = QStringLiteral("年终续约");
        const QJsonObject data{{"Name", name}, {"AccountID", customers.first()}, {"OwnerID", "501"},
                               {"DiscoverDate", laidDown.date().toString(Qt::ISODate)}, {"AmountPlan", "50000"}};
        const QString deal = textOf(ask("/rest/tarnOpportunity/save", token, {{"data", data}}), "ID");
        ASSERT_FALSE(deal.isEmpty());
        ASSERT_EQ(crm("/rest/tarnOpportunity/modifyStage", token, {{"ID", deal}, {"stage", "5"}}).code(), 0);
        DriveRunner runner(service.settings());
        runner.onAsk(QStringLiteral("dynamic"), [&](const QString&) { return QStringLiteral("林晓 赢单了生意 ") + name; });
        const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_won_dynamics")));
        ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    }
}

// A deal closes on the day it is won, whichever way: moved to the won
// stage on its detail, or saved won through its form (which sends the day).
// Its detail shows that 成交日期 and the day's briefing counts it among the
// day's won deals, though it was found weeks before.
TEST_F(DemoActs, ADealWonEitherWayClosesOnItsDay)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(10, 20));
    ASSERT_TRUE(startAt(now)) << qPrintable(service.errors());
    const QString token = signIn();
    const QStringList customers = ownCustomers(token);
    ASSERT_FALSE(customers.isEmpty());
    const QString day = now.date().toString(Qt::ISODate);
    const auto wonThatDay = [&] {
        const QJsonObject option{{"TimeType", "day"}, {"TimePeriod", day}};
        return ask("/rest/tarnBriefing/getMyBriefing", token, {{"objID", ""}, {"option", option}})
            .value(QStringLiteral("OpportunityWin")).toVariant().toInt();
    };
    const struct {
        const char* way;
        std::function<int(const QString&)> win;
    } ways[] = {
        {"stage moved", [&](const QString& id) { return crm("/rest/tarnOpportunity/modifyStage", token, {{"ID", id}, {"stage", "5"}}).code(); }},
        {"form saved", [&](const QString& id) {
             const QJsonObject data{{"ID", id}, {"Stage", "5"}, {"EndDate", day}, {"Amount", "30000"}};
             return crm("/rest/tarnOpportunity/save", token, {{"data", data}}).code();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        const QJsonObject data{{"Name", QStringLiteral("春季扩容")}, {"AccountID", customers.first()}, {"OwnerID", "501"},
                               {"DiscoverDate", now.date().addDays(-40).toString(Qt::ISODate)}, {"AmountPlan", "30000"}};
        const QString deal = textOf(ask("/rest/tarnOpportunity/save", token, {{"data", data}}), "ID");
        ASSERT_FALSE(deal.isEmpty());
        const int before = wonThatDay();
        ASSERT_EQ(way.win(deal), 0);
        const QJsonObject shown = ask("/rest/tarnOpportunity/get", token, {{"ID", deal}});
        EXPECT_EQ(textOf(shown, "Stage"), QStringLiteral("5"));
        EXPECT_EQ(textOf(shown, "EndDate").left(10), day);
        EXPECT_EQ(wonThatDay(), before + 1);
    }
}

} // namespace demo_acts
