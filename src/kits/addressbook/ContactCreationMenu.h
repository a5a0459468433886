#pragma once

#include "device/ABAddressBookPicker.h"
#include "routes/ContactRoutes.h"
#include "server/ZQGetPicTool.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class ProgressHUD;
class UIImage;
class UIViewController;
class ZQNewContactGetResult;
class ZQScanPersonInfoResult;

// The ways to start a new contact, shown from a screen as the sheet
// "手动创建" / "通讯录创建" / "扫名片创建" / "取消": an empty form, a person
// picked from the address book (asked for access first), or a card photo
// read by the recognition service once the company's card-scan quota
// allows it. Each way ends by handing the prefilled record (none by hand)
// and whether it came from the address book to the screen's opener, which
// opens the contact form. Made by the screen and owned by it; everything it
// starts (timers, requests, the picker's and camera's answers) stops with
// it. Main thread.
class ContactCreationMenu final : public QObject,
                                  public ZQGetPicToolDelegate,
                                  public ABPeoplePickerNavigationControllerDelegate {
    Q_OBJECT
public:
    using Opener = std::function<void(const std::shared_ptr<ZQNewContactGetResult>& record, bool isAddressBook)>;

    // Without an opener the menu opens the form itself (pushNewContact, a
    // new contact without customer or deal).
    explicit ContactCreationMenu(UIViewController* screen, Opener opener = {});
    ~ContactCreationMenu() override;

    // The sheet over the screen.
    void show();
    // Its three ways, as the sheet runs them.
    void createByHand();
    // 0.5 s after the sheet closes: the picker, or the privacy alert.
    void createFromAddressBook();
    void createFromCard();

    // The last picture tool; it lives until the next card or the menu's end.
    ZQGetPicTool* iPicTool() const { return iPicTool_.get(); }

    // The card photo: the quota first, then the recognition.
    void selectedPicture(const UIImage& picture, const QString& withDataSuffix) override;
    void setPicture(const UIImage& picture, const QString& withDataSuffix);
    void setNewContactData(const std::shared_ptr<ZQScanPersonInfoResult>& reply, const QByteArray& photo);

    void peoplePickerNavigationController(ABPeoplePickerNavigationController* peoplePicker,
                                          const ABPerson& didSelectPerson) override;
    void peoplePickerNavigationControllerDidCancel(ABPeoplePickerNavigationController* peoplePicker) override;

    static constexpr int kAddressBookDelayMs = 500;

    // Pushes the contact form on `screen`'s stack for a new contact of kind
    // `creatType` (of no object, a customer's or a deal's), prefilled with
    // `record` when given; the swipe back is off. The form, or null.
    static UIViewController* pushNewContact(UIViewController* screen,
                                            const std::shared_ptr<ZQNewContactGetResult>& record,
                                            bool isAddressBook,
                                            ContactRoutes::ContactFormKind creatType = ContactRoutes::ContactFormKind::New);
    // What the form of an object's new contact knows besides the record.
    struct FormSettings {
        ContactRoutes::ContactFormKind creatType = ContactRoutes::ContactFormKind::New;
        QString ID;
        bool isCustomerContact = false;
        CustomerRef customer;
    };
    static UIViewController* pushNewContact(UIViewController* screen,
                                            const std::shared_ptr<ZQNewContactGetResult>& record,
                                            bool isAddressBook, const FormSettings& settings);

private:
    void open(const std::shared_ptr<ZQNewContactGetResult>& record, bool isAddressBook);

    QPointer<UIViewController> screen_;
    Opener opener_;
    std::unique_ptr<ZQGetPicTool> iPicTool_;
    QPointer<ProgressHUD> scanToast_;
};
