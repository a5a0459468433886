#pragma once

#include "AccountEnvelope.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The SMS codes the account platform "sends": the log of them, the limits
// on asking for and checking them, and the numbers checked for a purpose.
// Main thread, with the platform's model.
class AccountSmsCodes final {
public:
    using Reply = AccountEnvelope::Reply;

    // The code purposes of SMS codes (form field "type").
    enum Purpose : int {
        Register = 1,
        BindPhone = 2,
        ResetPassword = 3,
        NewDevice = 4, // the new-device confirmation ("/rest/User/reqProtectionMsg")
        Demo = 6,
    };

    // One SMS code the platform "sent".
    struct Sms {
        QString phone;
        int purpose = 0;
        QString code;
        int wrongTries = 0; // a code stands CodeLimits::triesPerCode wrong checks, then none
        qint64 sentAt = 0;  // the model's clock (seconds)
        bool spent = false; // its registration, reset, binding or device check is done
    };
    static constexpr int kMaxCodeTries = 5;

    // What a number may ask and try, so that four digits cannot be guessed:
    // codes are counted per number over every purpose, and so are wrong
    // checks, across the number's codes.
    struct CodeLimits {
        int minSecondsBetween = 60;       // a code a minute
        int perHour = 5;                  // five codes an hour
        int triesPerCode = kMaxCodeTries; // wrong checks one code stands, then it is spent
        int wrongTriesPerHour = 10;       // wrong checks of a number in an hour, whatever its codes
        int validSeconds = 10 * 60; // how long a code, and a number checked with it, stay good
    };
    // The limits with asking unlimited (no wait, no count an hour), for a
    // test that asks for many codes; the checks keep their limits.
    static CodeLimits frequentCodes()
    {
        CodeLimits limits;
        limits.minSecondsBetween = 0;
        limits.perHour = 0;
        return limits;
    }

    // The last code sent to `phone` (for `purpose`, or any purpose with 0); "" for none.
    QString lastSmsCode(const QString& phone, int purpose = 0) const;
    QList<Sms> smsLog() const { return sms_; }
    void setFixedSmsCode(const QString& code) { fixedSmsCode_ = code; }
    void markVerified(const QString& phone, int purpose);
    bool isVerified(const QString& phone, int purpose) const;
    void setCodeLimits(const CodeLimits& limits) { codeLimits_ = limits; }
    const CodeLimits& codeLimits() const { return codeLimits_; }
    void setClock(std::function<qint64()> secondsNow) { clock_ = std::move(secondsNow); }
    qint64 now() const;

    // Sends a code unless the number has asked too soon or too often.
    Reply sendCode(const QString& phone, int purpose);
    // Checks a code; the refusal, or nothing when it is the number's code for
    // `purpose` (which marks the number checked).
    std::optional<Reply> checkCode(const QString& phone, int purpose, const QString& code);
    // Ends a number's check for `purpose` with what it was checked for:
    // the check and every code sent for it are spent.
    void spendVerification(const QString& phone, int purpose);

private:
    QList<Sms> sms_;
    QHash<QString, qint64> verified_;          // "phone|purpose" -> when it was checked
    QHash<QString, QList<qint64>> wrongTries_; // phone -> the times of its wrong checks
    CodeLimits codeLimits_;
    std::function<qint64()> clock_;
    QString fixedSmsCode_;
};
