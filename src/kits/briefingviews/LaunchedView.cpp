/*
 * Builds a bordered control from a caption and an arrow and stacks them by its current bounds,
 * once at construction and again on each layout pass.
 */
#include "kits/briefingviews/LaunchedView.h"

#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

LaunchedView::LaunchedView(const QRectF& frame, QWidget* parent) : UIControl(frame, parent)
{
    setBorderWidth(1);
    setBorderColor(Style::colorFromHex(QStringLiteral("#e5e5e5")));
    textLabel_ = new UILabel;
    textLabel_->setText(QStringLiteral("展开"));
    textLabel_->setTextAlignment(NSTextAlignment::Center);
    textLabel_->setFont(Style::systemFont(10));
    // The label and the arrow ignore touches, so that a tap on either counts for the control.
    textLabel_->setUserInteractionEnabled(false);
    addSubview(textLabel_);
    arrowView_ = new UIImageView(UIImage::imageNamed(QStringLiteral("btn_200_n")));
    arrowView_->setUserInteractionEnabled(false);
    addSubview(arrowView_);
    layoutSubviews();
}

LaunchedView::~LaunchedView() = default;

void LaunchedView::layoutSubviews()
{
    UIControl::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // The height less 8 is split two to one: at height 30 the text takes 14.67 from y 4 and the
    // arrow 7.33 from y 20.67, ending at 28.
    const double textHeight = 2 * (h - 8) / 3;
    textLabel_->setFrame(QRectF(0, 4, w, textHeight));
    arrowView_->setFrame(QRectF((w - 20) / 2, textHeight + 6, 20, (h - 8) / 3));
}
