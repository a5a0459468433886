// The aggregation blocks, shown by a host table (no screen of the client
// makes them): identifiers, images, blocks by type, strips and columns.
#include "../platform/ui/UiFixture.h"
#include "ScreenDriver.h"
#include "briefing/DataAggregationTableViewCell.h"
#include "briefing/DataAggregationViews.h"
#include "kits/briefingviews/DataAggregationModel.h"
#include "kits/briefingviews/LineView.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <gtest/gtest.h>

namespace {

using Row = std::shared_ptr<DataAggregationModel>;

// Builds one model from alternating number and caption strings. initWithType takes eight strings,
// so a shorter list is filled up with empty ones: type 3 with four strings gets four empty fields
// behind them. Strings past the eighth are ignored.
Row row(qint64 type, const QStringList& pairs)
{
    QStringList p = pairs;
    while (p.size() < 8)
        p.append(QString(QLatin1String("")));
    return DataAggregationModel::initWithType(type, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

// Row i has type i, and the first test depends on that order when it pairs row i with entry i of
// its case table. Types 0, 1 and 3 fill two counters and type 2 fills four. Type 4 also carries
// texts, though its cell has no block to show them in.
QList<Row> standardRows()
{
    return {row(0, {QStringLiteral("12800"), QStringLiteral("成交"), QStringLiteral("3200"), QStringLiteral("回款")}),
            row(1, {QStringLiteral("4"), QStringLiteral("新增客户"), QStringLiteral("9"), QStringLiteral("拜访客户")}),
            row(2, {QStringLiteral("2"), QStringLiteral("新增生意"), QStringLiteral("5"), QStringLiteral("进展生意"),
                    QStringLiteral("1"), QStringLiteral("赢单生意"), QStringLiteral("0"), QStringLiteral("输单生意")}),
            row(3, {QStringLiteral("3"), QStringLiteral("新增联系人"), QStringLiteral("7"),
                    QStringLiteral("联络联系人")}),
            row(4, {QStringLiteral("11"), QStringLiteral("记录"), QStringLiteral("6"), QStringLiteral("动态")})};
}

// A list screen that shows rows with the aggregation cells, as a host table
// is expected to: identifier, reuse or build, then updateDisplayData.
class BlockHost final : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    explicit BlockHost(QList<Row> rows) : rows_(std::move(rows)) {}
    // The table exists only once the view has loaded; until then the pointer is null. That is why
    // showRows() shows the host before it touches the table.
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Style::whiteColor());
        // At 130 points a row, five rows need 650 points and the table has 548. Row 4 starts at
        // 520, so its top 28 points are still in view and no scrolling is needed to reach it.
        table = new UITableView(QRectF(0, 20, 320, 548));
        table->setDataSource(this);
        table->setDelegate(this);
        view()->addSubview(table);
    }
    int numberOfRowsInSection(UITableView*, int) override { return int(rows_.size()); }
    double heightForRowAtIndexPath(UITableView*, const IndexPath&) override { return kRowHeight; }
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override
    {
        const Row model = rows_.at(indexPath.row);
        const QString identifier = DataAggregationTableViewCell::cellIdentifierForDataAggregationModel(model);
        // The cast yields null both when no cell waits under this identifier and when the waiting
        // cell is of another class; either way a new one is built below. The identifier is tied to
        // the row's type, so a reused cell already has the right block.
        auto* cell = qobject_cast<DataAggregationTableViewCell*>(tableView->dequeueReusableCellWithIdentifier(identifier));
        if (!cell)
            cell = new DataAggregationTableViewCell(UITableViewCell::CellStyle::Default, identifier, model);
        // New cells need this call as much as reused ones: construction picks the block from the
        // model but leaves labels, strip colours and image empty.
        cell->updateDisplayData(model);
        return cell;
    }
    // Counts the taps that get through to the row, so a test can show that a tap on a counter did
    // not.
    void didSelectRowAtIndexPath(UITableView*, const IndexPath&) override { ++selections; }

    // Tall enough for a 20-point number over a 10-point caption.
    static constexpr double kRowHeight = 130;
    UITableView* table = nullptr;
    int selections = 0;

private:
    QList<Row> rows_;
};

class AggregationBlocks : public UiTest {
protected:
    // The layout is forced here so that the table has made its cells before cellAt() asks for
    // them.
    BlockHost* showRows(const QList<Row>& rows)
    {
        auto* host = new BlockHost(rows);
        show(host);
        host->table->layoutIfNeeded();
        return host;
    }
    // Lays out from the outside in, cell, block, then columns, because each frame is worked out
    // from the bounds of the view around it. Reading a column before its block is laid out could
    // give stale numbers. A cell without a block is returned as it is, and a missing cell comes
    // back as null.
    static DataAggregationTableViewCell* cellAt(BlockHost* host, int index)
    {
        auto* cell = qobject_cast<DataAggregationTableViewCell*>(host->table->cellForRowAtIndexPath(IndexPath(0, index)));
        if (cell) {
            cell->layoutIfNeeded();
            if (DataAggregationBlockView* block = cell->blockView()) {
                block->layoutIfNeeded();
                for (DataAggregationTextView* column : block->columns())
                    column->layoutIfNeeded();
            }
        }
        return cell;
    }
    // One "number/caption" entry for each column in block order. Empty labels give "/" and a cell
    // without a block gives an empty list, so the two cases stay apart.
    static QStringList shownOf(DataAggregationTableViewCell* cell)
    {
        QStringList shown;
        if (DataAggregationBlockView* block = cell->blockView())
            for (DataAggregationTextView* column : block->columns())
                shown.append(column->numberLabel()->text() + u'/' + column->textLabel()->text());
        return shown;
    }
    static QList<QColor> stripsOf(DataAggregationTableViewCell* cell)
    {
        QList<QColor> colours;
        if (DataAggregationBlockView* block = cell->blockView())
            for (UIView* strip : block->strips())
                colours.append(strip->backgroundColor());
        return colours;
    }
};

// Checks each of the five types in one table, with the block's contents read back through
// shownOf() and stripsOf().
TEST_F(AggregationBlocks, EachTypeHasItsIdentifierImageBlockAndStripColours)
{
    BlockHost* host = showRows(standardRows());
    const struct {
        const char* identifier;
        const char* image;
        QStringList shown;
        QList<QColor> strips;
    } cases[] = {
        {"DataAggregationMoney", "first", {QStringLiteral("12800/成交"), QStringLiteral("3200/回款")},
         {Style::redColor(), Style::blueColor()}},
        {"DataAggregationCustomer", "second", {QStringLiteral("4/新增客户"), QStringLiteral("9/拜访客户")},
         {Style::brownColor(), Style::greenColor()}},
        {"DataAggregationBusiness", "first",
         {QStringLiteral("2/新增生意"), QStringLiteral("5/进展生意"), QStringLiteral("1/赢单生意"),
          QStringLiteral("0/输单生意")},
         {Style::brownColor(), Style::magentaColor(), Style::groupTableViewBackgroundColor(), Style::grayColor()}},
        {"DataAggregationContacts", "second", {QStringLiteral("3/新增联系人"), QStringLiteral("7/联络联系人")},
         {Style::yellowColor(), Style::purpleColor()}},
        {"DataAggregation", "", {}, {}},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        DataAggregationTableViewCell* cell = cellAt(host, i);
        ASSERT_NE(cell, nullptr);
        // The identifier comes from the cell itself, so this also covers the constructor passing
        // it on to the base class.
        EXPECT_EQ(cell->reuseIdentifier(), QString::fromLatin1(cases[i].identifier));
        EXPECT_EQ(cell->instructionView()->image().name(), QString::fromLatin1(cases[i].image));
        EXPECT_EQ(shownOf(cell), cases[i].shown);
        EXPECT_EQ(stripsOf(cell), cases[i].strips);
        EXPECT_EQ(cell->greyView()->backgroundColor(), Style::lightGrayColor());
        // The band fills the top 15 points. The image starts 5 below it and is centred: (320 - 18)
        // / 2 = 151. It ends at 20 + 18 = 38, which is where the block begins.
        EXPECT_EQ(cell->greyView()->frame(), QRectF(0, 0, 320, 15));
        EXPECT_EQ(cell->instructionView()->frame(), QRectF(151, 20, 18, 18));
        // Counts which of the four typed accessors return a view. Types 0 to 3 must give exactly
        // one, so a cell never holds a second type's block, and type 4 gives none.
        const int blocks = (cell->moneyView() ? 1 : 0) + (cell->customerView() ? 1 : 0) +
                           (cell->businessView() ? 1 : 0) + (cell->contactView() ? 1 : 0);
        EXPECT_EQ(blocks, i < 4 ? 1 : 0);
    }
    ScreenDriver::screenshot(QStringLiteral("briefing-aggregation-blocks.png"));
    // A tap on a counter does nothing: no action, no row selection.
    DataAggregationTextView* counter = cellAt(host, 2)->businessView()->winView();
    EXPECT_FALSE(counter->hasActions(UIControl::AllEvents));
    // The result is checked as well, since zero selections would prove nothing if the tap had not
    // been carried out.
    EXPECT_TRUE(driver_.tap(counter));
    EXPECT_EQ(host->selections, 0);
}

// Type 4 and two values outside the range 0 to 4 must share the plain identifier and build no
// block, even though the model has texts to show.
TEST_F(AggregationBlocks, TypesWithoutABlockGetTheBandAndAnEmptyImageOnly)
{
    // The casts give the list a single element type, the one row() takes.
    for (const qint64 type : {qint64(4), qint64(-3), qint64(9)}) {
        SCOPED_TRACE(type);
        const Row model = row(type, {QStringLiteral("1"), QStringLiteral("甲")});
        EXPECT_EQ(DataAggregationTableViewCell::cellIdentifierForDataAggregationModel(model),
                  QStringLiteral("DataAggregation"));
        // This cell stands alone without a table, so nobody else sizes it. The frame has to be set
        // before the layout, or the band's width of 320 could not come out.
        DataAggregationTableViewCell cell(UITableViewCell::CellStyle::Default, QStringLiteral("DataAggregation"), model);
        cell.setFrame(QRectF(0, 0, 320, 100));
        cell.updateDisplayData(model);
        cell.layoutIfNeeded();
        EXPECT_EQ(cell.blockView(), nullptr);
        // Either form of "no image" is accepted: a null image or one without a name.
        EXPECT_TRUE(cell.instructionView()->image().isNull() || cell.instructionView()->image().name().isEmpty());
        EXPECT_EQ(cell.greyView()->frame(), QRectF(0, 0, 320, 15));
        EXPECT_EQ(cell.daModel(), model);
        EXPECT_EQ(cell.selectionStyle(), UITableViewCell::SelectionStyle::None);
    }
    // A null model is valid input for the identifier and falls back to the plain one.
    EXPECT_EQ(DataAggregationTableViewCell::cellIdentifierForDataAggregationModel(Row()), QStringLiteral("DataAggregation"));
}

// Pins down what happens when a cell built for one type is updated with another type's row. The
// block, its texts, its colours and the stored model stay those of type 0; the image alone follows
// the new row. Hosts therefore have to keep identifiers and types matched.
TEST_F(AggregationBlocks, AnotherTypesRowOnlyChangesTheImage)
{
    const Row money = standardRows().at(0);
    DataAggregationTableViewCell cell(UITableViewCell::CellStyle::Default, QStringLiteral("DataAggregationMoney"), money);
    // Until the first update: empty labels, strips without colour, no image.
    EXPECT_EQ(shownOf(&cell), (QStringList{QStringLiteral("/"), QStringLiteral("/")}));
    // A strip without colour may hold an invalid colour or a fully transparent one, and both pass.
    for (const QColor& c : stripsOf(&cell))
        EXPECT_TRUE(!c.isValid() || c.alpha() == 0);
    EXPECT_TRUE(cell.instructionView()->image().isNull() || cell.instructionView()->image().name().isEmpty());
    cell.updateDisplayData(money);
    // The first update fills the money block, so the texts expected below can be told from the "4"
    // and "9" of this customer row.
    cell.updateDisplayData(standardRows().at(1));
    EXPECT_EQ(cell.instructionView()->image().name(), QStringLiteral("second"));
    EXPECT_EQ(shownOf(&cell), (QStringList{QStringLiteral("12800/成交"), QStringLiteral("3200/回款")}));
    EXPECT_EQ(stripsOf(&cell), (QList<QColor>{Style::redColor(), Style::blueColor()}));
    // The model stays the money row, because the customer row was never taken over.
    EXPECT_EQ(cell.daModel(), money);
    // Without a block of its own type nothing changes at all.
    cell.updateDisplayData(row(4, {QStringLiteral("1"), QStringLiteral("甲")}));
    // Still "second" from the customer row: type 4 does not clear the image either.
    EXPECT_EQ(cell.instructionView()->image().name(), QStringLiteral("second"));
}

// The block's geometry must depend on the number of columns and not on their contents. The rows
// therefore mix no texts at all, a missing caption and a 13-digit number.
TEST_F(AggregationBlocks, EmptyFieldsLeaveLabelsEmptyAndStripsKeepTheirShares)
{
    // The second row gives three of its eight strings, with a null caption in the middle; row()
    // fills the other five.
    const QList<Row> rows = {row(0, {}), row(2, {QStringLiteral("0"), QString(), QStringLiteral("0")}),
                             row(3, {QStringLiteral("1234567890123"), QStringLiteral("新增联系人")})};
    BlockHost* host = showRows(rows);
    const struct {
        int strips;
        QList<QColor> colours;
    } cases[] = {{2, {Style::redColor(), Style::blueColor()}},
                 {4,
                  {Style::brownColor(), Style::magentaColor(), Style::groupTableViewBackgroundColor(),
                   Style::grayColor()}},
                 {2, {Style::yellowColor(), Style::purpleColor()}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        DataAggregationTableViewCell* cell = cellAt(host, i);
        // Colours belong to the type, so they appear even where every number is empty.
        EXPECT_EQ(stripsOf(cell), cases[i].colours);
        DataAggregationBlockView* block = cell->blockView();
        // Below the row image down to the cell's bottom: H - 38.
        EXPECT_EQ(block->frame(), QRectF(0, 38, 320, BlockHost::kRowHeight - 38));
        // With a row of 130 the block is 320 wide and 92 high, the numbers behind the examples
        // below.
        const double w = block->bounds().width();
        const double h = block->bounds().height();
        const int n = cases[i].strips;
        for (int s = 0; s < n; ++s) {
            // Strips share the full width evenly and lie on the bottom edge. With four of them
            // each is 80 wide, and strip 2 starts at 160, y = 77.
            EXPECT_EQ(block->strips().at(s)->frame(), QRectF(s * w / n, h - 15, w / n, 15)) << s;
            const QRectF column = block->columns().at(s)->frame();
            // Columns give up some width for the separators: (320 - 1) / 2 = 159.5 for two, (320 -
            // 1.5) / 4 = 79.625 for four. The tolerance absorbs rounding in the division.
            EXPECT_NEAR(column.width(), n == 2 ? (w - 1) / 2 : (w - 1.5) / 4, 1e-9);
            // Columns end at 92 - 20 = 72, which leaves 5 points above the strips.
            EXPECT_EQ(column.height(), h - 20);
            EXPECT_EQ(column.y(), 0);
            // Separators stand only between neighbours, so the last column has none and the block
            // has n - 1 of them.
            if (s + 1 < n) {
                UIView* line = block->lines().at(s);
                EXPECT_EQ(line->frame(), QRectF(column.right(), 0, 0.5, h - 20)) << s;
                EXPECT_EQ(line->backgroundColor(), Style::grayColor());
                EXPECT_EQ(qobject_cast<LineView*>(line) != nullptr, true);
            }
        }
        EXPECT_EQ(block->lines().size(), n - 1);
    }
    EXPECT_EQ(shownOf(cellAt(host, 0)), (QStringList{QStringLiteral("/"), QStringLiteral("/")}));
    // The null caption shows as an empty label next to its number.
    EXPECT_EQ(shownOf(cellAt(host, 1)).first(), QStringLiteral("0/"));
    // A column: number 20 points over a 10-point caption, both shrinking.
    DataAggregationTextView* column = cellAt(host, 2)->contactView()->addView();
    // A column's height is 5 + 2u + 10 + u + 5, so u is a third of what is left after 20 points of
    // gaps. At 72 high u is about 17.33: the number takes 34.67 from y = 5, and the caption 17.33
    // from y = 49.67.
    const double u = (column->bounds().height() - 20) / 3;
    EXPECT_EQ(column->numberLabel()->frame(), QRectF(0, 5, column->bounds().width(), 2 * u));
    EXPECT_EQ(column->textLabel()->frame(), QRectF(0, 15 + 2 * u, column->bounds().width(), u));
    EXPECT_EQ(column->numberLabel()->font().pixelSize(), 20);
    EXPECT_EQ(column->textLabel()->font().pixelSize(), 10);
    EXPECT_DOUBLE_EQ(column->numberLabel()->minimumScaleFactor(), 0.7);
    EXPECT_TRUE(column->textLabel()->adjustsFontSizeToFitWidth());
    // 23 digits cannot fit at full size, so the label shrinks to its floor: 20 × 0.7 = 14. font()
    // keeps the set size, while displayFont() gives the one drawn.
    column->numberLabel()->setText(QStringLiteral("12345678901234567890123"));
    EXPECT_EQ(column->numberLabel()->displayFont().pixelSize(), 14);
}

} // namespace
