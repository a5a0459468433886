// The writes on a record that every timeline shares (likes, comments and
// deletions), and the record detail screen's use of them. Each goes to the
// service first; the record detail's notification and reload flag follow
// the service's answer even when the screen has closed by then, while a
// screen's own views are updated only while it lives.
#include "timeline/ZQRecordDetailController.h"

#include "kits/crmrequests/ZQCRMTool.h"
#include "fieldwork/ZQCustomerMapViewController.h"
#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "server/RefreshFlagTool.h"
#include "server/TarnUserManager.h"
#include "kits/timeline/WFActionSheet.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMButton.h"
#include "timeline/YMShowImageView.h"
#include "kits/timeline/YMTextData.h"
#include "toolkit/HudToast.h"
#include "ui/UIAlertView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/Style.h"
#include "ui/UIWindow.h"
#include "ui/UITableView.h"

#include <array>

namespace {

const QString kLoading = QStringLiteral("加载中…");
const QString kDeleting = QStringLiteral("删除中");
constexpr double kBarHeight = 44;
constexpr double kFadeSeconds = 0.5;

// The notification posted for a change: object {record id: what changed}.
void postChange(const std::optional<QString>& name, const QString& recordId, const RecordPtr& changed)
{
    // notiTypeName gives no name for an unknown place or kind, and such a change is not announced.
    if (!name)
        return;
    QVariantMap entry;
    entry.insert(recordId, recordVariant(changed));
    NotificationCenter::defaultCenter().post(*name, entry);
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

std::shared_ptr<ZQCRMUserModel> loginUser()
{
    // An empty user takes the place of a missing login, so callers can read the id, name and
    // avatar without a null check.
    auto user = TarnUserManager::shareUserManager().getLoginUser();
    return user ? user : std::make_shared<ZQCRMUserModel>();
}

} // namespace

std::optional<QString> ZQRecordDetailController::notiTypeName(unsigned fromType, qint32 kind)
{
    // The index is fromType: 2 with Like gives "addBusinessLikeNoti", and 2 with Unlike
    // "delBusinessLikeNoti". Places 4 and 5 share "My", so their notifications have the same name
    // although raiseRefreshFlag sets a different flag for each. From 6 upwards there is no name.
    static const std::array<const char*, 6> kPlaces{"Homepage", "Custom", "Business", "Contact", "My", "My"};
    if (fromType >= kPlaces.size())
        return std::nullopt;
    const QString place = QString::fromLatin1(kPlaces[fromType]);
    switch (kind) {
    case Like:
        return QStringLiteral("add%1LikeNoti").arg(place);
    case Unlike:
        return QStringLiteral("del%1LikeNoti").arg(place);
    case Comment:
        return QStringLiteral("add%1CommentNoti").arg(place);
    default:
        return std::nullopt;
    }
}

std::optional<QString> ZQRecordDetailController::getNotiTypeName(qint32 kind) const
{
    return notiTypeName(fromType, kind);
}

void ZQRecordDetailController::raiseRefreshFlag(unsigned fromType)
{
    // The numbers match the places of notiTypeName, so a new place has to be added in both. A
    // fromType outside 0 to 5 sets no flag.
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
    // The target and the old state are captured by value, because for a new like this runs when
    // the applause ends, perhaps after the caller has gone. `liked` is the state before the tap:
    // true sends cancel "1" and takes the like back, false sends "0" and adds one.
    auto send = [target, liked] {
        auto param = std::make_shared<ZQRecordOperParamer>();
        param->setID(target.recordID);
        param->setCancel(liked ? QStringLiteral("1") : QStringLiteral("0"));
        HudToast::showMessage(kLoading);
        ZQCRMTool::saveLikeWithParam(
            param,
            [target, liked](const QVariant&) {
                const auto user = loginUser();
                // The row is asked for when the answer arrives, not when the request leaves, so
                // the change lands on the row the timeline holds by then. Without a row or a body
                // the lists stay as they are and the spinner is simply hidden.
                const auto data = target.row ? target.row() : nullptr;
                const auto body = data ? data->messageBody() : nullptr;
                if (!liked) {
                    // Built even when there is no body to add it to, because the notification
                    // carries it as well.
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
                    if (target.fromType)
                        postChange(ZQRecordDetailController::notiTypeName(*target.fromType, ZQRecordDetailController::Like),
                                   target.recordID, like);
                } else {
                    RecordPtr mine;
                    if (body) {
                        const qsizetype at = indexOfRecord(*body->posterFavour(), [&user](const QVariant& element) {
                            const auto like = recordCast<WXClickModel>(element);
                            return like && like->ID() == user->ID();
                        });
                        // The entry is kept before it is removed, since the notification carries
                        // it. If the body is missing or holds no like of this user, as after a
                        // second unlike, `mine` stays null and nothing is posted.
                        mine = at >= 0 ? variantRecord(body->posterFavour()->at(at)) : nullptr;
                        data->setHasFavour(false);
                        body->setIsFavour(false);
                        if (mine)
                            body->posterFavour()->removeAt(at);
                        data->setMessageBody(body);
                    }
                    if (mine && target.fromType)
                        postChange(ZQRecordDetailController::notiTypeName(*target.fromType, ZQRecordDetailController::Unlike),
                                   target.recordID, mine);
                }
                // A redraw takes over hiding the spinner, as redrawAfterChange does in its last
                // step, so it is hidden here just when no redraw runs. The false tells the screen
                // that the likes changed and not the comments.
                if (body && target.redraw)
                    target.redraw(false);
                else
                    HudToast::hideHUD();
            },
            [](const std::optional<Error>&) {
                ZQLog(QStringLiteral("点赞失败"));
                HudToast::hideHUD();
            });
    };
    // Taking a like back is sent at once, without the applause.
    if (liked) {
        send();
        return;
    }
    // The like leaves when the applause ends, whether or not the screen is
    // still there by then.
    ZQCRMTool::showApplaudWithSuperView(applauseView, [send](const QString&) { send(); });
}

void RecordActions::comment(const Target& target, const QString& text, const std::shared_ptr<WFReplyBody>& answered,
                            std::function<void()> failed)
{
    auto param = std::make_shared<ZQRecordOperParamer>();
    param->setID(target.recordID);
    param->setContent(text);
    // With an answered comment its id goes along, which marks the text as a reply to it; without
    // one the text is a comment on the record itself.
    if (answered)
        param->setToComment(answered->messageID());
    HudToast::showMessage(kLoading);
    ZQCRMTool::saveCommentWithParam(
        param,
        [target, answered, text](const QVariant& result) {
            // The flag is raised before the row is looked up, so the opener reloads even if the
            // row has gone. Comments and deletions raise it, whereas a like just posts its
            // notification.
            if (target.fromType)
                ZQRecordDetailController::raiseRefreshFlag(*target.fromType);
            // The answer supplies the id and the time alone; the author comes from the login and
            // the text from what was typed. A result of another kind leaves the id and the time
            // null, and the reply is still built.
            const auto saved = recordCast<ZQCommentModel>(result);
            const auto user = loginUser();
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
                // A reply without an id cannot be matched against the list, so it counts as not
                // present and is appended.
                if (!present)
                    body->posterReplies()->append(recordVariant(reply));
                data->setMessageBody(body);
            }
            // Posted whether or not the row was found or the entry was there already, so listeners
            // must cope with a comment they hold.
            if (target.fromType)
                postChange(ZQRecordDetailController::notiTypeName(*target.fromType, ZQRecordDetailController::Comment),
                           target.recordID, reply);
            if (body && target.redraw)
                target.redraw(true);
            else
                HudToast::hideHUD();
        },
        [failed = std::move(failed)](const std::optional<Error>&) {
            ZQLog(QStringLiteral("评论失败"));
            HudToast::hideHUD();
            // Runs after the spinner is hidden, so the caller can put its input back on a free
            // screen; the detail screen reopens its bar here.
            if (failed)
                failed();
        });
}

void RecordActions::deleteComment(const Target& target, const std::shared_ptr<WFReplyBody>& comment,
                                  const QString& waitText)
{
    // Callers may pass the result of a lookup that found nothing; then no request leaves and no
    // spinner is shown.
    if (!comment)
        return;
    auto param = std::make_shared<ZQRecordOperParamer>();
    param->setID(comment->messageID());
    HudToast::showMessage(waitText);
    ZQCRMTool::delCommentWithParam(
        param,
        [target, comment](const QVariant&) {
            if (target.fromType)
                ZQRecordDetailController::raiseRefreshFlag(*target.fromType);
            const auto data = target.row ? target.row() : nullptr;
            const auto body = data ? data->messageBody() : nullptr;
            // With no row there is no list to edit, but the reload flag above is already raised,
            // so the opener still learns of the deletion.
            if (!body) {
                HudToast::hideHUD();
                return;
            }
            // The very entry, or (after a rebuild made new ones) the one with its id.
            qsizetype at = indexOfRecord(*body->posterReplies(),
                                         [&comment](const QVariant& element) { return variantRecord(element) == comment; });
            if (at < 0 && !comment->messageID().isEmpty())
                at = indexOfRecord(*body->posterReplies(), [&comment](const QVariant& element) {
                    const auto reply = recordCast<WFReplyBody>(element);
                    return reply && reply->messageID() == comment->messageID();
                });
            // Both searches can fail when the entry has gone in the meantime. The row is then left
            // as it is, and the redraw still runs because it also hides the spinner.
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

void RecordActions::confirmRecordDeletion(const Target& target, std::function<void()> deleted)
{
    UIAlertView::showWithTitle(
        QStringLiteral("提示"), QStringLiteral("确认删除该条记录吗？"), QStringLiteral("取消"), {QStringLiteral("删除")},
        [target, deleted = std::move(deleted)](int index) {
            // Index 1 is "删除"; any other answer, "取消" included, ends here before a request is
            // made.
            if (index != 1)
                return;
            auto param = std::make_shared<ZQRecordOperParamer>();
            param->setID(target.recordID);
            HudToast::showMessage(kDeleting);
            ZQCRMTool::delRecordWithParam(
                param,
                [target, deleted](const QVariant&) {
                    // Raised before `deleted` runs, because that callback may close the screen and
                    // bring back the list that reads the flag. On failure neither happens and the
                    // screen stays open.
                    if (target.fromType)
                        ZQRecordDetailController::raiseRefreshFlag(*target.fromType);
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

WFActionSheet* RecordActions::showCommentSheet(UIActionSheetDelegate* delegate, UIView* view, const IndexPath& index)
{
    auto* sheet = new WFActionSheet(QStringLiteral("删除评论？"), delegate, QStringLiteral("取消"), QString(),
                                    {QStringLiteral("确定")});
    // The index travels on the sheet itself, so the delegate can tell which row was meant when the
    // button is pressed.
    sheet->setActionIndex(index);
    sheet->showInView(view);
    return sheet;
}

void RecordActions::showPictures(UIView* root, const ListPtr& pictures, int tag)
{
    if (!root)
        return;
    auto* black = new UIView(root->bounds());
    black->setBackgroundColor(Style::blackColor());
    root->addSubview(black);
    UIWindow* window = root->uiWindow();
    // The black view fills `root` while the viewer is sized to the window. When `root` is in no
    // window there is nowhere to show the viewer, so the black view just added is taken out again;
    // otherwise it would cover the screen with nothing to close it.
    if (!window) {
        black->removeFromSuperview();
        return;
    }
    auto* viewer = new YMShowImageView(window->bounds(), tag, pictures);
    // Either view may be destroyed before the viewer closes or while the fade runs. The pointers
    // turn null then, and each step tests them before touching a view.
    QPointer<UIView> shade(black);
    QPointer<UIView> shown(viewer);
    // Handed to the viewer as its callback: both views fade to transparent together over half a
    // second and leave the screen after that. Removing them earlier would cut the fade short.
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
    // The bar lies along the bottom edge of `root`, which must not be null: a height of 800 puts
    // it at y = 756, 44 high and as wide as the main screen.
    const QRectF frame(0, root->frame().height() - kBarHeight, UIScreen::mainScreen().bounds().width(), kBarHeight);
    auto* input = new YMReplyInputView(frame, root);
    input->setDelegate(delegate);
    if (answered)
        input->lblPlaceholder()->setText(QStringLiteral("回复%1:").arg(answered->replyUser()));
    input->setReplyTag(tag);
    root->addSubview(input);
    // A bar that comes back after a failed comment gets its typed text here.
    if (!text.isEmpty())
        input->setText(text);
    return input;
}

void RecordActions::showPlace(UINavigationController* navigation, const WFMessageBody& body)
{
    if (!navigation)
        return;
    auto place = std::make_shared<ZQLBSLocationModel>();
    place->setAddrName(body.addrName());
    place->setAddress(body.location());
    place->setLng(body.addrLng());
    place->setLat(body.addrLat());
    auto* map = new ZQCustomerMapViewController;
    map->location = place;
    navigation->pushViewController(map, true);
}

WFPopView* RecordActions::newPopOut(QObject* owner, std::function<void()> comment, std::function<void()> like)
{
    auto* pop = WFPopView::initailzerWFOperationView();
    // The pop-out may outlive the screen it belongs to, and both callbacks may hold a bare pointer
    // to that screen. Testing the owner first keeps them from running once it is destroyed.
    QPointer<QObject> alive(owner);
    pop->setDidSelectedOperationCompletion([alive, comment = std::move(comment), like = std::move(like)](int tag) {
        if (!alive)
            return;
        // Tags other than these two are ignored.
        if (tag == WFPopView::kReplyTag)
            comment();
        else if (tag == WFPopView::kLikeTag)
            like();
    });
    return pop;
}

QRectF RecordActions::popOutRect(UITableView* table, const YMButton& button)
{
    // The button's frame is relative to its row, so the row's y is added to reach the table's
    // coordinates. A button at (250, 60) in a row starting at y = 200 gives (258, 256), with the
    // button's own size. A button without an index path counts as lying in a row at 0.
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
    // Set for a reply to another comment; a comment on the record itself keeps the replied fields
    // at their defaults.
    if (answered) {
        reply->setRepliedUserID(answered->replyID());
        reply->setRepliedUser(answered->replyUser());
        reply->setRepliedUserImage(answered->replyUserImage());
    }
    return reply;
}

// --- The record detail screen.

void ZQRecordDetailController::resetRefreshFlag() { raiseRefreshFlag(fromType); }

RecordActions::Target ZQRecordDetailController::writeTarget()
{
    QPointer<ZQRecordDetailController> self(this);
    // The shared pointer is captured below, so the row outlives the screen: an answer that arrives
    // after closing still finds its data, and just the redraw is skipped. messageData and its body
    // must be set before this is called, as the record's id is read from them at once.
    const auto data = messageData;
    RecordActions::Target target;
    target.recordID = data->messageBody()->posterID();
    // The screen shows a copy of its opener's row: it changes that copy,
    // and redraws while it lives.
    target.row = [data] { return data; };
    // RecordActions leaves the spinner to the redraw, so it has to be hidden here too when the
    // screen is gone; otherwise it would stay up.
    target.redraw = [self](bool comments) {
        if (self)
            self->redrawAfterChange(comments);
        else
            HudToast::hideHUD();
    };
    target.fromType = fromType;
    return target;
}

void ZQRecordDetailController::redrawAfterChange(bool comments)
{
    YMTextData& d = *messageData;
    const float width = float(view()->frame().width());
    if (comments) {
        // The cached texts are emptied before the height is worked out, so nothing from the old
        // list of comments remains in them during the calculation. The likes branch does the same
        // with its own list.
        if (d.completionReplySource())
            d.completionReplySource()->clear();
        if (d.attributedDataDetailReply())
            d.attributedDataDetailReply()->clear();
        d.setReplyHeight(d.calculateReplyHeightInDetailWithWidth(width));
        d.setReplyHeight(0);
    } else {
        if (d.attributedDataFavour())
            d.attributedDataFavour()->clear();
        d.setFavourHeight(d.calculateFavourHeightWithWidth(width));
    }
    d.setFavourHeight(0);
    d.setFoldOrNot(false);
    d.setIslessLimit(true);
    // Reloading comes after the changes to messageData, so the table sees the lists, heights and
    // fold flags in their final state. Hiding the spinner ends what the RecordActions call began.
    mainTable_->reloadData();
    HudToast::hideHUD();
}

// --- The pop-out.

WFPopView* ZQRecordDetailController::operationView()
{
    // Made on first use and kept for later taps. The callbacks capture a bare `this`, which is
    // sound because newPopOut gets the screen as owner and tests it before calling them.
    if (!operationView_)
        operationView_ = RecordActions::newPopOut(this, [this] { replyMessage(); }, [this] { addLike(); });
    return operationView_;
}

void ZQRecordDetailController::replyAction(YMButton* sender)
{
    // Without an index path the row is unknown, and so is the place for the pop-out.
    if (!sender || !sender->appendIndexPath())
        return;
    const QRectF target = RecordActions::popOutRect(mainTable_, *sender);
    WFPopView* pop = operationView();
    // A second tap closes an open pop-out instead of showing it again.
    if (pop->shouldShowed())
        pop->dismiss();
    else
        pop->showAtView(mainTable_, target, messageData->hasFavour());
}

void ZQRecordDetailController::scrollViewDidScroll(UIScrollView*)
{
    // The pop-out was placed for the position of one row, so scrolling dismisses it. The member is
    // read directly because operationView() would build a pop-out just to find it hidden.
    if (operationView_ && operationView_->shouldShowed())
        operationView_->dismiss();
}

// --- Likes.

void ZQRecordDetailController::addLike()
{
    // Passes the state before the tap, so one command both likes and takes back: an isFavour of
    // true sends the cancellation. The answer sets isFavour and the row's hasFavour together,
    // which keeps the pop-out in step with it.
    RecordActions::like(view(), writeTarget(), messageData->messageBody()->isFavour());
}

// --- Comments.

void ZQRecordDetailController::openReplyBar(const std::shared_ptr<WFReplyBody>& target, int replyIndex,
                                            const QString& text)
{
    // Row 0 is the record, and row 1 the likes when there are some, so comment 3 sits in row 5
    // with likes and in row 4 without. A comment on the record itself has no row and gets no tag.
    const std::optional<IndexPath> tag =
        target ? std::optional<IndexPath>(IndexPath(0, replyIndex + (hasLikes() ? 2 : 1))) : std::nullopt;
    replyView_ = RecordActions::openCommentInput(view(), this, target, tag, text);
    replyTarget_ = target;
    // -1 stands for a bar that answers no comment.
    replyIndex_ = target ? replyIndex : -1;
}

void ZQRecordDetailController::replyMessage()
{
    // An open bar, perhaps one answering a comment, gives way to a new one for the record. Opening
    // the second without removing the first would leave the old bar on screen with nothing
    // pointing at it.
    if (replyView_)
        destorySelf();
    openReplyBar(nullptr, -1);
}

void ZQRecordDetailController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The record's row and the likes' row hold no comment, so a tap there has no further effect.
    if (indexPath.row == 0 || (indexPath.row == 1 && hasLikes()))
        return;
    const int k = commentIndexForRow(indexPath.row);
    // value() gives an empty variant for an index outside the list, so a row that no longer has a
    // comment ends at the null test below.
    const auto comment = recordCast<WFReplyBody>(messageData->messageBody()->posterReplies()->value(k));
    if (!comment)
        return;
    // One's own comment offers deletion, anybody else's opens a reply. The sheet is given the
    // table row and not the comment's index, and actionSheet converts it back.
    if (comment->replyID() == loginUser()->ID()) {
        RecordActions::showCommentSheet(this, view(), IndexPath(0, indexPath.row));
        return;
    }
    // While a bar is open, a tap on another comment is ignored, so the text being typed keeps its
    // target.
    if (replyView_)
        return;
    openReplyBar(comment, k);
}

void ZQRecordDetailController::YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>&)
{
    // The target was taken when the bar opened: later changes to the list
    // cannot make the reply answer someone else.
    const std::shared_ptr<WFReplyBody> target = replyTarget_;
    // Copies are taken because destorySelf clears both members, while the failure callback needs
    // them later.
    const int targetIndex = int(replyIndex_);
    QPointer<ZQRecordDetailController> self(this);
    RecordActions::comment(writeTarget(), text, target, [self, target, targetIndex, text] {
        // Nothing typed is lost: the bar comes back with the text and its target.
        if (!self)
            return;
        // The user may have opened another bar while the request ran. It is closed first, as
        // openReplyBar overwrites replyView_ and would lose hold of it.
        if (self->replyView_)
            self->destorySelf();
        self->openReplyBar(target, targetIndex, text);
    });
}

void ZQRecordDetailController::destorySelf()
{
    // The bar and what it answers are cleared together. A null replyView_ then means that no bar
    // is open, which the methods above rely on before they open one. Calling this with no bar is
    // harmless.
    if (replyView_)
        replyView_->removeFromSuperview();
    replyView_ = nullptr;
    replyTarget_.reset();
    replyIndex_ = -1;
}

void ZQRecordDetailController::actionSheet(UIActionSheet* sheet, int buttonIndex)
{
    auto* commentSheet = qobject_cast<WFActionSheet*>(sheet);
    // Button 0 is read as the confirmation, unlike the alert for a whole record, where it is 1.
    // The cast lets other kinds of sheet pass without deleting anything, since they carry no row.
    if (buttonIndex == 0 && commentSheet) {
        const int k = commentIndexForRow(commentSheet->actionIndex().row);
        // The comment is looked up at confirmation, from the row kept on the sheet; an index
        // outside the list gives null, which deleteComment ignores.
        const auto comment = recordCast<WFReplyBody>(messageData->messageBody()->posterReplies()->value(k));
        RecordActions::deleteComment(writeTarget(), comment, kDeleting);
    }
    replyIndex_ = -1;
}

// --- The record.

void ZQRecordDetailController::deleteRecord()
{
    QPointer<ZQRecordDetailController> self(this);
    RecordActions::confirmRecordDeletion(writeTarget(), [self] {
        // The screen may have been closed while the request ran, and then there is nothing to pop.
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    });
}
