// A conversation's settings as a user reaches them from the chat: the member
// grid by kind, pin and notifications, the rename screen, the member tile,
// and a discussion group's membership changes.
#include "ChatTest.h"

#include "im/chat/MessageSettingViewController.h"
#include "im/chat/UIEditGroupNameViewController.h"
#include "im/store/DBUtil.h"
#include "kits/cells/UIUserCollectionViewCell.h"
#include "toolkit/views/UINameLabel.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIButton.h"
#include "ui/UICollectionView.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UISwitch.h"
#include "ui/UITableViewCell.h"
#include "ui/UITextField.h"

#include <gtest/gtest.h>

namespace {

// One name carries several payloads: an empty one after a pin change, and ones typed "state",
// "msg" or "reload" after notification, member and leaving changes.
const QString kMsgUpdate = QStringLiteral("_notice_msg_update_");

// Opens the settings screen the way a person does, from a chat's settings button, against a
// backend whose state the tests can set, fail or hold. The signed-in user is 7, so a group created
// by "7" is the user's own.
class ChatSettings : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        // The colleague's record is the whole reply.
        backend.onPost(im.path("user/getUserInfoInQZ"),
                       FakeBackend::imReply(0, "", QJsonValue::Undefined,
                                            QJsonObject{{"muid", "1024"}, {"uname", "王五"}, {"avatar", ""}}));
        // The team case expects two tiles, one for each entry of this reply.
        backend.onPost(im.path("user/getUserBaseInfoListInGroup"),
                       FakeBackend::jsonReply(QJsonArray{QJsonObject{{"member_id", "7"}, {"name", "李雷"}},
                                                         QJsonObject{{"member_id", "8"}, {"name", "韩梅梅"}}}));
        // The names behind the ids in member lists: 7 to 9 fill the discussion groups, and 11 to
        // 13 are the ones added later. The notices and overlay texts checked below quote these
        // names.
        for (const auto& [id, name] : QList<QPair<QString, QString>>{{"7", "李雷"}, {"8", "韩梅梅"}, {"9", "张三"},
                                                                     {"11", "赵六"}, {"12", "钱七"}, {"13", "孙八"}})
            im.addPerson(id, name);
    }

    // The settings of a chat opened by `init`, reached through its settings button.
    MessageSettingViewController* settingsOf(const std::function<void(UIMessageDialogViewController*)>& init)
    {
        // The chat has to be on screen before its button is pressed, and settle() lets the push
        // and the first replies finish so that top() is the settings screen. The table is laid out
        // last, so its rows and switches exist before a test looks for them.
        auto* chat = open(init);
        chat->buttonAction();
        settle();
        auto* settings = qobject_cast<MessageSettingViewController*>(top());
        settings->tableView()->layoutIfNeeded();
        return settings;
    }
    MessageSettingViewController* discussion(const QString& id, const QString& creator, const QStringList& members)
    {
        // The group is registered before the chat opens, so the screens load it with these
        // members. Passing a creator other than "7" opens the same screen as a plain member.
        im.addDiscussion({.id = id, .name = QStringLiteral("项目讨论"), .creator = creator, .members = members});
        return settingsOf([&](auto* c) { c->initDiscussionDialog(QStringLiteral("项目讨论"), id); });
    }
    static UICollectionView* grid(MessageSettingViewController* s) { return s->collectionView; }
    static UIUserCollectionViewCell* tile(MessageSettingViewController* s, int i)
    {
        // Tiles are looked up after a layout pass, since a member change or a switch of mode may
        // have left the grid waiting for one. Fetch a tile again after such a change instead of
        // keeping the pointer.
        s->collectionView->layoutIfNeeded();
        return qobject_cast<UIUserCollectionViewCell*>(s->collectionView->cellForItemAtIndexPath(IndexPath(0, i)));
    }
    // The switch is searched for by tag on each call, so the result is the one on screen now even
    // if a table reload has built new cells. It is null when no switch with that tag is found.
    UISwitch* switchTagged(MessageSettingViewController* s, int tag)
    {
        s->tableView()->layoutIfNeeded();
        return qobject_cast<UISwitch*>(driver.findByTag(tag));
    }
    // Keeps only the entries of one type, in the order they arrived. The empty payload of a pin
    // change has no type and so never matches.
    QList<NotificationSpy::Entry> payloads(const NotificationSpy& spy, const QString& type) const
    {
        QList<NotificationSpy::Entry> out;
        for (const auto& e : spy.entries())
            if (e.userInfo.value("type") == type)
                out.append(e);
        return out;
    }
    // Messages sent over HTTP, among them the join and exit notices that a membership change sends
    // by itself.
    QList<RecordedRequest> sends() const { return backend.requestsTo(im.path("im/sendmsg")); }
};

TEST_F(ChatSettings, EachKindShowsItsSectionsTilesAndRows)
{
    struct Case {
        const char* name;
        std::function<MessageSettingViewController*()> open;
        int sections;
        int tiles;
        QStringList rows;
    };
    // A discussion has a fourth section. Its grid adds tiles after the members: three members plus
    // add and remove make 5 for the creator, and three plus add make 4 for another member. The
    // one-to-one grid holds the partner and the add tile.
    const QList<Case> cases{
        {"one-to-one", [this] { return settingsOf([](auto* c) { c->initUserDialog(QStringLiteral("王五"), QStringLiteral("1024")); }); },
         3, 2, {"置顶聊天消息", "新消息通知"}},
        {"team", [this] { return settingsOf([](auto* c) { c->initGroupDialog(QStringLiteral("销售一部"), QStringLiteral("31")); }); },
         3, 2, {"置顶聊天消息", "新消息通知"}},
        {"discussion, creator", [this] { return discussion("61", "7", {"7", "8", "9"}); }, 4, 5,
         {"讨论组名", "置顶聊天消息", "新消息通知"}},
        {"discussion, member", [this] { return discussion("62", "8", {"7", "8", "9"}); }, 4, 4,
         {"讨论组名", "置顶聊天消息", "新消息通知"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageSettingViewController* s = c.open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->tableView()->numberOfSections(), c.sections);
        EXPECT_EQ(grid(s)->numberOfItemsInSection(0), c.tiles);
        for (const QString& row : c.rows)
            EXPECT_NE(driver.findByText(row), nullptr) << row.toStdString();
        // Compares two truths, so it checks both ways: the leave button must be there with four
        // sections and absent with three.
        EXPECT_EQ(driver.findByText(QStringLiteral("退出群聊")) != nullptr, c.sections == 4);
        ScreenDriver::screenshot(QStringLiteral("chat_settings_%1.png").arg(QString::fromUtf8(c.name).replace(u' ', u'_').remove(u',')));
        // Back to the root, so the next case's text searches don't meet this case's screens.
        navigation()->popToRootViewController(false);
        settle();
    }
}

TEST_F(ChatSettings, TheGridIsFiveColumnsOfSeventyPointLines)
{
    auto* s = new MessageSettingViewController;
    // With type 1 the height counts the members alone. If an add tile counted too, ten members
    // would need a third line.
    s->type = 1;
    struct Case {
        int members;
        double height;
    };
    // The height is 70 for each started line of five: 9 and 10 members take two lines, 140, while
    // 11 begin a third, 210. Five fill exactly one, and none take no height at all.
    for (const Case& c : QList<Case>{{9, 140}, {10, 140}, {11, 210}, {5, 70}, {0, 0}}) {
        QVariantList members;
        for (int i = 0; i < c.members; ++i)
            members.append(QVariantMap{{"member_id", QString::number(100 + i)}});
        s->setMembersArray(members);
        EXPECT_EQ(s->gridHeight(), c.height) << c.members;
    }
    // The screen was never pushed, so nothing else owns it.
    delete s;
}

TEST_F(ChatSettings, ACreatorAloneSeesNoRemoveTileButKeepsItsRoom)
{
    MessageSettingViewController* s = discussion("63", "7", {"7"});
    EXPECT_TRUE(s->creator());
    // The user and the add tile make two. A remove tile would make three, and since two or three
    // both fit one line of five, the height stays 70 either way.
    EXPECT_EQ(grid(s)->numberOfItemsInSection(0), 2);
    EXPECT_EQ(s->gridHeight(), 70);
    // The table row has to match gridHeight(), or the grid would be cut off or leave a gap.
    EXPECT_EQ(s->tableView()->rectForRowAtIndexPath(IndexPath(1, 0)).height(), 70);
}

TEST_F(ChatSettings, TheMuteReplyDecidesTheNotificationSwitch)
{
    struct Case {
        const char* name;
        bool muted;
        bool on;
    };
    // The two flags are opposites: the server stores "muted", while the switch and noticeRemind
    // say "notifications on".
    for (const Case& c : QList<Case>{{"muted", true, false}, {"not muted", false, true}}) {
        SCOPED_TRACE(c.name);
        // Set before the screen opens, because the screen asks for the mute state while it loads.
        // The arguments are the chat's kind, its id, the state and the user it belongs to.
        im.setMuted(0, QStringLiteral("1024"), c.muted, QStringLiteral("7"));
        auto* s = settingsOf([](auto* x) { x->initUserDialog(QStringLiteral("王五"), QStringLiteral("1024")); });
        ASSERT_NE(s->noticeUISwitch, nullptr);
        EXPECT_EQ(s->noticeUISwitch->isOn(), c.on);
        EXPECT_EQ(s->noticeRemind, c.on);
        // Kind 0 is a one-to-one chat, so the id that goes with it is the partner's.
        EXPECT_EQ(lastField("im/isNoRemindWin", "ftype"), QStringLiteral("0"));
        EXPECT_EQ(lastField("im/isNoRemindWin", "fid"), QStringLiteral("1024"));
        EXPECT_EQ(lastField("im/isNoRemindWin", "qz_id"), QStringLiteral("42"));
        navigation()->popToRootViewController(false);
        settle();
    }
}

TEST_F(ChatSettings, PinAndNotificationSwitchesFollowTheServer)
{
    auto* s = settingsOf([](auto* c) { c->initGroupDialog(QStringLiteral("销售一部"), QStringLiteral("31")); });
    // The spy starts after the screen has opened, so it records only what the changes below post.
    NotificationSpy updates(kMsgUpdate);
    UISwitch* pin = switchTagged(s, MessageSettingViewController::kPinTag);
    ASSERT_NE(pin, nullptr);
    EXPECT_FALSE(pin->isOn());
    driver.tap(pin);
    settle();
    EXPECT_EQ(lastField("im/topConversation", "objId"), QStringLiteral("31"));
    EXPECT_EQ(lastField("im/topConversation", "objType"), QStringLiteral("1"));
    // The accepted change must show in two places: the screen's own isTop and the pin kept by the
    // service for user 7.
    EXPECT_TRUE(s->isTop);
    EXPECT_TRUE(im.isPinned(1, QStringLiteral("31"), QStringLiteral("7")));
    // At least one, not exactly one: what matters is that the last post is the bare one, which
    // tells listeners to refresh without naming a chat.
    ASSERT_GE(updates.count(), 1);
    EXPECT_TRUE(updates.last().userInfo.isEmpty());

    UISwitch* notice = switchTagged(s, MessageSettingViewController::kNoticeTag);
    ASSERT_NE(notice, nullptr);
    // The tap toggles, so the start must be "on" for it to become a mute request.
    ASSERT_TRUE(notice->isOn());
    driver.tap(notice);
    settle();
    EXPECT_EQ(requestsTo("im/setNoRemindWin"), 1);
    EXPECT_EQ(lastField("im/setNoRemindWin", "fid"), QStringLiteral("31"));
    EXPECT_EQ(lastField("im/setNoRemindWin", "ftype"), QStringLiteral("1"));
    EXPECT_EQ(lastField("im/setNoRemindWin", "access_token"), QString::fromLatin1(kToken));
    const auto states = payloads(updates, "state");
    // Filtering by type leaves the pin's empty post out, so one tap gives exactly one "state"
    // entry.
    ASSERT_EQ(states.size(), 1);
    // The mute flag travels as the string "1" while the kind is the number 1; a listener that
    // compares types strictly depends on this.
    EXPECT_EQ(states.last().userInfo,
              (QVariantMap{{"type", "state"}, {"fid", "31"}, {"ftype", 1}, {"isNoRemindWin", "1"}}));
    EXPECT_FALSE(s->noticeUISwitch->isOn());
    // Turning notifications on again uses a separate command, delNoRemindWin, and posts the flag
    // as "0".
    driver.tap(s->noticeUISwitch);
    settle();
    EXPECT_EQ(requestsTo("im/delNoRemindWin"), 1);
    EXPECT_EQ(payloads(updates, "state").last().userInfo.value("isNoRemindWin"), QVariant("0"));
    // Pin and mute are kept apart: muting and unmuting must not have touched the pin set earlier.
    EXPECT_TRUE(im.isPinned(1, QStringLiteral("31"), QStringLiteral("7")));
    EXPECT_FALSE(im.isMuted(1, QStringLiteral("31"), QStringLiteral("7")));

    // After a member reload the pin switch keeps the accepted position.
    s->changeHeight();
    EXPECT_TRUE(switchTagged(s, MessageSettingViewController::kPinTag)->isOn());
    ScreenDriver::screenshot(QStringLiteral("chat_settings_team_pinned.png"));
}

TEST_F(ChatSettings, AFailedChangePutsTheSwitchBack)
{
    auto* s = settingsOf([](auto* c) { c->initUserDialog(QStringLiteral("王五"), QStringLiteral("1024")); });
    // Both commands are refused from here on, but the screen has already loaded its state, so the
    // switches start from real values: not pinned, notifications on.
    for (const char* command : {"im/topConversation", "im/setNoRemindWin"})
        im.setFailing(QString::fromLatin1(command), true);
    driver.tap(switchTagged(s, MessageSettingViewController::kPinTag));
    settle();
    // The field and the switch are checked separately, since a tap moves the switch before the
    // reply and only the refusal brings it back.
    EXPECT_FALSE(s->isTop);
    EXPECT_FALSE(switchTagged(s, MessageSettingViewController::kPinTag)->isOn());
    driver.tap(s->noticeUISwitch);
    settle();
    EXPECT_TRUE(s->noticeRemind);
    EXPECT_TRUE(s->noticeUISwitch->isOn());
    EXPECT_FALSE(im.isMuted(0, QStringLiteral("1024"), QStringLiteral("7")));
}

TEST_F(ChatSettings, AChangeAnsweredAfterTheScreenClosedStillPosts)
{
    auto* s = settingsOf([](auto* c) { c->initUserDialog(QStringLiteral("王五"), QStringLiteral("1024")); });
    NotificationSpy updates(kMsgUpdate);
    // Holding the replies keeps both changes unanswered while the screen is closed.
    FakeHold* replies = im.holdReplies(backend);
    // The pin change shows no overlay; the notification change's overlay
    // takes every touch, so it comes second.
    driver.tap(switchTagged(s, MessageSettingViewController::kPinTag));
    driver.tap(s->noticeUISwitch);
    // Both requests must have reached the backend before the pop; otherwise the test could close
    // the screen before a change was even sent.
    ASSERT_TRUE(replies->waitHeld(2));
    // The order matters: closing first and releasing afterwards makes the replies arrive without
    // their screen. From here on `s` is not used, as the pop may have destroyed it.
    navigation()->popToRootViewController(false);
    replies->release();
    settle();
    EXPECT_TRUE(im.isMuted(0, QStringLiteral("1024"), QStringLiteral("7")));
    EXPECT_TRUE(im.isPinned(0, QStringLiteral("1024"), QStringLiteral("7")));
    ASSERT_EQ(payloads(updates, "state").size(), 1);
    EXPECT_EQ(payloads(updates, "state").first().userInfo.value("isNoRemindWin"), QVariant("1"));
    bool bare = false;
    // The two replies may be handled in either order, so the pin's empty post is searched for in
    // the whole log instead of being expected last.
    for (const auto& e : updates.entries())
        bare = bare || e.userInfo.isEmpty();
    EXPECT_TRUE(bare);
}

TEST_F(ChatSettings, AFailedPinStateSaysSo)
{
    // Set before opening, because the pin state is requested while the screen loads.
    im.setFailing(QStringLiteral("im/getTopConversation"), true);
    settingsOf([](auto* c) { c->initUserDialog(QStringLiteral("王五"), QStringLiteral("1024")); });
    EXPECT_NE(driver.findByText(QStringLiteral("获取失败！")), nullptr);
}

TEST_F(ChatSettings, DeleteModeMarksOthersAndLeavesTheOwnTileInert)
{
    MessageSettingViewController* s = discussion("64", "7", {"7", "8", "9"});
    ASSERT_EQ(grid(s)->numberOfItemsInSection(0), 5);
    // With three members the add tile is at index 3 and the remove tile at index 4. Tapping the
    // remove tile turns delete mode on, and tapping it again turns it off.
    driver.tap(tile(s, 4));
    settle();
    EXPECT_TRUE(s->isDeleteing);
    // Index 0 is the user's own tile, which gets no remove mark even for the creator; leaving has
    // its own button.
    EXPECT_TRUE(tile(s, 0)->removeButton->isHidden());
    EXPECT_FALSE(tile(s, 1)->removeButton->isHidden());
    ScreenDriver::screenshot(QStringLiteral("chat_settings_delete_mode.png"));
    // The own tile's name: its avatar still opens the profile.
    driver.tap(tile(s, 0)->nameLabel);
    settle();
    EXPECT_EQ(top(), s);
    EXPECT_EQ(requestsTo("im/delDiscussionGroupMember"), 0);
    driver.tap(tile(s, 4));
    settle();
    EXPECT_FALSE(s->isDeleteing);
}

TEST_F(ChatSettings, RenamingReturnsToTheRetitledConversation)
{
    MessageSettingViewController* s = discussion("65", "7", {"7", "8"});
    // The stack is root, chat, settings, so index 1 is the chat. It is kept here to check at the
    // end that the same screen comes back, not a new one.
    auto* chat = qobject_cast<UIMessageDialogViewController*>(navigation()->viewControllers().at(1));
    ASSERT_NE(chat, nullptr);
    driver.tap(driver.findByText(QStringLiteral("讨论组名")));
    settle();
    auto* rename = qobject_cast<UIEditGroupNameViewController*>(top());
    ASSERT_NE(rename, nullptr);
    // The current name is only a placeholder. The field itself is empty, so confirming at once
    // counts as no name and is refused before any request goes out.
    EXPECT_EQ(rename->gTextField()->placeholder(), QStringLiteral("项目讨论"));
    EXPECT_TRUE(rename->gTextField()->text().isEmpty());
    ScreenDriver::screenshot(QStringLiteral("chat_rename.png"));
    rename->onModify();
    EXPECT_NE(driver.findByText(QStringLiteral("请输入合法的组名称")), nullptr);
    EXPECT_EQ(requestsTo("im/setDiscussionGroup"), 0);

    // The toast covers the screen until it fades.
    EXPECT_TRUE(pumpUntil([this] { return driver.findByText(QStringLiteral("请输入合法的组名称")) == nullptr; }));
    // The refusal comes from the service this time, so the request does go out and the screen has
    // to stay open.
    im.setFailing(QStringLiteral("im/setDiscussionGroup"), true);
    ASSERT_TRUE(driver.type(rename->gTextField(), QStringLiteral("新名字")));
    rename->onModify();
    settle();
    EXPECT_NE(driver.findByText(QStringLiteral("修改失败")), nullptr);
    EXPECT_EQ(top(), rename);

    im.setFailing(QStringLiteral("im/setDiscussionGroup"), false);
    // Nothing is typed again: the text must have survived the failure for this second try to send
    // the same name.
    rename->onModify();
    settle();
    EXPECT_EQ(lastField("im/setDiscussionGroup", "groupId"), QStringLiteral("65"));
    // A rename sends the group's id with an empty member list, and the service must take that as
    // "members unchanged", which the check on the group's members confirms.
    EXPECT_EQ(lastField("im/setDiscussionGroup", "memberIds"), QString());
    EXPECT_EQ(lastField("im/setDiscussionGroup", "groupName"), QStringLiteral("新名字"));
    EXPECT_EQ(lastField("im/setDiscussionGroup", "qz_id"), QStringLiteral("42"));
    EXPECT_EQ(im.discussion("65")->name, QStringLiteral("新名字"));
    EXPECT_EQ(im.discussion("65")->members, (QStringList{"7", "8"}));
    EXPECT_NE(driver.findByText(QStringLiteral("修改成功")), nullptr);
    // Success closes two screens, the rename and the settings, and lands on the chat, which shows
    // the new title without being reopened.
    EXPECT_EQ(top(), chat);
    EXPECT_EQ(chat->dialogTitle(), QStringLiteral("新名字"));
    Q_UNUSED(s);
}

TEST_F(ChatSettings, ATileShowsTheUnreadMarkAndTheAddAndRemoveTiles)
{
    auto* tileView = ResourceRegistry::shared().makeView<UIUserCollectionViewCell>();
    ASSERT_NE(tileView, nullptr);
    // The tile has no parent view here, so the pointer frees it when the test ends.
    std::unique_ptr<UIUserCollectionViewCell> owner(tileView);
    tileView->cellType = UIUserCollectionViewCell::Member;
    // An unread member's mark takes 10 points at the left, so the name starts at 10 and is aligned
    // left. The same tile is then given read data, as happens when a cell is reused: the mark's
    // frame must collapse and the name go back to 0, centred.
    tileView->updateData(QVariantMap{{"name", "李雷"}, {"muid", "7"}, {"has_read", "0"}});
    tileView->layoutSubviews();
    EXPECT_EQ(tileView->ifReadImageView->frame(), QRectF(0, 48, 10, 10));
    EXPECT_EQ(tileView->nameLabel->frame().left(), 10);
    EXPECT_EQ(tileView->nameLabel->textAlignment(), NSTextAlignment::Left);
    tileView->updateData(QVariantMap{{"name", "李雷"}, {"muid", "7"}, {"has_read", "1"}});
    tileView->layoutSubviews();
    EXPECT_EQ(tileView->ifReadImageView->frame(), QRectF());
    EXPECT_EQ(tileView->nameLabel->frame().left(), 0);
    EXPECT_EQ(tileView->nameLabel->textAlignment(), NSTextAlignment::Center);

    struct Case {
        int type;
        bool withData;
        bool showRemove;
        const char* name;
        bool markShown;
    };
    // Type 1 is the add tile and type 2 the remove tile. Their captions are fixed, so the name "x"
    // in the data is ignored. The remove mark needs both data and showRemove: the rows drop one of
    // them at a time, and only the row with both shows it.
    for (const Case& c : QList<Case>{{1, false, true, "添加", false},
                                     {2, false, true, "移除", false},
                                     {1, true, true, "添加", true},
                                     {1, true, false, "添加", false}}) {
        tileView->cellType = c.type;
        tileView->showRemove = c.showRemove;
        tileView->updateData(c.withData ? std::optional<QVariantMap>(QVariantMap{{"name", "x"}}) : std::nullopt);
        tileView->layoutSubviews();
        EXPECT_EQ(tileView->nameLabel->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(!tileView->removeButton->isHidden(), c.markShown);
    }
}

TEST_F(ChatSettings, AddingThreeSendsTheirIdsAndAnnouncesTheFirst)
{
    delegate->imInit();
    // The join notice is also expected on the socket, so the client must be connected before
    // anyone is added.
    ASSERT_TRUE(backend.waitForSocketClient());
    MessageSettingViewController* s = discussion("66", "7", {"7", "8"});
    // The chooser's result uses the keys "ID", "Name" and "Avatar", unlike the member records,
    // which use "member_id" and "name".
    s->addChosen({QVariantMap{{"ID", "11"}, {"Name", "赵六"}, {"Avatar", ""}},
                  QVariantMap{{"ID", "12"}, {"Name", "钱七"}, {"Avatar", ""}},
                  QVariantMap{{"ID", "13"}, {"Name", "孙八"}, {"Avatar", ""}}});
    settle();
    EXPECT_EQ(lastField("im/addDiscussionGroupMember", "memberIds"), QStringLiteral("11,12,13"));
    EXPECT_EQ(lastField("im/addDiscussionGroupMember", "groupId"), QStringLiteral("66"));
    // Three people join but only one notice is sent, and it names the first of them. Its address
    // carries the "tg_" prefix, while the membership request uses the bare id 66.
    ASSERT_EQ(sends().size(), 1);
    EXPECT_EQ(sends().first().field("fid").value_or(QString()), QStringLiteral("tg_66"));
    EXPECT_TRUE(sends().first().field("v").value_or(QString()).contains(QStringLiteral("tlz_joinMember")));
    EXPECT_TRUE(sends().first().field("v").value_or(QString()).contains(QStringLiteral("赵六")));
    EXPECT_TRUE(backend.waitForSocketMessage(QStringLiteral("新人[赵六]加入")).has_value());
    EXPECT_EQ(s->membersArray.size(), 5);
    // Two members and three new ones make five, and the creator's add and remove tiles bring the
    // grid to seven. Index 4 is therefore the last newcomer.
    EXPECT_EQ(grid(s)->numberOfItemsInSection(0), 7);
    EXPECT_EQ(tile(s, 4)->nameLabel->text(), QStringLiteral("孙八"));
    EXPECT_EQ(im.discussion("66")->members, (QStringList{"7", "8", "11", "12", "13"}));

    // The log is emptied so that the count of zero speaks only for the empty choice, which must
    // not reach the service.
    backend.clearLog();
    s->addChosen({});
    settle();
    EXPECT_EQ(requestsTo("im/addDiscussionGroupMember"), 0);
}

TEST_F(ChatSettings, AddingFromAOneToOneChatOpensANewGroupWithThePartnerFirst)
{
    // Fixes the id the service gives the next group, which the new chat must then carry as
    // "tg_950".
    im.setNextGroupId(950);
    auto* s = settingsOf([](auto* c) { c->initUserDialog(QStringLiteral("王五"), QStringLiteral("1024")); });
    EXPECT_EQ(tile(s, 0)->nameLabel->text(), QStringLiteral("王五"));
    s->addChosen({QVariantMap{{"ID", "11"}, {"Name", "赵六"}}, QVariantMap{{"ID", "12"}, {"Name", "钱七"}}});
    settle();
    // Group id 0 asks the service to create a group. The partner's id goes ahead of the chosen
    // ones, and the name is left empty.
    EXPECT_EQ(lastField("im/setDiscussionGroup", "groupId"), QStringLiteral("0"));
    EXPECT_EQ(lastField("im/setDiscussionGroup", "memberIds"), QStringLiteral("1024,11,12"));
    EXPECT_EQ(lastField("im/setDiscussionGroup", "groupName"), QString());
    auto* chat = qobject_cast<UIMessageDialogViewController*>(top());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->dialogId(), QStringLiteral("tg_950"));
    // The new chat is pushed on top of the settings, so going back returns to the one-to-one
    // chat's settings.
    EXPECT_EQ(navigation()->viewControllers().at(navigation()->viewControllers().size() - 2), s);
}

TEST_F(ChatSettings, ARemovalPostsAtOnceAndAnnouncesWithTheGroupsWindowCode)
{
    delegate->imInit();
    ASSERT_TRUE(backend.waitForSocketClient());
    MessageSettingViewController* s = discussion("67", "7", {"7", "8", "9"});
    NotificationSpy updates(kMsgUpdate);
    s->isDeleteing = true;
    // Held while the overlay's text is looked at.
    FakeHold* removal = backend.hold(im.path("im/delDiscussionGroupMember"));
    // The argument is the member's index in the grid, so 1 is member 8, as the request's memberId
    // shows.
    s->buttonAction(1);
    ASSERT_TRUE(removal->waitHeld());
    EXPECT_TRUE(pumpUntil([] {
        return WaitViewUtil::sharedWaitView()->label()->text() == QStringLiteral("正在移除讨论组成员[韩梅梅]。。。");
    }));
    removal->release();
    settle();
    EXPECT_EQ(lastField("im/delDiscussionGroupMember", "groupId"), QStringLiteral("67"));
    EXPECT_EQ(lastField("im/delDiscussionGroupMember", "memberId"), QStringLiteral("8"));
    // The notice needs the group's own window code. It is asked for with im/initwin and comes back
    // as the "vc" field of the message.
    EXPECT_EQ(lastField("im/initwin", "fid"), QStringLiteral("tg_67"));
    ASSERT_EQ(sends().size(), 1);
    EXPECT_EQ(sends().first().field("vc").value_or(QString()), QStringLiteral("vc-tg_67"));
    EXPECT_TRUE(sends().first().field("v").value_or(QString()).contains(QStringLiteral("tlz_exitMember")));
    EXPECT_TRUE(backend.waitForSocketMessage(QStringLiteral("将[韩梅梅]移除讨论组")).has_value());
    const auto msgs = payloads(updates, "msg");
    ASSERT_FALSE(msgs.isEmpty());
    EXPECT_EQ(msgs.first().userInfo, (QVariantMap{{"type", "msg"}, {"count", 0}, {"dialogid", "0"}}));
    EXPECT_EQ(s->membersArray.size(), 2);
    // Two members remain, so delete mode stays on for further removals. It ends by itself only
    // when one member is left.
    EXPECT_TRUE(s->isDeleteing);
    EXPECT_EQ(top(), s);
    EXPECT_EQ(im.discussion("67")->members, (QStringList{"7", "9"}));
}

TEST_F(ChatSettings, OneMemberLeftEndsDeleteModeWithoutARequest)
{
    MessageSettingViewController* s = discussion("68", "7", {"7"});
    s->isDeleteing = true;
    // Even the tap on a tile in delete mode sends nothing here; with a single member it just
    // leaves the mode.
    s->buttonAction(0);
    settle();
    EXPECT_FALSE(s->isDeleteing);
    EXPECT_EQ(requestsTo("im/delDiscussionGroupMember"), 0);
}

TEST_F(ChatSettings, LeavingAsksRemovesTheGroupsRowAndReturnsToTheRoot)
{
    auto db = DBUtil::sharedDB();
    // Both rows share the id 69 and differ only in obj_type: 2 is the discussion, 0 a colleague.
    // Leaving must delete by id and kind together, or the colleague's row would vanish as well.
    db->saveRecentMessage({QVariantMap{{"id", 69}, {"obj_type", 2}, {"name", "项目讨论"}, {"sendtime", "1"}},
                           QVariantMap{{"id", 69}, {"obj_type", 0}, {"name", "同事"}, {"sendtime", "1"}}},
                          0);
    ASSERT_EQ(db->loadRecentMessageList().size(), 2);
    MessageSettingViewController* s = discussion("69", "8", {"7", "8"});
    NotificationSpy updates(kMsgUpdate);
    ASSERT_NE(s->exit, nullptr);
    driver.tap(s->exit);
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("操作确认"));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("确定退出讨论组么？"));
    EXPECT_EQ(driver.alertButtons(), (QStringList{"确定", "取消"}));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    settle();
    EXPECT_NE(driver.findByText(QStringLiteral("退出成功")), nullptr);
    // Leaving uses the same command as removing someone, with the user's own id as the member.
    EXPECT_EQ(lastField("im/delDiscussionGroupMember", "memberId"), QStringLiteral("7"));
    EXPECT_EQ(top(), rootScreen);
    const auto reloads = payloads(updates, "reload");
    // One reload is enough for the chat list to drop the row, and it has to come as its own type
    // instead of "msg".
    ASSERT_EQ(reloads.size(), 1);
    EXPECT_EQ(reloads.first().userInfo, (QVariantMap{{"type", "reload"}, {"count", 0}, {"dialogid", "0"}}));
    const QVariantList rows = db->loadRecentMessageList();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().toMap().value("obj_type").toInt(), 0);
    // Waited for, since the exit notice may go out after the screens have closed.
    EXPECT_TRUE(pumpUntil([this] { return sends().size() == 1; }));
    EXPECT_TRUE(sends().first().field("v").value_or(QString()).contains(QStringLiteral("tlz_exitMember")));
    EXPECT_EQ(sends().first().field("vc").value_or(QString()), QStringLiteral("vc-tg_69"));
    EXPECT_EQ(im.discussion("69")->members, (QStringList{"8"}));
    // The service took the notice after she had left, for the member who stays.
    EXPECT_TRUE(pumpUntil([this] { return !im.messages().isEmpty(); }));
    const QJsonObject notice = im.messages().last().toObject();
    EXPECT_EQ(notice.value("fid").toString(), QStringLiteral("69"));
    EXPECT_EQ(notice.value("uid").toString(), QStringLiteral("7"));
    EXPECT_EQ(notice.value("mtype").toString(), QStringLiteral("255"));
    // The member who stays sees the notice as one new message in the chat list.
    EXPECT_EQ(im.recentRows(QStringLiteral("8"), QStringLiteral("42")).first().toObject().value("newMsgCount").toInteger(), 1);
    // User 7 is no longer a member when the notice is taken, yet no refusal may appear on the
    // screen.
    EXPECT_EQ(driver.findByText(QStringLiteral("您不是该讨论组成员")), nullptr);
}

TEST_F(ChatSettings, AMemberWhoDidNotCreateTheGroupCannotRemoveOthers)
{
    MessageSettingViewController* s = discussion("70", "8", {"7", "8", "9"});
    EXPECT_FALSE(s->creator());
    EXPECT_EQ(grid(s)->numberOfItemsInSection(0), 4);
    // Called directly, because the grid offers a plain member no remove tile to tap: three members
    // and the add tile make four. The refusal must leave both the shown list and the service's
    // list whole, and send no notice.
    s->deleteDiscussMember(QStringLiteral("70"), QStringLiteral("9"), QStringLiteral("张三"));
    settle();
    EXPECT_EQ(s->membersArray.size(), 3);
    EXPECT_EQ(im.discussion("70")->members, (QStringList{"7", "8", "9"}));
    EXPECT_EQ(sends().size(), 0);
}

} // namespace
