#pragma once

#include "foundation/Error.h"
#include "kits/timeline/YMReplyInputView.h"
#include "kits/timeline/YMTableViewCell.h"
#include "shell/ZQBaseViewController.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QPointer>
#include <memory>

class ZQTheBriefingCell;
class UIGestureRecognizer;
class UITableView;
class WFPopView;
class WFReplyBody;
class YMButton;
class ZQBriefingListResultModel;
struct Notification;

// The screen of one briefing: its card, the likes strip while it has likes
// and one row per comment. From it the user likes, comments, answers,
// deletes an own comment, opens profiles and, where the briefing allows,
// edits or deletes it. The opener sets `iBriefingModel` (a copy of its row)
// or `iBriefingID` (the briefing is loaded) and pushes it; the feed follows
// by notifications and by the briefing reload flag. A write the user made
// lands (its notification and flag included) even when the screen closed
// meanwhile; only the screen's own views are then left alone. Main thread.
class ZQBriefingDetailViewController final : public ZQBaseViewController,
                                             public UITableViewDataSource,
                                             public UITableViewDelegate,
                                             public cellDelegate,
                                             public InputDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQBriefingDetailViewController";
    static constexpr double kLikesRowHeight = 45;
    static constexpr double kReplyExtraHeight = 45;
    static constexpr int kPopDelayMs = 300;
    // The -7101 code of a briefing that is unknown or deleted.
    static constexpr qint64 kBriefingGone = -7101;

    explicit ZQBriefingDetailViewController(QObject* parent = nullptr);
    ~ZQBriefingDetailViewController() override;

    std::shared_ptr<ZQBriefingListResultModel> iBriefingModel;
    QString iBriefingID;

    UITableView* iTableView() const { return iTableView_; }
    WFPopView* operationView();
    YMReplyInputView* replyView() const { return replyView_; }
    qint64 replyIndex() const { return replyIndex_; }
    QString iDateType() const { return iDateType_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getBriefingList();
    // Rebuilds the shown comments, likers, their heights and clickable names.
    void changeModel();
    // The card's height for `briefing`: the height the card lays itself out
    // to, 10 more when the briefing has neither likes nor comments.
    double cardHeight(const ZQBriefingListResultModel& briefing);

    // --- Actions.
    void replyAction(YMButton* sender);
    void replyMessage();
    void addLike();
    void deleteComments(const QString& commentID, qint64 position);
    void editBrifing(const QString& briefingID, const std::optional<IndexPath>& path);
    void deleteBrifing(const QString& briefingID, const std::optional<IndexPath>& path);
    void modifyBriefingDetail(const Notification& notification);
    void showPersonInfo(UIGestureRecognizer* recognizer);
    void selectVisible(qint64 position, const QString& userID);

    void clickRichText(const std::optional<IndexPath>& path, qint64 replyIndex) override;
    void longClickRichText(const std::optional<IndexPath>& path, qint64 replyIndex) override;
    void YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>& replyTag) override;
    void destorySelf() override;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView* scrollView) override;

private:
    bool hasLikes() const;
    // The comment position of a comment row.
    int commentIndexForRow(int row) const;
    std::shared_ptr<WFReplyBody> commentAt(qint64 position) const;
    // The action sheet for one's own comment, or the bar answering another's.
    void chooseForComment(const std::shared_ptr<WFReplyBody>& comment, qint64 position,
                          const std::optional<IndexPath>& barPath, bool resetAfterSheet);
    void openReplyBar(const std::shared_ptr<WFReplyBody>& target, qint64 position,
                      const std::optional<IndexPath>& barPath, const QString& text = {});
    void openProfile(const QString& userID);
    void relayout(bool comments);
    // Pops this screen 0.3 s later, only while it is on top then.
    void popSoon();
    void showRefusal(const std::optional<Error>& error);

    UITableView* iTableView_ = nullptr;
    // A card never shown, laid out to measure the shown one.
    QPointer<ZQTheBriefingCell> measuringCard_;
    QPointer<WFPopView> operationView_;
    QPointer<YMReplyInputView> replyView_;
    qint64 replyIndex_ = -1;
    // The comment the open bar answers, taken when it opened.
    std::shared_ptr<WFReplyBody> replyTarget_;
    QString iDateType_;
};
