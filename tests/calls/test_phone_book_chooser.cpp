// The phone-book chooser as a person uses it: the address book's people in
// letter sections, ticks up to nine with the avatar bar, the search of the
// stored copy, refused or late access, and the way into a call.
#include "CallScreenTest.h"

#include "calls/UIAPPTootleChooseViewController.h"
#include "device/ABAddressBook.h"
#include "im/choosers/UIABContactsViewController.h"
#include "im/store/DBUtil.h"
#include "im/store/ProfileModel.h"
#include "ui/UIImage.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

namespace {

// One record to put into the address book. isPerson defaults to true, so a test names it just for
// an entry that is not a person, such as the company in fillDefault.
struct Entry {
    QString last;
    QString first;
    QStringList phones;
    bool isPerson = true;
};

// A chosen member in the map form the chooser takes as preselection. The image text is the first
// character of the name, so 张三 gives 张.
QVariantMap picked(const QString& mobile, const QString& name)
{
    return {{"mobile", mobile}, {"name", name}, {"image", name.left(1)}};
}

// Works on the process-wide address book, which each test fills for itself before opening the
// chooser. The helpers then read the list, the cells and the choice the way the tests need them.
class PhoneBookChooser : public CallScreenTest {
protected:
    void SetUp() override
    {
        CallScreenTest::SetUp();
        // The access answer is static state shared by all tests in the process, so TearDown has to
        // take it back.
        ABAddressBook::setAccessGranted(true);
        auto profile = delegate->profileModel();
        ASSERT_TRUE(profile);
        profile->setMuid(7);
        profile->setUname(QStringLiteral("张三"));
        // The user's own number. The call chooser test expects it as the first avatar, although
        // that test preselects nobody itself.
        profile->setMobile(QStringLiteral("13800000000"));
    }
    void TearDown() override
    {
        // nullopt removes the forced answer instead of setting a refusal, so nothing carries over
        // into the next test.
        ABAddressBook::setAccessGranted(std::nullopt);
        CallScreenTest::TearDown();
    }
    // The ASSERT at the end leaves just this helper: a failed save marks the test as failed, yet
    // the test goes on with its next line.
    static void fill(const QList<Entry>& entries)
    {
        ABAddressBook book;
        for (const Entry& e : entries) {
            ABPerson person;
            person.lastName = e.last;
            person.firstName = e.first;
            person.isPerson = e.isPerson;
            // All numbers get the mobile label, even the landline 010-66668888, so the label
            // cannot be what tells the two kinds apart.
            for (const QString& phone : e.phones)
                person.phones.append({QString::fromLatin1(ABLabel::kPhoneMobile), phone});
            book.addRecord(person);
        }
        // The chooser reads the address book on its own, so the records have to be saved before
        // this local book goes out of scope.
        ASSERT_TRUE(book.save());
    }
    static void fillDefault()
    {
        // Seven entries, of which three reach the list. 李四 has two numbers and gives two rows, one
        // of them losing its hyphens; 王五 and 2bei give one row each. Left out are Tootle, the
        // entry without a name, the company and 赵六, who has no number. Tests that expect full rows
        // depend on this mix.
        fill({{"李", "四", {"139-0000-0001", "13900000002"}},
              {"王", "五", {"13700000003"}},
              {"", "Tootle", {"13700000009"}},
              {"", "", {"13700000008"}},
              {"远航商贸", "", {"13700000007"}, false},
              {"赵", "六", {}},
              {"", "2bei", {"010-66668888"}}});
    }
    // Opens the chooser in a navigation controller of its own and waits for the list. It needs an
    // address book that yields at least one row, since the wait is for a filled dataArray.
    UIABContactsSearchViewController* open(const QVariantList& preselection)
    {
        auto* book = new UIABContactsSearchViewController;
        book->setTalkLinker(1);
        book->setSelectedMembers(preselection);
        // The list is wrapped in a QVariant so that it becomes one item of chosen. Appending the
        // list itself would add its members one by one, and chosen.size() would no longer count
        // the answers.
        book->setOnChoose([this](const QVariantList& members) { chosen.append(QVariant(members)); });
        navigation()->presentViewController(new UINavigationController(book), false);
        pumpUntil([book] { return book->isViewLoaded() && book->dataArray() && !book->dataArray()->isEmpty(); });
        pump(30);
        return book;
    }
    // "name mobile" of every row, section by section.
    static QStringList rows(UIABContactsViewController* book)
    {
        // Sections and row counts come from the table and the texts from dataArray, so the result
        // shows whether the two agree. A row without data would appear as a single space instead
        // of being skipped.
        QStringList out;
        UITableView* table = book->tableView();
        for (int s = 0; s < table->numberOfSections(); ++s)
            for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
                const QVariantMap m = book->dataArray()->value(s).toList().value(r).toMap();
                out.append(m.value("name").toString() + QLatin1Char(' ') + m.value("mobile").toString());
            }
        return out;
    }
    // Finds the row by its number and scrolls it to the middle before asking for its cell, so that
    // the cell exists and can be tapped. Returns null when no row has the number. The tests fetch
    // the cell anew for each check, because a tap or a scroll may change which cell shows the row.
    UIChooseMembersCell* cellOf(UIABContactsViewController* book, const QString& mobile)
    {
        UITableView* table = book->tableView();
        for (int s = 0; s < table->numberOfSections(); ++s)
            for (int r = 0; r < table->numberOfRowsInSection(s); ++r)
                if (book->dataArray()->value(s).toList().value(r).toMap().value("mobile").toString() == mobile) {
                    table->scrollToRowAtIndexPath(IndexPath(s, r), UITableView::ScrollPosition::Middle, false);
                    pump(20);
                    return qobject_cast<UIChooseMembersCell*>(table->cellForRowAtIndexPath(IndexPath(s, r)));
                }
        return nullptr;
    }
    // True means that the row was found and the tap was delivered, not that the choice changed:
    // locked rows, landlines and a refused tenth person give true as well.
    bool tapRow(UIABContactsViewController* book, const QString& mobile)
    {
        UIChooseMembersCell* cell = cellOf(book, mobile);
        if (!cell || !driver.tap(cell))
            return false;
        pump(30);
        return true;
    }
    // Reads the tick by its image name. In these tests btn_img_5_n is an unticked row, _h a ticked
    // one, _d a locked preselection and _dd a landline. A missing row gives a text of its own, so
    // a failed comparison shows the reason.
    static QString tick(UIChooseMembersCell* cell)
    {
        return cell ? cell->chooseButton->currentImage().name() : QStringLiteral("<no row>");
    }
    // Keeps the order of the list, which the tests use to check who comes first and last.
    static QStringList mobiles(const QVariantList& list)
    {
        QStringList out;
        for (const QVariant& m : list)
            out.append(m.toMap().value("mobile").toString());
        return out;
    }
    // One item for each time the chooser handed over a choice, so an empty list means that it gave
    // no answer.
    QVariantList chosen;
};

TEST_F(PhoneBookChooser, ShowsOneRowPerNumberOfEveryNamedPersonInLetterSections)
{
    fillDefault();
    UIABContactsSearchViewController* book = open({});
    EXPECT_EQ(book->navigationItem()->title(), QStringLiteral("手机通讯录"));
    // A name starting with a digit goes into the # section, which stands before the letters.
    // Numbers are shown without hyphens, so 010-66668888 becomes 01066668888.
    EXPECT_EQ(rows(book), (QStringList{"2bei 01066668888", "李四 13900000001", "李四 13900000002", "王五 13700000003"}));
    EXPECT_EQ(book->arrayOfCharacters, (QStringList{"  #", "  L", "  W"}));
    EXPECT_EQ(book->titleForHeaderInSection(book->tableView(), 1), QStringLiteral("  L"));
    // The stored copy holds what was read, keyed by number; others stay.
    const auto db = DBUtil::sharedDB();
    ASSERT_TRUE(db);
    // Saving one more person must not remove those the chooser stored when it opened; the two
    // searches below find both the old rows and the new one.
    db->saveContacts({QVariantMap{{"mobile", "13600000000"}, {"name", "旧人"}, {"pinyin", "jiuren"}}});
    EXPECT_EQ(mobiles(db->loadContactsBySearchKey(QStringLiteral("李四"))), (QStringList{"13900000001", "13900000002"}));
    // 旧人 is found by the pinyin stored with the entry, though the name itself has no Latin
    // letters.
    EXPECT_EQ(mobiles(db->loadContactsBySearchKey(QStringLiteral("jiuren"))), QStringList{"13600000000"});
}

TEST_F(PhoneBookChooser, ThePreselectionSetsTheBarAndTheCount)
{
    fillDefault();
    struct Case {
        QVariantList preselection;
        QStringList avatars;
        QString title;
    };
    // One preselected person is shown and counted, giving 1/9. Three are neither shown nor counted
    // but take up room, so the limit falls to 9 - 3 = 6 and the title is 0/6. An empty
    // preselection gives 0/9.
    const QList<Case> cases{
        {{picked("13800000000", "张三")}, {"13800000000"}, "1/9"},
        {{picked("13800000000", "张三"), picked("13600000001", "甲"), picked("13600000002", "乙")}, {}, "0/6"},
        {{}, {}, "0/9"},
    };
    for (const Case& c : cases) {
        UIABContactsSearchViewController* book = open(c.preselection);
        ASSERT_TRUE(book->chooseToolbar);
        EXPECT_EQ(book->chooseToolbar->shownMobiles(), c.avatars) << c.title.toStdString();
        UIButton* ok = book->chooseToolbar->chooseButton;
        EXPECT_EQ(ok->currentTitle(), c.title);
        // OK is off in all three cases, even at 1/9: a preselection by itself is nothing new to
        // confirm.
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_EQ(ok->imageForState(UIControl::StateNormal).name(), QStringLiteral("btn_img_4_n"));
        // The chooser is closed before the next case presents its own from the same navigation
        // controller.
        navigation()->dismissViewController(false);
        pump(30);
    }
}

TEST_F(PhoneBookChooser, TicksUpToNineAndHandsTheChoiceOverWithoutClosing)
{
    fill({{"李", "四", {"13900000001"}}, {"王", "五", {"13700000003"}}, {"", "2bei", {"010-66668888"}}});
    QVariantList preselection{picked("13800000000", "张三")};
    // Seven more after the first make eight preselected, with numbers that are not in the address
    // book, so none of them locks a row of the list.
    for (int i = 1; i <= 7; ++i)
        preselection.append(picked(QStringLiteral("1360000000%1").arg(i), QStringLiteral("甲")));
    UIABContactsSearchViewController* book = open(preselection);
    UIButton* ok = book->chooseToolbar->chooseButton;
    // Eight of nine places are taken, which leaves 9 - 8 = 1. The tick below fills it and the
    // title becomes 1/1.
    EXPECT_EQ(ok->currentTitle(), QStringLiteral("0/1"));
    ASSERT_TRUE(tapRow(book, "13900000001"));
    EXPECT_EQ(tick(cellOf(book, "13900000001")), QStringLiteral("btn_img_5_h"));
    EXPECT_EQ(ok->currentTitle(), QStringLiteral("1/1"));
    EXPECT_TRUE(ok->isEnabled());
    // A tenth person is refused with a message; nothing changes.
    ASSERT_TRUE(tapRow(book, "13700000003"));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("操作提示"));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("最多可添加9个联系人！"));
    // The alert is answered first, so that it is not in the way of the taps that follow.
    driver.answerAlert(0);
    pump(30);
    // Still the eight preselected and 李四: the refused 王五 was not added, and the row keeps its
    // unticked image.
    EXPECT_EQ(book->members->size(), 9);
    EXPECT_EQ(tick(cellOf(book, "13700000003")), QStringLiteral("btn_img_5_n"));
    // A chosen row can still be unticked; a landline only recolours.
    ASSERT_TRUE(tapRow(book, "13900000001"));
    EXPECT_EQ(book->members->size(), 8);
    EXPECT_EQ(tick(cellOf(book, "01066668888")), QStringLiteral("btn_img_5_dd"));
    // The tap arrives, but a landline cannot join the choice, so the count stays at eight.
    ASSERT_TRUE(tapRow(book, "01066668888"));
    EXPECT_EQ(book->members->size(), 8);
    // OK with the preselection only hands it over; the screen stays.
    ASSERT_TRUE(tapRow(book, "13700000003"));
    ASSERT_TRUE(driver.tap(ok));
    pump(30);
    ASSERT_EQ(chosen.size(), 1);
    // The answer holds the whole choice, the eight preselected and the new one, with the
    // preselection first and the latest tick last.
    EXPECT_EQ(mobiles(chosen.first().toList()).size(), 9);
    EXPECT_EQ(mobiles(chosen.first().toList()).first(), QStringLiteral("13800000000"));
    EXPECT_EQ(mobiles(chosen.first().toList()).last(), QStringLiteral("13700000003"));
    EXPECT_TRUE(navigation()->presentedViewController());
}

TEST_F(PhoneBookChooser, PreselectedRowsAreLockedAndAnEmptiedChoiceAsksForOne)
{
    // 张三 is in the address book this time, so that the second half of the test can preselect a
    // person who also has a row.
    fill({{"李", "四", {"13900000001"}}, {"张", "三", {"13800000000"}}});
    UIABContactsSearchViewController* book = open({});
    ASSERT_TRUE(tapRow(book, "13900000001"));
    ASSERT_EQ(book->chooseToolbar->shownMobiles(), QStringList{"13900000001"});
    ASSERT_TRUE(tapRow(book, "13900000001"));
    EXPECT_TRUE(book->chooseToolbar->shownMobiles().isEmpty());
    UIButton* ok = book->chooseToolbar->chooseButton;
    EXPECT_FALSE(ok->isEnabled());
    // The button is disabled at this point, so the action is called directly to reach its own
    // check for an empty choice.
    book->chooseAction();
    EXPECT_EQ(driver.toastText(), QStringLiteral("至少要选择一个联系人"));
    EXPECT_TRUE(chosen.isEmpty());
    // The message is cleared before the chooser is opened again, so it does not stay over the next
    // screen.
    driver.dismissToasts();
    navigation()->dismissViewController(false);
    pump(30);
    book = open({picked("13800000000", "张三")});
    EXPECT_EQ(tick(cellOf(book, "13800000000")), QStringLiteral("btn_img_5_d"));
    ASSERT_TRUE(tapRow(book, "13800000000"));
    // The tap on the locked row was delivered and removed nobody.
    EXPECT_EQ(book->members->size(), 1);
    // "取消" closes without an answer.
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    pumpUntil([this] { return !navigation()->presentedViewController(); });
    EXPECT_FALSE(navigation()->presentedViewController());
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(PhoneBookChooser, RefusedAccessExplainsAndALateAnswerLoadsThen)
{
    fill({{"李", "四", {"13900000001"}}});
    ABAddressBook::setAccessGranted(false);
    // Built by hand instead of with open(), which waits for rows that a refused access does not
    // bring.
    auto* book = new UIABContactsSearchViewController;
    navigation()->presentViewController(new UINavigationController(book), false);
    pumpUntil([this] { return !driver.alertTitle().isEmpty(); });
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("授权提示"));
    EXPECT_EQ(driver.alertMessage(),
              QStringLiteral("您没有设置允许通讯录，请在设置－隐私－通讯录中设置允许访问, 然后刷新"));
    driver.answerAlert(0);
    EXPECT_TRUE(rows(book).isEmpty());
    // Asked again, nobody answers for a while; the answer loads the list.
    ABAddressBook::holdAccessAnswers();
    book->loadData();
    // Gives a wrongly early load the time to show itself before the list is checked to be still
    // empty.
    pump(50);
    EXPECT_TRUE(rows(book).isEmpty());
    // The late answer is a yes and wins over the refusal set at the start. The list fills without
    // loadData being called again.
    ABAddressBook::releaseAccessAnswers(true);
    pumpUntil([book] { return !rows(book).isEmpty(); });
    EXPECT_EQ(rows(book), QStringList{"李四 13900000001"});
}

TEST_F(PhoneBookChooser, SearchReadsTheStoredCopyAndCancelRestoresTheList)
{
    fillDefault();
    UIABContactsSearchViewController* book = open({});
    ASSERT_TRUE(book->searchBar);
    // Kept to compare with the list after the cancel, which has to bring back the same rows in the
    // same order.
    const QStringList full = rows(book);
    ASSERT_TRUE(tapRow(book, "13700000003"));
    struct Case {
        QString typed;
        QStringList expected;
    };
    // One search each by number, by name and by pinyin. 1370000000 is also the beginning of the
    // numbers of Tootle, the nameless entry and the company, so finding just 王五 shows that those
    // left out of the list are not in the stored copy either.
    for (const Case& c : QList<Case>{{"1370000000", {"王五 13700000003"}},
                                      {"李", {"李四 13900000001", "李四 13900000002"}},
                                      {"wang", {"王五 13700000003"}}}) {
        // Clears the last term, so that the field holds nothing but the text typed next.
        book->searchBar->setText(QString());
        ASSERT_TRUE(driver.type(book->searchBar->searchField(), c.typed));
        pump(30);
        EXPECT_EQ(rows(book), c.expected) << c.typed.toStdString();
        // Results stand in one section without the letter index, whatever letters they belong to.
        EXPECT_EQ(book->tableView()->numberOfSections(), 1);
        EXPECT_TRUE(book->sectionIndexTitlesForTableView(book->tableView()).isEmpty());
    }
    // The tick follows the choice also in results.
    EXPECT_EQ(tick(cellOf(book, "13700000003")), QStringLiteral("btn_img_5_h"));
    ScreenDriver::screenshot(QStringLiteral("phone_book_search.png"));
    // An emptied field leaves the last results standing, here those of wang. It takes the cancel
    // to bring back the full list.
    book->textDidChange(book->searchBar, QString());
    EXPECT_EQ(rows(book), QStringList{"王五 13700000003"});
    book->searchBarCancelButtonClicked(book->searchBar);
    EXPECT_EQ(rows(book), full);
    EXPECT_EQ(tick(cellOf(book, "13700000003")), QStringLiteral("btn_img_5_h"));
}

// A search typed after scrolling far down a long phone book shows its few
// results at once: the list does not stay scrolled past their end.
TEST_F(PhoneBookChooser, ASearchAfterScrollingDownShowsItsResults)
{
    QList<Entry> entries{{"李", "四", {"13900000001"}}, {"王", "五", {"13700000003"}}};
    // Forty more people make the list long enough to scroll. Their numbers run from 13600001000 to
    // 13600001039, and neither name nor number contains 李.
    for (int i = 0; i < 40; ++i)
        entries.append({QStringLiteral("赵"), QStringLiteral("客%1").arg(i), {QStringLiteral("1360000%1").arg(1000 + i)}});
    fill(entries);
    UIABContactsSearchViewController* book = open({});
    ASSERT_TRUE(book->searchBar);
    UITableView* table = book->tableView();
    table->simulateDrag(QPointF(0, -4000));
    // Waits until the list has come to rest well below its start; without this the test could pass
    // on a list that had hardly moved.
    ASSERT_TRUE(pumpUntil([&] { return !table->isDecelerating() && table->contentOffset().y() > 1000; }));
    ASSERT_TRUE(driver.type(book->searchBar->searchField(), QStringLiteral("李")));
    ASSERT_TRUE(pumpUntil([&] { return rows(book) == QStringList{"李四 13900000001"}; }));
    table->layoutIfNeeded();
    // At most zero rather than exactly zero, since a list at rest at its top may have a negative
    // offset.
    EXPECT_LE(table->contentOffset().y(), 0);
    EXPECT_EQ(table->indexPathsForVisibleRows(), QList<IndexPath>{IndexPath(0, 0)});
    ScreenDriver::screenshot(QStringLiteral("phone_book_search_after_scroll.png"));
}

// A search with many matches typed after scrolling far down: the results
// start at their first match under the search bar, not at their last ones.
TEST_F(PhoneBookChooser, ASearchWithManyMatchesAfterScrollingStartsAtItsFirstMatch)
{
    QList<Entry> entries;
    // The names are padded to two digits, 客00 to 客39, and each number begins with 1360000, so the
    // search for 1 matches all forty.
    for (int i = 0; i < 40; ++i)
        entries.append({QStringLiteral("赵"), QStringLiteral("客%1").arg(i, 2, 10, QLatin1Char('0')),
                        {QStringLiteral("1360000%1").arg(1000 + i)}});
    fill(entries);
    UIABContactsSearchViewController* book = open({});
    ASSERT_TRUE(book->searchBar);
    UITableView* table = book->tableView();
    const QPointF middle = ScreenDriver::screenPointOf(table);
    // Four drags of 300 points each, 1200 in all, made as touches on the screen instead of by
    // simulateDrag. The check below makes sure that they moved the list by more than 1000.
    for (int i = 0; i < 4; ++i)
        driver.drag(middle + QPointF(0, 150), middle - QPointF(0, 150));
    ASSERT_TRUE(pumpUntil([&] { return !table->isDecelerating(); }));
    ASSERT_GT(table->contentOffset().y(), 1000);
    ASSERT_TRUE(driver.type(book->searchBar->searchField(), QStringLiteral("1")));
    ASSERT_TRUE(pumpUntil([&] { return rows(book).size() == 40; }));
    table->layoutIfNeeded();
    // The top of the list is its minimum offset, which need not be zero.
    EXPECT_EQ(table->contentOffset().y(), table->minimumContentOffset().y());
    UITableViewCell* first = table->cellForRowAtIndexPath(IndexPath(0, 0));
    ASSERT_NE(first, nullptr);
    // Being visible is not enough: the first row must also be reachable by a touch, which it would
    // not be with something lying over it.
    EXPECT_TRUE(ScreenDriver::reaches(first));
    // Compares the upper left corners on the screen, so the first row has to begin exactly where
    // the table does.
    EXPECT_EQ(ScreenDriver::screenPointOf(first, QPointF()).y(), ScreenDriver::screenPointOf(table, QPointF()).y());
    ScreenDriver::screenshot(QStringLiteral("phone_book_search_many_after_scroll.png"));
}

TEST_F(PhoneBookChooser, TheCallChoosersRowOpensItAndTwoPeopleStartACall)
{
    fillDefault();
    auto* chooser = new UIAPPTootleChooseViewController;
    chooser->setHidesBottomBarWhenPushed(true);
    navigation()->pushViewController(chooser, false);
    pumpUntil([this] { return settled(); });
    pump(30);
    ASSERT_TRUE(driver.tap(QStringLiteral("手机通讯录")));
    // Looks the chooser up anew at each use and gives null while something else, or nothing, is
    // presented. That makes it fit for the wait below, where the screen may not be there yet.
    const auto book = [this]() -> UIABContactsSearchViewController* {
        auto* shown = qobject_cast<UINavigationController*>(navigation()->presentedViewController());
        return shown ? qobject_cast<UIABContactsSearchViewController*>(shown->topViewController()) : nullptr;
    };
    ASSERT_TRUE(pumpUntil([&] { return book() && !rows(book()).isEmpty(); }));
    // Leaves time for the screen to finish appearing before its rows are tapped.
    pump(300);
    // The call chooser preselects the user, whose number comes from the profile set in SetUp.
    EXPECT_EQ(book()->chooseToolbar->shownMobiles(), QStringList{"13800000000"});
    ASSERT_TRUE(tapRow(book(), "13900000001"));
    ASSERT_TRUE(tapRow(book(), "13700000003"));
    EXPECT_EQ(book()->chooseToolbar->shownMobiles(), (QStringList{"13800000000", "13900000001", "13700000003"}));
    // The single preselected user counts, so two ticks give 3/9, in line with the 1/9 of the
    // preselection test.
    EXPECT_EQ(book()->chooseToolbar->chooseButton->currentTitle(), QStringLiteral("3/9"));
    ScreenDriver::screenshot(QStringLiteral("phone_book_ticked.png"));
    ASSERT_TRUE(driver.tap(book()->chooseToolbar->chooseButton));
    // The same kind of lookup for the call screen, which takes the place of the phone book as the
    // presented screen.
    const auto call = [this]() -> UIAppTootlePhoneViewController* {
        auto* shown = qobject_cast<UINavigationController*>(navigation()->presentedViewController());
        return shown ? qobject_cast<UIAppTootlePhoneViewController*>(shown->topViewController()) : nullptr;
    };
    ASSERT_TRUE(pumpUntil([&] { return call() != nullptr && settled(); }));
    // The call request may arrive after the screen has appeared, so it is waited for, and the
    // ASSERT guards the reads of its fields.
    const auto start = backend.waitForRequest(im.path("talk/talk"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->field("phones[李四]"), QStringLiteral("13900000001"));
    EXPECT_EQ(start->field("phones[王五]"), QStringLiteral("13700000003"));
}

} // namespace
