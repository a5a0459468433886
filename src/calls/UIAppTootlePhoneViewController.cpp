/*
 * Runs the screen of a telephone conference: it starts, redials or resumes a call through
 * ATalkService, shows the participants as tiles with a short log, and lets people be added,
 * dropped or rung again. viewDidLoad() picks the entry by openType. Server answers and
 * TalkStateChanged pushes both end up in linker_ (participants, caller expected first) and record
 * (log lines, newest first), which reloadData() draws. An empty session_id means there is no
 * meeting to end on the server. Requests may outlive the screen, so handlers that touch it hold a
 * QPointer and test it. Closing goes through closeScreen(), which works once.
 */
#include "calls/UIAppTootlePhoneViewController.h"

#include "calls/RegisterViewController.h"
#include "calls/UIAPPTootleChooseViewController.h"
#include "calls/UIAppTalkCollectionViewCell.h"
#include "foundation/NotificationCenter.h"
#include "im/client/ATalkService.h"
#include "im/store/ErrorModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "im/store/ProfileModel.h"
#include "im/store/TalkModel.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/SecondTicker.h"
#include "toolkit/base/Utils.h"
#include "toolkit/look/UIImageTintColor.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIActionSheet.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplication.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UICollectionView.h"
#include "ui/UICollectionViewFlowLayout.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QDateTime>
#include <QHash>

namespace {

// Registered at static initialisation, so that a lookup by kResourceName can make the screen
// without its caller including this class.
const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(UIAppTootlePhoneViewController::kResourceName),
                                                         [] { return new UIAppTootlePhoneViewController; });

// Serves as nib name and as reuse identifier. Both collection views register it and
// cellForItemAtIndexPath() dequeues by it, so the three places must keep the same text.
const QString kTileId = QStringLiteral("UIAppTalkCollectionViewCell");
constexpr double kTipHeight = 130;
// relayout() and insetForSectionAtIndex() both work out the top of the bar from this height. They
// must agree, or the end button would not land below the log.
constexpr double kActionBarHeight = 200;
constexpr double kTopOffset = 64;
// Holds the log view made in cellForRowAtIndexPath(), which is 68 high and starts at 1.
constexpr double kLogRowHeight = 69;
constexpr int kLogLines = 3;
constexpr double kFade = 1.0;

QString name(const char* text) { return QString::fromLatin1(text); }

// The state as logsByType() words it: 0 ringing, 1 talking, 2 hung up, 3 not connected. Anything
// below 2 counts as still taking part.
int stateOf(const std::shared_ptr<TalkModel>& model) { return static_cast<int>(BaseModel::integerValue(model->type())); }

QString mobileOf(const std::shared_ptr<TalkModel>& model) { return BaseModel::textValue(model->mobile()); }

// Gives -1 when there is no error object. restoreTalk() reads a negative code as "no answer came"
// and then keeps the saved session id.
int codeOf(const std::shared_ptr<ErrorModel>& error)
{
    return error ? static_cast<int>(BaseModel::integerValue(error->error_code())) : -1;
}

QString descriptionOf(const std::shared_ptr<ErrorModel>& error)
{
    return error ? BaseModel::textValue(error->error_description()) : QString();
}

qint64 nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

// Keeps the digits in their order and drops the rest: "+1 (23) 4" becomes "1234". Text without a
// digit gives an empty string.
QString digits(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c.isDigit())
            out.append(c);
    return out;
}

// The two request lists of a start, an addition or a ring-again.
struct RequestLists {
    // Entries of both lists are maps with "key" and "value". The value is the telephone number in
    // both; the key is the member id here and the person's name in phones.
    QVariantList members;
    QVariantList phones;
    // Whether the participant is sent at all.
    bool add(const std::shared_ptr<TalkModel>& person)
    {
        // The type is compared exactly, so an empty or different linker_type joins neither list
        // and gives false.
        const QString type = BaseModel::textValue(person->linker_type());
        if (type == QLatin1String("phone")) {
            phones.append(QVariantMap{{QStringLiteral("key"), person->getUname()},
                                      {QStringLiteral("value"), mobileOf(person)}});
            return true;
        }
        if (type == QLatin1String("member")) {
            members.append(QVariantMap{{QStringLiteral("key"), BaseModel::textValue(person->member_id())},
                                       {QStringLiteral("value"), mobileOf(person)}});
            return true;
        }
        return false;
    }
};

void postTalkUpdate() { Events::post(Events::TalkUpdated{}); }

} // namespace

UIAppTootlePhoneViewController::UIAppTootlePhoneViewController(QObject* parent) : UIMainViewController(parent) {}

// Covers a screen destroyed without closeScreen(). The idle timer setting belongs to the whole
// application, so without the reset the display would stay awake after the call screen is gone.
UIAppTootlePhoneViewController::~UIAppTootlePhoneViewController()
{
    stopTimer();
    UIApplication::sharedApplication().setIdleTimerDisabled(false);
}

// True while the view is loaded, sits in a window and has nothing presented over it.
// newTalkState() drops pushes and updateTalkTime() does not poll while this is false. The load
// check comes first, so that asking cannot itself bring the view into being; the const_cast is
// there because view() is not const.
bool UIAppTootlePhoneViewController::isShowing() const
{
    if (!isViewLoaded() || !const_cast<UIAppTootlePhoneViewController*>(this)->view()->uiWindow())
        return false;
    // A screen presented over the call (the chooser, the binding) covers it.
    const UIViewController* host = navigationController();
    return !(host ? host : this)->presentedViewController();
}

bool UIAppTootlePhoneViewController::isTimerRunning() const { return timer_ && timer_->isRunning(); }

// A quarter of the width left after 180: a screen width of 320 gives (320 - 180) / 4 = 35. It
// serves as left and right inset and as the space between tiles, so a row of three tiles uses it
// four times.
double UIAppTootlePhoneViewController::gap() { return (Style::kScreenWidth - 180) / 4; }

bool UIAppTootlePhoneViewController::prevInit()
{
    showTitle = QStringLiteral("拨号中...");
    return UIMainViewController::prevInit();
}

void UIAppTootlePhoneViewController::viewDidLoad()
{
    UIMainViewController::viewDidLoad();
    record.clear();
    initView();
    if (UINavigationController* nav = navigationController())
        nav->navigationBar()->setTranslucent(true);
    setLeftBarItemWithImageName(QStringLiteral("icon_nav_back"), [this] { back(); });
    if (UIBarButtonItem* item = navigationItem()->leftBarButtonItems().value(0))
        if (UIView* button = item->customView())
            for (UIImageView* arrow : button->findChildren<UIImageView*>())
                // The messenger's dark back arrow drawn white, for the navy bar.
                arrow->setImage(UIImageTintColor::imageWithTintColor(arrow->image(), Qt::white));

    const QRectF bounds = view()->bounds();
    tipView_ = new UIView(QRectF(10, bounds.height() - kTipHeight, bounds.width() - 20, kTipHeight));
    tipView_->setBackgroundColor(QColor(255, 255, 255, 128));
    tipView_->setCornerRadius(5);
    tipView_->setClipsToBounds(true);
    // Nothing in the panel answers a touch, and the end button's title lies
    // under its top edge: a tap there reaches the button.
    tipView_->setUserInteractionEnabled(false);
    auto* tipLabel = new UILabel(QRectF(35, 0, tipView_->frame().width() - 70, kTipHeight));
    tipLabel->setNumberOfLines(0);
    const QString tip = QStringLiteral("「您将收到来自Tootle的电话，接听后等待其他人进入通话，双击home键可返回电话会议面板。」");
    NSAttributedString text(tip, {{QString::fromLatin1(kFontAttributeName), Style::systemFont(14)},
                                  {QString::fromLatin1(kForegroundColorAttributeName), QColor(Qt::black)}});
    // The range covers the six letters of "Tootle", found by search instead of a fixed offset. A
    // reworded tip has to keep that word, since indexOf() gives -1 without it.
    text.addAttribute(QString::fromLatin1(kForegroundColorAttributeName), QColor(0, 125, 255),
                      NSRange{static_cast<int>(tip.indexOf(QStringLiteral("Tootle"))), 6});
    tipLabel->setAttributedText(text);
    tipView_->addSubview(tipLabel);
    view()->addSubview(tipView_);
    // Has to follow the creation of the panel: panelShown() is false while tipView_ is null, and
    // the table height and the button's place depend on it.
    relayout();

    view()->setBackgroundColor(QColor(0x03, 0x14, 0x2c));
    if (UITableView* table = tableView()) {
        table->setBackgroundColor(Qt::transparent);
        table->setAllowsSelection(false);
        table->setScrollEnabled(false);
        table->setClipsToBounds(false);
    }
    // The whole action bar shows also under the panel: its end button stays
    // tappable above it while the caller's telephone rings.
    if (UIView* bar = bottomToolbarView())
        bar->setHidden(false);

    // The observers are set up before the call is started below, so a state change that comes
    // early already finds its handler.
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    Events::observe<Events::TalkStateChanged>(this, [this](const Events::TalkStateChanged& changed) { newTalkState(changed); });
    Events::observe<Events::MessengerStarted>(this, [this](const Events::MessengerStarted&) { restoreTalk(); });
    centre.addObserver(this, name(kDismissNotification), [this](const Notification&) { closeScreen(true, false); });

    // Each entry needs its own data set beforehand: a new call dials the people in linker_, a
    // repeated one goes by talk_id, and a restore asks for the log of session_id.
    switch (openType) {
    case kNewCall:
        talk();
        break;
    case kCallAgain:
        reopenTalk();
        break;
    case kRestore:
        restoreTalk();
        break;
    default:
        break;
    }
    startTimer();
    // Keeps the display on during the call. disconnect() and the destructor undo it.
    UIApplication::sharedApplication().setIdleTimerDisabled(true);
}

void UIAppTootlePhoneViewController::viewWillAppear(bool animated)
{
    UIMainViewController::viewWillAppear(animated);
    if (UINavigationController* nav = navigationController()) {
        nav->navigationBar()->setBarTintColor(QColor(0x03, 0x14, 0x2c));
        nav->navigationBar()->setTitleTextAttributes(
            {{QString::fromLatin1(kFontAttributeName), Style::boldSystemFont(20)},
             {QString::fromLatin1(kForegroundColorAttributeName), QColor(Qt::white)}});
    }
    // Light on the navy background while the screen shows.
    UIApplication::sharedApplication().setStatusBarStyle(UIApplication::StatusBarStyle::LightContent);
}

void UIAppTootlePhoneViewController::viewWillDisappear(bool animated)
{
    UIMainViewController::viewWillDisappear(animated);
    // The status bar style is shared by the whole application, so the light one is taken back for
    // the screen that follows.
    UIApplication::sharedApplication().setStatusBarStyle(UIApplication::StatusBarStyle::Default);
}

// Turns the base class's bar into a clear strip that holds a collection view with three tiles.
// This controller is data source and delegate for that view and for the participants' grid alike,
// and its methods tell the two apart by comparing with actionBar_.
void UIAppTootlePhoneViewController::initBottomToolbarView()
{
    UIMainViewController::initBottomToolbarView();
    UIView* bar = bottomToolbarView();
    QRectF frame = bar->frame();
    frame.setHeight(kActionBarHeight);
    bar->setFrame(frame);
    bar->setBackgroundColor(Qt::transparent);
    auto* buttons = new UICollectionView(QRectF(0, 0, frame.width(), kActionBarHeight), new UICollectionViewFlowLayout);
    buttons->setBackgroundColor(Qt::transparent);
    buttons->registerNib(kTileId, kTileId);
    buttons->setDataSource(this);
    buttons->setDelegate(this);
    buttons->setScrollEnabled(false);
    bar->addSubview(buttons);
    actionBar_ = buttons;
}

void UIAppTootlePhoneViewController::relayout()
{
    UIMainViewController::relayout();
    UITableView* table = tableView();
    UIView* bar = bottomToolbarView();
    if (!table || !bar)
        return;
    // The bar above is see-through, so the rows start below it; the whole
    // action bar sits at the bottom. While the panel shows, the end button
    // stands above it and the log, which would run into the button, is cut
    // at the bar (the panel says what the log would). Without the panel the
    // log shows whole and the button stands below it, inside the same bar.
    const QRectF bounds = view()->bounds();
    const double barTop = bounds.height() - kActionBarHeight;
    // For a view of 320 by 568, barTop is 368 and the space above the bar is 368 - 64 = 304, while
    // rowsHeight() is 370. With the panel the table gets 304; without it 370, so it reaches 66
    // into the bar. insetForSectionAtIndex() pushes the button down by those same 66.
    const double tableHeight = panelShown() ? barTop - kTopOffset : qMax(barTop - kTopOffset, rowsHeight());
    table->setFrame(QRectF(0, kTopOffset, bounds.width(), tableHeight));
    bar->setFrame(QRectF(0, barTop, bounds.width(), kActionBarHeight));
    if (actionBar_) {
        actionBar_->setFrame(QRectF(QPointF(0, 0), bar->frame().size()));
        // Laid out again only when the button moves: a reload under a finger
        // would drop its tap.
        const bool panel = panelShown();
        if (panel != actionBarForPanel_) {
            actionBarForPanel_ = panel;
            actionBar_->reloadData();
        }
    }
}

bool UIAppTootlePhoneViewController::panelShown() const { return tipView_ && !tipView_->isHidden(); }

// Must stay the sum of the two heights from heightForRowAtIndexPath(). With a gap of 35 that is
// 276 + 35 - 10 + 69 = 370.
double UIAppTootlePhoneViewController::rowsHeight() { return 276 + gap() - 10 + kLogRowHeight; }

// --- Tick --------------------------------------------------------------------------------------

void UIAppTootlePhoneViewController::startTimer()
{
    // A ticker from an earlier start goes first, so that two never tick for the same screen.
    stopTimer();
    timer_ = std::make_unique<SecondTicker>(this, 1.0, [this] { updateTalkTime(); });
    timer_->start();
}

void UIAppTootlePhoneViewController::stopTimer()
{
    if (timer_)
        timer_->stop();
    timer_.reset();
}

// Called once a second. While the screen shows and isRun() is false, the tick fetches the log
// instead of relying on pushes; logInFlight_ in restoreTalk() keeps slow answers from piling up
// requests. Otherwise the tick just renews the title.
void UIAppTootlePhoneViewController::updateTalkTime()
{
    AppContext* app = Utils::appDelegate();
    if (isShowing() && app && !app->isRun()) {
        restoreTalk();
        return;
    }
    refreshTitle();
}

// The title follows the state of the first participant, not that of the whole meeting. Without a
// session or a participant it falls back to a fixed name, which also keeps first() from being
// called on an empty list.
void UIAppTootlePhoneViewController::refreshTitle()
{
    if (session_id.isEmpty() || linker_.isEmpty())
        setNavTitle(QStringLiteral("Tootle"));
    else
        setNavTitle(linker_.first()->getTalkStateString());
}

// --- The call ----------------------------------------------------------------------------------

void UIAppTootlePhoneViewController::talk()
{
    // A saved session wins over a new call: the screen joins the meeting that is already there and
    // sends no second start request, whatever linker_ holds.
    const QString stored = ATalkService::checkTalkSession();
    if (!stored.isEmpty()) {
        session_id = stored;
        restoreTalk();
        return;
    }
    if (linker_.isEmpty()) {
        WaitViewUtil::showTip(QStringLiteral("至少有一个人才能发起通话"));
        stopTimer();
        closeScreen(false, false);
        return;
    }
    // The first participant is taken as the caller. Its number and state are copied out, because
    // linker_ is rebuilt with every log while caller and callerType go on being compared.
    const std::shared_ptr<TalkModel> callerRecord = linker_.first();
    caller = mobileOf(callerRecord);
    callerType = stateOf(callerRecord);
    RequestLists lists;
    // The loop runs over a copy because it removes entries from linker_ itself.
    const QList<std::shared_ptr<TalkModel>> copy = linker_;
    for (const std::shared_ptr<TalkModel>& person : copy) {
        // The caller's number travels as an argument of its own, so it goes into neither list. The
        // caller's record stays on screen, while other records with the same number are removed;
        // comparing pointers tells them apart.
        if (isMobile(person->mobile(), caller)) {
            if (person != callerRecord)
                linker_.removeOne(person);
            continue;
        }
        lists.add(person);
    }
    reloadData();
    QPointer<UIAppTootlePhoneViewController> self(this);
    ATalkService::talkByMembers(
        lists.members, lists.phones, caller,
        [self](const QVariant& value) {
            const QVariant raw = value.toMap().value(QStringLiteral("session_id"));
            const QString session = BaseModel::textValue(raw);
            // Without a session nothing runs that a log could follow.
            if (session.isEmpty())
                return;
            // Saved before the check of self: the meeting runs even if the screen has gone, and a
            // later talk() finds the id through checkTalkSession() and resumes it.
            ATalkService::saveTalkSessionId(session);
            if (!self)
                return;
            self->session_id = session;
            // Lines are added in front, since redrawLog() shows the list from its start and takes
            // the first line as the newest.
            self->record.prepend(self->logsByType(0, QString(), QString(), nowSeconds()));
            self->dissmisTip();
            self->redrawLog();
        },
        [self](const std::shared_ptr<ErrorModel>& error) {
            if (!self)
                return;
            WaitViewUtil::showTip(descriptionOf(error));
            const int code = codeOf(error);
            // These two codes end the attempt. While session_id is still empty, disconnect()
            // closes the screen directly without asking the server.
            if (code == kCannotGoOn || code == kCannotGoOnEither) {
                self->disconnect();
                return;
            }
            // After another failure the screen stays open without its ticker, and a missing bound
            // number leads on to the binding.
            self->stopTimer();
            if (code == kNoBoundMobile)
                self->hasNoBindPhoneAndBack();
        });
}

// Rings a past call again by talk_id. The panel shows until the server names a session; then the
// log is fetched, which fills linker_ and record. An answer without a session id leaves everything
// as it was.
void UIAppTootlePhoneViewController::reopenTalk()
{
    showTip();
    QPointer<UIAppTootlePhoneViewController> self(this);
    ATalkService::reDialByTalkId(
        talk_id,
        [self](const QVariant& value) {
            const QString session = BaseModel::textValue(value.toMap().value(QStringLiteral("session_id")));
            if (session.isEmpty())
                return;
            ATalkService::saveTalkSessionId(session);
            if (!self)
                return;
            self->session_id = session;
            self->dissmisTip();
            self->restoreTalk();
        },
        [self](const std::shared_ptr<ErrorModel>& error) {
            // Codes below kRedialRefused are passed over and leave the screen as it is; from that
            // code on it closes.
            if (!self || codeOf(error) < kRedialRefused)
                return;
            self->stopTimer();
            // closeScreen() is told not to post the update, so it is posted by hand after the tip.
            const QString tip = descriptionOf(error);
            self->closeScreen(false, false);
            WaitViewUtil::showTip(tip);
            postTalkUpdate();
        });
}

// Fetches the log of session_id and rebuilds the screen from it. This is the common way to catch
// up: on resuming, after the messenger has started, on a tick without a running channel, on a push
// while the caller still rings, and on the back button. Without a session, or once closing has
// begun, it does nothing.
void UIAppTootlePhoneViewController::restoreTalk()
{
    if (session_id.isEmpty() || closing_)
        return;
    // One request at a time; what is asked meanwhile runs once after it.
    if (logInFlight_) {
        logAgain_ = true;
        return;
    }
    // Set before the request and cleared in both handlers. If one of them left it set, later calls
    // would just note logAgain_ and the log would not be fetched again.
    logInFlight_ = true;
    WaitViewUtil::startLoading();
    QPointer<UIAppTootlePhoneViewController> self(this);
    const QString session = session_id;
    ATalkService::getTalkLogBySession_id(
        session,
        [self](const QVariant& value) {
            // The wait indicator is not part of this screen, so it is ended before self is tested;
            // otherwise it would stay up after the screen has gone.
            WaitViewUtil::endLoading();
            if (!self)
                return;
            self->logInFlight_ = false;
            const int status = self->processTalkLogResultDic(value.toMap());
            // The meeting counts as over if the server says so with status 1, or if no participant
            // rings or talks any more.
            if (self->isDisconnect || status == 1) {
                // Emptied before disconnect() is called below, which then closes the screen at
                // once instead of asking the server to end a meeting that is already over.
                self->session_id.clear();
                ATalkService::saveTalkSessionId(QString());
                WaitViewUtil::showTip(QStringLiteral("通话已经结束了"));
                self->dissmisTip();
                self->taklingTime = 0;
                self->disconnect();
            }
            // Tested a second time because disconnect() may have closed the screen, and closing
            // can destroy it.
            if (!self)
                return;
            self->reloadData();
            self->endLoading(false);
            // However many calls came in while the request ran, they are answered by one further
            // fetch. The mark is cleared first, or that fetch would be followed by another without
            // end.
            if (self->logAgain_ && !self->closing_) {
                self->logAgain_ = false;
                self->restoreTalk();
            }
        },
        [self, session](const std::shared_ptr<ErrorModel>& error) {
            WaitViewUtil::endLoading();
            // A request that got no answer says nothing about the meeting,
            // which may run on: its id stays for a later restore.
            if (codeOf(error) >= 0)
                ATalkService::saveTalkSessionId(QString());
            // Without a screen there is no closeScreen() to tell the others of the change, so the
            // update is posted here.
            if (!self) {
                postTalkUpdate();
                return;
            }
            self->logInFlight_ = false;
            self->logAgain_ = false;
            self->endLoading(false);
            self->session_id.clear();
            self->stopTimer();
            self->closeScreen(true, true);
        });
}

// Leaves at once if there is no session. While the caller's telephone still rings, the meeting
// cannot be ended, so the log is refreshed and a tip explains it. After that the user is asked,
// and the log is refreshed behind the question.
void UIAppTootlePhoneViewController::back()
{
    if (session_id.isEmpty()) {
        back1();
        return;
    }
    if (callerType == 0) {
        restoreTalk();
        WaitViewUtil::showTip(QStringLiteral("拨通中，无法结束会议"));
        return;
    }
    restoreTalk();
    QPointer<UIAppTootlePhoneViewController> self(this);
    UIAlertView::showWithTitle(QString(), QStringLiteral("您是否要结束会议？"), QStringLiteral("取消"),
                               {QStringLiteral("保持会议"), QStringLiteral("结束会议")}, [self](int index) {
                                   // The cancel button counts as 0 here, so 1 keeps the meeting
                                   // and 2 ends it.
                                   if (self && index == 2)
                                       self->disconnect();
                               });
}

void UIAppTootlePhoneViewController::back1()
{
    stopTimer();
    closeScreen(true, true);
}

// Ends the whole meeting and then the screen. It is unrelated to QObject::disconnect(), which
// could also be called without arguments. With a session the server is asked first and the screen
// closes on its answer; without one it closes directly.
void UIAppTootlePhoneViewController::disconnect()
{
    UIApplication::sharedApplication().setIdleTimerDisabled(false);
    if (session_id.isEmpty()) {
        stopTimer();
        closeScreen(false, true);
        return;
    }
    QPointer<UIAppTootlePhoneViewController> self(this);
    ATalkService::closeTalkBySession_id(
        session_id,
        [self](const QVariant&) {
            // The saved id goes even if the screen is gone, or the next talk() would try to resume
            // a meeting that has ended.
            ATalkService::saveTalkSessionId(QString());
            if (!self) {
                postTalkUpdate();
                return;
            }
            self->session_id.clear();
            self->stopTimer();
            self->closeScreen(false, true);
        },
        [self](const std::shared_ptr<ErrorModel>&) {
            // On failure the screen and session_id stay, so ending can be tried again; just the
            // ticker stops.
            if (self)
                self->stopTimer();
        });
}

// The one way out of the screen. closing_ is set here and not taken back, so several handlers may
// ask for closing and the first one wins, together with its animated and postUpdate. From then on
// restoreTalk() and newTalkState() do nothing.
void UIAppTootlePhoneViewController::closeScreen(bool animated, bool postUpdate)
{
    if (closing_)
        return;
    closing_ = true;
    stopTimer();
    Events::stopObserving<Events::TalkStateChanged>(this);
    // The navigation controller, where there is one, is what was presented, so its presenter has
    // to do the dismissing.
    UIViewController* host = navigationController() ? static_cast<UIViewController*>(navigationController()) : this;
    UIViewController* presenter = host->presentingViewController();
    if (!presenter) {
        if (postUpdate)
            postTalkUpdate();
        return;
    }
    // From the presenter, so a binding shown over the call closes with it.
    presenter->dismissViewController(animated, [postUpdate] {
        if (postUpdate)
            postTalkUpdate();
    });
}

// Reached when the server reports that the caller has no bound number. A number in the profile
// just needs verifying, so the binding form opens with it filled in; without one the registration
// flow opens in its binding mode. If the registry cannot make the screen, nothing is presented.
void UIAppTootlePhoneViewController::hasNoBindPhoneAndBack()
{
    QString mobile;
    if (IMAccountContext* app = IMAccountContext::current())
        if (const auto profile = app->profileModel())
            mobile = BaseModel::textValue(profile->mobile());
    const QString storyboard = QString::fromLatin1(RegisterViewController::kStoryboard);
    if (!mobile.isEmpty()) {
        auto* bind = ResourceRegistry::shared().make<BindPhoneNumberViewController>(
            storyboard, QString::fromLatin1(BindPhoneNumberViewController::kIdentifier));
        if (!bind)
            return;
        bind->ChooseBindType = BindPhoneNumberViewController::kMobile;
        bind->bindType = RegisterCommonViewController::kMobileNotVerified;
        bind->phoneNumber = mobile;
        bind->setBindDelegate(this);
        auto* container = new UIPopNavigationViewController(bind);
        // Remembered so that onBind() can tell this presentation from another one, such as the
        // chooser.
        binding_ = container;
        presentViewController(container, true);
        return;
    }
    // Without a number the registration flow binds one; its "取消" closes this screen too.
    auto* flow = ResourceRegistry::shared().make<UINavigationController>(
        storyboard, QString::fromLatin1(RegisterViewController::kFlowIdentifier));
    if (!flow)
        return;
    const QList<UIViewController*> screens = flow->viewControllers();
    if (auto* form = screens.isEmpty() ? nullptr : qobject_cast<RegisterViewController*>(screens.first())) {
        form->showTitle = QStringLiteral("绑定手机号");
        form->bindType = RegisterCommonViewController::kBindMobile;
    }
    binding_ = flow;
    presentViewController(flow, true);
}

// Both arguments are ignored, so the binding closes whatever its outcome was.
void UIAppTootlePhoneViewController::onBind(BindPhoneNumberViewController*, bool)
{
    // Only the binding this screen presented is closed, never the screen itself.
    UIViewController* host = navigationController() ? static_cast<UIViewController*>(navigationController()) : this;
    if (binding_ && host->presentedViewController() == binding_)
        host->dismissViewController(true);
}

// Fades the panel out over kFade seconds and hides it at the end. During the fade it still counts
// as shown for panelShown(), so the log and the end button move when it is really gone, in
// hideTip().
void UIAppTootlePhoneViewController::dissmisTip()
{
    if (UIView* bar = bottomToolbarView())
        bar->setHidden(false);
    if (!tipView_ || tipView_->isHidden())
        return;
    tipView_->setAlpha(1);
    QPointer<UIAppTootlePhoneViewController> self(this);
    UIView::animate(kFade, [tip = tipView_] {
        if (tip)
            tip->setAlpha(0);
    }, [self](bool) {
        if (self)
            self->hideTip();
    });
}

void UIAppTootlePhoneViewController::showTip()
{
    if (!tipView_ || !tipView_->isHidden())
        return;
    tipView_->setHidden(false);
    relayout();
}

// Makes the panel opaque again after hiding it, because showTip() just lifts the hidden flag and
// would otherwise bring back a panel with alpha 0. The layout is redone if the panel was visible
// before.
void UIAppTootlePhoneViewController::hideTip()
{
    if (!tipView_)
        return;
    const bool shown = !tipView_->isHidden();
    tipView_->setHidden(true);
    tipView_->setAlpha(1);
    if (shown)
        relayout();
}

// --- Participants ------------------------------------------------------------------------------

bool UIAppTootlePhoneViewController::isMobile(const QVariant& a, const QVariant& b)
{
    // Compares the text as it stands, so formatting counts: "12-34" and "1234" are two different
    // numbers.
    return BaseModel::textValue(a) == BaseModel::textValue(b);
}

// Rebuilds linker_, record, the caller's data and isDisconnect from one log answer and returns its
// talkStatus. The participants come first, since logsByType() needs callerName to recognise the
// caller's entries. It does not redraw; restoreTalk() does that afterwards.
int UIAppTootlePhoneViewController::processTalkLogResultDic(const QVariantMap& data)
{
    // The log names its people without their pictures: a number keeps the
    // picture it came with (a colleague picked from the directory).
    QHash<QString, QVariant> pictures;
    // Collected before linker_ is cleared below, as the old records are the source of these
    // pictures.
    for (const std::shared_ptr<TalkModel>& person : std::as_const(linker_))
        if (!BaseModel::textValue(person->avatar()).isEmpty())
            pictures.insert(mobileOf(person), person->avatar());
    linker_.clear();
    record.clear();
    const int status = static_cast<int>(BaseModel::integerValue(data.value(QStringLiteral("talkStatus"))));
    // Starts as true and is refuted by the first person in state 0 or 1. States 2 and 3 leave it
    // true, and so does an answer without participants, which therefore counts as a finished
    // meeting.
    isDisconnect = true;
    for (const QVariant& entry : data.value(QStringLiteral("linker")).toList()) {
        // An entry that is not a map cannot fill a TalkModel and is passed over.
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        auto person = BaseModel::withContent<TalkModel>(entry);
        if (BaseModel::textValue(person->avatar()).isEmpty() && pictures.contains(mobileOf(person)))
            person->setAvatar(pictures.value(mobileOf(person)));
        linker_.append(person);
        if (stateOf(person) < 2)
            isDisconnect = false;
        if (BaseModel::integerValue(person->is_caller()) == 1) {
            caller = mobileOf(person);
            callerType = stateOf(person);
            callerName = person->getUname();
        }
    }
    if (!linker_.isEmpty()) {
        // The panel follows the first participant: shown while that telephone rings, faded out
        // once it talks. States 2 and 3 leave it as it is.
        const int first = stateOf(linker_.first());
        if (first == 0)
            showTip();
        else if (first == 1)
            dissmisTip();
    }
    // Reset before the entries are read, because logsByType() sets it again as a side effect; the
    // last entry of the caller that changes it decides.
    taklingTime = 0;
    QString setAside;
    bool firstEntry = true;
    for (const QVariant& value : data.value(QStringLiteral("record")).toList()) {
        const QVariantMap entry = value.toMap();
        const int state = static_cast<int>(BaseModel::integerValue(entry.value(QStringLiteral("type"))));
        const QString number = NSMutableArrayAddMember::getMobile(entry);
        const QString who = NSMutableArrayAddMember::getMemberName(entry);
        const qint64 time = entry.contains(QStringLiteral("time"))
                                ? BaseModel::integerValue(entry.value(QStringLiteral("time")))
                                : nowSeconds();
        // The opening line "please answer" is built with the time of the first entry but kept
        // aside and appended after the loop, at the old end of the list. Entries A and B thus give
        // A, B, opening line.
        if (firstEntry) {
            setAside = logsByType(0, number, who, time);
            firstEntry = false;
        }
        record.append(logsByType(state, number, who, time));
    }
    // Without entries the opening line is still written, with the present time, so the log has at
    // least one line.
    if (firstEntry)
        setAside = logsByType(0, QString(), QString(), nowSeconds());
    record.append(setAside);
    return status;
}

// Words one log line and, for the caller, also keeps taklingTime: joining sets it to the entry's
// time, hanging up or failing sets it to 0. For example, state 1 at 09:05 for Ann gives "09:05
// Ann加入通话". An empty name is replaced by the number.
QString UIAppTootlePhoneViewController::logsByType(int state, const QString& number, const QString& who, qint64 time)
{
    const QString clock = QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("HH:mm"));
    const QString shown = who.isEmpty() ? number : who;
    // The caller is recognised by name, not by number. An empty name does not match, even while
    // callerName is still empty itself.
    const bool isCaller = !who.isEmpty() && who == callerName;
    switch (state) {
    case 0:
        return QStringLiteral("%1 请注意接听来电").arg(clock);
    case 1:
        if (isCaller)
            taklingTime = time;
        return QStringLiteral("%1 %2加入通话").arg(clock, shown);
    case 2:
        if (isCaller)
            taklingTime = 0;
        return QStringLiteral("%1 %2挂断通话").arg(clock, shown);
    case 3:
        if (isCaller)
            taklingTime = 0;
        return QStringLiteral("%1 %2接通失败").arg(clock, shown);
    default:
        return QStringLiteral("%1 %2 未知状态").arg(clock, shown);
    }
}

// Applies one pushed change without waiting for a full log. Pushes that come while the screen is
// covered or closing are dropped. The rest update the matching participant, add a line in front of
// the log and redraw.
void UIAppTootlePhoneViewController::newTalkState(const Events::TalkStateChanged& changed)
{
    if (!isShowing() || closing_)
        return;
    const QString& number = changed.mobile;
    // The screen keeps the state as its number, as the participants' rows do.
    const int state = static_cast<int>(changed.state);
    // The meeting hangs on the caller: when the caller's line has ended, the whole call is ended
    // and the other steps are skipped. For another participant, an ended state just changes that
    // tile and the log.
    if (number == caller) {
        callerType = state;
        if (changed.ended()) {
            disconnect();
            return;
        }
        taklingTime = changed.state == Events::TalkStateChanged::State::Talking ? nowSeconds() : 0;
    }
    QString who;
    for (const std::shared_ptr<TalkModel>& person : std::as_const(linker_)) {
        if (mobileOf(person) != number)
            continue;
        // Written into the shared record, so the tile shows the new state at the reload below.
        person->setType(QString::number(state));
        who = person->getUname().isEmpty() ? mobileOf(person) : person->getUname();
    }
    // The panel asks the user to pick up, so it goes as soon as the caller is no longer ringing.
    if (callerType != 0)
        dissmisTip();
    record.prepend(logsByType(state, number, who, nowSeconds()));
    reloadData();
    // While the caller still rings, the full log is fetched as well, which replaces the
    // participants and the line just added with the server's.
    if (callerType == 0)
        restoreTalk();
    // A push came over the channel, so it runs: only the title is due.
    refreshTitle();
}

// Keeps the first record of each number in the given order, so a caller at the front stays there.
// People without a number share the empty text and shrink to one entry.
void UIAppTootlePhoneViewController::cleanSame()
{
    QSet<QString> seen;
    QList<std::shared_ptr<TalkModel>> kept;
    for (const std::shared_ptr<TalkModel>& person : std::as_const(linker_)) {
        const QString number = mobileOf(person);
        if (seen.contains(number))
            continue;
        seen.insert(number);
        kept.append(person);
    }
    linker_ = kept;
}

// Redraws everything that depends on linker_, record and isDisconnect. Duplicates are removed
// first, since the tiles are counted and addressed by their position in linker_.
void UIAppTootlePhoneViewController::reloadData()
{
    cleanSame();
    if (UITableView* table = tableView())
        table->reloadData();
    if (grid_)
        grid_->reloadData();
    if (actionBar_)
        actionBar_->reloadData();
    redrawLog();
}

// Writes the first lines of record into the labels made by cellForRowAtIndexPath(); labels beyond
// its end are emptied. The alpha falls by 0.3 a line, so three labels get 1.0, 0.7 and 0.4. Before
// the log row exists there is nothing to draw.
void UIAppTootlePhoneViewController::redrawLog()
{
    if (!logView_)
        return;
    const QList<UIView*> lines = logView_->subviews();
    for (int i = 0; i < lines.size(); ++i) {
        auto* label = qobject_cast<UILabel*>(lines.at(i));
        if (!label)
            continue;
        label->setText(i < record.size() ? record.at(i) : QString());
        // Lines further from the newest fade out.
        label->setAlpha(1.0 - 0.3 * i);
    }
}

// Looks the person up by number, since a fetched log replaces the TalkModel objects and an older
// pointer may no longer be the one on screen. If nobody matches, the given fallback is returned.
std::shared_ptr<TalkModel> UIAppTootlePhoneViewController::participantOf(const QString& number,
                                                                        const std::shared_ptr<TalkModel>& fallback) const
{
    std::shared_ptr<TalkModel> found = fallback;
    for (const auto& person : linker_)
        if (mobileOf(person) == number)
            found = person;
    return found;
}

// Offers what the participant's state allows: hanging up someone who talks, ringing again someone
// who hung up or was not reached. In state 0 the telephone is ringing and no sheet opens.
void UIAppTootlePhoneViewController::disconnectUser(std::shared_ptr<TalkModel> participant)
{
    const int state = stateOf(participant);
    // The sheet's answer goes to the participant of that number in the list
    // as it is then (a log may have rebuilt it meanwhile).
    const QString number = mobileOf(participant);
    QPointer<UIAppTootlePhoneViewController> self(this);
    if (state == 1) {
        UIActionSheet::showInView(view(), QString(), QStringLiteral("取消"), QString(), {QStringLiteral("将其挂断")},
                                  [self, participant, number](int index) {
                                      // The sheet reports its action as 0, unlike the alert in
                                      // back(), where 0 is the cancel button.
                                      if (!self || index != 0)
                                          return;
                                      const auto current = self->participantOf(number, participant);
                                      ATalkService::deleteTalkUsersBySession_id(
                                          self->session_id, {number},
                                          [self, current](const QVariant&) {
                                              // The shared pointer keeps the record alive, so the
                                              // state can be set without testing self; the redraw
                                              // does need the screen.
                                              current->setType(QStringLiteral("2"));
                                              if (self)
                                                  self->reloadData();
                                          },
                                          [](const std::shared_ptr<ErrorModel>& error) {
                                              WaitViewUtil::showTip(descriptionOf(error));
                                          });
                                  });
        return;
    }
    if (state == 2 || state == 3) {
        participant->setType(QStringLiteral("0"));
        reloadData();
        UIActionSheet::showInView(view(), QString(), QStringLiteral("取消"), QString(), {QStringLiteral("重新呼叫")},
                                  [self, participant, number](int index) {
                                      if (!self || index != 0)
                                          return;
                                      const auto current = self->participantOf(number, participant);
                                      self->retTalk({current});
                                  });
    }
}

// Turns the chooser's picks into TalkModel records and hands them to addTalk(). Other choices than
// the two kinds of call are ignored. New people start with type 0, ringing, and are not callers.
void UIAppTootlePhoneViewController::chooseMemberAction(const MemberList& members, MemberChoice choice)
{
    if (choice != MemberChoice::CallPhoneBook && choice != MemberChoice::CallColleagues)
        return;
    QList<std::shared_ptr<TalkModel>> people;
    for (const MemberRef& member : members) {
        QVariantMap record;
        if (choice == MemberChoice::CallPhoneBook) {
            record = {{"id", 0},
                      {"linker_type", "phone"},
                      {"is_caller", 0},
                      {"name", member.name},
                      {"image", member.picture},
                      {"type", 0},
                      {"mobile", member.phone}};
        } else if (member.id.isEmpty()) {
            // Someone who is no colleague: a number, with the name's first letter for a picture.
            record = {{"id", 0},
                      {"linker_type", "phone"},
                      {"is_caller", 0},
                      {"name", member.name},
                      {"image", member.name.isEmpty() ? QStringLiteral(" ") : member.name.left(1)},
                      {"type", 0},
                      {"mobile", member.phone}};
        } else {
            // A colleague has a real picture, stored as avatar, which processTalkLogResultDic()
            // carries over to later logs. The number is reduced to digits before addTalk()
            // compares it as text.
            record = {{"member_id", member.id},
                      {"linker_type", "phone"},
                      {"is_caller", 0},
                      {"name", member.name},
                      {"avatar", member.picture},
                      {"type", 0},
                      {"mobile", digits(member.phone)}};
        }
        people.append(BaseModel::withContent<TalkModel>(record));
    }
    addTalk(people);
}

// Asked before one more person is picked, so the comparison is strict: with 3 people in the call,
// the pick is allowed while fewer than kMaxParticipants - 3 are chosen. The tip names one less
// than the maximum because the caller takes one place.
std::optional<bool> UIAppTootlePhoneViewController::canSelect(const MemberRef&, const MemberList& chosen)
{
    if (chosen.size() < kMaxParticipants - linker_.size())
        return true;
    WaitViewUtil::showTip(QStringLiteral("最多可添加%1个联系人").arg(kMaxParticipants - 1));
    return false;
}

std::optional<qulonglong> UIAppTootlePhoneViewController::maxCount()
{
    // Held at 0 before the cast: if linker_ were larger than the maximum, the negative difference
    // would turn into a huge unsigned number.
    return static_cast<qulonglong>(std::max<qsizetype>(0, kMaxParticipants - linker_.size()));
}

// Adds people to the running meeting. Numbers already in the call or given twice are dropped, and
// if nothing is left no request is sent. The tiles appear at once, before the server has answered.
void UIAppTootlePhoneViewController::addTalk(const QList<std::shared_ptr<TalkModel>>& people)
{
    QSet<QString> numbers;
    for (const auto& person : std::as_const(linker_))
        numbers.insert(mobileOf(person));
    QList<std::shared_ptr<TalkModel>> taken;
    for (const auto& person : people) {
        const QString number = mobileOf(person);
        if (numbers.contains(number))
            continue;
        // Entered while the loop runs, so a second pick with the same number is caught as well as
        // one already in linker_.
        numbers.insert(number);
        taken.append(person);
    }
    if (taken.isEmpty())
        return;
    RequestLists lists;
    for (const auto& person : std::as_const(taken)) {
        // The caller is already on the line and must not be rung as a participant.
        if (mobileOf(person) == caller)
            continue;
        lists.add(person);
        linker_.append(person);
    }
    reloadData();
    QPointer<UIAppTootlePhoneViewController> self(this);
    ATalkService::addTalkUsers(
        lists.members, lists.phones, session_id, [](const QVariant&) {},
        [self](const std::shared_ptr<ErrorModel>& error) {
            const int code = codeOf(error);
            if (code == kCannotGoOn || code == kCannotGoOnEither)
                WaitViewUtil::showTip(descriptionOf(error));
            // Here kCannotGoOn ends the call, while kCannotGoOnEither just shows its message;
            // retTalk() ends it on either code.
            if (self && code == kCannotGoOn)
                self->disconnect();
        });
}

// Rings people who are in linker_ already. addTalk() would drop them as duplicates, so the request
// is built here directly and the list is left unchanged.
void UIAppTootlePhoneViewController::retTalk(const QList<std::shared_ptr<TalkModel>>& people)
{
    RequestLists lists;
    for (const auto& person : people)
        lists.add(person);
    reloadData();
    QPointer<UIAppTootlePhoneViewController> self(this);
    ATalkService::addTalkUsers(
        lists.members, lists.phones, session_id,
        [self](const QVariant&) {
            if (self)
                self->reloadData();
        },
        [self](const std::shared_ptr<ErrorModel>& error) {
            const int code = codeOf(error);
            if (code == kCannotGoOn || code == kCannotGoOnEither) {
                WaitViewUtil::showTip(descriptionOf(error));
                if (self)
                    self->disconnect();
            }
            if (self)
                self->reloadData();
        });
}

// --- Table -------------------------------------------------------------------------------------

int UIAppTootlePhoneViewController::numberOfSectionsInTableView(UITableView*) { return 2; }

int UIAppTootlePhoneViewController::numberOfRowsInSection(UITableView*, int) { return 1; }

// The first section holds the grid and the second the log. The grid's height is repeated in
// rowsHeight() and in cellForRowAtIndexPath(), so the three have to change together.
double UIAppTootlePhoneViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    return indexPath.section == 0 ? 276 + gap() - 10 : kLogRowHeight;
}

UITableViewCell* UIAppTootlePhoneViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    // Cells are made anew and not reused, so grid_ and logView_ are pointed at the latest views
    // whenever the table asks for its rows.
    auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Default, QString());
    cell->setBackgroundColor(Qt::transparent);
    cell->contentView()->setBackgroundColor(Qt::transparent);
    cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
    const double width = view()->bounds().width();
    if (indexPath.section == 0) {
        auto* tiles = new UICollectionView(QRectF(0, 0, width, 276 + gap() - 10), new UICollectionViewFlowLayout);
        tiles->setBackgroundColor(Qt::transparent);
        tiles->setScrollEnabled(false);
        tiles->registerNib(kTileId, kTileId);
        tiles->setDataSource(this);
        tiles->setDelegate(this);
        cell->contentView()->addSubview(tiles);
        grid_ = tiles;
        tiles->reloadData();
        return cell;
    }
    // With a screen and view width of 320 this is (320 - 150) / 4 = 42.5, so the log starts at
    // 32.5 and is 320 - 85 = 235 wide.
    const double side = (Style::kScreenWidth - 150) / 4;
    auto* log = new UIView(QRectF(side - 10, 1, width - 2 * side, 68));
    log->setClipsToBounds(true);
    for (int i = 0; i < kLogLines; ++i) {
        // The 68 points are shared out evenly, about 22.7 for each of the three lines. 68.0 keeps
        // the division from being cut to whole numbers.
        auto* line = new UILabel(QRectF(0, i * 68.0 / kLogLines, log->frame().width(), 68.0 / kLogLines));
        line->setFont(Style::systemFont(14));
        line->setTextColor(Qt::white);
        line->setBackgroundColor(Qt::transparent);
        log->addSubview(line);
    }
    cell->contentView()->addSubview(log);
    logView_ = log;
    // Fills the fresh labels from record at once; they would stay blank until the next change
    // otherwise.
    redrawLog();
    return cell;
}

// --- Grid and action bar -----------------------------------------------------------------------

int UIAppTootlePhoneViewController::numberOfItemsInSection(UICollectionView* collectionView, int)
{
    if (collectionView == actionBar_)
        return 3;
    // One tile more than there are people, for adding somebody, with 9 as the limit: 3 people give
    // 4 tiles, 8 give 9, and 9 give 9 without the extra one. An empty list shows no tiles, not
    // even that one.
    const int n = static_cast<int>(linker_.size());
    return n == 0 ? 0 : std::min(9, n + 1);
}

UICollectionViewCell* UIAppTootlePhoneViewController::cellForItemAtIndexPath(UICollectionView* collectionView,
                                                                             const IndexPath& indexPath)
{
    UICollectionViewCell* cell = collectionView->dequeueReusableCellWithReuseIdentifier(kTileId, indexPath);
    auto* tile = qobject_cast<UIAppTalkCollectionViewCell*>(cell);
    if (!tile)
        return cell;
    tile->setBackgroundColor(Qt::transparent);
    const int i = indexPath.row;
    if (collectionView == actionBar_) {
        // The three tiles get the kinds -1, -2 and -3 from left to right. The middle one ends the
        // call and changes to kEnded once the meeting is over.
        const int kind = i == 1 && isDisconnect ? UIAppTalkCollectionViewCell::kEnded : -(i + 1);
        tile->updateDataDic({}, kind);
        return tile;
    }
    if (i < linker_.size()) {
        const std::shared_ptr<TalkModel> person = linker_.at(i);
        tile->updateDataTalkModel(person);
        if (BaseModel::integerValue(person->is_caller()) == 1) {
            // The caller's tile gets a mark after the name. The text grows after the tile was laid
            // out, so fitTitle() has to follow.
            tile->title->setText(QStringLiteral("%1(主叫)").arg(person->getUname()));
            tile->fitTitle();
        }
    } else {
        // The position after the last person is the tile for adding somebody; a null model stands
        // for it.
        tile->updateDataTalkModel(nullptr);
    }
    return tile;
}

bool UIAppTootlePhoneViewController::shouldSelectItemAtIndexPath(UICollectionView* collectionView,
                                                                 const IndexPath& indexPath)
{
    // Once the meeting is over, no tile in either view can be chosen.
    if (isDisconnect)
        return false;
    return collectionView != actionBar_ || indexPath.row == 1;
}

void UIAppTootlePhoneViewController::didSelectItemAtIndexPath(UICollectionView* collectionView,
                                                              const IndexPath& indexPath)
{
    collectionView->deselectItemAtIndexPath(indexPath, false);
    if (isDisconnect)
        return;
    const int i = indexPath.row;
    if (collectionView == actionBar_) {
        if (i == 1)
            disconnect();
        return;
    }
    // The position just past the people is the adding tile. The chooser gets a pointer back to
    // this screen and is presented from the navigation controller if there is one, which is also
    // where isShowing() looks for a covering screen.
    if (i == linker_.size()) {
        auto* chooser = new UIAPPTootleChooseViewController;
        chooser->tootleVC = this;
        if (UINavigationController* nav = navigationController()) {
            nav->setNavigationBarHidden(false, false);
            nav->presentViewController(new UIPopNavigationViewController(chooser), true);
        } else {
            presentViewController(new UIPopNavigationViewController(chooser), true);
        }
        return;
    }
    // A position beyond the current list is dropped, as at() below needs a valid index.
    if (i > linker_.size())
        return;
    // The first tile is treated as the caller, so the sheet warns that the whole meeting will end.
    // The other tiles go to disconnectUser(), which concerns that one person.
    if (i == 0) {
        QPointer<UIAppTootlePhoneViewController> self(this);
        UIActionSheet::showInView(view(), QStringLiteral("您是主叫，结束通话会导致整个会议结束，是否结束"),
                                  QStringLiteral("取消"), QString(), {QStringLiteral("结束")}, [self](int index) {
                                      if (self && index == 0)
                                          self->disconnect();
                                  });
        return;
    }
    disconnectUser(linker_.at(i));
}

QSizeF UIAppTootlePhoneViewController::sizeForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*,
                                                              const IndexPath&)
{
    return QSizeF(UIAppTalkCollectionViewCell::kWidth, UIAppTalkCollectionViewCell::kHeight);
}

QMarginsF UIAppTootlePhoneViewController::insetForSectionAtIndex(UICollectionView* collectionView,
                                                                 UICollectionViewLayout*, int)
{
    if (collectionView == actionBar_) {
        // Below the log when there is no panel to stand above.
        const double barTop = view()->bounds().height() - kActionBarHeight;
        // How far the log reaches into the bar. For a view of 320 by 568 without the panel this is
        // 64 + 370 - 368 = 66, so the tiles start at 10 + 66 = 76 inside the bar. On a taller view
        // the difference turns negative and is held at 0.
        const double belowLog = panelShown() ? 0 : qMax(0.0, kTopOffset + rowsHeight() - barTop);
        return QMarginsF(gap(), 10 + belowLog, gap(), 0);
    }
    return QMarginsF(gap(), gap() - 10, gap(), 0);
}

double UIAppTootlePhoneViewController::minimumLineSpacingForSectionAtIndex(UICollectionView*, UICollectionViewLayout*, int)
{
    return 0;
}

double UIAppTootlePhoneViewController::minimumInteritemSpacingForSectionAtIndex(UICollectionView*,
                                                                                UICollectionViewLayout*, int)
{
    return gap();
}
