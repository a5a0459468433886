/*
 * Lays out a sideways-scrolling row of reader names behind an icon and reports which name was
 * tapped. The constructor makes the icon and an empty strip; setData then sizes both from the
 * view's current frame and fills the strip anew. Each button carries its list index as its tag,
 * which selectName hands to selectBtn.
 */
#include "briefing/ZQBriefingVisibleRangeView.h"

#include "records/ZQBaseModel.h"
#include "shell/UIButtonEnlargeEdge.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScrollView.h"

namespace {

const char* const kRangeNameHex = "#839d9c";
constexpr double kRangeNameGap = 5;
constexpr double kRangeSeparatorHeight = 20;

} // namespace

ZQBriefingVisibleRangeView::ZQBriefingVisibleRangeView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    imageView_ = new UIImageView(QRectF(0, 0, kIconSide, kIconSide));
    imageView_->setImage(UIImage::imageNamed(QStringLiteral("pic_123")));
    addSubview(imageView_);
    iScrollView_ = new UIScrollView(QRectF());
    iScrollView_->setShowsHorizontalScrollIndicator(false);
    addSubview(iScrollView_);
}

ZQBriefingVisibleRangeView::~ZQBriefingVisibleRangeView() = default;

void ZQBriefingVisibleRangeView::setData(const ListPtr& persons)
{
    const double h = frame().height();
    const double w = frame().width();
    imageView_->setCenter(QPointF(kIconSide / 2, h / 2));
    const double stripLeft = imageView_->frame().right();
    // The strip starts at the icon's right edge, 16, and leaves 10 points free: a row 200 wide
    // gives a strip of 174. qMax keeps the width from going negative in a row narrower than 26.
    iScrollView_->setFrame(QRectF(stripLeft, 0, qMax(0.0, w - stripLeft - 10), h));
    // Only buttons and labels go, the two kinds setData adds; other children of the scroll view
    // stay.
    for (UIView* child : iScrollView_->subviews())
        if (qobject_cast<UIButton*>(child) || qobject_cast<UILabel*>(child))
            child->removeFromSuperview();
    const QList<std::shared_ptr<ZQPersonModel>> people = recordsOf<ZQPersonModel>(persons);
    const QColor colour = Style::colorFromHex(QString::fromLatin1(kRangeNameHex));
    double x = 0;
    for (int i = 0; i < people.size(); ++i) {
        auto* button = new UIButton(UIButton::ButtonType::Custom);
        button->setTitle(people.at(i)->Name());
        button->setTitleColor(colour, UIControl::StateNormal);
        button->titleLabel()->setFont(Style::systemFont(kNameFontSize));
        button->sizeToFit();
        const double bh = button->frame().height();
        button->setFrame(QRectF(x, (h - bh) / 2, button->frame().width(), bh));
        // Half the height the button leaves over: a row of 30 and a button of 14 give 8 above and
        // 8 below, so the touch area covers the full 30.
        const float margin = float((h - bh) / 2);
        UIButtonEnlargeEdge::setEnlargeEdgeWithTop(button, margin, 0, margin, 0);
        // x is the running left edge. With a first name 40 wide, its button spans 0 to 40, the
        // separator 40 to 45, and the 2 points added after that put the next button at 47.
        x += button->frame().width() + kRangeNameGap;
        button->setTag(i);
        button->addTarget(this, [this, button] { selectName(button); }, UIControl::TouchUpInside);
        iScrollView_->addSubview(button);
        if (i == people.size() - 1) {
            iScrollView_->setContentSize(QSizeF(x, iScrollView_->frame().height()));
        } else {
            auto* separator = new UILabel(QRectF(x - kRangeNameGap, 0, kRangeNameGap, kRangeSeparatorHeight));
            separator->setText(QStringLiteral("、"));
            separator->setTextColor(colour);
            separator->setFont(Style::systemFont(kNameFontSize));
            separator->setCenter(QPointF(separator->center().x(), h / 2 - 2));
            iScrollView_->addSubview(separator);
            x += 2;
        }
    }
}

QList<UIButton*> ZQBriefingVisibleRangeView::nameButtons() const
{
    QList<UIButton*> buttons;
    for (UIView* child : iScrollView_->subviews())
        if (auto* button = qobject_cast<UIButton*>(child))
            buttons.append(button);
    return buttons;
}

void ZQBriefingVisibleRangeView::selectName(UIButton* button)
{
    if (selectBtn)
        selectBtn(button->tag());
}
