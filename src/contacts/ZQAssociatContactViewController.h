#pragma once

#include "records/ZQRecord.h"
#include "routes/CrmRoutes.h"
#include "shell/ZQBaseViewController.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QHash>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class ContactCreationMenu;
class ProgressHUD;
class UIScrollView;
class UITableView;
class ZQFrontPageParamSubModel;
class ZQNewContactGetResult;
class ZQTitleButton;
struct Notification;

// The contact chooser, made from its resource
// "ZQAssociatContactViewController": ticks several people in letter
// sections and confirms them. Modes, fixed before it loads: attach (no
// flag) attaches the ticked contacts of the deal's customer to the deal
// `iObjId`; new-call (isIM) and add-to-call (isIM, isInCall) hand the ticked
// contacts of the contact list, by scope, back as call participants; meeting
// (isIM, isMetingCall) offers exactly the people given. Picks survive every
// reload: a row is ticked exactly when its ID is chosen. Main thread.
class ZQAssociatContactViewController final : public ZQBaseViewController,
                                              public UITableViewDataSource,
                                              public UITableViewDelegate {
    Q_OBJECT
public:
    // Call modes: the chosen list; attach mode: none, once attached.
    using SeleteUsersBlock = std::function<void(const std::optional<QVariantList>& users)>;

    static constexpr const char* kResourceName = "ZQAssociatContactViewController";
    static constexpr int kPromptTag = 531;
    static constexpr int kCreateTag = 532;
    static constexpr int kCounterTag = 987;
    static constexpr int kConfirmTag = 988;
    static constexpr int kLimit = 9;
    static constexpr double kStripHeight = 40;
    static constexpr int kDelayMs = 500;

    explicit ZQAssociatContactViewController(QObject* parent = nullptr);
    ~ZQAssociatContactViewController() override;

    bool isIM = false;
    bool isInCall = false;
    bool isMetingCall = false;
    QString iObjId;
    QVariantMap iIdNameDic;

    // Before the screen loads. The flag is not used: several may be chosen.
    void setIsSingleSeleted(bool single, const QVariantList& seletedUsers, SeleteUsersBlock block);

    UITableView* iTableView() const;
    UIView* iTableFooterView() const;
    UIScrollView* iScrollView() const;
    ZQTitleButton* titleButton() const;
    ContactCreationMenu* creationMenu() const;
    const QVariantList& seletedUsers() const { return seletedUsers_; }
    const QVariantList& comSeletedUsers() const { return comSeletedUsers_; }
    const QHash<QString, QVariantList>& dataSource() const { return dataSource_; }
    const QStringList& sectionTitles() const { return sectionTitles_; }
    std::shared_ptr<ZQFrontPageParamSubModel> selectSub() const { return selectSub_; }
    bool isAttachMode() const { return !isIM; }
    bool isAddToCall() const { return isIM && isInCall; }
    // The most that may be chosen in this mode: 9, or in add-to-call mode
    // 9 less the call's participants (never below 0).
    int chooseLimit() const;
    // The counter as shown ("n/9" or "n/limit").
    QString counterText() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void requestCompanyContact();
    void refreshData(const Notification& notification);
    // An answer applied: ticks by ID, then the sections.
    void applyAnswer(const QVariantList& list);
    void sortDataArray(const QVariantList& contacts);
    void buildScrollViewSubView();
    void determineBtn();
    void popTypeView();
    void createContact();
    void pushNewContact(const std::shared_ptr<ZQNewContactGetResult>& record, bool isAddressBook);
    // Every entry's `Mobile` cut to its first number, in a new list.
    static QVariantList changMobile(const QVariantList& users);

    // A tapped row of the scope drop-down, after its slide-up, with its full text.
    void menu(qint64 didSelectedRowAtIndex, const QString& title);

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    QStringList sectionIndexTitlesForTableView(UITableView* tableView) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    void willDisplayCell(UITableView* tableView, UITableViewCell* cell, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    // Whether the row of `contact` may be ticked in this mode.
    bool canTick(const RecordPtr& contact) const;

private:
    static QSizeF visibleSize();
    void buildHeader();
    void buildStrip();
    void placeStrip();
    void showWait(const QString& text);
    void hideWait();
    QVariant contactAt(const IndexPath& indexPath) const;
    bool isChosen(const QString& id) const;
    void closeTypeChoose();
    void chooseDepartment();

    SeleteUsersBlock seleteUsersBlock_;
    QVariantList seletedUsers_;
    QVariantList comSeletedUsers_;
    QHash<QString, QVariantList> dataSource_;
    QStringList sectionTitles_;
    std::shared_ptr<ZQFrontPageParamSubModel> selectSub_;
    QPointer<UITableView> iTableView_;
    QPointer<UIView> iTableFooterView_;
    QPointer<UIScrollView> iScrollView_;
    QPointer<UIView> header_;
    QPointer<ZQTitleButton> titleButton_;
    QPointer<UIViewController> typeChooseController_;
    QPointer<ContactCreationMenu> creationMenu_;
    QPointer<ProgressHUD> wait_;
    bool isShow_ = false;
    bool firstLoadDone_ = false;
    quint64 loadGeneration_ = 0;
};
