/*
 * Simulates playback by clock arithmetic: no audio is decoded, and the bytes handed to
 * makeEngine() are ignored. An engine works with its own copy of the clock functions and, while it
 * runs, keeps one pending timer for the end of the clip. play() sets that timer, pause() freezes
 * the position and cancels it, and a seek does both in turn. When the timer fires, the engine
 * settles its state and then reports through the finished callback.
 */
#include "device/ScriptedAudioBackend.h"

namespace {

// A clip of fixed length that runs on the given clock.
class ScriptedEngine final : public AVAudioPlayer::Engine {
public:
    ScriptedEngine(double duration, ScriptedAudioBackend::Clock clock, bool failOnPlay)
        : duration_(duration), clock_(std::move(clock)), failOnPlay_(failOnPlay)
    {
    }
    // The end timer's callback holds a bare pointer to this engine, so it must not outlive it.
    ~ScriptedEngine() override { cancelEnd(); }

    bool prepare() override { return true; }

    bool play() override
    {
        // A second timer here would overwrite the id of the first, which could then no longer be
        // cancelled.
        if (running_)
            return true;
        if (failOnPlay_) {
            if (decodeError)
                decodeError(QStringLiteral("The clip could not be decoded."));
            return false;
        }
        // A clip that stands at its end starts over instead of finishing at once.
        if (position_ >= duration_)
            position_ = 0;
        running_ = true;
        startedAt_ = clock_.now();
        startPosition_ = position_;
        // The fields are settled before finished runs, so that callback can call play() again and
        // start from 0.
        endId_ = clock_.scheduleOnce(duration_ - position_, [this] {
            endId_ = 0;
            running_ = false;
            position_ = duration_;
            if (finished)
                finished(true);
        });
        return true;
    }

    void pause() override
    {
        if (!running_)
            return;
        // Read before running_ is cleared; afterwards currentTime() would return the old
        // position_.
        position_ = currentTime();
        running_ = false;
        cancelEnd();
    }

    void stop() override { pause(); }

    double currentTime() const override
    {
        if (!running_)
            return position_;
        // With a start from 1 s at clock 10, clock 11.5 gives 2.5 s; the cap holds when the clock
        // passes the end before the timer has fired.
        return qMin(duration_, startPosition_ + (clock_.now() - startedAt_));
    }

    void setCurrentTime(double seconds) override
    {
        const bool wasRunning = running_;
        pause();
        // Must follow pause(), which writes position_ itself.
        position_ = qBound(0.0, seconds, duration_);
        if (wasRunning)
            play();
    }

    double duration() const override { return duration_; }

private:
    void cancelEnd()
    {
        if (endId_)
            clock_.cancel(endId_);
        endId_ = 0;
    }

    double duration_;
    ScriptedAudioBackend::Clock clock_;
    bool failOnPlay_;
    bool running_ = false;
    double position_ = 0;
    double startPosition_ = 0;
    double startedAt_ = 0;
    quint64 endId_ = 0;
};

} // namespace

ScriptedAudioBackend::ScriptedAudioBackend(double duration, Clock clock)
    : duration_(duration), clock_(std::move(clock))
{
}

ScriptedAudioBackend::~ScriptedAudioBackend() = default;

std::unique_ptr<AVAudioPlayer::Engine> ScriptedAudioBackend::makeEngine(const QByteArray&,
                                                                        AVAudioPlayer::Format format)
{
    made_.append(format);
    // The failure flag is fixed in the engine here, so a later setDecodeErrorOnPlay() leaves
    // existing clips as they were.
    return std::make_unique<ScriptedEngine>(duration_, clock_, decodeErrorOnPlay_);
}

double ScriptedAudioBackend::duration() const { return duration_; }
QList<AVAudioPlayer::Format> ScriptedAudioBackend::madeFormats() const { return made_; }
void ScriptedAudioBackend::setDecodeErrorOnPlay(bool fail) { decodeErrorOnPlay_ = fail; }
bool ScriptedAudioBackend::decodeErrorOnPlay() const { return decodeErrorOnPlay_; }
