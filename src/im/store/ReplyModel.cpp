/*
 * Fills a reply from its server keys, sorts out its attachments and measures its content block.
 * The file setters convert raw lists into new lists, and calcHeight later combines the text,
 * pictures, videos and documents into one height. Both the display text and the height are kept
 * after the first computation, so the content and lists have to be set before either is asked for.
 */
#include "im/store/ReplyModel.h"

#include "im/store/FeedModel.h"
#include "im/store/FileModel.h"
#include "toolkit/richtext/FaceLabel.h"
#include "ui/UIScreen.h"

#include <cmath>

namespace {

constexpr int kMaxPictures = 9;
constexpr double kBlockStart = 60;
constexpr double kPictureRow = 80;
constexpr double kOnePicture = 160;
constexpr double kBlockGap = 15;
constexpr double kVideoRow = 110;
constexpr double kDocumentRow = 44;

// A list value as FileModel records; nothing stays nothing, any other value
// that is no list gives an empty list.
ListPtr filesOf(const QVariant& value)
{
    return value.isValid() ? FeedModel::convertToFiles(value) : ListPtr();
}

} // namespace

ZQAttributeMap ReplyModel::mapAttributes() const
{
    // An entry such as "rid=rid|id" names the field before "=" and its alternative server keys
    // after it; an entry without "=" uses one name for both.
    static const ZQAttributeMap kTable = keyTable(
        {"rid=rid|id", "muid=muid|member_id", "uid", "uname=uname|name|username", "avatar", "client_type", "follow",
         "content", "created=create|created", "create_sg", "fid", "fcontent", "rmuid", "ruid", "runame", "ravatar",
         "prid", "pcontent", "files", "pfiles", "ffiles", "filesFile", "filesVideo"});
    return kTable;
}

void ReplyModel::setFiles(const QVariant& value)
{
    files_ = filesOf(value);
    // Derived from the new files at once, so `images` follows `files`. calcHeight derives it again
    // with kMaxPictures as the limit.
    images_ = FileModel::picturesAmong(files_, 0);
}

void ReplyModel::setPfiles(const QVariant& value)
{
    pfiles_ = filesOf(value);
}

void ReplyModel::setFfiles(const QVariant& value)
{
    ffiles_ = filesOf(value);
}

void ReplyModel::setFilesFile(const QVariant& value)
{
    filesFile_ = convertToFilesSimple(value);
}

void ReplyModel::setFilesVideo(const QVariant& value)
{
    filesVideo_ = convertToFilesSimple(value);
}

ListPtr ReplyModel::convertToFilesSimple(const QVariant& value)
{
    return FeedModel::convertToFilesSimple(value);
}

QString ReplyModel::getContentShow()
{
    // Tests for null, not for empty, so a parse that gives an empty but non-null text is not
    // repeated.
    if (contentShow_.isNull())
        contentShow_ = FaceLabel::parseContent(textValue(content_));
    return contentShow_;
}

double ReplyModel::calcHeight()
{
    if (contentHeight_ > 1)
        return contentHeight_;
    const double width = UIScreen::mainScreen().bounds().width() - 30;
    textSize_ = FeedModel::calTextSize(QSizeF(width, 10000), textValue(content_));
    // A copy that grows by the picture block, while textSize_ keeps the size of the text alone.
    double text = textSize_.height();

    images_ = FileModel::picturesAmong(files_, kMaxPictures);
    const auto count = static_cast<double>(images_->size());
    // Pictures stand three to a row: 4 pictures take ceil(4 / 3) = 2 rows, or 160, and a single
    // one takes 160 by itself. With text 40 high, 4 pictures give 40 + 160 + 15 = 215, and 275
    // with the block start.
    text += images_->size() == 1 ? kOnePicture : std::ceil(count / 3) * kPictureRow;
    if (!images_->isEmpty())
        text += kBlockGap;
    double height = kBlockStart + text;

    // Reset first, so a computation without videos leaves no size from an earlier one. Two videos
    // add 2 * 110 + 15 = 235.
    videoSize_ = QSizeF(0, 0);
    if (filesVideo_ && !filesVideo_->isEmpty()) {
        videoSize_ = QSizeF(textSize_.width(), filesVideo_->size() * kVideoRow + kBlockGap);
        height += videoSize_.height();
    }
    attachmentSize_ = QSizeF(0, 0);
    // Documents add 44 each and one gap for the whole block, so three add 3 * 44 + 15 = 147.
    if (filesFile_ && !filesFile_->isEmpty()) {
        attachmentSize_ = QSizeF(textSize_.width(), filesFile_->size() * kDocumentRow + kBlockGap);
        height += attachmentSize_.height();
    }
    contentHeight_ = height;
    return contentHeight_;
}
