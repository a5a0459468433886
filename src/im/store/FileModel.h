#pragma once

#include "im/store/BaseModel.h"

// Extension data of an attached file.
class FileExtendModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(type, Type)
    ZQ_IM_FIELD(timeLong, TimeLong)
public:
    ZQAttributeMap mapAttributes() const override;
};

// A file attached to a feed post or a reply; `isImg` 1 marks a picture.
class FileModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(fid, Fid)
    ZQ_IM_FIELD(title, Title)
    ZQ_IM_FIELD(isImg, IsImg)
    ZQ_IM_FIELD(path, Path)
    ZQ_IM_FIELD(preview, Preview)
    ZQ_IM_FIELD(name, Name)
    ZQ_IM_FIELD(fileext, Fileext)
    ZQ_IM_FIELD(ext, Ext)
    ZQ_IM_FIELD(filesize, Filesize)
    ZQ_IM_FIELD(download, Download)
    ZQ_IM_FIELD(filepath, Filepath)
    Q_PROPERTY(QVariant fvExtData READ fvExtDataValue WRITE setFvExtData)
public:
    ZQAttributeMap mapAttributes() const override;
    bool isPicture() const { return integerValue(isImg_) == 1; }
    std::shared_ptr<FileExtendModel> fvExtData() const { return fvExtData_; }
    QVariant fvExtDataValue() const { return fvExtData_ ? recordVariant(fvExtData_) : QVariant(); }
    // Any value gives an extension record (empty fields when it is no
    // dictionary).
    Q_INVOKABLE void setFvExtData(const QVariant& value);

    // The pictures among `files`, in order, at most `limit` of them (0: all).
    static ListPtr picturesAmong(const ListPtr& files, int limit);

private:
    std::shared_ptr<FileExtendModel> fvExtData_;
};
