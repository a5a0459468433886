/*
 * Runs the detail screen of a customer, a deal or a contact; the kind fixed at construction picks
 * heights, flags, IDs and which extras apply. loadSummary hands the request pointers to the
 * screen's own rights, object record, header model and timeline, so an answer lands in the members
 * that the table callbacks and the write button read. The selected segment decides which next page
 * is asked for and how rows are measured. viewWillAppear and viewWillDisappear work as a pair: the
 * keyboard manager, the navigation bar and the table's delegate are taken over in one and given
 * back in the other. Derived screens fill the header and must supply observeChanges.
 */
#include "detail/DetailFrame.h"

#include "detail/WXTHModel.h"
#include "foundation/DebugLog.h"
#include "kits/objectforms/ObjectActions.h"
#include "kits/timeline/WFTextView.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQRecordMapper.h"
#include "routes/DealRoutes.h"
#include "routes/RecordScreenRoutes.h"
#include "server/RefreshFlagTool.h"
#include "toolkit/waits/HudToast.h"
#include "ui/KeyboardAvoidanceManager.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UISegmentedControl.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITapGestureRecognizer.h"

#include <QTimer>

namespace {

constexpr double kFrameSwitchTitleSize = 15;
// Used as the table's top inset and, negated, as its starting offset. The two must agree, or the
// header would start shifted against the bar.
constexpr double kBarsHeight = 64;

// viewDidLoad raises the flag that viewWillAppear then reads through reloadFlagOf, which is how
// the first appearance starts a load. The flags are shared by the whole app, one for each kind, so
// other code can ask for a reload the same way.
void raiseReloadFlag(DetailSummary::Kind kind)
{
    RefreshFlagTool& flags = RefreshFlagTool::instance();
    switch (kind) {
    case DetailSummary::Kind::Customer:
        flags.setReloadCustomRecordData(true);
        break;
    case DetailSummary::Kind::Deal:
        flags.setReloadBusinessRecordData(true);
        break;
    case DetailSummary::Kind::Contact:
        flags.setReloadContactRecordData(true);
        break;
    }
}

// The reading side of raiseReloadFlag; both must map a kind to the same flag. The final false is
// reached just for a value outside the enum.
bool reloadFlagOf(DetailSummary::Kind kind)
{
    const RefreshFlagTool& flags = RefreshFlagTool::instance();
    switch (kind) {
    case DetailSummary::Kind::Customer:
        return flags.reloadCustomRecordData();
    case DetailSummary::Kind::Deal:
        return flags.reloadBusinessRecordData();
    case DetailSummary::Kind::Contact:
        return flags.reloadContactRecordData();
    }
    return false;
}

} // namespace

// TimelineRowsHost is a base class and so is built before the member timeline_. It can bind the
// reference it is given here, but must not use the timeline in its constructor.
DetailFrame::DetailFrame(DetailSummary::Kind kind, QObject* parent)
    : ZQListViewController(parent), TimelineRowsHost(this, timeline_), kind_(kind),
      timeline_(kind == DetailSummary::Kind::Customer ? DetailTimeline::Screen::Customer
                : kind == DetailSummary::Kind::Deal   ? DetailTimeline::Screen::Deal
                                                      : DetailTimeline::Screen::Contact)
{
    // Done in the body, when kind_ and timeline_ are built and the rules can refer to them.
    rowActions_.setRules(rowRules());
    numberPerPage = kRowsPerPage;
}

DetailFrame::~DetailFrame() = default;

// The height of the whole header, not of its picture: a deal's header is 446 high, its picture 230
// (see pictureHeight).
double DetailFrame::headerHeight() const
{
    switch (kind_) {
    case DetailSummary::Kind::Customer:
        return 329;
    case DetailSummary::Kind::Deal:
        return 446;
    case DetailSummary::Kind::Contact:
        return 318;
    }
    return 0;
}

void DetailFrame::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    // Set again after the base's viewDidLoad, so this page size holds whatever the base has set.
    numberPerPage = kRowsPerPage;
    // As under the phone's see-through bars, the content starts below them
    // (set before any pull-down keeps and gives back the inset): at rest the
    // offset is -64 and the header shows whole under the bar.
    if (UITableView* table = tableView()) {
        table->setContentInset(QMarginsF(0, kBarsHeight, 0, 0));
        table->setContentOffset(QPointF(0, -kBarsHeight));
    }
    if (kind_ == DetailSummary::Kind::Customer)
        setupHeaderRefresh(true, true);
    if (kind_ != DetailSummary::Kind::Contact)
        view()->setBackgroundColor(Style::whiteColor());
    // Starts on the records with no rows. The segment has to agree with the one initSubviews
    // selects on the switch, as the two are stored separately.
    segIndex = kRecordsSegment;
    timeline_.clear();
    replyIndex = -1;
    initSubviews();
    raiseReloadFlag(kind_);
    // Called from here and not from the constructor, where a virtual call would not reach the
    // derived screen's version.
    observeChanges();
    rowActions_.observeRecordChanges();
    // The contact screen has no drop-down menu to close; removeMenu leaves it out for the same
    // reason.
    if (kind_ != DetailSummary::Kind::Contact) {
        auto* tap = new UITapGestureRecognizer(this, [this](UIGestureRecognizer* recognizer) { tapGesture(recognizer); });
        tap->setDelegate(this);
        // Closing the menu is a side effect: the tapped view keeps its tap.
        tap->setCancelsTouchesInView(false);
        view()->addGestureRecognizer(tap);
    }
}

void DetailFrame::tapGesture(UIGestureRecognizer*)
{
    removeMenu();
}

bool DetailFrame::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, const UITouch& touch)
{
    // Taps on a row or on a record's text keep their own meaning.
    if (!ObjectActions::closesMenu(touch))
        return false;
    // Walks from the touched view up to the screen's own view, so a touch on something nested
    // inside a record text counts as a touch on that text.
    for (UIView* view = touch.view; view && view != this->view(); view = view->superview())
        if (qobject_cast<WFTextView*>(view))
            return false;
    return true;
}

void DetailFrame::removeMenu()
{
    UINavigationController* navigation = navigationController();
    if (!navigation || kind_ == DetailSummary::Kind::Contact)
        return;
    // Only the menu itself, which lies directly on the navigation view: a
    // deeper view of that tag (a form's field under this screen) stays.
    for (UIView* menu : navigation->view()->subviews())
        if (menu->tag() == kMenuTag)
            menu->removeFromSuperview();
}

void DetailFrame::initSubviews()
{
    const QRectF screen = UIScreen::mainScreen().bounds();
    const double width = screen.width();
    const double height = screen.height();
    UITableView* table = tableView();
    // The table reaches up under the status bar and the see-through bar.
    table->setFrame(QRectF(0, -64, width, height + 20));
    table->setBackgroundColor(Style::clearColor());
    table->setDelegate(this);
    table->setDataSource(this);
    if (kind_ != DetailSummary::Kind::Customer) {
        table->setSeparatorInset(QMarginsF());
        table->setLayoutMargins(QMarginsF());
    }
    hideExtraCellLineForTableView(table);

    // Pinned to the bottom edge. With a screen height of 667 the bar starts at 621, and the table,
    // 687 high from -64, ends at 623. segmentAction finds the bar again by its tag.
    auto* bar = new UIView(QRectF(0, height - kWriteBarHeight, width, kWriteBarHeight));
    bar->setTag(kWriteBarTag);
    auto* background = new UIImageView(UIImage::imageNamed(QStringLiteral("bg_img_40")));
    background->setFrame(bar->bounds());
    bar->addSubview(background);
    auto* write = new UIButton(QRectF(0, 7.5, 261, 31));
    write->setImage(UIImage::imageNamed(QStringLiteral("btn_img_102_n")), UIControl::StateNormal);
    // Only the horizontal centre moves. Vertically the button already sits in the middle: 7.5 + 31
    // / 2 = 23, half of the bar's 46.
    write->setCenter(QPointF(bar->bounds().center().x(), write->center().y()));
    write->addTarget(this, [this] { writeRecord(); }, UIControl::TouchUpInside);
    bar->addSubview(write);
    view()->addSubview(bar);

    // The order of the titles must follow kRecordsSegment (0) and kDynamicsSegment (1), since the
    // selected index is compared with these constants.
    auto* segments = new UISegmentedControl({QStringLiteral("记录"), QStringLiteral("动态")});
    segments->setFrame(QRectF(0, 20, 150, 28));
    segments->setTintColor(Style::colorFromHex(QStringLiteral("#1cbf9b")));
    segments->setSelectedSegmentIndex(kRecordsSegment);
    segments->addTarget(
        this, [this](UIControl* sender) { segmentAction(qobject_cast<UISegmentedControl*>(sender)); },
        UIControl::ValueChanged);
    segments->setCenter(QPointF(view()->bounds().center().x(), segments->center().y()));
    if (kind_ != DetailSummary::Kind::Customer) {
        const NSAttributedString::Attributes font{
            {QString::fromLatin1(kFontAttributeName), Style::systemFont(kFrameSwitchTitleSize)}};
        segments->setTitleTextAttributes(font, UIControl::StateNormal);
        segments->setTitleTextAttributes(font, UIControl::StateSelected);
    }
    navigationItem()->setTitleView(segments);
    segmentedControl = segments;
}

void DetailFrame::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    // A first look for the controls; followOffset below adjusts it to the table's present offset.
    setBarButtons(BarLook::Light);
    // The contact's edit button comes with its rights.
    if (kind_ != DetailSummary::Kind::Contact)
        setRightBarButton(BarLook::Light);
    // The manager is shared by the whole app, so it is switched off just while this screen shows;
    // viewWillDisappear switches it back on.
    KeyboardAvoidanceManager::sharedManager().setEnable(false);
    KeyboardAvoidanceManager::sharedManager().setEnableAutoToolbar(false);
    paintBar(Style::clearColor());
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
    if (UITableView* table = tableView()) {
        table->setDelegate(this);
        // Rows laid out while covered had no delegate to measure them.
        table->reloadData();
    }
    // True on the first appearance, after viewDidLoad raised the flag, and later when something
    // has asked for this kind to be reloaded.
    if (reloadFlagOf(kind_))
        setupHeaderRefresh(true, true);
    // The order below matters: followOffset may bring back a menu button that was taken away
    // (restoreMenu defaults to true), so the voided deal's button is removed after it.
    barPainted_ = true;
    // Back over a scrolled table, the bar looks as that offset asks.
    if (UITableView* table = tableView())
        followOffset(table);
    else
        paintBar(Style::whiteColor());
    // A voided deal has no menu.
    if (kind_ == DetailSummary::Kind::Deal && headModel && headModel->business_status().toInt() == 3)
        navigationItem()->setRightBarButtonItem(nullptr);
}

void DetailFrame::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    KeyboardAvoidanceManager::sharedManager().setEnable(true);
    KeyboardAvoidanceManager::sharedManager().setEnableAutoToolbar(true);
    // No scroll of a covered table repaints the bar of the screen on top.
    if (UITableView* table = tableView())
        table->setDelegate(nullptr);
    // The bar and the menu belong to the navigation controller; a screen without one has nothing
    // to hand back.
    if (navigationController()) {
        handBackBar();
        removeMenu();
    }
    // Outside the check above: a playing voice and an open pop-out end with the screen, whether or
    // not it still has a navigation controller.
    rowActions_.stopVoice();
    rowActions_.dismissPopOut();
}

// Starts from `extra` and writes the shared fields over it, so a caller can add fields of its own
// but can't replace the ones set here.
void DetailFrame::loadSummary(bool dynamics, DetailSummary::Fields extra)
{
    DetailSummary::Fields fields = extra;
    fields.privileges = &privileges;
    fields.obj = &obj;
    fields.request = &summaryRequests_;
    fields.timeline = &timeline_;
    fields.headModel = &headModel;
    // The header is rebuilt first, then filled, and the bar's controls are judged last, because
    // their look depends on the new picture. Without `fill` the new header stays as
    // configTableHeader left it.
    fields.header = [this](bool fill) {
        configTableHeader();
        if (fill)
            setTabelViewHeaderDataWithDataModel(headModel);
        // A new header (a new picture, the contact's edit button) under the bar.
        refreshBarLooks();
    };
    // Releases the switch that headerRefreshing locked. The control is held weakly and may be gone
    // by then.
    fields.ended = [this] {
        if (segmentedControl)
            segmentedControl->setUserInteractionEnabled(true);
    };
    DetailSummary::load(this, kind_, ID, fields, dynamics);
}

// Locks the switch so that the segment can't change while a first page is loading. The `ended`
// step of loadSummary unlocks it, so a refresh that locks must go on to send a summary, or the
// switch stays dead.
void DetailFrame::headerRefreshing()
{
    if (segmentedControl)
        segmentedControl->setUserInteractionEnabled(false);
}

void DetailFrame::footerRefreshing()
{
    if (segIndex == kRecordsSegment)
        getMoreRecordData();
    else
        getMoreDynamicData();
}

// Needed whenever a first page replaces the list. After records up to page 4, for example, the
// dynamics must go on with page 2 and not 5, and a footer that had reported the end must be able
// to fire again.
void DetailFrame::setAllStateClear()
{
    if (RefreshFooter* footer = tableView() ? tableView()->refreshFooter() : nullptr)
        footer->resetNoMoreData();
    currentPage = 2;
}

// The last argument tells records (false) from dynamics (true), as `dynamics` does in loadSummary.
void DetailFrame::getMoreRecordData() { DetailSummary::loadMore(this, kind_, ID, &timeline_, false); }

void DetailFrame::getMoreDynamicData() { DetailSummary::loadMore(this, kind_, ID, &timeline_, true); }

void DetailFrame::segmentAction(UISegmentedControl* sender)
{
    if (!sender)
        return;
    setupHeaderRefresh(true, true);
    UIView* bar = view()->viewWithTag(kWriteBarTag);
    UITableView* table = tableView();
    // The height is changed relative to the present one: 687 becomes 733 when the write bar hides
    // and 687 again when it returns. This holds while calls alternate between the segments; two in
    // a row for the same one would shift the table by another 46.
    QRectF frame = table->frame();
    if (sender->selectedSegmentIndex() == kRecordsSegment) {
        if (bar)
            bar->setHidden(false);
        frame.setHeight(frame.height() - kWriteBarHeight);
        segIndex = kRecordsSegment;
    } else {
        if (bar)
            bar->setHidden(true);
        frame.setHeight(frame.height() + kWriteBarHeight);
        segIndex = kDynamicsSegment;
        rowActions_.dismissPopOut();
    }
    table->setFrame(frame);
}

void DetailFrame::writeRecord()
{
    // Before the first summary there is no object to write about.
    if (!headModel)
        return;
    // Statuses 2 and 3 are the ones a stall or a void writes into the header model. An empty or
    // unreadable status becomes 0 and does not block writing.
    if (kind_ == DetailSummary::Kind::Deal) {
        const int status = headModel->business_status().toInt();
        if (status == 3) {
            HudToast::showError(QStringLiteral("生意已经作废，无法发布记录"));
            return;
        }
        if (status == 2) {
            HudToast::showError(QStringLiteral("生意已经停滞，无法发布记录"));
            return;
        }
    }
    ZQLog(QStringLiteral("写记录"));
    // The header model keeps the object's ID in a different field for each kind, so ID and kind
    // have to be chosen together.
    QString objectID;
    ObjectKind object = ObjectKind::Customer;
    switch (kind_) {
    case DetailSummary::Kind::Customer:
        objectID = headModel->customer_userID();
        object = ObjectKind::Customer;
        break;
    case DetailSummary::Kind::Deal:
        objectID = headModel->business_ID();
        object = ObjectKind::Deal;
        break;
    case DetailSummary::Kind::Contact:
        objectID = headModel->contact_id();
        object = ObjectKind::Contact;
        break;
    }
    // The writer gets a place object in either case; without an object record its coordinates are
    // left unset.
    auto place = std::make_shared<ZQLBSLocationModel>();
    if (obj) {
        place->setLat(obj->Lat());
        place->setLng(obj->Lng());
    }
    RecordScreenRoutes::openRecordWriter(navigationController(), objectID, object, place);
}

void DetailFrame::clickBack()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    // Back past the customer chooser that started a new deal or contact.
    if (kind_ == DetailSummary::Kind::Customer)
        DealRoutes::removeCustomerChooser(navigation);
    // Comes after the chooser's removal, because popping first would show the chooser instead of
    // the screen beneath it.
    navigation->popViewController(true);
}

// Installs a new empty view on each call, so nothing of an earlier answer's header remains. The
// full height is reserved at once, before there is data to show.
void DetailFrame::configTableHeader()
{
    auto* header = new UIView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), headerHeight()));
    header->setBackgroundColor(Style::clearColor());
    tableView()->setTableHeaderView(header);
}

void DetailFrame::setTabelViewHeaderDataWithDataModel(const std::shared_ptr<WXTHModel>&) {}

// Accepts either a record object, which is converted, or a ready map. A variant that is neither
// gives an empty map, so callers must expect missing keys.
QVariantMap DetailFrame::savedModel(const QVariant& model)
{
    const RecordPtr record = variantRecord(model);
    return record ? ZQRecordMapper::keyValues(record) : model.toMap();
}

// --- The table ------------------------------------------------------------------

int DetailFrame::numberOfSectionsInTableView(UITableView*) { return int(timeline_.dataDict.size()); }

int DetailFrame::numberOfRowsInSection(UITableView*, int section) { return timeline_.rowCount(section); }

// The last argument is true for the dynamics. It follows segIndex, so rows are measured for the
// segment that is selected at that moment.
double DetailFrame::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    return timeline_.rowHeight(indexPath.section, indexPath.row, segIndex != kRecordsSegment);
}

double DetailFrame::heightForHeaderInSection(UITableView*, int) { return DetailTimeline::kDayHeaderHeight; }

UIView* DetailFrame::viewForHeaderInSection(UITableView*, int section)
{
    return timeline_.dayHeader(section, view()->frame().width(), true);
}

UITableViewCell* DetailFrame::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    return rowActions_.cellForRowAtIndexPath(table, indexPath);
}

void DetailFrame::didSelectRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    rowActions_.didSelectRowAtIndexPath(indexPath);
}

// The deferred call is bound to this screen and is dropped if the screen is destroyed first. It
// goes through the virtual headerRefreshing, so a derived screen's version runs, also when the
// table has no refresh header.
void DetailFrame::scrollViewDidScrollToTop(UIScrollView*)
{
    // A status-bar tap reloads the customer and the deal; the contact only scrolls.
    if (kind_ == DetailSummary::Kind::Contact)
        return;
    if (RefreshHeader* header = tableView() ? tableView()->refreshHeader() : nullptr)
        header->beginRefreshing();
    // Called directly too, once the control has asked: a cached answer to its
    // request ends its refresh, and it would not ask after this call's.
    QTimer::singleShot(0, this, [this] { headerRefreshing(); });
}
