// The message facade's media sends: the upload first, then the message with
// the upload's file id.
#include "im/client/AImService.h"

#include "im/client/UploadService.h"

#include <QUrl>

#include <QFile>

namespace {

using Upload = std::function<void(UploadService::Success, UploadService::ErrorBlock)>;

// Uploads, sends the message of kind `mtype` with the upload's "fid" and
// hands success the sent-message record with the upload's result as
// "fildData". An upload failure sends nothing.
void uploadThenSend(const Upload& upload, const QString& fid, const QString& vc, qint64 mtype, qint64 duration,
                    AImService::Success success, AImService::ErrorBlock error)
{
    // The lambda copies all it needs because the upload may finish after this function has
    // returned. The same error block serves both stages, so the caller can't tell from the block
    // alone whether the upload or the message failed.
    upload(
        [=](const QVariant& uploaded) {
            const QVariant fileId = uploaded.toMap().value(QStringLiteral("fid"));
            AImService::sendmsg(
                fid, vc, QStringLiteral(""), mtype, duration, fileId.isNull() ? 0 : fileId.toLongLong(),
                [success, uploaded](const QVariant& sent) {
                    // A reply that is no map becomes an empty one, so success still gets a record
                    // holding "fildData".
                    QVariantMap record = sent.toMap();
                    record.insert(QStringLiteral("fildData"), uploaded);
                    if (success)
                        success(record);
                },
                error);
        },
        error);
}

QByteArray readWholeFile(const QString& path)
{
    // A file that can't be opened gives empty bytes, just like an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void AImService::sendmsg_image(const QString& fid, const QString& vc, const QString& filePath, Success success,
                               ErrorBlock error)
{
    // Read before the upload starts, so the upload works from the bytes in memory and no longer
    // needs the file.
    const QByteArray data = readWholeFile(filePath);
    uploadThenSend([data](auto s, auto e) { UploadService::uploadImageFileData(data, s, e); }, fid, vc, 1, 0,
                   std::move(success), std::move(error));
}

void AImService::sendmsg_voice(const QString& fid, const QString& vc, qint64 duration, const QString& filePath,
                               Success success, ErrorBlock error)
{
    // The duration is used twice: the upload takes it along with the bytes, and the message of
    // kind 2 carries it again.
    const QByteArray data = readWholeFile(filePath);
    uploadThenSend([data, duration](auto s, auto e) { UploadService::uploadVoiceFileData(data, duration, s, e); },
                   fid, vc, 2, duration, std::move(success), std::move(error));
}

void AImService::sendmsg_video(const QString& fid, const QString& vc, const QUrl& url, Success success,
                               ErrorBlock error)
{
    // Nothing is read here; the upload gets the address itself. Kind 4 is the one sendmsg_file
    // uses too.
    uploadThenSend([url](auto s, auto e) { UploadService::uploadVideoUrl(url, s, e); }, fid, vc, 4, 0,
                   std::move(success), std::move(error));
}
