#pragma once

#include <QMutex>
#include <QString>
#include <atomic>
#include <memory>

class RecordChunks;

// The encode operation of one recording: it is handed the recording's chunk
// list and told when the recording stopped. It has no work of its own: run
// on its queue, it finishes at once. The stop flag may be set from another
// thread than the one running it.
class Mp3EncodeOperation final {
public:
    bool setToStopped() const;
    void setSetToStopped(bool stopped);
    // Not owned: the client's chunk list.
    std::shared_ptr<RecordChunks> recordQueue() const;
    void setRecordQueue(std::shared_ptr<RecordChunks> queue);
    QString filePath() const;
    void setFilePath(const QString& path);

    // What the queue runs.
    void main();
    bool isFinished() const;

private:
    std::atomic<bool> setToStopped_{false};
    std::atomic<bool> finished_{false};
    mutable QMutex mutex_;
    std::shared_ptr<RecordChunks> recordQueue_;
    QString filePath_;
};
