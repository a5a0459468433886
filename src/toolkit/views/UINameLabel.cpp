/*
 * A label that can open a profile when tapped. The parameters come from setDicParam or
 * enableClickToProfile, and toProfileAction reads them at tap time, so they may still change after
 * taps are switched on.
 */
#include "toolkit/views/UINameLabel.h"

#include "toolkit/views/UIAvatarImageView.h"
#include "ui/UITapGestureRecognizer.h"

UINameLabel::UINameLabel(QWidget* parent) : UILabel(parent) {}

UINameLabel::UINameLabel(const QRectF& frame, QWidget* parent) : UILabel(frame, parent) {}

QVariantMap UINameLabel::dicParam() const
{
    return dicParam_;
}

void UINameLabel::setDicParam(const QVariantMap& params)
{
    dicParam_ = params;
}

void UINameLabel::enableClickToProfile(const std::optional<QVariantMap>& params)
{
    if (params)
        dicParam_ = *params;
    setUserInteractionEnabled(true);
    addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer* r) { toProfileAction(r); }));
}

void UINameLabel::toProfileAction(UIGestureRecognizer*)
{
    // Without parameters there is no profile to open, so the tap does nothing.
    if (!dicParam_.isEmpty())
        UIAvatarImageView::openProfile(this, dicParam_);
}

void UINameLabel::layoutSubviews() {}
