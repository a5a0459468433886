#include "profile/ZQProfileViewController.h"

#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/homefeed/ZQHomeModel.h"
#include "kits/homefeed/ZQHomeRequest.h"
#include "profile/ZQProfileCell.h"
#include "profile/ZQUserInforView.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "routes/Events.h"
#include "server/TarnUserManager.h"
#include "toolkit/waits/HudToast.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIBarButtonItemBadge.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationBarColor.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarController.h"
#include "ui/UITabBarItem.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQProfileViewController::kResourceName),
                                                         [] { return ZQProfileViewController::fromResource(); });

constexpr double kUserViewTop = 100;
constexpr double kBarHeight = 64;
constexpr double kTabBarHeight = 49;
constexpr double kRowHeight = 44;
constexpr double kSectionHeaderHeight = 20;
constexpr double kPanelPictureWidth = 127;
constexpr double kPanelPictureHeight = 100;
constexpr double kBadgeOriginY = -10;
constexpr double kBadgeFontSize = 10;
constexpr qint64 kBadgeLimit = 99;
constexpr int kDeselectDelayMs = 500;
const QString kCellIdentifier = QStringLiteral("profileCell");
const QString kSectionColour = QStringLiteral("#efeef4");
const QString kSelectedColour = QStringLiteral("#f2f2f2");

QStringList row(const char* icon, const char* title)
{
    return {QString::fromUtf8(icon), QString::fromUtf8(title)};
}

} // namespace

ZQProfileViewController::ZQProfileViewController(QObject* parent) : ZQBaseViewController(parent)
{
    observeCompanySwitch();
    setUser(TarnUserManager::shareUserManager().getLoginUser());
}

ZQProfileViewController::ZQProfileViewController(FromResourceTag) : ZQBaseViewController(nullptr)
{
    observeCompanySwitch();
}

ZQProfileViewController* ZQProfileViewController::fromResource()
{
    return new ZQProfileViewController(FromResourceTag{});
}

ZQProfileViewController::~ZQProfileViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ZQProfileViewController::observeCompanySwitch()
{
    // Observed from creation: a profile whose view never loaded still shows
    // the new company's summary once it does.
    Events::observeOnMainThread<Events::CompanySwitched>(this, [this](const Events::CompanySwitched& switched) {
        switchQzid(switched);
    });
}

RecordPtr ZQProfileViewController::user() const
{
    return user_;
}

void ZQProfileViewController::setUser(const RecordPtr& user)
{
    user_ = user;
    initDataWith(user);
}

QString ZQProfileViewController::userID() const
{
    return user_ ? user_->property("ID").toString() : QString();
}

bool ZQProfileViewController::isLoginUser() const
{
    return userID() == TarnUserManager::shareUserManager().getLoginUser()->ID();
}

void ZQProfileViewController::initDataWith(const RecordPtr&)
{
    requestSummary(false);
}

void ZQProfileViewController::switchQzid(const Events::CompanySwitched&)
{
    requestSummary(true);
}

void ZQProfileViewController::requestSummary(bool afterSwitch)
{
    std::shared_ptr<ZQPersonModel> param = recordCast<ZQPersonModel>(user_);
    if (!param) {
        param = std::make_shared<ZQPersonModel>();
        param->setID(userID());
    }
    const quint64 serial = ++summarySerial_;
    QPointer<ZQProfileViewController> self(this);
    ZQCRMTool::getTarnUserSummaryWithParam(
        param,
        [self, serial, afterSwitch](const QVariant& result) {
            if (!self || serial != self->summarySerial_)
                return;
            self->applySummary(recordCast<ZQCRMUserDetailResult>(result), afterSwitch);
        },
        [self, serial, afterSwitch](const std::optional<Error>&) {
            if (!self || serial != self->summarySerial_ || afterSwitch)
                return;
            HudToast::hideHUD();
        },
        this);
}

void ZQProfileViewController::applySummary(const std::shared_ptr<ZQCRMUserDetailResult>& reply, bool afterSwitch)
{
    if (!reply)
        return;
    setProfileDetail(reply);
    if (!isViewLoaded()) {
        pendingReply_ = true;
        if (!afterSwitch)
            HudToast::hideHUD();
        return;
    }
    setILookType(reply->relation().isValid() ? reply->relation().toString().toULongLong() : 0);
    navigationItem()->setTitle(shownName());
    if (userInforView_)
        userInforView_->viewChangeModel(reply);
    if (iTableView_)
        iTableView_->reloadData();
    if (!afterSwitch)
        HudToast::hideHUD();
}

void ZQProfileViewController::setProfileDetail(const std::shared_ptr<ZQCRMUserDetailResult>& detail)
{
    profileDetail_ = detail;
    if (userInforView_ && detail)
        userInforView_->viewChangeModel(detail);
}

void ZQProfileViewController::setILookType(quint64 lookType)
{
    iLookType_ = lookType;
    initView();
}

QString ZQProfileViewController::shownName() const
{
    return profileDetail_ && profileDetail_->obj() ? profileDetail_->obj()->Name() : QString();
}

QString ZQProfileViewController::shownId() const
{
    return profileDetail_ && profileDetail_->obj() ? profileDetail_->obj()->ID() : QString();
}

// --- Life cycle -----------------------------------------------------------------

void ZQProfileViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    const QRectF bounds = view()->bounds();
    auto* table = new UITableView(QRectF(0, 0, bounds.width(), bounds.height()), UITableView::Style::Grouped);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    table->setBackgroundColor(Style::clearColor());
    table->registerClass(kCellIdentifier, [](const QString& identifier) -> UITableViewCell* {
        return new ZQProfileCell(identifier);
    });
    // The bar is see-through over the header: the menu starts below it (and
    // ends above the tab bar, set once the screen knows its place).
    table->setContentInset(QMarginsF(0, kBarHeight, 0, 0));
    table->setContentOffset(QPointF(0, -kBarHeight));
    view()->addSubview(table);
    iTableView_ = table;
    if (isLoginUser())
        setILookType(1);
    if (pendingReply_) {
        pendingReply_ = false;
        const std::shared_ptr<ZQCRMUserDetailResult> reply = profileDetail_;
        applySummary(reply, true);
    }
}

void ZQProfileViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    getNewsCount();
    styleBar(true);
    if (iTableView_) {
        iTableView_->setDelegate(this);
        // The menu ends above the tab bar when the screen is a tab's root,
        // known only once it is placed (its view may load before it is).
        const bool tabRoot = tabBarController()
            && (!navigationController() || navigationController()->viewControllers().value(0) == this);
        QMarginsF inset = iTableView_->contentInset();
        inset.setBottom(tabRoot ? kTabBarHeight : 0);
        iTableView_->setContentInset(inset);
        iTableView_->reloadData();
    }
    applyBarAlpha(aAlpha == 0 ? 1.0 : aAlpha);
    // The stack is known only now: whether this is its only screen.
    if (iLookType_ != 0) {
        if (aAlpha == 0 && iTableView_ && iTableView_->contentOffset().y() >= kFadeEnd)
            writeNavigationItemBtn();
        else
            navigationItemBtn();
    }
    if (isLoginUser()) {
        const std::shared_ptr<ZQCRMUserModel> login = TarnUserManager::shareUserManager().getLoginUser();
        setUser(login);
        navigationItem()->setTitle(login->Name());
    }
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
}

void ZQProfileViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    styleBar(false);
    if (iTableView_)
        iTableView_->setDelegate(nullptr);
}

void ZQProfileViewController::styleBar(bool entering)
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    UINavigationBar* bar = navigation->navigationBar();
    QVariantMap attributes = bar->titleTextAttributes();
    attributes.insert(QString::fromLatin1(kForegroundColorAttributeName),
                      entering ? Style::whiteColor() : Style::blackColor());
    bar->setTitleTextAttributes(attributes);
    if (!entering) {
        bar->setTranslucent(false);
        UINavigationBarColor::reset(bar);
    }
}

void ZQProfileViewController::applyBarAlpha(double alpha)
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    UINavigationBarColor::setBackgroundColor(navigation->navigationBar(),
                                             Style::colorFromHex(QStringLiteral("#ffffff"), qBound(0.0, alpha, 1.0)));
}

void ZQProfileViewController::scrollViewDidScroll(UIScrollView* scrollView)
{
    if (!scrollView)
        return;
    const double y = scrollView->contentOffset().y();
    // Before the first look there are no items of the screen's own to swap.
    const bool items = iLookType_ != 0;
    if (y >= kFadeEnd) {
        aAlpha = 0;
        applyBarAlpha(1);
        if (items)
            writeNavigationItemBtn();
    } else {
        aAlpha = y / kFadeDivisor;
        applyBarAlpha(aAlpha);
        if (items)
            navigationItemBtn();
    }
}

// --- Building -------------------------------------------------------------------

QList<QList<QStringList>> ZQProfileViewController::menuOfLook(quint64 lookType)
{
    if (lookType == 1)
        return {{row("list_img_70", "我的动态"), row("list_img_71", "我的记录"), row("list_img_14", "我的轨迹")},
                {row("list_img_2", "我的客户"), row("list_img_1", "我的生意"), row("list_img_130", "我的回款"),
                 row("list_img_75", "我的联系人")},
                {row("list_img_131", "我的微名片"), row("list_img_76", "企业通讯录")},
                {row("list_img_132", "我的称号"), row("邀请图标", "邀请")}};
    if (lookType == 2)
        return {{row("list_img_70", "TA的动态"), row("list_img_71", "TA的记录"), row("list_img_14", "TA的轨迹")},
                {row("list_img_2", "TA的客户"), row("list_img_1", "TA的生意"), row("list_img_130", "TA的回款"),
                 row("list_img_75", "TA的联系人")},
                {row("list_img_131", "TA的微名片")},
                {row("list_img_132", "TA的称号")}};
    return {};
}

void ZQProfileViewController::initView()
{
    if (!isViewLoaded() || !iTableView_)
        return;
    navigationItemBtn();
    iTableView_->setTableHeaderView(tableViewHeadeView());
    if (iLookType_ == 1 || iLookType_ == 2) {
        iAllArray_ = menuOfLook(iLookType_);
        iTableView_->setBounces(true);
        buildTableViewBackgroundView(false);
    } else if (iLookType_ == 3) {
        iAllArray_.clear();
        iTableView_->setBounces(false);
        buildTableViewBackgroundView(true);
    }
    if (itabBackView_) {
        // A backdrop behind the clear header, not an empty list's picture.
        iTableView_->setBackgroundPlacement(UITableView::BackgroundPlacement::Bounds);
        iTableView_->setBackgroundView(itabBackView_);
    }
    iTableView_->reloadData();
}

UIView* ZQProfileViewController::tableViewHeadeView()
{
    const double width = UIScreen::mainScreen().bounds().width();
    auto* header = new UIView(QRectF(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(Style::clearColor());
    ZQUserInforView* infor = ZQUserInforView::viewFromNib();
    if (!infor)
        infor = new ZQUserInforView;
    infor->setFrame(QRectF(0, kUserViewTop, width, ZQUserInforView::kHeight));
    header->addSubview(infor);
    userInforView_ = infor;
    if (UIButton* head = infor->iHeadBtn()) {
        if (isLoginUser())
            head->addTarget(this, [this] { pushToBasicInformation(); }, UIControl::TouchUpInside);
        else
            head->addTarget(this, [this] { showBigAvatar(); }, UIControl::TouchUpInside);
    }
    QPointer<ZQProfileViewController> self(this);
    infor->backSelectNum = [self](qint64 action) {
        if (self)
            self->makeBackSelectNum(action);
    };
    return header;
}

void ZQProfileViewController::buildTableViewBackgroundView(bool withPanel)
{
    const QRectF screen = UIScreen::mainScreen().bounds();
    const double tableHeight = iTableView_ ? iTableView_->frame().height() : screen.height();
    auto* background = new UIView(QRectF(0, 0, screen.width(), tableHeight));
    background->setBackgroundColor(Style::clearColor());
    auto* backdrop = new UIImageView(QRectF(0, 0, screen.width(), screen.width()));
    backdrop->setImage(UIImage::imageNamed(QStringLiteral("bg_img_40_wo")));
    background->addSubview(backdrop);
    if (withPanel) {
        const double top = kHeaderHeight + kBarHeight;
        auto* panel = new UIView(QRectF(0, top, screen.width(), screen.height() - kBarHeight - kHeaderHeight));
        panel->setBackgroundColor(Style::whiteColor());
        auto* picture = new UIImageView(QRectF(0, 0, kPanelPictureWidth, kPanelPictureHeight));
        picture->setImage(UIImage::imageNamed(QStringLiteral("img_83")));
        picture->setCenter(QPointF(screen.width() / 2 + 10, panel->frame().height() / 2));
        panel->addSubview(picture);
        background->addSubview(panel);
    }
    itabBackView_ = background;
}

void ZQProfileViewController::navigationItemBtn()
{
    if (iLookType_ == 1) {
        UINavigationController* navigation = navigationController();
        const bool onlyScreen = navigation && navigation->viewControllers().size() == 1 &&
                                navigation->viewControllers().first() == this;
        if (onlyScreen && UserDefaults::standard().integerForKey(QStringLiteral("simulateExpeience")) != 1)
            setLeftBarItemWithImageName(QStringLiteral("nav_img_20_n"), QStringLiteral("nav_img_20_h"), [this] { setUp(); });
        else if (onlyScreen)
            navigationItem()->setLeftBarButtonItems({});
        setRightBarItemWithImageName(QStringLiteral("nav_img_15_nn"), QStringLiteral("nav_img_15_h"),
                                     [this] { notificationList(); });
    } else {
        setLeftBarItemWithImageName(QStringLiteral("nav_img_1_nn"), QStringLiteral("nav_img_1_h"), [this] { back(); });
        navigationItem()->setRightBarButtonItems({});
    }
    showUnReadCount();
}

void ZQProfileViewController::writeNavigationItemBtn()
{
    if (iLookType_ == 1) {
        UINavigationController* navigation = navigationController();
        const bool onlyScreen = navigation && navigation->viewControllers().size() == 1 &&
                                navigation->viewControllers().first() == this;
        if (onlyScreen && UserDefaults::standard().integerForKey(QStringLiteral("simulateExpeience")) != 1)
            setLeftBarItemWithImageName(QStringLiteral("nav_img_20_h"), QStringLiteral("nav_img_20_n"), [this] { setUp(); });
        else if (onlyScreen)
            navigationItem()->setLeftBarButtonItems({});
        setRightBarItemWithImageName(QStringLiteral("nav_img_15_h"), QStringLiteral("nav_img_15_nn"),
                                     [this] { notificationList(); });
    } else {
        setLeftBarItemWithImageName(QStringLiteral("nav_img_1_h"), QStringLiteral("nav_img_1_nn"), [this] { back(); });
        navigationItem()->setRightBarButtonItems({});
    }
    showUnReadCount();
}

// --- Unread notices -------------------------------------------------------------

QString ZQProfileViewController::badgeTextOf(qint64 count)
{
    if (count == 0)
        return QString();
    if (count > 0 && count < kBadgeLimit)
        return QString::number(count);
    return QStringLiteral("...");
}

void ZQProfileViewController::getNewsCount()
{
    auto param = std::make_shared<ZQTarnNoticeParamsModel>();
    param->setPage(1);
    const quint64 serial = ++countSerial_;
    QPointer<ZQProfileViewController> self(this);
    ZQHomeRequest::getTarnNoticeCountWithParam(
        param,
        [self, serial](const QVariant& result) {
            if (!self || serial != self->countSerial_)
                return;
            const auto reply = recordCast<ZQTarnNoticeResultModel>(result);
            if (!reply)
                return;
            self->unReadCount_ = reply->count();
            self->unReadCountKnown_ = true;
            self->showUnReadCount();
        },
        {}, this);
}

void ZQProfileViewController::showUnReadCount()
{
    const QString text = badgeTextOf(unReadCount_);
    if (UIBarButtonItem* item = navigationItem()->rightBarButtonItems().value(0)) {
        UIBarButtonItemBadge::Style style;
        style.background = Style::redColor();
        style.textColor = Style::whiteColor();
        style.font = Style::systemFont(kBadgeFontSize);
        style.originY = kBadgeOriginY;
        style.hideWhenZero = true;
        UIBarButtonItemBadge::setBadgeStyle(item, style);
        UIBarButtonItemBadge::setBadgeValue(item, text);
    }
    // The tab's badge is the home page's too: only a count of our own
    // replaces it (the bar items are rebuilt, with a count of 0, long before).
    if (!unReadCountKnown_)
        return;
    if (UITabBarController* tabs = tabBarController())
        if (UITabBarItem* me = tabs->tabBar()->items().value(kMeTabIndex))
            me->setBadgeValue(text);
}

// --- Table ----------------------------------------------------------------------

int ZQProfileViewController::numberOfSectionsInTableView(UITableView*)
{
    return static_cast<int>(iAllArray_.size());
}

int ZQProfileViewController::numberOfRowsInSection(UITableView*, int section)
{
    return section >= 0 && section < iAllArray_.size() ? static_cast<int>(iAllArray_.at(section).size()) : 0;
}

UITableViewCell* ZQProfileViewController::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    auto* cell = qobject_cast<ZQProfileCell*>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new ZQProfileCell(kCellIdentifier);
    if (!cell->selectedBackgroundView()) {
        auto* selected = new UIView;
        selected->setBackgroundColor(Style::colorFromHex(kSelectedColour));
        cell->setSelectedBackgroundView(selected);
    }
    cell->changeModel(iAllArray_.value(indexPath.section).value(indexPath.row));
    if (!cell->property("crmLineAdded").toBool()) {
        addLineForCell(cell, 0, kRowHeight);
        cell->setProperty("crmLineAdded", true);
    }
    return cell;
}

double ZQProfileViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return kRowHeight;
}

double ZQProfileViewController::heightForHeaderInSection(UITableView*, int)
{
    return kSectionHeaderHeight;
}

double ZQProfileViewController::heightForFooterInSection(UITableView*, int)
{
    // Sections meet at their grey headers: no gap shows the backdrop.
    return 0.01;
}

UIView* ZQProfileViewController::viewForHeaderInSection(UITableView*, int)
{
    auto* header = new UIView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), kSectionHeaderHeight));
    header->setBackgroundColor(Style::colorFromHex(kSectionColour));
    return header;
}

bool ZQProfileViewController::shouldHighlightRowAtIndexPath(UITableView*, const IndexPath&)
{
    return true;
}

void ZQProfileViewController::didHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    if (auto* cell = qobject_cast<ZQProfileCell*>(tableView->cellForRowAtIndexPath(indexPath)))
        if (cell->iArrowIV())
            cell->iArrowIV()->setHighlighted(true);
}

void ZQProfileViewController::didUnhighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    if (auto* cell = qobject_cast<ZQProfileCell*>(tableView->cellForRowAtIndexPath(indexPath)))
        if (cell->iArrowIV())
            cell->iArrowIV()->setHighlighted(false);
}
