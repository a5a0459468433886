// crm-demo-service's writes change the object they name and nothing else,
// and every reply made from that object follows at once: a contact saved as
// its form sends it keeps its picture, a new contact joins its customer's
// 联系人, a voided deal leaves the portrait, a rename reaches the customer
// list's owner column, a deal's paid total is the sum of its payments, a
// comment and a record carry their time and origin, and the work tab's pages
// are made from the company when they are asked for. The data set types
// none of these figures: its loader refuses them.
#include "CrmModel.h"
#include "DemoDataFiles.h"
#include "DemoServiceTest.h"
#include "DriveRunner.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

// Named: the unity build puts this file beside others of the same helpers.
namespace demo_writes {

using demo_data::amountOf;
using demo_data::dataSetFile;
using demo_data::idsOf;
using demo_data::listOf;
using demo_data::yuan;

QString textOf(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toString(); }

// The day of a payment of payments.json.
QDate paymentDay(const QJsonObject& payment)
{
    if (payment.contains(QStringLiteral("daysAgo")))
        return QDate::currentDate().addDays(-payment.value(QStringLiteral("daysAgo")).toInt());
    // The files' dates count from the day they were written against; a
    // fresh start lays the company down today.
    const QDate written = QDate::fromString(textOf(dataSetFile("company.json"), "writtenOn"), Qt::ISODate);
    return QDate::fromString(textOf(payment, "paymentTime").left(10), Qt::ISODate)
        .addDays(written.isValid() ? written.daysTo(QDate::currentDate()) : 0);
}

// The rows of a page's section: {left, right} of each.
QList<QPair<QString, QString>> pageRows(const QString& page, const QString& section)
{
    const qsizetype from = page.indexOf(QStringLiteral("<h2>%1</h2>").arg(section));
    const QString part = page.mid(from, page.indexOf(QStringLiteral("</section>"), from) - from);
    static const QRegularExpression row(QStringLiteral("<div class=\"row\"><span>(.*?)</span><span>(.*?)</span></div>"));
    QList<QPair<QString, QString>> rows;
    for (const QRegularExpressionMatch& match : row.globalMatch(part))
        rows.append({match.captured(1), match.captured(2)});
    return rows;
}

class DemoWrites : public DemoService {
protected:
    using DemoService::ask;
    // A page of pages/ as a session of the company (pageSession) opens it.
    QString page(const char* name) const
    {
        return QString::fromUtf8(
            service
                .send("GET", QByteArray("/pages/") + name + "?access_token=" + pageSession.toUtf8())
                .body);
    }
    QString pageSession;
    // Every deal row of the deal list, all pages.
    QHash<QString, QJsonObject> dealRows(const QString& token) const
    {
        QHash<QString, QJsonObject> rows;
        for (int page = 1; page <= 40; ++page) {
            const QJsonArray list = ask("/rest/tarnOpportunity/getList", token, {{"scope", "7"}, {"page", QString::number(page)}})
                                        .value("list").toArray();
            for (const QJsonValue& row : list)
                rows.insert(textOf(row.toObject(), "ID"), row.toObject());
            if (list.size() < CrmModel::kDealPage)
                break;
        }
        return rows;
    }
    // Moves every write of the state file `days` days back, as if it was made then.
    void moveWritesBack(int days) const
    {
        QFile state(QDir(data.path()).filePath(QStringLiteral("state.jsonl")));
        ASSERT_TRUE(state.open(QIODevice::ReadOnly));
        QByteArray moved;
        for (const QByteArray& line : state.readAll().split('\n')) {
            QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (textOf(entry, "kind") == QLatin1String("request"))
                entry.insert(QStringLiteral("time"), entry.value(QStringLiteral("time")).toInteger() - days * 86400LL);
            if (!entry.isEmpty())
                moved += QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
        }
        state.close();
        ASSERT_TRUE(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
        state.write(moved);
    }
};

// The contact form sends the fields it edits and never the picture: a
// contact saved so keeps its picture in its form and in the list.
TEST_F(DemoWrites, AContactSavedAsTheFormSendsItKeepsItsPicture)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const QJsonObject before = ask("/rest/tarnContact/get", token, {{"ID", "ct002"}});
    ASSERT_FALSE(textOf(before, "ImgPath").isEmpty());
    // What the form posts (its fields, the owner and customer by ID).
    QJsonObject data{{"ID", "ct002"}, {"AccountID", before.value("AccountID").toObject().value("ID")},
                     {"OwnerID", before.value("OwnerID").toObject().value("ID")},
                     {"RelUsers", QJsonArray::fromStringList(idsOf(listOf(before, "RelUsers")))}};
    for (const char* key : {"Name", "Title", "Dept", "Gender", "BirthDate", "Interest", "Role", "Relation", "Phone", "Mobile",
                            "Email", "Wechat", "QQ", "Address", "Description"})
        data.insert(QLatin1String(key), before.value(QLatin1String(key)).toString());
    ask("/rest/tarnContact/save", token, {{"data", data}});
    const QJsonObject after = ask("/rest/tarnContact/get", token, {{"ID", "ct002"}});
    EXPECT_EQ(textOf(after, "ImgPath"), textOf(before, "ImgPath"));
    EXPECT_EQ(textOf(after, "ThumbPath"), textOf(before, "ThumbPath"));
    EXPECT_EQ(textOf(after, "Mobile"), textOf(before, "Mobile"));
    for (const QJsonValue& row : ask("/rest/tarnContact/getList", token, {{"scope", "7"}}).value("list").toArray())
        if (textOf(row.toObject(), "ID") == QLatin1String("ct002")) {
            EXPECT_EQ(textOf(row.toObject(), "ImgPath"), textOf(before, "ImgPath"));
        }
}

// A contact saved for a customer (as its 联系人 screen creates one) is among
// that customer's contacts, and moves with it when given another customer.
TEST_F(DemoWrites, AContactIsAmongItsCustomersContacts)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const auto contactsOf = [&](const QString& customer) {
        const QStringList listed = idsOf(ask("/rest/tarnAccount/getContacts", token, {{"ID", customer}}).value("list").toArray());
        EXPECT_EQ(idsOf(ask("/rest/tarnAccount/summary", token, {{"ID", customer}}).value("contatcs").toArray()), listed);
        return listed;
    };
    const QStringList before = contactsOf("cu05");
    const QJsonObject saved = ask("/rest/tarnContact/save", token,
                                  {{"data", QJsonObject{{"Name", "钱新"}, {"AccountID", "cu05"}, {"OwnerID", "501"}}}});
    const QString id = textOf(saved, "ID");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(contactsOf("cu05"), before + QStringList{id});
    ask("/rest/tarnContact/save", token, {{"data", QJsonObject{{"ID", id}, {"Name", "钱新"}, {"AccountID", "cu06"}}}});
    EXPECT_EQ(contactsOf("cu05"), before);
    EXPECT_TRUE(contactsOf("cu06").contains(id));
}

// A voided deal leaves its customer's portrait: its list and its expected amount.
TEST_F(DemoWrites, AVoidedDealLeavesThePortrait)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    QJsonObject deal;
    for (const QJsonValue& value : listOf(dataSetFile("customers.json"), "deals"))
        if (deal.isEmpty() && textOf(value.toObject(), "ownerId") == QLatin1String("501")
            && textOf(value.toObject(), "stage").toInt() <= 4 && textOf(value.toObject(), "customerId") == QLatin1String("cu41"))
            deal = value.toObject();
    ASSERT_FALSE(deal.isEmpty());
    const QJsonObject before = ask("/rest/tarnAccount/profile", token, {{"ID", "cu41"}});
    ASSERT_TRUE(idsOf(listOf(before, "opportunities")).contains(textOf(deal, "id")));
    ask("/rest/tarnOpportunity/disable", token, {{"ID", textOf(deal, "id")}});
    const QJsonObject after = ask("/rest/tarnAccount/profile", token, {{"ID", "cu41"}});
    EXPECT_FALSE(idsOf(listOf(after, "opportunities")).contains(textOf(deal, "id")));
    EXPECT_EQ(textOf(after, "totalAmountPlan"),
              yuan(amountOf(textOf(before, "totalAmountPlan")) - amountOf(textOf(deal, "amountPlan"))));
}

// After a rename the customer list names the owner anew.
TEST_F(DemoWrites, TheCustomerListNamesARenamedOwnerAnew)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    ASSERT_EQ(crm("/rest/tarnUser/save", token, {{"data", QJsonObject{{"Name", "林小晓"}}}}).code(), 0);
    int owned = 0;
    for (const QJsonValue& row : ask("/rest/tarnAccount/getList", token, {{"scope", "7"}, {"rowsPerPage", "-1"}}).value("list").toArray()) {
        const QJsonObject owner = row.toObject().value("OwnerID").toObject();
        if (textOf(owner, "ID") != QLatin1String("501"))
            continue;
        ++owned;
        EXPECT_EQ(textOf(owner, "Name"), QStringLiteral("林小晓")) << qPrintable(textOf(row.toObject(), "ID"));
    }
    EXPECT_GT(owned, 0);
}

// A deal's paid total is the sum of its payments wherever it shows: every
// deal row, a customer's head and portrait; a payment recorded shows at once.
TEST_F(DemoWrites, APaidTotalIsTheSumOfItsPayments)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    QHash<QString, double> paid;
    for (const QJsonValue& value : listOf(dataSetFile("payments.json"), "payments"))
        paid[textOf(value.toObject(), "dealId")] += textOf(value.toObject(), "amount").toDouble();
    const QHash<QString, QJsonObject> rows = dealRows(token);
    ASSERT_FALSE(rows.isEmpty());
    for (auto row = rows.cbegin(); row != rows.cend(); ++row)
        EXPECT_EQ(amountOf(textOf(*row, "PaymentAmountDisplay")), paid.value(row.key())) << qPrintable(row.key());
    // 联创软件 (cu41): its one paid deal op041.
    const auto headPaid = [&] { return textOf(ask("/rest/tarnAccount/summary", token, {{"ID", "cu41"}}), "paymentAmount"); };
    EXPECT_EQ(headPaid(), yuan(paid.value("op041")));
    // Paid in full, it takes a further payment once its amount is raised.
    ask("/rest/tarnOpportunity/save", token,
        {{"forceUpdate", "1"}, {"data", QJsonObject{{"ID", "op041"}, {"Amount", QString::number(paid.value("op041") + 5000)}}}});
    ask("/rest/tarnPayment/save", token,
        {{"opportunityID", "op041"},
         {"data", QJsonObject{{"Amount", "5000"}, {"PaymentTime", QDate::currentDate().toString(Qt::ISODate)}, {"Type", "1"},
                              {"OwnerID", "501"}}}});
    EXPECT_EQ(headPaid(), yuan(paid.value("op041") + 5000));
    EXPECT_EQ(textOf(ask("/rest/tarnAccount/profile", token, {{"ID", "cu41"}}), "paymentAmount"), yuan(paid.value("op041") + 5000));
    EXPECT_EQ(amountOf(textOf(dealRows(token).value("op041"), "PaymentAmountDisplay")), paid.value("op041") + 5000);
    // The home's paid list of this month shows what was paid on each deal then, adding up to its total.
    const QJsonObject month = ask("/rest/tarnOpportunity/getList", token,
                                  {{"scope", "7"}, {"stageType", "3"}, {"timeType", "1"}, {"sortAttr", "DiscoverDate"}, {"rowsPerPage", "200"}});
    double sum = 0;
    bool listed = false;
    for (const QJsonValue& row : listOf(month, "list")) {
        sum += amountOf(textOf(row.toObject(), "PaymentAmountDisplay"));
        listed = listed || textOf(row.toObject(), "ID") == QLatin1String("op041");
    }
    EXPECT_TRUE(listed);
    EXPECT_NEAR(sum, amountOf(textOf(month, "totalAmount")), 0.005);
}

// A data file that types what the service works out, or writes a comment in
// keys the client does not read, or a page that names what the company does
// not hold, stops the start with the file named.
TEST_F(DemoWrites, TheDataSetTypesNoFigureTheServiceWorksOut)
{
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* named; // what the refusal names
    };
    const Case cases[] = {
        {"customers.json", "\"amount\": \"78,000.00\",", "\"amount\": \"78,000.00\", \"paymentAmount\": \"62,500.00\",",
         "paymentAmount"},
        {"records.json", "\"OwnerID\": {\n      \"ID\": \"504\"", "\"CreatedBy\": {\n      \"ID\": \"504\"", "OwnerID"},
        {"pages/news.html", "{{customer:cu10}}", "{{customer:cu99}}", "{{customer:cu99}}"},
        {"home.json", " \"notices\": [", " \"dynamics\": [{\"kind\": \"wonDeal\"}],\n \"notices\": [", "dynamics"},
        {"home.json", " \"notices\": [", " \"feedRecords\": [],\n \"notices\": [", "feedRecords"},
        {"home.json", " \"notices\": [", " \"feedPages\": [],\n \"notices\": [", "feedPages"},
        {"profile.json", " \"users\": [", " \"honors\": [],\n \"users\": [", "honors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir dataSet;
        const QDir source(QStringLiteral(CRM_DEMO_DATASET_DIR));
        ASSERT_TRUE(QDir(dataSet.path()).mkdir(QStringLiteral("pages")));
        for (const QString& name : source.entryList({QStringLiteral("*.json")}) + QDir(source.filePath("pages")).entryList(QDir::Files)
                                                                                     .replaceInStrings(QRegularExpression("^"), "pages/"))
            ASSERT_TRUE(QFile::copy(source.filePath(name), QDir(dataSet.path()).filePath(name))) << qPrintable(name);
        QFile file(QDir(dataSet.path()).filePath(QLatin1String(c.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        ASSERT_TRUE(text.contains(QLatin1String(c.from)));
        text.replace(text.indexOf(QLatin1String(c.from)), qsizetype(qstrlen(c.from)), QLatin1String(c.to));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        EXPECT_FALSE(start({QStringLiteral("--dataset"), dataSet.path()}));
        EXPECT_EQ(service.waitForExit(), 2);
        EXPECT_TRUE(service.errors().contains(QLatin1String(c.named))) << qPrintable(service.errors());
        EXPECT_TRUE(service.errors().contains(QFileInfo(QLatin1String(c.file)).fileName())) << qPrintable(service.errors());
    }
}

// Every comment of the data set names its writer with a picture and its
// time; a new one is stored with the time it was written, and a contact
// with the day it was made, kept as they were at the next start.
TEST_F(DemoWrites, CommentsAndContactsCarryTheTimeTheyWereWritten)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    int comments = 0;
    for (const QJsonValue& value : listOf(dataSetFile("records.json"), "records")) {
        const QJsonObject record = ask("/rest/tarnRecord/get", token, {{"ID", textOf(value.toObject(), "ID")}});
        for (const QJsonValue& c : listOf(record, "Comment")) {
            ++comments;
            const QJsonObject owner = c.toObject().value("OwnerID").toObject();
            EXPECT_FALSE(textOf(owner, "Name").isEmpty()) << qPrintable(textOf(c.toObject(), "ID"));
            EXPECT_FALSE(textOf(owner, "Avatar").isEmpty()) << qPrintable(textOf(c.toObject(), "ID"));
            EXPECT_FALSE(textOf(c.toObject(), "Time").isEmpty()) << qPrintable(textOf(c.toObject(), "ID"));
        }
    }
    EXPECT_GT(comments, 0);

    const QDate threeDaysAgo = QDate::currentDate().addDays(-3);
    const auto contactsMade = [&](const QDate& day) {
        const QJsonObject option{{"TimeType", "day"}, {"TimePeriod", day.toString(Qt::ISODate)}};
        return ask("/rest/tarnBriefing/getMyBriefing", token, {{"objID", ""}, {"option", option}}).value("ContactInc").toVariant().toInt();
    };
    const int madeThen = contactsMade(threeDaysAgo);
    const QJsonObject comment = ask("/rest/tarnRecord/saveComment", token, {{"ID", "rc01"}, {"content", "下周一起去"}});
    EXPECT_TRUE(QDateTime::fromString(textOf(comment, "Time"), QStringLiteral("yyyy-MM-dd HH:mm")).isValid()) << qPrintable(textOf(comment, "Time"));
    ask("/rest/tarnContact/save", token, {{"data", QJsonObject{{"Name", "孙新"}, {"AccountID", "cu01"}, {"OwnerID", "501"}}}});
    service.stop();

    // Written three days ago, they say so after the start.
    moveWritesBack(3);
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    QString shown;
    for (const QJsonValue& c : listOf(ask("/rest/tarnRecord/get", token, {{"ID", "rc01"}}), "Comment"))
        if (textOf(c.toObject(), "Content") == QStringLiteral("下周一起去"))
            shown = textOf(c.toObject(), "Time");
    EXPECT_EQ(shown.left(10), threeDaysAgo.toString(Qt::ISODate));
    EXPECT_EQ(contactsMade(threeDaysAgo), madeThen + 1);
}

// A record written on a customer, a deal or a contact names its origin as
// the data set's records do: the kind, the object and, for a deal or a
// contact, its customer; a customer's record names the customer once.
TEST_F(DemoWrites, EveryRecordNamesItsOrigin)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    struct Case {
        const char* path;
        const char* id;
        const char* objType;
        const char* label;
        const char* name;
        const char* account; // "" for none
    };
    const Case cases[] = {
        {"/rest/tarnAccount/summary", "cu01", "1", "客户", "北辰科技股份有限公司", ""},
        {"/rest/tarnOpportunity/summary", "op001", "4", "生意", "北辰科技系统升级项目", "北辰科技股份有限公司"},
        {"/rest/tarnContact/summary", "ct001", "2", "联系人", "张伟", "北辰科技股份有限公司"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ask("/rest/tarnRecord/save", token, {{"objType", c.objType}, {"ID", c.id}, {"data", QJsonObject{{"Type", "1"}, {"Content", "写在这里"}}}});
        const QJsonObject record = ask(c.path, token, {{"ID", c.id}}).value("records").toObject().value("list").toArray().at(0).toObject();
        ASSERT_EQ(textOf(record, "Content"), QStringLiteral("写在这里"));
        const QJsonObject from = record.value("From").toObject();
        EXPECT_EQ(textOf(from, "Label"), QString::fromUtf8(c.label));
        EXPECT_EQ(textOf(from, "Name"), QString::fromUtf8(c.name));
        EXPECT_EQ(textOf(from, "ObjID"), QLatin1String(c.id));
        EXPECT_EQ(textOf(from, "ObjType"), QLatin1String(c.objType));
        EXPECT_EQ(textOf(from, "Account"), QString::fromUtf8(c.account));
    }
    // The data set's records the same way.
    const QStringList ids = idsOf(listOf(dataSetFile("records.json"), "records"));
    for (const QString& id : ids) {
        const QJsonObject from = ask("/rest/tarnRecord/get", token, {{"ID", id}}).value("From").toObject();
        const QString type = textOf(from, "ObjType");
        EXPECT_EQ(textOf(from, "Label"), type == "1" ? QStringLiteral("客户") : type == "4" ? QStringLiteral("生意") : QStringLiteral("联系人"))
            << qPrintable(id);
        EXPECT_EQ(textOf(from, "Account").isEmpty(), type == "1") << qPrintable(id);
        EXPECT_FALSE(textOf(from, "Name").isEmpty()) << qPrintable(id);
    }
}

// 红人 ranks the people by what was paid this month on the deals they own
// and by their check-ins this month; 头条 names the company's own people,
// departments, customers and targets. Both are made when they are asked for.
TEST_F(DemoWrites, TheWorkTabPagesAreTheCompanyAsItIsNow)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    pageSession = token;
    QHash<QString, QString> ownerOf;
    for (const QJsonValue& value : listOf(dataSetFile("customers.json"), "deals"))
        ownerOf.insert(textOf(value.toObject(), "id"), textOf(value.toObject(), "ownerId"));
    QHash<QString, QString> names;
    QHash<QString, QString> departments;
    QHash<QString, double> paid;
    const QJsonObject company = dataSetFile("company.json");
    for (const QJsonValue& value : listOf(company, "departments"))
        departments.insert(textOf(value.toObject(), "id"), textOf(value.toObject(), "name"));
    QStringList people; // in the company's order
    for (const QJsonValue& value : listOf(company, "colleagues")) {
        people.append(textOf(value.toObject(), "id"));
        names.insert(people.last(), textOf(value.toObject(), "name"));
        departments.insert(people.last(), departments.value(textOf(value.toObject(), "deptId")));
    }
    const QDate today = QDate::currentDate();
    for (const QJsonValue& value : listOf(dataSetFile("payments.json"), "payments")) {
        const QDate day = paymentDay(value.toObject());
        if (day.year() == today.year() && day.month() == today.month() && day <= today)
            paid[ownerOf.value(textOf(value.toObject(), "dealId"))] += textOf(value.toObject(), "amount").toDouble();
    }
    const auto sellers = [&] { return pageRows(page("stars.html"), QStringLiteral("销售红人")); };
    // The five who were paid most this month, the company's order between equals.
    QStringList ranked = people;
    ranked.removeIf([&](const QString& id) { return paid.value(id) <= 0; });
    std::stable_sort(ranked.begin(), ranked.end(), [&](const QString& a, const QString& b) { return paid.value(a) > paid.value(b); });
    QList<QPair<QString, QString>> expected;
    for (qsizetype i = 0; i < ranked.size() && i < 5; ++i)
        expected.append({QStringLiteral("%1. %2 · %3").arg(i + 1).arg(names.value(ranked.at(i)), departments.value(ranked.at(i))),
                         QStringLiteral("回款 ") + yuan(paid.value(ranked.at(i)))});
    ASSERT_FALSE(expected.isEmpty());
    QList<QPair<QString, QString>> rows = sellers();
    EXPECT_EQ(rows, expected);
    // A payment recorded today on 王芳's deal puts her first.
    QString hers;
    for (auto it = ownerOf.cbegin(); it != ownerOf.cend() && hers.isEmpty(); ++it)
        if (it.value() == QLatin1String("503"))
            hers = it.key();
    ASSERT_FALSE(hers.isEmpty());
    // A deal of hers large enough for the payment.
    hers = textOf(ask("/rest/tarnOpportunity/save", token,
                      {{"data", QJsonObject{{"Name", QStringLiteral("全省推广项目")}, {"AccountID", "cu11"}, {"OwnerID", "503"},
                                            {"DiscoverDate", today.addDays(-10).toString(Qt::ISODate)},
                                            {"AmountPlan", "1000000"}, {"Amount", "1000000"}}}}),
                  "ID");
    ASSERT_FALSE(hers.isEmpty());
    ask("/rest/tarnPayment/save", token,
        {{"opportunityID", hers},
         {"data", QJsonObject{{"Amount", "900000"}, {"PaymentTime", today.toString(Qt::ISODate)}, {"Type", "1"}, {"OwnerID", "501"}}}});
    rows = sellers();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().first, QStringLiteral("1. 王芳 · 华北销售部"));
    EXPECT_EQ(rows.first().second, QStringLiteral("回款 ") + yuan(paid.value("503") + 900000));
    // Each visitor's figure is her check-ins of this month, as her trace lists them.
    const QList<QPair<QString, QString>> visitors = pageRows(page("stars.html"), QStringLiteral("拜访之星"));
    ASSERT_FALSE(visitors.isEmpty());
    for (const auto& [who, figure] : visitors) {
        const QString id = names.key(who.section(QStringLiteral(" · "), 0, 0));
        ASSERT_FALSE(id.isEmpty()) << qPrintable(who);
        int visits = 0;
        // The account's own trace is asked without naming her.
        const QJsonObject asked = id == QLatin1String("501") ? QJsonObject{{"page", "1"}} : QJsonObject{{"user", id}, {"page", "1"}};
        for (const QJsonValue& trace : ask("/rest/tarnUser/getTrace", token, asked).value("list").toArray()) {
            const QDate day = QDate::fromString(textOf(trace.toObject().value("Time").toObject(), "Date").left(10), Qt::ISODate);
            visits += day.year() == today.year() && day.month() == today.month();
        }
        EXPECT_EQ(figure, QStringLiteral("本月拜访 %1 次").arg(visits)) << qPrintable(who);
    }
    // 头条 names only what the company holds, as it is now.
    const QString news = page("news.html");
    EXPECT_FALSE(news.contains(QStringLiteral("北方重工")));
    EXPECT_FALSE(news.contains(QStringLiteral("{{")));
    for (const char* named : {"华信建材", "恒通物流", "周一鸣", "华北销售部", "星河科技内部资讯", "46.5万元"})
        EXPECT_TRUE(news.contains(QString::fromUtf8(named))) << named;
    ASSERT_EQ(crm("/rest/tarnUser/save", token, {{"data", QJsonObject{{"Name", "林小晓"}}}}).code(), 0);
    const QString stars = page("stars.html");
    EXPECT_EQ(stars.contains(QStringLiteral("林晓 ·")), false);
    EXPECT_EQ(stars.contains(QStringLiteral("林小晓 ·")), paid.value("501") > 0);
}

// A person edits a contact and saves it unchanged: its detail and form show
// its picture as before.
TEST_F(DemoWrites, ScreensShowTheContactsPictureAfterASave)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    DriveRunner runner(service.settings());
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_contact_saved")));
    EXPECT_TRUE(run.succeeded()) << qPrintable(run.report());
}

} // namespace demo_writes
