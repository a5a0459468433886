/*
 * Sets up the period bar and opens the date picker, passing taps and choices on through callbacks.
 * It keeps no state of its own: whether a picker is open is known only from the tagged view in the
 * host, which showPicker, shownPicker and the removal all look up. Button limits are worked out by
 * BriefingPeriod from the label and kind given.
 */
#include "briefing/BriefingPeriodBar.h"

#include "briefing/BriefingPeriod.h"
#include "briefing/CustomDatePickerView.h"
#include "briefing/ZQSelectDateView.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UISegmentedControl.h"
#include "ui/UIView.h"

#include <QPointer>

namespace {

const char* const kLabelHex = "#1cbf9b";

// Does nothing when the host is gone or the picker has already been removed, so either callback
// may end here.
void removePicker(const QPointer<UIView>& host)
{
    if (host)
        if (UIView* shown = host->viewWithTag(BriefingPeriodBar::kPickerTag))
            shown->removeFromSuperview();
}

} // namespace

namespace BriefingPeriodBar {

ZQSelectDateView* build(UIView* container, const QString& label, std::function<void(bool back, qint64 kind)> step,
                        std::function<void()> pick)
{
    ZQSelectDateView* bar = ZQSelectDateView::selectDateView();
    // Without a container the bar is returned as it was made, with no label, callbacks or parent.
    if (!bar || !container)
        return bar;
    bar->setBackgroundColor(Style::clearColor());
    bar->setFrame(container->bounds());
    bar->setBtnText(0);
    showLabel(bar, label);
    // These match what stepLimits gives for today's day label; for another period applyLimits must
    // follow.
    setEnabled(bar, true, false);
    bar->backSelectDay = std::move(step);
    // The text the bar passes is dropped, since a tap on the label only asks for the picker.
    bar->dateSelect = [pick = std::move(pick)](const QString&) {
        if (pick)
            pick();
    };
    container->addSubview(bar);
    return bar;
}

void showLabel(ZQSelectDateView* bar, const QString& label)
{
    if (!bar)
        return;
    UIButton* middle = bar->iTimeBtn();
    middle->setTitle(label);
    middle->setTitleColor(Style::colorFromHex(QString::fromLatin1(kLabelHex)), UIControl::StateNormal);
}

void setEnabled(ZQSelectDateView* bar, bool back, bool forward)
{
    if (!bar)
        return;
    UIButton* previous = bar->iBrforDayBtn();
    UIButton* next = bar->iAfterDayBtn();
    previous->setEnabled(back);
    previous->setAlpha(back ? 1.0 : kDisabledAlpha);
    next->setEnabled(forward);
    next->setAlpha(forward ? 1.0 : kDisabledAlpha);
}

void applyLimits(ZQSelectDateView* bar, const QString& label, qint64 kind)
{
    const BriefingPeriod::StepLimits limits = BriefingPeriod::stepLimits(label, kind);
    setEnabled(bar, limits.back, limits.forward);
}

CustomDatePickerView* shownPicker(UIView* host)
{
    // The cast gives null if the tagged view is not a picker.
    return host ? qobject_cast<CustomDatePickerView*>(host->viewWithTag(kPickerTag)) : nullptr;
}

CustomDatePickerView* showPicker(UIView* host, double bottomOffset, qint64 kind,
                                 std::function<void(const QString& label, qint64 kind)> done)
{
    // One picker at a time: a second tap on the label leaves the open one.
    if (!host || host->viewWithTag(kPickerTag))
        return nullptr;
    const QRectF bounds = host->bounds();
    // The callbacks can outlive the host, so they hold it weakly.
    QPointer<UIView> guard(host);
    // The offset is measured up from the host's bottom edge: with a height of 667 and an offset of
    // 236 the picker starts at 431 and ends flush with the bottom.
    CustomDatePickerView* picker = CustomDatePickerView::initWithFrame(
        QRectF(0, bounds.height() - bottomOffset, bounds.width(), kPickerHeight), 0, [guard] { removePicker(guard); },
        [guard, done = std::move(done)](const QString& label, qint64 chosen) {
            // The choice is reported while the picker is still in the host, so a showPicker call
            // from inside done would return null.
            if (done)
                done(label, chosen);
            removePicker(guard);
        },
        true);
    // The kind number doubles as the segment index. It is set before segmentAction is run by hand
    // on the same control.
    picker->segCtrl()->setSelectedSegmentIndex(int(kind));
    picker->segmentAction(picker->segCtrl());
    picker->setTag(kPickerTag);
    host->addSubview(picker);
    return picker;
}

} // namespace BriefingPeriodBar
