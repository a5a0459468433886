/*
 * Runs the list screen whose one table shows conversations in segment 0 and call records in
 * segment 1. viewType decides which of the two lists the loaders and row callbacks use, and
 * reloadTableData puts that list on show, keeping a snapshot in shownRows_ to skip reloads that
 * change nothing. For conversations, IMLoadData waits for the service and IMLoadDBData then reads
 * the stored rows and adds up the unread counts. Message events patch rows in updateMsg, which
 * also writes them to the database. Code that reloads the table directly has to reset shownRows_
 * as well.
 */
#include "im/centre/ZQCommunicateViewController.h"

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "im/centre/UIRecentlyTableViewCell.h"
#include "im/client/AImService.h"
#include "im/client/AccountDataManager.h"
#include "im/client/SDMMessageCenterInfo.h"
#include "im/store/DBUtil.h"
#include "im/store/IMAccountContext.h"
#include "im/store/IMMessageModel.h"
#include "im/store/IMMessageRecords.h"
#include "im/store/IMUnreadMessage.h"
#include "im/store/ProfileModel.h"
#include "im/store/UserModel.h"
#include "records/ZQCustomerModel.h"
#include "routes/ChatRoutes.h"
#include "routes/ChooserRoutes.h"
#include "routes/PickerRoutes.h"
#include "server/TarnUserManager.h"
#include "server/ZQUtilities.h"
#include "shell/ZQNothingView.h"
#include "shell/messenger/UIBarButtonItemNav.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/data/BoundedCount.h"
#include "toolkit/richtext/VKRichTextRunAt.h"
#include "toolkit/sheets/UIViewTools.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/NSAttributedString.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UISegmentedControl.h"
#include "ui/UITableView.h"
#include "ui/UIWindow.h"

#include <QPointer>

namespace {

constexpr int kChatPushDelayMs = 700;
// This and the next are values of a row's obj_type. openConversation takes any other value for a
// chat with a single user.
constexpr int kDiscussion = 2;
constexpr int kTeamGroup = 1;

QString text(const char* value) { return QString::fromUtf8(value); }

qint64 integer(const QVariant& value) { return BaseModel::integerValue(value); }

// A row's unread count as stored, read bounded: a row stored before counts
// were bounded may hold any number or a text.
qint64 unreadOf(const QVariantMap& row)
{
    return BoundedCount::read(row.value(QStringLiteral("newMsgCount")));
}

// Picks the text a row shows for its latest message. Types 1 to 5 give a fixed label whatever the
// content says; for the rest a notice line comes first, then the content, then the text the row
// already has. Content that is empty but not null counts as content, so it replaces the present
// text.
QString digestOfType(qint64 mtype, const std::optional<QString>& content, const QString& current)
{
    switch (mtype) {
    case 1: return QStringLiteral("[图片]");
    case 2: return QStringLiteral("[语音]");
    case 3: return QStringLiteral("[视频]");
    case 4: return QStringLiteral("[文件]");
    case 5: return QStringLiteral("[分享位置]");
    default: break;
    }
    const bool hasContent = content && !content->isNull();
    // A withdrawal or a system line reads as the chat's notice row; content
    // that is no payload (a line made already) stays as it came.
    const QString notice = IMMessageModel::noticeText(mtype, hasContent ? *content : QString());
    if (!notice.isNull())
        return notice;
    return hasContent ? *content : current;
}

} // namespace

// Both lists start empty rather than null, because the code dereferences them without a test.
ZQCommunicateViewController::ZQCommunicateViewController(QObject* parent)
    : ZQListViewController(parent), imDataArray(std::make_shared<QVariantList>()),
      tootleDataArray(std::make_shared<QVariantList>())
{
}

ZQCommunicateViewController::~ZQCommunicateViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The bar belongs to the navigation controller and serves its other screens too, so it is made
    // opaque again when this one goes.
    if (navigationController())
        navigationController()->navigationBar()->setTranslucent(false);
}

void ZQCommunicateViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("沟通"));
    // The empty list's picture comes and goes as the table's background; the
    // screen keeps it in between, or it would be gone once rows had shown.
    iNothingView()->setKeptByOwner(true);
    viewType = 0;
    view()->setBackgroundColor(Qt::transparent);

    // Back-button titles stay hidden on every bar: the bar items of this
    // application show the arrow alone.
    segmentedControl_ = new UISegmentedControl(QRectF(0, 20, 150, 28), {QStringLiteral("私信"), QStringLiteral("Tootle")});
    segmentedControl_->setTintColor(QColor(QStringLiteral("#1cbf9b")));
    segmentedControl_->setSelectedSegmentIndex(0);
    QPointer<ZQCommunicateViewController> self(this);
    segmentedControl_->addTarget(this, [self] {
        if (self)
            self->segmentAction(self->segmentedControl_);
    }, UIControl::ValueChanged);
    navigationItem()->setTitleView(segmentedControl_);
    setRightItem(QStringLiteral("icon_message_create"), [self] {
        if (self)
            self->chooseMember();
    });
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemNav::initWithTitle(QStringLiteral("联系人"), this, [self] {
        if (self)
            self->openContacts();
    }));
    hideExtraCellLineForTableView(tableView());
    imInit();
    tootleInit();
    setNeedFooterRefresh(true);
    setNeedHeaderRefresh(true);
    // The list read from the database when the screen appears ends the
    // header's pending refresh; the first network reload must still run.
    Dispatch::async(this, [self] {
        // With a load already under way, headerRefreshing would reach IMLoadData and queue a
        // second round, so the deferred start is left out.
        if (self && !self->isLoading)
            self->headerRefreshing();
    });
}

void ZQCommunicateViewController::setRightItem(const QString& imageName, std::function<void()> action)
{
    UIBarButtonItem* item = UIBarButtonItemNav::initWithImageName(imageName, this, std::move(action));
    item->setTintColor(QColor(Qt::black));
    navigationItem()->setRightBarButtonItem(item);
}

void ZQCommunicateViewController::imInit()
{
    // Tied to the screen, so a released centre leaves no observer behind.
    Events::observe<Events::MessagesUpdated>(this, [this](const Events::MessagesUpdated& u) { updateMsg(u); });
    Events::observe<Events::SpaceSwitched>(this, [this](const Events::SpaceSwitched&) { switchSpace(); });
    // Dropping any earlier observer first means that running imInit again would leave one observer
    // of this event, not two.
    Events::stopObserving<Events::BackToMessages>(this);
    Events::observe<Events::BackToMessages>(this, [this](const Events::BackToMessages&) { reloadMessage(); });
    // cellForRowAtIndexPath casts the dequeued cell without testing it, so the class has to be
    // registered before the table asks for its first conversation row. Call records need no such
    // step, as tootleCell makes a cell when none can be reused.
    tableView()->registerClass(text(UIRecentlyTableViewCell::kReuseIdentifier), [](const QString& id) {
        return new UIRecentlyTableViewCell(UITableViewCell::CellStyle::Default, id);
    });
}

// The stored rows are read at each appearance, which picks up changes made while the screen was
// out of sight and updateMsg left the table alone.
void ZQCommunicateViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    placeTableBelowBar();
    loadDBData();
}

void ZQCommunicateViewController::placeTableBelowBar()
{
    // Under a translucent bar the screen's view reaches the window's top;
    // the list then starts below the bar, as it does under an opaque one.
    UINavigationController* navigation = navigationController();
    if (!navigation || !tableView())
        return;
    const bool under = !navigation->isNavigationBarHidden() && navigation->navigationBar()->isTranslucent();
    QRectF frame = tableView()->frame();
    // The top is set outright, not added to, so repeated appearances do not push the table further
    // down. The size stays as it was.
    frame.moveTop(under ? heightForStatusBar() + Style::kNavigationBarHeight : 0);
    tableView()->setFrame(frame);
}

// Tells whether the user can be looking at the list. isViewLoaded is tested first so that view()
// is not asked for a view that does not exist yet. The walk up the parents then requires a
// UIWindow, since a widget may be visible in some other top-level window.
bool ZQCommunicateViewController::inWindow()
{
    if (!isViewLoaded() || !view()->isVisible())
        return false;
    for (QWidget* widget = view(); widget; widget = widget->parentWidget())
        if (qobject_cast<UIWindow*>(widget))
            return true;
    return false;
}

void ZQCommunicateViewController::loadDBData()
{
    if (viewType == 1)
        tootleLoadDBData();
    else
        IMLoadDBData();
}

void ZQCommunicateViewController::loadData()
{
    if (viewType == 1)
        tootleLoadData();
    else
        IMLoadData();
}

void ZQCommunicateViewController::loadMoreData()
{
    if (viewType == 1)
        tootleLoadMoreData();
}

void ZQCommunicateViewController::headerRefreshing()
{
    ZQListViewController::headerRefreshing();
    loadData();
}

// Only call records are fetched in pages. The conversation list is read whole from the database,
// so a pull there just ends the footer.
void ZQCommunicateViewController::footerRefreshing()
{
    if (viewType != 0) {
        loadMoreData();
        return;
    }
    if (RefreshFooter* footer = tableView()->refreshFooter())
        footer->endRefreshing();
}

void ZQCommunicateViewController::setNeedFooterRefresh(bool need)
{
    if (need) {
        ZQListViewController::setNeedFooterRefresh(true);
    } else if (tableView()) {
        tableView()->setRefreshFooter(nullptr);
    }
}

// Ends the header alone, whatever the outcome. The footer is ended by reloadTableData or by the
// failure branch of tootleLoadMoreData.
void ZQCommunicateViewController::endLoading(bool)
{
    if (RefreshHeader* header = tableView()->refreshHeader())
        header->endRefreshing();
}

void ZQCommunicateViewController::reloadTableData()
{
    // The base class gets the list itself, not a copy, so a row patched in place in imDataArray
    // shows through dataArray() as well.
    setDataArray(viewType != 0 ? tootleDataArray : imDataArray);
    tableView()->setBackgroundView(dataArray()->isEmpty() ? static_cast<UIView*>(iNothingView()) : nullptr);
    // A re-read that finds the rows on show unchanged leaves the table alone:
    // a reload would end a press on a row, and the tap would open nothing.
    if (shownRows_ && shownType_ == viewType && *shownRows_ == *dataArray()) {
        // Leaving early skips setTableViewWithResultArray, so the refresh controls have to be
        // ended by hand or they would keep spinning.
        if (RefreshHeader* header = tableView()->refreshHeader())
            header->endRefreshing();
        if (RefreshFooter* footer = tableView()->refreshFooter())
            footer->endRefreshing();
        return;
    }
    setTableViewWithResultArray(*dataArray());
    // A copy by value, which later edits of the live list do not touch. When updateMsg raises a
    // row from 2 to 3 unread, the two differ and the table reloads. The segment is kept beside it
    // because two empty lists compare equal although they belong to different segments.
    shownRows_ = *dataArray();
    shownType_ = viewType;
}

// Switches the table to the chosen segment: first the button and footer, then viewType, then the
// stored rows, and last a request to the service. The stored rows fill the table at once, so it
// need not wait for the answer.
void ZQCommunicateViewController::segmentAction(UISegmentedControl* control)
{
    WaitViewUtil::startLoading();
    const int index = control->selectedSegmentIndex();
    QPointer<ZQCommunicateViewController> self(this);
    RefreshFooter* footer = tableView()->refreshFooter();
    if (index == 1) {
        setRightItem(QStringLiteral("nav_icon_tootle"), [self] {
            if (self)
                self->chooseMemberTootle();
        });
        if (footer)
            footer->resetNoMoreData();
    } else {
        setRightItem(QStringLiteral("icon_message_create"), [self] {
            if (self)
                self->chooseMember();
        });
        // Conversations have no further pages, so the footer is told so here; the other branch
        // lifts that mark for the call records.
        if (footer)
            footer->noticeNoMoreData();
    }
    // This has to come before the reload and both loads, because the row callbacks and the loaders
    // choose their list by it.
    viewType = index;
    setDataArray(std::make_shared<QVariantList>());
    shownRows_.reset();
    tableView()->reloadData();
    loadDBData();
    loadData();
    WaitViewUtil::endLoading();
}

void ZQCommunicateViewController::IMLoadDBData()
{
    const std::shared_ptr<DBUtil> db = DBUtil::sharedDB();
    const QVariantList rows = db ? db->loadRecentMessageList() : QVariantList();
    if (rows.isEmpty()) {
        imDataArray = std::make_shared<QVariantList>();
    } else {
        const auto counters = AccountDataManager::sharedManager().messageCenterInfo();
        counters->setNoticeUnreadCount(0);
        qint64 total = 0;
        for (const QVariant& row : rows) {
            const QVariantMap map = row.toMap();
            // Muted rows are left out of the total. Rows with 3, 4 and 2 unread, the second of
            // them muted, give 5.
            if (integer(map.value(QStringLiteral("isNoRemindWin"))) == 0)
                total = BoundedCount::sum(total, unreadOf(map));
        }
        counters->setAllImNewMessageCount(total);
        counters->setImUnreadCount(BoundedCount::less(total, counters->noticeUnreadCount()));
        sendNotification(total);
        imDataArray = std::make_shared<QVariantList>(rows);
    }
    reloadTableData();
}

// Runs one load at a time. Calls that come in during a load only set needReLoading, so three
// events in that time cost one further load, not three. The further load starts after a failed
// load as well as after a good one.
void ZQCommunicateViewController::IMLoadData()
{
    if (viewType != 0)
        return;
    if (isLoading) {
        needReLoading = true;
        return;
    }
    needReLoading = false;
    isLoading = true;
    QPointer<ZQCommunicateViewController> self(this);
    // One ending for both outcomes. After a failure the rows on show stay as they are.
    const auto finish = [self](bool ok) {
        if (!self)
            return;
        self->endLoading(ok);
        if (ok)
            self->IMLoadDBData();
        // Cleared only after IMLoadDBData has run: that call posts the new count, and an observer
        // asking for a load in response is queued instead of starting one inside this one.
        self->isLoading = false;
        if (self->needReLoading) {
            self->needReLoading = false;
            self->IMLoadData();
        }
    };
    AImService::imInit([finish](const QVariant&) { finish(true); },
                       [finish](const std::shared_ptr<ErrorModel>&) { finish(false); });
}

void ZQCommunicateViewController::reloadMessage() { IMLoadData(); }

void ZQCommunicateViewController::switchSpace()
{
    setDataArray(std::make_shared<QVariantList>());
    shownRows_.reset();
    tableView()->reloadData();
    // Out of sight nothing is read here; viewWillAppear reads the database when the screen comes
    // back.
    if (inWindow()) {
        loadDBData();
        loadData();
    }
}

// The helper works on the mutable string it is given. Only the plain text is taken out again, so
// the colour has no effect on the result.
QString ZQCommunicateViewController::mentionsRewritten(const QString& value)
{
    NSMutableAttributedString string(value);
    VKRichTextRunAt::runsForAttributedString(string, QColor(Qt::black));
    return string.string();
}

// Applies one event to the conversation list. A changed row goes into imDataArray and into the
// database before IMLoadDBData runs, so the re-read finds the change instead of undoing it, and
// the total is added up from the new counts. Out of sight the data still changes, but the table is
// not drawn.
void ZQCommunicateViewController::updateMsg(const Events::MessagesUpdated& updated)
{
    const auto counters = AccountDataManager::sharedManager().messageCenterInfo();
    sendNotification(counters->allImNewMessageCount());
    // An empty list has no row to patch, so it is read afresh instead. The notice branch relies on
    // this test when it takes the first row.
    if (updated.asksForReload() || imDataArray->isEmpty()) {
        if (inWindow())
            IMLoadDBData();
        return;
    }
    using Kind = Events::MessagesUpdated::Kind;
    const std::optional<Kind> type = updated.type;
    const qint64 count = updated.count.value_or(0);
    const std::shared_ptr<DBUtil> db = DBUtil::sharedDB();
    if (type == Kind::Reload) {
        if (inWindow()) {
            IMLoadDBData();
        } else if (db) {
            // The rows as stored now, even out of sight: a later notice of a
            // conversation whose row was deleted meanwhile (a discussion group
            // just left, whose chat reports itself read as it closes) must
            // find no row to write back. Counted when the screen shows again.
            imDataArray = std::make_shared<QVariantList>(db->loadRecentMessageList());
            if (viewType == 0)
                reloadTableData();
        }
    } else if (type == Kind::Notice) {
        // A notice is put on the first row without any search by id.
        QVariantMap row = imDataArray->first().toMap();
        // A count of 1 or more is added and anything lower replaces the stored number: a row at 4
        // goes to 6 with a count of 2, and to 0 with a count of 0.
        row[QStringLiteral("newMsgCount")] =
            count >= 1 ? BoundedCount::sum(unreadOf(row), count) : BoundedCount::bounded(count);
        const QString name = updated.name.value_or(QString());
        const QString content = updated.content.value_or(QString());
        // Both texts are filled in by one call, so a "%2" inside the name is not taken for a
        // placeholder.
        row[QStringLiteral("msg")] = mentionsRewritten(QStringLiteral("%1:%2").arg(name, content));
        row[QStringLiteral("sendtime")] = updated.sendTime.value_or(QStringLiteral("0"));
        (*imDataArray)[0] = row;
        if (db)
            db->updateRecentMessage(row);
        if (inWindow()) {
            if (viewType == 0)
                reloadTableData();
            // Needed in the call-record segment too, since it brings the shared unread counters up
            // to date.
            IMLoadDBData();
        }
    } else if (type == Kind::State) {
        const qint64 fid = integer(updated.conversationId.value_or(QString()));
        const qint64 ftype = updated.conversationKind.value_or(0);
        // The loop runs over references, so assigning to the entry changes the list itself;
        // assigning to the local map alone would change nothing.
        for (QVariant& entry : *imDataArray) {
            QVariantMap row = entry.toMap();
            if (integer(row.value(QStringLiteral("id"))) != fid || integer(row.value(QStringLiteral("obj_type"))) != ftype)
                continue;
            // An event that says nothing about muting leaves the stored flag alone.
            if (updated.muted)
                row[QStringLiteral("isNoRemindWin")] = *updated.muted ? QStringLiteral("1") : QStringLiteral("0");
            entry = row;
            if (db)
                db->updateRecentMessage(row);
            break;
        }
    } else if (type == Kind::Message) {
        msgNums = BoundedCount::changed(msgNums, count);
        const QString dialogId = updated.dialogId.value_or(QString());
        bool matched = false;
        for (QVariant& entry : *imDataArray) {
            QVariantMap row = entry.toMap();
            // The dialog id is not read from the row directly but worked out by the model; a row
            // that gives no model is passed over.
            const auto model = BaseModel::withContent<IMUnreadMessage>(row);
            if (!model || model->getDialogId() != dialogId)
                continue;
            matched = true;
            // Adds a positive count and clears the row for any other: 3 unread and a count of 2
            // make 5, while a count of 0 makes 0.
            row[QStringLiteral("newMsgCount")] =
                count >= 1 ? BoundedCount::sum(unreadOf(row), count) : 0;
            const QString digest = digestOfType(integer(updated.messageType.value_or(QString())), updated.content,
                                                BaseModel::textValue(row.value(QStringLiteral("msg"))));
            row[QStringLiteral("msg")] = mentionsRewritten(digest);
            // Without a time in the event the row keeps the one it has.
            if (updated.sendTime)
                row[QStringLiteral("sendtime")] = *updated.sendTime;
            entry = row;
            if (db)
                db->updateRecentMessage(row);
            break;
        }
        if (inWindow()) {
            if (viewType == 0)
                reloadTableData();
            // A matched row is already stored, so the database is enough. Without a match the
            // conversation is not in the list yet, and the service has to be asked for it.
            if (matched)
                IMLoadDBData();
            else
                IMLoadData();
        }
    } else {
        sendNotification(count);
    }
}

void ZQCommunicateViewController::sendNotification(qint64 count)
{
    Events::post(Events::MessageCountChanged{count});
}

int ZQCommunicateViewController::numberOfRowsInSection(UITableView*, int)
{
    // Counted from the segment's own list, the one the cells are filled from, rather than from the
    // base class's data array, which segmentAction empties for a moment.
    return static_cast<int>((viewType != 0 ? tootleDataArray : imDataArray)->size());
}

double ZQCommunicateViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return UIRecentlyTableViewCell::kRowHeight;
}

UITableViewCell* ZQCommunicateViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (viewType != 0)
        return tootleCell(table, indexPath.row);
    auto* cell = static_cast<UIRecentlyTableViewCell*>(
        table->dequeueReusableCellWithIdentifier(text(UIRecentlyTableViewCell::kReuseIdentifier), indexPath));
    cell->setModel(BaseModel::withContent<IMUnreadMessage>(imDataArray->value(indexPath.row)));
    cell->setNeedsLayout();
    return cell;
}

bool ZQCommunicateViewController::canEditRowAtIndexPath(UITableView*, const IndexPath&) { return true; }

QString ZQCommunicateViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return QStringLiteral("删除");
}

void ZQCommunicateViewController::commitEditingStyle(UITableView*, UITableViewCell::EditingStyle style,
                                                     const IndexPath& indexPath)
{
    if (style != UITableViewCell::EditingStyle::Delete)
        return;
    if (viewType != 0)
        deleteTalkRecord(indexPath.row);
    else
        deleteConversation(indexPath.row);
}

void ZQCommunicateViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (viewType != 0) {
        table->deselectRowAtIndexPath(indexPath, true);
        openTalkRecord(indexPath.row);
        return;
    }
    table->deselectRowAtIndexPath(indexPath, false);
    openConversation(indexPath.row);
}

// Takes charge of the chat: it is either pushed or, when there is no navigation controller,
// deleted. The caller must pass a real object and must not use it afterwards.
void ZQCommunicateViewController::pushChat(UIViewController* chat, bool animated)
{
    chat->setHidesBottomBarWhenPushed(true);
    if (UINavigationController* navigation = navigationController())
        navigation->pushViewController(chat, animated);
    else
        delete chat;
}

// Opens the chat of a row and then marks the row read, in the list and in the database. What the
// chat is told about unread messages is read before the row is cleared.
void ZQCommunicateViewController::openConversation(int row)
{
    if (row < 0 || row >= imDataArray->size())
        return;
    QVariantMap stored = imDataArray->at(row).toMap();
    const auto m = BaseModel::withContent<IMUnreadMessage>(stored);
    const qint64 unread = BoundedCount::read(m->aNewMsgCount());
    const QString id = BaseModel::textValue(m->mid());
    const QString name = BaseModel::textValue(m->name());
    const qint64 type = integer(m->obj_type());
    // The test against one's own id applies to single users alone, because a group's number could
    // happen to equal it.
    if (type != kDiscussion && type != kTeamGroup) {
        const auto profile = IMAccountContext::current() ? IMAccountContext::current()->profileModel() : nullptr;
        if (profile && integer(profile->muid()) == id.toLongLong()) {
            UIViewTools::showAlart(QStringLiteral("操作提示"), QStringLiteral("不能和自己聊！"));
            return;
        }
    }
    const ChatRoutes::ChatNews news{m->aNewMsgCount().isValid() && unread > 0, BaseModel::textValue(m->sendtime())};
    UIViewController* chat = ChatRoutes::makeChat(type == kDiscussion   ? ChatRoutes::ChatKind::Discussion
                                                  : type == kTeamGroup ? ChatRoutes::ChatKind::Group
                                                                       : ChatRoutes::ChatKind::User,
                                                  name, id, news);
    pushChat(chat, true);
    if (unreadOf(stored) > 0) {
        // The map is a copy, so the zero counts only once it is put back into the list and written
        // to the database. Without the database write the next re-read would bring the old number
        // back.
        stored[QStringLiteral("newMsgCount")] = 0;
        (*imDataArray)[row] = stored;
        if (const std::shared_ptr<DBUtil> db = DBUtil::sharedDB())
            db->updateRecentMessage(stored);
        sendNotification(msgNums);
    }
    // Takes this row's unread messages off the running count, so 7 with 3 in the row leaves 4.
    msgNums = BoundedCount::less(msgNums, unread);
    // The reload below does not go through reloadTableData, so the old snapshot would no longer
    // describe the table.
    shownRows_.reset();
    tableView()->reloadData();
    sendNotification(msgNums);
}

// Asks first, then has the service delete the conversation, and removes the row here only once
// that has worked. The row's map is copied before the question, because events may reorder or
// replace the list while the alert is open; from then on the id and type identify the row, not its
// number.
void ZQCommunicateViewController::deleteConversation(int row)
{
    if (row < 0 || row >= imDataArray->size())
        return;
    const QVariantMap stored = imDataArray->at(row).toMap();
    QPointer<ZQCommunicateViewController> self(this);
    UIAlertView::showWithTitle(
        QStringLiteral("提示"), QStringLiteral("确认删除？"), QStringLiteral("取消"), {QStringLiteral("删除")},
        [self, stored](int index) {
            if (!self)
                return;
            // Done before the answer is looked at, so the row's delete button closes on a cancel
            // too.
            self->tableView()->setEditing(false, true);
            if (index != 1)
                return;
            WaitViewUtil::sharedWaitView();
            WaitViewUtil::startLoading();
            const qint64 id = integer(stored.value(QStringLiteral("id")));
            const qint64 type = integer(stored.value(QStringLiteral("obj_type")));
            AImService::delRecently(
                id, type,
                [self, id, type](const QVariant&) {
                    // Comes before the screen is tested, or the wait view would stay up when the
                    // screen has closed in the meantime.
                    WaitViewUtil::endLoading();
                    if (!self)
                        return;
                    // The filtered copy replaces imDataArray after the database has dropped the
                    // row, and reloadTableData then hands it to the base class.
                    auto copy = std::make_shared<QVariantList>(*self->imDataArray);
                    copy->removeIf([id, type](const QVariant& entry) {
                        const QVariantMap map = entry.toMap();
                        return integer(map.value(QStringLiteral("id"))) == id
                               && integer(map.value(QStringLiteral("obj_type"))) == type;
                    });
                    // Only this conversation's row goes: a colleague and a group
                    // may share the number.
                    if (const std::shared_ptr<DBUtil> db = DBUtil::sharedDB())
                        db->deleteData(DBUtil::getTableName(text(kRecentTable)),
                                       {QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("obj_type"), type}}},
                                       QStringList{QStringLiteral("id"), QStringLiteral("obj_type")});
                    self->imDataArray = copy;
                    self->reloadTableData();
                },
                [](const std::shared_ptr<ErrorModel>&) { WaitViewUtil::endLoading(); });
        });
}

void ZQCommunicateViewController::openContacts()
{
    // Tested before the contacts screen is made, so there is nothing to delete when it cannot be
    // pushed.
    if (!navigationController())
        return;
    UIViewController* contacts = ChooserRoutes::makeContactsSearch(ContactsListOrigin::MessageCentre);
    contacts->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(contacts, true);
}

void ZQCommunicateViewController::chooseMember()
{
    const auto login = TarnUserManager::shareUserManager().getLoginUser();
    // The signed-in user goes to the picker as an entry that is locked and already ticked. Without
    // a login the entry is still passed, with its id, avatar and mobile unset.
    auto me = std::make_shared<ZQContactModel>();
    if (login) {
        me->setID(login->ID());
        me->setAvatar(login->Avatar());
        me->setMobile(login->Mobile());
    }
    me->setIsSelected(true);
    PickerRoutes::ColleagueOptions options;
    options.locked = {me};
    options.hidesBottomBar = true;
    QPointer<ZQCommunicateViewController> self(this);
    UIViewController* picker = PickerRoutes::makeColleaguePicker(options, [self](const QList<RecordPtr>& users) {
        if (self)
            self->chatWithChosen(users);
    });
    if (UINavigationController* navigation = navigationController())
        navigation->pushViewController(picker, true);
    else
        delete picker;
}

// One chosen person leads straight to a single chat. Two or more first have the service create a
// group, and the chat opens from its answer.
void ZQCommunicateViewController::chatWithChosen(const QList<RecordPtr>& users)
{
    if (users.isEmpty()) {
        WaitViewUtil::showTip(QStringLiteral("至少要选择一个人进行聊天。"));
        return;
    }
    QPointer<ZQCommunicateViewController> self(this);
    // Shared by both ways of opening a chat. It is copied into the service callback, so it holds
    // the screen by a guarded pointer and not by a bare one.
    const auto openLater = [self](ChatRoutes::ChatKind kind, const QString& name, const QString& id) {
        Dispatch::after(kChatPushDelayMs, self.data(), [self, kind, name, id] {
            // Tested again because the screen may close during the 700 milliseconds of waiting.
            if (!self)
                return;
            self->pushChat(ChatRoutes::makeChat(kind, name, id), false);
        });
    };
    if (users.size() == 1) {
        const QString id = users.first()->property("ID").toString();
        const QString name = users.first()->property("Name").toString();
        const auto account = IMAccountContext::current() ? IMAccountContext::current()->userModel() : nullptr;
        // Ids are compared as text here, so they must match character for character.
        if (account && BaseModel::textValue(account->user_id()) == id) {
            WaitViewUtil::showTip(QStringLiteral("不能和自己聊哦！"));
            return;
        }
        openLater(ChatRoutes::ChatKind::User, name, id);
        return;
    }
    QString memberIds;
    for (const RecordPtr& user : users)
        memberIds += user->property("ID").toString() + QLatin1Char(',');
    // Removes the comma after the last id: 12, 30 and 41 are joined as "12,30,41," and go out as
    // "12,30,41". The list has at least two people at this point, so there is always a comma to
    // remove.
    memberIds.chop(1);
    // A new group goes out with an empty (not an absent) name: the command
    // layer sends no absent text, and the service names the group itself.
    AImService::setDiscussionGroup(
        0, memberIds, QStringLiteral(""),
        [openLater](const QVariant& data) {
            const auto group = BaseModel::withContent<IMDIscussionModel>(data);
            // An answer that gives no group model opens nothing, and the user stays on the screen
            // they are on.
            if (!group)
                return;
            const QString name = BaseModel::textValue(group->name());
            const QString id = BaseModel::textValue(group->discuzid());
            openLater(ChatRoutes::ChatKind::Discussion, name, id);
        },
        [](const std::shared_ptr<ErrorModel>&) {});
}
