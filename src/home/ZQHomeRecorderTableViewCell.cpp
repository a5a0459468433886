/*
 * Builds the row's subviews once in the constructor, at fixed frames measured from the screen
 * width, and hands them out through accessors so that the dashboard can put in the name and
 * picture of the current scope later.
 */
#include "home/ZQHomeRecorderTableViewCell.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

ZQHomeRecorderTableViewCell::ZQHomeRecorderTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    const double w = UIScreen::mainScreen().bounds().width();
    h_arrrowButton_ = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    h_arrrowButton_->setFrame(QRectF(w - 22, 17, 10, 11));
    h_arrrowButton_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_2_n")), UIControl::StateNormal);
    h_arrrowButton_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_2_h")), UIControl::StateSelected);
    // The arrow must not swallow the tap meant for the row; the dashboard sets its selected state
    // while the row is highlighted.
    h_arrrowButton_->setUserInteractionEnabled(false);
    contentView()->addSubview(h_arrrowButton_);
    h_titleLable_ = new UILabel(QRectF(55, 12, w - 90, 20));
    h_titleLable_->setFont(Style::boldSystemFont(13));
    h_titleLable_->setTextColor(Style::rgba(35, 24, 21));
    contentView()->addSubview(h_titleLable_);
    h_imgview_ = new UIImageView(QRectF(20, 7, 30, 30));
    // Half of the 30-point side, which makes the picture round once clipping is on.
    h_imgview_->setCornerRadius(15);
    h_imgview_->setClipsToBounds(true);
    h_imgview_->setImage(UIImage::imageNamed(QStringLiteral("img_841")));
    contentView()->addSubview(h_imgview_);
    auto* line = new UIView(QRectF(0, 43.5, w, 0.5));
    line->setBackgroundColor(Style::rgba(229, 229, 229));
    contentView()->addSubview(line);
}

ZQHomeRecorderTableViewCell::~ZQHomeRecorderTableViewCell() = default;

void ZQHomeRecorderTableViewCell::hanleData(const QVariant&) { h_titleLable_->setText(QStringLiteral("最有价值的生意")); }
