// Attachment preparation: pictures, voice files and videos turned into
// upload bytes, one part per item, and the upload of one file.
#include "im/client/CmdBase.h"
#include "im/client/CmdTable.h"

#include "device/AVAssetExportSession.h"
#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"
#include "toolkit/look/UIImageCompress.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/UIImage.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUuid>

namespace {

// The one form field is matched by the single value uploadFile passes. The file itself travels
// separately, under "fileArr".
const CmdTable::Command kUploadFile{.path = QStringLiteral("filesys/uploadFileWithDatabase"),
                                    .fields = {{"qz_id"}},
                                    .logText = QStringLiteral("上传成功")};

// State of one walk, held by shared pointer so that it outlives the call that started it: a
// pending export's handler keeps it alive until the walk resumes.
struct Walk {
    QVariantList items;
    std::optional<QVariantList> out; // none: results are not collected
    CmdBase::PartBuilder builder;
    CmdBase::WalkDone done;
    bool tipOnExportFailure = false;
};

// Drops an invalid or null part, so the collected list can be shorter than the items. With three
// items whose second builder call returns an empty QVariant, `out` gains two entries; a builder
// that must know the position has to use its index argument.
void collect(Walk& walk, const QVariant& part)
{
    if (walk.out && part.isValid() && !part.isNull())
        walk.out->append(part);
}

// An unreadable file and an empty one both give an empty array, so callers cannot tell them apart
// by the bytes.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QUrl videoUrl(const QVariant& value)
{
    if (value.typeId() == QMetaType::QUrl)
        return value.toUrl();
    const QString text = value.toString();
    const QUrl url(text);
    return url.isRelative() ? QUrl::fromLocalFile(text) : url;
}

// Each export writes a file of its own, so walks may export at the same time;
// the file is removed once its bytes have been read.
QString exportPath()
{
    return QDir(AppFolders::tmp())
        .filePath(QStringLiteral("kxnvideotemp-%1.mp4.temp").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
}

// Reads before removing, since the bytes are gone afterwards. A missing file gives empty bytes,
// and a failed removal is only logged, so the bytes are still returned.
QByteArray takeFile(const QString& path)
{
    const QByteArray bytes = fileBytes(path);
    if (QFile::exists(path) && !QFile::remove(path))
        ZQLog(QStringLiteral("removeitematpath %1 error :%2").arg(path, QStringLiteral("无法删除")));
    return bytes;
}

// Declared ahead because exportVideo and walkFrom call each other.
void walkFrom(const std::shared_ptr<Walk>& walk, qint64 index);

void exportVideo(const std::shared_ptr<Walk>& walk, qint64 index, const QUrl& url)
{
    const QString path = exportPath();
    auto session = AVAssetExportSession::exportSessionWithAsset(
        url, QString::fromLatin1(AVAssetExportSession::kPresetMediumQuality));
    session->setOutputFileType(QString::fromLatin1(AVAssetExportSession::kFileTypeQuickTimeMovie));
    session->setOutputURL(QUrl::fromLocalFile(path));
    // The export ends on a background thread; the walk goes on on the main
    // thread, where its builders and completion may touch the screens.
    session->exportAsynchronouslyWithCompletionHandler([walk, index, session, path] {
        // The session is captured as well, because its status and error are read only in this
        // later step.
        Dispatch::async([walk, index, session, path] {
            // Taken before the status is checked, so that a failed or cancelled export also has
            // its partial file removed.
            const QByteArray bytes = takeFile(path);
            const QString outputUrl = QUrl::fromLocalFile(path).toString();
            if (session->status() == AVAssetExportSession::Status::Completed) {
                if (walk->builder)
                    collect(*walk, walk->builder(QStringLiteral(".mp4"), index, bytes, std::nullopt));
                ZQLog(QStringLiteral("output Video URL %1").arg(outputUrl));
                walkFrom(walk, index + 1);
                return;
            }
            // A session that ended without completing may carry no error; the substitute ensures
            // the tip and the builder have one to use.
            const Error error = session->error().value_or(Error::withDescription(
                QString::fromLatin1(AVAssetExportSession::kErrorDomain), AVAssetExportSession::kExportFailed,
                QStringLiteral("无法完成操作")));
            ZQLog(QStringLiteral("session.status %1,%2").arg(int(session->status())).arg(outputUrl));
            if (walk->tipOnExportFailure)
                WaitViewUtil::showTip(QStringLiteral("视频处理出错，%1").arg(error.localizedDescription()));
            else if (walk->builder)
                walk->builder(QStringLiteral(".mp4"), index, bytes, error);
            walkFrom(walk, index + 1);
            ZQLog(QStringLiteral("output Video URL %1").arg(error.localizedDescription()));
        });
    });
}

// Runs until it meets a video, then returns and leaves the rest to that export's end. For picture,
// video, voice: the call from 0 handles item 0, starts the export of item 1 and returns; the
// export's end calls with 2, which handles the voice file and then calls `done`. Only the call
// that reaches the end of the list reports, so `done` runs once. Without videos it all happens
// before the first call returns.
void walkFrom(const std::shared_ptr<Walk>& walk, qint64 index)
{
    // A negative index starts at 0; one at or past the end, or an empty list, goes straight to
    // `done`.
    for (qint64 i = qMax<qint64>(index, 0); i < walk->items.size(); ++i) {
        const QVariant& item = walk->items.at(i);
        if (item.metaType() == QMetaType::fromType<UIImage>()) {
            const QByteArray bytes = UIImageCompress::compressImage(item.value<UIImage>());
            if (walk->builder)
                collect(*walk, walk->builder(QStringLiteral(".jpg"), i, bytes, std::nullopt));
            continue;
        }
        const bool isMap = item.typeId() == QMetaType::QVariantMap;
        const QVariantMap map = item.toMap();
        // The isMap test matters: toMap() on a QUrl gives an empty map, which also lacks "url" and
        // would otherwise be taken for a voice file. Only the key's presence counts, not its
        // value.
        if (isMap && !map.contains(QStringLiteral("url"))) {
            const QString path = map.value(QStringLiteral("declaration")).toString();
            ZQLog(QStringLiteral("output voice URL %1").arg(path));
            const QByteArray bytes = fileBytes(path);
            if (walk->builder)
                collect(*walk, walk->builder(QStringLiteral(".mp3"), i, bytes, std::nullopt));
            continue;
        }
        if (isMap || item.typeId() == QMetaType::QUrl) {
            exportVideo(walk, i, videoUrl(isMap ? map.value(QStringLiteral("url")) : item));
            return; // the export's end goes on with the next item
        }
        // Items of any other kind give no part.
    }
    if (walk->done)
        walk->done(walk->out);
}

} // namespace

void CmdBase::walkAttachments(const QVariantList& items, qint64 index, std::optional<QVariantList> out,
                              PartBuilder builder, WalkDone done, bool tipOnExportFailure)
{
    // The items are copied into the walk, so the caller's list may change or go away while an
    // export runs.
    auto walk = std::make_shared<Walk>(
        Walk{items, std::move(out), std::move(builder), std::move(done), tipOnExportFailure});
    walkFrom(walk, index);
}

// New parts are appended after those already in `out`, so a caller can pass on an earlier result.
// With the tip switched off, the builder hears of a failed export through its error argument.
void CmdBase::processVideoDataArray(const QVariantList& items, qint64 index, const QVariantList& out,
                                    PartBuilder builder, PartsDone done)
{
    walkAttachments(items, index, out, std::move(builder),
                    [done = std::move(done)](const std::optional<QVariantList>& parts) {
                        if (done)
                            done(parts.value_or(QVariantList{}));
                    },
                    false);
}

void CmdBase::uploadFile(const QString& qzId, const QByteArray& data, const QString& fileName,
                         const QString& mimeType, Success success, ErrorBlock error)
{
    // "fileArr" is a list of such dictionaries, so even a single file is wrapped in a list below.
    const QVariantMap part{{QStringLiteral("data"), data},
                           {QStringLiteral("name"), QStringLiteral("file")},
                           {QStringLiteral("fileName"), fileName},
                           {QStringLiteral("mimeType"), mimeType}};
    CmdTable::run(kUploadFile, {qzId}, std::move(success), std::move(error),
                  {{QStringLiteral("fileArr"), QVariantList{part}}});
}
