/*
 * Builds a tappable row from a round picture, a name and an arrow. Positions are worked out once,
 * from the frame passed to the constructor; the owner fills the picture and name through the
 * accessors and sets backSelect to receive taps.
 */
#include "briefing/ZQDataSumSelectDeptView.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

ZQDataSumSelectDeptView::ZQDataSumSelectDeptView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    const double w = frame.width();
    const double h = frame.height();
    auto* line = new UIView(QRectF(0, 0, w, 1));
    line->setBackgroundColor(Style::colorFromHex(QStringLiteral("#e5e5e5")));
    addSubview(line);

    iImageView_ = new UIImageView(QRectF(15, (h - kImageSide) / 2, kImageSide, kImageSide));
    iImageView_->setCornerRadius(kImageSide / 2);
    iImageView_->setClipsToBounds(true);
    addSubview(iImageView_);

    const double imageRight = iImageView_->frame().right();
    // At w 320 the picture ends at 45, so the label spans 55 to 285.
    iNameLabel_ = new UILabel(QRectF(imageRight + 10, 0, w - 2 * imageRight, h));
    iNameLabel_->setBackgroundColor(Style::clearColor());
    addSubview(iNameLabel_);

    // Covers the whole row and is added last, so it lies over the picture and label and takes
    // their taps. At w 320 the right inset is -280, which widens the image area to 600 and puts
    // its centre at 300.
    iArrowBtn_ = new UIButton(bounds());
    iArrowBtn_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_2_n")), UIControl::StateNormal);
    iArrowBtn_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_2_h")), UIControl::StateHighlighted);
    // The arrow's centre 20 points from the right edge.
    iArrowBtn_->setImageEdgeInsets(QMarginsF(0, 0, 40 - w, 0));
    iArrowBtn_->addTarget(this, [this] { selectBtn(); }, UIControl::TouchUpInside);
    addSubview(iArrowBtn_);
}

ZQDataSumSelectDeptView::~ZQDataSumSelectDeptView() = default;

void ZQDataSumSelectDeptView::selectBtn()
{
    if (backSelect)
        backSelect();
}
