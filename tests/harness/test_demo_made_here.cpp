// What is made through crm-demo-service shows where a user looks for it: a
// newcomer's acts carry his name on every 动态, and a contact made on a
// deal's 联系人 screen is among that deal's contacts.
#include "DemoServiceTest.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

// Named: the unity build puts this file beside others of the same helpers.
namespace demo_made_here {

// Gives a field's text whether the reply holds it as a number or a string, so 501 and "501" both
// come back as "501". A missing key gives an empty string, which is what the tests' isEmpty()
// checks rely on to catch a save that returned no ID.
QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// The fixture adds a user whose whole history the test itself has made: newcomer() registers him
// through the service's own requests, so the rows the test then reads come from his acts.
class DemoMadeHere : public DemoService {
protected:
    using DemoService::ask;
    // Registers 赵新 in a company of his own, 新星贸易, and signs him in: his token.
    QString newcomer()
    {
        const QString fromType = AppConfig::shared().clientType();
        // The same number runs through all four requests: the code is sent to it, checked against
        // it, the company is registered under it, and the login uses it.
        const QString phone = QStringLiteral("13900000031");
        const QString password = QStringLiteral("Newcomer-77");
        // EXPECT_ and not ASSERT_ here: a fatal assertion returns without a value, which does not
        // compile in a function returning QString. A failed step therefore runs on to the login,
        // and the caller asserts that the token is not empty.
        EXPECT_EQ(service
                      .send("POST", "/rest/RQUser/requestVerifyCode",
                            form({{"phone", phone},
                                  {"type", "1"},
                                  {"codeNum", "4"},
                                  {"fromType", fromType}}))
                      .code(),
                  0);
        // shownCode() is read only after the request above, since that request is what makes a
        // code for this phone.
        EXPECT_EQ(service
                      .send("POST", "/rest/RQUser/verifyCode",
                            form({{"phone", phone},
                                  {"code", shownCode(phone)},
                                  {"type", "1"},
                                  {"fromType", fromType}}))
                      .code(),
                  0);
        EXPECT_EQ(service
                      .send("POST", "/rest/RQUser/regCompanyByType",
                            form({{"realName", "赵新"},
                                  {"password", password},
                                  {"inviteUid", ""},
                                  {"fromSource", "1"},
                                  {"phone", phone},
                                  {"companyName", "新星贸易"},
                                  {"fromType", fromType}}))
                      .code(),
                  0);
        const RawAnswer login = service.send("POST", kLoginPath, loginForm(password, true, phone));
        EXPECT_EQ(login.code(), 0) << login.body.constData();
        // If a level of the reply is absent, Qt yields empty objects and finally an empty string,
        // so a refused login shows as an empty token.
        return login.json()
            .value(QStringLiteral("data"))
            .toObject()
            .value(QStringLiteral("access_token"))
            .toString();
    }
};

// The newcomer makes a customer and a deal and writes a record: each act
// names him on his home's 动态, on his 我的动态 and on its object's 动态.
TEST_F(DemoMadeHere, ANewcomersActsShowHisName)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = newcomer();
    ASSERT_FALSE(token.isEmpty());
    // His own ID is taken from the first row, which is enough because he registered the company
    // himself and nobody else has joined it. An empty list gives an empty ID, stopped by the
    // assertion below.
    const QString self = textOf(ask("/rest/tarnUser/getAll", token)
                                    .value(QStringLiteral("list"))
                                    .toArray()
                                    .at(0)
                                    .toObject(),
                                "ID");
    ASSERT_FALSE(self.isEmpty());
    // The customer comes first because the deal and the record below both refer to its ID.
    const QString customer =
        textOf(ask("/rest/tarnAccount/save", token,
                   {{"data", QJsonObject{{"Name", QStringLiteral("远帆物流")},
                                         {"OwnerID", self},
                                         {"Address", QStringLiteral("北京市")}}}}),
               "ID");
    ASSERT_FALSE(customer.isEmpty());
    const QString deal = textOf(
        ask("/rest/tarnOpportunity/save", token,
            {{"data", QJsonObject{{"Name", QStringLiteral("仓储系统")},
                                  {"AccountID", customer},
                                  {"OwnerID", self},
                                  {"DiscoverDate", QDate::currentDate().toString(Qt::ISODate)},
                                  {"AmountPlan", "30000"}}}}),
        "ID");
    ASSERT_FALSE(deal.isEmpty());
    // Hung on the customer by objType "1" and its ID, the same pair the customer's list is asked
    // for below.
    ask("/rest/tarnRecord/save", token,
        {{"objType", "1"},
         {"ID", customer},
         {"data", QJsonObject{{"Type", "1"}, {"Content", "初次拜访"}}}});
    // The four lists are fetched while this array is being filled, so the three acts above must be
    // done by then.
    const struct {
        const char* where;
        QJsonArray rows;
    } lists[] = {
        {"his home", homeDynamicsPaged(token)},
        {"his own", ask("/rest/tarnDynamic/getList", token,
                        {{"type", "2"}, {"page", "1"}, {"rowsPerPage", "100"}})
                        .value("list")
                        .toArray()},
        {"the customer's", ask("/rest/tarnDynamic/getList", token,
                               {{"type", "3"},
                                {"objType", "1"},
                                {"ID", customer},
                                {"page", "1"},
                                {"rowsPerPage", "100"}})
                               .value("list")
                               .toArray()},
        {"the deal's",
         ask("/rest/tarnDynamic/getList", token,
             {{"type", "3"}, {"objType", "4"}, {"ID", deal}, {"page", "1"}, {"rowsPerPage", "100"}})
             .value("list")
             .toArray()},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.where);
        // Without this an empty list would pass, as the loop below would check nothing.
        ASSERT_FALSE(list.rows.isEmpty());
        for (const QJsonValue& row : list.rows) {
            // The name is read from the first entry of Detail. If Detail is missing or empty the
            // name comes out empty and the comparison fails.
            const QJsonObject person =
                row.toObject().value(QStringLiteral("Detail")).toArray().at(0).toObject();
            // Every row is checked, not just those of the three acts, and a failing row is printed
            // whole.
            EXPECT_EQ(textOf(person, "Name"), QStringLiteral("赵新"))
                << QJsonDocument(row.toObject()).toJson().constData();
        }
    }
}

// A contact saved from a deal's 联系人 screen (the save names the deal) is
// listed among that deal's contacts and its customer's, once.
TEST_F(DemoMadeHere, AContactMadeOnADealIsAmongItsContacts)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    // Keeps the order and any repeats, so comparing two results also catches a moved or doubled
    // contact.
    const auto idsOf = [](const QJsonArray& rows) {
        QStringList ids;
        for (const QJsonValue& row : rows)
            ids.append(textOf(row.toObject(), "ID"));
        return ids;
    };
    // Taken before the save, as the baseline for both later comparisons.
    const QStringList ofDeal = idsOf(
        ask("/rest/tarnOpportunity/getContacts", token, {{"ID", "op001"}}).value("list").toArray());
    const QString id = textOf(ask("/rest/tarnOpportunity/addContact", token,
                                  {{"ID", "op001"},
                                   {"data", QJsonObject{{"Name", QStringLiteral("韩梅")},
                                                        {"AccountID", "cu01"},
                                                        {"OwnerID", "501"}}}}),
                              "ID");
    ASSERT_FALSE(id.isEmpty());
    // The new contact must come last, with the others unmoved: from a, b the list must become a,
    // b, new.
    EXPECT_EQ(idsOf(ask("/rest/tarnOpportunity/getContacts", token, {{"ID", "op001"}})
                        .value("list")
                        .toArray()),
              ofDeal + QStringList{id});
    // Only the count matters here, not the place: 0 would mean the customer lacks the contact, 2
    // that it is listed twice.
    EXPECT_EQ(
        idsOf(ask("/rest/tarnAccount/getContacts", token, {{"ID", "cu01"}}).value("list").toArray())
            .count(id),
        1);
    // Saved again from there, it stays listed once.
    ask("/rest/tarnOpportunity/addContact", token,
        {{"ID", "op001"},
         {"data",
          QJsonObject{{"ID", id}, {"Name", QStringLiteral("韩梅")}, {"AccountID", "cu01"}}}});
    // The second save carries the contact's ID. Had it made another contact or linked this one
    // again, the list would be one longer than expected.
    EXPECT_EQ(idsOf(ask("/rest/tarnOpportunity/getContacts", token, {{"ID", "op001"}})
                        .value("list")
                        .toArray()),
              ofDeal + QStringList{id});
}

} // namespace demo_made_here
