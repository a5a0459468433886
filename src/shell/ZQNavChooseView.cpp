/*
 * Builds a pop-up list of actions over a stretched picture and reports the tapped row through a
 * callback. setIChooseType sizes the view to its picture, and setIAllArray then reads that frame
 * to place the row buttons, so the size has to be settled first. A tap runs backSeletNum, which
 * calls the block and takes the list off its superview. Title colours are also read while the rows
 * are built, so later changes don't reach existing buttons.
 */
#include "shell/ZQNavChooseView.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"

namespace {

constexpr double kExtraWidth = 20;
constexpr double kRowFontSize = 15;

} // namespace

ZQNavChooseView::ZQNavChooseView(const QRectF& frame, QWidget* parent) : UIImageView(frame, parent)
{
    setBackgroundColor(Style::clearColor());
    setUserInteractionEnabled(true);
}

QString ZQNavChooseView::backgroundImageName(quint64 type)
{
    switch (type) {
    case 1: return QStringLiteral("bg_img_one");
    case 2: return QStringLiteral("bg_img_2");
    case 3: return QStringLiteral("bg_img_15");
    case 4: return QStringLiteral("bg_img_four");
    case 5: return QStringLiteral("bg_img_1");
    default: return {};
    }
}

void ZQNavChooseView::setIChooseType(quint64 type)
{
    const QString name = backgroundImageName(type);
    // A type outside 1 to 5 leaves the current frame and picture as they are.
    if (name.isEmpty())
        return;
    const UIImage image = UIImage::imageNamed(name);
    const QSizeF size = image.size();
    setFrame(QRectF(frame().topLeft(), QSizeF(size.width() + kExtraWidth, size.height())));
    // Only the middle column repeats, so the rounded ends keep their shape.
    setImage(image.stretchableImage(int(size.width() / 2), 0));
}

void ZQNavChooseView::setIAllArray(const QStringList& titles)
{
    if (!iNomalColor_.isValid())
        iNomalColor_ = Style::whiteColor();
    if (!iHeiLightColor_.isValid())
        iHeiLightColor_ = Style::whiteColor();
    const qsizetype count = titles.size();
    const double height = frame().height();
    const double width = frame().width();
    for (qsizetype i = count - 1; i >= 0; --i) {
        // Rows are measured up from the bottom edge, so spare height stays above row 0. With 3
        // titles and a height of 130, row 2 starts at 130 - 40 = 90 and row 0 at 130 - 120 = 10.
        auto* button = new UIButton(QRectF(0, height - double(count - i) * kRowHeight, width, kRowHeight));
        // The tag carries the row's index to backSeletNum.
        button->setTag(int(i));
        button->setTitle(titles.at(i), UIControl::StateNormal);
        button->setTitleColor(iNomalColor_, UIControl::StateNormal);
        button->setTitleColor(iHeiLightColor_, UIControl::StateHighlighted);
        button->titleLabel()->setFont(Style::systemFont(kRowFontSize));
        button->addTarget(
            this, [this](UIControl* sender) { backSeletNum(qobject_cast<UIButton*>(sender)); },
            UIControl::TouchUpInside);
        addSubview(button);
    }
}

void ZQNavChooseView::backSeletNum(UIButton* button)
{
    // The list closes below even when no block is set or the sender was not a button.
    if (button && backSelectNum_)
        backSelectNum_(button->tag(), button->titleLabel()->text());
    removeFromSuperview();
}
