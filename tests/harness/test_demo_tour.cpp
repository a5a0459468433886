// A newcomer's tour of the demo company on both demo accounts: each tab and
// the screens one tap below it, as a person walks through them. Where one
// screen's figure stands for what another lists, the script asks this test
// for the figure counted from the service's own lists ("figure", "count").
// The tour also runs at a set hour of the day (CRM_DEMO_TOUR_HOUR, "HH:mm";
// the ctest cases of an early and a late hour set it).
#include "DemoServiceTest.h"
#include "DriveRunner.h"

#include <QDate>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>

// Named: the unity build puts this file beside others of the same helpers.
namespace demo_tour {

const QString kManagerPhone = QStringLiteral("13800000001");
const QString kSecondPhone = QStringLiteral("13800000002");

struct Tour {
    const char* script;
    QString phone;
};

// While it lives, this process and the programs it starts (the service, the
// client under drive) keep a zone of their own in which it is now `at`: the
// client, which has no clock but the machine's, then shows its times
// against the hour the service's clock is set to. The zone is put back after.
class ZoneWhereItIs {
public:
    explicit ZoneWhereItIs(const QTime& at) : before_(qgetenv("TZ"))
    {
        constexpr int kDay = 24 * 60;
        const int now = QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay() / 60000;
        int east = (at.msecsSinceStartOfDay() / 60000 - now + kDay) % kDay;
        if (east > kDay / 2)
            east -= kDay;
        // A POSIX zone counts its offset westwards.
        const QByteArray zone = QStringLiteral("TOUR%1%2:%3")
                                    .arg(east > 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                    .arg(qAbs(east) / 60, 2, 10, QLatin1Char('0'))
                                    .arg(qAbs(east) % 60, 2, 10, QLatin1Char('0'))
                                    .toLatin1();
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneWhereItIs()
    {
        qputenv("TZ", before_);
        tzset();
    }
    ZoneWhereItIs(const ZoneWhereItIs&) = delete;
    ZoneWhereItIs& operator=(const ZoneWhereItIs&) = delete;

private:
    QByteArray before_;
};

class DemoTour : public DemoService, public ::testing::WithParamInterface<Tour> {
protected:
    using DemoService::ask;
    // This month's paid figure of the home page ({"totalCount": "9笔", ...}).
    QJsonObject monthPaid(const QString& token) const
    {
        for (const QJsonValue& value : ask("/rest/tarnFrontPage/summary", token, {{"type", "1"}})
                                           .value(QStringLiteral("opportunitySummary"))
                                           .toArray())
            if (value.toObject().value(QStringLiteral("timeType")).toString() == QLatin1String("1"))
                return value.toObject().value(QStringLiteral("paid")).toObject();
        return {};
    }
    // The user's own payments of this month as "我的回款" lists them: their count and sum.
    QPair<int, double> ownPaymentsOfTheMonth(const QString& token) const
    {
        const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
        int count = 0;
        double sum = 0;
        for (int page = 1; page < 100; ++page) {
            const QJsonArray rows =
                ask("/rest/tarnPayment/getListByUser", token, {{"page", QString::number(page)}}).value(QStringLiteral("list")).toArray();
            if (rows.isEmpty())
                break;
            for (const QJsonValue& row : rows)
                if (row.toObject().value(QStringLiteral("PaymentTime")).toString().startsWith(month)) {
                    ++count;
                    sum += row.toObject().value(QStringLiteral("Amount")).toVariant().toDouble();
                }
        }
        return {count, sum};
    }
};

// Each script signs in on a fresh client against a fresh service, laid
// down at the machine's hour or at the hour asked for, its clock held there.
TEST_P(DemoTour, WalksThroughTheTab)
{
    const QString hour = qEnvironmentVariable("CRM_DEMO_TOUR_HOUR");
    std::optional<ZoneWhereItIs> zone;
    if (hour.isEmpty()) {
        ASSERT_TRUE(start()) << qPrintable(service.errors());
    } else {
        const QTime at = QTime::fromString(hour, QStringLiteral("HH:mm"));
        ASSERT_TRUE(at.isValid()) << "CRM_DEMO_TOUR_HOUR is no time of day: " << qPrintable(hour);
        zone.emplace(at);
        ASSERT_TRUE(startAt(QDateTime(QDate::currentDate(), at))) << qPrintable(service.errors());
    }
    const QString token = signIn(GetParam().phone);
    ASSERT_FALSE(token.isEmpty());
    const QJsonObject paid = monthPaid(token);
    const QPair<int, double> own = ownPaymentsOfTheMonth(token);
    QHash<QString, QString> lifeCounts;
    for (const QJsonValue& kind : ask("/rest/tarnAccount/lifeCycleAnalysis", token, {{"page", "1"}}).value(QStringLiteral("list")).toArray())
        lifeCounts.insert(kind.toObject().value(QStringLiteral("cycleType")).toString(),
                          kind.toObject().value(QStringLiteral("count")).toString());

    DriveRunner runner(service.settings());
    runner.onAsk(QStringLiteral("figure"), [&](const QString& what) -> QString {
        // The month's payments as the home page counts them, and as the
        // ranking of this month must count them too.
        if (what == QLatin1String("home:paidCount"))
            return paid.value(QStringLiteral("totalCount")).toString();
        if (what == QLatin1String("ranking:paidCount"))
            return QStringLiteral("回款生意数%1").arg(paid.value(QStringLiteral("totalCount")).toString());
        // A salesperson's month is her own payments, those "我的回款" lists.
        if (what == QLatin1String("own:paidCount"))
            return QStringLiteral("%1笔").arg(own.first);
        if (what == QLatin1String("own:paid"))
            return QString::number(qint64(std::llround(own.second)));
        if (what == QLatin1String("own:paidGrouped"))
            return QLocale(QLocale::English).toString(qint64(std::llround(own.second)));
        return {};
    });
    runner.onAsk(QStringLiteral("count"), [&](const QString& what) -> QString {
        if (what.startsWith(QLatin1String("life:")))
            return lifeCounts.value(what.mid(5));
        // The user's own day reports of today, as "我的简报" lists them: none
        // before the working day begins, since a day's report is written on it.
        if (what == QLatin1String("briefings:today")) {
            const QJsonObject option{{"TimeType", "day"},
                                     {"TimePeriod", QDate::currentDate().toString(Qt::ISODate)},
                                     {"Type", "1"},
                                     {"PageNum", "1"},
                                     {"PagePerRows", "10"}};
            const qsizetype today =
                ask("/rest/tarnBriefing/getBriefingList", token, {{"option", option}}).value(QStringLiteral("list")).toArray().size();
            if (QTime::currentTime() < QTime(8, 0)) {
                EXPECT_EQ(today, 0) << "a day report of today before the working day";
            }
            return QString::number(today);
        }
        return {};
    });
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QLatin1String(GetParam().script)));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

// The chats name the demo's own customers: a company a message names (a
// name followed by a trade, as "北辰科技") is one of the customers, or the
// user's own company, so that a newcomer can look it up.
TEST_F(DemoService, TheChatsNameTheDemosOwnCustomers)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    QStringList companies = customerNames(token);
    ASSERT_FALSE(companies.isEmpty());
    // The trades are those the customers' names end in.
    QSet<QString> trades;
    static const QRegularExpression kForm(QStringLiteral("(股份)?有限公司$"));
    for (const QString& name : companies)
        trades.insert(QString(name).remove(kForm).right(2));
    companies.append(QStringLiteral("星河科技有限公司"));
    const QRegularExpression named(QStringLiteral("\\p{Han}{2}(?:%1)").arg(QStringList(trades.begin(), trades.end()).join(u'|')));

    const QJsonArray rows = service.send("POST", "/rest/im/im_init", form({{"access_token", token}, {"qz_id", "1001"}}))
                                .json().value("data").toObject().value("recentlyList").toArray();
    ASSERT_FALSE(rows.isEmpty());
    int texts = 0;
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        const RawAnswer chat = service.send(
            "POST", "/rest/im/getChatMsg",
            form({{"access_token", token}, {"qz_id", "1001"}, {"ftype", row.value("obj_type").toVariant().toString()},
                  {"fid", row.value("id").toVariant().toString()}, {"start", "0"}, {"num", "200"},
                  {"include_self", "1"}}));
        const QJsonValue data = chat.json().value("data");
        const QJsonArray messages = data.isArray() ? data.toArray() : data.toObject().value("list").toArray();
        for (const QJsonValue& message : messages) {
            if (message.toObject().value("mtype").toVariant().toString() != QLatin1String("0"))
                continue;
            const QString text = message.toObject().value("msg").toString();
            ++texts;
            for (auto match = named.globalMatch(text); match.hasNext();) {
                const QString company = match.next().captured();
                EXPECT_TRUE(std::any_of(companies.begin(), companies.end(), [&](const QString& c) { return c.startsWith(company); }))
                    << qPrintable(company) << " in " << qPrintable(text);
            }
        }
    }
    EXPECT_GT(texts, 5);
}

// A message the second account sends is hers: a colleague reading the
// discussion sees it under her name, not the demo account's.
TEST_F(DemoService, AMessageIsSentAsTheUserWhoseTokenSendsIt)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString second = signIn(kSecondPhone);
    ASSERT_FALSE(second.isEmpty());
    const QString text = QStringLiteral("客户的报价单我今天发出。");
    const RawAnswer sent = service.send(
        "POST", "/rest/im/sendmsg",
        form({{"access_token", second}, {"qz_id", "1001"}, {"fid", "tg_901"}, {"mtype", "0"}, {"v", text}}));
    ASSERT_EQ(sent.json().value("error_code").toInt(), 0) << sent.body.constData();

    const RawAnswer chat = service.send("POST", "/rest/im/getChatMsg",
                                        form({{"access_token", signIn()}, {"qz_id", "1001"}, {"ftype", "2"}, {"fid", "901"},
                                              {"start", "0"}, {"num", "200"}, {"include_self", "1"}}));
    QStringList senders;
    for (const QJsonValue& value : chat.json().value("data").toArray())
        if (value.toObject().value("msg").toString() == text)
            senders.append(value.toObject().value("uid").toVariant().toString() + u'/' + value.toObject().value("mh").toString());
    EXPECT_EQ(senders, QStringList{QStringLiteral("503/王芳")}) << chat.body.constData();
}

const Tour kTours[] = {
    {"demo_tour_manager_home", kManagerPhone},      {"demo_tour_manager_messages", kManagerPhone},
    {"demo_tour_manager_crm", kManagerPhone},       {"demo_tour_manager_work", kManagerPhone},
    {"demo_tour_manager_me", kManagerPhone},        {"demo_tour_second_home", kSecondPhone},
    {"demo_tour_second_messages", kSecondPhone},          {"demo_tour_second_crm", kSecondPhone},
    {"demo_tour_second_work", kSecondPhone},              {"demo_tour_second_me", kSecondPhone},
};

INSTANTIATE_TEST_SUITE_P(Scripts, DemoTour, ::testing::ValuesIn(kTours),
                         [](const ::testing::TestParamInfo<Tour>& info) { return std::string(info.param.script); });

} // namespace demo_tour
