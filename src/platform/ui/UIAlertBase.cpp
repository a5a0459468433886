/*
 * Keeps a panel's buttons and runs it through presenting, tapping and dismissing, leaving layout
 * and delegate calls to subclasses through virtual hooks. Two flags, showing_ and dismissing_,
 * hold the state and reject repeated or late requests. A tap passes through buttonTapped, which
 * ends in the same dismissal that code can call directly. Hooks and the completion run foreign
 * code that may delete the panel, so a QPointer is checked before members are used again.
 */
#include "ui/UIAlertBase.h"

#include "ui/Style.h"
#include "ui/TextMeasureShown.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"

#include <QPainter>

namespace {

constexpr double kFadeDuration = 0.2;
const QColor kPressedBackground(0xD9, 0xD9, 0xD9);

} // namespace

UIAlertBase::UIAlertBase(const QString& title) : title_(title)
{
    setBackgroundColor(Style::dimmingColor());
}

UIAlertBase::~UIAlertBase() = default;

QString UIAlertBase::title() const { return title_; }
void UIAlertBase::setTitle(const QString& title) { title_ = title; }

int UIAlertBase::addButtonWithTitle(const QString& title)
{
    buttons_.append(title);
    return int(buttons_.size()) - 1;
}

int UIAlertBase::numberOfButtons() const { return int(buttons_.size()); }

QString UIAlertBase::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < buttons_.size() ? buttons_.at(index) : QString();
}

int UIAlertBase::cancelButtonIndex() const { return cancelIndex_; }

void UIAlertBase::setCancelButtonIndex(int index)
{
    // The index is checked against the buttons present now, so add the button before naming it as
    // cancel. Anything out of range means no cancel button.
    cancelIndex_ = index >= 0 && index < buttons_.size() ? index : -1;
}

void UIAlertBase::setCompletion(Completion completion) { completion_ = std::move(completion); }

// False as soon as a dismissal begins, although showing_ stays true until the fade ends. Taps are
// thus refused during the fade, and present does nothing.
bool UIAlertBase::isShowing() const { return showing_ && !dismissing_; }

QString UIAlertBase::presentedTitle() const { return title_; }
QStringList UIAlertBase::presentedButtonTitles() const { return buttons_; }

bool UIAlertBase::tapPresentedButton(int index)
{
    if (!isShowing() || index < 0 || index >= buttons_.size()) return false;
    buttonTapped(index);
    return true;
}

UIView* UIAlertBase::presentedView() const { return const_cast<UIAlertBase*>(this); }

void UIAlertBase::present()
{
    if (showing_) return;
    showing_ = true;
    dismissing_ = false;
    QPointer<UIAlertBase> guard(this);
    notifyWillPresent();
    if (!guard) return;
    setHidden(false);
    UIPresenter& presenter = UIPresenter::sharePresenter();
    presenter.showInAlertWindow(this);
    // Built after the panel is handed to the alert window, since a subclass may lay its contents
    // out from the panel's bounds.
    buildContents();
    setAlpha(0);
    UIView::animate(kFadeDuration, [this] { setAlpha(1); });
    presenter.didShow(this);
    notifyDidPresent();
}

void UIAlertBase::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    if (!showing_ || dismissing_) return;
    // Set before any hook runs, so a delegate that dismisses again from its will-dismiss handler
    // returns at the check above.
    dismissing_ = true;
    QPointer<UIAlertBase> guard(this);
    endEditing(true);
    notifyWillDismiss(buttonIndex);
    if (!guard) return;
    UIPresenter::sharePresenter().didHide(this);
    // The closure may run after the fade, when the panel could be gone, so it holds the guard by
    // value and not a bare pointer. It checks again after notifyDidDismiss, whose handler may
    // delete the panel.
    const auto finish = [guard, buttonIndex] {
        if (!guard) return;
        guard->showing_ = false;
        guard->dismissing_ = false;
        guard->setHidden(true);
        guard->notifyDidDismiss(buttonIndex);
        if (!guard) return;
        guard->removeFromSuperview();
        UIPresenter::sharePresenter().refreshAlertWindow();
    };
    if (animated) UIView::animate(kFadeDuration, [this] { setAlpha(0); }, [finish](bool) { finish(); });
    else finish();
}

void UIAlertBase::buttonTapped(int index)
{
    if (!isShowing() || index < 0 || index >= buttons_.size()) return;
    QPointer<UIAlertBase> guard(this);
    notifyClicked(index);
    if (!guard) return;
    if (completion_) {
        // Calls a copy, because the block may replace completion_ or delete the panel, either of
        // which would destroy the function while it runs.
        const Completion completion = completion_;
        completion(index);
        if (!guard) return;
    }
    // If the clicked handler or the completion has already dismissed the panel, this call returns
    // without repeating the events.
    dismissWithClickedButtonIndex(index, true);
}

UIButton* UIAlertBase::makeButton(int index, const QFont& font, const QColor& color, UIView* parent)
{
    auto* button = new UIButton(parent);
    button->setTitle(TextMeasureShown::excerpt(buttons_.value(index)));
    button->setTitleColor(color);
    button->titleLabel()->setFont(font);
    const UIImage pressed = UIImage::render(QSizeF(1, 1), 1, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 1, 1), kPressedBackground);
    });
    button->setBackgroundImage(pressed, UIControl::StateHighlighted);
    // The index is captured, not the position, so a button reports correctly wherever the layout
    // puts it.
    button->addTarget(this, [this, index] { buttonTapped(index); }, UIControl::TouchUpInside);
    return button;
}

qreal UIAlertBase::addTextLabel(const QString& text, const QFont& font, const QColor& color, qreal x,
                                qreal y, qreal width, UIView* parent)
{
    if (text.isEmpty()) return 0;
    auto* label = new UILabel(parent);
    label->setText(TextMeasureShown::excerpt(text));
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setNumberOfLines(0);
    // Measured only after text, font and line limit are set, since the height at this width
    // depends on them.
    const qreal height = label->sizeThatFits(QSizeF(width, 0)).height();
    label->setFrame(QRectF(x, y, width, height));
    return height;
}

void UIAlertBase::addSeparator(const QRectF& frame, UIView* parent)
{
    auto* line = new UIView(frame, parent);
    line->setBackgroundColor(Style::separatorColor());
    // Keeps the line from taking touches meant for the buttons it borders.
    line->setUserInteractionEnabled(false);
}
