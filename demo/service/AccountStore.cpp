/*
 * Holds the accounts by phone and the companies by qz_id, and builds the company lists and login
 * data from them. Const queries answer an unknown phone with an empty result, while membership and
 * application changes create its account through the map's operator[]. The user and company
 * accessors instead report an unknown key and return a dummy. Memberships and applications store
 * just company ids, resolved when the JSON is built, so an id may name a company that has not been
 * added. One serial counter feeds both the generated ids and nextSerial.
 */
#include "AccountStore.h"

#include <QJsonArray>
#include <QtGlobal>
#include <algorithm>

namespace {

// A function-local static is built on first use, so the reporter is ready however early a lookup
// comes. It is shared by every AccountStore in the process.
std::function<void(const QString&)>& unknownKeyReporter()
{
    static std::function<void(const QString&)> reporter = [](const QString& what) {
        qWarning("%s", qUtf8Printable(what));
    };
    return reporter;
}

// The entry of `key`; a report and `dummy` when there is none, so a request
// that names an unknown user or company is answered instead of crashing.
template <class Value>
Value& existing(std::map<QString, Value>& map, const QString& key, Value& dummy, const char* what)
{
    // Uses find because operator[] would add the unknown key to the map, and hasUser or hasCompany
    // would then answer true for it.
    auto found = map.find(key);
    if (found != map.end())
        return found->second;
    unknownKeyReporter()(
        QStringLiteral("the account platform has no %1 %2").arg(QString::fromUtf8(what), key));
    // The dummy belongs to the store and is not reset: what a caller writes into it is seen by the
    // next lookup of an unknown key.
    return dummy;
}

} // namespace

// The reporter must hold something callable, since calling an empty std::function throws
// std::bad_function_call.
void AccountStore::setUnknownKeyReporter(std::function<void(const QString&)> reporter)
{
    unknownKeyReporter() = std::move(reporter);
}

QStringList AccountStore::phones() const
{
    QStringList all;
    for (const auto& entry : accounts_)
        all.append(entry.first);
    return all;
}

// std::map does not move its entries, so the pointer stays good while other accounts are added.
const AccountStore::Account* AccountStore::findAccount(const QString& phone) const
{
    const auto found = accounts_.find(phone);
    return found == accounts_.end() ? nullptr : &found->second;
}

AccountStore::Account* AccountStore::findAccount(const QString& phone)
{
    const auto found = accounts_.find(phone);
    return found == accounts_.end() ? nullptr : &found->second;
}

// Adding a phone again replaces its user data but keeps the account's memberships, applications,
// devices and last token.
AccountStore::User& AccountStore::addUser(const User& user)
{
    // A generated id is one no other user has (a service that replays its
    // users adds them with the ids they had).
    const auto used = [this, &user](QString User::*id, const QString& value) {
        for (const auto& [phone, other] : accounts_)
            if (phone != user.phone && other.user.*id == value)
                return true;
        return false;
    };
    // Advances even when both ids are given, so the serial also moves for users added with their
    // old ids.
    ++serial_;
    const auto fresh = [&](QString User::*id, int base) {
        // On a serial of 3 the first tries are 100003 for userId and 5003 for muid; if 100003 is
        // taken, 100004 is next. The search moves its own n and leaves serial_ alone.
        int n = serial_;
        while (used(id, QString::number(base + n)))
            ++n;
        return QString::number(base + n);
    };
    const QString userId = user.userId.isEmpty() ? fresh(&User::userId, 100000) : user.userId;
    const QString muid = user.muid.isEmpty() ? fresh(&User::muid, 5000) : user.muid;
    Account& account = accounts_[user.phone];
    // This copies the ids as given, perhaps empty, so the chosen ones must be written after it.
    account.user = user;
    account.user.userId = userId;
    account.user.muid = muid;
    if (account.user.mobile.isEmpty())
        account.user.mobile = user.phone;
    return account.user;
}

AccountStore::User& AccountStore::addUser(const QString& phone, const QString& password,
                                          const QString& name)
{
    User user;
    user.phone = phone;
    user.password = password;
    user.name = name;
    return addUser(user);
}

bool AccountStore::hasUser(const QString& phone) const
{
    return accounts_.count(phone) > 0;
}

QString AccountStore::boundMobile(const QString& phone) const
{
    const auto found = accounts_.find(phone);
    return found == accounts_.end() ? QString() : found->second.user.mobile;
}

AccountStore::User& AccountStore::user(const QString& phone)
{
    return existing(accounts_, phone, dummy_, "user").user;
}

AccountStore::Company& AccountStore::addCompany(const Company& company)
{
    // The test has to come before operator[] below, which creates the entry. A company added again
    // gets new data but keeps its place in the order and is not listed twice.
    if (!companies_.count(company.qzId))
        companyOrder_.append(company.qzId);
    Company& stored = companies_[company.qzId];
    stored = company;
    return stored;
}

// The name doubles as the short name, and the other fields keep their defaults, such as type "1"
// and crmOpened true.
AccountStore::Company& AccountStore::addCompany(const QString& qzId, const QString& name)
{
    Company company;
    company.qzId = qzId;
    company.name = name;
    company.shortName = name;
    return addCompany(company);
}

bool AccountStore::hasCompany(const QString& qzId) const
{
    return companies_.count(qzId) > 0;
}

AccountStore::Company& AccountStore::company(const QString& qzId)
{
    return existing(companies_, qzId, dummyCompany_, "company");
}

void AccountStore::addMembership(const QString& phone, const QString& qzId)
{
    Account& account = accounts_[phone];
    // A second add changes nothing, so a value set with setInTarn survives it.
    for (const Member& member : account.members) {
        if (member.qzId == qzId)
            return;
    }
    // An empty optional makes "inTarn" follow the company's crmOpened flag, including later
    // changes to it.
    account.members.append({qzId, std::nullopt});
}

// Has no effect on a company the user is not a member of, so the membership must be added first.
// An undefined value is meaningful: companyList then leaves the "inTarn" key out.
void AccountStore::setInTarn(const QString& phone, const QString& qzId, const QJsonValue& value)
{
    for (Member& member : accounts_[phone].members) {
        if (member.qzId == qzId)
            member.inTarn = value;
    }
}

// Does not touch currentQzId. companyFor passes over a current company that is no longer a
// membership, but currentCompany still returns it.
void AccountStore::removeMembership(const QString& phone, const QString& qzId)
{
    auto& members = accounts_[phone].members;
    members.removeIf([&](const Member& m) { return m.qzId == qzId; });
}

bool AccountStore::isMember(const QString& phone, const QString& qzId) const
{
    auto found = accounts_.find(phone);
    if (found == accounts_.end())
        return false;
    for (const Member& member : found->second.members) {
        if (member.qzId == qzId)
            return true;
    }
    return false;
}

QStringList AccountStore::memberships(const QString& phone) const
{
    QStringList ids;
    auto found = accounts_.find(phone);
    if (found != accounts_.end()) {
        for (const Member& member : found->second.members)
            ids.append(member.qzId);
    }
    return ids;
}

void AccountStore::addApplication(const QString& phone, const QString& qzId)
{
    Account& account = accounts_[phone];
    // Applying twice keeps one entry, at its first place in the list.
    if (!account.applications.contains(qzId))
        account.applications.append(qzId);
    // A new application clears an earlier decision; without this the old answer would show again
    // once the id left the pending list.
    account.decided.remove(qzId);
}

// Asks for no earlier application: the decision and the membership are recorded even when none was
// pending.
void AccountStore::acceptApplication(const QString& phone, const QString& qzId)
{
    Account& account = accounts_[phone];
    account.applications.removeAll(QString(qzId)); // a copy: the id may be an element of the list
    account.decided.insert(qzId, Application::Accepted);
    addMembership(phone, qzId);
}

// Records the decision only; a membership the user already has is not removed.
void AccountStore::refuseApplication(const QString& phone, const QString& qzId)
{
    Account& account = accounts_[phone];
    account.applications.removeAll(QString(qzId)); // a copy: the id may be an element of the list
    account.decided.insert(qzId, Application::Refused);
}

AccountStore::Application AccountStore::application(const QString& phone, const QString& qzId) const
{
    auto found = accounts_.find(phone);
    if (found == accounts_.end())
        return Application::None;
    // Pending is looked at before the decisions, so an open application outranks any recorded
    // answer. An id found in neither gives None.
    if (found->second.applications.contains(qzId))
        return Application::Pending;
    return found->second.decided.value(qzId, Application::None);
}

QStringList AccountStore::pendingApplications(const QString& phone) const
{
    auto found = accounts_.find(phone);
    return found == accounts_.end() ? QStringList() : found->second.applications;
}

QString AccountStore::currentCompany(const QString& phone) const
{
    auto found = accounts_.find(phone);
    return found == accounts_.end() ? QString() : found->second.currentQzId;
}

bool AccountStore::isKnownDevice(const QString& phone, const QString& deviceId) const
{
    auto found = accounts_.find(phone);
    return found != accounts_.end() && found->second.knownDevices.contains(deviceId);
}

std::optional<AccountStore::Device> AccountStore::lastDevice(const QString& phone) const
{
    auto found = accounts_.find(phone);
    return found == accounts_.end() ? std::nullopt : found->second.lastDevice;
}

// An asked company the user does not belong to is passed over, not refused. For a member of A and
// B whose current company is B, asking for A gives A and asking for C gives B. A caller that must
// know whether its wish was met has to compare the result.
QString AccountStore::companyFor(const Account& account, const std::optional<QString>& asked) const
{
    auto member = [&](const QString& qzId) {
        return std::any_of(account.members.cbegin(), account.members.cend(),
                           [&](const Member& m) { return m.qzId == qzId; });
    };
    if (asked && member(*asked))
        return *asked;
    if (!account.currentQzId.isEmpty() && member(account.currentQzId))
        return account.currentQzId;
    // Memberships keep the order they were added in, so the fallback is the oldest one left, or ""
    // for a user with none.
    return account.members.isEmpty() ? QString() : account.members.first().qzId;
}

QJsonValue AccountStore::inTarnOf(const Member& member) const
{
    // Tests whether a value was set, not what it is, so a member's "0" or undefined overrides an
    // opened company.
    if (member.inTarn)
        return *member.inTarn;
    auto found = companies_.find(member.qzId);
    // A company that has not been added counts as not opened and gives "0".
    const bool opened = found != companies_.end() && found->second.crmOpened;
    return opened ? QStringLiteral("1") : QStringLiteral("0");
}

QJsonObject AccountStore::companyList(const QString& phone) const
{
    QJsonArray inList;
    QJsonArray applyList;
    auto found = accounts_.find(phone);
    if (found != accounts_.end()) {
        for (const Member& member : found->second.members) {
            const auto c = companies_.find(member.qzId);
            // A default Company stands in for an unknown id, so the membership is still listed,
            // with empty names and type "1".
            const Company company = c == companies_.end() ? Company{} : c->second;
            QJsonObject entry{{"qz_id", member.qzId},
                              {"qz_name", company.name},
                              {"short_name", company.shortName},
                              {"qz_type", company.type}};
            const QJsonValue inTarn = inTarnOf(member);
            // The key is left out altogether for an undefined value, which a reader can tell from
            // "0".
            if (!inTarn.isUndefined())
                entry.insert("inTarn", inTarn);
            inList.append(entry);
        }
        // Lists pending applications alone; accepted and refused ones are held in decided and do
        // not appear. These entries carry the company's administrator fields, which the membership
        // entries lack.
        for (const QString& qzId : found->second.applications) {
            const auto c = companies_.find(qzId);
            const Company company = c == companies_.end() ? Company{} : c->second;
            applyList.append(QJsonObject{{"qz_id", qzId},
                                         {"qz_name", company.name},
                                         {"short_name", company.shortName},
                                         {"qz_type", company.type},
                                         {"admin_userid", company.adminUserId},
                                         {"admin_name", company.adminName},
                                         {"admin_email", company.adminEmail},
                                         {"mobile", company.adminMobile}});
        }
    }
    return QJsonObject{{"inList", inList}, {"applyList", applyList}};
}

// Builds the reply and records nothing: the token, company and verification flag are taken as
// passed, so updating the account's last token or current company is up to the caller.
QJsonObject AccountStore::loginData(const QString& phone, const QString& qzId, const QString& token,
                                    bool needVerifyCode) const
{
    auto found = accounts_.find(phone);
    // An unknown phone gives the data of a default User, with empty texts and gender 1, instead of
    // failing.
    const User user = found == accounts_.end() ? User{} : found->second.user;
    // The value types differ on purpose of the format: "is_active", "needVerifyCode" and
    // "isMaster" are numbers, while "expires_in", "qzFlag" and "qzQcShow" are strings. A reader
    // that checks types would notice a change.
    QJsonObject data{{"expires_in", "604800"},
                     {"user_id", user.userId},
                     {"email", user.email},
                     {"is_active", 1},
                     {"scope", "all"},
                     {"muid", user.muid},
                     {"avatar_middle", user.avatar},
                     {"uname", user.name},
                     {"title", user.title},
                     {"access_token", token},
                     {"loginName", user.phone},
                     {"qzFlag", "1"},
                     {"redirectUrl", ""},
                     {"qzQcShow", "0"},
                     {"mGender", user.gender},
                     {"mobile", user.mobile},
                     {"signature", user.signature},
                     {"dept", user.dept},
                     {"needVerifyCode", needVerifyCode ? 1 : 0},
                     {"qz_list", companyList(phone)},
                     {"isMaster", user.isMaster ? 1 : 0}};
    // Both company keys are absent when no company is entered. An id that names no stored company
    // is still sent, with an empty name.
    if (!qzId.isEmpty()) {
        data.insert("qz_id", qzId);
        const auto c = companies_.find(qzId);
        data.insert("qzname", c == companies_.end() ? QString() : c->second.name);
    }
    return data;
}
