#pragma once

#include "CrmAppTest.h"
#include "CrmModelNotices.h"

#include <QJsonObject>

class UIButton;
class UIControl;
class UINavigationController;
class ZQHomeNotiTableViewCell;
class ZQHomePageNotiView;
class ZQHomePageViewController;
class ZQHomeRecorderSecondTableViewCell;
class ZQHomeRecorderView;

// The whole client signed in on its home tab, with the fake back end's home
// summaries: the salesperson's own dashboard and, for the manager, the own
// one (with the manager flag) and that of 华东销售部. The notices kept give
// the salesperson 0, 5, 99 and 100 unread in the four boxes, the manager 2,
// 0, 3 and 1.
class HomeAppTest : public CrmAppTest {
protected:
    static const QString kSummaryPath;
    static const QString kCountPath;
    static const QString kDepartmentId;

    void SetUp() override;

    // Signs `phone` in and waits until the home tab shows its dashboard.
    void signInHome(const QString& phone);
    ZQHomePageViewController* home() const;
    UINavigationController* homeNavigation() const;
    UIViewController* homeTop() const;
    ZQHomeRecorderView* header() const;
    ZQHomeRecorderSecondTableViewCell* targetCell() const;
    ZQHomeNotiTableViewCell* noticesCell() const;
    ZQHomePageNotiView* tile(int box) const;
    // The value and caption of figure j (0 to 8) of the target cell.
    QString figureValue(int j) const;
    QString figureCaption(int j) const;
    // What the summary requests posted as "param", in order.
    QList<QJsonObject> summaryParams() const;
    // Waits until the home screen has made `loads` summary requests in all.
    bool waitForSummaries(int count);

    // The dashboards the model answers.
    static QJsonObject salespersonSummary();
    static QJsonObject managerSummary();
    static QJsonObject departmentSummary();

    CrmNoticeModel notices{platform};
};
