// The briefing writes the feed's card and the detail screen share.
#include "briefing/BriefingActions.h"

#include "briefing/CreateBriefingViewController.h"
#include "briefing/SizeUtil.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "briefing/ZQBriefingRequest.h"
#include "foundation/DebugLog.h"
#include "kits/briefingviews/BriefingView.h"
#include "kits/briefingviews/DataAggregationModel.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/timeline/RecordActions.h"
#include "kits/timeline/WFReplyBody.h"
#include "records/WXClickModel.h"
#include "records/ZQBriefingListRequestModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "routes/ProfileRoutes.h"
#include "server/RefreshFlagTool.h"
#include "server/TarnUserManager.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIAlertView.h"
#include "ui/UINavigationController.h"

#include <QSet>

namespace {

// A like, its withdrawal and a new comment wait under the loading text; both kinds of deletion
// wait under the other one.
const QString kWriteLoading = QStringLiteral("加载中…");
const QString kWriteDeleting = QStringLiteral("删除中...");

// Builds a new record with these three fields on each call, so a person put into a briefing's list
// is not the record the caller holds.
std::shared_ptr<ZQPersonModel> briefingPerson(const QString& id, const QString& name, const QString& avatar)
{
    auto person = std::make_shared<ZQPersonModel>();
    person->setID(id);
    person->setName(name);
    person->setAvatar(avatar);
    return person;
}

// The entry form of the shown likers' list. It keeps the person's ID, which personIndex needs to
// find the entry again.
std::shared_ptr<WXClickModel> likeItemFor(const ZQPersonModel& person)
{
    auto item = std::make_shared<WXClickModel>();
    item->setID(person.ID());
    item->setName(person.Name());
    item->setImagePath(person.Avatar());
    return item;
}

// A null list gives -1 just like a list without a match, so callers only test for a negative
// index. With duplicates the lowest index wins, and a removal based on it takes out one entry.
template <typename Match>
qsizetype firstMatch(const ListPtr& list, Match match)
{
    if (!list)
        return -1;
    for (qsizetype i = 0; i < list->size(); ++i)
        if (match(list->at(i)))
            return i;
    return -1;
}

// Serves both liker lists: the shown one holds WXClickModel entries, the stored one ZQPersonModel
// records. An element that is neither counts as no match.
qsizetype personIndex(const ListPtr& list, const QString& id)
{
    return firstMatch(list, [&id](const QVariant& element) {
        const RecordPtr record = variantRecord(element);
        if (const auto item = recordCast<WXClickModel>(record))
            return item->ID() == id;
        if (const auto person = recordCast<ZQPersonModel>(record))
            return person->ID() == id;
        return false;
    });
}

// The briefings whose like toggle is on its way (applause included).
QSet<QString>& runningBriefingLikes()
{
    // One set for the whole process, so a toggle started on the feed's card also blocks the same
    // briefing on the detail screen. It is handed out by reference because like() inserts and
    // removes through it.
    static QSet<QString> running;
    return running;
}

} // namespace

// Turns a stored comment into its shown form; commentRecordOf goes the other way. The comment's
// owner fills the reply fields and the person answered fills the replied fields. A missing person
// leaves those fields as the new body has them.
std::shared_ptr<WFReplyBody> BriefingActions::replyBodyOf(const ZQCommentModel& comment)
{
    auto body = std::make_shared<WFReplyBody>();
    body->setMessageID(comment.ID());
    if (const auto owner = comment.OwnerID()) {
        body->setReplyID(owner->ID());
        body->setReplyUser(owner->Name());
        body->setReplyUserImage(owner->Avatar());
    }
    if (const auto answered = comment.ToUser()) {
        body->setRepliedUserID(answered->ID());
        body->setRepliedUser(answered->Name());
        body->setRepliedUserImage(answered->Avatar());
    }
    body->setReplyInfo(comment.Content());
    body->setReplyDate(comment.Time());
    return body;
}

std::shared_ptr<ZQCommentModel> BriefingActions::commentRecordOf(const WFReplyBody& body)
{
    auto comment = std::make_shared<ZQCommentModel>();
    comment->setID(body.messageID());
    comment->setOwnerID(briefingPerson(body.replyID(), body.replyUser(), body.replyUserImage()));
    comment->setTime(body.replyDate());
    comment->setContent(body.replyInfo());
    // Only an answer names a second person. Without this test a plain comment would be stored with
    // an addressee whose ID is empty.
    if (!body.repliedUserID().isEmpty())
        comment->setToUser(briefingPerson(body.repliedUserID(), body.repliedUser(), body.repliedUserImage()));
    return comment;
}

// Derives both shown lists from the stored Comment and Like lists and replaces what was shown
// before. An entry present only in a shown list is therefore lost here, which is why the append
// methods write both forms. The like flags are not touched.
void BriefingActions::rebuildShownLists(ZQBriefingListResultModel& briefing)
{
    auto replies = ZQRecord::newList();
    for (const auto& comment : recordsOf<ZQCommentModel>(briefing.Comment()))
        replies->append(recordVariant(replyBodyOf(*comment)));
    briefing.setReplyDataSource(replies);
    auto likers = ZQRecord::newList();
    for (const auto& person : recordsOf<ZQPersonModel>(briefing.Like()))
        likers->append(recordVariant(likeItemFor(*person)));
    briefing.setFavourArray(likers);
}

// Only the exact text "1" means liked; "0", an empty value or anything else does not.
bool BriefingActions::isLiked(const ZQBriefingListResultModel& briefing)
{
    return briefing.IsFavour() == QLatin1String("1");
}

// Keeps four things in step: the shown list, the stored list and the two like flags. It does not
// look for an existing entry, so the caller must not add a person who is already listed.
void BriefingActions::appendLiker(ZQBriefingListResultModel& briefing, const ZQPersonModel& person)
{
    if (!briefing.favourArray())
        briefing.setFavourArray(ZQRecord::newList());
    briefing.favourArray()->append(recordVariant(likeItemFor(person)));
    briefing.Like()->append(recordVariant(briefingPerson(person.ID(), person.Name(), person.Avatar())));
    briefing.setHasFavour(true);
    briefing.setIsFavour(QStringLiteral("1"));
}

std::shared_ptr<ZQPersonModel> BriefingActions::removeLiker(ZQBriefingListResultModel& briefing, const QString& userID)
{
    // The two lists are searched separately, since a person may be in only one of them or at
    // different positions. Both indices are taken before anything changes.
    const qsizetype liker = personIndex(briefing.Like(), userID);
    const qsizetype shown = personIndex(briefing.favourArray(), userID);
    // A notice about someone who never liked it says nothing about this briefing.
    if (liker < 0 && shown < 0)
        return nullptr;
    clearOwnLike(briefing);
    std::shared_ptr<ZQPersonModel> removed;
    if (liker >= 0) {
        // The record is fetched before removeAt, because afterwards the index would point at the
        // next liker. The result stays null when the person was only in the shown list.
        removed = recordCast<ZQPersonModel>(briefing.Like()->at(liker));
        briefing.Like()->removeAt(liker);
    }
    if (shown >= 0)
        briefing.favourArray()->removeAt(shown);
    return removed;
}

// removeLiker returns early, with the flags untouched, when neither list has the user, so they are
// cleared here first. A null result can therefore still go with a like that was withdrawn.
std::shared_ptr<ZQPersonModel> BriefingActions::withdrawOwnLike(ZQBriefingListResultModel& briefing,
                                                                 const QString& userID)
{
    // The service has taken the user's like back, also when the likers never listed the user.
    clearOwnLike(briefing);
    return removeLiker(briefing, userID);
}

// Resets the two flags appendLiker sets, always together, and leaves the lists alone.
void BriefingActions::clearOwnLike(ZQBriefingListResultModel& briefing)
{
    briefing.setHasFavour(false);
    briefing.setIsFavour(QStringLiteral("0"));
}

// Stores the reply in both forms. If only the shown list got it, the next rebuildShownLists would
// drop the comment.
void BriefingActions::appendComment(ZQBriefingListResultModel& briefing, const std::shared_ptr<WFReplyBody>& reply)
{
    if (!briefing.replyDataSource())
        briefing.setReplyDataSource(ZQRecord::newList());
    briefing.replyDataSource()->append(recordVariant(reply));
    briefing.Comment()->append(recordVariant(commentRecordOf(*reply)));
}

// The shown list decides the result: if the comment is not there, nothing changes and the answer
// is false.
bool BriefingActions::removeComment(ZQBriefingListResultModel& briefing, const QString& commentID)
{
    const qsizetype shown = firstMatch(briefing.replyDataSource(), [&commentID](const QVariant& element) {
        const auto body = recordCast<WFReplyBody>(element);
        return body && body->messageID() == commentID;
    });
    if (shown < 0)
        return false;
    briefing.replyDataSource()->removeAt(shown);
    // The stored list gets its own search because its positions need not match the shown list's. A
    // comment missing there does not change the result.
    const qsizetype stored = firstMatch(briefing.Comment(), [&commentID](const QVariant& element) {
        const auto comment = recordCast<ZQCommentModel>(element);
        return comment && comment->ID() == commentID;
    });
    if (stored >= 0)
        briefing.Comment()->removeAt(stored);
    return true;
}

// Without a logged-in user this gives an empty person, not null, so comment() can read the
// author's fields unchecked.
std::shared_ptr<ZQPersonModel> BriefingActions::loginPerson()
{
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    return user ? briefingPerson(user->ID(), user->Name(), user->Avatar()) : std::make_shared<ZQPersonModel>();
}

// True means the toggle was taken on, not that the service accepted it. An empty ID, or a briefing
// whose earlier toggle is still running, gives false and sends nothing. landed runs only on
// success.
bool BriefingActions::like(UIView* applauseView, const QString& briefingID, bool withdraw, std::function<void()> landed)
{
    if (briefingID.isEmpty() || runningBriefingLikes().contains(briefingID))
        return false;
    // Marked before the applause starts, so a second tap during the animation is refused too.
    runningBriefingLikes().insert(briefingID);
    // Everything is captured by value because the closure can run after like() has returned. The
    // view is left out, so sending does not depend on it.
    auto send = [briefingID, withdraw, landed = std::move(landed)] {
        auto param = std::make_shared<ZQBriefingApplauseRequestModel>();
        param->setID(briefingID);
        param->setCancel(withdraw ? QStringLiteral("1") : QStringLiteral("0"));
        HudToast::showMessage(kWriteLoading);
        ZQBriefingRequest::getTarnBriefingApplause(
            param,
            [briefingID, landed](const QVariant&) {
                // Released before landed runs, so landed may itself start another toggle of this
                // briefing.
                runningBriefingLikes().remove(briefingID);
                if (landed)
                    landed();
                HudToast::hideHUD();
            },
            [briefingID](const std::optional<Error>&) {
                // A failure must release the briefing as well, or its like could not be toggled
                // again while the program runs.
                runningBriefingLikes().remove(briefingID);
                ZQLog(QStringLiteral("点赞失败"));
                HudToast::hideHUD();
            });
    };
    // Taking a like back shows no applause, so the request leaves at once.
    if (withdraw) {
        send();
        return true;
    }
    // The like leaves when the applause ends, whether or not the screen is
    // still there by then.
    ZQCRMTool::showApplaudWithSuperView(applauseView, [send](const QString&) { send(); });
    return true;
}

// The size counts UTF-16 units, so many emoji use two or more. A text of exactly kMaxCommentLength
// units passes, and so does an empty one. The answer flag only picks the wording of the alert.
bool BriefingActions::acceptsCommentText(const QString& text, bool answer)
{
    if (text.size() <= kMaxCommentLength)
        return true;
    UIAlertView::showWithTitle(QStringLiteral("提示"),
                               answer ? QStringLiteral("回复文字不可超过200字！") : QStringLiteral("评论文字不可超过200字！"),
                               QStringLiteral("确定"), {}, nullptr);
    return false;
}

// Sends the comment and hands the finished reply to landed without changing a briefing;
// appendComment takes such a reply. The length is not checked here, so acceptsCommentText has to
// be asked first.
void BriefingActions::comment(const QString& briefingID, const QString& text,
                              const std::shared_ptr<WFReplyBody>& answered,
                              std::function<void(const std::shared_ptr<WFReplyBody>&)> landed,
                              std::function<void(const std::optional<Error>&)> failed)
{
    auto param = std::make_shared<ZQBriefingRequestParam>();
    param->setID(briefingID);
    param->setContent(text);
    // The addressee is the writer of the answered comment, hence replyID and not repliedUserID.
    if (answered)
        param->setToUser(answered->replyID());
    // Read before sending, so the reply carries the person who wrote it even if the login changes
    // before the service answers.
    const auto author = loginPerson();
    HudToast::showMessage(kWriteLoading);
    ZQBriefingRequest::getTarnBriefingSaveComment(
        param,
        [author, text, answered, landed = std::move(landed)](const QVariant& result) {
            const auto saved = recordCast<ZQBriefingResultModel>(result);
            // The service's result supplies only the ID and the time; the rest is what was sent. A
            // result of another type leaves those two empty, and landed still gets a reply.
            const auto reply =
                RecordActions::newReply(saved ? saved->ID() : QString(), saved ? saved->Time() : QString(), author->ID(),
                                        author->Name(), author->Avatar(), text, answered);
            if (landed)
                landed(reply);
            HudToast::hideHUD();
        },
        [failed = std::move(failed)](const std::optional<Error>& error) {
            HudToast::hideHUD();
            if (failed)
                failed(error);
        });
}

// The ID sent is the comment's, not the briefing's. The briefing's lists stay as they are;
// removeComment updates them.
void BriefingActions::deleteComment(const QString& commentID, std::function<void()> landed,
                                    std::function<void(const std::optional<Error>&)> failed)
{
    auto param = std::make_shared<ZQBriefingRequestParam>();
    param->setID(commentID);
    HudToast::showMessage(kWriteDeleting);
    ZQBriefingRequest::getTarnBriefingDeleteComment(
        param,
        [landed = std::move(landed)](const QVariant&) {
            if (landed)
                landed();
            HudToast::hideHUD();
        },
        [failed = std::move(failed)](const std::optional<Error>& error) {
            HudToast::hideHUD();
            if (failed)
                failed(error);
        });
}

void BriefingActions::confirmDeletion(const QString& briefingID, std::function<void()> landed,
                                      std::function<void(const std::optional<Error>&)> failed)
{
    UIAlertView::showWithTitle(
        QStringLiteral("提示"), QStringLiteral("确认删除该条简报吗？"), QStringLiteral("算了"), {QStringLiteral("删除")},
        [briefingID, landed = std::move(landed), failed = std::move(failed)](int index) {
            // Index 1 is the delete button. Any other choice ends here: no request leaves and
            // neither callback runs.
            if (index != 1)
                return;
            auto param = std::make_shared<ZQBriefingDeleteRequestModel>();
            param->setObjID(briefingID);
            HudToast::showMessage(kWriteDeleting);
            ZQBriefingRequest::getDeleteBriefingPayment(
                param,
                [landed](const QVariant&) {
                    HudToast::hideHUD();
                    if (landed)
                        landed();
                },
                [failed](const std::optional<Error>& error) {
                    HudToast::hideHUD();
                    if (failed)
                        failed(error);
                });
        });
}

// Shows the error's domain as the message, but only if the error has no description entry in its
// userInfo. No error, or one with a description, shows nothing here.
void BriefingActions::showRefusal(const std::optional<Error>& error, UIView* view)
{
    if (error && !error->userInfo.contains(QString::fromLatin1(Error::kDescriptionKey)))
        HudToast::showError(error->domain, view);
}

void BriefingActions::openProfile(UINavigationController* navigation, const QString& userID)
{
    ProfileRoutes::openProfileOfUser(navigation, userID);
}

// Fills a new editor from the row and returns it without showing it. The texts, readers and date
// are set before setUpBriefingView, and the figures go in after it, once the table is asked for.
CreateBriefingViewController* BriefingActions::newEditor(const ZQBriefingListResultModel& row, bool fromDetail)
{
    // A kind the feed does not know opens as a daily briefing.
    CreateBriefingViewController* editor =
        CreateBriefingViewController::initWithType(SizeUtil::setBriefingTypeStr(row.SumType()));
    editor->setBriefingPlanText(row.WorkPlan());
    editor->setBriefingSummaryText(row.Intro());
    const QList<std::shared_ptr<ZQPersonModel>> readers = recordsOf<ZQPersonModel>(row.ScopeUser());
    editor->setArrayOptionLimitPersons(readers);
    editor->setSelectedDateString(row.Date());
    editor->setIsEdit(true);
    editor->setIsFromBriefDetail(fromDetail);
    QStringList names;
    for (const auto& reader : readers)
        names.append(reader->Name());
    // The readers go in twice, as records and as one text of names: readers A and B give "A,B",
    // and no readers give an empty text.
    editor->setSelectedOptionLimitPersons(names.join(QLatin1Char(',')));
    editor->setUpBriefingView();
    // The figures are worked out now and kept in the closure, so the table can ask for them
    // without needing the row.
    const BriefingView::Rows figures = CreateBriefingViewController::figureRowsOf(row);
    if (BriefingView* table = editor->briefingView())
        table->updateBriefData([figures] { return figures; });
    editor->setBriefingID(row.ID());
    return editor;
}
