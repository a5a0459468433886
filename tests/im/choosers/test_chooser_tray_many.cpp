// The chosen-people tray with more people than it shows at once, its
// animations running their real course: every avatar stands in its own
// slot, and unticking brings the strip back to what is left.
#include "ChooserTest.h"

#include "im/choosers/UIChooseMemberSearchController.h"
#include "ui/UIImageView.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"
#include "ui/UITextField.h"

namespace {

class ChooserTrayMany : public ChooserTest {
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        UIView::setAnimationsFinishImmediately(false);
    }
    void nine()
    {
        team();
        colleague("17", "孙丽", "sunli", "13900000017");
        colleague("18", "周杰", "zhoujie", "13900000018");
        colleague("19", "吴敏", "wumin", "13900000019");
    }
    // Waits until the tray shows `count` avatars and no view of it moves or
    // fades any more, with the strip at `offset`.
    bool trayAtRest(ChooseMemberController* chooser, int count, double offset)
    {
        return pumpUntil([&] {
            UIScrollView* strip = chooser->scrollView();
            if (!strip || tray(chooser).size() != count || strip->contentOffset().x() != offset)
                return false;
            for (UIView* view : strip->subviews())
                if (view->presentationFrame() != view->frame())
                    return false;
            return true;
        });
    }
    // The chooser over nine colleagues, each ticked in turn once the tray rests.
    ChooseMemberController* openWithNineChosen()
    {
        nine();
        auto* chooser = open(0);
        for (int i = 0; i < 9; ++i) {
            if (!tapName(QString::fromUtf8(kNames[i])) || !trayAtRest(chooser, i + 1, offsetFor(i + 1))) {
                ADD_FAILURE() << "the tray did not take " << kNames[i];
                return nullptr;
            }
        }
        return chooser;
    }
    static double offsetFor(int chosen) { return chosen > 5 ? 40.0 * chosen - 200 : 0; }
    static constexpr const char* kNames[] = {"王芳", "张伟", "陈晓", "刘洋", "a_b", "赵磊", "孙丽", "周杰", "吴敏"};
    static constexpr int kIds[] = {11, 12, 13, 14, 15, 16, 17, 18, 19};
};

TEST_F(ChooserTrayMany, NineChoicesEachStandInTheirOwnSlot)
{
    auto* chooser = openWithNineChosen();
    ASSERT_NE(chooser, nullptr);
    UIScrollView* strip = chooser->scrollView();
    QList<QPair<int, double>> expected;
    for (int i = 0; i < 9; ++i)
        expected.append({kIds[i], 40.0 * (i + 1) - 35});
    EXPECT_EQ(tray(chooser), expected);
    EXPECT_EQ(chooser->defaultView()->frame().x(), 365);
    // On screen too: each avatar where its slot is, seen through the strip's offset.
    EXPECT_EQ(strip->contentOffset().x(), 160);
    for (UIView* view : strip->subviews())
        if (qobject_cast<UIImageView*>(view)) {
            EXPECT_EQ(view->geometry().x(), view->frame().x() - strip->contentOffset().x()) << view->tag();
        }
    ScreenDriver::screenshot(QStringLiteral("imchoose_nine_chosen.png"));
}

TEST_F(ChooserTrayMany, UntickingBringsTheStripBackToWhatIsLeft)
{
    auto* chooser = openWithNineChosen();
    ASSERT_NE(chooser, nullptr);
    UIScrollView* strip = chooser->scrollView();
    ASSERT_EQ(strip->contentOffset().x(), 160);
    // Down to two: they fit, so the strip shows them from its start.
    for (int i = 8; i >= 2; --i) {
        ASSERT_TRUE(tapName(QString::fromUtf8(kNames[i])));
        ASSERT_TRUE(pumpUntil([&] { return tray(chooser).size() == i; })) << kNames[i];
    }
    ASSERT_TRUE(trayAtRest(chooser, 2, 0));
    const QList<QPair<int, double>> expected{{11, 5}, {12, 45}};
    EXPECT_EQ(tray(chooser), expected);
    EXPECT_EQ(strip->contentOffset().x(), 0);
    ScreenDriver::screenshot(QStringLiteral("imchoose_two_left.png"));
}

// A search typed after scrolling far down a long list shows its few results:
// the list does not stay scrolled past its new end.
TEST_F(ChooserTrayMany, ASearchAfterScrollingDownShowsItsResults)
{
    team();
    for (int i = 0; i < 40; ++i)
        colleague(QString::number(100 + i), QStringLiteral("同事%1").arg(i), QStringLiteral("tongshi%1").arg(i));
    auto* chooser = open<UIChooseMemberSearchController>(0);
    UITableView* table = chooser->tableView();
    table->simulateDrag(QPointF(0, -4000));
    ASSERT_TRUE(pumpUntil([&] { return !table->isDecelerating() && table->contentOffset().y() > 1000; }));
    ASSERT_TRUE(driver.type(chooser->searchBar()->searchField(), QStringLiteral("w")));
    ASSERT_TRUE(pumpUntil([&] { return shownNames(chooser) == QList<QStringList>{{"王芳", "张伟"}}; }));
    table->layoutIfNeeded();
    EXPECT_EQ(table->indexPathsForVisibleRows(), (QList<IndexPath>{IndexPath(0, 0), IndexPath(0, 1)}));
    ScreenDriver::screenshot(QStringLiteral("imchoose_search_after_scroll.png"));
}

} // namespace
