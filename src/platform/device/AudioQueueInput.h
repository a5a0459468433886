#pragma once

#include "device/AudioInput.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <functional>
#include <list>
#include <memory>

// A buffer the input queue fills: `mAudioData` holds `mAudioDataBytesCapacity`
// bytes, of which the first `mAudioDataByteSize` are captured sound.
struct AudioQueueBuffer {
    quint32 mAudioDataBytesCapacity = 0;
    quint32 mAudioDataByteSize = 0;
    QByteArray mAudioData;
};

// An audio input queue: the owner allocates buffers and enqueues them; the
// queue fills them with captured 16-bit PCM in order and hands each full one
// to the callback, which may enqueue it again. A buffer that is not enqueued
// again is out of the queue's use. Only linear PCM of 16 bits is captured.
//
// The callback runs on the capture thread (a scripted source's: the thread
// that feeds it). Creation, start, stop and destruction are the owner's,
// on one thread.
class AudioQueueInput final {
public:
    using InputCallback = std::function<void(AudioQueueInput* queue, AudioQueueBuffer* buffer,
                                             quint32 packetCount)>;

    // A queue for `format`; null when the format is not 16-bit linear PCM or
    // there is no input device.
    static std::unique_ptr<AudioQueueInput> newInput(const AudioStreamBasicDescription& format,
                                                     InputCallback callback);
    // Disposes of the queue at once: the capture ends first, so no callback
    // runs after it.
    ~AudioQueueInput();

    AudioQueueBuffer* allocateBuffer(quint32 capacity);
    bool enqueueBuffer(AudioQueueBuffer* buffer);
    bool start();
    // Ends the capture; a buffer being filled is dropped.
    void stop();
    bool isRunning() const;

    const AudioStreamBasicDescription& format() const { return format_; }

private:
    AudioQueueInput(const AudioStreamBasicDescription& format, InputCallback callback,
                    std::shared_ptr<AudioInputSource> source);
    // On the capture thread. An empty run hands back the next buffer
    // without packets.
    void captured(const QByteArray& pcm);
    void deliverEmpty();

    AudioStreamBasicDescription format_;
    InputCallback callback_;
    std::shared_ptr<AudioInputSource> source_;
    std::list<std::unique_ptr<AudioQueueBuffer>> allocated_;
    mutable QMutex mutex_;
    QList<AudioQueueBuffer*> enqueued_;
    bool running_ = false;
    bool stopping_ = false;
};
