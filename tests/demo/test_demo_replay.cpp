// A start replays the journal's requests through the same handlers as the
// live writes, without making the replies nobody reads: the server's
// apply(), and the demo company laid down again from a journal, in the
// test's process.
#include "CrmModel.h"
#include "CrmTest.h"
#include "LaidDownDemo.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class DemoReplay : public CrmTest {
protected:
    void TearDown() override
    {
        // The clock is static and outlives the test, and a test's clock may refer to a local
        // variable that is gone by now, so it is reset before anything else can ask for the time.
        FakeBackend::setClock({});
        CrmTest::TearDown();
    }
};

// A request applied runs its handler, which changes what it changes and may
// keep a reply for later (a picture served from then on) whole; only the
// envelope it answers with comes without its data. A request answered
// after it gets its data again.
TEST_F(DemoReplay, AnAppliedRequestChangesWhatItsHandlerChangesWithoutItsRepliesData)
{
    // The same steps run for both envelope kinds, since each is built by its own function and has
    // to leave its data out under apply() by itself.
    struct Case {
        const char* name;
        std::function<ServiceReply(const QJsonValue&)> envelope;
    };
    const QList<Case> cases{
        {"CRM", [](const QJsonValue& data) { return FakeBackend::crmEnvelope(0, QString(), data); }},
        {"messenger", [](const QJsonValue& data) { return FakeBackend::imReply(0, QString(), data); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBackend backend;
        int handled = 0;
        const QJsonObject data{{"list", QJsonArray{QStringLiteral("一"), QStringLiteral("二")}}};
        backend.onPost(QStringLiteral("/write"), [&](const RecordedRequest&) {
            ++handled;
            // The path carries the run's number, so the applied request registers /kept-1 and the
            // answered one /kept-2. Reading /kept-1 later therefore shows what was made during
            // apply() and not a second copy.
            backend.on("GET", QStringLiteral("/kept-%1").arg(handled), FakeBackend::textReply("图片", "image/jpeg"));
            return c.envelope(data);
        });
        QList<ServiceReply> answered;
        // The signal is how the test gets at the envelope that apply() produced.
        QObject::connect(&backend, &FakeBackend::requestAnswered,
                         [&answered](const RecordedRequest&, const ServiceReply& reply) { answered.append(reply); });

        backend.apply(post(QStringLiteral("/write"), {}, "a=1"));
        ASSERT_EQ(handled, 1);
        // Fatal, because first() below needs an element.
        ASSERT_EQ(answered.size(), 1);
        const QJsonObject applied = QJsonDocument::fromJson(answered.first().body).object();
        EXPECT_EQ(applied.value(QStringLiteral("error_code")).toInt(-1), 0);
        EXPECT_FALSE(applied.contains(QStringLiteral("data"))) << answered.first().body.constData();
        RecordedRequest picture;
        picture.method = "GET";
        picture.path = QStringLiteral("/kept-1");
        // This body was built while the request was being applied, so it shows that only the
        // envelope loses its data, not other replies a handler makes.
        EXPECT_EQ(backend.answer(picture).body, QByteArray("图片"));

        const ServiceReply reply = backend.answer(post(QStringLiteral("/write"), {}, "a=1"));
        // The second run proves the handler was called again and that leaving the data out ended
        // with apply(). dataOf() lets the packed CRM data and the plain messenger data be compared
        // with the same value.
        EXPECT_EQ(handled, 2);
        EXPECT_EQ(dataOf(reply), QJsonValue(data)) << reply.body.constData();
    }
}


// The writes of a day, kept in the journal as they are answered, then a
// start on that journal: every read answers byte for byte as the service
// that took the writes answered it, the renames, the instalments, the
// comments, the likes and the messages included.
TEST_F(DemoReplay, AStartOnTheJournalAnswersEveryReadAsTheServiceThatTookTheWrites)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString journal = QDir(folder.path()).filePath(QStringLiteral("state.jsonl"));
    // The service's time moves on a minute with each write, from a day ago.
    QDateTime clock = QDateTime::currentDateTime().addDays(-1);
    // Captured by reference, so assigning to clock is enough to move the service's time.
    FakeBackend::setClock([&clock] { return clock; });

    LaidDown live(journal);
    // Opened after the constructor has replayed the journal, which has no file yet, and before the
    // first write, so that the writes below are kept.
    ASSERT_TRUE(live.demo->openJournal(journal, *live.backend).isEmpty());
    ASSERT_TRUE(live.signIn());
    const auto firstId = [&live](const char* path) {
        const QJsonArray rows = dataOf(live.crm(path, {{"scope", "7"}, {"rowsPerPage", "-1"}}))
                                    .toObject()
                                    .value(QStringLiteral("list"))
                                    .toArray();
        // The ID may be a JSON number or a string; toVariant() reads either. An empty list gives
        // an empty string, which the assertions below catch.
        return rows.isEmpty() ? QString() : rows.first().toObject().value(QStringLiteral("ID")).toVariant().toString();
    };
    const QString customer = firstId(CrmModel::kCustomerListPath);
    const QString deal = firstId("/rest/tarnOpportunity/getList");
    ASSERT_FALSE(customer.isEmpty());
    ASSERT_FALSE(deal.isEmpty());

    const auto write = [&](const char* path, const QJsonObject& fields) {
        // The clock moves before the request is sent, so the first write falls 60 seconds after
        // the start and no two writes share a moment. The eleven writes end 11 minutes after it.
        clock = clock.addSecs(60);
        const ServiceReply reply = live.crm(path, fields);
        EXPECT_TRUE(live.accepted(reply)) << path << ' ' << reply.body.constData();
    };
    const auto record = [&](const QString& on, const char* objType, const QString& words) {
        write(CrmModel::kRecordSavePath,
              {{"ID", on}, {"objType", objType}, {"data", QJsonObject{{"Type", "1"}, {"Content", words}}}});
    };
    const auto saveCustomer = [&](const QString& name, const QString& remark) {
        write(CrmModel::kCustomerSavePath,
              {{"data", QJsonObject{{"ID", customer}, {"Name", name}, {"Remark", remark}}}});
    };
    // Written before the first rename, so this record has to follow the customer's later names.
    // The comments and the like below address records as nr1 and nr2, so the two record() calls
    // must keep their order.
    record(customer, "1", QStringLiteral("拜访记录"));
    write(CrmModel::kRecordCommentPath, {{"ID", "nr1"}, {"content", QStringLiteral("好的")}});
    write(CrmModel::kRecordLikePath, {{"ID", "nr1"}, {"cancel", "0"}});
    saveCustomer(QStringLiteral("重放客户"), QStringLiteral("第一次编辑"));
    record(deal, "4", QStringLiteral("电话回访"));
    saveCustomer(QStringLiteral("重放客户二"), QStringLiteral("第二次编辑"));
    // The name is unchanged here and only the remark differs, so the replay also meets an edit
    // that is not a rename.
    saveCustomer(QStringLiteral("重放客户二"), QStringLiteral("第三次编辑"));
    write(CrmModel::kRecordCommentPath, {{"ID", "nr2"}, {"content", QStringLiteral("收到")}});
    // Two payments on one deal make the next instalment depend on both being replayed. The date is
    // read before write() moves the clock, so a payment sent at 23:59 still names the earlier day.
    for (const char* amount : {"1", "2"})
        write("/rest/tarnPayment/save",
              {{"opportunityID", deal},
               {"data", QJsonObject{{"Amount", amount}, {"PaymentTime", clock.date().toString(Qt::ISODate)}, {"Type", "1"}}}});
    // The message goes through im(), which write() does not cover, so the clock is moved by hand.
    clock = clock.addSecs(60);
    EXPECT_TRUE(live.accepted(live.im("im/sendmsg",
                                      {{"fid", "502"}, {"mtype", "0"}, {"v", QStringLiteral("重放的消息")}})));

    // Built only after the last write, since it reads the journal once, in its constructor. The
    // clock now stands still, so both services answer the reads at the same moment.
    LaidDown started(journal);
    // The token is taken over instead of signing in again, so both services get identical requests
    // and the started one has to accept a token issued by the other.
    started.token = live.token;
    struct Read {
        const char* name;
        std::function<ServiceReply(const LaidDown&)> ask;
    };
    // Each read takes the service as its argument, so exactly the same request can be put to both.
    const QList<Read> reads{
        {"the customer", [&](const LaidDown& s) { return s.crm(CrmModel::kCustomerGetPath, {{"ID", customer}}); }},
        {"the customer's records",
         [&](const LaidDown& s) { return s.crm("/rest/tarnAccount/summary", {{"ID", customer}, {"type", "1"}}); }},
        {"the customer's 动态",
         [&](const LaidDown& s) { return s.crm("/rest/tarnAccount/summary", {{"ID", customer}, {"type", "2"}}); }},
        {"the deal's records",
         [&](const LaidDown& s) { return s.crm("/rest/tarnOpportunity/summary", {{"ID", deal}, {"type", "1"}}); }},
        {"a record", [](const LaidDown& s) { return s.crm(CrmModel::kRecordGetPath, {{"ID", "nr1"}}); }},
        {"the home's 记录",
         [](const LaidDown& s) {
             return s.crm(CrmModel::kRecordPagePath, {{"type", "1"}, {"page", "1"}, {"rowsPerPage", "20"}});
         }},
        {"我的动态",
         [](const LaidDown& s) {
             return s.crm(CrmModel::kDynamicPagePath, {{"type", "2"}, {"page", "1"}, {"rowsPerPage", "20"}});
         }},
        {"the deal's payments",
         [&](const LaidDown& s) {
             return s.crm(CrmModel::kPaymentListPath, {{"opportunityID", deal}, {"page", "1"}});
         }},
        {"the next instalment",
         [&](const LaidDown& s) { return s.crm(CrmModel::kPaymentStagePath, {{"opportunityID", deal}}); }},
        {"the chat",
         [](const LaidDown& s) {
             return s.im("im/getChatMsg",
                         {{"fid", "502"}, {"ftype", "0"}, {"start", "0"}, {"num", "-20"}});
         }},
    };
    // Each service hands out addresses on its own port.
    const auto shown = [](const LaidDown& s, const ServiceReply& reply) {
        QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
        // The data is unpacked first, because an address inside Base64 would escape the
        // replacement below. The rest of the envelope, error_code included, stays in the
        // comparison.
        envelope.insert(QStringLiteral("data"), dataOf(reply));
        return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Indented))
            .replace(s.backend->httpRoot(), QStringLiteral("http://service"));
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.name);
        const ServiceReply before = read.ask(live);
        // Without this, two identical refusals would compare equal and the read would prove
        // nothing.
        ASSERT_TRUE(live.accepted(before)) << before.body.constData();
        EXPECT_EQ(shown(started, read.ask(started)), shown(live, before));
    }
    // The renamed customer's records name it as it is called now.
    const QJsonArray records = dataOf(started.crm("/rest/tarnAccount/summary", {{"ID", customer}, {"type", "1"}}))
                                   .toObject()
                                   .value(QStringLiteral("records"))
                                   .toObject()
                                   .value(QStringLiteral("list"))
                                   .toArray();
    // Fatal, because last() needs a row.
    ASSERT_FALSE(records.isEmpty());
    // The name was changed twice after the record was saved, so the first new name here would mean
    // the second rename was lost in the replay.
    EXPECT_EQ(records.last().toObject().value(QStringLiteral("From")).toObject().value(QStringLiteral("Name")).toString(),
              QStringLiteral("重放客户二"));
}

} // namespace
