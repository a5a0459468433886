/*
 * Builds the sales-stage strip as one column view per stage, each with a picture button, a dot and
 * a caption. setIDataArray stores the stage count and then asks isHighlighted and dotSide for each
 * column, so both depend on iSelectNum and on that count. Set the frame and iSelectNum before
 * calling it: a later change of iSelectNum leaves the drawn columns as they are until
 * setIDataArray runs again.
 */
#include "customers/ZQCustomerBusinessView.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

ZQCustomerBusinessView::ZQCustomerBusinessView(const QRectF& frame, QWidget* parent) : UIView(frame, parent) {}

QList<ZQCustomerBusinessView::Stage> ZQCustomerBusinessView::stages()
{
    return {{QStringLiteral("img_63_d"), QStringLiteral("img_63_s"), QStringLiteral("初期沟通")},
            {QStringLiteral("img_70_d"), QStringLiteral("img_70_s"), QStringLiteral("销售跟进")},
            {QStringLiteral("img_71_d"), QStringLiteral("img_71_s"), QStringLiteral("方案/报价")},
            {QStringLiteral("img_72_d"), QStringLiteral("img_72_s"), QStringLiteral("商务谈判")},
            {QStringLiteral("img_73_d"), QStringLiteral("img_73_s"), QStringLiteral("赢单")},
            {QStringLiteral("img_74_d"), QStringLiteral("img_74_s"), QStringLiteral("输单")}};
}

bool ZQCustomerBusinessView::isHighlighted(int index) const
{
    if (iSelectNum < 0)
        return false;
    // With six stages, 5 lights column 5 alone, while 2 lights columns 0, 1 and 2.
    if (iSelectNum == count_ - 1)
        return index == iSelectNum;
    return index <= iSelectNum;
}

double ZQCustomerBusinessView::dotSide(int index) const { return index == iSelectNum ? 10 : 5; }

void ZQCustomerBusinessView::setIDataArray(const QList<Stage>& list)
{
    // Earlier columns come off first, even for an empty list, so repeated calls do not stack
    // strips.
    for (UIView* old : subviews())
        old->removeFromSuperview();
    // Stored before the loop because isHighlighted compares against it while the columns are
    // built.
    count_ = list.size();
    if (list.isEmpty())
        return;
    // The width comes from the screen, not from this view's frame: 320 points and six stages give
    // (320 - 20) / 6 = 50 per column.
    const double width = (UIScreen::mainScreen().bounds().width() - 20) / double(list.size());
    const double height = frame().height();
    for (int i = 0; i < list.size(); ++i) {
        auto* column = new UIView(QRectF(i * width, 0, width, height));
        column->setTag(i);
        column->setBackgroundColor(Style::clearColor());
        auto* picture = new UIButton(UIButton::ButtonType::Custom);
        picture->setFrame(QRectF((width - 29) / 2, 5, 29, 29));
        picture->setTag(kImageTagBase + i);
        picture->setImage(UIImage::imageNamed(list.at(i).normalImage), UIControl::StateNormal);
        picture->setImage(UIImage::imageNamed(list.at(i).selectedImage), UIControl::StateSelected);
        picture->setSelected(isHighlighted(i));
        column->addSubview(picture);
        const double side = dotSide(i);
        auto* dot = new UIButton(UIButton::ButtonType::Custom);
        // In a column 50 wide the current dot starts at 20 and a small one at 22.5, so both are
        // centred; their common top is 5 + 29 + 8 = 42.
        dot->setFrame(QRectF((width - side) / 2, picture->frame().bottom() + 8, side, side));
        dot->setTag(kDotTagBase + i);
        dot->setBackgroundColor(Style::themeColor());
        dot->setCornerRadius(side / 2);
        column->addSubview(dot);
        auto* caption = new UILabel;
        caption->setFrame(QRectF(0, height - 20, width, 20));
        caption->setTextAlignment(NSTextAlignment::Center);
        caption->setFont(Style::systemFont(10));
        caption->setTextColor(Style::colorFromHex(QStringLiteral("#3e3a39")));
        caption->setText(list.at(i).caption);
        column->addSubview(caption);
        addSubview(column);
    }
}
