#pragma once

#include "routes/Route.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class UIViewController;

// The receiver of a colleague chooser's result. The two optional questions
// answer nothing (std::nullopt) when the receiver does not ask them.
class ChooseMemberDelegate {
public:
    virtual ~ChooseMemberDelegate() = default;
    // The chosen member records and the chooser's mode (`editType`).
    virtual void chooseMemberAction(const QVariantList& members, int type) = 0;
    // Whether `candidate` may join `chosen`; false refuses it silently.
    virtual std::optional<bool> canSelect(const QVariantMap& /*candidate*/,
                                          const QVariantList& /*chosen*/)
    {
        return std::nullopt;
    }
    // The most people the receiver takes, shown in the OK label of the call modes.
    virtual std::optional<qulonglong> maxCount() { return std::nullopt; }
};

// The messenger's choosers that other features open.
namespace ChooserRoutes {

// Makes the searchable phone-book chooser (`talkLinker` its mode, as the
// chooser reads it) with `selected` already chosen. Its OK hands the
// chooser and the chosen entries to `onChoose` and leaves closing to the
// opener; the opener places it.
struct MakePhoneBookChooser
    : Route<MakePhoneBookChooser, UIViewController*(int talkLinker, const QVariantList& selected,
                                                    std::function<void(UIViewController* chooser,
                                                                       const QVariantList& members)>
                                                        onChoose)> {
    static constexpr const char* kName = "ChooserRoutes::makePhoneBookChooser";
};
inline UIViewController* makePhoneBookChooser(
    int talkLinker, const QVariantList& selected,
    std::function<void(UIViewController* chooser, const QVariantList& members)> onChoose)
{
    return MakePhoneBookChooser::call(talkLinker, selected, std::move(onChoose));
}

// Makes the searchable colleague list of the messenger (`fromType` 1: the
// message centre's); the opener places it.
struct MakeContactsSearch : Route<MakeContactsSearch, UIViewController*(int fromType)> {
    static constexpr const char* kName = "ChooserRoutes::makeContactsSearch";
};
inline UIViewController* makeContactsSearch(int fromType)
{
    return MakeContactsSearch::call(fromType);
}

// Makes the searchable member list of team group `groupId` titled `title`;
// a tapped member goes to `onChoose` once the list is dismissed. The opener
// presents it.
struct MakeGroupMemberPicker
    : Route<MakeGroupMemberPicker,
            UIViewController*(qint64 groupId, const QString& title,
                              std::function<void(const QVariantList& members)> onChoose)> {
    static constexpr const char* kName = "ChooserRoutes::makeGroupMemberPicker";
};
inline UIViewController*
makeGroupMemberPicker(qint64 groupId, const QString& title,
                      std::function<void(const QVariantList& members)> onChoose)
{
    return MakeGroupMemberPicker::call(groupId, title, std::move(onChoose));
}

} // namespace ChooserRoutes
