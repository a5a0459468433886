/*
 * Builds the frame shared by the message rows and places it anew for the record at hand. Views are
 * created once through prepare, with frames that are only a starting point; a layout pass then
 * takes positions from timeBottom and the record's content size. The side classes work from the
 * screen edge inwards, avatar, tail, bubble, and then inset the content view. Since cells are
 * reused, a layout pass must set whatever may differ between two records.
 */
#include "im/chat/UIMessageTableViewCellBase.h"

#include "foundation/DebugLog.h"
#include "im/store/IMMessageModel.h"
#include "toolkit/base/Utils.h"
#include "toolkit/look/UIColorExtension.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/views/UINameLabel.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

#include <optional>

namespace {

constexpr double kTimeWidth = 115;
constexpr double kTimeHeight = 15;
constexpr double kGap = 10;
constexpr double kAvatarSide = 40;
constexpr double kTailWidth = 10;
constexpr double kTailOverlap = 5;
constexpr double kNameLine = 25;
// As long as kThumbSuffix itself, so a value that already ends in the suffix is never turned away
// as too short.
constexpr qsizetype kThumbMinimum = 12;
const QString kThumbSuffix = QStringLiteral(".thumb.jpg?0");

QColor hex(const char* text)
{
    return UIColorExtension::colorWithHexString(QString::fromLatin1(text)).value_or(QColor());
}

} // namespace

// No views are built here: a virtual call in a constructor would not reach the subclass's setup,
// so building waits for prepare.
UIMessageTableViewCellBase::UIMessageTableViewCellBase(CellStyle style, const QString& reuseIdentifier,
                                                       QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    contentView()->setBackgroundColor(Qt::transparent);
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
}

UIMessageTableViewCellBase::~UIMessageTableViewCellBase() = default;

// The raw pointer cannot tell when its object dies, but the QPointer to the owner clears itself
// then. A delegate set with a null owner therefore reads as none from the start.
UIMessageTableViewCellBaseDelegate* UIMessageTableViewCellBase::delegate() const
{
    return delegateOwner_ ? delegate_ : nullptr;
}

void UIMessageTableViewCellBase::setDelegate(UIMessageTableViewCellBaseDelegate* delegate, QObject* owner)
{
    delegate_ = delegate;
    delegateOwner_ = owner;
}

QString UIMessageTableViewCellBase::processAvatar(const QVariant& avatar)
{
    const bool isText = avatar.metaType().id() == QMetaType::QString;
    const QString text = isText ? avatar.toString() : QString();
    if (!isText || text.size() < kThumbMinimum) {
        // Every row of a person without a picture carries the same value and
        // rows are filled again at each reuse: the value is told once, until
        // another one comes.
        static std::optional<QString> lastTold;
        QString value = avatar.toString();
        // The optional starts empty, so the first value is logged even when it is blank. Just the
        // latest value is kept: A, A, B, A gives three lines.
        if (lastTold != value) {
            ZQLog(QStringLiteral("processAvatar:%1").arg(value));
            lastTold = std::move(value);
        }
        return {};
    }
    return text.endsWith(kThumbSuffix) ? text : text + kThumbSuffix;
}

QString UIMessageTableViewCellBase::timeText(const QDateTime& sent)
{
    return Utils::dateFromStringMessageDialog(Utils::fixStringForDate(sent));
}

void UIMessageTableViewCellBase::prepare()
{
    if (constructed_)
        return;
    // The flag goes up before setup runs, so a layout pass triggered while the views are being
    // built cannot build them a second time.
    constructed_ = true;
    setup();
}

void UIMessageTableViewCellBase::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    // layoutItems uses the views without null checks, so they must exist by now. A cell with no
    // record yet stops after this step.
    prepare();
    if (model_)
        layoutItems();
}

void UIMessageTableViewCellBase::addTimePill()
{
    const double w = UIScreen::mainScreen().bounds().width();
    timeLabel = new UILabel;
    timeLabel->setFrame(QRectF((w - kTimeWidth) / 2, 0, kTimeWidth, kTimeHeight));
    timeLabel->setFont(Style::systemFont(10));
    timeLabel->setTextColor(Qt::white);
    timeLabel->setTextAlignment(NSTextAlignment::Center);
    timeLabel->setBackgroundColor(hex("#cccccc"));
    timeLabel->setCornerRadius(kTimeHeight / 2);
    timeLabel->setClipsToBounds(true);
    contentView()->addSubview(timeLabel);
}

bool UIMessageTableViewCellBase::setup()
{
    addTimePill();
    const double top = timeLabel->frame().bottom() + kGap;
    avatarImageView = new UIAvatarImageView(QRectF(kGap, top, kAvatarSide, kAvatarSide));
    avatarImageView->nomarlSetting(0);
    arrowImageView = new UIImageView;
    arrowImageView->setFrame(QRectF(avatarImageView->frame().right() + kGap, top, kTailWidth, kAvatarSide));
    arrowImageView->setContentMode(UIView::ContentMode::Left);
    arrowImageView->setClipsToBounds(false);
    bgView = new UIView;
    bgView->setFrame(QRectF(arrowImageView->frame().right() + kGap, top, 60, kAvatarSide));
    bgView->setCornerRadius(4);
    bgView->setBorderWidth(0);
    bgView->setBackgroundColor(Qt::white);
    contentView()->addSubview(avatarImageView);
    contentView()->addSubview(arrowImageView);
    contentView()->addSubview(bgView);
    return true;
}

bool UIMessageTableViewCellBase::layoutItems()
{
    avatarImageView->loadAvatarWithURL(processAvatar(model_->avatar()));
    avatarImageView->enableClickToProfile(QVariantMap{{QStringLiteral("memberId"), model_->uid()}});
    if (!model_->hideTime())
        timeLabel->setText(timeText(model_->sendtimeDt()));
    // Alpha is written in both cases because a reused cell may come from a row with the opposite
    // setting; a hidden pill keeps its old text unseen.
    timeLabel->setAlpha(model_->hideTime() ? 0 : 1);
    return true;
}

// Gives 0 for a hidden time and 15 otherwise, also without a record. Callers add the 10-point gap,
// so a bubble starts at 10 or 25, in groups at 35 or 50.
double UIMessageTableViewCellBase::timeBottom() const
{
    return model_ && model_->hideTime() ? 0 : kTimeHeight;
}

namespace {

// What every side does after placing the bubble: the content 10 points inside it.
void placeMessageView(UIMessageTableViewCellBase* cell)
{
    if (!cell->messageView)
        return;
    // The content is a child of the bubble, so its origin is relative to it: a bubble of 200 by 60
    // gives a content frame of 10, 10, 180, 40. File and position rows use the whole bubble
    // instead.
    const QRectF bubble = cell->bgView->frame();
    cell->messageView->setFrame(QRectF(kGap, kGap, bubble.width() - 2 * kGap, bubble.height() - 2 * kGap));
    cell->messageView->setCornerRadius(cell->bgView->cornerRadius());
    cell->messageView->setClipsToBounds(true);
}

void sizeTime(UIMessageTableViewCellBase* cell, double height)
{
    QRectF frame = cell->timeLabel->frame();
    frame.setHeight(height);
    cell->timeLabel->setFrame(frame);
}

void paintSide(UIMessageTableViewCellBase* cell, const QColor& bubble, const char* tail)
{
    cell->bgView->setBackgroundColor(bubble);
    cell->bgView->setBorderColor(bubble);
    cell->arrowImageView->setImage(UIImage::imageNamed(QString::fromLatin1(tail)));
}

} // namespace

bool UIMessageTableViewCellLeft::setup()
{
    UIMessageTableViewCellBase::setup();
    paintSide(this, hex("#1cbf9b"), "chatin_pic");
    return true;
}

bool UIMessageTableViewCellLeft::layoutItems()
{
    UIMessageTableViewCellBase::layoutItems();
    const double t = timeBottom();
    sizeTime(this, t);
    avatarImageView->setFrame(QRectF(kGap, t + kGap, kAvatarSide, kAvatarSide));
    arrowImageView->setFrame(QRectF(avatarImageView->frame().right() + kGap, t + kGap, kTailWidth, kAvatarSide));
    // The avatar spans x 10 to 50 and the tail 60 to 70; the bubble starts at 65, over the tail's
    // last 5 points, which leaves no gap between them.
    bgView->setFrame(QRectF(QPointF(arrowImageView->frame().right() - kTailOverlap, t + kGap), model()->contentSize()));
    placeMessageView(this);
    return true;
}

bool UIMessageTableViewCellGroupLeft::setup()
{
    UIMessageTableViewCellLeft::setup();
    userNameLabel = new UINameLabel(QRectF(65, 15, frame().width() - 130, 20));
    userNameLabel->setFont(Style::systemFont(14));
    userNameLabel->setTextColor(QColor(100, 100, 100));
    userNameLabel->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(userNameLabel);
    return true;
}

bool UIMessageTableViewCellGroupLeft::layoutItems()
{
    UIMessageTableViewCellLeft::layoutItems();
    const double t = timeBottom();
    QRectF name = userNameLabel->frame();
    name.moveTop(t + kGap);
    userNameLabel->setFrame(name);
    userNameLabel->setText(BaseModel::textValue(model()->mh()));
    // The Left pass has put tail and bubble level with the avatar. They move down 25 points to
    // make room for the name: with the time shown it runs from 25 to 45 and the bubble starts at
    // 50.
    arrowImageView->setFrame(QRectF(avatarImageView->frame().right() + kGap, t + kGap + kNameLine, kTailWidth,
                                    kAvatarSide));
    bgView->setFrame(QRectF(QPointF(arrowImageView->frame().right() - kTailOverlap, t + kGap + kNameLine),
                            model()->contentSize()));
    placeMessageView(this);
    return true;
}

bool UIMessageTableViewCellRight::setup()
{
    UIMessageTableViewCellBase::setup();
    paintSide(this, Qt::white, "chatout_pic");
    return true;
}

bool UIMessageTableViewCellRight::layoutItems()
{
    UIMessageTableViewCellBase::layoutItems();
    const double t = timeBottom();
    sizeTime(this, t);
    // Taken from the current width, so the row follows a resize. At a width of 375 the avatar
    // starts at 325, the tail at 305 and the bubble ends at 310; one 200 wide starts at 110.
    const double right = contentView()->bounds().width() - kGap;
    avatarImageView->setFrame(QRectF(right - kAvatarSide, t + kGap, kAvatarSide, kAvatarSide));
    arrowImageView->setFrame(
        QRectF(avatarImageView->frame().left() - kGap - kTailWidth, t + kGap, kTailWidth, kAvatarSide));
    const QSizeF size = model()->contentSize();
    bgView->setFrame(QRectF(arrowImageView->frame().left() + kTailOverlap - size.width(), t + kGap, size.width(),
                            size.height()));
    placeMessageView(this);
    return true;
}
