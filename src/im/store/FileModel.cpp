/*
 * Maps file records to their payload keys, turns nested extension data into a record of its own
 * and picks the pictures out of a mixed list.
 */
#include "im/store/FileModel.h"

ZQAttributeMap FileExtendModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = keyTable({"type", "timeLong"});
    return kTable;
}

ZQAttributeMap FileModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = keyTable({"fid", "title", "isImg", "path", "preview", "name", "fileext",
                                                   "ext", "filesize", "download", "filepath", "fvExtData"});
    return kTable;
}

void FileModel::setFvExtData(const QVariant& value)
{
    QVariantMap members;
    asContent(value, members);
    fvExtData_ = withContent<FileExtendModel>(members);
}

ListPtr FileModel::picturesAmong(const ListPtr& files, int limit)
{
    auto pictures = newList();
    if (!files)
        return pictures;
    for (const QVariant& element : std::as_const(*files)) {
        // An element that is no FileModel casts to null and is skipped like a file that is no
        // picture.
        const auto file = recordCast<FileModel>(element);
        if (!file || !file->isPicture())
            continue;
        pictures->append(element);
        // Limit 2 ends the loop right after the second append; 0 or a negative limit never does.
        if (limit > 0 && pictures->size() >= limit)
            break;
    }
    return pictures;
}
