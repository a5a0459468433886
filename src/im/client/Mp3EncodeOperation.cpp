/*
 * Keeps the state that the client's thread and the pool's thread share. The two flags are atomic;
 * the chunk list pointer and the path take the mutex, since copying either while another thread
 * replaces it would be a data race.
 */
#include "im/client/Mp3EncodeOperation.h"

bool Mp3EncodeOperation::setToStopped() const { return setToStopped_; }
void Mp3EncodeOperation::setSetToStopped(bool stopped) { setToStopped_ = stopped; }

std::shared_ptr<RecordChunks> Mp3EncodeOperation::recordQueue() const
{
    QMutexLocker lock(&mutex_);
    return recordQueue_;
}

void Mp3EncodeOperation::setRecordQueue(std::shared_ptr<RecordChunks> queue)
{
    QMutexLocker lock(&mutex_);
    recordQueue_ = std::move(queue);
}

QString Mp3EncodeOperation::filePath() const
{
    QMutexLocker lock(&mutex_);
    return filePath_;
}

void Mp3EncodeOperation::setFilePath(const QString& path)
{
    QMutexLocker lock(&mutex_);
    filePath_ = path;
}

void Mp3EncodeOperation::main() { finished_ = true; }
bool Mp3EncodeOperation::isFinished() const { return finished_; }
