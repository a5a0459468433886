/*
 * Captures microphone input through an audio queue and copies each filled buffer into a shared,
 * locked chunk list. Starting sets the format, opens the queue and hands it the buffers; from then
 * on the callback copies and returns each one until the recording flag drops. That flag is atomic
 * because the callback reads it on the audio thread.
 */
#include "im/client/Recorder.h"

#include "device/AVAudioSession.h"
#include "device/AudioQueueInput.h"

void RecordChunks::append(const QByteArray& chunk)
{
    QMutexLocker lock(&mutex_);
    chunks_.append(chunk);
}

void RecordChunks::clear()
{
    QMutexLocker lock(&mutex_);
    chunks_.clear();
}

QList<QByteArray> RecordChunks::chunks() const
{
    // A list of its own, not a shared copy: a shared copy lets the audio
    // thread's next append see the list unshared (the owner's copy gone,
    // checked without ordering) and grow it in place while the owner's
    // reading of the elements is not yet known to be over.
    QMutexLocker lock(&mutex_);
    return QList<QByteArray>(chunks_.cbegin(), chunks_.cend());
}

int RecordChunks::count() const
{
    QMutexLocker lock(&mutex_);
    return int(chunks_.size());
}

Recorder::Recorder() = default;

// The queue's callback holds a plain pointer to this recorder, so a running queue has to be
// stopped before the object goes.
Recorder::~Recorder() { stopRecording(); }

void Recorder::setupAudioFormat(quint32 formatId, int sampleRate)
{
    recordFormat_ = AudioStreamBasicDescription();
    recordFormat_.mSampleRate = sampleRate;
    recordFormat_.mChannelsPerFrame = quint32(AudioInput::hardwareInputChannels());
    recordFormat_.mFormatID = formatId;
    if (formatId == kAudioFormatLinearPCM) {
        recordFormat_.mFormatFlags = kLinearPCMFormatFlagIsSignedInteger | kLinearPCMFormatFlagIsPacked;
        recordFormat_.mBitsPerChannel = 16;
        // One 16-bit sample takes 2 bytes, so a mono frame has 2 bytes and a stereo frame 4. In
        // mono, a 1600-byte buffer thus holds 800 frames, or 50 ms at 16000 Hz.
        recordFormat_.mBytesPerPacket = recordFormat_.mBytesPerFrame
            = recordFormat_.mChannelsPerFrame * (recordFormat_.mBitsPerChannel / 8);
        recordFormat_.mFramesPerPacket = 1;
    }
}

void Recorder::startRecording()
{
    if (isRecording_)
        return;
    AVAudioSession& session = AVAudioSession::sharedInstance();
    session.setActive(true);
    session.setCategory(AVAudioSession::Category::PlayAndRecord);
    setupAudioFormat(kAudioFormatLinearPCM, kSampleRate);
    audioQueue_ = AudioQueueInput::newInput(recordFormat_, [this](AudioQueueInput* queue, AudioQueueBuffer* buffer,
                                                                  quint32 packets) {
        inputBufferHandler(this, queue, buffer, packets);
    });
    // The recording flag is still false here, so a later start tries again.
    if (!audioQueue_)
        return;   // no input device: nothing to record
    for (AudioQueueBuffer*& buffer : audioBuffers_) {
        buffer = audioQueue_->allocateBuffer(kBufferBytes);
        audioQueue_->enqueueBuffer(buffer);
    }
    audioQueue_->start();
    isRecording_ = true;
}

void Recorder::stopRecording()
{
    if (!isRecording_)
        return;
    // Cleared before the queue stops, so that a callback arriving during the stop neither appends
    // a chunk nor enqueues its buffer again.
    isRecording_ = false;
    if (audioQueue_)
        audioQueue_->stop();
    audioQueue_.reset();
    for (AudioQueueBuffer*& buffer : audioBuffers_)
        buffer = nullptr;
}

bool Recorder::isRecording() const { return isRecording_; }
void Recorder::setIsRecording(bool recording) { isRecording_ = recording; }
std::shared_ptr<RecordChunks> Recorder::recordQueue() const { return recordQueue_; }
void Recorder::setRecordQueue(std::shared_ptr<RecordChunks> queue) { recordQueue_ = std::move(queue); }
const AudioStreamBasicDescription& Recorder::recordFormat() const { return recordFormat_; }

void inputBufferHandler(void* userData, AudioQueueInput* queue, AudioQueueBuffer* buffer, quint32 packetCount)
{
    auto* recorder = static_cast<Recorder*>(userData);
    if (!recorder || !buffer || packetCount == 0 || !recorder->isRecording_)
        return;
    // Copies just the bytes filled, which may be fewer than the buffer's capacity. The copy must
    // come before the enqueue below, after which the queue may overwrite the buffer.
    if (recorder->recordQueue_)
        recorder->recordQueue_->append(QByteArray(buffer->mAudioData.constData(), int(buffer->mAudioDataByteSize)));
    if (queue)
        queue->enqueueBuffer(buffer);
}
