/*
 * Draws the chosen people as a row of tagged avatars in a scroll view and animates changes to it.
 * The views themselves are the state: no list of members is kept, so removal and comparison search
 * the subviews by tag, position and alpha. An avatar whose alpha has reached 0 counts as gone
 * although it is still a subview until its fade ends. The caller keeps the member list and passes
 * slots and counts that agree with it, or calls rebuild to bring the strip in line.
 */
#include "im/choosers/ChosenMembersTray.h"

#include "im/store/NSMutableArrayAddMember.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIScrollView.h"
#include "ui/UITapGestureRecognizer.h"

#include <algorithm>

namespace {
constexpr const char* kTrayPlaceholderImage = "添加联系人1";
}

ChosenMembersTray::ChosenMembersTray(UIScrollView* scrollView, double contentHeight,
                                     std::function<void()> onPlaceholderTap)
    : scrollView_(scrollView), contentHeight_(contentHeight), onPlaceholderTap_(std::move(onPlaceholderTap))
{
}

void ChosenMembersTray::showPlaceholder()
{
    if (!scrollView_)
        return;
    if (!placeholder_) {
        auto* placeholder = new UIImageView(QRectF(kInset, kInset, kSide, kSide));
        placeholder->setCornerRadius(5);
        placeholder->setClipsToBounds(true);
        placeholder->setImage(UIImage::imageNamed(QString::fromUtf8(kTrayPlaceholderImage)));
        placeholder->setUserInteractionEnabled(true);
        // The tap handler takes a copy of the callback instead of capturing this, so it does not
        // depend on how long the tray lives.
        const std::function<void()> onTap = onPlaceholderTap_;
        placeholder->addGestureRecognizer(new UITapGestureRecognizer(placeholder, [onTap](UIGestureRecognizer*) {
            if (onTap)
                onTap();
        }));
        placeholder_ = placeholder;
    }
    // The placeholder is reused once made, and add may have moved it far to the right, so it is
    // put back at the first slot each time.
    placeholder_->setFrame(QRectF(kInset, kInset, kSide, kSide));
    scrollView_->addSubview(placeholder_);
    scrollView_->setContentSize(QSizeF(kStep, contentHeight_));
}

// Slot 1 lies at x = 5 and slot 2 at 45. After slot 2 the placeholder slides to 85 and the content
// is 120 wide, which is where the placeholder ends.
void ChosenMembersTray::add(const QVariantMap& member, int position)
{
    if (!scrollView_)
        return;
    auto* avatar = new UIAvatarImageView(QRectF(kStep * position - 35, kInset, kSide, kSide));
    avatar->setBackgroundColor(Style::lightGrayColor());
    avatar->nomarlSetting(0);
    // A tag is an int, so the id is narrowed here. remove and rebuild narrow the id in the same
    // way before comparing, and must go on doing so.
    avatar->setTag(static_cast<int>(NSMutableArrayAddMember::getMemberId(member).toLongLong()));
    avatar->loadAvatarWithURL(NSMutableArrayAddMember::getMemberAvatar(member));
    scrollView_->addSubview(avatar);
    scrollView_->setContentSize(QSizeF(kStep * position + kStep, contentHeight_));
    QPointer<UIImageView> placeholder = placeholder_;
    UIView::animate(kAnimation, [placeholder, position] {
        if (placeholder)
            placeholder->setFrame(QRectF(kStep * position + kInset, kInset, kSide, kSide));
    });
    // From slot 6 on the strip scrolls to keep the new avatar in view: slot 6 is at x = 205 and
    // the offset becomes 40, which puts it 165 from the left edge.
    if (position > kScrollFrom)
        scrollView_->setContentOffset(QPointF(kStep * position - 200, 0), true);
}

void ChosenMembersTray::remove(qint64 memberId, qsizetype remaining)
{
    if (!scrollView_)
        return;
    scrollView_->setContentSize(QSizeF(kStep * static_cast<double>(remaining) + kStep, contentHeight_));
    const int tag = static_cast<int>(memberId);
    UIView* gone = nullptr;
    // The alpha test passes over an avatar that is already fading out, so removing a person who
    // was taken out and added again finds the new avatar.
    for (UIView* view : scrollView_->subviews())
        if (qobject_cast<UIImageView*>(view) && view != placeholder_ && view->tag() == tag && view->alpha() > 0)
            gone = view;
    if (!gone)
        return;
    const double goneX = gone->frame().x();
    QList<QPointer<UIView>> moved;
    // The placeholder is not excluded here, so it moves left with the avatars and stays right
    // behind the last one. With slot 2 gone, slot 3 moves from x = 85 to 45.
    for (UIView* view : scrollView_->subviews())
        if (qobject_cast<UIImageView*>(view) && view != gone && view->frame().x() > goneX)
            moved.append(view);
    QPointer<UIView> faded = gone;
    UIView::animate(
        kAnimation,
        [faded, moved] {
            if (faded)
                faded->setAlpha(0);
            for (const QPointer<UIView>& view : moved)
                if (view) {
                    const QRectF f = view->frame();
                    view->setFrame(QRectF(f.x() - kStep, f.y(), kSide, kSide));
                }
        },
        [faded](bool) {
            if (faded)
                faded->removeFromSuperview();
        });
}

QList<int> ChosenMembersTray::tags() const
{
    QList<int> out;
    if (!scrollView_)
        return out;
    QList<UIView*> avatars;
    for (UIView* view : scrollView_->subviews())
        if (qobject_cast<UIImageView*>(view) && view != placeholder_ && view->alpha() > 0)
            avatars.append(view);
    // Sorted by position, so the result follows the order on screen and can be compared with the
    // member list in rebuild.
    std::sort(avatars.begin(), avatars.end(), [](UIView* a, UIView* b) { return a->frame().x() < b->frame().x(); });
    for (UIView* view : avatars)
        out.append(view->tag());
    return out;
}

bool ChosenMembersTray::rebuild(const QVariantList& members, bool withPlaceholder)
{
    if (!scrollView_)
        return false;
    // Compared by ids, not only by count, so a list changed elsewhere by as
    // many additions as removals still shows as it is.
    QList<int> ids;
    for (const QVariant& member : members)
        ids.append(static_cast<int>(NSMutableArrayAddMember::getMemberId(member.toMap()).toLongLong()));
    const bool placeholderShown = placeholder_ && placeholder_->superview();
    if (placeholderShown == withPlaceholder && tags() == ids)
        return false;
    for (UIView* view : scrollView_->subviews())
        if (qobject_cast<UIImageView*>(view) && view != placeholder_)
            view->removeFromSuperview();
    // The placeholder goes first because showPlaceholder resets it to slot 1 and narrows the
    // content; each add then pushes it one slot on and widens the content again.
    if (withPlaceholder)
        showPlaceholder();
    for (int i = 0; i < members.size(); ++i)
        add(members.at(i).toMap(), i + 1);
    return true;
}
