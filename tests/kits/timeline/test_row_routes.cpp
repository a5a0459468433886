#include "../../platform/ui/UiFixture.h"
#include "kits/timeline/TimelineRowActions.h"
#include "records/WXClickModel.h"
#include "routes/ProfileRoutes.h"
#include "ui/UINavigationController.h"
#include "ui/UIViewController.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<WXClickModel> itemOf(const QString& id, const QString& type)
{
    auto item = std::make_shared<WXClickModel>();
    item->setID(id);
    item->setObjType(type);
    return item;
}

class RowRoutesTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        root_ = new UIViewController;
        navigation_ = std::make_unique<UINavigationController>(root_);
    }
    void TearDown() override
    {
        navigation_.reset();
        UiTest::TearDown();
    }

    UIViewController* root_ = nullptr;
    std::unique_ptr<UINavigationController> navigation_;
};

} // namespace

// A person item of a timeline row opens the profile through its route alone:
// the route gets the person's id once, and the row pushes nothing itself.
TEST_F(RowRoutesTest, APersonItemOpensTheProfileRouteWithItsIdAndPushesNothingItself)
{
    QList<QPair<UINavigationController*, QString>> opened;
    RouteStub<ProfileRoutes::OpenPersonProfile> stub(
        [&opened](UINavigationController* navigation, const QString& userID) { opened.append({navigation, userID}); });

    TimelineRowActions::openItem(navigation_.get(), itemOf(QStringLiteral("u-17"), QStringLiteral("99")));

    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first, navigation_.get());
    EXPECT_EQ(opened.first().second, QStringLiteral("u-17"));
    EXPECT_EQ(navigation_->viewControllers(), QList<UIViewController*>{root_});
}

// The honour-title items hand their id, their list and the row's title to
// the titles route, and the row pushes exactly the screen the route made.
TEST_F(RowRoutesTest, ATitlesItemPushesExactlyTheScreenItsRouteMade)
{
    struct Call {
        QString userID;
        qint64 shownList;
        QString title;
    };
    QList<Call> calls;
    auto* made = new UIViewController;
    RouteStub<ProfileRoutes::MakeTitles> stub([&calls, made](const QString& userID, qint64 shownList,
                                                              const QString& title) -> UIViewController* {
        calls.append({userID, shownList, title});
        return made;
    });

    TimelineRowActions::openItem(navigation_.get(), itemOf(QStringLiteral("u-5"), QStringLiteral("42")),
                                 QStringLiteral("张三的称号"));

    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().userID, QStringLiteral("u-5"));
    EXPECT_EQ(calls.first().shownList, 1);
    EXPECT_EQ(calls.first().title, QStringLiteral("张三的称号"));
    EXPECT_EQ(navigation_->viewControllers(), (QList<UIViewController*>{root_, made}));
}
