// The duplicate check and the check-in tool in the whole client, against the
// fake back end.
#include "MapAppTest.h"
#include "ScreenDriverTables.h"
#include "customers/ZQCustomerSearchResultTableViewCell.h"
#include "customers/ZQCustomerSearchResultViewController.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "device/CLLocationManager.h"
#include "device/Reachability.h"
#include "kits/location/ZQCheckTool.h"
#include "records/ZQCustomerModel.h"
#include "sdk/GeoCodeSearch.h"
#include "sdk/MapGeometry.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshFooter.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Both paths come from the fake back end's model, so the tests wait on the same addresses that it
// answers.
const QString kDup = QString::fromLatin1(CrmModel::kSearchDupPath);
const QString kSign = QString::fromLatin1(CrmModel::kSignPath);

// The duplicate search sends its parameters as JSON in a multipart part named param. A request
// without that part gives an empty object, so a comparison fails with a readable difference
// instead of reading through an empty optional.
QJsonObject multipartParam(const RecordedRequest& request)
{
    const auto part = request.part(QStringLiteral("param"));
    return part ? QJsonDocument::fromJson(part->bytes).object() : QJsonObject();
}

// The check-in sends the same kind of JSON in a plain form field. A missing field turns into empty
// text, which parses to an empty object.
QJsonObject formParam(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
}

class DuplicateCheck : public CrmAppTest {
protected:
    // Puts the result screen on top of the CRM stack and returns it, or null when the tab does not
    // open or the screen does not reach the top in time. An empty name gives the bar mode, where
    // the user types the search on the screen itself.
    ZQCustomerSearchResultViewController* open(const QString& name)
    {
        signIn(kManager);
        if (!openCrmTab())
            return nullptr;
        auto* screen = new ZQCustomerSearchResultViewController;
        // Set before the push, so the screen already has its text when it appears and can search
        // at once.
        screen->searchStr = name;
        crmNavigation()->pushViewController(screen, false);
        return pumpUntil([&] { return crmTop() == screen; }) ? screen : nullptr;
    }
};

TEST_F(DuplicateCheck, ANameSearchesAtOnceAndAFullPageKeepsTheFooterForPageTwo)
{
    // 30 customers against 25 rows per page make one full page and a second one of 5.
    crm.setCustomers(CrmModel::numberedCustomers(30));
    auto* screen = open(QStringLiteral("客户"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("查重结果"));
    const std::optional<RecordedRequest> first = backend.waitForRequest(kDup);
    ASSERT_TRUE(first);
    // The numbers travel as strings. Comparing whole objects also shows that no further key is
    // sent.
    EXPECT_EQ(multipartParam(*first),
              (QJsonObject{{"search", QStringLiteral("客户")}, {"page", "1"}, {"rowsPerPage", "25"}}));
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfRowsInSection(0) == 25; }));
    EXPECT_FALSE(screen->tableView()->refreshFooter()->isNoMoreData());
    auto* row = qobject_cast<ZQCustomerSearchResultTableViewCell*>(cell(screen->tableView(), 0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->photoImg()->image().image(), UIImage::imageNamed(QStringLiteral("bg_img_42")).image());
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, screen->tableView()));
    // The first request stays recorded, so the wait has to ask for the second one on this path.
    const std::optional<RecordedRequest> second = backend.waitForRequest(kDup, EventPump::kBoundMs, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(multipartParam(*second).value("page").toString(), "2");
    // The second page is appended to the first: 25 + 5 = 30 rows.
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfRowsInSection(0) == 30; }));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("customers-duplicate-check.png")).isEmpty());
}

TEST_F(DuplicateCheck, NoMatchShowsTheEmptyPictureWithoutFooter)
{
    crm.setCustomers(CrmModel::numberedCustomers(3));
    auto* screen = open(QStringLiteral("没有的公司"));
    ASSERT_NE(screen, nullptr);
    // The empty picture is the table's background view, so its arrival there marks the end of the
    // search without a match.
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->backgroundView() == screen->nothingView(); }));
    EXPECT_EQ(screen->nothingView()->iMageView()->image().image(), UIImage::imageNamed(QStringLiteral("img_307")).image());
    EXPECT_TRUE(screen->tableView()->refreshFooter()->isHidden());
}

TEST_F(DuplicateCheck, BarModeHintsSearchesTheLatestTextAndLeavesTheBarWhenGone)
{
    crm.setCustomers(CrmModel::numberedCustomers(30));
    auto* screen = open(QString());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(driver.findByText(QStringLiteral("输入客户名称进行客户查重")));
    // A guarded pointer, because the bar may be destroyed together with the screen and is still
    // looked at after the screen has gone.
    QPointer<UISearchBar> bar = screen->mySearchBar();
    ASSERT_NE(bar, nullptr);
    // The bar sits in the shared navigation bar and not in the screen's own view, so the screen
    // has to take it off whenever another screen comes on top.
    EXPECT_EQ(bar->superview(), crmNavigation()->navigationBar());
    // The first text's reply comes late; the second search wins.
    FakeHold* searches = backend.hold(kDup);
    bar->setText(QStringLiteral("客户0"));
    screen->searchBarSearchButtonClicked(bar);
    ASSERT_TRUE(searches->waitHeld(1));
    bar->setText(QStringLiteral("客户2"));
    screen->searchBarSearchButtonClicked(bar);
    ASSERT_TRUE(searches->waitHeld(2));
    // Held requests count from 0, so this answers the second search while the first still waits.
    searches->releaseOne(1);
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfRowsInSection(0) == 10; }));
    searches->release();
    // The older reply must have been handled before the rows are counted again, or the check would
    // pass without having tested anything.
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 10); // 客户20..29
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, screen->tableView(), IndexPath{0, 0}));
    ASSERT_NE(crmTopIs<ZQCustomerDetailViewController>(), nullptr);
    EXPECT_EQ(bar->superview(), nullptr);
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return bar->superview() == crmNavigation()->navigationBar(); }));
    screen->searchBarCancelButtonClicked(bar);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() != screen; }));
    // Either the bar died with its screen, which clears the guarded pointer, or it lives on
    // outside the navigation bar.
    EXPECT_TRUE(!bar || bar->superview() == nullptr);
}

class CheckIn : public MapAppTest {
protected:
    // Builds a customer the given number of metres away from here. The coordinates are written
    // with 17 significant digits, enough for a double to survive the way through text, so 999.9
    // and 1000 metres stay on their own sides of the limit.
    std::shared_ptr<ZQCustomerModel> customerAt(double meters)
    {
        const MapCoordinate there = MapGeometry::coordinateAtDistance(here, meters, 0);
        auto customer = std::make_shared<ZQCustomerModel>();
        customer->setID(QStringLiteral("c7"));
        customer->setName(QStringLiteral("远方客户"));
        customer->setLat(QString::number(there.latitude, 'g', 17));
        customer->setLng(QString::number(there.longitude, 'g', 17));
        return customer;
    }
    const MapCoordinate here{39.983424, 116.315364};
};

TEST_F(CheckIn, AtOneKilometreItAsksAndOkaySignsWhereTheUserStandsOnce)
{
    signIn(kManager);
    ZQCheckTool tool;
    tool.customerModel = customerAt(1000.0);
    int completions = 0;
    tool.checkCompleteSuccess([&] { ++completions; });
    // The tool signs only once it has a fix, so the position is delivered after the check has
    // started.
    CLLocationManager::deliverToAll(CLLocation(here.latitude, here.longitude));
    // The question comes up some time after the fix, so answering is tried until an alert is there
    // to take it.
    ASSERT_TRUE(pumpUntil([&] { return driver.answerAlert(QStringLiteral("好吧")); }));
    const std::optional<RecordedRequest> sign = backend.waitForRequest(kSign);
    ASSERT_TRUE(sign);
    const QJsonObject param = formParam(*sign);
    // Away from the customer the request names no customer and carries the user's own position.
    EXPECT_FALSE(param.contains("ID"));
    EXPECT_EQ(param.value("Lat").toString(), "39.983424");
    EXPECT_EQ(param.value("Lng").toString(), "116.315364");
    EXPECT_EQ(param.value("AddrName").toString(), QStringLiteral("中关村广场"));
    ASSERT_TRUE(pumpUntil([&] { return completions == 1; }));
    // Leaves time for a second completion to show itself before the count is checked again.
    pump(100);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tool.isChecking());
}

TEST_F(CheckIn, JustInsideOneKilometreSignsAtTheCustomersStoredCoordinates)
{
    signIn(kManager);
    ZQCheckTool tool;
    tool.customerModel = customerAt(999.9);
    tool.checkCompleteSuccess([] {});
    CLLocationManager::deliverToAll(CLLocation(here.latitude, here.longitude));
    const std::optional<RecordedRequest> sign = backend.waitForRequest(kSign);
    ASSERT_TRUE(sign);
    const QJsonObject param = formParam(*sign);
    EXPECT_EQ(param.value("ID").toString(), "c7");
    // Compared with the customer's stored text, which differs from the delivered fix by almost a
    // kilometre.
    EXPECT_EQ(param.value("Lat").toString(), tool.customerModel->Lat());
}

TEST_F(CheckIn, NoNetworkWhileGeocodingEndsTheCheckInSoTheNextOneIsSent)
{
    signIn(kManager);
    ZQCheckTool tool;
    // The setting is static and outlives the first check, so it is switched back before the
    // second.
    Reachability::setForcedReachable(false);
    tool.checkCompleteSuccess([] {});
    CLLocationManager::deliverToAll(CLLocation(here.latitude, here.longitude));
    // The first check must be over before the tool is started again; the request at the end shows
    // that the second start was accepted.
    ASSERT_TRUE(pumpUntil([&] { return !tool.isChecking(); }));
    Reachability::setForcedReachable(true);
    tool.checkCompleteSuccess([] {});
    CLLocationManager::deliverToAll(CLLocation(here.latitude, here.longitude));
    ASSERT_TRUE(backend.waitForRequest(kSign));
}

} // namespace
