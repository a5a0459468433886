/*
 * Checks a collection view and its flow layout: where items and footers land, how cells are
 * reused, how taps, drags and code change the selection, and how a collection screen ties these
 * together. Most tests set up the shared `grid_` as data source and delegate, build a view on the
 * fixture's root view, act on it through the screen driver or directly, then compare frames,
 * selected paths and the grid's logs. Tests that need only geometry make a bare view and ask the
 * layout for frames. Tile counters are static, so SetUp clears them before each test.
 */
#include "UiScreenTest.h"

#include "ScreenDriverPickers.h"
#include "ui/ScreenDisplay.h"
#include "ui/Style.h"
#include "ui/UICollectionView.h"
#include "ui/UICollectionViewController.h"
#include "ui/UICollectionViewFlowLayout.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

namespace {

// A tile: a label in the middle of the cell. Counts how many tiles exist.
class TileCell final : public UICollectionViewCell {
public:
    TileCell()
    {
        // Goes up with each construction and is not lowered on destruction, so it is the number of
        // tiles created since SetUp, not the number alive now.
        ++made;
        label = new UILabel(contentView());
        label->setTextAlignment(NSTextAlignment::Center);
        label->setFont(Style::systemFont(14));
        label->setTextColor(Style::titleColor());
        setBackgroundColor(Style::groupTableViewBackgroundColor());
    }
    void layoutSubviews() override
    {
        UICollectionViewCell::layoutSubviews();
        // Uses the size of the bounds but starts at 0,0. The label covers the whole cell and its
        // centred alignment puts the text in the middle.
        label->setFrame(QRectF(QPointF(0, 0), bounds().size()));
    }
    void setSelected(bool selected) override
    {
        UICollectionViewCell::setSelected(selected);
        // The selected state shows as a 2-point border. Width 0 hides it again, so the colour can
        // be set in both cases.
        setBorderWidth(selected ? 2 : 0);
        setBorderColor(Style::themeColor());
    }
    void prepareForReuse() override
    {
        UICollectionViewCell::prepareForReuse();
        // Counts tiles handed out again, the counterpart of `made`; the reuse test reads both.
        ++reused;
    }

    UILabel* label = nullptr;
    static inline int made = 0;
    static inline int reused = 0;
};

// A footer with one line of text.
class CountFooter final : public UICollectionReusableView {
public:
    CountFooter()
    {
        label = new UILabel(this);
        label->setTextAlignment(NSTextAlignment::Center);
    }
    void layoutSubviews() override { label->setFrame(QRectF(0, 0, bounds().width(), bounds().height())); }
    UILabel* label = nullptr;
};

// Data source and delegate of a grid; records what the collection view tells.
class Grid : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    // One section of nine items, not nine sections: the list has one entry per section.
    QList<int> counts{9};
    std::function<QString(const IndexPath&)> title = [](const IndexPath& p) {
        return QString("%1-%2").arg(p.section).arg(p.row);
    };
    QString footerFormat = QStringLiteral("共%1张照片");
    // Both predicates name what is refused, so the should... methods negate them. Left empty, they
    // refuse nothing.
    std::function<bool(const IndexPath&)> refuseSelect;
    std::function<bool(const IndexPath&)> refuseHighlight;
    // Unset, these three fall back to the base delegate's answers. The paging test relies on this:
    // it sets the item size on the layout only and still gets pages of that size with this grid as
    // delegate.
    std::optional<QSizeF> itemSize;
    std::optional<QMarginsF> inset;
    std::optional<QSizeF> footerSize;
    // `events` holds what the view reports about touches and selection, `asked` what it wants to
    // know. They are kept apart so that a test can compare one without the other's entries in
    // between.
    QStringList events;
    QStringList asked;
    int scrolls = 0;

    int numberOfSectionsInCollectionView(UICollectionView*) override
    {
        asked << "sections";
        return int(counts.size());
    }
    int numberOfItemsInSection(UICollectionView*, int section) override
    {
        asked << QString("items %1").arg(section);
        // A section outside the list counts as having 0 items.
        return counts.value(section);
    }
    UICollectionViewCell* cellForItemAtIndexPath(UICollectionView* view, const IndexPath& p) override
    {
        // The cast is unchecked, so "Tile" must have been registered with TileCell on this view.
        // The same holds for "Footer" and CountFooter below.
        auto* cell = static_cast<TileCell*>(view->dequeueReusableCellWithReuseIdentifier("Tile", p));
        cell->label->setText(title(p));
        return cell;
    }
    UICollectionReusableView* viewForSupplementaryElementOfKind(UICollectionView* view, const QString& kind,
                                                                const IndexPath& p) override
    {
        auto* footer = static_cast<CountFooter*>(view->dequeueReusableSupplementaryViewOfKind(kind, "Footer", p));
        footer->label->setText(footerFormat.arg(counts.value(p.section)));
        return footer;
    }

    QSizeF sizeForItemAtIndexPath(UICollectionView* v, UICollectionViewLayout* l, const IndexPath& p) override
    {
        return itemSize ? *itemSize : UICollectionViewDelegateFlowLayout::sizeForItemAtIndexPath(v, l, p);
    }
    QMarginsF insetForSectionAtIndex(UICollectionView* v, UICollectionViewLayout* l, int s) override
    {
        asked << QString("inset %1").arg(s);
        return inset ? *inset : UICollectionViewDelegateFlowLayout::insetForSectionAtIndex(v, l, s);
    }
    QSizeF referenceSizeForFooterInSection(UICollectionView* v, UICollectionViewLayout* l, int s) override
    {
        return footerSize ? *footerSize : UICollectionViewDelegateFlowLayout::referenceSizeForFooterInSection(v, l, s);
    }

    bool shouldHighlightItemAtIndexPath(UICollectionView*, const IndexPath& p) override
    {
        // A refusal is not logged. It shows only in the highlight and select entries that fail to
        // appear.
        return !refuseHighlight || !refuseHighlight(p);
    }
    void didHighlightItemAtIndexPath(UICollectionView*, const IndexPath& p) override { record("highlight", p); }
    void didUnhighlightItemAtIndexPath(UICollectionView*, const IndexPath& p) override { record("unhighlight", p); }
    bool shouldSelectItemAtIndexPath(UICollectionView*, const IndexPath& p) override
    {
        return !refuseSelect || !refuseSelect(p);
    }
    // A collection view is a scroll view: its delegate hears of the scrolling too.
    void scrollViewDidScroll(UIScrollView*) override { ++scrolls; }
    void scrollViewWillBeginDragging(UIScrollView*) override { events << "willBeginDragging"; }
    void scrollViewDidEndDragging(UIScrollView*, bool) override { events << "didEndDragging"; }
    void didSelectItemAtIndexPath(UICollectionView*, const IndexPath& p) override { record("select", p); }
    void didDeselectItemAtIndexPath(UICollectionView*, const IndexPath& p) override { record("deselect", p); }

    QStringList selections() const
    {
        // Filters `events` down to selection changes in the order they came, leaving out
        // highlights and drag entries. "unhighlight 0-4" matches neither prefix.
        QStringList out;
        for (const QString& e : events)
            if (e.startsWith("select") || e.startsWith("deselect")) out << e;
        return out;
    }

private:
    void record(const char* what, const IndexPath& p) { events << QString("%1 %2-%3").arg(what).arg(p.section).arg(p.row); }
};

// Asks the layout for the frames of items 0 to count - 1. The optional is dereferenced unchecked,
// so count must not exceed the items the section really has. Items that are off screen work too,
// as no cell is needed.
QList<QRectF> itemFrames(UICollectionView* view, int section, int count)
{
    QList<QRectF> frames;
    for (int item = 0; item < count; ++item)
        frames << view->layoutAttributesForItemAtIndexPath(IndexPath(section, item))->frame;
    return frames;
}

class CollectionViewTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        TileCell::made = 0;
        TileCell::reused = 0;
    }

    // A grid as the chat photo picker builds it: 77.5-point tiles, 2 points
    // apart and inset, a 46-point footer, on the whole screen under the bars.
    UICollectionView* makePhotoGrid(int count)
    {
        auto* layout = new UICollectionViewFlowLayout;
        layout->setMinimumLineSpacing(2);
        layout->setMinimumInteritemSpacing(2);
        // The grid's answers are set before the view is given its data source and delegate, so its
        // first questions already get the right values.
        grid_.counts = {count};
        grid_.itemSize = QSizeF(77.5, 77.5);
        grid_.inset = QMarginsF(2, 2, 2, 2);
        grid_.footerSize = QSizeF(320, 46);
        auto* view = new UICollectionView(QRectF(0, 64, 320, 504), layout, rootView());
        view->setBackgroundColor(Style::whiteColor());
        // Classes are registered before the layout pass at the end, which is when the view needs
        // cells and a footer to dequeue.
        view->registerClass<TileCell>("Tile");
        view->registerClassForSupplementaryView<CountFooter>(UICollectionView::kElementKindSectionFooter, "Footer");
        view->setDataSource(&grid_);
        view->setDelegate(&grid_);
        // Lays out at once, so callers find visible cells ready without having to ask for a layout
        // themselves.
        view->layoutIfNeeded();
        return view;
    }

    // Views hold its address. As a member of the test it outlives them: the window and its views
    // go in TearDown, before the test object is destroyed.
    Grid grid_;
};

TEST_F(CollectionViewTest, PhotoGridHoldsFourTilesARowWithTheFooterBelow)
{
    UICollectionView* view = makePhotoGrid(9);
    const QList<QRectF> frames = itemFrames(view, 0, 9);
    // Four tiles fit exactly: 4 x 77.5 plus 3 gaps of 2 is 316, and the insets of 2 on both sides
    // make 320. Columns and lines both step by 79.5, giving 2, 81.5, 161 and 240.5.
    const QList<QRectF> expected{
        {2, 2, 77.5, 77.5},    {81.5, 2, 77.5, 77.5},    {161, 2, 77.5, 77.5},    {240.5, 2, 77.5, 77.5},
        {2, 81.5, 77.5, 77.5}, {81.5, 81.5, 77.5, 77.5}, {161, 81.5, 77.5, 77.5}, {240.5, 81.5, 77.5, 77.5},
        {2, 161, 77.5, 77.5}, // the last line keeps to the left
    };
    EXPECT_EQ(frames, expected);
    // From the top: inset 2, three lines of 77.5, two gaps of 2, inset 2, footer 46, together
    // 286.5. The footer therefore starts at 240.5, below the bottom inset, and ignores the side
    // insets.
    EXPECT_EQ(view->contentSize(), QSizeF(320, 2 + 3 * 77.5 + 2 * 2 + 2 + 46));

    UICollectionReusableView* footer =
        view->supplementaryViewForElementKind(UICollectionView::kElementKindSectionFooter, IndexPath(0, 0));
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->frame(), QRectF(0, 240.5, 320, 46));
    EXPECT_EQ(static_cast<CountFooter*>(footer)->label->text(), QStringLiteral("共9张照片"));
    EXPECT_EQ(static_cast<TileCell*>(view->cellForItemAtIndexPath(IndexPath(0, 5)))->label->text(), "0-5");
}

TEST_F(CollectionViewTest, FullLinesSpreadTheirItemsAndTheLastLineKeepsTheirColumns)
{
    // One section in a view 320 wide. The lines are always 10 apart, so the second line's y is the
    // item height plus 10, after any top inset.
    struct Case {
        QSizeF item;
        double spacing;
        QMarginsF inset;
        int count;
        QList<double> xs; // of every item
        QList<double> ys;
    };
    // In the first case 3 x 90 is 270, and the 50 left over is shared by two gaps: columns at 0,
    // 115 and 230. In the second, two items take 190 and a third would still fit, so the line is
    // not full and the gap stays at 10. In the third, 300 less 280 leaves one gap of 20, so the
    // second item starts at 10 + 140 + 20 = 170.
    const QList<Case> cases{
        // 3 x 90 fit into 320 with at least 10 between: spread to 25 apart,
        // and the last line keeps to those columns.
        {{90, 40}, 10, {}, 5, {0, 115, 230, 0, 115}, {0, 0, 0, 50, 50}},
        // A section of one line keeps the minimum spacing.
        {{90, 40}, 10, {}, 2, {0, 100}, {0, 0}},
        // Inset narrows the line: 300 wide, two 140s spread 20 apart.
        {{140, 30}, 5, {10, 0, 10, 0}, 3, {10, 170, 10}, {0, 0, 40}},
        // A line of one item stays at the start.
        {{200, 20}, 10, {}, 2, {0, 0}, {0, 30}},
    };
    for (const Case& c : cases) {
        auto* layout = new UICollectionViewFlowLayout;
        layout->setItemSize(c.item);
        layout->setMinimumInteritemSpacing(c.spacing);
        layout->setMinimumLineSpacing(10);
        layout->setSectionInset(c.inset);
        // Declared before the view, so it is destroyed after it. No delegate is set, which leaves
        // the sizes and spacings given to the layout in force.
        Grid grid;
        grid.counts = {c.count};
        UICollectionView view(QRectF(0, 0, 320, 400), layout);
        view.registerClass<TileCell>("Tile");
        view.setDataSource(&grid);
        QList<double> xs, ys;
        for (const QRectF& f : itemFrames(&view, 0, c.count)) {
            xs << f.x();
            ys << f.y();
        }
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(ys, c.ys);
    }
}

TEST_F(CollectionViewTest, ItemsOfDifferentHeightsAreCentredOnTheirLine)
{
    // Gives each item its own size by overriding the grid's answer, which counts only because the
    // object is also set as the delegate.
    struct Sizes : Grid {
        QSizeF sizeForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*, const IndexPath& p) override
        {
            return p.row == 0 ? QSizeF(100, 40) : QSizeF(100, 80);
        }
    } sizes;
    sizes.counts = {2};
    UICollectionView view(QRectF(0, 0, 320, 400));
    view.setDataSource(&sizes);
    view.setDelegate(&sizes);
    // The line is as high as its tallest item, 80, so the 40-point item starts at (80 - 40) / 2 =
    // 20. The second x is 100 plus a gap of 10, which comes from the default layout as none is
    // passed in.
    EXPECT_EQ(itemFrames(&view, 0, 2), QList<QRectF>({{0, 20, 100, 40}, {110, 0, 100, 80}}));
}

TEST_F(CollectionViewTest, HorizontalPagingBrowserPlacesOnePagePerItem)
{
    auto* layout = new UICollectionViewFlowLayout;
    layout->setScrollDirection(UICollectionViewFlowLayout::ScrollDirection::Horizontal);
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    layout->setItemSize(QSizeF(340, 568));
    grid_.counts = {5};
    // Each page is 340 wide on a 320-point screen and starts at -10, so 10 points stick out on
    // either side. Item width, view width and page step must stay equal, or pages would drift away
    // from the items.
    auto* view = new UICollectionView(QRectF(-10, 0, 340, 568), layout, rootView());
    view->setPagingEnabled(true);
    view->registerClass<TileCell>("Tile");
    view->setDataSource(&grid_);
    view->setDelegate(&grid_);

    EXPECT_EQ(itemFrames(view, 0, 3), QList<QRectF>({{0, 0, 340, 568}, {340, 0, 340, 568}, {680, 0, 340, 568}}));
    // Five pages of 340 make 1700. Item 3 begins at 3 x 340 = 1020, the offset expected after the
    // scroll.
    EXPECT_EQ(view->contentSize(), QSizeF(1700, 568));
    view->scrollToItemAtIndexPath(IndexPath(0, 3), UICollectionView::ScrollPositionLeft, false);
    EXPECT_EQ(view->contentOffset(), QPointF(1020, 0));
    // Items 2 and 4 touch the visible area at 1020 and 1360 without overlapping it, and touching
    // must not count as visible.
    EXPECT_EQ(view->indexPathsForVisibleItems(), QList<IndexPath>({IndexPath(0, 3)}));
}

TEST_F(CollectionViewTest, AsksTheDataSourceAndLayoutDelegatePerSection)
{
    UICollectionView* view = makePhotoGrid(0);
    // Drops the questions asked while the empty grid was built, so the log starts with the reload.
    grid_.asked.clear();
    grid_.counts = {3, 0, 2};
    grid_.footerSize = QSizeF(320, 30);
    view->reloadData();
    view->layoutIfNeeded();
    // Only the first four entries are compared: the section count, then each section's items. The
    // inset questions come later and their exact order is left open.
    EXPECT_EQ(grid_.asked.mid(0, 4), QStringList({"sections", "items 0", "items 1", "items 2"}));
    EXPECT_TRUE(grid_.asked.contains("inset 2"));
    EXPECT_EQ(view->numberOfSections(), 3);
    EXPECT_EQ(view->numberOfItemsInSection(1), 0);
    // Section 7 does not exist; the answer is 0 and not a failure.
    EXPECT_EQ(view->numberOfItemsInSection(7), 0);
    // Section 2 starts below section 0 (3 tiles, a footer) and the empty section 1 (insets and a footer).
    const double section1 = 2 + 77.5 + 2 + 30;
    const double section2 = section1 + 2 + 2 + 30;
    // In numbers, section 1 starts at 111.5 and section 2 at 145.5, so its second tile lies at y
    // 147.5, after the top inset.
    EXPECT_EQ(view->layoutAttributesForItemAtIndexPath(IndexPath(2, 1))->frame, QRectF(81.5, section2 + 2, 77.5, 77.5));
    // An item of an empty section has no attributes, which the caller sees as an empty optional.
    EXPECT_FALSE(view->layoutAttributesForItemAtIndexPath(IndexPath(1, 0)).has_value());
}

TEST_F(CollectionViewTest, ReuseKeepsTheCellsNearTheVisibleCount)
{
    UICollectionView* view = makePhotoGrid(2000);
    const int visible = int(view->visibleCells().size());
    // At the top, seven lines of four show, since the seventh starts at 479 and the view is 504
    // high: 28 tiles. The bounds are loose on purpose and catch a grid that makes no cells or far
    // too many.
    ASSERT_GT(visible, 20);
    ASSERT_LT(visible, 40);
    // Steps of 130 are shorter than the view, so no line is jumped over and all 2000 items come
    // past.
    for (double y = 0; y < view->contentSize().height(); y += 130) {
        view->setContentOffset(QPointF(0, y));
        for (UICollectionViewCell* cell : view->visibleCells()) {
            const auto path = view->indexPathForCell(cell);
            ASSERT_TRUE(path.has_value());
            // Path and text must agree for each visible tile. A recycled tile still carrying its
            // old item's text would be caught here.
            ASSERT_EQ(static_cast<TileCell*>(cell)->label->text(), QString("0-%1").arg(path->row));
            ASSERT_TRUE(cell->frame().intersects(view->bounds()));
        }
    }
    // While scrolling, eight lines can show at once, 32 tiles or 4 more than at the start. The
    // margin of 8 covers that and one further line. With so few tiles for 2000 items, well over
    // 1000 must be reused.
    EXPECT_LE(view->liveCellCount(), visible + 8);
    EXPECT_LE(TileCell::made, visible + 8);
    EXPECT_GT(TileCell::reused, 1000);
}

TEST_F(CollectionViewTest, MultipleSelectionByTaps)
{
    UICollectionView* view = makePhotoGrid(12);
    view->setAllowsMultipleSelection(true);
    ScreenDriver& d = driver();

    ASSERT_TRUE(ScreenDriverPickers::tapItem(d, view, IndexPath(0, 1)));
    // This form finds the tile by its text, "0-3", and not by its path.
    ASSERT_TRUE(ScreenDriverPickers::tapItem(d, "0-3"));
    ASSERT_TRUE(ScreenDriverPickers::tapItem(d, view, IndexPath(0, 5)));
    EXPECT_EQ(view->indexPathsForSelectedItems(), QList<IndexPath>({{0, 1}, {0, 3}, {0, 5}}));
    EXPECT_TRUE(view->cellForItemAtIndexPath(IndexPath(0, 3))->isSelected());
    EXPECT_FALSE(view->cellForItemAtIndexPath(IndexPath(0, 2))->isSelected());

    // A second tap unticks.
    ASSERT_TRUE(ScreenDriverPickers::tapItem(d, view, IndexPath(0, 3)));
    EXPECT_EQ(view->indexPathsForSelectedItems(), QList<IndexPath>({{0, 1}, {0, 5}}));
    EXPECT_FALSE(view->cellForItemAtIndexPath(IndexPath(0, 3))->isSelected());

    // A limit of three, as the photo picker keeps it: the fourth tick is refused
    // and changes nothing; unticking is never refused.
    grid_.refuseSelect = [view](const IndexPath&) { return view->indexPathsForSelectedItems().size() >= 3; };
    // Two are ticked at this point, so 2 >= 3 is false and tile 7 becomes the third. For tile 8
    // the count is 3 and the predicate refuses.
    ASSERT_TRUE(ScreenDriverPickers::tapItem(d, view, IndexPath(0, 7)));
    // True means the tap was carried out, not that it selected something: tile 8 is refused and
    // the call still has to succeed.
    ASSERT_TRUE(ScreenDriverPickers::tapItem(d, view, IndexPath(0, 8)));
    EXPECT_EQ(view->indexPathsForSelectedItems(), QList<IndexPath>({{0, 1}, {0, 5}, {0, 7}}));
    EXPECT_FALSE(view->cellForItemAtIndexPath(IndexPath(0, 8))->isSelected());
    ASSERT_TRUE(ScreenDriverPickers::tapItem(d, view, IndexPath(0, 1)));
    EXPECT_EQ(view->indexPathsForSelectedItems(), QList<IndexPath>({{0, 5}, {0, 7}}));

    // The refused tile 8 leaves no entry, and unticking 0-1 at the limit is reported as usual.
    EXPECT_EQ(grid_.selections(), QStringList({"select 0-1", "select 0-3", "select 0-5", "deselect 0-3",
                                               "select 0-7", "deselect 0-1"}));
}

TEST_F(CollectionViewTest, SingleSelectionMovesAndReportsBoth)
{
    UICollectionView* view = makePhotoGrid(6);
    ASSERT_TRUE(ScreenDriverPickers::tapItem(driver(), view, IndexPath(0, 1)));
    // Forgets the first tap, so that only the move from item 1 to item 4 is compared.
    grid_.events.clear();
    ASSERT_TRUE(ScreenDriverPickers::tapItem(driver(), view, IndexPath(0, 4)));
    // The order matters: the touch's highlight is over before the selection changes, and the old
    // item is deselected before the new one is selected.
    EXPECT_EQ(grid_.events, QStringList({"highlight 0-4", "unhighlight 0-4", "deselect 0-1", "select 0-4"}));
    EXPECT_EQ(view->indexPathsForSelectedItems(), QList<IndexPath>({{0, 4}}));
    EXPECT_FALSE(view->cellForItemAtIndexPath(IndexPath(0, 1))->isSelected());
}

TEST_F(CollectionViewTest, SelectingFromCodeReportsNothingAndShowsOnLaterCells)
{
    UICollectionView* view = makePhotoGrid(200);
    view->setAllowsMultipleSelection(true);
    view->selectItemAtIndexPath(IndexPath(0, 2), false, UICollectionView::ScrollPositionNone);
    view->selectItemAtIndexPath(IndexPath(0, 150), false, UICollectionView::ScrollPositionNone);
    // There are only 200 items, so this path is out of range and must be ignored; it is missing
    // from the selection below.
    view->selectItemAtIndexPath(IndexPath(0, 999), false, UICollectionView::ScrollPositionNone);
    // Item 150 is selected although it has no cell yet. The selection is kept by path, and a cell
    // takes it on when it scrolls into view.
    EXPECT_EQ(view->indexPathsForSelectedItems(), QList<IndexPath>({{0, 2}, {0, 150}}));
    EXPECT_TRUE(view->cellForItemAtIndexPath(IndexPath(0, 2))->isSelected());
    EXPECT_EQ(view->cellForItemAtIndexPath(IndexPath(0, 150)), nullptr); // not on screen

    view->scrollToItemAtIndexPath(IndexPath(0, 150), UICollectionView::ScrollPositionCenteredVertically, false);
    ASSERT_NE(view->cellForItemAtIndexPath(IndexPath(0, 150)), nullptr);
    EXPECT_TRUE(view->cellForItemAtIndexPath(IndexPath(0, 150))->isSelected());
    // The neighbour must stay plain, so a selected look does not leak to another tile.
    EXPECT_FALSE(view->cellForItemAtIndexPath(IndexPath(0, 151))->isSelected());

    view->deselectItemAtIndexPath(IndexPath(0, 150), false);
    EXPECT_FALSE(view->cellForItemAtIndexPath(IndexPath(0, 150))->isSelected());
    // No path at all means deselect everything.
    view->selectItemAtIndexPath(std::nullopt, false, UICollectionView::ScrollPositionNone);
    EXPECT_TRUE(view->indexPathsForSelectedItems().isEmpty());
    EXPECT_TRUE(grid_.selections().isEmpty());
}

TEST_F(CollectionViewTest, ItemThatMayNotHighlightIsNotSelected)
{
    UICollectionView* view = makePhotoGrid(6);
    // The tap on item 2 must leave no trace: refusing the highlight ends it before selection is
    // considered.
    grid_.refuseHighlight = [](const IndexPath& p) { return p.row == 2; };
    ASSERT_TRUE(ScreenDriverPickers::tapItem(driver(), view, IndexPath(0, 2)));
    EXPECT_TRUE(grid_.events.isEmpty());
    // With selection off, even an item that may highlight is left alone, so `events` stays empty
    // for item 3 as well.
    view->setAllowsSelection(false);
    ASSERT_TRUE(ScreenDriverPickers::tapItem(driver(), view, IndexPath(0, 3)));
    EXPECT_TRUE(grid_.events.isEmpty());
    EXPECT_TRUE(view->indexPathsForSelectedItems().isEmpty());
}

TEST_F(CollectionViewTest, ADragScrollsAndSelectsNothing)
{
    UICollectionView* view = makePhotoGrid(100);
    UICollectionViewCell* cell = view->cellForItemAtIndexPath(IndexPath(0, 10));
    ASSERT_NE(cell, nullptr);
    // Starts near the middle of item 10, a 77.5-point tile, in display coordinates. A touch on a
    // tile is the interesting case, as it could be taken for a tap.
    const QPointF start = cell->mapTo(&UIScreen::mainScreen().display(), QPointF(38, 38));
    // The finger moves up by 150, which pulls later lines into view and makes the offset grow.
    driver().drag(start, start - QPointF(0, 150));
    // The content may glide on after the finger lifts, so the checks wait until it rests.
    pumpUntil([&] { return !view->isDecelerating(); });
    EXPECT_GT(view->contentOffset().y(), 0);
    EXPECT_TRUE(grid_.selections().isEmpty());
    EXPECT_TRUE(view->indexPathsForSelectedItems().isEmpty());
    EXPECT_GT(grid_.scrolls, 0);
    const qsizetype begin = grid_.events.indexOf("willBeginDragging");
    // indexOf gives -1 for a missing entry. Without this check, an absent begin would let the
    // comparison below pass for the wrong reason.
    ASSERT_GE(begin, 0);
    EXPECT_GT(grid_.events.indexOf("didEndDragging"), begin);
}

TEST_F(CollectionViewTest, ScrollToItemPlacesItAsAsked)
{
    UICollectionView* view = makePhotoGrid(400);
    const double rowTop = 2 + 50 * 79.5; // item 200 starts line 50
    struct Case {
        UICollectionView::ScrollPosition position;
        double y;
    };
    const QList<Case> cases{
        {UICollectionView::ScrollPositionTop, rowTop},
        {UICollectionView::ScrollPositionCenteredVertically, rowTop + 77.5 / 2 - 504 / 2.0},
        {UICollectionView::ScrollPositionBottom, rowTop + 77.5 - 504},
    };
    for (const Case& c : cases) {
        // Each case starts from the top again, so its result does not depend on where the previous
        // one stopped.
        view->setContentOffset(QPointF(0, 0));
        view->scrollToItemAtIndexPath(IndexPath(0, 200), c.position, false);
        EXPECT_DOUBLE_EQ(view->contentOffset().y(), c.y);
    }
    // No position: the least move that shows it, from above and from below.
    view->setContentOffset(QPointF(0, 0));
    view->scrollToItemAtIndexPath(IndexPath(0, 200), UICollectionView::ScrollPositionNone, false);
    // Coming from above, the line enters at the bottom edge, so the least move ends where the
    // bottom position does.
    EXPECT_DOUBLE_EQ(view->contentOffset().y(), rowTop + 77.5 - 504);
    view->setContentOffset(QPointF(0, rowTop + 1000));
    view->scrollToItemAtIndexPath(IndexPath(0, 200), UICollectionView::ScrollPositionNone, false);
    // Coming from below, the line enters at the top edge instead and the offset stops at its top.
    EXPECT_DOUBLE_EQ(view->contentOffset().y(), rowTop);
    // Never past the end of the content.
    view->scrollToItemAtIndexPath(IndexPath(0, 399), UICollectionView::ScrollPositionTop, false);
    // Item 399 is on the last line, whose top is at 7872.5. The content is 7998 high, so the
    // offset stops at 7998 - 504 = 7494.
    EXPECT_DOUBLE_EQ(view->contentOffset().y(), view->contentSize().height() - 504);
}

TEST_F(CollectionViewTest, ReloadAsksAgainAndClearsTheSelection)
{
    UICollectionView* view = makePhotoGrid(6);
    // Selects an item that still exists after the reload, so its loss is due to the reload and not
    // to the item vanishing.
    view->selectItemAtIndexPath(IndexPath(0, 1), false, UICollectionView::ScrollPositionNone);
    grid_.counts = {3};
    grid_.title = [](const IndexPath& p) { return QString("新%1").arg(p.row); };
    view->reloadData();
    EXPECT_EQ(view->numberOfItemsInSection(0), 3);
    EXPECT_TRUE(view->indexPathsForSelectedItems().isEmpty());
    EXPECT_EQ(view->visibleCells().size(), 3);
    EXPECT_EQ(static_cast<TileCell*>(view->cellForItemAtIndexPath(IndexPath(0, 2)))->label->text(), "新2");
    // Item 4 went away when the count fell from 6 to 3, and no old cell may remain for it.
    EXPECT_EQ(view->cellForItemAtIndexPath(IndexPath(0, 4)), nullptr);
    EXPECT_FALSE(view->cellForItemAtIndexPath(IndexPath(0, 1))->isSelected());

    // Reloading one item keeps the selection.
    view->selectItemAtIndexPath(IndexPath(0, 2), false, UICollectionView::ScrollPositionNone);
    grid_.title = [](const IndexPath& p) { return QString("改%1").arg(p.row); };
    view->reloadItemsAtIndexPaths({IndexPath(0, 2)});
    EXPECT_EQ(static_cast<TileCell*>(view->cellForItemAtIndexPath(IndexPath(0, 2)))->label->text(), "改2");
    // The new title would apply to item 0 too, but only item 2 was reloaded, so item 0 keeps its
    // earlier text.
    EXPECT_EQ(static_cast<TileCell*>(view->cellForItemAtIndexPath(IndexPath(0, 0)))->label->text(), "新0");
    EXPECT_TRUE(view->cellForItemAtIndexPath(IndexPath(0, 2))->isSelected());
}

// A collection screen as the photo grid derives it.
class PhotoGridScreen final : public UICollectionViewController, public UICollectionViewDelegateFlowLayout {
public:
    // Creates its own flow layout and passes it to the base controller. The second base class lets
    // the screen answer the layout's size questions by itself.
    PhotoGridScreen() : UICollectionViewController(new UICollectionViewFlowLayout) {}
    int numberOfItemsInSection(UICollectionView*, int) override { return 20; }
    UICollectionViewCell* cellForItemAtIndexPath(UICollectionView* view, const IndexPath& p) override
    {
        auto* cell = static_cast<TileCell*>(view->dequeueReusableCellWithReuseIdentifier("Tile", p));
        cell->label->setText(QString::number(p.row));
        return cell;
    }
    QSizeF sizeForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*, const IndexPath&) override
    {
        return QSizeF(77.5, 77.5);
    }
    void didSelectItemAtIndexPath(UICollectionView*, const IndexPath& p) override { picked << p.row; }
    QList<int> picked;
};

TEST_F(CollectionViewTest, CollectionScreenIsItsViewsDataSourceAndDelegate)
{
    // This screen is never put into a window, so the test calls its appearance steps by hand and
    // deletes it at the end.
    auto* screen = new PhotoGridScreen;
    UICollectionView* view = screen->collectionView();
    ASSERT_NE(view, nullptr);
    view->registerClass<TileCell>("Tile");
    EXPECT_EQ(view->dataSource(), screen);
    // The screen has several base classes, and the address of its delegate part may differ from
    // its own, so the comparison is made as that type.
    EXPECT_EQ(view->delegate(), static_cast<UICollectionViewDelegate*>(screen));
    // Pre-selected before the screen first appears: kept.
    view->setAllowsMultipleSelection(true);
    // Selected through the view before any appearance, as a screen's creator would do to show an
    // earlier choice.
    view->selectItemAtIndexPath(IndexPath(0, 4), false, UICollectionView::ScrollPositionNone);
    screen->viewWillAppear(false);
    EXPECT_EQ(view->indexPathsForSelectedItems(), QList<IndexPath>({{0, 4}}));
    EXPECT_EQ(view->layoutAttributesForItemAtIndexPath(IndexPath(0, 1))->frame.size(), QSizeF(77.5, 77.5));
    // Appearing again (back from a screen above) clears it.
    screen->viewWillAppear(false);
    EXPECT_TRUE(view->indexPathsForSelectedItems().isEmpty());
    delete screen;
}

TEST_F(CollectionViewTest, ScreenshotOfAGridWithChineseLabels)
{
    const QStringList names{"拍照", "相册", "位置", "文件", "名片", "收藏", "视频", "语音", "红包", "转账", "日程", "任务"};
    // The names are captured by value. The callback lives in `grid_`, which outlasts this
    // function, and a reference to the local list would dangle.
    grid_.title = [names](const IndexPath& p) { return names.value(p.row); };
    // The "more" panel of a chat: four tiles a row.
    auto* layout = new UICollectionViewFlowLayout;
    // Four tiles fill the line exactly: 4 x 68 plus 3 gaps of 8 is 296, the 320 points less an
    // inset of 12 on each side. The twelve names make three full lines.
    layout->setItemSize(QSizeF(68, 68));
    layout->setMinimumInteritemSpacing(8);
    layout->setMinimumLineSpacing(12);
    layout->setSectionInset(QMarginsF(12, 12, 12, 12));
    layout->setFooterReferenceSize(QSizeF(320, 40));
    grid_.counts = {int(names.size())};
    grid_.footerFormat = QStringLiteral("共%1项");
    auto* view = new UICollectionView(QRectF(0, 20, 320, 548), layout, rootView());
    view->setBackgroundColor(Style::whiteColor());
    view->registerClass<TileCell>("Tile");
    view->registerClassForSupplementaryView<CountFooter>(UICollectionView::kElementKindSectionFooter, "Footer");
    view->setDataSource(&grid_);
    view->setDelegate(&grid_);
    view->setAllowsMultipleSelection(true);
    // Two tiles are ticked so that the picture shows the selected border as well as plain tiles.
    ASSERT_TRUE(ScreenDriverPickers::tapItem(driver(), "相册"));
    ASSERT_TRUE(ScreenDriverPickers::tapItem(driver(), "红包"));
    const QString path = ScreenDriver::screenshot("collection_grid.png");
    ASSERT_FALSE(path.isEmpty());
    // The picture has two pixels per point: 320 x 568 points become 640 x 1136. Only the size is
    // compared, not the drawing.
    EXPECT_EQ(QImage(path).size(), QSize(640, 1136));
}

} // namespace
