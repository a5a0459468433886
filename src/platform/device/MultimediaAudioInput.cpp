#include "device/MultimediaAudioInput.h"

#include "device/AudioInput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QMutex>
#include <QThread>
#include <QtEndian>

namespace {

// Turns whatever the device gives into interleaved 16-bit PCM at the asked
// rate and channel count (nearest sample; a voice clip needs no better).
class PcmConverter {
public:
    PcmConverter(const QAudioFormat& from, int rate, int channels) : from_(from), rate_(rate), channels_(channels) {}

    QByteArray convert(const QByteArray& bytes)
    {
        const int fromChannels = qMax(1, from_.channelCount());
        const int bytesPerFrame = from_.bytesPerFrame();
        if (bytesPerFrame <= 0)
            return {};
        const int frames = int(bytes.size() / bytesPerFrame);
        QByteArray out;
        const double step = double(from_.sampleRate()) / rate_;
        for (; position_ < frames; position_ += step) {
            const char* frame = bytes.constData() + int(position_) * bytesPerFrame;
            for (int channel = 0; channel < channels_; ++channel) {
                const int source = qMin(channel, fromChannels - 1);
                const qint16 sample = qint16(qBound(-32768.0, sampleAt(frame, source) * 32767.0, 32767.0));
                char le[2];
                qToLittleEndian(sample, le);
                out.append(le, 2);
            }
        }
        position_ -= frames;
        return out;
    }

private:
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
class MultimediaSource final : public AudioInputSource {
public:
    MultimediaSource(const QAudioDevice& device, int rate, int channels) : device_(device), rate_(rate), channels_(channels) {}
    ~MultimediaSource() override { stop(); }

    bool start() override
    {
        if (thread_)
            return true;
        thread_ = new QThread;
        thread_->setObjectName(QStringLiteral("audio input"));
        worker_ = new QObject;
        worker_->moveToThread(thread_);
        thread_->start();
        bool started = false;
        QMetaObject::invokeMethod(worker_, [this, &started] { started = open(); }, Qt::BlockingQueuedConnection);
        if (!started)
            stop();
        return started;
    }

    void stop() override
    {
        if (!thread_)
            return;
        QMetaObject::invokeMethod(worker_, [this] {
            if (source_)
                source_->stop();
            delete source_;
            source_ = nullptr;
            delete worker_;
            worker_ = nullptr;
        }, Qt::BlockingQueuedConnection);
        thread_->quit();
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
        const QAudioFormat format = device_.isFormatSupported(wanted) ? wanted : device_.preferredFormat();
        converter_ = std::make_unique<PcmConverter>(format, rate_, channels_);
        const bool direct = format == wanted;
        source_ = new QAudioSource(device_, format);
        QIODevice* io = source_->start();
        if (!io)
            return false;
        QObject::connect(io, &QIODevice::readyRead, worker_, [this, io, direct] {
            const QByteArray bytes = io->readAll();
            const QByteArray pcm = direct ? bytes : converter_->convert(bytes);
            if (!pcm.isEmpty() && captured)
                captured(pcm);
        });
        return source_->state() != QAudio::StoppedState || source_->error() == QAudio::NoError;
    }

    QAudioDevice device_;
    int rate_;
    int channels_;
    QThread* thread_ = nullptr;
    QObject* worker_ = nullptr;
    QAudioSource* source_ = nullptr;
    std::unique_ptr<PcmConverter> converter_;
};

class MultimediaInputBackend final : public AudioInputBackend {
public:
    int hardwareInputChannels() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return 1;
        return qBound(1, device.preferredFormat().channelCount(), 2);
    }

    std::shared_ptr<AudioInputSource> openSource(int sampleRate, int channels) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull() || sampleRate <= 0 || channels <= 0)
            return {};
        return std::make_shared<MultimediaSource>(device, sampleRate, channels);
    }
};

} // namespace

namespace MultimediaAudioInput {

AudioInputBackend& backend()
{
    static MultimediaInputBackend instance;
    return instance;
}

} // namespace MultimediaAudioInput
