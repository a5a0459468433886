#pragma once

#include "device/AudioInput.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <atomic>
#include <memory>

class AudioQueueInput;
struct AudioQueueBuffer;

// The chunks of one recording. The input callback appends on the audio
// thread while the owner reads or empties the list on its own, so every
// access takes the list's lock.
class RecordChunks final {
public:
    void append(const QByteArray& chunk);
    void clear();
    QList<QByteArray> chunks() const;
    int count() const;

private:
    mutable QMutex mutex_;
    QList<QByteArray> chunks_;
};

// Records the microphone as 16-bit linear PCM at 16000 Hz, with as many
// channels as the hardware input has, into `recordQueue` in chunks of at
// most 1600 bytes (three buffers of that size circulate). Main thread,
// except the input callback.
class Recorder final {
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kBufferBytes = 1600;
    static constexpr int kBufferCount = 3;

    Recorder();
    ~Recorder();

    void setupAudioFormat(quint32 formatId, int sampleRate);
    // Does nothing while recording: the running queue keeps its buffers.
    void startRecording();
    void stopRecording();

    bool isRecording() const;
    void setIsRecording(bool recording);
    // Not owned: the list the chunks go to. Set it before recording starts.
    std::shared_ptr<RecordChunks> recordQueue() const;
    void setRecordQueue(std::shared_ptr<RecordChunks> queue);
    const AudioStreamBasicDescription& recordFormat() const;

private:
    friend void inputBufferHandler(void* userData, AudioQueueInput* queue, AudioQueueBuffer* buffer,
                                   quint32 packetCount);

    std::unique_ptr<AudioQueueInput> audioQueue_;
    AudioQueueBuffer* audioBuffers_[kBufferCount] = {};
    AudioStreamBasicDescription recordFormat_;
    std::atomic<bool> isRecording_{false};
    std::shared_ptr<RecordChunks> recordQueue_;
};

// The input callback of the recorder's queue (`userData` is the recorder).
// On the audio thread: a buffer with packets, while recording, is copied to
// the chunk list and enqueued again; any other buffer is left out.
void inputBufferHandler(void* userData, AudioQueueInput* queue, AudioQueueBuffer* buffer,
                        quint32 packetCount);
