/*
 * Registers a factory for the row, builds its four subviews once and refills them for each
 * contact. configureWithCompanyContact derives the check box pictures, the texts and whether the
 * row takes touches from the contact, the list of fixed colleagues and isMetingCall, which must
 * therefore be set first. layoutSubviews places everything from the content view's size and does
 * not depend on the contact.
 */
#include "kits/cells/CRMUserCell.h"

#include "records/ZQCustomerModel.h"
#include "toolkit/base/ScreenHelpers.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UILabel.h"

#include <QUrl>

namespace {

// Constructing this namespace-scope object does the registration during static initialisation, so
// no other code here has to call it.
const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(CRMUserCell::kResourceName),
                                                       [](QObject*) -> UIView* { return new CRMUserCell; });

constexpr double kMargin = 10;
constexpr double kSignSide = 30;
constexpr double kAvatarSide = 40;
constexpr double kGap = 10;
constexpr double kNameFontSize = 15;
constexpr double kTitleFontSize = 12;

UIImage image(const char* name) { return UIImage::imageNamed(QString::fromLatin1(name)); }

} // namespace

CRMUserCell::CRMUserCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    auto* sign = new UIButton(UIButton::ButtonType::Custom);
    // The row takes the tap; the box only shows the state.
    sign->setUserInteractionEnabled(false);
    contentView()->addSubview(sign);
    signButton_ = sign;

    auto* avatar = new UIImageView;
    contentView()->addSubview(avatar);
    avtarView_ = avatar;

    auto* name = new UILabel;
    name->setFont(Style::systemFont(kNameFontSize));
    name->setTextColor(Style::titleColor());
    contentView()->addSubview(name);
    nameLabel_ = name;

    auto* title = new UILabel;
    title->setFont(Style::systemFont(kTitleFontSize));
    title->setTextColor(Style::lightGrayColor());
    contentView()->addSubview(title);
    titleLabel_ = title;
}

CRMUserCell::~CRMUserCell() = default;

// The subviews are held in QPointers, so these accessors return null, not a dangling pointer, once
// a subview has been destroyed.
UIButton* CRMUserCell::signButton() const { return signButton_.data(); }
UIImageView* CRMUserCell::avtarView() const { return avtarView_.data(); }
UILabel* CRMUserCell::nameLabel() const { return nameLabel_.data(); }
UILabel* CRMUserCell::titleLabel() const { return titleLabel_.data(); }

void CRMUserCell::configureWithCompanyContact(const RecordPtr& contact, const QList<RecordPtr>& cannotReSelectUsers)
{
    // person can be null, and each use below checks for it; such a row is unchosen and has empty
    // texts.
    const auto person = recordCast<ZQContactModel>(contact);
    const bool chosen = person && person->isSelected();
    const QString id = contact ? contact->property("ID").toString() : QString();
    bool locked = false;
    // IDs are compared as strings, so a number 7 and a text "7" match. A match takes the value of
    // chosen: a listed colleague who is not selected stays unlocked and can still be picked.
    for (const RecordPtr& entry : cannotReSelectUsers)
        if (entry && entry->property("ID").toString() == id)
            locked = chosen;
    signButton_->setSelected(chosen);
    // The lock is tested before the mobile number, so a locked colleague without a number gets the
    // locked picture. Each branch sets the touch state and both pictures, because a reused cell
    // still carries those of its last contact.
    if (locked) {
        setUserInteractionEnabled(false);
        signButton_->setImage(image("btn_img_5_d"), UIControl::StateNormal);
        signButton_->setImage(image("btn_img_5_d"), UIControl::StateSelected);
    } else if (isMetingCall && (!person || person->Mobile().isEmpty())) {
        setUserInteractionEnabled(false);
        signButton_->setImage(image("btn_img_5_dd"), UIControl::StateNormal);
        signButton_->setImage(image("btn_img_5_h"), UIControl::StateSelected);
    } else {
        setUserInteractionEnabled(true);
        signButton_->setImage(image("btn_img_5_n"), UIControl::StateNormal);
        signButton_->setImage(image("btn_img_5_h"), UIControl::StateSelected);
    }
    signButton_->setSelected(chosen);
    UIImageViewWebCache::setImageWithURL(avtarView_, QUrl(person ? person->Avatar() : QString()), image("bg_img_44"));
    ScreenHelpers::setViewCircle(avtarView_);
    nameLabel_->setText(person ? person->Name() : QString());
    // When department and role are both empty the label still shows the bar; it is blank when
    // there is no person.
    titleLabel_->setText(person ? QStringLiteral("%1|%2").arg(person->Dept(), person->master()) : QString());
}

void CRMUserCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    const double midY = bounds.height() / 2;
    // With a content height of 60, midY is 30: the box spans y 15 to 45 and the picture 10 to 50.
    // Across, the box starts at x 10, the picture at 50 and the texts at 100.
    signButton_->setFrame(QRectF(kMargin, midY - kSignSide / 2, kSignSide, kSignSide));
    const double avatarX = kMargin + kSignSide + kGap;
    avtarView_->setFrame(QRectF(avatarX, midY - kAvatarSide / 2, kAvatarSide, kAvatarSide));
    // Rounded again because the frame has just been set; configureWithCompanyContact may have run
    // before the picture had its size.
    ScreenHelpers::setViewCircle(avtarView_);
    const double textX = avatarX + kAvatarSide + kGap;
    const double textWidth = bounds.width() - textX - kMargin;
    nameLabel_->setFrame(QRectF(textX, midY - 20, textWidth, 20));
    titleLabel_->setFrame(QRectF(textX, midY + 2, textWidth, 18));
}
