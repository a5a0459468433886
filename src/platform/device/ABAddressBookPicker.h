#pragma once

#include "device/ABAddressBook.h"
#include "ui/UINavigationController.h"
#include "ui/WeakDelegate.h"

#include <QList>

class ABPeoplePickerNavigationController;

// Told what the person picker's user did; the delegate dismisses the picker.
class ABPeoplePickerNavigationControllerDelegate {
public:
    virtual ~ABPeoplePickerNavigationControllerDelegate() = default;
    virtual void peoplePickerNavigationController(ABPeoplePickerNavigationController* peoplePicker,
                                                  const ABPerson& didSelectPerson) = 0;
    virtual void peoplePickerNavigationControllerDidCancel(ABPeoplePickerNavigationController* peoplePicker) = 0;
};

// The address book's person picker, presented by a screen: the people of
// the address book by name ("通讯录"), "取消" on the left. A tap on a person
// reports that person and does not open the person's details. It reads the
// book when made; the caller asks for access first. Main thread.
class ABPeoplePickerNavigationController final : public UINavigationController {
    Q_OBJECT
public:
    explicit ABPeoplePickerNavigationController(QObject* parent = nullptr);
    ~ABPeoplePickerNavigationController() override;

    ABPeoplePickerNavigationControllerDelegate* peoplePickerDelegate() const;
    void setPeoplePickerDelegate(ABPeoplePickerNavigationControllerDelegate* delegate);
    const QList<ABPerson>& people() const { return people_; }
    // The name a row shows: the family name, then the given name.
    static QString displayName(const ABPerson& person);

    // The user's two moves.
    void selectPerson(int index);
    void cancel();

private:
    QList<ABPerson> people_;
    WeakDelegate<ABPeoplePickerNavigationControllerDelegate> delegate_;
};
