// Steps of crm-drive for the contact screens' device stand-ins:
//   address book add "family" "given" "number"   a person in the address book
//   print opened                    prints the addresses opened outside the
//                                   client (the dialer, settings); never fails
//   edit contact "c1"               the contact form over the front screen, as
//                                   the contact's detail screen opens it to edit
#include "DriveApp.h"
#include "DriveSteps.h"

#include "contacts/ZQNewContactViewController.h"
#include "device/ABAddressBook.h"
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
        auto* form = qobject_cast<ZQNewContactViewController*>(ResourceRegistry::shared().instantiateScreen(
            QString::fromLatin1(ZQNewContactViewController::kResourceName)));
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

} // namespace
