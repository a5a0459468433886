// The feed's card actions: the like and comment pop-out, likes, comments and
// answers, deleting a comment or a briefing, editing a briefing, the create
// menu, the data summary, and the notifications that keep the feed in step
// with the briefing detail screen and the editor.
//
// Every change waits for the service. The pop-out, the comment bar, the
// sheet and the alert each take the briefing (and comment) they act on when
// they open; the answer finds it again by its id and changes nothing when
// it has gone, so a reload in between never touches another row. A change
// the user made is sent even when the feed closes first (the applause may
// end after it); only the feed's own views are then left alone.
#include "briefing/BriefingListController.h"

#include "briefing/BriefingView.h"
#include "briefing/CreateBriefingViewController.h"
#include "briefing/DataAggregationModel.h"
#include "briefing/SizeUtil.h"
#include "briefing/ZQBriefingRequest.h"
#include "briefing/ZQDataSummaryViewController.h"
#include "briefing/ZQSelectDateView.h"
#include "crm/ZQCRMTool.h"
#include "foundation/NotificationCenter.h"
#include "records/WXClickModel.h"
#include "records/ZQBriefingListRequestModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "server/RefreshFlagTool.h"
#include "server/TarnUserManager.h"
#include "timeline/WFPopView.h"
#include "timeline/WFReplyBody.h"
#include "timeline/ZQBriefingListResultModel.h"
#include "toolkit/HudToast.h"
#include "toolkit/UIDeviceBriefingExtension.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

namespace {

const QString kActionLoading = QStringLiteral("加载中…");
const QString kActionDeleting = QStringLiteral("删除中...");
const QStringList kCreateMenuTitles{QStringLiteral("发日报"), QStringLiteral("发周报"), QStringLiteral("发月报"),
                                    QStringLiteral("发年报")};
constexpr double kCommentBarHeight = 44;

std::shared_ptr<ZQCRMUserModel> actingUser()
{
    auto user = TarnUserManager::shareUserManager().getLoginUser();
    return user ? user : std::make_shared<ZQCRMUserModel>();
}

std::shared_ptr<WXClickModel> likeItemOf(const QString& id, const QString& name, const QString& avatar)
{
    auto item = std::make_shared<WXClickModel>();
    item->setID(id);
    item->setName(name);
    item->setImagePath(avatar);
    return item;
}

std::shared_ptr<ZQPersonModel> personOf(const QString& id, const QString& name, const QString& avatar)
{
    auto person = std::make_shared<ZQPersonModel>();
    person->setID(id);
    person->setName(name);
    person->setAvatar(avatar);
    return person;
}

// The comment record a shown comment stands for; `ToUser` for an answer only.
std::shared_ptr<ZQCommentModel> commentRecordOf(const WFReplyBody& body)
{
    auto comment = std::make_shared<ZQCommentModel>();
    comment->setID(body.messageID());
    comment->setOwnerID(personOf(body.replyID(), body.replyUser(), body.replyUserImage()));
    comment->setTime(body.replyDate());
    comment->setContent(body.replyInfo());
    if (!body.repliedUserID().isEmpty())
        comment->setToUser(personOf(body.repliedUserID(), body.repliedUser(), body.repliedUserImage()));
    return comment;
}

// The position of the first element `match` accepts; -1 for none.
template <typename Match>
qsizetype firstIndexOf(const ListPtr& list, Match match)
{
    if (!list)
        return -1;
    for (qsizetype i = 0; i < list->size(); ++i)
        if (match(list->at(i)))
            return i;
    return -1;
}

qsizetype indexOfPerson(const ListPtr& list, const QString& id)
{
    return firstIndexOf(list, [&id](const QVariant& element) {
        const RecordPtr record = variantRecord(element);
        if (const auto item = recordCast<WXClickModel>(record))
            return item->ID() == id;
        if (const auto person = recordCast<ZQPersonModel>(record))
            return person->ID() == id;
        return false;
    });
}

// The single entry of a detail-screen notification: the shown row of its
// briefing id and its item of kind T; nulls when either is missing.
template <typename T, typename Find>
std::pair<std::shared_ptr<ZQBriefingListResultModel>, std::shared_ptr<T>> briefingChangeOf(
    const Notification& notification, Find rowWithID)
{
    const QVariantMap entry = notification.object.toMap();
    const auto item = entry.size() == 1 ? recordCast<T>(entry.first()) : nullptr;
    const auto row = item ? rowWithID(entry.firstKey()) : nullptr;
    if (!row)
        return {};
    return {row, item};
}

// A liker joins the likes line and the likers, at the end of both.
void appendLiker(ZQBriefingListResultModel& row, const QString& id, const QString& name, const QString& avatar)
{
    if (!row.favourArray())
        row.setFavourArray(ZQRecord::newList());
    row.favourArray()->append(recordVariant(likeItemOf(id, name, avatar)));
    row.Like()->append(recordVariant(personOf(id, name, avatar)));
    row.setHasFavour(true);
    row.setIsFavour(QStringLiteral("1"));
}

// Removes the first entry of the person from the likes line and then from
// the likers; false, and nothing removed, when the likes line has none.
bool removeLiker(ZQBriefingListResultModel& row, const QString& id)
{
    const qsizetype shown = indexOfPerson(row.favourArray(), id);
    if (shown < 0)
        return false;
    row.favourArray()->removeAt(shown);
    const qsizetype liker = indexOfPerson(row.Like(), id);
    if (liker >= 0)
        row.Like()->removeAt(liker);
    return true;
}

} // namespace

// --- Finding and redrawing rows -----------------------------------------------------

std::shared_ptr<ZQBriefingListResultModel> BriefingListController::rowWithID(const QString& briefingID) const
{
    for (const auto& row : iListArray)
        if (row && row->ID() == briefingID)
            return row;
    return nullptr;
}

void BriefingListController::relayoutRow(const std::shared_ptr<ZQBriefingListResultModel>& row, bool comments)
{
    const float width = float(UIScreen::mainScreen().bounds().width());
    if (comments) {
        row->setCompletionReplySource(ZQRecord::newList());
        row->setAttributedDataReply(ZQRecord::newList());
        row->setReplyHeight(row->calculateReplyHeightWithWidth(width));
    } else {
        row->setAttributedDataFavour(ZQRecord::newList());
        row->setFavourHeight(row->calculateFavourHeightWithWidth(width));
    }
    if (UITableView* table = tableView())
        table->reloadData();
}

void BriefingListController::observeNotifications()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("addBriefingLikeNoti"), [this](const Notification& n) { addBriefingLike(n); });
    center.addObserver(this, QStringLiteral("delBriefingLikeNoti"), [this](const Notification& n) { delBriefingLike(n); });
    center.addObserver(this, QStringLiteral("addBriefingCommentNoti"),
                       [this](const Notification& n) { addBriefingComment(n); });
    center.addObserver(this, QStringLiteral("saveBriefingNoti"), [this](const Notification& n) { saveBriefing(n); });
}

// --- The pop-out and likes -------------------------------------------------------

WFPopView* BriefingListController::operationView()
{
    if (!operationView_) {
        operationView_ = WFPopView::initailzerWFOperationView();
        QPointer<BriefingListController> self(this);
        operationView_->setDidSelectedOperationCompletion([self](int tag) {
            if (!self)
                return;
            if (tag == WFPopView::kReplyTag)
                self->replyMessage();
            else if (tag == WFPopView::kLikeTag)
                self->addLike();
        });
    }
    return operationView_;
}

void BriefingListController::replyAction(YMButton* sender)
{
    UITableView* table = tableView();
    if (!sender || !sender->appendIndexPath() || !table)
        return;
    const IndexPath path = *sender->appendIndexPath();
    const QRectF row = table->rectForRowAtIndexPath(path);
    const QRectF anchor(sender->frame().x() + 8, row.y() + sender->frame().y() - 4, sender->bounds().width(),
                        sender->bounds().height());
    WFPopView* pop = operationView();
    if (pop->shouldShowed()) {
        pop->dismiss();
        return;
    }
    if (path.row < 0 || path.row >= iListArray.size())
        return;
    selectedIndexPath = path;
    popBriefing_ = iListArray.at(path.row);
    pop->showAtView(table, anchor, popBriefing_->IsFavour().toInt() != 0);
}

void BriefingListController::addLike()
{
    const auto briefing = popBriefing_;
    if (!briefing)
        return;
    const QString id = briefing->ID();
    QPointer<BriefingListController> self(this);
    if (briefing->IsFavour().toInt() == 1) {
        sendLike(self, id, true);
        return;
    }
    // The like leaves when the applause ends, whether or not the feed is
    // still there by then.
    ZQCRMTool::showApplaudWithSuperView(view(), [self, id](const QString&) { sendLike(self, id, false); });
}

void BriefingListController::sendLike(const QPointer<BriefingListController>& self, const QString& briefingID,
                                      bool cancel)
{
    auto param = std::make_shared<ZQBriefingApplauseRequestModel>();
    param->setID(briefingID);
    param->setCancel(cancel ? QStringLiteral("1") : QStringLiteral("0"));
    HudToast::showMessage(kActionLoading);
    ZQBriefingRequest::getTarnBriefingApplause(
        param,
        [self, briefingID, cancel](const QVariant&) {
            if (self)
                self->likeConfirmed(briefingID, cancel);
            HudToast::hideHUD();
        },
        [](const std::optional<Error>&) { HudToast::hideHUD(); });
}

void BriefingListController::likeConfirmed(const QString& briefingID, bool cancel)
{
    const auto row = rowWithID(briefingID);
    if (!row)
        return;
    const auto user = actingUser();
    if (cancel) {
        // Without an entry of the user only the flags change.
        removeLiker(*row, user->ID());
        row->setHasFavour(false);
        row->setIsFavour(QStringLiteral("0"));
    } else {
        appendLiker(*row, user->ID(), user->Name(), user->Avatar());
    }
    relayoutRow(row, false);
}

// --- Comments and answers ----------------------------------------------------------

void BriefingListController::openReplyBar(const std::shared_ptr<ZQBriefingListResultModel>& briefing,
                                          const std::shared_ptr<WFReplyBody>& target,
                                          const std::optional<IndexPath>& path)
{
    const QRectF frame(0, view()->frame().height() - kCommentBarHeight, UIScreen::mainScreen().bounds().width(),
                       kCommentBarHeight);
    auto* bar = new YMReplyInputView(frame, view());
    bar->setDelegate(this);
    bar->setReplyTag(path);
    if (target)
        bar->lblPlaceholder()->setText(QStringLiteral("回复%1:").arg(target->replyUser()));
    view()->addSubview(bar);
    replyView_ = bar;
    replyBriefingID_ = briefing ? briefing->ID() : QString();
    replyTarget_ = target;
}

void BriefingListController::replyMessage()
{
    if (replyView_)
        destorySelf();
    if (popBriefing_)
        openReplyBar(popBriefing_, nullptr, selectedIndexPath);
}

void BriefingListController::YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>&)
{
    // What the bar answers was taken when it opened; the bar forgets it
    // right after this call.
    const QString briefingID = replyBriefingID_;
    const std::shared_ptr<WFReplyBody> target = replyTarget_;
    if (text.size() > kMaxCommentLength) {
        UIAlertView::showWithTitle(QStringLiteral("提示"),
                                   target ? QStringLiteral("回复文字不可超过200字！")
                                          : QStringLiteral("评论文字不可超过200字！"),
                                   QStringLiteral("确定"), {}, nullptr);
        return;
    }
    if (briefingID.isEmpty())
        return;
    auto param = std::make_shared<ZQBriefingRequestParam>();
    param->setID(briefingID);
    param->setContent(text);
    if (target)
        param->setToUser(target->replyID());
    HudToast::showMessage(kActionLoading);
    QPointer<BriefingListController> self(this);
    ZQBriefingRequest::getTarnBriefingSaveComment(
        param,
        [self, briefingID, target](const QVariant& result) {
            const auto saved = recordCast<ZQBriefingResultModel>(result);
            const auto user = actingUser();
            auto reply = std::make_shared<WFReplyBody>();
            reply->setMessageID(saved ? saved->ID() : QString());
            reply->setReplyID(user->ID());
            reply->setReplyUser(user->Name());
            reply->setReplyUserImage(user->Avatar());
            reply->setReplyInfo(saved ? saved->Content() : QString());
            reply->setReplyDate(saved ? saved->Time() : QString());
            if (target) {
                reply->setRepliedUserID(target->replyID());
                reply->setRepliedUser(target->replyUser());
                reply->setRepliedUserImage(target->replyUserImage());
            }
            if (self)
                self->commentConfirmed(briefingID, reply);
            HudToast::hideHUD();
        },
        [](const std::optional<Error>&) { HudToast::hideHUD(); });
}

void BriefingListController::commentConfirmed(const QString& briefingID, const std::shared_ptr<WFReplyBody>& reply)
{
    const auto row = rowWithID(briefingID);
    if (!row)
        return;
    // A reload that came in between may show the saved comment already.
    const QString id = reply->messageID();
    if (!id.isEmpty() && firstIndexOf(row->replyDataSource(), [&id](const QVariant& element) {
            const auto shown = recordCast<WFReplyBody>(element);
            return shown && shown->messageID() == id;
        }) >= 0)
        return;
    row->replyDataSource()->append(recordVariant(reply));
    row->Comment()->append(recordVariant(commentRecordOf(*reply)));
    relayoutRow(row, true);
}

void BriefingListController::destorySelf()
{
    if (replyView_)
        replyView_->removeFromSuperview();
    replyView_ = nullptr;
    replyBriefingID_.clear();
    replyTarget_.reset();
    replyIndex_ = -1;
}

void BriefingListController::clickRichText(const std::optional<IndexPath>& path, qint64 commentIndex)
{
    if (operationView_ && operationView_->shouldShowed())
        operationView_->dismiss();
    if (!path || path->row < 0 || path->row >= iListArray.size())
        return;
    const auto row = iListArray.at(path->row);
    const auto comment = recordCast<WFReplyBody>(row->replyDataSource()->value(commentIndex));
    // An open bar keeps what it answers, and the screen its answer index.
    if (!comment || replyView_)
        return;
    if (comment->replyID() == actingUser()->ID()) {
        // One's own comment is offered for deletion only.
        replyIndex_ = commentIndex;
        const QString briefingID = row->ID();
        const QString commentID = comment->messageID();
        QPointer<BriefingListController> self(this);
        UIActionSheet::showInView(view(), QStringLiteral("删除评论？"), QStringLiteral("取消"), QStringLiteral("确定"),
                                  {}, [self, briefingID, commentID](int index) {
                                      if (!self)
                                          return;
                                      if (index == 0)
                                          self->deleteCommentOf(briefingID, commentID);
                                      self->replyIndex_ = -1;
                                  });
        return;
    }
    replyIndex_ = commentIndex;
    openReplyBar(row, comment, path);
}

void BriefingListController::deleteComments(const QString& commentID, const std::optional<IndexPath>& path,
                                            qint64 commentIndex)
{
    if (!path || path->row < 0 || path->row >= iListArray.size())
        return;
    const auto row = iListArray.at(path->row);
    const auto comment = recordCast<WFReplyBody>(row->replyDataSource()->value(commentIndex));
    if (comment && comment->messageID() == commentID)
        deleteCommentOf(row->ID(), commentID);
}

void BriefingListController::deleteCommentOf(const QString& briefingID, const QString& commentID)
{
    auto param = std::make_shared<ZQBriefingRequestParam>();
    param->setID(commentID);
    HudToast::showMessage(kActionDeleting);
    QPointer<BriefingListController> self(this);
    ZQBriefingRequest::getTarnBriefingDeleteComment(
        param,
        [self, briefingID, commentID](const QVariant&) {
            if (self)
                self->commentDeleted(briefingID, commentID);
            HudToast::hideHUD();
        },
        [self](const std::optional<Error>& error) {
            HudToast::hideHUD();
            if (self)
                self->showRefusal(error);
        });
}

void BriefingListController::commentDeleted(const QString& briefingID, const QString& commentID)
{
    const auto row = rowWithID(briefingID);
    if (!row)
        return;
    const qsizetype shown = firstIndexOf(row->replyDataSource(), [&commentID](const QVariant& element) {
        const auto body = recordCast<WFReplyBody>(element);
        return body && body->messageID() == commentID;
    });
    if (shown < 0)
        return;
    row->replyDataSource()->removeAt(shown);
    const qsizetype stored = firstIndexOf(row->Comment(), [&commentID](const QVariant& element) {
        const auto comment = recordCast<ZQCommentModel>(element);
        return comment && comment->ID() == commentID;
    });
    if (stored >= 0)
        row->Comment()->removeAt(stored);
    relayoutRow(row, true);
}

// --- Deleting and editing a briefing -------------------------------------------------

void BriefingListController::deleteBrifing(const QString& briefingID, const std::optional<IndexPath>&)
{
    QPointer<BriefingListController> self(this);
    UIAlertView::showWithTitle(
        QStringLiteral("提示"), QStringLiteral("确认删除该条简报吗？"), QStringLiteral("算了"), {QStringLiteral("删除")},
        [self, briefingID](int index) {
            if (index != 1)
                return;
            auto param = std::make_shared<ZQBriefingDeleteRequestModel>();
            param->setObjID(briefingID);
            HudToast::showMessage(kActionDeleting);
            ZQBriefingRequest::getDeleteBriefingPayment(
                param,
                [self, briefingID](const QVariant&) {
                    if (self)
                        self->briefingDeleted(briefingID);
                    HudToast::hideHUD();
                },
                [self](const std::optional<Error>& error) {
                    HudToast::hideHUD();
                    if (self)
                        self->showRefusal(error);
                });
        });
}

void BriefingListController::briefingDeleted(const QString& briefingID)
{
    const auto row = rowWithID(briefingID);
    if (!row)
        return;
    iListArray.removeOne(row);
    if (popBriefing_ == row)
        popBriefing_.reset();
    showEmptyState();
    if (UITableView* table = tableView())
        table->reloadData();
}

void BriefingListController::editBrifing(const QString& briefingID, const std::optional<IndexPath>& path)
{
    auto row = rowWithID(briefingID);
    if (!row && path && path->row >= 0 && path->row < iListArray.size())
        row = iListArray.at(path->row);
    UINavigationController* navigation = navigationController();
    if (!row || !navigation)
        return;
    // A kind the feed does not know opens as a daily briefing.
    CreateBriefingViewController* editor =
        CreateBriefingViewController::initWithType(SizeUtil::setBriefingTypeStr(row->SumType()));
    editor->setBriefingPlanText(row->WorkPlan());
    editor->setBriefingSummaryText(row->Intro());
    const QList<std::shared_ptr<ZQPersonModel>> readers = recordsOf<ZQPersonModel>(row->ScopeUser());
    editor->setArrayOptionLimitPersons(readers);
    editor->setSelectedDateString(row->Date());
    editor->setIsEdit(true);
    QStringList names;
    for (const auto& reader : readers)
        names.append(reader->Name());
    editor->setSelectedOptionLimitPersons(names.join(QLatin1Char(',')));
    editor->setUpBriefingView();
    const QString empty;
    const BriefingView::Rows figures{
        DataAggregationModel::initWithType(0, row->AmountDeal(), QStringLiteral("成交"), row->AmountRtn(),
                                           QStringLiteral("回款"), empty, empty, empty, empty),
        DataAggregationModel::initWithType(1, row->AccountInc(), QStringLiteral("新增客户"), row->AccountVisit(),
                                           QStringLiteral("拜访客户"), empty, empty, empty, empty),
        DataAggregationModel::initWithType(2, row->OpportunityInc(), QStringLiteral("新增生意"),
                                           row->OpportunityProcess(), QStringLiteral("进展生意"), row->OpportunityWin(),
                                           QStringLiteral("赢单生意"), row->OpportunityLose(), QStringLiteral("输单生意")),
        DataAggregationModel::initWithType(3, row->ContactInc(), QStringLiteral("新增联系人"), row->ContactRe(),
                                           QStringLiteral("联络联系人"), empty, empty, empty, empty),
        DataAggregationModel::initWithType(4, row->RecordNum(), QStringLiteral("记录"), row->TrendsNum(),
                                           QStringLiteral("动态"), row->TrackNum(), QStringLiteral("轨迹"), empty, empty)};
    if (BriefingView* table = editor->briefingView())
        table->updateBriefData([figures] { return figures; });
    editor->setBriefingID(row->ID());
    navigation->pushViewController(editor, true);
}

// --- Other screens -----------------------------------------------------------------

void BriefingListController::selectVisible(qint64, const QString& userID) { openProfile(userID); }

void BriefingListController::dataAgregationBtn()
{
    if (iDataAgregationBtn_)
        iDataAgregationBtn_->setSelected(!iDataAgregationBtn_->isSelected());
    UINavigationController* navigation = navigationController();
    UIViewController* summary =
        ResourceRegistry::shared().instantiateScreen(QString::fromLatin1(ZQDataSummaryViewController::kResourceName));
    if (!summary || !navigation) {
        delete summary;
        return;
    }
    navigation->pushViewController(summary, true);
}

// --- The create menu ---------------------------------------------------------------

void BriefingListController::createBriefing()
{
    if (UIDeviceBriefingExtension::isIOS8Later())
        alertInIOS8AndLater();
    else
        alertInIOS8Before();
}

void BriefingListController::alertInIOS8AndLater()
{
    QPointer<BriefingListController> self(this);
    UIActionSheet::showInView(view(), QString(), QStringLiteral("取消"), QString(), kCreateMenuTitles,
                              [self](int index) {
                                  if (self && index >= 0 && index < kCreateMenuTitles.size())
                                      self->openCreateBriefingWithType(index);
                              });
}

void BriefingListController::alertInIOS8Before()
{
    auto* sheet = new UIActionSheet(QString(), this, QStringLiteral("取消"), QString(), kCreateMenuTitles);
    sheet->showInView(view());
}

void BriefingListController::actionSheet(UIActionSheet* sheet, int buttonIndex)
{
    if (sheet && buttonIndex != sheet->cancelButtonIndex() && buttonIndex >= 0 && buttonIndex < kCreateMenuTitles.size())
        openCreateBriefingWithType(buttonIndex);
}

void BriefingListController::openCreateBriefingWithType(qint64 type)
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    navigation->pushViewController(CreateBriefingViewController::initWithType(type), true);
}

// --- Notifications -------------------------------------------------------------------

void BriefingListController::addBriefingLike(const Notification& notification)
{
    const auto [row, person] =
        briefingChangeOf<ZQPersonModel>(notification, [this](const QString& id) { return rowWithID(id); });
    if (!row)
        return;
    appendLiker(*row, person->ID(), person->Name(), person->Avatar());
    relayoutRow(row, false);
}

void BriefingListController::delBriefingLike(const Notification& notification)
{
    const auto [row, person] =
        briefingChangeOf<ZQPersonModel>(notification, [this](const QString& id) { return rowWithID(id); });
    if (!row || !removeLiker(*row, person->ID()))
        return;
    row->setHasFavour(false);
    row->setIsFavour(QStringLiteral("0"));
    relayoutRow(row, false);
}

void BriefingListController::addBriefingComment(const Notification& notification)
{
    const auto [row, posted] =
        briefingChangeOf<WFReplyBody>(notification, [this](const QString& id) { return rowWithID(id); });
    if (!row)
        return;
    auto body = std::make_shared<WFReplyBody>();
    ZQRecord::assignFields(*posted, *body);
    row->replyDataSource()->append(recordVariant(body));
    row->Comment()->append(recordVariant(commentRecordOf(*body)));
    relayoutRow(row, true);
}

void BriefingListController::saveBriefing(const Notification& notification)
{
    const QStringList published = notification.object.toStringList();
    if (published.size() < 2)
        return;
    selectDate = published.at(0);
    briefType = SizeUtil::setBriefingTypeStr(published.at(1));
    RefreshFlagTool::instance().setReloadBeiefingData(true);
    showPeriodLabel();
    if (iSelectDateView_)
        iSelectDateView_->setBtnText(briefType);
    // The step buttons follow the published period at once; the rows follow
    // when the feed shows again.
    applyStepLimits(selectDate, briefType);
}
