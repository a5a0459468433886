#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class UIViewController;
class ZQBaseViewController;
class ZQFrontPageParamSubModel;

// What the analysis screens share: the see-through bar over their header
// picture, the header picture chosen by a rank, and the delayed close after
// the service refused the analysis.
namespace CrmAnalysisLook {

// The navigation bar of `screen` turns translucent and clear, its title
// white "Arial-ItalicMT" 17 (each time the screen comes into view).
void enterBar(UIViewController* screen);
// The bar turns opaque again, its background reset, its title the system
// font 15 in black (each time the screen goes).
void leaveBar(UIViewController* screen);

// The header picture for a rank among `total`: rank 1, or both 0,
// "bg_xiaoshou_1"; else rank equal to total "bg_xiaoshou_3"; else "bg_xiaoshou_2".
QString backgroundName(qint64 total, qint64 rank);

// The service's code that closes an analysis (after its own alert).
inline constexpr int kClosingCode = -113;
// Pops `screen` 0.5 s later when it is still the top screen of its stack;
// nothing happens once the screen is gone.
void closeLater(UIViewController* screen);

// The tag of an analysis's scope button on the bar.
inline constexpr int kScopeButtonTag = 1030;
// Sets the scope button ("<image>_n", "<image>_h") sending `action`, or
// removes the right bar button.
void showScopeButton(ZQBaseViewController* screen, bool shown, const QString& image, std::function<void()> action);

using ScopeChosen = std::function<void(const std::shared_ptr<ZQFrontPageParamSubModel>& choice)>;
// Pushes the department and person picker at the company's top level over
// `screen`; a choice brings the stack back to `screen` (animated) and is
// handed to `chosen` while the screen lives. `departmentsOnly`: the title
// switch shown and persons not selectable. `singleSelect` (the lists): one
// colleague or department is chosen with a tap, no title switch.
void pushScopePicker(UIViewController* screen, bool departmentsOnly, ScopeChosen chosen, bool singleSelect = false);

} // namespace CrmAnalysisLook
