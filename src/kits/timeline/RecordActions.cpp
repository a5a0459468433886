// The writes on a record that every timeline shares (likes, comments and
// deletions), the rows and taps the record timelines draw alike, and the
// record body a server record gives. Each write goes to the service first;
// the announced change and reload flag of the record detail follow the
// service's answer even when its screen has closed by then, while a
// screen's own views are updated only while it lives.
#include "kits/timeline/RecordActions.h"

#include "foundation/DebugLog.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/timeline/WFActionSheet.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMFavourCell.h"
#include "kits/timeline/YMReplyCell.h"
#include "kits/timeline/YMShowImageView.h"
#include "kits/timeline/YMTapGestureRecongnizer.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "routes/FieldworkRoutes.h"
#include "server/RefreshFlagTool.h"
#include "server/TarnUserManager.h"
#include "toolkit/waits/HudToast.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UIWindow.h"

#include <array>

namespace {

const QString kLoading = QStringLiteral("加载中…");
const QString kDeleting = QStringLiteral("删除中");
constexpr double kBarHeight = 44;
constexpr double kFadeSeconds = 0.5;

// Tells the timeline the record detail was opened from of a change.
void postChange(unsigned fromType, Events::RecordChanged::Change change, const QString& recordId,
                const RecordPtr& changed)
{
    // A number placeOf does not know has no timeline to tell, so no event is posted.
    if (const auto place = RecordActions::placeOf(fromType))
        Events::post(Events::RecordChanged{*place, change, recordId, changed});
}

// The first element of the list that `match` accepts; -1 for none.
template <typename Match>
qsizetype indexOfRecord(const QVariantList& list, Match match)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (match(list.at(i)))
            return i;
    return -1;
}

// Never null: without a logged-in user it gives a blank one, so the answer handlers can read id,
// name and avatar unchecked.
std::shared_ptr<ZQCRMUserModel> loginUser()
{
    auto user = TarnUserManager::shareUserManager().getLoginUser();
    return user ? user : std::make_shared<ZQCRMUserModel>();
}

// A text that is "" when absent or empty.
QString orEmpty(const QString& text) { return text.isEmpty() ? QStringLiteral("") : text; }

// Gives a server comment the same form newReply gives one just written, so the rows and the
// searches by message id treat both alike.
std::shared_ptr<WFReplyBody> replyFromComment(const ZQCommentModel& comment)
{
    auto reply = std::make_shared<WFReplyBody>();
    reply->setMessageID(comment.ID());
    if (const auto owner = comment.OwnerID()) {
        reply->setReplyID(owner->ID());
        reply->setReplyUser(owner->Name());
        reply->setReplyUserImage(owner->Avatar());
    }
    reply->setReplyDate(comment.Time());
    // Set only for a comment that answers someone; otherwise the replied-user fields stay as the
    // new body has them.
    if (const auto to = comment.ToUser()) {
        reply->setRepliedUserID(to->ID());
        reply->setRepliedUser(to->Name());
        reply->setRepliedUserImage(to->Avatar());
    }
    reply->setReplyInfo(comment.Content());
    return reply;
}

} // namespace

// These numbers are the index into the table of placeOf and the cases of raiseRefreshFlag; a new
// origin has to be added to all three.
unsigned RecordActions::fromTypeOf(RecordOrigin origin)
{
    switch (origin) {
    case RecordOrigin::HomeFeed:
        return 0;
    case RecordOrigin::Customer:
        return 1;
    case RecordOrigin::Deal:
        return 2;
    case RecordOrigin::Contact:
        return 3;
    case RecordOrigin::ProfileRecords:
        return 4;
    case RecordOrigin::ColleagueRecords:
        return 5;
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so it
    // counts as the home feed.
    return 0;
}

std::optional<Events::RecordChanged::Place> RecordActions::placeOf(unsigned fromType)
{
    using Place = Events::RecordChanged::Place;
    // Indexed by the number of fromTypeOf. 4 and 5 share Place::Profile, although raiseRefreshFlag
    // keeps a separate flag for each.
    static constexpr std::array<Place, 6> kPlaces{Place::Home,    Place::Customer, Place::Deal,
                                                  Place::Contact, Place::Profile,  Place::Profile};
    if (fromType >= kPlaces.size())
        return std::nullopt;
    return kPlaces[fromType];
}

// Marks one list for reloading, the one the number stands for. A number above 5 marks none, just
// as placeOf gives no place for it.
void RecordActions::raiseRefreshFlag(unsigned fromType)
{
    RefreshFlagTool& flags = RefreshFlagTool::instance();
    switch (fromType) {
    case 0:
        flags.setReloadHomePageRecordData(true);
        break;
    case 1:
        flags.setReloadCustomRecordData(true);
        break;
    case 2:
        flags.setReloadBusinessRecordData(true);
        break;
    case 3:
        flags.setReloadContactRecordData(true);
        break;
    case 4:
        flags.setReloadMyRecordData(true);
        break;
    case 5:
        flags.setReloadTARecordData(true);
        break;
    default:
        break;
    }
}
// --- What every timeline shares.

void RecordActions::like(UIView* applauseView, const Target& target, bool liked)
{
    // `liked` is the state before the tap: true takes the like back, false adds one. Everything is
    // captured by value, since the request may start after this method has returned.
    auto send = [target, liked] {
        auto param = std::make_shared<ZQRecordOperParamer>();
        param->setID(target.recordID);
        param->setCancel(liked ? QStringLiteral("1") : QStringLiteral("0"));
        HudToast::showMessage(kLoading);
        ZQCRMTool::saveLikeWithParam(
            param,
            [target, liked](const QVariant&) {
                const auto user = loginUser();
                // The row is asked for when the answer arrives and not at the tap, so a list
                // rebuilt in between is updated in its present form. Without a row, body stays
                // null and the changes to it are skipped.
                const auto data = target.row ? target.row() : nullptr;
                const auto body = data ? data->messageBody() : nullptr;
                if (!liked) {
                    auto like = std::make_shared<WXClickModel>();
                    like->setID(user->ID());
                    like->setName(user->Name());
                    like->setImagePath(user->Avatar());
                    if (body) {
                        data->setHasFavour(true);
                        body->setIsFavour(true);
                        // Applied once: a second like's answer adds no second entry.
                        const bool present = indexOfRecord(*body->posterFavour(), [&user](const QVariant& element) {
                                                 const auto entry = recordCast<WXClickModel>(element);
                                                 return entry && entry->ID() == user->ID();
                                             }) >= 0;
                        if (!present)
                            body->posterFavour()->append(recordVariant(like));
                        data->setMessageBody(body);
                    }
                    // Posted with or without a row, and also when the entry was there already, so
                    // a listener may be told of the same like twice.
                    if (target.fromType)
                        postChange(*target.fromType, Events::RecordChanged::Change::LikeAdded, target.recordID, like);
                } else {
                    // The entry to be removed, found by the user's id. It stays null without a row
                    // or without such an entry, and then no LikeRemoved is posted, as the event
                    // has to carry the entry.
                    RecordPtr mine;
                    if (body) {
                        const qsizetype at = indexOfRecord(*body->posterFavour(), [&user](const QVariant& element) {
                            const auto like = recordCast<WXClickModel>(element);
                            return like && like->ID() == user->ID();
                        });
                        // Taken out of the list before removeAt below: the shared pointer keeps
                        // the entry alive for the event.
                        mine = at >= 0 ? variantRecord(body->posterFavour()->at(at)) : nullptr;
                        data->setHasFavour(false);
                        body->setIsFavour(false);
                        if (mine)
                            body->posterFavour()->removeAt(at);
                        data->setMessageBody(body);
                    }
                    if (mine && target.fromType)
                        postChange(*target.fromType, Events::RecordChanged::Change::LikeRemoved, target.recordID, mine);
                }
                // In the redraw branch nothing here hides the waiting message; that is left to the
                // callback. False tells it that the likes changed, where the comment writes pass
                // true.
                if (body && target.redraw)
                    target.redraw(false);
                else
                    HudToast::hideHUD();
            },
            [](const std::optional<Error>&) {
                // The row is changed only on success, so a failed like has nothing to undo.
                ZQLog(QStringLiteral("点赞失败"));
                HudToast::hideHUD();
            });
    };
    // Taking a like back shows no applause and is sent at once.
    if (liked) {
        send();
        return;
    }
    // The like leaves when the applause ends, whether or not the screen is
    // still there by then.
    ZQCRMTool::showApplaudWithSuperView(applauseView, [send](const QString&) { send(); });
}

// The new comment joins the row only after the service has answered, because its id and time come
// from the result. `answered` is the comment being replied to, or null for a comment on the record
// itself.
void RecordActions::comment(const Target& target, const QString& text, const std::shared_ptr<WFReplyBody>& answered,
                            std::function<void()> failed)
{
    auto param = std::make_shared<ZQRecordOperParamer>();
    param->setID(target.recordID);
    param->setContent(text);
    if (answered)
        param->setToComment(answered->messageID());
    HudToast::showMessage(kLoading);
    ZQCRMTool::saveCommentWithParam(
        param,
        [target, answered, text](const QVariant& result) {
            // Raised before the row is looked up, so the list is marked for reloading even when no
            // row is left to change.
            if (target.fromType)
                RecordActions::raiseRefreshFlag(*target.fromType);
            const auto saved = recordCast<ZQCommentModel>(result);
            const auto user = loginUser();
            // A result that is no ZQCommentModel still gives a reply, with the text and the user
            // filled in but an empty id and time. Such a reply skips the duplicate test below,
            // where an empty id would match any other entry without one.
            const auto reply = RecordActions::newReply(saved ? saved->ID() : QString(), saved ? saved->Time() : QString(),
                                                       user->ID(), user->Name(), user->Avatar(), text, answered);
            const auto data = target.row ? target.row() : nullptr;
            const auto body = data ? data->messageBody() : nullptr;
            if (body) {
                // Applied once: an answer whose comment is there already adds nothing.
                const bool present =
                    !reply->messageID().isEmpty() &&
                    indexOfRecord(*body->posterReplies(), [&reply](const QVariant& element) {
                        const auto entry = recordCast<WFReplyBody>(element);
                        return entry && entry->messageID() == reply->messageID();
                    }) >= 0;
                if (!present)
                    body->posterReplies()->append(recordVariant(reply));
                data->setMessageBody(body);
            }
            // The event carries the same reply object that was appended to the row, so a change
            // made to it later shows in both places.
            if (target.fromType)
                postChange(*target.fromType, Events::RecordChanged::Change::CommentAdded, target.recordID, reply);
            if (body && target.redraw)
                target.redraw(true);
            else
                HudToast::hideHUD();
        },
        [failed = std::move(failed)](const std::optional<Error>&) {
            ZQLog(QStringLiteral("评论失败"));
            HudToast::hideHUD();
            // May be empty. It runs after the waiting message is gone, so a message it shows
            // itself is not hidden at once.
            if (failed)
                failed();
        });
}

// Deletes on the service, then takes the entry out of the row. `comment` is held by the answer
// handler, so its id can still be read if the list has dropped it meanwhile.
void RecordActions::deleteComment(const Target& target, const std::shared_ptr<WFReplyBody>& comment,
                                  const QString& waitText)
{
    if (!comment)
        return;
    auto param = std::make_shared<ZQRecordOperParamer>();
    param->setID(comment->messageID());
    HudToast::showMessage(waitText);
    ZQCRMTool::delCommentWithParam(
        param,
        [target, comment](const QVariant&) {
            if (target.fromType)
                RecordActions::raiseRefreshFlag(*target.fromType);
            const auto data = target.row ? target.row() : nullptr;
            const auto body = data ? data->messageBody() : nullptr;
            // Without a row there is no entry to remove. The flag raised above already has the
            // list reloaded, so only the waiting message is left to end.
            if (!body) {
                HudToast::hideHUD();
                return;
            }
            // The very entry, or (after a rebuild made new ones) the one with its id.
            qsizetype at = indexOfRecord(*body->posterReplies(),
                                         [&comment](const QVariant& element) { return variantRecord(element) == comment; });
            // An empty id is not searched for, as it would match the first entry that also has
            // none and remove the wrong comment.
            if (at < 0 && !comment->messageID().isEmpty())
                at = indexOfRecord(*body->posterReplies(), [&comment](const QVariant& element) {
                    const auto reply = recordCast<WFReplyBody>(element);
                    return reply && reply->messageID() == comment->messageID();
                });
            // -1 means the entry has already gone. The list stays as it is, and the row is still
            // redrawn.
            if (at >= 0)
                body->posterReplies()->removeAt(at);
            data->setMessageBody(body);
            if (target.redraw)
                target.redraw(true);
            else
                HudToast::hideHUD();
        },
        [](const std::optional<Error>&) {
            ZQLog(QStringLiteral("删除评论失败"));
            HudToast::hideHUD();
        });
}

// Asks first and sends nothing until the user agrees. `deleted` runs after the service has
// confirmed, and nothing here checks that its screen still lives, so the callback must guard what
// it captures.
void RecordActions::confirmRecordDeletion(const Target& target, std::function<void()> deleted)
{
    UIAlertView::showWithTitle(
        QStringLiteral("提示"), QStringLiteral("确认删除该条记录吗？"), QStringLiteral("取消"), {QStringLiteral("删除")},
        [target, deleted = std::move(deleted)](int index) {
            // Index 1 is the one button after cancel; any other answer ends here without a
            // request.
            if (index != 1)
                return;
            auto param = std::make_shared<ZQRecordOperParamer>();
            param->setID(target.recordID);
            HudToast::showMessage(kDeleting);
            ZQCRMTool::delRecordWithParam(
                param,
                [target, deleted](const QVariant&) {
                    if (target.fromType)
                        RecordActions::raiseRefreshFlag(*target.fromType);
                    if (deleted)
                        deleted();
                    HudToast::hideHUD();
                },
                [](const std::optional<Error>&) {
                    ZQLog(QStringLiteral("删除记录失败"));
                    HudToast::hideHUD();
                });
        });
}

// Only asks the question and deletes nothing: the answer goes to the delegate. The index path is
// stored on the sheet, so the sheet itself tells which comment it was opened for.
WFActionSheet* RecordActions::showCommentSheet(UIActionSheetDelegate* delegate, UIView* view, const IndexPath& index)
{
    auto* sheet = new WFActionSheet(QStringLiteral("删除评论？"), delegate, QStringLiteral("取消"), QString(),
                                    {QStringLiteral("确定")});
    sheet->setActionIndex(index);
    sheet->showInView(view);
    return sheet;
}

void RecordActions::showPictures(UIView* root, const ListPtr& pictures, int tag)
{
    if (!root)
        return;
    // The black shade covers root alone, while the viewer is placed over the whole window. That is
    // why they are two views that have to be faded and removed together.
    auto* black = new UIView(root->bounds());
    black->setBackgroundColor(Style::blackColor());
    root->addSubview(black);
    UIWindow* window = root->uiWindow();
    // A root outside any window has no place for the viewer, so the shade just added is taken out
    // again; otherwise it would stay over root with nothing to close it.
    if (!window) {
        black->removeFromSuperview();
        return;
    }
    auto* viewer = new YMShowImageView(window->bounds(), tag, pictures);
    // Either view may be destroyed while the pictures are open or during the fade. The guarded
    // pointers turn null then, and each step tests them again.
    QPointer<UIView> shade(black);
    QPointer<UIView> shown(viewer);
    viewer->show(window, [shade, shown] {
        UIView::animate(
            kFadeSeconds,
            [shade, shown] {
                if (shown)
                    shown->setAlpha(0);
                if (shade)
                    shade->setAlpha(0);
            },
            [shade, shown](bool) {
                // Removed in the completion and not in the animation block, since views taken out
                // earlier would vanish without a visible fade.
                if (shown)
                    shown->removeFromSuperview();
                if (shade)
                    shade->removeFromSuperview();
            });
    });
}

YMReplyInputView* RecordActions::openCommentInput(UIView* root, InputDelegate* delegate,
                                                  const std::shared_ptr<WFReplyBody>& answered,
                                                  const std::optional<IndexPath>& tag, const QString& text)
{
    // The bar sits on root's lower edge: for a root 667 high it starts at 623 and is 44 high. Its
    // width comes from the screen, not from root.
    const QRectF frame(0, root->frame().height() - kBarHeight, UIScreen::mainScreen().bounds().width(), kBarHeight);
    auto* input = new YMReplyInputView(frame, root);
    input->setDelegate(delegate);
    // The placeholder names the author only when a comment is being answered; otherwise the input
    // keeps its own.
    if (answered)
        input->lblPlaceholder()->setText(QStringLiteral("回复%1:").arg(answered->replyUser()));
    input->setReplyTag(tag);
    root->addSubview(input);
    // An empty text is not set, so the input then stays as it was made.
    if (!text.isEmpty())
        input->setText(text);
    return input;
}

void RecordActions::showPlace(UINavigationController* navigation, const WFMessageBody& body)
{
    if (!navigation)
        return;
    // The map gets a model of its own, filled from the body's place fields, and does not depend on
    // the body afterwards.
    auto place = std::make_shared<ZQLBSLocationModel>();
    place->setAddrName(body.addrName());
    place->setAddress(body.location());
    place->setLng(body.addrLng());
    place->setLat(body.addrLat());
    // The route may give no map; then nothing is pushed and the user stays on the present screen.
    if (UIViewController* map = FieldworkRoutes::makePlaceMap(place))
        navigation->pushViewController(map, true);
}

WFPopView* RecordActions::newPopOut(QObject* owner, std::function<void()> comment, std::function<void()> like)
{
    auto* pop = WFPopView::initailzerWFOperationView();
    // The pop-out can outlive the screen that made it, and both callbacks belong to that screen.
    // Once the owner is destroyed, or if it was null from the start, a tap does nothing.
    QPointer<QObject> alive(owner);
    pop->setDidSelectedOperationCompletion([alive, comment = std::move(comment), like = std::move(like)](int tag) {
        if (!alive)
            return;
        // Other tags are ignored. The callbacks are called without a test, so both must be set:
        // calling an empty std::function throws.
        if (tag == WFPopView::kReplyTag)
            comment();
        else if (tag == WFPopView::kLikeTag)
            like();
    });
    return pop;
}

// Turns the button's place in its row into one in the table. A row at y 300 with a 30 x 20 button
// at (250, 20) gives (258, 316, 30, 20). Without an index path the row counts as an empty
// rectangle at 0, which leaves y at 16.
QRectF RecordActions::popOutRect(UITableView* table, const YMButton& button)
{
    const QRectF row = button.appendIndexPath() ? table->rectForRowAtIndexPath(*button.appendIndexPath()) : QRectF();
    return QRectF(button.frame().x() + 8, row.y() + button.frame().y() - 4, button.bounds().width(),
                  button.bounds().height());
}

std::shared_ptr<WFReplyBody> RecordActions::newReply(const QString& messageID, const QString& date,
                                                     const QString& authorID, const QString& authorName,
                                                     const QString& authorAvatar, const QString& text,
                                                     const std::shared_ptr<WFReplyBody>& answered)
{
    auto reply = std::make_shared<WFReplyBody>();
    reply->setMessageID(messageID);
    reply->setReplyID(authorID);
    reply->setReplyUser(authorName);
    reply->setReplyUserImage(authorAvatar);
    reply->setReplyInfo(text);
    reply->setReplyDate(date);
    // The author of the answered comment becomes the replied user. For a comment on the record
    // itself these fields are left unset.
    if (answered) {
        reply->setRepliedUserID(answered->replyID());
        reply->setRepliedUser(answered->replyUser());
        reply->setRepliedUserImage(answered->replyUserImage());
    }
    return reply;
}
// A reused cell brings its label along with the tap of the row it showed before. The old one goes
// first, or taps would pile up and also open the profiles of earlier users.
void RecordActions::replaceNameTap(UILabel* label, QObject* target, const QString& userID,
                                              const std::function<void(UIGestureRecognizer*)>& action)
{
    for (UIGestureRecognizer* old : label->gestureRecognizers())
        if (qobject_cast<YMTapGestureRecongnizer*>(old))
            label->removeGestureRecognizer(old);
    auto* tap = new YMTapGestureRecongnizer(target, action);
    tap->setUserID(userID);
    label->addGestureRecognizer(tap);
    // In UIKit a label takes no touches until this is set, and the recognizer would never fire.
    label->setUserInteractionEnabled(true);
}

// Gives a reused cell where the table has one and a new one otherwise. A reused cell still shows
// its last row, so `fill` must set everything that differs between rows.
YMFavourCell* RecordActions::likesRow(UITableView* tableView, UIViewController* owner,
                                                 const std::function<void(YMFavourCell*)>& fill)
{
    auto* cell =
        qobject_cast<YMFavourCell*>(tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(kFavourCellId)));
    if (!cell)
        cell = new YMFavourCell(UITableViewCell::CellStyle::Default, QString::fromLatin1(kFavourCellId));
    // Set before `fill` runs, so the filling code finds the cell with its present controller.
    cell->setController(owner);
    fill(cell);
    return cell;
}

// Builds the row of comment k. Two taps lead to openProfile, one on the author's name and one on a
// name within the text; both closures keep their own copy of it, as they run long after this call.
YMReplyCell* RecordActions::commentRow(UITableView* tableView, UIViewController* owner, int k,
                                                  const QString& authorID,
                                                  const std::function<void(YMReplyCell*)>& fill,
                                                  const std::function<void(const QString&)>& openProfile)
{
    auto* cell =
        qobject_cast<YMReplyCell*>(tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(kReplyCellId)));
    if (!cell)
        cell = new YMReplyCell(UITableViewCell::CellStyle::Default, QString::fromLatin1(kReplyCellId));
    cell->setSelectionStyle(UITableViewCell::SelectionStyle::Gray);
    cell->setController(owner);
    fill(cell);
    // Only the first comment shows the icon. It is set for each row in both directions, because a
    // reused cell may come from the other kind, and after `fill`, so this choice is the one that
    // holds.
    cell->replyIcon()->setHidden(k > 0);
    replaceNameTap(cell->userNameLbl(), owner, authorID, [openProfile](UIGestureRecognizer* recognizer) {
        // The id is read from the recognizer, where replaceNameTap put it, so the closure need not
        // capture authorID.
        if (auto* tap = qobject_cast<YMTapGestureRecongnizer*>(recognizer))
            openProfile(tap->userID());
    });
    cell->setSelReplyBlock([openProfile](const std::shared_ptr<WXClickModel>& item) {
        if (item)
            openProfile(item->ID());
    });
    return cell;
}

// Never returns null: a record of another type, or none, gives a blank body. Fields whose source
// is missing keep their initial values, except those set to "" or to an empty list here.
std::shared_ptr<WFMessageBody> RecordActions::bodyFromRecord(const RecordPtr& record)
{
    const auto r = recordCast<ZQCustomRecordModel>(record);
    auto body = std::make_shared<WFMessageBody>();
    if (!r)
        return body;
    const auto owner = r->OwnerID();
    const auto time = r->Time();
    const auto from = r->From();
    const auto sound = r->Sound();
    body->setPosterID(r->ID());
    body->setPosterContent(orEmpty(r->Content()));
    // A missing or empty picture list is replaced by a new one, so readers of the body need no
    // null test for it.
    body->setPosterPostImage(r->File() && !r->File()->isEmpty() ? r->File() : ZQRecord::newList());
    if (owner) {
        body->setPosterUserID(owner->ID());
        body->setPosterImgstr(owner->Avatar());
        body->setPosterName(orEmpty(owner->Name()));
    }
    body->setPosterIntro(QStringLiteral(""));
    if (time) {
        body->setPosterDate(time->Date());
        body->setPosterShortDate(time->Time());
        body->setPosterDetailDate(time->DetailTime());
    }
    body->setWeek(orEmpty(time ? time->Week() : QString()));
    body->setLocation(orEmpty(r->Address()));
    body->setAddrName(r->AddrName());
    body->setAddrLat(r->Lat());
    body->setAddrLng(r->Lng());
    if (from) {
        body->setFromLabel(from->Label());
        body->setFromName(from->Name());
        body->setFromObjID(from->ObjID());
        body->setFromObjType(from->ObjType());
    }
    // The service sends its flags as text: "1" is true, and anything else, an absent value
    // included, is false.
    body->setCanDel(r->CanDel() == QStringLiteral("1"));
    body->setIsFavour(r->IsFavour() == QStringLiteral("1"));
    // A sound without an address does not make a voice record, although its length is still copied
    // below.
    body->setIsVoice(sound && !sound->URL().isEmpty());
    if (sound) {
        body->setSoundURL(sound->URL());
        body->setSoundLen(sound->Length());
    }
    // The body's own new lists take the comments and likes: lists made to
    // replace them would be made and dropped again for every row of a feed.
    const ListPtr replies = body->posterReplies();
    // The list may be absent, and elements that are no ZQCommentModel are skipped, so the body can
    // hold fewer comments than the record.
    if (r->Comment())
        for (const QVariant& element : *r->Comment())
            if (const auto comment = recordCast<ZQCommentModel>(element))
                replies->append(recordVariant(replyFromComment(*comment)));
    const ListPtr likes = body->posterFavour();
    if (r->Like())
        for (const QVariant& element : *r->Like())
            if (const auto person = recordCast<ZQPersonModel>(element)) {
                // The same form that like() appends, with the person's id in it: that id is how
                // like() later finds the user's own entry, to avoid a second one or to remove it.
                auto like = std::make_shared<WXClickModel>();
                like->setID(person->ID());
                like->setName(person->Name());
                like->setImagePath(person->Avatar());
                likes->append(recordVariant(like));
            }
    return body;
}
