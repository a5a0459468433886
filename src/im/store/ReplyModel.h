#pragma once

#include "im/store/BaseModel.h"

#include <QSizeF>

// One reply to a feed post, with its attachments sorted into pictures,
// videos and other files and the height of its content block.
class ReplyModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(rid, Rid)
    ZQ_IM_FIELD(muid, Muid)
    ZQ_IM_FIELD(uid, Uid)
    ZQ_IM_FIELD(uname, Uname)
    ZQ_IM_FIELD(avatar, Avatar)
    ZQ_IM_FIELD(client_type, Client_type)
    ZQ_IM_FIELD(follow, Follow)
    ZQ_IM_FIELD(content, Content)
    ZQ_IM_FIELD(created, Created)
    ZQ_IM_FIELD(create_sg, Create_sg)
    ZQ_IM_FIELD(fid, Fid)
    ZQ_IM_FIELD(fcontent, Fcontent)
    ZQ_IM_FIELD(rmuid, Rmuid)
    ZQ_IM_FIELD(ruid, Ruid)
    ZQ_IM_FIELD(runame, Runame)
    ZQ_IM_FIELD(ravatar, Ravatar)
    ZQ_IM_FIELD(prid, Prid)
    ZQ_IM_FIELD(pcontent, Pcontent)
    ZQ_IM_LIST(files, Files)
    ZQ_IM_LIST(pfiles, Pfiles)
    ZQ_IM_LIST(ffiles, Ffiles)
    ZQ_IM_LIST(filesFile, FilesFile)
    ZQ_IM_LIST(filesVideo, FilesVideo)
    ZQ_PLAIN_FIELD(ListPtr, images, Images, {})
    ZQ_PLAIN_FIELD(QString, contentShow, ContentShow, {})
    ZQ_PLAIN_FIELD(double, contentHeight, ContentHeight, 0)
    ZQ_PLAIN_FIELD(QSizeF, textSize, TextSize, QSizeF(0, 0))
    ZQ_PLAIN_FIELD(QSizeF, videoSize, VideoSize, QSizeF(0, 0))
    ZQ_PLAIN_FIELD(QSizeF, attachmentSize, AttachmentSize, QSizeF(0, 0))
public:
    ZQAttributeMap mapAttributes() const override;

    // The display text of `content`, made once and kept.
    QString getContentShow();
    // The height of the content block, computed once (a stored height of 1
    // or less is computed again).
    double calcHeight();
    // A new list with the same elements (empty for nothing or no list).
    static ListPtr convertToFilesSimple(const QVariant& value);
};
