// The wait of a server search in the member adder, the colleague chooser and
// the contacts list: it lies below the search bar, so the cancel key and the
// navigation bar stay in reach while the answer is held; leaving the screen
// ends it, and the late answer then changes nothing on the screen below.
#include "GroupChooserTest.h"

#include "im/choosers/UIChooseMemberSearchController.h"
#include "im/choosers/UIContactsSearchViewController.h"
#include "toolkit/waits/ScreenWait.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"
#include "ui/UITextField.h"

namespace {

WaitViewUtil* overlay() { return WaitViewUtil::sharedWaitView(); }

// The overlay's top in its window, and the bottom of `bar` there.
double overlayTop() { return overlay()->frame().top(); }
double bottomOf(UIView* bar) { return bar->convertRectToView(bar->bounds(), overlay()->superview()).bottom(); }
bool overlayCoversTheWindow() { return overlay()->frame() == overlay()->superview()->bounds(); }

// Only a search's requests: the browsed pages ask without keywords.
bool isSearch(const RecordedRequest& request) { return request.field(QStringLiteral("keywords")).has_value(); }

} // namespace

class SearchWaitTest : public GroupChooserTest {
protected:
    void SetUp() override
    {
        GroupChooserTest::SetUp();
        people();
        im.addDepartment({.id = "20", .name = "总经办", .memberIds = {"7", "11", "12", "13", "14"}, .parentId = "0"});
        im.addDepartment({.id = "30", .name = "市场部", .memberIds = {"13", "15"}, .parentId = "0"});
    }
    // Types `text` into the bar and presses the search key, the answer held.
    bool searchHeld(UISearchBar* bar, const QString& text, FakeHold* hold)
    {
        return driver.type(bar->searchField(), text) && driver.pressReturn(bar->searchField()) && hold->waitHeld();
    }
    // The bar's cancel key, the navigation bar's left item and what lies
    // below the bar are checked as a finger would find them.
    void expectWaitBelow(UISearchBar* bar)
    {
        ASSERT_TRUE(overlay()->isShowing());
        EXPECT_EQ(overlayTop(), bottomOf(bar));
        EXPECT_TRUE(ScreenDriver::reaches(bar->cancelButton()));
    }
    // While an answer is held the client is never idle (settle() would wait
    // for the request's time-out): these steps wait for what they look at.
    bool waitFor(const std::function<bool()>& condition) { return pumpUntil([&] { return settled() && condition(); }); }
    bool tapRowHeld(UITableView* table, const QString& text, const std::function<bool()>& then)
    {
        return ScreenDriverTables::tapRow(driver, table, text) && waitFor(then);
    }
    // The way back a person sees: the back button, else the outermost left item.
    UIView* wayBack()
    {
        UINavigationBar* bar = navigation()->navigationBar();
        if (!bar)
            return nullptr;
        if (UIButton* button = bar->backButton(); button && ScreenDriver::isShown(button))
            return button;
        const QList<UIView*> left = bar->leftItemViews();
        return left.isEmpty() ? nullptr : left.first();
    }
};

// Back from the adder while its search waits: the group chooser below takes
// taps at once, and the late answer leaves it alone.
TEST_F(SearchWaitTest, BackFromTheAdderWhileItsSearchWaitsFreesTheGroupChooser)
{
    ChooseGroupController* groups = openGroups(3);
    ASSERT_TRUE(tapRowOf(groups->tableView(), QStringLiteral("总经办")));
    QPointer<UIAddMemberSearchController> adder = qobject_cast<UIAddMemberSearchController*>(top());
    ASSERT_FALSE(adder.isNull());
    FakeHold* search = backend.hold(im.path("user/userListInQZ"), isSearch);
    ASSERT_TRUE(searchHeld(adder->searchBar(), QStringLiteral("zhang"), search));
    expectWaitBelow(adder->searchBar());
    ScreenDriver::screenshot(QStringLiteral("imchoose_adder_search_waiting_back.png"));

    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(waitFor([&] { return top() == groups && adder.isNull(); }));
    EXPECT_FALSE(overlay()->isShowing());
    EXPECT_TRUE(overlayCoversTheWindow());
    // A tap on a group reaches the chooser and opens that group.
    UITableViewCell* market = cellAt(groups->tableView(), 1);
    ASSERT_NE(market, nullptr);
    EXPECT_TRUE(ScreenDriver::reaches(market));
    UIAddMemberSearchController* next = nullptr;
    ASSERT_TRUE(tapRowHeld(groups->tableView(), QStringLiteral("市场部"), [&] {
        next = qobject_cast<UIAddMemberSearchController*>(top());
        return next && next->tableView()->numberOfRowsInSection(0) == 2;
    }));
    EXPECT_EQ(rowTexts(next->tableView()), (QStringList{"陈晓", "a_b"}));

    search->release();
    settle();
    EXPECT_EQ(top(), next);
    EXPECT_FALSE(overlay()->isShowing());
    EXPECT_EQ(rowTexts(next->tableView()), (QStringList{"陈晓", "a_b"}));
    ASSERT_TRUE(driver.back());
    settle();
    EXPECT_EQ(top(), groups);
}

// The colleague chooser's server search: its cancel key and the navigation
// bar's "取消" stay in reach; the cancel key ends the wait and the late
// answer changes nothing.
TEST_F(SearchWaitTest, TheChoosersCancelKeyEndsItsWaitingSearch)
{
    auto* chooser = open<UIChooseMemberSearchController>(0);
    const QList<QStringList> sections = shownNames(chooser);
    ASSERT_FALSE(sections.isEmpty());
    FakeHold* search = backend.hold(im.path("user/getUserListInQZ"));
    ASSERT_TRUE(searchHeld(chooser->searchBar(), QStringLiteral("zh"), search));
    expectWaitBelow(chooser->searchBar());
    UIView* leave = wayBack();
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(ScreenDriver::textOf(leave), QStringLiteral("取消"));
    EXPECT_TRUE(ScreenDriver::reaches(leave));
    ScreenDriver::screenshot(QStringLiteral("imchoose_chooser_search_waiting.png"));

    ASSERT_TRUE(driver.tap(chooser->searchBar()->cancelButton()));
    ASSERT_TRUE(waitFor([&] { return !overlay()->isShowing(); }));
    EXPECT_TRUE(overlayCoversTheWindow());
    EXPECT_FALSE(chooser->isSearching);
    EXPECT_FALSE(chooser->isLoading);
    EXPECT_EQ(shownNames(chooser), sections);

    search->release();
    settle();
    EXPECT_EQ(shownNames(chooser), sections);
    EXPECT_FALSE(overlay()->isShowing());
    // The next search waits and ends as before.
    search->hold();
    ASSERT_TRUE(searchHeld(chooser->searchBar(), QStringLiteral("wang"), search));
    expectWaitBelow(chooser->searchBar());
    search->release();
    settle();
    EXPECT_FALSE(overlay()->isShowing());
    EXPECT_EQ(shownNames(chooser), (QList<QStringList>{{"王芳"}}));
}

// Leaving the chooser by its "取消" while the search waits ends the wait; the
// screen below takes taps and the late answer finds no screen.
TEST_F(SearchWaitTest, LeavingTheChooserWhileItsSearchWaitsEndsTheWait)
{
    ChooseGroupController* below = openGroups(3);
    QPointer<UIChooseMemberSearchController> chooser = open<UIChooseMemberSearchController>(0);
    FakeHold* search = backend.hold(im.path("user/getUserListInQZ"));
    ASSERT_TRUE(searchHeld(chooser->searchBar(), QStringLiteral("zh"), search));
    expectWaitBelow(chooser->searchBar());

    ASSERT_TRUE(driver.tap(wayBack()));
    ASSERT_TRUE(waitFor([&] { return top() == below && chooser.isNull(); }));
    EXPECT_FALSE(overlay()->isShowing());
    EXPECT_TRUE(overlayCoversTheWindow());
    EXPECT_TRUE(ScreenDriver::reaches(cellAt(below->tableView(), 0)));

    search->release();
    settle();
    EXPECT_EQ(top(), below);
    EXPECT_FALSE(overlay()->isShowing());
    ASSERT_TRUE(tapRowOf(below->tableView(), QStringLiteral("市场部")));
    EXPECT_NE(qobject_cast<UIAddMemberSearchController*>(top()), nullptr);
}

// The contacts list: the search bar's cancel key and back stay in reach;
// back ends the wait.
TEST_F(SearchWaitTest, TheContactsListsSearchCanBeCancelledOrLeft)
{
    auto* contacts = open<UIContactsSearchViewController>(0);
    const QList<QStringList> sections = shownNames(contacts);
    FakeHold* search = backend.hold(im.path("user/getUserListInQZ"));
    ASSERT_TRUE(searchHeld(contacts->searchBar(), QStringLiteral("li"), search));
    expectWaitBelow(contacts->searchBar());
    UIView* back = wayBack();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(ScreenDriver::reaches(back));
    ScreenDriver::screenshot(QStringLiteral("imchoose_contacts_search_waiting.png"));
    ASSERT_TRUE(driver.tap(contacts->searchBar()->cancelButton()));
    ASSERT_TRUE(waitFor([&] { return !overlay()->isShowing(); }));
    EXPECT_EQ(shownNames(contacts), sections);
    search->release();
    settle();
    EXPECT_EQ(shownNames(contacts), sections);

    // Again, and back this time.
    UIViewController* below = navigation()->viewControllers().value(navigation()->viewControllers().size() - 2);
    search->hold();
    ASSERT_TRUE(searchHeld(contacts->searchBar(), QStringLiteral("li"), search));
    expectWaitBelow(contacts->searchBar());
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(waitFor([&] { return top() == below; }));
    EXPECT_FALSE(overlay()->isShowing());
    EXPECT_TRUE(overlayCoversTheWindow());
    search->release();
    settle();
    EXPECT_FALSE(overlay()->isShowing());
}

// The overlay is shared: a screen ends only the wait it started, and gives
// the overlay back the whole window whoever waits next.
TEST_F(SearchWaitTest, AScreenEndsOnlyItsOwnWait)
{
    auto* chooser = open<UIChooseMemberSearchController>(0);
    UISearchBar* bar = chooser->searchBar();
    struct Case {
        const char* name;
        // What another screen does while the first wait shows.
        std::function<void()> meanwhile;
        bool showsAfterTheEnd;
    };
    const QList<Case> cases{
        {"nobody else", [] {}, false},
        {"another screen waits too", [] { WaitViewUtil::startLoading(); }, true},
        {"another ended it and waits anew", [] {
             WaitViewUtil::endLoading();
             WaitViewUtil::startLoading();
         },
         true},
        {"another ended it", [] { WaitViewUtil::endLoading(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            ScreenWait wait;
            wait.startBelow(bar);
            EXPECT_TRUE(wait.isWaiting());
            EXPECT_EQ(overlayTop(), bottomOf(bar));
            c.meanwhile();
            wait.end();
            EXPECT_EQ(overlay()->isShowing(), c.showsAfterTheEnd);
            EXPECT_TRUE(overlayCoversTheWindow());
            EXPECT_FALSE(wait.isWaiting());
        }
        WaitViewUtil::endLoading();
    }
    // A wait that goes with its owner ends.
    {
        ScreenWait wait;
        wait.startBelow(bar);
        ASSERT_TRUE(overlay()->isShowing());
    }
    EXPECT_FALSE(overlay()->isShowing());
    EXPECT_TRUE(overlayCoversTheWindow());
    // Without a bar, the whole window.
    ScreenWait whole;
    whole.startBelow(nullptr);
    EXPECT_TRUE(overlayCoversTheWindow());
    whole.end();
    EXPECT_FALSE(overlay()->isShowing());
}
