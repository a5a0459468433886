// Attachment preparation: pictures, voice files and videos turned into
// upload bytes, one part per item.
#include "im/client/CmdBase.h"

#include "foundation/DebugLog.h"
#include "toolkit/UIImageCompress.h"
#include "ui/UIImage.h"

#include <QFile>
#include <QUrl>

namespace {

constexpr qint64 kVideoUnavailable = -1;

void collect(QVariantList& out, const QVariant& part)
{
    if (part.isValid() && !part.isNull())
        out.append(part);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

void CmdBase::processVideoDataArray(const QVariantList& items, qint64 index, const QVariantList& out,
                                    PartBuilder builder, PartsDone done)
{
    QVariantList parts = out;
    for (qint64 i = qMax<qint64>(index, 0); i < items.size(); ++i) {
        const QVariant& item = items.at(i);
        if (item.metaType() == QMetaType::fromType<UIImage>()) {
            const QByteArray bytes = UIImageCompress::compressImage(item.value<UIImage>());
            if (builder)
                collect(parts, builder(QStringLiteral(".jpg"), i, bytes, std::nullopt));
            continue;
        }
        const QVariantMap map = item.toMap();
        const bool isMap = item.typeId() == QMetaType::QVariantMap;
        if (isMap && !map.contains(QStringLiteral("url"))) {
            const QString path = map.value(QStringLiteral("declaration")).toString();
            ZQLog(QStringLiteral("output voice URL %1").arg(path));
            const QByteArray bytes = fileBytes(path);
            if (builder)
                collect(parts, builder(QStringLiteral(".mp3"), i, bytes, std::nullopt));
            continue;
        }
        if (isMap || item.typeId() == QMetaType::QUrl) {
            // No video export exists yet: the item ends like a failed export,
            // the builder told and its result dropped, and the walk goes on.
            const Error failure(QString::fromLatin1(kDomain), kVideoUnavailable,
                                {{QString::fromLatin1(Error::kDescriptionKey), QStringLiteral("视频导出不可用")}});
            ZQLog(QStringLiteral("output Video URL %1").arg(failure.localizedDescription()));
            if (builder)
                builder(QStringLiteral(".mp4"), i, QByteArray(), failure);
            continue;
        }
        // Items of any other kind give no part.
    }
    if (done)
        done(parts);
}
