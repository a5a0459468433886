/*
 * Lists companies page by page under a search bar and turns a tap on a row into a request to join.
 * Paging, searching and cancelling share the page counter and a request serial, which decides
 * whether a reply may still touch the rows. A tap stores its index path, the alert's answer reads
 * it back, and the login state then picks the request: a join for a signed-in user, a registration
 * otherwise. A successful join fetches the company list and posts the sign-in event; a successful
 * registration goes on to sign in with the typed account.
 */
#include "shell/ZQAddToCompanyViewController.h"

#include "foundation/NotificationCenter.h"
#include "records/CRMUser.h"
#include "records/ZQCompanyResultAndParamer.h"
#include "server/SessionEvents.h"
#include "server/TarnUserManager.h"
#include "shell/LoginStyle.h"
#include "shell/ZQCompanyTool.h"
#include "shell/ZQLoginViewController.h"
#include "shell/ZQNothingView.h"
#include "shell/ZQVerifyAndLoginViewController.h"
#include "toolkit/base/ScreenHelpers.h"
#include "toolkit/look/UIColorExtension.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshFooter.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITapGestureRecognizer.h"

namespace {

const QString kFromType = QStringLiteral("3");
constexpr double kSearchBarHeight = 44;
constexpr double kCellMargin = 15;
constexpr double kNameTop = 6;
constexpr double kNameHeight = 20;
constexpr double kFounderHeight = 16;
constexpr double kNameFontSize = 15;
constexpr double kFounderFontSize = 12;
constexpr double kStripButtonHeight = 35;
constexpr double kStripButtonGap = 10;
constexpr double kStripFontSize = 15;

// A text that does not parse as a colour gives the clear colour, so a mistyped constant shows as a
// missing fill and not as an error.
QColor hexColor(const char* hex)
{
    return UIColorExtension::colorWithHexString(QString::fromLatin1(hex)).value_or(Style::clearColor());
}

// The company row: the company's name over the name of its manager.
UIView* makeCompanyCell(QObject*)
{
    auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Default,
                                     QString::fromLatin1(ZQAddToCompanyViewController::kCellIdentifier));
    // Both labels span the screen less a margin on each side: 375 points leave 345. The width is
    // taken once, when the cell is made.
    const double width = UIScreen::mainScreen().bounds().width() - 2 * kCellMargin;
    auto* name = new UILabel(QRectF(kCellMargin, kNameTop, width, kNameHeight));
    // The tags are how cellForRowAtIndexPath() finds the two labels again in a reused cell, so
    // both places must use the same constants.
    name->setTag(ZQAddToCompanyViewController::kCompanyNameTag);
    name->setFont(Style::systemFont(kNameFontSize));
    name->setTextColor(Style::titleColor());
    // The manager's line starts where the name ends, at 6 + 20 = 26, and ends at 42, which fits
    // the row height of 47. Raising a height or font here means checking kRowHeight too.
    auto* founder = new UILabel(QRectF(kCellMargin, kNameTop + kNameHeight, width, kFounderHeight));
    founder->setTag(ZQAddToCompanyViewController::kFounderTag);
    founder->setFont(Style::systemFont(kFounderFontSize));
    founder->setTextColor(Style::tabUnselectedColor());
    cell->contentView()->addSubview(name);
    cell->contentView()->addSubview(founder);
    return cell;
}

// A namespace-scope object, so the factory is registered during static initialisation and the
// screen can then be made from its resource name.
const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQAddToCompanyViewController::kResourceName),
    [] { return new ZQAddToCompanyViewController; });

// The same identifier is used here, in registerNib() and when dequeuing; changing it in one place
// alone would leave the table without its cell.
const ResourceRegistry::ViewRegistration kCellRegistration(
    QString::fromLatin1(ZQAddToCompanyViewController::kCellIdentifier), makeCompanyCell);

void postLoginOrLogout(const QVariant& object)
{
    Events::post(Events::SignedInOrOut{object});
}

} // namespace

ZQAddToCompanyViewController::ZQAddToCompanyViewController(QObject* parent) : ZQListViewController(parent) {}

ZQAddToCompanyViewController::~ZQAddToCompanyViewController() = default;

UISearchBar* ZQAddToCompanyViewController::searchBar() const { return searchBar_.data(); }

std::shared_ptr<ZQCompanyListParam> ZQAddToCompanyViewController::param() const { return param_; }

std::optional<IndexPath> ZQAddToCompanyViewController::seletedIndex() const { return seletedIndex_; }

void ZQAddToCompanyViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    initData();
    initView();
}

// Runs before initView() because the table's row count reads dataArray() and each page request
// writes into param_; both have to exist before the table or a refresh can ask for them.
void ZQAddToCompanyViewController::initData()
{
    auto rows = std::make_shared<QVariantList>();
    rows->reserve(10);
    setDataArray(rows);
    numberPerPage = kRowsPerPage;
    currentPage = 1;
    param_ = std::make_shared<ZQCompanyListParam>();
    param_->setCount(kRowsPerPage);
}

void ZQAddToCompanyViewController::initView()
{
    setTitle(QStringLiteral("加入已创建企业"));
    view()->setBackgroundColor(LoginStyle::backgroundColor());
    auto* tap = new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { tapAction(); });
    // Rows and buttons still get their taps; the recogniser only ends editing.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(this);
    view()->addGestureRecognizer(tap);

    UITableView* table = tableView();
    QRectF frame = table->frame();
    // The table gives up the strip's 47 points at its lower end: a height of 603 becomes 556. The
    // strip is then placed from the shortened frame's bottom, so the frame must be changed before
    // buildButtonStrip() is called.
    frame.setHeight(heightBelowTopBars() - kButtonStripHeight);
    table->setFrame(frame);
    buildSearchBar();
    buildButtonStrip(frame.bottom());

    // The empty state is shown as the table's background now and then; the
    // screen keeps it between those times.
    iNothingView()->setKeptByOwner(true);

    setupHeaderRefresh(true, true);

    // The login state is read once, while the view loads; the item does not follow a later change
    // of state.
    if (TarnUserManager::shareUserManager().isLogin())
        setleftBarItemWithTitle(QStringLiteral("退出登录"), [this] { logout(); });

    // The cell has to be registered before the table first dequeues one under this identifier.
    ScreenHelpers::registerNib(QString::fromLatin1(kCellIdentifier), table);
    table->setSeparatorStyle(UITableView::SeparatorStyle::SingleLine);
    hideExtraCellLineForTableView(table);
}

void ZQAddToCompanyViewController::buildSearchBar()
{
    // The bar's height is also what heightForHeaderInSection() returns, so the header fits it
    // exactly.
    auto* bar = new UISearchBar(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), kSearchBarHeight));
    bar->setTintColor(hexColor("#f2f2f2"));
    bar->setBackgroundColor(Style::clearColor());
    bar->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bgimg")));
    // A hairline along the lower edge, inside the bar: with a height of 44 it covers the last
    // point, from 43 to 44.
    auto* line = new UIView(QRectF(0, bar->frame().height() - 1, bar->frame().width(), 1));
    line->setBackgroundColor(hexColor("#d8d8d8"));
    bar->addSubview(line);
    bar->setKeyboardType(UITextField::KeyboardType::Default);
    bar->setHidden(false);
    bar->setPlaceholder(QStringLiteral("搜索"));
    bar->setDelegate(this);
    // The table shows it as its section header and lets it go when the
    // header scrolls away; the screen keeps it.
    bar->setKeptByOwner(true);
    searchBar_ = bar;
}

void ZQAddToCompanyViewController::buildButtonStrip(double top)
{
    const double width = UIScreen::mainScreen().bounds().width();
    // Two equal buttons share the width left after three gaps. On 375 points each is (375 - 30) /
    // 2 = 172.5 wide; the second starts at 192.5 and ends at 365, which leaves the third gap of
    // 10.
    const double buttonWidth = (width - 3 * kStripButtonGap) / 2;
    // Centres the buttons in the strip: (47 - 35) / 2 puts them 6 points below its top.
    const double buttonTop = top + (kButtonStripHeight - kStripButtonHeight) / 2;
    auto* create = new UIButton(QRectF(kStripButtonGap, buttonTop, buttonWidth, kStripButtonHeight));
    create->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_company_create")));
    create->setTitle(QStringLiteral("创建新企业"));
    create->setTitleColor(Style::whiteColor());
    create->titleLabel()->setFont(Style::systemFont(kStripFontSize));
    create->addTarget(this, [this] { createNewCompany(); }, UIControl::TouchUpInside);
    auto* scan = new UIButton(QRectF(2 * kStripButtonGap + buttonWidth, buttonTop, buttonWidth, kStripButtonHeight));
    scan->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_company_scan")));
    scan->setTitle(QStringLiteral("扫码加入企业"));
    scan->setTitleColor(Style::themeColor());
    scan->titleLabel()->setFont(Style::systemFont(kStripFontSize));
    scan->addTarget(this, [this] { showScanning(); }, UIControl::TouchUpInside);
    view()->addSubview(create);
    view()->addSubview(scan);
}

// --- Paging ------------------------------------------------------------------------------

void ZQAddToCompanyViewController::headerRefreshing()
{
    currentPage = 1;
    numberPerPage = kRowsPerPage;
    requestPage(1);
}

void ZQAddToCompanyViewController::footerRefreshing()
{
    numberPerPage = kRowsPerPage;
    // The counter is not moved here but in the reply. With page 2 shown this asks for page 3; if
    // that fails, currentPage is still 2 and the next pull asks for page 3 again.
    requestPage(currentPage + 1);
}

void ZQAddToCompanyViewController::requestRegitstedCompany() { requestPage(currentPage); }

void ZQAddToCompanyViewController::requestPage(qint64 page)
{
    // One parameter object serves all the requests, so page, count, origin and keyword are written
    // anew each time and nothing is left over from the request before.
    param_->setPage(page);
    param_->setCount(numberPerPage);
    param_->setFromType(kFromType);
    // An empty bar searches for "" (every company), never for no keyword.
    const QString keyword = searchBar_ ? searchBar_->text() : QString();
    param_->setKeyword(keyword.isNull() ? QStringLiteral("") : keyword);
    const quint64 serial = ++requestSerial_;
    ZQCompanyTool::getRegistedCompanyListWithParam(
        param_,
        [this, page, serial](const QVariant& result) {
            // With requests 4 and 5 both sent, requestSerial_ is 5, so the reply to 4 returns here
            // before it can end the refresh, move the counter or change the rows.
            if (serial != requestSerial_)
                return;
            const auto reply = recordCast<ZQCompanyListResult>(result);
            // A reply of another type or without data counts as an empty page: on page 1 it clears
            // the list and brings up the empty state, on a later page it adds nothing and marks
            // the end.
            const ListPtr companies = reply && reply->data() ? reply->data() : ZQRecord::newList();
            endRefresh();
            currentPage = page;
            // Page 1 starts a new list and later pages extend it. The list is a copy, so appending
            // the next page does not alter the list held by the reply record.
            if (page == 1)
                setDataArray(std::make_shared<QVariantList>(*companies));
            else
                dataArray()->append(*companies);
            if (RefreshFooter* footer = tableView()->refreshFooter()) {
                // A full page may have a next one; any other size is the last.
                if (companies->size() != kRowsPerPage)
                    footer->noticeNoMoreData();
                else
                    footer->resetNoMoreData();
            }
            showNoData();
            tableView()->reloadData();
        },
        [this, serial](const std::optional<Error>&) {
            // The request layer has told the user; the rows and the counter stay.
            if (serial == requestSerial_)
                endRefresh();
        },
        this);
}

// Works from dataArray() as it stands, so it has to run after the rows are changed; the page reply
// and the search cancel both call it in that order.
void ZQAddToCompanyViewController::showNoData()
{
    UITableView* table = tableView();
    if (!dataArray()->isEmpty()) {
        table->setBackgroundView(nullptr);
        return;
    }
    ZQNothingView* empty = iNothingView();
    UIImageView* picture = empty->iMageView();
    const UIImage image = UIImage::imageNamed(QStringLiteral("img_80"));
    picture->setImage(image);
    // The picture view takes the size of its image, placed at the origin of the empty view.
    picture->setFrame(QRectF(QPointF(0, 0), image.size()));
    empty->setBackgroundColor(hexColor("#efeef4"));
    table->setBackgroundView(empty);
}

// --- Actions -----------------------------------------------------------------------------

void ZQAddToCompanyViewController::createNewCompany()
{
    // The next screen is looked up by its resource name, which keeps its class out of this code;
    // when the registry gives null nothing is pushed.
    if (UIViewController* next =
            ResourceRegistry::shared().instantiateScreen(QStringLiteral("ZQCreateNewCompanyViewController")))
        navigationController()->pushViewController(next, true);
}

void ZQAddToCompanyViewController::showScanning()
{
    if (UIViewController* next = ResourceRegistry::shared().instantiateScreen(QStringLiteral("ZQScanningViewController")))
        navigationController()->pushViewController(next, true);
}

void ZQAddToCompanyViewController::tapAction() { view()->endEditing(true); }

void ZQAddToCompanyViewController::logout() { TarnUserManager::shareUserManager().logoutAccount(); }

// --- Table -------------------------------------------------------------------------------

RecordPtr ZQAddToCompanyViewController::companyAt(int row)
{
    const auto rows = dataArray();
    // Valid rows run from 0 to size - 1: with 10 rows, row 10 gives null. The callers test for
    // null, so an index path kept while the list shrinks does not read past its end.
    return row >= 0 && row < rows->size() ? variantRecord(rows->at(row)) : RecordPtr();
}

int ZQAddToCompanyViewController::numberOfRowsInSection(UITableView*, int)
{
    return static_cast<int>(dataArray()->size());
}

UITableViewCell* ZQAddToCompanyViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                     const IndexPath& indexPath)
{
    UITableViewCell* cell =
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(kCellIdentifier), indexPath);
    const auto company = recordCast<ZQCompanyModel>(companyAt(indexPath.row));
    if (!company)
        return cell;
    if (auto* name = ResourceRegistry::control<UILabel>(cell->contentView(), kCompanyNameTag))
        name->setText(company->companyName());
    if (auto* founder = ResourceRegistry::control<UILabel>(cell->contentView(), kFounderTag))
        founder->setText(QStringLiteral("企业管理人：%1").arg(company->founder()));
    return cell;
}

double ZQAddToCompanyViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

double ZQAddToCompanyViewController::heightForHeaderInSection(UITableView*, int) { return kSearchBarHeight; }

UIView* ZQAddToCompanyViewController::viewForHeaderInSection(UITableView*, int) { return searchBar_.data(); }

void ZQAddToCompanyViewController::didSelectRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    // The answer arrives later in alertView(), which is not told the row, so the index path is
    // stored before the alert is shown.
    seletedIndex_ = indexPath;
    const auto company = recordCast<ZQCompanyModel>(companyAt(indexPath.row));
    UIAlertView* alert = nullptr;
    // A row without a company record gets the invitation-only notice too. That notice has a single
    // button, so no answer to it can start a join.
    if (company && company->enableJoin().toBool()) {
        alert = new UIAlertView(QStringLiteral("确认加入该企业吗？"), QString(), this, QStringLiteral("取消"),
                                {QStringLiteral("确定")});
    } else {
        alert = new UIAlertView(QStringLiteral("提醒"), QStringLiteral("该企业只允许邀请加入！"), this,
                                QStringLiteral("知道了"));
    }
    alert->show();
}

void ZQAddToCompanyViewController::alertView(UIAlertView*, int buttonIndex)
{
    // Both alerts answer here and are not told apart. Index 0 is the cancel button of either one;
    // only the confirmation has a second button, at index 1, and that one joins.
    if (!seletedIndex_)
        return;
    if (buttonIndex != 0) {
        if (const auto company = recordCast<ZQCompanyModel>(companyAt(seletedIndex_->row)))
            registerUserJoinToCompany(company->companyId());
    }
    // The highlight is removed whatever the answer was, and without waiting for the join to
    // finish.
    tableView()->deselectRowAtIndexPath(*seletedIndex_, true);
}

// --- Search bar ----------------------------------------------------------------------------

void ZQAddToCompanyViewController::searchBarTextDidBeginEditing(UISearchBar* searchBar)
{
    searchBar->setShowsCancelButton(true, true);
    ScreenHelpers::setSearchBar(searchBar, Style::grayColor());
}

void ZQAddToCompanyViewController::searchBarSearchButtonClicked(UISearchBar* searchBar)
{
    // Searching with an empty bar only closes the keyboard and hides the cancel button; no request
    // is sent and the rows stay as they are.
    if (searchBar->text().isEmpty()) {
        searchBar->resignFirstResponder();
        searchBar->setShowsCancelButton(false);
        return;
    }
    // requestRegitstedCompany() asks for currentPage, so the reset must come before it. Only page
    // 1 replaces the rows; with the counter left at 3, the results would be appended to those of
    // the previous search.
    currentPage = 1;
    param_->setKeyword(searchBar->text());
    requestRegitstedCompany();
    searchBar->setShowsCancelButton(false, true);
}

void ZQAddToCompanyViewController::searchBarCancelButtonClicked(UISearchBar* searchBar)
{
    searchBar->setText(QString());
    // A page still on its way belongs to the search just cancelled.
    ++requestSerial_;
    // Cancelling empties the list without asking the server, so the empty state shows until the
    // next refresh or search fills it again.
    setDataArray(std::make_shared<QVariantList>());
    tableView()->reloadData();
    showNoData();
    searchBar->setShowsCancelButton(false, true);
}

// --- Joining and signing in ----------------------------------------------------------------

void ZQAddToCompanyViewController::registerUserJoinToCompany(const QString& companyId)
{
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    // A signed-in user only needs the join itself. Otherwise the account does not exist yet, and
    // the company ID travels with the registration.
    if (manager.isLogin()) {
        const JoinTexts texts{QStringLiteral("加入企业…"), QStringLiteral("加入成功，请等待审核"),
                              QStringLiteral("加入失败！")};
        // On success the company list is fetched again, and it is the arrival of that list that
        // posts the sign-in event.
        sendJoin(texts, [this] { refreshLoginStatus(); },
                 [&manager, companyId, this](const Success& succeed, const Failure& failure) {
                     manager.joinCompany(companyId, succeed, failure, this);
                 });
        return;
    }
    const QString name = manager.userInputName();
    const QString password = manager.userInputPassword();
    const JoinTexts texts{QStringLiteral("注册中…"), QStringLiteral("注册成功！"), QStringLiteral("注册失败！")};
    // Registering is followed by a separate sign-in: login() reads the typed account from the
    // manager again, by its phone, whereas the registration sends userInputName().
    sendJoin(texts, [this] { login(); },
             [&manager, name, password, companyId, this](const Success& succeed, const Failure& failure) {
                 manager.registerWithUserName(name, password, companyId, succeed, failure, this);
             });
}

void ZQAddToCompanyViewController::sendJoin(const JoinTexts& texts, const std::function<void()>& next,
                                            const std::function<void(const Success&, const Failure&)>& send)
{
    HudToast::showMessage(texts.progress, view());
    // `send` is called before this method returns, so `texts` and `next` need to live only that
    // long; the two callbacks run later and therefore hold their own copies of what they use.
    send(
        [this, success = texts.success, next](const QVariant&) {
            // The progress toast is taken down first in both outcomes, as nothing else here
            // removes it. `next` comes last, so the success toast is already up when it starts
            // further work or a change of screen.
            HudToast::hideHUDForView(view());
            HudToast::showSuccess(success);
            next();
        },
        [this, failure = texts.failure](const std::optional<Error>&) {
            HudToast::hideHUDForView(view());
            HudToast::showError(failure);
        });
}

void ZQAddToCompanyViewController::refreshLoginStatus()
{
    // A failure here posts nothing: the join has already gone through, and the user stays on this
    // screen.
    TarnUserManager::shareUserManager().getCompanyListSucceed(
        [](const QVariant& value) { postLoginOrLogout(value); }, [](const std::optional<Error>&) {}, this);
}

void ZQAddToCompanyViewController::login() { signInWithTypedAccount(this); }

void ZQAddToCompanyViewController::fillWithVerifyCode() { ZQVerifyAndLoginViewController::fillWithVerifyCode(this); }

void ZQAddToCompanyViewController::signInWithTypedAccount(ZQBaseViewController* screen, const QString& progress)
{
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    const QString phone = manager.userInputPhone();
    const QString password = manager.userInputPassword();
    // Only this sign-in's own panel is hidden: the reason of a failure is a
    // toast on the same window by then and must stay readable.
    const QPointer<ProgressHUD> panel = HudToast::showMessage(progress);
    // The screen may be destroyed while the request runs, so the callback holds a guarded pointer
    // and not the raw one; `screen` is also handed over as the last argument of the login call.
    QPointer<ZQBaseViewController> guarded(screen);
    manager.loginDeviceIdWithUserName(
        phone, password,
        [guarded, phone, panel](const QVariant&) {
            if (panel)
                panel->hide(true);
            // The device check comes before the company choice. Returning here keeps the sign-in
            // from being announced while the verification code is still to be entered.
            if (TarnUserManager::shareUserManager().clientDevice()->needVerifyCode()) {
                ZQVerifyAndLoginViewController::fillWithVerifyCode(guarded.data());
                return;
            }
            ZQLoginViewController::chooseCompanyAndAnnounce(phone, guarded.data());
        },
        [panel](const std::optional<Error>&) {
            if (panel)
                panel->hide(true);
        },
        screen);
}
