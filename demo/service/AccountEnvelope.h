#pragma once

#include "ServiceHost.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

class RecordedRequest;

// The account platform's envelope {"error_code", "error_description",
// ...members}: the codes of its refusals, and the checks every path makes
// of the form the client sends.
struct AccountEnvelope {
    using Reply = ServiceHost::Reply;

    // The codes of refused requests.
    enum Code : int {
        InvalidToken = 10001,    // unknown or withdrawn access token (ends the client's session)
        WrongPassword = 20001,   // unknown user name or wrong password
        PhoneRegistered = 20002, // registration or binding of a number that has an account
        PhoneUnknown = 20003,    // password reset of a number without an account
        WrongCode = 20004,       // SMS code that does not match the last one sent
        NotVerified = 20005,     // registration or reset without a checked SMS code
        UnknownCompany = 20006,
        NotMember = 20007,      // company switch to a company the user is not in
        InvitationOnly = 20008, // application to a company that admits by invitation only
        AlreadyApplied = 20009, // application to a company already joined or applied to
        NoApplication = 20010,  // withdrawal without a pending application
        NoBoundMobile = 20011,  // protection switched on without a bound mobile number
        PendingDevice = 20012,  // a new device's token used before its SMS confirmation
        TooManyCodes = 20013,   // a code asked for sooner, or more often, than CodeLimits allow
        BadClient = 40001,      // wrong client id or secret
        MissingField = 40002,   // a required form field is absent
        ScriptedError = 50000,  // the default code of failNext()
    };

    static Reply ok(const QJsonObject& members = {});
    static Reply refuse(int code, const QString& description);
    // The request's field `name` ("" when it sends none).
    static QString field(const RecordedRequest& request, const QString& name);
    // The refusal of a request without one of `names` (or whose client type is not the client's).
    static std::optional<Reply> missing(const RecordedRequest& request, const QStringList& names);
    // The refusal of a login whose client id or secret is not AppConfig's.
    static std::optional<Reply> badClient(const RecordedRequest& request);
};
