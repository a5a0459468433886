/*
 * Draws one person as a table row with avatar, name, a grey second line and a check mark. The
 * constructor builds the subviews once, `handleData` fills them for a person, and `layoutSubviews`
 * places them from the content view's current size. `handleData` leaves the check mark alone, so
 * whoever fills the row must also set the button's selected state.
 */
#include "deals/ZQJoinPersonListTableViewCell.h"

#include "records/ZQBaseModel.h"
#include "toolkit/views/UIImageViewLoading.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QUrl>

namespace {

// Constructing this namespace-scope object registers the factory, so no code has to call it;
// `load()` then gets its cells through the registry.
const ResourceRegistry::ViewRegistration kJoinCellRegistration(
    QString::fromLatin1(ZQJoinPersonListTableViewCell::kResourceName),
    [](QObject*) -> UIView* { return new ZQJoinPersonListTableViewCell; });

constexpr double kLeft = 15;
// 15 of margin, the 40 wide avatar and a gap of 10.
constexpr double kTextLeft = 65;
constexpr double kCheckSize = 22;
constexpr double kRight = 15;

} // namespace

ZQJoinPersonListTableViewCell::ZQJoinPersonListTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kResourceName), parent)
{
    auto* pressed = new UIView;
    pressed->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f7f7f7")));
    setSelectedBackgroundView(pressed);
    photoImg_ = new UIImageView(UIImage::imageNamed(QStringLiteral("bg_img_44")));
    contentView()->addSubview(photoImg_);
    nameLable_ = new UILabel;
    nameLable_->setFont(Style::systemFont(15));
    nameLable_->setTextColor(Style::colorFromHex(QStringLiteral("#231815")));
    contentView()->addSubview(nameLable_);
    contentLable_ = new UILabel;
    contentLable_->setFont(Style::systemFont(12));
    contentLable_->setTextColor(Style::colorFromHex(QStringLiteral("#999999")));
    contentView()->addSubview(contentLable_);
    selectedButton_ = new UIButton;
    selectedButton_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_5_n")), UIControl::StateNormal);
    selectedButton_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_5_h")), UIControl::StateSelected);
    // The button is a picture only: with touches off, a tap on the mark counts as a tap on the
    // row.
    selectedButton_->setUserInteractionEnabled(false);
    contentView()->addSubview(selectedButton_);
}

ZQJoinPersonListTableViewCell::~ZQJoinPersonListTableViewCell() = default;

ZQJoinPersonListTableViewCell* ZQJoinPersonListTableViewCell::load()
{
    return ResourceRegistry::shared().makeView<ZQJoinPersonListTableViewCell>();
}

void ZQJoinPersonListTableViewCell::handleData(const std::shared_ptr<ZQPersonModel>& person, const QString& shownName)
{
    // Shown while the avatar loads, and also for a null person or an empty address.
    const UIImage placeholder = UIImage::imageNamed(QStringLiteral("bg_img_44"));
    if (person && !person->Avatar().isEmpty())
        UIImageViewLoading::loadImageWithURL(photoImg_, QUrl(person->Avatar()), placeholder);
    else
        photoImg_->setImage(placeholder);
    // Half of the 40 point side, 20, turns the square into a circle; the clipping makes the
    // picture follow it.
    photoImg_->setCornerRadius(kAvatarSize / 2);
    photoImg_->setClipsToBounds(true);
    nameLable_->setText(shownName);
    // Both values go into one `arg` call, so a "%1" or "%2" inside the department is not replaced
    // in turn.
    contentLable_->setText(person ? QStringLiteral("%1|%2").arg(person->Dept(), person->Title()) : QString());
}

void ZQJoinPersonListTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    photoImg_->setFrame(QRectF(kLeft, (b.height() - kAvatarSize) / 2, kAvatarSize, kAvatarSize));
    selectedButton_->setFrame(QRectF(b.width() - kRight - kCheckSize, (b.height() - kCheckSize) / 2, kCheckSize, kCheckSize));
    // At a width of 320 the check starts at 283 and the text is 210 wide, ending at 275, 8 short
    // of it.
    const double width = b.width() - kTextLeft - kRight - kCheckSize - 8;
    nameLable_->setFrame(QRectF(kTextLeft, 10, width, 22));
    contentLable_->setFrame(QRectF(kTextLeft, 32, width, 18));
}
