/*
 * Logs the codes made for each phone and purpose, and decides whether a number may have another
 * and whether a typed one is right. sendCode appends to the log, and checkCode reads the newest
 * matching entry. A right code records the phone and purpose in verified_, where isVerified finds
 * them until validSeconds pass or spendVerification ends the check. All times come from now(), so
 * a clock given to setClock moves the limits and expiries together.
 */
#include "AccountSmsCodes.h"

#include "ServiceHost.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>
#include <limits>

namespace {

// The span the code limits count in.
constexpr qint64 kHour = 60 * 60;

QString verifiedKey(const QString& phone, int purpose)
{
    return phone + QLatin1Char('|') + QString::number(purpose);
}

} // namespace

QString AccountSmsCodes::lastSmsCode(const QString& phone, int purpose) const
{
    // Codes are appended as they are sent, so walking backwards meets the newest first. Spent and
    // expired codes are returned as well.
    for (auto it = sms_.crbegin(); it != sms_.crend(); ++it) {
        if (it->phone == phone && (purpose == 0 || it->purpose == purpose))
            return it->code;
    }
    return {};
}

void AccountSmsCodes::markVerified(const QString& phone, int purpose)
{
    // A repeated check overwrites the earlier time and so restarts the validity period.
    verified_.insert(verifiedKey(phone, purpose), now());
}

bool AccountSmsCodes::isVerified(const QString& phone, int purpose) const
{
    const auto found = verified_.constFind(verifiedKey(phone, purpose));
    // A validSeconds of 0 or less means no expiry. With 600, a number checked at 1000 is good
    // through 1599 and no longer at 1600.
    return found != verified_.constEnd() &&
           (codeLimits_.validSeconds <= 0 || now() - *found < codeLimits_.validSeconds);
}

qint64 AccountSmsCodes::now() const
{
    return clock_ ? clock_() : ServiceHost::now().toSecsSinceEpoch();
}

void AccountSmsCodes::spendVerification(const QString& phone, int purpose)
{
    // Both steps are needed: removing the entry ends the check, and marking the codes spent stops
    // checkCode from accepting the same code again.
    verified_.remove(verifiedKey(phone, purpose));
    for (Sms& sms : sms_)
        if (sms.phone == phone && sms.purpose == purpose)
            sms.spent = true;
}

AccountSmsCodes::Reply AccountSmsCodes::sendCode(const QString& phone, int purpose)
{
    // Codes are counted per number, whatever they are for.
    const qint64 at = now();
    // The minimum stands for "no code yet". It is tested before the subtraction below, which would
    // overflow with it.
    qint64 latest = std::numeric_limits<qint64>::min();
    int lastHour = 0;
    for (const Sms& sms : std::as_const(sms_)) {
        if (sms.phone != phone)
            continue;
        latest = std::max(latest, sms.sentAt);
        // Adds 1 or 0; a code sent exactly 3600 seconds ago no longer counts.
        lastHour += at - sms.sentAt < kHour;
    }
    // With a wait of 60, a code sent at 100 blocks another through 159. A refusal is not logged,
    // so asking early does not lengthen the wait.
    if (codeLimits_.minSecondsBetween > 0 && latest != std::numeric_limits<qint64>::min() &&
        at - latest < codeLimits_.minSecondsBetween)
        return AccountEnvelope::refuse(AccountEnvelope::TooManyCodes,
                                       QStringLiteral("验证码发送过于频繁，请稍后再试"));
    if (codeLimits_.perHour > 0 && lastHour >= codeLimits_.perHour)
        return AccountEnvelope::refuse(AccountEnvelope::TooManyCodes,
                                       QStringLiteral("验证码获取次数过多，请一小时后再试"));
    // The upper bound is exclusive, so random codes run from 1000 to 9999 and have four digits.
    const QString code = fixedSmsCode_.isEmpty()
                             ? QString::number(QRandomGenerator::global()->bounded(1000, 10000))
                             : fixedSmsCode_;
    sms_.append({.phone = phone,
                 .purpose = purpose,
                 .code = code,
                 .wrongTries = 0,
                 .sentAt = at,
                 .spent = false});
    return AccountEnvelope::ok();
}

std::optional<AccountSmsCodes::Reply> AccountSmsCodes::checkCode(const QString& phone, int purpose,
                                                                 const QString& code)
{
    // The latest code of the number and purpose. It stands a few wrong
    // tries, and the number a few more in an hour whatever its codes, so
    // that four digits cannot be guessed by asking for new codes.
    const qint64 at = now();
    QList<qint64>& wrong = wrongTries_[phone];
    // Dropping the old times first makes the list's size the count for the last hour. At the limit
    // even a right code is refused.
    wrong.removeIf([at](qint64 when) { return at - when >= kHour; });
    if (codeLimits_.wrongTriesPerHour > 0 && wrong.size() >= codeLimits_.wrongTriesPerHour)
        return AccountEnvelope::refuse(AccountEnvelope::WrongCode,
                                       QStringLiteral("验证码错误次数过多，请稍后再试"));
    // The search from the back makes a newer code replace the older ones of its purpose; purpose 0
    // takes the newest of any purpose.
    auto sent = std::find_if(sms_.rbegin(), sms_.rend(), [&](const Sms& sms) {
        return sms.phone == phone && (purpose == 0 || sms.purpose == purpose);
    });
    // With five tries allowed, the sixth check fails whatever is typed. It returns before the
    // append below, so it does not add to the hourly count.
    if (sent != sms_.rend() && sent->wrongTries >= codeLimits_.triesPerCode)
        return AccountEnvelope::refuse(AccountEnvelope::WrongCode,
                                       QStringLiteral("验证码错误次数过多，请重新获取"));
    if (sent != sms_.rend() && (sent->spent || (codeLimits_.validSeconds > 0 &&
                                                at - sent->sentAt >= codeLimits_.validSeconds)))
        return AccountEnvelope::refuse(AccountEnvelope::WrongCode,
                                       QStringLiteral("验证码已失效，请重新获取"));
    // A check with no code sent counts against the number too, though there is no entry to charge
    // it to.
    if (sent == sms_.rend() || sent->code != code) {
        if (sent != sms_.rend())
            ++sent->wrongTries;
        wrong.append(at);
        return AccountEnvelope::refuse(AccountEnvelope::WrongCode, QStringLiteral("验证码错误"));
    }
    // The check is filed under the purpose passed in, so one made with 0 is found only by asking
    // isVerified for 0. The code itself stays unspent until spendVerification.
    markVerified(phone, purpose);
    return std::nullopt;
}
