/*
 * Shows one phone contact with its invitation button and sends the invitation for a contact
 * record. handleData() turns a record into texts and button look, while layoutSubviews() places
 * the views for the current size. canInvite() and invite() are static and work on the record
 * alone, whose `state` and `inviting` carry the progress, so a reply needs no living cell. The
 * cell does not redraw itself after a reply; the caller's `succeeded` block has to reload the row.
 */
#include "profile/ZQInviteAddressBookTableViewCell.h"

#include "profile/ZQInviteRequest.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"

#include <QPointer>

namespace {

// Lets fromResource() get the cell by name; the owner argument is not used.
const ResourceRegistry::ViewRegistration kRegistration(
    QString::fromLatin1(ZQInviteAddressBookTableViewCell::kResourceName),
    [](QObject*) -> UIView* { return new ZQInviteAddressBookTableViewCell; });

const QColor kTheme(28, 191, 155);
constexpr double kBadgeLeft = 15;
constexpr double kBadgeSide = 34;
constexpr double kTextLeft = 62;
constexpr double kButtonWidth = 62;
constexpr double kButtonHeight = 28;
constexpr double kRightMargin = 15;

} // namespace

ZQInviteAddressBookTableViewCell::ZQInviteAddressBookTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString(), parent)
{
    setBackgroundColor(Style::whiteColor());
    setSelectionStyle(SelectionStyle::None);
    auto* badge = new UILabel(QRectF(kBadgeLeft, 8, kBadgeSide, kBadgeSide));
    badge->setTextAlignment(NSTextAlignment::Center);
    badge->setFont(Style::systemFont(16));
    badge->setTextColor(kTheme);
    badge->setCornerRadius(kBadgeSide / 2);
    badge->setClipsToBounds(true);
    badge->setBorderWidth(1);
    badge->setBorderColor(kTheme);
    contentView()->addSubview(badge);
    firstNameLable_ = badge;
    auto* name = new UILabel(QRectF(kTextLeft, 7, 160, 20));
    name->setFont(Style::systemFont(15));
    name->setTextColor(Style::titleColor());
    contentView()->addSubview(name);
    fullNameLable_ = name;
    auto* number = new UILabel(QRectF(kTextLeft, 27, 160, 16));
    number->setFont(Style::systemFont(12));
    number->setTextColor(QColor(153, 153, 153));
    contentView()->addSubview(number);
    cellNumberLable_ = number;
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    // The position is provisional; layoutSubviews() moves the button to the right edge.
    button->setFrame(QRectF(0, 0, kButtonWidth, kButtonHeight));
    button->setBackgroundColor(kTheme);
    button->setTitleColor(Style::whiteColor());
    button->titleLabel()->setFont(Style::systemFont(14));
    button->setCornerRadius(5);
    button->setAdjustsImageWhenHighlighted(false);
    contentView()->addSubview(button);
    inviteButton_ = button;
}

ZQInviteAddressBookTableViewCell::~ZQInviteAddressBookTableViewCell() = default;

// Falls back to a directly made cell when the registry yields none.
ZQInviteAddressBookTableViewCell* ZQInviteAddressBookTableViewCell::fromResource()
{
    auto* cell = ResourceRegistry::shared().makeView<ZQInviteAddressBookTableViewCell>();
    return cell ? cell : new ZQInviteAddressBookTableViewCell;
}

void ZQInviteAddressBookTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    if (firstNameLable_)
        firstNameLable_->setFrame(QRectF(kBadgeLeft, (bounds.height() - kBadgeSide) / 2, kBadgeSide, kBadgeSide));
    // 36 is the name's 20 plus the number's 16, centred as one block. At a height of 50 the name
    // starts at 7 and the number at 27. At a width of 320 both are 320 - 62 - 62 - 30 = 166 wide
    // and end at 228, 15 points before the button.
    const double textTop = (bounds.height() - 36) / 2;
    if (fullNameLable_)
        fullNameLable_->setFrame(QRectF(kTextLeft, textTop, bounds.width() - kTextLeft - kButtonWidth - 2 * kRightMargin, 20));
    if (cellNumberLable_)
        cellNumberLable_->setFrame(QRectF(kTextLeft, textTop + 20, bounds.width() - kTextLeft - kButtonWidth - 2 * kRightMargin, 16));
    if (inviteButton_)
        inviteButton_->setFrame(QRectF(bounds.width() - kRightMargin - kButtonWidth, (bounds.height() - kButtonHeight) / 2,
                                       kButtonWidth, kButtonHeight));
}

void ZQInviteAddressBookTableViewCell::handleData(const ZQInviteContactPersonPtr& person)
{
    if (!person)
        return;
    firstNameLable_->setText(person->name.left(1));
    fullNameLable_->setText(person->name);
    cellNumberLable_->setText(person->phone);
    switch (person->state) {
    case ZQInviteContactPerson::Invited:
    case ZQInviteContactPerson::Joined:
        inviteButton_->setTitle(person->state == ZQInviteContactPerson::Invited ? QStringLiteral("已邀请")
                                                                                : QStringLiteral("已加入"));
        inviteButton_->setUserInteractionEnabled(false);
        inviteButton_->setBackgroundColor(QColor(232, 232, 232));
        inviteButton_->setTitleColor(QColor(178, 178, 178));
        break;
    // Sets the title alone: the theme colours are those of the constructor, so this branch counts
    // on a cell that has not shown an invited or joined record before.
    default:
        inviteButton_->setTitle(QStringLiteral("邀请"));
        break;
    }
}

bool ZQInviteAddressBookTableViewCell::canInvite(const ZQInviteContactPersonPtr& person)
{
    return person && person->state == ZQInviteContactPerson::NotInvited && !person->inviting;
}

void ZQInviteAddressBookTableViewCell::invite(const ZQInviteContactPersonPtr& person, QObject* context,
                                              std::function<void()> succeeded)
{
    if (!canInvite(person))
        return;
    // Set before the request goes out, so canInvite() refuses a second tap meanwhile. Success and
    // failure both clear it; after a failure the state is still NotInvited and the record can be
    // invited again.
    person->inviting = true;
    // The record outlives the screen: its reply always lands on it.
    QPointer<QObject> guard(context);
    // A null guard could mean either no context or a destroyed one. With no context given,
    // `succeeded` runs; with one given and since destroyed, it is dropped.
    const bool hadContext = context != nullptr;
    ZQInviteRequest::inviteRegisterWithMobile(
        person->phone,
        [person, guard, hadContext, succeeded](const QVariant&) {
            person->inviting = false;
            // The state changes before `succeeded` runs, so a reload made there already draws the
            // invited look.
            person->state = ZQInviteContactPerson::Invited;
            if (succeeded && (!hadContext || guard))
                succeeded();
        },
        [person](const auto&...) { person->inviting = false; });
}
