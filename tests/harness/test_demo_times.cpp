// The demo's times: the data set's check-ins and notices count from the
// moment its company was first laid down (the state file's "laid" line),
// so a restart finds them where they were; a person joined before their
// first act; a message pushed to a peer carries the time it was sent.
#include "DemoDataFiles.h"
#include "DemoServiceTest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QWebSocket>
#include <gtest/gtest.h>

// Named: the unity build puts this file beside others of the same helpers.
namespace demo_times {

const QString kSecondPhone = QStringLiteral("13800000002");

class DemoTimes : public DemoService {
protected:
    using DemoService::ask;
    // A person's check-ins ("" the signed-in one's) as "ID date", newest first.
    QStringList traces(const QString& token, const QString& user) const
    {
        QStringList shown;
        for (const QJsonValue& row : ask("/rest/tarnUser/getTrace", token, {{"user", user}, {"page", "1"}})
                                         .value(QStringLiteral("list")).toArray())
            shown.append(row.toObject().value(QStringLiteral("ID")).toString() + u' '
                         + row.toObject().value(QStringLiteral("Time")).toObject().value(QStringLiteral("Date")).toString());
        return shown;
    }
    // Every notice of the four boxes as "time content".
    QStringList notices(const QString& token) const
    {
        QStringList shown;
        for (const char* box : {"1", "2", "3", "4"})
            for (const QJsonValue& row : ask("/rest/tarnNotice/getList", token, {{"box", box}, {"page", "1"}, {"rowsPerPage", "50"}})
                                             .value(QStringLiteral("list")).toArray())
                shown.append(row.toObject().value(QStringLiteral("Time")).toString() + u' '
                             + row.toObject().value(QStringLiteral("Content")).toString());
        return shown;
    }
    static QString at(const QDate& day, const char* clock)
    {
        return day.toString(Qt::ISODate) + u' ' + QString::fromLatin1(clock);
    }
};

// The data set's today is the day it was laid down, at any hour; its
// check-ins and notices keep their clock times and their days' distances
// from it, whatever the day the demo runs. Those of that day that the
// laid-down moment has not reached go into the working hours it has
// reached (the afternoon visit into the morning of a company laid down at
// noon), or to their hour of the day before when it leaves that day no
// hour of work, so none is dated ahead of it, and a restart finds them
// where they were.
TEST_F(DemoTimes, CheckInsAndNoticesCountFromTheDayTheCompanyWasLaidDown)
{
    const QDate day = QDate::currentDate().addDays(-3);
    const struct {
        const char* name;
        QDateTime laid;
        QDate morningVisit, afternoonVisit, colleaguesVisits; // the days they show on
        const char* afternoonClock;
    } cases[] = {
        {"laid down late in the evening", QDateTime(day, QTime(23, 30)), day, day, day, "14:40:00"},
        {"laid down at noon", QDateTime(day, QTime(12, 0)), day, day, day, "10:02:00"},
        {"laid down in the morning", QDateTime(day, QTime(8, 0)), day.addDays(-1), day.addDays(-1),
         day.addDays(-1), "14:40:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layDownAt(c.laid);
        ASSERT_TRUE(start()) << qPrintable(service.errors());
        const QString token = signIn();
        const QStringList own = traces(token, QString());
        for (const QString& trace : {QStringLiteral("t01 ") + at(c.morningVisit, "09:12:00"), QStringLiteral("t02 ") + at(c.afternoonVisit, c.afternoonClock),
                                     QStringLiteral("t03 ") + at(day.addDays(-1), "10:05:00")})
            EXPECT_TRUE(own.contains(trace)) << qPrintable(trace + u'|' + own.join(u'|'));
        const QStringList shown = notices(token);
        const QString upgrade = at(day, "08:00") + QStringLiteral(" 系统将于今晚22:00升级，详情见 www.xinghe.example/notice");
        EXPECT_TRUE(shown.contains(upgrade)) << qPrintable(shown.join(u'|'));
        // What falls due is worked out from the clock, which has run on since
        // the company was laid down: such a notice is dated before now.
        for (const QString& notice : shown)
            if (notice.contains(QStringLiteral("到期")) || notice.contains(QStringLiteral("预计成交日期"))) {
                EXPECT_LE(notice.left(16), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                    << qPrintable(notice);
            } else {
                EXPECT_LE(notice.left(16), c.laid.toString(QStringLiteral("yyyy-MM-dd HH:mm"))) << qPrintable(notice);
            }
        // The colleagues' visits of that day are on the day they show on, none ahead.
        for (const QString& user : {QStringLiteral("502"), QStringLiteral("503")}) {
            bool onTheirDay = false;
            for (const QString& trace : traces(token, user)) {
                onTheirDay = onTheirDay || trace.section(u' ', 1, 1) == c.colleaguesVisits.toString(Qt::ISODate);
                EXPECT_LE(trace.section(u' ', 1), c.laid.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) << qPrintable(trace);
            }
            EXPECT_TRUE(onTheirDay) << qPrintable(user + u'|' + traces(token, user).join(u'|'));
        }
        service.stop();
        ASSERT_TRUE(start()) << qPrintable(service.errors());
        EXPECT_EQ(traces(token, QString()), own);
        EXPECT_EQ(notices(token), shown);
        service.stop();
    }
}

// The files' full dates count from the day they were written against: a
// company laid down on another day finds its customers made, its deals
// found and its payments made as many days later (or earlier).
TEST_F(DemoTimes, TheFilesDatesMoveWithTheDayTheCompanyWasLaidDown)
{
    const QDate written = dataSetWrittenOn();
    ASSERT_TRUE(written.isValid());
    const auto dayOf = [](const QString& text) { return QDate::fromString(text.left(10), Qt::ISODate); };
    // A customer's, a deal's and a payment's day as the service shows them.
    const auto shownDays = [&](const QString& token) {
        QList<QDate> days{dayOf(ask("/rest/tarnAccount/get", token, {{"ID", "cu01"}}).value(QStringLiteral("CreatedTime")).toString()),
                          dayOf(ask("/rest/tarnOpportunity/get", token, {{"ID", "op001"}}).value(QStringLiteral("DiscoverDate")).toString())};
        const QJsonArray payments = ask("/rest/tarnPayment/getList", token, {{"opportunityID", "op041"}, {"page", "1"}})
                                        .value(QStringLiteral("list")).toArray();
        QDate first;
        for (const QJsonValue& payment : payments) {
            const QDate day = dayOf(payment.toObject().value(QStringLiteral("PaymentTime")).toString());
            if (!first.isValid() || day < first)
                first = day;
        }
        days.append(first);
        return days;
    };
    const QJsonObject customers = demo_data::dataSetFile("customers.json");
    QList<QDate> inFiles(3);
    for (const QJsonValue& c : demo_data::listOf(customers, "customers"))
        if (c.toObject().value(QStringLiteral("id")).toString() == QLatin1String("cu01"))
            inFiles[0] = dayOf(c.toObject().value(QStringLiteral("created")).toString());
    for (const QJsonValue& d : demo_data::listOf(customers, "deals"))
        if (d.toObject().value(QStringLiteral("id")).toString() == QLatin1String("op001"))
            inFiles[1] = dayOf(d.toObject().value(QStringLiteral("discoverDate")).toString());
    for (const QJsonValue& p : demo_data::listOf(demo_data::dataSetFile("payments.json"), "payments"))
        if (p.toObject().value(QStringLiteral("dealId")).toString() == QLatin1String("op041")) {
            const QDate day = dayOf(p.toObject().value(QStringLiteral("paymentTime")).toString());
            if (day.isValid() && (!inFiles[2].isValid() || day < inFiles[2]))
                inFiles[2] = day;
        }
    for (const QDate& day : std::as_const(inFiles))
        ASSERT_TRUE(day.isValid());
    for (const int later : {0, 40, -3}) {
        SCOPED_TRACE(later);
        layDownAt(QDateTime(written.addDays(later), QTime(10, 0)));
        ASSERT_TRUE(start()) << qPrintable(service.errors());
        const QList<QDate> shown = shownDays(signIn());
        for (qsizetype i = 0; i < inFiles.size(); ++i)
            EXPECT_EQ(shown.value(i), inFiles.at(i).addDays(later)) << i;
        service.stop();
        ASSERT_TRUE(QFile::remove(QDir(data.path()).filePath(QStringLiteral("state.jsonl"))));
    }
}

// A restart (and a restart later in the day) finds every check-in and
// notice where it was.
TEST_F(DemoTimes, ARestartKeepsTheTimesOfCheckInsAndNotices)
{
    layDownAt(QDateTime::currentDateTime().addSecs(-3600));
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QStringList own = traces(token, QString());
    const QStringList colleague = traces(token, QStringLiteral("502"));
    const QStringList shown = notices(token);
    ASSERT_FALSE(own.isEmpty());
    ASSERT_FALSE(colleague.isEmpty());
    ASSERT_FALSE(shown.isEmpty());
    service.stop();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_EQ(traces(token, QString()), own);
    EXPECT_EQ(traces(token, QStringLiteral("502")), colleague);
    EXPECT_EQ(notices(token), shown);
}

// "周一鸣加入了…" comes before anything he did: his check-ins, his
// customers, deals and records (his own dynamics).
TEST_F(DemoTimes, AColleagueJoinedBeforeHisFirstAct)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    QString joined;
    for (const QString& notice : notices(token))
        if (notice.contains(QStringLiteral("周一鸣加入了")))
            joined = notice.left(16);
    ASSERT_FALSE(joined.isEmpty());
    QStringList acts;
    for (const QString& trace : traces(token, QStringLiteral("502")))
        acts.append(trace.section(u' ', 1).left(16));
    for (const QJsonValue& row : ask("/rest/tarnDynamic/getList", token, {{"type", "2"}, {"user", "502"}, {"page", "1"}, {"rowsPerPage", "1000"}})
                                     .value(QStringLiteral("list")).toArray())
        acts.append(row.toObject().value(QStringLiteral("Time")).toObject().value(QStringLiteral("DetailTime")).toString());
    ASSERT_GT(acts.size(), 6);
    for (const QString& act : std::as_const(acts))
        EXPECT_LT(joined, act);
}

// A message sent to a colleague reaches her socket dated when it was sent,
// not at a fixed moment of the past.
TEST_F(DemoTimes, APushedMessageCarriesTheTimeItWasSent)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString first = signIn();
    const QString second = signIn(kSecondPhone);
    QWebSocket socket;
    QStringList frames;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& frame) { frames.append(frame); });
    socket.open(QUrl(service.socketUrl()));
    ASSERT_TRUE(pumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.sendTextMessage(QStringLiteral("{\"type\":\"login\",\"access_token\":\"%1\"}").arg(second));
    ASSERT_TRUE(pumpUntil([&] { return !frames.isEmpty(); }, 5000));
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    im("im/sendmsg", first, {{"fid", "503"}, {"mtype", "0"}, {"v", "下午三点开会"}});
    QJsonObject pushed;
    ASSERT_TRUE(pumpUntil([&] {
        for (const QString& frame : std::as_const(frames))
            if (frame.contains(QStringLiteral("下午三点开会")))
                pushed = QJsonDocument::fromJson(frame.toUtf8()).object();
        return !pushed.isEmpty();
    }, 5000)) << qPrintable(frames.join(u'|'));
    const qint64 sent = pushed.value(QStringLiteral("st")).toString().toLongLong();
    EXPECT_GE(sent, before);
    EXPECT_LE(sent, QDateTime::currentSecsSinceEpoch());
    socket.close();
}

} // namespace demo_times
