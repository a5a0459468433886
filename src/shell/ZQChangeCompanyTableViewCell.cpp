/*
 * Draws one row of the change-company list, a name on the left and a mark on the right. The
 * constructor creates both views and styles them without frames, layoutSubviews places them from
 * the content view's size, and the screen fills in the name and calls setH_isSelected for each
 * row.
 */
#include "shell/ZQChangeCompanyTableViewCell.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

namespace {

// Runs during static initialisation, so the cell can be made through the registry without a call
// to register it.
const ResourceRegistry::ViewRegistration kRegistration(
    QString::fromLatin1(ZQChangeCompanyTableViewCell::kResourceName),
    [](QObject*) -> UIView* { return new ZQChangeCompanyTableViewCell; });

constexpr double kMargin = 15;
constexpr double kMarkSide = 22;
constexpr double kNameFontSize = 15;

} // namespace

ZQChangeCompanyTableViewCell::ZQChangeCompanyTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    auto* name = new UILabel;
    name->setFont(Style::systemFont(kNameFontSize));
    name->setTextColor(Style::titleColor());
    contentView()->addSubview(name);
    h_nameLable_ = name;

    auto* mark = new UIButton(UIButton::ButtonType::Custom);
    mark->setImage(UIImage::imageNamed(QStringLiteral("change_company_mark_n")), UIControl::StateNormal);
    mark->setImage(UIImage::imageNamed(QStringLiteral("change_company_mark_s")), UIControl::StateSelected);
    // Only a mark: a tap anywhere on the row selects the row.
    mark->setUserInteractionEnabled(false);
    contentView()->addSubview(mark);
    h_arrowButton_ = mark;
}

ZQChangeCompanyTableViewCell::~ZQChangeCompanyTableViewCell() = default;

// The flag is stored even when the button is gone, so h_isSelected() still answers with the last
// value set.
void ZQChangeCompanyTableViewCell::setH_isSelected(bool selected)
{
    h_isSelected_ = selected;
    if (h_arrowButton_)
        h_arrowButton_->setSelected(selected);
}

void ZQChangeCompanyTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // The mark is placed from the right edge and the name gets what is left. In a content view of
    // 375 x 47, markX is 375 - 15 - 22 = 338 and the mark's y is 12.5; the name is 338 - 30 = 308
    // wide, running from 15 to 323, with a 15-point gap before the mark.
    const double markX = bounds.width() - kMargin - kMarkSide;
    if (h_arrowButton_)
        h_arrowButton_->setFrame(QRectF(markX, (bounds.height() - kMarkSide) / 2, kMarkSide, kMarkSide));
    if (h_nameLable_)
        h_nameLable_->setFrame(QRectF(kMargin, 0, markX - 2 * kMargin, bounds.height()));
}
