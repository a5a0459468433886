/*
 * Draws one row of the conversation list from an unread-message record. The constructor builds the
 * subviews once, and each layout pass fills them again from the stored record, because rows are
 * reused for different conversations. The order inside a pass matters: the time is measured first,
 * the name gets the width it leaves, and the digest ends before the mute mark. A pass also writes
 * to the shared record, by parsing its message and replacing a missing name, so other holders of
 * the record see those changes.
 */
#include "im/centre/UIRecentlyTableViewCell.h"

#include "im/centre/UIBadageView.h"
#include "im/store/IMUnreadMessage.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/BoundedCount.h"
#include "toolkit/look/UIColorExtension.h"
#include "toolkit/views/UIGroupAvatarImageView.h"
#include "ui/NSAttributedString.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

namespace {

constexpr double kMargin = 10;
constexpr double kAvatarSide = 40;
constexpr double kTextLeft = 60;
constexpr double kMarkSide = 12;
constexpr double kTimeWidth = 120;
constexpr double kTimeHeight = 14;
constexpr int kTeamGroup = 1;
constexpr int kDiscussion = 2;
constexpr qsizetype kSuffixLength = 4;

// Text that does not parse as a colour gives an invalid QColor rather than a failure.
QColor hex(const char* text) { return UIColorExtension::colorWithHexString(QString::fromLatin1(text)).value_or(QColor()); }

UILabel* makeLabel(double fontSize, const char* colour, NSTextAlignment alignment)
{
    auto* label = new UILabel;
    label->setFont(Style::systemFont(fontSize));
    label->setTextColor(hex(colour));
    label->setTextAlignment(alignment);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

} // namespace

UIRecentlyTableViewCell::UIRecentlyTableViewCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    setup();
}

UIRecentlyTableViewCell::~UIRecentlyTableViewCell() = default;

UIGroupAvatarImageView* UIRecentlyTableViewCell::avatarImageView() const { return avatarImageView_.data(); }
UIAvatarImageView* UIRecentlyTableViewCell::noRemindWinImageView() const { return noRemindWinImageView_.data(); }
UILabel* UIRecentlyTableViewCell::senderLabel() const { return senderLabel_.data(); }
UILabel* UIRecentlyTableViewCell::contentLabel() const { return contentLabel_.data(); }
UILabel* UIRecentlyTableViewCell::timeLabel() const { return timeLabel_.data(); }
UIBadageView* UIRecentlyTableViewCell::badageView() const { return badageView_.data(); }

void UIRecentlyTableViewCell::setup()
{
    const double w = UIScreen::mainScreen().bounds().width();
    auto* content = makeLabel(12, "#cccccc", NSTextAlignment::Left);
    // The widths of the digest and name set here are provisional; layoutItems replaces them at the
    // first pass with a record.
    content->setFrame(QRectF(kTextLeft, 36, w - 190, 14));
    auto* sender = makeLabel(16, "#000000", NSTextAlignment::Left);
    sender->setFrame(QRectF(kTextLeft, 10, w - 200, 18));
    auto* time = makeLabel(12, "#cccccc", NSTextAlignment::Right);
    time->setFrame(QRectF(w - kTimeWidth - kMargin, kMargin, kTimeWidth, kTimeHeight));
    auto* avatar = new UIGroupAvatarImageView(QRectF(kMargin, kMargin, kAvatarSide, kAvatarSide));
    avatar->setContentMode(UIView::ContentMode::ScaleAspectFill);
    avatar->setClipsToBounds(true);
    // The mark's right edge is w - 22 + 12 = w - 10, the same right margin as the time above it.
    auto* mark = new UIAvatarImageView(QRectF(w - 22, 38, kMarkSide, kMarkSide));
    mark->setContentMode(UIView::ContentMode::ScaleAspectFit);
    mark->setImage(UIImage::imageNamed(QStringLiteral("icon_message_noremind")));
    // The badge spans 41 to 59 across and 1 to 19 down, so it overlaps the top right corner of the
    // picture, which spans 10 to 50 both ways.
    auto* badge = new UIBadageView(QRectF(41, 1, 18, 18));
    auto* line = new UIView(QRectF(0, 60, w, 0.5));
    line->setBackgroundColor(hex("#e5e5e5"));
    // Later views draw over earlier ones, so the badge has to come after the avatar.
    for (UIView* view : {static_cast<UIView*>(content), static_cast<UIView*>(sender), static_cast<UIView*>(time),
                         static_cast<UIView*>(avatar), static_cast<UIView*>(mark), static_cast<UIView*>(badge), line})
        contentView()->addSubview(view);
    // layoutItems uses most of these pointers without a null test, so setup must stay in the
    // constructor and the views must live as long as the cell.
    contentLabel_ = content;
    senderLabel_ = sender;
    timeLabel_ = time;
    avatarImageView_ = avatar;
    noRemindWinImageView_ = mark;
    badageView_ = badge;
    lineView_ = line;
}

void UIRecentlyTableViewCell::layoutSubviews()
{
    // The base class lays out first, so that the frames set in layoutItems have the last word.
    UITableViewCell::layoutSubviews();
    layoutItems();
}

QString UIRecentlyTableViewCell::digestOf(const QVariant& msg)
{
    if (msg.isNull() || !msg.isValid())
        return QString();
    const QString text = BaseModel::textValue(msg);
    // Four characters or fewer cannot be a file name with an extension: ".jpg" alone stays text,
    // while "a.jpg" goes on to the test below.
    if (text.size() <= kSuffixLength)
        return text;
    // The ending alone decides, and case counts: "a.jpg" reads as a picture, "a.JPG" is shown as
    // it is.
    const QString suffix = text.right(kSuffixLength);
    if (suffix == QLatin1String(".jpg") || suffix == QLatin1String(".png") || suffix == QLatin1String(".gif"))
        return QStringLiteral("[图片]");
    if (suffix == QLatin1String(".mp3") || suffix == QLatin1String(".amr"))
        return QStringLiteral("[语音]");
    return text;
}

void UIRecentlyTableViewCell::layoutItems()
{
    // Without a record the row keeps whatever it showed before.
    if (!model_)
        return;
    IMUnreadMessage& m = *model_;
    // A missing or null flag counts as not muted. The result steers both the mark here and the
    // badge style at the end.
    const bool muted = m.isNoRemindWin().isValid() && !m.isNoRemindWin().isNull()
                       && BaseModel::integerValue(m.isNoRemindWin()) != 0;
    noRemindWinImageView_->setHidden(!muted);

    const qint64 type = BaseModel::integerValue(m.obj_type());
    const UIImage placeholder = UIImage::imageNamed(QString::fromLatin1(UIAvatarImageView::kDefaultAvatarName));
    // A discussion's avatar value is passed on whole, as a set of pictures with a placeholder; for
    // other kinds it is read as the text of one address.
    if (type == kDiscussion)
        avatarImageView_->loadImageArray(m.avatar(), placeholder);
    else
        avatarImageView_->loadAvatarWithURL(BaseModel::textValue(m.avatar()));
    // A system message (a recall, a member joining) reads as its notice row
    // in the chat, in a conversation of any kind.
    m.parseMsg();

    // The empty name is stored in the record itself, not just shown.
    if (m.name().isNull() || !m.name().isValid())
        m.setName(QString());
    senderLabel_->setText(BaseModel::textValue(m.name()));

    const qint64 seconds = BaseModel::integerValue(m.sendtime());
    // sendtime is taken as seconds since the epoch; a value in milliseconds would land far in the
    // future.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds);
    const QDateTime current = now ? now() : QDateTime::currentDateTime();
    timeLabel_->setHidden(false);
    timeLabel_->setText(Utils::dateFromStringMessage(Utils::fixStringForDate(at), current));
    // Measured in the full width again: a reused row's label is only as wide
    // as its last, maybe shorter, time ("昨天"), and a longer one measured in
    // that width would shrink to an ellipsis.
    const double w = UIScreen::mainScreen().bounds().width();
    timeLabel_->setFrame(QRectF(w - kTimeWidth - kMargin, kMargin, kTimeWidth, kTimeHeight));
    timeLabel_->sizeToFit();
    QRectF timeFrame = timeLabel_->frame();
    // With w = 375 and a time 30 wide, the right edge goes to 365 and the left to 335. setTop
    // moves the top edge alone and so alters the height, which is why the final frame takes its
    // size from the label.
    timeFrame.moveRight(w - kMargin);
    timeFrame.setTop(kMargin);
    timeLabel_->setFrame(QRectF(timeFrame.topLeft(), timeLabel_->frame().size()));

    QRectF senderFrame = senderLabel_->frame();
    // Continuing that example, the name gets 335 - 60 - 10 = 265, so a shorter time leaves it more
    // room.
    senderFrame.setWidth(timeLabel_->frame().left() - senderFrame.left() - kMargin);
    senderLabel_->setFrame(senderFrame);
    QRectF contentFrame = contentLabel_->frame();
    // The digest gets 353 - 60 - 10 = 283 at w = 375. The mark's place stays reserved even when it
    // is hidden.
    contentFrame.setWidth(noRemindWinImageView_->frame().left() - contentFrame.left() - kMargin);
    contentLabel_->setFrame(contentFrame);

    const QString digest = digestOf(m.msg());
    // The digest differs from the message when a file name was replaced by a label, so such
    // messages get no mention prefix; neither do texts of four characters or fewer.
    const bool plainText = digest == BaseModel::textValue(m.msg()) && digest.size() > kSuffixLength;
    if (plainText && type == kTeamGroup && BaseModel::integerValue(m.atFlag()) > 0) {
        NSMutableAttributedString text(QString::fromUtf8(kAtPrefix) + digest);
        text.addAttribute(QString::fromLatin1(kFontAttributeName), contentLabel_->font(), NSRange{0, text.length()});
        // Counted in QString units, 7 for this prefix, to match the attributed text; its UTF-8
        // bytes would number 13 and colour part of the message too.
        const int prefix = static_cast<int>(QString::fromUtf8(kAtPrefix).size());
        text.setAttributes({{QString::fromLatin1(kForegroundColorAttributeName), QColor(0, 125, 255)}},
                           NSRange{0, prefix});
        contentLabel_->setAttributedText(text);
    } else {
        contentLabel_->setText(digest);
    }

    // A muted conversation is given the dot style in place of the number.
    badageView_->setBadage(QString::number(BoundedCount::read(m.aNewMsgCount())),
                           muted ? UIBadageView::kDot : UIBadageView::kNumber);
    avatarImageView_->setCornerRadius(0);
    avatarImageView_->setClipsToBounds(true);
}
