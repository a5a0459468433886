#pragma once

#include "briefing/ZQSelectDateView.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMReplyInputView.h"
#include "kits/timeline/YMTableViewCell.h"
#include "routes/CrmRoutes.h"
#include "shell/ZQListViewController.h"
#include "shell/ZQTitleButton.h"
#include "ui/UIActionSheet.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class CustomDatePickerView;
class UIGestureRecognizer;
class UIView;
class WFPopView;
class WFReplyBody;
struct Notification;
class ZQBriefingListRequestModel;
class ZQBriefingListResult;
class ZQBriefingListResultModel;
class ZQContactModel;

// The briefing feed: one period's briefings (the user's own, those submitted
// to the user, or those of chosen colleagues), ten at a time with pull-down
// reload and load-more, each a card. The title opens the scope menu, the bar
// under the navigation bar shows the period, managers get the floating
// data-summary button. Made by its registered name "BriefingListController".
//
// It loads when first shown, and later only when the reload flag
// `reloadBeiefingData` is raised before it shows again. Requests are
// numbered: an answer that a later reload, scope or person change
// superseded changes nothing.
//
// On a card the user likes, comments, answers and deletes; each change is
// applied when the service confirms it, to the briefing it was made on
// (found again by its id, so a reload in between cannot misplace it), and
// is still sent when the feed closes before it leaves. The feed follows
// the detail screen and the editor through four notifications.
class BriefingListController final : public ZQListViewController,
                                     public cellDelegate,
                                     public InputDelegate,
                                     public UIActionSheetDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "BriefingListController";
    static constexpr int kPageRows = 10;
    static constexpr double kDataButtonSide = 40;
    static constexpr int kDataButtonTag = 6101;
    static constexpr int kCreateItemTag = 6102;
    static constexpr double kRowTextWidthInset = 84;
    static constexpr int kDatePickerTag = 4000;
    static constexpr double kDatePickerHeight = 236;
    static constexpr int kMaxCommentLength = 200;

    explicit BriefingListController(QObject* parent = nullptr);
    ~BriefingListController() override;

    // --- State.
    QList<std::shared_ptr<ZQBriefingListResultModel>> iListArray;
    qint64 briefType = 0;
    QString selectDate;
    QList<std::shared_ptr<ZQContactModel>> userArray;
    std::shared_ptr<ZQBriefingListResult> iBriefingListModel;
    std::optional<IndexPath> selectedIndexPath;
    qint64 replyIndex() const { return replyIndex_; }

    UITableView* iTableView() const { return tableView(); }
    UIView* iDateView() const { return iDateView_; }
    ZQSelectDateView* iSelectDateView() const { return iSelectDateView_; }
    UIButton* iDataAgregationBtn() const { return iDataAgregationBtn_; }
    ZQTitleButton* titleButton() const { return titleButton_; }
    UIViewController* typeChooseController() const { return typeChooseController_.data(); }
    bool isTypeChooseOpen() const;
    YMReplyInputView* replyView() const { return replyView_.data(); }
    // The picker while it shows.
    CustomDatePickerView* datePickerView();
    // The number of the newest list request.
    quint64 latestRequest() const { return latestRequest_; }

    // --- Life cycle.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Loading.
    void headerRefreshing() override;
    void footerRefreshing() override;
    void setBriefingListUserID(const QString& userID, bool isRefresh);
    // The period key of a label for a kind text; see BriefingPeriod::formatDate.
    static std::optional<QString> formatDate(const QString& label, const QString& kind);
    void getBriefingList(const std::shared_ptr<ZQBriefingListRequestModel>& param, bool isRefresh);
    void setAllStateClear();

    // --- Scopes and persons.
    void popTypeView();
    // A tapped row of the scope drop-down, after its slide-up, with its full text.
    void menu(qint64 didSelectedRowAtIndex, const QString& title);
    void gotoCompanyContactSingleSelect(bool single, const QList<RecordPtr>& cannotReSelect,
                                        const QList<RecordPtr>& selected);

    // --- The period bar.
    void buildSelectDateView();
    void setButtonEnable(bool backEnabled, bool forwardEnabled);
    void getBriefListData(qint64 type, bool isBrforDay);
    void setButtonStatus(const QString& label, qint64 type);
    // The period picker over the feed (a tap on the bar's label).
    void showDatePicker();

    // --- Preparing pages.
    QList<std::shared_ptr<ZQBriefingListResultModel>>
    changeData(const QList<std::shared_ptr<ZQBriefingListResultModel>>& page);
    QList<std::shared_ptr<ZQBriefingListResultModel>>
    calculateHeight(const QList<std::shared_ptr<ZQBriefingListResultModel>>& page);
    // The row height of a record at the main screen's width.
    static double rowHeightOf(const ZQBriefingListResultModel& model);
    // What a text block adds to a row for its text measured at `measured`.
    static float textBlockRoom(float measured, bool unfolded);

    // --- Card actions.
    void replyAction(YMButton* sender);
    WFPopView* operationView();
    void addLike();
    void replyMessage();
    void YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>& replyTag) override;
    void destorySelf() override;
    void clickRichText(const std::optional<IndexPath>& path, qint64 replyIndex) override;
    void deleteComments(const QString& commentID, const std::optional<IndexPath>& path, qint64 commentIndex);
    void selectVisible(qint64 position, const QString& userID);
    void deleteBrifing(const QString& briefingID, const std::optional<IndexPath>& path);
    void editBrifing(const QString& briefingID, const std::optional<IndexPath>& path);
    void dataAgregationBtn();
    void showPersonInfo(UIGestureRecognizer* recognizer);

    // --- The create menu.
    void createBriefing();
    void alertInIOS8AndLater();
    void alertInIOS8Before();
    void actionSheet(UIActionSheet* sheet, int buttonIndex) override;
    void openCreateBriefingWithType(qint64 type);

    // --- Notifications of the detail screen and the editor.
    void addBriefingLike(const Notification& notification);
    void delBriefingLike(const Notification& notification);
    void addBriefingComment(const Notification& notification);
    void saveBriefing(const Notification& notification);

    // --- Table.
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    // The period bar right under the bars, the table below it.
    void layoutUnderBars();
    void closeTypeChoose();
    void setTitleText(const QString& text);
    // A reload from page 1 after a change of scope, persons or period: the
    // header runs again, superseding what is under way.
    void reloadAfterChange();
    void applyPage(const std::shared_ptr<ZQBriefingListResult>& reply, bool isRefresh);
    void applyFailure(const std::optional<Error>& error, bool isRefresh);
    void showEmptyState();
    void openProfile(const QString& userID);
    void chosePersons(const QList<std::shared_ptr<ZQContactModel>>& chosen);
    void observeNotifications();
    // Enables the step buttons for the shown period.
    void applyStepLimits(const QString& label, qint64 type);
    void showPeriodLabel();
    // The error toast of a failed request: only a refusal carries a text of
    // the service; the request path has told of the network or the transport.
    void showRefusal(const std::optional<Error>& error);
    // The shown row of the briefing with that id; null when it has gone.
    std::shared_ptr<ZQBriefingListResultModel> rowWithID(const QString& briefingID) const;
    // Lays the likes line or the comment lines of `row` out again and redraws.
    void relayoutRow(const std::shared_ptr<ZQBriefingListResultModel>& row, bool comments);
    // Opens the comment bar on `briefing`, answering `target` (none: a new comment).
    void openReplyBar(const std::shared_ptr<ZQBriefingListResultModel>& briefing,
                      const std::shared_ptr<WFReplyBody>& target, const std::optional<IndexPath>& path);
    // The service's answers, applied to the briefing by its id.
    void likeConfirmed(const QString& briefingID, bool cancel);
    void commentConfirmed(const QString& briefingID, const std::shared_ptr<WFReplyBody>& reply);
    void commentDeleted(const QString& briefingID, const QString& commentID);
    void briefingDeleted(const QString& briefingID);
    void deleteCommentOf(const QString& briefingID, const QString& commentID);

    QPointer<UIView> iDateView_;
    QPointer<ZQSelectDateView> iSelectDateView_;
    QPointer<UIButton> iDataAgregationBtn_;
    QPointer<ZQTitleButton> titleButton_;
    QPointer<UIViewController> typeChooseController_;
    qint64 replyIndex_ = -1;
    QPointer<WFPopView> operationView_;
    QPointer<YMReplyInputView> replyView_;
    // What the pop-out was opened on, and what the open comment bar answers.
    std::shared_ptr<ZQBriefingListResultModel> popBriefing_;
    QString replyBriefingID_;
    std::shared_ptr<WFReplyBody> replyTarget_;
    quint64 latestRequest_ = 0;
    // The reload under way follows a change of scope, persons or period.
    bool reloadFollowsChange_ = false;
};
