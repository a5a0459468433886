#pragma once

#include "briefing/ZQSelectDateView.h"
#include "crm/ZQTypeChooseViewController.h"
#include "shell/ZQListViewController.h"
#include "shell/ZQTitleButton.h"
#include "timeline/YMButton.h"
#include "timeline/YMTableViewCell.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class UIGestureRecognizer;
class UIView;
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
class BriefingListController final : public ZQListViewController,
                                     public ZQTypeChooseViewControllerDelegate,
                                     public cellDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "BriefingListController";
    static constexpr int kPageRows = 10;
    static constexpr double kDataButtonSide = 40;
    static constexpr int kDataButtonTag = 6101;
    static constexpr int kCreateItemTag = 6102;
    static constexpr double kRowTextWidthInset = 84;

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
    ZQTypeChooseViewController* typeChooseController() const { return typeChooseController_.data(); }
    bool isTypeChooseOpen() const;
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
    void menu(ZQTypeChooseViewController* menu, qint64 didSelectedRowAtIndex, const QString& title) override;
    void gotoCompanyContactSingleSelect(bool single, const QList<RecordPtr>& cannotReSelect,
                                        const QList<RecordPtr>& selected);

    // --- The period bar.
    void buildSelectDateView();
    void setButtonEnable(bool backEnabled, bool forwardEnabled);
    void getBriefListData(qint64 type, bool isBrforDay);
    void setButtonStatus(const QString& label, qint64 type);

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
    void selectVisible(qint64 position, const QString& userID);
    void deleteBrifing(const QString& briefingID, const std::optional<IndexPath>& path);
    void editBrifing(const QString& briefingID, const std::optional<IndexPath>& path);
    void createBriefing();
    void dataAgregationBtn();
    void showPersonInfo(UIGestureRecognizer* recognizer);
    void clickRichText(const std::optional<IndexPath>& path, qint64 replyIndex) override;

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

    QPointer<UIView> iDateView_;
    QPointer<ZQSelectDateView> iSelectDateView_;
    QPointer<UIButton> iDataAgregationBtn_;
    QPointer<ZQTitleButton> titleButton_;
    QPointer<ZQTypeChooseViewController> typeChooseController_;
    qint64 replyIndex_ = -1;
    quint64 latestRequest_ = 0;
    // The reload under way follows a change of scope, persons or period.
    bool reloadFollowsChange_ = false;
};
