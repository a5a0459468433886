// The data set's history as a company laid down at any hour has it: its
// messages, records, check-ins and briefings lie in working hours
// (08:00-21:00), and they and its notices never after the moment the
// company was laid down; what the data set does on that day goes into the
// hours the moment has reached, or to the days before when it leaves none;
// a day's report is written on its own day.
#include "DemoServiceTest.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace demo_laid_down_hours {

class DemoLaidDownHours : public DemoService {
protected:
    using DemoService::ask;
    // Every time ("yyyy-MM-dd HH:mm", seconds or not) a reply names, with
    // where it was found.
    static void timesIn(const QJsonValue& value, const QString& where,
                        QList<std::pair<QString, QDateTime>>& found)
    {
        static const QRegularExpression stamp(
            QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[ T](\\d{2}:\\d{2})"));
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                timesIn(it.value(), where + u'.' + it.key(), found);
        } else if (value.isArray()) {
            for (const QJsonValue& item : value.toArray())
                timesIn(item, where, found);
        } else if (const QRegularExpressionMatch match = stamp.match(value.toString());
                   match.hasMatch()) {
            found.append(
                {where + u' ' + value.toString(),
                 QDateTime(QDate::fromString(match.captured(1), Qt::ISODate),
                           QTime::fromString(match.captured(2), QStringLiteral("HH:mm")))});
        }
    }
    static QStringList everyone()
    {
        QStringList ids;
        for (int id = 501; id <= 516; ++id)
            ids.append(QString::number(id));
        return ids;
    }
    // The first day of the period of that kind ("week", "month", "year") holding `day`.
    static QDate periodOf(const char* kind, const QDate& day)
    {
        if (qstrcmp(kind, "week") == 0)
            return day.addDays(1 - day.dayOfWeek());
        return qstrcmp(kind, "month") == 0 ? QDate(day.year(), day.month(), 1)
                                           : QDate(day.year(), 1, 1);
    }
    // The briefings of all people of a kind and period.
    QJsonArray briefings(const QString& token, const char* kind, const QDate& period) const
    {
        QJsonArray all;
        for (int page = 1; page < 20; ++page) {
            const QJsonObject option{{"TimeType", kind},
                                     {"TimePeriod", period.toString(Qt::ISODate)},
                                     {"Type", "3"},
                                     {"UserID", QJsonArray::fromStringList(everyone())},
                                     {"PageNum", QString::number(page)}};
            const QJsonArray rows =
                ask("/rest/tarnBriefing/getBriefingList", token, {{"option", option}})
                    .value(QStringLiteral("list"))
                    .toArray();
            for (const QJsonValue& row : rows)
                all.append(row);
            if (rows.isEmpty())
                break;
        }
        return all;
    }
};

TEST_F(DemoLaidDownHours, EveryTimeLiesInWorkingHoursBeforeTheMoment)
{
    const QDate day = QDate::currentDate();
    const QTime opens(8, 0), closes(21, 0);
    const struct {
        QTime laid;
        bool workToday; // the moment leaves the day room for work
    } cases[] = {{QTime(0, 5), false},
                 {QTime(4, 28), false},
                 {QTime(7, 0), false},
                 {QTime(12, 0), true},
                 {QTime(23, 30), true}};
    for (const auto& c : cases) {
        const QDateTime laid(day, c.laid);
        SCOPED_TRACE(laid.toString(Qt::ISODate).toStdString());
        ASSERT_TRUE(restartLaidDownAt(laid)) << qPrintable(service.errors());
        const QString token = signIn();
        ASSERT_FALSE(token.isEmpty());
        QList<std::pair<QString, QDateTime>> times;
        // The messages of every conversation and the conversations' rows.
        const QJsonArray conversations =
            im("im/im_init", token).toObject().value(QStringLiteral("recentlyList")).toArray();
        ASSERT_FALSE(conversations.isEmpty());
        int messages = 0;
        const auto sent = [&](const QString& where, const QJsonValue& seconds) {
            const qint64 at = seconds.toVariant().toLongLong();
            if (at > 0)
                times.append({where, QDateTime::fromSecsSinceEpoch(at)});
        };
        for (const QJsonValue& value : conversations) {
            const QJsonObject row = value.toObject();
            const QString id = row.value(QStringLiteral("id")).toVariant().toString();
            sent(QStringLiteral("conversation ") + id, row.value(QStringLiteral("sendtime")));
            const QJsonArray chat =
                im("im/getChatMsg", token,
                   {{"ftype", row.value(QStringLiteral("obj_type")).toVariant().toString()},
                    {"fid", id},
                    {"start", "0"},
                    {"num", "200"},
                    {"include_self", "1"}})
                    .toArray();
            for (const QJsonValue& message : chat) {
                sent(QStringLiteral("message ") +
                         message.toObject().value(QStringLiteral("msg")).toString(),
                     message.toObject().value(QStringLiteral("sendtime")));
                ++messages;
            }
        }
        EXPECT_GT(messages, 10);
        // Records (the home feed, a customer's timeline), check-ins, notices, dynamics.
        timesIn(ask("/rest/tarnFrontPage/summary", token, {{"type", "1"}}), QStringLiteral("feed"),
                times);
        for (const char* customer : {"cu01", "cu02"})
            timesIn(ask("/rest/tarnRecord/getList", token,
                        {{"objType", "1"}, {"ID", customer}, {"page", "1"}, {"rowsPerPage", "50"}}),
                    QStringLiteral("records"), times);
        timesIn(homeDynamicsPaged(token), QStringLiteral("dynamics"), times);
        int checkInsToday = 0;
        // Her own and her people's: the manager reads no one else's.
        for (const QString& user : QStringList{QString(), QStringLiteral("502"), QStringLiteral("503")}) {
            const QJsonObject traces =
                ask("/rest/tarnUser/getTrace", token, {{"user", user}, {"page", "1"}});
            timesIn(traces, QStringLiteral("check-ins ") + user, times);
            for (const QJsonValue& trace : traces.value(QStringLiteral("list")).toArray())
                checkInsToday += trace.toObject()
                                     .value(QStringLiteral("Time"))
                                     .toObject()
                                     .value(QStringLiteral("Date"))
                                     .toString()
                                     .startsWith(day.toString(Qt::ISODate));
        }
        for (const char* box : {"1", "2", "3", "4"})
            timesIn(ask("/rest/tarnNotice/getList", token,
                        {{"box", box}, {"page", "1"}, {"rowsPerPage", "50"}}),
                    QStringLiteral("notices"), times);
        // The day reports of the last days: each written on its own day.
        int reports = 0;
        for (int ago = 0; ago < 4; ++ago)
            for (const QJsonValue& value : briefings(token, "day", day.addDays(-ago))) {
                const QString written =
                    value.toObject().value(QStringLiteral("CreateTime")).toString();
                EXPECT_TRUE(written.startsWith(day.addDays(-ago).toString(Qt::ISODate)))
                    << qPrintable(written);
                timesIn(value, QStringLiteral("day report"), times);
                ++reports;
            }
        EXPECT_GT(reports, 0);
        for (const char* kind : {"week", "month", "year"})
            for (const QJsonValue& value : briefings(token, kind, periodOf(kind, day)))
                timesIn(value, QStringLiteral("briefing ") + QLatin1String(kind), times);
        ASSERT_GT(times.size(), 100);
        for (const auto& [where, when] : std::as_const(times)) {
            EXPECT_LE(when, laid) << qPrintable(where);
            // The system's own notices (a payment due today) may come at any hour.
            if (!where.startsWith(QLatin1String("notices"))) {
                EXPECT_TRUE(when.time() >= opens && when.time() <= closes) << qPrintable(where);
            }
        }
        // Where the moment leaves room, the day's check-ins are done by then;
        // else they were done on the days before.
        EXPECT_EQ(checkInsToday > 0, c.workToday) << checkInsToday;
    }
}

} // namespace demo_laid_down_hours
