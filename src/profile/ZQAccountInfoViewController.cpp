/*
 * Lists the account's rows from a fixed title table and fills their details from one record.
 * Loading the view creates the table and an empty record, then asks TarnUserManager for the data;
 * the reply fills that same record, hands it to the manager and reloads the table. A phone binding
 * only marks the record stale, and the next appearance sends the new request. Selecting the first
 * section pushes the protection screen with the same record, while the other rows only show a
 * notice.
 */
#include "profile/ZQAccountInfoViewController.h"

#include "foundation/NotificationCenter.h"
#include "profile/ZQAccountSaveViewController.h"
#include "profile/ZQBandingPhoneViewController.h"
#include "records/AccountInfoModel.h"
#include "server/TarnUserManager.h"
#include "toolkit/sheets/UIViewTools.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <utility>

namespace {

constexpr double kFontSize = 14;

// The outer list holds the sections and the inner ones their rows: section 1, row 1 is the mobile
// number. Row counts and titles follow this table by themselves, but detailOf and
// didSelectRowAtIndexPath test fixed indexes and must be changed along with it.
const QList<QStringList> kTitles = {
    {QStringLiteral("账号保护")},
    {QStringLiteral("邮箱"), QStringLiteral("手机号")},
    {QStringLiteral("登录密码")},
};

} // namespace

ZQAccountInfoViewController::ZQAccountInfoViewController(QObject* parent) : ZQListViewController(parent) {}

// The observer's closure holds a bare this, so it must be removed before the object goes.
ZQAccountInfoViewController::~ZQAccountInfoViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

QString ZQAccountInfoViewController::titleOf(int section, int row)
{
    // QList::value gives a default for an index out of range, so section 3 yields an empty list
    // and then an empty string instead of a failed assertion.
    return kTitles.value(section).value(row);
}

QString ZQAccountInfoViewController::detailOf(int section, int row) const
{
    // There is no record until viewDidLoad has run.
    if (!accountInfo_)
        return QString();
    if (section == 0 && row == 0)
        return accountInfo_->protectionState() ? QStringLiteral("保护中") : QStringLiteral("未保护");
    if (section == 1 && row == 0)
        return accountInfo_->email();
    if (section == 1 && row == 1)
        return accountInfo_->mobile();
    // The password row ends here and shows no detail.
    return QString();
}

void ZQAccountInfoViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("账号与安全"));
    // The inherited table is hidden because this screen puts its own grouped table on the view.
    if (UITableView* base = tableView())
        base->setHidden(true);
    auto* table = new UITableView(view()->bounds(), UITableView::Style::Grouped);
    table->setDataSource(this);
    table->setDelegate(this);
    view()->addSubview(table);
    table_ = table;
    // Made once and later filled in place, so a screen that was given the pointer sees the new
    // values too.
    accountInfo_ = std::make_shared<AccountInfoModel>();
    auto rows = std::make_shared<QVariantList>();
    for (const QStringList& section : kTitles)
        rows->append(QVariant(section));
    setDataArray(rows);
    // Only a flag is set here; the request waits for viewWillAppear, so nothing is fetched while
    // another screen covers this one.
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(ZQBandingPhoneViewController::kBoundNotification),
        [this](const Notification&) { recordStale_ = true; });
    // Comes last because the reply writes into the record and reloads the table made above.
    requestAccountProtectionInfo();
}

void ZQAccountInfoViewController::viewWillAppear(bool animated)
{
    // The reload first shows what the record already holds. std::exchange then reads and clears
    // the flag in one step, so a later appearance does not ask again for the same binding.
    ZQListViewController::viewWillAppear(animated);
    // A change made on the protection screen shows on return.
    if (table_)
        table_->reloadData();
    // The number just bound is known only to the platform.
    if (std::exchange(recordStale_, false))
        requestAccountProtectionInfo();
}

void ZQAccountInfoViewController::requestAccountProtectionInfo()
{
    // The reply can come after the screen is gone; the QPointer is null by then and the closure
    // returns. On failure the record and the rows stay as they were.
    QPointer<ZQAccountInfoViewController> self(this);
    TarnUserManager::shareUserManager().getAccountInfoSucceed(
        [self](const QVariant& reply) {
            if (!self)
                return;
            // A missing key reads as an empty string, or as false for the protection state.
            const QVariantMap data = reply.toMap().value(QStringLiteral("data")).toMap();
            const std::shared_ptr<AccountInfoModel>& info = self->accountInfo_;
            info->setEmail(data.value(QStringLiteral("email")).toString());
            info->setMid(data.value(QStringLiteral("mid")).toString());
            info->setMobile(data.value(QStringLiteral("mobile")).toString());
            info->setProtectionState(data.value(QStringLiteral("protection_state")).toBool());
            // Handed over only after all four fields are set, since the protection screen reads
            // its state from the manager's record.
            TarnUserManager::shareUserManager().setAccountInfo(info);
            if (self->table_)
                self->table_->reloadData();
        },
        [](const std::optional<Error>&) {}, this);
}

void ZQAccountInfoViewController::pushToProtectionSetting()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    auto* protection = new ZQAccountSaveViewController;
    // The pointer is shared, not the values copied, so a change to this record shows in this table
    // at its next reload.
    protection->accountInfo = accountInfo_;
    navigation->pushViewController(protection, true);
}

int ZQAccountInfoViewController::numberOfSectionsInTableView(UITableView*)
{
    return static_cast<int>(kTitles.size());
}

int ZQAccountInfoViewController::numberOfRowsInSection(UITableView*, int section)
{
    return static_cast<int>(kTitles.value(section).size());
}

UITableViewCell* ZQAccountInfoViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    // A new cell for each request, so no text of another row can be left in it.
    auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Value1, QStringLiteral("UITableViewCell"));
    cell->setAccessoryType(UITableViewCell::AccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(Style::systemFont(kFontSize));
    cell->textLabel()->setTextColor(Style::darkGrayColor());
    cell->textLabel()->setText(titleOf(indexPath.section, indexPath.row));
    cell->detailTextLabel()->setFont(Style::systemFont(kFontSize));
    cell->detailTextLabel()->setText(detailOf(indexPath.section, indexPath.row));
    return cell;
}

double ZQAccountInfoViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return kRowHeight;
}

double ZQAccountInfoViewController::heightForHeaderInSection(UITableView*, int)
{
    return kHeaderHeight;
}

double ZQAccountInfoViewController::heightForFooterInSection(UITableView*, int)
{
    return kFooterHeight;
}

void ZQAccountInfoViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0) {
        // Section 0 has a single row, so the section alone decides.
        pushToProtectionSetting();
        return;
    }
    UIViewTools::showAlart(QString(), QStringLiteral("目前无法更换"));
}
