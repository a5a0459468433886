// The team member list as a person meets it: a team's members in letter
// sections, fetched once and then read from the IM database, a tap handing
// one member back after the list has gone, and the search over the stored
// members; against the fake IM model's teams.
#include "ChooserTest.h"

#include "im/choosers/UIABContactsViewController.h"
#include "im/choosers/UIGroupMembersSearchTableViewController.h"
#include "server/ZQUtilities.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/UISearchBar.h"

namespace {

// Name and pinyin are the same text, so a section can be checked by pinyin alone.
QVariantMap pinyinOnly(const QString& pinyin) { return {{"name", pinyin}, {"pinyin", pinyin}}; }

QStringList pinyinsOf(const QVariantList& section)
{
    QStringList out;
    for (const QVariant& row : section)
        out.append(row.toMap().value("pinyin").toString());
    return out;
}

// Opens the list modally over the root screen, as its callers do, and records what it answers. Two
// things are kept for each answer: the chosen members, and whether the list was still presented at
// that moment. Tests that open the list several times call closeList() in between, which also
// empties these records.
class TeamMemberList : public ChooserTest {
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        // Clears the flag that says members were fetched, so that a first opening asks the server
        // whatever ran before.
        ZQUtilities::setInteger(0, UIGroupMembersTableViewController::cacheKey());
        // The numbers differ on purpose: 李四 has dashes and 张三 has none at all, which the tick test
        // relies on.
        colleague("21", "李四", "", "139-0000-0021");
        colleague("22", "王五", "", "13900000022");
        colleague("23", "张三", "", "");
        colleague("24", "陈晓", "", "13900000024");
        // "99" has no colleague: the service sends it without a name.
        im.addTeam({.id = "301", .name = "华北一队", .memberIds = {"21", "22", "99", "23"}});
        im.addTeam({.id = "302", .name = "华东二队", .memberIds = {"24"}});
    }

    // The type_identity_t keeps `init` out of template deduction. Without it a lambda could not be
    // passed while List is left to its default, since a lambda is not itself a std::function.
    template <typename List = UIGroupMembersSearchTableViewController>
    List* openList(qint64 team, const std::type_identity_t<std::function<void(List*)>>& init = {})
    {
        auto* list = new List;
        list->groupId = team;
        // The chosen list is wrapped in a QVariant before it is appended. Appending the bare list
        // would add its members one by one, and an empty answer would then leave no trace.
        list->onChoose = [this, list](const QVariantList& chosen) {
            // What the opener sees when the answer comes: the list has gone.
            answers.append(QVariant(chosen));
            presentedWhenAnswered.append(rootPresented());
        };
        // Runs before the list is presented, so settings such as selectedMembers are in place when
        // it loads its rows.
        if (init)
            init(list);
        navigation()->presentViewController(new UIPopNavigationViewController(list), false);
        window->layoutIfNeeded();
        settle();
        shown = list;
        return list;
    }
    bool rootPresented() const { return navigation()->presentedViewController() != nullptr; }
    // Cancelling is itself an answer, an empty list. The records are therefore cleared last, after
    // the list has gone, or the next wait for an answer would end at once on this one.
    void closeList()
    {
        // `shown` is a QPointer and turns null when the list is deleted, so calling this after the
        // list has closed itself does no harm.
        if (shown)
            shown->cancelChoose();
        pumpUntil([this] { return !rootPresented(); });
        settle();
        answers.clear();
        presentedWhenAnswered.clear();
    }
    // The names of each section, top to bottom.
    static QList<QStringList> names(UIGroupMembersTableViewController* list)
    {
        QList<QStringList> out;
        // Reads the list's data and not its cells, so rows scrolled out of sight count too. During
        // a search the same array holds the results.
        for (const QVariant& section : *list->dataArray()) {
            QStringList row;
            for (const QVariant& member : section.toList())
                row.append(member.toMap().value("name").toString());
            out.append(row);
        }
        return out;
    }
    // Returns null when no row shows the name. The row is scrolled into view before its cell is
    // asked for, because a table keeps cells for the visible rows.
    UIChooseMembersCell* cellOf(UIGroupMembersTableViewController* list, const QString& name)
    {
        const std::optional<IndexPath> at = ScreenDriverTables::findRowShowing(list->tableView(), name);
        if (!at)
            return nullptr;
        ScreenDriverTables::scrollToRow(list->tableView(), *at);
        return qobject_cast<UIChooseMembersCell*>(list->tableView()->cellForRowAtIndexPath(*at));
    }
    // Members of a team are stored under type 1 with the team's id as the value, the same pair the
    // stored rows carry as typeid and typevalue.
    QVariantList storedOf(qint64 team) const { return DBUtil::sharedDB()->loadUsersByType(1, team); }

    QVariantList answers;
    QList<bool> presentedWhenAnswered;
    QPointer<UIGroupMembersTableViewController> shown;
};

// An empty pinyin and one starting with a digit share "#", which sorts ahead of the letters;
// "~abc" sorts after z, so there "#" comes last. Upper and lower case make no difference to the
// section.
TEST_F(TeamMemberList, SectionsFollowTheFirstLetterOfThePinyin)
{
    const struct {
        const char* name;
        QStringList pinyins;
        QStringList titles;
        QList<QStringList> sections;
    } cases[] = {
        {"letters and signs", {"li si", "Wang Wu", "", "2bei"}, {"  #", "  L", "  W"}, {{"", "2bei"}, {"li si"}, {"Wang Wu"}}},
        {"a sign after z", {"zhao", "~abc"}, {"  Z", "  #"}, {{"zhao"}, {"~abc"}}},
        {"nobody", {}, {}, {}},
    };
    // This list is not presented. One object takes all the cases in turn, so each processDatas()
    // has to replace the former sections; the last case, with no records, checks that nothing
    // stays behind.
    UIGroupMembersTableViewController list;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantList records;
        for (const QString& pinyin : c.pinyins)
            records.append(pinyinOnly(pinyin));
        list.processDatas(records);
        EXPECT_EQ(list.arrayOfCharacters, c.titles);
        QList<QStringList> sections;
        for (const QVariant& section : *list.dataArray())
            sections.append(pinyinsOf(section.toList()));
        EXPECT_EQ(sections, c.sections);
    }
}

// Team 301 has four ids, but "99" comes without a name and is dropped, both from the rows and from
// the database: three members remain.
TEST_F(TeamMemberList, AFirstOpeningFetchesDropsTheNamelessAndStoresTheRest)
{
    UIGroupMembersSearchTableViewController* list = openList(301);
    ASSERT_EQ(requestsTo("user/userBaseInfoListInGroup"), 1);
    EXPECT_EQ(lastField("user/userBaseInfoListInGroup", "gid"), QStringLiteral("301"));
    EXPECT_EQ(list->navigationItem()->title(), QStringLiteral("团队"));
    EXPECT_EQ(list->arrayOfCharacters, (QStringList{"  L", "  W", "  Z"}));
    EXPECT_EQ(names(list), (QList<QStringList>{{"李四"}, {"王五"}, {"张三"}}));
    EXPECT_EQ(list->tableView()->sectionIndexColor(), QColor(0, 125, 220));
    EXPECT_EQ(list->sectionIndexTitlesForTableView(list->tableView()), list->arrayOfCharacters);
    // "  W" is the second of three titles, so index 1; "  Q" is absent and leads to the first
    // section.
    EXPECT_EQ(list->sectionForSectionIndexTitle(list->tableView(), QStringLiteral("  W"), 0), 1);
    EXPECT_EQ(list->sectionForSectionIndexTitle(list->tableView(), QStringLiteral("  Q"), 0), 0);
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath(IndexPath(0, 0)).height(), 50);
    UIChooseMembersCell* cell = cellOf(list, QStringLiteral("李四"));
    ASSERT_NE(cell, nullptr);
    // The label keeps the number as the service sent it, dashes included; digits alone matter just
    // for comparing.
    EXPECT_EQ(cell->phoneLabel->text(), QStringLiteral("139-0000-0021"));

    const QVariantList stored = storedOf(301);
    ASSERT_EQ(stored.size(), 3);
    for (const QVariant& entry : stored) {
        const QVariantMap member = entry.toMap();
        SCOPED_TRACE(member.value("name").toString().toStdString());
        EXPECT_EQ(member.value("typeid").toInt(), 1);
        EXPECT_EQ(member.value("typevalue").toLongLong(), 301);
        // The pinyin has to be stored with the member, since later openings and the search work
        // from the stored rows.
        EXPECT_FALSE(member.value("pinyin").toString().isEmpty());
    }
    EXPECT_EQ(stored.first().toMap().value("pinyin").toString().left(2).toLower(), QStringLiteral("li"));
    // A successful fetch sets the flag; together with the stored rows it lets the next opening do
    // without a request.
    EXPECT_NE(ZQUtilities::integerForKey(UIGroupMembersTableViewController::cacheKey()), 0);
    ScreenDriver::screenshot(QStringLiteral("team_member_list.png"));
}

// The flag is one for all teams; it counts only for a team the database
// holds members of, and a failure clears it.
TEST_F(TeamMemberList, TheDatabaseServesLaterOpeningsOfAFetchedTeamOnly)
{
    openList(301);
    closeList();
    UIGroupMembersSearchTableViewController* again = openList(301);
    // Still one request: the second opening was served from the database.
    EXPECT_EQ(requestsTo("user/userBaseInfoListInGroup"), 1);
    EXPECT_EQ(names(again), (QList<QStringList>{{"李四"}, {"王五"}, {"张三"}}));
    closeList();

    UIGroupMembersSearchTableViewController* other = openList(302);
    // Fetching 301 has set the shared flag, but no members of 302 are stored yet, so this opening
    // must ask. Going by the flag alone would show an empty team.
    ASSERT_EQ(requestsTo("user/userBaseInfoListInGroup"), 2);
    EXPECT_EQ(lastField("user/userBaseInfoListInGroup", "gid"), QStringLiteral("302"));
    EXPECT_EQ(names(other), QList<QStringList>{{"陈晓"}});
    closeList();

    // A pull-down asks again and stores what comes.
    UIGroupMembersSearchTableViewController* pulled = openList(301);
    // The pull-down asks the server although the flag is set and 301 is stored, which makes this
    // the third request.
    ASSERT_TRUE(ScreenDriverTables::pullToRefresh(driver, pulled->tableView()));
    settle();
    EXPECT_EQ(requestsTo("user/userBaseInfoListInGroup"), 3);
    EXPECT_EQ(lastField("user/userBaseInfoListInGroup", "gid"), QStringLiteral("301"));
    EXPECT_EQ(names(pulled), (QList<QStringList>{{"李四"}, {"王五"}, {"张三"}}));
    EXPECT_NE(ZQUtilities::integerForKey(UIGroupMembersTableViewController::cacheKey()), 0);
}

TEST_F(TeamMemberList, AFailedFetchKeepsTheRowsAndTheNextOpeningAsksAgain)
{
    im.setFailing(QStringLiteral("user/userBaseInfoListInGroup"), true);
    UIGroupMembersSearchTableViewController* list = openList(301);
    EXPECT_EQ(requestsTo("user/userBaseInfoListInGroup"), 1);
    // Nothing was stored before, so a failed first fetch has no rows to fall back on.
    EXPECT_TRUE(names(list).isEmpty());
    EXPECT_EQ(ZQUtilities::integerForKey(UIGroupMembersTableViewController::cacheKey()), 0);
    closeList();

    im.setFailing(QStringLiteral("user/userBaseInfoListInGroup"), false);
    list = openList(301);
    // The cleared flag and the empty database both send this opening to the server again.
    EXPECT_EQ(requestsTo("user/userBaseInfoListInGroup"), 2);
    EXPECT_EQ(names(list).size(), 3);

    // A failed pull-down keeps what shows.
    im.setFailing(QStringLiteral("user/userBaseInfoListInGroup"), true);
    ASSERT_TRUE(ScreenDriverTables::pullToRefresh(driver, list->tableView()));
    settle();
    EXPECT_EQ(requestsTo("user/userBaseInfoListInGroup"), 3);
    // The three rows come from the successful opening before; the failure must not empty them.
    EXPECT_EQ(names(list).size(), 3);
    // The loading state has to return to 0 after a failure too, not just after an answer.
    EXPECT_EQ(list->loadingType, 0);
}

// 李四's 139-0000-0021 and the chosen 13900000021 are equal once the dashes are gone, so the row is
// ticked although the names differ. 张三 and "无号码" both lack a number; comparing their empty strings
// would tick 张三 by mistake, so a number without digits matches nobody.
TEST_F(TeamMemberList, MembersOfTheSameDigitsAreTickedAndNoneWithoutDigits)
{
    UIGroupMembersSearchTableViewController* list = openList(301, [](UIGroupMembersSearchTableViewController* l) {
        l->selectedMembers = {QVariantMap{{"name", "旧号"}, {"mobile", "13900000021"}},
                              QVariantMap{{"name", "无号码"}, {"mobile", ""}}};
    });
    const struct {
        const char* name;
        int selected;
        const char* tick;
    } cases[] = {{"李四", 1, "btn_img_5_h"}, {"王五", 0, "btn_img_5_n"}, {"张三", 0, "btn_img_5_n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tick is checked twice, in the row's data and in the cell's image, because the cell
        // draws what the data says.
        QVariantMap row;
        for (const QVariant& section : *list->dataArray())
            for (const QVariant& member : section.toList())
                if (member.toMap().value("name").toString() == QString::fromUtf8(c.name))
                    row = member.toMap();
        EXPECT_EQ(row.value("selected").toInt(), c.selected);
        UIChooseMembersCell* cell = cellOf(list, QString::fromUtf8(c.name));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->chooseButton->currentImage().name(), QString::fromLatin1(c.tick));
    }
    // Both people handed in are still there, including the one that no row matches.
    EXPECT_EQ(list->members->size(), 2);
}

// The answer must come after the list has gone, so that the opener can present or push something
// of its own at once.
TEST_F(TeamMemberList, ATapAnswersWithThatMemberOnceTheListHasGone)
{
    openList(301);
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, shown->tableView(), QStringLiteral("王五")));
    ASSERT_TRUE(pumpUntil([this] { return !answers.isEmpty(); }));
    settle();
    ASSERT_EQ(answers.size(), 1);
    const QVariantList chosen = answers.first().toList();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().toMap().value("member_id").toString(), QStringLiteral("22"));
    // Compares the whole list, so it also proves there was a single answer: one entry, and false
    // because nothing was presented any more.
    EXPECT_EQ(presentedWhenAnswered, QList<bool>{false});
    EXPECT_FALSE(rootPresented());
}

// Cancelling still answers, so an opener can tell it from a list that is open; it gets an empty
// list.
TEST_F(TeamMemberList, CancelAnswersWithAnEmptyListOnceTheListHasGone)
{
    // Opens the plain list without the search, which therefore has no toolbar above its table.
    openList<UIGroupMembersTableViewController>(301);
    EXPECT_EQ(shown->topToolbarView(), nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([this] { return !answers.isEmpty(); }));
    settle();
    // One answer that is an empty list, as opposed to no answer. The explicit QVariant keeps it as
    // one element.
    EXPECT_EQ(answers, QVariantList{QVariant(QVariantList())});
    EXPECT_EQ(presentedWhenAnswered, QList<bool>{false});
    EXPECT_FALSE(rootPresented());
}

// A search matches the name or the pinyin: "王" finds 王五 by name, "zhang" finds 张三 by pinyin, and a
// capital "W" is enough for 王五. The results replace the sections in the same table, and the full
// sections come back on cancel.
TEST_F(TeamMemberList, TheSearchReadsTheStoredMembersAndCancelRestoresTheSections)
{
    UIGroupMembersSearchTableViewController* list = openList(301);
    ASSERT_TRUE(list->searchBar);
    EXPECT_EQ(list->searchBar->placeholder(), QStringLiteral("搜索"));
    EXPECT_EQ(list->heightForHeaderInSection(list->tableView(), 0), 26);
    const QList<QStringList> full = names(list);
    const struct {
        const char* typed;
        QStringList shown;
    } cases[] = {{"王", {"王五"}}, {"zhang", {"张三"}}, {"W", {"王五"}}, {"没有", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from an empty field, so its text is not joined to the one before.
        list->searchBar->setText(QString());
        ASSERT_TRUE(driver.type(list->searchBar->searchField(), QString::fromUtf8(c.typed)));
        pump(30);
        EXPECT_TRUE(list->isSearching);
        // Results form a single section, even when "没有" finds nobody: one empty section, not none.
        EXPECT_EQ(list->tableView()->numberOfSections(), 1);
        EXPECT_EQ(names(list), QList<QStringList>{c.shown});
        // Results have no letters to show, so the header shrinks from 26 to 0 and the index at the
        // side is empty.
        EXPECT_EQ(list->heightForHeaderInSection(list->tableView(), 0), 0);
        EXPECT_TRUE(list->sectionIndexTitlesForTableView(list->tableView()).isEmpty());
        // "  W" was section 1 of the full list. During a search there is one section, so 1 would
        // be out of range and 0 is returned.
        EXPECT_EQ(list->sectionForSectionIndexTitle(list->tableView(), QStringLiteral("  W"), 1), 0);
    }
    // None of the four searches has asked the server; the count is still that of the opening.
    EXPECT_EQ(requestsTo("user/userBaseInfoListInGroup"), 1);
    list->searchBar->setText(QString());
    ASSERT_TRUE(driver.type(list->searchBar->searchField(), QStringLiteral("li")));
    pump(30);
    ScreenDriver::screenshot(QStringLiteral("team_member_search.png"));
    // Emptying the field keeps the last result; the search key loads nothing.
    list->textDidChange(list->searchBar, QString());
    EXPECT_EQ(names(list), QList<QStringList>{{"李四"}});
    list->searchBarSearchButtonClicked(list->searchBar);
    settle();
    EXPECT_EQ(names(list), QList<QStringList>{{"李四"}});
    EXPECT_EQ(requestsTo("user/userBaseInfoListInGroup"), 1);
    list->searchBarCancelButtonClicked(list->searchBar);
    EXPECT_FALSE(list->isSearching);
    // Cancel has to restore the names, the empty field and the index titles together, or the index
    // would point into sections that are not shown.
    EXPECT_EQ(names(list), full);
    EXPECT_EQ(list->searchBar->text(), QString());
    EXPECT_EQ(list->sectionIndexTitlesForTableView(list->tableView()), (QStringList{"  L", "  W", "  Z"}));

    // A result is chosen as a row of the list is.
    ASSERT_TRUE(driver.type(list->searchBar->searchField(), QStringLiteral("zhang")));
    // The results must be in the table before the tap, which would otherwise hit a row of the full
    // list.
    pump(30);
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, list->tableView(), QStringLiteral("张三")));
    ASSERT_TRUE(pumpUntil([this] { return !answers.isEmpty(); }));
    EXPECT_EQ(answers.first().toList().value(0).toMap().value("name").toString(), QStringLiteral("张三"));
}

// A list closed before its members came: they are still stored, and the
// wait overlay does not outlive it.
TEST_F(TeamMemberList, MembersArrivingAfterTheListClosedAreStoredAndTheOverlayGoes)
{
    // Held until the list has closed.
    FakeHold* members = backend.hold(im.path("user/userBaseInfoListInGroup"));
    // Built by hand and not through openList(), which settles after presenting and would sit
    // waiting on the held request.
    auto* list = new UIGroupMembersSearchTableViewController;
    list->groupId = 301;
    navigation()->presentViewController(new UIPopNavigationViewController(list), false);
    // The request must have reached the backend before the list closes, or there would be no late
    // answer to test.
    ASSERT_TRUE(members->waitHeld());
    // The overlay has to be seen first; without this the last check would also pass if it had
    // never shown.
    ASSERT_TRUE(pumpUntil([] { return WaitViewUtil::sharedWaitView()->isShowing(); }));
    list->cancelChoose();
    ASSERT_TRUE(pumpUntil([this] { return !rootPresented(); }));
    members->release();
    // Three stored members, so the nameless "99" is dropped on this path as well.
    ASSERT_TRUE(pumpUntil([this] { return requestsTo("user/userBaseInfoListInGroup") == 1 && storedOf(301).size() == 3; }));
    settle();
    EXPECT_FALSE(WaitViewUtil::sharedWaitView()->isShowing());
}

// Cancelling a search shows the team again where the person left it, not
// at the offset the results had.
TEST_F(TeamMemberList, ACancelledSearchShowsTheTeamWhereItStood)
{
    QStringList ids;
    // Forty members with ids 1010 to 1049 and names 同事10 to 同事49. Their pinyin all begins with t,
    // so they form one section.
    for (int i = 10; i < 50; ++i) {
        const QString id = QString::number(1000 + i);
        colleague(id, QStringLiteral("同事%1").arg(i), QStringLiteral("tongshi%1").arg(i), QStringLiteral("139000%1").arg(id));
        ids.append(id);
    }
    im.addTeam({.id = "303", .name = "大队", .memberIds = ids});
    UIGroupMembersSearchTableViewController* list = openList(303);
    UITableView* table = list->tableView();
    // Forty rows of 50 make 2000 points, enough to scroll far down. The two checks guard the test
    // itself: near the top, a lost place could not be told from a kept one.
    ASSERT_GT(table->maximumContentOffset().y(), 800);
    const ListPlace before = readDown(table);
    ASSERT_GT(before.offset.y(), 300);

    ASSERT_TRUE(driver.type(list->searchBar->searchField(), QStringLiteral("同事12")));
    settle();
    // The numbers all have two digits, so "同事12" finds exactly one member. A single row is far too
    // short to hold the old offset, which is why it must be remembered apart from the table.
    ASSERT_EQ(names(list), (QList<QStringList>{{"同事12"}}));
    ASSERT_TRUE(driver.tap(list->searchBar->cancelButton()));
    settle();

    ASSERT_EQ(names(list).value(0).size(), 40);
    // The offset must be equal to the point, and the same rows must be visible, so the table has
    // been laid out again for that place.
    EXPECT_EQ(table->contentOffset(), before.offset);
    EXPECT_EQ(table->indexPathsForVisibleRows(), before.rows);
    ScreenDriver::screenshot(QStringLiteral("imchoose-team-search-cancelled.png"));
}

} // namespace
