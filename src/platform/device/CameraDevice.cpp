/*
 * Plays a camera from a folder of pictures and keeps its permission in a setting. takePicture()
 * reads the folder anew for each shot, and shots() remembers the position between calls.
 * requestAccess() answers a known status on a later turn; otherwise it collects the completions in
 * one list behind a single open question, whose answer is stored and then passed to them all.
 */
#include "device/CameraDevice.h"

#include "device/PhotoLibrary.h"
#include "foundation/AppConfig.h"
#include "foundation/Dispatch.h"

#include <QPointer>

#include <QImageReader>

namespace {

// Which picture the next shot gives; it starts over when the folder changes.
struct ShotState {
    QString folder;
    int next = 0;
};

ShotState& shots()
{
    static ShotState state;
    return state;
}

QString cameraFolder()
{
    return AppConfig::shared().value(QString::fromLatin1(CameraDevice::kFolderSetting));
}

} // namespace

bool CameraDevice::isAvailable()
{
    return !picturePaths().isEmpty();
}

QStringList CameraDevice::picturePaths()
{
    return PhotoLibrary::pictureFilesIn(cameraFolder());
}

QImage CameraDevice::takePicture()
{
    const QString folder = cameraFolder();
    const QStringList paths = PhotoLibrary::pictureFilesIn(folder);
    if (paths.isEmpty())
        return {};
    ShotState& state = shots();
    if (state.folder != folder) {
        state.folder = folder;
        state.next = 0;
    }
    // The remainder is taken here too, because the folder may have lost files since the last shot:
    // a position of 4 with 3 files left gives the second one.
    const QString path = paths.at(state.next % paths.size());
    state.next = (state.next + 1) % paths.size();
    QImageReader reader(path);
    // Turns the picture as its orientation data says; without this, photos taken with a turned
    // device would come out sideways.
    reader.setAutoTransform(true);
    return reader.read();
}

namespace {

CameraDevice::QuestionHandler& questionHandler()
{
    static CameraDevice::QuestionHandler handler;
    return handler;
}

// Completions waiting for the open question; empty while none is asked.
QList<std::function<void(bool)>>& waitingForAnswer()
{
    static QList<std::function<void(bool)>> waiting;
    return waiting;
}

} // namespace

CameraDevice::AuthorizationStatus CameraDevice::authorizationStatus()
{
    bool ok = false;
    const int status = AppConfig::shared().value(QString::fromLatin1(kStatusSetting)).trimmed().toInt(&ok);
    // A value that is missing, not a number or outside 0 to 3 counts as authorised.
    if (!ok || status < NotDetermined || status > Authorized)
        return Authorized;
    return AuthorizationStatus(status);
}

void CameraDevice::requestAccess(QObject* context, std::function<void(bool granted)> completion)
{
    const QPointer<QObject> guard(context);
    auto deliver = [guard, completion = std::move(completion)](bool granted) {
        // A null context counts as one that is gone, so its completion never runs.
        if (guard && completion)
            completion(granted);
    };
    const AuthorizationStatus status = authorizationStatus();
    if (status != NotDetermined) {
        const bool granted = status == Authorized;
        Dispatch::async([deliver, granted] { deliver(granted); });
        return;
    }
    // Must be read before the append, after which the list is never empty. Later requests only
    // join the list and do not ask again.
    const bool asked = !waitingForAnswer().isEmpty();
    waitingForAnswer().append(deliver);
    if (asked)
        return;
    auto answer = [](bool granted) {
        if (waitingForAnswer().isEmpty())
            return;   // answered already
        AppConfig::shared().setOverride(QString::fromLatin1(kStatusSetting),
                                        QString::number(granted ? Authorized : Denied));
        // The status is stored first, so a completion that asks for it sees the answer. Emptying
        // the list before the calls makes a second answer find nothing to do.
        const QList<std::function<void(bool)>> waiting = std::exchange(waitingForAnswer(), {});
        for (const auto& waiter : waiting)
            waiter(granted);
    };
    if (questionHandler())
        questionHandler()(answer);
    else
        Dispatch::async([answer] { answer(true); });
}

void CameraDevice::setQuestionHandler(QuestionHandler handler)
{
    questionHandler() = std::move(handler);
    // Completions still waiting are dropped without an answer, so the next request asks the new
    // handler instead of joining the old question.
    waitingForAnswer().clear();
}
