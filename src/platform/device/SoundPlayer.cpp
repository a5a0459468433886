/*
 * Turns a sound's name and type into a resource path and passes the request to the installed
 * backend, or to the QtMultimedia one when none is installed.
 */
#include "device/SoundPlayer.h"

#include "device/MediaModule.h"
#include "foundation/DebugLog.h"

#include <QFile>

namespace {

// Hands the sound to the media module, which plays it once.
class MultimediaBackend final : public SoundPlayer::Backend {
public:
    void play(const QString& name, const QString& type) override
    {
        const QString path = SoundPlayer::resourcePath(name, type);
        // A missing resource is logged and dropped, so the caller learns nothing of it.
        if (!QFile::exists(path)) {
            ZQLog(QStringLiteral("no sound resource %1").arg(path));
            return;
        }
        // Without a media module the request ends silently.
        if (MediaModule* module = MediaModules::media()) module->playSound(path);
    }
};

SoundPlayer::Backend* installed = nullptr;

SoundPlayer::Backend& backend()
{
    static MultimediaBackend multimedia;
    // Looked up again on each request, so a backend installed later takes effect with the next
    // sound.
    return installed ? *installed : multimedia;
}

} // namespace

SoundPlayer::Backend::~Backend() = default;

void SoundPlayer::Recording::play(const QString& name, const QString& type)
{
    played.append({name, type});
}

void SoundPlayer::playResource(const QString& name, const QString& type)
{
    backend().play(name, type);
}

QString SoundPlayer::resourcePath(const QString& name, const QString& type)
{
    return QStringLiteral(":/sounds/%1.%2").arg(name, type);
}

void SoundPlayer::setBackend(Backend* backend)
{
    installed = backend;
}
