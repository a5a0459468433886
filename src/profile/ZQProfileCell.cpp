#include "profile/ZQProfileCell.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQProfileCell::kResourceName),
                                                       [](QObject*) -> UIView* { return new ZQProfileCell; });

constexpr double kMargin = 15;
constexpr double kIconSide = 24;
constexpr double kTitleX = 52;
constexpr double kArrowWidth = 8;
constexpr double kArrowHeight = 13;
constexpr double kTitleFontSize = 15;

} // namespace

ZQProfileCell::ZQProfileCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    auto* icon = new UIImageView;
    contentView()->addSubview(icon);
    iPicIV_ = icon;

    auto* title = new UILabel;
    title->setFont(Style::systemFont(kTitleFontSize));
    title->setTextColor(Style::titleColor());
    contentView()->addSubview(title);
    itextLabel_ = title;

    auto* arrow = new UIImageView;
    arrow->setImage(UIImage::imageNamed(QStringLiteral("customer_form_arrow")));
    arrow->setHighlightedImage(UIImage::imageNamed(QStringLiteral("customer_form_arrow")));
    contentView()->addSubview(arrow);
    iArrowIV_ = arrow;

    // Layout only: both lines stay out of sight.
    auto* vertical = new UIView;
    vertical->setHidden(true);
    contentView()->addSubview(vertical);
    iLineVerticalView_ = vertical;
    auto* horizontal = new UIView;
    horizontal->setHidden(true);
    contentView()->addSubview(horizontal);
    iLineHorizontalView_ = horizontal;
}

ZQProfileCell::~ZQProfileCell() = default;

void ZQProfileCell::changeModel(const QStringList& row)
{
    if (iPicIV_)
        iPicIV_->setImage(UIImage::imageNamed(row.value(0)));
    if (itextLabel_)
        itextLabel_->setText(row.value(1));
}

void ZQProfileCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    if (iPicIV_)
        iPicIV_->setFrame(QRectF(kMargin, (bounds.height() - kIconSide) / 2, kIconSide, kIconSide));
    const double arrowX = bounds.width() - kMargin - kArrowWidth;
    if (iArrowIV_)
        iArrowIV_->setFrame(QRectF(arrowX, (bounds.height() - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
    if (itextLabel_)
        itextLabel_->setFrame(QRectF(kTitleX, 0, arrowX - kTitleX - kMargin, bounds.height()));
}
