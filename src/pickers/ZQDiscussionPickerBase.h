#pragma once

#include "pickers/ZQSelectListViewController.h"

class ZQCompanyContactListController;

// What the discussion-group list and a group's member list share as
// sub-pickers of the company address book: the back item that hands the
// selection to the screen below, the opaque bar and the table height while
// shown, and a submit that ends on the address book.
class ZQDiscussionPickerBase : public ZQSelectListViewController {
    Q_OBJECT
public:
    explicit ZQDiscussionPickerBase(QObject* parent = nullptr);
    ~ZQDiscussionPickerBase() override;

    // The screen just below takes this screen's selection, then it shows.
    void clickBack();
    // The first company address book of the navigation stack, from the bottom.
    ZQCompanyContactListController* companyAddressBook() const;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Nothing without a result block. Otherwise the address book gets this
    // screen's selection through its result block and ends on top; the block
    // runs before the pop when `blockFirst`, after it otherwise.
    void submitToAddressBook(bool blockFirst);

protected:
    // The back item of both screens.
    void setUpBackItem();
};
