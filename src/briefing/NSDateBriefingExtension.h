#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The period labels of the briefing screens for the period that holds a
// date, and the lists of periods to choose from. Every value is a calendar
// value of the device's time zone: year, month and day without leading
// zeros, except the dates inside a week label ("yyyy.MM.dd"). Weeks run
// from Monday to Sunday. A date that is not given (an invalid QDateTime)
// means the present moment of the briefing screens' clock. Main thread.
namespace NSDateBriefingExtension {

// Last year's and this year's labels: "2015年", "2016年".
QStringList yearsWithDate(const QDateTime& date = {});
// "2016年".
QString currentYearWithDate(const QDateTime& date = {});
// January to December of last year, then of the date's year: "2015年1月" .. "2016年12月".
QStringList monthsWithDate(const QDateTime& date = {});
// "2016年3月".
QString currentMonthWithDate(const QDateTime& date = {});
// "2016.3".
QString currentMonthDisplayWithDate(const QDateTime& date = {});
// From the week that holds 1 January of last year through the first week
// whose Sunday lies in the year after the date's year.
QStringList weeksBeginAndEndWithDate(const QDateTime& date = {});
// "2016.03.07-2016.03.13".
QString currentWeekBeginAndEndWithDate(const QDateTime& date = {});
QString currentWeekBeginAndEndDisplayWithDate(const QDateTime& date = {});
// "2016-3-7".
QString currentDayDisplayWithDate(const QDateTime& date = {});

} // namespace NSDateBriefingExtension
