/*
 * Does the calendar arithmetic behind period labels: reading them, stepping to a neighbour,
 * deciding which steps are allowed and printing the first day as a key. Labels are parsed afresh
 * on each call, and the replaceable clock is the one piece of state kept. Limits are judged
 * against today(), which goes through now(), so setting the clock moves them as well. In stepLabel
 * and stepLimits a kind number other than 1, 2 or 3 is treated as a day.
 */
#include "briefing/BriefingPeriod.h"

#include <QDate>

namespace BriefingPeriod {

namespace {

// The clock is created on first use, so it is ready even for code that runs during static
// initialization. An empty function stands for the system clock.
std::function<QDateTime()>& periodClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

const QString kKeyFormat = QStringLiteral("yyyy-MM-dd");
const QString kPeriodDayReadFormat = QStringLiteral("yyyy-M-d");
const QString kPeriodWeekDayFormat = QStringLiteral("yyyy.MM.dd");

// The Monday a week label starts with ("2016.03.07-..."); a start that is
// not a Monday still names the week that holds it.
std::optional<QDate> periodWeekStartOf(const QString& label)
{
    // The first ten characters are the start day. "2016.03.09-..." starts on a Wednesday and so
    // yields Monday 7 March.
    const QDate start = QDate::fromString(label.left(10), kPeriodWeekDayFormat);
    if (!start.isValid())
        return std::nullopt;
    return mondayOf(start);
}

// The number a text starts with, as the feed has always read month and
// year labels: 0 when it starts with no digit.
int periodLeadingNumber(const QString& text)
{
    int value = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

// Reads "yyyy-M-d" (leading zeros optional) and prints the key.
std::optional<QString> keyOf(const QString& text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
    if (!date.isValid())
        return std::nullopt;
    return date.toString(kKeyFormat);
}

} // namespace

QDateTime now()
{
    const auto& clock = periodClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setClockForTesting(std::function<QDateTime()> clock) { periodClock() = std::move(clock); }

QString todayLabel() { return today().toString(kKeyFormat); }

// The conversion to local time comes before the date is taken, so a clock that returns UTC still
// gives the device's day.
QDate today() { return now().toLocalTime().date(); }

// Qt counts Monday as 1 and Sunday as 7, so Sunday 13 March 2016 moves by 1 - 7 = -6 days to 7
// March.
QDate mondayOf(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }

QString weekLabel(const QDate& monday)
{
    return QStringLiteral("%1-%2").arg(monday.toString(kPeriodWeekDayFormat), monday.addDays(6).toString(kPeriodWeekDayFormat));
}

std::optional<QString> stepLabel(const QString& label, qint64 kind, bool back)
{
    const int by = back ? -1 : 1;
    switch (kind) {
    case 1: {
        const std::optional<QDate> monday = periodWeekStartOf(label);
        if (!monday)
            return std::nullopt;
        return weekLabel(monday->addDays(7 * by));
    }
    case 2: {
        int year = periodLeadingNumber(label.left(4));
        // The month starts after the four digits and the dot and is written without padding. Back
        // from "2016.1" gives month 0, which wraps to "2015.12"; forward from "2016.12" gives 13,
        // which wraps to "2017.1".
        int month = periodLeadingNumber(label.mid(5)) + by;
        if (month < 1) {
            month = 12;
            --year;
        } else if (month > 12) {
            month = 1;
            ++year;
        }
        return QStringLiteral("%1.%2").arg(year).arg(month);
    }
    case 3:
        return QStringLiteral("%1年").arg(periodLeadingNumber(label.left(4)) + by);
    default: {
        const QDate day = QDate::fromString(label, kPeriodDayReadFormat);
        if (!day.isValid())
            return std::nullopt;
        // The label may come in unpadded, but the result is padded: back from "2016-3-1" is
        // "2016-02-29".
        return day.addDays(by).toString(kKeyFormat);
    }
    }
}

StepLimits stepLimits(const QString& label, qint64 kind)
{
    // Today is read once, so every comparison in this call uses the same day.
    const QDate now = today();
    switch (kind) {
    case 1: {
        const std::optional<QDate> monday = periodWeekStartOf(label);
        if (!monday)
            return {true, true};
        if (*monday <= now && now <= monday->addDays(6))
            return {true, false};
        // With today in 2016, 1 January 2015 is a Thursday, so back ends at the week starting
        // 2014.12.29.
        return {*monday != mondayOf(QDate(now.year() - 1, 1, 1)), true};
    }
    case 2: {
        const int year = periodLeadingNumber(label.left(4));
        const int month = periodLeadingNumber(label.mid(5));
        // January of this year can still step back into last December; in another year January is
        // where back ends.
        if (year == now.year())
            return {true, month != now.month()};
        return {month != 1, true};
    }
    case 3: {
        const bool current = periodLeadingNumber(label.left(4)) == now.year();
        return {current, !current};
    }
    default: {
        const QDate day = QDate::fromString(label, kPeriodDayReadFormat);
        return {true, day != now};
    }
    }
}

std::optional<QString> formatDate(const QString& label, const QString& kind)
{
    if (kind == QLatin1String("day"))
        return keyOf(label);
    // "2016.03.07-2016.03.13" is cut to its first day and becomes "2016-03-07". The replacement
    // works on the cut copy, not on the label.
    if (kind == QLatin1String("week"))
        return keyOf(label.left(10).replace(QLatin1Char('.'), QLatin1Char('-')));
    // "2016.3" becomes "2016-3-01", which keyOf accepts and pads to "2016-03-01"; a month such as
    // 13 gives nothing.
    if (kind == QLatin1String("month"))
        return keyOf(QStringLiteral("%1-%2-01").arg(label.left(4), label.mid(5)));
    if (kind == QLatin1String("year"))
        return keyOf(label.left(4) + QStringLiteral("-01-01"));
    return std::nullopt;
}

} // namespace BriefingPeriod
