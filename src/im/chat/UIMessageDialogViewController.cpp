/*
 * Runs one conversation screen: it builds the table and input bar, loads the messages and reacts
 * to notices of new ones. One of the init dialog methods must come before the view loads, since
 * viewDidLoad reads the dialog id and type to refuse a chat or choose its cells. initDialog then
 * obtains vc_, which the sends pass along, and fills messages_, whose last entry is shown in row
 * 0. A notice loads at once when the screen is visible, waits in haveNewMsg_ for the next
 * appearance when it is not, and is held in noticeDuringSend_ while a text is being sent.
 */
#include "im/chat/UIMessageDialogViewController.h"

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "im/chat/MessageSettingViewController.h"
#include "im/chat/UIMessageTableViewCells.h"
#include "im/client/AImSendQueue.h"
#include "im/client/AImService.h"
#include "im/client/MessengerEvents.h"
#include "im/store/DBUtil.h"
#include "im/store/DialogIds.h"
#include "im/store/ErrorModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/IMMessageModel.h"
#include "im/store/ProfileModel.h"
#include "kits/chatentry/ScannedText.h"
#include "routes/ComposerRoutes.h"
#include "routes/Events.h"
#include "routes/WebPageRoutes.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/look/UIColorExtension.h"
#include "toolkit/richtext/VKRichTextRunAt.h"
#include "toolkit/richtext/VKRichTextRunShortURL.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILayoutReportingView.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIWindow.h"

#include <QUrl>

namespace {

// Constructed during static initialisation, which gives the registry the factory for this screen
// under kResourceName. It has to stay although nothing below refers to it.
const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(UIMessageDialogViewController::kResourceName),
                                                         [] { return new UIMessageDialogViewController; });

// Must remain the same text as the identifier registered for EmptyTableViewCell in viewDidLoad,
// where it is spelled out again.
const QString kEmpty = QStringLiteral("CELLLEmpty");

QString text(const QVariant& value) { return BaseModel::textValue(value); }
// Empty text and text that is not a whole number give 0. That is why the id comparisons below test
// the own id for emptiness first.
qint64 integer(const QString& value) { return value.toLongLong(); }

// Ties a reuse identifier to a cell class; the factory runs when the table needs a new cell for
// it.
template <class Cell>
void registerCell(UITableView* table, const char* identifier)
{
    table->registerClass(QString::fromLatin1(identifier), [](const QString& id) {
        auto* cell = new Cell(UITableViewCell::CellStyle::Default, id);
        // Decided at compile time: a cell class without a prepare method still compiles and simply
        // skips the call.
        if constexpr (requires { cell->prepare(); })
            cell->prepare();
        return static_cast<UITableViewCell*>(cell);
    });
}

} // namespace

// Listening starts with construction, before a view exists. A notice for this dialog that comes
// that early sets haveNewMsg_ and is loaded when the screen appears.
UIMessageDialogViewController::UIMessageDialogViewController(QObject* parent) : UIBaseViewController(parent)
{
    Events::observeOnMainThread<Events::DialogMessageArrived>(
        this, [this](const Events::DialogMessageArrived& arrived) { newMsg(arrived); });
}

UIMessageDialogViewController::~UIMessageDialogViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
    // The bar holds a pointer to this screen as its delegate, which must not be used once the
    // screen is gone.
    if (messageToolbar_)
        messageToolbar_->delegate = nullptr;
    // The closing update names the dialog, so a screen that was given no id posts none.
    if (!dialogId_.isEmpty())
        postUpdate({.type = Events::MessagesUpdated::Kind::Message, .count = -1, .dialogId = dialogId_, .cleared = true});
}

// The dialog id gets a prefix while fid_ keeps the bare id: group "42" is stored as the prefix
// followed by 42, with fid_ "42".
void UIMessageDialogViewController::initDiscussionDialog(const QString& title, const QString& groupId)
{
    setDialog(title, QString::fromLatin1(DialogIds::kDiscussionPrefix) + groupId, groupId,
              QString::fromLatin1(kDiscussionType));
}

void UIMessageDialogViewController::initGroupDialog(const QString& title, const QString& groupId)
{
    setDialog(title, QString::fromLatin1(kGroupPrefix) + groupId, groupId, QString::fromLatin1(kGroupType));
}

// A user's dialog id has no prefix and equals fid_, which isRefused compares with the own id.
void UIMessageDialogViewController::initUserDialog(const QString& title, const QString& userId)
{
    setDialog(title, userId, userId, QString::fromLatin1(kUserType));
}

void UIMessageDialogViewController::setDialog(const QString& title, const QString& dialogId, const QString& fid,
                                              const QString& type)
{
    navTitle_ = title;
    dialogId_ = dialogId;
    fid_ = fid;
    ftype_ = type;
    setTitle(title);
}

// Empty when there is no account or profile. Callers have to read that as "unknown" before
// comparing ids as numbers.
QString UIMessageDialogViewController::ownMuid() const
{
    IMAccountContext* delegate = IMAccountContext::current();
    const std::shared_ptr<ProfileModel> profile = delegate ? delegate->profileModel() : nullptr;
    return profile ? text(profile->muid()) : QString();
}

bool UIMessageDialogViewController::isRefused() const
{
    // Read from the service's stored value and not from the profile that ownMuid uses.
    const QString own = text(AImService::storedValue(QStringLiteral("im_uid")));
    if (dialogId_.isEmpty())
        return true;
    // Only a user dialog can be a chat with oneself; a group may carry the same number as the
    // user. With own id 15, user 15 is refused and group 15 is not. If the own id is unknown, this
    // test refuses nobody.
    return ftype_ == QLatin1String(kUserType) && !own.isEmpty() && integer(fid_) == integer(own);
}

void UIMessageDialogViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColorExtension::colorWithHexString(QStringLiteral("#efeef4")).value_or(QColor()));
    needBack_ = false;
    // The opener's send time is kept as this screen's own copy.
    sendtimeCopy_ = sendtime;
    // A refused screen gets no table, no bar and no dialog request. Later callbacks therefore test
    // refused_ or the pointers before they use them.
    if (isRefused()) {
        WaitViewUtil::showTip(dialogId_.isEmpty() ? QStringLiteral("用户不在此空间内，无法进行聊天")
                                                  : QStringLiteral("不能和自己聊"));
        // Leaves once its push has finished (viewDidAppear).
        refused_ = true;
        // Popping has to wait for viewDidAppear, because the push that brought the screen is still
        // running here.
        needBack_ = true;
        return;
    }
    initTitle(navTitle_);
    bSending_ = false;

    const QRectF b = view()->bounds();
    auto* table = new UITableView(QRectF(0, 0, b.width(), b.height() - MessageInputBar::kHeight));
    // The window's height decides, not the phone's under-bar arithmetic.
    dialogTableView_ = table;
    setTableView(table);
    table->setShowsVerticalScrollIndicator(true);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    table->setAllowsSelection(false);
    table->setClipsToBounds(true);
    // An invisible header that leaves a gap of 20 above the first row.
    auto* header = new UIView;
    header->setFrame(QRectF(0, 0, b.width(), 20));
    header->setAlpha(0);
    table->setTableHeaderView(header);
    table->setBackgroundColor(Qt::transparent);
    view()->addSubview(table);

    // Each identifier that identifierFor can return needs a registration here. A new message kind
    // with its own cell has to be added in both places, and on both sides.
    registerCell<EmptyTableViewCell>(table, "CELLLEmpty");
    registerCell<UIMessageTableViewCellRightText>(table, "CELLRight");
    registerCell<UIMessageTableViewCellRightImage>(table, "CELLRightI");
    registerCell<UIMessageTableViewCellRightVoice>(table, "CELLRightV");
    registerCell<UIMessageTableViewCellRightFile>(table, "CELLRightF");
    registerCell<UIMessageTableViewCellRightLocation>(table, "CELLRightP");
    registerCell<UIMessageTableViewCellRightVedio>(table, "CELLRightVideo");
    registerCell<UIMessageTableViewCellSystem>(table, "CELLCenter");
    // Both branches register the same left identifiers with different classes. identifierFor can
    // thus ignore the dialog type, but ftype_ must be set before the view loads.
    if (ftype_ == QLatin1String(kUserType)) {
        registerCell<UIMessageTableViewCellLeftText>(table, "CELLLeft");
        registerCell<UIMessageTableViewCellLeftImage>(table, "CELLLeftI");
        registerCell<UIMessageTableViewCellLeftVoice>(table, "CELLLeftV");
        registerCell<UIMessageTableViewCellLeftFile>(table, "CELLLeftF");
        registerCell<UIMessageTableViewCellLeftLocation>(table, "CELLLeftP");
        registerCell<UIMessageTableViewCellLeftVideo>(table, "CELLLeftVideo");
    } else {
        registerCell<UIMessageTableViewCellGroupLeftText>(table, "CELLLeft");
        registerCell<UIMessageTableViewCellGroupLeftImage>(table, "CELLLeftI");
        registerCell<UIMessageTableViewCellGroupLeftVoice>(table, "CELLLeftV");
        registerCell<UIMessageTableViewCellGroupLeftFile>(table, "CELLLeftF");
        registerCell<UIMessageTableViewCellGroupLeftLocation>(table, "CELLLeftP");
        registerCell<UIMessageTableViewCellGroupLeftVideo>(table, "CELLLeftVideo");
    }

    // The input bar's bottom edge is the window's.
    auto* toolbar = ComposerRoutes::makeMessageToolbar();
    // The bar starts where the table ends: in a view 600 high with a bar of 50, the table takes
    // 550 and the bar sits at 550.
    toolbar->setFrame(QRectF(0, table->frame().bottom(), table->frame().width(), MessageInputBar::kHeight));
    // The flexible top margin keeps the bar at the bottom edge when the view changes height;
    // layoutFrames then takes the table's lower end from the bar.
    toolbar->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleTopMargin);
    view()->addSubview(toolbar);
    toolbar->bindPanViews(view());
    toolbar->delegate = this;
    toolbar->parentViewController = this;
    toolbar->needUpdateView = table;
    messageToolbar_ = toolbar;
    table->addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { handleTap(); }));

    // Comes after the table and bar are in place, as its answer loads messages for them.
    initDialog();
    watchSendQueue();
    setupRefresh();
    const QString image = ftype_ == QLatin1String(kUserType) ? QStringLiteral("个人设置") : QStringLiteral("群设置");
    setRightBarItemWithImageName(image, [this] { buttonAction(); });
    view()->setClipsToBounds(true);
    setLeftBarItemWithImageName(QStringLiteral("nav_img_1_n"), QStringLiteral("nav_img_1_h"), [this] { backLast(); });
}

void UIMessageDialogViewController::loadView()
{
    // The screen's view lays the table out again whenever it moves or changes
    // size (a bar turning translucent moves it under the bar).
    auto* root = new UILayoutReportingView([this] { layoutFrames(); });
    root->setFrame(UIScreen::mainScreen().bounds());
    setView(root);
}

void UIMessageDialogViewController::layoutFrames()
{
    // The layout report can come before viewDidLoad has built these views, and on a refused screen
    // they are not built at all.
    if (!dialogTableView_ || !messageToolbar_)
        return;
    // Under a translucent bar the view reaches the top of the window: the
    // table starts below the bar, so its first row and its pull-down show.
    UINavigationController* navigation = navigationController();
    // All of it must hold: a translucent bar that is not hidden, and a view starting at the top.
    // The test against 1 instead of 0 allows for a fraction in the position.
    const bool under = navigation && navigation->navigationBar()->isTranslucent()
                       && !navigation->isNavigationBarHidden() && view()->frame().top() < 1;
    const double top = under ? Style::kTopBarsHeight : 0;
    // Taken from the bar's present position, so the table shrinks when the bar moves up.
    const double bottom = messageToolbar_->frame().top();
    // With a top of 64 and the bar at 550 the table is 486 high. If the bar stands above the top
    // value, the height stops at 0 instead of going negative.
    dialogTableView_->setFrame(QRectF(0, top, view()->bounds().width(), std::max(0.0, bottom - top)));
}

void UIMessageDialogViewController::initDialog()
{
    WaitViewUtil::startLoading();
    QPointer<UIMessageDialogViewController> self(this);
    AImService::initWinWithDialogId(
        dialogId_,
        [self](const QVariant& value) {
            if (!self)
                return;
            // Stored before anything else in the answer, because the sends hand vc_ to the
            // service, including the system message at the end of this callback.
            self->vc_ = text(value.toMap().value(QStringLiteral("im_vc")));
            // An opener that knows of new messages goes straight to loadData; otherwise the stored
            // messages are shown first and loadData runs if they are not recent enough.
            if (self->hasNewMessage) {
                AImService::upnoreadmsg(
                    QStringLiteral(""), integer(self->fid_), integer(self->ftype_),
                    [self](const QVariant&) {
                        if (!self)
                            return;
                        // Cleared only when the call succeeds. After a failure the flag stays set,
                        // and viewDidDisappear posts the update instead.
                        self->hasNewMessage = false;
                        Events::post(Events::MessagesUpdated{});
                    },
                    nullptr);
                self->loadData();
            } else {
                self->loadDBData();
                // Read directly after loadDBData, which therefore has to fill messages_ before it
                // returns.
                const bool none = self->messages_.isEmpty();
                // Loads when the last entry is older than the opener's send time: 100 against 120
                // loads, 120 against 120 does not. An empty send time counts as 0 and causes no
                // load for entries with a positive time.
                if (none || integer(text(self->messages_.last()->sendtime())) < integer(self->sendtimeCopy_))
                    self->loadData();
            }
            WaitViewUtil::endLoading();
            if (self->faceTojoinGroup)
                self->sendMessageForTypeSystem(self->firstJoin);
        },
        [self](const std::shared_ptr<ErrorModel>& error) {
            // Placed before the screen check, so the wait view also comes down when the screen has
            // closed. An open screen shows the error and then leaves, since it has no dialog to
            // work with.
            WaitViewUtil::endLoading();
            if (!self)
                return;
            WaitViewUtil::showTip(error ? text(error->error_description()) : QString());
            if (UINavigationController* navigation = self->navigationController())
                navigation->popViewController(true);
        });
}

void UIMessageDialogViewController::viewWillAppear(bool animated)
{
    UIBaseViewController::viewWillAppear(animated);
    // A refused screen is about to be popped and has no table to lay out or fill.
    if (refused_)
        return;
    // Must precede layoutFrames, which reads the bar's translucency to find the table's top.
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
    layoutFrames();
    if (haveNewMsg_) {
        // Lowered before loading, so viewDidAppear does not load the same news again. The check
        // there catches a notice that arrives between the two callbacks.
        haveNewMsg_ = false;
        loadData();
    }
    initTitle(navTitle_);
}

void UIMessageDialogViewController::viewDidAppear(bool animated)
{
    if (haveNewMsg_) {
        haveNewMsg_ = false;
        loadData();
    }
    UIBaseViewController::viewDidAppear(animated);
    if (needBack_) {
        // Lowered at once so that another appearance does not schedule a second pop.
        needBack_ = false;
        QPointer<UIMessageDialogViewController> self(this);
        // A delay of 0 puts the pop off until this callback has returned. By then another screen
        // may be on top, so the pop happens only if this one still is.
        Dispatch::after(0, this, [self] {
            if (self && self->navigationController() && self->navigationController()->topViewController() == self)
                self->navigationController()->popViewController(false);
        });
    }
}

void UIMessageDialogViewController::viewWillDisappear(bool animated)
{
    UIBaseViewController::viewWillDisappear(animated);
    // Leaves an opaque bar to the next screen; viewWillAppear makes it translucent again when this
    // one returns.
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

void UIMessageDialogViewController::viewDidDisappear(bool animated)
{
    UIBaseViewController::viewDidDisappear(animated);
    stopVoice();
    // Still set means that the upnoreadmsg call has not succeeded, so its success callback has not
    // posted this update.
    if (hasNewMessage)
        Events::post(Events::MessagesUpdated{});
    if (isViewLoaded())
        view()->endEditing(true);
}

void UIMessageDialogViewController::updateNavTitle(const QString& title)
{
    // Kept as well as shown: the sends pass navTitle_ on, and viewWillAppear sets the title from
    // it again, which would undo a change made to the bar alone.
    navTitle_ = title;
    initTitle(title);
}

void UIMessageDialogViewController::backLast()
{
    UINavigationController* navigation = navigationController();
    // With canPopBack the screen goes back one step. Otherwise BackToMessages is posted first and
    // the whole stack is popped to its root.
    if (canPopBack) {
        if (navigation)
            navigation->popViewController(true);
        return;
    }
    Events::post(Events::BackToMessages{});
    if (navigation)
        navigation->popToRootViewController(true);
}

void UIMessageDialogViewController::buttonAction()
{
    closeToolbar();
    auto* settings = ResourceRegistry::shared().make<MessageSettingViewController>(
        QString::fromLatin1(MessageSettingViewController::kStoryboard),
        QString::fromLatin1(MessageSettingViewController::kResourceName));
    if (!settings)
        return;
    settings->Id = fid_;
    settings->userId = userId;
    settings->showname = navTitle_;
    settings->type = integer(ftype_);
    // For kGroupType the settings screen keeps its own default. For other types this is an exact
    // text comparison, unlike the numeric ones elsewhere.
    if (ftype_ != QLatin1String(kGroupType))
        settings->isCreator = fid_ == ownMuid();
    // Navigation takes the new screen over when it is pushed. Without a navigation controller
    // nobody would own it, so it is deleted here; showLocation and touchEndRun do the same.
    if (UINavigationController* navigation = navigationController())
        navigation->pushViewController(settings, true);
    else
        delete settings;
}

void UIMessageDialogViewController::newMsg(const Events::DialogMessageArrived& arrived)
{
    if (bSending_) {
        // Fetched after the send ends (replayNoticeAfterSend).
        noticeDuringSend_ = arrived;
        return;
    }
    // Drops a notice whose dialog or type is null. Text that is empty but not null passes on to
    // the id comparison.
    if (arrived.dialogId.isNull() || arrived.type.isNull())
        return;
    const QString& dialog = arrived.dialogId;
    if (dialog != dialogId_)
        return;
    postUpdate({.type = Events::MessagesUpdated::Kind::Message, .count = -1, .dialogId = dialog, .cleared = true});
    // isViewLoaded comes first so that view() is not asked for on a screen whose view does not
    // exist yet. A loaded screen that is covered or out of the window counts as not shown.
    const bool shown = isViewLoaded() && view()->uiWindow() && view()->isVisible();
    if (shown)
        loadData();
    else
        haveNewMsg_ = true;
}

void UIMessageDialogViewController::postUpdate(const Events::MessagesUpdated& update)
{
    Events::post(update);
}

// --- Rows ------------------------------------------------------------------------------------

int UIMessageDialogViewController::numberOfRowsInSection(UITableView*, int)
{
    // An empty conversation still has one row, which holds the empty cell and is given the full
    // height of the view below.
    return messages_.isEmpty() ? 1 : static_cast<int>(messages_.size());
}

double UIMessageDialogViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    if (messages_.isEmpty())
        return view()->bounds().height();
    // Rows run against the list: with 3 messages, row 0 is index 2 and row 2 is index 0. The cell,
    // menu and recall code use the same sum, so a change of order must be made in all of them.
    return messages_.at(messages_.size() - 1 - indexPath.row)->calcHeight();
}

QString UIMessageDialogViewController::identifierFor(const std::shared_ptr<IMMessageModel>& record) const
{
    if (!record)
        return kEmpty;
    const qint64 kind = record->kind();
    // A withdrawn message keeps its place in the list but is drawn with the empty cell.
    if (kind == IMMessageModel::Withdrawn)
        return kEmpty;
    if (kind == IMMessageModel::System)
        return QStringLiteral("CELLCenter");
    const QString own = ownMuid();
    // When the own id is unknown, no message counts as mine and they all go to the left side.
    const bool mine = !own.isEmpty() && integer(text(record->uid())) == integer(own);
    const QString side = mine ? QStringLiteral("CELLRight") : QStringLiteral("CELLLeft");
    switch (kind) {
    case IMMessageModel::Picture:
    // Videos share the picture cell, so both kinds return the identifier ending in I.
    case IMMessageModel::Video:
        return side + QLatin1Char('I');
    case IMMessageModel::Voice:
        return side + QLatin1Char('V');
    case IMMessageModel::File:
        return side + QLatin1Char('F');
    case IMMessageModel::Position:
        return side + QLatin1Char('P');
    // Text and any kind not listed above use the plain text cell of their side.
    default:
        return side;
    }
}

UITableViewCell* UIMessageDialogViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                      const IndexPath& indexPath)
{
    // Voice stops whenever a row is asked for, scrolling included, since the cell that is playing
    // may be reused for another record.
    stopVoice();
    if (messages_.isEmpty())
        return tableView->dequeueReusableCellWithIdentifier(kEmpty);
    const std::shared_ptr<IMMessageModel> record = messages_.at(messages_.size() - 1 - indexPath.row);
    const QString identifier = identifierFor(record);
    UITableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    auto* message = qobject_cast<UIMessageTableViewCellBase*>(cell);
    // A cell that is not a message cell has no record to take and is returned as it is.
    if (!message)
        return cell;
    message->setModel(record);
    message->indexPath = indexPath;
    message->setDelegate(this, this);
    // The voice view and the label are null in cells that do not have them.
    if (message->voiceView)
        message->voiceView->setDelegate(this);
    if (message->messageLabel)
        message->messageLabel->setDelegage(this);
    // A reused cell still has the layout of its previous record, so it is laid out again for the
    // new one.
    message->setNeedsLayout();
    return cell;
}

bool UIMessageDialogViewController::shouldShowMenuForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    // The table's menu request serves as the trigger for the recall offer, and returning false
    // keeps the table's own menu away. An empty conversation must be ruled out because its
    // placeholder is row 0 too.
    if (!messages_.isEmpty() && indexPath.row >= 0 && indexPath.row < messages_.size())
        offerRecall(messages_.at(messages_.size() - 1 - indexPath.row));
    return false;
}

// --- Row actions -------------------------------------------------------------------------------

void UIMessageDialogViewController::updateTableViewCell(UIMessageTableViewCellBase*)
{
    // The cell passed in is not used. Reloading the whole table asks for heights again and,
    // through cellForRowAtIndexPath, stops a playing voice.
    if (dialogTableView_)
        dialogTableView_->reloadData();
}

void UIMessageDialogViewController::showLocation(const QString& latitude, const QString& longitude,
                                                 const QString& address, double zoomLevel)
{
    UIViewController* map = ComposerRoutes::makePositionViewer(latitude, longitude, address, zoomLevel);
    if (UINavigationController* navigation = navigationController())
        navigation->pushViewController(map, false);
    else
        delete map;
}

bool UIMessageDialogViewController::voiceViewPlay(KRVVoiceView* view)
{
    // The view that is already current is not started here and gives true. Any other view stops
    // the old one, becomes current, plays and gives false.
    if (view == currentVoiceView_)
        return true;
    stopVoice();
    currentVoiceView_ = view;
    if (view)
        view->play();
    return false;
}

void UIMessageDialogViewController::stopVoice()
{
    // Stops the sound but leaves currentVoiceView_ set, so voiceViewPlay still treats that view as
    // the current one.
    if (currentVoiceView_)
        currentVoiceView_->stop();
}

void UIMessageDialogViewController::touchEndRun(VKRichTextView*, const VKRichTextRunPtr& run)
{
    // The cast gives null for mentions and other runs, and a tap on those does nothing here.
    const auto link = std::dynamic_pointer_cast<VKRichTextRunShortURL>(run);
    if (!link)
        return;
    // Only web addresses open, in the in-app page.
    const QUrl address = linkAddress(link->url());
    if (!address.isValid())
        return;
    UIViewController* page = WebPageRoutes::makeBrowserPage(address.toString());
    if (!page)
        return;
    if (UINavigationController* navigation = navigationController())
        navigation->pushViewController(page, true);
    else
        delete page;
}

QUrl UIMessageDialogViewController::linkAddress(const QString& text)
{
    // The marks that close the sentence after an address are the text's, not
    // the address's: the same rule as the short-link run that shows it.
    const QString address = text.trimmed();
    // The end is measured on the trimmed text, so the cut has to use that same text. An address
    // that is not accepted comes back invalid, and touchEndRun then opens nothing.
    return ScannedText::webAddress(address.left(VKRichTextRunShortURL::addressEnd(address)), true);
}

qint64 UIMessageDialogViewController::needProccessAt()
{
    // Just a kGroupType dialog gives its id, so group "42" returns 42. Discussions and user chats
    // return 0.
    return ftype_ == QLatin1String(kGroupType) ? integer(fid_) : 0;
}

void UIMessageDialogViewController::updateToolbarFrame(const QRectF&)
{
    // The rectangle passed in is not used; the bar works out its frame with the table.
    if (messageToolbar_)
        messageToolbar_->updateFrame(dialogTableView_);
}

void UIMessageDialogViewController::closeToolbar()
{
    if (messageToolbar_)
        messageToolbar_->closeInputToolbar(dialogTableView_);
}

void UIMessageDialogViewController::handleTap() { closeToolbar(); }

std::function<void(const QVariantList&)> UIMessageDialogViewController::pickedFilesReceiver()
{
    // The receiver captures copies and not the screen, so it can be called after the screen has
    // closed. vc_ is read now: a receiver taken before initDialog has its answer would carry the
    // earlier value.
    const QString dialog = dialogId_;
    const QString vc = vc_;
    const QString title = navTitle_;
    return [dialog, vc, title](const QVariantList& files) {
        // An empty pick queues nothing.
        if (!files.isEmpty())
            AImService::sendQueue().enqueue(dialog, vc, title, files);
    };
}

// Uses the receiver at once, so files sent directly and files picked later take the same way into
// the queue.
void UIMessageDialogViewController::sendMsgFiles(const QVariantList& files) { pickedFilesReceiver()(files); }
