/*
 * Runs both steps of the briefing editor: it builds the screen's parts, carries the inputs from
 * step to step and saves the result. viewDidLoad builds the parts in a fixed order, since later
 * ones use fields that earlier ones set. clickNext copies the state into a second controller for
 * the plan, clickPrev hands the plan text back, and publishBrief sends both texts. The period
 * label becomes a key before figures are asked for or a briefing is saved. Callbacks hold a
 * QPointer to the controller, because replies, timers and notices can come after it is gone.
 */
#include "briefing/CreateBriefingViewController.h"

#include "briefing/BriefingActions.h"
#include "briefing/BriefingDictation.h"
#include "briefing/BriefingInputView.h"
#include "briefing/BriefingPeriod.h"
#include "briefing/BriefingRefreshButton.h"
#include "briefing/NSDateBriefingExtension.h"
#include "briefing/OptionLimitView.h"
#include "briefing/SizeUtil.h"
#include "briefing/UIPopupOverlayView.h" // UIPopupView.h reads it inline
#include "briefing/UIPopupView.h"
#include "briefing/ZQBriefingRequest.h"
#include "foundation/NotificationCenter.h"
#include "records/ZQBaseModel.h"
#include "records/ZQBriefingListRequestModel.h"
#include "records/ZQCustomerModel.h"
#include "routes/PickerRoutes.h"
#include "server/TarnUserManager.h"
#include "toolkit/base/NSNotificationCenterBriefingExtension.h"
#include "toolkit/look/UIColorRGBA.h"
#include "toolkit/waits/HudToast.h"
#include "ui/Keyboard.h"
#include "ui/ProgressHUD.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITapGestureRecognizer.h"

#include <QRegularExpression>

namespace {

// Taken off on both sides: a view 375 wide gets a table 355 wide.
constexpr double kTableInset = 10;
constexpr double kTableHeight = 250;
constexpr double kPopupHeight = 262;
// The button lies over the table, which spans 100 to 350 from the top: kTextViewHeight, then
// kTableHeight more.
constexpr double kRefreshTop = 150;
constexpr double kRefreshWidth = 180;
constexpr double kRefreshHeight = 35;
constexpr double kKeyboardDismissSeconds = 0.25;
// The raised toolbar covers at least this much of the screen under its items.
constexpr double kMinKeyboardHeight = 226;
constexpr double kReturnSeconds = 1.0;
constexpr const char* kFiguresPlaceholder = "--";

// The present period's label of a kind, for a new briefing; another kind
// takes the year's.
QString currentPeriodOf(qint64 type)
{
    switch (type) {
    case 0:
        return NSDateBriefingExtension::currentDayDisplayWithDate();
    case 1:
        return NSDateBriefingExtension::currentWeekBeginAndEndDisplayWithDate();
    case 2:
        return NSDateBriefingExtension::currentMonthDisplayWithDate();
    default:
        return NSDateBriefingExtension::currentYearWithDate();
    }
}

// A text that is sent even when empty ("" rather than left out).
QString sent(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Joins the names with a bare comma, in list order. A null person still adds an empty name, so two
// persons around a null give "A,,B"; applyVisibleRange drops nulls before it calls this.
QString namesOf(const QList<std::shared_ptr<ZQPersonModel>>& persons)
{
    QStringList names;
    for (const auto& person : persons)
        names.append(person ? person->Name() : QString());
    return names.join(QLatin1Char(','));
}

} // namespace

CreateBriefingViewController::CreateBriefingViewController(qint64 type, qint64 contentType, QObject* parent)
    : ZQBaseViewController(parent), briefingType_(type), contentType_(contentType)
{
    setTitle(titleOf(type, contentType));
    setLeftBarButtonItemType(kOwnLeftItem);
}

// Takes the screen apart from the outside in: observers, dictation and the pending return go
// first, so that none of them can call into an editor whose views are being deleted.
CreateBriefingViewController::~CreateBriefingViewController()
{
    removeDismissKeyboard();
    // The dictation ends with the editor it writes into.
    dictation_.reset();
    // A clock swapped out meanwhile took its timers with it.
    if (returnTimer_ && returnClock_ == &TimerClock::current())
        returnClock_->cancel(*returnTimer_);
    // Giving up focus can call textViewDidEndEditing on this object, so it has to happen while the
    // bars and the placeholder still exist.
    if (textView_ && textView_->isFirstResponder())
        textView_->resignFirstResponder();
    if (popupView_)
        popupView_->dismiss();
    // The list copies plain pointers before the loop starts, and those are not cleared when a view
    // is deleted. The placeholder is a subview of the text view and therefore comes before it; the
    // other way round its entry could point to a label already deleted with its parent.
    for (UIView* part : {static_cast<UIView*>(inputView_.data()), static_cast<UIView*>(optionLimitView_.data()),
                         static_cast<UIView*>(briefingView_.data()),
                         static_cast<UIView*>(placeholderLabel_.data()), static_cast<UIView*>(textView_.data())}) {
        if (part) {
            part->removeFromSuperview();
            delete part;
        }
    }
}

CreateBriefingViewController* CreateBriefingViewController::initWithType(qint64 type)
{
    return initWithType(type, 0);
}

// The editor is made without a QObject parent, so nothing in this class deletes it.
CreateBriefingViewController* CreateBriefingViewController::initWithType(qint64 type, qint64 contentType)
{
    return new CreateBriefingViewController(type, contentType);
}

QString CreateBriefingViewController::titleOf(qint64 type, qint64 contentType)
{
    static const QStringList summaries{QStringLiteral("今日总结"), QStringLiteral("本周总结"), QStringLiteral("本月总结"),
                                       QStringLiteral("今年总结")};
    static const QStringList plans{QStringLiteral("明日计划"), QStringLiteral("下周计划"), QStringLiteral("下月计划"),
                                   QStringLiteral("明年计划")};
    // Guards the list access below, as both lists hold exactly the kinds 0 to 3. A content type
    // other than 1 counts as a summary: kind 1 gives "下周计划" for content type 1 and "本周总结" for 0 or
    // 2.
    if (type < 0 || type > 3)
        return QString();
    return (contentType == 1 ? plans : summaries).at(int(type));
}

QString CreateBriefingViewController::placeholderText() { return QStringLiteral("写点什么吧"); }

// Tries three readings in turn: a label that already is a key, then for months and years a check
// of the leading year, and last the conversion by BriefingPeriod. Callers must handle an empty
// result: publishBrief refuses to save, and the figures requests are simply not sent.
std::optional<QString> CreateBriefingViewController::formartSelectedDateString(const QString& label, qint64 type)
{
    if (type < 0 || type > 3)
        return std::nullopt;
    // A label already in the key's form (an edit's stored date) is its own key.
    static const QRegularExpression keyForm(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The pattern only checks the shape, so the date itself is checked as well: "2024-02-29" comes
    // back unchanged, while "2023-02-29" has the right shape but names no day and gives nothing.
    // This holds for all four kinds, and the day is not moved to the start of the period.
    if (keyForm.match(label).hasMatch()) {
        if (QDate::fromString(label, QStringLiteral("yyyy-MM-dd")).isValid())
            return label;
        return std::nullopt;
    }
    // Months and years are read from a four-digit year at the label's start.
    static const QRegularExpression year(QStringLiteral("^\\d{4}"));
    // A month label such as "5月" has no year to build a key from and is turned down here, before
    // formatDate sees it. Days and weeks skip this check.
    if ((type == 2 || type == 3) && !year.match(label).hasMatch())
        return std::nullopt;
    return BriefingPeriod::formatDate(label, SizeUtil::setBriefingType(type));
}

// Deals the flat list out to five rows of 2, 2, 4, 2 and 3 figures, thirteen in all, each followed
// by its caption; the unused pairs of a row are empty strings. The order must match the one in
// figureRowsOf, because a figure is tied to its caption only by its index.
BriefingView::Rows CreateBriefingViewController::figureRows(const QStringList& c)
{
    // A short list is allowed: with five counters, indexes 0 to 4 show their values and 5 to 12
    // show "--". Entries past index 12 are ignored.
    const auto at = [&c](int i) { return i < c.size() ? c.at(i) : QString::fromLatin1(kFiguresPlaceholder); };
    const QString empty = QStringLiteral("");
    return {
        DataAggregationModel::initWithType(0, at(0), QStringLiteral("成交"), at(1), QStringLiteral("回款"), empty, empty,
                                           empty, empty),
        DataAggregationModel::initWithType(1, at(2), QStringLiteral("新增客户"), at(3), QStringLiteral("拜访客户"),
                                           empty, empty, empty, empty),
        DataAggregationModel::initWithType(2, at(4), QStringLiteral("新增生意"), at(5), QStringLiteral("进展生意"),
                                           at(6), QStringLiteral("赢单生意"), at(7), QStringLiteral("输单生意")),
        DataAggregationModel::initWithType(3, at(8), QStringLiteral("新增联系人"), at(9), QStringLiteral("联络联系人"),
                                           empty, empty, empty, empty),
        DataAggregationModel::initWithType(4, at(10), QStringLiteral("记录"), at(11), QStringLiteral("动态"), at(12),
                                           QStringLiteral("轨迹"), empty, empty)};
}

BriefingRefreshButton* CreateBriefingViewController::refreshBriefingDataBtn() const
{
    return refreshBriefingDataBtn_.data();
}

UIPopupView* CreateBriefingViewController::popupView() const { return popupView_.data(); }

BriefingInputView* CreateBriefingViewController::inputView() const { return inputView_.data(); }

BriefingDictation* CreateBriefingViewController::dictation() const { return dictation_.get(); }

UITapGestureRecognizer* CreateBriefingViewController::dismissRecognizer() const { return dismissTap_.data(); }

QString CreateBriefingViewController::currentText() const { return textView_ ? textView_->text() : QString(); }

// --- View set-up ---------------------------------------------------------------------

void CreateBriefingViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColorRGBA::colorWithHexStringToColor(QStringLiteral("f7f7f7")));
    setUpBarButtonItem();
    // Must run before setUpInputView, which hands textView_ to the dictation.
    setUpTextView();
    // An edit's opener makes and fills the table itself.
    if (!isEdit_)
        setUpBriefingView();
    setUpInputView();
    // Fills in selectedDateString_ when the opener left it empty. The figures request at the end
    // of this method reads that label, so it has to come after this call.
    setUpOption();
    setUpBriefingDataRefreshBtn();
    // Only the summary step of a new briefing loads figures by itself; an edit keeps what its
    // opener put into the table, and the plan step has no table.
    if (contentType_ == 0 && !isEdit_) {
        if (const auto key = formartSelectedDateString(selectedDateString_, briefingType_))
            requestBriefDataWithTimeType(briefingType_, *key);
    }
}

void CreateBriefingViewController::setUpBarButtonItem()
{
    // The bar item callbacks may outlive the controller, so each of them checks this pointer
    // before it calls back.
    QPointer<CreateBriefingViewController> self(this);
    const auto prev = [self] {
        if (self)
            self->clickPrev();
    };
    if (contentType_ == 1) {
        setleftBarItemWithTitle(QStringLiteral("上一步"), prev);
        setRightBarItemWithTitle(QStringLiteral("发布"), [self] {
            if (self)
                self->publishBrief();
        });
    } else {
        setleftBarItemWithTitle(QStringLiteral("取消"), prev);
        setRightBarItemWithTitle(QStringLiteral("下一步"), [self] {
            if (self)
                self->clickNext();
        });
    }
}

void CreateBriefingViewController::setUpTextView()
{
    auto* text = new UITextView(QRectF(0, 0, view()->bounds().width(), kTextViewHeight));
    text->setBackgroundColor(Style::clearColor());
    text->setDelegate(this);
    // Restores what was written earlier. This is how a plan text saved by clickPrev shows up again
    // when the plan step is opened a second time.
    text->setText(contentType_ == 1 ? briefingPlanText_ : briefingSummaryText_);
    view()->addSubview(text);
    textView_ = text;
    // The placeholder is a label over the empty view, never its text: a
    // written "写点什么吧" stays what was written.
    auto* placeholder = new UILabel(QRectF(5, 8, view()->bounds().width() - 10, 16));
    placeholder->setText(placeholderText());
    placeholder->setFont(text->font());
    placeholder->setTextColor(Style::colorFromHex(QStringLiteral("#c7c7cd")));
    // The label covers the first line of the text view, so touches must pass through it for a tap
    // there to start editing.
    placeholder->setUserInteractionEnabled(false);
    text->addSubview(placeholder);
    placeholderLabel_ = placeholder;
    showPlaceholderIfEmpty();
}

void CreateBriefingViewController::showPlaceholderIfEmpty()
{
    if (placeholderLabel_)
        placeholderLabel_->setHidden(!currentText().isEmpty());
}

// Safe to call twice: the second call finds the table and leaves it and its rows alone.
void CreateBriefingViewController::setUpBriefingView()
{
    if (contentType_ != 0)
        return;
    // Fetched before the check for an existing table, since loading the view runs viewDidLoad,
    // which makes the table itself for a new briefing. Checking first would then add a second one.
    UIView* root = view(); // an edit's opener calls this before the view loaded
    if (briefingView_)
        return;
    QList<QString> placeholders;
    for (int i = 0; i < 13; ++i)
        placeholders.append(QString::fromLatin1(kFiguresPlaceholder));
    const BriefingView::Rows rows = figureRows(placeholders);
    auto* figures = BriefingView::initWithFrame(
        QRectF(kTableInset, kTextViewHeight, root->bounds().width() - 2 * kTableInset, kTableHeight),
        [rows] { return rows; });
    figures->setBackgroundColor(Style::clearColor());
    // Index 0 puts the table behind the text view, the bars and the refresh button, even when an
    // opener adds it after those exist.
    root->insertSubview(figures, 0);
    briefingView_ = figures;
}

void CreateBriefingViewController::setUpBriefingDataRefreshBtn()
{
    if (contentType_ != 0 || refreshBriefingDataBtn_)
        return;
    QPointer<CreateBriefingViewController> self(this);
    // Centred on the screen's width: on a screen 375 wide the left edge is (375 - 180) / 2 = 97.5.
    auto* button = BriefingRefreshButton::initWithFrame(
        QRectF((UIScreen::mainScreen().bounds().width() - kRefreshWidth) / 2, kRefreshTop, kRefreshWidth,
               kRefreshHeight),
        [self] {
            if (self)
                self->refreshBriefingData();
        });
    view()->addSubview(button);
    refreshBriefingDataBtn_ = button;
}

// Works out where the bottom bars may end, in the view's own coordinates. A view inside a
// navigation controller that is already shorter than the screen has been fitted between the bars,
// so its whole height counts. Otherwise the status bar and navigation bar are taken off: a height
// of 667 with bars of 20 and 44 leaves 603.
double CreateBriefingViewController::visibleBottom()
{
    UIView* root = view();
    if (navigationController() && root->frame().height() < UIScreen::mainScreen().bounds().height())
        return root->bounds().height();
    // Still the whole screen under the opaque bars. An edit's opener loads the
    // view before the push, when there is no bar to measure yet.
    const double bar = navigationController() ? heightForNavigationBar() : Style::kNavigationBarHeight;
    return root->bounds().height() - heightForStatusBar() - bar;
}

// Builds the toolbar at rest and connects its items. The height callback drives layOutBars, which
// moves the option bar along with the toolbar, so the two stay stacked while the keyboard comes
// and goes.
void CreateBriefingViewController::setUpInputView()
{
    const double width = view()->bounds().width();
    QPointer<CreateBriefingViewController> self(this);
    auto* bar = new BriefingInputView(
        QRectF(0, visibleBottom() - kCreateBriefingInputViewToolBarHegiht, width,
               kCreateBriefingInputViewToolBarHegiht),
        contentType_, {}, [self](double keyboardHeight) {
            if (self)
                self->layOutBars(keyboardHeight);
        });
    bar->setCalendarCallBack([self] {
        if (!self)
            return;
        // The keyboard goes down before the popup opens, as both take the bottom of the screen.
        self->keyBoardDismiss();
        self->setUpPickerView();
    });
    bar->setLimitCallBack([self] {
        if (self)
            self->chooseVisibleRange();
    });
    bar->setRecordCallBack([self] {
        if (!self)
            return;
        self->keyBoardDismiss();
        if (self->dictation_)
            self->dictation_->startRecognizer();
    });
    // The same condition guards setUpPickerView and the date button of the option bar; change all
    // three together.
    bar->calendarItem()->setEnabled(contentType_ == 0 && !isEdit_);
    view()->addSubview(bar);
    // The raised height counts the toolbar's own, known after a layout.
    bar->layoutIfNeeded();
    inputView_ = bar;

    // Made last, because it needs the text view to write into and the toolbar's record item. Until
    // this line dictation_ is null, which is why its users check it.
    dictation_ = std::make_unique<BriefingDictation>(view());
    dictation_->setTextView(textView_);
    dictation_->setRecordItem(bar->recordButtonItem());
}

// Places both bars from the bottom up. With the visible bottom at 600 and no keyboard, the toolbar
// takes 556 to 600 and the option bar 521 to 556. A keyboard of 200 is raised to the minimum of
// 226, one of 300 counts in full, and the height of the toolbar's own items is added to either.
void CreateBriefingViewController::layOutBars(double keyboardHeight)
{
    // The toolbar can report a height at any time, and asking for view() here must not be what
    // loads it.
    if (!isViewLoaded())
        return;
    const double width = view()->bounds().width();
    const double bottom = visibleBottom();
    double toolbar = kCreateBriefingInputViewToolBarHegiht;
    // A leaving keyboard reports no height: both bars go back to rest.
    if (keyboardHeight > 0 && inputView_)
        toolbar = std::max(keyboardHeight, kMinKeyboardHeight) + inputView_->heightForToolBar();
    if (inputView_)
        inputView_->setFrame(QRectF(0, bottom - toolbar, width, toolbar));
    // The option bar is made after the toolbar, so it may still be missing when the toolbar first
    // reports a height.
    if (optionLimitView_)
        optionLimitView_->setFrame(QRectF(0, bottom - toolbar - kCreateBriefingOptionLimitViewHeight, width,
                                          kCreateBriefingOptionLimitViewHeight));
}

void CreateBriefingViewController::setUpOption()
{
    // A label set by the opener or carried over by clickNext is kept; only an empty one is
    // replaced by the present period.
    if (selectedDateString_.isEmpty())
        selectedDateString_ = currentPeriodOf(briefingType_);
    QString rangeTitle = QStringLiteral("可见范围");
    // The title has three sources: a new summary shows the general "可见范围", a new plan shows the
    // names chosen at the summary step, and an edit shows the names it was given, at either step.
    if (contentType_ == 1 && !arrayOptionLimitPersons_.isEmpty())
        rangeTitle = selectedOptionLimitPersons_;
    if (isEdit_)
        rangeTitle = selectedOptionLimitPersons_;
    const double width = view()->bounds().width();
    const double y = visibleBottom() - kCreateBriefingInputViewToolBarHegiht - kCreateBriefingOptionLimitViewHeight;
    QPointer<CreateBriefingViewController> self(this);
    auto* bar = new OptionLimitView(
        QRectF(0, y, width, kCreateBriefingOptionLimitViewHeight), selectedDateString_, rangeTitle,
        QStringLiteral("btn_220_h"), QStringLiteral("btn_203_h"),
        [self](const QString&) {
            if (!self)
                return;
            self->tapAnywhereToDismissKeyboard();
            self->setUpPickerView();
        },
        [self](const QString&) {
            if (self)
                self->chooseVisibleRange();
        });
    bar->setDateButtonEnabled(contentType_ == 0 && !isEdit_);
    // The range can be changed from this bar only at the summary step, for new briefings and edits
    // alike; at the plan step the button just shows the choice.
    bar->setLimitButtonEnabled(contentType_ == 0);
    view()->addSubview(bar);
    bar->layoutIfNeeded();
    optionLimitView_ = bar;
}

// --- Appearing -----------------------------------------------------------------------

void CreateBriefingViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    if (dictation_)
        dictation_->initRecognizer();
    // Paired with removeDismissKeyboard in viewDidDisappear, so a summary step covered by its plan
    // step does not react to the plan's keyboard.
    setUpForDismissKeyboard();
    if (inputView_)
        inputView_->setActivated(true);
    // The screen under the summary step is where a publish returns to.
    if (contentType_ == 0 && !opener_) {
        if (UINavigationController* navigation = navigationController()) {
            const QList<UIViewController*> stack = navigation->viewControllers();
            const qsizetype at = stack.indexOf(this);
            // The index is 0 when this editor is the root of the stack and -1 when it is not on
            // it; in both cases there is no screen below and opener_ stays null. Once set, it is
            // not looked up again when the plan step is popped and this screen reappears.
            if (at > 0)
                opener_ = stack.at(at - 1);
        }
    }
}

void CreateBriefingViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    if (dictation_)
        dictation_->cancelRecognizer();
    // Runs while the keyboard observers are still in place, so the hide notice can still take the
    // dismiss tap off the view.
    if (textView_ && textView_->isFirstResponder())
        textView_->resignFirstResponder();
}

void CreateBriefingViewController::viewDidDisappear(bool animated)
{
    ZQBaseViewController::viewDidDisappear(animated);
    if (inputView_)
        inputView_->setActivated(false);
    // The next appearance observes anew.
    removeDismissKeyboard();
}

// --- Steps ---------------------------------------------------------------------------

void CreateBriefingViewController::clickNext()
{
    view()->endEditing(true);
    const QString text = currentText();
    // size() counts UTF-16 units, so a character outside the basic plane, such as many emoji,
    // counts as two. Exactly 10000 units pass.
    if (text.size() > kMaxTextLength) {
        HudToast::showError(QStringLiteral("字数不能超过%1").arg(kMaxTextLength));
        return;
    }
    // An empty range stops the editor here. Choosing only oneself ends up here too, since
    // applyVisibleRange leaves the logged-in user out.
    if (arrayOptionLimitPersons_.isEmpty()) {
        HudToast::showError(QStringLiteral("请选择可见范围"));
        return;
    }
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    // The plan step is a separate controller with copies of the state, so a new field that
    // publishBrief reads must be copied here as well, or it arrives there with its default.
    CreateBriefingViewController* plan = initWithType(briefingType_, 1);
    plan->selectedDateString_ = selectedDateString_;
    plan->selectedOptionLimitPersons_ = selectedOptionLimitPersons_;
    plan->arrayOptionLimitPersons_ = arrayOptionLimitPersons_;
    plan->briefingSummaryText_ = text;
    plan->briefingPlanText_ = briefingPlanText_;
    plan->isEdit_ = isEdit_;
    plan->isFromBriefDetail_ = isFromBriefDetail_;
    plan->briefingID_ = briefingID_;
    // The plan step does not look for an opener itself; without this copy navigationToBriefListVC
    // would have nowhere to return to.
    plan->opener_ = opener_;
    navigation->pushViewController(plan, true);
}

void CreateBriefingViewController::clickPrev()
{
    // Leaving now would pop the screen while a save is out or while the timed return is pending.
    if (isPublishing())
        return;
    view()->endEditing(true);
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    if (contentType_ == 1) {
        const QList<UIViewController*> stack = navigation->viewControllers();
        const qsizetype at = stack.indexOf(this);
        // The summary step keeps the unfinished plan, and its next clickNext passes it on again.
        // The cast gives null when the screen below is not an editor, and then the text is not
        // kept.
        if (auto* summary = at > 0 ? qobject_cast<CreateBriefingViewController*>(stack.at(at - 1)) : nullptr)
            summary->briefingPlanText_ = currentText();
    }
    navigation->popViewController(true);
}

// Checks the plan text and the period, builds the record and sends it. The early returns all come
// before publishing_ is set, so the user can correct the input and press the button again.
void CreateBriefingViewController::publishBrief()
{
    if (isPublishing())
        return;
    const QString text = currentText();
    if (text.size() > kMaxTextLength) {
        HudToast::showError(QStringLiteral("字数不能超过%1").arg(kMaxTextLength));
        return;
    }
    briefingPlanText_ = text;
    const std::optional<QString> key = formartSelectedDateString(selectedDateString_, briefingType_);
    if (!key) {
        HudToast::showError(QStringLiteral("简报周期有误，无法发布"));
        return;
    }
    auto data = std::make_shared<ZQSaveBriefingDataModel>();
    data->setTimePeriod(*key);
    data->setWorkPlan(sent(briefingPlanText_));
    data->setIntro(sent(briefingSummaryText_));
    data->setTimeType(SizeUtil::setBriefingType(briefingType_));
    // Two lists are filled side by side: readers takes the IDs that are saved as the scope,
    // persons takes the whole records that the detail notice hands to its listeners.
    auto readers = ZQRecord::newList();
    auto persons = ZQRecord::newList();
    for (const auto& person : std::as_const(arrayOptionLimitPersons_)) {
        if (!person)
            continue;
        readers->append(person->ID());
        persons->append(recordVariant(person));
    }
    data->setScopeUser(readers);
    // Only an edit names an existing briefing; a new one is sent with its ID unset.
    if (isEdit_)
        data->setID(briefingID_);
    auto param = std::make_shared<ZQSaveBriefingRequestParam>();
    param->setData(data);

    // Set before the request goes out, so a second press is ignored from here on. A refusal clears
    // it again.
    publishing_ = true;
    HudToast::showMessage(QStringLiteral("发布中..."));
    QPointer<CreateBriefingViewController> self(this);
    // The notices go out whatever became of the screen meanwhile.
    const QString label = selectedDateString_;
    const bool fromDetail = isFromBriefDetail_;
    const QString briefing = briefingID_;
    ZQBriefingRequest::saveBriefing(
        param,
        [self, data, persons, label, fromDetail, briefing](const QVariant&) {
            HudToast::hideHUD();
            HudToast::showSuccess(QStringLiteral("发布成功"));
            NotificationCenter& center = NotificationCenter::defaultCenter();
            // Listeners get the label as shown plus the time type as sent, not the key.
            center.post(QStringLiteral("saveBriefingNoti"), QVariantList{label, data->TimeType()});
            if (fromDetail)
                center.post(QStringLiteral("modifyBriefingDetailNoti"),
                            QVariantList{data->WorkPlan(), data->Intro(), QVariant::fromValue(persons)},
                            QVariantMap{{QStringLiteral("ID"), briefing}});
            if (!self)
                return;
            self->publishing_ = false;
            // Takes over from publishing_ and is never cleared, so isPublishing() stays true
            // during the second before the return and the briefing cannot be published twice.
            self->published_ = true;
            QPointer<CreateBriefingViewController> later(self.data());
            // The clock is kept with the timer, since an id only means something to the clock that
            // gave it; the destructor compares the two before it cancels.
            self->returnClock_ = &TimerClock::current();
            self->returnTimer_ = self->returnClock_->scheduleOnce(kReturnSeconds, [later] {
                if (later) {
                    // The timer has fired, so its id is forgotten before the navigation, which may
                    // delete this editor; the destructor then has nothing to cancel.
                    later->returnTimer_.reset();
                    later->navigationToBriefListVC();
                }
            });
        },
        [self](const std::optional<Error>& error) {
            HudToast::hideHUD();
            BriefingActions::showRefusal(error, nullptr);
            if (self)
                self->publishing_ = false;
        });
}

// Pops both steps at once, as the opener lies below the summary step. When the opener has been
// deleted or taken off the stack, the editor stays where it is.
void CreateBriefingViewController::navigationToBriefListVC()
{
    UINavigationController* navigation = navigationController();
    if (!navigation || !opener_ || !navigation->viewControllers().contains(opener_.data()))
        return;
    navigation->popToViewController(opener_.data(), true);
}

// --- Visible range -------------------------------------------------------------------

void CreateBriefingViewController::chooseVisibleRange()
{
    view()->endEditing(true);
    QList<std::shared_ptr<ZQRecord>> locked;
    // The logged-in user is passed as a locked entry that carries only an ID. Without a login
    // nothing is locked.
    if (const auto user = TarnUserManager::shareUserManager().getLoginUser()) {
        auto me = std::make_shared<ZQContactModel>();
        me->setID(user->ID());
        locked.append(me);
    }
    QList<std::shared_ptr<ZQRecord>> chosen;
    for (const auto& person : std::as_const(arrayOptionLimitPersons_))
        chosen.append(person);
    gotoCompanyContactSingleSelect(false, locked, chosen);
}

void CreateBriefingViewController::gotoCompanyContactSingleSelect(
    bool single, const QList<std::shared_ptr<ZQRecord>>& cannotReSelectUsers,
    const QList<std::shared_ptr<ZQRecord>>& selectedUsers)
{
    QPointer<CreateBriefingViewController> self(this);
    PickerRoutes::chooseColleagues(navigationController(), {.single = single, .locked = cannotReSelectUsers, .preselected = selectedUsers}, this,
                          [self, single](const PickerRoutes::People& people) {
                              if (!self)
                                  return;
                              // The picker is dealt with before the range is applied, and both use
                              // the same list of people.
                              PickerRoutes::backToColleaguePicker(self->navigationController(), people, single);
                              self->applyVisibleRange(
                                  QList<std::shared_ptr<ZQPersonModel>>(people.cbegin(), people.cend()));
                          });
}

// Replaces the whole range rather than adding to it, and keeps the list and its title in step.
// Choosing A, the logged-in user and B leaves A and B, shown as "A,B"; with nobody left the title
// goes back to "可见范围".
void CreateBriefingViewController::applyVisibleRange(const QList<std::shared_ptr<ZQPersonModel>>& chosen)
{
    // The author always reads the briefing; the range names the others.
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    const QString me = user ? user->ID() : QString();
    arrayOptionLimitPersons_.clear();
    for (const auto& person : chosen)
        if (person && (me.isEmpty() || person->ID() != me))
            arrayOptionLimitPersons_.append(person);
    const QString names = namesOf(arrayOptionLimitPersons_);
    selectedOptionLimitPersons_ = arrayOptionLimitPersons_.isEmpty() ? QStringLiteral("可见范围") : names;
    if (optionLimitView_)
        optionLimitView_->setLimitButtonTitle(selectedOptionLimitPersons_);
}

// --- Figures -------------------------------------------------------------------------

void CreateBriefingViewController::requestBriefDataWithTimeType(qint64 type, const QString& timePeriod)
{
    auto option = std::make_shared<ZQBriefingListRequestTimeModel>();
    option->setTimeType(SizeUtil::setBriefingType(type));
    option->setTimePeriod(timePeriod);
    auto param = std::make_shared<ZQBriefingDetailRequestModel>();
    param->setObjID(QStringLiteral(""));
    param->setOption(option);
    getMyBriefingData(param);
}

// Numbers each request and lets only the newest reply through. If request 1 is still out when
// request 2 is sent, the late reply to 1 finds newestFigures_ at 2 and is dropped, whether it
// succeeded or failed, so figures of an earlier period cannot replace those of the chosen one.
void CreateBriefingViewController::getMyBriefingData(const std::shared_ptr<ZQBriefingDetailRequestModel>& param)
{
    const quint64 number = ++newestFigures_;
    // One spinner however many requests are out; the newest reply takes it.
    if (!loading_ || !loading_->isShowing())
        loading_ = HudToast::showMessage(QStringLiteral("加载中..."), view());
    QPointer<CreateBriefingViewController> self(this);
    ZQBriefingRequest::getMyBriefingData(
        param,
        [self, number](const QVariant& result) {
            if (!self || number != self->newestFigures_)
                return;
            const auto figures = recordCast<ZQGetMyBriefingDataRequestResult>(result);
            // A reply of another type gives no rows; figuresArrived then leaves the table as it is
            // but still ends the loading state.
            self->figuresArrived(figures ? figureRowsOf(*figures) : BriefingView::Rows());
        },
        [self, number](const std::optional<Error>&) {
            if (self && number == self->newestFigures_)
                self->figuresFailed();
        },
        this);
}

void CreateBriefingViewController::figuresArrived(const BriefingView::Rows& rows)
{
    if (briefingView_ && !rows.isEmpty())
        briefingView_->updateBriefData([rows] { return rows; });
    if (refreshBriefingDataBtn_)
        refreshBriefingDataBtn_->dismissBtn();
    HudToast::hideHUDForView(view());
}

void CreateBriefingViewController::figuresFailed()
{
    // The table keeps its rows after a failure, and the refresh button offers another try through
    // refreshBriefingData.
    HudToast::hideHUDForView(view());
    if (refreshBriefingDataBtn_)
        refreshBriefingDataBtn_->showBtn();
}

void CreateBriefingViewController::refreshBriefingData()
{
    if (const auto key = formartSelectedDateString(selectedDateString_, briefingType_))
        requestBriefDataWithTimeType(briefingType_, *key);
}

void CreateBriefingViewController::setUpPickerView()
{
    // Only a new briefing's summary step chooses its period.
    if (contentType_ != 0 || isEdit_)
        return;
    // At most one popup is kept. The old one is deleted later rather than at once, since it may
    // still be closing or running one of its callbacks.
    if (popupView_) {
        popupView_->dismiss();
        popupView_->deleteLater();
    }
    QPointer<CreateBriefingViewController> self(this);
    UIPopupView* popup = UIPopupView::initWithSize(
        QSizeF(view()->bounds().width(), kPopupHeight), briefingType_,
        [self] {
            if (self)
                self->dismissPopupViewSwitchInputState();
        },
        [self](const QString& label, qint64) {
            if (self)
                self->choosePeriod(label);
        },
        this);
    const QRectF frame = view()->frame();
    // The popup starts with its top at the view's lower edge: for a frame from 0 to 667 it is
    // placed at y 667, just out of sight, before show() is called.
    popup->setFrame(QRectF(QPointF(frame.left(), frame.bottom()), popup->viewSize()));
    popupView_ = popup;
    popup->show();
}

// Only closes the popup and does not delete it, because this runs from the popup's own callbacks.
void CreateBriefingViewController::dismissPopupViewSwitchInputState()
{
    if (popupView_)
        popupView_->dismiss();
}

void CreateBriefingViewController::choosePeriod(const QString& label)
{
    selectedDateString_ = label;
    if (optionLimitView_)
        optionLimitView_->setDateButtonTitle(label);
    dismissPopupViewSwitchInputState();
    // A label without a key is still shown and kept, but no request goes out and the table keeps
    // the figures it had.
    if (const auto key = formartSelectedDateString(label, briefingType_))
        requestBriefDataWithTimeType(briefingType_, *key);
}

// --- Keyboard ------------------------------------------------------------------------

void CreateBriefingViewController::setUpForDismissKeyboard()
{
    // Clears what an earlier appearance left, so repeated calls do not add observers twice. It
    // also sets dismissByTap_ to false, so the flag must be set after it.
    removeDismissKeyboard();
    dismissByTap_ = true;
    QPointer<CreateBriefingViewController> self(this);
    using namespace NSNotificationCenterBriefingExtension;
    keyboardObservers_.append(
        addObserverInMainQueueForName(QString::fromLatin1(Keyboard::kWillShowNotification), [self](const Notification&) {
            // The show notice can come again while the keyboard is up, for instance when its
            // height changes; the check on dismissTap_ keeps it to one recogniser.
            if (!self || !self->dismissByTap_ || self->dismissTap_ || !self->isViewLoaded())
                return;
            auto* tap = new UITapGestureRecognizer(self.data(), [self](UIGestureRecognizer*) {
                if (self)
                    self->tapAnywhereToDismissKeyboard();
            });
            tap->setDelegate(self.data());
            self->view()->addGestureRecognizer(tap);
            self->dismissTap_ = tap;
        }));
    keyboardObservers_.append(
        addObserverInMainQueueForName(QString::fromLatin1(Keyboard::kWillHideNotification), [self](const Notification&) {
            if (self)
                self->removeDismissTap();
        }));
}

void CreateBriefingViewController::removeDismissKeyboard()
{
    dismissByTap_ = false;
    for (const NotificationCenter::Token token : std::as_const(keyboardObservers_))
        NSNotificationCenterBriefingExtension::removeObserver(token);
    keyboardObservers_.clear();
    removeDismissTap();
}

// Does nothing without a tap, so the hide notice, viewDidDisappear and the destructor may all call
// it in any order.
void CreateBriefingViewController::removeDismissTap()
{
    if (!dismissTap_)
        return;
    // The tap may be the one running now: it goes once its handling is over.
    if (isViewLoaded() && dismissTap_->view() == view())
        view()->removeGestureRecognizer(dismissTap_);
    else
        dismissTap_->deleteLater();
    // The recogniser may live a little longer, and the QPointer would stay set until then.
    // Clearing it now lets the next show notice add a new tap.
    dismissTap_.clear();
}

// Returning false keeps the tap from taking a touch on a toolbar item, which would close the
// keyboard instead of leaving the touch to the item. Before the toolbar exists, every touch is
// accepted.
bool CreateBriefingViewController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, const UITouch& touch)
{
    return !(inputView_ && inputView_->isItemView(touch.view));
}

void CreateBriefingViewController::tapAnywhereToDismissKeyboard() { keyBoardDismiss(); }

void CreateBriefingViewController::keyBoardDismiss()
{
    if (dismissingKeyboard_ || !isViewLoaded())
        return;
    // endEditing can end the text view's editing, and textViewDidEndEditing calls this method
    // again. The flag makes that inner call return at once, so the bars are animated once by the
    // outer call.
    dismissingKeyboard_ = true;
    view()->endEditing(true);
    dismissingKeyboard_ = false;
    const double h = view()->bounds().height();
    const double w = view()->bounds().width();
    // The block holds guarded pointers to the bars and not the controller, so a bar deleted before
    // the block runs is skipped.
    QPointer<OptionLimitView> bar(optionLimitView_);
    QPointer<BriefingInputView> toolbar(inputView_);
    UIView::animate(kKeyboardDismissSeconds, [bar, toolbar, h, w] {
        if (bar)
            bar->setFrame(QRectF(0, h - kCreateBriefingOptionLimitViewHeight - kCreateBriefingInputViewToolBarHegiht, w,
                                 kCreateBriefingOptionLimitViewHeight));
        if (toolbar)
            toolbar->setFrame(QRectF(0, h - kCreateBriefingInputViewToolBarHegiht, w,
                                     kCreateBriefingInputViewToolBarHegiht));
    });
}

void CreateBriefingViewController::textViewDidBeginEditing(UITextView*)
{
    if (inputView_)
        inputView_->setIsInputingText(true);
}

void CreateBriefingViewController::textViewDidEndEditing(UITextView*)
{
    showPlaceholderIfEmpty();
    // Editing can also end without a tap, for instance through clickNext or viewWillDisappear;
    // calling this here brings the bars down in those cases too.
    keyBoardDismiss();
}

void CreateBriefingViewController::textViewDidChange(UITextView*) { showPlaceholderIfEmpty(); }
