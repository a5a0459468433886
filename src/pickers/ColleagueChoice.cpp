/*
 * Pushes the colleague picker for a form and later brings the stack back to it. push wraps the
 * caller's callback so that records become People before it runs. backToPicker and showAnswer both
 * pop to the first picker in the stack and then write the result into a picker, the found one or
 * the given one.
 */
#include "pickers/ColleagueChoice.h"

#include "pickers/ZQCompanyContactListController.h"
#include "records/ZQCustomerModel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <QPointer>

namespace ColleagueChoice {

namespace {

// The first picker of the stack, which the stack goes back to.
ZQCompanyContactListController* popToPicker(UINavigationController* navigation)
{
    if (!navigation)
        return nullptr;
    for (UIViewController* screen : navigation->viewControllers()) {
        auto* picker = qobject_cast<ZQCompanyContactListController*>(screen);
        if (!picker)
            continue;
        // Pops everything above the picker; returning at once means the loop doesn't go on over a
        // changed stack.
        navigation->popToViewController(picker, true);
        return picker;
    }
    return nullptr;
}

void showChosen(ZQCompanyContactListController* picker, const QList<RecordPtr>& chosen, bool single)
{
    picker->setSelectedUsers(chosen);
    if (!single) {
        picker->tableView()->reloadData();
        picker->buildSelectFooter();
    }
}

} // namespace

ZQCompanyContactListController* push(UINavigationController* navigation, bool single, const QList<RecordPtr>& locked,
                                     const QList<RecordPtr>& preselected, QObject* context,
                                     std::function<void(const People& chosen)> chosen, bool limited)
{
    if (!navigation)
        return nullptr;
    auto* picker = new ZQCompanyContactListController;
    picker->setIsForSelect(true);
    picker->setIsSingleSelect(single);
    picker->setCannotReSelectUsers(locked);
    picker->setSelectedUsers(preselected);
    picker->setAmountLimit(limited);
    // A null context, or one destroyed before the answer, means the result is dropped.
    QPointer<QObject> guard(context);
    picker->setSelectUsersBlock([guard, chosen = std::move(chosen)](const QList<RecordPtr>& users) {
        if (!guard || !chosen)
            return;
        People people;
        // Records for which personOf gives nobody are left out, so the result can be shorter than
        // the selection, even empty.
        for (const RecordPtr& user : users)
            if (auto person = Colleagues::personOf(user))
                people.append(person);
        chosen(people);
    });
    navigation->pushViewController(picker, true);
    return picker;
}

ZQCompanyContactListController* backToPicker(UINavigationController* navigation, const People& chosen, bool single)
{
    ZQCompanyContactListController* picker = popToPicker(navigation);
    if (!picker)
        return nullptr;
    showChosen(picker, QList<RecordPtr>(chosen.cbegin(), chosen.cend()), single);
    return picker;
}

void showAnswer(UINavigationController* navigation, ZQCompanyContactListController* picker,
                const QList<RecordPtr>& chosen, bool single)
{
    // The found picker is ignored: the answer goes to the given `picker`, which need not be the
    // stack's first.
    popToPicker(navigation);
    if (!picker)
        return;
    showChosen(picker, chosen, single);
    // The selection is set before the close, so a kept picker shows it when opened again.
    if (single)
        picker->popViewControllerAnimated(true);
}

} // namespace ColleagueChoice
