#pragma once

#include "device/AVAudioPlayer.h"

#include <QtGlobal>
#include <functional>

// A backend that plays nothing: every clip lasts a fixed duration, measured
// on a clock the caller gives (a test's manual clock), and then finishes
// successfully. It can be told to fail the decoding when a clip starts.
class ScriptedAudioBackend final : public AVAudioPlayer::Backend {
public:
    struct Clock {
        std::function<quint64(double seconds, std::function<void()> fire)> scheduleOnce;
        std::function<void(quint64 id)> cancel;
        std::function<double()> now;
    };

    ScriptedAudioBackend(double duration, Clock clock);
    ~ScriptedAudioBackend() override;

    std::unique_ptr<AVAudioPlayer::Engine> makeEngine(const QByteArray& data,
                                                      AVAudioPlayer::Format format) override;

    double duration() const;
    // Clips made so far and the kinds they were, oldest first.
    QList<AVAudioPlayer::Format> madeFormats() const;
    // From now on a clip reports a decode error when it starts to play.
    void setDecodeErrorOnPlay(bool fail);
    bool decodeErrorOnPlay() const;

private:
    double duration_;
    Clock clock_;
    QList<AVAudioPlayer::Format> made_;
    bool decodeErrorOnPlay_ = false;
};
