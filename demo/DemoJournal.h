#pragma once

#include "AccountPlatformModel.h"
#include "CrmModelNotices.h"
#include "ImModel.h"
#include "RecordedRequest.h"
#include "ServiceHost.h"

#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QString>

class DemoCalendar;
class DemoCalls;
class DemoMessenger;

// The state file of the data set (DemoJournal.cpp): what the user changed,
// kept as it happens and replayed onto the freshly laid data set at the next
// start; its first line names the data set's version and when it was first
// laid down.
class DemoJournal final {
public:
    DemoJournal(DemoCalendar& calendar, AccountPlatformModel& platform, ImModel& im, CrmNoticeModel& notices,
                DemoCalls& calls, DemoMessenger& messenger);

    // The data set's version, kept on the state file's first line: a state
    // file of another version is not replayed. Bump it whenever the data
    // set's meaning changes (its files, or what a kept line does on replay).
    static constexpr int kVersion = 4;
    // What readState() found in a state file.
    struct StateCheck {
        // Why none of it can be used ("" when it can): it cannot be read, or
        // it is of another version (otherVersion).
        QString unusable{};
        bool otherVersion = false;
        // The bytes of the whole lines before the first damaged one (a line
        // cut short, not JSON, of no kind the journal writes); -1 when none is.
        qint64 wholeBytes = -1;
        int damagedLine = 0; // from 1
        QString damage{};
    };
    // Checks every line of a state file (none is fine) before the data set
    // is installed, up to its first damaged line, and takes the time the
    // data set was first laid down from it (the calendar's), so that the
    // conversations are dated as they were dated then.
    StateCheck readState(const QString& path);
    // Applies a state file written by open() (none is fine), checked by
    // readState() first, up to its first damaged line; "" when it was
    // applied, else why not.
    QString replay(const QString& path, ServiceHost& backend);
    // From now on, keeps what changes state in `path` (appended).
    QString open(const QString& path, ServiceHost& backend);

    // Writes `line` whole at the journal's end; false (said on stderr, and
    // nothing of it left there) when it could not be written. True when no
    // journal is open.
    bool write(const QJsonObject& line);

private:
    // The journal line of a request that writes ({} for one not kept).
    QJsonObject requestLine(const RecordedRequest& request) const;
    // Answers `request` by `handler` once its line is kept, else with the
    // services' error for a failed save (saveFailed).
    ServiceHost::Reply answerKept(const RecordedRequest& request,
                                  const ServiceHost::Handler& handler);
    ServiceHost::Reply saveFailed(const RecordedRequest& request) const;
    // Cuts the journal back to `bytes`; whether it could.
    bool cutJournal(qint64 bytes);
    void noteToken();
    void notePlatformChange(const QJsonObject& change);
    // {"salt", "hash"} of a password, for a journal line.
    static QJsonObject passwordLine(const QString& password);
    void applyPasswordLine(const QString& phone, const QJsonObject& line);

    DemoCalendar& calendar_;
    AccountPlatformModel& platform_;
    ImModel& im_;
    CrmNoticeModel& notices_;
    DemoCalls& calls_;
    DemoMessenger& messenger_;
    QFile journal_;
    qint64 journalBytes_ = 0;    // the journal's whole lines
    qint64 journalFailures_ = 0; // lines that could not be written
    bool laidDownKept_ = false;          // the laid-down moment came from the state file
    qint64 wholeStateBytes_ = -1;        // readState(): replay() stops there (-1: the whole file)
    QHash<QString, QString> keptTokens_; // phone -> the session journalled last
};
