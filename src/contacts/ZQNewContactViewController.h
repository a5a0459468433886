#pragma once

#include "shell/ZQBaseViewController.h"

#include <QString>
#include <QVariantMap>
#include <memory>

class ZQNewContactGetResult;

// The contact form, made from its resource "ZQNewContactViewController".
// The opener sets what it knows before pushing it: `iCreatType` 0 a new
// contact without context, 1 an existing contact (`ID`), 2 a new contact of
// a customer, 3 a new contact of a deal (`ID` = the deal); `iCustomerDic`
// {"ID", "Name"} of the owning customer; `paramer` a prefilled record (from
// the address book, or a business card whose photo is in its `iMageData`)
// with `isAddressBook` saying where it came from.
class ZQNewContactViewController : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQNewContactViewController";

    explicit ZQNewContactViewController(QObject* parent = nullptr);
    ~ZQNewContactViewController() override;

    quint64 iCreatType = 0;
    QString ID;
    // Opens the record read-only ("详细资料").
    bool isEditor = false;
    QVariantMap iCustomerDic;
    std::shared_ptr<ZQNewContactGetResult> paramer;
    bool isAddressBook = false;
    // After a save, back to the opener instead of the contact's detail screen.
    bool isNotJumpNext = false;
    bool isCustomerContact = false;

    // The title of the face the settings above give.
    QString titleForSettings() const;

    void viewDidLoad() override;
};
