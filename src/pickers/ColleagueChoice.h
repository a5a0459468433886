#pragma once

#include <QList>
#include <QVariantList>
#include <functional>
#include <memory>

class QObject;
class UINavigationController;
class ZQCompanyContactListController;
class ZQContactModel;
class ZQRecord;

// A record's owner or participants chosen with the colleague picker, the
// same way in every form that has them: the picker in choose mode without
// the nine-person limit, the owner locked, the result read as people, and
// the new owner taken out of the participants. Main thread.
namespace ColleagueChoice {

using People = QList<std::shared_ptr<ZQContactModel>>;

// The people of a list field; records of another class are read as people.
People peopleOf(const std::shared_ptr<QVariantList>& list);
std::shared_ptr<QVariantList> listOf(const People& people);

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

} // namespace ColleagueChoice
