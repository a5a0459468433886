/*
 * Gives the call screens static entry points that hold no state of their own. The session id lives
 * in the user defaults under a key rebuilt on each access from the space id and member id, so
 * saving and reading meet only while both stay the same. The contact part runs asynchronously:
 * permission first, then a search, then the insertion. The remaining methods read the space id at
 * the moment of the call and pass the caller's blocks on to CmdBase.
 */
#include "im/client/ATalkService.h"

#include "device/ABAddressBook.h"
#include "device/AddressBookHelper.h"
#include "foundation/DebugLog.h"
#include "foundation/UserDefaults.h"
#include "im/client/CmdBase.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"

namespace {

QString contactName() { return QString::fromLatin1(ATalkService::kContactName); }

} // namespace

// --- Session id ---------------------------------------------------------------------

QString ATalkService::talkSessionKey()
{
    IMAccountContext* delegate = IMAccountContext::current();
    // With no current account the member part is empty, so the key ends in an underscore after the
    // space id.
    const QString muid = delegate ? BaseModel::textValue(delegate->profileModel()->muid()) : QString();
    // The two-argument arg fills both places in one pass, so a percent sign inside the space id is
    // not taken for a placeholder.
    return QStringLiteral("talk_session_id_%1_%2").arg(Utils::getQzId(), muid);
}

bool ATalkService::saveTalkSessionId(const QString& sessionId)
{
    UserDefaults& defaults = UserDefaults::standard();
    // The test is for null, not for empty: an empty but non-null text goes down the storing path.
    if (sessionId.isNull())
        defaults.removeObjectForKey(talkSessionKey());
    else
        defaults.setObject(talkSessionKey(), sessionId);
    return true;
}

QString ATalkService::checkTalkSession()
{
    // Looks under the key of the present space and user; an id saved before a switch stays under
    // its old key and is not found here.
    const QVariant stored = UserDefaults::standard().objectForKey(talkSessionKey());
    return stored.isValid() && !stored.isNull() ? stored.toString() : QString();
}

// --- The call service's contact ------------------------------------------------------------

void ATalkService::saveLocalTalkNumbers(const QStringList& numbers)
{
    ZQLog(QStringLiteral("1"));
    // Shared with the block below, because the answer to the access request may come after this
    // method has returned; the captured pointer keeps the helper and its address book alive until
    // then.
    auto helper = std::make_shared<AddressBookHelper>();
    helper->addressBook().requestAccess(nullptr, [helper, numbers](bool granted) {
        ZQLog(QStringLiteral("2"));
        if (!granted) {
            ZQLog(QStringLiteral("3"));
            return;
        }
        // Comes after the grant and before the search, so the search does not rest on what the
        // helper held before access was given.
        helper->refresh();
        // An existing contact is left as it is, whatever numbers it holds.
        if (!helper->contactsMatching(contactName(), contactName()).isEmpty())
            return;
        addPhone(helper->addressBook(), numbers);
    });
}

void ATalkService::addPhone(ABAddressBook& addressBook, const QStringList& numbers)
{
    ABPerson person;
    person.firstName = contactName();
    person.lastName = contactName();
    // Labels count from 1 while the list counts from 0: two numbers become "Tootle 1" and "Tootle
    // 2". An empty list still creates the contact, without phones.
    for (qsizetype i = 0; i < numbers.size(); ++i)
        person.phones.append({QString::fromLatin1(kLabelFormat).arg(i + 1), numbers.at(i)});
    addressBook.addRecord(person);
    addressBook.save();
}

// --- Forwards ---------------------------------------------------------------------------

void ATalkService::getRecentTalkRecordMaxId(qint64 max_id, qint64 min_id, Success success, ErrorBlock error)
{
    // The space id is fixed here, so a space switch while the request is under way does not
    // redirect it. The blocks are moved on and must not be used here afterwards.
    CmdBase::getRecentTalkRecord(Utils::getQzId(), max_id, min_id, std::move(success), std::move(error));
}

void ATalkService::deleteTalkRecordByTalkId(qint64 talkId, Success success, ErrorBlock error)
{
    CmdBase::deleteTalkRecord(Utils::getQzId(), talkId, std::move(success), std::move(error));
}

void ATalkService::deleteAllTalkRecord(Success success, ErrorBlock error)
{
    CmdBase::deleteAllTalkRecord(Utils::getQzId(), std::move(success), std::move(error));
}

void ATalkService::getTalkRecordInfoByUserId(qint64 userId, const QString& tel_val, qint64 talk_id, Success success,
                                             ErrorBlock error)
{
    CmdBase::getTalkRecordInfo(Utils::getQzId(), userId, tel_val, talk_id, std::move(success), std::move(error));
}

void ATalkService::getAccountInfo(Success success, ErrorBlock error)
{
    CmdBase::getAccountInfo(Utils::getQzId(), std::move(success), std::move(error));
}

void ATalkService::talkByMembers(const QVariantList& members, const QVariantList& phones, const QString& caller,
                                 Success success, ErrorBlock error)
{
    CmdBase::talk(Utils::getQzId(), members, phones, caller, std::move(success), std::move(error));
}

void ATalkService::addTalkUsers(const QVariantList& members, const QVariantList& phones, const QString& session_id,
                                Success success, ErrorBlock error)
{
    CmdBase::addTalkUsers(Utils::getQzId(), members, phones, session_id, std::move(success), std::move(error));
}

void ATalkService::closeTalkBySession_id(const QString& session_id, Success success, ErrorBlock error)
{
    CmdBase::closeTalk(Utils::getQzId(), session_id, std::move(success), std::move(error));
}

void ATalkService::deleteTalkUsersBySession_id(const QString& session_id, const QVariantList& tels, Success success,
                                               ErrorBlock error)
{
    CmdBase::deleteTalkUsers(Utils::getQzId(), session_id, tels, std::move(success), std::move(error));
}

void ATalkService::getTalkLogBySession_id(const QString& session_id, Success success, ErrorBlock error)
{
    CmdBase::getTalkLog(Utils::getQzId(), session_id, std::move(success), std::move(error));
}

void ATalkService::reDialByTalkId(qint64 talkId, Success success, ErrorBlock error)
{
    CmdBase::reDial(Utils::getQzId(), talkId, std::move(success), std::move(error));
}
