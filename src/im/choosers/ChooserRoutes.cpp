// The messenger's choosers as other features reach them.
#include "routes/ChooserRoutes.h"

#include "im/choosers/ChooserOutcomes.h"
#include "im/choosers/UIABContactsViewController.h"
#include "im/choosers/UIContactsSearchViewController.h"
#include "im/choosers/UIGroupMembersSearchTableViewController.h"

#include "im/store/NSMutableArrayAddMember.h"

#include <QPointer>

namespace {

// The phone book's entries keep the number under "mobile" and the letter
// shown in place of a picture under "image".
QVariantList bookEntries(const MemberList& members)
{
    // The member id has no place in a phone-book entry, so it is dropped here. The number under
    // "mobile" takes its part: the book recognises people who are already selected by it.
    QVariantList entries;
    entries.reserve(members.size());
    for (const MemberRef& member : members)
        entries.append(QVariantMap{{QStringLiteral("mobile"), member.phone},
                                   {QStringLiteral("name"), member.name},
                                   {QStringLiteral("image"), member.picture}});
    return entries;
}

// The way back from bookEntries. An entry has no user id, so the first field of the MemberRef
// stays empty and a receiver has the phone number to tell people apart by.
MemberList bookMembers(const QVariantList& entries)
{
    MemberList members;
    members.reserve(entries.size());
    for (const QVariant& value : entries) {
        const QVariantMap entry = value.toMap();
        members.append({QString(), NSMutableArrayAddMember::getMemberName(entry),
                        entry.value(QStringLiteral("image")).toString(),
                        entry.value(QStringLiteral("mobile")).toString()});
    }
    return members;
}

// The constant exists for its initializer: running the lambda while static objects are set up
// registers the factories, with no call from elsewhere. Static initializers in other source files
// must not count on the routes being set yet.
const bool kChooserRoutesSet = [] {
    ChooserRoutes::MakePhoneBookChooser::set(
        [](ChooserRoutes::PhoneBookUse use, const MemberList& selected,
           std::function<void(UIViewController*, const MemberList&)> onChoose)
            -> UIViewController* {
            auto* book = new UIABContactsSearchViewController;
            book->setTalkLinker(use == ChooserRoutes::PhoneBookUse::CallParties ? 1 : 0);
            // prevInit copies this selection into the working list and treats the people in it as
            // locked, so it is handed over before the screen is returned.
            book->setSelectedMembers(bookEntries(selected));
            QPointer<UIABContactsSearchViewController> weakBook(book);
            // The callback is stored in the book itself, hence the weak pointer to it. If the
            // screen has gone by then, the receiver gets null for the controller and still gets
            // the members.
            book->setOnChoose(
                [weakBook, onChoose = std::move(onChoose)](const QVariantList& members) {
                    if (onChoose)
                        onChoose(weakBook.data(), bookMembers(members));
                });
            return book;
        });
    ChooserRoutes::MakeContactsSearch::set([](ContactsListOrigin origin) -> UIViewController* {
        auto* contacts = new UIContactsSearchViewController;
        switch (origin) {
        case ContactsListOrigin::MessageCentre:
            contacts->fromType = 1;
            break;
        }
        return contacts;
    });
    ChooserRoutes::MakeGroupMemberPicker::set(
        [](qint64 groupId, const QString& title,
           std::function<void(const MemberList&)> onChoose) -> UIViewController* {
            auto* chooser = new UIGroupMembersSearchTableViewController;
            chooser->groupId = groupId;
            chooser->showTitle = title;
            // Without a callback the chooser's own onChoose stays empty instead of holding a
            // wrapper around nothing. With one, the dictionaries are turned into MemberRef values
            // first.
            if (onChoose)
                chooser->onChoose = [onChoose = std::move(onChoose)](const QVariantList& members) {
                    onChoose(ChooserOutcomes::memberRefs(members));
                };
            return chooser;
        });
    return true;
}();

} // namespace
