#pragma once

#include "FakeBackend.h"
#include "RecordedRequest.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QTemporaryDir;

// What one run of a drive script showed and sent.
struct DriveRun {
    int exitCode = -1;          // -1 when the child did not exit on its own
    bool timedOut = false;      // killed at the time limit
    QStringList steps;          // the steps it printed ("12: tap \"登录\""), in order
    QString output;             // everything it printed on stdout
    QString errors;             // everything it printed on stderr
    QString failureScreenshot;  // the screenshot of the failed step, "" when none
    QList<RecordedRequest> requests;   // the fake's log while the child ran

    bool succeeded() const { return exitCode == 0 && !timedOut; }
    QString lastStep() const { return steps.isEmpty() ? QString() : steps.last(); }
    // Requests to one path, in order.
    QList<RecordedRequest> requestsTo(const QString& path) const;
    // One text for a failed assertion: exit code, output and errors.
    QString report() const;
};

// Runs a drive script as a person would use the whole client: a
// `crm-drive --app` child process with every service root pointed at the
// fake back end and a data folder of its own, served by this process's event
// loop until the child ends or the time limit kills it (by its process id).
//
// The data folder is made on the first run and kept for later runs of the
// same runner, so a second run starts on what the first one stored.
class DriveRunner {
public:
    // Only for a child that hangs: each step waits for its own condition.
    static constexpr int kTimeLimitMs = 180000;

    // `backend` serves the child; it must outlive every run.
    explicit DriveRunner(FakeBackend& backend);
    // Runs against a back end of another process, reached through these settings.
    explicit DriveRunner(const QList<QPair<QString, QString>>& settings);
    ~DriveRunner();
    DriveRunner(const DriveRunner&) = delete;
    DriveRunner& operator=(const DriveRunner&) = delete;

    // A variable of the child's environment (after the roots of the fake).
    void setEnvironment(const QString& name, const QString& value);
    void setTimeLimit(int ms) { timeLimitMs_ = ms; }
    // Runs the scripts on one registered screen (crm-drive --root) instead of the whole client.
    void setRoot(const QString& screen) { root_ = screen; }
    // The script's step `signal "NAME"` runs `action` in this process while
    // the child goes on (a socket push, a changed reply); one action per name.
    void onSignal(const QString& name, std::function<void()> action);
    // The script's step that asks this process a question (`ask: NAME ARG`
    // on its output, one line) gets `answer(ARG)` back on its input, one line;
    // "" when no answer is set for NAME. The child waits for it.
    void onAsk(const QString& name, std::function<QString(const QString& arg)> answer);
    // The names of the signals the last run gave, in order.
    QStringList signalsSeen() const { return signalsSeen_; }
    // The child's camera shows the pictures of `folder`.
    void setCameraFolder(const QString& folder);
    // The child's camera and photo-library permissions (0 not determined,
    // 1 restricted, 2 denied, 3 authorised).
    void setCameraPermission(int status);
    void setPhotoLibraryPermission(int status);
    // The child's data folder.
    QString dataFolder() const;
    // The files of the data folder (relative paths, sorted) that hold `text`
    // as UTF-8 or UTF-16.
    QStringList filesHolding(const QString& text) const;

    DriveRun run(const QString& scriptPath);

    // tests/<area>/drive/<name>.drive of the source tree.
    static QString scriptPath(const QString& area, const QString& name);

private:
    // The script's `hold`, `release` steps ask "hold PATH", "held PATH" (the
    // number of replies waiting) and "release PATH" of the fake; "" for
    // another question, or without a fake in this process.
    QString heldReplyAnswer(const QString& name, const QString& path);

    FakeBackend* backend_ = nullptr;
    QList<QPair<QString, QString>> settings_;
    QList<QPair<QString, QString>> extra_;
    std::unique_ptr<QTemporaryDir> data_;
    int timeLimitMs_ = kTimeLimitMs;
    QString root_;
    QList<QPair<QString, std::function<void()>>> signalActions_;
    QList<QPair<QString, std::function<QString(const QString&)>>> askAnswers_;
    QStringList signalsSeen_;
};
