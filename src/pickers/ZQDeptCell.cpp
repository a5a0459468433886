/*
 * Registers a row view under the cell's resource name and shows one department as a single inset
 * label with a disclosure mark. The label is built once in the constructor; after that setModel
 * swaps the record and text, and layoutSubviews refits the label to the content view.
 */
#include "pickers/ZQDeptCell.h"

#include "records/ZQCustomerModel.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQDeptCell::kResourceName),
                                                       [](QObject*) -> UIView* { return new ZQDeptCell; });

constexpr double kMargin = 15;
constexpr double kNameFontSize = 15;

} // namespace

ZQDeptCell::ZQDeptCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    auto* name = new UILabel;
    name->setFont(Style::systemFont(kNameFontSize));
    name->setTextColor(Style::titleColor());
    contentView()->addSubview(name);
    deptName_ = name;
    setAccessoryType(AccessoryType::DisclosureIndicator);
}

ZQDeptCell::~ZQDeptCell() = default;

UILabel* ZQDeptCell::DeptName() const { return deptName_.data(); }

// A null model clears the text, so a reused row does not go on showing its former department.
void ZQDeptCell::setModel(const std::shared_ptr<ZQDeptModel>& model)
{
    model_ = model;
    deptName_->setText(model ? model->Name() : QString());
}

void ZQDeptCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // With a content width of 320 the label starts at 15 and is 290 wide, leaving 15 on the right.
    deptName_->setFrame(QRectF(kMargin, 0, bounds.width() - 2 * kMargin, bounds.height()));
}
