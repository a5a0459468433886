#pragma once

#include "shell/ZQListViewController.h"
#include "ui/UIGestureRecognizer.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

class ContactCreationMenu;
class ProgressHUD;
class ZQBuinessListModel;
class ZQNavChooseView;
class ZQNewContactGetResult;
class ZQTarnAccountProfileParamer;
struct Notification;
namespace Events {
struct CustomerSaved;
struct DealVoided;
}

// The portrait of one customer, made from its resource
// "ZQCustomerPortraitViewController": its deals with their stages, its
// amounts, its life-cycle kinds and its visits, in one answer. The menu
// edits the customer, creates a deal or creates a contact, each when the
// customer rights ("customPrivileges") grant it; editing and creating a
// contact wait for the first answer. Main thread.
class ZQCustomerPortraitViewController final : public ZQListViewController, public UIGestureRecognizerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomerPortraitViewController";
    static constexpr int kMenuButtonTag = 9401;
    static constexpr int kDeselectDelayMs = 500;

    explicit ZQCustomerPortraitViewController(QObject* parent = nullptr);
    ~ZQCustomerPortraitViewController() override;

    QString iObjId;
    QVariantMap iCustomerDic;

    std::shared_ptr<ZQTarnAccountProfileParamer> iParamer() const { return iParamer_; }
    const std::optional<QVariantList>& privileges() const { return privileges_; }
    ZQNavChooseView* iNavChooseV() const;
    ContactCreationMenu* creationMenu() const;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void requestData();
    void addCustomer(QObject* sender);
    void pushViewController(qint64 index);
    // The contact creation sheet.
    void addCustomer();
    void pushNewContact(const std::shared_ptr<ZQNewContactGetResult>& record, bool isAddressBook);
    void refreshData(const Notification& notification);
    void refreshObj(const Events::CustomerSaved& event);
    void refreshDisableData(const Events::DealVoided& event);
    // Puts a deal into the rows without a request: replaces the row at
    // `index`, or appends it when there is none.
    void changeParamer(const std::shared_ptr<ZQBuinessListModel>& deal, std::optional<int> index);
    void tapGesture();

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, const UITouch& touch) override;

private:
    QVariantList deals() const;
    QVariantList cycles() const;
    void reload();

    std::shared_ptr<ZQTarnAccountProfileParamer> iParamer_;
    std::optional<QVariantList> privileges_;
    QPointer<ZQNavChooseView> iNavChooseV_;
    QPointer<ContactCreationMenu> creationMenu_;
    QPointer<ProgressHUD> loading_;
    bool isShow_ = false;
};
