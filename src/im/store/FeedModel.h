#pragma once

#include "im/store/BaseModel.h"

#include <QSizeF>

class QFont;
class SignModel;

// A post of the messenger's feed with the layout of its row: the sizes of
// its text, pictures, videos, documents, shared post, check-in line and
// share-link box, and the row's height. Also the text measurer of chat and
// feed rows.
class FeedModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(fid, Fid)
    ZQ_IM_FIELD(muid, Muid)
    ZQ_IM_FIELD(uid, Uid)
    ZQ_IM_FIELD(uname, Uname)
    ZQ_IM_FIELD(avatar, Avatar)
    ZQ_IM_FIELD(client_type, Client_type)
    ZQ_IM_FIELD(follow, Follow)
    ZQ_IM_FIELD(gid, Gid)
    ZQ_IM_FIELD(gname, Gname)
    ZQ_IM_FIELD(content, Content)
    ZQ_PLAIN_FIELD(QString, contentShow, ContentShow, {})
    ZQ_IM_FIELD(create, Create)
    ZQ_IM_FIELD(create_sg, Create_sg)
    ZQ_IM_FIELD(update, Update)
    ZQ_IM_FIELD(fav, Fav)
    ZQ_IM_FIELD(like, Like)
    ZQ_IM_FIELD(source_id, Source_id)
    ZQ_IM_FIELD_CONVERTED(snum, Snum)
    ZQ_IM_FIELD_CONVERTED(rnum, Rnum)
    ZQ_IM_FIELD_CONVERTED(lnum, Lnum)
    ZQ_IM_FIELD_CONVERTED(fnum, Fnum)
    ZQ_PLAIN_FIELD(bool, isReFeed, IsReFeed, false)
    ZQ_PLAIN_FIELD(bool, isDeletedFeed, IsDeletedFeed, false)
    ZQ_PLAIN_FIELD(bool, isShareLink, IsShareLink, false)
    Q_PROPERTY(QVariant sfeed READ sfeedValue WRITE setSfeed)
    Q_PROPERTY(QVariant signModel READ signModelValue WRITE setSignModel)
    ZQ_IM_LIST(files, Files)
    ZQ_PLAIN_FIELD(ListPtr, images, Images, {})
    ZQ_IM_LIST(filesVideo, FilesVideo)
    ZQ_IM_LIST(filesFile, FilesFile)
    ZQ_IM_LIST(users, Users)
    ZQ_IM_LIST(topics, Topics)
    ZQ_IM_LIST(reply, Reply)
    ZQ_PLAIN_FIELD(double, contentHeight, ContentHeight, 0)
    ZQ_PLAIN_FIELD(QSizeF, imageSize, ImageSize, QSizeF(0, 0))
    ZQ_PLAIN_FIELD(QSizeF, positionSize, PositionSize, QSizeF(0, 0))
    ZQ_PLAIN_FIELD(QSizeF, textSize, TextSize, QSizeF(0, 0))
    ZQ_PLAIN_FIELD(QSizeF, videoSize, VideoSize, QSizeF(0, 0))
    ZQ_PLAIN_FIELD(QSizeF, attachmentSize, AttachmentSize, QSizeF(0, 0))
    ZQ_PLAIN_FIELD(QSizeF, shareLinkSize, ShareLinkSize, QSizeF(0, 0))
    ZQ_IM_FIELD_CONVERTED(shareId, ShareId)
    ZQ_IM_FIELD(group_pub, Group_pub)
    ZQ_IM_FIELD(scontent, Scontent)
    ZQ_IM_FIELD_CONVERTED(stitle, Stitle)
    ZQ_IM_FIELD_CONVERTED(simg, Simg)
    ZQ_IM_FIELD_CONVERTED(surl, Surl)
public:
    FeedModel();
    ~FeedModel() override;

    ZQAttributeMap mapAttributes() const override;

    // The size `text` needs inside `size` as the chat label lays it out
    // (line spacing 3, links, mentions, topics and emoji replaced); an empty
    // text measures as two blanks. Below system version 7.0 the height grows
    // by oldSystemStep. Main thread.
    static QSizeF calTextSize(const QSizeF& size, const QString& text);   // 14-point system font
    static QSizeF calTextSize(const QSizeF& size, const QString& text, const QFont& font);
    // What a height measured below system version 7.0 grows by: 15 above 30,
    // 10 above 17, else 5.
    static double oldSystemStep(double height);

    // A new list with one FileModel built from each element (an element that
    // is already a FileModel is kept); nothing or no list gives an empty list.
    static ListPtr convertToFiles(const QVariant& value);
    // A new list with the same elements in order; nothing or no list gives an
    // empty list.
    static ListPtr convertToFilesSimple(const QVariant& value);

    // A present value becomes the shared post (empty fields when it is no
    // dictionary), marked re-shared when `shareId` is above 0 and deleted,
    // with the text "此条发言已被删除。", when its `fid` reads 0. Nothing
    // leaves the shared post as it is.
    Q_INVOKABLE void setSfeed(const QVariant& value);
    std::shared_ptr<FeedModel> sfeed() const { return sfeed_; }
    QVariant sfeedValue() const { return sfeed_ ? recordVariant(sfeed_) : QVariant(); }
    // Always a check-in record (empty fields for a value that is no dictionary).
    Q_INVOKABLE void setSignModel(const QVariant& value);
    std::shared_ptr<SignModel> signModel() const { return signModel_; }
    QVariant signModelValue() const;

    QString contentText() const { return textValue(content_); }
    // `contentShow`, made from `content` on the first read and then kept.
    QString getContentShow();
    // `snum`, after storing the number 0 there when it holds nothing or null.
    QVariant getSnum();
    // "@<muid>@@<uname> :<content>": the author as a mention before the text.
    QString toSFeedContent() const;

    // The post's row height; computed once (until setIsDetail), storing the
    // sizes on the way.
    double calcHeight();
    // The same for a shared post shown inside another post.
    double calcSfeedHeight();
    bool isDetail() const { return isDetail_; }
    // Stores the flag and drops the computed height.
    void setIsDetail(bool isDetail);

    int getRowCount() const { return 3; }
    int getRowType(int) const { return 1; }
    double getRowHeight(int row) const;

private:
    // Shared first steps of both layouts: the share link and the text.
    void prepareContent();
    // The text, picture, video and document blocks; returns their total.
    double layoutBlocks(bool shared);

    bool isDetail_ = false;
    std::shared_ptr<FeedModel> sfeed_;
    std::shared_ptr<SignModel> signModel_;
};
