/*
 * Runs a recording and its encode operation side by side. The recorder and each new operation
 * share one chunk list, so what the audio callback appends is what the operation holds. Stopping
 * ends the recorder first and then flags the latest operation.
 */
#include "im/client/Mp3EncodeClient.h"

#include "im/client/Mp3EncodeOperation.h"
#include "im/client/Recorder.h"

#include <QThreadPool>

Mp3EncodeClient::Mp3EncodeClient()
    : recorder_(std::make_unique<Recorder>()),
      recordingQueue_(std::make_shared<RecordChunks>()),
      opetaionQueue_(std::make_unique<QThreadPool>())
{
    recorder_->setRecordQueue(recordingQueue_);
}

Mp3EncodeClient::~Mp3EncodeClient()
{
    // Ends the input before the wait, so no more chunks arrive while the queue drains.
    recorder_->stopRecording();
    opetaionQueue_->waitForDone();
}

void Mp3EncodeClient::start()
{
    // Emptied before the recorder starts, or the first new chunks could be lost. During a running
    // recording the list is emptied too, while the recorder carries on.
    recordingQueue_->clear();
    recorder_->startRecording();
    // The previous operation is let go, not stopped: whoever still runs it
    // keeps it alive.
    auto operation = std::make_shared<Mp3EncodeOperation>();
    operation->setRecordQueue(recordingQueue_);
    mp3EncodeOperation_ = operation;
    opetaionQueue_->start([operation] { operation->main(); });
}

void Mp3EncodeClient::stop()
{
    recorder_->stopRecording();
    if (mp3EncodeOperation_)
        mp3EncodeOperation_->setSetToStopped(true);
}

QString Mp3EncodeClient::filePath() const { return filePath_; }
void Mp3EncodeClient::setFilePath(const QString& path) { filePath_ = path; }
Recorder& Mp3EncodeClient::recorder() const { return *recorder_; }
std::shared_ptr<RecordChunks> Mp3EncodeClient::recordingQueue() const { return recordingQueue_; }
std::shared_ptr<Mp3EncodeOperation> Mp3EncodeClient::mp3EncodeOperation() const { return mp3EncodeOperation_; }
void Mp3EncodeClient::waitForOperations() { opetaionQueue_->waitForDone(); }
