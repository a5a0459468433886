/*
 * Shows the companies and applications in dataArray() and acts on the row tapped. A company either
 * starts a switch or brings up the no-access alert; an application is remembered in
 * h_currentModel_ and brings up an alert whose second button withdraws it. The requests and alerts
 * themselves are done by ZQChangeCompanySteps, which calls back here to reload the table. The list
 * is shared with the opener, so a row removed by a withdrawal disappears for both.
 */
#include "shell/ZQChangeCompanyViewController.h"

#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "records/CRMUser.h"
#include "server/TarnUserManager.h"
#include "shell/ZQChangeCompanySteps.h"
#include "shell/ZQChangeCompanyTableViewCell.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQChangeCompanyViewController::kResourceName),
    [] { return new ZQChangeCompanyViewController; });

constexpr int kPopDelayMs = 500;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// Gives a null string when nobody is logged in. The cell code tests the row's id for null before
// comparing, so a row without an id is not marked in that case.
QString currentCompanyId()
{
    const std::shared_ptr<CRMUser> login = TarnUserManager::shareUserManager().getLoginData();
    return login ? login->qz_id() : QString();
}

} // namespace

ZQChangeCompanyViewController::ZQChangeCompanyViewController(QObject* parent) : ZQListViewController(parent) {}

ZQChangeCompanyViewController::~ZQChangeCompanyViewController() = default;

void ZQChangeCompanyViewController::viewDidLoad()
{
    // The base class has to load first, as the lines below work on its table view.
    ZQListViewController::viewDidLoad();
    setTitle(text("切换企业"));
    hideExtraCellLineForTableView(tableView());
}

int ZQChangeCompanyViewController::numberOfRowsInSection(UITableView*, int)
{
    return static_cast<int>(dataArray()->size());
}

double ZQChangeCompanyViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return ZQChangeCompanyTableViewCell::kRowHeight;
}

UITableViewCell* ZQChangeCompanyViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    // The cast gives null both when there is no cell to reuse and when the reused one is of
    // another class; either way a new cell is made.
    auto* cell = qobject_cast<ZQChangeCompanyTableViewCell*>(
        table->dequeueReusableCellWithIdentifier(QString::fromLatin1(ZQChangeCompanyTableViewCell::kReuseIdentifier)));
    if (!cell) {
        cell = ResourceRegistry::shared().makeView<ZQChangeCompanyTableViewCell>(this);
    }
    // The table still gets a plain, blank cell if the registry makes none, in place of a null
    // pointer.
    if (!cell)
        return new UITableViewCell(UITableViewCell::CellStyle::Default,
                                   QString::fromLatin1(ZQChangeCompanyTableViewCell::kReuseIdentifier));
    const std::shared_ptr<QVariantList> rows = dataArray();
    // A row past the end of the list becomes an empty variant, which matches neither record type
    // and so shows a blank, unmarked cell.
    const QVariant entry = indexPath.row < rows->size() ? rows->at(indexPath.row) : QVariant();
    QString name;
    QString qzId;
    if (auto company = recordCast<QZInModel>(entry)) {
        name = company->qz_name();
        qzId = company->qz_id();
    } else if (auto application = recordCast<QZApplyModel>(entry)) {
        name = application->qz_name();
        qzId = application->qz_id();
    }
    // Name and mark are set on every pass, even when blank, because a reused cell still carries
    // those of its former row.
    cell->h_nameLable()->setText(name);
    // Compared as texts, the same test for companies and applications.
    cell->setH_isSelected(!qzId.isNull() && qzId == currentCompanyId());
    return cell;
}

void ZQChangeCompanyViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    const std::shared_ptr<QVariantList> rows = dataArray();
    // The list is shared and can become shorter than what the table last drew, so the row is
    // checked before it is read.
    if (indexPath.row < 0 || indexPath.row >= rows->size())
        return;
    const QVariant entry = rows->at(indexPath.row);
    if (auto company = recordCast<QZInModel>(entry)) {
        // Compared as text: "1" switches, "0" explains that access is missing, and other values do
        // nothing.
        if (company->inTarn() == QLatin1String("1"))
            changeCompany(company);
        else if (company->inTarn() == QLatin1String("0"))
            showAlertView(NoCrmAccess);
    } else if (auto application = recordCast<QZApplyModel>(entry)) {
        // Must be set before the alert is shown, since the alert takes the administrator's name
        // from it and the withdrawal later reads the same field.
        h_currentModel_ = application;
        showAlertView(PendingApplication);
    }
}

void ZQChangeCompanyViewController::changeCompany(const std::shared_ptr<QZInModel>& company)
{
    QPointer<ZQChangeCompanyViewController> self(this);
    ZQChangeCompanySteps::switchTo(company, this, [self] {
        // `self` needs no test here, because switchTo runs this only while the context passed to
        // it, this screen, exists. The reload compares each row with the session's company again,
        // which moves the mark.
        self->tableView()->reloadData();
        // During the delay the user may go back or another screen may open on top. So `self` is
        // tested again and the pop happens only if this screen is still the top one; otherwise it
        // would remove the wrong screen.
        Dispatch::after(kPopDelayMs, self.data(), [self] {
            UINavigationController* navigation = self ? self->navigationController() : nullptr;
            if (navigation && navigation->topViewController() == self)
                navigation->popViewController(true);
        });
    });
}

void ZQChangeCompanyViewController::showAlertView(int kind)
{
    ZQChangeCompanySteps::showAlert(kind, h_currentModel_, this);
}

void ZQChangeCompanyViewController::alertView(UIAlertView* alertView, int buttonIndex)
{
    // Button 1 is the added "取消申请" button. The tag compared is this class's own constant, while
    // the alert was tagged with the one in ZQChangeCompanySteps; both are 110 and must stay equal,
    // as must the two AlertKind enums.
    if (alertView && alertView->tag() == kPendingApplicationTag && buttonIndex == 1)
        revokeJoinCompany();
}

void ZQChangeCompanyViewController::revokeJoinCompany()
{
    QPointer<ZQChangeCompanyViewController> self(this);
    // Passes the list object itself, not a copy, so the row is already gone from what the table
    // reads when the reload runs. With no application remembered, withdraw returns at once.
    ZQChangeCompanySteps::withdraw(h_currentModel_, dataArray(), this, [self] { self->tableView()->reloadData(); });
}
