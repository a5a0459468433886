/*
 * Builds the period labels and choice lists for a date. The date is first reduced to a calendar
 * day by briefingDayOf, and its year, month or Monday is taken from that day, so a label and its
 * list agree on the period. Week labels come from BriefingPeriod; the other labels are put
 * together here.
 */
#include "briefing/NSDateBriefingExtension.h"

#include "briefing/BriefingPeriod.h"

namespace NSDateBriefingExtension {

namespace {

// The calendar day of `date` in the device's zone; the present day when none.
QDate briefingDayOf(const QDateTime& date)
{
    // Local time is taken before the day: 2015-12-31 20:00 UTC in a zone eight hours ahead counts
    // as 1 January 2016, which also moves the year and month labels.
    return (date.isValid() ? date : BriefingPeriod::now()).toLocalTime().date();
}

QString briefingYearLabel(int year) { return QStringLiteral("%1年").arg(year); }

} // namespace

QStringList yearsWithDate(const QDateTime& date)
{
    const int year = briefingDayOf(date).year();
    return {briefingYearLabel(year - 1), briefingYearLabel(year)};
}

QString currentYearWithDate(const QDateTime& date) { return briefingYearLabel(briefingDayOf(date).year()); }

QStringList monthsWithDate(const QDateTime& date)
{
    const int year = briefingDayOf(date).year();
    QStringList months;
    for (const int y : {year - 1, year})
        for (int m = 1; m <= 12; ++m)
            months.append(QStringLiteral("%1年%2月").arg(y).arg(m));
    return months;
}

QString currentMonthWithDate(const QDateTime& date)
{
    const QDate day = briefingDayOf(date);
    return QStringLiteral("%1年%2月").arg(day.year()).arg(day.month());
}

QString currentMonthDisplayWithDate(const QDateTime& date)
{
    const QDate day = briefingDayOf(date);
    return QStringLiteral("%1.%2").arg(day.year()).arg(day.month());
}

QStringList weeksBeginAndEndWithDate(const QDateTime& date)
{
    const int year = briefingDayOf(date).year();
    // Whole calendar days, so a week never loses or gains an hour at a
    // change of daylight saving time.
    QDate monday = BriefingPeriod::mondayOf(QDate(year - 1, 1, 1));
    QStringList weeks;
    for (;;) {
        const QDate sunday = monday.addDays(6);
        // Appended before the end test, so the week that reaches into the next year is listed too.
        // For a date in 2016 the list starts at Monday 2014-12-29 and ends with 2016-12-26 to
        // 2017-01-01.
        weeks.append(BriefingPeriod::weekLabel(monday));
        if (sunday.year() > year)
            break;
        monday = sunday.addDays(1);
    }
    return weeks;
}

QString currentWeekBeginAndEndWithDate(const QDateTime& date)
{
    return BriefingPeriod::weekLabel(BriefingPeriod::mondayOf(briefingDayOf(date)));
}

QString currentWeekBeginAndEndDisplayWithDate(const QDateTime& date) { return currentWeekBeginAndEndWithDate(date); }

QString currentDayDisplayWithDate(const QDateTime& date)
{
    const QDate day = briefingDayOf(date);
    return QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
}

} // namespace NSDateBriefingExtension
