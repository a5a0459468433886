// Steps of crm-drive for the contact screens' device stand-ins:
//   address book add "family" "given" "number"   a person in the address book
//   print opened                    prints the addresses opened outside the
//                                   client (the dialer, settings); never fails
//   edit contact "c1"               the contact form over the front screen, as
//                                   the contact's detail screen opens it to edit
//   rights "businessPrivileges" 10 9 8   stores a rights list of 10 entries, 9 and 8
//                                   granted ("1", the others "0"), as the lists keep it
//   profile mobile "13800000091"     the user's held profile gets that mobile (the
//                                   messenger's profile answer carries none here)
// and the inputs `push` sets on the contacts-or-team screen and the portrait:
//   push "ZQCustomerContactViewController" iObjId=b1 objName=商机01 iTypeCusOrBus=1 iCustomerType=1
//        iIdNameDic=a1,客户01        the customer of new contacts: "ID,Name"
//   push "ZQCustomerPortraitViewController" iObjId=a1 iCustomerDic=a1,客户01
//   push "ZQCustomerDetailViewController" ID=a1   (the deal's and contact's detail screens alike)
#include "DriveApp.h"
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "composition/AppDelegate.h"
#include "contacts/ZQCustomerContactViewController.h"
#include "contacts/ZQNewContactViewController.h"
#include "customers/ZQCustomerPortraitViewController.h"
#include "detail/ZQBusinessDetailViewController.h"
#include "detail/ZQContactDetailViewController.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "device/ABAddressBook.h"
#include "foundation/UserDefaults.h"
#include "im/client/ImHttpClient.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "toolkit/base/Utils.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIApplication.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <QUrl>
#include <cstdio>

namespace {

const DriveSteps::Registration kAddressBook(
    QStringLiteral("address book"), [](ScreenDriver&, const QStringList& w, QString* error) {
        if (w.size() != 6 || w.at(2) != QLatin1String("add")) {
            *error = QStringLiteral("use: address book add \"family\" \"given\" \"number\"");
            return false;
        }
        ABPerson person;
        person.lastName = w.at(3);
        person.firstName = w.at(4);
        person.phones = {{QString::fromLatin1(ABLabel::kPhoneMobile), w.at(5)}};
        ABAddressBook book;
        book.addRecord(person);
        if (!book.save()) {
            *error = QStringLiteral("the address book could not be written");
            return false;
        }
        return true;
    });

const DriveSteps::Registration kPrintOpened(QStringLiteral("print opened"), [](ScreenDriver&, const QStringList&, QString*) {
    for (const QUrl& url : UIApplication::sharedApplication().openedURLs())
        std::printf("opened: %s\n", qPrintable(url.toString()));
    std::fflush(stdout);
    return true;
});

const DriveSteps::Registration kEditContact(
    QStringLiteral("edit contact"), [](ScreenDriver&, const QStringList& w, QString* error) {
        UIViewController* front = DriveApp::frontScreen();
        auto* navigation = qobject_cast<UINavigationController*>(front);
        if (!navigation && front)
            navigation = front->navigationController();
        auto* form = ResourceRegistry::shared().make<ZQNewContactViewController>();
        if (w.size() != 3 || !navigation || !form) {
            delete form;
            *error = QStringLiteral("use: edit contact \"ID\" over a navigation stack");
            return false;
        }
        form->setCanNotSlideToPop(true);
        form->iCreatType = 1;
        form->ID = w.at(2);
        form->isEditor = false;
        form->isNotJumpNext = true;
        navigation->pushViewController(form, true);
        return true;
    });

const DriveSteps::Registration kRights(
    QStringLiteral("rights"), [](ScreenDriver&, const QStringList& w, QString* error) {
        bool ok = w.size() >= 3 && !w.at(1).isEmpty();
        const int size = ok ? w.at(2).toInt(&ok) : 0;
        QVariantList list(ok && size >= 0 ? size : 0, QStringLiteral("0"));
        for (int i = 3; ok && i < w.size(); ++i) {
            const int entry = w.at(i).toInt(&ok);
            ok = ok && entry >= 0 && entry < size;
            if (ok)
                list[entry] = QStringLiteral("1");
        }
        if (!ok) {
            *error = QStringLiteral("use: rights \"KEY\" SIZE [GRANTED ...]");
            return false;
        }
        UserDefaults::standard().setObject(w.at(1), list);
        UserDefaults::standard().synchronize();
        return true;
    });

const DriveSteps::Registration kProfileMobile(
    QStringLiteral("profile mobile"), [](ScreenDriver&, const QStringList& w, QString* error) {
        // The own profile that the sign-in asks for replaces the held one
        // when it comes; the number goes on the profile it leaves.
        ScreenDriver::pumpUntil([] { return ImHttpClient::inFlight() == 0; });
        IMAccountContext* app = IMAccountContext::current();
        const std::shared_ptr<ProfileModel> profile = app ? app->profileModel() : nullptr;
        if (w.size() != 3 || !profile) {
            *error = QStringLiteral("use: profile mobile \"NUMBER\" once signed in");
            return false;
        }
        profile->setMobile(w.at(2));
        return true;
    });

// --- Inputs of pushed screens. ------------------------------------------------

template <typename Screen>
DriveSteps::InputRegistration input(const QString& key, std::function<bool(Screen*, const QString&)> set)
{
    return {QString::fromLatin1(Screen::staticMetaObject.className()), key,
            [key, set](QObject* screen, const QString& value, QString* error) {
                if (set(qobject_cast<Screen*>(screen), value))
                    return true;
                *error = QStringLiteral("\"%1\" is no value for %2").arg(value, key);
                return false;
            }};
}

bool setNumber(quint64* member, const QString& value)
{
    bool ok = false;
    const quint64 number = value.toULongLong(&ok);
    if (ok)
        *member = number;
    return ok;
}

// "ID,Name" as the {"ID", "Name"} of a customer.
bool setIdName(QVariantMap* member, const QString& value)
{
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    if (comma <= 0)
        return false;
    *member = {{QStringLiteral("ID"), value.left(comma)}, {QStringLiteral("Name"), value.mid(comma + 1)}};
    return true;
}

using Team = ZQCustomerContactViewController;
using Portrait = ZQCustomerPortraitViewController;

const DriveSteps::InputRegistration kTeamObject = input<Team>(QStringLiteral("iObjId"), [](Team* s, const QString& v) {
    s->iObjId = v;
    return !v.isEmpty();
});
const DriveSteps::InputRegistration kTeamName = input<Team>(QStringLiteral("objName"), [](Team* s, const QString& v) {
    s->objName = v;
    return true;
});
const DriveSteps::InputRegistration kTeamKind =
    input<Team>(QStringLiteral("iTypeCusOrBus"), [](Team* s, const QString& v) { return setNumber(&s->iTypeCusOrBus, v); });
const DriveSteps::InputRegistration kTeamMode =
    input<Team>(QStringLiteral("iCustomerType"), [](Team* s, const QString& v) { return setNumber(&s->iCustomerType, v); });
const DriveSteps::InputRegistration kTeamCustomer =
    input<Team>(QStringLiteral("iIdNameDic"), [](Team* s, const QString& v) { return setIdName(&s->iIdNameDic, v); });
const DriveSteps::InputRegistration kPortraitObject =
    input<Portrait>(QStringLiteral("iObjId"), [](Portrait* s, const QString& v) {
        s->iObjId = v;
        return !v.isEmpty();
    });
const DriveSteps::InputRegistration kPortraitCustomer =
    input<Portrait>(QStringLiteral("iCustomerDic"), [](Portrait* s, const QString& v) { return setIdName(&s->iCustomerDic, v); });


// The object of a detail screen.
template <typename Screen>
DriveSteps::InputRegistration detailId()
{
    return input<Screen>(QStringLiteral("ID"), [](Screen* s, const QString& v) {
        s->ID = v;
        return !v.isEmpty();
    });
}
const DriveSteps::InputRegistration kCustomerDetailId = detailId<ZQCustomerDetailViewController>();
const DriveSteps::InputRegistration kDealDetailId = detailId<ZQBusinessDetailViewController>();
const DriveSteps::InputRegistration kContactDetailId = detailId<ZQContactDetailViewController>();

} // namespace
