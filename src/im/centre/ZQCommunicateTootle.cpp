// The message centre's "Tootle" segment: the multi-party call records.
#include "foundation/AppConfig.h"
#include "foundation/NotificationCenter.h"
#include "im/centre/UIAppContactRecordCell.h"
#include "im/centre/ZQCommunicateViewController.h"
#include "im/client/ATalkService.h"
#include "im/store/BaseModel.h"
#include "im/store/DBUtil.h"
#include "im/store/ErrorModel.h"
#include "routes/CallRoutes.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/sheets/UIViewTools.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <QPointer>
#include <limits>

namespace {

// 2147483647, the id handed over when there is no row to continue from: for the first page, and
// for a further page when the list is empty or its last row has no id.
constexpr qint64 kFirstMaxId = std::numeric_limits<qint32>::max();
// The error code that canTalk treats as "the call is already over" when hanging up fails.
constexpr qint64 kTalkEndedCode = 27012;

QString name(const char* value) { return QString::fromUtf8(value); }

std::shared_ptr<DBUtil> database() { return DBUtil::sharedDB(); }

} // namespace

void ZQCommunicateViewController::tootleInit()
{
    const QStringList numbers = AppConfig::shared().talkCallerNumbers();
    // Without configured numbers the address book is left alone.
    if (!numbers.isEmpty())
        ATalkService::saveLocalTalkNumbers(numbers);
    // The result is dropped: the call is made for its prompt, and setting up goes on whatever the
    // user answers.
    canTalk();
    // Observed also with a stale session: the list must still follow calls
    // that end later.
    Events::observe<Events::TalkUpdated>(this, [this](const Events::TalkUpdated&) { headerRefreshing(); });
}

// True means no earlier session is left and the caller may go on. Otherwise the question is put up
// and false comes back at once, before the user answers, so the caller drops its action and the
// user has to start it again afterwards.
bool ZQCommunicateViewController::canTalk()
{
    const QString session = ATalkService::checkTalkSession();
    if (session.isEmpty())
        return true;
    QPointer<ZQCommunicateViewController> self(this);
    UIAlertView::showWithTitle(
        QString(), QStringLiteral("上次会议可能未正常关闭，请选择"), QStringLiteral("取消"),
        {QStringLiteral("挂断上次会议"), QStringLiteral("进入上次会议")}, [self, session](int index) {
            // Indexes 1 and 2 follow the order of the two titles. Any other index, such as a
            // cancel, does nothing, so the session id stays stored.
            if (index == 2) {
                if (self)
                    CallRoutes::presentRunningCall(self.data(), session);
            } else if (index == 1) {
                // The stored id is cleared when the hang-up succeeds or when the service says the
                // call had already ended. After any other error it is kept. Neither callback needs
                // the screen, so the id is cleared even if the screen has gone by then.
                ATalkService::closeTalkBySession_id(
                    session, [](const QVariant&) { ATalkService::saveTalkSessionId(QString()); },
                    [](const std::shared_ptr<ErrorModel>& error) {
                        if (!error || BaseModel::integerValue(error->error_code()) != kTalkEndedCode)
                            return;
                        ATalkService::saveTalkSessionId(QString());
                        UIViewTools::showAlart(QStringLiteral("提示"), QStringLiteral("会议结束失败，原因为会议已经结束"));
                    });
            }
        });
    return false;
}

// Without a database the list becomes empty, not null, because the row code dereferences it
// untested.
void ZQCommunicateViewController::tootleLoadDBData()
{
    const auto db = database();
    tootleDataArray = std::make_shared<QVariantList>(db ? db->loadCacheDataArrayByKey(name(kTalkCacheKey)) : QVariantList());
    reloadTableData();
}

// The answer takes a detour through the cache: it is saved first and then read back by
// tootleLoadDBData, so the rows on show and the cached first page agree.
void ZQCommunicateViewController::tootleLoadData()
{
    if (viewType != 1)
        return;
    QPointer<ZQCommunicateViewController> self(this);
    ATalkService::getRecentTalkRecordMaxId(
        kFirstMaxId, 0,
        [self](const QVariant& value) {
            // Saved before the screen is tested, so an answer that arrives after the screen has
            // closed still reaches the cache.
            if (const auto db = database())
                db->saveCacheDataArray(value.toList(), name(kTalkCacheKey));
            if (!self)
                return;
            self->endLoading(true);
            self->tootleLoadDBData();
        },
        [self](const std::shared_ptr<ErrorModel>&) {
            if (!self)
                return;
            self->endLoading(false);
            // Back one screen only while this screen is on top; as a tab's
            // root it is never popped, so a screen opened meanwhile stays.
            UINavigationController* navigation = self->navigationController();
            if (navigation && navigation->topViewController() == self.data()
                && navigation->viewControllers().size() > 1)
                navigation->popViewController(false);
            // Posted whether or not a screen was popped just before.
            NotificationCenter::defaultCenter().post(name(kNoBindPhoneNotification));
        });
}

// Asks for records from the id of the last row on. The rows that arrive are added in memory and
// not to the cache, so the next tootleLoadDBData goes back to the first page alone.
void ZQCommunicateViewController::tootleLoadMoreData()
{
    if (viewType != 1)
        return;
    qint64 maxId = kFirstMaxId;
    if (!tootleDataArray->isEmpty()) {
        const QVariant id = tootleDataArray->last().toMap().value(QStringLiteral("id"));
        if (id.isValid())
            maxId = BaseModel::integerValue(id);
    }
    QPointer<ZQCommunicateViewController> self(this);
    ATalkService::getRecentTalkRecordMaxId(
        maxId, 0,
        [self](const QVariant& value) {
            if (!self)
                return;
            // A new list is built because the base class may hold the present one as its data
            // array. An empty answer gives equal rows, and reloadTableData then just ends the
            // refresh controls.
            auto rows = std::make_shared<QVariantList>(*self->tootleDataArray);
            rows->append(value.toList());
            self->tootleDataArray = rows;
            self->reloadTableData();
        },
        [self](const std::shared_ptr<ErrorModel>&) {
            if (!self)
                return;
            if (RefreshFooter* footer = self->tableView()->refreshFooter())
                footer->endRefreshing();
        });
}

void ZQCommunicateViewController::chooseMemberTootle()
{
    CallRoutes::pushCallChooser(navigationController());
}

// A row past the end gives an empty record, whose talk_id is no number, so it ends in the tip
// below like any other bad id.
void ZQCommunicateViewController::phoneAction(int row)
{
    if (!canTalk())
        return;
    const QVariantMap record = dataArray()->value(row).toMap();
    const QVariant raw = record.value(QStringLiteral("talk_id"));
    bool numeric = false;
    // "42" starts the call again; an empty text, "abc" and "0" all lead to the tip.
    const qint64 talkId = raw.toString().toLongLong(&numeric);
    if (numeric && talkId > 0)
        CallRoutes::presentCallAgain(this, talkId);
    else
        WaitViewUtil::showTip(QStringLiteral("非法的通话请求"));
}

UITableViewCell* ZQCommunicateViewController::tootleCell(UITableView* table, int row)
{
    const QString identifier = name(UIAppContactRecordCell::kReuseIdentifier);
    auto* cell = qobject_cast<UIAppContactRecordCell*>(table->dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = new UIAppContactRecordCell(UITableViewCell::CellStyle::Default, identifier);
    UIButton* button = cell->phoneButton();
    // The handler reads the row from the tag at the moment of the tap, so the tag has to be
    // renewed each time the cell is reused.
    button->setTag(row);
    // A reused cell still carries the handler from its last use; without this, one tap would run
    // phoneAction more than once.
    button->removeTarget(nullptr, UIControl::TouchUpInside);
    QPointer<ZQCommunicateViewController> self(this);
    QPointer<UIButton> sender(button);
    button->addTarget(this, [self, sender] {
        if (self && sender)
            self->phoneAction(sender->tag());
    }, UIControl::TouchUpInside);
    cell->setDataDic(tootleDataArray->value(row).toMap());
    return cell;
}

// The record opens on the stack of fromViewController when that has one, otherwise on this
// screen's own.
void ZQCommunicateViewController::openTalkRecord(int row)
{
    UINavigationController* stack = fromViewController ? fromViewController->navigationController() : nullptr;
    CallRoutes::pushCallRecord(stack ? stack : navigationController(),
                               CallRecordRef::fromMap(tootleDataArray->value(row).toMap()));
}

void ZQCommunicateViewController::deleteTalkRecord(int row)
{
    if (row < 0 || row >= tootleDataArray->size())
        return;
    // A copy of the record, not the row number, goes into the callback, since the list may have
    // changed by the time the service answers.
    const QVariantMap record = tootleDataArray->at(row).toMap();
    tableView()->setEditing(false, true);
    const qint64 talkId = BaseModel::integerValue(record.value(QStringLiteral("talk_id")));
    QPointer<ZQCommunicateViewController> self(this);
    ATalkService::deleteTalkRecordByTalkId(
        talkId,
        [self, record](const QVariant&) {
            // The record also leaves the cached first page, or it would come
            // back the next time the segment is shown.
            if (const auto db = database()) {
                QVariantList cached = db->loadCacheDataArrayByKey(name(kTalkCacheKey));
                cached.removeAll(QVariant(record));
                db->saveCacheDataArray(cached, name(kTalkCacheKey));
            }
            if (!self)
                return;
            auto rows = std::make_shared<QVariantList>(*self->tootleDataArray);
            rows->removeOne(QVariant(record));
            self->tootleDataArray = rows;
            if (self->viewType == 1)
                self->setDataArray(rows);
            // This reload bypasses reloadTableData, so the snapshot is dropped and the next call
            // there redraws in full.
            self->shownRows_.reset();
            self->tableView()->reloadData();
        },
        [self](const std::shared_ptr<ErrorModel>&) {
            if (!self)
                return;
            self->shownRows_.reset();
            self->tableView()->reloadData();
        });
}
