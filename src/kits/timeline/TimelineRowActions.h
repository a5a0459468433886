#pragma once

#include "kits/timeline/RecordActions.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMReplyInputView.h"
#include "kits/timeline/YMTableViewCell.h"
#include "records/ZQRecord.h"
#include "routes/Events.h"
#include "ui/UIActionSheet.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class BZVoiceBubble;
class DetailTimeline;
class UIGestureRecognizer;
class UINavigationController;
class UITableView;
class UITableViewCell;
class WFMessageBody;
class WFPopView;
class WFReplyBody;
class WXClickModel;
class YMButton;
class YMTextData;
class ZQListViewController;

// What the rows of a day-sectioned record timeline answer, for the screen
// that shows the timeline (the customer, deal and contact screens, the home
// feed): the rows themselves (record and dynamics cells, wired to this
// object), what a tap on a picture, comment line, fold button, record text,
// place, poster, source line or dynamics item opens, the like and comment
// pop-out, the comment input, the own comment's sheet, the deletions, and
// the likes and comments the record detail opened from a row reports back.
//
// Each write keeps what its first tap showed: the pop-out, the input, the
// sheet and the deletion alert capture the record's `posterID` and the
// comment; the answer changes the record of that ID among the rows shown
// then, or nothing when it is gone. The screens differ only by `Rules`.
// Owned by its screen (it lives and dies with it). Main thread.
class TimelineRowActions final : public QObject,
                                 public cellDelegate,
                                 public InputDelegate,
                                 public UIActionSheetDelegate {
    Q_OBJECT
public:
    struct Rules {
        // Where the record detail is opened from: the detail opened from a
        // row gets it, and the changes observed are those it reports from there.
        RecordOrigin fromType = RecordOrigin::HomeFeed;
        // The wait text of an own comment's deletion.
        QString deleteCommentWait = QStringLiteral("删除中");
        // Record rows carry the source line ("来自 ..."), whose button opens
        // the customer, contact or deal it names.
        bool originLine = true;
        // The honour-title items of a dynamics row title their screen after
        // the row's first item ("%@的称号").
        bool namedTitles = false;
        // Asked before a pop-out, a comment's deletion or a record's deletion
        // ("评论", "删除评论", "删除记录"); false refuses (it told the user why).
        std::function<bool(const QString& action)> allows;
        // Fills what the record detail shows of the record's source, before it opens.
        std::function<void(WFMessageBody& body)> prepareDetail;
        // True while the timeline shows dynamics (no record rows).
        std::function<bool()> dynamicsShown;
    };

    // `timeline` is only kept: it may be a member of `screen` not built yet.
    TimelineRowActions(ZQListViewController* screen, DetailTimeline& timeline);
    ~TimelineRowActions() override;
    // What the screen makes of the rows; set before the rows are shown.
    void setRules(Rules rules) { rules_ = std::move(rules); }

    // The comment being answered (-1: none) and the comment input while open.
    qint64 replyIndex = -1;
    QPointer<YMReplyInputView> replyView;
    // The row whose pop-out was opened last.
    IndexPath selectedIndexPath;
    // The voice clip playing now, if any.
    QPointer<BZVoiceBubble> iVoiceBubble;

    // The like and comment pop-out, made on first use (it dies with this object).
    WFPopView* operationView();
    void setOperationView(WFPopView* view);
    void dismissPopOut();
    void stopVoice();

    // --- The table. A record row (wired to this object) or, while dynamics
    // show, a dynamics row, laid out for `indexPath`.
    UITableViewCell* cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath);
    // Selecting a record row opens its detail; dynamics rows open nothing.
    void didSelectRowAtIndexPath(const IndexPath& indexPath);
    // Pushes the record detail of the row at `indexPath`, on copies of the row.
    void openRecordDetail(const IndexPath& indexPath);
    // Starts observing what the record detail of `Rules::fromType` reports.
    void observeRecordChanges();

    // --- Taps (nothing is sent).
    // A person's profile; nothing without an `ID`.
    void showPersonOfItem(const std::shared_ptr<WXClickModel>& item);
    // What a dynamics item or a source line names (nothing without an `ID`
    // or for another type).
    void openDynamicItem(const std::shared_ptr<WXClickModel>& item);
    // The same onto `navigation`; the titles screen of "41" and "42" takes
    // `titlesTitle` as its title when one is given.
    static void showPerson(UINavigationController* navigation, const std::shared_ptr<WXClickModel>& item);
    static void openItem(UINavigationController* navigation, const std::shared_ptr<WXClickModel>& item,
                         const QString& titlesTitle = {});
    void showMapLocation(YMButton* sender);
    void showPersonInfo(UIGestureRecognizer* recognizer);
    // The source line opens the customer, contact or deal it names.
    void showFormInfo(YMButton* sender);

    // --- cellDelegate.
    void changeFoldState(const std::shared_ptr<YMTextData>& data, int row) override;
    void showImageViewWithImageViews(const ListPtr& pictures, int tag) override;
    // A comment line: one's own asks to delete it, another's opens the answer input.
    void clickRichText(const std::optional<IndexPath>& path, qint64 replyIndex) override;
    // The record's text opens the record detail as selecting its row does.
    void jumpRecordDetail(const std::optional<IndexPath>& path) override;
    // One clip plays at a time.
    void stop(BZVoiceBubble* bubble) override;

    // --- Likes, comments, deletions.
    // The reply button: opens the pop-out beside it, or closes an open one.
    void replyAction(YMButton* sender);
    void addLike();
    void replyMessage();
    void YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>& replyTag) override;
    // The comment input closed: it goes, and with it what it answered.
    void destorySelf() override;
    // The own comment's sheet: "确定" (0) deletes it.
    void actionSheet(UIActionSheet* sheet, int buttonIndex) override;
    void deleteRecord(YMButton* sender);
    // The record detail's like, take-back or comment of a record shown here.
    void applyRecordChange(const Events::RecordChanged& changed);

private:
    bool allows(const QString& action) const;
    bool dynamicsShown() const;
    UITableViewCell* dynamicCell(UITableView* table, const IndexPath& indexPath);
    UITableViewCell* recordCell(UITableView* table, const IndexPath& indexPath);
    // The row's buttons, name and source line lead here.
    void wireRow(YMTableViewCell* cell, const IndexPath& indexPath);
    std::shared_ptr<YMTextData> rowOfButton(const YMButton* sender) const;
    RecordActions::Target writeTarget(const QString& recordID);
    void openReplyInput(const QString& recordID, const std::shared_ptr<WFReplyBody>& answered, qint64 index,
                        const std::optional<IndexPath>& tag, const QString& text = {});
    // All rows built again from the records, after the record detail changed one.
    void rebuildRows();
    // Scrolls `table` so that a pop-out opened at `target` is not under the tab bar.
    void revealPopOut(UITableView* table, const QRectF& target);

    ZQListViewController* screen_;
    DetailTimeline& timeline_;
    Rules rules_;
    QPointer<WFPopView> operationView_;
    // What the open pop-out, input and comment sheet act on.
    QString popRecord_;
    std::shared_ptr<YMTextData> popRow_;
    QString replyRecord_;
    std::shared_ptr<WFReplyBody> replyTarget_;
    QString sheetRecord_;
    std::shared_ptr<WFReplyBody> sheetComment_;
};

// A screen that shows a timeline's rows owns their actions; what they keep
// reads as the screen's own fields. The screen sets the rules once built.
class TimelineRowsHost {
public:
    TimelineRowActions& rowActions() { return rowActions_; }
    // The like and comment pop-out, made on first use (dies with the screen).
    WFPopView* operationView() { return rowActions_.operationView(); }

protected:
    TimelineRowsHost(ZQListViewController* screen, DetailTimeline& timeline) : rowActions_(screen, timeline) {}
    ~TimelineRowsHost() = default;
    TimelineRowsHost(const TimelineRowsHost&) = delete;
    TimelineRowsHost& operator=(const TimelineRowsHost&) = delete;

    TimelineRowActions rowActions_;

public:
    // The comment being answered (-1: none) and its input bar while open.
    qint64& replyIndex = rowActions_.replyIndex;
    QPointer<YMReplyInputView>& replyView = rowActions_.replyView;
    // The row whose pop-out was opened last.
    IndexPath& selectedIndexPath = rowActions_.selectedIndexPath;
    // The voice clip playing now, if any.
    QPointer<BZVoiceBubble>& iVoiceBubble = rowActions_.iVoiceBubble;
};
