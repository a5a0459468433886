// The chooser of a call's people: its three sources, the entries a source's
// answer becomes, and its two modes (a new call, adding to a running call).
#include "CallScreenTest.h"
#include "ScreenDriverTables.h"

#include "calls/UIAPPTootleChooseViewController.h"
#include "calls/UIAppProTootleInfoViewController.h"
#include "contacts/ZQAssociatContactViewController.h"
#include "im/store/ProfileModel.h"
#include "pickers/ZQCompanyContactListController.h"
#include "records/ZQCustomerModel.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UITableView.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// Builds a directory record for the tests. The id and the avatar are set only when they are not
// null, so a record can also be made with these fields never touched.
RecordPtr contact(const QString& id, const QString& name, const QString& mobile, const QString& avatar = {})
{
    auto c = std::make_shared<ZQContactModel>();
    // The test is for null, not for empty: an id of "" is still set, while a default-constructed
    // QString leaves the field alone.
    if (!id.isNull())
        c->setID(id);
    c->setName(name);
    c->setMobile(mobile);
    if (!avatar.isNull())
        c->setAvatar(avatar);
    return c;
}

// Fields as "key=value" lines (readable when a test fails).
QStringList lines(const QVariantMap& fields)
{
    // QVariantMap iterates in key order, so two maps with the same pairs give the same list in
    // whatever order the pairs were written.
    QStringList out;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        out.append(it.key() + QLatin1Char('=') + it.value().toString());
    return out;
}

// Flattens one entry of a call into the same "key=value" list that the expected map is turned
// into, so one comparison covers seven fields and a failure names the one that differs. The
// person's uname() appears under the key "name". Values compare as text: the muid 7 is matched by
// "member_id=7".
QStringList entryOf(const std::shared_ptr<TalkModel>& m)
{
    return lines({{"member_id", BaseModel::textValue(m->member_id())},
                  {"linker_type", BaseModel::textValue(m->linker_type())},
                  {"is_caller", BaseModel::textValue(m->is_caller())},
                  {"name", BaseModel::textValue(m->uname())},
                  {"avatar", BaseModel::textValue(m->avatar())},
                  {"image", BaseModel::textValue(m->image())},
                  {"mobile", BaseModel::textValue(m->mobile())}});
}

} // namespace

// Adds a filled-in user profile to the call screen fixture, and helpers that open the chooser in
// either mode and find what it leads to. For a new call the tests assign the presented call to
// `screen` themselves; openFromAddTile() instead needs `screen` to be a running call already.
class CallChooser : public CallScreenTest {
protected:
    void SetUp() override
    {
        CallScreenTest::SetUp();
        auto profile = delegate->profileModel();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // missing profile.
        ASSERT_TRUE(profile);
        profile->setMuid(7);
        profile->setUname(QStringLiteral("张三"));
        // The dashes show where a number gets cleaned: the caller's entry in a call holds
        // 13800000000, while the directory record and the phone book preselection of a new call
        // keep 138-0000-0000.
        profile->setMobile(QStringLiteral("138-0000-0000"));
        // Of the two pictures, the tests expect the first as the user's avatar.
        profile->setAvatar(QVariantList{QStringLiteral("http://pic/me.jpg"), QStringLiteral("http://pic/2.jpg")});
    }
    // The chooser pushed by the message centre for a new call.
    UIAPPTootleChooseViewController* pushChooser()
    {
        auto* chooser = new UIAPPTootleChooseViewController;
        chooser->setHidesBottomBarWhenPushed(true);
        navigation()->pushViewController(chooser, false);
        // Both waits are needed before the rows are read or tapped: the first for the transition
        // to end, the short one for events that follow it.
        pumpUntil([this] { return settled(); });
        pump(30);
        return chooser;
    }
    // The call screen the chooser presented for a new call.
    UIAppTootlePhoneViewController* presentedCall() const
    {
        // The call is looked for as the top screen of a presented navigation container.
        // qobject_cast gives null for a null or foreign object, so this returns nullptr until the
        // call is there and can be polled in pumpUntil.
        auto* container = qobject_cast<UINavigationController*>(navigation()->presentedViewController());
        return container ? qobject_cast<UIAppTootlePhoneViewController*>(container->topViewController()) : nullptr;
    }
    QStringList rowTexts(UIAPPTootleChooseViewController* chooser) const
    {
        // Rows for which the table gives no cell are skipped, so the list may be shorter than the
        // row count; a comparison with the full list then fails.
        QStringList out;
        UITableView* table = chooser->tableView();
        for (int i = 0; i < table->numberOfRowsInSection(0); ++i)
            if (UITableViewCell* cell = table->cellForRowAtIndexPath(IndexPath(0, i)))
                out.append(cell->textLabel()->text());
        return out;
    }
    // The running call's chooser, opened through the call screen's add tile.
    UIAPPTootleChooseViewController* openFromAddTile()
    {
        UICollectionView* grid = screen->grid();
        // The layout is brought up to date before a cell is asked for; a missing cell ends the
        // helper with nullptr.
        grid->layoutIfNeeded();
        // The add tile is the last item of the grid, so its index moves with the number of people:
        // of 3 items it is number 2.
        const int addTile = grid->numberOfItemsInSection(0) - 1;
        UICollectionViewCell* tile = grid->cellForItemAtIndexPath(IndexPath(0, addTile));
        if (!tile || !driver.tap(tile))
            return nullptr;
        // The result of the wait is ignored. After a timeout the lookup below returns nullptr,
        // which is why callers assert on the returned pointer.
        pumpUntil([this] { return frontChooser() != nullptr; });
        pump(30);
        return frontChooser();
    }
    // The source picker a tap on the chooser's row pushes, once shown.
    template <typename Picker>
    Picker* openSource(UIAPPTootleChooseViewController* chooser, const char* row)
    {
        // Returns nullptr both when the row can't be tapped and when no screen of type Picker
        // comes to the top in time. A picker of another type counts as not shown.
        if (!driver.tap(QString::fromUtf8(row)))
            return nullptr;
        const auto shown = [chooser] {
            // The stack is read afresh on each poll. A chooser that is in no navigation stack
            // gives null here instead of a crash, but the chooser itself must still be alive.
            UINavigationController* nav = chooser->navigationController();
            return nav ? qobject_cast<Picker*>(nav->topViewController()) : nullptr;
        };
        pumpUntil([&] { return shown() != nullptr; });
        return shown();
    }
    UIAPPTootleChooseViewController* frontChooser() const
    {
        // Follows the chain of presented screens from the root navigation and searches the whole
        // stack of each container, not just its top. A chooser covered by a picker is therefore
        // still found, and nullptr means it is in none of these stacks, which the tests read as
        // closed.
        for (UIViewController* shown = navigation(); shown; shown = shown->presentedViewController())
            if (auto* container = qobject_cast<UINavigationController*>(shown))
                for (UIViewController* c : container->viewControllers())
                    if (auto* chooser = qobject_cast<UIAPPTootleChooseViewController*>(c))
                        return chooser;
        return nullptr;
    }
};

TEST_F(CallChooser, ANewCallOffersTheThreeSourcesAndTheMinutesButNoCancel)
{
    UIAPPTootleChooseViewController* chooser = pushChooser();
    EXPECT_EQ(chooser->title(), QStringLiteral("发起会议"));
    EXPECT_EQ(rowTexts(chooser), (QStringList{"客户联系人", "企业通讯录", "手机通讯录"}));
    UINavigationBar* bar = navigation()->navigationBar();
    // Passes with an empty left side, and also when something else such as a back item is there,
    // as long as no control reads 取消.
    EXPECT_TRUE(bar->leftItemViews().isEmpty() || driver.findControlByText(QStringLiteral("取消")) == nullptr);
    ScreenDriver::screenshot(QStringLiteral("call_chooser.png"));
    ASSERT_FALSE(bar->rightItemViews().isEmpty());
    ASSERT_TRUE(driver.tap(bar->rightItemViews().first()));
    pumpUntil([this] { return settled() && qobject_cast<UIAppProTootleInfoViewController*>(top()) != nullptr; });
    ASSERT_TRUE(qobject_cast<UIAppProTootleInfoViewController*>(top()));
    EXPECT_EQ(top()->title(), QStringLiteral("剩余时间"));
    // The minutes load under the wait overlay, which takes the touches until they came.
    pumpUntil([] { return !WaitViewUtil::sharedWaitView()->isShowing(); });
    ASSERT_TRUE(driver.back());
    // Coming back must show the same chooser object with its rows intact, not a new one.
    pumpUntil([this, chooser] { return settled() && top() == chooser; });
    EXPECT_EQ(top(), chooser);
    EXPECT_EQ(rowTexts(chooser).size(), 3);
}

TEST_F(CallChooser, CrmContactsBecomeNumberedEntriesBehindTheCaller)
{
    // The answer is handed straight to chooseMemberAction(), so these tests check how a source's
    // answer is converted without driving the picker itself.
    UIAPPTootleChooseViewController* chooser = pushChooser();
    // The four parts of a record are id, name, picture and number. In "+86 139-0000-0001" the
    // plus, the blank and the dashes go but the country code stays, which gives 8613900000001.
    chooser->chooseMemberAction({{"c1", "李四", "", "+86 139-0000-0001"}, {"c2", "王五", "http://pic/w.jpg", "137 0000 0002"}},
                                UIAPPTootleChooseViewController::kContactRecords);
    // Waits for the call to be presented and also for the chooser to leave the stack below it; the
    // call alone may be there first.
    pumpUntil([this] { return presentedCall() != nullptr && settled() && top() == rootScreen; });
    UIAppTootlePhoneViewController* call = presentedCall();
    ASSERT_TRUE(call);
    screen = call;
    EXPECT_EQ(top(), rootScreen);
    const auto& linker = call->linker();
    // The caller comes first and the two contacts follow in the order of the answer: 1 + 2 = 3.
    ASSERT_EQ(linker.size(), 3);
    EXPECT_EQ(entryOf(linker.at(0)), lines(QVariantMap{{"member_id", "7"}, {"linker_type", "member"}, {"is_caller", "1"},
                                                  {"name", "张三"}, {"avatar", "http://pic/me.jpg"}, {"image", ""},
                                                  {"mobile", "13800000000"}}));
    EXPECT_EQ(entryOf(linker.at(1)), lines(QVariantMap{{"member_id", "c1"}, {"linker_type", "phone"}, {"is_caller", "0"},
                                                  {"name", "李四"}, {"avatar", ""}, {"image", ""},
                                                  {"mobile", "8613900000001"}}));
    EXPECT_TRUE(entryOf(linker.at(2)).contains(QStringLiteral("avatar=http://pic/w.jpg")));
    EXPECT_TRUE(entryOf(linker.at(2)).contains(QStringLiteral("mobile=13700000002")));
    EXPECT_TRUE(backend.waitForRequest(im.path("talk/talk")));
}

TEST_F(CallChooser, PhoneBookEntriesCarryNoMemberIdAndTheirPicture)
{
    // In this form the third part of an entry lands in image, not in avatar, and the member id
    // becomes "0" since the phone book gives none.
    UIAPPTootleChooseViewController* chooser = pushChooser();
    chooser->chooseMemberAction({{"", "张三", "张", "13800000000"},
                                 {"", "李四", "李", "139-0000-0001"},
                                 {"", "王五", "王", "13700000002"}},
                                UIAPPTootleChooseViewController::kPhoneBookEntries);
    pumpUntil([this] { return presentedCall() != nullptr && settled(); });
    UIAppTootlePhoneViewController* call = presentedCall();
    ASSERT_TRUE(call);
    screen = call;
    // The request is awaited before the entries are counted. The caller and three entries make
    // four, and one goes because 13800000000 is the user's own number without its dashes; a count
    // taken earlier could still be four.
    const auto start = backend.waitForRequest(im.path("talk/talk"));
    ASSERT_TRUE(start);
    // The user's own second entry is dropped by the call screen before it dials.
    ASSERT_EQ(call->linker().size(), 3);
    EXPECT_EQ(entryOf(call->linker().at(1)), lines(QVariantMap{{"member_id", "0"}, {"linker_type", "phone"},
                                                          {"is_caller", "0"}, {"name", "李四"}, {"avatar", ""},
                                                          {"image", "李"}, {"mobile", "13900000001"}}));
    // The request carries each number under a key built from the person's name, here with the
    // dashes removed.
    EXPECT_EQ(start->field("phones[李四]"), QStringLiteral("13900000001"));
    EXPECT_EQ(start->field("phones[王五]"), QStringLiteral("13700000002"));
    settle();
    // Index 0 is the caller's tile, so the two people dialled are at 1 and 2.
    EXPECT_EQ(tiles().mid(1, 2), (QStringList{"李四/拨通中", "王五/拨通中"}));
}

TEST_F(CallChooser, AnAnswerOfAnotherFormStartsACallWithTheCallerOnly)
{
    UIAPPTootleChooseViewController* chooser = pushChooser();
    // The entry has a usable number, yet it is not taken over because the form is neither contact
    // records nor phone book entries.
    chooser->chooseMemberAction({{"", "王五", "", "13700000002"}}, MemberChoice::MailReceivers);
    pumpUntil([this] { return presentedCall() != nullptr; });
    ASSERT_TRUE(presentedCall());
    screen = presentedCall();
    EXPECT_EQ(presentedCall()->linker().size(), 1);
}

TEST_F(CallChooser, TheDirectoryOfANewCallHasTheUserChosenAndFixed)
{
    UIAPPTootleChooseViewController* chooser = pushChooser();
    ASSERT_TRUE(driver.tap(QStringLiteral("企业通讯录")));
    pumpUntil([this] { return settled() && qobject_cast<ZQCompanyContactListController*>(top()); });
    auto* directory = qobject_cast<ZQCompanyContactListController*>(top());
    ASSERT_TRUE(directory);
    // The user is in both lists: selected, so that the answer contains him, and locked, so that he
    // can't be chosen again.
    ASSERT_EQ(directory->cannotReSelectUsers().size(), 1);
    ASSERT_EQ(directory->selectedUsers().size(), 1);
    const auto me = recordCast<ZQContactModel>(directory->selectedUsers().first());
    ASSERT_TRUE(me);
    EXPECT_EQ(me->ID(), QStringLiteral("7"));
    EXPECT_EQ(me->Name(), QStringLiteral("张三"));
    // The number is passed on as the profile has it, dashes included; cleaning happens later, when
    // the call's entries are made.
    EXPECT_EQ(me->Mobile(), QStringLiteral("138-0000-0000"));
    EXPECT_EQ(me->Avatar(), QStringLiteral("http://pic/me.jpg"));
    // The directory's answer starts the call; the stack returns to the message centre.
    directory->selectUsersBlock()({directory->selectedUsers().first(), contact("m9", "赵六", "13600000009")});
    pumpUntil([this] { return presentedCall() != nullptr && settled() && top() == rootScreen; });
    ASSERT_TRUE(presentedCall());
    screen = presentedCall();
    EXPECT_EQ(top(), rootScreen);
    // The user's own second entry is dropped by the call screen before it dials.
    ASSERT_EQ(presentedCall()->linker().size(), 2);
    // The caller and the two chosen records would make three. With the user's own second entry
    // gone, the colleague moves up to index 1.
    EXPECT_EQ(BaseModel::textValue(presentedCall()->linker().at(1)->uname()), QStringLiteral("赵六"));
    // Only the address is compared, so this line is valid even when the chooser has already been
    // deleted.
    EXPECT_NE(top(), chooser);
}

// A colleague picked in the directory is dialled by her number, and once she
// joins her tile shows her own picture, not the default one of a number.
TEST_F(CallChooser, AColleagueFromTheDirectoryShowsHerPictureOnceSheJoins)
{
    // A picture of one colour can be recognised by a single pixel. PNG keeps pixels exactly, so
    // the colour read back from the tile can be compared for equality.
    QImage pixels(QSize(40, 40), QImage::Format_ARGB32);
    pixels.fill(QColor(0x2e, 0x8b, 0x57));
    backend.on("GET", "/pic/zl.png",
               FakeBackend::textReply(UIImage(pixels).pngData(), "image/png"));
    // The directory lists her with her picture.
    const QJsonObject zhao{
        {"ID", "m9"}, {"Name", "赵六"}, {"Avatar", url("/pic/zl.png")}, {"Mobile", "13600000009"}};
    backend.on("POST", QString::fromLatin1(CrmModel::kColleaguesPath),
               FakeBackend::crmEnvelope(0, QString(),
                                        QJsonObject{{"list", QJsonArray{zhao}}, {"version", "1"}}));
    UIAPPTootleChooseViewController* chooser = pushChooser();
    auto* directory = openSource<ZQCompanyContactListController>(chooser, "企业通讯录");
    ASSERT_TRUE(directory);
    // openSource() returns as soon as the picker is on top, which may be before its list has
    // arrived, so the row is awaited before it is tapped.
    ASSERT_TRUE(pumpUntil([&] {
        return ScreenDriverTables::findRowShowing(directory->tableView(), QStringLiteral("赵六"))
            .has_value();
    }));
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, directory->tableView(), QStringLiteral("赵六")));
    // The strip's submit button, its last one.
    UIButton* submit = nullptr;
    // Each button found replaces the one before, so the last one in the strip remains. Without a
    // button the pointer stays null and the assertion below fails before a tap.
    for (UIView* view : directory->iTableFooterView()->subviews())
        if (auto* button = qobject_cast<UIButton*>(view))
            submit = button;
    ASSERT_TRUE(submit && driver.tap(submit));
    pumpUntil([this] { return presentedCall() != nullptr && settled() && top() == rootScreen; });
    screen = presentedCall();
    ASSERT_FALSE(screen.isNull());
    ASSERT_TRUE(backend.waitForRequest(im.path("talk/talk")));
    settle();
    // Both people are reported with state 1. From then on the colleague's tile text is the bare
    // name, without the "/拨通中" seen while a number is being dialled.
    pushState(QStringLiteral("13800000000"), 1);
    pushState(QStringLiteral("13600000009"), 1);
    EXPECT_EQ(tiles().value(1), QStringLiteral("赵六"));
    // The cell is fetched again on each call, since an update of the grid may give the person
    // another cell. Index 1 is the first person after the caller.
    const auto tile = [this] {
        UICollectionView* grid = screen->grid();
        grid->layoutIfNeeded();
        return qobject_cast<UIAppTalkCollectionViewCell*>(
            grid->cellForItemAtIndexPath(IndexPath(0, 1)));
    };
    ASSERT_TRUE(tile());
    // Without a tile or an image this yields an invalid QColor, which is unequal to the expected
    // one, so polling simply goes on. For a 40 by 40 picture the pixel read is (20, 20).
    const auto shownColour = [&] {
        const QImage shown = tile() ? tile()->avatar->image().image() : QImage();
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };
    // The picture arrives by a request of its own, so its colour is polled for; on failure the
    // name of the image shown instead is printed.
    EXPECT_TRUE(pumpUntil([&] { return shownColour() == QColor(0x2e, 0x8b, 0x57); }))
        << qPrintable(tile()->avatar->image().name());
    // The call's log names its people without pictures: hers stays.
    const qsizetype logs = backend.requestsTo(im.path("talk/getTalkLog")).size();
    im.setTalkLog(
        "s1", log({logPerson("张三", "13800000000", 1, 1), logPerson("赵六", "13600000009", 1)}));
    screen->restoreTalk();
    // The log may have been asked for before. Waiting for request number logs + 1 makes sure that
    // it is the one caused by restoreTalk().
    ASSERT_TRUE(
        backend.waitForRequest(im.path("talk/getTalkLog"), EventPump::kBoundMs, int(logs) + 1));
    // The answer must be applied before the tile is looked at, or the checks would pass on the
    // state from before the log.
    settle();
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(tiles().value(1), QStringLiteral("赵六"));
    EXPECT_TRUE(pumpUntil([&] { return shownColour() == QColor(0x2e, 0x8b, 0x57); }));
    EXPECT_FALSE(
        ScreenDriver::screenshot(QStringLiteral("call_directory_colleague_joined.png")).isEmpty());
}

TEST_F(CallChooser, CrmContactsOfANewCallAreOpenedForTheMessenger)
{
    pushChooser();
    ASSERT_TRUE(driver.tap(QStringLiteral("客户联系人")));
    pumpUntil([this] { return settled() && qobject_cast<ZQAssociatContactViewController*>(top()); });
    auto* picker = qobject_cast<ZQAssociatContactViewController*>(top());
    ASSERT_TRUE(picker);
    // The same picker serves both modes and is told by flags: here isIM is set and isInCall is
    // not, while the chooser of a running call sets isInCall.
    EXPECT_TRUE(picker->isIM);
    EXPECT_FALSE(picker->isInCall);
    EXPECT_TRUE(picker->canNotSlideToPop());
}

TEST_F(CallChooser, ThePhoneBookOfANewCallStartsWithTheUserTicked)
{
    UIAPPTootleChooseViewController* chooser = pushChooser();
    const MemberList preselection = chooser->phoneBookPreselection();
    ASSERT_EQ(preselection.size(), 1);
    // The entry has an empty id, the name, the first character of the name where a picture would
    // be, and the profile's number with its dashes.
    EXPECT_EQ(preselection.first(), (MemberRef{"", "张三", "张", "138-0000-0000"}));
}

// Starts each test inside a restored call of two people, the second of whom has a number but no
// name. That one shows what the chooser does with nameless participants.
class RunningCallChooser : public CallChooser {
protected:
    void SetUp() override
    {
        CallChooser::SetUp();
        // The session and its log are in place before the screen is presented, since the restored
        // call takes its people from them.
        im.addRunningSession(QStringLiteral("s2"));
        im.setTalkLog("s2", log({logPerson("张三", "13800000000", 1, 1), logPerson("", "13700000000", 1)}));
        present(UIAppTootlePhoneViewController::kRestore, {}, QStringLiteral("s2"));
    }
};

TEST_F(RunningCallChooser, TheAddTileOpensTheChooserWithCancelWhichChangesNothing)
{
    ASSERT_FALSE(screen.isNull());
    UIAPPTootleChooseViewController* chooser = openFromAddTile();
    ASSERT_TRUE(chooser);
    // The chooser holds on to the call screen it was opened from; this is the call that its answer
    // joins.
    EXPECT_EQ(chooser->tootleVC, screen.data());
    EXPECT_EQ(chooser->title(), QStringLiteral("发起会议"));
    ASSERT_TRUE(driver.findControlByText(QStringLiteral("取消")));
    ScreenDriver::screenshot(QStringLiteral("call_chooser_in_call.png"));
    // The count is taken before the tap, so that the check at the end speaks only about what
    // cancelling sent.
    const int before = requestsTo("talk/addTalkUsers");
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    pumpUntil([this] { return frontChooser() == nullptr; });
    EXPECT_EQ(frontChooser(), nullptr);
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(screen->linker().size(), 2);
    EXPECT_EQ(requestsTo("talk/addTalkUsers"), before);
}

TEST_F(RunningCallChooser, TheDirectoryShowsTheCallsPeopleFixedAndItsAnswerJoinsTheCall)
{
    ASSERT_FALSE(screen.isNull());
    UIAPPTootleChooseViewController* chooser = openFromAddTile();
    ASSERT_TRUE(chooser);
    auto* directory = openSource<ZQCompanyContactListController>(chooser, "企业通讯录");
    ASSERT_TRUE(directory);
    // Unlike in a new call, nobody is preselected: the two participants are only locked, and the
    // answer holds just the newcomers.
    EXPECT_TRUE(directory->selectedUsers().isEmpty());
    ASSERT_EQ(directory->cannotReSelectUsers().size(), 2);
    const auto nameless = recordCast<ZQContactModel>(directory->cannotReSelectUsers().at(1));
    ASSERT_TRUE(nameless);
    EXPECT_EQ(nameless->Name(), QStringLiteral("Tuut"));
    // A null QString equals an empty one, so this comparison alone would also pass for an id never
    // set; the next line tells the two apart.
    EXPECT_EQ(nameless->ID(), QStringLiteral(""));
    EXPECT_FALSE(nameless->ID().isNull());
    EXPECT_EQ(nameless->Mobile(), QStringLiteral("13700000000"));
    // The nameless participant keeps its new name on the call screen too.
    EXPECT_EQ(BaseModel::textValue(screen->linker().at(1)->uname()), QStringLiteral("Tuut"));

    directory->selectUsersBlock()({contact("m9", "赵六", "136-0000-0009")});
    const auto add = backend.waitForRequest(im.path("talk/addTalkUsers"));
    ASSERT_TRUE(add);
    // Only the newcomer's number is checked, and 136-0000-0009 must have lost its dashes by the
    // time it is sent.
    EXPECT_EQ(add->field("phones[赵六]"), QStringLiteral("13600000009"));
    pumpUntil([this] { return frontChooser() == nullptr; });
    EXPECT_EQ(frontChooser(), nullptr);
    ASSERT_FALSE(screen.isNull());
    // The newcomer is appended to the call that is already running: 2 + 1 = 3.
    EXPECT_EQ(screen->linker().size(), 3);
}

TEST_F(RunningCallChooser, ThePhoneBookStartsWithTheCallsPeopleUnticked)
{
    ASSERT_FALSE(screen.isNull());
    UIAPPTootleChooseViewController* chooser = openFromAddTile();
    ASSERT_TRUE(chooser);
    const MemberList preselection = chooser->phoneBookPreselection();
    ASSERT_EQ(preselection.size(), 2);
    // The number comes from the call's entry and not from the profile, so it has no dashes here.
    EXPECT_EQ(preselection.first(), (MemberRef{"", "张三", "张", "13800000000"}));
    // The placeholder name is there although the directory was never opened, so it doesn't depend
    // on that source. Its first letter, T, fills the third part.
    EXPECT_EQ(preselection.at(1), (MemberRef{"", "Tuut", "T", "13700000000"}));
}

TEST_F(RunningCallChooser, CrmContactsStartFromTheCallsPeople)
{
    ASSERT_FALSE(screen.isNull());
    UIAPPTootleChooseViewController* chooser = openFromAddTile();
    ASSERT_TRUE(chooser);
    auto* picker = openSource<ZQAssociatContactViewController>(chooser, "客户联系人");
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isInCall);
    QStringList names;
    // A row that doesn't hold a contact record is skipped and so is missing from the names, which
    // makes the comparison below fail.
    for (const QVariant& row : picker->seletedUsers())
        if (const auto c = recordCast<ZQContactModel>(row.value<RecordPtr>()))
            names.append(c->Name() + QLatin1Char('/') + c->Mobile());
    EXPECT_EQ(names, (QStringList{"张三/13800000000", "Tuut/13700000000"}));
}
