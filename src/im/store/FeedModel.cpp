/*
 * Fills a feed post from a reply and works out the height of its row. The setters turn nested
 * members into records and lists, and the two height methods clean the text, measure the blocks
 * and store each block's size for drawing. A shared post is a FeedModel of its own, measured
 * through calcSfeedHeight while the outer post runs calcHeight. Both keep the height in
 * contentHeight_, so the content and lists must be set before the first call; later changes do not
 * show until that height is reset.
 */
#include "im/store/FeedModel.h"

#include "foundation/AppConfig.h"
#include "im/store/FeedParts.h"
#include "im/store/FileModel.h"
#include "im/store/ReplyModel.h"
#include "records/ZQRecordMapper.h"
#include "toolkit/look/UIColorRGBA.h"
#include "toolkit/richtext/FaceLabel.h"
#include "toolkit/richtext/VKRichTextView.h"
#include "ui/Style.h"
#include "ui/UIScreen.h"

#include <QFont>
#include <cmath>

namespace {

constexpr int kMaxPictures = 9;
constexpr double kRowStart = 104;
constexpr double kPictureRow = 80;
constexpr double kOnePicture = 175;
constexpr double kBlockGap = 15;
constexpr double kVideoRow = 105;
constexpr double kVideoGap = 7.5;
constexpr double kDocumentRow = 44;
constexpr double kCheckInLine = 20;
constexpr double kDetailLess = 34;
constexpr double kShareLinkBox = 45;

} // namespace

FeedModel::FeedModel() = default;

FeedModel::~FeedModel() = default;

ZQAttributeMap FeedModel::mapAttributes() const
{
    static const ZQAttributeMap kTable =
        keyTable({"fid",       "muid",         "uid",      "uname",      "avatar",    "client_type", "follow",
                  "gid",       "gname",        "content",  "create",     "create_sg", "update",      "fav",
                  "like",      "source_id",    "snum",     "rnum",       "lnum",      "fnum",        "sfeed",
                  "signModel=sign", "files",   "filesVideo", "filesFile", "users",    "topics",      "reply",
                  "shareId",   "group_pub",    "scontent", "stitle",     "simg",      "surl"});
    return kTable;
}

QSizeF FeedModel::calTextSize(const QSizeF& size, const QString& text)
{
    return calTextSize(size, text, Style::systemFont(14));
}

QSizeF FeedModel::calTextSize(const QSizeF& size, const QString& text, const QFont& font)
{
    const QString measured = text.isEmpty() ? QStringLiteral("  ") : text;
    const QRectF rect =
        VKRichTextView::boundingRectWithSize(size, font, measured, VKRichTextView::kMeasureLineGap,
                                             UIColorRGBA::colorWith255Red(45, 45, 45, 1),
                                             UIColorRGBA::colorWith255Red(255, 255, 255, 1));
    QSizeF result = rect.size();
    if (AppConfig::shared().systemVersion().toDouble() < 7.0)
        result.setHeight(result.height() + oldSystemStep(result.height()));
    return result;
}

// Both bounds are exclusive: a height of 30 grows by 10 and one of 17 by 5.
double FeedModel::oldSystemStep(double height)
{
    if (height > 30)
        return 15;
    if (height > 17)
        return 10;
    return 5;
}

ListPtr FeedModel::convertToFiles(const QVariant& value)
{
    ListPtr files = recordsFromContents<FileModel>(value);
    return files ? files : newList();
}

ListPtr FeedModel::convertToFilesSimple(const QVariant& value)
{
    auto copy = newList();
    QVariantList elements;
    if (ZQRecordMapper::arrayOf(value, elements))
        *copy = elements;
    return copy;
}

void FeedModel::setSnum(const QVariant& value)
{
    // Replaces just an absent value; a stored null is turned into 0 later, by getSnum.
    snum_ = value.isValid() ? value : QVariant(0);
}

void FeedModel::setRnum(const QVariant& value)
{
    rnum_ = value.isValid() ? value : QVariant(0);
}

void FeedModel::setLnum(const QVariant& value)
{
    // The default is the text "0" here and in setFnum, but the number 0 in setSnum and setRnum.
    lnum_ = value.isValid() ? value : QVariant(QStringLiteral("0"));
}

void FeedModel::setFnum(const QVariant& value)
{
    fnum_ = value.isValid() ? value : QVariant(QStringLiteral("0"));
}

void FeedModel::setStitle(const QVariant& value)
{
    stitle_ = valueOrEmpty(value);
}

void FeedModel::setSimg(const QVariant& value)
{
    simg_ = valueOrEmpty(value);
}

void FeedModel::setSurl(const QVariant& value)
{
    surl_ = valueOrEmpty(value);
}

void FeedModel::setSfeed(const QVariant& value)
{
    if (!value.isValid())
        return;
    QVariantMap members;
    asContent(value, members);
    auto shared = withContent<FeedModel>(members);
    // The reply may deliver sfeed and shareId in either order, so this setter and setShareId both
    // mark the shared post.
    shared->setIsReFeed(integerValue(shareId_) > 0);
    // A value that is no dictionary leaves fid unset, which also reads as 0, so it is shown as a
    // deleted post.
    if (integerValue(shared->fid()) == 0) {
        shared->setIsDeletedFeed(true);
        shared->setContent(QStringLiteral("此条发言已被删除。"));
    }
    sfeed_ = std::move(shared);
}

void FeedModel::setShareId(const QVariant& value)
{
    shareId_ = value;
    if (integerValue(value) > 0 && sfeed_)
        sfeed_->setIsReFeed(true);
}

void FeedModel::setSignModel(const QVariant& value)
{
    QVariantMap members;
    asContent(value, members);
    signModel_ = withContent<SignModel>(members);
}

QVariant FeedModel::signModelValue() const
{
    return signModel_ ? recordVariant(signModel_) : QVariant();
}

void FeedModel::setFiles(const QVariant& value)
{
    files_ = convertToFiles(value);
}

void FeedModel::setFilesVideo(const QVariant& value)
{
    filesVideo_ = convertToFilesSimple(value);
}

void FeedModel::setFilesFile(const QVariant& value)
{
    filesFile_ = convertToFilesSimple(value);
}

void FeedModel::setUsers(const QVariant& value)
{
    // Stored as recordsFromContents returns it, without the empty list that convertToFiles puts in
    // place of a null one; the same holds for topics and reply.
    users_ = recordsFromContents<RelativeUserModel>(value);
}

void FeedModel::setTopics(const QVariant& value)
{
    topics_ = recordsFromContents<TopicModel>(value);
}

void FeedModel::setReply(const QVariant& value)
{
    reply_ = recordsFromContents<ReplyModel>(value);
}

QString FeedModel::getContentShow()
{
    // Once this is set, changes that the height methods make to content_ no longer reach it.
    if (contentShow_.isNull())
        contentShow_ = FaceLabel::parseContent(contentText());
    return contentShow_;
}

QVariant FeedModel::getSnum()
{
    if (!snum_.isValid() || snum_.metaType().id() == QMetaType::Nullptr)
        snum_ = 0;
    return snum_;
}

QString FeedModel::toSFeedContent() const
{
    // The three-argument arg() fills the places in one pass, so a "%1" typed in a name or post
    // stays as it is.
    return QStringLiteral("@%1@@%2 :%3").arg(textValue(muid_), textValue(uname_), contentText());
}

void FeedModel::setIsDetail(bool isDetail)
{
    // Zero fails the "above 1" test in calcHeight and forces a new layout. The shared post keeps
    // its own height, since its layout does not depend on this flag.
    contentHeight_ = 0;
    isDetail_ = isDetail;
}

double FeedModel::getRowHeight(int row) const
{
    // With getRowCount at 3, rows 0 and 1 are 50 high and row 2 is 44.
    if (row == 1)
        return 50;
    return row == getRowCount() - 1 ? 44 : 50;
}

void FeedModel::prepareContent()
{
    isShareLink_ = false;
    // A share link's own text replaces the content, so this has to come before the clean-up below.
    if (scontent_.isValid()) {
        isShareLink_ = true;
        content_ = QVariant(textValue(scontent_));
    }
    QString text = contentText();
    if (text.isEmpty())
        text = QStringLiteral(" ");
    // Trimming would lose a closing blank, so it is noted first and one is put back: " a\nb  "
    // becomes "ab ". Empty content ends up as a single blank.
    const bool endsWithBlank = text.endsWith(u' ');
    text = text.trimmed();
    text.remove(u'\r');
    text.remove(u'\n');
    if (endsWithBlank)
        text.append(u' ');
    content_ = text;
}

// Sizes each block and adds up the heights; a block without entries gets height 0. The text comes
// first because the other blocks take their width from it.
double FeedModel::layoutBlocks(bool shared)
{
    const double width = UIScreen::mainScreen().bounds().width() - 30;
    const QSizeF measured = calTextSize(QSizeF(width, 10000), contentText());
    textSize_ = QSizeF(measured.width(), std::ceil(measured.height()));
    double total = textSize_.height();

    // A row in the list or a shared post is held to nine pictures; the detail view passes 0
    // instead of that limit.
    const bool limited = shared || !isDetail_;
    images_ = FileModel::picturesAmong(files_, limited ? kMaxPictures : 0);
    double pictures = 0;
    if (files_ && !files_->isEmpty()) {
        const auto count = static_cast<double>(images_->size());
        // Three pictures to a line: 4 pictures take 2 lines, 2 * 80 + 15 = 175, and 9 take 255.
        // The count is a double so that the division keeps its fraction for ceil.
        pictures = images_->size() == 1 ? kOnePicture : std::ceil(count / 3) * kPictureRow + kBlockGap;
    }
    imageSize_ = QSizeF(textSize_.width(), pictures);
    total += pictures;

    const double blockGap = shared ? 0 : kBlockGap;
    videoSize_ = QSizeF(0, 0);
    if (filesVideo_ && !filesVideo_->isEmpty()) {
        // Two videos in an outer post give 2 * 105 + 15 = 225, in a shared one 210. The further
        // 7.5 goes into the total but not into videoSize_.
        videoSize_ = QSizeF(textSize_.width(), filesVideo_->size() * kVideoRow + blockGap);
        total += videoSize_.height() + kVideoGap;
    }
    attachmentSize_ = QSizeF(0, 0);
    if (filesFile_ && !filesFile_->isEmpty()) {
        attachmentSize_ = QSizeF(textSize_.width(), filesFile_->size() * kDocumentRow + blockGap);
        total += attachmentSize_.height();
    }
    return total;
}

double FeedModel::calcHeight()
{
    // A height above 1 counts as already computed.
    if (contentHeight_ > 1)
        return contentHeight_;
    prepareContent();
    double height = kRowStart + layoutBlocks(false);
    if (sfeed_ && sfeed_->isReFeed()) {
        // Must run before contentHeight() is read, which is 0 until the shared post has been laid
        // out.
        sfeed_->calcSfeedHeight();
        height += sfeed_->contentHeight();
    }
    positionSize_ = QSizeF(0, 0);
    if (signModel_ && !textValue(signModel_->address()).isEmpty()) {
        positionSize_ = QSizeF(textSize_.width(), kCheckInLine);
        height += kCheckInLine;
    }
    if (isDetail_)
        height -= kDetailLess;
    contentHeight_ = height;
    if (isShareLink_) {
        shareLinkSize_ = QSizeF(textSize_.width(), kShareLinkBox);
        contentHeight_ += kShareLinkBox;
    }
    // Rounds up the fraction the video gap can leave: text of 40 and one video give 104 + 40 + 120
    // + 7.5 = 271.5, stored as 272.
    contentHeight_ = std::ceil(contentHeight_);
    return contentHeight_;
}

// Leaves out the 104 at the top of the row and the check-in line, and adds a gap of 15 below the
// blocks.
double FeedModel::calcSfeedHeight()
{
    if (contentHeight_ > 1)
        return contentHeight_;
    prepareContent();
    // Overwrites the content with the author put in front, after prepareContent so that a share
    // link's text gets it too. The kept height prevents a second call from adding the author
    // again.
    content_ = toSFeedContent();
    contentHeight_ = layoutBlocks(true) + kBlockGap;
    if (isShareLink_) {
        shareLinkSize_ = QSizeF(textSize_.width(), kShareLinkBox);
        contentHeight_ += kShareLinkBox;
    }
    contentHeight_ = std::ceil(contentHeight_);
    return contentHeight_;
}
