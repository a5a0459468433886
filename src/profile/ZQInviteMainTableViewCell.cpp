/*
 * Lays out a 60 high row with a picture and one line of text, and registers it by name during
 * static initialisation. The constructor fixes only frames and colours; the screen that makes the
 * row sets image and text through the accessors.
 */
#include "profile/ZQInviteMainTableViewCell.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQInviteMainTableViewCell::kResourceName),
                                                       [](QObject*) -> UIView* { return new ZQInviteMainTableViewCell; });

constexpr double kImageLeft = 15;
constexpr double kImageSide = 32;
constexpr double kTextLeft = 62;
constexpr double kFontSize = 16;

} // namespace

ZQInviteMainTableViewCell::ZQInviteMainTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString(), parent)
{
    setBackgroundColor(Style::whiteColor());
    // Centred at (60 - 32) / 2 = 14 from the top. The picture ends at 15 + 32 = 47, leaving 15
    // before the text.
    auto* picture = new UIImageView(QRectF(kImageLeft, (kHeight - kImageSide) / 2, kImageSide, kImageSide));
    contentView()->addSubview(picture);
    img_ = picture;
    // The label takes the full row height, so its frame needs no vertical offset.
    auto* label = new UILabel(QRectF(kTextLeft, 0, 240, kHeight));
    label->setFont(Style::systemFont(kFontSize));
    label->setTextColor(Style::titleColor());
    contentView()->addSubview(label);
    contentLable_ = label;
    auto* selected = new UIView;
    selected->setBackgroundColor(QColor(248, 248, 248));
    setSelectedBackgroundView(selected);
}

ZQInviteMainTableViewCell::~ZQInviteMainTableViewCell() = default;
