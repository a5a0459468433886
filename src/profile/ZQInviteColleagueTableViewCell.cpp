/*
 * Registers two views by name during static initialisation: the row for one way to invite, and a
 * grey header whose label the screen fills in. The row's constructor only lays out fixed frames,
 * fonts and colours. Picture and texts stay empty until the caller sets them through the
 * accessors. Both views can be made by name alone, so the names must match those the callers ask
 * the registry for.
 */
#include "profile/ZQInviteColleagueTableViewCell.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(
    QString::fromLatin1(ZQInviteColleagueTableViewCell::kResourceName),
    [](QObject*) -> UIView* { return new ZQInviteColleagueTableViewCell; });

// The header naming the current company; its label carries tag 100.
UIView* makeSectionView(QObject*)
{
    auto* header = new UIView(QRectF(0, 0, 320, 60));
    header->setBackgroundColor(QColor(247, 247, 247));
    auto* label = new UILabel(QRectF(15, 0, 290, 60));
    label->setTag(100);
    label->setFont(Style::systemFont(14));
    label->setTextColor(QColor(102, 102, 102));
    // Starts at 290 in a 320 wide header, a margin of 15 on each side, and stretches as the header
    // widens.
    label->setAutoresizingMask(UIView::FlexibleWidth);
    header->addSubview(label);
    return header;
}

const ResourceRegistry::ViewRegistration kSectionRegistration(QStringLiteral("ZQInviteColleagueSectionView"),
                                                              makeSectionView);

constexpr double kHeight = 60;
constexpr double kImageLeft = 15;
constexpr double kImageSide = 36;
constexpr double kTextLeft = 64;

} // namespace

ZQInviteColleagueTableViewCell::ZQInviteColleagueTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString(), parent)
{
    setBackgroundColor(Style::whiteColor());
    // Centred in the row: (60 - 36) / 2 = 12 above and below. The picture ends at 15 + 36 = 51,
    // which leaves 13 before the text at 64.
    auto* picture = new UIImageView(QRectF(kImageLeft, (kHeight - kImageSide) / 2, kImageSide, kImageSide));
    contentView()->addSubview(picture);
    img_ = picture;
    auto* title = new UILabel(QRectF(kTextLeft, 10, 230, 21));
    title->setFont(Style::systemFont(16));
    title->setTextColor(Style::titleColor());
    contentView()->addSubview(title);
    titleLable_ = title;
    // The title ends at 10 + 21 = 31, so this line starts 2 below it and ends at 50, leaving the
    // same 10 below as above the title.
    auto* content = new UILabel(QRectF(kTextLeft, 33, 230, 17));
    content->setFont(Style::systemFont(13));
    content->setTextColor(QColor(153, 153, 153));
    contentView()->addSubview(content);
    contentLable_ = content;
    auto* selected = new UIView;
    selected->setBackgroundColor(QColor(248, 248, 248));
    setSelectedBackgroundView(selected);
}

ZQInviteColleagueTableViewCell::~ZQInviteColleagueTableViewCell() = default;
