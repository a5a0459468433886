#pragma once

#include "device/AudioInput.h"
#include "device/ScriptedAudioBackend.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <functional>
#include <memory>
#include <optional>

// The audio input of tests: sound comes only when the test gives it. A test
// feeds PCM runs by hand (from any thread: that thread is then the capture
// thread), or lets a started stream hear a tone that advances with a clock
// the test moves (every 0.05 s of the clock, exactly the frames that time
// holds). The hardware channel count is settable, and a stream can be told
// to deliver one more run while it is being stopped, like a buffer that was
// in flight when the stop came.
class ScriptedAudioInput final : public AudioInputBackend {
public:
    // The same clock the scripted player runs on.
    using Clock = ScriptedAudioBackend::Clock;

    // One stream the backend opened.
    class Stream final : public AudioInputSource {
    public:
        Stream(ScriptedAudioInput* owner, int rate, int channels);
        ~Stream() override;
        bool start() override;
        void stop() override;

        int sampleRate() const { return rate_; }
        int channels() const { return channels_; }
        bool isRunning() const;
        int startCount() const { return starts_; }

    private:
        friend class ScriptedAudioInput;
        void deliver(const QByteArray& pcm);
        void scheduleTone();

        ScriptedAudioInput* owner_;
        int rate_;
        int channels_;
        mutable QMutex mutex_;
        bool running_ = false;
        int starts_ = 0;
        quint64 toneTimer_ = 0;
        double toneStartedAt_ = 0;
        qint64 toneFrames_ = 0;
        qint64 toneTicks_ = 0;
    };

    explicit ScriptedAudioInput(int hardwareChannels = 1);
    // A backend whose started streams hear a tone on `clock`.
    ScriptedAudioInput(int hardwareChannels, Clock clock, double toneHz = 440, double amplitude = 0.5);
    ~ScriptedAudioInput() override;

    int hardwareInputChannels() override;
    std::shared_ptr<AudioInputSource> openSource(int sampleRate, int channels) override;

    void setHardwareInputChannels(int channels);
    // The next opens give nothing, as on a machine without a microphone.
    void setNoDevice(bool none);
    void setAmplitude(double amplitude);

    // Hands a run of PCM to every running stream, on the calling thread.
    void feed(const QByteArray& pcm);
    // Every running stream hands back a buffer without packets.
    void deliverEmpty();
    // The next stop of a stream delivers `pcm` before it ends.
    void setDeliveryOnStop(const QByteArray& pcm);

    QList<std::shared_ptr<Stream>> streams() const;
    std::shared_ptr<Stream> lastStream() const;

    // `frames` frames of the tone for `channels` channels, starting at frame
    // `from` (so consecutive runs join without a click).
    QByteArray tone(qint64 from, int frames, int rate, int channels) const;

private:
    int channels_;
    std::optional<Clock> clock_;
    double toneHz_ = 440;
    double amplitude_ = 0.5;
    bool noDevice_ = false;
    QByteArray deliveryOnStop_;
    mutable QMutex mutex_;
    QList<std::weak_ptr<Stream>> streams_;
};
