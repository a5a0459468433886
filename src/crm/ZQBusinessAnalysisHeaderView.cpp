/*
 * Shows three period buttons side by side with a thin line that slides under the chosen one. Each
 * button carries a tag counted from kFirstTag, and buttonAction() derives both the line's position
 * and the reported period from it. It moves the line, updates the buttons' states and then tells
 * the delegate. The constructor marks the first button without reporting it, so the owner has to
 * start with period 1 itself.
 */
#include "crm/ZQBusinessAnalysisHeaderView.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"

namespace {

constexpr double kButtonHeight = 36;
constexpr double kMoveSeconds = 0.2;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

ZQBusinessAnalysisHeaderView::ZQBusinessAnalysisHeaderView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(Style::whiteColor());
    const double third = frame.width() / 3;
    const QStringList captions{text("本月"), text("本季"), text("本年")};
    for (int i = 0; i < 3; ++i) {
        auto* button = new UIButton(UIButton::ButtonType::Custom);
        button->setFrame(QRectF(i * third, 0, third, kButtonHeight));
        button->setTag(kFirstTag + i);
        button->setTitle(captions.at(i));
        button->titleLabel()->setFont(Style::systemFont(13));
        button->setTitleColor(Style::rgba(35, 24, 21));
        button->setTitleColor(Style::themeColor(), UIControl::StateSelected);
        button->setSelected(i == 0);
        button->addTarget(this, [this](UIControl* sender) { buttonAction(qobject_cast<UIButton*>(sender)); },
                          UIControl::TouchUpInside);
        addSubview(button);
        if (i > 0) {
            auto* divider = new UIView(QRectF(i * third, 8, 1, 20));
            divider->setBackgroundColor(Style::rgba(232, 232, 232));
            addSubview(divider);
        }
    }
    auto* bottomLine = new UIView(QRectF(0, 36.5, frame.width(), 0.5));
    bottomLine->setBackgroundColor(Style::themeColor());
    addSubview(bottomLine);
    // Lies over the half-point bottom line and reaches from 36 to 37, the view's full kHeight.
    h_scrollLineView_ = new UIView(QRectF(0, 36, third, 1));
    h_scrollLineView_->setBackgroundColor(Style::themeColor());
    addSubview(h_scrollLineView_);
}

ZQBusinessAnalysisHeaderView::~ZQBusinessAnalysisHeaderView() = default;

void ZQBusinessAnalysisHeaderView::buttonAction(UIButton* button)
{
    if (!button)
        return;
    const int tag = button->tag();
    const double third = frame().width() / 3;
    // The animation may run after the view is gone, so it holds a guarded pointer instead of
    // `this`.
    QPointer<UIView> line = h_scrollLineView_;
    UIView::animate(kMoveSeconds, [line, third, tag] {
        if (line) {
            QRectF moved = line->frame();
            // At a width of 360 a third is 120, so tag 12 moves the line to 120 * (12 - 10) = 240.
            moved.moveLeft(third * (tag - kFirstTag));
            line->setFrame(moved);
        }
    });
    // The subviews also include the dividers and lines, which the cast filters out. The chosen
    // button stops taking taps, so the same period is not asked for twice in a row.
    for (UIView* child : subviews()) {
        auto* other = qobject_cast<UIButton*>(child);
        if (!other)
            continue;
        const bool chosen = other == button;
        other->setSelected(chosen);
        other->setUserInteractionEnabled(!chosen);
    }
    // Periods count from 1 while tags count from kFirstTag: tag 11 gives period 2.
    buttonScrollToIndex(tag - kFirstTag + 1);
}

void ZQBusinessAnalysisHeaderView::buttonScrollToIndex(int period)
{
    if (delegate_)
        delegate_->scrollToIndex(period);
}
