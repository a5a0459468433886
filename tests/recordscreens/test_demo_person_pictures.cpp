// The demo service names every person of a record as the feed names its
// authors: with the picture of that person, the same address wherever they
// appear (author, liker, commenter, the one answered), and a briefing just
// published with its author's picture as on their other cards.
#include "CrmModel.h"
#include "DemoServiceTest.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The people of `record`: its author, its likers, and its commenters with
// those they answer.
QList<QJsonObject> peopleOf(const QJsonObject& record)
{
    QList<QJsonObject> people{record.value(QStringLiteral("OwnerID")).toObject()};
    for (const QJsonValue& like : record.value(QStringLiteral("Like")).toArray())
        people.append(like.toObject());
    for (const QJsonValue& comment : record.value(QStringLiteral("Comment")).toArray()) {
        people.append(comment.toObject().value(QStringLiteral("OwnerID")).toObject());
        if (comment.toObject().contains(QStringLiteral("ToUser")))
            people.append(comment.toObject().value(QStringLiteral("ToUser")).toObject());
    }
    return people;
}

class DemoPersonPictures : public DemoService {
protected:
    // Every person of `records` has a picture, and one person has one
    // picture: the first seen for their ID (kept in `pictures`).
    static void expectOnePicturePerPerson(const QJsonArray& records,
                                          QHash<QString, QString>& pictures, int& people)
    {
        for (const QJsonValue& value : records)
            for (const QJsonObject& person : peopleOf(value.toObject())) {
                const QString id = person.value(QStringLiteral("ID")).toString();
                const QString picture = person.value(QStringLiteral("Avatar")).toString();
                SCOPED_TRACE(person.value(QStringLiteral("Name")).toString().toStdString());
                EXPECT_FALSE(picture.isEmpty());
                if (!pictures.contains(id))
                    pictures.insert(id, picture);
                EXPECT_EQ(picture, pictures.value(id));
                ++people;
            }
    }
};

TEST_F(DemoPersonPictures, EveryPersonOfTheFeedAndTheDetailCarriesTheirOnePicture)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    QHash<QString, QString> pictures;
    int people = 0;
    // The home feed's authors first: the pictures the feed shows.
    const QJsonArray feed = crmData(crm("/rest/tarnFrontPage/summary", token, {{"type", "1"}}))
                                .toObject()
                                .value("records")
                                .toObject()
                                .value("list")
                                .toArray();
    ASSERT_FALSE(feed.isEmpty());
    for (const QJsonValue& record : feed) {
        const QJsonObject owner = record.toObject().value("OwnerID").toObject();
        pictures.insert(owner.value("ID").toString(), owner.value("Avatar").toString());
    }
    expectOnePicturePerPerson(feed, pictures, people);
    const QJsonArray next = crmData(crm("/rest/tarnRecord/getList", token,
                                        {{"type", "1"}, {"page", "2"}, {"timestamp", "demo"}}))
                                .toObject()
                                .value("list")
                                .toArray();
    expectOnePicturePerPerson(next, pictures, people);
    // The customer's, its deal's and its contact's records (the detail screens).
    for (const auto& [path, id] : {std::pair{"/rest/tarnAccount/summary", "cu02"},
                                   std::pair{"/rest/tarnOpportunity/summary", "op002"},
                                   std::pair{"/rest/tarnContact/summary", "ct002"}}) {
        SCOPED_TRACE(path);
        const QJsonArray records = crmData(crm(path, token, {{"ID", id}, {"type", "1"}}))
                                       .toObject()
                                       .value("records")
                                       .toObject()
                                       .value("list")
                                       .toArray();
        ASSERT_FALSE(records.isEmpty());
        expectOnePicturePerPerson(records, pictures, people);
    }
    // Likers and commenters were among them, not only authors.
    EXPECT_GT(people, int(feed.size() + next.size()) * 2);

    // A briefing the account publishes names it with its picture.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QJsonObject saved =
        crmData(crm(CrmModel::kBriefingSavePath, token,
                    {{"data", QJsonObject{{"TimeType", "day"},
                                          {"TimePeriod", today},
                                          {"Intro", QStringLiteral("今天的总结")},
                                          {"WorkPlan", QStringLiteral("明天的计划")},
                                          {"ScopeUser", QJsonArray{"502"}}}}}))
            .toObject();
    const QString briefing = saved.value("ID").toString();
    ASSERT_FALSE(briefing.isEmpty());
    const QJsonArray mine =
        crmData(crm(CrmModel::kBriefingListPath, token,
                    {{"option",
                      QJsonObject{{"TimeType", "day"}, {"TimePeriod", today}, {"Type", "1"}}}}))
            .toObject()
            .value("list")
            .toArray();
    bool listed = false;
    for (const QJsonValue& card : mine) {
        if (card.toObject().value("ID").toString() != briefing)
            continue;
        listed = true;
        const QJsonObject owner = card.toObject().value("OwnerID").toObject();
        ASSERT_TRUE(pictures.contains(owner.value("ID").toString()));
        EXPECT_EQ(owner.value("Avatar").toString(), pictures.value(owner.value("ID").toString()));
    }
    EXPECT_TRUE(listed);
}

} // namespace
