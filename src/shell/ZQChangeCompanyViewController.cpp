#include "shell/ZQChangeCompanyViewController.h"

#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "records/CRMUser.h"
#include "server/TarnUserManager.h"
#include "shell/ZQChangeCompanyTableViewCell.h"
#include "toolkit/HudToast.h"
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

QString currentCompanyId()
{
    const std::shared_ptr<CRMUser> login = TarnUserManager::shareUserManager().getLoginData();
    return login ? login->qz_id() : QString();
}

QString currentUserId()
{
    const std::shared_ptr<CRMUser> login = TarnUserManager::shareUserManager().getLoginData();
    return login ? login->muid() : QString();
}

} // namespace

ZQChangeCompanyViewController::ZQChangeCompanyViewController(QObject* parent) : ZQListViewController(parent) {}

ZQChangeCompanyViewController::~ZQChangeCompanyViewController() = default;

void ZQChangeCompanyViewController::viewDidLoad()
{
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
    auto* cell = qobject_cast<ZQChangeCompanyTableViewCell*>(
        table->dequeueReusableCellWithIdentifier(QString::fromLatin1(ZQChangeCompanyTableViewCell::kReuseIdentifier)));
    if (!cell) {
        cell = qobject_cast<ZQChangeCompanyTableViewCell*>(ResourceRegistry::shared().loadView(
            QString::fromLatin1(ZQChangeCompanyTableViewCell::kResourceName), this));
    }
    if (!cell)
        return new UITableViewCell(UITableViewCell::CellStyle::Default,
                                   QString::fromLatin1(ZQChangeCompanyTableViewCell::kReuseIdentifier));
    const std::shared_ptr<QVariantList> rows = dataArray();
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
    cell->h_nameLable()->setText(name);
    // Compared as texts, the same test for companies and applications.
    cell->setH_isSelected(!qzId.isNull() && qzId == currentCompanyId());
    return cell;
}

void ZQChangeCompanyViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    const std::shared_ptr<QVariantList> rows = dataArray();
    if (indexPath.row < 0 || indexPath.row >= rows->size())
        return;
    const QVariant entry = rows->at(indexPath.row);
    if (auto company = recordCast<QZInModel>(entry)) {
        if (company->inTarn() == QLatin1String("1"))
            changeCompany(company);
        else if (company->inTarn() == QLatin1String("0"))
            showAlertView(NoCrmAccess);
    } else if (auto application = recordCast<QZApplyModel>(entry)) {
        h_currentModel_ = application;
        showAlertView(PendingApplication);
    }
}

void ZQChangeCompanyViewController::changeCompany(const std::shared_ptr<QZInModel>& company)
{
    if (!company)
        return;
    QPointer<ZQChangeCompanyViewController> self(this);
    TarnUserManager::shareUserManager().switchSpaceWithQzId(
        company->qz_id(),
        [self](const QVariant&) {
            // The session works in the new company whether or not this screen
            // is still there, so the screens showing company data reload.
            if (self)
                self->tableView()->reloadData();
            NotificationCenter::defaultCenter().post(QString::fromLatin1(kSwitchQzIdNotification));
            if (!self)
                return;
            Dispatch::after(kPopDelayMs, self.data(), [self] {
                UINavigationController* navigation = self ? self->navigationController() : nullptr;
                if (navigation && navigation->topViewController() == self)
                    navigation->popViewController(true);
            });
        },
        [](const std::optional<Error>&) {});
}

void ZQChangeCompanyViewController::showAlertView(int kind)
{
    UIAlertView* alert = nullptr;
    if (kind == NoCrmAccess) {
        alert = new UIAlertView(text("提示"),
                                text("您所在的企业暂未为您开通Corvane营销使用权限，请联系企业管理员为您开通。"), this,
                                text("好吧"));
        alert->setTag(kNoCrmAccessTag);
    } else if (kind == PendingApplication) {
        const QString admin = h_currentModel_ ? h_currentModel_->admin_name() : QString();
        alert = new UIAlertView(text("提示"), text("您正在申请加入该企业，请等待管理员%1审核或取消申请。").arg(admin),
                                this, text("等待审核"), {text("取消申请")});
        alert->setTag(kPendingApplicationTag);
    }
    if (alert)
        alert->show();
}

void ZQChangeCompanyViewController::alertView(UIAlertView* alertView, int buttonIndex)
{
    if (alertView && alertView->tag() == kPendingApplicationTag && buttonIndex == 1)
        revokeJoinCompany();
}

void ZQChangeCompanyViewController::revokeJoinCompany()
{
    const std::shared_ptr<QZApplyModel> application = h_currentModel_;
    if (!application)
        return;
    // The withdrawal is the user's write: its outcome reaches the shared
    // rows even when this screen has been closed meanwhile.
    const std::shared_ptr<QVariantList> rows = dataArray();
    QPointer<ZQChangeCompanyViewController> self(this);
    TarnUserManager::shareUserManager().revokeJoinCompany(
        application->qz_id(), currentUserId(),
        [self, rows, application](const QVariant&) {
            rows->removeIf([&application](const QVariant& entry) { return variantRecord(entry).get() == application.get(); });
            if (self)
                self->tableView()->reloadData();
            HudToast::showSuccess(text("取消成功"));
        },
        [](const std::optional<Error>& error) {
            const QString message = error ? error->localizedDescription() : QString();
            HudToast::showError(message.isEmpty() ? text("取消失败") : message);
        });
}
