#pragma once

#include <QList>
#include <QVariantList>
#include <memory>

class ZQContactModel;
class ZQRecord;

// A record's owner and participants as people, the same way in every form
// that has them: the colleague picker's answer read as people, and the new
// owner taken out of the participants. Main thread.
namespace Colleagues {

using People = QList<std::shared_ptr<ZQContactModel>>;

// The people of a list field; records of another class are read as people.
People peopleOf(const std::shared_ptr<QVariantList>& list);
std::shared_ptr<QVariantList> listOf(const People& people);

// The participants once `owner` is in charge: the first of them with the
// owner's ID leaves (only the first; the order of the rest stays).
People withoutOwner(const People& participants, const std::shared_ptr<ZQContactModel>& owner);

// The signed-in user as the owner of a new record (ID, name, picture and
// mobile); null when nobody is signed in.
std::shared_ptr<ZQContactModel> signedInOwner();

// A picker's result applied to a record with `OwnerID` and `RelUsers`: a
// single choice makes the first chosen the owner, who then leaves the
// participants (an empty one changes nothing); several become the
// participants.
template <class Record>
void applyChoice(Record& record, bool single, const People& chosen)
{
    if (!single) {
        record.setRelUsers(listOf(chosen));
        return;
    }
    if (chosen.isEmpty())
        return;
    record.setOwnerID(chosen.first());
    record.setRelUsers(listOf(withoutOwner(peopleOf(record.RelUsers()), chosen.first())));
}

// A record read as a person (a copy of its values when of another class).
std::shared_ptr<ZQContactModel> personOf(const std::shared_ptr<ZQRecord>& record);

} // namespace Colleagues
