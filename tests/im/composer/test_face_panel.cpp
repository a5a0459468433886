// The emoji grid and its panel: paging of the face list, touches mapped to
// cells, the recent list, the page dots and the send bar.
#include "../../platform/ui/UiScreenTest.h"

#include "foundation/DebugLog.h"
#include "foundation/UserDefaults.h"
#include "im/composer/FacePanelView.h"
#include "im/composer/FaceView.h"
#include "toolkit/richtext/FaceTable.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UIPageControl.h"

#include <QVariantMap>

namespace {

// Checks the emoji grid in two ways: by handing computed points straight to touchFace, and by
// sending taps through the screen driver to a view on the root view and reading what the delegate
// recorded. Grid tests build a list of numbered emoji plus the delete key, so the expected pages
// and names follow from that number. Grid and panel share the recent list in the user defaults,
// which touches write and stored() reads back. The expectations on that list need it to be empty
// when a test starts.
class FacePanelTest : public UiScreenTest {};

// Serves both delegates at once, so one object can record grid touches and send presses. The names
// are kept in call order, and the calling view is ignored.
struct Calls : FaceViewDelegate, FacePanelDelegate {
    QStringList added;
    QStringList deleted;
    int sends = 0;
    void addFace(FaceView*, const QString& name) override { added.append(name); }
    void deleteFace(FaceView*, const QString& name) override { deleted.append(name); }
    void sendMessage() override { ++sends; }
};

// The two fields surface in different places: touchFace returns the name, while the recent list
// stores the image. Touching the first emoji gives "脸0" but stores "face_0".
QVariantMap entry(const QString& name, const QString& img) { return {{"name", name}, {"img", img}}; }

// `count` emoji, then the delete key.
QVariantList faceList(int count)
{
    // The result has count + 1 entries, numbered from 0: faceList(21) ends with 脸20 and the key,
    // and faceList(0) holds the key alone.
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(entry(QStringLiteral("脸%1").arg(i), QStringLiteral("face_%1").arg(i)));
    list.append(entry(QStringLiteral("删除"), QStringLiteral("shanchu")));
    return list;
}

// Reads the defaults afresh on each call, so it shows what was really stored and not a grid's own
// copy. Nothing stored reads as an empty list.
QStringList stored() { return UserDefaults::standard().objectForKey(FaceView::kRecentKey).toStringList(); }

// The centre of cell (column, row) of `page` on a 320-point screen.
QPointF cell(int page, int column, int row) { return {page * 320 + 9 + column * 43 + 21.5, 9 + row * 43 + 21.5}; }

TEST_F(FacePanelTest, ColumnsFollowTheScreenWidth)
{
    // With a 9-point margin and 43-point cells, seven columns end at 310 and an eighth would need
    // 353, so 320 gives 7. 375 holds eight, and 414 holds nine, which end at 396.
    const QList<std::pair<double, int>> cases{{320, 7}, {375, 8}, {414, 9}};
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(FaceView::columns(width), columns) << width;
}

TEST_F(FacePanelTest, TheResourceListHoldsTwentyOneFacesAndTheDeleteKeyLast)
{
    const QVariantList list = FaceTable::faceList();
    // Must stop the test on failure, because last() below needs a list that is not empty.
    ASSERT_GE(list.size(), 22);
    EXPECT_EQ(list.last().toMap(), entry("删除", "shanchu"));
    for (const QVariant& face : list)
        EXPECT_TRUE(UIImage::hasImageNamed(face.toMap().value("img").toString())) << qPrintable(face.toMap().value("img").toString());
}

TEST_F(FacePanelTest, TwentyOneFacesMakeTwoPagesEachEndingWithTheKey)
{
    // A page has 7 x 3 = 21 cells and gives one to the key, which leaves 20 emoji. The
    // twenty-first emoji therefore opens a second page.
    FaceView view(faceList(21));
    ASSERT_EQ(view.pages(), 2);
    EXPECT_EQ(view.width(), 640);
    // The height is 4 x 43, although the three rows end at 9 + 3 x 43 = 138. The strip below them
    // belongs to the view but to no cell.
    EXPECT_EQ(view.height(), 172);
    EXPECT_EQ(view.frame(), QRectF(0, 0, 640, 172));
    ASSERT_EQ(view.items().at(0).size(), 21);
    EXPECT_EQ(view.items().at(0).at(20).toMap().value("name"), "删除");
    EXPECT_EQ(view.items().at(0).at(19).toMap().value("name"), "脸19");
    ASSERT_EQ(view.items().at(1).size(), 2);
    EXPECT_EQ(view.items().at(1).at(0).toMap().value("name"), "脸20");
    EXPECT_EQ(view.items().at(1).at(1).toMap().value("name"), "删除");

    // Cell 21 of page 1 is the key (last column, last row); cell 2 of page 2 too.
    EXPECT_EQ(view.touchFace(cell(0, 6, 2)), "删除");
    // On a page that is not full the key follows the last emoji directly; it does not move to the
    // bottom right corner.
    EXPECT_EQ(view.touchFace(cell(1, 1, 0)), "删除");
    EXPECT_EQ(view.touchFace(cell(1, 0, 0)), "脸20");
    // Cells count along the rows: row 1, column 0 is 1 x 7 + 0 = 7.
    EXPECT_EQ(view.touchFace(cell(0, 0, 1)), "脸7");
}

TEST_F(FacePanelTest, TouchesOutsideTheEntriesGiveNothingAndLeftOfTheGridIsColumnZero)
{
    FaceView view(faceList(21));
    EXPECT_EQ(view.touchFace(QPointF(4, 30)), "脸0");
    EXPECT_EQ(view.touchFace(QPointF(100, 150)), "");      // the fourth row area
    // The last page holds just cells 0 and 1. This touch is on cell 3 and the next one on cell 7,
    // both past its entries.
    EXPECT_EQ(view.touchFace(cell(1, 3, 0)), "");          // an empty cell of the last page
    EXPECT_EQ(view.touchFace(cell(1, 0, 1)), "");
    // The seventh column ends at 9 + 7 x 43 = 310, so x = 319 is held to column 6 and does not
    // become an eighth column or spill onto page 2.
    EXPECT_EQ(view.touchFace(QPointF(319, 20)), "脸6");    // right of the grid: the last column
    // The three touches that hit nothing must leave no trace in the stored list.
    EXPECT_TRUE(stored() == QStringList({"face_0", "face_6"}));
}

TEST_F(FacePanelTest, TouchesCallTheDelegateOnTouchDown)
{
    Calls calls;
    auto* view = new FaceView(faceList(21));
    rootView()->addSubview(view);
    view->setDelegate(&calls);
    // Drops earlier log lines, so the message looked for at the end can only come from these taps.
    DebugLog::clearCaptured();
    const QList<std::pair<QPointF, QString>> taps{
        {cell(0, 1, 0), "add 脸1"}, {cell(0, 6, 2), "delete 删除"}, {QPointF(100, 150), ""}};
    for (const auto& [point, expected] : taps) {
        // Without clearing, the tap on the blank strip would still show the call of the tap before
        // it.
        calls.added.clear();
        calls.deleted.clear();
        driver().tapAt(ScreenDriver::screenPointOf(view, point));
        // Joining the names makes a doubled call visible: two calls would read "add 脸1,脸1" and
        // fail.
        const QString got = !calls.added.isEmpty()     ? "add " + calls.added.join(',')
                            : !calls.deleted.isEmpty() ? "delete " + calls.deleted.join(',')
                                                       : QString();
        EXPECT_EQ(got, expected);
    }
    EXPECT_TRUE(DebugLog::capturedLines().join('\n').contains("face点击空白位置哦"));
}

TEST_F(FacePanelTest, TheRecentListKeepsTheNewestFourOldestFirst)
{
    FaceView view(faceList(21));
    for (int i = 0; i < 5; ++i)
        view.touchFace(cell(0, i, 0));
    // The fifth face pushes out the oldest, face_0.
    EXPECT_EQ(stored(), QStringList({"face_1", "face_2", "face_3", "face_4"}));
    view.touchFace(cell(0, 2, 0));   // already there
    view.touchFace(cell(0, 6, 2));   // the key
    // A repeated face is neither added twice nor moved to the end: face_2 keeps its second place.
    // The delete key is never recorded.
    EXPECT_EQ(stored(), QStringList({"face_1", "face_2", "face_3", "face_4"}));
    EXPECT_EQ(view.recentFaceArray(), stored());

    // A new grid adds to what was stored.
    FaceView next(faceList(21));
    // Had the new grid started from an empty list, only face_5 would be stored now. It carries on
    // from the four and drops face_1.
    next.touchFace(cell(0, 5, 0));
    EXPECT_EQ(stored(), QStringList({"face_2", "face_3", "face_4", "face_5"}));
    FaceView third(faceList(21));
    // A fresh grid whose only touch is the key must not overwrite the stored list with an empty
    // one.
    third.touchFace(cell(0, 6, 2));
    EXPECT_EQ(stored(), QStringList({"face_2", "face_3", "face_4", "face_5"}));
}

TEST_F(FacePanelTest, ThePanelPagesTheGridAndShowsTheCurrentPage)
{
    auto* panel = new FacePanelView(QRectF(0, 0, 320, 216), faceList(21));
    rootView()->addSubview(panel);
    EXPECT_EQ(panel->scrollView()->frame(), QRectF(0, 0, 320, 172));
    EXPECT_EQ(panel->scrollView()->contentSize(), QSizeF(640, 172));
    EXPECT_TRUE(panel->scrollView()->isPagingEnabled());
    EXPECT_EQ(panel->page()->numberOfPages(), 2);
    EXPECT_EQ(panel->page()->frame().center().x(), 155);
    // The dots lie at 146 to 162, between the end of the third row at 138 and the bottom of the
    // grid at 172.
    EXPECT_EQ(panel->page()->frame().y(), 146);
    EXPECT_EQ(panel->page()->frame().height(), 16);
    EXPECT_GT(panel->page()->frame().width(), 0);
    // Each entry expects another page than the one before it, so a dot that fails to move is
    // noticed. The offsets 480 and -10 lie beyond the two ends and must keep to pages 1 and 0.
    const QList<std::pair<double, int>> offsets{{480, 1}, {-10, 0}, {320, 1}, {0, 0}};
    for (const auto& [x, page] : offsets) {
        panel->scrollView()->setContentOffset(QPointF(x, 0));
        EXPECT_EQ(panel->page()->currentPage(), page) << x;
    }
}

TEST_F(FacePanelTest, TheSendButtonCallsThePanelDelegate)
{
    Calls calls;
    auto* panel = new FacePanelView(QRectF(0, 352, 320, 216), faceList(21));
    rootView()->addSubview(panel);
    panel->setFacePanelDelegate(&calls);
    auto* send = qobject_cast<UIButton*>(panel->viewWithTag(FacePanelView::kSendTag));
    // The cast gives null for a missing view as well as for one that is not a button.
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->frame(), QRectF(250, 5, 70, 30));
    EXPECT_EQ(send->titleForState(UIControl::StateNormal), "发送");
    EXPECT_EQ(send->titleColorForState(UIControl::StateNormal), QColor("#1cbf9b"));
    // The bar ends at 176 + 40 = 216, the bottom of the panel, and starts 4 points below the grid.
    EXPECT_EQ(send->superview()->frame(), QRectF(0, 176, 320, 40));
    ASSERT_TRUE(driver().tap("发送"));
    EXPECT_EQ(calls.sends, 1);
}

TEST_F(FacePanelTest, OnlyTheKeyGivesNoPagesButTheSendBar)
{
    auto* panel = new FacePanelView(QRectF(0, 352, 320, 216), faceList(0));
    rootView()->addSubview(panel);
    EXPECT_EQ(panel->face()->pages(), 0);
    EXPECT_EQ(panel->face()->width(), 0);
    EXPECT_EQ(panel->page()->numberOfPages(), 0);
    EXPECT_NE(driver().findByText("发送"), nullptr);
    // On a filled grid this point is cell 0. With no pages the touch must give an empty name and
    // not reach into a missing page.
    EXPECT_EQ(panel->face()->touchFace(QPointF(30, 30)), "");
}

TEST_F(FacePanelTest, TheRecentStripsShowTheStoredAndThePanelsOwnFaces)
{
    auto* panel = new FacePanelView(QRectF(0, 352, 320, 216), faceList(21));
    rootView()->addSubview(panel);
    // Collects the images anew on each call, since loadRecent changes the subviews. Only direct
    // children count, in subview order.
    const auto images = [panel] {
        QList<UIImageView*> found;
        for (UIView* view : panel->subviews())
            if (auto* image = qobject_cast<UIImageView*>(view))
                found.append(image);
        return found;
    };
    panel->loadRecent();
    EXPECT_TRUE(images().isEmpty());
    // Written straight to the defaults, so the strip is tested without touching the grid.
    UserDefaults::standard().setObject(FaceView::kRecentKey, QStringList({"face_smile", "face_sad"}));
    panel->loadRecent();
    ASSERT_EQ(images().size(), 2);
    EXPECT_EQ(images().at(1)->frame(), QRectF(120, 216 - 43, 33, 33));
    EXPECT_EQ(images().at(1)->tag(), 1);
    EXPECT_EQ(images().at(1)->image().name(), "face_sad");
    EXPECT_TRUE(images().at(0)->isUserInteractionEnabled());

    // The panel's own list: newest first, at most four.
    for (const char* name : {"a", "b", "c", "d", "e"})
        panel->addRecentFaceArray(QString::fromLatin1(name));
    // Five names went in, so "a" has dropped out. The order is the reverse of the stored list,
    // which runs from oldest to newest.
    EXPECT_EQ(panel->recentFaceArray(), QStringList({"e", "d", "c", "b"}));
}

TEST_F(FacePanelTest, BothPagesOfTheResourcePanelLookRight)
{
    rootView()->setBackgroundColor(Qt::white);
    // With no list passed in, the panel uses its default faces, which must fill two pages.
    auto* panel = new FacePanelView(QRectF(0, 352, 320, 216));
    rootView()->addSubview(panel);
    panel->setBackgroundColor(QColor(245, 245, 245));
    EXPECT_EQ(panel->page()->numberOfPages(), 2);
    EXPECT_FALSE(ScreenDriver::screenshot("immedia-face-panel-page1.png").isEmpty());
    panel->scrollView()->setContentOffset(QPointF(320, 0));
    EXPECT_EQ(panel->page()->currentPage(), 1);
    EXPECT_FALSE(ScreenDriver::screenshot("immedia-face-panel-page2.png").isEmpty());
}

} // namespace
