#pragma once

#include "kits/objectforms/Colleagues.h"

#include <QList>
#include <functional>
#include <memory>

class QObject;
class UINavigationController;
class ZQCompanyContactListController;
class ZQRecord;

// The colleague picker pushed for a record's owner or participants, the
// same way in every form that has them (the opener reaches it through
// PickerRoutes), and the picker driven after an answer. The people of a list
// field and the choice applied to a record are in kits/objectforms/Colleagues.h.
// Main thread.
namespace ColleagueChoice {

using People = Colleagues::People;

// Pushes the picker: single choice for an owner, several for participants,
// `locked` shown chosen and fixed, `preselected` chosen in advance, at most
// nine when `limited`. `chosen` gets the result while `context` lives. Null
// without a navigation.
ZQCompanyContactListController* push(UINavigationController* navigation, bool single,
                                     const QList<std::shared_ptr<ZQRecord>>& locked,
                                     const QList<std::shared_ptr<ZQRecord>>& preselected, QObject* context,
                                     std::function<void(const People& chosen)> chosen, bool limited = false);

// After a result: back to the picker (it may have pushed department screens
// over itself) with its selection set to the result; a picker of several
// redraws its list and its strip of chosen people. The picker, or null.
ZQCompanyContactListController* backToPicker(UINavigationController* navigation, const People& chosen, bool single);

// After an answer of `picker`, which stays its opener's: the stack goes back
// to the picker if it is there, `picker` shows `chosen` as backToPicker does,
// and a single choice then closes it.
void showAnswer(UINavigationController* navigation, ZQCompanyContactListController* picker,
                const QList<std::shared_ptr<ZQRecord>>& chosen, bool single);

} // namespace ColleagueChoice
