// Steps of crm-drive for the contact screens' device stand-ins:
//   address book add "family" "given" "number"   a person in the address book
//   print opened                    prints the addresses opened outside the
//                                   client (the dialer, settings); never fails
#include "DriveSteps.h"

#include "device/ABAddressBook.h"
#include "ui/UIApplication.h"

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

} // namespace
