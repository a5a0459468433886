/*
 * Shows the settings as a grouped table with a logout button in its footer and a version label at
 * the bottom of the screen. The rows are built twice: at load with the fixed section alone, then
 * again when the company list arrives, which may add a section for switching company. The table's
 * callbacks read those rows through sections(), and a tap is turned into a screen by its section
 * and row numbers. Logging out takes two steps, a question first and the account call in the
 * alert's answer.
 */
#include "profile/ZQSettingViewController.h"

#include "foundation/AppConfig.h"
#include "profile/ZQAccountInfoViewController.h"
#include "records/CRMUser.h"
#include "server/TarnUserManager.h"
#include "shell/ZQChangeCompanyViewController.h"
#include "shell/ZQNewFeatureViewController.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

// Exists for its constructor, which registers the factory during static initialisation, so the
// screen can be made by its resource name.
const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQSettingViewController::kResourceName),
                                                         []() -> UIViewController* { return new ZQSettingViewController; });

// The button takes 30 above it and 44 for itself, which leaves 10 free below.
constexpr double kFooterHeight = 84;
constexpr double kLogoutTop = 30;
constexpr double kLogoutHeight = 44;
constexpr double kSideInset = 15;
constexpr double kRowFontSize = 15;
constexpr double kVersionFontSize = 12;
const QString kBackgroundColour = QStringLiteral("#efeef4");

// The table's footer: the logout control, sending logout() to its owner.
class SettingTableFooterView final : public UIView {
public:
    // Lays itself out once, from the screen's width at construction: at 375 wide the button is 375
    // - 2 * 15 = 345. With a null owner the button is drawn but has no action.
    explicit SettingTableFooterView(ZQSettingViewController* owner)
        : UIView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), kFooterHeight))
    {
        const double width = frame().width();
        auto* logout = new UIButton(UIButton::ButtonType::Custom, this);
        logout->setFrame(QRectF(kSideInset, kLogoutTop, width - 2 * kSideInset, kLogoutHeight));
        logout->setTitle(QStringLiteral("退出登录"));
        logout->setTitleColor(Style::whiteColor());
        logout->titleLabel()->setFont(Style::systemFont(16));
        logout->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_login_n")), UIControl::StateNormal);
        logout->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_login_s")),
                                   UIControl::StateHighlighted);
        if (owner)
            logout->addTarget(owner, [owner] { owner->logout(); }, UIControl::TouchUpInside);
    }
};

// The cast gives null when the view is loaded for an owner of another class, a case the
// constructor accepts.
const ResourceRegistry::ViewRegistration kFooterRegistration(
    QString::fromLatin1(ZQSettingViewController::kFooterResourceName),
    [](QObject* owner) -> UIView* { return new SettingTableFooterView(qobject_cast<ZQSettingViewController*>(owner)); });

// The order is fixed by didSelectRowAtIndexPath, which picks the screen by row number.
const QStringList kFirstSection = {QStringLiteral("欢迎页"), QStringLiteral("联系我们"), QStringLiteral("账户保护")};
const QString kChangeCompany = QStringLiteral("切换企业");

} // namespace

ZQSettingViewController::ZQSettingViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQSettingViewController::~ZQSettingViewController() = default;

// Unpacks the stored rows into one string list per section, afresh on each call. The cast is there
// because dataArray() is not const; nothing is changed through it. No data gives no sections.
QList<QStringList> ZQSettingViewController::sections() const
{
    QList<QStringList> all;
    if (const auto rows = const_cast<ZQSettingViewController*>(this)->dataArray()) {
        for (const QVariant& section : *rows)
            all.append(section.toStringList());
    }
    return all;
}

void ZQSettingViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("设置"));
    const QRectF screen = UIScreen::mainScreen().bounds();
    auto* table = new UITableView(QRectF(0, 0, screen.width(), view()->bounds().height()), UITableView::Style::Grouped);
    table->setDataSource(this);
    table->setDelegate(this);
    hideExtraCellLineForTableView(table);
    table->setBackgroundColor(Style::colorFromHex(kBackgroundColour));
    table->setSeparatorInset(QMarginsF());
    table->setLayoutMargins(QMarginsF());
    // The bar is see-through while this screen shows: the rows start below it.
    table->setContentInset(QMarginsF(0, Style::kTopBarsHeight, 0, 0));
    // Minus the inset is the resting position at the top: the first row then sits just under the
    // bar instead of behind it.
    table->setContentOffset(QPointF(0, -Style::kTopBarsHeight));
    // Goes through the registration above, with this screen as the owner that receives the logout
    // tap.
    if (UIView* footer = ResourceRegistry::shared().loadView(QString::fromLatin1(kFooterResourceName), this))
        table->setTableFooterView(footer);
    view()->addSubview(table);
    // Must be set before initArray runs, which reloads the table through this pointer.
    h_tableView_ = table;

    // Centred across the screen and flush with its lower edge. It is added after the table and so
    // lies over it.
    auto* version = new UILabel(QRectF(screen.width() / 2 - kVersionWidth / 2, screen.height() - kVersionHeight,
                                       kVersionWidth, kVersionHeight));
    version->setFont(Style::systemFont(kVersionFontSize));
    version->setTextAlignment(NSTextAlignment::Center);
    version->setText(QStringLiteral("当前版本：Corvane%1").arg(AppConfig::shared().shortVersion()));
    view()->addSubview(version);
    versionLabel_ = version;

    // The fixed rows appear at once, without waiting for the request that follows.
    initArray();
    requestData();
}

// The bar belongs to the navigation controller and is shared with its other screens, so the
// see-through look is switched on here and off again in viewWillDisappear. The table's top inset
// relies on it.
void ZQSettingViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
}

void ZQSettingViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

// Fetches the company list under a loading message, which both outcomes take down. On failure the
// rows stay as they were.
void ZQSettingViewController::requestData()
{
    HudToast::showMessage(QStringLiteral("正在加载..."));
    QPointer<ZQSettingViewController> self(this);
    TarnUserManager::shareUserManager().getCompanyListSucceed(
        [self](const QVariant&) {
            // Comes before the check of the screen, so the message also goes away when the screen
            // was closed in the meantime.
            HudToast::hideHUD();
            if (!self)
                return;
            // The reply's argument is not used; the list is read from the manager. Both of its
            // parts are joined, inList first, and a missing part adds nothing.
            auto companies = std::make_shared<QVariantList>();
            if (const auto list = TarnUserManager::shareUserManager().getQZList()) {
                if (const auto in = list->inList())
                    companies->append(*in);
                if (const auto apply = list->applyList())
                    companies->append(*apply);
            }
            self->h_array_ = companies;
            self->initArray();
        },
        [](const std::optional<Error>&) { HudToast::hideHUD(); }, this);
}

// Rebuilds all rows from h_array_ and may run before any list has arrived. The rows are stored
// before the reload because the table's questions are answered from them.
void ZQSettingViewController::initArray()
{
    auto rows = std::make_shared<QVariantList>();
    rows->append(QVariant(kFirstSection));
    // Switching needs at least two entries, counted over both parts: one in inList and one in
    // applyList already show the row, a single entry does not.
    if (h_array_ && h_array_->size() >= 2)
        rows->append(QVariant(QStringList{kChangeCompany}));
    setDataArray(rows);
    if (h_tableView_)
        h_tableView_->reloadData();
}

int ZQSettingViewController::numberOfSectionsInTableView(UITableView*)
{
    return static_cast<int>(sections().size());
}

int ZQSettingViewController::numberOfRowsInSection(UITableView*, int section)
{
    // value() yields an empty list for a section out of range, so the answer is then 0.
    return static_cast<int>(sections().value(section).size());
}

UITableViewCell* ZQSettingViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Default, QStringLiteral("cell"));
    cell->textLabel()->setFont(Style::systemFont(kRowFontSize));
    cell->textLabel()->setText(sections().value(indexPath.section).value(indexPath.row));
    cell->setAccessoryType(UITableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}

double ZQSettingViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return kRowHeight;
}

double ZQSettingViewController::heightForHeaderInSection(UITableView*, int)
{
    return kHeaderHeight;
}

double ZQSettingViewController::heightForFooterInSection(UITableView*, int)
{
    return kFooterHeight;
}

void ZQSettingViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The section is tested first because its only row is also number 0, which would otherwise
    // open the welcome page.
    if (indexPath.section == 1) {
        pushToChangeCompany();
        return;
    }
    switch (indexPath.row) {
    case 0:
        pushToWelcomePage();
        break;
    case 1:
        pushToContactUs();
        break;
    case 2:
        pushToAccountantSave();
        break;
    default:
        pushToVersions();
        break;
    }
}

// Takes over the screen. A null one is ignored, and one that cannot be pushed is deleted here, as
// nothing else would own it.
void ZQSettingViewController::push(UIViewController* screen)
{
    UINavigationController* navigation = navigationController();
    if (!screen)
        return;
    if (!navigation) {
        delete screen;
        return;
    }
    navigation->pushViewController(screen, true);
}

// Presented over this screen rather than pushed, so it needs no navigation controller. The type is
// set before it is shown.
void ZQSettingViewController::pushToWelcomePage()
{
    auto* guide = new ZQNewFeatureViewController;
    guide->setNewFeatureType(1);
    presentViewController(guide, true);
}

void ZQSettingViewController::pushToContactUs()
{
    push(ResourceRegistry::shared().instantiateScreen(QStringLiteral("ZQContactUsViewController")));
}

void ZQSettingViewController::pushToAccountantSave()
{
    push(new ZQAccountInfoViewController);
}

void ZQSettingViewController::pushToVersions()
{
    push(ResourceRegistry::shared().instantiateScreen(QStringLiteral("ZQVersionsViewController")));
}

void ZQSettingViewController::pushToChangeCompany()
{
    auto* screen = ResourceRegistry::shared().make<ZQChangeCompanyViewController>();
    if (!screen)
        return;
    // Hands over the list requestData gathered, before the push, so the screen has it when it
    // appears.
    screen->setDataArray(h_array_);
    push(screen);
}

// Only asks. With this screen as the alert's delegate, the answer comes back in alertView.
void ZQSettingViewController::logout()
{
    (new UIAlertView(QStringLiteral("提示"), QStringLiteral("确定要退出吗?"), this, QStringLiteral("取消"),
                     {QStringLiteral("确定")}))
        ->show();
}

void ZQSettingViewController::alertView(UIAlertView*, int buttonIndex)
{
    // Index 0 is the cancel button; the confirming one follows it.
    if (buttonIndex != 0)
        TarnUserManager::shareUserManager().logoutAccount();
}
