/*
 * Builds and fills one row of a fixed-choice list: an icon on the left, a text in the middle and a
 * check mark on the right. The constructor creates the three views, cellForDataSource fills them
 * from a list of texts, and layoutSubviews places them from the current content size. The check
 * mark is given just a highlighted image, so its highlighted flag is what turns it on and off.
 */
#include "deals/ZQChoiseEntyTypeCell.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

const ResourceRegistry::ViewRegistration kCellRegistration(QString::fromLatin1(ZQChoiseEntyTypeCell::kResourceName),
                                                           [](QObject*) -> UIView* { return new ZQChoiseEntyTypeCell; });

constexpr double kMargin = 15;
constexpr double kIcon = 22;
constexpr double kCheck = 18;

} // namespace

ZQChoiseEntyTypeCell::ZQChoiseEntyTypeCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    auto* pressed = new UIView;
    pressed->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f7f7f7")));
    setSelectedBackgroundView(pressed);

    iNomalPic_ = new UIImageView;
    iNomalPic_->setContentMode(UIView::ContentMode::ScaleAspectFit);
    contentView()->addSubview(iNomalPic_);
    iTextLabel_ = new UILabel;
    iTextLabel_->setFont(Style::systemFont(15));
    iTextLabel_->setTextColor(Style::titleColor());
    contentView()->addSubview(iTextLabel_);
    iSelectPic_ = new UIImageView;
    iSelectPic_->setHighlightedImage(UIImage::imageNamed(QStringLiteral("pic_img_11")));
    contentView()->addSubview(iSelectPic_);
}

ZQChoiseEntyTypeCell::~ZQChoiseEntyTypeCell() = default;

ZQChoiseEntyTypeCell* ZQChoiseEntyTypeCell::load()
{
    return ResourceRegistry::shared().makeView<ZQChoiseEntyTypeCell>();
}

void ZQChoiseEntyTypeCell::cellForDataSource(const QStringList& row)
{
    // A row that is too short leaves the views untouched, so a reused cell keeps its earlier
    // content.
    if (row.size() < 2)
        return;
    iNomalPic_->setImage(UIImage::imageNamed(row.at(0)));
    iTextLabel_->setText(row.at(1));
    // A missing mark, or one that is not a number, counts as 0 and leaves the check off.
    iSelectPic_->setHighlighted(row.size() > 2 && row.at(2).toInt() != 0);
}

void ZQChoiseEntyTypeCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    iNomalPic_->setFrame(QRectF(kMargin, (bounds.height() - kIcon) / 2, kIcon, kIcon));
    // The text starts at 15 + 22 + 10 = 47. In a width of 320 it is 320 - 47 - 15 - 18 - 10 = 230
    // wide and ends at 277, ten before the check mark at 287.
    const double textX = kMargin + kIcon + 10;
    iTextLabel_->setFrame(QRectF(textX, 0, bounds.width() - textX - kMargin - kCheck - 10, bounds.height()));
    iSelectPic_->setFrame(QRectF(bounds.width() - kMargin - kCheck, (bounds.height() - kCheck) / 2, kCheck, kCheck));
}
