/*
 * Drives UITableView on a test screen through layout, cell reuse, updates, selection, scrolling,
 * section views, background views, cell styles and swipe-to-delete, and ends with screenshots and
 * a scripted run of an external program. Most tests fill source_, call makeTable, act through
 * table calls or the screen driver, then compare geometry, cells and the recorded source_.calls.
 * Whoever changes the data must change source_ first and tell the table second, because the table
 * counts the source's rows again when told. The parameterised suites hold the change as a lambda
 * and the expected result as data, so one test body serves several cases.
 */
#include "CaseName.h"
#include "ScreenDriverTables.h"
#include "TableTestSource.h"
#include "UiScreenTest.h"

#include "foundation/DebugLog.h"
#include "ui/RefreshAutoFooter.h"
#include "ui/ResourceRegistry.h"
#include "ui/ScreenDisplay.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableViewHeaderFooterView.h"
#include "ui/UITableViewIndex.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using Position = UITableView::ScrollPosition;

// The table is handed a bare pointer to source_ as data source and delegate, so both kinds of call
// land in the same source_.calls list and their relative order can be checked.
class TableTest : public UiScreenTest {
protected:
    // A table below the bars, `height` points high.
    UITableView* makeTable(UITableView::Style style = UITableView::Style::Plain, double height = 440,
                           const std::function<void(UITableView*)>& before = {})
    {
        // The expected rects in the tests count on this width of 320. With rows of 44 points the
        // default height of 440 shows exactly ten of them.
        table_ = new UITableView(QRectF(0, 64, 320, height), style);
        // The hook runs before the data source is set, so a cell class registered in it is in
        // place before the first cell is asked for.
        if (before)
            before(table_);
        table_->setDataSource(&source_);
        table_->setDelegate(&source_);
        rootView()->addSubview(table_);
        // Reload and layout run here and not on a later event, so a test can read cells, rects and
        // recorded calls as soon as makeTable returns.
        table_->reloadData();
        table_->layoutIfNeeded();
        return table_;
    }
    QStringList shownTexts()
    {
        // Goes through the visible paths in table order and takes each one's cell, relying on a
        // visible row having a cell; the first entry is therefore the topmost row shown.
        QStringList texts;
        for (const IndexPath& p : table_->indexPathsForVisibleRows())
            texts << table_->cellForRowAtIndexPath(p)->textLabel()->text();
        return texts;
    }

    // Tests replace its fields before makeTable. To look at the calls of one step alone, they
    // clear source_.calls just before it.
    TableTestSource source_;
    // Stays null until makeTable runs. The root view holds the table as a subview; this pointer is
    // only for reaching it.
    UITableView* table_ = nullptr;
};

// Writes a path as "section,row", the same form the recorded calls use, so row 3 of section 0 is
// "0,3".
QString pathText(const IndexPath& p) { return TableTestSource::path(p); }

// Keeps the order of the paths it is given, so comparing the result checks the table's order as
// well as which rows are in it.
QStringList pathTexts(const QList<IndexPath>& paths)
{
    QStringList texts;
    for (const IndexPath& p : paths)
        texts << pathText(p);
    return texts;
}

// --- Data source and delegate ---------------------------------------------------------

TEST_F(TableTest, AsksSectionsRowsHeightsAndHeadersAndPlacesRowsByThem)
{
    // Three sections of different lengths, so a row count or height taken from the wrong section
    // moves the rects below.
    source_.sections = {TableTestSource::rows(2), TableTestSource::rows(3), TableTestSource::rows(1)};
    source_.headerTitles = {QStringLiteral("甲"), QStringLiteral("乙"), QString()};
    // Rows grow with their index: 40, 50 and 60 points for rows 0, 1 and 2 of a section.
    source_.rowHeight = [](const IndexPath& p) { return 40.0 + p.row * 10; };
    // Only section 1 gets a height of its own. The other two answer "automatic", which leaves the
    // choice to the table and the title.
    source_.headerHeight = [](int s) { return s == 1 ? 30.0 : UITableView::kAutomaticDimension; };
    makeTable();

    // Looks only for the presence of each call, leaving the table free to ask in another order or
    // more than once.
    for (const QString& call : {QStringLiteral("sections"), QStringLiteral("rows 0"), QStringLiteral("rows 1"),
                                QStringLiteral("rows 2"), QStringLiteral("height 1,2"), QStringLiteral("headerHeight 2"),
                                QStringLiteral("indexTitles")})
        EXPECT_TRUE(source_.calls.contains(call)) << qPrintable(call);
    // Plain style: a titled header of 22 points, a header of 30 from the
    // delegate, and none for the untitled section.
    EXPECT_EQ(table_->rectForHeaderInSection(0), QRectF(0, 0, 320, 22));
    // The header's 22 and row 0's 40 put row 1 at 62, and its own height is 50.
    EXPECT_EQ(table_->rectForRowAtIndexPath(IndexPath(0, 1)), QRectF(0, 62, 320, 50));
    EXPECT_EQ(table_->rectForHeaderInSection(1), QRectF(0, 112, 320, 30));
    // Section 1 starts at 112. Its header of 30 and rows of 40 and 50 bring row 2 to 112 + 30 + 40
    // + 50 = 232.
    EXPECT_EQ(table_->rectForRowAtIndexPath(IndexPath(1, 2)), QRectF(0, 232, 320, 60));
    EXPECT_EQ(table_->rectForHeaderInSection(2).height(), 0);
    // Section 2 has no header height, so its row follows directly on the row that ends at 232 + 60
    // = 292.
    EXPECT_EQ(table_->rectForRowAtIndexPath(IndexPath(2, 0)), QRectF(0, 292, 320, 40));
    // The last row of 40 ends at 332, and nothing is added below it.
    EXPECT_EQ(table_->contentSize(), QSizeF(320, 332));
    EXPECT_EQ(table_->numberOfSections(), 3);
    EXPECT_EQ(table_->numberOfRowsInSection(1), 3);

    // A title without a delegate view gives the table's own header class. The cast proves that
    // before the label is read.
    auto* header = qobject_cast<UITableViewHeaderFooterView*>(table_->headerViewForSection(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->textLabel()->text(), QStringLiteral("甲"));
    EXPECT_EQ(table_->headerViewForSection(2), nullptr);
    // Every row fits: one cell each, each told before it shows.
    EXPECT_EQ(table_->visibleCells().size(), 6);
    // Six calls for six rows: a second call for a row would count as a failure here.
    EXPECT_EQ(source_.callsStartingWith(QStringLiteral("willDisplay")).size(), 6);
    EXPECT_EQ(shownTexts().first(), QStringLiteral("行0"));
}

TEST_F(TableTest, GroupedStyleGivesTitledHeadersAndFootersTheirOwnHeight)
{
    // Section 0 has no titles and section 1 has both, which sets the untitled and the titled
    // height side by side.
    source_.sections = {TableTestSource::rows(2), TableTestSource::rows(2)};
    source_.headerTitles = {QString(), QStringLiteral("通用")};
    source_.footerTitles = {QString(), QStringLiteral("版本 2.1.0")};
    makeTable(UITableView::Style::Grouped);
    EXPECT_EQ(table_->style(), UITableView::Style::Grouped);
    // In the grouped style an untitled section still keeps the standard header height, where the
    // plain style gives it none.
    EXPECT_EQ(table_->rectForHeaderInSection(0).height(), table_->sectionHeaderHeight());
    EXPECT_GT(table_->rectForHeaderInSection(1).height(), table_->sectionHeaderHeight());
    EXPECT_GT(table_->rectForFooterInSection(1).height(), 0);
    auto* footer = qobject_cast<UITableViewHeaderFooterView*>(table_->footerViewForSection(1));
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->kind(), UITableViewHeaderFooterView::Kind::GroupedFooter);
    EXPECT_EQ(footer->textLabel()->text(), QStringLiteral("版本 2.1.0"));
}

TEST_F(TableTest, SectionIndexJumpsToTheSectionTheDataSourceNames)
{
    // With a title each section is 22 + 6 × 44 = 286 points high. The five come to 1430 in a table
    // of 300, which leaves room to bring section 2 to the top.
    for (int i = 0; i < 5; ++i)
        source_.sections.append(TableTestSource::rows(6));
    source_.headerTitles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                            QStringLiteral("E")};
    // The index has entries that are no sections, so entry numbers and section numbers differ: "C"
    // is entry 3 but section 2.
    source_.indexTitles = {QString::fromLatin1(UITableView::kIndexSearch), QStringLiteral("A"), QStringLiteral("B"),
                           QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("Z")};
    // "Z" has no section: the first section, as the address book does.
    source_.sectionForIndexTitle = [this](const QString& title, int) {
        // indexOf gives -1 for a title that no section has, and the next line turns that into
        // section 0.
        const int s = int(source_.headerTitles.indexOf(title));
        return s < 0 ? 0 : s;
    };
    makeTable(UITableView::Style::Plain, 300);
    UITableViewIndex* index = table_->sectionIndexView();
    ASSERT_TRUE(index);
    EXPECT_EQ(index->titles(), source_.indexTitles);

    // A person touches "C" on the index.
    const QRectF c = index->rectForIndex(3);
    // The driver taps in display coordinates, so the middle of the entry's rect is converted from
    // the index view's own coordinates first.
    driver().tapAt(index->mapTo(&UIScreen::mainScreen().display(), c.center()));
    EXPECT_TRUE(source_.calls.contains(QStringLiteral("indexTitle C 3")));
    // Section 2 begins after two sections of 286 points, so the offset is 572.
    EXPECT_EQ(table_->contentOffset().y(), table_->rectForSection(2).top());
    EXPECT_EQ(table_->indexPathsForVisibleRows().first(), IndexPath(2, 0));

    table_->selectSectionIndex(6);   // "Z"
    EXPECT_EQ(table_->contentOffset().y(), 0);
    // Moves away from the top first. The table already stands at 0 after "Z", so without this jump
    // the next check would pass even if the search glyph did nothing.
    table_->selectSectionIndex(4);
    table_->selectSectionIndex(0);   // the search glyph: back to the very top
    EXPECT_EQ(table_->contentOffset().y(), table_->minimumContentOffset().y());

    // No titles, no index; rows take the whole width again.
    source_.indexTitles.clear();
    // The titles are read again on reload; clearing the list in the source alone does not take the
    // index away.
    table_->reloadData();
    EXPECT_EQ(table_->sectionIndexView(), nullptr);
}

// --- Reuse ---------------------------------------------------------------------------

TEST_F(TableTest, ReuseKeepsLiveCellsNearTheVisibleRowsOfALongList)
{
    source_.sections = {TableTestSource::rows(10000)};
    makeTable();
    // 440 points over rows of 44, with the offset at 0, shows ten whole rows. The limits further
    // down are built on this number.
    const int visible = int(table_->visibleCells().size());
    EXPECT_EQ(visible, 10);
    // Scroll through the list in steps, then by whole jumps, then by drags.
    for (int i = 1; i <= 300; ++i)
        table_->setContentOffset(QPointF(0, i * 37.0));
    // Each jump is 17000 points, far more than the 440 shown, so no row stays in view from one
    // offset to the next and every shown cell has to change its row.
    for (int i = 0; i < 20; ++i)
        table_->setContentOffset(QPointF(0, 1000.0 * i * 17));
    const QRectF area = table_->frame();
    for (int i = 0; i < 5; ++i)
        driver().drag(area.center() + QPointF(0, 150), area.center() - QPointF(0, 150));
    // Cells waiting for deferred deletion would still count as children, so they are let go before
    // counting.
    UiTest::flushDeletes();

    // At an offset that is no multiple of 44, eleven rows show in part or whole, one more than at
    // the start. The limit of visible + 2 leaves room for that row and one spare.
    EXPECT_LE(table_->liveCellCount(), visible + 2);
    EXPECT_LE(source_.made, visible + 2);
    // Counts the table's direct children as well, so a cell that is hidden but still held by the
    // table cannot escape the limit.
    EXPECT_LE(table_->findChildren<UITableViewCell*>(Qt::FindDirectChildrenOnly).size(), visible + 2);
    // What shows is what the offset says.
    const int first = int(table_->contentOffset().y() / 44);
    EXPECT_EQ(table_->indexPathsForVisibleRows().first(), IndexPath(0, first));
    EXPECT_EQ(shownTexts().first(), QStringLiteral("行%1").arg(first));
}

// Adds nothing to its base. Its type alone lets the dynamic_cast below tell a registered class
// from a default cell.
class SimpleCell : public UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;
};

TEST_F(TableTest, RegisteredClassesAndResourcesMakeCellsForTheirIdentifiers)
{
    makeTable();
    table_->registerClass<SimpleCell>(QStringLiteral("simple"));
    // The registered function builds a fresh cell at each call and hands it over, taking the place
    // of a nib file.
    ResourceRegistry::shared().registerView(QStringLiteral("TestCellResource"), [](QObject*) -> UIView* {
        auto* cell = new UITableViewCell();
        auto* label = new UILabel(QRectF(10, 0, 200, 44));
        // The tag is how the label is found again in the finished cell, by the lookup of 100
        // further down.
        label->setTag(100);
        cell->contentView()->addSubview(label);
        return cell;
    });
    // The resource's name comes first and the reuse identifier second. The two differ here, so
    // swapping them would make the dequeue below fail.
    table_->registerNib(QStringLiteral("TestCellResource"), QStringLiteral("fromResource"));

    // Called with a path, the dequeue has to return a cell. Called without one, it may answer
    // null, which is what the unknown identifier shows.
    UITableViewCell* simple = table_->dequeueReusableCellWithIdentifier(QStringLiteral("simple"), IndexPath(0, 0));
    EXPECT_TRUE(dynamic_cast<SimpleCell*>(simple));
    EXPECT_EQ(simple->reuseIdentifier(), QStringLiteral("simple"));
    UITableViewCell* fromResource = table_->dequeueReusableCellWithIdentifier(QStringLiteral("fromResource"));
    ASSERT_TRUE(fromResource);
    EXPECT_EQ(fromResource->reuseIdentifier(), QStringLiteral("fromResource"));
    EXPECT_TRUE(ResourceRegistry::control<UILabel>(fromResource, 100));
    // Unknown: nothing from the plain form, a logged default cell from the other.
    EXPECT_EQ(table_->dequeueReusableCellWithIdentifier(QStringLiteral("unknown")), nullptr);
    // Drops what was logged so far, so the line naming "unknown" can only come from the call with
    // a path.
    DebugLog::clearCaptured();
    UITableViewCell* fallback = table_->dequeueReusableCellWithIdentifier(QStringLiteral("unknown"), IndexPath(0, 0));
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(DebugLog::capturedLines().join(u'\n').contains(QStringLiteral("unknown")));
    // These cells were dequeued by the test and not placed in a table row, so the test deletes
    // them itself.
    delete simple;
    delete fromResource;
    delete fallback;
    // The registry is shared by the whole process, so the name would otherwise still be registered
    // for tests that run later.
    ResourceRegistry::shared().unregister(QStringLiteral("TestCellResource"));
}

TEST_F(TableTest, NoCellFromTheDataSourceShowsAnEmptyRowInsteadOfFailing)
{
    // Keeps the row counts of its base and answers null only for the cell.
    class NoCells : public TableTestSource {
    public:
        UITableViewCell* cellForRowAtIndexPath(UITableView*, const IndexPath&) override { return nullptr; }
    };
    NoCells source;
    source.sections = {TableTestSource::rows(3)};
    auto* table = new UITableView(QRectF(0, 64, 320, 300));
    table->setDataSource(&source);
    rootView()->addSubview(table);
    EXPECT_EQ(table->visibleCells().size(), 3);
}

// --- Updates and selection -----------------------------------------------------------

struct UpdateCase {
    const char* name;
    // Changes the source first and then tells the table, in the order a screen has to use.
    std::function<void(TableTestSource&, UITableView*)> change;
    // The selected paths after the change, in table order and by their new positions.
    QStringList selectedAfter;
};

// Takes the helpers from TableTest and the current case from GetParam().
class TableUpdateTest : public TableTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(TableUpdateTest, InsertAndDeleteKeepTheSelectionOnTheSameRows)
{
    // The sections use different row prefixes, so a row shown under the wrong section has the
    // wrong text.
    source_.sections = {TableTestSource::rows(10), TableTestSource::rows(3, QStringLiteral("乙"))};
    makeTable();
    table_->setAllowsMultipleSelection(true);
    // Two selected rows in section 0 and one in section 1. A change in one section must move the
    // selection there and leave the other alone, unless whole sections move.
    for (const IndexPath& p : {IndexPath(0, 2), IndexPath(0, 5), IndexPath(1, 1)})
        table_->selectRowAtIndexPath(p, false, Position::None);
    // The texts on the selected rows before the change.
    QStringList selectedTexts;
    // Taken before the change, while paths and data still agree. Positions move afterwards, but
    // the text still tells which row was meant.
    for (const IndexPath& p : table_->indexPathsForSelectedRows())
        selectedTexts << source_.sections[p.section][p.row];

    GetParam().change(source_, table_);
    // Puts the rows in place now, so the checks see the state after the update and not one waiting
    // for a later layout.
    table_->layoutIfNeeded();

    // A list comparison, so a missing, extra or misplaced row fails alike.
    EXPECT_EQ(pathTexts(table_->indexPathsForSelectedRows()), GetParam().selectedAfter);
    for (const IndexPath& p : table_->indexPathsForVisibleRows()) {
        UITableViewCell* cell = table_->cellForRowAtIndexPath(p);
        EXPECT_EQ(cell->textLabel()->text(), source_.sections[p.section][p.row]) << qPrintable(pathText(p));
        // Checks both directions: a selected row's cell looks selected, and a reused cell carries
        // no selection over from the row it showed before.
        EXPECT_EQ(cell->isSelected(), table_->indexPathsForSelectedRows().contains(p)) << qPrintable(pathText(p));
    }
    // The rows that stayed selected still show the same texts.
    for (const IndexPath& p : table_->indexPathsForSelectedRows())
        EXPECT_TRUE(selectedTexts.contains(source_.sections[p.section][p.row]));
}

// The last argument builds the test's name for each case. Unless a case says otherwise, the
// expected paths follow from starting with 0,2 and 0,5 and 1,1 selected.
INSTANTIATE_TEST_SUITE_P(
    Updates, TableUpdateTest,
    ::testing::Values(
        UpdateCase{"DeleteAbove",
                   [](TableTestSource& s, UITableView* t) {
                       // Row 3 lies between the two selected rows of its section, so 0,2 stays
                       // where it is and 0,5 moves up to 0,4.
                       s.sections[0].removeAt(3);
                       t->deleteRowsAtIndexPaths({IndexPath(0, 3)}, UITableView::RowAnimation::Fade);
                   },
                   {"0,2", "0,4", "1,1"}},
        UpdateCase{"DeleteSelected",
                   [](TableTestSource& s, UITableView* t) {
                       // The deleted row was itself selected, so its selection goes with it. The
                       // row that moves into position 2 must not inherit it.
                       s.sections[0].removeAt(2);
                       t->deleteRowsAtIndexPaths({IndexPath(0, 2)}, UITableView::RowAnimation::None);
                   },
                   {"0,4", "1,1"}},
        UpdateCase{"InsertAtTop",
                   [](TableTestSource& s, UITableView* t) {
                       // A row on top pushes the whole section down by one: 2 becomes 3 and 5
                       // becomes 6, while section 1 is untouched.
                       s.sections[0].insert(0, QStringLiteral("新"));
                       t->insertRowsAtIndexPaths({IndexPath(0, 0)}, UITableView::RowAnimation::Top);
                   },
                   {"0,3", "0,6", "1,1"}},
        UpdateCase{"BatchDeletesByOldAndInsertsByNewPositions",
                   [](TableTestSource& s, UITableView* t) {
                       // Removing row 0 leaves nine rows, so position 9 is the end of the list in
                       // the new numbering.
                       s.sections[0].removeAt(0);
                       s.sections[0].insert(9, QStringLiteral("尾"));
                       t->beginUpdates();
                       // The insert is told before the delete, against the order of the data
                       // changes. Inside a batch this makes no difference, as 0,0 counts in the
                       // old rows and 0,9 in the new ones: 2 moves to 1 and 5 to 4.
                       t->insertRowsAtIndexPaths({IndexPath(0, 9)}, UITableView::RowAnimation::Fade);
                       t->deleteRowsAtIndexPaths({IndexPath(0, 0)}, UITableView::RowAnimation::Fade);
                       t->endUpdates();
                   },
                   {"0,1", "0,4", "1,1"}},
        UpdateCase{"DeleteSection",
                   [](TableTestSource& s, UITableView* t) {
                       // Section 1 becomes section 0, so 1,1 turns into 0,1. The two selections of
                       // the removed section are gone.
                       s.sections.removeAt(0);
                       t->deleteSections({0}, UITableView::RowAnimation::Fade);
                   },
                   {"0,1"}},
        UpdateCase{"InsertSection",
                   [](TableTestSource& s, UITableView* t) {
                       // The new section in front raises every section number by one and leaves
                       // the row numbers as they were.
                       s.sections.insert(0, TableTestSource::rows(2, QStringLiteral("丙")));
                       t->insertSections({0}, UITableView::RowAnimation::Fade);
                   },
                   {"1,2", "1,5", "2,1"}},
        UpdateCase{"ReloadRowKeepsItsSelection",
                   [](TableTestSource& s, UITableView* t) {
                       // Writes back the text the row already had, because the test checks
                       // afterwards that a selected row's text was among the selected ones before.
                       s.sections[0][5] = QStringLiteral("行5");
                       t->reloadRowsAtIndexPaths({IndexPath(0, 5)}, UITableView::RowAnimation::Fade);
                   },
                   {"0,2", "0,5", "1,1"}},
        UpdateCase{"ReloadDataClearsIt",
                   [](TableTestSource&, UITableView* t) { t->reloadData(); },
                   {}}),
    CaseName());

// A row's height follows its text, so a height carried to the wrong row shows.
double heightOfText(const QString& text)
{
    double sum = 0;
    for (const QChar c : text)
        sum += c.unicode();
    // Gives seven heights from 30 to 84 in steps of 9. For "行0" the code units are 34892 + 48 =
    // 34940, which leaves 3 when divided by 7, so 30 + 27 = 57. The next digit leaves 4 and gives
    // 66, so neighbouring rows differ.
    return 30 + double(int(sum) % 7) * 9;
}

struct KeptHeightCase {
    const char* name;
    // As in the update cases, the data changes first and the table is told after it.
    std::function<void(TableTestSource&, UITableView*)> change;
    QStringList asked;     // the rows whose height the change asks for, by new position
};

class TableKeptHeightTest : public TableTest, public ::testing::WithParamInterface<KeptHeightCase> {};

TEST_P(TableKeptHeightTest, RowsThatOnlyMoveKeepTheirHeightsAndOnlyNewRowsAreAsked)
{
    source_.sections = {TableTestSource::rows(30), TableTestSource::rows(4, QStringLiteral("乙"))};
    // Reads source_ at the moment of the call, so a height asked for after the change follows the
    // new text.
    source_.rowHeight = [this](const IndexPath& p) { return heightOfText(source_.sections[p.section][p.row]); };
    makeTable(UITableView::Style::Plain, 300);
    // Scrolls part of the way down first, so the changes near the top happen to rows that lie
    // above the shown area.
    table_->setContentOffset(QPointF(0, 200));
    table_->layoutIfNeeded();
    // The first layout asked for heights too. Clearing the list here leaves only the questions
    // that the change causes.
    source_.calls.clear();

    GetParam().change(source_, table_);
    table_->layoutIfNeeded();

    QStringList asked;
    // The seven characters of "height " are cut off, so "height 0,7" becomes "0,7".
    for (const QString& call : source_.callsStartingWith(QStringLiteral("height ")))
        asked << call.mid(7);
    // The lists must match in order and length, so a row asked for twice fails just as a row asked
    // for without need does.
    EXPECT_EQ(asked, GetParam().asked);
    // Every row lies where a table that asked for all heights anew puts it.
    double top = 0;
    // Builds the expected layout from the data alone: header heights and text heights are added up
    // from the top, independent of what the table remembered.
    for (int s = 0; s < source_.sections.size(); ++s) {
        top += table_->rectForHeaderInSection(s).height();
        for (int r = 0; r < source_.sections[s].size(); ++r) {
            const double height = heightOfText(source_.sections[s][r]);
            EXPECT_EQ(table_->rectForRowAtIndexPath(IndexPath(s, r)), QRectF(0, top, 320, height))
                << qPrintable(pathText(IndexPath(s, r)));
            top += height;
        }
    }
    // The sum ends exactly at the content's height, so neither an old height nor a deleted row may
    // still be counted.
    EXPECT_EQ(table_->contentSize().height(), top);
    for (const IndexPath& p : table_->indexPathsForVisibleRows()) {
        UITableViewCell* cell = table_->cellForRowAtIndexPath(p);
        EXPECT_EQ(cell->textLabel()->text(), source_.sections[p.section][p.row]);
        // The cell's own frame must follow as well. Correct row rects alone would not show a cell
        // that kept an earlier height.
        EXPECT_EQ(cell->frame().height(), heightOfText(source_.sections[p.section][p.row]));
    }
}

// The expected list of each case holds only rows whose content is new to the table. Rows that
// merely changed their position do not appear.
INSTANTIATE_TEST_SUITE_P(
    Updates, TableKeptHeightTest,
    ::testing::Values(
        KeptHeightCase{"APageOfOlderRowsAtTheTop",
                       [](TableTestSource& s, UITableView* t) {
                           QList<IndexPath> paths;
                           for (int i = 0; i < 5; ++i) {
                               // Inserting at i puts the new rows in order ahead of the old ones,
                               // so old row 0 ends up at 5 and must bring its height along.
                               s.sections[0].insert(i, QStringLiteral("旧%1").arg(i * 3));
                               paths << IndexPath(0, i);
                           }
                           t->beginUpdates();
                           t->insertRowsAtIndexPaths(paths, UITableView::RowAnimation::None);
                           t->endUpdates();
                       },
                       {"0,0", "0,1", "0,2", "0,3", "0,4"}},
        KeptHeightCase{"DeletedRowsAskNothing",
                       [](TableTestSource& s, UITableView* t) {
                           // Removes from the back, so both numbers are old positions. Taking row
                           // 2 out first would have moved old row 12 to position 11.
                           s.sections[0].removeAt(12);
                           s.sections[0].removeAt(2);
                           t->deleteRowsAtIndexPaths({IndexPath(0, 2), IndexPath(0, 12)},
                                                     UITableView::RowAnimation::None);
                       },
                       {}},
        KeptHeightCase{"AReloadedRowIsAskedForItsNewHeight",
                       [](TableTestSource& s, UITableView* t) {
                           // The text and with it the height changes, but the row count does not.
                           // The reload call is what tells the table to ask for this row again.
                           s.sections[0][7] = QStringLiteral("改过的一行");
                           t->reloadRowsAtIndexPaths({IndexPath(0, 7)}, UITableView::RowAnimation::None);
                       },
                       {"0,7"}},
        KeptHeightCase{"ABatchAcrossSectionsAsksItsInsertedAndReloadedRows",
                       [](TableTestSource& s, UITableView* t) {
                           // One row leaves section 0 and one enters, so it still has 30 rows;
                           // section 1 grows from four to five. The insert at 4 counts after the
                           // removal, which makes it position 0,4 in the new numbering.
                           s.sections[0].removeAt(0);
                           s.sections[0].insert(4, QStringLiteral("插入"));
                           s.sections[1][2] = QStringLiteral("乙改");
                           s.sections[1].append(QStringLiteral("乙尾"));
                           t->beginUpdates();
                           // Reload, insert and delete are told in an order unlike that of the
                           // data. The heights are still asked for from top to bottom: 0,4, then
                           // 1,2, then 1,4.
                           t->reloadRowsAtIndexPaths({IndexPath(1, 2)}, UITableView::RowAnimation::None);
                           t->insertRowsAtIndexPaths({IndexPath(0, 4), IndexPath(1, 4)},
                                                     UITableView::RowAnimation::None);
                           t->deleteRowsAtIndexPaths({IndexPath(0, 0)}, UITableView::RowAnimation::None);
                           t->endUpdates();
                       },
                       {"0,4", "1,2", "1,4"}},
        KeptHeightCase{"AnInsertedSectionIsAskedWhole",
                       [](TableTestSource& s, UITableView* t) {
                           // The new section goes between the two old ones. The old section 1
                           // becomes section 2 and keeps its heights without being asked.
                           s.sections.insert(1, TableTestSource::rows(3, QStringLiteral("丙")));
                           t->insertSections({1}, UITableView::RowAnimation::None);
                       },
                       {"1,0", "1,1", "1,2"}},
        KeptHeightCase{"AReloadedSectionIsAskedWhole",
                       [](TableTestSource& s, UITableView* t) {
                           // The section comes back with two rows in place of four, so a reload
                           // has to take the new row count as well as the new heights.
                           s.sections[1] = TableTestSource::rows(2, QStringLiteral("丁"));
                           t->reloadSections({1}, UITableView::RowAnimation::None);
                       },
                       {"1,0", "1,1"}},
        KeptHeightCase{"ADeletedSectionMovesTheNextOneUp",
                       [](TableTestSource& s, UITableView* t) {
                           // The four rows left move from section 1 to section 0. Their section
                           // number changes, yet no height is asked for.
                           s.sections.removeAt(0);
                           t->deleteSections({0}, UITableView::RowAnimation::None);
                       },
                       {}}),
    CaseName());

TEST_F(TableTest, ReloadDataAsksForEveryHeightAgain)
{
    source_.sections = {TableTestSource::rows(6)};
    source_.rowHeight = [this](const IndexPath& p) { return heightOfText(source_.sections[p.section][p.row]); };
    makeTable();
    source_.calls.clear();
    // The table is told nothing about this row. Only a reload that drops all remembered heights
    // can find the new one.
    source_.sections[0][3] = QStringLiteral("换了");
    table_->reloadData();
    // Six rows and six questions: none is answered from memory and none is asked twice.
    EXPECT_EQ(source_.callsStartingWith(QStringLiteral("height ")).size(), 6);
    EXPECT_EQ(table_->rectForRowAtIndexPath(IndexPath(0, 3)).height(), heightOfText(QStringLiteral("换了")));
}

TEST_F(TableTest, AnUpdateThatDoesNotMatchTheDataReloadsInsteadOfFailing)
{
    source_.sections = {TableTestSource::rows(5)};
    makeTable();
    // Clears earlier lines, so the message looked for below comes from the insert that follows.
    DebugLog::clearCaptured();
    // Two rows are added but only one is announced. Five rows plus one insert make six, while the
    // source reports seven.
    source_.sections[0] << QStringLiteral("多1") << QStringLiteral("多2");
    table_->insertRowsAtIndexPaths({IndexPath(0, 5)}, UITableView::RowAnimation::Fade);   // one of two
    // The table takes the source's count and not its own sum, and logs that the two disagree.
    EXPECT_EQ(table_->numberOfRowsInSection(0), 7);
    EXPECT_EQ(table_->visibleCells().size(), 7);
    EXPECT_TRUE(DebugLog::capturedLines().join(u'\n').contains(QStringLiteral("does not match")));
    // A row beyond the table is no crash either.
    table_->deleteRowsAtIndexPaths({IndexPath(3, 0)}, UITableView::RowAnimation::Fade);
    EXPECT_EQ(table_->numberOfRowsInSection(0), 7);
}

TEST_F(TableTest, TappingRowsHighlightsSelectsAndDeselectsInThePhonesOrder)
{
    source_.sections = {TableTestSource::rows(8)};
    makeTable();
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver(), table_, IndexPath(0, 1)));
    // Compares from the first highlight to the end of the list. That leaves out the calls made
    // while the table was set up and allows no other call after didSelect.
    EXPECT_EQ(source_.calls.mid(source_.calls.indexOf(QStringLiteral("highlight 0,1"))),
              (QStringList{"highlight 0,1", "unhighlight 0,1", "willSelect 0,1", "didSelect 0,1"}));
    EXPECT_EQ(table_->indexPathForSelectedRow(), IndexPath(0, 1));
    EXPECT_TRUE(table_->cellForRowAtIndexPath(IndexPath(0, 1))->isSelected());

    // Single selection: the new row replaces the old one, which is told first.
    source_.calls.clear();
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver(), table_, QStringLiteral("行4")));
    // The list was cleared, so this is everything the tap caused. The new row's willSelect comes
    // before the old row's willDeselect, so the delegate is asked about the new row while the old
    // one is still selected.
    EXPECT_EQ(source_.calls, (QStringList{"highlight 0,4", "unhighlight 0,4", "willSelect 0,4", "willDeselect 0,1",
                                          "didDeselect 0,1", "didSelect 0,4"}));
    EXPECT_EQ(pathTexts(table_->indexPathsForSelectedRows()), QStringList{"0,4"});
    EXPECT_FALSE(table_->cellForRowAtIndexPath(IndexPath(0, 1))->isSelected());

    // Code selects and deselects without telling the delegate.
    source_.calls.clear();
    // Neither call may reach the delegate. Screens that select a row from code would otherwise act
    // as if someone had tapped it.
    table_->deselectRowAtIndexPath(IndexPath(0, 4), true);
    table_->selectRowAtIndexPath(IndexPath(0, 6), false, Position::None);
    EXPECT_TRUE(source_.callsStartingWith(QStringLiteral("did")).isEmpty());
    EXPECT_EQ(table_->indexPathForSelectedRow(), IndexPath(0, 6));
}

TEST_F(TableTest, TheDelegateCanRedirectOrRefuseASelection)
{
    source_.sections = {TableTestSource::rows(8)};
    makeTable();
    // The answer decides what gets selected: the same path accepts, another path redirects, and
    // nullopt refuses.
    source_.willSelect = [](const IndexPath& p) -> std::optional<IndexPath> {
        if (p.row == 3)
            return IndexPath(0, 0);
        if (p.row == 5)
            return std::nullopt;
        return p;
    };
    // Row 3 is tapped but row 0 is selected, and didSelect names row 0 and not the tapped row.
    ScreenDriverTables::tapRow(driver(), table_, IndexPath(0, 3));
    EXPECT_EQ(pathTexts(table_->indexPathsForSelectedRows()), QStringList{"0,0"});
    EXPECT_TRUE(source_.calls.contains(QStringLiteral("didSelect 0,0")));
    // A refused tap must not clear the selection that was there before; row 0 stays selected.
    ScreenDriverTables::tapRow(driver(), table_, IndexPath(0, 5));
    EXPECT_EQ(pathTexts(table_->indexPathsForSelectedRows()), QStringList{"0,0"});

    // Not highlightable: no highlight and no selection; selection off: nothing at all.
    source_.calls.clear();
    source_.highlightable = false;
    ScreenDriverTables::tapRow(driver(), table_, IndexPath(0, 6));
    // There is one section with eight rows, so a 6 in a recorded call can only mean row 6.
    EXPECT_TRUE(source_.calls.filter(QStringLiteral("6")).isEmpty());
    // Switched back on so that the next tap tests setAllowsSelection alone.
    source_.highlightable = true;
    table_->setAllowsSelection(false);
    ScreenDriverTables::tapRow(driver(), table_, IndexPath(0, 6));
    EXPECT_TRUE(source_.calls.filter(QStringLiteral("6")).isEmpty());
}

TEST_F(TableTest, MultipleSelectionTogglesRows)
{
    source_.sections = {TableTestSource::rows(8)};
    makeTable();
    table_->setAllowsMultipleSelection(true);
    // Row 3 is tapped twice: the first tap selects it, the second takes it out again, and rows 1
    // and 5 remain. In single selection each tap would have replaced the row before.
    for (int row : {1, 3, 5, 3})
        ScreenDriverTables::tapRow(driver(), table_, IndexPath(0, row));
    EXPECT_EQ(pathTexts(table_->indexPathsForSelectedRows()), (QStringList{"0,1", "0,5"}));
    EXPECT_TRUE(source_.calls.contains(QStringLiteral("didDeselect 0,3")));
}

TEST_F(TableTest, ADragOverARowScrollsWithoutSelectingIt)
{
    source_.sections = {TableTestSource::rows(50)};
    makeTable();
    // The finger goes down on a row 100 points below the middle and ends 100 above it, so the
    // touch starts as a possible tap and becomes a scroll.
    const QPointF from = table_->frame().center() + QPointF(0, 100);
    driver().drag(from, from - QPointF(0, 200));
    EXPECT_GT(table_->contentOffset().y(), 0);
    EXPECT_TRUE(source_.callsStartingWith(QStringLiteral("didSelect")).isEmpty());
    // The table's delegate is its scroll-view delegate.
    EXPECT_GT(source_.scrolls, 0);
    QStringList dragging;
    // Keeps only the calls about dragging and slowing down, in their order, since the scroll also
    // makes the table ask for new rows in between.
    for (const QString& call : std::as_const(source_.calls)) {
        if (call.contains(QStringLiteral("Dragging")) || call.contains(QStringLiteral("Decelerating")))
            dragging << call;
    }
    // An assertion that stops the test, because the next lines read the first two entries.
    ASSERT_GE(dragging.size(), 2);
    EXPECT_EQ(dragging.first(), QStringLiteral("willBeginDragging"));
    EXPECT_EQ(dragging[1], QStringLiteral("didEndDragging"));
    // Touching down may highlight a row. Once the drag takes over, that highlight has to go, also
    // on cells that moved on to other rows.
    for (UITableViewCell* cell : table_->visibleCells())
        EXPECT_FALSE(cell->isHighlighted());
}

TEST_F(TableTest, WillDisplayMayMoveTheCellAndTheTableLeavesItThere)
{
    source_.sections = {TableTestSource::rows(40)};
    int shown = 0;
    source_.willDisplay = [&shown](UITableViewCell* cell, const IndexPath& p) {
        if (p.row == 0) {
            ++shown;
            const QRectF f = cell->frame();
            // Moves the cell one full width to the left, out of sight, and keeps its vertical
            // place.
            cell->setFrame(QRectF(-320, f.y(), f.width(), f.height()));
        }
    };
    makeTable();
    // One call for row 0 so far, although makeTable ran both a reload and a layout.
    EXPECT_EQ(shown, 1);
    UITableViewCell* first = table_->cellForRowAtIndexPath(IndexPath(0, 0));
    // Ten points leave row 0, which is 44 high, partly in view. The same cell stays in use and
    // must not be put back to x 0 by the new layout.
    table_->setContentOffset(QPointF(0, 10));
    table_->layoutIfNeeded();
    EXPECT_EQ(first->frame().x(), -320);
    // Out of view and back: displayed (and moved) again.
    table_->setContentOffset(QPointF(0, 800));
    table_->setContentOffset(QPointF(0, 0));
    // The second display comes from leaving the view and returning. The small scroll before it did
    // not count as one.
    EXPECT_EQ(shown, 2);
}

// --- Geometry and scrolling ----------------------------------------------------------------

struct ScrollCase {
    const char* name;
    int row;
    Position position;
    // Matters for Position::None, which moves the table only as far as needed and so depends on
    // where it stood.
    double startOffset;
    double expectedOffset;
};

class TableScrollTest : public TableTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(TableScrollTest, ScrollToRowPutsItWhereAsked)
{
    source_.sections = {TableTestSource::rows(100)};
    makeTable();   // 440 points: ten rows
    table_->setContentOffset(QPointF(0, GetParam().startOffset));
    // Not animated, so the offset can be read straight after the call.
    table_->scrollToRowAtIndexPath(IndexPath(0, GetParam().row), GetParam().position, false);
    EXPECT_EQ(table_->contentOffset().y(), GetParam().expectedOffset);
    EXPECT_TRUE(table_->indexPathsForVisibleRows().contains(IndexPath(0, GetParam().row)));
}

// Row 50 spans 2200 to 2244 in a view of 440. Top gives 2200, Middle 2200 - (440 - 44) / 2 = 2002,
// Bottom 2244 - 440 = 1804. None takes the nearer edge: 1804 coming from above, 2200 from below,
// and no move for row 52, which lies within 2200 to 2640. Row 99 would need 4356, but the content
// ends at 4400, so 3960 is the limit.
INSTANTIATE_TEST_SUITE_P(Positions, TableScrollTest,
                         ::testing::Values(ScrollCase{"Top", 50, Position::Top, 0, 2200},
                                           ScrollCase{"Middle", 50, Position::Middle, 0, 2002},
                                           ScrollCase{"Bottom", 50, Position::Bottom, 0, 1804},
                                           ScrollCase{"NoneBelow", 50, Position::None, 0, 1804},
                                           ScrollCase{"NoneAbove", 50, Position::None, 3000, 2200},
                                           ScrollCase{"NoneAlreadyShown", 52, Position::None, 2200, 2200},
                                           ScrollCase{"TopOfTheLastRowStopsAtTheEnd", 99, Position::Top, 0, 3960}),
                         CaseName());

TEST_F(TableTest, PointsAndRectsFindTheirRows)
{
    source_.sections = {TableTestSource::rows(3), TableTestSource::rows(4)};
    source_.headerTitles = {QStringLiteral("一"), QStringLiteral("二")};
    makeTable();
    // The header covers 0 to 22, so 23 is just inside the first row.
    EXPECT_EQ(table_->indexPathForRowAtPoint(QPointF(10, 23)), IndexPath(0, 0));
    EXPECT_EQ(table_->indexPathForRowAtPoint(QPointF(10, 10)), std::nullopt);     // on the header
    // Section 0 ends at 22 + 3 × 44 = 154. With the next header and one row added this is 220, the
    // shared edge of two rows, and it belongs to the lower one.
    EXPECT_EQ(table_->indexPathForRowAtPoint(QPointF(10, 154 + 22 + 44)), IndexPath(1, 1));
    EXPECT_EQ(table_->indexPathForRowAtPoint(QPointF(10, 5000)), std::nullopt);
    // The rect covers 100 to 200. Row 0,1 ends at 110, 0,2 spans 110 to 154 and 1,0 starts at 176,
    // so rows touched only in part are included and the header between them is skipped.
    EXPECT_EQ(pathTexts(table_->indexPathsForRowsInRect(QRectF(0, 100, 320, 100))),
              (QStringList{"0,1", "0,2", "1,0"}));
    UITableViewCell* cell = table_->cellForRowAtIndexPath(IndexPath(1, 2));
    EXPECT_EQ(table_->indexPathForCell(cell), IndexPath(1, 2));
    EXPECT_EQ(table_->indexPathForCell(nullptr), std::nullopt);
}

TEST_F(TableTest, PlainHeadersStickToTheTopWhileTheirSectionPassesUnder)
{
    source_.sections = {TableTestSource::rows(20), TableTestSource::rows(20)};
    source_.headerTitles = {QStringLiteral("一"), QStringLiteral("二")};
    makeTable();
    // Frames are in content coordinates, so a header stuck to the top has the offset as its top,
    // here 300, although its own place is 0.
    table_->setContentOffset(QPointF(0, 300));
    table_->layoutIfNeeded();
    EXPECT_EQ(table_->headerViewForSection(0)->frame().top(), 300);
    // Section 1's header pushes section 0's out as it arrives.
    const double second = table_->rectForHeaderInSection(1).top();
    // Section 1 begins at 22 + 20 × 44 = 902, so the offset is 892. A stuck header would cover 892
    // to 914 and overlap the next one by 12 points; it is pushed up to end at 902.
    table_->setContentOffset(QPointF(0, second - 10));
    table_->layoutIfNeeded();
    EXPECT_EQ(table_->headerViewForSection(0)->frame().bottom(), second);
    table_->setContentOffset(QPointF(0, second + 100));
    table_->layoutIfNeeded();
    // Header 1 is now the stuck one, and header 0 is no longer held for its section at all.
    EXPECT_EQ(table_->headerViewForSection(1)->frame().top(), second + 100);
    EXPECT_EQ(table_->headerViewForSection(0), nullptr);
}

TEST_F(TableTest, SectionViewsFromTheDelegateLeaveWithTheirSectionUnlessKept)
{
    source_.sections = {TableTestSource::rows(30), TableTestSource::rows(30)};
    QPointer<UIView> kept = new UIView(QRectF(0, 0, 320, 30));
    // Tells the table that someone else owns this view: it may take the view out but must not
    // delete it.
    kept->setKeptByOwner(true);
    // QPointer turns null when its view is deleted, which is how the test sees which views the
    // table has let go.
    QList<QPointer<UIView>> made;
    source_.headerHeight = [](int) { return 30.0; };
    // Section 0 gets a new view at each call, section 1 the same kept one, which puts both kinds
    // of ownership in one table.
    source_.headerView = [&](int s) -> UIView* {
        if (s == 1)
            return kept;
        auto* v = new UIView(QRectF(0, 0, 320, 30));
        v->setTag(100 + s);
        made.append(v);
        return v;
    };
    makeTable();
    // The first section is 30 + 30 × 44 = 1350 points high, so section 1 is out of sight and the
    // delegate was asked for one header only.
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(table_->headerViewForSection(0), made.first().data());
    // Goes to the very end, where nothing of section 0 remains in view and the kept header of
    // section 1 is needed.
    table_->scrollToRowAtIndexPath(IndexPath(1, 29), Position::Bottom, false);
    table_->layoutIfNeeded();
    UiTest::flushDeletes();
    // Scrolled out: no longer the section's, hidden in the table while the
    // delegate may hand it out again.
    EXPECT_EQ(table_->headerViewForSection(0), nullptr);
    ASSERT_FALSE(made.first().isNull());
    EXPECT_TRUE(made.first()->isHidden());
    EXPECT_EQ(table_->headerViewForSection(1), kept.data());
    table_->setContentOffset(QPointF(0, 0));
    // The reload makes the delegate answer section 0 with another new view, and that answer is
    // what frees the earlier one.
    table_->reloadData();
    table_->layoutIfNeeded();
    UiTest::flushDeletes();
    // Each one the delegate answered another view in place of is gone.
    ASSERT_GE(made.size(), 2);
    // Stops before the last entry, which is the header in use now.
    for (qsizetype i = 0; i + 1 < made.size(); ++i)
        EXPECT_TRUE(made.at(i).isNull()) << i;
    EXPECT_EQ(table_->headerViewForSection(0), made.last().data());
    ASSERT_FALSE(kept.isNull());                              // kept by its owner
    // Out of view, the kept view is detached from the table. It has no parent left to delete it.
    EXPECT_EQ(kept->superview(), nullptr);
    table_->scrollToRowAtIndexPath(IndexPath(1, 5), Position::Top, false);
    EXPECT_EQ(table_->headerViewForSection(1), kept.data()); // and shown again
    // The test is the owner here, so it deletes the view at the end.
    delete kept.data();
}

// A delegate may keep one header or footer view and hand it out each time
// without claiming it (the address book's search bar and group buttons):
// scrolled away and back, it shows again where it belongs and takes taps.
TEST_F(TableTest, AViewTheDelegateHandsOutAgainSurvivesBeingScrolledAway)
{
    const struct {
        const char* name;
        UITableView::Style style;
        // Chooses which pair of functions in source_ is filled and which lookups are used further
        // down.
        bool footer;
    } cases[] = {{"plain header", UITableView::Style::Plain, false},
                 {"grouped header", UITableView::Style::Grouped, false},
                 {"grouped footer", UITableView::Style::Grouped, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the table of the case before. In the first pass table_ is null and the delete
        // does nothing.
        delete table_;
        QPointer<UIButton> button = new UIButton(UIButton::ButtonType::Custom);
        button->setFrame(QRectF(0, 0, 320, 44));
        button->setTitle(QStringLiteral("全部部门"), UIControl::StateNormal);
        int taps = 0;
        button->addTarget(
            button, [&taps] { ++taps; }, UIControl::TouchUpInside);
        // Answers section 0 with the same button every time and the other section with nothing.
        const auto answer = [button](int s) -> UIView* { return s == 0 ? button.data() : nullptr; };
        const auto height = [](int s) { return s == 0 ? 44.0 : 0.0; };
        source_.sections = {TableTestSource::rows(30), TableTestSource::rows(30)};
        // source_ serves all three cases, so the side not under test is set to an empty function
        // and cannot keep the answer of an earlier case.
        source_.headerView = c.footer ? std::function<UIView*(int)>() : answer;
        source_.headerHeight = c.footer ? std::function<double(int)>() : height;
        source_.footerView = c.footer ? answer : std::function<UIView*(int)>();
        source_.footerHeight = c.footer ? height : std::function<double(int)>();
        makeTable(c.style);
        const auto shown = [&] {
            return c.footer ? table_->footerViewForSection(0) : table_->headerViewForSection(0);
        };
        // Taken before any scrolling, as the place the button has to come back to.
        const QRectF place =
            c.footer ? table_->rectForFooterInSection(0) : table_->rectForHeaderInSection(0);
        // A header shows at offset 0. The footer lies below thirty rows, so the table stops 200
        // points above it, which puts it inside the 440 points shown.
        const QPointF back(0, c.footer ? place.top() - 200 : 0);
        table_->setContentOffset(back);
        table_->layoutIfNeeded();
        ASSERT_EQ(shown(), button.data());
        // Goes away and back twice, so a view that comes back once but is lost on the next trip is
        // found as well.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            // The last row of section 1 is far enough away for both the header and the footer of
            // section 0 to leave the view.
            table_->scrollToRowAtIndexPath(IndexPath(1, 29), Position::Bottom, false);
            table_->layoutIfNeeded();
            UiTest::flushDeletes();
            EXPECT_EQ(shown(), nullptr);
            table_->setContentOffset(back);
            table_->layoutIfNeeded();
            // Runs deletions put off during the scroll back. If the button is still there
            // afterwards, none was waiting for it.
            UiTest::flushDeletes();
            ASSERT_FALSE(button.isNull());
            EXPECT_EQ(shown(), button.data());
            EXPECT_EQ(button->superview(), table_);
            EXPECT_FALSE(button->isHidden());
            EXPECT_EQ(button->frame(), place);
            // A real tap, because a view can have the right frame and still lie under something or
            // take no touches. The count also shows a tap that arrives twice.
            ASSERT_TRUE(driver().tap(button));
            EXPECT_EQ(taps, round + 1);
        }
    }
}

TEST_F(TableTest, TableHeaderAndFooterViewsFrameTheRowsAndAReplacedOneGoes)
{
    source_.sections = {TableTestSource::rows(3)};
    makeTable();
    // Given only 100 points of width, to show that the table stretches the view to its own 320 and
    // keeps its height.
    QPointer<UIView> header = new UIView(QRectF(0, 0, 100, 100));
    table_->setTableHeaderView(header);
    auto* footer = new UIView(QRectF(0, 0, 320, 50));
    table_->setTableFooterView(footer);
    table_->layoutIfNeeded();
    EXPECT_EQ(table_->rectForRowAtIndexPath(IndexPath(0, 0)).top(), 100);
    EXPECT_EQ(header->frame(), QRectF(0, 0, 320, 100));
    // The header's 100 and three rows of 44 put the footer at 232; its 50 points end the content
    // at 282.
    EXPECT_EQ(footer->frame(), QRectF(0, 232, 320, 50));
    EXPECT_EQ(table_->contentSize().height(), 282);
    // A taller header, set again, moves the rows.
    header->setFrame(QRectF(0, 0, 320, 150));
    table_->setTableHeaderView(header);
    EXPECT_EQ(table_->rectForRowAtIndexPath(IndexPath(0, 0)).top(), 150);
    table_->setTableHeaderView(nullptr);
    // The old header is deleted later and not inside the setter, so the deferred deletes must run
    // before the pointer is checked.
    UiTest::flushDeletes();
    EXPECT_TRUE(header.isNull());
    EXPECT_EQ(table_->rectForRowAtIndexPath(IndexPath(0, 0)).top(), 0);
}

TEST_F(TableTest, APlainTableDrawsEmptySeparatorsBelowItsRowsUntilItHasAFooter)
{
    source_.sections = {TableTestSource::rows(2)};
    makeTable(UITableView::Style::Plain, 300);
    // The line of the first empty row lies on the last half point of 3 x 44.
    const auto lineAt = [this](double y) {
        // The picture has two pixels per point, so y × 2 - 1 is the last pixel row above y: for
        // 132 that is row 263.
        const QImage image = table_->snapshot(2);
        return image.pixelColor(200, int(y * 2) - 1);
    };
    // Two real rows end at 88. The empty ones below continue in steps of 44, so their lines end at
    // 132 and 176, and 150 lies between two lines.
    EXPECT_EQ(lineAt(132), table_->separatorColor());
    EXPECT_EQ(lineAt(176), table_->separatorColor());
    EXPECT_EQ(lineAt(150), Style::whiteColor());
    // Even a footer of no size ends the empty rows; having one is what counts.
    table_->setTableFooterView(new UIView(QRectF()));
    EXPECT_EQ(lineAt(132), Style::whiteColor());
    // The rows themselves keep their lines, inset by 15 points.
    const QImage image = table_->snapshot(2);
    EXPECT_EQ(image.pixelColor(200, 44 * 2 - 1), table_->separatorColor());
    // Pixel 10 is point 5, left of the inset of 15, so no line is drawn there. Pixel 200 on the
    // same row is point 100 and shows one.
    EXPECT_EQ(image.pixelColor(10, 44 * 2 - 1), Style::whiteColor());
}

// --- An empty list -----------------------------------------------------------------------

// What the load-more footer said before the list came back empty.
struct EmptyListCase {
    const char* name;
    bool noMoreData;
    // The footer's text as UTF-8, expected before the list empties and again after rows return.
    const char* said;
};

class TableEmptyListTest : public TableTest, public ::testing::WithParamInterface<EmptyListCase> {};

// A list with a banner, a titled section and no row shows its empty view
// whole in the room below both headers, within what the table shows, and no
// footer line ("上拉加载更多", "已经全部加载完毕") under it; rows that come take
// the view's place and bring the footer back as its owner left it.
TEST_P(TableEmptyListTest, TheEmptyViewLiesBelowTheHeadersAndNoFooterShows)
{
    const EmptyListCase& c = GetParam();
    source_.sections = {TableTestSource::rows(3)};
    source_.headerTitles = {QStringLiteral("本月")};
    makeTable(UITableView::Style::Plain, 440);
    auto* banner = new UIView(QRectF(0, 0, 320, 120));
    banner->setBackgroundColor(Style::themeColor());
    table_->setTableHeaderView(banner);
    QPointer<RefreshAutoFooter> footer = new RefreshAutoFooter(rootView(), [] {});
    table_->setRefreshFooter(footer);
    if (c.noMoreData)
        footer->noticeNoMoreData();
    table_->layoutIfNeeded();
    // Makes sure the footer shows to begin with; finding it hidden later would otherwise prove
    // nothing.
    ASSERT_FALSE(footer->isHidden());
    ASSERT_EQ(footer->stateLabel()->text(), QString::fromUtf8(c.said));

    // One section without rows and not an empty list of sections, so the titled header stays and
    // takes its 22 points.
    source_.sections = {QStringList()};
    table_->reloadData();
    // Asks for 440 points where 440 - 120 - 22 = 298 are free, so the table has to make the view
    // smaller. Its picture ends at 270 and still fits whole.
    auto* empty = new UIView(QRectF(0, 0, 320, 440));
    empty->setBackgroundColor(Style::groupTableViewBackgroundColor());
    auto* picture = new UIImageView(QRectF(110, 170, 100, 100));
    picture->setImage(UIImage::imageNamed(QStringLiteral("img_87")));
    empty->addSubview(picture);
    table_->setBackgroundView(empty);
    table_->layoutIfNeeded();

    // Turns a view's bounds into coordinates common to the whole window, so views with different
    // parents can be compared.
    const auto onScreen = [](UIView* view) { return view->convertRectToView(view->bounds(), nullptr); };
    // The header's height is added to the banner's bottom because the section's header lies
    // directly under the banner.
    const double headersBottom = onScreen(banner).bottom() + table_->rectForHeaderInSection(0).height();
    ASSERT_EQ(table_->rectForHeaderInSection(0).height(), 22);
    QRectF shown = onScreen(table_);
    // Room taken by a bottom inset does not count as shown, so the empty view may not reach into
    // it.
    shown.setBottom(shown.bottom() - table_->contentInset().bottom());
    const QRectF room = onScreen(empty);
    EXPECT_GE(room.top(), headersBottom);
    EXPECT_TRUE(shown.contains(room)) << room.y() << " " << room.bottom() << " in " << shown.y() << " "
                                      << shown.bottom();
    EXPECT_TRUE(shown.contains(onScreen(picture)));
    // The section's own header still shows above the view.
    ASSERT_NE(table_->headerViewForSection(0), nullptr);
    EXPECT_LE(onScreen(table_->headerViewForSection(0)).bottom(), room.top());
    EXPECT_TRUE(footer->isHidden());
    EXPECT_EQ(driver().findByText(QString::fromUtf8(c.said)), nullptr);
    // The room reserved for the footer has to go with it, or the empty list could be scrolled by
    // that height.
    EXPECT_EQ(table_->contentInset().bottom(), 0);
    ScreenDriver::screenshot(QStringLiteral("table-empty-list-%1.png").arg(QString::fromLatin1(c.name)));

    // Rows come back: the footer shows again, saying what it said.
    source_.sections = {TableTestSource::rows(2)};
    // Both have to change back: the source has rows again and the background view is taken away,
    // before the footer is expected.
    table_->reloadData();
    table_->setBackgroundView(nullptr);
    table_->layoutIfNeeded();
    EXPECT_FALSE(footer->isHidden());
    EXPECT_EQ(footer->stateLabel()->text(), QString::fromUtf8(c.said));
    // With the footer, the inset of its height returns, so the last row can be scrolled clear of
    // it.
    EXPECT_EQ(table_->contentInset().bottom(), RefreshFooter::kHeight);
}

INSTANTIATE_TEST_SUITE_P(Footers, TableEmptyListTest,
                         ::testing::Values(EmptyListCase{"idle", false, "上拉加载更多"},
                                           EmptyListCase{"all_loaded", true, "已经全部加载完毕"}),
                         CaseName());

// The table hides an empty list's footer for the while it is empty only: a
// footer its owner hid stays hidden when rows come.
TEST_F(TableTest, AFooterItsOwnerHidStaysHiddenWhenRowsCome)
{
    source_.sections = {QStringList()};
    makeTable();
    QPointer<RefreshAutoFooter> footer = new RefreshAutoFooter(rootView(), [] {});
    table_->setRefreshFooter(footer);
    table_->layoutIfNeeded();
    // Hidden by the table here, as the owner has not touched the footer yet.
    EXPECT_TRUE(footer->isHidden());
    // Looks like no change, since the footer is already hidden. It still has to be remembered as
    // the owner's wish, apart from the table's own reason for hiding.
    footer->setHidden(true);
    source_.sections = {TableTestSource::rows(2)};
    table_->reloadData();
    table_->layoutIfNeeded();
    EXPECT_TRUE(footer->isHidden());
    // With rows present the table has no reason left to hide the footer, so the owner's call shows
    // it at once.
    footer->setHidden(false);
    EXPECT_FALSE(footer->isHidden());
}

// A list that keeps a prompt row while it is empty shows its empty view below
// that row, and no footer either.
TEST_F(TableTest, AnEmptyViewBelowAPromptRowHidesTheFooterToo)
{
    source_.sections = {TableTestSource::rows(1, QStringLiteral("没有可选择的客户"))};
    makeTable();
    QPointer<RefreshAutoFooter> footer = new RefreshAutoFooter(rootView(), [] {});
    table_->setRefreshFooter(footer);
    footer->noticeNoMoreData();
    auto* empty = new UIView(QRectF(0, 0, 320, 440));
    table_->setBackgroundView(empty);
    table_->layoutIfNeeded();
    // The view has to start under the prompt row and end within the table, though it was created
    // with the table's full height.
    EXPECT_GE(empty->frame().top(), table_->rectForRowAtIndexPath(IndexPath(0, 0)).bottom());
    EXPECT_LE(empty->frame().bottom(), table_->bounds().bottom());
    // The table has a row, so here it is the background view and not the row count that hides the
    // footer.
    EXPECT_TRUE(footer->isHidden());
    // Nothing in the data changes; taking the view away is enough to bring the footer back.
    table_->setBackgroundView(nullptr);
    table_->layoutIfNeeded();
    EXPECT_FALSE(footer->isHidden());
}

// A backdrop that a clear header lets show through asks for the whole table.
TEST_F(TableTest, ABackdropPlacedOnTheBoundsFillsTheWholeTable)
{
    source_.sections = {TableTestSource::rows(2)};
    makeTable();
    // This header would push the background view down in the default placement, so the check at
    // the end tells the two placements apart.
    table_->setTableHeaderView(new UIView(QRectF(0, 0, 320, 120)));
    table_->setBackgroundPlacement(UITableView::BackgroundPlacement::Bounds);
    // Made smaller than the 440 points of the table, so it must have been resized to pass.
    auto* backdrop = new UIView(QRectF(0, 0, 320, 320));
    table_->setBackgroundView(backdrop);
    table_->layoutIfNeeded();
    EXPECT_EQ(backdrop->frame(), table_->bounds());
}

// --- Cells -------------------------------------------------------------------------------

struct CellCase {
    const char* name;
    UITableViewCell::CellStyle style;
    UITableViewCell::AccessoryType accessory;
    // Runs after text, accessory and layout are set, so it reads final frames.
    std::function<void(UITableViewCell*)> check;
};

class TableCellTest : public TableTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(TableCellTest, StylesAndAccessoriesLayTheCellOut)
{
    // The cell stands alone in the root view without a table, so its layout depends on its own
    // frame, style and accessory only.
    auto* cell = new UITableViewCell(GetParam().style, QStringLiteral("c"));
    cell->setFrame(QRectF(0, 0, 320, 44));
    cell->textLabel()->setText(QStringLiteral("标题"));
    // The Default style has no detail label and answers null, so the text is set only where a
    // label exists.
    if (UILabel* detail = cell->detailTextLabel())
        detail->setText(QStringLiteral("详情"));
    cell->setAccessoryType(GetParam().accessory);
    rootView()->addSubview(cell);
    // The labels and the content view get their frames here; reading them earlier would give older
    // values.
    cell->layoutIfNeeded();
    GetParam().check(cell);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, TableCellTest,
    ::testing::Values(
        CellCase{"Default", UITableViewCell::CellStyle::Default, UITableViewCell::AccessoryType::None,
                 [](UITableViewCell* c) {
                     EXPECT_EQ(c->detailTextLabel(), nullptr);
                     EXPECT_EQ(c->textLabel()->frame().x(), 15);
                     EXPECT_EQ(c->contentView()->frame().width(), 320);
                 }},
        CellCase{"Value1WithDisclosure", UITableViewCell::CellStyle::Value1,
                 UITableViewCell::AccessoryType::DisclosureIndicator,
                 [](UITableViewCell* c) {
                     // The disclosure sign takes 33 of the 320 points away from the content view.
                     EXPECT_EQ(c->contentView()->frame().width(), 287);
                     // Allows a hundredth of a point, as this edge is a calculated one; the detail
                     // text ends at the right edge of the content.
                     EXPECT_NEAR(c->detailTextLabel()->frame().right(), 287, 0.01);
                     EXPECT_LT(c->textLabel()->frame().right(), c->detailTextLabel()->frame().left());
                     EXPECT_EQ(c->detailTextLabel()->textAlignment(), NSTextAlignment::Right);
                 }},
        CellCase{"Value2", UITableViewCell::CellStyle::Value2, UITableViewCell::AccessoryType::Checkmark,
                 [](UITableViewCell* c) {
                     EXPECT_EQ(c->textLabel()->textAlignment(), NSTextAlignment::Right);
                     // In this style the title is on the left but aligned right, so both texts
                     // meet at the gap between the labels.
                     EXPECT_GT(c->detailTextLabel()->frame().left(), c->textLabel()->frame().right());
                     EXPECT_LT(c->contentView()->frame().width(), 320);
                 }},
        CellCase{"Subtitle", UITableViewCell::CellStyle::Subtitle, UITableViewCell::AccessoryType::None,
                 [](UITableViewCell* c) {
                     EXPECT_GE(c->detailTextLabel()->frame().top(), c->textLabel()->frame().bottom());
                     EXPECT_EQ(c->detailTextLabel()->frame().x(), c->textLabel()->frame().x());
                     EXPECT_LT(c->detailTextLabel()->font().pixelSize(), c->textLabel()->font().pixelSize());
                 }}),
    CaseName());

TEST_F(TableTest, AnImageMovesTheTextAndTheSeparatorToTheRight)
{
    auto* cell = new UITableViewCell();
    cell->setFrame(QRectF(0, 0, 320, 44));
    cell->textLabel()->setText(QStringLiteral("消息提醒"));
    // Drawn in code at two pixels per point, so the test needs no picture file and knows the size
    // exactly.
    cell->imageView()->setImage(UIImage::render(QSizeF(29, 29), 2, [](QPainter& p) { p.fillRect(0, 0, 29, 29, Qt::red); }));
    rootView()->addSubview(cell);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->imageView()->frame(), QRectF(15, 7.25, 29, 29));   // centred above the line
    // Left margin 15, picture 29 and another gap of 15 make 59; the separator starts at the same
    // place.
    EXPECT_EQ(cell->textLabel()->frame().x(), 59);
    EXPECT_EQ(cell->separatorInset().left(), 59);
    // Once set, an inset replaces the one worked out from the picture, even when it is zero.
    cell->setSeparatorInset(QMarginsF());
    EXPECT_EQ(cell->separatorInset().left(), 0);
}

TEST_F(TableTest, ARemovedTextLabelComesBackWhenItShowsTextAgain)
{
    // As a screen that clears the content view of a reused cell does.
    source_.sections = {TableTestSource::rows(3)};
    makeTable();
    UITableViewCell* cell = table_->cellForRowAtIndexPath(IndexPath(0, 1));
    // Takes the last subview each time and reads the list anew, because every removal changes it.
    while (!cell->contentView()->subviews().isEmpty())
        cell->contentView()->subviews().last()->removeFromSuperview();
    // Lets pending deletes happen before textLabel() is used again, so the cell must still have a
    // label that can be used or make a new one.
    UiTest::flushDeletes();
    cell->textLabel()->setText(QStringLiteral("又回来了"));
    // Asks for a layout explicitly, since putting the label back into the content view is expected
    // by the time that layout is done.
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->textLabel()->superview(), cell->contentView());
    EXPECT_TRUE(driver().findByText(QStringLiteral("又回来了")));
}

TEST_F(TableTest, SelectionStyleNoneShowsNoHighlight)
{
    source_.sections = {TableTestSource::rows(3)};
    makeTable();
    UITableViewCell* cell = table_->cellForRowAtIndexPath(IndexPath(0, 0));
    cell->textLabel()->setHighlightedTextColor(Style::redColor());
    cell->setHighlighted(true);
    EXPECT_TRUE(cell->textLabel()->isHighlighted());
    // Pixel 600,40 is point 300,20 at two pixels per point: near the right end of the row, away
    // from the text, so it shows the background.
    const QColor shown = cell->snapshot(2).pixelColor(600, 40);
    EXPECT_NE(shown, Style::whiteColor());
    cell->setHighlighted(false);
    // The highlight is taken off before the style changes, so the checks below see the effect of
    // the selection alone.
    cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
    cell->setSelected(true);
    EXPECT_FALSE(cell->textLabel()->isHighlighted());
    EXPECT_EQ(cell->snapshot(2).pixelColor(600, 40), Style::whiteColor());
}

TEST_F(TableTest, TheDetailButtonOfARowTellsTheDelegate)
{
    source_.sections = {TableTestSource::rows(3)};
    makeTable();
    UITableViewCell* cell = table_->cellForRowAtIndexPath(IndexPath(0, 2));
    cell->setAccessoryType(UITableViewCell::AccessoryType::DetailButton);
    // Changing the accessory only marks the cell; after the layout the button can be found among
    // its children.
    cell->layoutIfNeeded();
    UIButton* button = cell->findChild<UIButton*>();
    ASSERT_TRUE(button);
    driver().tap(button);
    EXPECT_TRUE(source_.calls.contains(QStringLiteral("accessory 0,2")));
    // The button takes the touch for itself, so the row underneath must not be selected by it.
    EXPECT_TRUE(source_.callsStartingWith(QStringLiteral("didSelect")).isEmpty());
}

// --- Swipe-to-delete -----------------------------------------------------------------------

class RecordingCell : public UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;
    // The states in the order they were announced, so the first entry is the one caused by the
    // swipe.
    QList<int> states;
    // Needs the delete button to exist when this is called, as the lookup finds it among the
    // cell's children. The colour test below fails if the cell announces the state before it makes
    // the button.
    void willTransitionToState(int state) override
    {
        states.append(state);
        // As the client's rows restyle the button: found by its name.
        if (auto* button = findChild<UIButton*>(QStringLiteral("UITableViewCellDeleteConfirmationButton")))
            button->setBackgroundColor(Style::themeColor());
    }
};

TEST_F(TableTest, SwipingARowShowsItsDeleteButtonAndTappingItDeletesTheRow)
{
    source_.sections = {TableTestSource::rows(6)};
    source_.editable = [](const IndexPath& p) { return p.row != 0; };
    source_.deleteTitle = QStringLiteral("移除");
    // Registers the class under the identifier "cell" before the first cell is made, so the rows
    // of the shared source become RecordingCells; the cast below confirms it.
    makeTable(UITableView::Style::Plain, 440,
              [](UITableView* t) { t->registerClass<RecordingCell>(QStringLiteral("cell")); });

    // Not editable: a swipe shows nothing (and does not scroll sideways).
    EXPECT_FALSE(ScreenDriverTables::swipeRow(driver(), table_, IndexPath(0, 0)));
    EXPECT_FALSE(table_->isShowingDeleteConfirmation());

    ASSERT_TRUE(ScreenDriverTables::swipeRow(driver(), table_, IndexPath(0, 2)));
    auto* cell = dynamic_cast<RecordingCell*>(table_->cellForRowAtIndexPath(IndexPath(0, 2)));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isShowingDeleteConfirmation());
    // value(0) gives 0 when nothing was recorded, so a missing call fails the comparison and does
    // not read beyond the list.
    EXPECT_EQ(cell->states.value(0), int(UITableViewCell::StateShowingDeleteConfirmationMask));
    UIButton* button = cell->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("移除"));
    EXPECT_EQ(button->backgroundColor(), Style::themeColor());
    EXPECT_LT(cell->contentView()->frame().x(), 0);   // the content slid aside
    EXPECT_TRUE(driver().findByText(QStringLiteral("移除")));

    // The tap makes the table ask the delegate to commit; the row leaves both the data and the
    // table, which then counts five.
    driver().tap(button);
    EXPECT_TRUE(source_.calls.contains(QStringLiteral("commit 1 0,2")));
    EXPECT_EQ(table_->numberOfRowsInSection(0), 5);
    EXPECT_FALSE(table_->isShowingDeleteConfirmation());
    // The row that followed has moved into position 2, and its cell shows its own text and not the
    // deleted one.
    EXPECT_EQ(table_->cellForRowAtIndexPath(IndexPath(0, 2))->textLabel()->text(), QStringLiteral("行3"));
    EXPECT_TRUE(source_.callsStartingWith(QStringLiteral("didSelect")).isEmpty());
}

TEST_F(TableTest, ATapElsewhereClosesTheDeleteButtonWithoutSelecting)
{
    source_.sections = {TableTestSource::rows(6)};
    source_.editable = [](const IndexPath&) { return true; };
    makeTable();
    ASSERT_TRUE(ScreenDriverTables::swipeRow(driver(), table_, IndexPath(0, 1)));
    // No deleteTitle is set here, so the button carries the default title.
    EXPECT_EQ(driver().findByText(QStringLiteral("删除")) != nullptr, true);
    // The tap on another row is used up by closing the button, so neither a selection nor a delete
    // may follow from it.
    ScreenDriverTables::tapRow(driver(), table_, IndexPath(0, 4));
    EXPECT_FALSE(table_->isShowingDeleteConfirmation());
    EXPECT_TRUE(source_.callsStartingWith(QStringLiteral("didSelect")).isEmpty());
    EXPECT_FALSE(source_.calls.join(u' ').contains(QStringLiteral("commit")));
    // The content has slid back to its normal place; a closed button with shifted content would
    // still be wrong.
    EXPECT_EQ(table_->cellForRowAtIndexPath(IndexPath(0, 1))->contentView()->frame().x(), 0);
    // The next tap selects as usual.
    ScreenDriverTables::tapRow(driver(), table_, IndexPath(0, 4));
    EXPECT_TRUE(source_.calls.contains(QStringLiteral("didSelect 0,4")));
}

// --- What it looks like -------------------------------------------------------------------

// The screens of the pictures: a plain customer list with letter sections and
// an index, and a grouped settings list.
class PictureList : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Keeps the style for later, as the table itself is built in viewDidLoad.
    PictureList(UITableView::Style style) : style_(style) {}

    void viewDidLoad() override
    {
        view()->setBackgroundColor(Style::whiteColor());
        // Starts at 64 and is 504 high, which ends it at 568, the bottom of the screen.
        auto* table = new UITableView(QRectF(0, 64, 320, 504), style_);
        table->setDataSource(this);
        table->setDelegate(this);
        if (style_ == UITableView::Style::Plain) {
            setTitle(QStringLiteral("客户列表"));
            table->setSectionIndexColor(Style::themeColor());
            sections_ = {{QStringLiteral("A"),
                          {QStringLiteral("安徽华信电子科技有限公司"), QStringLiteral("奥瑞德（北京）商贸有限公司")}},
                         {QStringLiteral("B"),
                          {QStringLiteral("北京星光科技有限公司"), QStringLiteral("百川汇通物流股份公司"),
                           QStringLiteral("宝丰实业集团")}},
                         {QStringLiteral("G"), {QStringLiteral("广州云帆信息技术有限公司")}},
                         {QStringLiteral("S"),
                          {QStringLiteral("上海远航贸易有限公司"), QStringLiteral("深圳前海创新服务中心"),
                           QStringLiteral("苏州工业园区恒通精密制造有限公司")}}};
        } else {
            setTitle(QStringLiteral("设置"));
            // Untitled sections have a null title; only the middle one, section 1, has a title and
            // a footer.
            sections_ = {{QString(), {QStringLiteral("个人资料"), QStringLiteral("修改密码")}},
                         {QStringLiteral("通用"),
                          {QStringLiteral("消息提醒"), QStringLiteral("清除缓存"), QStringLiteral("关于我们")}},
                         {QString(), {QStringLiteral("退出登录")}}};
        }
        // Comes last, once sections_ is filled: the data source methods index into it without a
        // range check.
        view()->addSubview(table);
    }

    int numberOfSectionsInTableView(UITableView*) override { return int(sections_.size()); }
    int numberOfRowsInSection(UITableView*, int s) override { return int(sections_[s].second.size()); }
    QString titleForHeaderInSection(UITableView*, int s) override { return sections_[s].first; }
    QString titleForFooterInSection(UITableView*, int s) override
    {
        // Only section 1 of the grouped list has a footer, and the picture test looks for this
        // text.
        return style_ == UITableView::Style::Grouped && s == 1 ? QStringLiteral("当前版本 2.1.0，已是最新版本")
                                                                : QString();
    }
    QStringList sectionIndexTitlesForTableView(UITableView*) override
    {
        if (style_ == UITableView::Style::Grouped)
            return {};
        QStringList titles{QString::fromLatin1(UITableView::kIndexSearch)};
        // The index lists the whole alphabet, though only four of the letters have a section, so
        // it looks the way a long list's index does.
        for (char c = 'A'; c <= 'Z'; ++c)
            titles << QString(QLatin1Char(c));
        titles << QStringLiteral("#");
        return titles;
    }
    double heightForRowAtIndexPath(UITableView*, const IndexPath&) override
    {
        return style_ == UITableView::Style::Plain ? 56 : 44;
    }
    UITableViewCell* cellForRowAtIndexPath(UITableView* table, const IndexPath& p) override
    {
        const bool plain = style_ == UITableView::Style::Plain;
        const QString id = plain ? QStringLiteral("customer") : QStringLiteral("setting");
        // This form answers null when no cell is waiting, so a new one is made with the same
        // identifier and can be reused later.
        UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(id);
        if (!cell)
            cell = new UITableViewCell(plain ? UITableViewCell::CellStyle::Subtitle : UITableViewCell::CellStyle::Value1, id);
        const QString text = sections_[p.section].second[p.row];
        cell->textLabel()->setText(text);
        // The plain rows look alike except for their text, and this branch returns before the
        // settings below are applied.
        if (plain) {
            cell->textLabel()->setFont(Style::systemFont(16));
            cell->textLabel()->setTextColor(Style::titleColor());
            cell->detailTextLabel()->setText(QStringLiteral("负责人：张三 · 最近跟进 3 天前"));
            cell->detailTextLabel()->setTextColor(Style::grayColor());
            cell->imageView()->setImage(UIImage::render(QSizeF(36, 36), 2, [](QPainter& painter) {
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(Style::themeColor());
                painter.drawEllipse(QRectF(0, 0, 36, 36));
            }));
            return cell;
        }
        // Writes an empty text for the other rows on purpose. A reused cell would otherwise still
        // show the size from the row it had before.
        cell->detailTextLabel()->setText(text == QStringLiteral("清除缓存") ? QStringLiteral("12.5 MB") : QString());
        const bool logout = text == QStringLiteral("退出登录");
        // Alignment, colour and accessory are set for both answers for the same reason: what the
        // logout row changes must be undone when its cell shows another row.
        cell->textLabel()->setTextAlignment(logout ? NSTextAlignment::Center : NSTextAlignment::Left);
        cell->textLabel()->setTextColor(logout ? Style::redColor() : Style::blackColor());
        cell->setAccessoryType(logout ? UITableViewCell::AccessoryType::None
                                      : UITableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }

private:
    UITableView::Style style_;
    // One entry per section: its header title, and the texts of its rows in order.
    QList<QPair<QString, QStringList>> sections_;
};

TEST_F(UiTest, PlainAndGroupedTablesWithChineseRowsLookLikeAPhone)
{
    // Each style gets its own navigation controller and picture, and the second screen is shown in
    // place of the first.
    for (const auto style : {UITableView::Style::Plain, UITableView::Style::Grouped}) {
        auto* nav = new UINavigationController(new PictureList(style));
        show(nav);
        ScreenDriver::pump(50);
        const QString name = style == UITableView::Style::Plain ? QStringLiteral("table-plain.png")
                                                                : QStringLiteral("table-grouped.png");
        const QString path = ScreenDriver::screenshot(name);
        ASSERT_FALSE(path.isEmpty());
        // Reads the saved file back, so the size and colour checks look at what was really
        // written.
        const QImage shot(path);
        // The screen of 320 × 568 points at two pixels per point.
        EXPECT_EQ(shot.size(), QSize(640, 1136));
        auto* table = driver_.find<UITableView>();
        ASSERT_TRUE(table);
        if (style == UITableView::Style::Plain) {
            EXPECT_TRUE(driver_.findByText(QStringLiteral("北京星光科技有限公司")));
            EXPECT_TRUE(table->sectionIndexView());
        } else {
            EXPECT_TRUE(driver_.findByText(QStringLiteral("当前版本 2.1.0，已是最新版本")));
            // Looks two points from the left edge and five below the top of the table, in the
            // empty space above the first group. The view behind is white, so this colour must
            // come from the table.
            EXPECT_EQ(shot.pixelColor(4, 2 * (64 + 5)), Style::groupTableViewBackgroundColor());
        }
    }
}

// --- crm-drive ------------------------------------------------------------------------------

TEST(TableDrive, AScriptScrollsTapsPullsLoadsMoreSwipesPicksAndTapsItems)
{
    const QString program = ScreenDriver::crmDrivePath();
    ASSERT_FALSE(program.isEmpty());
    // The directory and the script in it are removed when the test ends, whether it passes or not.
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("table.drive"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Rows are named from 1 but addressed from 0, so "tap row 0,3" selects 客户4. After 客户2 is
    // swiped away, "delete 0,1" hits 客户3, which has moved into its place. Steps build on each
    // other, so their order matters.
    file.write(R"(# The list screen of crm-drive
expect text "客户1"
scroll "客户15"
tap row "客户15"
expect text "选中：客户15"
tap row 0,3
expect text "选中：客户4"
pull
expect text "已刷新1次"
more
scroll "客户50"
expect text "客户50"
swipe "客户2"
tap "删除"
expect no text "客户2"
delete 0,1
expect no text "客户3"
tap item "已流失"
expect text "分类：已流失"
tap item 0,1
expect text "分类：重点客户"
tap "地区"
pick "广东省"
expect text "地区：广东省"
screenshot table-drive.png
)");
    // Closing writes out what is still buffered; the other process reads the file by its path and
    // must find it complete.
    file.close();
    QProcess drive;
    drive.start(program, {QStringLiteral("--root"), QStringLiteral("CrmDriveDemoTable"), script});
    // Waits up to a minute. The output and exit code below mean something only once the process
    // has ended.
    ASSERT_TRUE(drive.waitForFinished(60000));
    // Both streams are joined, so a failed step's message appears in the test's own failure text.
    const QString output = QString::fromUtf8(drive.readAllStandardOutput() + drive.readAllStandardError());
    EXPECT_EQ(drive.exitCode(), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("ok"))) << qPrintable(output);

    // Rows, items and wheel rows that do not exist fail the step cleanly.
    for (const char* step : {"tap row \"没有这一行\"", "tap item \"没有这一项\"", "pick \"没有这一行\""}) {
        // Opens the same file again and empties it, so nothing of the longer script is left behind
        // the two short steps.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The first step opens the wheel that the pick needs; the second names something that does
        // not exist.
        file.write(QByteArray("tap \"地区\"\n") + step + "\n");
        file.close();
        // The same QProcess can be started again because the run before it has finished.
        drive.start(program, {QStringLiteral("--root"), QStringLiteral("CrmDriveDemoTable"), script});
        ASSERT_TRUE(drive.waitForFinished(60000));
        EXPECT_EQ(drive.exitCode(), 1) << step;
        // All three names begin with 没有这一, so one check shows that the error message names what
        // could not be found.
        EXPECT_TRUE(QString::fromUtf8(drive.readAllStandardError()).contains(QStringLiteral("没有这一"))) << step;
    }
}

} // namespace
