#pragma once

// Rules of the demo's model broken on purpose, one at a time, to show that
// the walk over the service (tests/harness/test_demo_walk.cpp) notices each.
// Only a copy of the model compiled with CRM_DEMO_BREAKS (built for that
// test alone) can break: in every other build `demoBreak` is a constant
// false and the checks at the broken spots compile away.
#include <QString>
#include <iterator>

enum class DemoBreak {
    None,
    WonDealUndone,        // a won deal leaves no row on any dynamics list
    SaveDropsUnsent,      // a contact or customer save drops the fields it did not send
    ReadPastChart,        // an object's head and form answer whoever asks
    WritePastChart,       // a deal's form saves for anyone of the company
    ForeignListed,        // another company's customers on the customer list
    CommentNotKept,       // a comment is not journalled: a restart loses it
    SubordinateOffHome,   // a manager's home shows only her own acts
    CommentNoticeUnmade,  // a comment on someone's record tells them nothing
    VoidedStillCounted,   // a voided deal still counts in its customer's figures
    RenameMissesRows,     // a rename does not reach the names the service shows
};

inline constexpr const char* kDemoBreakNames[] = {
    "none",           "won-deal-undone",    "save-drops-unsent",     "read-past-chart",      "write-past-chart",
    "foreign-listed", "comment-not-kept",   "subordinate-off-home",  "comment-notice-unmade", "voided-still-counted",
    "rename-misses-rows"};
inline constexpr int kDemoBreaks = int(std::size(kDemoBreakNames));

inline const char* demoBreakName(DemoBreak b) { return kDemoBreakNames[int(b)]; }

#ifdef CRM_DEMO_BREAKS
// The break the broken copy's service runs with (its --break option).
inline DemoBreak& selectedDemoBreak()
{
    static DemoBreak selected = DemoBreak::None;
    return selected;
}
// Selects the break of that name; false for a name not known.
inline bool selectDemoBreak(const QString& name)
{
    for (int b = 0; b < kDemoBreaks; ++b)
        if (name == QLatin1String(kDemoBreakNames[b])) {
            selectedDemoBreak() = DemoBreak(b);
            return true;
        }
    return false;
}
inline bool demoBreak(DemoBreak b) { return b != DemoBreak::None && b == selectedDemoBreak(); }
#else
constexpr bool demoBreak(DemoBreak) { return false; }
#endif
