#pragma once

#include "records/MemberRef.h"
#include "routes/Route.h"

#include <QString>
#include <functional>
#include <optional>

class UIViewController;

// The receiver of a colleague chooser's result. The two optional questions
// answer nothing (std::nullopt) when the receiver does not ask them.
class ChooseMemberDelegate {
public:
    virtual ~ChooseMemberDelegate() = default;
    // The chosen members and what they were chosen for.
    virtual void chooseMemberAction(const MemberList& members, MemberChoice choice) = 0;
    // Whether `candidate` may join `chosen`; false refuses it silently.
    virtual std::optional<bool> canSelect(const MemberRef& /*candidate*/,
                                          const MemberList& /*chosen*/)
    {
        return std::nullopt;
    }
    // The most people the receiver takes, shown in the OK label of the call modes.
    virtual std::optional<qulonglong> maxCount() { return std::nullopt; }
};

// The messenger's choosers that other features open.
namespace ChooserRoutes {

// What the phone book is opened for.
enum class PhoneBookUse {
    People,
    // The people of a call.
    CallParties,
};

// Makes the searchable phone-book chooser for `use` with `selected` already
// chosen. Its OK hands the chooser and the chosen people (a name, the
// letter shown for a picture and the number; no member id) to `onChoose`
// and leaves closing to the opener; the opener places it.
struct MakePhoneBookChooser
    : Route<MakePhoneBookChooser, UIViewController*(PhoneBookUse use, const MemberList& selected,
                                                    std::function<void(UIViewController* chooser,
                                                                       const MemberList& members)>
                                                        onChoose)> {
    static constexpr const char* kName = "ChooserRoutes::makePhoneBookChooser";
};
inline UIViewController* makePhoneBookChooser(
    PhoneBookUse use, const MemberList& selected,
    std::function<void(UIViewController* chooser, const MemberList& members)> onChoose)
{
    return MakePhoneBookChooser::call(use, selected, std::move(onChoose));
}

// Makes the searchable colleague list of the messenger opened from `origin`;
// the opener places it.
struct MakeContactsSearch : Route<MakeContactsSearch, UIViewController*(ContactsListOrigin origin)> {
    static constexpr const char* kName = "ChooserRoutes::makeContactsSearch";
};
inline UIViewController* makeContactsSearch(ContactsListOrigin origin)
{
    return MakeContactsSearch::call(origin);
}

// Makes the searchable member list of team group `groupId` titled `title`;
// a tapped member goes to `onChoose` once the list is dismissed. The opener
// presents it.
struct MakeGroupMemberPicker
    : Route<MakeGroupMemberPicker,
            UIViewController*(qint64 groupId, const QString& title,
                              std::function<void(const MemberList& members)> onChoose)> {
    static constexpr const char* kName = "ChooserRoutes::makeGroupMemberPicker";
};
inline UIViewController*
makeGroupMemberPicker(qint64 groupId, const QString& title,
                      std::function<void(const MemberList& members)> onChoose)
{
    return MakeGroupMemberPicker::call(groupId, title, std::move(onChoose));
}

} // namespace ChooserRoutes
