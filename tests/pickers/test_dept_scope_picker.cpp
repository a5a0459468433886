// The department and person scope picker, pushed on the CRM tab of the whole
// client against the fake back end's department tree, tapped as a person would.
#include "CrmAppTest.h"
#include "ScreenDriverTables.h"
#include "crm/ZQTypeChooseViewController.h"
#include "pickers/ZQSDeptCell.h"
#include "pickers/ZQSDeptContactViewController.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "shell/ZQNothingView.h"
#include "shell/ZQTitleButton.h"
#include "ui/RefreshHeader.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScrollView.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The picker loads from two services: this one gives a level's sub-departments and colleagues, and
// kSiblingPath below serves the sibling mode. open counts requests to both, since either may be
// the first one asked.
const QString kSubPath = QString::fromLatin1(CrmModel::kSubUsersAndDeptsPath);
// Only u2 is given this avatar. The tests compare it as text, so no picture has to load from it.
const QString kAvatar = QStringLiteral("http://127.0.0.1:1/u2.png");
const QString kSiblingPath = QString::fromLatin1(CrmModel::kSiblingDeptsPath);

// The parameters travel as JSON text in the field named param. If the field is missing, the text
// is empty and so is the object, and the mismatch shows in the test's own comparison.
QJsonObject paramOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
}

std::shared_ptr<ZQContactModel> person(const QString& id, const QString& name)
{
    auto record = std::make_shared<ZQContactModel>();
    record->setID(id);
    record->setName(name);
    return record;
}

// Pushes pickers straight onto the CRM navigation and records what they deliver. open sets up the
// first picker and waits for its reply, drillInto goes deeper by tapping rows, and the block given
// to the first picker appends each choice to delivered. A test that counts deliveries over several
// pickers pops to the root and clears delivered between them, so that each count belongs to one
// round.
class DeptScopePicker : public CrmAppTest {
protected:
    // The defaults describe the plain picker: level 0, departments and colleagues both shown, no
    // title menu, no limit and nothing chosen beforehand.
    struct Options {
        QString deptID = QStringLiteral("0");
        bool siblings = false;
        bool departmentsOnly = false;
        bool menu = false;
        bool cannotSelectContact = false;
        bool amountLimit = false;
        QList<RecordPtr> selected;
    };

    // Runs the change on a fresh Options, so a test names just the fields that differ and the rest
    // keep their defaults.
    template <typename Change>
    static Options with(Change change)
    {
        Options options;
        change(options);
        return options;
    }

    void SetUp() override
    {
        CrmAppTest::SetUp();
        // Each entry is an ID, a name and the parent's ID. 10 and 20 stand at the top, 10 holds 11
        // and 12, 11 holds 111, and 111 holds 1111. 30 hangs under 12 with neither sub-departments
        // nor colleagues, which gives the empty level.
        crm.setDepartments({{QStringLiteral("10"), QStringLiteral("销售中心"), QString()},
                            {QStringLiteral("20"), QStringLiteral("市场中心"), QString()},
                            {QStringLiteral("11"), QStringLiteral("华东销售部"), QStringLiteral("10")},
                            {QStringLiteral("12"), QStringLiteral("华南销售部"), QStringLiteral("10")},
                            {QStringLiteral("111"), QStringLiteral("上海一组"), QStringLiteral("11")},
                            {QStringLiteral("1111"), QStringLiteral("浦东小队"), QStringLiteral("111")},
                            {QStringLiteral("30"), QStringLiteral("空部门"), QStringLiteral("12")}});
        // The names come in as plain char literals with Chinese text, so they must be read as
        // UTF-8; fromLatin1 would garble them.
        const auto colleague = [](const char* id, const char* name, const char* dept, const QString& avatar = {}) {
            CrmModel::Colleague c;
            c.id = QString::fromUtf8(id);
            c.name = QString::fromUtf8(name);
            c.deptId = QString::fromUtf8(dept);
            c.avatar = avatar;
            return c;
        };
        // Every level on the way 10, 11, 111 has at least one colleague, so a person can be picked
        // at each depth: u1 and u2, then u3, then u4.
        crm.setColleagues({colleague("u1", "王经理", "10"), colleague("u2", "李四", "10", kAvatar),
                           colleague("u3", "张三", "11"), colleague("u4", "赵六", "111")});
        // This decides what a picker opened with deptID 0 shows: kSubPath answers 0 with the
        // content of the user's own department. For 10 that means 11 and 12 with u1 and u2, and
        // not the top departments 10 and 20.
        crm.setUserDepartment(kManager, QStringLiteral("10"));
    }

    // Signs in and pushes a picker set up as its openers do; waits for its first reply.
    ZQSDeptContactViewController* open(const Options& options)
    {
        // Tests that open several pickers sign in once. The flag is set only after the CRM tab has
        // opened, so a failed start is not taken for a finished one.
        if (!signedIn_) {
            signIn(kManager);
            if (!openCrmTab())
                return nullptr;
            signedIn_ = true;
        }
        auto* picker = new ZQSDeptContactViewController;
        picker->setShowSiblingsDept(options.siblings);
        picker->setDeptID(options.deptID);
        picker->setNotShowDeptContact(options.departmentsOnly);
        picker->setShowChangeNavTitle(options.menu);
        picker->setCannotSelectContact(options.cannotSelectContact);
        picker->setAmountLimit(options.amountLimit);
        picker->setSelectedUsers(options.selected);
        // The block needs to recognise the first picker. Held as a QPointer, it reads as null and
        // not as a dangling pointer if the picker has been destroyed by then.
        QPointer<ZQSDeptContactViewController> first(picker);
        picker->setSelectSubBlock([this, first](const std::shared_ptr<ZQFrontPageParamSubModel>& choice) {
            UINavigationController* navigation = crmNavigation();
            // The last field is worked out inside the block, at the moment of delivery. Checked
            // afterwards, a return that was still being animated would look the same as one
            // already complete.
            Delivery delivery{choice->type(), choice->ID(), choice->name(), choice->avatarUrl(),
                              navigation && navigation->topViewController() == first &&
                                  !navigation->isTransitioning()};
            delivered.append(delivery);
        });
        // Taken just before the push, so requests made by earlier pickers of the same test cannot
        // satisfy the wait. The two counts are added because the sibling mode asks the other
        // service.
        const int before = static_cast<int>(backend.requestsTo(kSubPath).size() + backend.requestsTo(kSiblingPath).size());
        crmNavigation()->pushViewController(picker, false);
        if (!pumpUntil([this, before] {
                return backend.requestsTo(kSubPath).size() + backend.requestsTo(kSiblingPath).size() > before;
            }))
            return nullptr;
        settle(picker);
        return picker;
    }
    // Waits for the reply to land and the refresh to end (on a busy machine
    // the reply may come long after the request).
    void settle(ZQSDeptContactViewController* picker)
    {
        waitIdle();
        // Besides the refresh, the picker must be on top with no transition running, or the next
        // tap could meet a screen that is still moving. The outcome of the wait is not passed on;
        // a picker that fails to settle shows in the checks that follow.
        pumpUntil([this, picker] {
            const RefreshHeader* header = picker->tableView()->refreshHeader();
            return crmTop() == picker && !crmNavigation()->isTransitioning() && !(header && header->isRefreshing());
        });
    }
    // Taps a department row and waits for the deeper picker.
    ZQSDeptContactViewController* drillInto(ZQSDeptContactViewController* picker, const QString& dept)
    {
        if (!ScreenDriverTables::tapRow(driver, picker->tableView(), dept))
            return nullptr;
        auto* deeper = crmTopIs<ZQSDeptContactViewController>();
        // A tap that pushes nothing leaves the same picker on top; null then fails the caller's
        // assertion.
        if (deeper == picker)
            return nullptr;
        settle(deeper);
        return deeper;
    }
    // The department rows' names, as shown.
    QStringList deptNames(ZQSDeptContactViewController* picker)
    {
        QStringList names;
        UITableView* table = picker->tableView();
        // Section 0 holds the departments when the level has them. The cast leaves out cells of
        // another class, so a colleague's name cannot slip into the list.
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row)
            if (auto* dept = qobject_cast<ZQSDeptCell*>(cell(table, row)))
                names.append(dept->DeptName()->text());
        return names;
    }
    // Returns the first department cell showing exactly this name, or null if there is none. The
    // select control and the tick are reached through the cell, which tapping by name alone would
    // not give.
    ZQSDeptCell* deptCell(ZQSDeptContactViewController* picker, const QString& name)
    {
        UITableView* table = picker->tableView();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row)
            if (auto* dept = qobject_cast<ZQSDeptCell*>(cell(table, row)); dept && dept->DeptName()->text() == name)
                return dept;
        return nullptr;
    }
    // Holds only if all three steps succeed in turn: the answer is offered, it is pressed, and no
    // alert is left. The last wait matters because callers go on to check what was delivered.
    bool answerSheet(const QString& answer)
    {
        return pumpUntil([this, &answer] { return driver.alertButtons().contains(answer); }) &&
               driver.answerAlert(answer) && pumpUntil([this] { return driver.topAlert() == nullptr; });
    }

    // One call of the first picker's block. The tests expect type 1 for a colleague, 2 for a
    // department alone and 3 for a department with its subordinates.
    struct Delivery {
        QString type;
        QString id;
        QString name;
        QString avatarUrl;
        // True when the first picker was on top and no transition was running while the block ran.
        bool firstOnTopAtOnce = false;
    };
    QList<Delivery> delivered;

private:
    bool signedIn_ = false;
};

TEST_F(DeptScopePicker, TheTitleFollowsTheLevelAndTheSiblingMode)
{
    struct Case {
        QString deptID;
        bool siblings;
        QString title;
    };
    // 我的部门 needs both conditions, level 0 and no sibling mode; changing either one gives 选择部门.
    for (const Case& c : QList<Case>{{QStringLiteral("0"), false, QStringLiteral("我的部门")},
                                     {QStringLiteral("0"), true, QStringLiteral("选择部门")},
                                     {QStringLiteral("11"), false, QStringLiteral("选择部门")}}) {
        SCOPED_TRACE(c.deptID.toStdString() + (c.siblings ? " siblings" : ""));
        // Lives on the stack and is never pushed, so the title has to follow from the two setters
        // alone, without a request.
        ZQSDeptContactViewController picker;
        picker.setShowSiblingsDept(c.siblings);
        picker.setDeptID(c.deptID);
        EXPECT_EQ(picker.navigationItem()->title(), c.title);
    }
}

TEST_F(DeptScopePicker, DepartmentsComeFirstThenColleaguesAndOnlyDepartmentsAsksTheServiceSo)
{
    ZQSDeptContactViewController* picker = open({});
    ASSERT_NE(picker, nullptr);
    const QJsonObject asked = paramOf(backend.requestsTo(kSubPath).last());
    EXPECT_EQ(asked.value(QStringLiteral("deptID")).toString(), QStringLiteral("0"));
    // In the plain mode the key is left out altogether; with departments only, further down, it is
    // sent as 1.
    EXPECT_FALSE(asked.contains(QStringLiteral("onlyDepts")));
    UITableView* table = picker->tableView();
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(deptNames(picker), (QStringList{QStringLiteral("华东销售部"), QStringLiteral("华南销售部")}));
    // Index paths are section first: {0, 0} is the first department and {1, 0} the first
    // colleague, and each kind has its own row height.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 47);
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).height(), 60);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    driver.screenshot(QStringLiteral("pickers-scope-picker.png"));

    // A level with departments only, asked without colleagues.
    crmNavigation()->popToRootViewController(false);
    pump(50);
    // Set up by hand and not through open, so the request can be caught with waitForRequest and
    // its parameters checked before the picker settles.
    auto* only = new ZQSDeptContactViewController;
    only->setDeptID(QStringLiteral("0"));
    only->setNotShowDeptContact(true);
    crmNavigation()->pushViewController(only, false);
    // The 2 asks for the second request on this path, since the picker opened above has already
    // made the first.
    const auto second = backend.waitForRequest(kSubPath, EventPump::kBoundMs, 2);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(paramOf(*second).value(QStringLiteral("onlyDepts")).toString(), QStringLiteral("1"));
    settle(only);
    // The same level showed two colleagues above, so a single section here means that they were
    // left out, not that there were none.
    EXPECT_EQ(only->tableView()->numberOfSections(), 1);
    EXPECT_EQ(only->tableView()->numberOfRowsInSection(0), 2);
}

TEST_F(DeptScopePicker, AnEmptyLevelShowsTheEmptyState)
{
    ZQSDeptContactViewController* picker = open(with([](Options& o) { o.deptID = QStringLiteral("30"); }));
    ASSERT_NE(picker, nullptr);
    // Unlike the company browser, which keeps one section without rows, this picker reports no
    // sections at all on an empty level.
    EXPECT_EQ(picker->tableView()->numberOfSections(), 0);
    EXPECT_EQ(picker->tableView()->backgroundView(), picker->nothingView());
}

TEST_F(DeptScopePicker, ARowGoesDownALevelWhileItsSelectControlAsksAboutSubordinates)
{
    ZQSDeptContactViewController* picker = open({});
    ASSERT_NE(picker, nullptr);
    ZQSDeptContactViewController* deeper = drillInto(picker, QStringLiteral("华东销售部"));
    ASSERT_NE(deeper, nullptr);
    EXPECT_EQ(deeper->navigationItem()->title(), QStringLiteral("华东销售部"));
    EXPECT_EQ(paramOf(backend.requestsTo(kSubPath).last()).value(QStringLiteral("deptID")).toString(), QStringLiteral("11"));
    EXPECT_EQ(deptNames(deeper), QStringList{QStringLiteral("上海一组")});
    // A tap on the row itself goes down a level and must not raise the sheet; that belongs to the
    // select control tapped next.
    EXPECT_TRUE(driver.alertButtons().isEmpty());

    ZQSDeptCell* row = deptCell(deeper, QStringLiteral("上海一组"));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(driver.tap(row->selectButton()));
    // The tick appears with the tap, before the sheet is answered.
    EXPECT_TRUE(row->selectedSignButton()->isSelected());
    ASSERT_TRUE(pumpUntil([this] { return driver.alertButtons().contains(QStringLiteral("包含下属部门")); }));
    driver.screenshot(QStringLiteral("pickers-scope-sheet.png"));
    // The control must ask without leaving the level, so no further picker has been pushed.
    EXPECT_EQ(crmTop(), deeper);
}

TEST_F(DeptScopePicker, TheSheetDeliversADepartmentWithOrWithoutItsSubordinates)
{
    struct Case {
        QString answer;
        QString type; // empty: nothing delivered
    };
    for (const Case& c : QList<Case>{{QStringLiteral("包含下属部门"), QStringLiteral("3")},
                                     {QStringLiteral("不包含下属部门"), QStringLiteral("2")},
                                     {QStringLiteral("取消"), QString()}}) {
        SCOPED_TRACE(c.answer.toStdString());
        delivered.clear();
        ZQSDeptContactViewController* picker = open({});
        ASSERT_NE(picker, nullptr);
        // A colleague first, so a department choice must clear the avatar.
        ASSERT_TRUE(ScreenDriverTables::tapRow(driver, picker->tableView(), QStringLiteral("李四")));
        ASSERT_EQ(delivered.size(), 1);
        // Drops the colleague's delivery so that the counts below concern the sheet alone. The
        // picker stays open after delivering, which is what allows a second choice in it.
        delivered.clear();
        ZQSDeptCell* row = deptCell(picker, QStringLiteral("华南销售部"));
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(driver.tap(row->selectButton()));
        ASSERT_TRUE(answerSheet(c.answer));
        // Gives a delivery time to arrive, which matters most for 取消, where the check is that none
        // does.
        pump(50);
        if (c.type.isEmpty()) {
            EXPECT_TRUE(delivered.isEmpty());
            // Cancelling takes back the tick that the tap had set. The cell is looked up again
            // because the table may have replaced its cells since row was fetched.
            EXPECT_FALSE(deptCell(picker, QStringLiteral("华南销售部"))->selectedSignButton()->isSelected());
            EXPECT_EQ(crmTop(), picker);
        } else {
            ASSERT_EQ(delivered.size(), 1);
            EXPECT_EQ(delivered.first().type, c.type);
            EXPECT_EQ(delivered.first().id, QStringLiteral("12"));
            EXPECT_EQ(delivered.first().name, QStringLiteral("华南销售部"));
            EXPECT_TRUE(delivered.first().avatarUrl.isEmpty());
        }
        // Each round starts from the root, so the next open does not stack its picker on this one.
        crmNavigation()->popToRootViewController(false);
        pump(50);
    }
}

TEST_F(DeptScopePicker, AColleagueIsDeliveredWithAvatarUnlessColleaguesCannotBeChosen)
{
    ZQSDeptContactViewController* picker = open({});
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, picker->tableView(), QStringLiteral("李四")));
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered.first().type, QStringLiteral("1"));
    EXPECT_EQ(delivered.first().id, QStringLiteral("u2"));
    EXPECT_EQ(delivered.first().name, QStringLiteral("李四"));
    EXPECT_EQ(delivered.first().avatarUrl, kAvatar);
    crmNavigation()->popToRootViewController(false);
    pump(50);

    delivered.clear();
    picker = open(with([](Options& o) { o.cannotSelectContact = true; }));
    ASSERT_NE(picker, nullptr);
    // The row can still be tapped; what must be missing is the delivery, which is checked at the
    // end for this level and the deeper one together.
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, picker->tableView(), QStringLiteral("李四")));
    ZQSDeptContactViewController* deeper = drillInto(picker, QStringLiteral("华东销售部"));
    ASSERT_NE(deeper, nullptr);
    // The setting has to travel down with the drill, or a colleague refused on one level could be
    // chosen on the next.
    EXPECT_TRUE(deeper->cannotSelectContact());
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, deeper->tableView(), QStringLiteral("张三")));
    pump(50);
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_EQ(crmTop(), deeper);
}

TEST_F(DeptScopePicker, AChoiceThreeLevelsDownReturnsToTheFirstPickerAtOnceAndIsDeliveredOnce)
{
    struct Case {
        QString what;
        bool person;
    };
    // The two kinds of choice take different ways, a department through the sheet and a colleague
    // straight from the row, but both must end on the first picker with one delivery.
    for (const Case& c : QList<Case>{{QStringLiteral("a department"), false}, {QStringLiteral("a colleague"), true}}) {
        SCOPED_TRACE(c.what.toStdString());
        delivered.clear();
        ZQSDeptContactViewController* first = open({});
        ASSERT_NE(first, nullptr);
        ZQSDeptContactViewController* second = drillInto(first, QStringLiteral("华东销售部"));
        ASSERT_NE(second, nullptr);
        ZQSDeptContactViewController* third = drillInto(second, QStringLiteral("上海一组"));
        ASSERT_NE(third, nullptr);
        if (c.person) {
            ASSERT_TRUE(ScreenDriverTables::tapRow(driver, third->tableView(), QStringLiteral("赵六")));
        } else {
            ZQSDeptCell* row = deptCell(third, QStringLiteral("浦东小队"));
            ASSERT_NE(row, nullptr);
            ASSERT_TRUE(driver.tap(row->selectButton()));
            ASSERT_TRUE(answerSheet(QStringLiteral("包含下属部门")));
        }
        // Long enough for a repeated delivery to show up, for example one from each level on the
        // way back.
        pump(100);
        ASSERT_EQ(delivered.size(), 1);
        // Recorded as the block ran: by then both deeper pickers had to be off the top with no
        // animation going, so an opener can act on the stack straight away.
        EXPECT_TRUE(delivered.first().firstOnTopAtOnce);
        // The third picker shows department 111, where u4 is a colleague and 1111 a
        // sub-department.
        EXPECT_EQ(delivered.first().id, c.person ? QStringLiteral("u4") : QStringLiteral("1111"));
        EXPECT_EQ(delivered.first().type, c.person ? QStringLiteral("1") : QStringLiteral("3"));
        // The first picker does not close itself after a delivery, and the block set in open does
        // not pop it either.
        EXPECT_EQ(crmTop(), first);
        crmNavigation()->popToRootViewController(false);
        pump(50);
    }
}

TEST_F(DeptScopePicker, InTheSiblingModeARowTapTicksTheDepartmentAndAsks)
{
    ZQSDeptContactViewController* picker = open(with([](Options& o) { o.siblings = true; }));
    ASSERT_NE(picker, nullptr);
    // On this service 0 brings the top departments 10 and 20, whereas kSubPath takes the same 0 as
    // the user's own department.
    EXPECT_EQ(paramOf(backend.requestsTo(kSiblingPath).last()).value(QStringLiteral("deptID")).toString(),
              QStringLiteral("0"));
    EXPECT_EQ(deptNames(picker), (QStringList{QStringLiteral("销售中心"), QStringLiteral("市场中心")}));
    // In this mode the whole row acts as the select control: it ticks and asks and does not go
    // down a level, so drillInto would return null here.
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, picker->tableView(), QStringLiteral("市场中心")));
    ASSERT_TRUE(pumpUntil([this] { return driver.alertButtons().contains(QStringLiteral("不包含下属部门")); }));
    EXPECT_EQ(crmTop(), picker);
    EXPECT_TRUE(deptCell(picker, QStringLiteral("市场中心"))->selectedSignButton()->isSelected());
    ASSERT_TRUE(answerSheet(QStringLiteral("不包含下属部门")));
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered.first().type, QStringLiteral("2"));
    EXPECT_EQ(delivered.first().id, QStringLiteral("20"));
}

TEST_F(DeptScopePicker, TheTitleMenuSwitchesToSiblingDepartmentsOfTheSameLevel)
{
    ZQSDeptContactViewController* picker = open(with([](Options& o) { o.menu = true; }));
    ASSERT_NE(picker, nullptr);
    ZQTitleButton* title = picker->titleButton();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->currentTitle(), QStringLiteral("我的部门"));

    // The entry already shown only closes the menu.
    ASSERT_TRUE(driver.tap(title));
    ASSERT_TRUE(pumpUntil([picker] { return picker->isTypeChooseOpen(); }));
    // The menu slides in; it is judged where it comes to rest.
    UIView* siblingEntry = driver.findByText(QStringLiteral("兄弟部门"));
    ASSERT_NE(siblingEntry, nullptr);
    UITableView* menuTable = nullptr;
    // findByText gives the view that shows the text. Climbing its parents leads to the menu's own
    // table, which is needed to tell the menu's views from others with the same text.
    for (QObject* up = siblingEntry; up && !menuTable; up = up->parent())
        menuTable = qobject_cast<UITableView*>(up);
    ASSERT_NE(menuTable, nullptr);
    // presentationFrame follows the running animation while frame is where it ends, so the two are
    // equal once the menu has come to rest.
    ASSERT_TRUE(pumpUntil([menuTable] { return menuTable->presentationFrame() == menuTable->frame(); }));
    // Both entries rest whole below the navigation bar, where a finger reaches them.
    UINavigationBar* bar = crmNavigation()->navigationBar();
    // Converted to screen coordinates, because the bar and the menu rows have different parents
    // and their own coordinates cannot be compared.
    const double barBottom = ScreenDriver::screenPointOf(bar, QPointF(0, bar->bounds().height())).y();
    for (const QString& entry : {QStringLiteral("我的部门"), QStringLiteral("兄弟部门")}) {
        SCOPED_TRACE(entry.toStdString());
        UIView* row = nullptr;
        for (UIView* shown : driver.findAllByText(entry))
            if (menuTable->isAncestorOf(shown))
                row = shown;
        ASSERT_NE(row, nullptr);
        EXPECT_GE(ScreenDriver::screenPointOf(row, QPointF(0, 0)).y(), barBottom);
        EXPECT_TRUE(ScreenDriver::isShown(row));
    }
    EXPECT_GE(ScreenDriver::screenPointOf(menuTable, QPointF(0, 0)).y(), barBottom);
    driver.screenshot(QStringLiteral("pickers-scope-menu.png"));
    // Counted before the tap: choosing the entry already shown must close the menu without asking
    // either service again.
    const qsizetype asked = backend.requestsTo(kSubPath).size();
    ASSERT_TRUE(driver.tap(QStringLiteral("我的部门")));
    ASSERT_TRUE(pumpUntil([picker] { return !picker->isTypeChooseOpen(); }));
    pump(100);
    EXPECT_EQ(backend.requestsTo(kSubPath).size(), asked);
    EXPECT_TRUE(backend.requestsTo(kSiblingPath).isEmpty());

    ASSERT_TRUE(driver.tap(title));
    ASSERT_TRUE(pumpUntil([picker] { return picker->isTypeChooseOpen(); }));
    // Lets the menu finish sliding in, so that the tap meets the entry where it rests.
    pump(400);
    ASSERT_TRUE(driver.tap(QStringLiteral("兄弟部门")));
    const auto sibling = backend.waitForRequest(kSiblingPath);
    ASSERT_TRUE(sibling.has_value());
    // The level stays at 0; it is the service that changes with the menu entry.
    EXPECT_EQ(paramOf(*sibling).value(QStringLiteral("deptID")).toString(), QStringLiteral("0"));
    EXPECT_EQ(title->currentTitle(), QStringLiteral("兄弟部门"));
    // The row count alone proves little, since the old list also had two departments, 11 and 12.
    // The section count tells them apart: the colleagues' section goes, and two sections become
    // one.
    EXPECT_TRUE(pumpUntil([picker] { return picker->tableView()->numberOfRowsInSection(0) == 2 &&
                                            picker->tableView()->numberOfSections() == 1; }));
}

TEST_F(DeptScopePicker, TheStripShowsAPresetSelectionOnly)
{
    ZQSDeptContactViewController* picker =
        open(with([](Options& o) {
            o.amountLimit = true;
            // u1 has a row on this level and u3, who belongs to department 11, has none. Both must
            // still appear in the strip and in the count.
            o.selected = {person(QStringLiteral("u1"), QStringLiteral("王经理")), person(QStringLiteral("u3"), QStringLiteral("张三"))};
        }));
    ASSERT_NE(picker, nullptr);
    UIView* bar = picker->iTableFooterView();
    ASSERT_NE(bar, nullptr);
    // The strip sits on the view's lower edge and the table ends where the strip begins, so no row
    // is hidden behind it.
    EXPECT_EQ(bar->frame().bottom(), picker->view()->bounds().height());
    EXPECT_EQ(picker->tableView()->frame().bottom(), bar->frame().top());
    int pictures = 0;
    // Counts just the image views directly inside the scroll view, one for each chosen person;
    // other subviews add 0.
    for (UIView* view : picker->iScrollView()->subviews())
        pictures += qobject_cast<UIImageView*>(view) ? 1 : 0;
    EXPECT_EQ(pictures, 2);
    auto* counter = qobject_cast<UILabel*>(bar->viewWithTag(ZQSelectListViewController::kCounterTag));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(), QStringLiteral("2/9"));
    // The preset colleague shows as chosen in the rows.
    const auto wang = recordCast<ZQContactModel>(picker->getCellModelForIndexPath({1, 0}));
    ASSERT_NE(wang, nullptr);
    EXPECT_EQ(wang->Name(), QStringLiteral("王经理"));
    EXPECT_TRUE(wang->isSelected());
    driver.screenshot(QStringLiteral("pickers-scope-strip.png"));
    crmNavigation()->popToRootViewController(false);
    pump(50);

    picker = open({});
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->iTableFooterView(), nullptr);
    // With neither a limit nor a selection the strip still exists, but it rests at or below the
    // view's lower edge and the table takes the full height.
    EXPECT_GE(picker->iTableFooterView()->frame().top(), picker->view()->bounds().height());
    EXPECT_EQ(picker->tableView()->frame().height(), picker->view()->bounds().height());
}

} // namespace
