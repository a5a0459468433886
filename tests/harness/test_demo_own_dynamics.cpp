// The dynamics of crm-demo-service are made from the company's own acts: a
// person's own dynamics ("我的动态") hold what that person did, an object's
// detail timeline what was done on that object, each by the person who did
// it; and a customer saved under a new name shows so in the home feed, whose
// likes and comments stay, after a restart too.
#include "DemoServiceTest.h"
#include "DriveRunner.h"

#include <QJsonArray>
#include <QSet>
#include <gtest/gtest.h>

// Named: the unity build puts this file beside others of the same helpers.
namespace demo_own_dynamics {

const QString kSecondPhone = QStringLiteral("13800000002");

QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

QJsonArray partsOf(const QJsonValue& dynamic) { return dynamic.toObject().value(QStringLiteral("Detail")).toArray(); }

// The person a dynamic tells of: its part of type "99".
QString actorOf(const QJsonValue& dynamic)
{
    for (const QJsonValue& part : partsOf(dynamic))
        if (textOf(part.toObject(), "ObjType") == QLatin1String("99"))
            return textOf(part.toObject(), "ID");
    return {};
}

// A dynamic as the client's row shows it: each part's name and words.
QString shownText(const QJsonValue& dynamic)
{
    QString text;
    for (const QJsonValue& part : partsOf(dynamic))
        text += textOf(part.toObject(), "Name") + textOf(part.toObject(), "Content");
    return text;
}

class DemoOwnDynamics : public DemoService {
protected:
    using DemoService::ask;
    // A person's own dynamics (`user` "" for the signed-in one's) or an
    // object's ("1" customer, "4" deal, "2" contact), whole.
    QJsonArray dynamics(const QString& token, const QString& objType, const QString& id) const
    {
        QJsonObject param{{"page", "1"}, {"rowsPerPage", "1000"}};
        if (objType.isEmpty()) {
            param.insert(QStringLiteral("type"), QStringLiteral("2"));
            if (!id.isEmpty())
                param.insert(QStringLiteral("user"), id);
        } else {
            param.insert(QStringLiteral("type"), QStringLiteral("3"));
            param.insert(QStringLiteral("objType"), objType);
            param.insert(QStringLiteral("ID"), id);
        }
        return ask("/rest/tarnDynamic/getList", token, param).value(QStringLiteral("list")).toArray();
    }
    // The colleagues by ID, with their names.
    QHash<QString, QString> colleagues(const QString& token) const
    {
        QHash<QString, QString> names;
        for (const QJsonValue& row : ask("/rest/tarnUser/getAll", token).value(QStringLiteral("list")).toArray())
            names.insert(textOf(row.toObject(), "ID"), textOf(row.toObject(), "Name"));
        return names;
    }
    // The name the service gives an object of `objType` now.
    QString nameOf(const QString& token, const QString& objType, const QString& id) const
    {
        const char* path = objType == QLatin1String("4") ? "/rest/tarnOpportunity/get"
                           : objType == QLatin1String("2") ? "/rest/tarnContact/get"
                                                            : "/rest/tarnAccount/get";
        return textOf(ask(path, token, {{"ID", id}}), "Name");
    }
    QJsonArray homeDynamics(const QString& token) const
    {
        return homeDynamicsPaged(token);
    }
    QJsonArray homeRecords(const QString& token) const
    {
        return ask("/rest/tarnFrontPage/summary", token, {{"type", "1"}}).value(QStringLiteral("records")).toObject().value(QStringLiteral("list")).toArray();
    }
};

// Each demo account's own dynamics are her own acts, and the two differ;
// so are those of every colleague whose page shows them.
TEST_F(DemoOwnDynamics, EachPersonsOwnDynamicsAreTheirActsOnly)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString first = signIn();
    const QString second = signIn(kSecondPhone);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const struct {
        QString token;
        const char* member;
    } accounts[] = {{first, "501"}, {second, "503"}};
    QList<QStringList> shown;
    for (const auto& account : accounts) {
        SCOPED_TRACE(account.member);
        const QJsonArray own = dynamics(account.token, QString(), QString());
        EXPECT_FALSE(own.isEmpty());
        QStringList texts;
        for (const QJsonValue& dynamic : own) {
            EXPECT_EQ(actorOf(dynamic), QLatin1String(account.member)) << qPrintable(shownText(dynamic));
            texts.append(shownText(dynamic));
        }
        shown.append(texts);
    }
    EXPECT_NE(shown.at(0), shown.at(1));
    // A colleague's page asks by the colleague's ID.
    const QHash<QString, QString> people = colleagues(first);
    int withActs = 0;
    for (auto it = people.cbegin(); it != people.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QJsonArray theirs = dynamics(first, QString(), it.key());
        withActs += !theirs.isEmpty();
        for (const QJsonValue& dynamic : theirs) {
            EXPECT_EQ(actorOf(dynamic), it.key()) << qPrintable(shownText(dynamic));
            EXPECT_TRUE(shownText(dynamic).startsWith(it.value())) << qPrintable(shownText(dynamic));
        }
    }
    EXPECT_GT(withActs, 2);
}

// Every dynamic on an object's detail timeline names that object by its
// name, or a record written on it; its person is a colleague; and the deal's
// creation names the deal's owner.
TEST_F(DemoOwnDynamics, AnObjectsTimelineHoldsTheActsOnIt)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QHash<QString, QString> people = colleagues(token);
    const struct {
        const char* objType;
        const char* id;
    } objects[] = {{"1", "cu02"}, {"2", "ct002"}, {"4", "op002"}, {"4", "op122"}, {"1", "cu01"}, {"4", "op001"}};
    for (const auto& object : objects) {
        SCOPED_TRACE(object.id);
        const QString id = QLatin1String(object.id);
        const QString name = nameOf(token, QLatin1String(object.objType), id);
        ASSERT_FALSE(name.isEmpty());
        const QJsonArray timeline = dynamics(token, QLatin1String(object.objType), id);
        EXPECT_FALSE(timeline.isEmpty());
        for (const QJsonValue& dynamic : timeline) {
            SCOPED_TRACE(shownText(dynamic).toStdString());
            EXPECT_TRUE(people.contains(actorOf(dynamic)));
            bool names = false;
            for (const QJsonValue& value : partsOf(dynamic)) {
                const QJsonObject part = value.toObject();
                if (textOf(part, "ObjType") == QLatin1String("37")) {
                    const QJsonObject record = ask("/rest/tarnRecord/get", token, {{"ID", textOf(part, "ID")}});
                    names = names || textOf(record.value(QStringLiteral("From")).toObject(), "ObjID") == id;
                } else if (textOf(part, "ObjType") != QLatin1String("99") && textOf(part, "ID") == id) {
                    EXPECT_EQ(textOf(part, "Name"), name);
                    names = true;
                }
            }
            EXPECT_TRUE(names);
        }
    }
    // The deal's creation is its owner's.
    const QJsonObject deal = ask("/rest/tarnOpportunity/get", token, {{"ID", "op002"}});
    const QString owner = textOf(deal.value(QStringLiteral("OwnerID")).toObject(), "ID");
    ASSERT_FALSE(owner.isEmpty());
    QStringList made;
    for (const QJsonValue& dynamic : dynamics(token, QStringLiteral("4"), QStringLiteral("op002")))
        if (shownText(dynamic).contains(QStringLiteral("新建了生意")))
            made.append(shownText(dynamic));
    EXPECT_EQ(made, QStringList{people.value(owner) + QStringLiteral(" 新建了生意 ") + textOf(deal, "Name")});
}

// A customer the home dynamics name, saved under a new name: the home feed
// shows the new name, and a like and a comment made before on the feed stay;
// after a restart of the service too.
TEST_F(DemoOwnDynamics, ARenamedCustomerShowsInTheHomeFeedWhichKeepsItsLikesAndComments)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    QString customer;
    for (const QJsonValue& dynamic : homeDynamics(token))
        for (const QJsonValue& part : partsOf(dynamic))
            if (textOf(part.toObject(), "ObjType") == QLatin1String("1") && customer.isEmpty())
                customer = textOf(part.toObject(), "ID");
    ASSERT_FALSE(customer.isEmpty());
    const QJsonArray records = homeRecords(token);
    ASSERT_FALSE(records.isEmpty());
    const QString liked = textOf(records.first().toObject(), "ID");
    ASSERT_EQ(crm("/rest/tarnRecord/saveLike", token, {{"ID", liked}}).code(), 0);
    ASSERT_EQ(crm("/rest/tarnRecord/saveComment", token, {{"ID", liked}, {"content", "改名之前的评论"}}).code(), 0);
    // Saved as its form saves it, under a new name.
    QJsonObject data = ask("/rest/tarnAccount/get", token, {{"ID", customer}});
    const QString renamed = textOf(data, "Name") + QStringLiteral("（新）");
    data.insert(QStringLiteral("Name"), renamed);
    data.insert(QStringLiteral("OwnerID"), textOf(data.value(QStringLiteral("OwnerID")).toObject(), "ID"));
    QJsonArray participants;
    for (const QJsonValue& person : data.value(QStringLiteral("RelUsers")).toArray())
        participants.append(textOf(person.toObject(), "ID"));
    data.insert(QStringLiteral("RelUsers"), participants);
    ASSERT_EQ(crm("/rest/tarnAccount/save", token, {{"data", data}}).code(), 0);

    const auto check = [&](const QString& signedIn) {
        int named = 0;
        for (const QJsonValue& dynamic : homeDynamics(signedIn))
            for (const QJsonValue& part : partsOf(dynamic))
                if (textOf(part.toObject(), "ID") == customer && textOf(part.toObject(), "ObjType") != QLatin1String("99")) {
                    EXPECT_EQ(textOf(part.toObject(), "Name"), renamed);
                    ++named;
                }
        EXPECT_GT(named, 0);
        QJsonObject record;
        for (const QJsonValue& value : homeRecords(signedIn))
            if (textOf(value.toObject(), "ID") == liked)
                record = value.toObject();
        ASSERT_FALSE(record.isEmpty());
        EXPECT_EQ(textOf(record, "IsFavour"), QStringLiteral("1"));
        QStringList likers;
        for (const QJsonValue& like : record.value(QStringLiteral("Like")).toArray())
            likers.append(textOf(like.toObject(), "ID"));
        EXPECT_TRUE(likers.contains(QStringLiteral("501"))) << qPrintable(likers.join(u','));
        QStringList comments;
        for (const QJsonValue& comment : record.value(QStringLiteral("Comment")).toArray())
            comments.append(textOf(comment.toObject(), "Content"));
        EXPECT_TRUE(comments.contains(QStringLiteral("改名之前的评论"))) << qPrintable(comments.join(u'|'));
        // The customer's own timeline names it so too.
        for (const QJsonValue& dynamic : dynamics(signedIn, QStringLiteral("1"), customer))
            for (const QJsonValue& part : partsOf(dynamic))
                if (textOf(part.toObject(), "ID") == customer && textOf(part.toObject(), "ObjType") != QLatin1String("99")) {
                    EXPECT_EQ(textOf(part.toObject(), "Name"), renamed);
                }
    };
    {
        SCOPED_TRACE("before the restart");
        check(token);
    }
    service.stop();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    SCOPED_TRACE("after the restart");
    check(signIn());
}

// The second account opens 我的动态 on the 我 tab: her own acts show, the
// newest first.
TEST_F(DemoOwnDynamics, TheSecondAccountSeesHerOwnDynamics)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QJsonArray own = dynamics(signIn(kSecondPhone), QString(), QString());
    ASSERT_FALSE(own.isEmpty());
    DriveRunner runner(service.settings());
    runner.onAsk(QStringLiteral("dynamic"), [&](const QString& which) -> QString {
        return which == QLatin1String("newest") ? shownText(own.first()) : QString();
    });
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_own_dynamics")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

} // namespace demo_own_dynamics
