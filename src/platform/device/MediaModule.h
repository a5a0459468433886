#pragma once

// The media framework behind the audio stand-ins (clips, short sounds, the
// microphone), in a module of its own ("media", see LazyModule) so that only
// a program that plays or records maps it. The interfaces hold only Qt and
// standard types and inline members: the module links nothing of the client.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

// One clip held in memory.
class MediaClip {
public:
    virtual ~MediaClip() = default;
    // False when the machine has no audio output.
    virtual bool prepare() = 0;
    virtual bool play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual double currentTime() const = 0;
    virtual void setCurrentTime(double seconds) = 0;
    virtual double duration() const = 0;

    std::function<void(bool successfully)> finished;
    std::function<void(const QString& reason)> decodeError;
};

// 16-bit PCM from the default input device, captured on a thread of its own.
class MediaCapture {
public:
    virtual ~MediaCapture() = default;
    virtual bool start() = 0;
    // No `captured` call is running or follows once it returns.
    virtual void stop() = 0;

    std::function<void(const QByteArray& pcm)> captured;
};

class MediaModule {
public:
    virtual ~MediaModule() = default;
    virtual std::unique_ptr<MediaClip> newClip(const QByteArray& data, bool wav) = 0;
    // Plays a sound file of the resources once (nothing without an output).
    virtual void playSound(const QString& path) = 0;
    // The channel count of the default input (1 without one, at most 2).
    virtual int hardwareInputChannels() = 0;
    // Null without an input device.
    virtual std::unique_ptr<MediaCapture> newCapture(int sampleRate, int channels) = 0;
};

// The symbol the module exports: returns its one entry object.
#define CRM_MEDIA_MODULE_ENTRY "crmMediaModule"
using MediaModuleEntry = MediaModule* (*)();

namespace MediaModules {
// The loaded module; null when it is missing (then nothing plays or records).
MediaModule* media();
} // namespace MediaModules
