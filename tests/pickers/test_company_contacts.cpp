// The company address book and the selection rules it inherits, pushed on the
// CRM tab of the whole client against the fake back end's colleagues.
#include "CompanyContactsTest.h"
#include "ScreenDriverTables.h"
#include "kits/cells/CRMUserCell.h"
#include "kits/cells/ZQContactListCell.h"
#include "pickers/ZQCompanyContactListController.h"
#include "pickers/ZQDeptContactViewController.h"
#include "profile/ZQProfileViewController.h"
#include "records/ZQCustomerModel.h"
#include "ui/ScreenDisplay.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UIScrollView.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kPath = QString::fromLatin1(CrmModel::kColleaguesPath);

class CompanyContacts : public CompanyContactsTest {
protected:
    // This overload hides the fixture's version that takes a table, so the call below has to name
    // the base class; unqualified, it would find this method and not compile with a table.
    bool tapName(ZQCompanyContactListController* book, const QString& name)
    {
        return CompanyContactsTest::tapName(book->tableView(), name);
    }
};

TEST_F(CompanyContacts, NamesAreFiledByInitialWithTheSearchEntryFirst)
{
    ZQCompanyContactListController* book = open({});
    ASSERT_NE(book, nullptr);
    // Takes the request made by the opening load, before the refresh further down adds a second
    // one.
    const QJsonObject first = paramOf(backend.requestsTo(kPath).first());
    // The search goes as the empty text, not left out.
    EXPECT_EQ(first.value(QStringLiteral("search")), QJsonValue(QString()));
    // The opening load has no version to send yet; the refresh below is expected to send 1.
    EXPECT_FALSE(first.contains(QStringLiteral("version")));
    // Five sections come from the fixture's people: the search entry, then # for 1x and the
    // nameless one, B for bob, L for the twelve called 李, and Z for 张三.
    EXPECT_EQ(book->sectionTitles(), (QStringList{QString::fromLatin1(UITableView::kIndexSearch), QStringLiteral("#"),
                                                  QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("Z")}));
    QStringList other;
    for (const QVariant& entry : book->sectionPeople(QStringLiteral("#")))
        other.append(variantRecord(entry)->property("Name").toString());
    EXPECT_EQ(other.size(), 2);
    EXPECT_TRUE(other.contains(QStringLiteral("1x")));
    // The colleague without a name appears as a full-width ＃, which is a different character from
    // the # that titles the section.
    EXPECT_TRUE(other.contains(QStringLiteral("＃")));
    EXPECT_EQ(book->sectionPeople(QStringLiteral("B")).size(), 1);
    EXPECT_EQ(book->sectionPeople(QStringLiteral("Z")).size(), 1);
    EXPECT_EQ(book->deptID(), QStringLiteral("10"));
    driver.screenshot(QStringLiteral("pickers-address-book.png"));

    // The same version again changes nothing.
    crm.setColleagues({});
    book->headerRefreshing();
    // The 2 asks for the second request on this path, as open() has already caused the first.
    ASSERT_TRUE(backend.waitForRequest(kPath, EventPump::kBoundMs, 2).has_value());
    pump(100);
    EXPECT_EQ(paramOf(backend.requestsTo(kPath).last()).value(QStringLiteral("version")).toString(), QStringLiteral("1"));
    // The back end has no colleagues by now, so a book that took its list from this reply would
    // lose the four name sections. Five titles mean that the old list was kept.
    EXPECT_EQ(book->sectionTitles().size(), 5);
}

TEST_F(CompanyContacts, TheLimitCountsTheChosenOnlyAndTheCounterAgrees)
{
    // Nine chosen with the limit: a tenth is refused, un-choosing gives 8/9.
    ZQCompanyContactListController* book = open([] {
        Setup s;
        s.selected = nineChosen();
        return s;
    }());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(counter(book), QStringLiteral("9/9"));
    ASSERT_TRUE(tapName(book, QStringLiteral("李十")));
    // The refusal may come as a toast or as an alert, and either is accepted. The next tapName()
    // waits until it has gone, so the tap on 李一 reaches the list.
    ASSERT_TRUE(pumpUntil([this] { return driver.toastText().contains(QStringLiteral("最多允许9个人！")) ||
                                          driver.alertMessage() == QStringLiteral("最多允许9个人！"); }));
    EXPECT_EQ(book->selectedUsers().size(), 9);
    ASSERT_TRUE(tapName(book, QStringLiteral("李一")));
    EXPECT_EQ(counter(book), QStringLiteral("8/9"));
    // The strip must follow the selection too: nine pictures less the one for 李一.
    EXPECT_EQ(pictures(book), 8);
    close();

    // Without the limit a tenth is added and no counter shows.
    book = open([] {
        Setup s;
        s.limit = false;
        s.selected = nineChosen();
        return s;
    }());
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(tapName(book, QStringLiteral("李十")));
    EXPECT_EQ(book->selectedUsers().size(), 10);
    EXPECT_EQ(counter(book), QStringLiteral("<none>"));
    close();

    // The counter reads n/9 whatever the number of locked people.
    for (int locked : {0, 1, 3}) {
        SCOPED_TRACE(locked);
        Setup s;
        for (int i = 1; i <= 3; ++i)
            s.selected.append(person(QStringLiteral("c%1").arg(i)));
        // Locked ids start at c10, clear of the chosen c1 to c3. With three locked they are c10,
        // c11 and c12, and a counter that included them would read 6/9 instead of 3/9.
        for (int i = 0; i < locked; ++i)
            s.locked.append(person(QStringLiteral("c%1").arg(10 + i)));
        book = open(s);
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(counter(book), QStringLiteral("3/9"));
        close();
    }
}

// The limit is left on and nine people are already chosen, so a tenth would be refused in multiple
// choice. Here one tap delivers the result without a submit, and it holds the tapped c10 alone,
// not the nine from before.
TEST_F(CompanyContacts, SingleChoiceIsNeverLimitedAndReturnsTheTappedPerson)
{
    ZQCompanyContactListController* book = open([] {
        Setup s;
        s.single = true;
        s.selected = nineChosen();
        return s;
    }());
    ASSERT_NE(book, nullptr);
    QPointer<ZQCompanyContactListController> alive(book);
    ASSERT_TRUE(tapName(book, QStringLiteral("李十")));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first(), QStringList{QStringLiteral("c10")});
    ASSERT_TRUE(pumpUntil([this] { return crmTop() != nullptr && !crmNavigation()->isTransitioning(); }));
    // The book must also be destroyed after it has closed itself; the guarded pointer turning null
    // shows that nothing still holds it.
    EXPECT_TRUE(pumpUntil([&alive] { return alive.isNull(); }));
}

// c2 starts chosen, is un-chosen among the search results, and must then be un-chosen in the full
// list as well. A tick left behind there would make the last tap un-choose instead of choose.
TEST_F(CompanyContacts, SearchResultsAndCancelKeepTheTicksInStepWithTheSelection)
{
    ZQCompanyContactListController* book = open([] {
        Setup s;
        s.selected = {person(QStringLiteral("c2"))};
        return s;
    }());
    ASSERT_NE(book, nullptr);
    UISearchBar* search = book->searchBar();
    ASSERT_NE(search, nullptr);
    search->setText(QStringLiteral("李二"));
    book->searchBarSearchButtonClicked(search);
    const auto asked = backend.waitForRequest(kPath, EventPump::kBoundMs, 2);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(paramOf(*asked).value(QStringLiteral("search")).toString(), QStringLiteral("李二"));
    // While results show, the search entry's section is gone as well, so the single match leaves
    // one section with one row.
    ASSERT_TRUE(pumpUntil([book] { return book->tableView()->numberOfSections() == 1 &&
                                          book->tableView()->numberOfRowsInSection(0) == 1; }));
    driver.screenshot(QStringLiteral("pickers-address-book-search.png"));
    // Un-choose the one found, then cancel.
    ASSERT_TRUE(tapName(book, QStringLiteral("李二")));
    EXPECT_TRUE(book->selectedUsers().isEmpty());
    book->searchBarCancelButtonClicked(search);
    // Cancelling brings back all five sections, the search entry included.
    ASSERT_TRUE(pumpUntil([book] { return book->tableView()->numberOfSections() == 5; }));
    EXPECT_FALSE(book->sectionIndexTitlesForTableView(book->tableView()).isEmpty());
    EXPECT_EQ(counter(book), QStringLiteral("0/9"));
    // The full list's record is unticked: the next tap chooses.
    ASSERT_TRUE(tapName(book, QStringLiteral("李二")));
    ASSERT_EQ(book->selectedUsers().size(), 1);
    EXPECT_EQ(book->selectedUsers().first()->property("ID").toString(), QStringLiteral("c2"));
}

TEST_F(CompanyContacts, SubmitPopsThenCallsBackUnlessForTheMessenger)
{
    for (bool isIM : {false, true}) {
        SCOPED_TRACE(isIM ? "messenger" : "form");
        // open() does not empty these lists, and the checks below read their first entries, so the
        // messenger round would otherwise see the form's result.
        results.clear();
        bookOnTopAtCall.clear();
        ZQCompanyContactListController* book = open([isIM] {
            Setup s;
            s.isIM = isIM;
            return s;
        }());
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(tapName(book, QStringLiteral("李三")));
        ASSERT_TRUE(tapSubmit(book));
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results.first(), QStringList{QStringLiteral("c3")});
        // For a form the book has left the top before the block runs, so false is recorded. For
        // the messenger the block runs with the book still on top, and close() does the popping.
        EXPECT_EQ(bookOnTopAtCall.first(), isIM);
        close();
    }
}

TEST_F(CompanyContacts, InDirectoryModeATapOpensTheProfileAndNoStripShows)
{
    ZQCompanyContactListController* book = open([] {
        Setup s;
        s.forSelect = false;
        s.limit = false;
        return s;
    }());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->iTableFooterView(), nullptr);
    // The arguments are row, then section: row 0 of section 2, which is B, after the search entry
    // and #. bob is the one person filed there.
    auto* row = qobject_cast<ZQContactListCell*>(cell(book->tableView(), 0, 2));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("bob"));
    EXPECT_EQ(row->detailLabel()->text(), QStringLiteral("未设置部门|部门成员"));
    driver.screenshot(QStringLiteral("pickers-address-book-directory.png"));
    ASSERT_TRUE(tapName(book, QStringLiteral("bob")));
    auto* profile = crmTopIs<ZQProfileViewController>();
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(profile->user(), nullptr);
    // n1 is bob, as the ids of the first four colleagues count from 0.
    EXPECT_EQ(profile->user()->property("ID").toString(), QStringLiteral("n1"));
    EXPECT_TRUE(results.isEmpty());
}

// The search bar and the three entries head the first section. Scrolled
// down past them and back, as a person flicks through the book (from 我, and
// as a call's chooser), they show again and their taps still work.
TEST_F(CompanyContacts, TheSearchBarAndEntriesShowAndWorkAfterAScrollDownAndBack)
{
    for (const bool forSelect : {false, true}) {
        SCOPED_TRACE(forSelect ? "chooser" : "directory");
        ZQCompanyContactListController* book = open([forSelect] {
            Setup s;
            s.forSelect = forSelect;
            s.limit = false;
            return s;
        }());
        ASSERT_NE(book, nullptr);
        UITableView* table = book->tableView();
        ASSERT_NE(table->headerViewForSection(0), nullptr);
        // Drags are given in display coordinates, so the table's centre is mapped there first.
        const QPointF middle = table->mapTo(&UIScreen::mainScreen().display(),
                                            QPointF(table->width() / 2.0, table->height() / 2.0));
        // The drag is centred on the middle of the table. With by = 200 the finger goes from 100
        // below to 100 above, which moves the list on; with -200 it goes the other way, back to
        // the top.
        const auto flick = [&](double by) {
            driver.drag(middle + QPointF(0, by / 2), middle - QPointF(0, by / 2));
            pumpUntil([table] { return !table->isDragging() && !table->isDecelerating(); });
            // What the table let go of is gone before the next look.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // Flicks until the table has let go of the first section's header, eight times at most.
        // The assertion after the loop matters: with the header still held, scrolling back would
        // not test that it is made again.
        for (int i = 0; i < 8 && table->headerViewForSection(0); ++i)
            flick(200);
        ASSERT_EQ(table->headerViewForSection(0), nullptr);
        for (int i = 0; i < 8 && table->contentOffset().y() > table->minimumContentOffset().y();
             ++i)
            flick(-200);
        // The loop may also end by running out of flicks, so this confirms that the list really is
        // back at the top.
        EXPECT_EQ(table->contentOffset(), table->minimumContentOffset());
        UIView* allDepartments = driver.findByText(QStringLiteral("全部部门"));
        ASSERT_NE(allDepartments, nullptr);
        // The entry is a button holding its title: a tap there reaches the button.
        EXPECT_TRUE(ScreenDriver::reaches(allDepartments->superview()));
        EXPECT_TRUE(driver.findByText(QStringLiteral("我的部门")));
        EXPECT_TRUE(driver.findByText(QStringLiteral("讨论组")));
        ASSERT_NE(book->searchBar(), nullptr);
        EXPECT_TRUE(ScreenDriver::isShown(book->searchBar()));
        driver.screenshot(forSelect
                              ? QStringLiteral("pickers-address-book-chooser-scrolled-back.png")
                              : QStringLiteral("pickers-address-book-scrolled-back.png"));
        ASSERT_TRUE(driver.tap(QStringLiteral("全部部门")));
        EXPECT_NE(restingTop<ZQDeptContactViewController>(), nullptr);
        close();
    }
}

TEST_F(CompanyContacts, MyDepartmentWithoutADepartmentSaysSo)
{
    // This book is never pushed and nobody signs in, so no colleague reply has given it a
    // department.
    ZQCompanyContactListController book;
    book.gotoMyDepartment();
    EXPECT_TRUE(pumpUntil([this] { return driver.alertMessage() == QStringLiteral("您未设置部门！") ||
                                          driver.toastText().contains(QStringLiteral("您未设置部门！")); }));
}

TEST_F(CompanyContacts, AFailedRequestKeepsTheRows)
{
    ZQCompanyContactListController* book = open({});
    ASSERT_NE(book, nullptr);
    const QStringList titles = book->sectionTitles();
    // Section 0 is the search entry, so section 1 is the first one with people in it: # with two
    // rows.
    const int rows = book->tableView()->numberOfRowsInSection(1);
    // Set after open() has loaded the list, so the failure falls on the refresh and there are rows
    // to lose.
    crm.failNext(kPath);
    const qsizetype asked = backend.requestsTo(kPath).size();
    book->headerRefreshing();
    ASSERT_TRUE(pumpUntil([this, asked] { return backend.requestsTo(kPath).size() > asked; }));
    // The loading notice going away tells that the failed request has been dealt with; checked
    // earlier, the rows would be unchanged in either case.
    ASSERT_TRUE(pumpUntil([this] { return !driver.toastText().contains(QStringLiteral("加载中…")); }));
    pump(100);
    EXPECT_EQ(book->sectionTitles(), titles);
    // The titles and the table are checked separately, as one is the book's data and the other
    // what it displays.
    EXPECT_EQ(book->tableView()->numberOfSections(), titles.size());
    EXPECT_EQ(book->tableView()->numberOfRowsInSection(1), rows);
}

TEST_F(CompanyContacts, ClosedWhileLoadingTheOverlayGoesAndTheLateReplyChangesNothing)
{
    ZQCompanyContactListController* book = open({});
    ASSERT_NE(book, nullptr);
    // Held until the list has closed.
    FakeHold* late = backend.hold(kPath);
    // With a new version the late reply cannot pass as unchanged. Under the old one it would have
    // no effect on an open book either, and the test would prove nothing.
    crm.setColleagueListVersion(QStringLiteral("2"));
    const qsizetype asked = backend.requestsTo(kPath).size();
    book->headerRefreshing();
    ASSERT_TRUE(late->waitHeld());
    ASSERT_GT(backend.requestsTo(kPath).size(), asked);
    ASSERT_TRUE(pumpUntil([this] { return driver.toastText().contains(QStringLiteral("加载中…")); }));
    QPointer<ZQCompanyContactListController> alive(book);
    close();
    // The reply is still held here, so the book has to be destroyed without waiting for its
    // request to end.
    ASSERT_TRUE(pumpUntil([&alive] { return alive.isNull(); }));
    EXPECT_TRUE(pumpUntil([this] { return !driver.toastText().contains(QStringLiteral("加载中…")); }));
    late->release();
    // Lets the released reply arrive and be handled before the checks that it brought up no notice
    // and no screen.
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(driver.toastText().isEmpty());
    EXPECT_EQ(crmNavigation()->viewControllers().size(), 1);
}

// c4 is locked but not passed as selected. Its row is ticked all the same, while selectedUsers()
// and the counter leave it out before and after the tap.
TEST_F(CompanyContacts, AChosenLockedRowShowsTheLockedMarkAndIgnoresTaps)
{
    Setup setup;
    setup.locked = {person(QStringLiteral("c4"))};
    ZQCompanyContactListController* book = open(setup);
    ASSERT_NE(book, nullptr);
    const auto at = ScreenDriverTables::findRowShowing(book->tableView(), QStringLiteral("李四"));
    ASSERT_TRUE(at.has_value());
    auto* row = qobject_cast<CRMUserCell*>(cell(book->tableView(), at->row, at->section));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->signButton()->isSelected());
    EXPECT_EQ(row->signButton()->imageForState(UIControl::StateNormal).name(), QStringLiteral("btn_img_5_d"));
    // Both states carry the same picture, so the row looks locked whether or not its button is
    // selected.
    EXPECT_EQ(row->signButton()->imageForState(UIControl::StateSelected).name(), QStringLiteral("btn_img_5_d"));
    ASSERT_TRUE(tapName(book, QStringLiteral("李四")));
    EXPECT_TRUE(book->selectedUsers().isEmpty());
    EXPECT_EQ(counter(book), QStringLiteral("0/9"));
    EXPECT_TRUE(row->signButton()->isSelected());
}

TEST_F(CompanyContacts, InAMeetingCallAColleagueWithoutMobileCannotBeChosen)
{
    Setup setup;
    setup.meetingCall = true;
    ZQCompanyContactListController* book = open(setup);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(tapName(book, QStringLiteral("bob")));
    EXPECT_TRUE(book->selectedUsers().isEmpty());
    // Choosing 李一, who has a mobile, shows that taps do work in this mode, so the empty selection
    // above is down to bob's missing number.
    ASSERT_TRUE(tapName(book, QStringLiteral("李一")));
    EXPECT_EQ(idsOf(book->selectedUsers()), QStringList{QStringLiteral("c1")});
}

// Seven people are chosen at the start and the eighth by a tap, so the strip has to make room for
// a new picture and move to it.
TEST_F(CompanyContacts, TheStripSpacesPicturesFortyPointsApartAndScrollsToTheNewest)
{
    Setup setup;
    for (int i = 1; i <= 7; ++i)
        setup.selected.append(person(QStringLiteral("c%1").arg(i)));
    ZQCompanyContactListController* book = open(setup);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(tapName(book, QStringLiteral("李八")));
    ASSERT_EQ(pictures(book), 8);
    QList<double> lefts;
    for (UIView* view : book->iScrollView()->subviews())
        if (qobject_cast<UIImageView*>(view))
            lefts.append(view->frame().left());
    // Subviews need not come in the order of their positions, so the left edges are sorted before
    // the spacing is checked.
    std::sort(lefts.begin(), lefts.end());
    // Eight pictures give left edges of 0, 40, 80 and so on up to 280, with no gap before the
    // first.
    for (qsizetype i = 0; i < lefts.size(); ++i)
        EXPECT_EQ(lefts.at(i), 40.0 * static_cast<double>(i));
    // The newest picture ends inside the strip's visible width.
    const double newestRight = lefts.last() + ZQSelectListViewController::kPictureSide;
    // The content ends exactly at the right edge of the last picture, with no margin added after
    // it.
    EXPECT_EQ(book->iScrollView()->contentSize().width(), newestRight);
    ASSERT_TRUE(pumpUntil([book] { return book->iScrollView()->contentOffset().x() > 0; }));
    // The offset leaves 0 as soon as scrolling starts, so more time is given for it to settle
    // before the exact value is read.
    pump(400);
    const double offset = book->iScrollView()->contentOffset().x();
    EXPECT_LE(newestRight - offset, book->iScrollView()->frame().width());
    // This comes to newestRight - 266, so the right edge of the newest picture rests 266 points
    // from the left of the strip's visible part.
    EXPECT_EQ(offset, newestRight - 320 + 54);
    driver.screenshot(QStringLiteral("pickers-address-book-strip.png"));
}

// Duplicates in the opening selection are kept and counted, so c1 twice and c2 give 3/9. One tap
// on 李一 removes both c1 records, and the counter falls by two to 1/9.
TEST_F(CompanyContacts, UnChoosingDropsEveryRecordWithTheSameID)
{
    Setup setup;
    setup.selected = {person(QStringLiteral("c1")), person(QStringLiteral("c1")), person(QStringLiteral("c2"))};
    ZQCompanyContactListController* book = open(setup);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(counter(book), QStringLiteral("3/9"));
    ASSERT_TRUE(tapName(book, QStringLiteral("李一")));
    EXPECT_EQ(idsOf(book->selectedUsers()), QStringList{QStringLiteral("c2")});
    EXPECT_EQ(counter(book), QStringLiteral("1/9"));
    EXPECT_EQ(pictures(book), 1);
}

TEST_F(CompanyContacts, TheBarIsTranslucentOverTheBookAndOpaqueElsewhere)
{
    ZQCompanyContactListController* book = open({});
    ASSERT_NE(book, nullptr);
    UINavigationBar* bar = crmNavigation()->navigationBar();
    EXPECT_TRUE(bar->isTranslucent());
    // The list starts below the bar and the strip ends at the bottom.
    EXPECT_EQ(book->view()->convertPointToView(book->tableView()->frame().topLeft(), nullptr).y(),
              bar->convertPointToView(QPointF(0, bar->bounds().height()), nullptr).y());
    EXPECT_EQ(book->iTableFooterView()->frame().bottom(), book->view()->bounds().height());
    ASSERT_TRUE(driver.tap(QStringLiteral("全部部门")));
    // The bar is read after the transition has ended, when the department screen is on top and its
    // setting should apply.
    ASSERT_TRUE(pumpUntil([this, book] { return crmTop() != book && !crmNavigation()->isTransitioning(); }));
    EXPECT_FALSE(bar->isTranslucent());
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([this, book] { return crmTop() == book && !crmNavigation()->isTransitioning(); }));
    // Going back must make the bar translucent again, so the book cannot rely on having set it
    // once when first shown.
    EXPECT_TRUE(bar->isTranslucent());
    close();
    // close() pops without animation, and the bar must be restored on that path as well.
    EXPECT_FALSE(bar->isTranslucent());
}

} // namespace
