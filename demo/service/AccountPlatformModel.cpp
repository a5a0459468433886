// The account platform's routes and scripted failures, and the replay of
// its lasting changes; the parts (AccountStore, AccountSessions,
// AccountSmsCodes, AccountHandlers) hold the rest.
#include "AccountPlatformModel.h"

#include "RecordedRequest.h"

#include <QList>

// Binds each path to a handler behind one wrapper that looks for a scripted refusal first, and
// replays reported changes into the model. A request reaches the wrapper made by route, which
// either uses up the oldest refusal queued by failNext for that path or calls the AccountHandlers
// method. applyChange bypasses this path and writes to the store and sessions directly, so the
// change listener held by the handlers is not called during a replay.
void AccountPlatformModel::install(ServiceHost& backend)
{
    using Self = AccountHandlers;
    const QList<QPair<const char*, Reply (Self::*)(const RecordedRequest&)>> routes{
        {kLoginWithDevicePath, &Self::loginWithDevice},
        {kLoginPath, &Self::loginByType},
        {kSwitchSpacePath, &Self::switchSpace},
        {kRequestCodePath, &Self::requestCode},
        {kVerifyCodePath, &Self::verifyCode},
        {kRegisterCompanyPath, &Self::registerCompany},
        {kJoinCompanyPath, &Self::joinCompany},
        {kForgetPasswordPath, &Self::forgetPassword},
        {kCompanySearchPath, &Self::searchCompanies},
        {kCompanyListPath, &Self::companyListReply},
        {kRevokeJoinPath, &Self::revokeJoin},
        {kProtectionPath, &Self::openOrCloseProtection},
        {kAccountInfoPath, &Self::accountInfo},
        {kProtectionCodePath, &Self::requestProtectionCode},
        {kVerifyProtectionPath, &Self::verifyProtectionCode},
        {kBindCodePath, &Self::requestBindCode},
        {kBindVerifyPath, &Self::verifyBindCode},
    };
    for (const auto& [path, method] : routes)
        route(backend, path,
              [this, method](const RecordedRequest& r) { return (handlers_.*method)(r); });
    // Kept out of the table because its scripted refusals must use the CRM envelope, which the
    // last argument selects.
    route(
        backend, kDemoLoginPath,
        [this](const RecordedRequest& r) { return handlers_.demoLogin(r); }, true);
}

void AccountPlatformModel::route(ServiceHost& backend, const char* path, PathHandler handler,
                                 bool crm)
{
    const QString key = QString::fromLatin1(path);
    // The lambda keeps `this` and looks in failures_ on each request, so a failure queued after
    // install still takes effect.
    ServiceHost::Handler served = [this, key, handler = std::move(handler),
                                   crm](const RecordedRequest& request) {
        auto scripted = failures_.find(key);
        // A path whose refusals are used up keeps an empty list in the hash, hence the second
        // test.
        if (scripted != failures_.end() && !scripted->isEmpty()) {
            const auto [code, text] = scripted->takeFirst();
            return crm ? ServiceHost::crmEnvelope(code, text) : AccountEnvelope::refuse(code, text);
        }
        return handler(request);
    };
    // Stores a copy before the move below empties `served`. The handler given out by handlerOf
    // therefore draws on the same queue of refusals as the backend's route.
    routes_.insert(key, served);
    backend.on("POST", key, std::move(served));
}

void AccountPlatformModel::failNext(const QString& path, int code, const QString& description)
{
    // Refusals queue up per path: codes 5 and then 6 refuse the next two requests in that order,
    // and the third reaches the handler. The path must match the routed one exactly, including
    // case, or the entry is never used.
    failures_[path].append({code, description});
}

bool AccountPlatformModel::applyChange(const QJsonObject& change)
{
    // A missing or non-string member reads as "", which the checks below rely on.
    const auto text = [&change](const char* key) {
        return change.value(QLatin1String(key)).toString();
    };
    const QString kind = text("change");
    const QString phone = text("phone");
    if (kind == QLatin1String("user")) {
        if (phone.isEmpty())
            return false;
        User user;
        user.phone = phone;
        user.password = text("password");
        user.name = text("name");
        user.userId = text("userId");
        user.muid = text("muid");
        user.mobile = text("mobile");
        accounts_.addUser(user);
        return true;
    }
    if (kind == QLatin1String("company")) {
        if (text("qzId").isEmpty())
            return false;
        Company company;
        company.qzId = text("qzId");
        company.name = text("name");
        company.shortName = text("shortName");
        company.adminUserId = text("adminUserId");
        company.adminName = text("adminName");
        company.adminEmail = text("adminEmail");
        company.adminMobile = text("adminMobile");
        accounts_.addCompany(company);
        return true;
    }
    // The rest change an account there is.
    AccountStore::Account* found = accounts_.findAccount(phone);
    // Replay order matters: an account's "user" change must come before its other changes, or they
    // return false here.
    if (!found)
        return false;
    AccountStore::Account& account = *found;
    const QString qzId = text("qzId");
    if (kind == QLatin1String("password")) {
        account.user.password = text("password");
        account.user.passwordMatches = nullptr;
        // Withdraws the user's tokens, so a token adopted before this change is replayed does not
        // survive it.
        sessions_.endSessions(phone);
    } else if (kind == QLatin1String("mobile")) {
        account.user.mobile = text("mobile");
    } else if (kind == QLatin1String("device")) {
        account.knownDevices.insert(text("deviceId"));
    } else if (kind == QLatin1String("protection")) {
        account.user.protection = change.value(QStringLiteral("on")).toBool();
        // A device is recorded only when protection goes on and the change names one.
        if (account.user.protection && !text("deviceId").isEmpty())
            account.knownDevices.insert(text("deviceId"));
    } else if (kind == QLatin1String("member")) {
        accounts_.addMembership(phone, qzId);
    } else if (kind == QLatin1String("application")) {
        // Any state other than "withdrawn" counts as applying.
        if (text("state") == QLatin1String("withdrawn")) {
            account.applications.removeAll(qzId);
            account.decided.insert(qzId, AccountStore::Application::Withdrawn);
        } else {
            accounts_.addApplication(phone, qzId);
        }
    } else if (kind == QLatin1String("current")) {
        account.currentQzId = qzId;
    } else {
        return false;
    }
    return true;
}
