#pragma once

#include "ui/UIImageView.h"
#include "ui/UIScrollView.h"

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

// The chosen people's avatars in a horizontal strip under a chooser's list,
// with the add placeholder after the last one. Slot i (from 1) holds a
// 35 x 35 round avatar at x = 40 * i - 35 tagged with the member id; the
// placeholder slides along behind the last slot. Removing a slot fades it
// out and moves the slots to its right one step left. Both choosers (the
// colleague list and a group's members) draw their tray with it. Main thread.
class ChosenMembersTray final {
public:
    static constexpr double kSide = 35;
    static constexpr double kStep = 40;
    static constexpr double kInset = 5;
    static constexpr double kAnimation = 0.1;
    static constexpr int kScrollFrom = 5;

    // The strip draws into `scrollView` (owned by its bar); contents are
    // `contentHeight` high. `onPlaceholderTap` runs on a tap of the placeholder.
    ChosenMembersTray(UIScrollView* scrollView, double contentHeight, std::function<void()> onPlaceholderTap);

    UIScrollView* scrollView() const { return scrollView_; }
    // Null until the placeholder was first drawn.
    UIImageView* placeholder() const { return placeholder_; }

    // Puts the placeholder at the first slot.
    void showPlaceholder();
    // Draws `member` at slot `position` (from 1) and moves the placeholder behind it.
    void add(const QVariantMap& member, int position);
    // Fades out the slot tagged `memberId`; `remaining` is the number chosen after the removal.
    void remove(qint64 memberId, qsizetype remaining);
    // The member ids of the shown avatars, left to right.
    QList<int> tags() const;
    // Draws the list again (the placeholder first when `withPlaceholder`)
    // unless the tray already shows exactly these people in this order;
    // true when it was drawn again.
    bool rebuild(const QVariantList& members, bool withPlaceholder);

private:
    QPointer<UIScrollView> scrollView_;
    QPointer<UIImageView> placeholder_;
    double contentHeight_;
    std::function<void()> onPlaceholderTap_;
};
