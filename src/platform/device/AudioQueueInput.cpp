/*
 * Cuts runs of captured 16-bit PCM into buffers that the owner has enqueued. The source calls
 * captured(), which fills the buffer at the front of enqueued_ and passes it to the callback once
 * full. allocated_ owns the buffers while enqueued_ holds plain pointers to them, so a buffer
 * lives as long as its queue. mutex_ guards both lists and the two flags, and is released before
 * the callback or the source's start() and stop() is called.
 */
#include "device/AudioQueueInput.h"

#include <cstring>

std::unique_ptr<AudioQueueInput> AudioQueueInput::newInput(const AudioStreamBasicDescription& format,
                                                           InputCallback callback)
{
    if (format.mFormatID != kAudioFormatLinearPCM || format.mBitsPerChannel != 16
        || format.mChannelsPerFrame == 0 || format.mSampleRate <= 0)
        return nullptr;
    std::shared_ptr<AudioInputSource> source
        = AudioInput::backend().openSource(int(format.mSampleRate), int(format.mChannelsPerFrame));
    if (!source)
        return nullptr;
    std::unique_ptr<AudioQueueInput> queue(new AudioQueueInput(format, std::move(callback), source));
    AudioQueueInput* raw = queue.get();
    source->captured = [raw](const QByteArray& pcm) { raw->captured(pcm); };
    return queue;
}

AudioQueueInput::AudioQueueInput(const AudioStreamBasicDescription& format, InputCallback callback,
                                 std::shared_ptr<AudioInputSource> source)
    : format_(format), callback_(std::move(callback)), source_(std::move(source))
{
}

AudioQueueInput::~AudioQueueInput()
{
    // The source is shared and may outlive the queue, while its handler holds a plain pointer to
    // the queue. So the capture ends first and the handler is cleared after it.
    stop();
    source_->captured = nullptr;
}

AudioQueueBuffer* AudioQueueInput::allocateBuffer(quint32 capacity)
{
    auto buffer = std::make_unique<AudioQueueBuffer>();
    buffer->mAudioDataBytesCapacity = capacity;
    buffer->mAudioData = QByteArray(int(capacity), '\0');
    AudioQueueBuffer* raw = buffer.get();
    QMutexLocker lock(&mutex_);
    allocated_.push_back(std::move(buffer));
    return raw;
}

bool AudioQueueInput::enqueueBuffer(AudioQueueBuffer* buffer)
{
    if (!buffer)
        return false;
    QMutexLocker lock(&mutex_);
    buffer->mAudioDataByteSize = 0;
    enqueued_.append(buffer);
    source_->noteEnqueued();
    return true;
}

bool AudioQueueInput::start()
{
    {
        QMutexLocker lock(&mutex_);
        if (running_)
            return true;
        // Set before the source starts, because captured() drops sound while this is false and a
        // first run may come before start() returns. A failed start takes it back.
        running_ = true;
    }
    if (source_->start())
        return true;
    QMutexLocker lock(&mutex_);
    running_ = false;
    return false;
}

void AudioQueueInput::stop()
{
    {
        QMutexLocker lock(&mutex_);
        if (!running_)
            return;
        // running_ stays true meanwhile, so captured() still takes the last runs although
        // isRunning() already says false.
        stopping_ = true;
    }
    // Whatever the source still delivers while it winds down is handled as
    // usual; after this nothing comes.
    source_->stop();
    QMutexLocker lock(&mutex_);
    running_ = false;
    stopping_ = false;
    // The buffers stay enqueued and are only emptied, so a later start() fills them from the
    // beginning.
    for (AudioQueueBuffer* buffer : std::as_const(enqueued_))
        buffer->mAudioDataByteSize = 0;
}

bool AudioQueueInput::isRunning() const
{
    QMutexLocker lock(&mutex_);
    return running_ && !stopping_;
}

void AudioQueueInput::captured(const QByteArray& pcm)
{
    if (pcm.isEmpty()) {
        deliverEmpty();
        return;
    }
    // At least 1, since a format with a packet size of 0 would otherwise cause a division by zero
    // below.
    const quint32 bytesPerPacket = qMax<quint32>(1, format_.mBytesPerPacket);
    qsizetype offset = 0;
    while (offset < pcm.size()) {
        AudioQueueBuffer* full = nullptr;
        {
            QMutexLocker lock(&mutex_);
            if (!running_ || enqueued_.isEmpty())
                return;   // nowhere to put it: the sound is lost, as on a device
            AudioQueueBuffer* buffer = enqueued_.first();
            // Only whole packets go into a buffer.
            const quint32 usable = buffer->mAudioDataBytesCapacity - buffer->mAudioDataBytesCapacity % bytesPerPacket;
            // With 2 bytes per packet and a capacity of 5, usable is 4. A run of 6 bytes puts 4
            // into this buffer and 2 into the next, which stays first until later runs fill it.
            const quint32 room = usable - qMin(usable, buffer->mAudioDataByteSize);
            const quint32 take = quint32(qMin<qsizetype>(room, pcm.size() - offset));
            std::memcpy(buffer->mAudioData.data() + buffer->mAudioDataByteSize, pcm.constData() + offset, take);
            buffer->mAudioDataByteSize += take;
            offset += take;
            // A buffer is handed on when no further whole packet fits.
            if (buffer->mAudioDataByteSize >= usable) {
                enqueued_.removeFirst();
                full = buffer;
            }
        }
        // Called without the lock, because the callback may call enqueueBuffer(), which takes the
        // same non-recursive mutex.
        if (full && callback_)
            callback_(this, full, full->mAudioDataByteSize / bytesPerPacket);
    }
}

void AudioQueueInput::deliverEmpty()
{
    AudioQueueBuffer* buffer = nullptr;
    {
        QMutexLocker lock(&mutex_);
        if (!running_ || enqueued_.isEmpty())
            return;
        buffer = enqueued_.takeFirst();
        buffer->mAudioDataByteSize = 0;
    }
    if (callback_)
        callback_(this, buffer, 0);
}
