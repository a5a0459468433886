/*
 * Sends a chat message's media to CmdBase::uploadFile. The image and voice calls fix a name and a
 * type and go through uploadFileData, which adds the current space's id. Video takes a longer way:
 * CmdBase::processVideoDataArray gives the bytes to a part builder, and the completion uploads the
 * one part it receives.
 */
#include "im/client/UploadService.h"

#include "im/client/CmdBase.h"
#include "im/store/ErrorModel.h"
#include "toolkit/base/Utils.h"

#include <QUrl>

void UploadService::uploadFileData(const QByteArray& data, const QString& filename, const QString& mimeType,
                                   Success success, ErrorBlock error)
{
    CmdBase::uploadFile(Utils::getQzId(), data, filename, mimeType, std::move(success), std::move(error));
}

void UploadService::uploadImageFileData(const QByteArray& data, Success success, ErrorBlock error)
{
    uploadFileData(data, QStringLiteral("iosImage.jpeg"), QStringLiteral("image/jpeg"), std::move(success),
                   std::move(error));
}

void UploadService::uploadVoiceFileData(const QByteArray& data, qint64, Success success, ErrorBlock error)
{
    uploadFileData(data, QStringLiteral("iosVoice.mp3"), QStringLiteral("media"), std::move(success),
                   std::move(error));
}

void UploadService::uploadVideoUrl(const QUrl& url, Success success, ErrorBlock error)
{
    // The export's own failure is reported by the part builder; the
    // completion then must not report it a second time.
    auto reported = std::make_shared<bool>(false);
    // Both lambdas share the flag through the heap, as they can run after this method has
    // returned.
    auto builder = [error, reported](const QString&, qint64, const QByteArray& bytes,
                                     const std::optional<Error>& failure) -> QVariant {
        if (failure) {
            *reported = true;
            if (error)
                error(ErrorModel::initWithErrorCode(QString::number(failure->code), failure->localizedDescription(),
                                                    2));
        }
        // No bytes become an invalid QVariant, so that an empty QByteArray is not passed on as a
        // part.
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    };
    CmdBase::processVideoDataArray(
        {url}, 0, {}, builder,
        [success = std::move(success), error, reported](const QVariantList& parts) {
            if (*reported)
                return;
            // One address went in, so anything but one part means there is no video to upload.
            if (parts.size() != 1) {
                if (error)
                    error(ErrorModel::initWithErrorCode(QStringLiteral("-800"), QStringLiteral("视频处理出错"), 0));
                return;
            }
            // The callbacks are copied here: captures of a lambda that is not mutable cannot be
            // moved out.
            uploadFileData(parts.first().toByteArray(), QStringLiteral("iosVideo.mp4"), QStringLiteral("media"),
                           success, error);
        });
}
