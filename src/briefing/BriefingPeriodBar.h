#pragma once

#include "briefing/ZQSelectDateView.h"

#include <QPointer>
#include <QString>
#include <functional>

class CustomDatePickerView;
class UIView;
class ZQSelectDateView;

// The period bar and the period picker as the briefing screens that step
// through periods set them up (the feed and the data summary): the bar in
// its container, the shown label in the theme colour, the side buttons
// enabled by the present period's limits, and one picker at a time at the
// foot of the screen. The screens keep the period and kind themselves.
namespace BriefingPeriodBar {

// The picker's tag in its screen's view; one such view at a time.
constexpr int kPickerTag = 4000;
constexpr double kPickerHeight = 236;
// A disabled side button's alpha.
constexpr double kDisabledAlpha = 0.4;

// A new bar filling `container`, titled for days, showing `label`, back on
// and forward off; `step` gets the side taps (back, kind) and `pick` the
// label's.
ZQSelectDateView* build(UIView* container, const QString& label, std::function<void(bool back, qint64 kind)> step,
                        std::function<void()> pick);
// Shows `label` in the bar's middle in the theme colour.
void showLabel(ZQSelectDateView* bar, const QString& label);
// Enables the side buttons; a disabled one is at alpha 0.4.
void setEnabled(ZQSelectDateView* bar, bool back, bool forward);
// Enables them as the period limits of `label` of `kind` allow.
void applyLimits(ZQSelectDateView* bar, const QString& label, qint64 kind);

// The picker in segment mode opened on the present period of `kind`, at
// (0, bottom of `host` − `bottomOffset`, width, 236), tagged 4000. Done hands
// the label and kind to `done` and removes it; cancel removes it. Nothing
// while one is shown. The picker, or null.
CustomDatePickerView* showPicker(UIView* host, double bottomOffset, qint64 kind,
                                 std::function<void(const QString& label, qint64 kind)> done);
// The picker shown in `host`, or null.
CustomDatePickerView* shownPicker(UIView* host);

// The wiring both screens share. `Owner` keeps `selectDate` and
// `briefType`, shows iSelectDateView(), steps with getBriefListData(kind, back) and opens
// the picker with showDatePicker().
template <class Owner>
ZQSelectDateView* buildFor(Owner* owner, UIView* container)
{
    QPointer<Owner> self(owner);
    return build(
        container, owner->selectDate,
        [self](bool back, qint64 kind) {
            if (self)
                self->getBriefListData(kind, back);
        },
        [self] {
            if (self)
                self->showDatePicker();
        });
}

// The picker for `owner` (see buildFor): Done takes the label and kind,
// titles the bar for the kind and shows the label, then runs `picked`.
template <class Owner>
CustomDatePickerView* showPickerFor(Owner* owner, UIView* host, double bottomOffset,
                                    void (Owner::*picked)(const QString& label, qint64 kind))
{
    QPointer<Owner> self(owner);
    return showPicker(host, bottomOffset, owner->briefType, [self, picked](const QString& label, qint64 kind) {
        if (!self)
            return;
        self->selectDate = label;
        self->briefType = kind;
        if (ZQSelectDateView* bar = self->iSelectDateView())
            bar->setBtnText(kind);
        showLabel(self->iSelectDateView(), label);
        (self.data()->*picked)(label, kind);
    });
}

} // namespace BriefingPeriodBar
