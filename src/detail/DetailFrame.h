#pragma once

#include "detail/DetailSummary.h"
#include "detail/DetailTimeline.h"
#include "records/ZQRecord.h"
#include "shell/ZQListViewController.h"
#include "timeline/WFPopView.h"
#include "timeline/YMButton.h"
#include "timeline/YMReplyInputView.h"
#include "timeline/YMTableViewCell.h"
#include "timeline/ZQRecordDetailController.h"
#include "ui/UIActionSheet.h"
#include "ui/UIGestureRecognizer.h"

#include <QPointer>
#include <memory>

class BZVoiceBubble;
class UISegmentedControl;
class WFReplyBody;
class WXClickModel;
class WXTHModel;
class YMReplyInputView;
class ZQCustomDataModel;
struct Notification;

// What the customer, deal and contact detail screens share: the object's
// `ID`, what its summary told (rights, object record, header model), the
// timeline of the selected segment ("记录" records, "动态" dynamics) with its
// day sections, the table that shows it under a see-through bar that turns
// white as the header scrolls away, paged from the summary's first page on,
// and the write bar under it.
class DetailFrame : public ZQListViewController,
                    public cellDelegate,
                    public UIGestureRecognizerDelegate,
                    public InputDelegate,
                    public UIActionSheetDelegate {
    Q_OBJECT
public:
    static constexpr int kWriteBarTag = 600;
    static constexpr int kMenuTag = 1111;
    static constexpr double kWriteBarHeight = 46;
    static constexpr int kRecordsSegment = 0;
    static constexpr int kDynamicsSegment = 1;

    DetailFrame(DetailSummary::Kind kind, QObject* parent = nullptr);
    ~DetailFrame() override;

    QString ID;
    // The selected segment: 0 records, 1 dynamics.
    qint32 segIndex = 0;
    // The "记录" / "动态" switch shown as the bar's title.
    QPointer<UISegmentedControl> segmentedControl;
    // The user's privilege flags on the object and the object record, from
    // the last summary answered (none before the first).
    ListPtr privileges;
    std::shared_ptr<ZQCustomDataModel> obj;
    // The header's record, new with every summary answer.
    std::shared_ptr<WXTHModel> headModel;
    // The comment being answered (-1: none) and its input bar while open.
    qint64 replyIndex = -1;
    QPointer<YMReplyInputView> replyView;
    // The row whose like and comment pop-out was opened last.
    IndexPath selectedIndexPath;
    // The voice clip playing now, if any.
    QPointer<BZVoiceBubble> iVoiceBubble;

    // The like and comment pop-out, made on first use (dies with the screen).
    WFPopView* operationView();
    void setOperationView(WFPopView* view);

    DetailTimeline& timeline() { return timeline_; }
    const DetailTimeline& timeline() const { return timeline_; }
    DetailSummary::Kind kind() const { return kind_; }
    // The scroll offset from which the bar is fully white.
    double opaqueThreshold() const;

    void viewDidLoad() override;
    // The customer and deal screens: a tap outside the timeline's rows and
    // record texts closes the drop-down menu lying on the navigation view.
    void tapGesture(UIGestureRecognizer* recognizer);
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, const UITouch& touch) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The table under the bar, the write bar and the segment switch.
    void initSubviews();
    // A pull-down asks for the first page of the selected segment.
    void headerRefreshing() override;
    // A pull-up asks for the next page of the selected segment.
    void footerRefreshing() override;
    // The pull-up may fire again; the next page asked for is 2.
    void setAllStateClear();
    // Sends the request of the next page of records or of dynamics.
    void getMoreRecordData();
    void getMoreDynamicData();
    // The switch's value changed: the other segment loads from its first page.
    void segmentAction(UISegmentedControl* sender);
    // Opens the record writer for the object (a stalled or voided deal refuses).
    void writeRecord();
    // Back: the customer screen also drops a customer chooser under it.
    void clickBack();
    // The comment input closed: it goes, and with it what it answered.
    void destorySelf() override;

    // --- Hooks the header screens fill: the header view is built empty and
    // clear (its height is the screen's), its fill does nothing yet, and the
    // right bar button's action opens the menu or the contact form.
    virtual void configTableHeader();
    virtual void setTabelViewHeaderDataWithDataModel(const std::shared_ptr<WXTHModel>& model);
    virtual void rightBarAction() {}

    // --- What a row's taps open: a person's profile, and the object a
    // dynamic's item names (nothing without an ID or for another type).
    void showPersonOfItem(const std::shared_ptr<WXClickModel>& item);
    void openDynamicItem(const std::shared_ptr<WXClickModel>& item);
    // The same onto `navigation`; the titles screen of "41" and "42" takes
    // `titlesTitle` as its title when one is given.
    static void showPerson(UINavigationController* navigation, const std::shared_ptr<WXClickModel>& item);
    static void openItem(UINavigationController* navigation, const std::shared_ptr<WXClickModel>& item,
                         const QString& titlesTitle = {});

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

    // --- A record row's taps, likes, comments and deletions (DetailRowActions.cpp).
    // Each action takes its record (and an answer or deletion its comment)
    // when its pop-out, input, sheet or alert opens; the answer changes the
    // record of that ID in the rows shown then. Nothing is posted or raised.
    void showImageViewWithImageViews(const ListPtr& pictures, int tag) override;
    // A comment line: one's own asks to delete it, another's opens the answer input.
    void clickRichText(const std::optional<IndexPath>& path, qint64 replyIndex) override;
    void changeFoldState(const std::shared_ptr<YMTextData>& data, int row) override;
    // The record's text opens the record detail as selecting its row does.
    void jumpRecordDetail(const std::optional<IndexPath>& path) override;
    void showMapLocation(YMButton* sender);
    void showPersonInfo(UIGestureRecognizer* recognizer);
    // The customer's source line opens the customer, contact or deal it names.
    void showFormInfo(YMButton* sender);
    // The reply button: opens the pop-out beside it, or closes it.
    void replyAction(YMButton* sender);
    void addLike();
    void replyMessage();
    void YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>& replyTag) override;
    void deleteRecord(YMButton* sender);
    // The own comment's sheet: "确定" (0) deletes it.
    void actionSheet(UIActionSheet* sheet, int buttonIndex) override;
    // The record detail's like, take-back and comment of a record shown here.
    void addRecordLike(const Notification& notification);
    void delRecordLike(const Notification& notification);
    void addRecordComment(const Notification& notification);

protected:
    // Sends the summary of `ID` for the records or the dynamics with the
    // screen's fields; `extra` adds what only one screen keeps (the deal's contacts).
    void loadSummary(bool dynamics, DetailSummary::Fields extra = {});
    // The header's height on this screen.
    double headerHeight() const;
    // Observes the change notifications of the screen (in its order).
    virtual void observeChanges() = 0;
    // The saved record a change notification carries under "model", as key/values.
    static QVariantMap savedModel(const QVariant& model);

private:
    // Removes the drop-down menu from the navigation view (customer and deal).
    void removeMenu();
    // The bar's two looks as it fades: the buttons' pictures and the
    // switch's colours, transparent or opaque.
    void setBarButtons(bool opaque);
    void setRightBarButton(bool opaque);
    void setSwitchStyle(bool opaque);
    void paintBar(double whiteOpacity);
    // The bar back in its own look for the next screen.
    void handBackBar();
    bool mayEditContact() const;
    void dismissPopOut();
    // Opens the record detail of the row at `indexPath`.
    void openRecordDetail(const IndexPath& indexPath);
    // The row's buttons, name and source line lead to this screen.
    void wireRow(YMTableViewCell* cell, const IndexPath& indexPath);
    void observeRecordChanges();
    // The row of the record `recordID` among the rows shown now; null: none.
    std::shared_ptr<YMTextData> rowOfRecord(const QString& recordID) const;
    RecordActions::Target writeTarget(const QString& recordID);
    // A stalled or voided deal refuses `action` ("评论", ...): the toast shown; false.
    bool dealAllows(const QString& action) const;
    void openReplyInput(const QString& recordID, const std::shared_ptr<WFReplyBody>& answered, qint64 index,
                        const std::optional<IndexPath>& tag, const QString& text = {});
    // All rows built again from the records, after a notification changed one.
    void rebuildRows();

    DetailSummary::Kind kind_;
    DetailTimeline timeline_;
    quint64 summaryRequests_ = 0;
    QPointer<WFPopView> operationView_;
    // What the open pop-out, input and comment sheet act on.
    QString popRecord_;
    std::shared_ptr<YMTextData> popRow_;
    QString replyRecord_;
    std::shared_ptr<WFReplyBody> replyTarget_;
    QString sheetRecord_;
    std::shared_ptr<WFReplyBody> sheetComment_;
};
