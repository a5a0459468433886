// Writes crm-demo-service refuses as its services do, with a non-zero code
// and a Chinese message, changing nothing: a payment beyond what is left
// unpaid of its deal, a company without a name, a message to no one or to
// someone not in the company, a code asked for no number. And what changes
// nothing is not kept in the service's state.
#include "DemoServiceTest.h"
#include "DriveRunner.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

// Named: the unity build puts this file beside others of the same helpers.
namespace demo_refused_writes {

// Reads an ID or an amount as text, whether the service sends it as a JSON number or as a string.
// Only whole numbers survive the numeric branch: toInteger() gives 0 for a fraction such as
// 50000.5. A missing key gives an empty string, which the tests assert against before using an ID.
QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// One Han character anywhere is enough, so a message that mixes in digits or Latin letters still
// counts as Chinese.
bool isChinese(const QString& text)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

class DemoRefusedWrites : public DemoService {
protected:
    using DemoService::ask;
    // A deal of the manager's on 北辰科技 with that amount: its ID.
    QString dealOf(const QString& token, const QString& amount) const
    {
        // The same amount goes in as both the planned and the actual one. If the answer carries no
        // ID the result is empty, so callers assert that it is not before they pay on the deal.
        return textOf(
            ask("/rest/tarnOpportunity/save", token,
                {{"data", QJsonObject{{"Name", QStringLiteral("培训服务")},
                                      {"AccountID", "cu01"},
                                      {"OwnerID", "501"},
                                      {"DiscoverDate", QDate::currentDate().toString(Qt::ISODate)},
                                      {"AmountPlan", amount},
                                      {"Amount", amount}}}}),
            "ID");
    }
    // Returns the raw answer, so that callers can check an acceptance and a refusal alike. Without
    // `id` the payment is a new one; with it the save changes the payment already recorded under
    // that ID.
    RawAnswer pay(const QString& token, const QString& deal, const QString& amount,
                  const QString& id = {}) const
    {
        QJsonObject data{{"Amount", amount},
                         {"PaymentTime", QDate::currentDate().toString(Qt::ISODate)},
                         {"Type", "1"},
                         {"OwnerID", "501"}};
        if (!id.isEmpty())
            data.insert(QStringLiteral("ID"), id);
        return crm("/rest/tarnPayment/save", token, {{"opportunityID", deal}, {"data", data}});
    }
    // The amounts on the first page of the deal's payments, in the order the service lists them.
    // Comparing two such lists shows a payment added, removed or changed in amount.
    QStringList paymentsOf(const QString& token, const QString& deal) const
    {
        QStringList amounts;
        for (const QJsonValue& row :
             ask("/rest/tarnPayment/getList", token, {{"opportunityID", deal}, {"page", "1"}})
                 .value(QStringLiteral("list"))
                 .toArray())
            amounts.append(textOf(row.toObject(), "Amount"));
        return amounts;
    }
    // Sends a fixed text within company 1001, so only `fid` differs between the cases: an unknown
    // ID, or an empty one for no recipient.
    RawAnswer messengerSend(const QString& token, const QString& fid) const
    {
        return service.send("POST", "/rest/im/sendmsg",
                            form({{"access_token", token},
                                  {"qz_id", "1001"},
                                  {"fid", fid},
                                  {"ftype", "0"},
                                  {"mtype", "0"},
                                  {"v", QStringLiteral("你好")},
                                  {"vc", "1"}}));
    }
    // The caller passes all the fields because the two code requests differ: the binding one also
    // carries an access token.
    RawAnswer requestCode(const QByteArray& path,
                          const QList<QPair<QString, QString>>& fields) const
    {
        return service.send("POST", path, form(fields));
    }
};

// Each write, refused with a code and a Chinese message; what it would
// have made is not there afterwards.
TEST_F(DemoRefusedWrites, WritesTheServiceRefuses)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QString fromType = AppConfig::shared().clientType();
    // The amounts below rest on this 78000. After 50000 is paid, 28000 is left, so 28000.01 is too
    // much by 0.01, while exactly 28000 is accepted at the end. Raising the first payment replaces
    // its 50000, so there the limit is the whole 78000, which 78000.50 exceeds.
    const QString deal = dealOf(token, QStringLiteral("78000"));
    ASSERT_FALSE(deal.isEmpty());
    ASSERT_EQ(pay(token, deal, QStringLiteral("50000")).code(), 0);
    // The deal is new and has one payment, so row 0 is the 50000 just made. Its ID is needed for
    // the case that raises it.
    const QString first = textOf(
        crmData(crm("/rest/tarnPayment/getList", token, {{"opportunityID", deal}, {"page", "1"}}))
            .toObject()
            .value(QStringLiteral("list"))
            .toArray()
            .at(0)
            .toObject(),
        "ID");
    // With an empty ID, pay() would leave the field out and the raising case would silently test a
    // new payment instead.
    ASSERT_FALSE(first.isEmpty());
    const QString newcomer = QStringLiteral("13900000041");
    // The number is given a code and verified first, as for a registration that succeeds, so that
    // the blank company name is what the later registration is refused for.
    ASSERT_EQ(
        requestCode("/rest/RQUser/requestVerifyCode",
                    {{"phone", newcomer}, {"type", "1"}, {"codeNum", "4"}, {"fromType", fromType}})
            .code(),
        0);
    ASSERT_EQ(service
                  .send("POST", "/rest/RQUser/verifyCode",
                        form({{"phone", newcomer},
                              {"code", shownCode(newcomer)},
                              {"type", "1"},
                              {"fromType", fromType}}))
                  .code(),
              0);

    // Taken after the accepted payment, so the list to be preserved holds that one amount.
    const QStringList paid = paymentsOf(token, deal);
    // Counts the companies listed for the manager. An answer without the list counts as 0, hence
    // the check below that the starting count is above 0: otherwise two failed reads would compare
    // as equal.
    const auto companies = [&] {
        return service
            .send("POST", "/rest/qz/getQzListByType",
                  form({{"access_token", token}, {"fromType", fromType}}))
            .json()
            .value(QStringLiteral("data"))
            .toObject()
            .value(QStringLiteral("inList"))
            .toArray()
            .size();
    };
    const qsizetype companiesBefore = companies();
    ASSERT_GT(companiesBefore, 0);
    const auto conversations = [&] {
        return service
            .send("POST", "/rest/im/im_init", form({{"access_token", token}, {"qz_id", "1001"}}))
            .body;
    };
    // Both members are functions, so nothing is sent while the table is built: the loop sends a
    // case's write and then looks at what it left. They capture the test's locals by reference and
    // must not outlive it.
    const struct Case {
        const char* name;
        std::function<RawAnswer()> send;
        std::function<bool()> unchanged;
    } cases[] = {
        {"a payment beyond its deal's amount",
         [&] { return pay(token, deal, QStringLiteral("500012")); },
         [&] { return paymentsOf(token, deal) == paid; }},
        {"a payment beyond what is left unpaid",
         [&] { return pay(token, deal, QStringLiteral("28000.01")); },
         [&] { return paymentsOf(token, deal) == paid; }},
        {"a payment raised beyond the deal's amount",
         [&] { return pay(token, deal, QStringLiteral("78000.50"), first); },
         [&] { return paymentsOf(token, deal) == paid; }},
        {"a company registered without a name",
         [&] {
             // The name here is two spaces, not an empty string, so a name made only of blanks has
             // to be refused too.
             return service.send("POST", "/rest/RQUser/regCompanyByType",
                                 form({{"realName", "钱新"},
                                       {"password", "Newcomer-77"},
                                       {"inviteUid", ""},
                                       {"fromSource", "1"},
                                       {"phone", newcomer},
                                       {"companyName", "  "},
                                       {"fromType", fromType}}));
         },
         [&] {
             // Signing in with the refused registration's phone and password must fail; a success
             // would mean the account was made despite the refusal.
             return service
                        .send("POST", kLoginPath,
                              loginForm(QStringLiteral("Newcomer-77"), true, newcomer))
                        .code() != 0;
         }},
        {"a further company without a name",
         [&] {
             // With a session token in place of phone and password, this asks for another company
             // for the signed-in manager, so the check is her company count.
             return service.send(
                 "POST", "/rest/RQUser/regCompanyByType",
                 form({{"token", token}, {"companyName", ""}, {"fromType", fromType}}));
         },
         [&] { return companies() == companiesBefore; }},
        {"a message to someone not in the company",
         [&] { return messengerSend(token, QStringLiteral("88888")); },
         [&] { return !conversations().contains("88888"); }},
        {"a message to no one", [&] { return messengerSend(token, QString()); },
         [] { return true; }},
        {"a code asked for no number",
         [&] {
             return requestCode(
                 "/rest/RQUser/requestVerifyCode",
                 {{"phone", ""}, {"type", "1"}, {"codeNum", "4"}, {"fromType", fromType}});
         },
         [] { return true; }},
        {"a binding code asked for no number",
         [&] {
             // The sign-in happens inside the function, so this second session is opened only when
             // the case runs.
             return requestCode("/rest/user/requestVerifyCode",
                                {{"access_token", signIn(QStringLiteral("13800000002"))},
                                 {"phone", ""},
                                 {"type", "2"},
                                 {"fromType", fromType},
                                 {"codeNum", "4"}});
         },
         [] { return true; }},
    };
    // The cases share one service and one deal, so a write wrongly kept by one case also upsets
    // the checks of later ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RawAnswer answer = c.send();
        // A refusal still arrives as HTTP 200; it is the code in the body that tells it from a
        // success.
        EXPECT_EQ(answer.status, 200);
        EXPECT_NE(answer.code(), 0) << answer.body.constData();
        EXPECT_TRUE(isChinese(answer.description())) << answer.body.constData();
        EXPECT_TRUE(c.unchanged());
    }
    // What is left unpaid is still taken.
    EXPECT_EQ(pay(token, deal, QStringLiteral("28000")).code(), 0);
}

// Calling or texting a contact from its card answers the same each time and
// changes nothing: the service keeps no line of it, however often.
TEST_F(DemoRefusedWrites, NoOpWritesAreNotKept)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    for (const char* path : {"/rest/tarnContact/call", "/rest/tarnContact/text"})
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(crm(path, token, {{"ID", "ct001"}}).code(), 0) << path;
    // The state is read once the service has stopped, when it can add no more lines.
    service.stop();
    // The shared prefix of the two paths covers both the calls and the texts, 40 requests in all.
    for (const QJsonObject& line : stateLines(QStringLiteral("request")))
        EXPECT_FALSE(line.value(QStringLiteral("target"))
                         .toString()
                         .contains(QStringLiteral("tarnContact/")))
            << qPrintable(line.value(QStringLiteral("target")).toString());
}

// The manager records a payment larger than what is left unpaid of a deal
// in the client: the form shows the service's refusal and stays.
TEST_F(DemoRefusedWrites, TheClientShowsAPaymentRefused)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QString deal = dealOf(token, QStringLiteral("78000"));
    ASSERT_FALSE(deal.isEmpty());
    // Leaves 28000 unpaid, the limit the client's payment has to exceed to be refused.
    ASSERT_EQ(pay(token, deal, QStringLiteral("50000")).code(), 0);
    // The script opens its payments by its ID, the first deal made here.
    ASSERT_EQ(deal, QStringLiteral("bn1"));
    // The client is run with this service's settings, so it meets the deal and the payment made
    // above.
    DriveRunner runner(service.settings());
    const DriveRun run = runner.run(DriveRunner::scriptPath(
        QStringLiteral("harness"), QStringLiteral("demo_service_payment_refused")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Only the 50000 remains; a refused payment that was kept would make two.
    EXPECT_EQ(paymentsOf(token, deal).size(), 1);
}

} // namespace demo_refused_writes
