#include "im/store/FileModel.h"

#include "records/ZQRecordMapper.h"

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

ListPtr FileModel::convertToFiles(const QVariant& value)
{
    ListPtr files = recordsFromContents<FileModel>(value);
    return files ? files : newList();
}

ListPtr FileModel::convertToFilesSimple(const QVariant& value)
{
    auto copy = newList();
    QVariantList elements;
    if (ZQRecordMapper::arrayOf(value, elements))
        *copy = elements;
    return copy;
}

ListPtr FileModel::picturesAmong(const ListPtr& files, int limit)
{
    auto pictures = newList();
    if (!files)
        return pictures;
    for (const QVariant& element : std::as_const(*files)) {
        const auto file = recordCast<FileModel>(element);
        if (!file || !file->isPicture())
            continue;
        pictures->append(element);
        if (limit > 0 && pictures->size() >= limit)
            break;
    }
    return pictures;
}
