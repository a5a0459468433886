// Steps of crm-drive for the chat's input bar:
//   tap face "微笑"     the face of that name on the shown emoji panel's first page
//                       ("删除" is the delete key)
//   microphone tone     from now on the microphone hears a steady tone as
//                       time passes (a machine running scripts may have none)
//   finger down tag:4106   a finger put on the view's centre and held there
//   finger move tag:4107   the held finger slid onto that view's centre
//   finger up              the held finger lifted where it is
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "device/AudioInput.h"
#include "device/ScriptedAudioInput.h"
#include "im/composer/FaceView.h"
#include "toolkit/base/TimerClock.h"
#include "ui/UIScreen.h"

#include <QElapsedTimer>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The centre of the entry `name` on the first page, in the view's coordinates.
std::optional<QPointF> faceCentre(FaceView* view, const QString& name)
{
    if (view->items().isEmpty())
        return std::nullopt;
    const int columns = FaceView::columns(UIScreen::mainScreen().bounds().width());
    const QVariantList page = view->items().first();
    for (int i = 0; i < page.size(); ++i) {
        if (page.at(i).toMap().value(QStringLiteral("name")).toString() != name)
            continue;
        const int row = i / columns;
        const int column = i % columns;
        return QPointF(FaceView::kInset + (column + 0.5) * FaceView::kCell,
                       FaceView::kInset + (row + 0.5) * FaceView::kCell);
    }
    return std::nullopt;
}

const DriveSteps::Registration kTapFace(
    QStringLiteral("tap face"), [](ScreenDriver& driver, const QStringList& words, QString* error) {
        FaceView* view = nullptr;
        std::optional<QPointF> centre;
        // The panel may still be coming up: wait for the face as the expect
        // steps wait for what they look for.
        ScreenDriver::pumpUntil(
            [&] {
                view = driver.find<FaceView>();
                centre = view && ScreenDriver::isShown(view) ? faceCentre(view, words.value(2)) : std::nullopt;
                return centre.has_value();
            },
            DriveSteps::kWaitMs);
        if (words.size() != 3 || !centre) {
            *error = QStringLiteral("use: tap face \"name\" (a face of the shown emoji panel's first page)");
            return false;
        }
        driver.tapAt(ScreenDriver::screenPointOf(view, *centre));
        return true;
    });

// A microphone hearing a 440 Hz tone on the app's own timers, in real time:
// a clip held two seconds is two seconds long. Kept for the whole run.
const DriveSteps::Registration kMicrophone(
    QStringLiteral("microphone"), [](ScreenDriver&, const QStringList& words, QString* error) {
        if (words.size() != 2 || words.at(1) != QLatin1String("tone")) {
            *error = QStringLiteral("use: microphone tone");
            return false;
        }
        static QElapsedTimer started;
        if (!started.isValid())
            started.start();
        static std::unique_ptr<ScriptedAudioInput> input;
        if (!input) {
            ScriptedAudioInput::Clock clock{
                [](double seconds, std::function<void()> fire) {
                    return TimerClock::current().scheduleOnce(seconds, std::move(fire));
                },
                [](quint64 id) { TimerClock::current().cancel(id); },
                [] { return started.nsecsElapsed() / 1e9; }};
            input = std::make_unique<ScriptedAudioInput>(1, std::move(clock));
        }
        AudioInput::setBackend(input.get());
        return true;
    });

// The finger of "finger down" until "finger up", in screen points.
std::optional<QPointF> gHeldAt;

UIView* taggedView(ScreenDriver& driver, const QString& word, QString* error)
{
    bool ok = word.startsWith(QLatin1String("tag:"));
    const int tag = ok ? word.mid(4).toInt(&ok) : 0;
    if (!ok) {
        *error = QStringLiteral("name the view as tag:N");
        return nullptr;
    }
    ScreenDriver::pumpUntil([&] { return driver.findByTag(tag) != nullptr; }, DriveSteps::kWaitMs);
    UIView* view = driver.findByTag(tag);
    if (!view)
        *error = QStringLiteral("nothing shown has tag %1").arg(tag);
    return view;
}

const DriveSteps::Registration kFinger(
    QStringLiteral("finger"), [](ScreenDriver& driver, const QStringList& words, QString* error) {
        const QString what = words.value(1);
        if (what == QLatin1String("up") && words.size() == 2) {
            if (!gHeldAt) {
                *error = QStringLiteral("no finger is held");
                return false;
            }
            driver.release(*std::exchange(gHeldAt, std::nullopt));
            return true;
        }
        if (what == QLatin1String("still") && words.size() == 3) {
            // The held finger rests that many milliseconds before it moves or lifts.
            bool ok = false;
            const int ms = words.at(2).toInt(&ok);
            if (!gHeldAt || !ok || ms < 0) {
                *error = gHeldAt ? QStringLiteral("use: finger still MS") : QStringLiteral("no finger is held");
                return false;
            }
            driver.holdStill(ms);
            return true;
        }
        if ((what != QLatin1String("down") && what != QLatin1String("move")) || words.size() != 3) {
            *error = QStringLiteral("use: finger down tag:N|X,Y | finger move tag:N|X,Y | finger still MS | finger up");
            return false;
        }
        if ((what == QLatin1String("down")) == gHeldAt.has_value()) {
            *error = gHeldAt ? QStringLiteral("a finger is held already") : QStringLiteral("no finger is held");
            return false;
        }
        QPointF to;
        if (!DriveSteps::screenPoint(words.at(2), &to)) {
            UIView* view = taggedView(driver, words.at(2), error);
            if (!view)
                return false;
            to = ScreenDriver::screenPointOf(view);
        }
        if (what == QLatin1String("down")) {
            driver.press(to);
        } else {
            // Slid in a few steps, so the views under the path see it enter and leave.
            constexpr int kSteps = 8;
            for (int i = 1; i <= kSteps; ++i)
                driver.moveTo(*gHeldAt + (to - *gHeldAt) * (double(i) / kSteps));
        }
        gHeldAt = to;
        return true;
    });

} // namespace
