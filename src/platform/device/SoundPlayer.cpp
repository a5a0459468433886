#include "device/SoundPlayer.h"

#include "device/MultimediaAudio.h"
#include "foundation/DebugLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QMediaPlayer>
#include <QUrl>

namespace {

// One player per request; it deletes itself (with its output and source
// device) once the sound has ended or failed.
class MultimediaBackend final : public SoundPlayer::Backend {
public:
    void play(const QString& name, const QString& type) override
    {
        const QString path = SoundPlayer::resourcePath(name, type);
        if (!QFile::exists(path)) {
            ZQLog(QStringLiteral("no sound resource %1").arg(path));
            return;
        }
        auto* player = MultimediaAudio::newPlayerWithOutput(QCoreApplication::instance());
        if (!player)
            return;
        auto* file = new QFile(path, player);
        if (!file->open(QIODevice::ReadOnly)) {
            player->deleteLater();
            return;
        }
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                         [player](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia ||
                                 status == QMediaPlayer::InvalidMedia)
                                 player->deleteLater();
                         });
        QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                         [player](QMediaPlayer::Error, const QString&) { player->deleteLater(); });
        player->setSourceDevice(file, QUrl(QStringLiteral("qrc") + path));
        player->play();
    }
};

SoundPlayer::Backend* installed = nullptr;

SoundPlayer::Backend& backend()
{
    static MultimediaBackend multimedia;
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
