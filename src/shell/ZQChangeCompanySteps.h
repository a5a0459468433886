#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class QZApplyModel;
class QZInModel;
class UIAlertViewDelegate;

// What the company screens share (the change-company screen and the home
// page's company panel): the rows, the current-company mark, the switch,
// the two alerts and the withdrawal of an application.
namespace ZQChangeCompanySteps {

// The alerts' kinds and tags.
enum AlertKind { NoCrmAccess = 1, PendingApplication = 2 };
inline constexpr int kNoCrmAccessTag = 100;
inline constexpr int kPendingApplicationTag = 110;

// The stored companies, then the stored pending applications.
QVariantList storedRows();
// The name and company id of a row (a company or an application).
QString nameOf(const QVariant& row);
QString qzIdOf(const QVariant& row);
// The row's company is the session's (compared as texts).
bool isCurrentCompany(const QVariant& row);

// The alert of a company without CRM access (1) or of the application
// `application` (2), answered to `delegate`; other kinds show nothing.
void showAlert(int kind, const std::shared_ptr<QZApplyModel>& application, UIAlertViewDelegate* delegate);

// Switches the session into the company; on success posts "switchQzId"
// (also when the screen has gone meanwhile) and then runs `switched`
// while `context` lives. A failure changes nothing.
void switchTo(const std::shared_ptr<QZInModel>& company, QObject* context, std::function<void()> switched);

// Withdraws the application. On success its row (by `qz_id`) leaves `rows`
// at once, "取消成功" shows, `removed` runs while `context` lives, and the
// stored company list is refreshed, so the next showing lacks it. A
// failure toasts its text ("取消失败" without one); the rows stay.
void withdraw(const std::shared_ptr<QZApplyModel>& application, const std::shared_ptr<QVariantList>& rows,
              QObject* context, std::function<void()> removed);

} // namespace ZQChangeCompanySteps
