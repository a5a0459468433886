// The media module: QtMultimedia behind the interfaces of
// device/MediaModule.h. Loaded with the first clip, sound or recording.
#include "device/MediaModule.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSource>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QtEndian>

namespace {

// A media player with an audio output, owned by `parent`; null when the
// machine has no audio output (then nothing is to be played).
QMediaPlayer* newPlayerWithOutput(QObject* parent)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return nullptr;
    auto* player = new QMediaPlayer(parent);
    // The output is a child of the player and is deleted with it.
    player->setAudioOutput(new QAudioOutput(player));
    return player;
}

// Holds the encoded bytes and builds its player only in prepare(), which play() calls when needed.
class Clip final : public MediaClip {
public:
    Clip(const QByteArray& data, bool wav) : data_(data), wav_(wav) {}
    ~Clip() override
    {
        if (player_) {
            // The handlers capture this clip, while the player lives on until the event loop
            // deletes it, so they are cut off before stop() can emit anything.
            QObject::disconnect(player_, nullptr, nullptr, nullptr);
            player_->stop();
            player_->deleteLater();
        }
    }

    // Can be called repeatedly: an existing player is kept, and a failure for lack of an audio
    // output can be tried again later.
    bool prepare() override
    {
        if (player_)
            return true;
        player_ = newPlayerWithOutput(QCoreApplication::instance());
        if (!player_)
            return false;
        // The buffer is the player's child, so it lasts as long as the player that reads from it.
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
        const QString name = wav_ ? QStringLiteral("clip.wav")
                                                                    : QStringLiteral("clip.mp3");
        player_->setSourceDevice(buffer, QUrl(name));
        return true;
    }

    bool play() override
    {
        // Without an audio output, finished(false) is called before play() returns, so the
        // callback must cope with running inside the call.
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

    // Pauses, so the position is kept; QMediaPlayer::stop() would go back to the start.
    void stop() override
    {
        if (player_)
            player_->pause();
    }

    // The player counts milliseconds: position 1500 gives 1.5. Before there is a player, the last
    // time set is returned.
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
    bool wav_;
    // The application object is the parent and may delete the player first; QPointer then becomes
    // null and the clip does not touch it.
    QPointer<QMediaPlayer> player_;
    double position_ = 0;
};

// Turns captured audio into interleaved 16-bit little-endian samples at the wanted rate and
// channel count. It picks source frames at a fixed step without blending neighbours, and carries
// the fractional position from one chunk to the next.
class PcmConverter {
public:
    PcmConverter(const QAudioFormat& from, int rate, int channels) : from_(from), rate_(rate), channels_(channels) {}

    QByteArray convert(const QByteArray& bytes)
    {
        const int fromChannels = qMax(1, from_.channelCount());
        const int bytesPerFrame = from_.bytesPerFrame();
        // An invalid format has no frame size, and the division below would fail.
        if (bytesPerFrame <= 0)
            return {};
        const int frames = int(bytes.size() / bytesPerFrame);
        QByteArray out;
        // Source frames per output frame: 48000 to 16000 gives 3, so every third frame is taken;
        // 8000 to 16000 gives 0.5, so each is used twice.
        const double step = double(from_.sampleRate()) / rate_;
        for (; position_ < frames; position_ += step) {
            const char* frame = bytes.constData() + int(position_) * bytesPerFrame;
            for (int channel = 0; channel < channels_; ++channel) {
                // Extra output channels repeat the last source channel, so mono fills both sides
                // of stereo. Stereo to mono takes the first channel and does not mix.
                const int source = qMin(channel, fromChannels - 1);
                // Limited before the cast, since float input can exceed 1: 1.5 scales to 49150.5
                // and is held at 32767.
                const qint16 sample = qint16(qBound(-32768.0, sampleAt(frame, source) * 32767.0, 32767.0));
                char le[2];
                qToLittleEndian(sample, le);
                out.append(le, 2);
            }
        }
        // Makes the position relative to the next chunk. With step 3 and 4 frames, frames 0 and 3
        // are taken, the position ends at 6, and the next chunk starts at its frame 2.
        position_ -= frames;
        return out;
    }

private:
    // Scales a sample to about -1 to 1. Unsigned 8-bit is centred on 128, so 0 gives -1 and 128
    // gives 0; an unknown format gives silence.
    double sampleAt(const char* frame, int channel) const
    {
        const int size = from_.bytesPerSample();
        const char* at = frame + channel * size;
        switch (from_.sampleFormat()) {
        case QAudioFormat::UInt8: return (quint8(*at) - 128) / 128.0;
        case QAudioFormat::Int16: return qFromLittleEndian<qint16>(at) / 32768.0;
        case QAudioFormat::Int32: return qFromLittleEndian<qint32>(at) / 2147483648.0;
        case QAudioFormat::Float: return qFromLittleEndian<float>(at);
        default: return 0;
        }
    }

    QAudioFormat from_;
    int rate_;
    int channels_;
    double position_ = 0;
};

// One capture stream: a QAudioSource living on its own thread.
class Capture final : public MediaCapture {
public:
    Capture(const QAudioDevice& device, int rate, int channels) : device_(device), rate_(rate), channels_(channels) {}
    ~Capture() override { stop(); }

    bool start() override
    {
        if (thread_)
            return true;
        thread_ = new QThread;
        thread_->setObjectName(QStringLiteral("audio input"));
        // Lives on the capture thread, so that calls queued to it run there.
        worker_ = new QObject;
        worker_->moveToThread(thread_);
        thread_->start();
        bool started = false;
        // Waits until open() has run, which keeps the reference to the local variable valid.
        QMetaObject::invokeMethod(worker_, [this, &started] { started = open(); }, Qt::BlockingQueuedConnection);
        // A failed open() may leave a source behind; stop() removes it and the thread, so start()
        // can be tried again.
        if (!started)
            stop();
        return started;
    }

    void stop() override
    {
        if (!thread_)
            return;
        // The source is stopped and deleted on the thread that created it. The call blocks, so
        // stop() must not be called from the captured callback: that thread would wait for itself.
        QMetaObject::invokeMethod(worker_, [this] {
            if (source_)
                source_->stop();
            delete source_;
            source_ = nullptr;
            delete worker_;
            worker_ = nullptr;
        }, Qt::BlockingQueuedConnection);
        thread_->quit();
        // A QThread must have finished before it is deleted.
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }

private:
    // On the capture thread.
    bool open()
    {
        QAudioFormat wanted;
        wanted.setSampleRate(rate_);
        wanted.setChannelCount(channels_);
        wanted.setSampleFormat(QAudioFormat::Int16);
        // When the device cannot record as wanted, its own format is used and the converter makes
        // up the difference.
        const QAudioFormat format = device_.isFormatSupported(wanted) ? wanted : device_.preferredFormat();
        converter_ = std::make_unique<PcmConverter>(format, rate_, channels_);
        const bool direct = format == wanted;
        source_ = new QAudioSource(device_, format);
        QIODevice* io = source_->start();
        if (!io)
            return false;
        // worker_ as context makes the handler run on the capture thread, so captured is called
        // there and not on the thread that called start().
        QObject::connect(io, &QIODevice::readyRead, worker_, [this, io, direct] {
            const QByteArray bytes = io->readAll();
            const QByteArray pcm = direct ? bytes : converter_->convert(bytes);
            // A short chunk can convert to nothing when the rate is lowered; the callback is then
            // left out.
            if (!pcm.isEmpty() && captured)
                captured(pcm);
        });
        // Counts as started unless the source has stopped with an error.
        return source_->state() != QAudio::StoppedState || source_->error() == QAudio::NoError;
    }

    QAudioDevice device_;
    int rate_;
    int channels_;
    // Not null while a capture is set up; start() and stop() both go by it.
    QThread* thread_ = nullptr;
    QObject* worker_ = nullptr;
    QAudioSource* source_ = nullptr;
    std::unique_ptr<PcmConverter> converter_;
};

class Module final : public MediaModule {
public:
    std::unique_ptr<MediaClip> newClip(const QByteArray& data, bool wav) override
    {
        return std::make_unique<Clip>(data, wav);
    }

    // One player per request; it deletes itself (with its output and source
    // device) once the sound has ended or failed.
    void playSound(const QString& path) override
    {
        auto* player = newPlayerWithOutput(QCoreApplication::instance());
        if (!player)
            return;
        // A child of the player, so the file stays open for as long as the sound is read.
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
        // A failure may raise both signals; a second deleteLater() on the same object does no
        // harm.
        QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                         [player](QMediaPlayer::Error, const QString&) { player->deleteLater(); });
        // A resource path such as ":/a.wav" becomes "qrc:/a.wav". The sound itself is read from
        // the opened file.
        player->setSourceDevice(file, QUrl(QStringLiteral("qrc") + path));
        player->play();
    }

    int hardwareInputChannels() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return 1;
        // Kept to mono or stereo: a device that prefers 8 channels gives 2.
        return qBound(1, device.preferredFormat().channelCount(), 2);
    }

    std::unique_ptr<MediaCapture> newCapture(int sampleRate, int channels) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        // The rate check also keeps the converter from dividing by zero.
        if (device.isNull() || sampleRate <= 0 || channels <= 0)
            return {};
        return std::make_unique<Capture>(device, sampleRate, channels);
    }
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by name. The module is a
// static object that the caller must not delete.
extern "C" Q_DECL_EXPORT MediaModule* crmMediaModule()
{
    static Module module;
    return &module;
}
