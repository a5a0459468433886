#pragma once

#include "foundation/Error.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The video export of a picked clip to an MP4 file. Linux has no video
// transcoder here, so this stand-in only copies a clip that already is MP4 (an
// ISO media file whose brand is not QuickTime's); anything else fails with an
// error, and nothing is converted. An export runs on the background pool and
// calls its completion there, once, after which `status` and `error` tell how
// it ended.
class AVAssetExportSession final : public std::enable_shared_from_this<AVAssetExportSession> {
public:
    enum class Status { Unknown, Waiting, Exporting, Completed, Failed, Cancelled };

    static constexpr const char* kPresetMediumQuality = "AVAssetExportPresetMediumQuality";
    static constexpr const char* kFileTypeQuickTimeMovie = "com.apple.quicktime-movie";
    static constexpr const char* kErrorDomain = "AVFoundationErrorDomain";
    static constexpr qint64 kExportFailed = -11800;
    static constexpr qint64 kUnsupportedInput = -11828;
    static constexpr qint64 kCancelled = -11847;

    // A session for the clip at the file URL `asset` with a preset name.
    static std::shared_ptr<AVAssetExportSession> exportSessionWithAsset(const QUrl& asset, const QString& presetName);

    void setOutputURL(const QUrl& url);
    QUrl outputURL() const;
    void setOutputFileType(const QString& type);
    QString outputFileType() const;

    // Starts the export; `handler` runs once on a background thread when it
    // has ended, whatever the outcome.
    void exportAsynchronouslyWithCompletionHandler(std::function<void()> handler);
    // Ends a waiting or running export as cancelled; its output is removed.
    void cancelExport();

    Status status() const;
    std::optional<Error> error() const;

    // Tests: called on the starting thread each time an export starts, before
    // its work is queued, so a test can cancel it there. Empty: none.
    static void setStartedHookForTesting(std::function<void(AVAssetExportSession&)> hook);

    AVAssetExportSession(const QUrl& asset, const QString& presetName);

private:
    void run();
    void finish(Status status, std::optional<Error> error);

    QUrl asset_;
    QString preset_;
    QUrl output_;
    QString fileType_;
    std::function<void()> handler_;
    mutable std::mutex lock_;
    Status status_ = Status::Unknown;
    std::optional<Error> error_;
};
