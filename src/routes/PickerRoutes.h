#pragma once

#include "routes/Route.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QObject;
class UINavigationController;
class UIViewController;
class ZQContactModel;
class ZQFrontPageParamSubModel;
class ZQRecord;

// The colleague picker (the company address book) and the department picker.
namespace PickerRoutes {

using Records = QList<std::shared_ptr<ZQRecord>>;
using People = QList<std::shared_ptr<ZQContactModel>>;

// How the colleague picker opens.
struct ColleagueOptions {
    // False: the company directory, where a tap opens the colleague's profile.
    bool forSelect = true;
    bool single = false;
    // Shown chosen and fixed.
    Records locked{};
    // Chosen in advance.
    Records preselected{};
    // At most nine.
    bool limited = false;
    // The messenger's picker: a submit leaves it on the stack.
    bool im = false;
    bool hidesBottomBar = false;
};

// The picker made with `options`; `chosen` gets the records of each answer.
// The opener places it.
struct MakeColleaguePicker
    : Route<MakeColleaguePicker,
            UIViewController*(const ColleagueOptions& options, std::function<void(const Records& chosen)> chosen)> {
    static constexpr const char* kName = "PickerRoutes::makeColleaguePicker";
};
inline UIViewController* makeColleaguePicker(const ColleagueOptions& options,
                                             std::function<void(const Records& chosen)> chosen)
{
    return MakeColleaguePicker::call(options, std::move(chosen));
}

// A record's owner or participants chosen the same way in every form:
// pushes the picker (`forSelect` and `single` as given, `locked`,
// `preselected`, `limited`); `chosen` gets the answer read as people while
// `context` lives. Nothing without a navigation.
struct ChooseColleagues
    : Route<ChooseColleagues, void(UINavigationController* navigation, const ColleagueOptions& options,
                                   QObject* context, std::function<void(const People& chosen)> chosen)> {
    static constexpr const char* kName = "PickerRoutes::chooseColleagues";
};
inline void chooseColleagues(UINavigationController* navigation, const ColleagueOptions& options, QObject* context,
                             std::function<void(const People& chosen)> chosen)
{
    ChooseColleagues::call(navigation, options, context, std::move(chosen));
}

// After an answer of chooseColleagues: back to the picker (it may have pushed
// department screens over itself) with its selection set to the answer; a
// picker of several redraws its list and its strip of chosen people.
struct BackToColleaguePicker
    : Route<BackToColleaguePicker, void(UINavigationController* navigation, const People& chosen, bool single)> {
    static constexpr const char* kName = "PickerRoutes::backToColleaguePicker";
};
inline void backToColleaguePicker(UINavigationController* navigation, const People& chosen, bool single)
{
    BackToColleaguePicker::call(navigation, chosen, single);
}

// Pushes the picker on `from`'s navigation; on each answer, while `from` and
// the picker live, the stack goes back to the picker, which shows the answer
// (a single choice then closes it), and `chosen` gets the records.
struct ChooseColleaguesStaying
    : Route<ChooseColleaguesStaying, void(UIViewController* from, const ColleagueOptions& options,
                                          std::function<void(const Records& chosen)> chosen)> {
    static constexpr const char* kName = "PickerRoutes::chooseColleaguesStaying";
};
inline void chooseColleaguesStaying(UIViewController* from, const ColleagueOptions& options,
                                    std::function<void(const Records& chosen)> chosen)
{
    ChooseColleaguesStaying::call(from, options, std::move(chosen));
}

// How the department picker opens; it starts at the top of the tree.
struct DepartmentOptions {
    bool showSiblings = false;
    // Departments only, no people listed.
    bool departmentsOnly = false;
    bool changeNavTitle = false;
    bool cannotSelectContact = false;
    bool single = false;
};

// Pushes the department picker (animated); `chosen` gets its choice (type "1"
// a person, "2" a department without its subordinate departments, "3" with
// them) once the stack is back at the first picker. Closing it is the opener's.
struct OpenDepartmentPicker
    : Route<OpenDepartmentPicker,
            void(UINavigationController* navigation, const DepartmentOptions& options,
                 std::function<void(const std::shared_ptr<ZQFrontPageParamSubModel>& choice)> chosen)> {
    static constexpr const char* kName = "PickerRoutes::openDepartmentPicker";
};
inline void openDepartmentPicker(UINavigationController* navigation, const DepartmentOptions& options,
                                 std::function<void(const std::shared_ptr<ZQFrontPageParamSubModel>& choice)> chosen)
{
    OpenDepartmentPicker::call(navigation, options, std::move(chosen));
}

} // namespace PickerRoutes
