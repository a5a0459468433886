// A seeded random walk of the client's own writes over the demo service:
// both demo accounts and one registered on the demo act at random (create
// and edit customers, contacts and deals, move, win, lose and void deals,
// record payments, write, comment and like records, check in, read notices,
// rename themselves, switch company, chat, rename a discussion, call),
// with restarts and the service's clock moved across minutes and midnight.
// After each act the walk reads the replies the act must change and checks
// them against its own model; every so many steps and at each restart it
// sweeps every read of every account: a reply is the same before and after
// a restart, and no read changes a later one.
//
// CRM_WALK_SEED and CRM_WALK_STEPS choose the walk (a failure prints both,
// with the step); CRM_WALK_CHECKS switches on the rows listed in Checks.
#include "DemoServiceTest.h"
#include "FakeBackend.h"
#include "walk/DemoWalk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <random>

namespace demo_walk {

QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

double amountOf(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char(',')).remove(QStringLiteral("￥")).remove(QStringLiteral("元"));
    return plain.trimmed().toDouble();
}

// Where two texts part, with some of each around it.
std::string parting(const QString& a, const QString& b)
{
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a.at(at) == b.at(at))
        ++at;
    const qsizetype from = qMax<qsizetype>(0, at - 80);
    return (a.left(60) + QStringLiteral(" … ") + a.mid(from, 200) + QStringLiteral("\n  against … ") + b.mid(from, 200)).toStdString();
}

// Reads that carry the moment they were answered, not what the store holds.
void dropVolatile(QJsonValue& value)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        object.remove(QStringLiteral("timestamp"));
        for (auto it = object.begin(); it != object.end(); ++it) {
            QJsonValue inner = it.value();
            dropVolatile(inner);
            it.value() = inner;
        }
        value = object;
    } else if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            QJsonValue inner = array.at(i);
            dropVolatile(inner);
            array.replace(i, inner);
        }
        value = array;
    }
}

class DemoWalk : public DemoService {
protected:
    // --- Setup.
    quint64 seed = 20261217;
    int steps = 300;
    int sweepEvery = 25;
    Checks checks = Checks::fromEnvironment();
    std::mt19937_64 random;
    int step = 0;
    QDateTime clock;
    QList<WalkAccount> accounts;
    QHash<QString, WalkDeal> deals;          // the walk's deals by id
    QHash<QString, QString> discussionNames; // discussion id -> the name the walk gave it
    QHash<QString, QString> customerNames;   // the walk's customers -> the name it gave
    QHash<QString, QString> contactNames;
    int counts[kActKinds] = {};
    // Failures caught instead of reported (the broken service's check): the walk stops at the first.
    const ::testing::TestPartResultArray* caught = nullptr;
    int serial = 0;

    void SetUp() override
    {
        DemoService::SetUp();
        if (const QByteArray text = qgetenv("CRM_WALK_SEED"); !text.isEmpty())
            seed = text.toULongLong();
        if (const QByteArray text = qgetenv("CRM_WALK_STEPS"); !text.isEmpty())
            steps = qMax(1, text.toInt());
        random.seed(seed);
    }
    std::string where() const
    {
        return QStringLiteral("seed %1 step %2 of %3 (CRM_WALK_SEED=%1 CRM_WALK_STEPS=%3)").arg(seed).arg(step).arg(steps).toStdString();
    }
    int pick(int count) { return count <= 1 ? 0 : int(random() % quint64(count)); }
    bool chance(int percent) { return pick(100) < percent; }
    QString fresh(const char* stem) { return QString::fromUtf8(stem) + QString::number(++serial); }

    QString clockPath() const { return QDir(data.path()).filePath(QStringLiteral("clock.txt")); }
    void writeClock()
    {
        QFile file(clockPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(clock.toString(Qt::ISODate).toUtf8());
    }
    bool startWalked()
    {
        return start({QStringLiteral("--clock"), clockPath(), QStringLiteral("--sms-interval"), QStringLiteral("0")});
    }

    // --- Requests as the client sends them.
    RawAnswer write(const WalkAccount& who, const QByteArray& path, const QJsonObject& param) const
    {
        return crm(path, who.token, param);
    }
    QJsonObject ask(const WalkAccount& who, const QByteArray& path, const QJsonObject& param = {}) const
    {
        const RawAnswer answer = crm(path, who.token, param);
        EXPECT_EQ(answer.code(), 0) << where() << ' ' << path.constData() << ' ' << answer.body.constData();
        return crmData(answer).toObject();
    }
    QJsonValue imAs(const WalkAccount& who, const QByteArray& command, QList<QPair<QString, QString>> fields = {}) const
    {
        fields.prepend({QStringLiteral("qz_id"), who.qzId});
        fields.prepend({QStringLiteral("access_token"), who.token});
        const RawAnswer answer = service.send("POST", "/rest/" + command, form(fields));
        EXPECT_EQ(answer.json().value(QStringLiteral("error_code")).toInt(), 0)
            << where() << ' ' << command.constData() << ' ' << answer.body.constData();
        return answer.json().value(QStringLiteral("data"));
    }
    // The conversation rows of the account: id -> row.
    QHash<QString, QJsonObject> rows(const WalkAccount& who) const
    {
        QHash<QString, QJsonObject> shown;
        for (const QJsonValue& value : imAs(who, "im/im_init").toObject().value(QStringLiteral("recentlyList")).toArray())
            shown.insert(value.toObject().value(QStringLiteral("id")).toVariant().toString(), value.toObject());
        return shown;
    }
    // The whole customer list: id -> row.
    QHash<QString, QJsonObject> customerRows(const WalkAccount& who) const
    {
        QHash<QString, QJsonObject> listed;
        const QJsonObject list = ask(who, "/rest/tarnAccount/getList", {{"scope", "7"}, {"rowsPerPage", "-1"}});
        for (const QJsonValue& row : list.value(QStringLiteral("list")).toArray())
            listed.insert(textOf(row.toObject(), "ID"), row.toObject());
        EXPECT_EQ(list.value(QStringLiteral("count")).toInt(), listed.size()) << where();
        return listed;
    }
    // Every deal row, all pages: id -> row.
    QHash<QString, QJsonObject> dealRows(const WalkAccount& who) const
    {
        QHash<QString, QJsonObject> listed;
        for (int page = 1; page <= 60; ++page) {
            const QJsonArray list = ask(who, "/rest/tarnOpportunity/getList", {{"scope", "7"}, {"page", QString::number(page)}})
                                        .value(QStringLiteral("list")).toArray();
            for (const QJsonValue& row : list)
                listed.insert(textOf(row.toObject(), "ID"), row.toObject());
            if (list.isEmpty() || list.size() < 10)
                break;
        }
        return listed;
    }
    WalkAccount* accountOf(const QString& member)
    {
        for (WalkAccount& account : accounts)
            if (account.member == member)
                return &account;
        return nullptr;
    }

    // --- The invariants of one account's whole view.
    // Every figure equals its list: the home's paid deals of each period,
    // the unread count and the boxes; every row naming one of the walk's
    // people names them as they are now; each of the walk's objects shows
    // as the walk left it.
    void checkView(const WalkAccount& who)
    {
        SCOPED_TRACE(who.phone.toStdString());
        const QHash<QString, QJsonObject> customers = customerRows(who);
        for (const QString& id : who.customers) {
            EXPECT_TRUE(customers.contains(id)) << where() << ' ' << qPrintable(id);
            EXPECT_EQ(textOf(customers.value(id), "Name"), customerNames.value(id)) << where();
        }
        for (auto row = customers.cbegin(); row != customers.cend(); ++row) {
            const QJsonObject owner = row->value(QStringLiteral("OwnerID")).toObject();
            if (const WalkAccount* named = accountOf(textOf(owner, "ID")); named && named->colleague) {
                EXPECT_EQ(textOf(owner, "Name"), named->name) << where() << " owner of " << qPrintable(row.key());
            }
        }
        const QHash<QString, QJsonObject> dealList = dealRows(who);
        for (const QString& id : who.deals) {
            const WalkDeal& deal = deals[id];
            ASSERT_TRUE(dealList.contains(id)) << where() << ' ' << qPrintable(id);
            EXPECT_EQ(amountOf(textOf(dealList.value(id), "PaymentAmountDisplay")), deal.paid) << where() << ' ' << qPrintable(id);
            EXPECT_EQ(textOf(dealList.value(id), "Name"), deal.name) << where();
        }
        // The home's paid figure of each period is the count of its list.
        const QJsonObject home = ask(who, "/rest/tarnFrontPage/summary", {{"type", "1"}});
        const QJsonArray periods = home.value(QStringLiteral("opportunitySummary")).toArray();
        for (int period = 0; period < periods.size() && period < 3; ++period) {
            const QJsonObject listed = ask(who, "/rest/tarnOpportunity/getList",
                                           {{"scope", "7"}, {"stageType", "3"}, {"timeType", QString::number(period + 1)},
                                            {"sortAttr", "DiscoverDate"}, {"rowsPerPage", "500"}});
            EXPECT_EQ(textOf(listed, "totalCount") + QStringLiteral("笔"),
                      textOf(periods.at(period).toObject().value(QStringLiteral("paid")).toObject(), "totalCount"))
                << where() << " period " << period;
        }
        int boxes = 0;
        for (const QJsonValue& box : home.value(QStringLiteral("notice")).toArray())
            boxes += textOf(box.toObject(), "count").toInt();
        EXPECT_EQ(ask(who, "/rest/tarnNotice/getNum").value(QStringLiteral("count")).toInt(), boxes) << where();
        if (!who.colleague)
            return;
        // Conversation rows: one for each peer written to, named as the peer is now.
        const QHash<QString, QJsonObject> shown = rows(who);
        for (const QString& peer : who.peers)
            EXPECT_TRUE(shown.contains(peer)) << where() << " no row for " << qPrintable(peer);
        for (auto row = shown.cbegin(); row != shown.cend(); ++row) {
            if (const WalkAccount* named = accountOf(row.key()); named && named->colleague && named != &who) {
                EXPECT_EQ(textOf(*row, "name"), named->name) << where() << " row " << qPrintable(row.key());
            }
            if (discussionNames.contains(row.key())) {
                EXPECT_EQ(textOf(*row, "name"), discussionNames.value(row.key())) << where() << " row " << qPrintable(row.key());
            }
        }
    }

    // Every read of every account, as text: the same before and after a
    // restart, and the same when read twice.
    QStringList sweep()
    {
        QStringList replies;
        for (const WalkAccount& who : accounts) {
            const QList<QPair<QByteArray, QJsonObject>> reads{
                {"/rest/tarnAccount/getList", {{"scope", "7"}, {"rowsPerPage", "-1"}}},
                {"/rest/tarnContact/getList", {{"scope", "7"}, {"rowsPerPage", "-1"}}},
                {"/rest/tarnOpportunity/getList", {{"scope", "7"}, {"rowsPerPage", "500"}}},
                {"/rest/tarnFrontPage/summary", {{"type", "1"}}},
                {"/rest/tarnFrontPage/summary", {{"type", "2"}}},
                {"/rest/tarnNotice/getNum", {}},
                {"/rest/tarnUser/getAll", {}},
                {"/rest/tarnUser/getTrace", {{"page", "1"}}},
                {"/rest/tarnDynamic/getList", {{"page", "1"}}},
                {"/rest/tarnOpportunity/getOptntyAnalysis", {{"scope", "7"}, {"timeType", "1"}}},
                {"/rest/tarnAccount/lifeCycleAnalysis", {{"scope", "7"}}},
            };
            for (const auto& [path, param] : reads) {
                QJsonValue reply = crmData(crm(path, who.token, param));
                dropVolatile(reply);
                replies.append(who.phone + QLatin1Char(' ') + QString::fromLatin1(path) + QLatin1Char(' ')
                               + QString::fromUtf8(FakeBackend::compactJson(reply)));
            }
            for (const QString& id : who.customers)
                for (const QByteArray& path : {QByteArray("/rest/tarnAccount/summary"), QByteArray("/rest/tarnAccount/profile")}) {
                    QJsonValue reply = crmData(crm(path, who.token, {{"ID", id}}));
                    dropVolatile(reply);
                    replies.append(who.phone + QLatin1Char(' ') + QString::fromLatin1(path) + id
                                   + QString::fromUtf8(FakeBackend::compactJson(reply)));
                }
            for (const QString& id : who.records) {
                QJsonValue reply = crmData(crm("/rest/tarnRecord/get", who.token, {{"ID", id}}));
                dropVolatile(reply);
                replies.append(who.phone + QStringLiteral(" record ") + id + QString::fromUtf8(FakeBackend::compactJson(reply)));
            }
            if (who.colleague) {
                QJsonValue reply = imAs(who, "im/im_init").toObject().value(QStringLiteral("recentlyList"));
                dropVolatile(reply);
                replies.append(who.phone + QStringLiteral(" rows ") + QString::fromUtf8(FakeBackend::compactJson(reply)));
            }
        }
        // The service's own address changes at a restart.
        return replies.replaceInStrings(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:\\d+")), QStringLiteral("127.0.0.1:PORT"));
    }
    void checkSweep()
    {
        const QStringList first = sweep();
        const QStringList second = sweep();
        ASSERT_EQ(first.size(), second.size()) << where();
        for (qsizetype i = 0; i < first.size(); ++i)
            EXPECT_TRUE(first.at(i) == second.at(i)) << where() << " a read changed a later reply: " << parting(first.at(i), second.at(i));
        for (WalkAccount& who : accounts)
            checkView(who);
    }

    // --- Acts. Each makes its write as the client does and checks at once
    // the replies it must change.
    WalkAccount& anyone() { return accounts[pick(int(accounts.size()))]; }
    WalkAccount& aColleague()
    {
        for (;;) {
            WalkAccount& who = anyone();
            if (who.colleague)
                return who;
        }
    }

    void createCustomer(WalkAccount& who)
    {
        const QString name = fresh("漫步客户");
        const RawAnswer saved = write(who, "/rest/tarnAccount/save", {{"data", QJsonObject{{"Name", name}, {"OwnerID", who.member}}}});
        ASSERT_EQ(saved.code(), 0) << where() << saved.body.constData();
        const QString id = textOf(crmData(saved).toObject(), "ID");
        ASSERT_FALSE(id.isEmpty()) << where();
        who.customers.append(id);
        customerNames.insert(id, name);
        const QJsonObject shown = ask(who, "/rest/tarnAccount/get", {{"ID", id}});
        EXPECT_EQ(textOf(shown, "Name"), name) << where();
        EXPECT_EQ(textOf(shown.value(QStringLiteral("OwnerID")).toObject(), "ID"), who.member) << where();
        EXPECT_TRUE(customerRows(who).contains(id)) << where();
        // Nobody of another company sees it.
        for (const WalkAccount& other : accounts)
            if (other.qzId != who.qzId && (checks.newcomer || other.colleague)) {
                EXPECT_FALSE(customerRows(other).contains(id)) << where() << ' ' << qPrintable(other.phone);
            }
    }
    void editCustomer(WalkAccount& who)
    {
        if (who.customers.isEmpty())
            return createCustomer(who);
        const QString id = who.customers.at(pick(int(who.customers.size())));
        // The form sends back what it read, with the name changed.
        QJsonObject data = ask(who, "/rest/tarnAccount/get", {{"ID", id}});
        const QString name = fresh("改名客户");
        QJsonObject sent{{"ID", id}, {"Name", name}, {"OwnerID", who.member}};
        for (const char* key : {"Phone", "Address", "Website", "Description"})
            if (data.contains(QLatin1String(key)))
                sent.insert(QLatin1String(key), data.value(QLatin1String(key)));
        ASSERT_EQ(write(who, "/rest/tarnAccount/save", {{"data", sent}}).code(), 0) << where();
        customerNames.insert(id, name);
        if (checks.refusals) {
            // Someone who may not see it cannot rename it: the newcomer, or the salesperson for her manager's.
            for (const WalkAccount& other : accounts)
                if (other.qzId != who.qzId || (who.member == QLatin1String("501") && other.member == QLatin1String("503"))) {
                    const RawAnswer refused = write(other, "/rest/tarnAccount/save", {{"data", QJsonObject{{"ID", id}, {"Name", "越权改名"}}}});
                    EXPECT_EQ(refused.code(), 50000) << where() << ' ' << qPrintable(other.phone) << ' ' << refused.body.constData();
                }
        }
        EXPECT_EQ(textOf(ask(who, "/rest/tarnAccount/get", {{"ID", id}}), "Name"), name) << where();
        EXPECT_EQ(textOf(customerRows(who).value(id), "Name"), name) << where();
    }
    void createContact(WalkAccount& who)
    {
        if (who.customers.isEmpty())
            return createCustomer(who);
        const QString customer = who.customers.at(pick(int(who.customers.size())));
        const QString name = fresh("漫步联系人");
        const RawAnswer saved = write(who, "/rest/tarnContact/save",
                                      {{"data", QJsonObject{{"Name", name}, {"AccountID", customer}, {"OwnerID", who.member}}}});
        ASSERT_EQ(saved.code(), 0) << where() << saved.body.constData();
        const QString id = textOf(crmData(saved).toObject(), "ID");
        ASSERT_FALSE(id.isEmpty()) << where();
        who.contacts.append(id);
        contactNames.insert(id, name);
        QStringList listed;
        for (const QJsonValue& row : ask(who, "/rest/tarnAccount/getContacts", {{"ID", customer}}).value(QStringLiteral("list")).toArray())
            listed.append(textOf(row.toObject(), "ID"));
        EXPECT_TRUE(listed.contains(id)) << where();
    }
    void editContact(WalkAccount& who)
    {
        if (who.contacts.isEmpty())
            return createContact(who);
        const QString id = who.contacts.at(pick(int(who.contacts.size())));
        const QJsonObject before = ask(who, "/rest/tarnContact/get", {{"ID", id}});
        const QString title = fresh("职位");
        QJsonObject data{{"ID", id}, {"AccountID", before.value(QStringLiteral("AccountID")).toObject().value(QStringLiteral("ID"))},
                         {"OwnerID", who.member}};
        for (const char* key : {"Name", "Dept", "Gender", "Mobile", "Email", "Description"})
            data.insert(QLatin1String(key), before.value(QLatin1String(key)).toString());
        data.insert(QStringLiteral("Title"), title);
        ASSERT_EQ(write(who, "/rest/tarnContact/save", {{"data", data}}).code(), 0) << where();
        const QJsonObject after = ask(who, "/rest/tarnContact/get", {{"ID", id}});
        EXPECT_EQ(textOf(after, "Title"), title) << where();
        EXPECT_EQ(textOf(after, "Name"), contactNames.value(id)) << where();
        EXPECT_EQ(textOf(after, "ImgPath"), textOf(before, "ImgPath")) << where();
    }
    void createDeal(WalkAccount& who)
    {
        if (who.customers.isEmpty())
            return createCustomer(who);
        const QString customer = who.customers.at(pick(int(who.customers.size())));
        const QString name = fresh("漫步生意");
        const QString amount = QString::number((1 + pick(50)) * 1000);
        const RawAnswer saved = write(who, "/rest/tarnOpportunity/save",
                                      {{"data", QJsonObject{{"Name", name}, {"AccountID", customer}, {"AmountPlan", amount},
                                                            {"Amount", amount}, {"OwnerID", who.member}}}});
        ASSERT_EQ(saved.code(), 0) << where() << saved.body.constData();
        const QString id = textOf(crmData(saved).toObject(), "ID");
        ASSERT_FALSE(id.isEmpty()) << where();
        who.deals.append(id);
        deals.insert(id, WalkDeal{customer, who.member, name, 1, 0});
        QStringList portrait;
        for (const QJsonValue& row : ask(who, "/rest/tarnAccount/profile", {{"ID", customer}}).value(QStringLiteral("opportunities")).toArray())
            portrait.append(textOf(row.toObject(), "ID"));
        EXPECT_TRUE(portrait.contains(id)) << where();
    }
    QString aDeal(WalkAccount& who, bool open)
    {
        QStringList candidates;
        for (const QString& id : who.deals)
            if (!open || deals[id].stage <= 4)
                candidates.append(id);
        return candidates.isEmpty() ? QString() : candidates.at(pick(int(candidates.size())));
    }
    void editDeal(WalkAccount& who)
    {
        // A won or lost deal is closed to edits.
        const QString id = aDeal(who, true);
        if (id.isEmpty())
            return createDeal(who);
        WalkDeal& deal = deals[id];
        deal.name = fresh("改名生意");
        ASSERT_EQ(write(who, "/rest/tarnOpportunity/save",
                        {{"data", QJsonObject{{"ID", id}, {"Name", deal.name}, {"AccountID", deal.customer}, {"OwnerID", who.member}}}})
                      .code(),
                  0)
            << where();
        EXPECT_EQ(textOf(ask(who, "/rest/tarnOpportunity/get", {{"ID", id}}), "Name"), deal.name) << where();
    }
    void moveStage(WalkAccount& who, int stage)
    {
        const QString id = aDeal(who, true);
        if (id.isEmpty())
            return createDeal(who);
        if (stage == 0)
            stage = 1 + pick(4);
        ASSERT_EQ(write(who, "/rest/tarnOpportunity/modifyStage", {{"ID", id}, {"stage", QString::number(stage)}}).code(), 0) << where();
        deals[id].stage = stage;
        EXPECT_EQ(textOf(ask(who, "/rest/tarnOpportunity/get", {{"ID", id}}), "Stage"), QString::number(stage)) << where();
        if (checks.dynamics) {
            // The move shows on the deal's own 动态 and on the mover's 我的动态 (type 2).
            for (const QJsonObject& page : {QJsonObject{{"objType", "4"}, {"ID", id}, {"page", "1"}},
                                            QJsonObject{{"type", "2"}, {"page", "1"}}}) {
                bool shown = false;
                for (const QJsonValue& row : ask(who, "/rest/tarnDynamic/getList", page).value(QStringLiteral("list")).toArray())
                    shown = shown || QString::fromUtf8(FakeBackend::compactJson(row)).contains(deals[id].name);
                EXPECT_TRUE(shown) << where() << " no dynamic for " << qPrintable(id) << " in " << FakeBackend::compactJson(page).constData();
            }
        }
    }
    void voidDeal(WalkAccount& who)
    {
        const QString id = aDeal(who, true);
        if (id.isEmpty())
            return createDeal(who);
        ASSERT_EQ(write(who, "/rest/tarnOpportunity/disable", {{"ID", id}}).code(), 0) << where();
        who.deals.removeAll(id);
        QStringList portrait;
        for (const QJsonValue& row : ask(who, "/rest/tarnAccount/profile", {{"ID", deals[id].customer}})
                                         .value(QStringLiteral("opportunities")).toArray())
            portrait.append(textOf(row.toObject(), "ID"));
        EXPECT_FALSE(portrait.contains(id)) << where();
        deals.remove(id);
    }
    void pay(WalkAccount& who)
    {
        const QString id = aDeal(who, false);
        if (id.isEmpty())
            return createDeal(who);
        const double amount = (1 + pick(20)) * 500;
        ASSERT_EQ(write(who, "/rest/tarnPayment/save",
                        {{"opportunityID", id},
                         {"data", QJsonObject{{"Amount", QString::number(amount)}, {"PaymentTime", clock.date().toString(Qt::ISODate)},
                                              {"Type", "1"}, {"OwnerID", who.member}}}})
                      .code(),
                  0)
            << where();
        deals[id].paid += amount;
        EXPECT_EQ(amountOf(textOf(dealRows(who).value(id), "PaymentAmountDisplay")), deals[id].paid) << where();
    }
    void writeRecord(WalkAccount& who)
    {
        if (who.customers.isEmpty())
            return createCustomer(who);
        const QString customer = who.customers.at(pick(int(who.customers.size())));
        const QString content = fresh("漫步记录");
        ASSERT_EQ(write(who, "/rest/tarnRecord/save",
                        {{"objType", "1"}, {"ID", customer}, {"data", QJsonObject{{"Type", "1"}, {"Content", content}}}})
                      .code(),
                  0)
            << where();
        const QJsonObject record = ask(who, "/rest/tarnAccount/summary", {{"ID", customer}})
                                       .value(QStringLiteral("records")).toObject().value(QStringLiteral("list")).toArray().at(0).toObject();
        EXPECT_EQ(textOf(record, "Content"), content) << where();
        EXPECT_EQ(textOf(record.value(QStringLiteral("From")).toObject(), "ObjID"), customer) << where();
        EXPECT_EQ(textOf(record.value(QStringLiteral("OwnerID")).toObject(), "Name"), who.name) << where();
        if (const QString id = textOf(record, "ID"); !id.isEmpty())
            who.records.append(id);
    }
    QString aRecord(WalkAccount& who)
    {
        return who.records.isEmpty() ? QString() : who.records.at(pick(int(who.records.size())));
    }
    void comment(WalkAccount& who)
    {
        const QString id = aRecord(who);
        if (id.isEmpty())
            return writeRecord(who);
        const QString content = fresh("漫步评论");
        const QJsonObject made = ask(who, "/rest/tarnRecord/saveComment", {{"ID", id}, {"content", content}});
        EXPECT_EQ(textOf(made, "Time"), clock.toString(QStringLiteral("yyyy-MM-dd HH:mm"))) << where();
        bool found = false;
        for (const QJsonValue& c : ask(who, "/rest/tarnRecord/get", {{"ID", id}}).value(QStringLiteral("Comment")).toArray())
            if (textOf(c.toObject(), "Content") == content) {
                found = true;
                const QJsonObject owner = c.toObject().value(QStringLiteral("OwnerID")).toObject();
                EXPECT_EQ(textOf(owner, "Name"), who.name) << where();
                // A newcomer's picture is the newcomerPicture row; a comment's
                // picture its own row (the service leaves it out at times, see Checks).
                if ((who.colleague || checks.newcomerPicture) && checks.commentPictures) {
                    EXPECT_FALSE(textOf(owner, "Avatar").isEmpty())
                        << where() << ' ' << qPrintable(who.phone) << ' ' << FakeBackend::compactJson(c).constData();
                }
                EXPECT_EQ(textOf(c.toObject(), "Time"), clock.toString(QStringLiteral("yyyy-MM-dd HH:mm"))) << where();
            }
        EXPECT_TRUE(found) << where();
    }
    void like(WalkAccount& who)
    {
        const QString id = aRecord(who);
        if (id.isEmpty())
            return writeRecord(who);
        ASSERT_EQ(write(who, "/rest/tarnRecord/saveLike", {{"ID", id}}).code(), 0) << where();
    }
    void checkIn(WalkAccount& who)
    {
        const auto today = [&] {
            int visits = 0;
            for (const QJsonValue& trace : ask(who, "/rest/tarnUser/getTrace", {{"page", "1"}}).value(QStringLiteral("list")).toArray())
                visits += textOf(trace.toObject().value(QStringLiteral("Time")).toObject(), "Date").left(10)
                          == clock.date().toString(Qt::ISODate);
            return visits;
        };
        const int before = today();
        QJsonObject param{{"Lat", "39.98"}, {"Lng", "116.31"}, {"AddrName", fresh("签到处")}, {"Address", "北京市海淀区中关村大街15号"}};
        if (!who.customers.isEmpty())
            param.insert(QStringLiteral("ID"), who.customers.at(pick(int(who.customers.size()))));
        ASSERT_EQ(write(who, "/rest/tarnAccount/sign", param).code(), 0) << where();
        EXPECT_EQ(today(), before + 1) << where();
    }
    void readNotices(WalkAccount& who)
    {
        ASSERT_EQ(write(who, "/rest/tarnNotice/readAll", {{"timestamp", QString::number(clock.toSecsSinceEpoch())}}).code(), 0) << where();
        EXPECT_EQ(ask(who, "/rest/tarnNotice/getNum").value(QStringLiteral("count")).toInt(), 0) << where();
    }
    void rename(WalkAccount& who)
    {
        who.name = fresh(who.member == QLatin1String("501") ? "林晓" : "王芳");
        ASSERT_EQ(write(who, "/rest/tarnUser/save", {{"data", QJsonObject{{"Name", who.name}}}}).code(), 0) << where();
        // Its own profile, its customers' owner column, and the others' rows of it.
        EXPECT_EQ(textOf(ask(who, "/rest/tarnUser/summary", {{"ID", who.member}}).value(QStringLiteral("obj")).toObject(), "Name"),
                  who.name)
            << where();
        for (const WalkAccount& other : accounts)
            if (other.colleague)
                checkView(other);
    }
    void switchCompany(WalkAccount& who)
    {
        // Away to another company of the account and back: the walk's
        // customers of its first company are not listed there.
        const auto switchTo = [&](const QString& qzId) {
            const RawAnswer answer = service.send("POST", "/rest/user/switchSpace", form({{"qzid", qzId}, {"access_token", who.token}}));
            EXPECT_EQ(answer.code(), 0) << where() << answer.body.constData();
            if (const QString token = answer.json().value(QStringLiteral("access_token")).toString(); !token.isEmpty())
                who.token = token;
        };
        switchTo(QStringLiteral("1002"));
        // Companies kept apart is the newcomer's row: what was made in one company is not shown in
        // another.
        const QHash<QString, QJsonObject> there = customerRows(who);
        if (checks.newcomer) {
            for (const QString& id : who.customers)
                EXPECT_FALSE(there.contains(id)) << where() << ' ' << qPrintable(id) << " shown in another company";
        }
        switchTo(who.qzId);
        checkView(who);
    }
    void chat(WalkAccount& who, bool toNew)
    {
        QStringList candidates;
        for (const QString& peer : colleagues)
            if (peer != who.member && who.peers.contains(peer) != toNew)
                candidates.append(peer);
        if (candidates.isEmpty())
            return;
        const QString peer = candidates.at(pick(int(candidates.size())));
        const QString text = fresh("漫步消息");
        imAs(who, "im/sendmsg", {{"fid", peer}, {"mtype", "0"}, {"v", text}});
        who.peers.insert(peer);
        const QHash<QString, QJsonObject> shown = rows(who);
        EXPECT_TRUE(shown.contains(peer)) << where() << " no row for " << qPrintable(peer);
        EXPECT_EQ(textOf(shown.value(peer), "msg"), text) << where();
        if (WalkAccount* other = accountOf(peer); other && other->colleague) {
            other->peers.insert(who.member);
            EXPECT_EQ(textOf(rows(*other).value(who.member), "name"), who.name) << where();
        }
    }
    void renameDiscussion(WalkAccount& who)
    {
        QStringList known;
        const QHash<QString, QJsonObject> shown = rows(who);
        for (auto row = shown.cbegin(); row != shown.cend(); ++row)
            if (textOf(*row, "obj_type") == QLatin1String("2") || discussionNames.contains(row.key()))
                known.append(row.key());
        if (known.isEmpty())
            return;
        known.sort();
        const QString id = known.at(pick(int(known.size())));
        const QString name = fresh("漫步讨论组");
        imAs(who, "im/setDiscussionGroup", {{"groupId", id}, {"memberIds", ""}, {"groupName", name}});
        discussionNames.insert(id, name);
        EXPECT_EQ(textOf(rows(who).value(id), "name"), name) << where();
    }
    void call(WalkAccount& who)
    {
        // The recent calls come a page at a time: a new call is one the page did not list before.
        const auto talks = [&] {
            QSet<QString> ids;
            for (const QJsonValue& talk : imAs(who, "talk/getRecentTalkRecord", {{"max_id", "999999"}}).toArray())
                ids.insert(talk.toObject().value(QStringLiteral("id")).toVariant().toString());
            return ids;
        };
        const QSet<QString> before = talks();
        const QString peer = who.member == QLatin1String("502") ? QStringLiteral("503") : QStringLiteral("502");
        const QJsonValue started = imAs(who, "talk/talk", {{QStringLiteral("members[%1]").arg(peer), mobiles.value(peer)}});
        const QString session = started.toObject().value(QStringLiteral("session_id")).toVariant().toString();
        ASSERT_FALSE(session.isEmpty()) << where();
        imAs(who, "talk/closeTalk", {{"session_id", session}});
        EXPECT_EQ((talks() - before).size(), 1) << where();
    }
    void restart()
    {
        const QStringList before = sweep();
        service.stop();
        ASSERT_TRUE(startWalked()) << where() << qPrintable(service.errors());
        const QStringList after = sweep();
        ASSERT_EQ(before.size(), after.size()) << where();
        for (qsizetype i = 0; i < before.size(); ++i)
            EXPECT_TRUE(before.at(i) == after.at(i)) << where() << " changed by a restart: " << parting(before.at(i), after.at(i));
        for (WalkAccount& who : accounts)
            checkView(who);
    }
    void moveClock()
    {
        // Mostly minutes; now and then across midnight.
        clock = chance(25) ? QDateTime(clock.date().addDays(1), QTime(0, pick(50))) : clock.addSecs(60 * (1 + pick(90)));
        writeClock();
    }

    void act(Act kind)
    {
        ++counts[int(kind)];
        switch (kind) {
        case Act::CreateCustomer: return createCustomer(anyone());
        case Act::EditCustomer: return editCustomer(anyone());
        case Act::CreateContact: return createContact(anyone());
        case Act::EditContact: return editContact(anyone());
        case Act::CreateDeal: return createDeal(anyone());
        case Act::EditDeal: return editDeal(anyone());
        case Act::MoveStage: return moveStage(anyone(), 0);
        case Act::Win: return moveStage(anyone(), 5);
        case Act::Lose: return moveStage(anyone(), 6);
        case Act::Void: return voidDeal(anyone());
        case Act::Pay: return pay(anyone());
        case Act::WriteRecord: return writeRecord(anyone());
        case Act::Comment: return comment(anyone());
        case Act::Like: return like(anyone());
        case Act::CheckIn: return checkIn(anyone());
        case Act::ReadNotices: return readNotices(anyone());
        case Act::Rename: return rename(aColleague());
        case Act::SwitchCompany: return switchCompany(accounts[0]);
        case Act::ChatNew: return chat(aColleague(), true);
        case Act::ChatOld: return chat(aColleague(), false);
        case Act::RenameDiscussion: return renameDiscussion(aColleague());
        // The second account has bound no number: her calls lead to the binding screens.
        case Act::Call: return call(accounts[0]);
        case Act::Restart: return restart();
        case Act::MoveClock: return moveClock();
        }
    }

    QStringList colleagues;          // the member ids of the demo company
    QHash<QString, QString> mobiles; // member id -> mobile

    static WalkAccount account(const QString& phone, const QString& password, const QString& qzId, const QString& name, bool colleague)
    {
        WalkAccount made;
        made.phone = phone;
        made.password = password;
        made.qzId = qzId;
        made.name = name;
        made.colleague = colleague;
        return made;
    }
    // Signs up the third account in a company of its own, as the client does.
    WalkAccount registered()
    {
        const QString fromType = AppConfig::shared().clientType();
        WalkAccount third = account(QStringLiteral("13900000031"), QStringLiteral("Walker-31"), {}, QStringLiteral("赵漫"), false);
        EXPECT_EQ(service.send("POST", "/rest/RQUser/requestVerifyCode",
                               form({{"phone", third.phone}, {"type", "1"}, {"codeNum", "4"}, {"fromType", fromType}})).code(), 0);
        EXPECT_EQ(service.send("POST", "/rest/RQUser/verifyCode",
                               form({{"phone", third.phone}, {"code", shownCode(third.phone)}, {"type", "1"}, {"fromType", fromType}}))
                      .code(),
                  0);
        EXPECT_EQ(service.send("POST", "/rest/RQUser/regCompanyByType",
                               form({{"realName", third.name}, {"password", third.password}, {"inviteUid", ""}, {"fromSource", "1"},
                                     {"phone", third.phone}, {"companyName", "漫步贸易"}, {"fromType", fromType}})).code(), 0);
        return third;
    }
    void signInAll()
    {
        for (WalkAccount& who : accounts) {
            const RawAnswer login = service.send("POST", kLoginPath, loginForm(who.password, true, who.phone));
            ASSERT_EQ(login.code(), 0) << login.body.constData();
            const QJsonObject data = login.json().value(QStringLiteral("data")).toObject();
            who.token = textOf(data, "access_token");
            who.member = textOf(data, "muid");
            if (who.qzId.isEmpty())
                who.qzId = who.colleague ? QStringLiteral("1001") : textOf(data, "qz_id");
            ASSERT_FALSE(who.member.isEmpty()) << qPrintable(who.phone);
        }
    }

    // The walk: setup, then `steps` random acts, every kind at least once.
    void walk()
    {
        clock = QDateTime(QDate(2026, 6, 30), QTime(23, 20));
        writeClock();
        ASSERT_TRUE(startWalked()) << qPrintable(service.errors());
        accounts = {account(kPhone, kPassword, QStringLiteral("1001"), QStringLiteral("林晓"), true),
                    account(QStringLiteral("13800000002"), kPassword, QStringLiteral("1001"), QStringLiteral("王芳"), true)};
        accounts.append(registered());
        signInAll();
        if (HasFatalFailure())
            return;
        for (const QJsonValue& person : ask(accounts[0], "/rest/tarnUser/getAll").value(QStringLiteral("list")).toArray()) {
            colleagues.append(textOf(person.toObject(), "ID"));
            mobiles.insert(colleagues.last(), textOf(person.toObject(), "Mobile"));
        }
        for (const WalkAccount& who : accounts)
            if (who.colleague) {
                const QHash<QString, QJsonObject> shown = rows(who);
                for (auto row = shown.cbegin(); row != shown.cend(); ++row)
                    if (textOf(*row, "obj_type") == QLatin1String("2"))
                        discussionNames.insert(row.key(), textOf(*row, "name"));
            }
        checkSweep();

        // Each kind once in a shuffled order first, then at random, so every kind occurs.
        QList<Act> order;
        for (int kind = 0; kind < kActKinds; ++kind)
            order.append(Act(kind));
        std::shuffle(order.begin(), order.end(), random);
        for (step = 1; step <= steps && !HasFatalFailure(); ++step) {
            const Act kind = step <= int(order.size()) ? order.at(step - 1) : Act(pick(kActKinds));
            act(kind);
            if (step % sweepEvery == 0)
                checkSweep();
            if (HasFailure() || (caught && caught->size() > 0))
                break;
        }
        QStringList made;
        for (int kind = 0; kind < kActKinds; ++kind)
            made.append(QStringLiteral("%1=%2").arg(QLatin1String(actName(Act(kind)))).arg(counts[kind]));
        std::printf("walk seed %llu steps %d: %s\n", static_cast<unsigned long long>(seed), steps, qPrintable(made.join(u' ')));
        std::fflush(stdout);
    }
};

TEST_F(DemoWalk, RandomActsKeepEveryReplyTrue)
{
    walk();
    ASSERT_FALSE(HasFailure()) << where();
    for (int kind = 0; kind < kActKinds; ++kind)
        EXPECT_GT(counts[kind], 0) << actName(Act(kind)) << " never occurred; " << where();
}

// With one derivation broken on purpose (a rename no longer reaches the
// names the service shows), the walk fails and says where.
TEST_F(DemoWalk, AServiceBrokenOnPurposeFailsTheWalk)
{
    qputenv("CRM_DEMO_BREAK", "rename-rows");
    bool failed = false;
    {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                                &results);
            caught = &results;
            walk();
            caught = nullptr;
        }
        for (int i = 0; i < results.size(); ++i)
            if (results.GetTestPartResult(i).failed()) {
                failed = true;
                std::printf("the broken service failed the walk: %s\n", results.GetTestPartResult(i).message());
                break;
            }
    }
    qunsetenv("CRM_DEMO_BREAK");
    EXPECT_TRUE(failed) << "the walk did not notice a rename that reaches no row; " << where();
}

} // namespace demo_walk
