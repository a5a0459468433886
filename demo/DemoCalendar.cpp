// The data set's calendar: its today, the laid-down moment every time of
// the data set keeps behind it, and the data files' dates moved to that today.
#include "DemoCalendar.h"
#include "DemoDataFiles.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The working day of the company's people: what the data set has them do
// lies within it.
constexpr int kWorkStarts = 8 * 3600;
constexpr int kWorkEnds = 21 * 3600;

int secondOfDay(const QTime& clock)
{
    return clock.msecsSinceStartOfDay() / 1000;
}

// Whether the laid-down moment leaves its day an hour of work before it: a
// company laid down before 09:00 did that day's work on the days before.
bool dayHasRoom(const QDateTime& laidDown)
{
    return secondOfDay(laidDown.time()) >= kWorkStarts + 3600;
}

// `when`, placed as the company's history has it, so that nothing of the
// data set shows ahead of `laidDown`: a time of the laid-down day the
// moment has not reached goes into the working hours the moment has
// reached, in its place among them (the day's hours squeezed into those),
// or, when the moment leaves no room, to its clock time of the day before.
QDateTime notAheadOf(const QDateTime& when, const QDateTime& laidDown)
{
    if (when.date() != laidDown.date() || when <= laidDown)
        return when;
    if (!dayHasRoom(laidDown))
        return when.addDays(-1);
    const int reached = std::min(secondOfDay(laidDown.time()), kWorkEnds) - kWorkStarts - 60;
    const int clock = std::clamp(secondOfDay(when.time()), kWorkStarts, kWorkEnds) - kWorkStarts;
    const qint64 at = kWorkStarts + qint64(clock) * reached / (kWorkEnds - kWorkStarts);
    return QDateTime(when.date(), QTime::fromMSecsSinceStartOfDay(int(at) * 1000));
}

// `value` with every text that starts with a full date ("2026-12-13",
// "2026-12-13 10:00", "2026-11-02T09:30:00") moved by `days`; whatever
// follows the date is kept. A time the move puts after `laidDown` on its
// day is placed before it as DemoCalendar::laidDownTime() places it (its
// clock text rewritten); a bare date of the laid-down day that leaves no
// room for its work (dayHasRoom()) goes to the day before with it.
QJsonValue withDatesMoved(const QJsonValue& value, qint64 days, const QDateTime& laidDown)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = withDatesMoved(it.value(), days, laidDown);
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = withDatesMoved(*it, days, laidDown);
        return array;
    }
    static const QRegularExpression fullDate(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?=$|[ T](\\d{2}:\\d{2}(:\\d{2})?)?)"));
    const QString text = value.toString();
    const QRegularExpressionMatch match = fullDate.match(text);
    const QDate day = match.hasMatch() ? QDate::fromString(match.captured(1), Qt::ISODate) : QDate();
    if (!value.isString() || !day.isValid())
        return value;
    const QDate moved = day.addDays(days);
    const bool seconds = !match.captured(3).isEmpty();
    const QTime clock = QTime::fromString(match.captured(2), seconds ? QStringLiteral("HH:mm:ss")
                                                                     : QStringLiteral("HH:mm"));
    if (!clock.isValid()) {
        const bool bareDate = text.size() == match.capturedLength(1);
        return (bareDate && moved == laidDown.date() && !dayHasRoom(laidDown) ? moved.addDays(-1)
                                                                              : moved)
                   .toString(Qt::ISODate) +
               text.mid(match.capturedLength(1));
    }
    const QDateTime placed = notAheadOf(QDateTime(moved, clock), laidDown);
    return placed.date().toString(Qt::ISODate) +
           text.mid(match.capturedLength(1), match.capturedStart(2) - match.capturedLength(1)) +
           placed.time().toString(seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm")) +
           text.mid(match.capturedEnd(2));
}

} // namespace

QDate DemoCalendar::periodStart(const QString& kind, int ago, const QDate& day)
{
    if (kind == QLatin1String("week"))
        return day.addDays(-(day.dayOfWeek() - 1) - 7 * ago);
    if (kind == QLatin1String("month"))
        return QDate(day.year(), day.month(), 1).addMonths(-ago);
    if (kind == QLatin1String("year"))
        return QDate(day.year() - ago, 1, 1);
    return day.addDays(-ago);
}

void DemoCalendar::settleDataSetToday()
{
    // The data set's today is the day the company was laid down, whatever
    // the hour: its times of that day keep their clock times (a visit of the
    // afternoon stays in the afternoon) rather than move with the start;
    // those the moment has not reached yet go to the day before
    // (laidDownTime()).
    dataSetToday_ = laidDownMoment().date();
}

QDateTime DemoCalendar::laidDownTime(const QDateTime& when) const
{
    return notAheadOf(when, laidDownMoment());
}

QDateTime DemoCalendar::visitTime(int daysAgo, const QTime& clock) const
{
    const QDateTime placed = dataSetTime(daysAgo, clock);
    QDate day = placed.date();
    while (day != dataSetToday_ && day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return QDateTime(day, placed.time());
}

qint64 DemoCalendar::messageTime(qint64 ago) const
{
    // Counted back from the last working moment the laid-down moment has
    // reached, in working hours only: the evening before for a company laid
    // down before its day's work, that day's close for one laid down late.
    const QDateTime laid = laidDownMoment();
    QDateTime at = laid;
    if (secondOfDay(laid.time()) < kWorkStarts)
        at = QDateTime(laid.date().addDays(-1), QTime::fromMSecsSinceStartOfDay(kWorkEnds * 1000));
    else if (secondOfDay(laid.time()) > kWorkEnds)
        at = QDateTime(laid.date(), QTime::fromMSecsSinceStartOfDay(kWorkEnds * 1000));
    for (qint64 left = ago;;) {
        const qint64 worked = secondOfDay(at.time()) - kWorkStarts;
        if (left <= worked)
            return at.toSecsSinceEpoch() - left;
        left -= worked;
        at = QDateTime(at.date().addDays(-1), QTime::fromMSecsSinceStartOfDay(kWorkEnds * 1000));
    }
}

void DemoCalendar::moveDatesToDataSetToday(DemoDataFiles& files)
{
    const QString writtenOn = files.company().value(QStringLiteral("writtenOn")).toString();
    const QDate written = QDate::fromString(writtenOn, Qt::ISODate);
    const qint64 wanted = written.isValid() ? written.daysTo(dataSetToday_) : 0;
    const qint64 days = wanted - datesMovedBy_;
    // Moved by no day, the times of today that lie ahead are still moved
    // back (a time already moved is no longer ahead).
    for (QJsonObject* file : files.datedFiles())
        *file = withDatesMoved(*file, days, laidDownMoment()).toObject();
    datesMovedBy_ = wanted;
}
