/*
 * Sets up the people the profile tests look at and moves through the client's "me" tab for them.
 * SetUp fills the fake's user and relation data, installMoreServices puts the matching services on
 * the backend, and the helpers find the tab's navigation, open screens on it and wait for them.
 * Waiting for a profile works by counting summary requests, so a count has to be taken before the
 * step that sends one.
 */
#include "ProfileAppTest.h"

#include "composition/ZQMainViewController.h"
#include "im/client/ImHttpClient.h"
#include "profile/ZQProfileViewController.h"
#include "records/ZQCustomerModel.h"
#include "shell/LoginFieldCell.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UITabBar.h"
#include "ui/UITextField.h"

const QString ProfileAppTest::kColleague = QStringLiteral("9001");
const QString ProfileAppTest::kNoMenu = QStringLiteral("9002");
const QString ProfileAppTest::kOtherLook = QStringLiteral("9005");
const QString ProfileAppTest::kSummaryPath = QString::fromLatin1(CrmProfileModel::kSummaryPath);

namespace {

// Zero-based, so the fifth tab. It indexes both the view controllers and the tab bar's item views,
// which must keep the same order.
constexpr int kMeTab = 4;

} // namespace

void ProfileAppTest::SetUp()
{
    CrmAppTest::SetUp();
    platform.user(kSalesperson).signature = QStringLiteral("今天也要加油");
    platform.user(kSalesperson).gender = 2;
    profile.setUser({{"ID", kColleague}, {"Name", "李四"}, {"Mobile", "13900000001"}, {"Signature", "客户第一"},
                     {"Gender", 1}, {"Company", "青禾贸易"}, {"Dept", "华东销售部"}});
    profile.setUser({{"ID", kNoMenu}, {"Name", "王五"}, {"Mobile", "13900000002"}});
    profile.setUser({{"ID", kOtherLook}, {"Name", "赵六"}});
    // The colleague gets no relation here and keeps the model's own.
    profile.setRelation(kNoMenu, 3);
    profile.setRelation(kOtherLook, 5);
    profile.setWebCard(kColleague, QStringLiteral("https://card.example/9001"));
}

void ProfileAppTest::installMoreServices()
{
    profile.install(backend);
    invite.install(backend);
    notices.install(backend);
    crm.setNotices(notices);
}

void ProfileAppTest::signInProfile(const QString& phone)
{
    signIn(phone);
}

QString ProfileAppTest::ownId() const
{
    // This method is const and so sees platform as const; the cast allows the call to user(), and
    // only the id is read.
    return const_cast<AccountPlatformModel&>(platform).user(kSalesperson).muid;
}

UINavigationController* ProfileAppTest::meNavigation() const
{
    ZQMainViewController* main = mainScreen();
    // With fewer than five tabs value() gives null, and qobject_cast passes it on.
    return main ? qobject_cast<UINavigationController*>(main->viewControllers().value(kMeTab)) : nullptr;
}

UIViewController* ProfileAppTest::meTop() const
{
    UINavigationController* navigation = meNavigation();
    return navigation ? navigation->topViewController() : nullptr;
}

ZQProfileViewController* ProfileAppTest::openMeTab()
{
    ZQMainViewController* main = mainScreen();
    if (!main || !driver.tap(main->tabBar()->itemViews().value(kMeTab)))
        return nullptr;
    // Waits for the profile to be on top, and gives null if another screen stays there.
    return meTopIs<ZQProfileViewController>();
}

void ProfileAppTest::pushOnMeTab(UIViewController* screen)
{
    // The tab's navigation must exist already, for example after openMeTab.
    meNavigation()->pushViewController(screen, true);
    // The push is animated, so being on top is not enough; the transition must have ended too.
    pumpUntil([&] { return meTop() == screen && !meNavigation()->isTransitioning(); });
}

bool ProfileAppTest::waitForSummaries(int count)
{
    // count is the total for the whole test, not the number of new requests. Nothing in flight
    // means the replies are in as well.
    return pumpUntil([&] { return summaryCount() >= count && HttpExchange::inFlight() == 0; });
}

ZQProfileViewController* ProfileAppTest::pushProfile(const QString& id, bool waitForReply)
{
    UINavigationController* navigation = meNavigation();
    if (!navigation)
        return nullptr;
    auto* screen = ResourceRegistry::shared().make<ZQProfileViewController>();
    // Taken before the push, which may send the request: with 2 so far, the wait is for a third.
    const int before = summaryCount();
    auto user = std::make_shared<ZQCRMUserModel>();
    // Only the id is set, so whatever else the screen shows about the person has to come from
    // elsewhere, such as the summary.
    user->setID(id);
    screen->setUser(user);
    navigation->pushViewController(screen, false);
    if (waitForReply)
        waitForSummaries(before + 1);
    pump(50);
    return screen;
}

QString ProfileAppTest::itemImage(const QList<UIBarButtonItem*>& items)
{
    if (items.isEmpty())
        return QString();
    // Only the first item is looked at. An item without a UIButton gives the same empty string as
    // an empty list.
    auto* button = qobject_cast<UIButton*>(items.first()->customView());
    return button ? button->backgroundImageForState(UIControl::StateNormal).name() : QString();
}

QStringList ProfileAppTest::menuTitles(const ZQProfileViewController* profile)
{
    QStringList titles;
    for (const QList<QStringList>& section : profile->iAllArray())
        for (const QStringList& row : section)
            titles.append(row.value(1));
    return titles;
}
