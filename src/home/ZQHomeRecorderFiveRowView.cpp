/*
 * Draws a light grey strip with a thin border and, on request, a red pill label. Text reaches the
 * label only if setH_haveLable(true) has made it before setH_text is called.
 */
#include "home/ZQHomeRecorderFiveRowView.h"

#include "ui/Style.h"
#include "ui/UILabel.h"

ZQHomeRecorderFiveRowView::ZQHomeRecorderFiveRowView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(Style::rgba(239, 238, 244));
    setBorderWidth(0.5);
    setBorderColor(Style::rgba(229, 229, 229));
}

ZQHomeRecorderFiveRowView::~ZQHomeRecorderFiveRowView() = default;

void ZQHomeRecorderFiveRowView::setH_haveLable(bool have)
{
    h_haveLable_ = have;
    if (!have || h_timeLable_)
        return;
    h_timeLable_ = new UILabel;
    h_timeLable_->setFont(Style::systemFont(12));
    h_timeLable_->setTextColor(Style::whiteColor());
    h_timeLable_->setBackgroundColor(Style::redColor());
    h_timeLable_->setCornerRadius(10);
    h_timeLable_->setClipsToBounds(true);
    h_timeLable_->setTextAlignment(NSTextAlignment::Center);
    addSubview(h_timeLable_);
}

void ZQHomeRecorderFiveRowView::setH_text(const QString& text)
{
    h_text_ = text;
    if (!h_timeLable_)
        return;
    h_timeLable_->setText(text);
    h_timeLable_->sizeToFit();
    // sizeToFit leaves the bare text width in the frame. A 45-point text in a 320-point view gives
    // a 60-point pill at x = (320 - 60) / 2 = 130.
    const double labelWidth = h_timeLable_->frame().width() + 15;
    h_timeLable_->setFrame(QRectF((frame().width() - labelWidth) / 2, 8, labelWidth, 20));
}
