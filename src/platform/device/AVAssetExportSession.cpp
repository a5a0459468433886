/*
 * Copies a local MP4 file byte for byte to a new local file as a one-shot background job; nothing
 * is re-encoded. Starting the export stores the handler and queues run(), which checks input and
 * output, copies in chunks and ends every path in finish(). The status, error and handler are
 * shared between threads under lock_, and cancelling only changes the status, which run() polls.
 * Set the output URL before starting, since run() reads it.
 */
#include "device/AVAssetExportSession.h"

#include "foundation/Dispatch.h"

#include <QFile>

namespace {

std::mutex& hookLock()
{
    static std::mutex lock;
    return lock;
}

std::function<void(AVAssetExportSession&)>& startedHook()
{
    static std::function<void(AVAssetExportSession&)> hook;
    return hook;
}

// An ISO media file starts with its "ftyp" box; QuickTime movies carry the
// brand "qt  " there and are not MP4.
bool isMp4(QFile& file)
{
    // Peeking leaves the read position at 0, so the copy in run() still includes these bytes.
    // Bytes 4-7 must be "ftyp" and 8-11 hold the brand: "isom" passes, "qt  " fails, and so does
    // an 11-byte file.
    const QByteArray head = file.peek(12);
    return head.size() == 12 && head.mid(4, 4) == "ftyp" && head.mid(8, 4) != "qt  ";
}

Error failure(qint64 code, const QString& description)
{
    return Error::withDescription(QString::fromLatin1(AVAssetExportSession::kErrorDomain), code, description);
}

} // namespace

AVAssetExportSession::AVAssetExportSession(const QUrl& asset, const QString& presetName)
    : asset_(asset), preset_(presetName)
{
}

std::shared_ptr<AVAssetExportSession> AVAssetExportSession::exportSessionWithAsset(const QUrl& asset,
                                                                                  const QString& presetName)
{
    return std::make_shared<AVAssetExportSession>(asset, presetName);
}

void AVAssetExportSession::setOutputURL(const QUrl& url) { output_ = url; }
QUrl AVAssetExportSession::outputURL() const { return output_; }
void AVAssetExportSession::setOutputFileType(const QString& type) { fileType_ = type; }
QString AVAssetExportSession::outputFileType() const { return fileType_; }

AVAssetExportSession::Status AVAssetExportSession::status() const
{
    std::lock_guard guard(lock_);
    return status_;
}

std::optional<Error> AVAssetExportSession::error() const
{
    std::lock_guard guard(lock_);
    return error_;
}

void AVAssetExportSession::setStartedHookForTesting(std::function<void(AVAssetExportSession&)> hook)
{
    std::lock_guard guard(hookLock());
    startedHook() = std::move(hook);
}

void AVAssetExportSession::exportAsynchronouslyWithCompletionHandler(std::function<void()> handler)
{
    {
        std::lock_guard guard(lock_);
        if (status_ != Status::Unknown)
            return; // one export per session
        status_ = Status::Waiting;
        handler_ = std::move(handler);
    }
    std::function<void(AVAssetExportSession&)> hook;
    {
        std::lock_guard guard(hookLock());
        // Copied out so that the hook runs with neither mutex held; it can then call status() or
        // cancelExport() without deadlocking.
        hook = startedHook();
    }
    if (hook)
        hook(*this);
    // Keeps the session alive until run() returns, even if the caller drops it. This needs a
    // session owned by a shared_ptr, as exportSessionWithAsset() makes.
    auto self = shared_from_this();
    Dispatch::background([self] { self->run(); });
}

// Has no effect before the start or after the end. The handler is still called, later, by run().
void AVAssetExportSession::cancelExport()
{
    std::lock_guard guard(lock_);
    if (status_ == Status::Waiting || status_ == Status::Exporting)
        status_ = Status::Cancelled;
}

void AVAssetExportSession::run()
{
    {
        std::lock_guard guard(lock_);
        // A cancel that came while waiting must not be overwritten here.
        if (status_ == Status::Waiting)
            status_ = Status::Exporting;
    }
    if (status() == Status::Cancelled) {
        finish(Status::Cancelled, failure(kCancelled, QStringLiteral("操作已中断")));
        return;
    }
    QFile input(asset_.toLocalFile());
    if (!asset_.isLocalFile() || !input.open(QIODevice::ReadOnly)) {
        finish(Status::Failed, failure(kExportFailed, QStringLiteral("无法完成操作")));
        return;
    }
    if (!isMp4(input)) {
        finish(Status::Failed, failure(kUnsupportedInput, QStringLiteral("此视频格式无法转换")));
        return;
    }
    const QString outPath = output_.toLocalFile();
    QFile output(outPath);
    // The existence test comes before open(), because WriteOnly would truncate an existing file.
    // That file is left untouched.
    if (outPath.isEmpty() || QFile::exists(outPath) || !output.open(QIODevice::WriteOnly)) {
        finish(Status::Failed, failure(kExportFailed, QStringLiteral("无法完成操作")));
        return;
    }
    bool written = true;
    while (!input.atEnd() && written) {
        if (status() == Status::Cancelled)
            break;
        // Chunks are at most 65536 bytes: 150000 bytes take three reads, the last of 18928. An
        // empty read before the end counts as failure.
        const QByteArray chunk = input.read(1 << 16);
        written = !chunk.isEmpty() && output.write(chunk) == chunk.size();
    }
    output.close();
    if (status() == Status::Cancelled) {
        QFile::remove(outPath);
        finish(Status::Cancelled, failure(kCancelled, QStringLiteral("操作已中断")));
    } else if (!written) {
        QFile::remove(outPath);
        finish(Status::Failed, failure(kExportFailed, QStringLiteral("无法完成操作")));
    } else {
        finish(Status::Completed, std::nullopt);
    }
}

void AVAssetExportSession::finish(Status status, std::optional<Error> error)
{
    std::function<void()> handler;
    {
        std::lock_guard guard(lock_);
        status_ = status;
        error_ = std::move(error);
        // Moved out so that it runs once and without lock_, letting it call status() and error().
        handler = std::move(handler_);
        handler_ = nullptr;
    }
    if (handler)
        handler();
}
