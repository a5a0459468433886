/*
 * Fills in the call routes, so that other code can open the call screens without including them. A
 * static initialiser stores one handler per route; each handler creates its screen, sets the
 * inputs, then presents or pushes it. For a new call, every party is first turned into a
 * dictionary and then into a TalkModel. The other routes hand over only an id, a session or a
 * record.
 */
#include "routes/CallRoutes.h"

#include "calls/UIAPPTootleChooseViewController.h"
#include "calls/UIAppProTootleRecordInfoViewController.h"
#include "calls/UIAppTootlePhoneViewController.h"
#include "im/store/TalkModel.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/base/Utils.h"
#include "ui/UINavigationController.h"

namespace {

// The call screen's record of one person. A member's number goes as its
// digits, a phone-book number as it is. The screen shows a member's
// picture from "avatar"; a phone-book entry's letter is kept in "image",
// where a colleague's picture is kept too.
QVariantMap partyRecord(const CallRoutes::CallParty& party)
{
    // The keys differ by kind and are read by name, so a renamed or dropped key only shows when
    // the call screen runs.
    const MemberRef& member = party.member;
    switch (party.kind) {
    // The only kind with is_caller 1 and linker_type "member"; the other two are reached as
    // "phone".
    case CallRoutes::CallPartyKind::Caller:
        return {{QStringLiteral("member_id"), member.id},
                {QStringLiteral("linker_type"), QStringLiteral("member")},
                {QStringLiteral("is_caller"), 1},
                {QStringLiteral("name"), member.name},
                {QStringLiteral("avatar"), member.picture},
                {QStringLiteral("type"), 0},
                {QStringLiteral("mobile"), Utils::proccessPhone(member.phone)}};
    case CallRoutes::CallPartyKind::Colleague:
        // The picture goes in under both keys, so it is found whether "image" or "avatar" is read.
        return {{QStringLiteral("member_id"), member.id},
                {QStringLiteral("linker_type"), QStringLiteral("phone")},
                {QStringLiteral("is_caller"), 0},
                {QStringLiteral("name"), member.name},
                {QStringLiteral("image"), member.picture},
                {QStringLiteral("avatar"), member.picture},
                {QStringLiteral("type"), 0},
                {QStringLiteral("mobile"), Utils::proccessPhone(member.phone)}};
    // Leaves the switch for the return below, which also gives any unexpected kind a value.
    case CallRoutes::CallPartyKind::PhoneBook:
        break;
    }
    // There is no member_id here, just an id of 0, and no "avatar". An empty number becomes "0",
    // so "mobile" is never empty for such an entry.
    return {{QStringLiteral("id"), 0},
            {QStringLiteral("linker_type"), QStringLiteral("phone")},
            {QStringLiteral("is_caller"), 0},
            {QStringLiteral("name"), member.name},
            {QStringLiteral("image"), member.picture},
            {QStringLiteral("type"), 0},
            {QStringLiteral("mobile"), member.phone.isEmpty() ? QStringLiteral("0") : member.phone}};
}

// The lambda runs once during static initialisation; the bool exists only to give that run a
// place. Code running in other static initialisers cannot count on the routes being set yet.
const bool kCallRoutesSet = [] {
    // Keeps the parties' order, one model per party; an empty list still opens the screen, with an
    // empty linker.
    CallRoutes::PresentNewCall::set([](UIViewController* from, const QList<CallRoutes::CallParty>& parties) {
        QList<std::shared_ptr<TalkModel>> linker;
        linker.reserve(parties.size());
        for (const CallRoutes::CallParty& party : parties)
            linker.append(BaseModel::withContent<TalkModel>(partyRecord(party)));
        auto* call = new UIAppTootlePhoneViewController;
        call->setLinker(linker);
        call->setOpenType(UIAppTootlePhoneViewController::kNewCall);
        from->presentViewController(new UIPopNavigationViewController(call), false, [] {});
    });
    // Passes only the talk's id and no parties, so the screen has to find the people of the
    // earlier call from it.
    CallRoutes::PresentCallAgain::set([](UIViewController* from, qint64 talkId) {
        auto* call = new UIAppTootlePhoneViewController;
        call->openType = UIAppTootlePhoneViewController::kCallAgain;
        call->talk_id = talkId;
        from->presentViewController(new UIPopNavigationViewController(call), false);
    });
    // The session id identifies the call that is already running; kRestore sets this apart from
    // starting a new one.
    CallRoutes::PresentRunningCall::set([](UIViewController* from, const QString& sessionId) {
        auto* call = new UIAppTootlePhoneViewController;
        call->openType = UIAppTootlePhoneViewController::kRestore;
        call->session_id = sessionId;
        from->presentViewController(new UIPopNavigationViewController(call), false);
    });
    CallRoutes::PushCallChooser::set([](UINavigationController* navigation) {
        // Without a navigation controller there is nothing to push onto, so the route does nothing
        // and creates no screen.
        if (!navigation)
            return;
        auto* chooser = new UIAPPTootleChooseViewController;
        // Has to be set before the push, since it is the push that hides the bar.
        chooser->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(chooser, true);
    });
    CallRoutes::PushCallRecord::set([](UINavigationController* navigation, const CallRecordRef& record) {
        if (!navigation)
            return;
        // Created only after the null check, so no screen is left without an owner; the record
        // travels as a plain dictionary.
        auto* info = new UIAppProTootleRecordInfoViewController;
        info->dataDic = record.toMap();
        navigation->pushViewController(info, true);
    });
    return true;
}();

} // namespace
