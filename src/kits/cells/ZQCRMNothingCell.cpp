/*
 * Builds a row with a text on the left and a "新建" button on the right, and places both on each
 * layout pass. Neither control is kept in a field: the constructor tags them, and label() and
 * button() look them up by tag under contentView(). The label's text and the button's action are
 * not set here, so they are left to the caller.
 */
#include "kits/cells/ZQCRMNothingCell.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQCRMNothingCell::kResourceName),
                                                       [](QObject*) -> UIView* { return new ZQCRMNothingCell; });

constexpr double kMargin = 15;
constexpr double kButtonWidth = 60;
constexpr double kButtonHeight = 28;

} // namespace

ZQCRMNothingCell::ZQCRMNothingCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kResourceName), parent)
{
    setSelectionStyle(SelectionStyle::None);
    auto* label = new UILabel;
    label->setTag(kLabelTag);
    label->setFont(Style::systemFont(14));
    label->setTextColor(Style::darkGrayColor());
    contentView()->addSubview(label);

    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->setTag(kButtonTag);
    button->setTitle(QStringLiteral("新建"), UIControl::StateNormal);
    button->setTitleColor(Style::whiteColor(), UIControl::StateNormal);
    button->titleLabel()->setFont(Style::systemFont(14));
    button->setBackgroundColor(Style::themeColor());
    button->setCornerRadius(4);
    contentView()->addSubview(button);
}

ZQCRMNothingCell::~ZQCRMNothingCell() = default;

// Depends on the constructor's setTag; layoutSubviews uses the result without a null check.
UILabel* ZQCRMNothingCell::label() const { return ResourceRegistry::control<UILabel>(contentView(), kLabelTag); }

UIButton* ZQCRMNothingCell::button() const { return ResourceRegistry::control<UIButton>(contentView(), kButtonTag); }

ZQCRMNothingCell* ZQCRMNothingCell::load()
{
    return ResourceRegistry::shared().makeView<ZQCRMNothingCell>();
}

void ZQCRMNothingCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // Three margins: left of the label, between label and button, and right of the button. At a
    // width of 320 the label is 215 wide, from 15 to 230, and the button runs from 245 to 305.
    label()->setFrame(QRectF(kMargin, 0, bounds.width() - 3 * kMargin - kButtonWidth, bounds.height()));
    button()->setFrame(QRectF(bounds.width() - kMargin - kButtonWidth, (bounds.height() - kButtonHeight) / 2,
                              kButtonWidth, kButtonHeight));
}
