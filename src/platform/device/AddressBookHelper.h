#pragma once

#include "device/ABAddressBook.h"

#include <QList>
#include <QString>
#include <memory>

// The helper over the address book: one handle, the contacts it has cached,
// and a search of them by name. Main thread.
class AddressBookHelper final {
public:
    AddressBookHelper();

    ABAddressBook& addressBook() { return *addressBook_; }
    // Reads the address book again into the cached contacts.
    void refresh();
    const QList<ABPerson>& contacts() const { return contacts_; }
    // The cached contacts whose given, family, nick or middle name holds
    // `first`, narrowed to those whose names hold `second` too; case and
    // diacritics are ignored. An empty text matches everyone.
    QList<ABPerson> contactsMatching(const QString& first, const QString& second) const;

    // Whether one of the person's names holds `text` in that way.
    static bool nameHolds(const ABPerson& person, const QString& text);
    // `text` without diacritics, case-folded.
    static QString folded(const QString& text);

private:
    std::unique_ptr<ABAddressBook> addressBook_;
    QList<ABPerson> contacts_;
};
