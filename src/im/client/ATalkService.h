#pragma once

#include "im/client/AServiceBase.h"

#include <QStringList>
#include <QVariantList>

class ABAddressBook;

// The call facade: forwards each call operation to its talk command with the
// current space id, keeps the running call's session id per space and user
// in the user defaults, and makes sure the phone book knows the call
// service's caller numbers. Blocks run where the commands deliver them (the
// main thread).
class ATalkService final : public AServiceBase {
public:
    using Success = std::function<void(const QVariant& value)>;
    using ErrorBlock = std::function<void(const std::shared_ptr<ErrorModel>&)>;

    ATalkService() = delete;

    // --- The session id of the running call, under
    // "talk_session_id_<space id>_<own member id>". Nothing (a null text)
    // removes the entry. Always true.
    static bool saveTalkSessionId(const QString& sessionId);
    // The stored session id; a null text when there is none.
    static QString checkTalkSession();
    static QString talkSessionKey();

    // --- The call service's contact ("Toot" "Toot", one phone entry
    // "Tootle <n>" per caller number). Asks for address-book access and adds
    // the contact when access is granted and no contact with "Toot" in its
    // names exists; returns at once.
    static void saveLocalTalkNumbers(const QStringList& numbers);
    // Creates the contact in `addressBook` and saves it.
    static void addPhone(ABAddressBook& addressBook, const QStringList& numbers);

    // --- Forwards with the current space id first.
    static void getRecentTalkRecordMaxId(qint64 max_id, qint64 min_id, Success success, ErrorBlock error);
    static void deleteTalkRecordByTalkId(qint64 talkId, Success success, ErrorBlock error);
    static void deleteAllTalkRecord(Success success, ErrorBlock error);
    static void getTalkRecordInfoByUserId(qint64 userId, const QString& tel_val, qint64 talk_id, Success success,
                                          ErrorBlock error);
    static void getAccountInfo(Success success, ErrorBlock error);
    static void talkByMembers(const QVariantList& members, const QVariantList& phones, const QString& caller,
                              Success success, ErrorBlock error);
    static void addTalkUsers(const QVariantList& members, const QVariantList& phones, const QString& session_id,
                             Success success, ErrorBlock error);
    static void closeTalkBySession_id(const QString& session_id, Success success, ErrorBlock error);
    static void deleteTalkUsersBySession_id(const QString& session_id, const QVariantList& tels, Success success,
                                            ErrorBlock error);
    static void getTalkLogBySession_id(const QString& session_id, Success success, ErrorBlock error);
    static void reDialByTalkId(qint64 talkId, Success success, ErrorBlock error);

    static constexpr const char* kContactName = "Toot";
    static constexpr const char* kLabelFormat = "Tootle %1";
};
