/*
 * Keeps one full-width label, 21 points high, vertically centred whenever the footer is laid out.
 */
#include "photos/QMAssetsCollectionFooterView.h"

#include "ui/Style.h"
#include "ui/UILabel.h"

QMAssetsCollectionFooterView::QMAssetsCollectionFooterView(const QRectF& frame, QWidget* parent)
    : UICollectionReusableView(frame, parent)
{
    textLabel_ = new UILabel;
    textLabel_->setBackgroundColor(Style::clearColor());
    textLabel_->setFont(Style::systemFont(17));
    textLabel_->setTextColor(Style::blackColor());
    textLabel_->setTextAlignment(NSTextAlignment::Center);
    addSubview(textLabel_);
    // Gives the label its frame before any layout pass.
    layoutSubviews();
}

QMAssetsCollectionFooterView::~QMAssetsCollectionFooterView() = default;

void QMAssetsCollectionFooterView::layoutSubviews()
{
    UICollectionReusableView::layoutSubviews();
    // At the default height of 46 the label starts at (46 - 21) / 2 = 12.5.
    textLabel_->setFrame(QRectF(0, (height() - 21) / 2, width(), 21));
}
