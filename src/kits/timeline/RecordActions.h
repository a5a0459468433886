#pragma once

#include "kits/timeline/YMReplyInputView.h"
#include "records/CrmObject.h"
#include "records/ZQRecord.h"
#include "routes/Events.h"
#include "ui/UIActionSheet.h"

#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class UIGestureRecognizer;
class UILabel;
class UINavigationController;
class UITableView;
class UIView;
class UIViewController;
class WFActionSheet;
class WFMessageBody;
class WFPopView;
class WFReplyBody;
class YMButton;
class YMFavourCell;
class YMReplyCell;
class YMTextData;

// What every record timeline does with a row's record: the writes (a like
// or its take-back, a comment or an answer, deleting a comment or the
// record) and the pictures. A write's request goes first; on success the
// row that `Target::row` finds at that moment changes and `Target::redraw`
// shows it. Only the record detail screen names a `fromType`: it announces
// its like and comment changes (Events::RecordChanged) and raises the reload flag of its opener;
// the object timelines tell no one. A write goes out, and its change is
// announced, also when its screen has closed meanwhile; only the views are
// then left alone. Main thread.
class RecordActions final {
public:
    struct Target {
        // The record's id, taken when the action began.
        QString recordID;
        // The row whose record changes, found when the answer arrives; null: none.
        std::function<std::shared_ptr<YMTextData>()> row;
        // Shows the changed row (`comments`: its comment lines, else its like
        // line) and hides the wait overlay; called only after `row` found one.
        std::function<void(bool comments)> redraw;
        // The record detail screen's opener kind, naming what it posts and raises.
        std::optional<unsigned> fromType;
    };

    // Likes the record after the applause over `applauseView` or, when it is
    // `liked` already, takes the like back at once.
    static void like(UIView* applauseView, const Target& target, bool liked);
    // Comments `text`, as an answer to `answered` when set; `failed` runs
    // when the service refuses, after the overlay is gone.
    static void comment(const Target& target, const QString& text, const std::shared_ptr<WFReplyBody>& answered,
                        std::function<void()> failed);
    // Deletes `comment` under `waitText`; the row loses that comment, or the
    // first one with its id (none: nothing changes).
    static void deleteComment(const Target& target, const std::shared_ptr<WFReplyBody>& comment,
                              const QString& waitText);
    // Asks "确认删除该条记录吗？"; on "删除" deletes the record and runs `deleted`
    // on success (before the overlay goes).
    static void confirmRecordDeletion(const Target& target, std::function<void()> deleted);
    // The comment input at the foot of `root`: "评论..." or, answering
    // `answered`, "回复张三:"; `text` typed already (a failed send's).
    static YMReplyInputView* openCommentInput(UIView* root, InputDelegate* delegate,
                                              const std::shared_ptr<WFReplyBody>& answered,
                                              const std::optional<IndexPath>& tag, const QString& text);
    // Pushes the map of the record's place onto `navigation`.
    static void showPlace(UINavigationController* navigation, const WFMessageBody& body);
    // The sheet asking whether to delete one's own comment, acting on `index`.
    static WFActionSheet* showCommentSheet(UIActionSheetDelegate* delegate, UIView* view, const IndexPath& index);
    // The pictures of a row full screen over a black view in `root`; a tap
    // fades both out and removes them.
    static void showPictures(UIView* root, const ListPtr& pictures, int tag);
    // A new like and comment pop-out: its comment button runs `comment`, its
    // like button `like`, while `owner` lives.
    static WFPopView* newPopOut(QObject* owner, std::function<void()> comment, std::function<void()> like);
    // Where the pop-out opens: beside `button` of a row of `table`.
    static QRectF popOutRect(UITableView* table, const YMButton& button);
    static constexpr const char* kFavourCellId = "ILTableViewFavourCell";
    static constexpr const char* kReplyCellId = "ILTableViewReplyCell";

    // The record detail's own code (`fromType`) of the place it was opened from.
    static unsigned fromTypeOf(RecordOrigin origin);
    // The timeline the record detail opened from `fromType` reports its
    // changes to; none for another opener.
    static std::optional<Events::RecordChanged::Place> placeOf(unsigned fromType);
    // Raises the reload flag of the list that `fromType` names.
    static void raiseRefreshFlag(unsigned fromType);
    // The record body a server record gives.
    static std::shared_ptr<WFMessageBody> bodyFromRecord(const RecordPtr& record);
    // The name tap of a row's `label` opening `userID`; a reused row's earlier tap goes.
    static void replaceNameTap(UILabel* label, QObject* target, const QString& userID,
                               const std::function<void(UIGestureRecognizer*)>& action);
    // The likes row of a detail table, reused or made, on `owner`, filled by `fill`.
    static YMFavourCell* likesRow(UITableView* tableView, UIViewController* owner,
                                  const std::function<void(YMFavourCell*)>& fill);
    // The row of comment `k` by `authorID`, reused or made, on `owner`,
    // filled by `fill`: only the first comment shows the comment icon; the
    // author's name and an answered name open `openProfile` with the user's id.
    static YMReplyCell* commentRow(UITableView* tableView, UIViewController* owner, int k, const QString& authorID,
                                   const std::function<void(YMReplyCell*)>& fill,
                                   const std::function<void(const QString&)>& openProfile);
    // The shown row of a saved comment: its id and time, its author, the
    // sent text and, for an answer, the answered comment's author.
    static std::shared_ptr<WFReplyBody> newReply(const QString& messageID, const QString& date,
                                                 const QString& authorID, const QString& authorName,
                                                 const QString& authorAvatar, const QString& text,
                                                 const std::shared_ptr<WFReplyBody>& answered);
};
