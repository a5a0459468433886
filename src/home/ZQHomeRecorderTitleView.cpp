/*
 * Shows two half-width buttons over one background picture and keeps one of them selected. A tap
 * moves the selection, swaps the picture and locks the tapped half before the delegate is asked to
 * refresh. When a stored feed is announced, the handler sets the locks again, provided that feed
 * is the selected one.
 */
#include "home/ZQHomeRecorderTitleView.h"

#include "foundation/NotificationCenter.h"
#include "server/SessionEvents.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

namespace {

UIButton* makeToggleHalf(const QString& title, int tag, const QRectF& frame)
{
    auto* button = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundColor(Style::clearColor());
    button->titleLabel()->setFont(Style::systemFont(15));
    button->setTitle(title, UIControl::StateNormal);
    button->setTitleColor(Style::rgba(5, 165, 127), UIControl::StateNormal);
    button->setTitleColor(Style::whiteColor(), UIControl::StateSelected);
    button->setTag(tag);
    return button;
}

} // namespace

ZQHomeRecorderTitleView::ZQHomeRecorderTitleView(const QRectF& frame, QWidget* parent) : UIImageView(frame, parent)
{
    setImage(UIImage::imageNamed(QStringLiteral("bg_img_3")));
    // The buttons are children of this image view, so it has to accept touches for them to be
    // tapped.
    setUserInteractionEnabled(true);
    const double half = frame.width() / 2;
    h_leftButton_ = makeToggleHalf(QStringLiteral("记录"), kRecordsTag, QRectF(0, 0, half, frame.height()));
    h_rightButton_ = makeToggleHalf(QStringLiteral("动态"), kDynamicsTag, QRectF(half, 0, half, frame.height()));
    for (UIButton* button : {h_leftButton_.data(), h_rightButton_.data()}) {
        button->addTarget(this, [this](UIControl* sender) { buttonAction(qobject_cast<UIButton*>(sender)); },
                          UIControl::TouchUpInside);
        addSubview(button);
    }
    // Matches the picture set above: 记录 starts selected and locked.
    h_leftButton_->setSelected(true);
    h_leftButton_->setUserInteractionEnabled(false);
    Events::observeOnMainThread<Events::HomeFeedStored>(
        this, [this](const Events::HomeFeedStored& stored) { changeButtonStatus(stored); });
}

// The feed handler captures this, so the registration must not outlive the view.
ZQHomeRecorderTitleView::~ZQHomeRecorderTitleView() { NotificationCenter::defaultCenter().removeObserver(this); }

void ZQHomeRecorderTitleView::buttonAction(UIButton* button)
{
    if (!button)
        return;
    button->setSelected(true);
    button->setUserInteractionEnabled(false);
    const bool records = button->tag() == kRecordsTag;
    setImage(UIImage::imageNamed(records ? QStringLiteral("bg_img_3") : QStringLiteral("bg_img_4")));
    UIButton* other = records ? h_rightButton_.data() : h_leftButton_.data();
    other->setSelected(false);
    other->setUserInteractionEnabled(true);
    // The toggle is already in its new state here, so a delegate that reads the buttons sees the
    // tapped half selected.
    if (delegate)
        delegate->refreshData(button->tag());
}

void ZQHomeRecorderTitleView::changeButtonStatus(const Events::HomeFeedStored& event)
{
    const QString& stored = event.kind;
    // With 记录 selected, a "1" makes records false against a selected left half and is dropped; a
    // "0" matches, locks the left half and opens the right.
    const bool records = stored == QLatin1String("0");
    // A store of the feed not shown leaves the toggle alone.
    if ((!records && stored != QLatin1String("1")) || records != h_leftButton_->isSelected())
        return;
    h_leftButton_->setUserInteractionEnabled(!records);
    h_rightButton_->setUserInteractionEnabled(records);
}
