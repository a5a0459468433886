/*
 * Shows one department and keeps its check mark in step with the shared record. setModel copies
 * the name and mark from the record into the views, and selectDept writes a flipped mark back. The
 * visible mark takes no taps; a wider select button at the left edge receives them and calls
 * selectDept.
 */
#include "pickers/ZQSDeptCell.h"

#include "records/ZQCustomerModel.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQSDeptCell::kResourceName),
                                                       [](QObject*) -> UIView* { return new ZQSDeptCell; });

constexpr double kMargin = 10;
constexpr double kSignSide = 30;
constexpr double kSelectWidth = 60;
constexpr double kNameFontSize = 15;

} // namespace

ZQSDeptCell::ZQSDeptCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    auto* sign = new UIButton(UIButton::ButtonType::Custom);
    sign->setImage(UIImage::imageNamed(QStringLiteral("btn_img_5_n")), UIControl::StateNormal);
    sign->setImage(UIImage::imageNamed(QStringLiteral("btn_img_5_h")), UIControl::StateSelected);
    sign->setUserInteractionEnabled(false);
    contentView()->addSubview(sign);
    selectedSignButton_ = sign;

    auto* name = new UILabel;
    name->setFont(Style::systemFont(kNameFontSize));
    name->setTextColor(Style::titleColor());
    contentView()->addSubview(name);
    deptName_ = name;

    // The check mark's side of the row: a tap there chooses the department
    // instead of opening it.
    auto* select = new UIButton(UIButton::ButtonType::Custom);
    QPointer<ZQSDeptCell> self(this);
    select->addTarget(
        this,
        [self] {
            if (self)
                self->selectDept();
        },
        UIControl::TouchUpInside);
    contentView()->addSubview(select);
    selectButton_ = select;
    setAccessoryType(AccessoryType::DisclosureIndicator);
}

ZQSDeptCell::~ZQSDeptCell() = default;

UILabel* ZQSDeptCell::DeptName() const { return deptName_.data(); }
UIButton* ZQSDeptCell::selectedSignButton() const { return selectedSignButton_.data(); }
UIButton* ZQSDeptCell::selectButton() const { return selectButton_.data(); }

void ZQSDeptCell::setModel(const std::shared_ptr<ZQDeptModel>& model)
{
    model_ = model;
    deptName_->setText(model ? model->Name() : QString());
    // A null department blanks the name and clears the mark, so a reused row keeps nothing of its
    // previous department.
    selectedSignButton_->setSelected(model && model->isSelected());
}

void ZQSDeptCell::selectDept()
{
    // The new state comes from the button, not the record, so the toggle also works on a row
    // without a department.
    const bool selected = !selectedSignButton_->isSelected();
    selectedSignButton_->setSelected(selected);
    if (model_)
        model_->setIsSelected(selected);
}

void ZQSDeptCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // With a content height of 47 the mark sits at y 8.5 and spans x 10 to 40. The select button
    // covers x 0 to 60, so it also takes taps on the first 10 points of the name, which starts at
    // 50.
    selectedSignButton_->setFrame(QRectF(kMargin, (bounds.height() - kSignSide) / 2, kSignSide, kSignSide));
    selectButton_->setFrame(QRectF(0, 0, kSelectWidth, bounds.height()));
    const double nameX = kMargin + kSignSide + kMargin;
    deptName_->setFrame(QRectF(nameX, 0, bounds.width() - nameX - kMargin, bounds.height()));
}
