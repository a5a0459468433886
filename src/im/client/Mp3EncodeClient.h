#pragma once

#include <QString>
#include <memory>

class Mp3EncodeOperation;
class QThreadPool;
class RecordChunks;
class Recorder;

// Starts and stops a microphone recording together with an encode operation
// that is handed the recording's chunks. Each start empties the chunk list
// and replaces the operation; the chunks stay until the next start. Main
// thread.
class Mp3EncodeClient final {
public:
    Mp3EncodeClient();
    // Stops a running recording and waits for queued operations.
    ~Mp3EncodeClient();

    void start();
    void stop();

    // Offered to the owner; the client itself never reads it.
    QString filePath() const;
    void setFilePath(const QString& path);

    Recorder& recorder() const;
    std::shared_ptr<RecordChunks> recordingQueue() const;
    // The current recording's operation; null before the first start.
    std::shared_ptr<Mp3EncodeOperation> mp3EncodeOperation() const;
    // Waits until the queue has run every operation added so far.
    void waitForOperations();

private:
    std::unique_ptr<Recorder> recorder_;
    std::shared_ptr<RecordChunks> recordingQueue_;
    std::shared_ptr<Mp3EncodeOperation> mp3EncodeOperation_;
    std::unique_ptr<QThreadPool> opetaionQueue_;
    QString filePath_;
};
