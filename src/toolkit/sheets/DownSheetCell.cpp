/*
 * Draws one menu row from its model: an icon, a centred title and a rounded background inset from
 * the row's edges. setData() applies the model, layoutSubviews() places the parts whenever the
 * bounds change, and setSelected() switches between the normal and the chosen look. The insets and
 * the colours for selection are read from cellData_ each time, so later changes to the shared
 * model take effect on the next pass.
 */
#include "toolkit/sheets/DownSheetCell.h"

#include "toolkit/look/UIColorRGBA.h"
#include "toolkit/views/UISeparatorView.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

constexpr double kIconSide = 20;
constexpr double kIconX = 20;
constexpr double kCornerRadius = 5;
const QString kThemeHex = QStringLiteral("#1cbf9b");

} // namespace

DownSheetCell::DownSheetCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    leftView_ = new UIImageView();
    infoLabel_ = new UILabel();
    infoLabel_->setTextAlignment(NSTextAlignment::Center);
    background_ = new UIView();
    contentView()->addSubview(leftView_);
    contentView()->addSubview(infoLabel_);
    setBackgroundView(background_);
    setSelectionStyle(SelectionStyle::None);
}

DownSheetModelPtr DownSheetCell::cellData() const { return cellData_; }
UIImageView* DownSheetCell::leftView() const { return leftView_; }
UILabel* DownSheetCell::InfoLabel() const { return infoLabel_; }
UIView* DownSheetCell::insetBackground() const { return background_; }

void DownSheetCell::setData(const DownSheetModelPtr& model)
{
    cellData_ = model;
    // A null model leaves the cell looking as it did, but cellData_ is now null: insetFrame() then
    // uses no insets and setSelected() changes no colours.
    if (!model)
        return;
    showImage(model->icon);
    // Only values the model carries are applied; for a missing one the cell keeps what it showed
    // before, including after reuse.
    if (!model->title.isNull())
        infoLabel_->setText(model->title);
    if (model->bgColor)
        background_->setBackgroundColor(*model->bgColor);
    if (model->titleColor)
        infoLabel_->setTextColor(*model->titleColor);
    if (model->titleFont)
        infoLabel_->setFont(*model->titleFont);
    background_->setFrame(insetFrame());
}

QRectF DownSheetCell::insetFrame() const
{
    const double top = cellData_ ? cellData_->topOff : 0;
    const double bottom = cellData_ ? cellData_->bottomOff : 0;
    const QRectF b = bounds();
    // In a row 64 high, a topOff of 10 and a bottomOff of 0 give a background 54 high starting at
    // 10. A negative bottomOff makes it reach past the row: 54 high with -5 gives 59.
    return QRectF(0, top, b.width(), b.height() - top - bottom);
}

void DownSheetCell::showImage(const QString& name)
{
    // An empty name keeps the current image.
    if (!name.isEmpty())
        leftView_->setImage(UIImage::imageNamed(name));
}

void DownSheetCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF b = bounds();
    leftView_->setFrame(QRectF(kIconX, (b.height() - kIconSide) / 2, kIconSide, kIconSide));
    background_->setFrame(insetFrame());
    infoLabel_->setFrame(b);
    // A negative bottomOff also asks for a line along the row's bottom edge. Layout can run many
    // times, so the previous line is removed first or they would pile up. The comparison with
    // contentView() matters because a tag search can return the view it starts from.
    if (cellData_ && cellData_->bottomOff < 0) {
        if (UIView* old = contentView()->viewWithTag(kHairlineTag); old && old != contentView())
            old->removeFromSuperview();
        auto* hairline = new UISeparatorView(QRectF(0, b.height() - 1, b.width(), 1));
        hairline->setTag(kHairlineTag);
        contentView()->addSubview(hairline);
    }
    // The clear cell lets whatever lies behind show through the inset gaps, and clipping cuts off
    // a background that reaches past the row, hiding its lower rounded corners.
    setBackgroundColor(Style::clearColor());
    setClipsToBounds(true);
    background_->setCornerRadius(kCornerRadius);
    background_->setClipsToBounds(true);
}

void DownSheetCell::setSelected(bool selected, bool animated)
{
    UITableViewCell::setSelected(selected, animated);
    if (!cellData_)
        return;
    if (selected) {
        // The default colour is written into the shared model, so later selections find it already
        // set.
        if (!cellData_->selectBgColor)
            cellData_->selectBgColor = UIColorRGBA::colorWithHexStringToColor(kThemeHex);
        background_->setBackgroundColor(*cellData_->selectBgColor);
        showImage(cellData_->icon_on);
        infoLabel_->setTextColor(Style::whiteColor());
        return;
    }
    // Without a background colour of its own, the row returns to clear, not to the selection
    // colour.
    background_->setBackgroundColor(cellData_->bgColor.value_or(Style::clearColor()));
    showImage(cellData_->icon);
    contentView()->setClipsToBounds(true);
    infoLabel_->setClipsToBounds(true);
    if (cellData_->titleColor)
        infoLabel_->setTextColor(*cellData_->titleColor);
    infoLabel_->setTextAlignment(NSTextAlignment::Center);
}
