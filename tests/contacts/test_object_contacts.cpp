// The contacts, owner and participants of one customer or deal in the whole
// client, against the fake back end: titles and rights, the menus, removal,
// owner and participant changes, the team's chat and phone meeting.
#include "ObjectAppTest.h"
#include "ScreenDriverTables.h"

#include "calls/UIAppTootlePhoneViewController.h"
#include "composition/AppDelegate.h"
#include "composition/ZQMainViewController.h"
#include "contacts/ZQAssociatContactViewController.h"
#include "contacts/ZQCustomerContactViewController.h"
#include "contacts/ZQNewContactViewController.h"
#include "detail/ZQContactDetailViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "im/chat/UIMessageDialogViewController.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "im/store/TalkModel.h"
#include "kits/cells/ZQContactListCell.h"
#include "kits/objectforms/ObjectActions.h"
#include "pickers/ZQCompanyContactListController.h"
#include "records/ZQCustomerModel.h"
#include "server/HttpExchange.h"
#include "server/RefreshFlagTool.h"
#include "shell/ZQNavChooseView.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/base/Utils.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/UILabel.h"
#include "ui/UITabBar.h"

#include <gtest/gtest.h>

namespace {

const QString kDeal = QStringLiteral("d9");
const QString kCustomer = QStringLiteral("a7");


// A test first seeds the fake back end and the stored rights, then opens the screen with open()
// and compares what is shown with the requests that arrived. The customer a7 and the deal d9 are
// the two objects used throughout, and the deal is opened as belonging to that customer.
class ObjectContacts : public ObjectAppTest {
protected:
    void SetUp() override
    {
        ObjectAppTest::SetUp();
        // The numbers are written with hyphens, spaces, brackets and a country code on purpose.
        // The meeting tests use them to tell a number passed on unchanged from one reduced to its
        // digits.
        crm.setColleagues({{QStringLiteral("u1"), QStringLiteral("李负责"), {}, {}, QStringLiteral("138-0000 0101"), {}},
                           {QStringLiteral("u2"), QStringLiteral("钱参与"), {}, {}, QStringLiteral("+86 (139) 0000-0202"), {}},
                           {QStringLiteral("u3"), QStringLiteral("孙参与"), {}, {}, QStringLiteral("13700000303"), {}},
                           {QStringLiteral("501"), QStringLiteral("周同事"), {}, {}, QStringLiteral("13700000501"), {}}});
        // The four contacts of the customer fall into four letter sections and the two of the deal
        // into two. Tests wait for those section counts as the sign that the list has arrived.
        crm.setObjectContacts(CrmModel::Customers, kCustomer,
                              {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c5")});
        crm.setObjectContacts(CrmModel::Deals, kDeal, {QStringLiteral("c1"), QStringLiteral("c2")});
        crm.setTeam(CrmModel::Deals, kDeal, {QStringLiteral("u1"), {QStringLiteral("u2"), QStringLiteral("u3")}});
        // The flag lives in a shared object, so one left raised by an earlier test would satisfy a
        // wait for it at once.
        RefreshFlagTool::instance().setReloadBusinessRecordData(false);
    }
    // The screen looks for rights under customPrivileges for a customer and businessPrivileges for
    // a deal, so the key must match the kind that is opened.
    void store(const QString& key, const QVariantList& privileges) { UserDefaults::standard().setObject(key, privileges); }
    // The screen pushed on the CRM tab, loaded.
    ZQCustomerContactViewController* open(quint64 kind, quint64 mode, const QString& id)
    {
        // Each opening starts from the root of the CRM tab, which lets a test call open() in a
        // loop without piling one screen on another.
        if (!onCrmRoot())
            return nullptr;
        auto* screen = new ZQCustomerContactViewController;
        screen->iObjId = id;
        screen->objName = QStringLiteral("大单");
        screen->iTypeCusOrBus = kind;
        screen->iCustomerType = mode;
        // Kind 1 is a deal, and it is told which customer it belongs to. The association chooser
        // and the new-contact form are later checked for this very ID.
        if (kind == 1)
            screen->iIdNameDic = {{QStringLiteral("ID"), kCustomer}, {QStringLiteral("Name"), QStringLiteral("星河科技")}};
        crmNavigation()->pushViewController(screen, false);
        // The result is the controller actually on top, and null if the push or the loading
        // failed, so the one null check in a test covers every step here.
        auto* shown = crmTopIs<ZQCustomerContactViewController>();
        if (!shown || !loaded())
            return nullptr;
        return shown;
    }
    UIView* addButton() { return driver.findByTag(ZQCustomerContactViewController::kAddButtonTag); }
    // The open menu is found by its tag and its buttons are read from top to bottom. Without a
    // menu the list is empty, which is why tests can poll this until it fills.
    QStringList menuEntries()
    {
        auto* menu = qobject_cast<ZQNavChooseView*>(driver.findByTag(1111));
        QList<UIButton*> rows;
        if (menu)
            for (UIView* v : menu->subviews())
                if (auto* b = qobject_cast<UIButton*>(v))
                    rows.append(b);
        // The order of the subviews need not be the order on the screen, so the rows are sorted by
        // their vertical position before the titles are compared.
        std::sort(rows.begin(), rows.end(), [](UIButton* a, UIButton* b) { return a->frame().y() < b->frame().y(); });
        QStringList titles;
        for (UIButton* b : rows)
            titles.append(b->currentTitle());
        return titles;
    }
    // The steps are chained, so the entry is tapped only after the menu shows it. An entry that
    // the rights leave out makes this return false after the wait, with nothing chosen.
    bool choose(const QString& entry)
    {
        return driver.tap(addButton()) && pumpUntil([&] { return menuEntries().contains(entry); }) &&
               driver.tap(entry);
    }
    // This is the signed-in manager's id in the messenger, not the userId that the team chat test
    // also uses for the same person.
    QString muid() { return platform.user(kManager).muid; }
    // The whole profile of the current messenger account is replaced. An empty mobile is how a
    // test plays a user without a bound phone.
    void setProfile(const QString& mobile)
    {
        auto profile = std::make_shared<ProfileModel>();
        profile->setMuid(muid());
        profile->setUname(QStringLiteral("王经理"));
        profile->setAvatar(QVariantList{QStringLiteral("http://127.0.0.1/a.png")});
        profile->setMobile(mobile);
        IMAccountContext::current()->setProfileModel(profile);
    }
    UIViewController* presented() const { return root() ? root()->presentedViewController() : nullptr; }
    // The call screen sits inside a navigation container that may be presented from the root, at
    // any depth of the chain, or from the top screen of the CRM tab. Both places are polled, and
    // null comes back when the wait runs out.
    UIAppTootlePhoneViewController* callScreen()
    {
        UIAppTootlePhoneViewController* call = nullptr;
        pumpUntil([&] {
            UIViewController* top = presented();
            for (UIViewController* p = top; p && !call; p = p->presentedViewController())
                if (auto* container = qobject_cast<UIPopNavigationViewController*>(p))
                    call = qobject_cast<UIAppTootlePhoneViewController*>(container->topViewController());
            if (!call && crmNavigation()->topViewController())
                if (auto* container = qobject_cast<UIPopNavigationViewController*>(
                        crmNavigation()->topViewController()->presentedViewController()))
                    call = qobject_cast<UIAppTootlePhoneViewController*>(container->topViewController());
            return call != nullptr;
        });
        return call;
    }
    // The kind goes into the path, so the tests pass 1 for a deal here just as they do to open().
    QString path(int kind, const char* operation) { return CrmModel::teamPath(kind, QString::fromLatin1(operation)); }
};

TEST_F(ObjectContacts, TitlesAndTheAddButtonFollowTheModeAndTheRights)
{
    // The length of the list counts as well as its entries. Nine entries with 8 granted give a
    // customer the button but a deal none, while the menu test below gets a deal's button from ten
    // entries with the same grant. In team mode the button is there even with an empty list,
    // because chat and meeting need no right.
    const struct {
        quint64 kind;
        quint64 mode;
        QString key;
        QVariantList privileges;
        QString title;
        bool add;
    } cases[] = {
        {0, 0, QStringLiteral("customPrivileges"), grants(9, {8}), QStringLiteral("客户联系人"), true},
        {0, 0, QStringLiteral("customPrivileges"), grants(8, {}), QStringLiteral("客户联系人"), false},
        {1, 0, QStringLiteral("businessPrivileges"), grants(9, {8}), QStringLiteral("生意联系人"), false},
        {1, 0, QStringLiteral("businessPrivileges"), grants(10, {9}), QStringLiteral("生意联系人"), true},
        {1, 1, QStringLiteral("businessPrivileges"), {}, QStringLiteral("参与人"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The rights are stored before the screen opens, since the button is checked as soon as
        // loading is done.
        store(c.key, c.privileges);
        auto* screen = open(c.kind, c.mode, c.kind == 0 ? kCustomer : kDeal);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->title(), c.title);
        EXPECT_EQ(addButton() != nullptr, c.add);
        // The customer and deal cases use different keys, so each case clears its own and leaves
        // nothing behind for the next.
        UserDefaults::standard().removeObjectForKey(c.key);
    }
}

TEST_F(ObjectContacts, OpenedAsTheMapOpensItTheScreenAsksForTheCustomersRightsAndOffersAdding)
{
    // The last two cases set the stored list against the answer. With a stored grant for a99 and a
    // refusal for a7 the button must be missing, and the other way round it must appear, so a
    // screen that trusted the list of a99 would fail both.
    const struct {
        const char* name;
        QVariantList customerRights;
        std::optional<QVariantList> anotherCustomersRights; // stored by an earlier detail screen
        bool add;
    } cases[] = {
        {"nothing stored, adding granted", grants(9, {8}), std::nullopt, true},
        {"nothing stored, adding refused", grants(9, {}), std::nullopt, false},
        {"another customer's grant stored", grants(9, {}), grants(9, {8}), false},
        {"another customer's refusal stored", grants(9, {8}), grants(9, {}), true},
    };
    const QString summary = CrmModel::teamPath(CrmModel::Customers, QStringLiteral("summary"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        crm.setPrivileges(CrmModel::Customers, QJsonArray::fromVariantList(c.customerRights));
        // The list is filed under the id a99, not under the customer being opened. With nullopt
        // there is no list at all, as when no detail screen was opened before.
        ObjectActions::storePrivileges(0, QStringLiteral("a99"), c.anotherCustomersRights);
        // The log keeps the requests of earlier cases, so the wait below needs one more than were
        // there before this opening.
        const qsizetype asked = backend.requestsTo(summary).size();
        auto* screen = open(0, 0, kCustomer);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return backend.requestsTo(summary).size() > asked; }));
        // The rights are stored and the button set in the same handling of the
        // answer, so once they are stored the button shows what they grant; a
        // fixed wait for a refused button let the next case start while this
        // answer was still on its way.
        ASSERT_TRUE(pumpUntil([&] { return ObjectActions::storedPrivilegesOf(0, kCustomer) == c.customerRights; }));
        EXPECT_EQ(addButton() != nullptr, c.add);
        // Storing the rights of a7 displaces those of a99, so a list is only ever answered for the
        // object it was last stored for.
        EXPECT_EQ(ObjectActions::storedPrivilegesOf(0, QStringLiteral("a99")), std::nullopt);
        if (c.add) {
            // The screen's list arrives by its own request; the picture shows it, not the wait for it.
            ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 0; }));
            EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-customer-add-after-summary.png")).isEmpty());
        }
    }
}

TEST_F(ObjectContacts, ADealsMenuOffersWhatTheRightsGrantAndASecondTapClosesIt)
{
    // Entry 9 gives the association and entry 8 the three ways of creating a contact. With both
    // granted the association still comes last.
    const struct {
        QVariantList privileges;
        QStringList entries;
    } cases[] = {
        {grants(10, {9}), {QStringLiteral("关联联系人")}},
        {grants(10, {8}), {QStringLiteral("手动创建联系人"), QStringLiteral("通讯录创建联系人"), QStringLiteral("扫名片创建联系人")}},
        {grants(10, {8, 9}),
         {QStringLiteral("手动创建联系人"), QStringLiteral("通讯录创建联系人"), QStringLiteral("扫名片创建联系人"),
          QStringLiteral("关联联系人")}},
    };
    for (const auto& c : cases) {
        store(QStringLiteral("businessPrivileges"), c.privileges);
        auto* screen = open(1, 0, kDeal);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(driver.tap(addButton()));
        ASSERT_TRUE(pumpUntil([&] { return screen->iNavChooseV() != nullptr; }));
        EXPECT_EQ(menuEntries(), c.entries);
        ASSERT_TRUE(driver.tap(addButton()));
        // The screen's own pointer and the view tree are both checked, since a pointer cleared
        // while the view stayed on the window would leave a menu that nobody can close.
        EXPECT_TRUE(pumpUntil([&] { return screen->iNavChooseV() == nullptr && !driver.findByTag(1111); }));
    }
}

TEST_F(ObjectContacts, TheTeamMenuOffersChatAndMeetingThenTheGrantedChanges)
{
    // Chat and meeting are there without any grant. Entry 7 adds the change of owner and entry 6
    // the adding of participants, and the last case shows that a list of seven entries is long
    // enough for the latter.
    const struct {
        QVariantList privileges;
        QStringList entries;
    } cases[] = {
        {grants(8, {}), {QStringLiteral("发起群聊"), QStringLiteral("电话会议")}},
        {grants(8, {6, 7}),
         {QStringLiteral("发起群聊"), QStringLiteral("电话会议"), QStringLiteral("更改负责人"), QStringLiteral("添加参与人")}},
        {grants(7, {6}), {QStringLiteral("发起群聊"), QStringLiteral("电话会议"), QStringLiteral("添加参与人")}},
    };
    for (const auto& c : cases) {
        store(QStringLiteral("businessPrivileges"), c.privileges);
        auto* screen = open(1, 1, kDeal);
        ASSERT_NE(screen, nullptr);
        // Section 1 holds the participants, so two rows mean that u2 and u3 have arrived and the
        // screen knows its team before the menu opens.
        ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfRowsInSection(1) == 2; }));
        ASSERT_TRUE(driver.tap(addButton()));
        ASSERT_TRUE(pumpUntil([&] { return !menuEntries().isEmpty(); }));
        EXPECT_EQ(menuEntries(), c.entries);
    }
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-team-menu.png")).isEmpty());
}

TEST_F(ObjectContacts, WithoutAStoredListTheTeamAdoptsTheReplysRights)
{
    // Only the service knows these rights, as nothing is put in the user defaults here. The change
    // of owner in the menu below can therefore only come from the reply.
    crm.setPrivileges(CrmModel::Deals, QJsonArray::fromVariantList(grants(8, {7})));
    auto* screen = open(1, 1, kDeal);
    ASSERT_NE(screen, nullptr);
    // The optional stays empty until the reply is handled. Opening the menu earlier would show
    // just the two entries that need no right.
    ASSERT_TRUE(pumpUntil([&] { return screen->privileges().has_value(); }));
    EXPECT_EQ(screen->iTitleArray(), (QStringList{QStringLiteral("负责人"), QStringLiteral("参与人")}));
    ASSERT_TRUE(driver.tap(addButton()));
    ASSERT_TRUE(pumpUntil([&] { return !menuEntries().isEmpty(); }));
    EXPECT_EQ(menuEntries(), (QStringList{QStringLiteral("发起群聊"), QStringLiteral("电话会议"), QStringLiteral("更改负责人")}));
    // The owner's row cannot be swiped; participants can.
    EXPECT_FALSE(screen->canEditRowAtIndexPath(screen->tableView(), IndexPath(0, 0)));
    // The row can be swiped although entry 6 is not granted here. The right is checked after the
    // swipe, as the removal test below shows with its toast.
    EXPECT_TRUE(screen->canEditRowAtIndexPath(screen->tableView(), IndexPath(1, 0)));
    EXPECT_TRUE(screen->sectionIndexTitlesForTableView(screen->tableView()).isEmpty());
}

TEST_F(ObjectContacts, ContactsAreFiledUnderLettersAndAnEmptyAnswerEmptiesThem)
{
    store(QStringLiteral("customPrivileges"), grants(9, {8}));
    auto* screen = open(0, 0, kCustomer);
    ASSERT_NE(screen, nullptr);
    // Four contacts in four sections means one contact under each heading.
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfSections() == 4; }));
    EXPECT_EQ(screen->iTitleArray(), (QStringList{"#", "A", "B", "Z"}));
    EXPECT_EQ(screen->sectionIndexTitlesForTableView(screen->tableView()), (QStringList{"#", "A", "B", "Z"}));
    auto* unnamed = qobject_cast<ZQContactListCell*>(cell(screen->tableView(), 0, 0));
    ASSERT_NE(unnamed, nullptr);
    // The cell shows the full-width sign, while the section title above is the plain one. The two
    // differ on purpose in this check and cannot be swapped for each other.
    EXPECT_TRUE(unnamed->iNameLabel()->text().startsWith(QStringLiteral("＃")));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-object-contacts.png")).isEmpty());
    // A customer's contacts cannot be swiped away.
    EXPECT_FALSE(screen->canEditRowAtIndexPath(screen->tableView(), IndexPath(1, 0)));
    crm.setObjectContacts(CrmModel::Customers, kCustomer, {});
    // The notification makes the open screen ask again, so the contacts have to be emptied in the
    // back end before it is posted.
    NotificationCenter::defaultCenter().post(QStringLiteral("changeContact"));
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfSections() == 0; }));
    EXPECT_TRUE(screen->iAllArray().isEmpty());
    EXPECT_NE(screen->tableView()->backgroundView(), nullptr);
}

TEST_F(ObjectContacts, ChangeContactInTeamModeAsksTheTeamAgain)
{
    auto* screen = open(1, 1, kDeal);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(backend.waitForRequest(path(1, "getRelUsers")).has_value());
    NotificationCenter::defaultCenter().post(QStringLiteral("changeContact"));
    // The count of 2 includes the request made when the screen opened, so only a second one,
    // caused by the notification, satisfies this wait.
    EXPECT_TRUE(backend.waitForRequest(path(1, "getRelUsers"), EventPump::kBoundMs, 2).has_value());
    pump(100);
    // The same notification reloads contacts in the other mode, so this makes sure that the team
    // screen did not ask for them as well.
    EXPECT_FALSE(backend.waitForRequest(path(1, "getContacts"), 200).has_value());
    EXPECT_EQ(screen->iTitleArray(), (QStringList{QStringLiteral("负责人"), QStringLiteral("参与人")}));
}

TEST_F(ObjectContacts, RemovingADealsContactNeedsEntryTenAndRaisesTheReloadFlag)
{
    // The first list ends at entry 9 and so lacks entry 10, although adding and associating are
    // both granted. Being allowed to add does not include removing.
    const struct {
        QVariantList privileges;
        bool sent;
    } cases[] = {{grants(10, {8, 9}), false}, {grants(11, {9, 10}), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        store(QStringLiteral("businessPrivileges"), c.privileges);
        // A removal really changes the back end, so both contacts are put back for each case, and
        // the reload flag is lowered again for the same reason.
        crm.setObjectContacts(CrmModel::Deals, kDeal, {QStringLiteral("c1"), QStringLiteral("c2")});
        RefreshFlagTool::instance().setReloadBusinessRecordData(false);
        auto* screen = open(1, 0, kDeal);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfSections() == 2; }));
        ASSERT_TRUE(ScreenDriverTables::swipeToDelete(driver, screen->tableView(), IndexPath(0, 0)));
        if (!c.sent) {
            EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("您没有删除联系人权限"); }));
            // The request log reaches back over the whole test, so this absence can only be
            // checked while no removal has been sent. The refused case has to stay first.
            EXPECT_FALSE(backend.waitForRequest(QString::fromLatin1(CrmModel::kDealDeleteContactPath), 300).has_value());
            continue;
        }
        ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("确认移除生意联系人?"); }));
        EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
        const auto request = backend.waitForRequest(QString::fromLatin1(CrmModel::kDealDeleteContactPath));
        ASSERT_TRUE(request.has_value());
        // The contact sent is c2, the one filed in the first section, which is where the swipe
        // went. A list in the order of the seeded ids would have sent c1.
        EXPECT_EQ(CrmModel::paramOf(*request),
                  (QJsonObject{{"ID", kDeal}, {"contactID", "c2"}}));
        // The flag tells other screens that the deal's data is out of date. It goes up after the
        // removal, while the row disappears from this screen's own list.
        EXPECT_TRUE(pumpUntil([&] { return RefreshFlagTool::instance().reloadBusinessRecordData(); }));
        EXPECT_TRUE(pumpUntil([&] { return screen->iAllArray().size() == 1; }));
        EXPECT_EQ(crm.objectContacts(CrmModel::Deals, kDeal), QStringList{QStringLiteral("c1")});
    }
}

TEST_F(ObjectContacts, ARemovalAnsweredAfterTheScreenClosedStillRaisesTheFlag)
{
    store(QStringLiteral("businessPrivileges"), grants(11, {10}));
    auto* screen = open(1, 0, kDeal);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfSections() == 2; }));
    // The hold is placed before the swipe, so the answer cannot slip through before the screen is
    // closed.
    FakeHold* removal = backend.hold(QString::fromLatin1(CrmModel::kDealDeleteContactPath));
    ASSERT_TRUE(ScreenDriverTables::swipeToDelete(driver, screen->tableView(), IndexPath(1, 0)));
    ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(removal->waitHeld());
    // A QPointer turns null when its object is destroyed, which makes it possible to see the
    // screen go without touching freed memory.
    QPointer<ZQCustomerContactViewController> guard(screen);
    crmNavigation()->popViewController(false);
    // The screen must be gone before the answer is released. Otherwise the living screen could
    // raise the flag and the test would prove nothing about a late reply.
    EXPECT_TRUE(pumpUntil([&] { return guard.isNull(); }));
    removal->release();
    EXPECT_TRUE(pumpUntil([&] { return RefreshFlagTool::instance().reloadBusinessRecordData(); }));
}

TEST_F(ObjectContacts, RemovingAParticipantNeedsEntrySix)
{
    // A list of six entries ends at entry 5, so the first case has no entry 6 at all. As in the
    // contact test, the refused case comes first because the later check for a missing request
    // looks at the whole log.
    const struct {
        QVariantList privileges;
        bool sent;
    } cases[] = {{grants(6, {}), false}, {grants(8, {6}), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        store(QStringLiteral("businessPrivileges"), c.privileges);
        // With a single participant, the removal empties the section, which is the case checked at
        // the end.
        crm.setTeam(CrmModel::Deals, kDeal, {QStringLiteral("u1"), {QStringLiteral("u2")}});
        auto* screen = open(1, 1, kDeal);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfRowsInSection(1) == 1; }));
        ASSERT_TRUE(ScreenDriverTables::swipeToDelete(driver, screen->tableView(), IndexPath(1, 0)));
        if (!c.sent) {
            EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("您没有删除参与人权限"); }));
            // The refusal also has to close the swiped row, or the table would stay in editing
            // mode behind the toast.
            EXPECT_FALSE(screen->tableView()->isEditing());
            EXPECT_FALSE(backend.waitForRequest(path(1, "deleteRelUser"), 300).has_value());
            continue;
        }
        ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("确认移除该参与人?"); }));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
        const auto request = backend.waitForRequest(path(1, "deleteRelUser"));
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(CrmModel::paramOf(*request), (QJsonObject{{"ID", kDeal}, {"user", "u2"}}));
        // The emptied section stays, with an empty header.
        ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfRowsInSection(1) == 0; }));
        EXPECT_EQ(screen->tableView()->numberOfSections(), 2);
        // Removing a participant leaves the reload flag down, unlike removing a contact from the
        // deal.
        EXPECT_FALSE(RefreshFlagTool::instance().reloadBusinessRecordData());
    }
}

TEST_F(ObjectContacts, ChangingTheOwnerEndsOnTheFirstTabAtTheRoot)
{
    store(QStringLiteral("businessPrivileges"), grants(8, {7}));
    auto* screen = open(1, 1, kDeal);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfRowsInSection(1) == 2; }));
    ASSERT_TRUE(choose(QStringLiteral("更改负责人")));
    auto* picker = crmTopIs<ZQCompanyContactListController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isSingleSelect());
    // Just one user is barred from being chosen again. The two participants are not, so u3 may
    // become the owner below.
    ASSERT_EQ(picker->cannotReSelectUsers().size(), 1);
    auto newOwner = std::make_shared<ZQContactModel>();
    newOwner->setID(QStringLiteral("u3"));
    newOwner->setName(QStringLiteral("孙参与"));
    // The block is called directly with the chosen user, as the picker would on confirming, so the
    // test does not depend on the picker's own list.
    picker->selectUsersBlock()({newOwner});
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("确认修改负责人？"); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    const auto request = backend.waitForRequest(path(1, "modifyOwner"));
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(CrmModel::paramOf(*request), (QJsonObject{{"ID", kDeal}, {"user", "u3"}}));
    // Success leaves the whole deal behind: the first tab is selected and the CRM tab is back at
    // its root, so neither the picker nor the old team screen stays on the stack.
    EXPECT_TRUE(pumpUntil([&] { return mainScreen()->selectedIndex() == 0; }));
    EXPECT_TRUE(pumpUntil([&] { return crmNavigation()->viewControllers().size() == 1; }));
    EXPECT_TRUE(pumpUntil([&] { return driver.shownTexts().contains(QStringLiteral("负责人更改成功")); }));
    EXPECT_EQ(crm.team(CrmModel::Deals, kDeal).ownerId, QStringLiteral("u3"));
}

TEST_F(ObjectContacts, AddingParticipantsSendsThePickersOrderAndKeepsThePickerOpen)
{
    store(QStringLiteral("businessPrivileges"), grants(8, {6}));
    auto* screen = open(1, 1, kDeal);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfRowsInSection(1) == 2; }));
    ASSERT_TRUE(choose(QStringLiteral("添加参与人")));
    auto* picker = crmTopIs<ZQCompanyContactListController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->isSingleSelect());
    // The two present participants are already selected when the picker opens, since the request
    // carries a full list and not just the additions.
    EXPECT_EQ(picker->selectedUsers().size(), 2);
    // The users are handed over as u3, u2, the reverse of the team's seeded order, so the request
    // shows that the picker's order is kept and not sorted.
    auto a = std::make_shared<ZQContactModel>();
    a->setID(QStringLiteral("u3"));
    auto b = std::make_shared<ZQContactModel>();
    b->setID(QStringLiteral("u2"));
    picker->selectUsersBlock()({a, b});
    const auto request = backend.waitForRequest(path(1, "modifyRelUsers"));
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(CrmModel::paramOf(*request), (QJsonObject{{"ID", kDeal}, {"users", QJsonArray{"u3", "u2"}}}));
    // The first request came from opening the screen. The second shows that the team is read again
    // after the change.
    EXPECT_TRUE(backend.waitForRequest(path(1, "getRelUsers"), EventPump::kBoundMs, 2).has_value());
    pump(200);
    // The pause gives a late pop the chance to happen before the picker is checked to be still on
    // top.
    EXPECT_EQ(crmTop(), picker);
}

TEST_F(ObjectContacts, ARightTheServiceRefusesLeavesTheList)
{
    // The stored list grants entry 6 while the service grants nothing. The client therefore lets
    // the removal through as far as the request, and the refusal comes from the service.
    store(QStringLiteral("businessPrivileges"), grants(8, {6}));
    crm.setPrivileges(CrmModel::Deals, QJsonArray::fromVariantList(grants(8, {})));
    auto* screen = open(1, 1, kDeal);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfRowsInSection(1) == 2; }));
    ASSERT_TRUE(ScreenDriverTables::swipeToDelete(driver, screen->tableView(), IndexPath(1, 0)));
    ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(backend.waitForRequest(path(1, "deleteRelUser")).has_value());
    // Time for the refusal to arrive, so that the row count below is taken after the answer and
    // not while it is still on its way.
    pump(300);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 2);
    EXPECT_EQ(crm.team(CrmModel::Deals, kDeal).relUserIds.size(), 2);
}

TEST_F(ObjectContacts, RowsOpenTheContactDetailOrTheProfile)
{
    store(QStringLiteral("businessPrivileges"), grants(10, {9}));
    auto* screen = open(1, 0, kDeal);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfSections() == 2; }));
    // The helper takes the row first and the section second, the reverse of IndexPath. This is row
    // 0 of section 1, the contact c1.
    ASSERT_TRUE(driver.tap(cell(screen->tableView(), 0, 1)));
    auto* detail = crmTopIs<ZQContactDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ID, QStringLiteral("c1"));
    // The contact's detail also learns which deal it was opened from.
    EXPECT_EQ(detail->iBusinessID, kDeal);
}

TEST_F(ObjectContacts, CreatingAndAssociatingNeedTheirEntries)
{
    const struct {
        QVariantList privileges;
        QString entry;
        QString refusal;
    } cases[] = {{grants(10, {9}), QStringLiteral("关联联系人"), QString()},
                 {grants(10, {8}), QStringLiteral("手动创建联系人"), QString()}};
    for (const auto& c : cases) {
        store(QStringLiteral("businessPrivileges"), c.privileges);
        auto* screen = open(1, 0, kDeal);
        ASSERT_NE(screen, nullptr);
        // The contacts must be loaded before the menu is used, because the chooser below is handed
        // the two already linked ones as selected.
        ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfSections() == 2; }));
        ASSERT_TRUE(choose(c.entry));
        if (c.entry == QStringLiteral("关联联系人")) {
            auto* chooser = crmTopIs<ZQAssociatContactViewController>();
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(chooser->iObjId, kDeal);
            EXPECT_EQ(chooser->comSeletedUsers().size(), 2);
            EXPECT_EQ(chooser->iIdNameDic.value("ID").toString(), kCustomer);
        } else {
            auto* form = crmTopIs<ZQNewContactViewController>();
            ASSERT_NE(form, nullptr);
            // The form is told where it was opened from: 3 from a deal and 2 from a customer, as
            // the next test shows. The ID is the deal's, while the customer dictionary holds the
            // customer behind it.
            EXPECT_EQ(form->iCreatType, 3u);
            EXPECT_EQ(form->ID, kDeal);
            EXPECT_TRUE(form->isCustomerContact);
            EXPECT_EQ(form->iCustomerDic.value("ID").toString(), kCustomer);
            EXPECT_TRUE(form->canNotSlideToPop());
        }
    }
    // Without the rights, the actions refuse.
    store(QStringLiteral("businessPrivileges"), grants(10, {}));
    auto* screen = open(1, 0, kDeal);
    ASSERT_NE(screen, nullptr);
    // Both actions are called without the menu, so it is their own check of the rights that
    // refuses. False asks for the association and true for a new contact.
    screen->pushZQNewViewController(false);
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("您没有关联联系人权限"); }));
    screen->pushZQNewViewController(true);
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("您没有创建联系人权限"); }));
}

TEST_F(ObjectContacts, ACustomersAddButtonOpensTheSheetAndTheFormKnowsTheCustomer)
{
    store(QStringLiteral("customPrivileges"), grants(9, {8}));
    auto* screen = open(0, 0, kCustomer);
    ASSERT_NE(screen, nullptr);
    // Opened without iIdNameDic: the customer itself.
    screen->objName = QStringLiteral("星河科技");
    ASSERT_TRUE(driver.tap(addButton()));
    ASSERT_TRUE(pumpUntil([&] { return driver.findControlByText(QStringLiteral("手动创建")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("手动创建")));
    auto* form = crmTopIs<ZQNewContactViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->iCreatType, 2u);
    EXPECT_TRUE(form->isCustomerContact);
    EXPECT_EQ(form->iCustomerDic,
              (QVariantMap{{QStringLiteral("ID"), kCustomer}, {QStringLiteral("Name"), QStringLiteral("星河科技")}}));
}

// --- The team's chat and meeting ------------------------------------------------------

TEST_F(ObjectContacts, TheTeamsChatFollowsHowManyPeopleItHas)
{
    // The user never counts as somebody to chat with. A team of just the user gives a tip, one
    // other person a direct chat with that person, and two others a discussion group.
    const struct {
        QString owner;
        QStringList participants;
        QString tip;      // a tip instead of a chat
        QString groupIds; // a discussion group of these
    } cases[] = {
        {QString(), {}, QStringLiteral("至少要选择一个人进行聊天。"), QString()},
        {QStringLiteral("u1"), {QStringLiteral("u2")}, QString(), QStringLiteral("u1,u2,%1")},
        {QStringLiteral("501"), {}, QString(), QString()},
        // The one other person is the messenger's own account.
        {QStringLiteral("self"), {}, QStringLiteral("不能和自己聊哦！"), QString()},
    };
    for (const auto& c : cases) {
        // An empty owner becomes the manager's messenger id and self the same person's userId. The
        // first leaves nobody to chat with, the second passes as another person and is only then
        // recognised as oneself, hence the two different tips.
        const QString owner = c.owner.isEmpty()              ? muid()
                              : c.owner == QLatin1String("self") ? platform.user(kManager).userId
                                                                 : c.owner;
        crm.setTeam(CrmModel::Deals, kDeal, {owner, c.participants});
        auto* screen = open(1, 1, kDeal);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfRowsInSection(0) == 1; }));
        screen->pushIMQunLiao();
        if (!c.tip.isEmpty()) {
            EXPECT_TRUE(pumpUntil([&] { return driver.shownTexts().contains(c.tip); }));
            continue;
        }
        auto* chat = crmTopIs<UIMessageDialogViewController>();
        ASSERT_NE(chat, nullptr);
        // Neither a tip nor a group is expected for 501, so the chat must be addressed to the
        // owner alone.
        if (c.groupIds.isEmpty()) {
            EXPECT_EQ(chat->dialogId(), owner);
            continue;
        }
        const auto request = backend.waitForRequest(im.path("im/setDiscussionGroup"));
        ASSERT_TRUE(request.has_value());
        // The user's own id is added after the others, so the owner u1 and the participant u2 give
        // u1,u2 followed by the manager's messenger id.
        EXPECT_EQ(request->field("memberIds").value_or(QString()), c.groupIds.arg(muid()));
        // The group takes the name that open() gave the deal.
        EXPECT_EQ(request->field("groupName").value_or(QString()), QStringLiteral("大单"));
        EXPECT_EQ(request->field("groupId").value_or(QString()), QStringLiteral("0"));
        // The chat of the new group, titled with its name.
        EXPECT_TRUE(pumpUntil([&] { return chat->title() == QStringLiteral("大单"); }));
    }
}

TEST_F(ObjectContacts, AFailedGroupOpensNoChat)
{
    im.setFailing(QStringLiteral("im/setDiscussionGroup"), true);
    auto* screen = open(1, 1, kDeal);
    ASSERT_NE(screen, nullptr);
    // All three people have to be loaded first, since a team with only one other person would open
    // a direct chat and never ask for a group.
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfRowsInSection(1) == 2; }));
    screen->pushIMQunLiao();
    ASSERT_TRUE(backend.waitForRequest(im.path("im/setDiscussionGroup")).has_value());
    // A chat opened in spite of the failure would need a moment to appear, so the top screen is
    // checked only after this pause.
    pump(300);
    EXPECT_EQ(crmTop(), screen);
}

TEST_F(ObjectContacts, AMeetingNeedsTheUsersMobileAndCallsOneOtherAtOnce)
{
    // With no participants the owner is the one person to call, which skips the chooser.
    crm.setTeam(CrmModel::Deals, kDeal, {QStringLiteral("u1"), {}});
    auto* screen = open(1, 1, kDeal);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfRowsInSection(0) == 1; }));
    // The profile is changed while the screen is open, so the mobile is read at each start of a
    // meeting and not kept from loading.
    setProfile(QString());
    screen->pushTootleMeeting();
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("您未绑定手机"); }));
    EXPECT_EQ(presented(), nullptr);
    setProfile(QStringLiteral("13800000081"));
    screen->pushTootleMeeting();
    UIAppTootlePhoneViewController* call = callScreen();
    ASSERT_NE(call, nullptr);
    // The caller comes first in the list and the person called second.
    ASSERT_EQ(call->linker().size(), 2);
    EXPECT_EQ(call->linker().at(0)->linker_type().toString(), QStringLiteral("member"));
    // The one other person's number goes unchanged.
    EXPECT_EQ(call->linker().at(1)->mobile().toString(), QStringLiteral("138-0000 0101"));
}

TEST_F(ObjectContacts, AMeetingOfSeveralGoesThroughTheChooserWithDigitsOnly)
{
    setProfile(QStringLiteral("13800000081"));
    auto* screen = open(1, 1, kDeal);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfRowsInSection(1) == 2; }));
    // The mobile is put in place once more after the opening, so that the meeting surely finds one
    // and does not stop at the toast for an unbound phone.
    setProfile(QStringLiteral("13800000081"));
    // The number of requests is noted before the chooser opens. Finding it unchanged once the rows
    // are there shows that the chooser is filled from the team already loaded.
    const int listRequests = int(backend.requests().size());
    screen->pushTootleMeeting();
    auto* chooser = crmTopIs<ZQAssociatContactViewController>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->title(), QStringLiteral("电话会议"));
    ASSERT_TRUE(pumpUntil([&] { return chooser->iTableView()->numberOfSections() > 0; }));
    EXPECT_EQ(int(backend.requests().size()), listRequests);
    // One person is selected from the start and already counts towards the limit, hence 1/9 before
    // anything is tapped.
    ASSERT_EQ(chooser->seletedUsers().size(), 1);
    EXPECT_TRUE(pumpUntil([&] { return chooser->counterText() == QStringLiteral("1/9"); }));
    // 钱参与 under Q, 李负责 under L, 孙参与 under S.
    EXPECT_EQ(chooser->sectionTitles(), (QStringList{"L", "Q", "S"}));
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-chooser-meeting.png")).isEmpty());
    // Row 0 of section 1, so the person under Q, whose number was seeded with a plus sign,
    // brackets, a space and a hyphen.
    ASSERT_TRUE(driver.tap(cell(chooser->iTableView(), 0, 1)));
    ASSERT_EQ(chooser->seletedUsers().size(), 2);
    ASSERT_TRUE(driver.tapTag(ZQAssociatContactViewController::kConfirmTag));
    UIAppTootlePhoneViewController* call = callScreen();
    ASSERT_NE(call, nullptr);
    // The own row chosen beside the caller's record carries the caller's
    // number: the call screen drops that second entry when it places the call.
    ASSERT_EQ(call->linker().size(), 2);
    EXPECT_EQ(call->linker().at(0)->mobile().toString(), QStringLiteral("13800000081"));
    // Only the digits are kept: +86 (139) 0000-0202 becomes 8613900000202, country code included.
    // The direct call in the test above leaves the number as it was written.
    EXPECT_EQ(call->linker().at(1)->mobile().toString(), QStringLiteral("8613900000202"));
    EXPECT_EQ(call->linker().at(1)->linker_type().toString(), QStringLiteral("phone"));
}

} // namespace
