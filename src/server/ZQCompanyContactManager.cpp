/*
 * Offers the session manager's operations through a second shared object and keeps no session
 * state of its own. Most methods pass their arguments and callbacks straight to TarnUserManager.
 * The ones with logic of their own are the user accessors, which swap the department for the
 * company name, the withdrawal of an application by user id, which chooses its action from a
 * freshly fetched company list, and the password login, which adds a company switch and an event.
 * The table definition at the top is plain text and takes no part in these calls.
 */
#include "server/ZQCompanyContactManager.h"

#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "records/CRMUser.h"
#include "records/ZQCustomerModel.h"
#include "server/SessionEvents.h"

namespace {

// The login data is one dictionary in the user defaults under this key; the two names below are
// members of it.
const QString kLoginData = QString::fromLatin1(TarnUserManager::kLoginDataKey);
const QString kCompanyName = QStringLiteral("qzname");
const QString kDepartment = QStringLiteral("dept");

// Fetches the shared session manager on each use, so no reference to it is kept here.
TarnUserManager& session()
{
    return TarnUserManager::shareUserManager();
}

// The id of the first company of a membership list; empty when none.
QString firstCompanyId(const ListPtr& list)
{
    // A null list and an empty one give the same empty id, so the caller needs one isEmpty() test
    // for "no company".
    if (!list || list->isEmpty())
        return {};
    // The element may not hold a record, in which case the id is empty as well.
    const RecordPtr first = variantRecord(list->first());
    return first ? first->property("qz_id").toString() : QString();
}

} // namespace

// The instance is allocated once and not deleted, so it outlives every callback that captures it
// and its destructor does not run at exit.
ZQCompanyContactManager& ZQCompanyContactManager::shardDataFactory()
{
    static ZQCompanyContactManager* instance = new ZQCompanyContactManager;
    return *instance;
}

QString ZQCompanyContactManager::tableName()
{
    return QStringLiteral("companyContactList");
}

// Must agree with tableName(), ID(), timestamp() and done(), which spell the same names
// separately; a rename has to be made in each place.
QString ZQCompanyContactManager::sqlForCreateTable()
{
    return QStringLiteral("CREATE TABLE if not exists companyContactList(id INTEGER NOT NULL PRIMARY KEY "
                          "AUTOINCREMENT, timestamp FLOAT, done boolean, jsonData blob NOT NULL, listType text NOT NULL)");
}

QStringList ZQCompanyContactManager::fields()
{
    return {QStringLiteral("ID"),     QStringLiteral("Name"),       QStringLiteral("Title"),
            QStringLiteral("Dept"),   QStringLiteral("Avatar"),     QStringLiteral("Phone"),
            QStringLiteral("Mobile"), QStringLiteral("isSelected"), QStringLiteral("master"),
            QStringLiteral("IsMaster"), QStringLiteral("Gender")};
}

QString ZQCompanyContactManager::ID()
{
    return QStringLiteral("id");
}

QString ZQCompanyContactManager::timestamp()
{
    return QStringLiteral("timestamp");
}

QString ZQCompanyContactManager::todo()
{
    return QStringLiteral("todo");
}

QString ZQCompanyContactManager::done()
{
    return QStringLiteral("done");
}

// Overwrites the department on the user object the session manager returned, with a null string
// when there is no login data.
std::shared_ptr<ZQCRMUserModel> ZQCompanyContactManager::loginUser() const
{
    std::shared_ptr<ZQCRMUserModel> user = session().getLoginUser();
    const std::shared_ptr<CRMUser> data = session().getLoginData();
    user->setDept(data ? data->qzname() : QString());
    return user;
}

// Lets the session manager store the user first, then corrects the two members in the stored
// dictionary. With "dept" holding "Sales" and a user whose department is "Acme", the result is
// "dept" still "Sales" and "qzname" set to "Acme". A null user changes nothing.
void ZQCompanyContactManager::setLoginUser(const std::shared_ptr<ZQCRMUserModel>& user)
{
    if (!user)
        return;
    // Has to be read before the session manager's setter runs, since that call may change "dept"
    // and the old value could not be restored.
    const QVariantMap before = UserDefaults::standard().dictionaryForKey(kLoginData);
    session().setLoginUser(user);
    // Read again so that the other members the setter has just written are kept.
    QVariantMap data = UserDefaults::standard().dictionaryForKey(kLoginData);
    // A "dept" that was absent before is removed again, not left as an empty entry.
    if (before.contains(kDepartment))
        data.insert(kDepartment, before.value(kDepartment));
    else
        data.remove(kDepartment);
    // storedDept() is read here, not the dictionary's value; a null one is stored as an empty
    // string.
    data.insert(kCompanyName, user->storedDept().isNull() ? QStringLiteral("") : user->storedDept());
    session().storeLoginData(data);
}

// This and the plain accessors below read and write the session manager directly, so a change made
// through either object is seen through both.
std::shared_ptr<CRMUser> ZQCompanyContactManager::getLoginData() const
{
    return session().getLoginData();
}

std::shared_ptr<QZListModel> ZQCompanyContactManager::getQZList() const
{
    return session().getQZList();
}

unsigned ZQCompanyContactManager::getLoginStatusShow() const
{
    return session().getLoginStatusShow();
}

bool ZQCompanyContactManager::isLogin() const
{
    return session().isLogin();
}

QString ZQCompanyContactManager::loginUserToken() const
{
    return session().loginUserToken();
}

QString ZQCompanyContactManager::userInputPhone() const
{
    return session().userInputPhone();
}

void ZQCompanyContactManager::setUserInputPhone(const QString& phone)
{
    session().setUserInputPhone(phone);
}

QString ZQCompanyContactManager::userInputPassword() const
{
    return session().userInputPassword();
}

void ZQCompanyContactManager::setUserInputPassword(const QString& password)
{
    session().setUserInputPassword(password);
}

QString ZQCompanyContactManager::userInputName() const
{
    return session().userInputName();
}

void ZQCompanyContactManager::setUserInputName(const QString& name)
{
    session().setUserInputName(name);
}

// Nothing is checked or wrapped in this and the similar forwarding calls below: empty callbacks
// reach the session manager as they are.
void ZQCompanyContactManager::getUnicodeWithPhoneNumber(const QString& phoneNumber, uint sendType, Success succeed,
                                                        Failure failure)
{
    session().getUnicodeWithPhoneNumber(phoneNumber, sendType, std::move(succeed), std::move(failure));
}

void ZQCompanyContactManager::reSendUnicodeWithPhoneNumber(const QString& phoneNumber, uint sendType,
                                                           Success succeed, Failure failure)
{
    session().reSendUnicodeWithPhoneNumber(phoneNumber, sendType, std::move(succeed), std::move(failure));
}

void ZQCompanyContactManager::sendVerifyUnicodeWithPhoneNumber(const QString& phoneNumber, const QString& unicode,
                                                               uint sendType, Success succeed, Failure failure)
{
    session().sendVerifyUnicodeWithPhoneNumber(phoneNumber, unicode, sendType, std::move(succeed), std::move(failure));
}

// The two overloads are told apart by their number of arguments: six here, with a company to
// create and an inviter, and five below, with a company to join.
void ZQCompanyContactManager::registerWithUserName(const QString& userName, const QString& password,
                                                   const QString& createCompanyName, const QString& inviteUid,
                                                   Success succeed, Failure failure)
{
    session().registerWithUserName(userName, password, createCompanyName, inviteUid, std::move(succeed),
                                   std::move(failure));
}

void ZQCompanyContactManager::registerWithUserName(const QString& userName, const QString& password,
                                                   const QString& joinCompany, Success succeed, Failure failure)
{
    session().registerWithUserName(userName, password, joinCompany, std::move(succeed), std::move(failure));
}

void ZQCompanyContactManager::forgetPassword(const QString& password, const QString& phone, Success succeed,
                                             Failure failure)
{
    session().forgetPassword(password, phone, std::move(succeed), std::move(failure));
}

void ZQCompanyContactManager::getRegisteredCompanyWithKeywrod(const QString& keyword, qint64 page, qint64 count,
                                                              Success succeed, Failure failure)
{
    session().getRegisteredCompanyWithKeywrod(keyword, page, count, std::move(succeed), std::move(failure));
}

void ZQCompanyContactManager::joinCompany(const QString& company, Success succeed, Failure failure)
{
    session().joinCompany(company, std::move(succeed), std::move(failure));
}

void ZQCompanyContactManager::getCompanyListSucceed(Success succeed, Failure failure)
{
    session().getCompanyListSucceed(std::move(succeed), std::move(failure));
}

void ZQCompanyContactManager::revokeJoinCompany(const QString& qzId, const QString& userId, Success succeed,
                                                Failure failure)
{
    session().revokeJoinCompany(qzId, userId, std::move(succeed), std::move(failure));
}

// Fetches the company list first, because the caller knows the user but not the company applied
// to. A pending application is revoked; failing that, a company the user is already in is switched
// to; with neither, the application counts as refused.
void ZQCompanyContactManager::revokeJoinCompanyWithUserId(const QString& userId, Success succeed, Failure failure)
{
    // Calling an empty std::function throws, so missing callbacks become ones that do nothing.
    // They are copied, not moved, as several branches below use them.
    const Success done = succeed ? succeed : Success([](const QVariant&) {});
    const Failure failed = failure ? failure : Failure([](const std::optional<Error>&) {});
    session().getCompanyListSucceed(
        [userId, done, failed](const QVariant& listReply) {
            // The list is taken from the session manager, not from the reply; a null list leaves
            // both ids empty and ends in the refusal.
            const std::shared_ptr<QZListModel> list = session().getQZList();
            const QString pending = list ? firstCompanyId(list->applyList()) : QString();
            // Pending applications are tested before memberships, so a user who has both gets the
            // application revoked and no switch.
            if (!pending.isEmpty()) {
                session().revokeJoinCompany(pending, userId, done, failed);
                return;
            }
            const QString joined = list ? firstCompanyId(list->inList()) : QString();
            if (!joined.isEmpty()) {
                session().switchSpaceWithQzId(joined, done, failed);
                return;
            }
            // The event goes out before the failure callback, so its observers have been told by
            // the time the caller reacts.
            Events::post(Events::SignedInOrOut{listReply});
            failed(Error(QString::fromUtf8(TarnUserManager::kRefusedApplicationText),
                         TarnUserManager::kRefusedApplicationCode));
        },
        failed);
}

// Wraps the success callback to add the switch and the event; a failed login triggers neither.
void ZQCompanyContactManager::loginWithUserName(const QString& userName, const QString& password, Success succeed,
                                                Failure failure)
{
    session().loginWithUserName(
        userName, password,
        [this, succeed](const QVariant& reply) {
            // The order is fixed: the switch is started, the event is posted, and the caller's
            // callback comes last. The outcome of the switch is not looked at, so it cannot turn
            // the login into a failure.
            loginSwitch();
            Events::post(Events::SignedInOrOut{reply});
            if (succeed)
                succeed(reply);
        },
        failure ? std::move(failure) : Failure([](const std::optional<Error>&) {}));
}

// Depends on userInputPhone() holding the number typed for this login, since that is the name the
// lookup uses.
void ZQCompanyContactManager::loginSwitch()
{
    // The typed number as the name: the company it last used wins.
    session().loginSwitchWithName(session().userInputPhone(), [](const QVariant&) {},
                                  [](const std::optional<Error>&) {});
}

void ZQCompanyContactManager::switchSpaceWithQzId(const QString& qzId, Success succeed, Failure failure)
{
    session().switchSpaceWithQzId(qzId, std::move(succeed), std::move(failure));
}

void ZQCompanyContactManager::logoutUser(const QVariant& value, Success succeed, Failure failure)
{
    session().logoutUser(value, std::move(succeed), std::move(failure));
}

void ZQCompanyContactManager::logoutAccount()
{
    session().logoutAccount();
}

void ZQCompanyContactManager::getRestTarnDemoGetAccessTokenWithParam(const std::shared_ptr<ZQTokenModel>& param,
                                                                     Success succeed, Failure failure)
{
    session().getRestTarnDemoGetAccessTokenWithParam(param, std::move(succeed), std::move(failure));
}

// Callers must not hang any work on the callbacks, because both are dropped uncalled.
void ZQCompanyContactManager::fetchMyCompanyContacts(const QVariant&, Success, Failure) {}
