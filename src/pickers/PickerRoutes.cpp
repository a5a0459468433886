/*
 * Connects the picker routes to the real screens, so that callers need only the route
 * declarations. The initialiser of one constant sets every route during static initialisation, and
 * the constant's value itself is unused. The colleague routes either build a
 * ZQCompanyContactListController here or go through ColleagueChoice, and the department route
 * builds its own screen.
 */
#include "routes/PickerRoutes.h"

#include "pickers/ColleagueChoice.h"
#include "pickers/ZQCompanyContactListController.h"
#include "pickers/ZQSDeptContactViewController.h"
#include "ui/UINavigationController.h"

#include <QPointer>

namespace {

void applyColleagueOptions(ZQCompanyContactListController* picker, const PickerRoutes::ColleagueOptions& options)
{
    // The flag is only ever turned on here; without the option the picker keeps its own setting.
    if (options.hidesBottomBar)
        picker->setHidesBottomBarWhenPushed(true);
    picker->setIsIM(options.im);
    picker->setIsForSelect(options.forSelect);
    picker->setIsSingleSelect(options.single);
    picker->setCannotReSelectUsers(options.locked);
    picker->setSelectedUsers(options.preselected);
    picker->setAmountLimit(options.limited);
}

const bool kPickerRoutesSet = [] {
    PickerRoutes::MakeColleaguePicker::set(
        [](const PickerRoutes::ColleagueOptions& options,
           std::function<void(const PickerRoutes::Records&)> chosen) -> UIViewController* {
            // The picker is returned unpushed, and `chosen` is stored without a lifetime guard, so
            // the caller must make sure that what it captures is still valid.
            auto* picker = new ZQCompanyContactListController;
            applyColleagueOptions(picker, options);
            picker->setSelectUsersBlock(std::move(chosen));
            return picker;
        });
    PickerRoutes::ChooseColleagues::set([](UINavigationController* navigation,
                                           const PickerRoutes::ColleagueOptions& options, QObject* context,
                                           std::function<void(const PickerRoutes::People&)> chosen) {
        // The im, forSelect and hidesBottomBar options play no part on this route, because push
        // always opens the picker for choosing.
        ColleagueChoice::push(navigation, options.single, options.locked, options.preselected, context,
                              std::move(chosen), options.limited);
    });
    PickerRoutes::BackToColleaguePicker::set(
        [](UINavigationController* navigation, const PickerRoutes::People& chosen, bool single) {
            ColleagueChoice::backToPicker(navigation, chosen, single);
        });
    PickerRoutes::ChooseColleaguesStaying::set([](UIViewController* from,
                                                  const PickerRoutes::ColleagueOptions& options,
                                                  std::function<void(const PickerRoutes::Records&)> chosen) {
        UINavigationController* navigation = from ? from->navigationController() : nullptr;
        if (!navigation)
            return;
        auto* picker = new ZQCompanyContactListController;
        applyColleagueOptions(picker, options);
        // The block is stored in the picker itself, so it holds guarded pointers and no ownership
        // of either screen. To stay open the picker needs options.im, since submitChoose pops a
        // picker without it before the block runs.
        QPointer<UIViewController> opener(from);
        QPointer<ZQCompanyContactListController> guardedPicker(picker);
        const bool single = options.single;
        picker->setSelectUsersBlock([opener, guardedPicker, single, chosen](const PickerRoutes::Records& users) {
            if (!opener || !guardedPicker)
                return;
            // The navigation is asked for again, as the opener may have left its stack since the
            // push.
            ColleagueChoice::showAnswer(opener->navigationController(), guardedPicker, users, single);
            if (chosen)
                chosen(users);
        });
        navigation->pushViewController(picker, true);
    });
    PickerRoutes::OpenDepartmentPicker::set(
        [](UINavigationController* navigation, const PickerRoutes::DepartmentOptions& options,
           std::function<void(const std::shared_ptr<ZQFrontPageParamSubModel>&)> chosen) {
            if (!navigation)
                return;
            auto* picker = new ZQSDeptContactViewController;
            picker->setShowSiblingsDept(options.showSiblings);
            picker->setNotShowDeptContact(options.departmentsOnly);
            // The same root that the address book's entry for all departments opens.
            picker->setDeptID(QStringLiteral("0"));
            picker->setShowChangeNavTitle(options.changeNavTitle);
            picker->setCannotSelectContact(options.cannotSelectContact);
            // Without the single option both selection flags keep the screen's own defaults.
            if (options.single) {
                picker->setIsForSelect(true);
                picker->setIsSingleSelect(true);
            }
            picker->setSelectSubBlock(std::move(chosen));
            navigation->pushViewController(picker, true);
        });
    return true;
}();

} // namespace
