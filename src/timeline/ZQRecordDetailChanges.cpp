// The record detail screen's writes: likes, comments and deletions. Each
// goes to the service first; its notification and reload flag follow the
// service's answer even when the screen has closed by then, while the
// screen's own views are updated only while it lives.
#include "timeline/ZQRecordDetailController.h"

#include "crm/ZQCRMTool.h"
#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQFrontPageParamModel.h"
#include "server/RefreshFlagTool.h"
#include "server/TarnUserManager.h"
#include "timeline/WFActionSheet.h"
#include "timeline/WFMessageBody.h"
#include "timeline/WFPopView.h"
#include "timeline/WFReplyBody.h"
#include "timeline/YMButton.h"
#include "timeline/YMTextData.h"
#include "toolkit/HudToast.h"
#include "ui/UIAlertView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <array>

namespace {

const QString kLoading = QStringLiteral("加载中…");
const QString kDeleting = QStringLiteral("删除中");
constexpr double kBarHeight = 44;

// The notification posted for a change: object {record id: what changed}.
void postChange(const std::optional<QString>& name, const QString& recordId, const RecordPtr& changed)
{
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
    auto user = TarnUserManager::shareUserManager().getLoginUser();
    return user ? user : std::make_shared<ZQCRMUserModel>();
}

} // namespace

std::optional<QString> ZQRecordDetailController::notiTypeName(unsigned fromType, qint32 kind)
{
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

void ZQRecordDetailController::resetRefreshFlag() { raiseRefreshFlag(fromType); }

void ZQRecordDetailController::redrawAfterChange(bool comments)
{
    YMTextData& d = *messageData;
    const float width = float(view()->frame().width());
    if (comments) {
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
    mainTable_->reloadData();
    HudToast::hideHUD();
}

// --- The pop-out.

WFPopView* ZQRecordDetailController::operationView()
{
    if (!operationView_) {
        operationView_ = WFPopView::initailzerWFOperationView();
        QPointer<ZQRecordDetailController> self(this);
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

void ZQRecordDetailController::replyAction(YMButton* sender)
{
    if (!sender || !sender->appendIndexPath())
        return;
    const QRectF row = mainTable_->rectForRowAtIndexPath(*sender->appendIndexPath());
    const QRectF target(sender->frame().x() + 8, row.y() + sender->frame().y() - 4, sender->bounds().width(),
                        sender->bounds().height());
    WFPopView* pop = operationView();
    if (pop->shouldShowed())
        pop->dismiss();
    else
        pop->showAtView(mainTable_, target, messageData->hasFavour());
}

void ZQRecordDetailController::scrollViewDidScroll(UIScrollView*)
{
    if (operationView_ && operationView_->shouldShowed())
        operationView_->dismiss();
}

// --- Likes.

void ZQRecordDetailController::addLike()
{
    QPointer<ZQRecordDetailController> self(this);
    const auto data = messageData;
    const unsigned from = fromType;
    if (data->messageBody()->isFavour()) {
        sendLike(self, data, from, true);
        return;
    }
    // The like leaves when the applause ends, whether or not the screen is
    // still there by then.
    ZQCRMTool::showApplaudWithSuperView(view(), [self, data, from](const QString&) {
        sendLike(self, data, from, false);
    });
}

void ZQRecordDetailController::sendLike(const QPointer<ZQRecordDetailController>& self,
                                        const std::shared_ptr<YMTextData>& data, unsigned from, bool cancel)
{
    const auto body = data->messageBody();
    auto param = std::make_shared<ZQRecordOperParamer>();
    param->setID(body->posterID());
    param->setCancel(cancel ? QStringLiteral("1") : QStringLiteral("0"));
    HudToast::showMessage(kLoading);
    ZQCRMTool::saveLikeWithParam(
        param,
        [self, data, body, cancel, from](const QVariant&) {
            const auto user = loginUser();
            if (!cancel) {
                auto like = std::make_shared<WXClickModel>();
                like->setID(user->ID());
                like->setName(user->Name());
                like->setImagePath(user->Avatar());
                if (self) {
                    data->setHasFavour(true);
                    body->setIsFavour(true);
                    body->posterFavour()->append(recordVariant(like));
                    data->setMessageBody(body);
                }
                postChange(notiTypeName(from, Like), body->posterID(), like);
            } else {
                const qsizetype at = indexOfRecord(*body->posterFavour(), [&user](const QVariant& element) {
                    const auto like = recordCast<WXClickModel>(element);
                    return like && like->ID() == user->ID();
                });
                const RecordPtr mine = at >= 0 ? variantRecord(body->posterFavour()->at(at)) : nullptr;
                if (self) {
                    data->setHasFavour(false);
                    body->setIsFavour(false);
                    if (mine)
                        body->posterFavour()->removeAt(at);
                    data->setMessageBody(body);
                }
                if (mine)
                    postChange(notiTypeName(from, Unlike), body->posterID(), mine);
            }
            if (self)
                self->redrawAfterChange(false);
            else
                HudToast::hideHUD();
        },
        [](const std::optional<Error>&) {
            ZQLog(QStringLiteral("点赞失败"));
            HudToast::hideHUD();
        });
}

// --- Comments.

void ZQRecordDetailController::openReplyBar(const std::shared_ptr<WFReplyBody>& target, int replyIndex,
                                            const QString& text)
{
    const QRectF frame(0, view()->frame().height() - kBarHeight, UIScreen::mainScreen().bounds().width(),
                       kBarHeight);
    auto* bar = new YMReplyInputView(frame, view());
    bar->setDelegate(this);
    if (target) {
        bar->lblPlaceholder()->setText(QStringLiteral("回复%1:").arg(target->replyUser()));
        bar->setReplyTag(IndexPath(0, replyIndex + (hasLikes() ? 2 : 1)));
    }
    view()->addSubview(bar);
    if (!text.isEmpty())
        bar->setText(text);
    replyView_ = bar;
    replyTarget_ = target;
    replyIndex_ = target ? replyIndex : -1;
}

void ZQRecordDetailController::replyMessage()
{
    if (replyView_)
        destorySelf();
    openReplyBar(nullptr, -1);
}

void ZQRecordDetailController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row == 0 || (indexPath.row == 1 && hasLikes()))
        return;
    const int k = commentIndexForRow(indexPath.row);
    const auto comment = recordCast<WFReplyBody>(messageData->messageBody()->posterReplies()->value(k));
    if (!comment)
        return;
    if (comment->replyID() == loginUser()->ID()) {
        auto* sheet = new WFActionSheet(QStringLiteral("删除评论？"), this, QStringLiteral("取消"), QString(),
                                        {QStringLiteral("确定")});
        sheet->setActionIndex(IndexPath(0, indexPath.row));
        sheet->showInView(view());
        return;
    }
    if (replyView_)
        return;
    openReplyBar(comment, k);
}

void ZQRecordDetailController::YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>&)
{
    const auto data = messageData;
    const auto body = data->messageBody();
    // The target was taken when the bar opened: later changes to the list
    // cannot make the reply answer someone else.
    const std::shared_ptr<WFReplyBody> target = replyTarget_;
    const int targetIndex = int(replyIndex_);
    auto param = std::make_shared<ZQRecordOperParamer>();
    param->setID(body->posterID());
    param->setContent(text);
    if (target)
        param->setToComment(target->messageID());
    HudToast::showMessage(kLoading);
    QPointer<ZQRecordDetailController> self(this);
    const unsigned from = fromType;
    ZQCRMTool::saveCommentWithParam(
        param,
        [self, data, body, target, text, from](const QVariant& result) {
            raiseRefreshFlag(from);
            const auto saved = recordCast<ZQCommentModel>(result);
            const auto user = loginUser();
            auto reply = std::make_shared<WFReplyBody>();
            reply->setMessageID(saved ? saved->ID() : QString());
            reply->setReplyID(user->ID());
            reply->setReplyUser(user->Name());
            reply->setReplyUserImage(user->Avatar());
            reply->setReplyInfo(text);
            reply->setReplyDate(saved ? saved->Time() : QString());
            if (target) {
                reply->setRepliedUserID(target->replyID());
                reply->setRepliedUser(target->replyUser());
                reply->setRepliedUserImage(target->replyUserImage());
            }
            if (self) {
                body->posterReplies()->append(recordVariant(reply));
                data->setMessageBody(body);
            }
            postChange(notiTypeName(from, Comment), body->posterID(), reply);
            if (self)
                self->redrawAfterChange(true);
            else
                HudToast::hideHUD();
        },
        [self, target, targetIndex, text](const std::optional<Error>&) {
            ZQLog(QStringLiteral("评论失败"));
            HudToast::hideHUD();
            // Nothing typed is lost: the bar comes back with the text and its target.
            if (!self)
                return;
            if (self->replyView_)
                self->destorySelf();
            self->openReplyBar(target, targetIndex, text);
        });
}

void ZQRecordDetailController::destorySelf()
{
    if (replyView_)
        replyView_->removeFromSuperview();
    replyView_ = nullptr;
    replyTarget_.reset();
    replyIndex_ = -1;
}

void ZQRecordDetailController::actionSheet(UIActionSheet* sheet, int buttonIndex)
{
    auto* commentSheet = qobject_cast<WFActionSheet*>(sheet);
    if (buttonIndex == 0 && commentSheet) {
        const auto data = messageData;
        const auto body = data->messageBody();
        const int k = commentIndexForRow(commentSheet->actionIndex().row);
        const auto comment = recordCast<WFReplyBody>(body->posterReplies()->value(k));
        if (comment) {
            auto param = std::make_shared<ZQRecordOperParamer>();
            param->setID(comment->messageID());
            HudToast::showMessage(kDeleting);
            QPointer<ZQRecordDetailController> self(this);
            const unsigned from = fromType;
            ZQCRMTool::delCommentWithParam(
                param,
                [self, data, body, comment, from](const QVariant&) {
                    raiseRefreshFlag(from);
                    if (!self) {
                        HudToast::hideHUD();
                        return;
                    }
                    const qsizetype at = indexOfRecord(*body->posterReplies(), [&comment](const QVariant& element) {
                        return variantRecord(element) == comment;
                    });
                    if (at >= 0)
                        body->posterReplies()->removeAt(at);
                    data->setMessageBody(body);
                    self->redrawAfterChange(true);
                },
                [](const std::optional<Error>&) {
                    ZQLog(QStringLiteral("删除评论失败"));
                    HudToast::hideHUD();
                });
        }
    }
    replyIndex_ = -1;
}

// --- The record.

void ZQRecordDetailController::deleteRecord()
{
    const QString recordId = messageData->messageBody()->posterID();
    QPointer<ZQRecordDetailController> self(this);
    const unsigned from = fromType;
    UIAlertView::showWithTitle(
        QStringLiteral("提示"), QStringLiteral("确认删除该条记录吗？"), QStringLiteral("取消"), {QStringLiteral("删除")},
        [self, recordId, from](int index) {
            if (index != 1)
                return;
            auto param = std::make_shared<ZQRecordOperParamer>();
            param->setID(recordId);
            HudToast::showMessage(kDeleting);
            ZQCRMTool::delRecordWithParam(
                param,
                [self, from](const QVariant&) {
                    raiseRefreshFlag(from);
                    if (self && self->navigationController())
                        self->navigationController()->popViewController(true);
                    HudToast::hideHUD();
                },
                [](const std::optional<Error>&) {
                    ZQLog(QStringLiteral("删除记录失败"));
                    HudToast::hideHUD();
                });
        });
}
