// Choosing colleagues through their discussion groups from the company
// address book, and browsing a group's chat, as a person would.
#include "DiscussionPickerTest.h"
#include "PickerStrip.h"

#include "im/chat/UIMessageDialogViewController.h"
#include "im/client/ImHttpClient.h"
#include "kits/cells/CRMUserCell.h"
#include "pickers/ZQCompanyContactListController.h"
#include "pickers/ZQDiscussionListController.h"
#include "pickers/ZQDiscussionUserListController.h"
#include "records/ZQCustomerModel.h"
#include "toolkit/views/UIGroupAvatarImageView.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <gtest/gtest.h>

namespace {

using Member = DiscussionModel::Member;

// Two groups: 项目一组 (c1 李一, c2 李二, c3 李三 without a picture) and
// 市场讨论 (ten people m1..m10).
void addGroups(DiscussionModel& model)
{
    // The order of the two addGroup calls is the row order the list test expects. Id 5 comes back
    // later as the groupId of the members request and, behind a prefix, as the chat's dialog id
    // tg_5.
    model.addGroup({.id = QStringLiteral("5"),
                    .name = QStringLiteral("项目一组"),
                    .members = {Member{.id = "c1", .name = "李一", .mobile = "13900000001", .dept = "销售一部", .tile = "a"},
                                Member{.id = "c2", .name = "李二", .mobile = "13900000002", .dept = "销售二部", .tile = "b"},
                                Member{.id = "c3", .name = "李三", .mobile = "13900000003", .dept = "市场部", .tile = ""}}});
    QList<Member> ten;
    // The mobile number pads i to four digits, so m1 gets 13700000001 and m10 gets 13700000010.
    // The tile is i % 4, so the ten people share t0 to t3: m1, m5 and m9 all use t1.
    for (int i = 1; i <= 10; ++i)
        ten.append(Member{.id = QStringLiteral("m%1").arg(i),
                          .name = QStringLiteral("成员%1").arg(i),
                          .mobile = QStringLiteral("1370000%1").arg(i, 4, 10, QLatin1Char('0')),
                          .dept = QStringLiteral("市场部"),
                          .tile = QStringLiteral("t%1").arg(i % 4)});
    model.addGroup({.id = QStringLiteral("6"), .name = QStringLiteral("市场讨论"), .members = ten});
}

// Finds a person's cell by record ID, relying on row n of section 0 showing entry n of
// dataArray(). value(row) yields an invalid QVariant past the end of the data, and the isValid()
// check skips it before the record is read. Returns null when no row has the ID, so callers assert
// on the result.
CRMUserCell* memberRow(ZQDiscussionUserListController* members, const QString& id)
{
    UITableView* table = members->tableView();
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row)
        if (members->dataArray()->value(row).isValid() &&
            variantRecord(members->dataArray()->value(row))->property("ID").toString() == id)
            return qobject_cast<CRMUserCell*>(table->cellForRowAtIndexPath(IndexPath(0, row)));
    return nullptr;
}

// Reads the selected flag from the person's record, not from the cell, so it also works for rows
// that are not on screen. Entries that are no ZQContactModel are skipped, and an ID the list does
// not hold gives false.
bool chosen(ZQDiscussionUserListController* members, const QString& id)
{
    for (const QVariant& entry : *members->dataArray())
        if (const auto person = recordCast<ZQContactModel>(entry))
            if (person->ID() == id)
                return person->isSelected();
    return false;
}

} // namespace

class DiscussionPickers : public DiscussionPickerTest {
protected:
    // The groups go into the model before a test opens the book, so a test can still replace the
    // model or add a group of its own first.
    void SetUp() override
    {
        DiscussionPickerTest::SetUp();
        addGroups(discussions);
    }
};

TEST_F(DiscussionPickers, TheGroupsAreListedWithPicturesComposedFromTheirMembers)
{
    ASSERT_NE(openBook({}), nullptr);
    ZQDiscussionListController* groups = openGroups();
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->navigationItem()->title(), QStringLiteral("讨论组"));
    EXPECT_EQ(groupRowNames(groups), (QStringList{QStringLiteral("项目一组"), QStringLiteral("市场讨论")}));
    // If no list request was made, value(0) gives a default request and the comparison fails
    // instead of reading past the end.
    EXPECT_EQ(backend.requestsTo(QString::fromLatin1(DiscussionModel::kListPath)).value(0).field("qz_id").value_or(""),
              kCompany);

    // Each row's picture is drawn from the tiles the members' addresses serve.
    ASSERT_TRUE(pumpUntil([this] { return !backend.requestsTo(QStringLiteral("/tiles/a")).isEmpty() &&
                                          !backend.requestsTo(QStringLiteral("/tiles/t1")).isEmpty(); }));
    UITableViewCell* first = groups->tableView()->cellForRowAtIndexPath(IndexPath(0, 0));
    auto* avatar = first ? qobject_cast<UIGroupAvatarImageView*>(first->viewWithTag(ZQDiscussionListController::kAvatarTag))
                         : nullptr;
    ASSERT_NE(avatar, nullptr);
    // Pictures arrive asynchronously, so the test pumps until the avatar holds no more thumbnails
    // and has an image. An image alone would not show that the thumbnails have been dealt with.
    EXPECT_TRUE(pumpUntil([avatar] { return !avatar->thumbImages().has_value() && !avatar->image().isNull(); }));
    // Three, although only c1 and c2 have a tile: the member without a picture still counts.
    EXPECT_EQ(avatar->imageCount(), 3);
    EXPECT_EQ(first->accessoryType(), UITableViewCell::AccessoryType::DisclosureIndicator);
    pump(200);
    driver.screenshot(QStringLiteral("pickers-discussion-groups.png"));
}

TEST_F(DiscussionPickers, AUserWithoutGroupsSeesAnEmptyList)
{
    // A fresh model drops the two groups added in SetUp. It must replace the old one before the
    // book opens and the list is requested.
    discussions = DiscussionModel();
    ASSERT_NE(openBook({}), nullptr);
    ZQDiscussionListController* groups = openGroups();
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(driver.topAlert(), nullptr);
}

TEST_F(DiscussionPickers, AFailedOrMisshapenReplyShowsItsAlertAndAnEmptyList)
{
    struct Case {
        DiscussionModel::ListReply reply;
        QString message;
    };
    bool first = true;
    // Both kinds of bad reply run through one open address book, each pass starting and ending on
    // it. The two differ in the alert they must raise: one for a reply of the wrong shape, one for
    // a failed load.
    for (const Case& c : {Case{DiscussionModel::ListReply::WrongShape, QStringLiteral("请求出错")},
                          Case{DiscussionModel::ListReply::Failure, QStringLiteral("讨论组加载失败")}}) {
        discussions.setListReply(c.reply);
        // The book opens on the first pass and stays open, so the second pass only installs the
        // model again after its reply has changed.
        if (first)
            ASSERT_NE(openBook({}), nullptr);
        else
            discussions.install(backend);
        first = false;
        const QString path = QString::fromLatin1(DiscussionModel::kListPath);
        // Counted before the tap, because the backend still remembers the request of the previous
        // pass; without this the wait below would end at once on the second pass.
        const qsizetype before = backend.requestsTo(path).size();
        ASSERT_TRUE(driver.tap(QStringLiteral("讨论组")));
        auto* groups = crmTopIs<ZQDiscussionListController>();
        ASSERT_NE(groups, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return backend.requestsTo(path).size() > before; }));
        ASSERT_TRUE(pumpUntil([this, &c] { return driver.alertMessage().contains(c.message); }))
            << driver.alertMessage().toStdString();
        EXPECT_EQ(groups->tableView()->numberOfRowsInSection(0), 0);
        // The alert has to be answered and gone before the test goes back, otherwise it would
        // still cover the screen in the next pass.
        ASSERT_TRUE(driver.answerAlert(0));
        pumpUntil([this] { return driver.topAlert() == nullptr; });
        ASSERT_TRUE(driver.back());
        ASSERT_TRUE(pumpUntil([this] { return crmTop() == book; }));
    }
}

TEST_F(DiscussionPickers, BrowsingATapOpensTheGroupsChat)
{
    // With forSelect off the same list serves for browsing: it has no footer for chosen people,
    // and a tap leads to the chat instead of the member list.
    ASSERT_NE(openBook({.forSelect = false}), nullptr);
    ZQDiscussionListController* groups = openGroups();
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->iTableFooterView(), nullptr);
    ASSERT_TRUE(tapRowNamed(groups, QStringLiteral("项目一组")));
    auto* dialog = crmTopIs<UIMessageDialogViewController>();
    ASSERT_NE(dialog, nullptr);
    // The dialog id is the group's id behind "tg_", so group 5 opens tg_5.
    EXPECT_EQ(dialog->dialogId(), QStringLiteral("tg_5"));
    EXPECT_EQ(dialog->dialogType(), QStringLiteral("2"));
    EXPECT_EQ(dialog->navigationItem()->title(), QStringLiteral("项目一组"));
    EXPECT_TRUE(dialog->hidesBottomBarWhenPushed());
    // The chat opens from what the list already holds, without asking for the group's members.
    EXPECT_TRUE(backend.requestsTo(QString::fromLatin1(DiscussionModel::kMembersPath)).isEmpty());
}

TEST_F(DiscussionPickers, MembersShowChosenAndLockedOnesSelectedWithTheirDepartments)
{
    // c1 arrives as an ordinary choice and c2 as a locked one. Both must show as selected in the
    // member list, while c3, in neither list, must not.
    ASSERT_NE(openBook({.selected = {person("c1")}, .locked = {person("c2")}}), nullptr);
    ASSERT_NE(openGroups(), nullptr);
    ZQDiscussionUserListController* members = openMembers(QStringLiteral("项目一组"));
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->navigationItem()->title(), QStringLiteral("项目一组"));
    EXPECT_EQ(members->discussionId(), QStringLiteral("5"));
    EXPECT_EQ(backend.requestsTo(QString::fromLatin1(DiscussionModel::kMembersPath)).value(0).field("groupId").value_or(""),
              QStringLiteral("5"));
    // Asserted, not just expected, because entries are read by index and dereferenced below.
    ASSERT_EQ(members->dataArray()->size(), 3);
    EXPECT_TRUE(chosen(members, "c1"));
    EXPECT_TRUE(chosen(members, "c2"));
    EXPECT_FALSE(chosen(members, "c3"));

    const auto first = recordCast<ZQContactModel>(members->dataArray()->value(0));
    // The list uses the thumbnail, whose address is the member's tile address with ".thumb.jpg"
    // added.
    EXPECT_EQ(first->Avatar(), DiscussionModel::tileAddress(backend, "a") + ".thumb.jpg");
    EXPECT_EQ(first->Mobile(), QStringLiteral("13900000001"));
    // No picture gives no address: the placeholder shows.
    EXPECT_EQ(recordCast<ZQContactModel>(members->dataArray()->value(2))->Avatar(), QString());

    CRMUserCell* row = memberRow(members, "c1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("李一"));
    // Only the start of the label is compared, so text after the department does not matter here.
    EXPECT_TRUE(row->titleLabel()->text().startsWith(QStringLiteral("销售一部"))) << row->titleLabel()->text().toStdString();
    EXPECT_TRUE(row->signButton()->isSelected());
    CRMUserCell* locked = memberRow(members, "c2");
    ASSERT_NE(locked, nullptr);
    // A locked person looks selected like c1, but the row takes no touches, so the choice cannot
    // be undone from here.
    EXPECT_FALSE(locked->isUserInteractionEnabled());
    pump(200);
    driver.screenshot(QStringLiteral("pickers-discussion-members.png"));
}

TEST_F(DiscussionPickers, ChoicesTravelBackToTheGroupListAndTheAddressBook)
{
    ASSERT_NE(openBook({.selected = {person("c1")}}), nullptr);
    ZQDiscussionListController* groups = openGroups();
    ASSERT_NE(groups, nullptr);
    ZQDiscussionUserListController* members = openMembers(QStringLiteral("项目一组"));
    ASSERT_NE(members, nullptr);
    ASSERT_TRUE(tapRowNamed(members, QStringLiteral("李三")));
    // The person who came with the book keeps the first place and the new choice follows, so the
    // order of ids is part of the check.
    EXPECT_EQ(ids(members->selectedUsers()), (QStringList{"c1", "c3"}));
    EXPECT_EQ(stripPictures(members), 2);

    // Going back without submitting must still hand the choices to the screen below. The test
    // checks this twice, from the members to the groups and from the groups to the book.
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([this, groups] { return crmTop() == groups; }));
    pump(100);
    EXPECT_EQ(ids(groups->selectedUsers()), (QStringList{"c1", "c3"}));
    EXPECT_EQ(stripPictures(groups), 2);

    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([this] { return crmTop() == book; }));
    pump(100);
    EXPECT_EQ(ids(book->selectedUsers()), (QStringList{"c1", "c3"}));
    EXPECT_EQ(stripPictures(book), 2);
    // Only a submit delivers a result, so after two plain returns the result block must not have
    // run.
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(DiscussionPickers, SubmitFromEitherScreenEndsOnTheAddressBookOnce)
{
    // The choice is made in the member list both times. The first pass submits there; the second
    // goes back and submits from the group list, which must already have received the choice.
    for (const bool fromMembers : {true, false}) {
        results.clear();
        ASSERT_NE(openBook({}), nullptr);
        ZQDiscussionListController* groups = openGroups();
        ASSERT_NE(groups, nullptr);
        ZQDiscussionUserListController* members = openMembers(QStringLiteral("项目一组"));
        ASSERT_NE(members, nullptr);
        ASSERT_TRUE(tapRowNamed(members, QStringLiteral("李二")));
        // Both screens derive from ZQSelectListViewController, so one pointer can name whichever
        // screen the submit button belongs to.
        ZQSelectListViewController* from = members;
        if (!fromMembers) {
            ASSERT_TRUE(driver.back());
            ASSERT_TRUE(pumpUntil([this, groups] { return crmTop() == groups; }));
            pump(100);
            from = groups;
        }
        ASSERT_TRUE(driver.tap(pickerSubmitButton(from)));
        ASSERT_TRUE(pumpUntil([this] { return crmTop() == book; })) << fromMembers;
        pump(200);
        // One inner list means the block ran once. A second call, for instance one from each
        // screen on the way back, would add another {"c2"} and fail the comparison.
        EXPECT_EQ(results, (QList<QStringList>{{"c2"}})) << fromMembers;
        const QList<UIViewController*> stack = crmNavigation()->viewControllers();
        // The group and member screens must be off the stack, not merely hidden, so the book is
        // its last controller.
        EXPECT_EQ(stack.last(), book.data());
        // Each pass opens a new book, so the old one is popped first to keep the stack from
        // growing.
        crmNavigation()->popToRootViewController(false);
        pump(50);
    }
}

TEST_F(DiscussionPickers, WithoutAResultBlockSubmitDoesNothing)
{
    ASSERT_NE(openBook({.withBlock = false}), nullptr);
    ASSERT_NE(openGroups(), nullptr);
    ZQDiscussionUserListController* members = openMembers(QStringLiteral("项目一组"));
    ASSERT_NE(members, nullptr);
    ASSERT_TRUE(tapRowNamed(members, QStringLiteral("李一")));
    ASSERT_TRUE(driver.tap(pickerSubmitButton(members)));
    // There is no event to wait for when nothing should happen, so the test allows a fixed time in
    // which a wrong pop or result could show itself.
    pump(300);
    EXPECT_EQ(crmTop(), members);
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(DiscussionPickers, ATenthPersonIsRefused)
{
    // The eight ids c1 to c8 do not occur in the group of ten, whose ids are m1 to m10. So no row
    // starts out selected, and each tap there is a new person: the first makes nine, the second
    // would make ten.
    QList<RecordPtr> eight;
    for (int i = 1; i <= 8; ++i)
        eight.append(person(QStringLiteral("c%1").arg(i)));
    ASSERT_NE(openBook({.selected = eight}), nullptr);
    ASSERT_NE(openGroups(), nullptr);
    ZQDiscussionUserListController* members = openMembers(QStringLiteral("市场讨论"));
    ASSERT_NE(members, nullptr);
    ASSERT_TRUE(tapRowNamed(members, QStringLiteral("成员1")));
    EXPECT_EQ(members->selectedUsers().size(), 9);
    ASSERT_TRUE(tapRowNamed(members, QStringLiteral("成员2")));
    // The refusal may come as an alert or as a toast; either one satisfies the wait.
    ASSERT_TRUE(pumpUntil([this] { return driver.alertMessage() == QStringLiteral("最多允许9个人！") ||
                                          driver.toastText().contains(QStringLiteral("最多允许9个人！")); }));
    EXPECT_EQ(members->selectedUsers().size(), 9);
    // The refused person's own flag must stay off too, otherwise the row would show a tick that
    // the list of chosen people does not contain.
    EXPECT_FALSE(chosen(members, "m2"));
}

TEST_F(DiscussionPickers, SingleChoiceGivesOnePersonAndReturnsToTheGroups)
{
    ASSERT_NE(openBook({.single = true}), nullptr);
    ZQDiscussionListController* groups = openGroups();
    ASSERT_NE(groups, nullptr);
    ZQDiscussionUserListController* members = openMembers(QStringLiteral("项目一组"));
    ASSERT_NE(members, nullptr);
    ASSERT_TRUE(tapRowNamed(members, QStringLiteral("李三")));
    // In single choice the tap itself delivers the result, with no submit. It closes only the
    // member list, so the group list is on top, not the book.
    ASSERT_TRUE(pumpUntil([this, groups] { return crmTop() == groups; }));
    EXPECT_EQ(results, (QList<QStringList>{{"c3"}}));
}

TEST_F(DiscussionPickers, AMisshapenMemberReplyShowsItsAlertAndAnEmptyList)
{
    // This group has a valid row in the list, and only its member reply has the wrong shape. The
    // group list therefore loads normally and the error appears one screen further on.
    discussions.addGroup({.id = QStringLiteral("7"), .name = QStringLiteral("旧讨论组"), .membersWrongShape = true});
    ASSERT_NE(openBook({}), nullptr);
    ASSERT_NE(openGroups(), nullptr);
    auto* groups = qobject_cast<ZQDiscussionListController*>(crmTop());
    ASSERT_NE(groups, nullptr);
    ASSERT_TRUE(tapRowNamed(groups, QStringLiteral("旧讨论组")));
    auto* members = crmTopIs<ZQDiscussionUserListController>();
    ASSERT_NE(members, nullptr);
    ASSERT_TRUE(pumpUntil([this] { return driver.alertMessage() == QStringLiteral("请求出错"); }))
        << driver.alertMessage().toStdString();
    EXPECT_EQ(members->tableView()->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(driver.answerAlert(0));
    ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() == nullptr; }));
    // The alert does not close the member screen; it stays open and empty until the user goes
    // back.
    ASSERT_TRUE(driver.back());
    EXPECT_TRUE(pumpUntil([this, groups] { return crmTop() == groups; }));
}

// The order of steps makes the case: hold the reply, open the list, wait until the request is
// really held, close the list, and only then release. Releasing earlier would let the reply reach
// a screen that is still open.
TEST_F(DiscussionPickers, AReplyForAClosedGroupListIsDropped)
{
    ASSERT_NE(openBook({}), nullptr);
    const QString path = QString::fromLatin1(DiscussionModel::kListPath);
    // Held until the list has closed.
    FakeHold* groups = backend.hold(path);
    ASSERT_TRUE(driver.tap(QStringLiteral("讨论组")));
    ASSERT_NE(crmTopIs<ZQDiscussionListController>(), nullptr);
    ASSERT_TRUE(groups->waitHeld());
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([this] { return crmTop() == book; }));
    groups->release();
    // The late reply reaches no screen and shows nothing.
    ASSERT_TRUE(pumpUntil([] { return ImHttpClient::inFlight() == 0; }));
    pump(50);
    EXPECT_EQ(crmTop(), book.data());
    EXPECT_EQ(driver.topAlert(), nullptr);
}
