#pragma once

#include "ServiceHost.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

class DemoDataFiles;

// The data set's calendar: the moment the company was first laid down, the
// day the data set calls today, and every time of the data set placed
// against them (the data files' dates, the messages' times, the generated
// check-ins). Every time counts back from the laid-down moment, so a
// restart on the same state file keeps them where they were.
class DemoCalendar final {
public:
    // When the data set was first laid down (seconds since the epoch): the
    // service clock's now until the state file names an earlier moment
    // (DemoJournal::readState).
    qint64 laidDownAt() const { return laidDownAt_; }
    void setLaidDownAt(qint64 seconds) { laidDownAt_ = seconds; }
    QDateTime laidDownMoment() const { return QDateTime::fromSecsSinceEpoch(laidDownAt_); }

    // The day the data set calls today: the day it was laid down on. Its
    // times keep their clock times and their days' distances from it, but
    // those of that day the laid-down moment has not reached (laidDownTime()).
    void settleDataSetToday();
    QDate today() const { return dataSetToday_; }

    // A time of the data set as the company shows it: one of the day it was
    // laid down that lies after the laid-down moment goes into the working
    // hours (08:00-21:00) the moment has reached, in its place among them,
    // or, when the moment leaves that day less than an hour of them, to its
    // clock time of the day before, so that nothing shows ahead of the
    // moment (a company laid down at noon has the data set's afternoon
    // visits in its morning, one laid down at 07:00 on the day before). It
    // derives from the laid-down moment alone, so a restart keeps it.
    QDateTime laidDownTime(const QDateTime& when) const;
    // When a message of the data set sent `ago` seconds before the company
    // was laid down was sent (seconds since the epoch): those seconds are
    // working ones, counted back from the last working moment reached.
    qint64 messageTime(qint64 ago) const;
    // The data files are written against one day (company.json's
    // "writtenOn"); every full date in them is moved by as many days as the
    // company was laid down after it, so the data set's times keep their
    // distances from its today. datesMovedBy_ is how far they were moved.
    void moveDatesToDataSetToday(DemoDataFiles& files);
    // The data set's `daysAgo` days before its today, at `clock` (laidDownTime()).
    QDateTime dataSetTime(int daysAgo, const QTime& clock) const
    {
        return laidDownTime(QDateTime(dataSetToday_.addDays(-daysAgo), clock));
    }

    // When a check-in of the data set `daysAgo` days before its today at
    // `clock` took place: placed as dataSetTime() places it, and on the
    // working day before when that falls on a Saturday or Sunday, at its
    // clock time. The company's people visit customers on working days;
    // the data set's today counts as one, whatever its day, since its
    // records and reports tell that day's visits.
    QDateTime visitTime(int daysAgo, const QTime& clock) const;

    // The first day of the briefing period of `kind` ("day", "week",
    // "month", "year") `ago` periods before the one holding `day`.
    static QDate periodStart(const QString& kind, int ago, const QDate& day);
    // The clock time of the generated check-in of the `n`-th colleague
    // `daysAgo` days back: between 09:00 and 17:30, mixed from the person
    // and the day, so that no one's visits step by a fixed time a day.
    static QTime colleagueVisitClock(qsizetype n, int daysAgo)
    {
        quint32 mixed = quint32(n + 1) * 2654435761U ^ quint32(daysAgo + 1) * 40503U;
        mixed ^= mixed >> 13;
        mixed *= 0x5bd1e995U;
        mixed ^= mixed >> 15;
        return QTime(9, 0).addSecs(60 * int(mixed % 510));
    }

private:
    qint64 laidDownAt_ = ServiceHost::now().toSecsSinceEpoch();
    QDate dataSetToday_;
    qint64 datesMovedBy_ = 0;
};
