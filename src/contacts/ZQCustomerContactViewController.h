#pragma once

#include "foundation/Error.h"
#include "records/ZQRecord.h"
#include "shell/ZQListViewController.h"
#include "ui/UIGestureRecognizer.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class ContactCreationMenu;
class ZQAssociatContactViewController;
class ProgressHUD;
class ZQNavChooseView;
class ZQNewContactGetResult;
struct Notification;

// The contacts (iCustomerType 0) or the owner and participants (1) of one
// customer (iTypeCusOrBus 0), deal (1) or contact (2), made from its
// resource "ZQCustomerContactViewController". The add button leads to what
// the user's rights on the kind allow: creating and associating contacts,
// changing the owner and adding participants, and in the team a group chat
// or a phone meeting. Rights decide only what is offered; the service
// checks them again. A removal or change answered after the screen closed
// still raises its reload flag. Main thread.
class ZQCustomerContactViewController final : public ZQListViewController, public UIGestureRecognizerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomerContactViewController";
    static constexpr double kRowHeight = 60;
    static constexpr double kHeaderHeight = 23;
    static constexpr int kAddButtonTag = 9301;
    static constexpr int kFlashDelayMs = 500;
    static constexpr int kOwnerToastDelayMs = 300;

    explicit ZQCustomerContactViewController(QObject* parent = nullptr);
    ~ZQCustomerContactViewController() override;

    QString iObjId;
    // {"ID", "Name"} of the customer new contacts belong to.
    QVariantMap iIdNameDic;
    QString objName;
    quint64 iTypeCusOrBus = 0;
    quint64 iCustomerType = 0;

    const QStringList& iTitleArray() const { return iTitleArray_; }
    const QHash<QString, QVariantList>& iDataDic() const { return iDataDic_; }
    const QVariantList& iAllArray() const { return iAllArray_; }
    const std::optional<QVariantList>& privileges() const { return privileges_; }
    ZQNavChooseView* iNavChooseV() const;
    ContactCreationMenu* creationMenu() const;
    bool isShow() const { return isShow_; }
    bool isTeamMode() const { return iCustomerType == 1; }
    // The customer a new contact gets: iIdNameDic, else this customer.
    QVariantMap customerOfNewContacts() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void uiConfig();
    // The add button as the mode and the rights held now allow (none refused).
    void configAddButton();
    void tarnAccountGetContacts();
    void tarnAccountGetRelUsers();
    void sortDataArrar(const QVariantList& people);
    // "changeContact": the list of the mode asked again.
    void refreshData(const Notification& notification);
    void addCustomer(QObject* sender);
    void buildNavChooseView(const QStringList& entries);
    void tapGesture();

    // Creating (YES) or associating (NO) contacts.
    void pushZQNewViewController(bool create);
    void pushNewContact(const std::shared_ptr<ZQNewContactGetResult>& record, bool isAddressBook);
    void selectAbpeople();
    void selectPicTool();

    // The owner (YES) or the participants (NO) from the colleague picker.
    void pushZQCompanyContactDeptViewController(bool owner);
    void tarnAccountModifyOwner(const RecordPtr& person);
    void changeOwner(const RecordPtr& person);
    void tarnAccountAddRelUsers(const QList<RecordPtr>& people);

    // The team's chat and phone meeting.
    void pushIMQunLiao();
    void pushTootleMeeting();
    void pushTootleselectedControllerWithContacts(const QVariantList& people);
    void pushTootleMeetingWithOne(const QVariantList& people);
    void chooseMemberAction(const QVariantList& chosen, int type);
    // Everyone in the sections: the owner first, then the participants (or
    // the letter sections in order).
    QVariantList groupMembers() const;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    QStringList sectionIndexTitlesForTableView(UITableView* tableView) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView* tableView,
                                                              const IndexPath& indexPath) override;
    void commitEditingStyle(UITableView* tableView, UITableViewCell::EditingStyle editingStyle,
                            const IndexPath& indexPath) override;

    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, const UITouch& touch) override;

private:
    QVariant personAt(const IndexPath& indexPath) const;
    // The chooser from its resource, when this screen is on a stack.
    ZQAssociatContactViewController* newChooser();
    void menuChosen(const QString& title);
    void removeParticipant(const IndexPath& indexPath);
    void removeDealContact(const IndexPath& indexPath);
    using RemovalRequest = std::function<void(std::function<void(const QVariant&)> success,
                                              std::function<void(const std::optional<Error>&)> failure)>;
    // Sends the removal of the row's person; on success the row goes (from
    // iAllArray too, and the deal's flag is raised, for a deal's contact).
    void removeRow(const IndexPath& indexPath, const QString& overlay, bool dealContact, const RemovalRequest& send);
    void hideOverlay();
    void showOverlay(const QString& text);
    void setEmpty(bool empty);

    QStringList iTitleArray_;
    QHash<QString, QVariantList> iDataDic_;
    QVariantList iAllArray_;
    std::optional<QVariantList> privileges_;
    QPointer<ZQNavChooseView> iNavChooseV_;
    QPointer<ContactCreationMenu> creationMenu_;
    QPointer<ProgressHUD> overlay_;
    bool isShow_ = false;
};
