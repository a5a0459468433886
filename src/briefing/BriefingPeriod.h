#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// The periods of the briefing screens: the clock they read "today" from, and
// the turning of a period label into the period key sent to the server.
// Labels by kind: day "2016-03-07" (or "2016-3-7" from the picker), week
// "2016.03.07-2016.03.13", month "2016.3", year "2016年". Main thread.
namespace BriefingPeriod {

// The current instant of the briefing screens; the system clock unless a
// test set another.
QDateTime now();
// Tests: the clock to read (null: the system clock again).
void setClockForTesting(std::function<QDateTime()> clock);

// Today printed "yyyy-MM-dd" in the device's time zone.
QString todayLabel();
// Today's calendar date in the device's time zone.
QDate today();

// The Monday of the week (Monday to Sunday) that holds `day`.
QDate mondayOf(const QDate& day);
// "2016.03.07-2016.03.13" for the week that starts on `monday`.
QString weekLabel(const QDate& monday);

// Kinds by number: 0 day, 1 week, 2 month, 3 year.
// The label one period before (`back`) or after the labelled one: day
// "2016-02-29", week "2015.12.28-2016.01.03", month "2015.12", year
// "2015年". Steps go by calendar days and months of the device's zone.
// Nothing for a day or week label that does not read as a date.
std::optional<QString> stepLabel(const QString& label, qint64 kind, bool back);

// Which step buttons a shown period allows: the present period ends the
// range forwards; for weeks, months and years the period that holds
// 1 January of last year ends it backwards (days reach back without end).
struct StepLimits {
    bool back = true;
    bool forward = false;
    bool operator==(const StepLimits&) const = default;
};
StepLimits stepLimits(const QString& label, qint64 kind);

// The first day of the labelled period as "yyyy-MM-dd", for the kind text
// ("day", "week", "month", "year"); nothing for another kind or a label that
// does not read as a date of that kind.
std::optional<QString> formatDate(const QString& label, const QString& kind);

} // namespace BriefingPeriod
