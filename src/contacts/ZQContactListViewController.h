#pragma once

#include "kits/addressbook/ContactSections.h"
#include "kits/scopelist/ZQScopeListViewController.h"
#include "routes/Events.h"

#include <QPointer>
#include <QVariant>
#include <optional>

class ContactCreationMenu;
class ProgressHUD;
class UILabel;
class UIView;
class ZQNewContactGetResult;
class WJSegmentedControl;

// The contact list, made from its resource "ZQContactListViewController":
// the whole list in one answer, filed under index letters. Variants
// (iContactType): 0 every contact in reach, with the scope filter behind the
// title ("7" first); 1 my contacts, "我负责" / "我参与" segments ("1", "4");
// 2 the contacts another user owns (`ID`, scope "2" with the owner
// condition).
//
// Typing filters the loaded contacts by name; the search key asks the
// server by name. A list answer arriving while the user searches is kept and
// shown when the search ends. A saved contact ("changeContact") replaces
// the row of its ID, or joins its section. A row opens the contact's detail.
class ZQContactListViewController final : public ZQScopeListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQContactListViewController";
    static constexpr double kRowHeight = 60;
    static constexpr double kHeaderHeight = 23;
    static constexpr int kSegmentedTag = 9102;
    static constexpr int kSearchButtonTag = 9103;
    static constexpr int kAddButtonTag = 9104;
    static constexpr int kSearchFieldTag = 9105;

    explicit ZQContactListViewController(QObject* parent = nullptr);
    ~ZQContactListViewController() override;

    quint64 iContactType = 0;
    // Variant 2: the user whose contacts are listed.
    QString ID;

    const QHash<QString, QVariantList>& dataSource() const { return grouped_.dataSource; }
    const QStringList& sectionTitles() const { return grouped_.sectionTitles; }
    WJSegmentedControl* iSegmentControl() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // First load by variant; then a load with `scope` (empty: none).
    void dataInit();
    void dataInit(const QString& scope);
    // Files a list answer into the sections.
    void sortDataArrar(const QVariantList& contacts);
    // A saved contact replaces its row or joins its section.
    void refreshData(const Events::ContactSaved& event);

    void uiConfig();
    // A letter section's header (the full width, 23 high) showing `text`.
    static UIView* letterHeader(const QString& text, UILabel** label = nullptr);
    void rightItem() override;
    void setTableViewHeaderAndFooter() override;
    void searchObject(QObject* sender) override;
    void addObject(QObject* sender) override;
    void filterContentForSearchText(const QString& searchText, const QString& scope) override;
    void searchingWithText(const QString& text) override;
    void searchBarCancelButtonClicked(UISearchBar* searchBar) override;
    void headerRefreshing() override;
    void changeToList();
    // The creation menu ("手动创建", "通讯录创建", "扫名片创建").
    void addContact();
    ContactCreationMenu* creationMenu() const;
    // Opens the contact form for a new contact, prefilled with `record` when given.
    void pushNewContact(const std::shared_ptr<ZQNewContactGetResult>& record, bool isAddressBook);
    // Logs the chosen scope row, then the base's handling.
    void menu(qint64 didSelectedRowAtIndex, const QString& title) override;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    QStringList sectionIndexTitlesForTableView(UITableView* tableView) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

protected:
    ScopeMenuKind typeChooseObjType() const override { return ScopeMenuKind::Contacts; }
    bool showsTypeChoose() const override { return iContactType == 0; }
    void chooseDepartmentScope() override;
    void reloadFromFirstPage() override;

private:
    void applyListAnswer(const QVariantList& list);
    void showLoading();
    void hideToasts();
    QVariant contactAt(const IndexPath& indexPath) const;

    ContactSections::Grouped grouped_;
    QPointer<ProgressHUD> loadingToast_;
    QPointer<ContactCreationMenu> creationMenu_;
    QPointer<ProgressHUD> searchToast_;
    bool isShow_ = false;
    // A list answer that came while searching, shown when the search ends.
    std::optional<QVariantList> pendingAnswer_;
    // Answers to an earlier scope, and to an earlier search, are dropped.
    quint64 scopeGeneration_ = 0;
    quint64 searchGeneration_ = 0;
};
