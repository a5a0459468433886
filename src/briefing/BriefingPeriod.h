#pragma once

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

// The first day of the labelled period as "yyyy-MM-dd", for the kind text
// ("day", "week", "month", "year"); nothing for another kind or a label that
// does not read as a date of that kind.
std::optional<QString> formatDate(const QString& label, const QString& kind);

} // namespace BriefingPeriod
