/*
 * Draws the bar with the won share on the left, the lost share on the right and a picture between
 * them. The constructor lays everything out from the frame's width, then covers the two sides with
 * clear buttons. A tap on one passes its tag to the delegate, while handleWonData() and
 * handleLostData() only change the label texts.
 */
#include "crm/ZQBusinessAnalysisFooterView.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

UILabel* shareLabel(UIView* parent, const QRectF& frame, NSTextAlignment alignment)
{
    auto* label = new UILabel(frame);
    label->setTextColor(Style::rgba(35, 24, 21));
    label->setFont(Style::systemFont(14));
    label->setTextAlignment(alignment);
    parent->addSubview(label);
    return label;
}

} // namespace

ZQBusinessAnalysisFooterView::ZQBusinessAnalysisFooterView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    const double w = frame.width();
    setBackgroundColor(Style::rgba(247, 247, 247));
    setBorderWidth(1);
    setBorderColor(Style::rgba(229, 229, 229));
    auto* wonIcon = new UIImageView(QRectF(15, 10, 25, 35));
    wonIcon->setImage(UIImage::imageNamed(QStringLiteral("img_93")));
    addSubview(wonIcon);
    h_wonLable_ = shareLabel(this, QRectF(50, 18, 100, 20), NSTextAlignment::Left);
    auto* lostIcon = new UIImageView(QRectF(w - 15 - 25, 10, 25, 35));
    lostIcon->setImage(UIImage::imageNamed(QStringLiteral("img_95")));
    addSubview(lostIcon);
    // Mirrors the won label: at a width of 320 it spans 170 to 270, right-aligned towards its
    // icon.
    h_lostLable_ = shareLabel(this, QRectF(w - 50 - 100, 18, 100, 20), NSTextAlignment::Right);
    auto* middle = new UIImageView(QRectF((w - 31) / 2, 12, 31, 31));
    middle->setImage(UIImage::imageNamed(QStringLiteral("img_96")));
    addSubview(middle);
    // The buttons are added last so that they lie above the icons and labels. Each stops 20 short
    // of the centre: at a width of 320 they cover 0 to 140 and 180 to 320.
    for (const int tag : {kWonTag, kLostTag}) {
        auto* half = new UIButton(UIButton::ButtonType::Custom);
        half->setFrame(QRectF(tag == kWonTag ? 0 : w / 2 + 20, 0, w / 2 - 20, kHeight));
        half->setBackgroundColor(Style::clearColor());
        half->setTag(tag);
        // The delegate is read at the tap, so it can be set after construction.
        half->addTarget(this, [this](UIControl* sender) {
            if (delegate_ && sender)
                delegate_->lookForBusiness(sender->tag());
        }, UIControl::TouchUpInside);
        addSubview(half);
    }
}

ZQBusinessAnalysisFooterView::~ZQBusinessAnalysisFooterView() = default;

void ZQBusinessAnalysisFooterView::handleWonData(const QString& per)
{
    h_wonLable_->setText(QString::fromUtf8("赢单") + per);
}

void ZQBusinessAnalysisFooterView::handleLostData(const QString& per)
{
    h_lostLable_->setText(per + QString::fromUtf8("输单"));
}
