/*
 * Leads the user from a choice of three ways to a filled contact form, with open() as the point
 * where they all meet. The manual way goes there at once with a null record, and the address-book
 * way goes through a delay, the access question and the picker. The card way runs in a fixed
 * order: camera, selectedPicture for the quota, setPicture for the upload, setNewContactData for
 * the record. Between these steps control returns to the event loop, so the callbacks hold the
 * menu and its screen through weak pointers and check them again before going on.
 */
#include "kits/addressbook/ContactCreationMenu.h"

#include "kits/addressbook/ZQAdressBook.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "routes/ContactRoutes.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIActionSheet.h"
#include "ui/UIAlertView.h"
#include "ui/UIImage.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UIViewController.h"

#include <QTimer>

namespace {

const QString kScanning = QStringLiteral("扫描ing");

} // namespace

ContactCreationMenu::ContactCreationMenu(UIViewController* screen, Opener opener)
    : QObject(screen), screen_(screen), opener_(std::move(opener))
{
}

ContactCreationMenu::~ContactCreationMenu() = default;

void ContactCreationMenu::show()
{
    if (!screen_)
        return;
    QPointer<ContactCreationMenu> self(this);
    // The index passed to the callback follows the order of these titles, so reordering them means
    // changing the branches below. An index other than 0, 1 or 2 does nothing.
    UIActionSheet::showInView(screen_->view(), QString(), QStringLiteral("取消"), QString(),
                              {QStringLiteral("手动创建"), QStringLiteral("通讯录创建"), QStringLiteral("扫名片创建")},
                              [self](int index) {
                                  if (!self)
                                      return;
                                  if (index == 0)
                                      self->createByHand();
                                  else if (index == 1)
                                      QTimer::singleShot(kAddressBookDelayMs, self.data(), [self] {
                                          if (self)
                                              self->createFromAddressBook();
                                      });
                                  else if (index == 2)
                                      self->createFromCard();
                              });
}

void ContactCreationMenu::open(const std::shared_ptr<ZQNewContactGetResult>& record, bool isAddressBook)
{
    // An opener replaces the built-in push entirely. The fallback passes three arguments and so
    // picks the overload whose kind defaults to New.
    if (opener_)
        opener_(record, isAddressBook);
    else
        pushNewContact(screen_, record, isAddressBook);
}

UIViewController* ContactCreationMenu::pushNewContact(UIViewController* screen,
                                                      const std::shared_ptr<ZQNewContactGetResult>& record,
                                                      bool isAddressBook, ContactRoutes::ContactFormKind creatType)
{
    FormSettings settings;
    settings.creatType = creatType;
    return pushNewContact(screen, record, isAddressBook, settings);
}

UIViewController* ContactCreationMenu::pushNewContact(UIViewController* screen,
                                                      const std::shared_ptr<ZQNewContactGetResult>& record,
                                                      bool isAddressBook, const FormSettings& settings)
{
    UINavigationController* navigation = screen ? screen->navigationController() : nullptr;
    ContactRoutes::ContactForm input;
    input.kind = settings.creatType;
    input.id = settings.ID;
    input.fromObjectContacts = settings.isCustomerContact;
    input.customer = settings.customer;
    input.record = record;
    input.fromAddressBook = isAddressBook;
    // The form is built before the stack is checked. With a null screen or one outside a
    // navigation stack nobody would take the form over, so it is deleted here, and deleting a null
    // form does nothing.
    UIViewController* form = ContactRoutes::makeContactForm(input);
    if (!form || !navigation) {
        delete form;
        return nullptr;
    }
    navigation->pushViewController(form, true);
    return form;
}

void ContactCreationMenu::createByHand() { open(nullptr, false); }

void ContactCreationMenu::createFromAddressBook()
{
    QPointer<ContactCreationMenu> self(this);
    // The callback's flag is true when access was refused, the reverse of the usual granted flag.
    ZQAdressBook::isOpenAddressBook(this, [self](bool refused) {
        if (!self || !self->screen_)
            return;
        if (refused) {
            // Kind 2 selects the address-book message in ZQAdressBook::alertMessage.
            ZQAdressBook::showAlert(2);
            return;
        }
        auto* picker = new ABPeoplePickerNavigationController;
        picker->setPeoplePickerDelegate(self.data());
        self->screen_->presentViewController(picker, true);
    });
}

void ContactCreationMenu::peoplePickerNavigationController(ABPeoplePickerNavigationController* peoplePicker,
                                                           const ABPerson& didSelectPerson)
{
    // The record is built before the picker is told to close, so nothing after this line needs
    // didSelectPerson.
    const auto record = ZQAdressBook::getContact(didSelectPerson);
    if (peoplePicker)
        peoplePicker->dismissViewController(true);
    open(record, true);
}

void ContactCreationMenu::peoplePickerNavigationControllerDidCancel(ABPeoplePickerNavigationController* peoplePicker)
{
    if (peoplePicker)
        peoplePicker->dismissViewController(true);
}

void ContactCreationMenu::createFromCard()
{
    // A device without a camera gets a toast, as no setting could help. A refused permission gets
    // the alert of kind 1, which names the setting to change.
    if (!ZQAdressBook::isCamera()) {
        HudToast::showError(QStringLiteral("该设备不支持拍照"));
        return;
    }
    if (!ZQAdressBook::isCameraPermission()) {
        ZQAdressBook::showAlert(1);
        return;
    }
    if (!screen_)
        return;
    // The tool is kept in a member because the picture comes back through the delegate after this
    // method has returned. Assigning a new one destroys the tool of the previous card.
    iPicTool_ = std::make_unique<ZQGetPicTool>();
    iPicTool_->setDelegate(this);
    iPicTool_->getCameraPictureInView(screen_);
}

void ContactCreationMenu::selectedPicture(const UIImage& picture, const QString& withDataSuffix)
{
    HudToast::showMessage(kScanning);
    QPointer<ContactCreationMenu> self(this);
    ZQContactRequest::getRestTarnCardCanScan(
        nullptr,
        [self, picture, withDataSuffix](const QVariant& result) {
            // Hidden before the menu is checked, so an early return below cannot leave the toast
            // standing.
            HudToast::hideHUD();
            if (!self)
                return;
            const auto quota = recordCast<ZQCanScanModel>(result);
            // The quota is a text: "1" or " 1 " lets the scan go on, while "0", an empty text or
            // letters read as another number than 1 and lead to the alert. An answer that is not a
            // ZQCanScanModel ends there too.
            if (quota && quota->canScan().trimmed().toInt() == 1) {
                self->setPicture(picture, withDataSuffix);
                return;
            }
            (new UIAlertView(QString(), QStringLiteral("不可以扫描名片"), nullptr, QStringLiteral("知道了")))->show();
        },
        [](const std::optional<Error>&) { HudToast::hideHUD(); }, this);
}

void ContactCreationMenu::setPicture(const UIImage& picture, const QString& withDataSuffix)
{
    // When the picture gives no JPEG data the map is empty, so the cast below yields null and the
    // method ends before a toast is shown.
    const QVariantMap request = ZQAdressBook::dictionaryPic(picture, withDataSuffix);
    const auto upload = recordCast<ZQSaveListParamer>(request.value(QStringLiteral("data")));
    if (!upload || !screen_)
        return;
    UIView* view = screen_->view();
    // This toast is remembered, unlike the one in selectedPicture, so that the success and failure
    // paths can hide exactly this one.
    scanToast_ = HudToast::showMessage(kScanning, view);
    // The callback holds its own copy of the photo, because the answer arrives after `picture` may
    // have gone out of scope.
    const QByteArray photo = picture.jpegData(1.0);
    QPointer<ContactCreationMenu> self(this);
    ZQCRMTool::getScanInfo(
        request.value(QStringLiteral("pic")).toString(), upload,
        [self, photo](const QVariant& result) {
            if (self)
                self->setNewContactData(recordCast<ZQScanPersonInfoResult>(result), photo);
        },
        [self](const std::optional<Error>&) {
            if (self && self->scanToast_)
                self->scanToast_->hide(true);
        },
        this);
}

void ContactCreationMenu::setNewContactData(const std::shared_ptr<ZQScanPersonInfoResult>& reply,
                                            const QByteArray& photo)
{
    // A null reply still gives a record, holding just the owner and a blank account. The form
    // therefore opens with the photo even when the answer could not be read as card data.
    const auto record = ZQAdressBook::getContactPicture(reply);
    record->setIMageData(photo);
    if (scanToast_)
        scanToast_->hide(true);
    open(record, false);
}
