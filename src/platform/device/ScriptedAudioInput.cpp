/*
 * Stands in for a microphone by pushing PCM runs into the streams it opened. Sound comes from
 * feed() or, when the backend has a clock, from a tone timer that each started stream keeps
 * renewing; both go through Stream::deliver(), which drops runs for a stopped stream. Callers own
 * the streams and the backend holds weak references, while a stream points back at its backend
 * until the backend's destructor clears that pointer. Each stream's mutex guards its running flag
 * and is released before callbacks run; the tone counters have no lock, so starting, stopping and
 * the clock belong on one thread.
 */
#include "device/ScriptedAudioInput.h"

#include <QtEndian>
#include <cmath>

namespace {
constexpr double kTick = 0.05;
constexpr double kTwoPi = 6.283185307179586;
} // namespace

ScriptedAudioInput::Stream::Stream(ScriptedAudioInput* owner, int rate, int channels)
    : owner_(owner), rate_(rate), channels_(channels)
{
}

ScriptedAudioInput::Stream::~Stream() { stop(); }

bool ScriptedAudioInput::Stream::start()
{
    {
        QMutexLocker lock(&mutex_);
        if (running_)
            return true;
        running_ = true;
        ++starts_;
    }
    // Outside the lock, because the timer callback takes the same non-recursive mutex through
    // isRunning().
    if (owner_ && owner_->clock_) {
        toneStartedAt_ = owner_->clock_->now();
        toneFrames_ = 0;
        toneTicks_ = 0;
        scheduleTone();
    }
    return true;
}

// The stream still counts as running while the last run is handed over, since deliver() would drop
// it otherwise; the flag falls at the very end.
void ScriptedAudioInput::Stream::stop()
{
    {
        QMutexLocker lock(&mutex_);
        if (!running_)
            return;
    }
    if (owner_) {
        if (toneTimer_ && owner_->clock_)
            owner_->clock_->cancel(toneTimer_);
        toneTimer_ = 0;
        // Emptied before delivery, so one stream alone gets the run, and a stop() called from
        // inside captured does not send it again.
        const QByteArray last = std::exchange(owner_->deliveryOnStop_, QByteArray());
        if (!last.isEmpty())
            deliver(last);
    }
    QMutexLocker lock(&mutex_);
    running_ = false;
}

bool ScriptedAudioInput::Stream::isRunning() const
{
    QMutexLocker lock(&mutex_);
    return running_;
}

// The lock is already released when captured is called, so the callback may itself stop the
// stream.
void ScriptedAudioInput::Stream::deliver(const QByteArray& pcm)
{
    if (!isRunning())
        return;
    if (captured)
        captured(pcm);
}

void ScriptedAudioInput::Stream::scheduleTone()
{
    const Clock& clock = *owner_->clock_;
    // Tick k is due at start + k ticks, computed from the start rather than
    // summed, and a hair early, so a clock moved by a whole number of ticks
    // runs the last one too.
    const qint64 tick = toneTicks_ + 1;
    const double target = toneStartedAt_ + tick * kTick;
    // A target already passed gives a delay of 0, so a late stream catches up tick by tick.
    toneTimer_ = clock.scheduleOnce(qMax(0.0, target - clock.now() - 1e-9), [this, tick] {
        toneTimer_ = 0;
        toneTicks_ = tick;
        if (!isRunning() || !owner_)
            return;
        // Rounded to a millionth of a frame, so the tick's time does not lose one.
        const qint64 due = qint64(std::floor(tick * kTick * rate_ + 1e-6));
        // Taking the difference of running totals keeps fractions from being lost: at 22050 Hz a
        // tick is 1102.5 frames, so the first delivers 1102 and the second 1103.
        const int frames = int(due - toneFrames_);
        toneFrames_ = due;
        if (frames > 0)
            deliver(owner_->tone(due - frames, frames, rate_, channels_));
        // The captured callback may have stopped the stream during the delivery.
        if (isRunning())
            scheduleTone();
    });
}

ScriptedAudioInput::ScriptedAudioInput(int hardwareChannels) : channels_(hardwareChannels) {}

ScriptedAudioInput::ScriptedAudioInput(int hardwareChannels, Clock clock, double toneHz, double amplitude)
    : channels_(hardwareChannels), clock_(std::move(clock)), toneHz_(toneHz), amplitude_(amplitude)
{
}

// Streams can outlive the backend. Each is stopped while owner_ is still set, because stop() needs
// it to cancel the timer and fetch the last run.
ScriptedAudioInput::~ScriptedAudioInput()
{
    for (const std::weak_ptr<Stream>& weak : std::as_const(streams_)) {
        if (std::shared_ptr<Stream> stream = weak.lock()) {
            stream->stop();
            stream->owner_ = nullptr;
        }
    }
}

int ScriptedAudioInput::hardwareInputChannels() { return channels_; }

std::shared_ptr<AudioInputSource> ScriptedAudioInput::openSource(int sampleRate, int channels)
{
    if (noDevice_ || sampleRate <= 0 || channels <= 0)
        return {};
    auto stream = std::make_shared<Stream>(this, sampleRate, channels);
    QMutexLocker lock(&mutex_);
    // Kept as a weak reference, so the caller's pointer alone decides how long the stream lives.
    streams_.append(stream);
    return stream;
}

void ScriptedAudioInput::setHardwareInputChannels(int channels) { channels_ = channels; }
void ScriptedAudioInput::setNoDevice(bool none) { noDevice_ = none; }
void ScriptedAudioInput::setAmplitude(double amplitude) { amplitude_ = amplitude; }

void ScriptedAudioInput::feed(const QByteArray& pcm)
{
    // streams() returns strong references, so a stream survives its own delivery and the list's
    // lock is not held during callbacks.
    for (const std::shared_ptr<Stream>& stream : streams())
        stream->deliver(pcm);
}

void ScriptedAudioInput::deliverEmpty() { feed(QByteArray()); }

void ScriptedAudioInput::setDeliveryOnStop(const QByteArray& pcm) { deliveryOnStop_ = pcm; }

QList<std::shared_ptr<ScriptedAudioInput::Stream>> ScriptedAudioInput::streams() const
{
    QMutexLocker lock(&mutex_);
    QList<std::shared_ptr<Stream>> live;
    // Entries of destroyed streams are passed over but stay in the list.
    for (const std::weak_ptr<Stream>& weak : streams_) {
        if (std::shared_ptr<Stream> stream = weak.lock())
            live.append(stream);
    }
    return live;
}

std::shared_ptr<ScriptedAudioInput::Stream> ScriptedAudioInput::lastStream() const
{
    const QList<std::shared_ptr<Stream>> live = streams();
    return live.isEmpty() ? nullptr : live.last();
}

QByteArray ScriptedAudioInput::tone(qint64 from, int frames, int rate, int channels) const
{
    QByteArray out(frames * channels * 2, '\0');
    auto* data = reinterpret_cast<uchar*>(out.data());
    for (int frame = 0; frame < frames; ++frame) {
        // The phase follows the absolute frame number, not the position in this run. At 8000 Hz
        // with a 1000 Hz tone and amplitude 1, frame 2 is the peak, 32767; an amplitude within 1
        // keeps samples inside 16 bits.
        const double t = double(from + frame) / rate;
        const qint16 sample = qint16(std::lround(amplitude_ * 32767.0 * std::sin(kTwoPi * toneHz_ * t)));
        for (int channel = 0; channel < channels; ++channel)
            qToLittleEndian(sample, data + 2 * (frame * channels + channel));
    }
    return out;
}
