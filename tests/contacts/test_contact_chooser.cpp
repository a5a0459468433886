// The contact chooser in the whole client, against the fake back end:
// attaching contacts to a deal, the call modes' limits and picks that
// survive reloads, and creating a contact from its prompt.
#include "ObjectAppTest.h"

#include "composition/AppDelegate.h"
#include "contacts/ZQAssociatContactViewController.h"
#include "contacts/ZQNewContactBasiCell.h"
#include "contacts/ZQNewContactViewController.h"
#include "detail/ZQContactDetailViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "kits/cells/CRMUserCell.h"
#include "pickers/ZQSDeptCell.h"
#include "pickers/ZQSDeptContactViewController.h"
#include "records/ZQCustomerModel.h"
#include "server/RefreshFlagTool.h"
#include "shell/ZQTitleButton.h"
#include "toolkit/base/Utils.h"
#include "ui/UILabel.h"

#include <gtest/gtest.h>

namespace {

// The deal that contacts are attached to, and the customer whose contacts the chooser offers for
// it.
const QString kDeal = QStringLiteral("d9");
const QString kCustomer = QStringLiteral("a7");

// Wrapped in a QVariant because the chooser takes and returns its people as a QVariantList. The
// attach tests leave the mobile empty and match by ID; the call test leaves the ID empty and
// matches by number.
QVariant person(const QString& id, const QString& name, const QString& mobile)
{
    auto p = std::make_shared<ZQContactModel>();
    p->setID(id);
    p->setName(name);
    p->setMobile(mobile);
    return recordVariant(p);
}

// Opens the chooser in one of its modes and keeps what it hands back. The sign-in is shared within
// a test, so open() can be called again for another case.
class ContactChooser : public ObjectAppTest {
protected:
    void SetUp() override
    {
        ObjectAppTest::SetUp();
        // Comes after the base class has loaded the sample contacts, and picks four of them for
        // the customer. The attach tests count on this set.
        crm.setObjectContacts(CrmModel::Customers, kCustomer,
                              {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c5")});
        // The flag lives in a singleton, so a true left by an earlier test would make the check
        // after attaching pass without cause.
        RefreshFlagTool::instance().setReloadBusinessRecordData(false);
    }
    // The two flags select the mode: neither set attaches contacts to the deal, isIM alone starts
    // a new call, and both together add people to a running call. `given` holds the contacts
    // already attached in the first mode and the call's participants in the last. Returns null
    // when sign-in fails, another screen is on top or the loading panel stays.
    ZQAssociatContactViewController* open(bool isIM, bool inCall, const QVariantList& given)
    {
        if (!onCrmRoot())
            return nullptr;
        // A new call begins with the signed-in user as its first pick, which is taken from this
        // profile; the test for it looks for the ID m81 at the head of the answer.
        auto profile = std::make_shared<ProfileModel>();
        profile->setMuid(QStringLiteral("m81"));
        profile->setUname(QStringLiteral("王经理"));
        profile->setMobile(QStringLiteral("13800000081"));
        IMAccountContext::current()->setProfileModel(profile);
        auto* chooser = new ZQAssociatContactViewController;
        chooser->isIM = isIM;
        chooser->isInCall = inCall;
        chooser->iObjId = kDeal;
        chooser->iIdNameDic = {{QStringLiteral("ID"), kCustomer}, {QStringLiteral("Name"), QStringLiteral("星河科技")}};
        // Counts the calls as well as keeping the value, because attaching answers with no list,
        // and that alone looks the same as no answer yet.
        chooser->setIsSingleSeleted(true, given, [this](const std::optional<QVariantList>& users) {
            ++answers;
            answered = users;
        });
        crmNavigation()->pushViewController(chooser, false);
        auto* shown = crmTopIs<ZQAssociatContactViewController>();
        return shown && loaded() ? shown : nullptr;
    }
    // Toggles the row, so a second call on the same row unticks it. Section comes before row here
    // and in IndexPath, but cell() takes the row first.
    bool tick(ZQAssociatContactViewController* chooser, int section, int row)
    {
        // Rows below the chosen strip are scrolled into view first, as a person would.
        chooser->iTableView()->scrollToRowAtIndexPath(IndexPath(section, row), UITableView::ScrollPosition::Middle, false);
        // Gives the table a moment to lay out the row it scrolled to, so that cell() finds it.
        pump(20);
        return driver.tap(cell(chooser->iTableView(), row, section));
    }
    // Opens the scope menu from the title and taps the row whose text starts with `prefix`.
    bool chooseScope(ZQAssociatContactViewController* chooser, const QString& prefix)
    {
        return loaded() && chooseScopeRow(chooser->titleButton(), prefix);
    }
    // The opening bracket belongs to the count that the menu's rows carry. The title shows the
    // same words without it, so a chosen scope in the title is not mistaken for an open menu.
    bool menuShown()
    {
        return driver.findFirst([](UIView* v) { return ScreenDriver::textOf(v).startsWith(QStringLiteral("我负责的联系人（")); }) !=
               nullptr;
    }
    // Reads the text on the screen. An absent label gives an empty string, which differs from any
    // count, so a comparison fails instead of crashing.
    QString counter() const
    {
        auto* label = qobject_cast<UILabel*>(driver.findByTag(ZQAssociatContactViewController::kCounterTag));
        return label ? label->text() : QString();
    }

    int answers = 0;
    // Empty both before the first answer and after an answer without a list; `answers` tells the
    // two apart.
    std::optional<QVariantList> answered;
};

TEST_F(ContactChooser, AttachingSendsTheTicksInOrderAndClosesOnlyAfterSuccess)
{
    auto* chooser = open(false, false, {person(QStringLiteral("c1"), QStringLiteral("张三"), QString())});
    ASSERT_NE(chooser, nullptr);
    // Of the customer's four contacts c1 is given as attached, which leaves three, each under its
    // own letter.
    ASSERT_TRUE(pumpUntil([&] { return chooser->iTableView()->numberOfSections() == 3; }));
    // 张三 is attached already: not listed.
    EXPECT_EQ(chooser->sectionTitles(), (QStringList{"#", "A", "B"}));
    EXPECT_EQ(driver.findByTag(ZQAssociatContactViewController::kPromptTag) ? ScreenDriver::textOf(driver.findByTag(531))
                                                                              : QString(),
              QStringLiteral("还没有我需要的联系人"));
    EXPECT_TRUE(driver.shownTexts().contains(QStringLiteral("马上创建联系人>>")));
    EXPECT_EQ(chooser->title(), QStringLiteral("关联联系人"));
    // Ticked against the order of the list on purpose: Bob is c3 and alice is c2, so the request
    // must carry c3 before c2. A chooser that collected its ticks from the table would send them
    // the other way round.
    ASSERT_TRUE(tick(chooser, 2, 0)); // Bob
    ASSERT_TRUE(tick(chooser, 1, 0)); // alice
    EXPECT_EQ(chooser->seletedUsers().size(), 2);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-chooser-attach.png")).isEmpty());
    // Makes the next attach request fail, so the first confirm below is refused and the second
    // goes through.
    crm.failNext(QString::fromLatin1(CrmModel::kAttachContactPath));
    ASSERT_TRUE(driver.tapTag(ZQAssociatContactViewController::kConfirmTag));
    ASSERT_TRUE(backend.waitForRequest(QString::fromLatin1(CrmModel::kAttachContactPath)).has_value());
    // There is no event to wait for when nothing should happen, so a fixed pause gives a wrongly
    // closing chooser time to show itself.
    pump(300);
    // A failure keeps the chooser and its choice.
    EXPECT_EQ(crmTop(), chooser);
    EXPECT_EQ(chooser->seletedUsers().size(), 2);
    EXPECT_EQ(answers, 0);
    // Holds at once if the failure raised no alert; otherwise the alert is answered, since it
    // would take the tap on the confirm button.
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr || driver.answerAlert(0); }));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(driver.tapTag(ZQAssociatContactViewController::kConfirmTag));
    // Asks for the second request, because the failed one was recorded as the first.
    const auto request = backend.waitForRequest(QString::fromLatin1(CrmModel::kAttachContactPath), EventPump::kBoundMs, 2);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(CrmModel::paramOf(*request), (QJsonObject{{"ID", kDeal}, {"contactIDs", QJsonArray{"c3", "c2"}}}));
    EXPECT_TRUE(pumpUntil([&] { return answers == 1; }));
    // Attaching is done by the server, so the callback reports success without handing over a
    // list.
    EXPECT_FALSE(answered.has_value());
    // Tells the deal's screens that their records are out of date; SetUp() had cleared it.
    EXPECT_TRUE(RefreshFlagTool::instance().reloadBusinessRecordData());
    EXPECT_TRUE(pumpUntil([&] { return qobject_cast<ZQAssociatContactViewController*>(crmTop()) == nullptr; }));
}

TEST_F(ContactChooser, ACustomerWithoutContactsSaysSo)
{
    // Replaces the set from SetUp() by a single contact, which is also given as attached. Nothing
    // is left to list, and the prompt changes from its usual text to this one.
    crm.setObjectContacts(CrmModel::Customers, kCustomer, {QStringLiteral("c1")});
    auto* chooser = open(false, false, {person(QStringLiteral("c1"), QStringLiteral("张三"), QString())});
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(pumpUntil([&] {
        UIView* prompt = driver.findByTag(ZQAssociatContactViewController::kPromptTag);
        return prompt && ScreenDriver::textOf(prompt) == QStringLiteral("该客户还没有联系人");
    }));
    EXPECT_NE(chooser->iTableView()->backgroundView(), nullptr);
}

// Entry 8, counted from 0, grants the creation. In both cases it is "1", so the list's length
// alone makes the difference: with nine entries the grant is there and is still refused, with ten
// it counts.
TEST_F(ContactChooser, CreatingHereNeedsADealListOfMoreThanNineEntries)
{
    const struct {
        int size;
        bool allowed;
    } cases[] = {{9, false}, {10, true}};
    auto* chooser = open(false, false, {});
    ASSERT_NE(chooser, nullptr);
    for (const auto& c : cases) {
        QVariantList list;
        for (int i = 0; i < c.size; ++i)
            list.append(i == 8 ? QStringLiteral("1") : QStringLiteral("0"));
        // Changed while the chooser is already open, so the second case also shows that
        // createContact() reads the privileges on each call and keeps no copy from when it opened.
        UserDefaults::standard().setObject(QStringLiteral("businessPrivileges"), list);
        chooser->createContact();
        if (!c.allowed) {
            EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("您没有创建联系人权限"); }));
            continue;
        }
        // The choice of how to create is offered only once the privilege has been accepted.
        EXPECT_TRUE(pumpUntil([&] { return driver.findControlByText(QStringLiteral("手动创建")) != nullptr; }));
    }
}

TEST_F(ContactChooser, NewCallStartsWithTheUserAndStopsAtNine)
{
    // Ten contacts, one more than the limit of nine, whose names share a first letter and so fill
    // a single section. Each has two numbers, to show later which one is used.
    QList<CrmModel::Contact> many;
    for (int i = 0; i < 10; ++i) {
        CrmModel::Contact c;
        c.id = QStringLiteral("n%1").arg(i);
        c.name = QStringLiteral("Name%1").arg(i);
        c.mobile = QStringLiteral("1390000000%1;1380000000%1").arg(i);
        many.append(c);
    }
    // Has to precede open(), as the list is asked for when the chooser appears. The call modes
    // list the user's contacts and not those of the customer.
    crm.setContacts(many);
    auto* chooser = open(true, false, {});
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return chooser->iTableView()->numberOfRowsInSection(0) == 10; }));
    // The user's own place is already counted: 1/9 before the first tick, and eight ticks fill it
    // to 9/9.
    EXPECT_TRUE(pumpUntil([&] { return counter() == QStringLiteral("1/9"); }));
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(tick(chooser, 0, i));
    EXPECT_EQ(counter(), QStringLiteral("9/9"));
    // The ninth row would be the tenth person. The tap itself succeeds, but the pick is turned
    // down with a toast and the count stays at nine.
    ASSERT_TRUE(tick(chooser, 0, 8));
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("最多能选9个人"); }));
    EXPECT_EQ(chooser->seletedUsers().size(), 9);
    // A reload keeps the ticks.
    NotificationCenter::defaultCenter().post(QStringLiteral("changeContact"));
    ASSERT_TRUE(backend.waitForRequest(listPath(), EventPump::kBoundMs, 2).has_value());
    // The request has been recorded, but its answer still has to reach the table before the ticks
    // are compared.
    pump(200);
    EXPECT_EQ(chooser->seletedUsers().size(), 9);
    // The ticks scrolled the table down, so the first row is brought back before its cell is asked
    // for.
    chooser->iTableView()->scrollToRowAtIndexPath(IndexPath(0, 0), UITableView::ScrollPosition::Top, false);
    pump(20);
    auto* first = qobject_cast<CRMUserCell*>(cell(chooser->iTableView(), 0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->signButton()->isSelected());
    // Unticking works at the limit, once the toast has gone.
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(tick(chooser, 0, 0));
    EXPECT_EQ(chooser->seletedUsers().size(), 8);
    // In the call modes confirming hands back the picks themselves, where attaching gives no list.
    ASSERT_TRUE(driver.tapTag(ZQAssociatContactViewController::kConfirmTag));
    ASSERT_TRUE(answered.has_value());
    ASSERT_EQ(answered->size(), 8);
    EXPECT_EQ(recordCast<ZQContactModel>(answered->first())->ID(), QStringLiteral("m81"));
    // Name0 was unticked, so the user is followed by Name1, with the eight being the user and
    // Name1 to Name7. Of "13900000001;13800000001" the answer holds the first number alone.
    EXPECT_EQ(recordCast<ZQContactModel>(answered->at(1))->Mobile(), QStringLiteral("13900000001"));
}

// The room left is nine minus the participants: 3 leave 6. With 10 the difference is -1, which
// must show as 0; in an unsigned type it would wrap to a huge number and lift the limit.
TEST_F(ContactChooser, AddToCallLocksTheCallsNumbersAndNeverWrapsItsLimit)
{
    const struct {
        int participants;
        QString counter;
        QString limitToast;
    } cases[] = {{3, QStringLiteral("0/6"), QStringLiteral("最多能选6个人")},
                 {10, QStringLiteral("0/0"), QStringLiteral("最多能选0个人")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.participants);
        // The participants carry no ID, so a contact can be recognised by its number alone. This
        // first one has the second number of 张三, which checks that the numbers after the first are
        // compared too.
        QVariantList given{person(QString(), QStringLiteral("甲"), QStringLiteral("13900000002"))};
        for (int i = 1; i < c.participants; ++i)
            given.append(person(QString(), QStringLiteral("乙"), QStringLiteral("1370000000%1").arg(i)));
        auto* chooser = open(true, true, given);
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return chooser->iTableView()->numberOfSections() == 4; }));
        // The picks start empty: the call's participants are not picks.
        EXPECT_TRUE(chooser->seletedUsers().isEmpty());
        EXPECT_EQ(chooser->counterText(), c.counter);
        // 张三's second number is in the call.
        const auto zhang = recordCast<ZQContactModel>(chooser->dataSource().value("Z").value(0));
        ASSERT_NE(zhang, nullptr);
        // Locked in both cases, including the one with six places free, so it is the number in the
        // call and not the limit that forbids the tick.
        EXPECT_FALSE(chooser->canTick(zhang));
        // alice has a number and is not in the call.
        ASSERT_TRUE(tick(chooser, 1, 0));
        // With no room left even the first tick is turned down, and the toast names the clamped 0;
        // with six places it is accepted.
        if (c.participants == 10)
            EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == c.limitToast; }));
        else
            EXPECT_EQ(chooser->seletedUsers().size(), 1);
    }
}

TEST_F(ContactChooser, AScopeRowRetitlesWithoutItsCountAndAsksForThatScope)
{
    auto* chooser = open(true, false, {});
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return chooser->iTableView()->numberOfSections() == 4; }));
    ASSERT_NE(chooser->titleButton(), nullptr);
    EXPECT_EQ(chooser->titleButton()->currentTitle(), QStringLiteral("全部联系人"));
    // The chooser opens on 全部联系人, which is scope 7.
    EXPECT_EQ(nthListParam(1)->value("scope").toString(), "7");
    // The button is selected exactly while the menu shows; a second tap closes it.
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(driver.tap(chooser->titleButton()));
    ASSERT_TRUE(pumpUntil([&] { return menuShown(); }));
    EXPECT_TRUE(chooser->titleButton()->isSelected());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-chooser-scope-menu.png")).isEmpty());
    ASSERT_TRUE(driver.tap(chooser->titleButton()));
    EXPECT_TRUE(pumpUntil([&] { return !menuShown(); }));
    EXPECT_FALSE(chooser->titleButton()->isSelected());
    // The order matters: choosing the row that is already the title sends nothing, so 全部联系人, the
    // title at the start, comes last. By then the title is another one and the request does go
    // out.
    const struct {
        QString row;
        QString title;
        QString scope;
    } cases[] = {{QStringLiteral("我负责的联系人（11）"), QStringLiteral("我负责的联系人"), QStringLiteral("1")},
                 {QStringLiteral("我参与的联系人（8）"), QStringLiteral("我参与的联系人"), QStringLiteral("4")},
                 {QStringLiteral("我下属的联系人（21）"), QStringLiteral("我下属的联系人"), QStringLiteral("2")},
                 {QStringLiteral("全部联系人（40）"), QStringLiteral("全部联系人"), QStringLiteral("7")}};
    // Opening the chooser made the first list request, so the choices below are numbers 2 to 5.
    int requests = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        ASSERT_TRUE(chooseScope(chooser, c.row));
        const std::optional<QJsonObject> param = nthListParam(++requests);
        ASSERT_TRUE(param);
        EXPECT_EQ(param->value("scope").toString(), c.scope);
        // A scope and a department exclude each other in the request.
        EXPECT_FALSE(param->contains("sub"));
        EXPECT_EQ(chooser->titleButton()->currentTitle(), c.title);
        EXPECT_FALSE(chooser->titleButton()->isSelected());
        EXPECT_FALSE(menuShown());
    }
    // The row already shown as the title only closes the menu.
    ASSERT_TRUE(chooseScope(chooser, QStringLiteral("全部联系人（")));
    // Leaves time for a request that should not come; the count must still be 5.
    pump(300);
    EXPECT_EQ(backend.requestsTo(listPath()).size(), requests);
    EXPECT_FALSE(menuShown());
    EXPECT_FALSE(chooser->titleButton()->isSelected());
    EXPECT_EQ(chooser->titleButton()->currentTitle(), QStringLiteral("全部联系人"));
}

TEST_F(ContactChooser, ADepartmentChoiceAsksWithoutScopeAndAScopeRowClearsIt)
{
    // The manager belongs to department 10 and 华南销售部 lies below it, so the picker has a
    // subordinate department to offer.
    crm.setDepartments({{QStringLiteral("10"), QStringLiteral("销售中心"), QString()},
                        {QStringLiteral("12"), QStringLiteral("华南销售部"), QStringLiteral("10")}});
    crm.setUserDepartment(kManager, QStringLiteral("10"));
    auto* chooser = open(true, false, {});
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return chooser->iTableView()->numberOfSections() == 4; }));
    // The department picker left without a choice changes nothing.
    ASSERT_TRUE(chooseScope(chooser, QStringLiteral("按部门查看")));
    auto* picker = crmTopIs<ZQSDeptContactViewController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->deptID(), QStringLiteral("0"));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(driver.back());
    // The chooser can be on top while the pop is still moving, so the test also waits for the
    // transition to end before it goes on.
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == chooser && !crmNavigation()->isTransitioning(); }));
    pump(200);
    // Leaving the picker empty-handed sent no request, kept the title and set no department, so
    // the next request is number 2.
    EXPECT_EQ(backend.requestsTo(listPath()).size(), 1);
    EXPECT_EQ(chooser->titleButton()->currentTitle(), QStringLiteral("全部联系人"));
    EXPECT_EQ(chooser->selectSub(), nullptr);

    // A department with its subordinates, chosen in the picker as a person would.
    ASSERT_TRUE(chooseScope(chooser, QStringLiteral("按部门查看")));
    picker = crmTopIs<ZQSDeptContactViewController>();
    ASSERT_NE(picker, nullptr);
    ZQSDeptCell* department = nullptr;
    // The picker fills its table after it appears, so the rows are searched again on each pass
    // until the department turns up. The table may be null in the first passes, which the loop
    // condition covers.
    ASSERT_TRUE(pumpUntil([&] {
        UITableView* table = picker->tableView();
        for (int row = 0; table && row < table->numberOfRowsInSection(0); ++row)
            if (auto* c = qobject_cast<ZQSDeptCell*>(cell(table, row));
                c && c->DeptName()->text() == QStringLiteral("华南销售部"))
                department = c;
        return department != nullptr;
    }));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(driver.tap(department->selectButton()));
    // The picker asks whether the departments below count too; this answer is what the request
    // carries as type 3.
    ASSERT_TRUE(pumpUntil([&] { return driver.alertButtons().contains(QStringLiteral("包含下属部门")); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("包含下属部门")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == chooser && !crmNavigation()->isTransitioning(); }));
    const std::optional<QJsonObject> asked = nthListParam(2);
    ASSERT_TRUE(asked);
    // The scope is left out entirely: the department replaces it, and the title takes the
    // department's name.
    EXPECT_FALSE(asked->contains("scope"));
    EXPECT_EQ(asked->value("sub").toObject().value("ID").toString(), "12");
    EXPECT_EQ(asked->value("sub").toObject().value("type").toString(), "3");
    EXPECT_EQ(chooser->titleButton()->currentTitle(), QStringLiteral("华南销售部"));
    ASSERT_NE(chooser->selectSub(), nullptr);

    // A scope row afterwards drops the department.
    ASSERT_TRUE(chooseScope(chooser, QStringLiteral("我负责的联系人")));
    // The third list request, after the opening and the department. Besides leaving out `sub`, the
    // chooser must forget the department itself, or a later reload could ask for it again.
    const std::optional<QJsonObject> owned = nthListParam(3);
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->value("scope").toString(), "1");
    EXPECT_FALSE(owned->contains("sub"));
    EXPECT_EQ(chooser->selectSub(), nullptr);
}

TEST_F(ContactChooser, BackFromTheDetailOfAContactCreatedHereSkipsFormAndChooser)
{
    // Ten entries with entry 8 granted, the smallest list that allows a contact to be created from
    // here.
    UserDefaults::standard().setObject(QStringLiteral("businessPrivileges"), grants(10, {8}));
    auto* chooser = open(false, false, {});
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return chooser->iTableView()->numberOfSections() > 0; }));
    ASSERT_TRUE(loaded());
    // The prompt above the list starts the creation.
    ASSERT_TRUE(driver.tapTag(ZQAssociatContactViewController::kCreateTag));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertButtons().contains(QStringLiteral("手动创建")); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("手动创建")));
    auto* form = crmTopIs<ZQNewContactViewController>();
    ASSERT_NE(form, nullptr);
    // The form has to know that it was opened for a deal, and for which one: the save below goes
    // to the deal's own path with that ID, so the new contact is attached as it is created.
    EXPECT_EQ(form->iCreatType, 3u);
    EXPECT_EQ(form->ID, kDeal);
    ASSERT_TRUE(pumpUntil([&] { return form->iTableView() && form->iTableView()->numberOfSections() == 3; }));
    ASSERT_TRUE(loaded());
    UIView* name = driver.findByTag(ZQNewContactBasiCell::kNameTag);
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(driver.type(name, QStringLiteral("周七")));
    name->resignFirstResponder();
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    // Saving first asks how to go on; this choice creates the contact and leads to its detail.
    ASSERT_TRUE(pumpUntil([&] { return driver.alertButtons().contains(QStringLiteral("仅创建")); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("仅创建")));
    const auto saved = backend.waitForRequest(QString::fromLatin1(CrmModel::kDealAddContactPath));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(CrmModel::paramOf(*saved).value("ID").toString(), kDeal);
    auto* detail = crmTopIs<ZQContactDetailViewController>();
    ASSERT_NE(detail, nullptr);
    // The stack is inspected itself, because a form or chooser left beneath the detail would not
    // be visible until somebody went back.
    const QList<UIViewController*> stack = crmNavigation()->viewControllers();
    EXPECT_TRUE(std::none_of(stack.begin(), stack.end(), [](UIViewController* screen) {
        return qobject_cast<ZQNewContactViewController*>(screen) || qobject_cast<ZQAssociatContactViewController*>(screen);
    }));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(driver.back());
    // A single step back from the detail reaches the CRM tab's root, not the filled-in form, from
    // which the contact could be saved a second time.
    EXPECT_TRUE(pumpUntil([&] { return crmTopIs<ZQCrmViewController>() != nullptr; }));
}

} // namespace
