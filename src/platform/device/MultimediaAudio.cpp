#include "device/MultimediaAudio.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>

namespace {

// One clip played from memory. Without an audio output it cannot play; it
// then reports a failed finish, so its owner does not wait for an end.
class MultimediaEngine final : public AVAudioPlayer::Engine {
public:
    MultimediaEngine(const QByteArray& data, AVAudioPlayer::Format format) : data_(data), format_(format) {}
    ~MultimediaEngine() override
    {
        if (player_) {
            QObject::disconnect(player_, nullptr, nullptr, nullptr);
            player_->stop();
            player_->deleteLater();
        }
    }

    bool prepare() override
    {
        if (player_)
            return true;
        player_ = MultimediaAudio::newPlayerWithOutput(QCoreApplication::instance());
        if (!player_)
            return false;
        auto* buffer = new QBuffer(player_);
        buffer->setData(data_);
        buffer->open(QIODevice::ReadOnly);
        QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, player_,
                         [this](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia && finished)
                                 finished(true);
                             else if (status == QMediaPlayer::InvalidMedia && decodeError)
                                 decodeError(QStringLiteral("The clip could not be decoded."));
                         });
        QObject::connect(player_, &QMediaPlayer::errorOccurred, player_,
                         [this](QMediaPlayer::Error, const QString& text) {
                             if (decodeError)
                                 decodeError(text);
                         });
        // The address only names the kind for the decoder; nothing is read from it.
        const QString name = format_ == AVAudioPlayer::Format::Wav ? QStringLiteral("clip.wav")
                                                                    : QStringLiteral("clip.mp3");
        player_->setSourceDevice(buffer, QUrl(name));
        return true;
    }

    bool play() override
    {
        if (!prepare()) {
            if (finished)
                finished(false);
            return false;
        }
        player_->play();
        return true;
    }

    void pause() override
    {
        if (player_)
            player_->pause();
    }

    void stop() override
    {
        if (player_)
            player_->pause();
    }

    double currentTime() const override { return player_ ? player_->position() / 1000.0 : position_; }

    void setCurrentTime(double seconds) override
    {
        position_ = seconds;
        if (player_)
            player_->setPosition(qint64(seconds * 1000));
    }

    double duration() const override { return player_ ? player_->duration() / 1000.0 : 0; }

private:
    QByteArray data_;
    AVAudioPlayer::Format format_;
    QPointer<QMediaPlayer> player_;
    double position_ = 0;
};

class MultimediaAudioBackend final : public AVAudioPlayer::Backend {
public:
    std::unique_ptr<AVAudioPlayer::Engine> makeEngine(const QByteArray& data, AVAudioPlayer::Format format) override
    {
        return std::make_unique<MultimediaEngine>(data, format);
    }
};

} // namespace

QMediaPlayer* MultimediaAudio::newPlayerWithOutput(QObject* parent)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return nullptr;
    auto* player = new QMediaPlayer(parent);
    player->setAudioOutput(new QAudioOutput(player));
    return player;
}

AVAudioPlayer::Backend& MultimediaAudio::backend()
{
    static MultimediaAudioBackend multimedia;
    return multimedia;
}
