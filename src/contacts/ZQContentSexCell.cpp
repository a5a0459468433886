/*
 * Builds one row of the contact form, showing gender, birthday or interests according to
 * iContentSexType, which must be set before a record is bound with cellForDataSource. Binding
 * picks the icon, placeholder, text and tag, and lets only the interests row be typed in. When
 * typing ends, the trimmed text goes into the bound record, which the cell shares with its caller.
 */
#include "contacts/ZQContentSexCell.h"

#include "records/ZQCustomerParamer.h"
#include "toolkit/views/UITextFieldLimit.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"

#include <optional>

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQContentSexCell::kResourceName),
                                                       &ContactFormCell::make<ZQContentSexCell>);

constexpr double kMargin = 15;
constexpr double kTextX = 40;
constexpr double kFontSize = 15;

} // namespace

ZQContentSexCell::ZQContentSexCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ContactFormCell(style, reuseIdentifier, parent)
{
    iPIcIV_ = new UIImageView(contentView());
    iTextField_ = new UITextFieldLimit(contentView());
    iTextField_->setFont(Style::systemFont(kFontSize));
    iRoleIV_ = makeArrow(QStringLiteral("btn_img_2_n"), QStringLiteral("btn_img_2_h"));
}

ZQContentSexCell::~ZQContentSexCell() = default;

// QString::toInt gives 0 for empty or non-numeric text, so both end in the case that clears the
// field.
std::optional<QString> ZQContentSexCell::genderText(const QString& gender)
{
    switch (gender.toInt()) {
    case 0:
        return QString();
    case 1:
        return QStringLiteral("男");
    case 2:
        return QStringLiteral("女");
    case 3:
        return QStringLiteral("未知");
    default:
        return std::nullopt;
    }
}

void ZQContentSexCell::cellForDataSource(const std::shared_ptr<ZQNewContactGetResult>& record)
{
    // Stored even when null, so that a later edit can't reach the record bound before; the views
    // then keep what they last showed.
    record_ = record;
    if (!record)
        return;
    QString icon;
    QString placeholder;
    switch (iContentSexType) {
    case 0:
        icon = QStringLiteral("list_img_36");
        placeholder = QStringLiteral("性别");
        if (const auto text = genderText(record->Gender()))
            iTextField_->setText(*text);
        break;
    case 1:
        icon = QStringLiteral("list_img_38");
        placeholder = QStringLiteral("生日");
        iTextField_->setText(record->BirthDate());
        break;
    default:
        icon = QStringLiteral("list_img_40");
        placeholder = QStringLiteral("兴趣爱好");
        iTextField_->setText(record->Interest());
        break;
    }
    iPIcIV_->setImage(UIImage::imageNamed(icon));
    iTextField_->setPlaceholder(placeholder);
    const bool typed = iContentSexType == 2;
    iTextField_->setTag(typed ? kInterestTag : iContentSexType == 0 ? kGenderTag : kBirthdayTag);
    // A cell bound again as gender or birthday drops the delegate it had as an interests row.
    iTextField_->setDelegate(typed ? this : nullptr);
    // Gender and birthday are chosen, never typed; they keep the text's colour.
    iTextField_->setUserInteractionEnabled(typed);
    iTextField_->setEnableLimitCount(typed);
    iTextField_->setLimitCount(QString::number(kInterestLimit));
    iRoleIV_->setHidden(typed || arrowHidden_);
    setNeedsLayout();
}

void ZQContentSexCell::isHidden(bool hidden)
{
    // Remembered because cellForDataSource sets the arrow's visibility again on each bind and has
    // to respect this choice.
    arrowHidden_ = hidden;
    iRoleIV_->setHidden(hidden || iContentSexType == 2);
}

void ZQContentSexCell::textFieldDidEndEditing(UITextField* textField)
{
    const QString text = trimmedText(textField->text());
    textField->setText(text);
    if (!record_)
        return;
    if (iContentSexType == 2)
        record_->setInterest(text);
    backData();
}

void ZQContentSexCell::layoutSubviews()
{
    ContactFormCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    placeIcon(iPIcIV_);
    // Starts at 40 and leaves 30 free on the right: a row 320 wide gives a field 250 wide that
    // ends at 290.
    iTextField_->setFrame(QRectF(kTextX, 0, bounds.width() - kTextX - kMargin * 2, bounds.height()));
    placeArrow(iRoleIV_);
}
