// crm-demo-service's customers, deals and contacts as their screens read
// them: every object's owner and participants, kept through a save; every
// customer's portrait made from its own objects; every customer's region by
// the codes of the region list the service serves.
#include "CrmModel.h"
#include "DemoDataFiles.h"
#include "DemoServiceTest.h"
#include "DriveRunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <gtest/gtest.h>

// Named: the unity build puts this file beside others of the same helpers.
namespace demo_objects {

const QString kSecondPhone = QStringLiteral("13800000002");

using demo_data::amountOf;
using demo_data::dataSetFile;
using demo_data::idsOf;
using demo_data::listOf;
using demo_data::yuan;

// Each test starts the service and signs in for itself, so no test relies on another's saves.
// Expected values are mostly worked out from the data set's JSON files rather than written here,
// so a change to the data set carries through to them.
class DemoObjects : public DemoService {
protected:
    using DemoService::ask;
    // The colleagues' names by ID.
    static QHash<QString, QString> colleagueNames()
    {
        // Maps a colleague's ID to the name. Looking up an ID that company.json lacks with value()
        // gives an empty string, not a failure.
        QHash<QString, QString> names;
        for (const QJsonValue& value : listOf(dataSetFile("company.json"), "colleagues"))
            names.insert(value.toObject().value(QStringLiteral("id")).toString(),
                         value.toObject().value(QStringLiteral("name")).toString());
        return names;
    }
};

// Every deal's and contact's 参与人 screen and form name its owner and the
// participants the data set gives it, each with a name.
TEST_F(DemoObjects, EveryDealAndContactShowsItsOwnerAndParticipants)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const QJsonObject customers = dataSetFile("customers.json");
    // A deal's participants: those of deals.json, then those its payments bring.
    QHash<QString, QStringList> dealParticipants;
    // This pass must come before the payments' pass: the lists are later compared in order, with
    // the deal's own participants first.
    for (const QJsonValue& value : listOf(dataSetFile("deals.json"), "deals"))
        dealParticipants.insert(value.toObject().value("id").toString(), idsOf(listOf(value.toObject(), "relUserIds")));
    const QJsonObject paying = dataSetFile("payments.json").value("participants").toObject();
    // The keys are deal IDs and the values arrays of user IDs. A user already listed is skipped,
    // so a deal with 503 and 505 whose payments bring 505 and 507 ends as 503, 505, 507. The []
    // operator starts an empty list for a deal that has none yet.
    for (auto it = paying.begin(); it != paying.end(); ++it)
        for (const QString& user : idsOf(it.value().toArray()))
            if (!dealParticipants[it.key()].contains(user))
                dealParticipants[it.key()].append(user);
    const QHash<QString, QString> names = colleagueNames();
    // One kind of object under test: `list` is its key in customers.json, and `prefix` is the path
    // to which a command such as "get" is appended.
    struct Kind {
        const char* list;
        QByteArray prefix;
    };
    const Kind kinds[] = {{"deals", "/rest/tarnOpportunity/"}, {"contacts", "/rest/tarnContact/"}};
    int withParticipants = 0;
    for (const Kind& kind : kinds) {
        const QJsonArray objects = listOf(customers, kind.list);
        ASSERT_FALSE(objects.isEmpty()) << kind.list;
        for (const QJsonValue& value : objects) {
            const QJsonObject object = value.toObject();
            const QString id = object.value("id").toString();
            const QString owner = object.value("ownerId").toString();
            // Only deals take participants from the merged map; a contact's stand in its own
            // relUserIds. The two kinds are told apart by the path, so a new row in `kinds` whose
            // path lacks "Opportunity" is read the contact's way.
            const QStringList participants = kind.prefix.contains("Opportunity") ? dealParticipants.value(id)
                                                                                   : idsOf(listOf(object, "relUserIds"));
            // The bool adds 1 for each object that has at least one participant.
            withParticipants += !participants.isEmpty();
            const QJsonObject team = ask(kind.prefix + "getRelUsers", token, {{"ID", id}});
            EXPECT_EQ(team.value("OwnerID").toObject().value("ID").toString(), owner) << qPrintable(id);
            EXPECT_EQ(team.value("OwnerID").toObject().value("Name").toString(), names.value(owner)) << qPrintable(id);
            // A list comparison, so the order of the participants counts as well as who they are.
            EXPECT_EQ(idsOf(team.value("RelUsers").toArray()), participants) << qPrintable(id);
            for (const QJsonValue& person : team.value("RelUsers").toArray())
                EXPECT_EQ(person.toObject().value("Name").toString(), names.value(person.toObject().value("ID").toString()));
            // The form edits the same people.
            const QJsonObject record = ask(kind.prefix + "get", token, {{"ID", id}});
            EXPECT_EQ(record.value("OwnerID").toObject().value("Name").toString(), names.value(owner)) << qPrintable(id);
            EXPECT_EQ(idsOf(record.value("RelUsers").toArray()), participants) << qPrintable(id);
        }
    }
    // If the data set gave nobody any participants, the comparisons above would all pass on empty
    // lists; this makes sure at least one object had some.
    EXPECT_GT(withParticipants, 0);
}

// A customer, deal or contact saved with an owner and participants keeps
// them: its 参与人 screen, its form, and the participant's own list.
TEST_F(DemoObjects, ASavedObjectKeepsTheOwnerAndParticipantsItsSaveSends)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QString second = signIn(kSecondPhone); // 王芳, 503
    ASSERT_FALSE(token.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const QHash<QString, QString> names = colleagueNames();
    // One save to try. `data` is sent as it stands, and `listPath` is the list in which the
    // participant must then find the object.
    struct Case {
        QByteArray prefix;
        QByteArray listPath;
        QString id; // "" creates one
        QJsonObject data;
    };
    // Every case names 503 as a participant, because the loop ends by looking for the object in
    // that colleague's list. The case with an empty id also leaves "ID" out of its data, which is
    // what makes the save a creation.
    const Case cases[] = {
        {"/rest/tarnAccount/", "/rest/tarnAccount/getList", "cu01",
         {{"ID", "cu01"}, {"Name", "北辰科技股份有限公司"}, {"OwnerID", "501"}, {"RelUsers", QJsonArray{"503", "507"}}}},
        {"/rest/tarnAccount/", "/rest/tarnAccount/getList", "",
         {{"Name", "新客户参与测试"}, {"OwnerID", "501"}, {"RelUsers", QJsonArray{"503"}}}},
        {"/rest/tarnOpportunity/", "/rest/tarnOpportunity/getList", "op001",
         {{"ID", "op001"}, {"Name", "北辰科技系统升级项目"}, {"AccountID", "cu01"}, {"AmountPlan", "21375"},
          {"DiscoverDate", "2026-12-10"}, {"OwnerID", "501"}, {"RelUsers", QJsonArray{"503", "505"}}}},
        {"/rest/tarnContact/", "/rest/tarnContact/getList", "ct001",
         {{"ID", "ct001"}, {"Name", "张伟"}, {"AccountID", "cu01"}, {"OwnerID", "501"}, {"RelUsers", QJsonArray{"503"}}}},
    };
    for (const Case& c : cases) {
        const QJsonObject saved = ask(c.prefix + "save", token, {{"data", c.data}});
        // A new object's ID is known only from the save's answer; for the others the ID in the
        // case is used, whatever the save answers.
        const QString id = c.id.isEmpty() ? saved.value("ID").toString() : c.id;
        ASSERT_FALSE(id.isEmpty()) << c.prefix.constData();
        // The expectation is read from the data sent, so a case's participants are written down
        // once.
        const QStringList participants = idsOf(c.data.value("RelUsers").toArray());
        const QJsonObject team = ask(c.prefix + "getRelUsers", token, {{"ID", id}});
        // The literal holds because each case sends 501 as its OwnerID; a case with another owner
        // would need this check and the name check below changed.
        EXPECT_EQ(team.value("OwnerID").toObject().value("ID").toString(), QStringLiteral("501")) << qPrintable(id);
        EXPECT_EQ(idsOf(team.value("RelUsers").toArray()), participants) << qPrintable(id);
        // The form reads back the owner and the participants by name.
        const QJsonObject record = ask(c.prefix + "get", token, {{"ID", id}});
        EXPECT_EQ(record.value("OwnerID").toObject().value("Name").toString(), names.value("501")) << qPrintable(id);
        EXPECT_EQ(idsOf(record.value("RelUsers").toArray()), participants) << qPrintable(id);
        for (const QJsonValue& person : record.value("RelUsers").toArray())
            EXPECT_FALSE(person.toObject().value("Name").toString().isEmpty()) << qPrintable(id);
        // 王芳 (503) finds it among those she takes part in.
        QJsonObject param{{"scope", "4"}, {"rowsPerPage", "-1"}};
        QStringList listed;
        // Gathers the rows page by page, at most 20 pages, so the loop ends even if full pages
        // keep coming.
        for (int page = 1; page <= 20; ++page) {
            param.insert("page", QString::number(page));
            const QJsonArray rows = ask(c.listPath, second, param).value("list").toArray();
            listed += idsOf(rows);
            // Fewer than 25 rows marks the last page: 60 deals served 25 at a time would come as
            // 25, 25 and 10, and the third page ends the loop. For contacts and customers one
            // request is enough, whatever its size.
            if (rows.size() < 25 || c.listPath.contains("tarnContact") || c.listPath.contains("tarnAccount"))
                break;
        }
        EXPECT_TRUE(listed.contains(id)) << qPrintable(id);
    }
}

// Saving a contact as the form reads it keeps its owner's name.
TEST_F(DemoObjects, AContactSavedUnchangedKeepsItsOwnersName)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const QJsonObject before = ask("/rest/tarnContact/get", token, {{"ID", "ct002"}});
    const QJsonObject owner = before.value("OwnerID").toObject();
    // Without a name to begin with, the comparison at the end could pass on two empty strings.
    ASSERT_FALSE(owner.value("Name").toString().isEmpty());
    // The form reads the owner and the customer as objects and the participants as an array of
    // objects, while a save sends bare IDs. The three inserts below replace just those fields, so
    // {"ID": "501", "Name": ...} becomes "501", and every other field goes back as it was read.
    QJsonObject data = before;
    data.insert("OwnerID", owner.value("ID"));
    data.insert("AccountID", before.value("AccountID").toObject().value("ID"));
    data.insert("RelUsers", QJsonArray::fromStringList(idsOf(before.value("RelUsers").toArray())));
    ask("/rest/tarnContact/save", token, {{"data", data}});
    const QJsonObject after = ask("/rest/tarnContact/get", token, {{"ID", "ct002"}});
    EXPECT_EQ(after.value("OwnerID").toObject().value("ID"), owner.value("ID"));
    EXPECT_EQ(after.value("OwnerID").toObject().value("Name"), owner.value("Name"));
    EXPECT_EQ(idsOf(after.value("RelUsers").toArray()), idsOf(before.value("RelUsers").toArray()));
}

// Every customer has a portrait, counted from its deals, payments and
// records at each request: a new payment shows at once.
TEST_F(DemoObjects, EveryCustomerHasAPortraitOfItsOwnObjects)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const QJsonObject customers = dataSetFile("customers.json");
    // A voided deal is no longer the customer's: it leaves the portrait.
    QStringList voided;
    for (const QJsonValue& value : listOf(dataSetFile("deals.json"), "deals"))
        if (value.toObject().value("status").toString() == QLatin1String("voided"))
            voided.append(value.toObject().value("id").toString());
    // The data set must hold a voided deal, or leaving voided deals out would not be tested at
    // all.
    ASSERT_FALSE(voided.isEmpty());
    // The sum of payments by deal ID. A deal's entry starts at 0 on its first payment, so payments
    // of 1000 and 500 on one deal give 1500.
    QHash<QString, double> paidOnDeal;
    for (const QJsonValue& value : listOf(dataSetFile("payments.json"), "payments"))
        paidOnDeal[value.toObject().value("dealId").toString()] += value.toObject().value("amount").toString().toDouble();
    // The first deal met in the loop that is not voided, belongs to a customer and has a payment;
    // the new payment at the end of the test is made on it.
    QString paidDeal;
    for (const QJsonValue& value : listOf(customers, "customers")) {
        const QString id = value.toObject().value("id").toString();
        // Asked through crm() to have the answer's code and body at hand, so that a failure shows
        // which customer failed and what was answered.
        const RawAnswer answer = crm("/rest/tarnAccount/profile", token, {{"ID", id}});
        ASSERT_EQ(answer.code(), 0) << qPrintable(id) << answer.body.constData();
        const QJsonObject portrait = crmData(answer).toObject();
        EXPECT_EQ(portrait.value("obj").toObject().value("ID").toString(), id);
        EXPECT_EQ(portrait.value("obj").toObject().value("Name").toString(), value.toObject().value("name").toString());
        QStringList deals;
        double won = 0, lost = 0, open = 0, paid = 0;
        for (const QJsonValue& d : listOf(customers, "deals")) {
            const QJsonObject deal = d.toObject();
            if (deal.value("customerId").toString() != id || voided.contains(deal.value("id").toString()))
                continue;
            deals.append(deal.value("id").toString());
            // The stage picks both the sum and the field added to it. With amount 100 and
            // amountPlan 120, stage "5" adds 100 to won, stage "6" adds 120 to lost, and any other
            // stage adds 120 to open.
            const QString stage = deal.value("stage").toString();
            (stage == "5" ? won : stage == "6" ? lost : open) +=
                amountOf(deal.value(stage == "5" ? "amount" : "amountPlan").toString());
            // value() gives 0 for a deal without payments and, unlike [], adds no entry, so the
            // contains() check below still tells which deals were paid on.
            paid += paidOnDeal.value(deal.value("id").toString());
            if (paidOnDeal.contains(deal.value("id").toString()) && paidDeal.isEmpty())
                paidDeal = deal.value("id").toString();
        }
        // Both lists are sorted before they are compared, so the portrait may serve its deals in
        // any order.
        QStringList shown = idsOf(portrait.value("opportunities").toArray());
        std::sort(shown.begin(), shown.end());
        std::sort(deals.begin(), deals.end());
        EXPECT_EQ(shown, deals) << qPrintable(id);
        // The amounts are compared as text, so the served format must match yuan() as well as the
        // number.
        EXPECT_EQ(portrait.value("totalAmount").toString(), yuan(won)) << qPrintable(id);
        EXPECT_EQ(portrait.value("lostAmount").toString(), yuan(lost)) << qPrintable(id);
        EXPECT_EQ(portrait.value("totalAmountPlan").toString(), yuan(open)) << qPrintable(id);
        EXPECT_EQ(portrait.value("paymentAmount").toString(), yuan(paid)) << qPrintable(id);
        EXPECT_EQ(portrait.value("cycle").toArray().size(), 1) << qPrintable(id);
        EXPECT_FALSE(portrait.value("visitTimes").toString().isEmpty());
    }
    // An ID that no customer has must be answered with an error code, not with an empty portrait.
    EXPECT_EQ(crm("/rest/tarnAccount/profile", token, {{"ID", "nobody"}}).code(), CrmModel::ScriptedError);

    // A payment on one of its deals counts at the next request.
    ASSERT_FALSE(paidDeal.isEmpty());
    QString customer;
    for (const QJsonValue& d : listOf(customers, "deals"))
        if (d.toObject().value("id").toString() == paidDeal)
            customer = d.toObject().value("customerId").toString();
    // Read just before the payment, so the check is on the difference: a paymentAmount worth 2500
    // here must be worth 3500 afterwards.
    const QJsonObject before = ask("/rest/tarnAccount/profile", token, {{"ID", customer}});
    // The deal is named beside "data", not inside it; that is what ties the payment to the deal
    // and, through it, to the customer.
    ask("/rest/tarnPayment/save", token,
        {{"opportunityID", paidDeal},
         {"data", QJsonObject{{"Amount", "1000"}, {"PaymentTime", "2026-12-01"}, {"Type", "1"}, {"OwnerID", "501"}}}});
    const QJsonObject after = ask("/rest/tarnAccount/profile", token, {{"ID", customer}});
    EXPECT_EQ(amountOf(after.value("paymentAmount").toString()), amountOf(before.value("paymentAmount").toString()) + 1000);
}

// Every customer carries the codes of its region in the list the form
// chooses from, so that the form shows its region.
TEST_F(DemoObjects, EveryCustomersRegionHasItsCodes)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    // The region list is a tree: each node has a code in "key", a name in "value" and the next
    // level down in "sub".
    const QJsonArray tree = ask("/rest/tarnLBS/getXzqh", token, {{"version", "0"}}).value("list").toArray();
    ASSERT_FALSE(tree.isEmpty());
    // Finds the node with the given code in one level of the tree, without going deeper.
    const auto named = [](const QJsonArray& level, const QString& key) {
        for (const QJsonValue& node : level)
            if (node.toObject().value("key").toString() == key)
                return node.toObject();
        // An unknown code gives an empty object, whose "sub" reads as an empty array. The lookups
        // for city and district then find nothing either, and the mismatch shows in the comparison
        // below.
        return QJsonObject();
    };
    for (const QJsonValue& value : listOf(dataSetFile("customers.json"), "customers")) {
        const QString id = value.toObject().value("id").toString();
        const QJsonArray region = listOf(value.toObject(), "region");
        const QJsonObject record = ask("/rest/tarnAccount/get", token, {{"ID", id}});
        // Each code is looked up only under the node found before it, so a city code that belongs
        // to another province is not found.
        const QJsonObject province = named(tree, record.value("State").toString());
        const QJsonObject city = named(province.value("sub").toArray(), record.value("City").toString());
        const QJsonObject district = named(city.value("sub").toArray(), record.value("District").toString());
        // The names found, from province down to district, must equal the customer's region in the
        // data set, entry by entry. The extra parentheses keep the macro from splitting the braced
        // list at its commas.
        EXPECT_EQ((QJsonArray{province.value("value"), city.value("value"), district.value("value")}), region)
            << qPrintable(id);
    }
}

// A person opens a deal's and a contact's 参与人 screens; a customer's
// portrait and its edit form's region.
TEST_F(DemoObjects, ScreensShowParticipantsPortraitAndRegion)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    // Both scripts run against the one service started above.
    for (const char* script : {"demo_service_participants", "demo_service_portrait"}) {
        DriveRunner runner(service.settings()); // each signs in on a fresh client
        const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QLatin1String(script)));
        // An EXPECT, so that the portrait script still runs when the participants script fails.
        EXPECT_TRUE(run.succeeded()) << script << qPrintable(run.report());
    }
}

} // namespace demo_objects
