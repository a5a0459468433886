#pragma once

#include "kits/timeline/RecordActions.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMReplyInputView.h"
#include "kits/timeline/YMTableViewCell.h"
#include "shell/ZQBaseViewController.h"
#include "ui/UIActionSheet.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class UIGestureRecognizer;
class UILabel;
class UINavigationController;
class UITableView;
class UIView;
class WFActionSheet;
class WFMessageBody;
class WFPopView;
class WFReplyBody;
class YMFavourCell;
class YMReplyCell;
class YMButton;
class YMTextData;

// The screen of one activity record, titled "记录详情": the record row, a
// likes row while the record has likes and one row per comment. From it the
// user likes, comments, replies, deletes an own comment or the record, and
// opens profiles, the place, the record's object and its pictures.
//
// The opener sets `recordID` (the record is fetched) or `messageData` with
// `fromType`, then pushes it. The first layout runs on the background pool
// with the view's width taken before; the table gets its data source only
// when that pass is done. A change the user made reaches the service, its
// notification and its reload flag even when the screen has closed in the
// meantime; only the screen's own views are then left alone. Main thread.
class ZQRecordDetailController final : public ZQBaseViewController,
                                       public UITableViewDataSource,
                                       public UITableViewDelegate,
                                       public cellDelegate,
                                       public InputDelegate,
                                       public UIActionSheetDelegate {
    Q_OBJECT
public:
    static constexpr double kLikesRowHeight = 45;
    static constexpr double kReplyExtraHeight = 45;
    static constexpr double kCommentInset = 35;
    static constexpr const char* kDetailCellId = "ILTableViewDetailCell";
    static constexpr const char* kFavourCellId = RecordActions::kFavourCellId;
    static constexpr const char* kReplyCellId = RecordActions::kReplyCellId;

    explicit ZQRecordDetailController(QObject* parent = nullptr);
    ~ZQRecordDetailController() override;

    // 0 home page, 1 customer, 2 deal, 3 contact detail, 4 the profile's
    // record list, 5 a colleague's record list.
    unsigned fromType = 0;
    std::shared_ptr<YMTextData> messageData;
    QString recordID;

    UITableView* mainTable() const { return mainTable_; }
    WFPopView* operationView();
    YMReplyInputView* replyView() const { return replyView_; }
    qint64 replyIndex() const { return replyIndex_; }
    // True once the first layout pass has connected the table.
    bool isLaidOut() const { return laidOut_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void initTableview();
    void getRecordDetail(const QString& recordId);
    void loadTextData();
    // The layout pass over `models` with the width `width`; any thread.
    static void calculateHeight(const QList<std::shared_ptr<YMTextData>>& models, float width);

    // --- Jumps.
    void showPersonInfo(UIGestureRecognizer* recognizer);
    void showMapLocation();
    void showFormInfo(YMButton* origin);
    void showImageViewWithImageViews(const ListPtr& pictures, int tag) override;
    void changeFoldState(const std::shared_ptr<YMTextData>& data, int row) override;

    // --- Likes, comments, deletion.
    void replyAction(YMButton* sender);
    void addLike();
    void replyMessage();
    void YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>& replyTag) override;
    void destorySelf() override;
    void actionSheet(UIActionSheet* sheet, int buttonIndex) override;
    void deleteRecord();
    void resetRefreshFlag();

    // The comment index of a table row that is neither the record nor the likes row.
    int commentIndexForRow(int row) const;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void willDisplayCell(UITableView* tableView, UITableViewCell* cell, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView* scrollView) override;

private:
    bool hasLikes() const;
    void pushProfile(const QString& userID);
    // Opens a comment bar answering `target` (none: the record) with `text`.
    void openReplyBar(const std::shared_ptr<WFReplyBody>& target, int replyIndex, const QString& text = {});
    // The redraw after a change of the likes or of the comments.
    void redrawAfterChange(bool comments);
    // Where this screen's writes land: its record, and its views while it lives.
    RecordActions::Target writeTarget();

    UITableView* mainTable_ = nullptr;
    QPointer<WFPopView> operationView_;
    QPointer<YMReplyInputView> replyView_;
    qint64 replyIndex_ = -1;
    // The comment the open bar answers, taken when the bar opened.
    std::shared_ptr<WFReplyBody> replyTarget_;
    bool laidOut_ = false;
};

