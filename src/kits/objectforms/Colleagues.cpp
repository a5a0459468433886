/*
 * Converts between the untyped lists that records store and typed people, and works out who stays
 * a participant when the owner changes. Forms read a list with peopleOf, edit it as People and
 * write it back with listOf.
 */
#include "kits/objectforms/Colleagues.h"

#include "records/ZQCustomerModel.h"
#include "records/ZQRecordMapper.h"
#include "server/TarnUserManager.h"

namespace Colleagues {

std::shared_ptr<ZQContactModel> personOf(const RecordPtr& record)
{
    if (auto person = recordCast<ZQContactModel>(record))
        return person;
    if (record)
        return ZQRecordMapper::recordFromKeyValues<ZQContactModel>(ZQRecordMapper::keyValues(*record));
    return nullptr;
}

People peopleOf(const ListPtr& list)
{
    People people;
    if (!list)
        return people;
    // Elements that yield no person are skipped, so the result holds no null pointers;
    // withoutOwner relies on this, as it reads each ID unchecked.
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

People withoutOwner(const People& participants, const std::shared_ptr<ZQContactModel>& owner)
{
    People people = participants;
    if (!owner)
        return people;
    // With participants A, B, A and owner A the result is B, A. Stopping right after the removal
    // also means the shifted indexes are never used.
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

} // namespace Colleagues
