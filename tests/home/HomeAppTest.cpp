/*
 * Prepares a signed-in home tab against the fake back end and gives the tests short ways to reach
 * into it. SetUp fills the CRM and notice models before anyone signs in; signInHome then drives
 * the client until the dashboard has its data and no request is running. The lookups go from the
 * main screen through its first tab's navigation controller to the home screen, header, cells and
 * tiles, and they hand on null when one of these is missing, so tests can poll them. What was
 * asked is read from the requests the back end recorded.
 */
#include "HomeAppTest.h"

#include "UnreadNotices.h"
#include "composition/ZQMainViewController.h"
#include "home/ZQHomeNotiTableViewCell.h"
#include "home/ZQHomePageViewController.h"
#include "home/ZQHomeRecorderSecondRowView.h"
#include "home/ZQHomeRecorderSecondTableViewCell.h"
#include "home/ZQHomeRecorderView.h"
#include "kits/homefeed/ZQHomePageNotiView.h"
#include "ui/ResourceRegistry.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <QJsonDocument>

#include <utility>

const QString HomeAppTest::kSummaryPath = QString::fromLatin1(CrmModel::kHomeSummaryPath);
const QString HomeAppTest::kCountPath = QString::fromLatin1(CrmModel::kNoticeCountPath);
const QString HomeAppTest::kDepartmentId = QStringLiteral("d-east");

void HomeAppTest::SetUp()
{
    CrmAppTest::SetUp();
    crm.setDepartments({{kDepartmentId, QStringLiteral("华东销售部"), QString()},
                        {QStringLiteral("d-north"), QStringLiteral("华北销售部"), QString()}});
    crm.setColleagues({{QStringLiteral("u-82"), QStringLiteral("赵销售"), kDepartmentId, QString(),
                        QStringLiteral("13800000082"), QStringLiteral("华东销售部"), 0}});
    // The first argument matches the "type" a request posts, "1" for 记录 and "2" for 动态; the third
    // is the scope's ID, empty for the own view. Only the manager gets an answer for "2" here.
    crm.setHomeSummary(QStringLiteral("1"), salespersonSummary(), QString(), kSalesperson);
    crm.setHomeSummary(QStringLiteral("1"), managerSummary(), QString(), kManager);
    crm.setHomeSummary(QStringLiteral("2"), managerSummary(), QString(), kManager);
    crm.setHomeSummary(QStringLiteral("1"), departmentSummary(), kDepartmentId, kManager);
    crm.setHomeSummary(QStringLiteral("2"), departmentSummary(), kDepartmentId, kManager);
    crm.setNotices(notices);
    notices.install(backend);
    // The counts stand in box order and sit around the tiles' limit: 99 is still shown as a
    // number, 100 is not.
    const QList<std::pair<QString, QList<int>>> unread{{kSalesperson, {0, 5, 99, 100}}, {kManager, {2, 0, 3, 1}}};
    for (const auto& [phone, boxes] : unread)
        for (qsizetype box = 0; box < boxes.size(); ++box)
            UnreadNotices::add(notices, platform.user(phone).muid, QString::number(box + 1), boxes.at(box));
}

QJsonObject HomeAppTest::salespersonSummary()
{
    // The rows are month, quarter and year, each with target, paid amount, count and rate: 32000
    // of 50000 gives 64%.
    return CrmModel::homeSummaryJson({{QStringLiteral("50000"), QStringLiteral("32000"), QStringLiteral("4笔"),
                                       QStringLiteral("64%")},
                                      {QStringLiteral("150000"), QStringLiteral("88000"), QStringLiteral("11笔"),
                                       QStringLiteral("58.6%")},
                                      {QStringLiteral("600000"), QStringLiteral("210000"), QStringLiteral("27笔"),
                                       QStringLiteral("35%")}},
                                     {});
}

QJsonObject HomeAppTest::managerSummary()
{
    // The trailing 1 is the manager flag, which salespersonSummary leaves out.
    return CrmModel::homeSummaryJson({{QStringLiteral("200000"), QStringLiteral("120000"), QStringLiteral("15笔"),
                                       QStringLiteral("60%")},
                                      {QStringLiteral("600000"), QStringLiteral("330000"), QStringLiteral("41笔"),
                                       QStringLiteral("55%")},
                                      {QStringLiteral("2400000"), QStringLiteral("900000"), QStringLiteral("120笔"),
                                       QStringLiteral("37.5%")}},
                                     {}, 1);
}

QJsonObject HomeAppTest::departmentSummary()
{
    // The month target of 80000 differs from the manager's own 200000, so a test can tell from the
    // first figure which reply is on screen.
    return CrmModel::homeSummaryJson({{QStringLiteral("80000"), QStringLiteral("51000"), QStringLiteral("6笔"),
                                       QStringLiteral("63.8%")},
                                      {QStringLiteral("240000"), QStringLiteral("130000"), QStringLiteral("17笔"),
                                       QStringLiteral("54.2%")},
                                      {QStringLiteral("960000"), QStringLiteral("400000"), QStringLiteral("52笔"),
                                       QStringLiteral("41.7%")}},
                                     {}, 1);
}

void HomeAppTest::signInHome(const QString& phone)
{
    signIn(phone);
    // A failed assertion here leaves only this helper, not the calling test, which goes on with
    // whatever the lookups then return.
    ASSERT_TRUE(pumpUntil([this] { return home() && home()->headerView() && home()->result(); }));
    // The summary can be in while other requests still run. Waiting them out gives tests a steady
    // request count to start from.
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 0; }));
}

ZQHomePageViewController* HomeAppTest::home() const
{
    UINavigationController* navigation = homeNavigation();
    // The emptiness check must come before first(), which needs an element. Taking the first
    // controller, not the top one, finds the home screen even while another screen is pushed over
    // it.
    return navigation && !navigation->viewControllers().isEmpty()
               ? qobject_cast<ZQHomePageViewController*>(navigation->viewControllers().first())
               : nullptr;
}

UINavigationController* HomeAppTest::homeNavigation() const
{
    ZQMainViewController* main = mainScreen();
    // value(0) gives null for an empty list, and the cast passes null on.
    return main ? qobject_cast<UINavigationController*>(main->viewControllers().value(0)) : nullptr;
}

UIViewController* HomeAppTest::homeTop() const
{
    UINavigationController* navigation = homeNavigation();
    return navigation ? navigation->topViewController() : nullptr;
}

ZQHomeRecorderView* HomeAppTest::header() const { return home() ? home()->headerView() : nullptr; }

ZQHomeRecorderSecondTableViewCell* HomeAppTest::targetCell() const
{
    ZQHomeRecorderView* shown = header();
    if (!shown)
        return nullptr;
    // A chosen scope puts its own row at the top of section 0, which moves the figures from row 0
    // to row 1.
    const int row = shown->showLoginUserRecorde() ? 0 : 1;
    return qobject_cast<ZQHomeRecorderSecondTableViewCell*>(shown->h_tableView()->cellForRowAtIndexPath(IndexPath(0, row)));
}

ZQHomeNotiTableViewCell* HomeAppTest::noticesCell() const
{
    ZQHomeRecorderView* shown = header();
    return shown ? qobject_cast<ZQHomeNotiTableViewCell*>(shown->h_tableView()->cellForRowAtIndexPath(IndexPath(1, 0)))
                 : nullptr;
}

ZQHomePageNotiView* HomeAppTest::tile(int box) const
{
    ZQHomeNotiTableViewCell* cell = noticesCell();
    return cell ? cell->tileOfBox(box) : nullptr;
}

QString HomeAppTest::figureValue(int j) const
{
    ZQHomeRecorderSecondTableViewCell* cell = targetCell();
    // Figures are tagged from 2000 on across the three periods, so j = 3 looks up 2003, the
    // quarter's target. A missing figure gives an empty string, the same as an empty label.
    auto* figure = cell ? ResourceRegistry::control<ZQHomeRecorderSecondRowView>(cell->h_scrollView(), 2000 + j) : nullptr;
    return figure ? figure->h_topTitleLable()->text() : QString();
}

QString HomeAppTest::figureCaption(int j) const
{
    ZQHomeRecorderSecondTableViewCell* cell = targetCell();
    auto* figure = cell ? ResourceRegistry::control<ZQHomeRecorderSecondRowView>(cell->h_scrollView(), 2000 + j) : nullptr;
    return figure ? figure->h_bottomLable()->text() : QString();
}

QList<QJsonObject> HomeAppTest::summaryParams() const
{
    QList<QJsonObject> params;
    for (const RecordedRequest& request : backend.requestsTo(kSummaryPath))
        params.append(CrmModel::paramOf(request));
    return params;
}

bool HomeAppTest::waitForSummaries(int count)
{
    // The count is the total since the start, not an increase, so callers pass an earlier size
    // plus one. More requests also satisfy it; a test that allows exactly one must compare the
    // size itself.
    return pumpUntil([this, count] {
        return backend.requestsTo(kSummaryPath).size() >= count && HttpExchange::inFlight() == 0;
    });
}
