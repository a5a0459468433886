// The contact list in the whole client, against the fake back end's
// contacts: sections, scopes, variants, search and saved contacts.
#include "ContactsAppTest.h"
#include "ScreenDriverTables.h"

#include "crm/ZQTypeChooseViewController.h"
#include "detail/ZQContactDetailViewController.h"
#include "foundation/NotificationCenter.h"
#include "kits/cells/ZQCRMNothingCell.h"
#include "kits/cells/ZQContactListCell.h"
#include "pickers/ZQSDeptContactViewController.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQFrontPageParamModel.h"
#include "routes/Events.h"
#include "shell/ZQNothingView.h"
#include "toolkit/bars/WJSegmentedControl.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

#include <gtest/gtest.h>

namespace {

// Opens the list in a running client and reaches its rows and its scope menu as a user would.
class ContactList : public ContactsAppTest {
protected:
    // Opens the scope menu from the title and taps the row whose text starts with `prefix`.
    bool chooseScope(ZQContactListViewController* list, const QString& prefix)
    {
        // The menu is opened only after the running requests have finished; if they do not finish,
        // the result is false and nothing is tapped.
        return loaded() && chooseScopeRow(list->titleButton(), prefix);
    }
    // Takes the section first, while the cell helper it calls takes the row first. The result is
    // null when the cell is of another kind, such as the creation row of a search.
    ZQContactListCell* row(ZQContactListViewController* list, int section, int index)
    {
        return qobject_cast<ZQContactListCell*>(cell(list->tableView(), index, section));
    }
};

// Filing ignores case, so "alice" stands under A, and a Chinese name goes by its reading, so 张三
// stands under Z. The sign section gathers the rest and comes first, although "#" is no letter.
TEST_F(ContactList, NamesAreFiledUnderTheirLettersWithTheSignSectionFirst)
{
    auto* list = openContacts();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForSections(list, 4));
    EXPECT_EQ(list->sectionTitles(), (QStringList{"#", "A", "B", "Z"}));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
    const struct {
        int section;
        int row;
        QString name;
    } shown[] = {{1, 0, QStringLiteral("alice")}, {2, 0, QStringLiteral("Bob")}, {3, 0, QStringLiteral("张三")}};
    for (const auto& c : shown) {
        ZQContactListCell* cell = row(list, c.section, c.row);
        ASSERT_NE(cell, nullptr);
        // The space after the name is part of the check: without it, a longer name with the same
        // beginning would pass as well.
        EXPECT_TRUE(cell->iNameLabel()->text().startsWith(c.name + QLatin1Char(' '))) << c.name.toStdString();
    }
    // Both rows are gathered before the check, so their order within the section is left open.
    // Just one of them may contain the full-width sign followed by a space.
    QStringList signRows{row(list, 0, 0)->iNameLabel()->text(), row(list, 0, 1)->iNameLabel()->text()};
    EXPECT_EQ(signRows.filter(QStringLiteral("＃ ")).size(), 1);
    EXPECT_EQ(list->sectionIndexTitlesForTableView(list->tableView()), (QStringList{"#", "A", "B", "Z"}));
    // Requests are counted from 1, so this is the one sent on opening: the scope of the row
    // "全部联系人", with neither a condition nor a department.
    const QJsonObject first = *nthListParam(1);
    EXPECT_EQ(first.value("scope").toString(), "7");
    EXPECT_FALSE(first.contains("conds"));
    EXPECT_FALSE(first.contains("sub"));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-list.png")).isEmpty());
}

// Department and position are replaced separately, each with its own placeholder, and joined by a
// bar. 张三, who has both, shows that the same label otherwise takes the real values.
TEST_F(ContactList, ARowWithoutDepartmentShowsTheTwoPlaceholdersAndTheCustomer)
{
    auto* list = openContacts();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForSections(list, 4));
    ZQContactListCell* alice = row(list, 1, 0);
    EXPECT_EQ(alice->iNameLabel()->text(), QStringLiteral("alice 未设置部门|未设置职位"));
    EXPECT_EQ(alice->iCompanyNamelabel()->text(), QStringLiteral("海岸贸易"));
    EXPECT_EQ(row(list, 3, 0)->iNameLabel()->text(), QStringLiteral("张三 采购部|经理"));
    // No swipe actions on the list; the row's title would read "编辑".
    EXPECT_FALSE(list->canEditRowAtIndexPath(list->tableView(), IndexPath{0, 1}));
    EXPECT_EQ(alice->iTitleStr(), QStringLiteral("编辑"));
}

TEST_F(ContactList, ALocalSearchFindsNamesOnlyAndOffersCreationWhenNothingMatches)
{
    auto* list = openContacts();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForSections(list, 4));
    // The row counts include the creation row, which stays on top. "zhang" gives 1, that row
    // alone, because the reading of 张三 is not searched; "ALI" gives 2, as alice is found whatever
    // the case; "张" gives 2 as well.
    const struct {
        QString text;
        int rows;
    } cases[] = {{QStringLiteral("zhang"), 1}, {QStringLiteral("ALI"), 2}, {QStringLiteral("张"), 2}};
    // Brings the list into its search state once; the loop then only changes the text.
    ASSERT_TRUE(typeSearch(list, QStringLiteral("x")));
    for (const auto& c : cases) {
        // Typing adds to the text already there, so without clearing it the first case would
        // search for "xzhang".
        list->mySearchBar()->setText(QString());
        ASSERT_TRUE(driver.type(list->mySearchBar()->searchField(), c.text));
        EXPECT_EQ(list->tableView()->numberOfSections(), 1) << c.text.toStdString();
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), c.rows) << c.text.toStdString();
        auto* nothing = qobject_cast<ZQCRMNothingCell*>(cell(list->tableView(), 0));
        ASSERT_NE(nothing, nullptr);
        EXPECT_EQ(nothing->label()->text(), QStringLiteral("没有需要的联系人？"));
    }
    // Results stand in one unnamed section, so the letters at the side and the header's height
    // must both go.
    EXPECT_TRUE(list->sectionIndexTitlesForTableView(list->tableView()).isEmpty());
    EXPECT_EQ(list->heightForHeaderInSection(list->tableView(), 0), 0);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-search.png")).isEmpty());
    // Ending the search must bring back the four sections from the contacts already loaded.
    list->searchBarCancelButtonClicked(list->mySearchBar());
    EXPECT_EQ(list->tableView()->numberOfSections(), 4);
    EXPECT_FALSE(list->searching);
}

// Typing alone filters what is loaded; the return key is what sends the search to the back end.
TEST_F(ContactList, TheServerSearchSendsTheNameConditionAndSaysSo)
{
    auto* list = openContacts();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForSections(list, 4));
    // The hold is set after the list has loaded, so it catches the search and not the opening
    // request. While it lasts, the line saying that a search is running can be seen.
    FakeHold* searching = backend.hold(listPath());
    ASSERT_TRUE(typeSearch(list, QStringLiteral("Bo")));
    ASSERT_TRUE(driver.pressReturn(list->mySearchBar()->searchField()));
    ASSERT_TRUE(searching->waitHeld());
    EXPECT_TRUE(pumpUntil([&] { return driver.shownTexts().contains(QStringLiteral("搜索全部联系人……")); }));
    searching->release();
    const QJsonObject search = *nthListParam(2);
    EXPECT_EQ(search.value("scope").toString(), "7");
    // The whole array is compared, so an additional condition would fail the test as well.
    EXPECT_EQ(search.value("conds").toArray(),
              (QJsonArray{QJsonObject{{"Name", "Name"}, {"Operator", "19"}, {"Value1", "Bo"}}}));
    EXPECT_TRUE(pumpUntil([&] { return list->searchResults.size() == 1; }));
    // The line must also disappear once the answer is in, not just appear.
    EXPECT_TRUE(pumpUntil([&] { return !driver.shownTexts().contains(QStringLiteral("搜索全部联系人……")); }));
}

TEST_F(ContactList, AScopeRowSetsTheTitleWithoutItsCountAndLoadsThatScope)
{
    // The first four counts belong to the rows for all contacts, owned, shared and subordinates'
    // contacts, in that order. The cases below list the rows in another order, so they pick each
    // by its text.
    listCounts.set(CrmModel::Contacts, {QStringLiteral("40"), QStringLiteral("12"), QStringLiteral("8"),
                                        QStringLiteral("21"), QStringLiteral("5")});
    auto* list = openContacts();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForSections(list, 4));
    // The row for all contacts comes last because the list opens with it: chosen first, it would
    // only close the menu and send nothing. Ending on it also prepares the check after the loop.
    const struct {
        QString row;
        QString title;
        QString scope;
    } cases[] = {{QStringLiteral("我负责的联系人（12）"), QStringLiteral("我负责的联系人"), QStringLiteral("1")},
                 {QStringLiteral("我参与的联系人（8）"), QStringLiteral("我参与的联系人"), QStringLiteral("4")},
                 {QStringLiteral("我下属的联系人（21）"), QStringLiteral("我下属的联系人"), QStringLiteral("2")},
                 {QStringLiteral("全部联系人（40）"), QStringLiteral("全部联系人"), QStringLiteral("7")}};
    // Starts at 1 for the request sent on opening. It is raised before use, so the four cases wait
    // for requests 2 to 5.
    int requests = 1;
    for (const auto& c : cases) {
        ASSERT_TRUE(chooseScope(list, c.row)) << c.row.toStdString();
        const std::optional<QJsonObject> param = nthListParam(++requests);
        ASSERT_TRUE(param) << c.row.toStdString();
        EXPECT_EQ(param->value("scope").toString(), c.scope);
        EXPECT_EQ(list->titleButton()->currentTitle(), c.title);
        EXPECT_FALSE(list->isTypeChooseOpen());
    }
    ASSERT_TRUE(waitForSections(list, 4));
    // The row already shown as the title only closes the menu.
    ASSERT_TRUE(chooseScope(list, QStringLiteral("全部联系人（")));
    pump(300);
    // Still 5 after a pause: choosing the current row must not load the list again.
    EXPECT_EQ(backend.requestsTo(listPath()).size(), requests);
    EXPECT_FALSE(list->isTypeChooseOpen());
}

// Choosing a department narrows the list in place of a scope, so the request carries one or the
// other and not both.
TEST_F(ContactList, TheDepartmentRowIsForManagersAndSendsTheChoiceWithoutScope)
{
    auto* list = openContacts();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForSections(list, 4));
    ASSERT_TRUE(chooseScope(list, QStringLiteral("按部门查看")));
    auto* picker = crmTopIs<ZQSDeptContactViewController>();
    ASSERT_NE(picker, nullptr);
    // The picker hands its choice back through this block. It must be set before the test calls
    // it, since calling an empty one would fail.
    ASSERT_TRUE(picker->selectSubBlock());
    auto department = std::make_shared<ZQFrontPageParamSubModel>();
    department->setType(QStringLiteral("3"));
    department->setID(QStringLiteral("d2"));
    department->setName(QStringLiteral("华南销售部"));
    // Plays the user's choice without going through the picker's own rows, so only the list's
    // reaction is tested.
    picker->selectSubBlock()(department);
    // The choice also has to close the picker and leave the same list on top, not a new one.
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == list; }));
    const QJsonObject param = *nthListParam(2);
    EXPECT_FALSE(param.contains("scope"));
    EXPECT_EQ(param.value("sub").toObject().value("ID").toString(), "d2");
    EXPECT_EQ(list->titleButton()->currentTitle(), QStringLiteral("华南销售部"));
    EXPECT_TRUE(waitForSections(list, 1));
}

// Opens the same menu for another kind of user, for whom the department row must be absent.
TEST_F(ContactList, ASalespersonHasNoDepartmentRow)
{
    auto* list = openContacts(kSalesperson);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(driver.tap(list->titleButton()));
    // Waits for a row that this user does have. Only then is the menu known to be open, and the
    // missing department row means something.
    ASSERT_TRUE(pumpUntil([&] { return driver.findFirst([](UIView* v) {
        return ScreenDriver::textOf(v).startsWith(QStringLiteral("我下属的联系人"));
    }) != nullptr; }));
    EXPECT_EQ(driver.findFirst([](UIView* v) { return ScreenDriver::textOf(v).startsWith(QStringLiteral("按部门查看")); }),
              nullptr);
}

// The segments are the table's header and choose between the same scopes as two rows of the menu:
// "1" for owned contacts and "4" for those the user takes part in.
TEST_F(ContactList, MyContactsSwitchSegmentsAndHideThemWhileSearching)
{
    auto* list = pushList(1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(nthListParam(1)->value("scope").toString(), "1");
    ASSERT_NE(list->iSegmentControl(), nullptr);
    EXPECT_EQ(list->tableView()->tableHeaderView(), list->iSegmentControl());
    list->iSegmentControl()->setSelectedSegmentIndex(1, false, true);
    const std::optional<QJsonObject> second = nthListParam(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->value("scope").toString(), "4");
    ASSERT_TRUE(typeSearch(list, QStringLiteral("a")));
    // A search has no use for the segments, so the header is taken out. Cancelling must put the
    // same control back, with no need for a new one.
    EXPECT_EQ(list->tableView()->tableHeaderView(), nullptr);
    list->searchBarCancelButtonClicked(list->mySearchBar());
    EXPECT_EQ(list->tableView()->tableHeaderView(), list->iSegmentControl());
}

// The owner condition belongs to the plain list. A search puts the name condition in its place
// instead of adding to it, while the scope stays "2".
TEST_F(ContactList, AnotherUsersContactsSendTheOwnerButASearchOnlyTheName)
{
    auto* list = pushList(2, QStringLiteral("u3"));
    ASSERT_NE(list, nullptr);
    const QJsonObject first = *nthListParam(1);
    EXPECT_EQ(first.value("scope").toString(), "2");
    EXPECT_EQ(first.value("conds").toArray(),
              (QJsonArray{QJsonObject{{"Name", "OwnerID"}, {"Operator", "3"}, {"Value1", "u3"}}}));
    ASSERT_TRUE(typeSearch(list, QStringLiteral("3M")));
    ASSERT_TRUE(driver.pressReturn(list->mySearchBar()->searchField()));
    const QJsonObject search = *nthListParam(2);
    EXPECT_EQ(search.value("scope").toString(), "2");
    EXPECT_EQ(search.value("conds").toArray(),
              (QJsonArray{QJsonObject{{"Name", "Name"}, {"Operator", "19"}, {"Value1", "3M"}}}));
}

// Two sets of rows exist at once here: the search results on screen and the list behind them. An
// answer for the list may change the second without disturbing the first.
TEST_F(ContactList, AListAnswerDuringASearchIsShownWhenTheSearchEnds)
{
    auto* list = pushList(1);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForSections(list, 1)); // 张三 only
    // The return key is not pressed, so this search stays local and the next list request can only
    // be the reload.
    ASSERT_TRUE(typeSearch(list, QStringLiteral("张")));
    // A reload under way while the user searches (alice, later).
    FakeHold* reload = backend.hold(listPath());
    // The control is out of the header during the search but still works, which lets the test
    // start a reload at this moment.
    list->iSegmentControl()->setSelectedSegmentIndex(1, false, true);
    ASSERT_TRUE(reload->waitHeld());
    // One request from opening and one from the segment: the typed search has sent none.
    ASSERT_EQ(backend.requestsTo(listPath()).size(), 2);
    reload->release();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(list->searchResults.size(), 1);
    // The answer is in by now, yet the titles are still those from before it. They change to "A"
    // only when the search is cancelled.
    EXPECT_EQ(list->sectionTitles(), QStringList{"Z"});
    list->searchBarCancelButtonClicked(list->mySearchBar());
    EXPECT_EQ(list->sectionTitles(), QStringList{"A"});
}

// Saves nothing itself: it posts the notification that a save would send and checks how the list
// takes it in.
TEST_F(ContactList, ASavedContactReplacesItsRowAndARowOpensTheDetail)
{
    auto* list = openContacts();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForSections(list, 4));
    auto saved = std::make_shared<ZQNewContactGetResult>();
    // The ID of a contact already in the list. It decides which row is replaced, as the name is a
    // new one.
    saved->setID(QStringLiteral("c3"));
    saved->setName(QStringLiteral("Carl"));
    NotificationCenter::defaultCenter().post(
        QString::fromLatin1(Events::ContactSaved::kName), QVariant(),
        {{QStringLiteral("type"), QStringLiteral("1")}, {QStringLiteral("model"), recordVariant(saved)}});
    // No events are run after the post, so the list must have taken in the contact by the time the
    // post returns. B loses its only contact and vanishes, and C appears in its alphabetical
    // place.
    EXPECT_EQ(list->sectionTitles(), (QStringList{"#", "A", "C", "Z"}));
    EXPECT_EQ(list->dataSource().value("C").size(), 1);
    // Still five, as before: two under the sign and one under each of the three letters. Six would
    // mean that the contact was added beside its old row.
    EXPECT_EQ(list->dataArray()->size(), 5);

    // Section 2 is now C, so the tap lands on the replaced row and must open the detail by its ID.
    ASSERT_TRUE(driver.tap(row(list, 2, 0)));
    auto* detail = crmTopIs<ZQContactDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ID, QStringLiteral("c3"));
    EXPECT_TRUE(detail->iBusinessID.isEmpty());
}

// A search typed after scrolling far down a long list shows its few results
// at once: the list does not stay scrolled past their end.
TEST_F(ContactList, ASearchAfterScrollingDownShowsItsResults)
{
    // Keeps the usual contacts, so 张三 can still be found, and adds forty under one new letter,
    // which makes five sections.
    QList<CrmModel::Contact> many = CrmModel::sampleContacts();
    for (int i = 0; i < 40; ++i) {
        CrmModel::Contact c;
        c.id = QStringLiteral("w%1").arg(i);
        c.name = QStringLiteral("王伟%1").arg(i);
        // Starting at 1000 keeps the ending at four digits, so the numbers have eleven: 7 gives
        // 13900001007.
        c.mobile = QStringLiteral("1390000%1").arg(1000 + i);
        c.ownerId = QStringLiteral("u2");
        many.append(c);
    }
    crm.setContacts(many);
    auto* list = openContacts();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForSections(list, 5));
    ASSERT_TRUE(loaded());
    UITableView* table = list->tableView();
    // Dragging upwards moves the list towards its end.
    table->simulateDrag(QPointF(0, -4000));
    // The search must start from a list at rest far down. While it still glides, its own movement
    // could change the offset that is checked later.
    ASSERT_TRUE(pumpUntil([&] { return !table->isDecelerating() && table->contentOffset().y() > 1000; }));
    ASSERT_TRUE(typeSearch(list, QStringLiteral("张")));
    // The two rows are the creation row and 张三. They are far shorter than the old offset, so a
    // list that kept it would show empty space.
    ASSERT_TRUE(pumpUntil([&] { return table->numberOfSections() == 1 && table->numberOfRowsInSection(0) == 2; }));
    // The visible rows are read straight after this, so the layout for the new contents has to be
    // done first.
    table->layoutIfNeeded();
    // The creation row and the match show from the top of the list.
    EXPECT_LE(table->contentOffset().y(), 0);
    // A correct offset alone is not enough; both rows must really be laid out as visible.
    EXPECT_EQ(table->indexPathsForVisibleRows(), (QList<IndexPath>{IndexPath(0, 0), IndexPath(0, 1)}));
    auto* match = qobject_cast<ZQContactListCell*>(cell(table, 1));
    ASSERT_NE(match, nullptr);
    EXPECT_TRUE(match->iNameLabel()->text().startsWith(QStringLiteral("张三")));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-search-after-scroll.png")).isEmpty());
}

// Nobody has contacts yet: the empty picture shows whole below the segments
// and no footer line offers or ends paging under it.
TEST_F(ContactList, AnEmptyListShowsItsPictureBelowTheSegmentsAndNoFooter)
{
    // The contacts are removed before the list is opened, so its very first answer is the empty
    // one.
    crm.setContacts({});
    auto* list = pushList(1);
    ASSERT_NE(list, nullptr);
    UITableView* table = list->tableView();
    // The empty view may not exist until that answer is in, so its existence is checked before it
    // is compared with the table's background.
    ASSERT_TRUE(pumpUntil([&] { return list->nothingView() && table->backgroundView() == list->nothingView(); }));
    // The background lies behind the whole table, header included, so the picture has to keep
    // clear of the segments by its position.
    ASSERT_EQ(table->tableHeaderView(), list->iSegmentControl());
    UIView* picture = list->nothingView()->iMageView();
    // The helper returns an empty text when the picture is well placed and a description
    // otherwise, which is printed on failure. It is asked repeatedly, as the layout may need a
    // moment to settle.
    EXPECT_TRUE(pumpUntil([&] { return ScreenDriverTables::emptyViewMisplacement(table, picture).isEmpty(); }))
        << qPrintable(ScreenDriverTables::emptyViewMisplacement(table, picture));
    // With no rows there is nothing to page through, so neither the line asking for more nor the
    // one saying that everything is loaded may appear.
    EXPECT_EQ(driver.findByText(QStringLiteral("上拉加载更多")), nullptr);
    EXPECT_EQ(driver.findByText(QStringLiteral("已经全部加载完毕")), nullptr);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-list-empty.png")).isEmpty());
}

} // namespace
