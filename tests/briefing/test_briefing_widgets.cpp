// The editor's figures table and its rows on a host screen in the key
// window: layout, folding, caption taps, the row kinds, the figure columns.
#include "../platform/ui/UiFixture.h"
#include "ScreenDriver.h"
#include "briefing/BriefingRefreshButton.h"
#include "kits/briefingviews/BriefingSummaryViews.h"
#include "kits/briefingviews/BriefingTableViewCell.h"
#include "kits/briefingviews/BriefingView.h"
#include "kits/briefingviews/DataAggregationModel.h"
#include "kits/briefingviews/LaunchedView.h"
#include "kits/briefingviews/LineView.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

#include <gtest/gtest.h>

namespace {

using Row = std::shared_ptr<DataAggregationModel>;

// Expected colour shared by the table's separators and border, by the lines between figure columns
// and by the two briefing-summary line factories; the data-aggregation factories are checked
// against grey instead.
const QColor kLine(0xad, 0xb0, 0xa7);

// Rows sit below the section's 0.001-point header.
::testing::AssertionResult near(const QRectF& actual, const QRectF& expected)
{
    // Ten times the header's 0.001 point, so a row at y 50.001 still matches an expected 50, while
    // an error of half a line width, 0.25, does not.
    const double e = 0.01;
    if (qAbs(actual.x() - expected.x()) < e && qAbs(actual.y() - expected.y()) < e &&
        qAbs(actual.width() - expected.width()) < e && qAbs(actual.height() - expected.height()) < e)
        return ::testing::AssertionSuccess();
    // Both rectangles go into the message because EXPECT_TRUE would otherwise report just that the
    // check was false, not which coordinate was off.
    return ::testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ", " << actual.width() << ", "
                                         << actual.height() << ") is not near (" << expected.x() << ", "
                                         << expected.y() << ", " << expected.width() << ", " << expected.height()
                                         << ")";
}

// Builds one model from a flat list that alternates number and caption, at most four pairs.
// Entries past the eighth are ignored, so a fifth pair would vanish without an error.
Row row(qint64 type, const QStringList& pairs)
{
    QStringList p = pairs;
    // All eight positions are read below whatever the caller passed, so the list is filled up
    // first. A money row brings four strings and gets four empty ones; without this, p[4] would
    // index past the end.
    while (p.size() < 8)
        p.append(QString(QLatin1String("")));
    return DataAggregationModel::initWithType(type, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

// The five rows every builder of the table makes, with their numbers.
BriefingView::Rows standardRows(const QStringList& n)
{
    // Reads n[0] to n[12], so the list must hold at least thirteen numbers. The rows come out in
    // the order of their type, 0 to 4, and tests rely on that when they pick a model with
    // at(type).
    return {row(0, {n[0], QStringLiteral("成交"), n[1], QStringLiteral("回款")}),
            row(1, {n[2], QStringLiteral("新增客户"), n[3], QStringLiteral("拜访客户")}),
            row(2, {n[4], QStringLiteral("新增生意"), n[5], QStringLiteral("进展生意"), n[6], QStringLiteral("赢单生意"),
                    n[7], QStringLiteral("输单生意")}),
            row(3, {n[8], QStringLiteral("新增联系人"), n[9], QStringLiteral("联络联系人")}),
            row(4, {n[10], QStringLiteral("记录"), n[11], QStringLiteral("动态"), n[12], QStringLiteral("轨迹")})};
}

BriefingView::Rows placeholderRows()
{
    QStringList dashes;
    // Thirteen is the number of figures in the five rows: 2 + 2 + 4 + 2 + 3.
    for (int i = 0; i < 13; ++i)
        dashes.append(QStringLiteral("--"));
    return standardRows(dashes);
}

BriefingView::Rows figureRows()
{
    // The thirteen numbers all differ, so a figure that lands in the wrong column fails a
    // comparison. The 0 among them checks that a zero is shown as a figure and not left blank.
    return standardRows({QStringLiteral("12800.5"), QStringLiteral("3200"), QStringLiteral("4"), QStringLiteral("9"),
                         QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("0"),
                         QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("11"), QStringLiteral("6"),
                         QStringLiteral("8")});
}

// Gives the widgets a real screen to sit on. Its heading ends at y 70, clear of the tables that
// addTable() places from y 100 down.
class WidgetHost final : public UIViewController {
public:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Style::whiteColor());
        auto* heading = new UILabel(QRectF(10, 40, 300, 30));
        heading->setText(QStringLiteral("今日总结"));
        heading->setFont(Style::boldSystemFont(17));
        view()->addSubview(heading);
    }
};

// Puts a fresh host on screen before each test and offers helpers that read a table the way a user
// sees it: cells from top to bottom, the fold footer if it shows, and the text of the columns.
class BriefingFigures : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host = new WidgetHost;
        show(host);
    }
    // Returns a table that is already laid out, so its cells and frames can be read at once. The
    // default height of 250 makes the five standard rows 50 points each. A fold callback, if
    // given, selects the longer factory.
    BriefingView* addTable(const BriefingView::Rows& rows, BriefingView::Launched launched = {},
                           const QRectF& frame = QRectF(10, 100, 300, 250))
    {
        // The provider lambdas hold their own copy of the rows, so they don't depend on the
        // caller's list staying alive after this call.
        BriefingView* table = launched ? BriefingView::initWithFrame(frame, launched, [rows] { return rows; })
                                       : BriefingView::initWithFrame(frame, [rows] { return rows; });
        host->view()->addSubview(table);
        table->layoutIfNeeded();
        // The inner table gets a layout pass of its own. Tests that reload or refill later repeat
        // this call before they look at cells.
        table->tableView()->layoutIfNeeded();
        return table;
    }
    // A position in the result equals the row index as long as the rows from the top are on
    // screen. The list is a snapshot, so tests fetch it again after a reload.
    static QList<BriefingTableViewCell*> shownCells(BriefingView* table)
    {
        QList<BriefingTableViewCell*> cells;
        // Cells of another class drop out through the failed cast, and cells that are still in the
        // view tree but not shown drop out through isShown().
        for (UITableViewCell* cell : table->tableView()->visibleCells())
            if (auto* c = qobject_cast<BriefingTableViewCell*>(cell); c && ScreenDriver::isShown(c))
                cells.append(c);
        // Callers treat at(2) as the business row, so the order is taken from the position on
        // screen and not from the order in which visibleCells() hands the cells out.
        std::sort(cells.begin(), cells.end(),
                  [](BriefingTableViewCell* a, BriefingTableViewCell* b) { return a->frame().y() < b->frame().y(); });
        return cells;
    }
    // Searches the whole subtree of the inner table, since the footer need not be a direct child.
    // A null result means that no footer is shown, which is what unfolded tables are expected to
    // give.
    static LaunchedView* footerOf(BriefingView* table)
    {
        for (UIView* v : table->tableView()->findChildren<UIView*>())
            if (auto* footer = qobject_cast<LaunchedView*>(v); footer && ScreenDriver::isShown(footer))
                return footer;
        return nullptr;
    }
    // Writes each column as caption, slash, number, for example 新增生意/2, in column order. A cell
    // without a row view gives an empty list, so rows of an unknown kind need no special handling
    // by the caller.
    static QStringList captionsOf(BriefingTableViewCell* cell)
    {
        QStringList captions;
        if (cell->rowView())
            for (BriefingSummaryTextView* column : cell->rowView()->columns())
                captions.append(column->textLabel()->text() + u'/' + column->numberLabel()->text());
        return captions;
    }

    WidgetHost* host = nullptr;
};

TEST_F(BriefingFigures, AnEmptyListUnfoldedShowsNoRowsAndNoFooter)
{
    BriefingView* table = addTable({});
    // A new table starts unfolded; tests of the folded state have to clear this flag themselves.
    EXPECT_TRUE(table->isLaunched);
    EXPECT_EQ(table->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(shownCells(table).isEmpty());
    EXPECT_EQ(footerOf(table), nullptr);
    // Checked against a small bound and not against zero, because a section edge without content
    // may still have a tiny height, as the header does.
    EXPECT_LT(table->tableView()->rectForFooterInSection(0).height(), 0.01);
    EXPECT_LT(table->tableView()->rectForHeaderInSection(0).height(), 0.01);
}

// The row height comes from the view height divided by the number of rows: 250 / 5 = 50, so row 3
// is expected at y 150. The rows fill the view exactly, which is why no scrolling is needed.
TEST_F(BriefingFigures, UnfoldedEveryRowIsAFifthOfTheViewWithLinesBorderAndNoScrolling)
{
    BriefingView* table = addTable(figureRows());
    EXPECT_EQ(table->tableView()->frame(), QRectF(0, 0, 300, 250));
    const QList<BriefingTableViewCell*> cells = shownCells(table);
    ASSERT_EQ(cells.size(), 5);
    const char* identifiers[] = {"DataAggregationMoney", "DataAggregationCustomer", "DataAggregationBusiness",
                                 "DataAggregationContacts", "DataAggregationMark"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(near(table->tableView()->rectForRowAtIndexPath(IndexPath(0, i)), QRectF(0, 50.0 * i, 300, 50)));
        EXPECT_EQ(cells.at(i)->reuseIdentifier(), QString::fromLatin1(identifiers[i]));
        // Both the inset and the margins have to be zero for the separators to run from edge to
        // edge.
        EXPECT_EQ(cells.at(i)->separatorInset(), QMarginsF());
        EXPECT_EQ(cells.at(i)->layoutMargins(), QMarginsF());
    }
    EXPECT_EQ(captionsOf(cells.at(2)), (QStringList{QStringLiteral("新增生意/2"), QStringLiteral("进展生意/5"),
                                                    QStringLiteral("赢单生意/1"), QStringLiteral("输单生意/0")}));
    EXPECT_EQ(footerOf(table), nullptr);
    UITableView* t = table->tableView();
    EXPECT_EQ(t->separatorStyle(), UITableView::SeparatorStyle::SingleLine);
    EXPECT_EQ(t->separatorColor(), kLine);
    EXPECT_EQ(t->separatorInset(), QMarginsF());
    EXPECT_EQ(t->borderWidth(), 1);
    EXPECT_EQ(t->borderColor(), kLine);
    EXPECT_FALSE(t->isScrollEnabled());
    ScreenDriver::screenshot(QStringLiteral("briefing-figures-unfolded.png"));
}

// Walks through a full cycle: fold by flag and reload, tap the footer, see the flag and the
// callback change while the rows stay, then reload to see all five.
TEST_F(BriefingFigures, FoldedItShowsTwoRowsThenTheUnfoldFooterAndTheTapWaitsForTheOwnersReload)
{
    QList<bool> told;
    // The callback receives the new state, not the old one. It refers to the local list, so it may
    // run just while this test's scope is alive.
    BriefingView* table = addTable(figureRows(), [&told](bool launched) { told.append(launched); });
    // Setting the flag changes nothing on screen by itself; the reload is what reads it.
    table->isLaunched = false;
    table->reloadData();
    table->tableView()->layoutIfNeeded();
    QList<BriefingTableViewCell*> cells = shownCells(table);
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells.at(0)->reuseIdentifier(), QStringLiteral("DataAggregationMoney"));
    EXPECT_EQ(cells.at(1)->reuseIdentifier(), QStringLiteral("DataAggregationCustomer"));
    // Folded rows keep the height worked out from all five models, 250 / 5 = 50, and don't stretch
    // to 125 to fill the view. That leaves the footer at y 100, right below the second row.
    EXPECT_TRUE(near(table->tableView()->rectForRowAtIndexPath(IndexPath(0, 1)), QRectF(0, 50, 300, 50)));
    EXPECT_TRUE(near(table->tableView()->rectForFooterInSection(0), QRectF(0, 100, 300, 30)));
    LaunchedView* footer = footerOf(table);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->frame().size(), QSizeF(300, 30));
    EXPECT_EQ(footer->textLabel()->text(), QStringLiteral("展开"));
    EXPECT_EQ(footer->backgroundColor(), Style::brownColor());
    ScreenDriver::screenshot(QStringLiteral("briefing-figures-folded.png"));

    ASSERT_TRUE(driver_.tap(footer));
    EXPECT_TRUE(table->isLaunched);
    EXPECT_EQ(told, QList<bool>{true});
    // The table keeps its layout until its owner reloads it.
    table->tableView()->layoutIfNeeded();
    // A refresh inside the tap handler would already show five rows here. The owner therefore gets
    // the callback first and decides when to reload, for example after it has made room.
    EXPECT_EQ(shownCells(table).size(), 2);
    EXPECT_NE(footerOf(table), nullptr);
    table->reloadData();
    table->tableView()->layoutIfNeeded();
    EXPECT_EQ(shownCells(table).size(), 5);
    EXPECT_EQ(footerOf(table), nullptr);

    // Without a fold callback the footer still flips the flag.
    table->launchedBriefing = nullptr;
    // Called directly because the reload has removed the footer that could be tapped. The count of
    // one afterwards shows that the cleared callback is not reached any more.
    table->clickedLaunched();
    EXPECT_FALSE(table->isLaunched);
    EXPECT_EQ(told.size(), 1);
}

// The folded row count is the smaller of two and the number of models: one model gives one row,
// three give two.
TEST_F(BriefingFigures, FoldedFewerThanTwoRowsShowWhatThereIs)
{
    const struct {
        int rows;
        int shown;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        BriefingView* table = addTable(figureRows().mid(0, c.rows));
        table->isLaunched = false;
        table->reloadData();
        table->tableView()->layoutIfNeeded();
        EXPECT_EQ(table->tableView()->numberOfRowsInSection(0), c.shown);
        EXPECT_EQ(shownCells(table).size(), c.shown);
        // Unlike the unfolded table, a folded one keeps its footer even with no rows, so there is
        // still something to tap to unfold it.
        EXPECT_NE(footerOf(table), nullptr);
        // The cases all use the same frame on the same host, so the table of one case has to go
        // before the next is added on top of it.
        delete table;
    }
}

TEST_F(BriefingFigures, ASecondFillReplacesTheRowsAndTheirHeight)
{
    BriefingView* table = addTable(placeholderRows());
    int calls = 0;
    // Leaves out the money row, so the customer row moves to the top. A table that kept its old
    // first cell would be caught by the identifier check below.
    const BriefingView::Rows four = figureRows().mid(1, 4);
    // No reloadData() follows, in contrast to a change of the fold flag: updateBriefData() has to
    // bring the new rows on screen itself, and it may ask the provider just once.
    table->updateBriefData([&] {
        ++calls;
        return four;
    });
    table->tableView()->layoutIfNeeded();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(table->dataList.size(), 4);
    // Compares shared pointers, so the table must hold the very model it was given and not an
    // equal copy.
    EXPECT_EQ(table->dataList.first(), four.first());
    const QList<BriefingTableViewCell*> cells = shownCells(table);
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells.first()->reuseIdentifier(), QStringLiteral("DataAggregationCustomer"));
    // The height is worked out again for four rows: 250 / 4 = 62.5, which puts the last row at 3 *
    // 62.5 = 187.5.
    EXPECT_EQ(cells.first()->frame().height(), 62.5);
    EXPECT_TRUE(near(table->tableView()->rectForRowAtIndexPath(IndexPath(0, 3)), QRectF(0, 187.5, 300, 62.5)));
    EXPECT_EQ(captionsOf(cells.first()),
              (QStringList{QStringLiteral("新增客户/4"), QStringLiteral("拜访客户/9")}));
    // The rows are replaced, never merged; an empty answer empties the table.
    table->updateBriefData([] { return BriefingView::Rows{}; });
    table->tableView()->layoutIfNeeded();
    EXPECT_TRUE(table->dataList.isEmpty());
    EXPECT_TRUE(shownCells(table).isEmpty());
}

TEST_F(BriefingFigures, ARowOfAnUnknownKindIsAnEmptyRow)
{
    for (const qint64 type : {qint64(5), qint64(-1)}) {
        SCOPED_TRACE(type);
        // Pairs a type outside 0 to 4 with a null model. Both still take up a row, so the row
        // count keeps matching the model list. The figures given for the unknown type must not
        // appear in any label.
        BriefingView* table = addTable({row(type, {QStringLiteral("9"), QStringLiteral("成交")}), nullptr});
        const QList<BriefingTableViewCell*> cells = shownCells(table);
        ASSERT_EQ(cells.size(), 2);
        for (BriefingTableViewCell* cell : cells) {
            EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("DataAggregation"));
            EXPECT_EQ(cell->rowView(), nullptr);
            // Accepts either form of "no icon": a null image or an image without a name.
            EXPECT_TRUE(cell->cImageView()->image().isNull() || cell->cImageView()->image().name().isEmpty());
            EXPECT_EQ(cell->findChildren<UILabel*>().size(), 0);
        }
        delete table;
    }
}

TEST_F(BriefingFigures, ATappedFiguresCaptionReachesTheTableOwner)
{
    BriefingView* table = addTable(figureRows());
    // Without a receiver a tap does nothing.
    BriefingTableViewCell* business = shownCells(table).at(2);
    BriefingSummaryTextView* win = business->businessView()->winView();
    // Here the tap has to be delivered without selectAggregationType being set, so the table must
    // check for a receiver before it calls one.
    ASSERT_TRUE(driver_.tap(win->numberLabel()));

    QStringList captions;
    table->selectAggregationType = [&captions](const QString& caption) { captions.append(caption); };
    ASSERT_TRUE(driver_.tap(win->numberLabel()));
    // The three taps hit a number label, a column as a whole and a caption label. Each has to
    // report the caption, so the entire column acts as one target.
    ASSERT_TRUE(driver_.tap(shownCells(table).at(1)->customerView()->addView()));
    ASSERT_TRUE(driver_.tap(shownCells(table).at(4)->markView()->trackView()->textLabel()));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("赢单生意"), QStringLiteral("新增客户"), QStringLiteral("轨迹")}));
    // A tap on the icon column is no figure.
    driver_.tapAt(ScreenDriver::screenPointOf(business->cImageView()));
    // Still three: the tap on the icon was in the same row as the first one but outside its row
    // view, and it added nothing.
    EXPECT_EQ(captions.size(), 3);
}

// Uses the same builder as the real figures, so what is checked is that the rows, captions and
// layout are complete before any number is known.
TEST_F(BriefingFigures, BeforeTheFiguresArriveEveryCaptionStandsOverDashes)
{
    BriefingView* table = addTable(placeholderRows());
    const QList<BriefingTableViewCell*> cells = shownCells(table);
    ASSERT_EQ(cells.size(), 5);
    const QList<QStringList> expected = {
        {QStringLiteral("成交"), QStringLiteral("回款")},
        {QStringLiteral("新增客户"), QStringLiteral("拜访客户")},
        {QStringLiteral("新增生意"), QStringLiteral("进展生意"), QStringLiteral("赢单生意"), QStringLiteral("输单生意")},
        {QStringLiteral("新增联系人"), QStringLiteral("联络联系人")},
        {QStringLiteral("记录"), QStringLiteral("动态"), QStringLiteral("轨迹")}};
    for (int i = 0; i < 5; ++i) {
        QStringList shown;
        for (const QString& caption : expected.at(i))
            shown.append(caption + QStringLiteral("/--"));
        EXPECT_EQ(captionsOf(cells.at(i)), shown) << i;
        for (BriefingSummaryTextView* column : cells.at(i)->rowView()->columns()) {
            EXPECT_TRUE(ScreenDriver::isShown(column->textLabel()));
            // In a 50-point row the caption ends at 5 + 12.5 = 17.5 and the number starts at 22.5,
            // so the two must not even touch.
            EXPECT_LT(column->textLabel()->frame().bottom(), column->numberLabel()->frame().top());
        }
    }
    ScreenDriver::screenshot(QStringLiteral("briefing-figures-placeholders.png"));
}

// The button lies over a live row. While hidden it has to let taps through to the figure below;
// once shown it has to take them for itself.
TEST_F(BriefingFigures, TheReloadButtonFadesInOverTheTableAndLetsItsRowsBeTappedWhileHidden)
{
    BriefingView* table = addTable(placeholderRows());
    QStringList captions;
    table->selectAggregationType = [&captions](const QString& caption) { captions.append(caption); };
    int reloads = 0;
    // Where the editor puts it: 180 x 35, centred, 150 below the top of its view.
    auto* button = BriefingRefreshButton::initWithFrame(QRectF(70, 150, 180, 35), [&reloads] { ++reloads; });
    // Added after the table, so it is in front of it and would be the first to be hit.
    host->view()->addSubview(button);
    BriefingSummaryTextView* under = shownCells(table).at(1)->customerView()->addView();
    // Makes sure the taps below really test the overlap. The button's centre is (160, 167.5) on
    // the host, or (150, 67.5) in the table: row 1 spans y 50 to 100, and its first column spans x
    // 50.5 to 175.
    ASSERT_TRUE(under->convertRectToView(under->bounds(), nullptr).contains(ScreenDriver::screenPointOf(button)));
    driver_.tapAt(ScreenDriver::screenPointOf(button));
    EXPECT_EQ(captions, QStringList{QStringLiteral("新增客户")});
    EXPECT_EQ(reloads, 0);
    // From here on the same point belongs to the button: the reload count goes up and the caption
    // count stays at one. The tap follows with no wait for the fade in between.
    button->showBtn();
    driver_.tapAt(ScreenDriver::screenPointOf(button));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(captions.size(), 1);
    ScreenDriver::screenshot(QStringLiteral("briefing-reload-over-figures.png"));
}

// --- The rows on their own.

class BriefingFigureRows : public BriefingFigures {
protected:
    // Builds a cell without a table. Nothing else lays it out here, so the cell, its row view and
    // the columns each get a layout pass, from the outside in, as the inner frames follow from the
    // outer ones.
    BriefingTableViewCell* cellOf(const Row& model, const QRectF& frame = QRectF(0, 0, 300, 50))
    {
        auto* cell = new BriefingTableViewCell(UITableViewCell::CellStyle::Default,
                                               BriefingTableViewCell::cellIdentifierForDataAggregationModel(model),
                                               model);
        cell->setFrame(frame);
        cell->updateDisplayData(model);
        cell->layoutIfNeeded();
        // Cells of an unknown kind or with a null model have no row view and stop at the icon.
        if (cell->rowView()) {
            cell->rowView()->layoutIfNeeded();
            for (BriefingSummaryTextView* column : cell->rowView()->columns())
                column->layoutIfNeeded();
        }
        // The fixture takes ownership, so the returned pointer stays good until the test ends and
        // the caller must not delete it. Later calls may grow the vector, but that moves the
        // owning pointers and not the cells.
        cells_.emplace_back(cell);
        return cell;
    }
    std::vector<std::unique_ptr<BriefingTableViewCell>> cells_;
};

TEST_F(BriefingFigureRows, EachKindHasItsIdentifierIconAndRowView)
{
    // Zero columns marks the types that have no row view. Both sides of the known range 0 to 4 are
    // covered, with 5 and -1.
    const struct {
        qint64 type;
        const char* identifier;
        const char* icon;
        int columns;
    } cases[] = {
        {0, "DataAggregationMoney", "list_img_73a", 2},    {1, "DataAggregationCustomer", "list_img_73b", 2},
        {2, "DataAggregationBusiness", "list_img_73c", 4}, {3, "DataAggregationContacts", "list_img_73d", 2},
        {4, "DataAggregationMark", "list_img_73e", 3},     {5, "DataAggregation", "", 0},
        {-1, "DataAggregation", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Every kind gets four full pairs, so a two-column kind has to leave the last two out
        // instead of just lacking data for them.
        const Row model = row(c.type, {QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("2"),
                                       QStringLiteral("乙"), QStringLiteral("3"), QStringLiteral("丙"),
                                       QStringLiteral("4"), QStringLiteral("丁")});
        EXPECT_EQ(BriefingTableViewCell::cellIdentifierForDataAggregationModel(model), QString::fromLatin1(c.identifier));
        BriefingTableViewCell* cell = cellOf(model);
        EXPECT_EQ(cell->daModel(), model);
        EXPECT_EQ(cell->selectionStyle(), UITableViewCell::SelectionStyle::None);
        EXPECT_EQ(cell->cImageView()->image().name(), QString::fromLatin1(c.icon));
        if (c.icon[0] != '\0') {
            EXPECT_TRUE(UIImage::hasImageNamed(QString::fromLatin1(c.icon)));
        }
        // Counts the five typed accessors because rowView() returns one view and would not reveal
        // a second one built by mistake.
        const int rowViews = (cell->moneyView() ? 1 : 0) + (cell->customerView() ? 1 : 0) +
                             (cell->businessView() ? 1 : 0) + (cell->contactsView() ? 1 : 0) +
                             (cell->markView() ? 1 : 0);
        EXPECT_EQ(rowViews, c.columns ? 1 : 0);
        EXPECT_EQ(cell->rowView() ? int(cell->rowView()->columns().size()) : 0, c.columns);
        QStringList expected = {QStringLiteral("甲/1"), QStringLiteral("乙/2"), QStringLiteral("丙/3"),
                                QStringLiteral("丁/4")};
        // The expected list is cut to the column count: the mark kind compares with the first
        // three entries, an unknown kind with none.
        EXPECT_EQ(captionsOf(cell), expected.mid(0, c.columns));
    }
    EXPECT_EQ(BriefingTableViewCell::cellIdentifierForDataAggregationModel(Row()), QStringLiteral("DataAggregation"));
}

TEST_F(BriefingFigureRows, AFiftyPointRowLaysOutIconColumnLinesAndFigureColumns)
{
    const struct {
        qint64 type;
        // Each column has a line of 0.5 before it, so n columns share 250 - 0.5 * n points: 249 /
        // 2 = 124.5 for two, 248 / 4 = 62 for four and 248.5 / 3 for three.
        double columnWidth;
    } cases[] = {{0, 124.5}, {1, 124.5}, {2, 62}, {3, 124.5}, {4, (250 - 1.5) / 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        BriefingTableViewCell* cell = cellOf(placeholderRows().at(int(c.type)));
        // The icon column is 50 points wide, and the 20-point icon sits in its middle with 15
        // points on each side. The row view takes the remaining 250.
        EXPECT_EQ(cell->cImageView()->frame(), QRectF(15, 15, 20, 20));
        BriefingSummaryRowView* rowView = cell->rowView();
        ASSERT_NE(rowView, nullptr);
        EXPECT_EQ(rowView->frame(), QRectF(50, 0, 250, 50));
        EXPECT_EQ(rowView->lines().size(), rowView->columns().size());
        // Running left edge of the next line. With two columns the line is at 0, the column from
        // 0.5 to 125, the next line at 125 and the last column from 125.5 to 250.
        double x = 0;
        for (int i = 0; i < rowView->columns().size(); ++i) {
            LineView* line = rowView->lines().at(i);
            // A tolerance is needed for the three-column row, whose width is not an exact binary
            // fraction; the fixed sizes are compared exactly.
            EXPECT_NEAR(line->frame().x(), x, 1e-9) << i;
            EXPECT_EQ(line->frame().width(), 0.5);
            EXPECT_EQ(line->frame().y(), 5);
            EXPECT_EQ(line->frame().height(), 40);
            EXPECT_EQ(line->backgroundColor(), kLine);
            BriefingSummaryTextView* column = rowView->columns().at(i);
            EXPECT_NEAR(column->frame().x(), x + 0.5, 1e-9) << i;
            EXPECT_NEAR(column->frame().width(), c.columnWidth, 1e-9) << i;
            EXPECT_EQ(column->frame().y(), 5);
            EXPECT_EQ(column->frame().height(), 40);
            x = column->frame().right();
        }
        // No line after the last column, which ends at the row's edge.
        EXPECT_NEAR(x, 250, 1e-9);
    }
}

TEST_F(BriefingFigureRows, AFigureColumnsCaptionStandsOverItsNumberAndALongNumberShrinks)
{
    BriefingTableViewCell* cell = cellOf(placeholderRows().at(2));
    BriefingSummaryTextView* column = cell->businessView()->addView();
    // The column is 62 by 40. Both labels start 5 points in and reach the right edge, 62 - 5 = 57,
    // and the height splits into 5 + 12.5 + 5 + 12.5 + 5 = 40.
    EXPECT_EQ(column->textLabel()->frame(), QRectF(5, 5, 57, 12.5));
    EXPECT_EQ(column->numberLabel()->frame(), QRectF(5, 22.5, 57, 12.5));
    for (UILabel* label : {column->textLabel(), column->numberLabel()}) {
        EXPECT_EQ(label->font().pixelSize(), 13);
        EXPECT_EQ(label->textColor(), Style::blackColor());
        EXPECT_EQ(label->textAlignment(), NSTextAlignment::Left);
        EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
        EXPECT_DOUBLE_EQ(label->minimumScaleFactor(), 0.7);
    }
    // The scale limit of 0.7 puts the floor at 13 * 0.7 = 9.1, so 9 pixels. Two digits keep the
    // full size and twenty reach the floor; nine digits get a range, as the exact size depends on
    // the widths of the font's glyphs.
    const struct {
        const char* number;
        int fontAtMost;
        int fontAtLeast;
    } cases[] = {{"12", 13, 13}, {"123456789", 12, 10}, {"12345678901234567890", 9, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        column->numberLabel()->setText(QString::fromLatin1(c.number));
        // Reads the size after shrinking; font() gives the nominal one, checked as 13 above.
        const int size = column->numberLabel()->displayFont().pixelSize();
        EXPECT_LE(size, c.fontAtMost);
        EXPECT_GE(size, c.fontAtLeast);
    }
    // The label factory alone.
    UILabel* made = CustomDataTextView::labelWithTextColor(Style::redColor(), Style::systemFont(20));
    EXPECT_EQ(made->frame(), QRectF());
    EXPECT_EQ(made->textColor(), Style::redColor());
    EXPECT_EQ(made->font().pixelSize(), 20);
    // The label was not added to any view, so the test has to free it.
    delete made;
}

// The row view is chosen when the cell is built and stays. A cell therefore has to be given models
// of its own kind, or it shows one kind's icon beside another's figures.
TEST_F(BriefingFigureRows, AnotherKindsModelOnlyChangesTheIcon)
{
    BriefingTableViewCell* cell = cellOf(placeholderRows().at(0));
    cell->updateDisplayData(figureRows().at(3));
    EXPECT_EQ(cell->cImageView()->image().name(), QStringLiteral("list_img_73d"));
    // The old captions and dashes remain, although the contacts model carries 3 and 7.
    EXPECT_EQ(captionsOf(cell), (QStringList{QStringLiteral("成交/--"), QStringLiteral("回款/--")}));
    // An unknown kind changes nothing, a null row neither.
    cell->updateDisplayData(row(9, {QStringLiteral("1"), QStringLiteral("甲")}));
    cell->updateDisplayData(Row());
    EXPECT_EQ(cell->cImageView()->image().name(), QStringLiteral("list_img_73d"));
    // The model-less cell: icon view, no row view.
    BriefingTableViewCell bare(UITableViewCell::CellStyle::Default, QStringLiteral("DataAggregation"));
    EXPECT_NE(bare.cImageView(), nullptr);
    EXPECT_EQ(bare.rowView(), nullptr);
    // Without a model the cell keeps a null one, so code that reads daModel() has to allow for
    // that.
    EXPECT_EQ(bare.daModel(), nullptr);
    EXPECT_EQ(bare.selectionStyle(), UITableViewCell::SelectionStyle::None);
}

TEST_F(BriefingFigureRows, TwoSpacesGoBeforeATextAndNoTextGivesNothing)
{
    EXPECT_EQ(BriefingTableViewCell::spaceStringWithText(QStringLiteral("a")), QStringLiteral("  a"));
    EXPECT_EQ(BriefingTableViewCell::spaceStringWithText(QString()), QStringLiteral(""));
    // Needed besides the comparison above, because QString's equality treats a null and an empty
    // string as the same. Callers get a real string back even for a null input.
    EXPECT_FALSE(BriefingTableViewCell::spaceStringWithText(QString()).isNull());
    EXPECT_EQ(BriefingTableViewCell::spaceStringWithText(QStringLiteral("")), QStringLiteral("  "));
}

TEST_F(BriefingFigureRows, LinesHaveTheirColours)
{
    const struct {
        const char* what;
        // Owns the line that the factory returns, so the lines are freed with the table of cases.
        // This also makes the entries uncopyable, which is why the loop takes them by reference.
        std::unique_ptr<LineView> line;
        QColor color;
        QRectF frame;
    } cases[] = {
        {"summary", std::unique_ptr<LineView>(LineView::briefingSummaryView()), kLine, QRectF()},
        {"summary framed", std::unique_ptr<LineView>(LineView::briefingSummaryWithFrame(QRectF(1, 2, 3, 4))), kLine,
         QRectF(1, 2, 3, 4)},
        {"aggregation", std::unique_ptr<LineView>(LineView::dataAggregationView()), Style::grayColor(), QRectF()},
        {"aggregation framed", std::unique_ptr<LineView>(LineView::dataAggregationWithFrame(QRectF(0, 0, 0.5, 9))),
         Style::grayColor(), QRectF(0, 0, 0.5, 9)},
        {"own colour", std::make_unique<LineView>(QRectF(0, 0, 1, 1), Style::redColor()), Style::redColor(),
         QRectF(0, 0, 1, 1)},
    };
    // The factories without a frame must leave it empty, and the framed ones must pass it on
    // unchanged; the colour depends on the factory alone unless the constructor is given one.
    for (const auto& c : cases) {
        EXPECT_EQ(c.line->backgroundColor(), c.color) << c.what;
        EXPECT_EQ(c.line->frame(), c.frame) << c.what;
    }
}

} // namespace
