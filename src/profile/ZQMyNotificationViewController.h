#pragma once

#include "shell/ZQListViewController.h"

#include <QPointer>
#include <QVariantList>
#include <functional>
#include <memory>

class UIControl;
class UIView;
class ZQHomePageNotiView;
class ZQTarnNoticeListModel;

// The notice screen ("通知"), made from its resource
// "ZQMyNotificationViewController": one of four boxes (简报, 记录, 客户,
// 其他) at a time as a paged list under the box tiles with their unread
// counts, "全部已读", and a tapped notice opening what it speaks of.
// `notiType` 1 to 4 picks the box shown first. When it goes it hands its
// unread counts per box (element i for box i + 1, texts or numbers as
// received) to the block given to returnNotiArray.
//
// Paging: every list request is numbered and only the latest one's reply
// is taken (a page overtaken by a pull-down or a tile tap only ends its
// refresh control). The page and timestamp held change only with a reply:
// a pull-down asks page 1 without timestamp, a pull-up the page after the
// last one received with the last timestamp received.
class ZQMyNotificationViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQMyNotificationViewController";
    static constexpr int kFirstTileTag = 1111;
    static constexpr int kBoxCount = 4;
    static constexpr double kHeaderHeight = 105;
    static constexpr int kReadAllButtonTag = 1120;
    using ReturnNotiArray = std::function<void(const QVariantList& unread)>;

    explicit ZQMyNotificationViewController(QObject* parent = nullptr);
    ~ZQMyNotificationViewController() override;

    qint64 notiType = 0;
    void returnNotiArray(ReturnNotiArray block) { returnNotiArray_ = std::move(block); }
    // The unread counts per box as last received and lowered since.
    QVariantList unreadArray() const { return unreadArray_; }
    void setUnreadArray(const QVariantList& unread) { unreadArray_ = unread; }
    // The page and list timestamp of the latest reply taken ("" none).
    qint64 currentPageNumber() const { return page_; }
    QString currentTimestamp() const { return timestamp_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void headerRefreshing() override;
    void footerRefreshing() override;
    // Asks `page` of the box `notiType` (page 1 without timestamp).
    void requestData(qint64 page);
    // Redraws the four tiles from the counts and tells the home page the
    // current box's count ("modifyNotiNum").
    void countUnreadCount();
    // The current box's count less one, unless it is below 1.
    void reduceUnreadCount();
    // Marks every notice read (only once a reply gave a timestamp).
    void haveAllRead();
    // The tile action: shows the tapped box from its first page.
    void tileTapped(UIControl* tile);

    ZQHomePageNotiView* tileOfBox(int box) const;
    UIView* selectionLine() const { return line_; }
    UIView* headerView() const { return header_; }

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    std::shared_ptr<ZQTarnNoticeListModel> noticeAt(int row);
    void takeReply(const QVariant& result, qint64 page);
    // The pull-down's load, shown by its header.
    void reloadFirstPage();
    // Opens the screen the notice speaks of, if any.
    void route(const ZQTarnNoticeListModel& notice);
    // The count of a box (1 to 4) as text: "0" where the reply had none.
    QString countOfBox(int box) const;

    ReturnNotiArray returnNotiArray_;
    QVariantList unreadArray_;
    qint64 page_ = 1;
    QString timestamp_;
    quint64 lastRequest_ = 0;
    QPointer<UIView> header_;
    QPointer<UIView> line_;
};
