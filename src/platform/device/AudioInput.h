#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>

// How captured sound is laid out, in the fields an audio queue is given.
struct AudioStreamBasicDescription {
    double mSampleRate = 0;
    quint32 mFormatID = 0;
    quint32 mFormatFlags = 0;
    quint32 mBytesPerPacket = 0;
    quint32 mFramesPerPacket = 0;
    quint32 mBytesPerFrame = 0;
    quint32 mChannelsPerFrame = 0;
    quint32 mBitsPerChannel = 0;
    quint32 mReserved = 0;
};

// Linear PCM, as its four-character code 'lpcm'.
inline constexpr quint32 kAudioFormatLinearPCM = 0x6C70636D;
inline constexpr quint32 kLinearPCMFormatFlagIsSignedInteger = 1u << 2;
inline constexpr quint32 kLinearPCMFormatFlagIsPacked = 1u << 3;

// One capture stream of interleaved signed 16-bit PCM at the rate and channel
// count it was opened with. `captured` is set before start() and is called
// on the stream's own capture thread with each run of whole frames (an empty
// run: a buffer came back without any).
class AudioInputSource {
public:
    virtual ~AudioInputSource();

    virtual bool start() = 0;
    // Ends the capture; no `captured` call is running or follows once it
    // returns (a scripted source may be told to deliver one more first).
    virtual void stop() = 0;

    std::function<void(const QByteArray& pcm)> captured;
    // Buffers handed back to the device for filling, counted for tests.
    int enqueuedCount() const { return enqueued_.load(); }
    void noteEnqueued() { ++enqueued_; }

private:
    std::atomic<int> enqueued_{0};
};

// Where captured sound comes from: QtMultimedia's default input device, or a
// scripted source in tests.
class AudioInputBackend {
public:
    virtual ~AudioInputBackend();
    // The channel count of the current hardware input (at least 1).
    virtual int hardwareInputChannels() = 0;
    // A stream of 16-bit PCM at `sampleRate` with `channels` channels; null
    // when there is no input device.
    virtual std::shared_ptr<AudioInputSource> openSource(int sampleRate, int channels) = 0;
};

namespace AudioInput {

// The backend in use: QtMultimedia unless one was installed.
AudioInputBackend& backend();
// Installs a backend (null: QtMultimedia again); the caller keeps it alive
// while installed. Main thread.
void setBackend(AudioInputBackend* backend);

int hardwareInputChannels();

// The peak and average power of 16-bit PCM, in decibels from -160 (silence)
// to 0 (full scale), for one channel of `channels` interleaved ones.
struct Power {
    double peak = -160;
    double average = -160;
};
Power powerOf(const QByteArray& pcm, int channels, int channel);

} // namespace AudioInput
