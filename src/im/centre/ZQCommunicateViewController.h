#pragma once

#include "im/client/MessengerEvents.h"
#include "routes/Events.h"
#include "shell/ZQListViewController.h"

#include <QPointer>
#include <QVariantMap>
#include <memory>
#include <optional>

class IMUnreadMessage;
class UISegmentedControl;
struct Notification;

// The messages tab's root screen: the recent conversations ("私信") kept in
// step with the messenger's database and service, with the unread total
// announced for the tab's badge, and the multi-party call records ("Tootle").
class ZQCommunicateViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kNoBindPhoneNotification = "hasNoBindPhone_And_Back";
    static constexpr const char* kTalkCacheKey = "cache_recent_talk_record";
    static constexpr const char* kRecentTable = "table_recently_message";

    explicit ZQCommunicateViewController(QObject* parent = nullptr);
    ~ZQCommunicateViewController() override;

    int viewType = 0;
    std::shared_ptr<QVariantList> imDataArray;
    std::shared_ptr<QVariantList> tootleDataArray;
    qint64 msgNums = 0;
    bool isLoading = false;
    bool needReLoading = false;
    // Shown inside another screen, the centre opens a call record on that
    // screen's navigation stack; unset, on its own.
    QPointer<UIViewController> fromViewController;
    UISegmentedControl* segmentedControl() const { return segmentedControl_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadDBData();
    void loadData();
    void loadMoreData();
    void headerRefreshing() override;
    void footerRefreshing() override;
    void setNeedFooterRefresh(bool need) override;
    void endLoading(bool ok);
    void reloadTableData();

    void segmentAction(UISegmentedControl* control);
    void IMLoadDBData();
    void IMLoadData();
    void updateMsg(const Events::MessagesUpdated& updated);
    void sendNotification(qint64 count);
    void switchSpace();
    void reloadMessage();
    void chooseMember();
    // Pushes the contacts list ("联系人").
    void openContacts();
    // The chosen colleagues of the new-chat picker.
    void chatWithChosen(const QList<std::shared_ptr<class ZQRecord>>& users);

    void tootleInit();
    void tootleLoadDBData();
    void tootleLoadData();
    void tootleLoadMoreData();
    bool canTalk();
    void chooseMemberTootle();
    void phoneAction(int row);

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView* tableView,
                                                              const IndexPath& indexPath) override;
    void commitEditingStyle(UITableView* tableView, UITableViewCell::EditingStyle editingStyle,
                            const IndexPath& indexPath) override;

private:
    void imInit();
    bool inWindow();
    void placeTableBelowBar();
    void setRightItem(const QString& imageName, std::function<void()> action);
    void openConversation(int row);
    void deleteConversation(int row);
    void deleteTalkRecord(int row);
    void openTalkRecord(int row);
    UITableViewCell* tootleCell(UITableView* table, int row);
    void pushChat(UIViewController* chat, bool animated);
    // A stored row, updated with a payload's digest, time and count.
    static QString mentionsRewritten(const QString& text);

    UISegmentedControl* segmentedControl_ = nullptr;
    bool observesTalkUpdate_ = false;
    // The rows and list the table last drew by a reload of the whole list.
    std::optional<QVariantList> shownRows_;
    int shownType_ = -1;
};
