#include "device/CameraDevice.h"

#include "device/PhotoLibrary.h"
#include "foundation/AppConfig.h"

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
    const QString path = paths.at(state.next % paths.size());
    state.next = (state.next + 1) % paths.size();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}
