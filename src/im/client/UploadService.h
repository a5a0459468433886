#pragma once

#include "im/client/AServiceBase.h"

#include <QByteArray>
#include <QString>
class QUrl;

// The uploads of a chat message's media before the message is sent, each in
// the current space under a fixed file name and type. Success receives the
// upload's "data" (its "fid" names the stored file); error an ErrorModel.
class UploadService final : public AServiceBase {
public:
    using Success = std::function<void(const QVariant& value)>;
    using ErrorBlock = std::function<void(const std::shared_ptr<ErrorModel>&)>;

    UploadService() = delete;

    static void uploadFileData(const QByteArray& data, const QString& filename, const QString& mimeType,
                               Success success, ErrorBlock error);
    // "iosImage.jpeg", "image/jpeg".
    static void uploadImageFileData(const QByteArray& data, Success success, ErrorBlock error);
    // "iosVoice.mp3", "media"; the duration is not sent.
    static void uploadVoiceFileData(const QByteArray& data, qint64 duration, Success success, ErrorBlock error);
    // The picked video exported to MP4, then "iosVideo.mp4", "media". A failed
    // or cancelled export calls error once with the export's code and
    // description (tip level 2, not shown); an export that yields no bytes
    // calls it with "-800" "视频处理出错" (tip level 0). Nothing is uploaded then.
    static void uploadVideoUrl(const QUrl& url, Success success, ErrorBlock error);
};
