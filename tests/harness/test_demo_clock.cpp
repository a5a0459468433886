// crm-demo-service takes every time from one clock that a test sets and
// moves (--clock FILE): a write made before midnight carries that time, the
// day's figures count it on that day, and after the clock passes midnight a
// new write counts on the next day.
#include "DemoServiceTest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace demo_clock {

QString textOf(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toString(); }

class DemoClock : public DemoService {
protected:
    QString clockPath() const { return QDir(data.path()).filePath(QStringLiteral("clock.txt")); }
    void setClock(const QDateTime& time) const { ASSERT_TRUE(setServiceClock(clockPath(), time)); }
    using DemoService::ask;
    // The contacts the account made on `day`, as its day briefing counts them.
    int contactsMade(const QString& token, const QDate& day) const
    {
        const QJsonObject option{{"TimeType", "day"}, {"TimePeriod", day.toString(Qt::ISODate)}};
        return ask("/rest/tarnBriefing/getMyBriefing", token, {{"objID", ""}, {"option", option}})
            .value(QStringLiteral("ContactInc")).toVariant().toInt();
    }
};

TEST_F(DemoClock, WritesAndDayFiguresFollowTheServiceClock)
{
    const QDate day(2026, 3, 10);
    setClock(QDateTime(day, QTime(23, 58)));
    ASSERT_TRUE(start({QStringLiteral("--clock"), clockPath()})) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const int madeThatDay = contactsMade(token, day);
    const int madeNextDay = contactsMade(token, day.addDays(1));

    const QJsonObject comment = ask("/rest/tarnRecord/saveComment", token, {{"ID", "rc01"}, {"content", "午夜前的评论"}});
    EXPECT_EQ(textOf(comment, "Time"), QStringLiteral("2026-03-10 23:58"));
    ask("/rest/tarnContact/save", token, {{"data", QJsonObject{{"Name", "夜前联系人"}, {"AccountID", "cu01"}, {"OwnerID", "501"}}}});
    EXPECT_EQ(contactsMade(token, day), madeThatDay + 1);
    EXPECT_EQ(contactsMade(token, day.addDays(1)), madeNextDay);

    // Past midnight: what was made stays on its day, a new contact counts on the new one.
    setClock(QDateTime(day.addDays(1), QTime(0, 3)));
    ask("/rest/tarnContact/save", token, {{"data", QJsonObject{{"Name", "夜后联系人"}, {"AccountID", "cu01"}, {"OwnerID", "501"}}}});
    EXPECT_EQ(contactsMade(token, day), madeThatDay + 1);
    EXPECT_EQ(contactsMade(token, day.addDays(1)), madeNextDay + 1);
    const QJsonObject later = ask("/rest/tarnRecord/saveComment", token, {{"ID", "rc01"}, {"content", "午夜后的评论"}});
    EXPECT_EQ(textOf(later, "Time"), QStringLiteral("2026-03-11 00:03"));

    // A restart replays the writes at the times they were made.
    service.stop();
    setClock(QDateTime(day.addDays(1), QTime(9, 30)));
    ASSERT_TRUE(start({QStringLiteral("--clock"), clockPath()})) << qPrintable(service.errors());
    EXPECT_EQ(contactsMade(token, day), madeThatDay + 1);
    EXPECT_EQ(contactsMade(token, day.addDays(1)), madeNextDay + 1);
    QStringList times;
    for (const QJsonValue& c : ask("/rest/tarnRecord/get", token, {{"ID", "rc01"}}).value(QStringLiteral("Comment")).toArray())
        if (textOf(c.toObject(), "Content").startsWith(QStringLiteral("午夜")))
            times.append(textOf(c.toObject(), "Time"));
    times.sort();
    EXPECT_EQ(times, (QStringList{QStringLiteral("2026-03-10 23:58"), QStringLiteral("2026-03-11 00:03")}));
}

// A clock file that holds no time stops the start with a line saying so.
TEST_F(DemoClock, AnUnreadableClockStopsTheStart)
{
    QFile file(clockPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a time");
    file.close();
    EXPECT_FALSE(start({QStringLiteral("--clock"), clockPath()}));
    EXPECT_NE(service.waitForExit(), 0);
    EXPECT_TRUE(service.errors().contains(clockPath())) << qPrintable(service.errors());
}

} // namespace demo_clock
