// The customer portrait in the whole client, against the fake back end: its
// rows, the deals' stage strips, the menu by rights, and the notifications
// that change it.
#include "ObjectAppTest.h"
#include "ScriptedPortraits.h"
#include "ToastLog.h"

#include "contacts/ZQNewContactViewController.h"
#include "customers/ZQCustomerBusinessView.h"
#include "customers/ZQCustomerListViewController.h"
#include "customers/ZQCustomerPortraitCells.h"
#include "customers/ZQCustomerPortraitViewController.h"
#include "customers/ZQCustomerViewController.h"
#include "deals/ZQCreatBusiInputViewController.h"
#include "detail/ZQBusinessDetailViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "shell/ZQNavChooseView.h"
#include "ui/ResourceRegistry.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"

#include <gtest/gtest.h>

namespace {

// The scripted portrait, the screen and the expected forms all use this ID, so a form that lost
// its customer on the way shows up as a mismatch.
const QString kCustomer = QStringLiteral("a7");

// Both amounts end in the deal's ID, so one label shows which deal a row holds and which of its
// two amounts was chosen: "o1" gives "成交o1" and "预计o1".
QJsonObject deal(const QString& id, const QString& name, const QString& stage)
{
    return QJsonObject{{"ID", id}, {"Name", name}, {"Stage", stage}, {"AmountDisplay", "成交" + id},
                       {"AmountPlanDisplay", "预计" + id}};
}

// Each entry holds an edge case: a line break in a name, a deal with no stage, the ID "o1" listed
// twice with different stages, and a life-cycle kind "99" that has no name. The tests count rows
// against these lists, so adding an entry changes their numbers.
QJsonObject portrait()
{
    return QJsonObject{
        {"obj", QJsonObject{{"ID", kCustomer}, {"Name", "星河科技"}}},
        {"opportunities", QJsonArray{deal("o1", "大单\n二期", "4"), deal("o2", "丢单", "6"), deal("o3", "新单", ""),
                                     deal("o1", "重复", "5")}},
        {"totalAmount", "10万"},
        {"totalAmountPlan", "20万"},
        {"lostAmount", "3万"},
        {"paymentAmount", "5万"},
        {"cycle", QJsonArray{QJsonObject{{"cycle", "1"}, {"desc", "近30天新建"}},
                             QJsonObject{{"cycle", "99"}, {"desc", "未知"}}}},
        {"latestVisitDate", "2026-12-01"},
        {"visitTimes", "7"},
        {"latestAmount", "1万"}};
}


// Each test gets its screen through open() and then drives it by taps, direct calls or
// notifications. What the screen shows comes from the scripted portrait, unless a test changes it
// afterwards.
class CustomerPortrait : public ObjectAppTest {
protected:
    // Amounts in 万, an unknown life-cycle kind and a deal listed twice: only
    // a service's typed portrait has them. Routed after the model's install.
    void installMoreServices() override { scriptPortraits(backend, {{kCustomer, portrait()}}); }
    // Pushes a new portrait on each call and gives null when a step fails. Pass false when the
    // test holds the portrait's answer, as the wait for it would then run out.
    ZQCustomerPortraitViewController* open(bool waitForAnswer = true)
    {
        if (!onCrmRoot())
            return nullptr;
        auto* screen = ResourceRegistry::shared().make<ZQCustomerPortraitViewController>();
        if (!screen)
            return nullptr;
        // Both the ID and the dictionary are set before the push. The dictionary is what the
        // contact form is later expected to receive, unchanged.
        screen->iObjId = kCustomer;
        screen->iCustomerDic = {{QStringLiteral("ID"), kCustomer}, {QStringLiteral("Name"), QStringLiteral("星河科技")}};
        crmNavigation()->pushViewController(screen, false);
        if (!crmTopIs<ZQCustomerPortraitViewController>())
            return nullptr;
        // A record that is set shows that the answer was read; loaded() is asked for as well
        // before the test touches the screen.
        if (waitForAnswer && !(pumpUntil([&] { return screen->iParamer() != nullptr; }) && loaded()))
            return nullptr;
        return screen;
    }
    // The screen's own menu button (a popped portrait may still be going).
    bool tapMenu(ZQCustomerPortraitViewController* screen)
    {
        return driver.tap(screen->navigationItem()->rightBarButtonItem()->customView());
    }
    bool choose(ZQCustomerPortraitViewController* screen, const QString& entry)
    {
        // The entry is awaited because the menu must be up before it can be tapped. True says only
        // that the tap landed; what it led to is for the caller to check.
        return tapMenu(screen) &&
               pumpUntil([&] { return driver.findControlByText(entry) != nullptr; }) && driver.tap(entry);
    }
    ZQCustomerBusiNameCell* dealRow(ZQCustomerPortraitViewController* screen, int row)
    {
        // Mind the order: cell() takes the row and then the section, while IndexPath takes the
        // section first. Deals are in section 0.
        return qobject_cast<ZQCustomerBusiNameCell*>(cell(screen->tableView(), row, 0));
    }

};

TEST_F(CustomerPortrait, RowsFollowTheAnswerUnderTheirHeaders)
{
    // Held until the wait panel and the empty list have been seen.
    FakeHold* answer = backend.hold(QString::fromLatin1(CrmModel::kPortraitPath));
    // The log keeps the panel, however busy the machine.
    ToastLog panels;
    auto* screen = open(false);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("客户画像"));
    ASSERT_TRUE(answer->waitHeld());
    EXPECT_TRUE(panels.waitFor(QStringLiteral("正在加载..."))) << panels.texts().join(u'|').toStdString();
    // Before the answer: no rows and no headers.
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0);
    answer->release();
    // The sections go from none to five with the answer, so this count marks the moment the rows
    // may be read.
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfSections() == 5; }));
    ASSERT_TRUE(loaded());
    // Section, its rows and the height of a row. Four deals give four rows, as the repeated one is
    // kept, and two life cycles give two. The last section is empty but still counted.
    const struct {
        int section;
        int rows;
        double height;
    } cases[] = {{0, 4, 103}, {1, 1, 120}, {2, 2, 41}, {3, 1, 60}, {4, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(c.section), c.rows) << c.section;
        // An empty section has no first row to ask a height for, but its header is checked all the
        // same.
        if (c.rows) {
            EXPECT_EQ(screen->heightForRowAtIndexPath(screen->tableView(), IndexPath(c.section, 0)), c.height);
        }
        EXPECT_EQ(screen->heightForHeaderInSection(screen->tableView(), c.section), 10);
    }
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("customer-portrait.png")).isEmpty());
    auto* amounts = qobject_cast<ZQCustomPortraitAmountCell*>(cell(screen->tableView(), 0, 1));
    ASSERT_NE(amounts, nullptr);
    // The total amount goes to the first label and the payment amount to the second; the script
    // gives each figure a different value, so a swap would be caught.
    EXPECT_EQ(amounts->iClinchAmount()->text(), QStringLiteral("10万"));
    EXPECT_EQ(amounts->iReceivableAmount()->text(), QStringLiteral("5万"));
    // The visits are further down, so their row is brought into view, and the short pump lets the
    // table lay out before its cell is asked for.
    screen->tableView()->scrollToRowAtIndexPath(IndexPath(3, 0), UITableView::ScrollPosition::Bottom, false);
    pump(20);
    auto* visits = qobject_cast<ZQCustomClinchPriceCell*>(cell(screen->tableView(), 0, 3));
    ASSERT_NE(visits, nullptr);
    EXPECT_EQ(visits->iClinchPrice()->text(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(visits->iExpectText()->text(), QStringLiteral("拜访次数"));
    auto* cycle = qobject_cast<ZQCustomDateCell*>(cell(screen->tableView(), 0, 2));
    ASSERT_NE(cycle, nullptr);
    // The name of the kind, a space, then the description from the answer. Kind "1" gives "新客户
    // 近30天新建"; kind "99" has no name, so its text below starts with the space.
    EXPECT_EQ(cycle->iTextLabel()->text(), QStringLiteral("新客户 近30天新建"));
    auto* unknown = qobject_cast<ZQCustomDateCell*>(cell(screen->tableView(), 1, 2));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->iTextLabel()->text(), QStringLiteral(" 未知"));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("customer-portrait-figures.png")).isEmpty());
}

TEST_F(CustomerPortrait, ADealRowShowsItsStageAndTheAmountThatCounts)
{
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    // The stage gives the strip. Stage "4" lights pictures 0 to 3 and enlarges dot 3, stage "5"
    // lights 0 to 4 with dot 4, but stage "6" lights picture 5 alone. No stage lights nothing.
    // Stages "5" and "6" show the amount of the deal; "4" and none show the planned one.
    const struct {
        int row;
        QString name;
        QString amount;
        QList<bool> highlighted;
        int bigDot; // -1 none
    } cases[] = {
        {0, QStringLiteral("大单 二期"), QStringLiteral("预计o1"), {true, true, true, true, false, false}, 3},
        {1, QStringLiteral("丢单"), QStringLiteral("成交o2"), {false, false, false, false, false, true}, 5},
        {2, QStringLiteral("新单"), QStringLiteral("预计o3"), {false, false, false, false, false, false}, -1},
        {3, QStringLiteral("重复"), QStringLiteral("成交o1"), {true, true, true, true, true, false}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ZQCustomerBusiNameCell* row = dealRow(screen, c.row);
        ASSERT_NE(row, nullptr);
        // The line break in "大单\n二期" must come out as a space, so that the name stays on one line.
        EXPECT_EQ(row->iBusinessName()->text(), c.name);
        EXPECT_EQ(row->iPriceLabel()->text(), c.amount);
        ZQCustomerBusinessView* strip = row->iBusinessView();
        for (int i = 0; i < 6; ++i) {
            // Pictures and dots are found by tag, each counted from its own base, so index i names
            // the same stage in both.
            auto* picture = qobject_cast<UIButton*>(strip->viewWithTag(ZQCustomerBusinessView::kImageTagBase + i));
            auto* dot = strip->viewWithTag(ZQCustomerBusinessView::kDotTagBase + i);
            ASSERT_TRUE(picture && dot);
            EXPECT_EQ(picture->isSelected(), c.highlighted.at(i)) << i;
            // The dot of the current stage is 10 wide and the others 5. With -1 no index matches,
            // so all six must be small.
            EXPECT_EQ(dot->frame().width(), i == c.bigDot ? 10 : 5) << i;
        }
    }
}

TEST_F(CustomerPortrait, TheMenuRefusesWhatTheRightsDoNotGrant)
{
    // Two states that must both refuse: no privileges stored, and privileges stored with an empty
    // list of grants.
    const struct {
        std::optional<QVariantList> privileges;
    } cases[] = {{std::nullopt}, {grants(10, {}, QStringLiteral("2"))}};
    for (const auto& c : cases) {
        // The missing case removes the key, so that a value left from before cannot stand in for
        // it.
        if (c.privileges)
            UserDefaults::standard().setObject(QStringLiteral("customPrivileges"), *c.privileges);
        else
            UserDefaults::standard().removeObjectForKey(QStringLiteral("customPrivileges"));
        auto* screen = open();
        ASSERT_NE(screen, nullptr);
        const QPair<QString, QString> refusals[] = {{QStringLiteral("编辑客户"), QStringLiteral("您没有编辑权限")},
                                                    {QStringLiteral("创建生意"), QStringLiteral("您没有创建生意权限")},
                                                    {QStringLiteral("创建联系人"), QStringLiteral("您没有创建联系人权限")}};
        for (const auto& [entry, toast] : refusals) {
            ASSERT_TRUE(choose(screen, entry)) << entry.toStdString();
            // Compared with the whole text, so a toast still showing from the entry before does
            // not satisfy the wait.
            EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == toast; })) << toast.toStdString();
            EXPECT_EQ(crmTop(), screen);
            // Waits until the screen has settled, since the next entry is chosen from the same
            // portrait.
            ASSERT_TRUE(loaded());
        }
    }
}

TEST_F(CustomerPortrait, TheMenuOpensTheFormsWithTheCustomer)
{
    // With these grants all three entries must open; they are stored before the portrait is made.
    UserDefaults::standard().setObject(QStringLiteral("customPrivileges"), grants(10, {1, 8, 9}));
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    // A second tap closes the menu.
    ASSERT_TRUE(tapMenu(screen));
    // The menu pointer is set while the menu is up and null once it has closed, so the two waits
    // see the whole toggle.
    ASSERT_TRUE(pumpUntil([&] { return screen->iNavChooseV() != nullptr; }));
    ASSERT_TRUE(tapMenu(screen));
    EXPECT_TRUE(pumpUntil([&] { return screen->iNavChooseV() == nullptr; }));

    ASSERT_TRUE(choose(screen, QStringLiteral("创建生意")));
    auto* deal = crmTopIs<ZQCreatBusiInputViewController>();
    ASSERT_NE(deal, nullptr);
    EXPECT_EQ(deal->iCustomerDic.value("ID").toString(), kCustomer);
    // The deal form now covers the first portrait, so a new one is opened and the pointer moves on
    // to it. The same happens before the edit entry.
    screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(choose(screen, QStringLiteral("创建联系人")));
    // Creating a contact goes through the creation menu first; only its entry for creation by hand
    // leads to the form.
    ASSERT_TRUE(pumpUntil([&] { return driver.findControlByText(QStringLiteral("手动创建")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("手动创建")));
    auto* contact = crmTopIs<ZQNewContactViewController>();
    ASSERT_NE(contact, nullptr);
    // The contact list gives its form type 0. From the portrait it is 2, and the form gets the
    // customer's dictionary, compared here as a whole.
    EXPECT_EQ(contact->iCreatType, 2u);
    EXPECT_EQ(contact->iCustomerDic,
              (QVariantMap{{QStringLiteral("ID"), kCustomer}, {QStringLiteral("Name"), QStringLiteral("星河科技")}}));
    screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(choose(screen, QStringLiteral("编辑客户")));
    auto* form = crmTopIs<ZQCustomerViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->showMode(), 2u);
}

TEST_F(CustomerPortrait, EditingAndCreatingAContactWaitForTheCustomer)
{
    // All the rights are granted, so if nothing opens below, the missing customer is the reason
    // and not a refusal.
    UserDefaults::standard().setObject(QStringLiteral("customPrivileges"), grants(10, {1, 8, 9}));
    FakeHold* portrait = backend.hold(QString::fromLatin1(CrmModel::kPortraitPath));
    auto* screen = open(false);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(portrait->waitHeld());
    // Calls the menu's action directly, with 0 for editing and 2 for a contact, the places these
    // entries have in the menu. The portrait is still held, so there is no customer to hand on.
    screen->pushViewController(0);
    screen->pushViewController(2);
    pump(100);
    EXPECT_EQ(crmTop(), screen);
    // Neither the form nor the sheet that comes before a contact may have opened.
    EXPECT_EQ(driver.findControlByText(QStringLiteral("手动创建")), nullptr);
    // Lets the held answer through and waits for quiet, so the test does not end with a request
    // still open.
    portrait->release();
    ASSERT_TRUE(waitIdle());
}

TEST_F(CustomerPortrait, NotificationsChangeTheRows)
{
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    const QString path = QString::fromLatin1(CrmModel::kPortraitPath);
    // The first row of that ID goes; an unknown ID changes nothing.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QStringLiteral("changeBusinessDisable"), {}, {{QStringLiteral("ID"), QStringLiteral("zz")}});
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 4);
    // Two rows carry "o1". Only the first goes, so four rows become three and the repeated deal
    // moves up from row 3 to row 2.
    center.post(QStringLiteral("changeBusinessDisable"), {}, {{QStringLiteral("ID"), QStringLiteral("o1")}});
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(dealRow(screen, 2)->iBusinessName()->text(), QStringLiteral("重复"));
    auto customer = std::make_shared<ZQCustomerRequestModel>();
    customer->setID(kCustomer);
    customer->setName(QStringLiteral("星河科技集团"));
    // The record travels in the notification itself, and the portrait must take its new name from
    // there.
    center.post(QStringLiteral("changeCustomerVC"), {}, {{QStringLiteral("model"), recordVariant(customer)}});
    EXPECT_EQ(screen->iParamer()->obj()->Name(), QStringLiteral("星河科技集团"));
    // A deal put in without a request: replaced, then appended.
    auto changed = std::make_shared<ZQBuinessListModel>();
    changed->setID(QStringLiteral("o9"));
    changed->setName(QStringLiteral("改名"));
    changed->setStage(QStringLiteral("2"));
    // With an index the row is replaced and the count stays at three; with nullopt the same deal
    // is appended and makes four. Its ID is then listed twice, which is allowed.
    screen->changeParamer(changed, 0);
    EXPECT_EQ(dealRow(screen, 0)->iBusinessName()->text(), QStringLiteral("改名"));
    screen->changeParamer(changed, std::nullopt);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 4);
    for (const QString& name : {QStringLiteral("changeContact"), QStringLiteral("changeBusiness")})
        center.post(name);
    // Opening the screen made the first request, and each of these two names must cause one more,
    // so the third is awaited.
    EXPECT_TRUE(backend.waitForRequest(path, EventPump::kBoundMs, 3).has_value());
}

TEST_F(CustomerPortrait, RowsOpenTheDealOrTheCustomersOfALifeCycle)
{
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    // The life cycles start below the four deal rows, so the row is scrolled into view before it
    // is tapped.
    screen->tableView()->scrollToRowAtIndexPath(IndexPath(2, 0), UITableView::ScrollPosition::Middle, false);
    pump(20);
    ASSERT_TRUE(driver.tap(cell(screen->tableView(), 0, 2)));
    auto* list = crmTopIs<ZQCustomerListViewController>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->iCustomerType, 3u);
    // The list gets the kind from the tapped row, and its title is the name of that kind without
    // the description the row adds.
    EXPECT_EQ(list->cycleType, QStringLiteral("1"));
    EXPECT_EQ(list->title(), QStringLiteral("新客户"));
    // The list now lies on top, so a new portrait is opened for the second kind of row. It starts
    // at the top, with the first deal in view.
    screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(driver.tap(cell(screen->tableView(), 0, 0)));
    auto* detail = crmTopIs<ZQBusinessDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ID, QStringLiteral("o1"));
}

TEST_F(CustomerPortrait, AfterTheCustomerFormTheNextPortraitsMenuStillOpens)
{
    UserDefaults::standard().setObject(QStringLiteral("customPrivileges"), grants(10, {1, 8, 9}));
    // The unknown customer has to come first, as a record set on the back end cannot be taken out
    // again by these rounds. Each kind is tried with both ways of leaving the form.
    const struct {
        bool known;     // the server knows the customer the form asks for
        bool backFirst; // left by its back button, or the stack sent back to its root
    } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}}; // the record stays once set
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("known %1, back %2").arg(c.known).arg(c.backFirst).toStdString());
        if (c.known)
            crm.setCustomerRecord(QJsonObject{{"ID", kCustomer}, {"Name", "星河科技"}});
        auto* screen = open();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(choose(screen, QStringLiteral("编辑客户")));
        auto* form = crmTopIs<ZQCustomerViewController>();
        ASSERT_NE(form, nullptr);
        if (c.known) {
            // The form asks the server for the customer, and the name on screen shows that the
            // answer has arrived.
            EXPECT_TRUE(pumpUntil([&] { return driver.shownTexts().contains(QStringLiteral("星河科技")); }));
        } else {
            // A refused customer is told in a notice that holds the touches
            // until it closes itself; the user waits for it.
            ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("客户不存在"); }));
            // Nobody taps this notice away, so the wait has a longer limit of its own, 8000 ms.
            ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }, 8000));
        }
        ASSERT_TRUE(loaded());
        if (c.backFirst) {
            ASSERT_TRUE(driver.back());
            // The portrait being on top is not enough: the transition must have ended too before
            // the next screen is pushed.
            ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen && !crmNavigation()->isTransitioning(); }));
        }
        // Without the back step this starts from the customer form itself. Either way the pointer
        // now means the new portrait, not the one the form was opened from.
        screen = open();
        ASSERT_NE(screen, nullptr);
        // The button on screen, found as a person finds it.
        ASSERT_TRUE(driver.tapTag(ZQCustomerPortraitViewController::kMenuButtonTag));
        // Asked of the new portrait: if the tap had reached the button of the earlier one, the
        // menu would be missing here.
        EXPECT_TRUE(pumpUntil([&] { return screen->iNavChooseV() != nullptr; }));
        ASSERT_TRUE(pumpUntil([&] { return driver.findControlByText(QStringLiteral("创建生意")) != nullptr; }));
        ASSERT_TRUE(driver.tap(QStringLiteral("创建生意")));
        // The menu must also still work, so one entry is followed to its form.
        EXPECT_NE(crmTopIs<ZQCreatBusiInputViewController>(), nullptr);
    }
}

} // namespace
