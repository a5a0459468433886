// The colleague search chooser (local and server search, cancel) and the
// contacts list (menu item, rows, space switches), driven through the window
// against the fake IM model.
#include "ChooserTest.h"

#include "foundation/NotificationCenter.h"
#include "im/centre/ZQCommunicateViewController.h"
#include "im/choosers/UIChooseMemberSearchController.h"
#include "im/choosers/UIContactsSearchViewController.h"
#include "ui/RefreshHeader.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableViewCell.h"

namespace {

// The sections expected for the people of team(), one inner list per index letter: A, C, L, W and
// Z. 李雷 and 刘洋 share L, 张伟 and 赵磊 share Z.
const QList<QStringList> kSearchTeam{{"a_b"}, {"陈晓"}, {"李雷", "刘洋"}, {"王芳"}, {"张伟", "赵磊"}};

} // namespace

// Drives any chooser that has a search bar. The key helpers go through `search`, so a test must
// open a screen, or set the pointer itself, before it calls them.
class SearchTest : public ChooserTest {
protected:
    // The team is set up before the screen opens, so that the list the chooser loads already
    // contains it.
    UIChooseMemberSearchController* openSearch()
    {
        team();
        auto* chooser = open<UIChooseMemberSearchController>(0);
        search = chooser;
        return chooser;
    }
    UITextField* field() const { return search->searchBar()->searchField(); }
    bool typeText(const QString& text) { return driver.type(field(), text); }
    // Settles after the key, so callers see the state after the server's answer. The result only
    // says whether the key was pressed, not whether the search succeeded. A test that holds the
    // answer back presses return through the driver instead.
    bool searchKey()
    {
        const bool pressed = driver.pressReturn(field());
        settle();
        return pressed;
    }
    bool cancelKey()
    {
        const bool tapped = driver.tap(search->searchBar()->cancelButton());
        settle();
        return tapped;
    }
    // Signs the account into space `qz` and announces the switch.
    void switchTo(const QString& qz)
    {
        // The order matters: the login is stored first because the user model is read back from
        // it, and the notice is posted last so that its observers find the new model and the
        // reloaded database.
        LoginService::saveUserLogin(QStringLiteral("13800138000"), QStringLiteral("pw-1"),
                                    {{"access_token", kToken}, {"qz_id", qz}, {"user_id", "7"}});
        delegate->setUserModel(LoginService::storedUserModel());
        DBUtil::reloadDB();
        NotificationCenter::defaultCenter().post(QStringLiteral("_notice_swich_qz_"));
    }
    // Not owned; it points at the screen opened last and is null until then.
    UIChooseMemberSearchController* search = nullptr;
};

TEST_F(SearchTest, TypingShowsTheStoredMatchesAsOneSectionWithoutIndex)
{
    auto* chooser = openSearch();
    // "w" finds 王芳 and also 张伟, so a match need not begin the name. "_" and "%" are wildcards in
    // an SQL LIKE, yet here they count as plain characters: "_" finds just a_b, and "%" finds
    // nobody. Finding nobody still leaves one section, with no rows in it.
    const struct {
        const char* typed;
        QList<QStringList> shown;
    } cases[] = {
        {"w", {{"王芳", "张伟"}}},
        {"_", {{"a_b"}}},
        {"%", {{}}},
        {"", {{}}},
    };
    for (const auto& c : cases) {
        // Clears what the previous case typed, which would otherwise stand in front of the new
        // text, as in "w_".
        field()->setText(QString());
        if (*c.typed)
            ASSERT_TRUE(typeText(QString::fromUtf8(c.typed)));
        else {
            // The empty case is reached by typing a letter and deleting it, so that the field
            // really passes through an edit back to empty.
            ASSERT_TRUE(typeText(QStringLiteral("w")));
            ASSERT_TRUE(driver.pressBackspace(field()));
        }
        settle();
        EXPECT_EQ(shownNames(chooser), c.shown) << c.typed;
        UITableView* table = chooser->tableView();
        EXPECT_TRUE(chooser->sectionIndexTitlesForTableView(table).isEmpty());
        EXPECT_EQ(chooser->heightForHeaderInSection(table, 0), 0);
        EXPECT_EQ(table->refreshHeader(), nullptr);
    }
    // Typing alone searches the stored people; the server is asked on the search key.
    EXPECT_EQ(requestsTo("user/getUserListInQZ"), 0);
}

TEST_F(SearchTest, TheSearchKeyAsksTheServerStoresAndShowsTheResultsSorted)
{
    auto* chooser = openSearch();
    // Added after the chooser has loaded its list, so these two can only come from the server's
    // search.
    colleague("18", "周杰", "zhoujie", "13900000018");
    colleague("19", "郑华", "Zhenghua", "13900000019");
    ASSERT_TRUE(typeText(QStringLiteral("zh")));
    ASSERT_TRUE(searchKey());
    ASSERT_EQ(requestsTo("user/getUserListInQZ"), 1);
    const RecordedRequest sent = backend.requestsTo(im.path("user/getUserListInQZ")).last();
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"qzid", "42"}, {"page", "1"}, {"keyword", "zh"}, {"count", "100"}, {"prec", "0"}, {"access_token", kToken}})
        EXPECT_EQ(sent.field(QString::fromLatin1(name)).value_or(QString()), QString::fromLatin1(value)) << name;
    // One section sorted by pinyin without regard to case: zhang, zhao, Zhenghua, zhou. Plain
    // character order would put the capital Z of 郑华 first.
    EXPECT_EQ(shownNames(chooser), (QList<QStringList>{{"张伟", "赵磊", "郑华", "周杰"}}));
    QStringList stored;
    // Reads the database directly, to show that the result was stored for space 42 and not merely
    // displayed.
    for (const QVariant& row : DBUtil::sharedDB()->loadUsersByZoneId(QStringLiteral("42")))
        stored.append(row.toMap().value(QStringLiteral("name")).toString());
    EXPECT_TRUE(stored.contains(QStringLiteral("周杰")));
    ScreenDriver::screenshot(QStringLiteral("imchoose_search_results.png"));

    // A chosen result stays chosen once the full list is back.
    ASSERT_TRUE(tapName(QStringLiteral("周杰")));
    ASSERT_TRUE(cancelKey());
    EXPECT_EQ(chosenIds(chooser), QStringList{"18"});
    EXPECT_EQ(tray(chooser).size(), 1);

    ASSERT_TRUE(driver.tap(field()));
    // The cancel emptied the field, and the search key still sends a request, with an empty
    // keyword.
    ASSERT_TRUE(searchKey());
    ASSERT_EQ(requestsTo("user/getUserListInQZ"), 2);
    EXPECT_EQ(lastField("user/getUserListInQZ", "keyword"), QString());
}

TEST_F(SearchTest, ASearchWhileTheListLoadsIsDropped)
{
    team();
    // The list is held until the search has been asked for.
    FakeHold* list = backend.hold(im.path("user/allUserList"));
    // Pushed by hand and not through openSearch(), because the list request has to be still
    // running when the search is asked for. The helpers need `search` and `current` set all the
    // same.
    auto* chooser = new UIChooseMemberSearchController;
    navigation()->pushViewController(chooser, false);
    search = chooser;
    current = chooser;
    ASSERT_TRUE(list->waitHeld());
    // The held request alone is not enough: the view must exist and the chooser must count itself
    // as loading, or the search below would not meet the case under test.
    ASSERT_TRUE(pumpUntil([&] { return chooser->isViewLoaded() && chooser->isLoading; }));
    // The wait overlay keeps the bar out of reach meanwhile; the search key
    // is what the bar would send.
    chooser->searchBarTextDidBeginEditing(chooser->searchBar());
    chooser->searchBar()->setText(QStringLiteral("zh"));
    chooser->searchBarSearchButtonClicked(chooser->searchBar());
    list->release();
    settle();
    // The search is dropped for good and not queued: even after the list has arrived and things
    // have settled, no search request has gone out.
    EXPECT_EQ(requestsTo("user/getUserListInQZ"), 0);
    EXPECT_EQ(requestsTo("user/allUserList"), 1);
    // The list that arrived while searching waits for the cancel key.
    EXPECT_TRUE(shownNames(chooser).isEmpty());
    ASSERT_TRUE(cancelKey());
    EXPECT_EQ(shownNames(chooser), kSearchTeam);
}

TEST_F(SearchTest, AFailedOrRefusedSearchKeepsTheRows)
{
    auto* chooser = openSearch();
    ASSERT_TRUE(typeText(QStringLiteral("w")));
    settle();
    const QList<QStringList> local{{"王芳", "张伟"}};
    ASSERT_EQ(shownNames(chooser), local);
    // Two ways to fail: a well-formed reply with a non-zero code, and a plain text answer with
    // status 500. Both end in the same toast, which is not the "失败" the first reply carries.
    const FakeReply replies[] = {
        FakeBackend::imReply(1, QStringLiteral("失败"), QJsonValue::Undefined, {{QStringLiteral("tip_level"), 3}}),
        FakeBackend::textReply("down", "text/plain", 500),
    };
    for (const FakeReply& reply : replies) {
        backend.onPost(im.path("user/getUserListInQZ"), reply);
        ASSERT_TRUE(searchKey());
        EXPECT_EQ(driver.toastText(), QStringLiteral("操作失败"));
        EXPECT_EQ(shownNames(chooser), local);
        // The page must not advance on a failure, and the loading flag must be cleared, since a
        // search asked for while loading is dropped and the next round would then send nothing.
        EXPECT_EQ(chooser->searchPage, 1);
        EXPECT_FALSE(chooser->isLoading);
        // Waits for the toast to go, so that the next round cannot pass on the text left by this
        // one.
        ASSERT_TRUE(pumpUntil([this] { return driver.toastText().isEmpty(); }));
    }
}

TEST_F(SearchTest, CancelRestoresTheSectionsAndALateReplyChangesNothing)
{
    auto* chooser = openSearch();
    ASSERT_TRUE(typeText(QStringLiteral("zh")));
    // Held until the cancel key has been handled; the late answer then comes.
    FakeHold* running = backend.hold(im.path("user/getUserListInQZ"));
    // Pressed through the driver because searchKey() would also settle, while this request has to
    // stay open.
    ASSERT_TRUE(driver.pressReturn(field()));
    ASSERT_TRUE(running->waitHeld());
    ASSERT_EQ(requestsTo("user/getUserListInQZ"), 1);
    // The wait lies below the bar: its cancel key is tapped as a person would.
    ASSERT_TRUE(driver.tap(chooser->searchBar()->cancelButton()));
    // Checked before the answer is released, so it is the cancel itself that restores the
    // sections, index letters, refresh header and header height, and ends the loading state.
    EXPECT_EQ(shownNames(chooser), kSearchTeam);
    EXPECT_EQ(chooser->arrayOfCharacters, (QStringList{"  A", "  C", "  L", "  W", "  Z"}));
    EXPECT_NE(chooser->tableView()->refreshHeader(), nullptr);
    EXPECT_EQ(chooser->heightForHeaderInSection(chooser->tableView(), 0), 26);
    EXPECT_FALSE(chooser->isLoading);
    running->release();
    settle();
    EXPECT_EQ(shownNames(chooser), kSearchTeam);
    EXPECT_TRUE(chooser->searchBar()->text().isEmpty());
    // The pull-down works again.
    ASSERT_TRUE(ScreenDriverTables::pullToRefresh(driver, chooser->tableView()));
    settle();
    // One request from opening the screen and one from the pull-down; the cancel needed none.
    EXPECT_EQ(requestsTo("user/allUserList"), 2);
}

// Runs the contacts list through the same search helpers, which works because its controller is
// also a UIChooseMemberSearchController.
class ContactsTest : public SearchTest {
protected:
    UIContactsSearchViewController* openContacts()
    {
        team();
        auto* contacts = open<UIContactsSearchViewController>(0);
        search = contacts;
        return contacts;
    }
};

TEST_F(ContactsTest, TheContactsListShowsPeopleWithoutChoosing)
{
    auto* contacts = openContacts();
    EXPECT_EQ(contacts->fromType, 1);
    EXPECT_EQ(contacts->navigationItem()->title(), QStringLiteral("联系人"));
    EXPECT_EQ(contacts->navigationItem()->leftBarButtonItem()->image().name(), QStringLiteral("icon_menu_main"));
    EXPECT_TRUE(contacts->navigationItem()->leftItemsSupplementBackButton());
    EXPECT_EQ(contacts->okButton(), nullptr);
    EXPECT_EQ(contacts->bottomToolbarView(), nullptr);
    EXPECT_EQ(shownNames(contacts), kSearchTeam);
    UITableView* table = contacts->tableView();
    // Pushed, the list reaches the bottom: no room kept for a hidden tab bar.
    EXPECT_EQ(table->frame().bottom(), contacts->view()->frame().bottom() - 64);
    UITableViewCell* cell = table->cellForRowAtIndexPath(IndexPath{0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("cell"));
    EXPECT_NE(cell->viewWithTag(ChooseMemberController::kNameTag), nullptr);
    // Rows carry the name view but no check mark view, as this list has nothing to tick.
    EXPECT_EQ(cell->viewWithTag(ChooseMemberController::kCheckTag), nullptr);
    EXPECT_EQ(cell->accessoryType(), UITableViewCell::AccessoryType::None);
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath{0, 0}).height(), 50);
    ScreenDriver::screenshot(QStringLiteral("imchoose_contacts.png"));

    ASSERT_TRUE(driver.tap(field()));
    ASSERT_TRUE(field()->isFirstResponder());
    // A backspace in the empty field must change nothing: the row tapped next has to be there
    // still.
    ASSERT_TRUE(driver.pressBackspace(field()));
    // Tapping a person closes the keyboard but neither opens another screen nor adds to the chosen
    // members.
    ASSERT_TRUE(tapName(QStringLiteral("王芳")));
    EXPECT_FALSE(field()->isFirstResponder());
    EXPECT_EQ(top(), contacts);
    EXPECT_TRUE(contacts->members->isEmpty());

    // An unread entry for space 43, stored under the key of user 7, switches the menu icon, and an
    // empty map switches it back. The icon is worked out in viewWillAppear(), so the test calls
    // that after each change.
    UserDefaults::standard().setObject(QStringLiteral("unreads_qzs_7"), QVariantMap{{"0", QVariantMap{{"qz_id", "43"}}}});
    contacts->viewWillAppear(false);
    EXPECT_EQ(contacts->navigationItem()->leftBarButtonItem()->image().name(), QStringLiteral("icon_menu_not"));
    UserDefaults::standard().setObject(QStringLiteral("unreads_qzs_7"), QVariantMap{});
    contacts->viewWillAppear(false);
    EXPECT_EQ(contacts->navigationItem()->leftBarButtonItem()->image().name(), QStringLiteral("icon_menu_main"));
}

// A few dozen colleagues and me: more than a screen of letter sections.
class CrowdSearchTest : public SearchTest {
protected:
    // Makes 20 surnames times 2 given names, ids 100 to 139, plus the account's own entry with id
    // 7: 41 people in all, the number the test below counts.
    void crowd()
    {
        colleague("7", "李雷", "lilei", "13800138000");
        const QList<QPair<QString, QString>> surnames{
            {"王", "wang"}, {"张", "zhang"}, {"陈", "chen"}, {"刘", "liu"}, {"杨", "yang"}, {"黄", "huang"},
            {"赵", "zhao"}, {"吴", "wu"},    {"周", "zhou"}, {"徐", "xu"},  {"孙", "sun"},  {"马", "ma"},
            {"朱", "zhu"},  {"胡", "hu"},    {"郭", "guo"},  {"何", "he"},  {"高", "gao"},  {"林", "lin"},
            {"罗", "luo"},  {"郑", "zheng"}};
        int id = 100;
        for (const auto& [surname, pinyin] : surnames)
            for (const auto& [given, sound] : {QPair<QString, QString>{"一", "yi"}, {"二", "er"}}) {
                colleague(QString::number(id), surname + given, pinyin + sound, QStringLiteral("139000%1").arg(id));
                ++id;
            }
    }
    // The names of the rows the table shows, top to bottom.
    static QStringList visibleNames(UITableView* table)
    {
        // A row without a cell or name label gives an empty string instead of being skipped, so
        // the result keeps one entry per visible row.
        QStringList names;
        for (const IndexPath& path : table->indexPathsForVisibleRows()) {
            UITableViewCell* cell = table->cellForRowAtIndexPath(path);
            auto* label = cell ? qobject_cast<UILabel*>(cell->viewWithTag(ChooseMemberController::kNameTag)) : nullptr;
            names.append(label ? label->text() : QString());
        }
        return names;
    }
};

// Cancelling a search shows the whole list again where the person left it,
// not at the offset the results had.
TEST_F(CrowdSearchTest, ACancelledSearchShowsTheListWhereItStood)
{
    crowd();
    // Both screens have to keep their place. The functions return the common base type, so one
    // loop body can serve the two.
    const struct {
        const char* name;
        std::function<UIChooseMemberSearchController*()> open;
    } lists[] = {
        {"contacts", [this] { return open<UIContactsSearchViewController>(0); }},
        {"chat chooser", [this] { return open<UIChooseMemberSearchController>(0); }},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        search = list.open();
        UITableView* table = search->tableView();
        ASSERT_GT(table->maximumContentOffset().y(), 800);
        const ListPlace before = readDown(table);
        // The place must lie strictly between the top and the end. Otherwise a list that jumped to
        // the top, or was clamped to its end, could pass as restored.
        ASSERT_GT(before.offset.y(), 300);
        ASSERT_LT(before.offset.y(), table->maximumContentOffset().y());
        const QStringList shown = visibleNames(table);
        // 陈一 stands near the top under C; its absence shows that the visible rows really differ
        // from those of an unscrolled list.
        ASSERT_FALSE(shown.contains(QStringLiteral("陈一")));

        ASSERT_TRUE(typeText(QStringLiteral("wang")));
        settle();
        // Both 王 entries match, and 王二 comes first because "wanger" sorts before "wangyi".
        EXPECT_EQ(shownNames(search), (QList<QStringList>{{"王二", "王一"}}));
        EXPECT_EQ(table->contentOffset().y(), table->minimumContentOffset().y());
        ASSERT_TRUE(cancelKey());

        qsizetype people = 0;
        for (const QStringList& section : shownNames(search))
            people += section.size();
        EXPECT_EQ(people, 41);
        // The offset and the visible names are both compared: an equal offset over a differently
        // built list would still show other people.
        EXPECT_EQ(table->contentOffset(), before.offset);
        EXPECT_EQ(visibleNames(table), shown);
        ScreenDriver::screenshot(QStringLiteral("imchoose-search-cancelled-%1.png")
                                     .arg(QString::fromLatin1(list.name).replace(QLatin1Char(' '), QLatin1Char('-'))));
        // Takes the first screen away, so that the second one opens on the same stack as the first
        // did.
        navigation()->popViewController(false);
        settle();
    }
}

TEST_F(ContactsTest, ASpaceSwitchReloadsAtOnceWhenShownElseOnTheNextAppearance)
{
    // Lives in space 43, so this name shows up only once the switch has brought in that space's
    // list.
    colleague("31", "黄河", "huanghe", "13900000031", QStringLiteral("43"));
    auto* contacts = openContacts();
    EXPECT_EQ(requestsTo("user/allUserList"), 1);

    // While the list is on screen the switch fetches at once, which makes the second request, now
    // for space 43.
    switchTo(QStringLiteral("43"));
    settle();
    EXPECT_EQ(requestsTo("user/allUserList"), 2);
    EXPECT_EQ(lastField("user/allUserList", "qz_id"), QStringLiteral("43"));
    EXPECT_EQ(shownNames(contacts), (QList<QStringList>{{"黄河"}}));

    // Hidden behind another screen: nothing until it shows again, and then
    // the list of a space fetched before comes from the database.
    navigation()->pushViewController(new UIViewController, false);
    settle();
    switchTo(QStringLiteral("42"));
    settle();
    // Behind another screen the switch sends nothing, but the rows of the old space are cleared
    // right away so that they cannot be seen when the list returns.
    EXPECT_EQ(requestsTo("user/allUserList"), 2);
    EXPECT_TRUE(shownNames(contacts).isEmpty());
    navigation()->popViewController(false);
    settle();
    // Still two requests: space 42 was fetched when the screen opened, so its people are read from
    // the database.
    EXPECT_EQ(requestsTo("user/allUserList"), 2);
    EXPECT_EQ(shownNames(contacts), kSearchTeam);
}

TEST_F(ContactsTest, AnOldSpacesReplyAfterTheSwitchShowsNothing)
{
    colleague("31", "黄河", "huanghe", "13900000031", QStringLiteral("43"));
    auto* contacts = openContacts();
    // The pull-down's answer is held until the company has been switched;
    // what the switch asks is answered first.
    FakeHold* lists = backend.hold(im.path("user/allUserList"));
    ASSERT_TRUE(ScreenDriverTables::pullToRefresh(driver, contacts->tableView()));
    ASSERT_TRUE(lists->waitHeld(1));
    // The first request opened the list, the second is the pull-down's, now held with the answer
    // for space 42.
    ASSERT_EQ(requestsTo("user/allUserList"), 2);
    switchTo(QStringLiteral("43"));
    // Releases from index 1 on, so the pull-down's request at index 0 stays held while the
    // requests made by the switch are answered. The loop repeats because more than one may arrive
    // before 黄河 shows.
    ASSERT_TRUE(pumpUntil([&] {
        while (lists->waiting() > 1)
            lists->releaseOne(1);
        return shownNames(contacts) == QList<QStringList>{{"黄河"}};
    }));
    // Now the old answer for space 42 arrives last. It must not replace the rows of space 43 or
    // leave the list marked as loading.
    lists->release();
    settle();
    EXPECT_EQ(shownNames(contacts), (QList<QStringList>{{"黄河"}}));
    EXPECT_NE(contacts->tableView()->refreshHeader(), nullptr);
    EXPECT_EQ(contacts->loadingType, 0);
}

TEST_F(ContactsTest, TheMessageCentrePushesTheContactsListWhoseRightItemStartsAChat)
{
    team();
    auto* centre = new ZQCommunicateViewController;
    navigation()->pushViewController(centre, false);
    settle();
    ASSERT_TRUE(driver.tap(QStringLiteral("联系人")));
    settle();
    auto* contacts = qobject_cast<UIContactsSearchViewController*>(top());
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->fromType, 1);
    EXPECT_TRUE(contacts->hidesBottomBarWhenPushed());
    EXPECT_EQ(contacts->navigationItem()->rightBarButtonItem()->image().name(), QStringLiteral("icon_message_create"));
    // The right item opens a chooser with editType 0 on top of the contacts list, so it takes two
    // steps back to reach the message centre again.
    contacts->navigationItem()->rightBarButtonItem()->trigger();
    settle();
    auto* chooser = qobject_cast<UIChooseMemberSearchController*>(top());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->editType, 0);
    EXPECT_EQ(chooser->navigationItem()->title(), QStringLiteral("选择联系人"));
    ASSERT_TRUE(driver.back());
    settle();
    ASSERT_TRUE(driver.back());
    settle();
    EXPECT_EQ(top(), centre);
}

// A search after the list was scrolled far down: the results start at their
// first match under the search bar, while the keyboard is up and after the
// search key closed it (the list then grows to the foot of the screen).
TEST_F(SearchTest, ASearchAfterScrollingShowsItsResultsFromTheFirstMatch)
{
    // The number is padded to two digits, 同事00 to 同事39, so the sorted order equals the numeric
    // one. Ids start at 100 here and at 200 for the 李 names, so the two groups do not collide.
    for (int i = 0; i < 40; ++i)
        colleague(QString::number(100 + i), QStringLiteral("同事%1").arg(i, 2, 10, QLatin1Char('0')),
                  QStringLiteral("tongshi%1").arg(i, 2, 10, QLatin1Char('0')));
    // Ten names matching "li", enough to satisfy the check for more than 8 results, so the result
    // list itself has some length and could be shown at a wrong offset.
    const QStringList li{"李娜", "李强", "李静", "李军", "李勇", "李杰", "李娟", "李涛", "李明", "李超"};
    const QStringList liPinyin{"lina", "liqiang", "lijing", "lijun", "liyong", "lijie", "lijuan", "litao", "liming", "lichao"};
    for (int i = 0; i < li.size(); ++i)
        colleague(QString::number(200 + i), li[i], liPinyin[i]);
    auto* chooser = openSearch();
    UITableView* table = chooser->tableView();
    ASSERT_TRUE(pumpUntil([table] { return table->contentSize().height() > 2000; }));
    // Scrolled down as a person does, by flicks.
    const QPointF middle = ScreenDriver::screenPointOf(table);
    // Each flick moves the finger up by 300 points, from 150 below the middle of the table to 150
    // above it.
    for (int i = 0; i < 4; ++i)
        driver.drag(middle + QPointF(0, 150), middle - QPointF(0, 150));
    settle();
    ASSERT_GT(table->contentOffset().y(), 1000);

    // A failed ASSERT in here leaves just the lambda, not the test; the trace text tells which of
    // the two calls failed.
    const auto firstMatchShows = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(table->contentOffset().y(), table->minimumContentOffset().y());
        const QList<QStringList> names = shownNames(chooser);
        ASSERT_FALSE(names.isEmpty());
        ASSERT_GT(names.first().size(), 8);
        UITableViewCell* first = table->cellForRowAtIndexPath(IndexPath(0, 0));
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(ScreenDriver::reaches(first));
        // The first match sits under the search bar with only the list's
        // head row (部门, 团队, 讨论组, 关注) above it.
        const double barBottom = ScreenDriver::screenPointOf(chooser->searchBar(), QPointF(0, 44)).y();
        // Compared in screen coordinates, since the bar and the cell live in different views. The
        // 80 points of slack leave room for the head row, but not for a result list that starts
        // lower down.
        const double firstTop = ScreenDriver::screenPointOf(first, QPointF()).y();
        EXPECT_GE(firstTop, barBottom);
        EXPECT_LT(firstTop, barBottom + 80);
    };
    ASSERT_TRUE(driver.tap(field()));
    ASSERT_TRUE(typeText(QStringLiteral("li")));
    settle();
    firstMatchShows("typed, the keyboard up");
    EXPECT_TRUE(shownNames(chooser).first().contains(QStringLiteral("李娜")));
    ScreenDriver::screenshot(QStringLiteral("imchoose_search_after_scroll_typed.png"));

    // The server's results of the search key, the keyboard gone.
    ASSERT_TRUE(searchKey());
    firstMatchShows("the search key's results");
    // With the keyboard gone the table is taller and its largest offset smaller, so an offset kept
    // from before could lie past the end.
    EXPECT_LE(table->contentOffset().y(), table->maximumContentOffset().y());
    ScreenDriver::screenshot(QStringLiteral("imchoose_search_after_scroll_results.png"));
}
