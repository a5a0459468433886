// The company address book and the selection rules it inherits, pushed on the
// CRM tab of the whole client against the fake back end's colleagues.
#include "CrmAppTest.h"
#include "ScreenDriverTables.h"
#include "contacts/ZQContactListCell.h"
#include "pickers/CRMUserCell.h"
#include "profile/ZQProfileViewController.h"
#include "pickers/ZQCompanyContactListController.h"
#include "records/ZQCustomerModel.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScrollView.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

const QString kPath = QString::fromLatin1(CrmModel::kColleaguesPath);

// A missing field or malformed JSON gives an empty object, where a looked-up key reads as an empty
// string.
QJsonObject paramOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
}

// Colleagues c1..c12 named 李一..李十二 after the four of the index cases.
QList<CrmModel::Colleague> colleagues()
{
    QList<CrmModel::Colleague> list;
    // One name for each filing case: a Chinese name, a lower-case Latin one, one that begins with
    // a digit and an empty one. Their IDs run from n0 to n3.
    const QStringList names{QStringLiteral("张三"), QStringLiteral("bob"), QStringLiteral("1x"), QString()};
    for (qsizetype i = 0; i < names.size(); ++i) {
        CrmModel::Colleague c;
        c.id = QStringLiteral("n%1").arg(i);
        c.name = names.at(i);
        c.deptId = QStringLiteral("10");
        list.append(c);
    }
    // The last two are 百 and 千, so c11 is 李百 and c12 is 李千. None of these names contains another,
    // so a tap on 李十 can only mean c10.
    const QStringList numbers{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                              QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"),
                              QStringLiteral("九"), QStringLiteral("十"), QStringLiteral("百"), QStringLiteral("千")};
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        CrmModel::Colleague c;
        c.id = QStringLiteral("c%1").arg(i + 1);
        c.name = QStringLiteral("李") + numbers.at(i);
        c.deptId = QStringLiteral("10");
        // The index is padded to four digits, 0 to 0000 and 11 to 0011, which keeps the numbers
        // distinct and equally long.
        c.mobile = QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0'));
        list.append(c);
    }
    return list;
}

// A fresh record whose name is just its ID. It shares nothing but the ID with the colleague the
// back end lists, so the book has to match the two by ID.
std::shared_ptr<ZQContactModel> person(const QString& id, bool selected = true)
{
    auto record = std::make_shared<ZQContactModel>();
    record->setID(id);
    record->setName(id);
    record->setIsSelected(selected);
    return record;
}

// Opens the address book with a chosen setup and records what it calls back with. A test may open
// several books in turn, with close() between them; the session, the request counts and the
// recorded results carry over from one to the next.
class CompanyContacts : public CrmAppTest {
protected:
    // The defaults describe a form's picker: several people may be chosen, the limit applies and
    // nobody is chosen or locked yet.
    struct Setup {
        bool forSelect = true;
        bool single = false;
        bool limit = true;
        bool isIM = false;
        QList<RecordPtr> selected;
        QList<RecordPtr> locked;
    };

    // The colleagues and the manager's department are in place before open() signs in, so the
    // first listing already has them.
    void SetUp() override
    {
        CrmAppTest::SetUp();
        crm.setColleagues(colleagues());
        crm.setUserDepartment(kManager, QStringLiteral("10"));
    }

    ZQCompanyContactListController* open(const Setup& setup)
    {
        // Signing in happens on the first open of a test only. The flag is set after the CRM tab
        // has opened, so a failed attempt does not count as signed in.
        if (!signedIn_) {
            signIn(kManager);
            if (!openCrmTab())
                return nullptr;
            signedIn_ = true;
        }
        auto* book = new ZQCompanyContactListController;
        // The whole setup is applied before the push, because the book asks for its list once it
        // is on the stack.
        book->setIsForSelect(setup.forSelect);
        book->setIsSingleSelect(setup.single);
        book->setAmountLimit(setup.limit);
        book->setIsIM(setup.isIM);
        book->setSelectedUsers(setup.selected);
        book->setCannotReSelectUsers(setup.locked);
        // Each call adds one entry to both lists, so they stay in step. Whether the book is on top
        // must be noted here, during the call: afterwards it can no longer be told whether the pop
        // came before it.
        book->setSelectUsersBlock([this, book](const QList<RecordPtr>& users) {
            QStringList ids;
            for (const RecordPtr& user : users)
                ids.append(user->property("ID").toString());
            results.append(ids);
            bookOnTopAtCall.append(crmTop() == book);
        });
        // On the second open of a test the count is already above zero, and waiting for just one
        // request would end before this book had asked.
        const qsizetype before = backend.requestsTo(kPath).size();
        crmNavigation()->pushViewController(book, false);
        if (!pumpUntil([this, before] { return backend.requestsTo(kPath).size() > before; }))
            return nullptr;
        // The result is ignored on purpose of the return value: a list that stays empty still
        // gives a book, and the caller's own checks decide.
        pumpUntil([book] { return !book->sectionTitles().isEmpty(); });
        pump(50);
        return book;
    }
    // Goes back to the tab's root, so that the next book is not pushed over this one.
    void close()
    {
        crmNavigation()->popToRootViewController(false);
        pump(50);
    }
    QString counter(ZQCompanyContactListController* book)
    {
        auto* label = book->iTableFooterView()
                          ? qobject_cast<UILabel*>(book->iTableFooterView()->viewWithTag(ZQSelectListViewController::kCounterTag))
                          : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Counts the image views directly inside the strip, where the tests expect one for each chosen
    // person.
    static int pictures(ZQCompanyContactListController* book)
    {
        int count = 0;
        for (UIView* view : book->iScrollView()->subviews())
            count += qobject_cast<UIImageView*>(view) ? 1 : 0;
        return count;
    }
    // Taps a colleague once no overlay or notice covers the list.
    bool tapName(ZQCompanyContactListController* book, const QString& name)
    {
        // The limit test depends on this wait: the notice refusing 李十 has to be gone before 李一 can
        // be tapped.
        return pumpUntil([this] { return driver.toastText().isEmpty() && driver.topAlert() == nullptr; }) &&
               ScreenDriverTables::tapRow(driver, book->tableView(), name);
    }
    // c1 to c9 are 李一 to 李九, which fills the limit exactly and leaves 李十, c10, as the tenth.
    static QList<RecordPtr> nineChosen()
    {
        QList<RecordPtr> nine;
        for (int i = 1; i <= 9; ++i)
            nine.append(person(QStringLiteral("c%1").arg(i)));
        return nine;
    }

    // The IDs handed over, one list for each call of the block.
    QList<QStringList> results;
    QList<bool> bookOnTopAtCall;

private:
    bool signedIn_ = false;
};

TEST_F(CompanyContacts, NamesAreFiledByInitialWithTheSearchEntryFirst)
{
    ZQCompanyContactListController* book = open({});
    ASSERT_NE(book, nullptr);
    const QJsonObject first = paramOf(backend.requestsTo(kPath).first());
    EXPECT_EQ(first.value(QStringLiteral("search")).toString(), QString());
    // Nothing has been loaded yet, so there is no version to send. The refresh further down sends
    // "1".
    EXPECT_FALSE(first.contains(QStringLiteral("version")));
    // 张三 is filed under Z, bob under B, the twelve 李 under L, and both 1x and the empty name under
    // #. With the search entry that makes five, and B is section 2.
    EXPECT_EQ(book->sectionTitles(), (QStringList{QString::fromLatin1(UITableView::kIndexSearch), QStringLiteral("#"),
                                                  QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("Z")}));
    QStringList other;
    for (const QVariant& entry : book->sectionPeople(QStringLiteral("#")))
        other.append(variantRecord(entry)->property("Name").toString());
    EXPECT_EQ(other.size(), 2);
    EXPECT_TRUE(other.contains(QStringLiteral("1x")));
    // The empty name is shown as a full-width ＃, a different character from the section's own
    // title.
    EXPECT_TRUE(other.contains(QStringLiteral("＃")));
    EXPECT_EQ(book->sectionPeople(QStringLiteral("B")).size(), 1);
    EXPECT_EQ(book->sectionPeople(QStringLiteral("Z")).size(), 1);
    EXPECT_EQ(book->deptID(), QStringLiteral("10"));
    driver.screenshot(QStringLiteral("pickers-address-book.png"));

    // The same version again changes nothing.
    crm.setColleagues({});
    // The back end has no colleagues left at this point, so a book that took over the new answer
    // would lose its sections. Five titles afterwards show that the loaded list was kept.
    book->headerRefreshing();
    ASSERT_TRUE(backend.waitForRequest(kPath, 5000, 2).has_value());
    pump(100);
    EXPECT_EQ(paramOf(backend.requestsTo(kPath).last()).value(QStringLiteral("version")).toString(), QStringLiteral("1"));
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
    // Either form of notice is accepted, a toast or an alert.
    ASSERT_TRUE(pumpUntil([this] { return driver.toastText().contains(QStringLiteral("最多允许9个人！")) ||
                                          driver.alertMessage() == QStringLiteral("最多允许9个人！"); }));
    EXPECT_EQ(book->selectedUsers().size(), 9);
    ASSERT_TRUE(tapName(book, QStringLiteral("李一")));
    EXPECT_EQ(counter(book), QStringLiteral("8/9"));
    // The strip of pictures must follow the selection as the counter does.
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
        // The locked people start at c10 and the chosen end at c3, so they never overlap. With
        // three locked the counter must still read 3/9, not 6/9.
        for (int i = 0; i < locked; ++i)
            s.locked.append(person(QStringLiteral("c%1").arg(10 + i)));
        book = open(s);
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(counter(book), QStringLiteral("3/9"));
        close();
    }
}

// Nine people are passed in with the limit left on, so a limit that applied here would refuse the
// tap. The result holds c10 alone, without the nine.
TEST_F(CompanyContacts, SingleChoiceIsNeverLimitedAndReturnsTheTappedPerson)
{
    ZQCompanyContactListController* book = open([] {
        Setup s;
        s.single = true;
        s.selected = nineChosen();
        return s;
    }());
    ASSERT_NE(book, nullptr);
    // Watches the book without keeping it alive: after the choice it must leave the stack and also
    // be destroyed.
    QPointer<ZQCompanyContactListController> alive(book);
    ASSERT_TRUE(tapName(book, QStringLiteral("李十")));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first(), QStringList{QStringLiteral("c10")});
    ASSERT_TRUE(pumpUntil([this] { return crmTop() != nullptr && !crmNavigation()->isTransitioning(); }));
    EXPECT_TRUE(pumpUntil([&alive] { return alive.isNull(); }));
}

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
    // Calls the delegate method directly, as the search bar would on a search, and the book then
    // asks the same path a second time.
    book->searchBarSearchButtonClicked(search);
    const auto asked = backend.waitForRequest(kPath, 5000, 2);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(paramOf(*asked).value(QStringLiteral("search")).toString(), QStringLiteral("李二"));
    // The single match replaces the five sections by one section with one row.
    ASSERT_TRUE(pumpUntil([book] { return book->tableView()->numberOfSections() == 1 &&
                                          book->tableView()->numberOfRowsInSection(0) == 1; }));
    driver.screenshot(QStringLiteral("pickers-address-book-search.png"));
    // Un-choose the one found, then cancel.
    ASSERT_TRUE(tapName(book, QStringLiteral("李二")));
    EXPECT_TRUE(book->selectedUsers().isEmpty());
    book->searchBarCancelButtonClicked(search);
    // Cancelling brings back the full list, whose five sections include the search entry.
    ASSERT_TRUE(pumpUntil([book] { return book->tableView()->numberOfSections() == 5; }));
    EXPECT_FALSE(book->sectionIndexTitlesForTableView(book->tableView()).isEmpty());
    EXPECT_EQ(counter(book), QStringLiteral("0/9"));
    // The full list's record is unticked: the next tap chooses.
    ASSERT_TRUE(tapName(book, QStringLiteral("李二")));
    // Were the record in the full list still ticked, this tap would un-choose it and leave the
    // selection empty.
    ASSERT_EQ(book->selectedUsers().size(), 1);
    EXPECT_EQ(book->selectedUsers().first()->property("ID").toString(), QStringLiteral("c2"));
}

TEST_F(CompanyContacts, SubmitPopsThenCallsBackUnlessForTheMessenger)
{
    for (bool isIM : {false, true}) {
        SCOPED_TRACE(isIM ? "messenger" : "form");
        // Both rounds share the fixture's lists, so the first round's entry would otherwise break
        // the count of one in the second.
        results.clear();
        bookOnTopAtCall.clear();
        ZQCompanyContactListController* book = open([isIM] {
            Setup s;
            s.isIM = isIM;
            return s;
        }());
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(tapName(book, QStringLiteral("李三")));
        UIView* bar = book->iTableFooterView();
        ASSERT_NE(bar, nullptr);
        UIButton* submit = nullptr;
        // Takes the last button found directly in the bar.
        for (UIView* view : bar->subviews())
            if (auto* button = qobject_cast<UIButton*>(view))
                submit = button;
        ASSERT_NE(submit, nullptr);
        ASSERT_TRUE(driver.tap(submit));
        // There is no wait here: the callback must have run by the time the tap returns.
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results.first(), QStringList{QStringLiteral("c3")});
        // A form gets its call with the book already off the top; the messenger gets it while the
        // book is still there, and close() then removes it.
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
    // Row 0 of section 2, which is B after the search entry and #, so this is bob.
    auto* row = qobject_cast<ZQContactListCell*>(cell(book->tableView(), 0, 2));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("bob"));
    EXPECT_EQ(row->detailLabel()->text(), QStringLiteral("未设置部门|部门成员"));
    driver.screenshot(QStringLiteral("pickers-address-book-directory.png"));
    ASSERT_TRUE(tapName(book, QStringLiteral("bob")));
    auto* profile = crmTopIs<ZQProfileViewController>();
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(profile->user(), nullptr);
    // bob is the second of the index cases, numbered from zero. The record reaches the profile,
    // and the selection block is not called.
    EXPECT_EQ(profile->user()->property("ID").toString(), QStringLiteral("n1"));
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(CompanyContacts, MyDepartmentWithoutADepartmentSaysSo)
{
    // The book is never pushed and nobody signs in, so the department given to the manager in
    // SetUp does not come into play.
    ZQCompanyContactListController book;
    book.gotoMyDepartment();
    EXPECT_TRUE(pumpUntil([this] { return driver.alertMessage() == QStringLiteral("您未设置部门！") ||
                                          driver.toastText().contains(QStringLiteral("您未设置部门！")); }));
}

} // namespace
