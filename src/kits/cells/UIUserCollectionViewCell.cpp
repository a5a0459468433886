/*
 * Draws one tile of a user grid: a member with avatar, name and unread mark, or an add or remove
 * tile. updateData only stores the member and asks for layout; layoutSubviews then draws
 * everything from data, cellType and showRemove, undoing what an earlier use of the cell left
 * behind. The registered factory calls awakeFromNib after construction, and a cell made in another
 * way needs that call too, since it attaches ifReadImageView.
 */
#include "kits/cells/UIUserCollectionViewCell.h"

#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/views/UINameLabel.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(UIUserCollectionViewCell::kResourceName),
                                                       [](QObject*) {
                                                           auto* cell = new UIUserCollectionViewCell;
                                                           cell->awakeFromNib();
                                                           return cell;
                                                       });

constexpr double kAvatar = 40;
const QRectF kNameFrame(0, 44, UIUserCollectionViewCell::kWidth, 16);

} // namespace

UIUserCollectionViewCell::UIUserCollectionViewCell(QWidget* parent)
    : UICollectionViewCell(QRectF(0, 0, kWidth, kHeight), parent)
{
    // The resource's subviews: avatar (tag 1), name (tag 2), remove mark (tag 3).
    avatarImageView = new UIAvatarImageView;
    avatarImageView->setFrame(QRectF((kWidth - kAvatar) / 2, 0, kAvatar, kAvatar));
    avatarImageView->setTag(1);
    contentView()->addSubview(avatarImageView);
    nameLabel = new UINameLabel;
    nameLabel->setFrame(kNameFrame);
    nameLabel->setTag(2);
    nameLabel->setFont(Style::systemFont(12));
    contentView()->addSubview(nameLabel);
    removeButton = new UIButton;
    removeButton->setFrame(QRectF(kWidth - 16, 0, 16, 16));
    removeButton->setTag(3);
    removeButton->setImage(UIImage::imageNamed(QStringLiteral("icon_成员移除")), UIControl::StateNormal);
    contentView()->addSubview(removeButton);
    // Left without a superview here; awakeFromNib adds it after the other subviews.
    ifReadImageView = new UIImageView;
}

UIUserCollectionViewCell::~UIUserCollectionViewCell() = default;

void UIUserCollectionViewCell::awakeFromNib()
{
    avatarImageView->nomarlSetting(0);
    nameLabel->setTextAlignment(NSTextAlignment::Center);
    removeButton->setHidden(!showRemove);
    removeButton->setUserInteractionEnabled(false);
    contentView()->addSubview(ifReadImageView);
}

// Layout passes repeat, so the avatar's tap is set up again only when its parameters change.
void UIUserCollectionViewCell::setProfileTap(const std::optional<QVariantMap>& params)
{
    // The flag tells "never set" from "set to no parameters": without it, a first call whose
    // params equal the field's starting value would be skipped and never reach the avatar.
    if (profileTapSet_ && params == profileTap_)
        return;
    profileTapSet_ = true;
    profileTap_ = params;
    avatarImageView->enableClickToProfile(params);
}

void UIUserCollectionViewCell::updateData(const std::optional<QVariantMap>& value)
{
    // Nothing is drawn yet. Values of cellType and showRemove set before the layout pass are the
    // ones that count.
    data = value;
    setNeedsLayout();
}

void UIUserCollectionViewCell::layoutSubviews()
{
    UICollectionViewCell::layoutSubviews();
    // Shared by the two paths without a member. It clears the unread mark, the name's shift and
    // the profile tap, which a member shown earlier in this cell may have left.
    const auto drawTile = [this] {
        const bool add = cellType == Add;
        avatarImageView->setImage(UIImage::imageNamed(add ? QStringLiteral("icon_添加") : QStringLiteral("icon_移除")));
        nameLabel->setText(add ? QStringLiteral("添加") : QStringLiteral("移除"));
        nameLabel->setTextAlignment(NSTextAlignment::Center);
        nameLabel->setFrame(kNameFrame);
        ifReadImageView->setImage(UIImage());
        ifReadImageView->setFrame(QRectF());
        setProfileTap(std::nullopt);
    };
    // Without data the remove mark is hidden whatever showRemove says.
    if (!data) {
        removeButton->setHidden(true);
        drawTile();
        return;
    }
    removeButton->setHidden(!showRemove);
    if (cellType != Member) {
        drawTile();
        return;
    }
    const QVariantMap& member = *data;
    avatarImageView->loadAvatarWithURL(member.value(QStringLiteral("avatar")).toString());
    // While members can be removed, the avatar must not lead to a profile. Otherwise "muid" wins
    // over "uid" when the map has both, and the two go out under different keys.
    if (showRemove)
        setProfileTap(std::nullopt);
    else if (member.contains(QStringLiteral("muid")))
        setProfileTap(QVariantMap{{QStringLiteral("memberId"), member.value(QStringLiteral("muid"))}});
    else
        setProfileTap(QVariantMap{{QStringLiteral("model"), member.value(QStringLiteral("uid"))}});
    nameLabel->setText(member.value(QStringLiteral("name")).toString());
    // Starts from the current frame and changes only x, so y, width and height stay as they were
    // set.
    QRectF name = nameLabel->frame();
    // Comparing as text lets a number 0 and a string "0" both count as unread; a missing key gives
    // an empty string and counts as read.
    if (member.value(QStringLiteral("has_read")).toString() == QLatin1String("0")) {
        ifReadImageView->setImage(UIImage::imageNamed(QStringLiteral("角标")));
        ifReadImageView->setFrame(QRectF(0, 48, 10, 10));
        nameLabel->setTextAlignment(NSTextAlignment::Left);
        // Makes room for the mark, which covers x 0 to 10.
        name.moveLeft(10);
    } else {
        // A reused cell may have shown an unread member, so the mark, the alignment and the shift
        // are all put back.
        ifReadImageView->setImage(UIImage());
        ifReadImageView->setFrame(QRectF());
        nameLabel->setTextAlignment(NSTextAlignment::Center);
        name.moveLeft(0);
    }
    nameLabel->setFrame(name);
}
