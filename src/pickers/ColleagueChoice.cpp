#include "pickers/ColleagueChoice.h"

#include "pickers/ZQCompanyContactListController.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQRecordMapper.h"
#include "server/TarnUserManager.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <QPointer>

namespace ColleagueChoice {

namespace {

std::shared_ptr<ZQContactModel> personOf(const RecordPtr& record)
{
    if (auto person = recordCast<ZQContactModel>(record))
        return person;
    if (record)
        return ZQRecordMapper::recordFromKeyValues<ZQContactModel>(ZQRecordMapper::keyValues(*record));
    return nullptr;
}

} // namespace

People peopleOf(const ListPtr& list)
{
    People people;
    if (!list)
        return people;
    for (const QVariant& element : *list)
        if (auto person = personOf(variantRecord(element)))
            people.append(person);
    return people;
}

ListPtr listOf(const People& people)
{
    ListPtr list = ZQRecord::newList();
    for (const auto& person : people)
        list->append(recordVariant(person));
    return list;
}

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
    QPointer<QObject> guard(context);
    picker->setSelectUsersBlock([guard, chosen = std::move(chosen)](const QList<RecordPtr>& users) {
        if (!guard || !chosen)
            return;
        People people;
        for (const RecordPtr& user : users)
            if (auto person = personOf(user))
                people.append(person);
        chosen(people);
    });
    navigation->pushViewController(picker, true);
    return picker;
}

ZQCompanyContactListController* backToPicker(UINavigationController* navigation, const People& chosen, bool single)
{
    if (!navigation)
        return nullptr;
    for (UIViewController* screen : navigation->viewControllers()) {
        auto* picker = qobject_cast<ZQCompanyContactListController*>(screen);
        if (!picker)
            continue;
        navigation->popToViewController(picker, true);
        picker->setSelectedUsers(QList<RecordPtr>(chosen.cbegin(), chosen.cend()));
        if (!single) {
            picker->tableView()->reloadData();
            picker->buildSelectFooter();
        }
        return picker;
    }
    return nullptr;
}

People withoutOwner(const People& participants, const std::shared_ptr<ZQContactModel>& owner)
{
    People people = participants;
    if (!owner)
        return people;
    for (int i = 0; i < people.size(); ++i)
        if (people.at(i)->ID() == owner->ID()) {
            people.removeAt(i);
            break;
        }
    return people;
}

std::shared_ptr<ZQContactModel> signedInOwner()
{
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    if (!user)
        return nullptr;
    auto owner = std::make_shared<ZQContactModel>();
    owner->setID(user->ID());
    owner->setName(user->Name());
    owner->setAvatar(user->Avatar());
    owner->setMobile(user->Mobile());
    return owner;
}

} // namespace ColleagueChoice
