#pragma once

#include "detail/DetailTimeline.h"
#include "shell/ZQListViewController.h"
#include "timeline/YMButton.h"
#include "timeline/YMReplyInputView.h"
#include "timeline/YMTableViewCell.h"
#include "timeline/ZQRecordDetailController.h"
#include "ui/UIActionSheet.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class BZVoiceBubble;
class UIGestureRecognizer;
class WFPopView;
class WFReplyBody;
struct Notification;

// A user's records (dataType 0) or dynamics (1) feed, titled `showTitle`,
// of the user whose ID is `user` (the signed-in user when empty), grouped
// by day, newest first. Made by its registered name
// "ZQPersonalDynamicRecordController".
//
// Its rows, days and heights are the home feed's timeline; a record row
// offers likes, comments and answers, deleting one's own comment and, where
// the service allows it, the record; names, places and objects open their
// screens. Each write keeps the record (and comment) its first tap showed;
// only the record of that ID changes when the service has answered.
//
// Paging: every list request is numbered and only the latest one's reply
// is taken (an overtaken page only ends its refresh control). The next page
// and the timestamp change only with a reply: a pull-down asks page 1
// without timestamp, a pull-up the next page with the last timestamp.
//
// Split: life and pages here; rows, taps and writes in
// ZQPersonalDynamicRecordRows.cpp.
class ZQPersonalDynamicRecordController final : public ZQListViewController,
                                                public cellDelegate,
                                                public InputDelegate,
                                                public UIActionSheetDelegate {
    Q_OBJECT
    Q_PROPERTY(qint64 dataType MEMBER dataType)
    Q_PROPERTY(QString showTitle MEMBER showTitle)
    Q_PROPERTY(QString user MEMBER user)
public:
    static constexpr const char* kResourceName = "ZQPersonalDynamicRecordController";

    explicit ZQPersonalDynamicRecordController(QObject* parent = nullptr);
    ~ZQPersonalDynamicRecordController() override;

    qint64 dataType = 0;
    QString showTitle;
    QString user;

    DetailTimeline& feed() { return feed_; }
    const DetailTimeline& feed() const { return feed_; }
    // The page the next pull-up asks and the timestamp it sends ("" none).
    qint64 nextPage() const { return nextPage_; }
    QString storedTimestamp() const { return timestamp_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Pages and days.
    void headerRefreshing() override;
    void footerRefreshing() override;
    void getMyRecordData(bool isFirstPage);
    void getMyDynamicData(bool isFirstPage);
    // Footer idle: a footer that showed no more data loads again.
    void setAllStateClear();
    // Rows, heights and days built again from every loaded item.
    void loadTextData();
    void sortSection();

    // --- Rows and taps (ZQPersonalDynamicRecordRows.cpp).
    // The comment being answered or deleted (-1: none) and the open bar.
    qint64 replyIndex = -1;
    QPointer<YMReplyInputView> replyView;
    IndexPath selectedIndexPath;
    QPointer<BZVoiceBubble> iVoiceBubble;
    WFPopView* operationView();

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void scrollViewDidScrollToTop(UIScrollView* scrollView) override;
    void stop(BZVoiceBubble* bubble) override;
    void showImageViewWithImageViews(const ListPtr& pictures, int tag) override;
    void changeFoldState(const std::shared_ptr<YMTextData>& data, int row) override;
    void jumpRecordDetail(const std::optional<IndexPath>& path) override;
    void showMapLocation(YMButton* sender);
    void showPersonInfo(UIGestureRecognizer* recognizer);
    void showFormInfo(YMButton* sender);

    // --- Likes, comments, deletions.
    void replyAction(YMButton* sender);
    void addLike();
    void replyMessage();
    void clickRichText(const std::optional<IndexPath>& path, qint64 replyIndex) override;
    void YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>& replyTag) override;
    void destorySelf() override;
    void actionSheet(UIActionSheet* sheet, int buttonIndex) override;
    void deleteRecord(YMButton* sender);
    void addMyLike(const Notification& notification);
    void delMyLike(const Notification& notification);
    void addMyComment(const Notification& notification);

private:
    bool dynamics() const { return dataType != 0; }
    void requestPage(bool isFirstPage);
    void takePage(const QVariant& result, bool isFirstPage, qint64 page);
    void endWait(bool isFirstPage);
    void showEmptyState();
    void observeRecordChanges();
    void dismissPopOut();
    void stopVoice();
    void openRecordDetail(const IndexPath& indexPath);
    void wireRow(YMTableViewCell* cell, const IndexPath& indexPath);
    RecordActions::Target writeTarget(const QString& recordID);
    std::shared_ptr<YMTextData> rowOfRecord(const QString& recordID) const;
    void openReplyInput(const QString& recordID, const std::shared_ptr<WFReplyBody>& answered, qint64 index,
                        const std::optional<IndexPath>& tag, const QString& text = {});

    DetailTimeline feed_{DetailTimeline::Screen::Home};
    qint64 nextPage_ = 1;
    QString timestamp_;
    quint64 lastRequest_ = 0;
    bool loading_ = false;
    QPointer<WFPopView> operationView_;
    QString popRecord_;
    std::shared_ptr<YMTextData> popRow_;
    QString replyRecord_;
    std::shared_ptr<WFReplyBody> replyTarget_;
    QString sheetRecord_;
    std::shared_ptr<WFReplyBody> sheetComment_;
};
