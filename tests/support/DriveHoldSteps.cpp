// Held replies in drive scripts: `hold "PATH"` makes the fake keep back its
// answers to PATH, so the script can look at what the client shows while the
// request is out (a wait panel, a disabled button) however busy the machine
// is; `release "PATH"` waits for a held answer and lets it go.
#include "DriveSteps.h"
#include "ScreenDriver.h"

namespace {

bool needPath(const QStringList& w, const QString& verb, QString* error)
{
    if (w.size() == 2 && w[1].startsWith(QLatin1Char('/')))
        return true;
    *error = QStringLiteral("use: %1 \"/path\"").arg(verb);
    return false;
}

const DriveSteps::Registration kHold(
    QStringLiteral("hold"), [](ScreenDriver&, const QStringList& w, QString* error) {
        if (!needPath(w, QStringLiteral("hold"), error))
            return false;
        if (DriveSteps::askRunner(QStringLiteral("hold"), w[1]) == QLatin1String("held"))
            return true;
        *error = QStringLiteral("the test running the script holds no replies");
        return false;
    });

const DriveSteps::Registration kRelease(
    QStringLiteral("release"), [](ScreenDriver&, const QStringList& w, QString* error) {
        if (!needPath(w, QStringLiteral("release"), error))
            return false;
        // The request may still be on its way out of this process: keep
        // serving its events between the questions.
        const bool waiting = ScreenDriver::pumpUntil(
            [&] { return DriveSteps::askRunner(QStringLiteral("held"), w[1]).toInt() > 0; }, DriveSteps::kWaitMs);
        if (!waiting) {
            *error = QStringLiteral("no request to %1 came to be held").arg(w[1]);
            return false;
        }
        DriveSteps::askRunner(QStringLiteral("release"), w[1]);
        return true;
    });

} // namespace
