/*
 * Runs one drive script in a crm-drive child process and gathers what it printed, requested and
 * returned into a DriveRun. run() builds the child's environment, starts it and keeps this
 * thread's events going until it ends. Meanwhile the child's stdout serves as a line protocol: a
 * "signal: " line triggers an action here, an "ask: " line gets one line back on its stdin.
 * Environment settings must be made before run(), which reads them once at its start; the data
 * folder carries over from run to run.
 */
#include "DriveRunner.h"

#include "EventPump.h"
#include "FakeBackend.h"
#include "ScreenDriver.h"
#include "device/ALAssetsLibrary.h"
#include "device/CameraDevice.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Text as the stores may hold it: UTF-8, or UTF-16 in either byte order.
QList<QByteArray> encodings(const QString& text)
{
    // "中" (U+4E2D) becomes 2D 4E in little and 4E 2D in big. A character outside the basic plane
    // comes as two units, each split by itself, which is how UTF-16 stores it. No byte order mark
    // is added, so the forms match in the middle of a file.
    QByteArray little, big;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        little.append(char(unit & 0xff)).append(char(unit >> 8));
        big.append(char(unit >> 8)).append(char(unit & 0xff));
    }
    return {text.toUtf8(), little, big};
}

} // namespace

QList<RecordedRequest> DriveRun::requestsTo(const QString& path) const
{
    return RecordedRequest::to(requests, path);
}

QString DriveRun::report() const
{
    QStringList paths;
    for (const RecordedRequest& request : requests)
        paths.append(request.path);
    // The three long texts go in through one multi-argument arg(), which replaces in a single
    // pass: a "%5" in the child's output stays as printed.
    return QStringLiteral("exit code %1%2\n--- steps and output\n%3--- errors\n%4--- requests\n%5\n")
        .arg(exitCode)
        .arg(timedOut ? QStringLiteral(" (killed at the time limit after \"%1\")").arg(lastStep()) : QString())
        .arg(output, errors, paths.join(QLatin1Char('\n')));
}

DriveRunner::DriveRunner(FakeBackend& backend) : backend_(&backend) {}

// backend_ stays null here, so run() leaves DriveRun::requests empty and the built-in hold
// questions get "".
DriveRunner::DriveRunner(const QList<QPair<QString, QString>>& settings) : settings_(settings) {}

// Defined here because the header only forward-declares QTemporaryDir, and unique_ptr needs the
// whole type to delete it. Its deletion also removes the data folder.
DriveRunner::~DriveRunner() = default;

// run() inserts these in order after its own variables, so a later value for the same name wins.
void DriveRunner::setEnvironment(const QString& name, const QString& value)
{
    extra_.append({name, value});
}

QString DriveRunner::dataFolder() const
{
    // Made on first request, so a test can ask for the folder and put files there before the first
    // run. The const_cast lets const callers such as filesHolding() trigger that.
    if (!data_) {
        auto& self = const_cast<DriveRunner&>(*this);
        self.data_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/crm-drive-data-XXXXXX"));
    }
    return data_->path();
}

QStringList DriveRunner::filesHolding(const QString& text) const
{
    QStringList holding;
    // An empty byte array is contained in every other one, so an empty text would list each
    // readable file.
    if (text.isEmpty())
        return holding;
    const QList<QByteArray> wanted = encodings(text);
    const QDir root(dataFolder());
    QDirIterator files(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Read whole, so that a match cannot be cut in two at the edge of a block.
        const QByteArray bytes = file.readAll();
        for (const QByteArray& form : wanted) {
            if (bytes.contains(form)) {
                holding.append(root.relativeFilePath(file.fileName()));
                break;
            }
        }
    }
    // The directory iterator promises no order; sorting lets a test compare the list directly.
    holding.sort();
    return holding;
}

QString DriveRunner::heldReplyAnswer(const QString& name, const QString& path)
{
    if (!backend_)
        return {};
    if (name == QLatin1String("hold")) {
        backend_->hold(path);
        return QStringLiteral("held");
    }
    // Without a hold on the path, "held" still answers "0" but "release" falls through to "",
    // which lets the script tell that nothing was released.
    FakeHold* hold = backend_->holdOf(path);
    if (name == QLatin1String("held"))
        return QString::number(hold ? hold->waiting() : 0);
    if (name == QLatin1String("release") && hold) {
        hold->release();
        return QStringLiteral("released");
    }
    return {};
}

DriveRun DriveRunner::run(const QString& scriptPath)
{
    DriveRun result;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test process's own settings (its data folder, its keychain) are not the child's.
    for (const QString& name : env.keys()) {
        // CRM_ARTIFACTS is the one CRM_ variable the child inherits.
        if (name.startsWith(QLatin1String("CRM_")) && name != QLatin1String("CRM_ARTIFACTS"))
            env.remove(name);
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto& [name, value] : backend_ ? backend_->settingsPointingAtSelf() : settings_)
        env.insert(name, value);
    // Inserting replaces an earlier value, so the order matters: back end settings first, then the
    // data folder, then the extras, which can override both.
    env.insert(QStringLiteral("CRM_DATA_DIR"), dataFolder());
    for (const auto& [name, value] : extra_)
        env.insert(name, value);

    // The fake's log may already hold requests of earlier runs; this mark lets the end of run()
    // take only those added since.
    const qsizetype logged = backend_ ? backend_->requests().size() : 0;
    QProcess child;
    child.setProcessEnvironment(env);
    QByteArray out, err;
    signalsSeen_.clear();
    // Offset in `out` of the first line not yet handled. Output arrives in pieces: after "signal:
    // a\nsig" the newline is at 9, scanned becomes 10, and "sig" waits for its rest.
    qsizetype scanned = 0;
    // Signals run as soon as their line arrives, while the child goes on.
    const auto runSignals = [&] {
        qsizetype end = out.indexOf('\n', scanned);
        while (end >= 0) {
            const QString line = QString::fromUtf8(out.mid(scanned, end - scanned)).trimmed();
            scanned = end + 1;
            if (line.startsWith(QLatin1String("signal: "))) {
                const QString name = line.mid(8);
                // Noted even when no action is set, so signalsSeen() also shows signals nobody
                // handles.
                signalsSeen_.append(name);
                for (const auto& [signal, action] : signalActions_)
                    if (signal == name && action)
                        action();
            } else if (line.startsWith(QLatin1String("ask: "))) {
                const QString question = line.mid(5);
                const QString name = question.section(QLatin1Char(' '), 0, 0);
                // Everything after the first space belongs to the argument, further spaces
                // included: "sms 136 00" asks "sms" with "136 00".
                const QString arg = question.section(QLatin1Char(' '), 1);
                // The built-in answer is worked out first and an onAsk() answer of the same name
                // replaces it. The built-in effect still happens: "hold" holds the path either
                // way.
                QString answer = heldReplyAnswer(name, arg);
                for (const auto& [asked, answerFor] : askAnswers_)
                    if (asked == name && answerFor)
                        answer = answerFor(arg);
                // Written even when the answer is empty, because the child blocks until it reads a
                // line.
                child.write(answer.toUtf8() + '\n');
            }
            end = out.indexOf('\n', scanned);
        }
    };
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        out += child.readAllStandardOutput();
        runSignals();
    });
    QObject::connect(&child, &QProcess::readyReadStandardError, [&] { err += child.readAllStandardError(); });
    const QStringList mode = root_.isEmpty() ? QStringList{QStringLiteral("--app")} : QStringList{QStringLiteral("--root"), root_};
    child.start(ScreenDriver::crmDrivePath(), mode + QStringList{scriptPath});
    // Leaving here keeps exitCode at -1, so succeeded() is false and the reason stands in errors.
    if (!child.waitForStarted(10000)) {
        result.errors = QStringLiteral("crm-drive did not start: %1").arg(child.errorString());
        return result;
    }
    // The fake answers on this thread: pump its events while the child runs.
    const bool ended = EventPump::until([&] { return child.state() == QProcess::NotRunning; }, timeLimitMs_);
    if (!ended) {
        result.timedOut = true;
        child.kill();   // SIGKILL to the child's own process id
        // Waits for the killed process to be gone, so the reads below find what it had still
        // written and `child` is not destroyed while running.
        child.waitForFinished(5000);
    }
    out += child.readAllStandardOutput();
    err += child.readAllStandardError();
    // A crash or a kill leaves exitCode at -1, apart from any code the child returns itself.
    if (!result.timedOut && child.exitStatus() == QProcess::NormalExit)
        result.exitCode = child.exitCode();

    result.output = QString::fromUtf8(out);
    result.errors = QString::fromUtf8(err);
    // Steps are told from other output by their leading number and colon, as in "12: tap".
    static const QRegularExpression step(QStringLiteral("^\\d+: "));
    for (const QString& line : result.output.split(QLatin1Char('\n'))) {
        if (step.match(line).hasMatch())
            result.steps.append(line);
    }
    // The multiline option makes ^ and $ match at each line of stderr; the first such line is
    // taken.
    static const QRegularExpression shot(QStringLiteral("^screenshot: (.+)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = shot.match(result.errors);
    if (match.hasMatch())
        result.failureScreenshot = match.captured(1).trimmed();
    if (backend_)
        result.requests = backend_->requests().mid(logged);
    return result;
}

// Setting a name again replaces its answer in place, so a name has one entry and run() finds one
// answer for it.
void DriveRunner::onAsk(const QString& name, std::function<QString(const QString& arg)> answer)
{
    for (auto& entry : askAnswers_) {
        if (entry.first == name) {
            entry.second = std::move(answer);
            return;
        }
    }
    askAnswers_.append({name, std::move(answer)});
}

// The action runs on this thread inside run(), from the handler that reads the child's output, so
// events wait while it works.
void DriveRunner::onSignal(const QString& name, std::function<void()> action)
{
    for (auto& entry : signalActions_) {
        if (entry.first == name) {
            entry.second = std::move(action);
            return;
        }
    }
    signalActions_.append({name, std::move(action)});
}

// Travels as an environment variable, like the two permissions below, so it reaches only runs
// started afterwards.
void DriveRunner::setCameraFolder(const QString& folder)
{
    setEnvironment(QString::fromLatin1(CameraDevice::kFolderSetting), folder);
}

void DriveRunner::setCameraPermission(int status)
{
    setEnvironment(QString::fromLatin1(CameraDevice::kStatusSetting), QString::number(status));
}

void DriveRunner::setPhotoLibraryPermission(int status)
{
    setEnvironment(QString::fromLatin1(ALAssetsLibrary::kStatusSetting), QString::number(status));
}

QString DriveRunner::scriptPath(const QString& area, const QString& name)
{
    // The environment variable wins over the path compiled in, so a built test can be pointed at
    // another source tree.
    QString root = qEnvironmentVariable("CRM_SOURCE_DIR");
#ifdef CRM_SOURCE_DIR
    if (root.isEmpty())
        root = QStringLiteral(CRM_SOURCE_DIR);
#endif
    return QDir(root).filePath(QStringLiteral("tests/%1/drive/%2.drive").arg(area, name));
}
