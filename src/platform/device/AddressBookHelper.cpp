/*
 * Caches the people of one address book and searches them by name. The cache is empty until
 * refresh() is first called, and searches see its last state.
 */
#include "device/AddressBookHelper.h"

AddressBookHelper::AddressBookHelper() : addressBook_(std::make_unique<ABAddressBook>()) {}

void AddressBookHelper::refresh()
{
    addressBook_->revert();
    contacts_ = addressBook_->people();
}

QString AddressBookHelper::folded(const QString& text)
{
    // Decomposing splits an accented letter into base and mark, so the loop can drop the mark:
    // "École" becomes "ecole".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing)
            out.append(c);
    return out.toCaseFolded();
}

bool AddressBookHelper::nameHolds(const ABPerson& person, const QString& text)
{
    const QString wanted = folded(text);
    for (const QString* name : {&person.firstName, &person.lastName, &person.nickname, &person.middleName})
        if (folded(*name).contains(wanted))
            return true;
    return false;
}

QList<ABPerson> AddressBookHelper::contactsMatching(const QString& first, const QString& second) const
{
    QList<ABPerson> found;
    for (const ABPerson& person : contacts_)
        if (nameHolds(person, first) && nameHolds(person, second))
            found.append(person);
    return found;
}
