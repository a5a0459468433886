#pragma once

#include "profile/ZQUserInforView.h"
#include "records/ZQRecord.h"
#include "shell/ZQBaseViewController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace Events {
struct CompanySwitched;
}
class UITableView;
class UIView;
class ZQCRMUserDetailResult;
class ZQUserInforView;

// The screen of one user, the signed-in one or another: a header (avatar,
// signature, gender, honour badge, call and chat) over a grouped menu to the
// user's records, customers, deals and titles. What it shows follows the
// server's summary: the relation ("look") 1 the own profile, 2 another user
// with the menu, 3 another user without it.
//
// Made by plain construction for the signed-in user (the "me" tab, which
// asks for the summary at once), or from its resource
// "ZQProfileViewController" for anyone, who is given with setUser (a person
// record with at least its ID). Only the latest summary and unread-count
// requests are answered; a summary that arrives before the view exists is
// shown once it loads.
class ZQProfileViewController final : public ZQBaseViewController,
                                      public UITableViewDataSource,
                                      public UITableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(RecordPtr user READ user WRITE setUser)
public:
    static constexpr const char* kResourceName = "ZQProfileViewController";
    static constexpr int kMeTabIndex = 4;
    static constexpr double kHeaderHeight = 180;
    static constexpr double kFadeEnd = 200;
    static constexpr double kFadeDivisor = 265;

    // The signed-in user's profile.
    explicit ZQProfileViewController(QObject* parent = nullptr);
    // A profile without a user yet, as its resource makes it.
    static ZQProfileViewController* fromResource();
    ~ZQProfileViewController() override;

    RecordPtr user() const;
    // Keeps the record (the same object) and asks for its summary.
    void setUser(const RecordPtr& user);
    // The ID of the shown user; empty for none.
    QString userID() const;

    std::shared_ptr<ZQCRMUserDetailResult> profileDetail() const { return profileDetail_; }
    void setProfileDetail(const std::shared_ptr<ZQCRMUserDetailResult>& detail);
    quint64 iLookType() const { return iLookType_; }
    void setILookType(quint64 lookType);
    ZQUserInforView* userInforView() const { return userInforView_; }
    UITableView* iTableView() const { return iTableView_; }
    // Section by section, each row [icon image name, title].
    const QList<QList<QStringList>>& iAllArray() const { return iAllArray_; }
    UIView* itabBackView() const { return itabBackView_; }
    qint64 unReadCount() const { return unReadCount_; }

    bool isLoginUser() const;
    void initDataWith(const RecordPtr& user);
    void switchQzid(const Events::CompanySwitched& switched);
    void initView();
    void navigationItemBtn();
    void writeNavigationItemBtn();
    UIView* tableViewHeadeView();
    void buildTableViewBackgroundView(bool withPanel);
    void setUp();
    void notificationList();
    void pushToSettingView();
    void pushToBasicInformation();
    void showBigAvatar();
    void gotoCompanyContact();
    void pushToMyTraceListViewController();
    void pushToHisTraceListViewController();
    void makeBackSelectNum(qint64 action);
    static QString proccessPhone(const QString& text);
    void getNewsCount();
    void showUnReadCount();
    // The menu rows of a look: the own rows (1), another user's (2), none otherwise.
    static QList<QList<QStringList>> menuOfLook(quint64 lookType);
    // The badge text of an unread count: "" for 0, the number up to 98, "..." otherwise.
    static QString badgeTextOf(qint64 count);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    double heightForFooterInSection(UITableView* tableView, int section) override;
    bool shouldHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didUnhighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView* scrollView) override;

private:
    struct FromResourceTag {};
    explicit ZQProfileViewController(FromResourceTag);
    void observeCompanySwitch();
    // The summary request; `afterSwitch`: the company-switch form (no HUD change).
    void requestSummary(bool afterSwitch);
    void applySummary(const std::shared_ptr<ZQCRMUserDetailResult>& reply, bool afterSwitch);
    void applyBarAlpha(double alpha);
    void styleBar(bool entering);
    // The shown user's record in the reply (never null) and the name it gives.
    QString shownName() const;
    QString shownId() const;
    void openRow(int section, int row);
    void push(UIViewController* screen);
    void pushTitles();
    void callUser();
    void chooseCallEntry(const QString& title, const QString& number);
    void startConferenceCall(const QString& number);
    void chatWithUser();

    RecordPtr user_;
    std::shared_ptr<ZQCRMUserDetailResult> profileDetail_;
    QPointer<ZQUserInforView> userInforView_;
    QPointer<UITableView> iTableView_;
    QList<QList<QStringList>> iAllArray_;
    quint64 iLookType_ = 0;
    QPointer<UIView> itabBackView_;
    qint64 unReadCount_ = 0;
    bool unReadCountKnown_ = false; // a count of our own has arrived
    quint64 summarySerial_ = 0;
    quint64 countSerial_ = 0;
    // A reply that came while the view did not exist yet.
    bool pendingReply_ = false;
};
