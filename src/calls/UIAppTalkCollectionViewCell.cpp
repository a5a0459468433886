/*
 * Draws one tile of the call screen, either a participant or a button of the action bar. Both
 * update methods start with clear(), which drops the former picture and hides the two state lines,
 * and then show only what the new content needs. updateDataTalkModel picks the picture or state
 * text from the model's type, and updateDataDic picks a button or a blank place from a negative
 * number. The labels are added after the picture, so the state text lies over the circle.
 */
#include "calls/UIAppTalkCollectionViewCell.h"

#include "im/store/TalkModel.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UILabel.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(UIAppTalkCollectionViewCell::kResourceName),
                                                       [](QObject*) {
                                                           auto* cell = new UIAppTalkCollectionViewCell;
                                                           // The constructor does not call this itself. A tile
                                                           // made without the factory keeps the waiting line
                                                           // visible until awakeFromNib or an update hides it.
                                                           cell->awakeFromNib();
                                                           return cell;
                                                       });

constexpr double kCircle = 60;
const QColor kBorder(0x1c, 0xbf, 0x9b);
const QColor kButtonBorder(230, 230, 230);
const QColor kNearBlack(0, 0, 0); // 0.5 of 255 on each channel rounds to 0

// A state held as text; missing or non-numeric counts as being dialled.
int stateOf(const std::shared_ptr<TalkModel>& model)
{
    bool ok = false;
    // Surrounding spaces are dropped first, so " 2 " counts as 2.
    const int state = BaseModel::textValue(model->type()).trimmed().toInt(&ok);
    return ok ? state : 0;
}

} // namespace

UIAppTalkCollectionViewCell::UIAppTalkCollectionViewCell(QWidget* parent)
    : UICollectionViewCell(QRectF(0, 0, kWidth, kHeight), parent)
{
    avatar = new UIAvatarImageView;
    avatar->setFrame(QRectF((kWidth - kCircle) / 2, 0, kCircle, kCircle));
    contentView()->addSubview(avatar);
    text = new UILabel(QRectF(0, 0, kWidth, kCircle));
    text->setFont(Style::systemFont(13));
    text->setTextAlignment(NSTextAlignment::Center);
    text->setTextColor(Qt::white);
    contentView()->addSubview(text);
    // Starts at 30 + 8 = 38, below the middle of the circle, so that it sits under the state text,
    // whose label is centred on the whole circle. The title starts at 68 and ends at 88, within
    // kHeight.
    subText = new UILabel(QRectF(0, kCircle / 2 + 8, kWidth, 14));
    subText->setFont(Style::systemFont(10));
    subText->setTextAlignment(NSTextAlignment::Center);
    subText->setTextColor(QColor(255, 255, 255, 160));
    subText->setText(QStringLiteral("请稍候"));
    contentView()->addSubview(subText);
    // A tile draws nothing outside itself: a longer name gets a smaller font (fitTitle).
    title = new UILabel(QRectF(0, kCircle + 8, kWidth, 20));
    title->setFont(Style::systemFont(13));
    title->setTextAlignment(NSTextAlignment::Center);
    contentView()->addSubview(title);
}

UIAppTalkCollectionViewCell::~UIAppTalkCollectionViewCell() = default;

void UIAppTalkCollectionViewCell::fitTitle()
{
    constexpr double kLargest = 13;
    constexpr double kSmallest = 9;
    double size = kLargest;
    // Each fit starts again from 13, so a reused tile that had a long name returns to the large
    // font for a short one.
    title->setFont(Style::systemFont(size));
    // Measured in a box 1000 wide, so the result is the text's own width and not the tile's. A
    // name 70 wide at 13 and 59 wide at 11 stops at 11; at 9 the loop ends even if the name is
    // still wider than 60.
    while (size > kSmallest && title->sizeThatFits(QSizeF(1000, 20)).width() > kWidth) {
        size -= 1;
        title->setFont(Style::systemFont(size));
    }
}

void UIAppTalkCollectionViewCell::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    text->setHidden(false);
    subText->setHidden(true);
    title->setTextColor(QColor(255, 255, 255));
    // Half the height as radius, 30 for a picture of 60, makes the square a circle.
    avatar->enableCorner(avatar->frame().height() / 2, 1, kBorder);
}

// Leaves the title, the tile's alpha and the picture's hidden flag as they are; the callers set
// those where they need them.
void UIAppTalkCollectionViewCell::clear()
{
    // A reused tile may still be loading its former party's picture.
    UIImageViewWebCache::cancelCurrentImageLoad(avatar);
    avatar->setImage(UIImage());
    avatar->setBackgroundColor(Qt::transparent);
    subText->setHidden(true);
    text->setHidden(true);
}

void UIAppTalkCollectionViewCell::updateDataTalkModel(const std::shared_ptr<TalkModel>& model)
{
    clear();
    const double radius = avatar->frame().height() / 2;
    // No model means the tile for adding a person: its own icon, no border and no state text.
    if (!model) {
        title->setText(QStringLiteral("添加人员"));
        avatar->setImage(UIImage::imageNamed(QStringLiteral("btn_img_124_n")));
        avatar->enableCorner(radius, 0, kBorder);
        return;
    }
    avatar->enableCorner(radius, 1, kBorder);
    const QString name = model->getUname();
    title->setText(name.isEmpty() ? QStringLiteral("...") : name);
    fitTitle();
    // clear() has hidden both state lines, so each case shows only its own. State 1 shows none and
    // leaves the picture uncovered; a number outside 0 to 3 leaves the name under an empty circle.
    switch (stateOf(model)) {
    case 0:
        text->setText(QStringLiteral("拨通中"));
        text->setHidden(false);
        subText->setHidden(false);
        break;
    case 1: {
        // A colleague picked from the directory is dialled by number ("phone")
        // yet carries her picture: whoever has one shows it. A number alone
        // (a phone-book entry keeps a letter in "image", no picture) shows
        // the default one.
        const QString picture = BaseModel::textValue(model->avatar());
        if (picture.isEmpty() &&
            BaseModel::textValue(model->linker_type()) == QLatin1String("phone"))
            avatar->setImage(UIImage::imageNamed(QStringLiteral("avatar_default")));
        else
            avatar->loadAvatarWithURL(picture);
        break;
    }
    case 2:
        text->setText(QStringLiteral("已挂断"));
        text->setHidden(false);
        break;
    case 3:
        text->setText(QStringLiteral("失败"));
        text->setHidden(false);
        break;
    default:
        break;
    }
}

void UIAppTalkCollectionViewCell::updateDataDic(const QVariantMap& /*dic*/, int type)
{
    clear();
    // Zero and above leave the tile cleared, with the title it had before.
    if (type >= 0)
        return;
    // Centre mode draws the button icons at their own size instead of stretching them over the
    // circle.
    avatar->setContentMode(UIView::ContentMode::Center);
    title->setTextColor(kNearBlack);
    const double radius = avatar->frame().height() / 2;
    switch (type) {
    case kLeftBlank:
    case kRightBlank:
        avatar->setHidden(true);
        if (type == kRightBlank)
            avatar->enableCorner(radius, 1, kButtonBorder);
        title->setText(QString());
        // The tile turns invisible but is not removed, so it still takes up its place in the bar.
        // The button cases below have to undo both this and the hidden picture.
        setAlpha(0);
        break;
    case kEnd:
        // A reused tile that last showed a blank place shows again.
        avatar->setHidden(false);
        setAlpha(1);
        avatar->enableCorner(radius, 0, kButtonBorder);
        avatar->setBackgroundColor(QColor(0xff, 0x3a, 0x31));
        avatar->setImage(UIImage::imageNamed(QStringLiteral("icon_talk_hung_up")));
        title->setText(QStringLiteral("结束会议"));
        // Replaces the near-black set before the switch; the ended button keeps the dark title.
        title->setTextColor(Qt::white);
        break;
    case kEnded:
        avatar->setHidden(false);
        setAlpha(1);
        avatar->enableCorner(radius, 1, kButtonBorder);
        avatar->setBackgroundColor(QColor(0x00, 0xc8, 0x50));
        avatar->setImage(UIImage::imageNamed(QStringLiteral("icon_talk_disconnect")));
        title->setText(QStringLiteral("已经结束"));
        title->setTextColor(kNearBlack);
        break;
    default:
        break;
    }
}
