/*
 * Holds the company logic that screens call with their own rows, context object and callbacks.
 * Rows are QVariants carrying either a QZInModel (a company) or a QZApplyModel (an application),
 * and recordCast tells which. switchTo and withdraw send a request through TarnUserManager, and
 * their success handlers do the session-wide work even if the screen is gone, calling back into it
 * only while `context` exists. Nothing is stored here between calls; the login and the company
 * list belong to the user manager.
 */
#include "shell/ZQChangeCompanySteps.h"

#include "foundation/Error.h"
#include "records/CRMUser.h"
#include "routes/Events.h"
#include "server/TarnUserManager.h"
#include "toolkit/waits/HudToast.h"
#include "ui/UIAlertView.h"

#include <QPointer>

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// Can be null, so the callers test it before reading an id from it.
std::shared_ptr<CRMUser> login() { return TarnUserManager::shareUserManager().getLoginData(); }

} // namespace

namespace ZQChangeCompanySteps {

// Builds a new list on each call, skipping a part that is null. Removing rows from the result does
// not shorten the stored lists, which is why withdraw also asks for the company list again.
QVariantList storedRows()
{
    QVariantList rows;
    if (const std::shared_ptr<QZListModel> stored = TarnUserManager::shareUserManager().getQZList()) {
        if (stored->inList())
            rows.append(*stored->inList());
        if (stored->applyList())
            rows.append(*stored->applyList());
    }
    return rows;
}

QString nameOf(const QVariant& row)
{
    if (const auto company = recordCast<QZInModel>(row))
        return company->qz_name();
    if (const auto application = recordCast<QZApplyModel>(row))
        return application->qz_name();
    return {};
}

QString qzIdOf(const QVariant& row)
{
    if (const auto company = recordCast<QZInModel>(row))
        return company->qz_id();
    if (const auto application = recordCast<QZApplyModel>(row))
        return application->qz_id();
    return QStringLiteral("");
}

bool isCurrentCompany(const QVariant& row)
{
    const QString qzId = qzIdOf(row);
    const std::shared_ptr<CRMUser> user = login();
    // The empty test comes first so that a row without an id is not marked as current when the
    // session has no company id either.
    return !qzId.isEmpty() && user && qzId == user->qz_id();
}

// `application` is read only for PendingApplication, and a null one leaves the administrator's
// name out of the message. The tag set on each alert is how the delegate tells later which one was
// answered.
void showAlert(int kind, const std::shared_ptr<QZApplyModel>& application, UIAlertViewDelegate* delegate)
{
    UIAlertView* alert = nullptr;
    if (kind == NoCrmAccess) {
        alert = new UIAlertView(text("提示"),
                                text("您所在的企业暂未为您开通Corvane营销使用权限，请联系企业管理员为您开通。"), delegate,
                                text("好吧"));
        alert->setTag(kNoCrmAccessTag);
    } else if (kind == PendingApplication) {
        const QString admin = application ? application->admin_name() : QString();
        alert = new UIAlertView(text("提示"), text("您正在申请加入该企业，请等待管理员%1审核或取消申请。").arg(admin),
                                delegate, text("等待审核"), {text("取消申请")});
        alert->setTag(kPendingApplicationTag);
    }
    if (alert)
        alert->show();
}

// The event goes out before `switched` runs. A null `context` counts as a screen that has gone, so
// `switched` is then skipped while the event is still posted.
void switchTo(const std::shared_ptr<QZInModel>& company, QObject* context, std::function<void()> switched)
{
    if (!company)
        return;
    QPointer<QObject> guard(context);
    TarnUserManager::shareUserManager().switchSpaceWithQzId(
        company->qz_id(),
        [guard, switched = std::move(switched)](const QVariant&) {
            // The session works in the new company whether or not the screen
            // is still there, so the screens showing company data reload.
            Events::post(Events::CompanySwitched{});
            if (guard && switched)
                switched();
        },
        [](const std::optional<Error>&) {});
}

void withdraw(const std::shared_ptr<QZApplyModel>& application, const std::shared_ptr<QVariantList>& rows,
              QObject* context, std::function<void()> removed)
{
    if (!application)
        return;
    // The id is copied before the request, so the reply removes the row that was asked for
    // whatever happens to the record meanwhile.
    const QString qzId = application->qz_id();
    const std::shared_ptr<CRMUser> user = login();
    QPointer<QObject> guard(context);
    // The withdrawal is the user's write: its outcome reaches the rows even
    // when the screen has been closed meanwhile.
    TarnUserManager::shareUserManager().revokeJoinCompany(
        qzId, user ? user->muid() : QString(),
        [guard, rows, qzId, removed = std::move(removed)](const QVariant&) {
            if (rows)
                rows->removeIf([&qzId](const QVariant& entry) {
                    // Both tests are needed: with a company "12" and applications "12" and "15" in
                    // the list, withdrawing "12" removes only the application "12" and leaves the
                    // company of the same id.
                    return recordCast<QZApplyModel>(entry) && qzIdOf(entry) == qzId;
                });
            // Runs after the row has been removed, so a table reloaded in `removed` already counts
            // the shorter list.
            if (guard && removed)
                removed();
            HudToast::showSuccess(text("取消成功"));
            TarnUserManager::shareUserManager().getCompanyListSucceed([](const QVariant&) {},
                                                                      [](const std::optional<Error>&) {});
        },
        [](const std::optional<Error>& error) {
            const QString message = error ? error->localizedDescription() : QString();
            HudToast::showError(message.isEmpty() ? text("取消失败") : message);
        });
}

} // namespace ZQChangeCompanySteps
