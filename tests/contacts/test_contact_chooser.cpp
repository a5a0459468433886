// The contact chooser in the whole client, against the fake back end:
// attaching contacts to a deal, the call modes' limits and picks that
// survive reloads, and creating a contact from its prompt.
#include "ObjectAppTest.h"

#include "contacts/ZQAssociatContactViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "im/store/ProfileModel.h"
#include "pickers/CRMUserCell.h"
#include "records/ZQCustomerModel.h"
#include "server/RefreshFlagTool.h"
#include "shell/AppDelegate.h"
#include "toolkit/Utils.h"
#include "ui/UILabel.h"

#include <gtest/gtest.h>

namespace {

const QString kDeal = QStringLiteral("d9");
const QString kCustomer = QStringLiteral("a7");

QVariant person(const QString& id, const QString& name, const QString& mobile)
{
    auto p = std::make_shared<ZQContactModel>();
    p->setID(id);
    p->setName(name);
    p->setMobile(mobile);
    return recordVariant(p);
}

class ContactChooser : public ObjectAppTest {
protected:
    void SetUp() override
    {
        ObjectAppTest::SetUp();
        crm.setObjectContacts(CrmModel::Customers, kCustomer,
                              {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c5")});
        RefreshFlagTool::instance().setReloadBusinessRecordData(false);
    }
    ZQAssociatContactViewController* open(bool isIM, bool inCall, const QVariantList& given)
    {
        if (!onCrmRoot())
            return nullptr;
        auto profile = std::make_shared<ProfileModel>();
        profile->setMuid(QStringLiteral("m81"));
        profile->setUname(QStringLiteral("王经理"));
        profile->setMobile(QStringLiteral("13800000081"));
        Utils::appDelegate()->setProfileModel(profile);
        auto* chooser = new ZQAssociatContactViewController;
        chooser->isIM = isIM;
        chooser->isInCall = inCall;
        chooser->iObjId = kDeal;
        chooser->iIdNameDic = {{QStringLiteral("ID"), kCustomer}, {QStringLiteral("Name"), QStringLiteral("星河科技")}};
        chooser->setIsSingleSeleted(true, given, [this](const std::optional<QVariantList>& users) {
            ++answers;
            answered = users;
        });
        crmNavigation()->pushViewController(chooser, false);
        auto* shown = crmTopIs<ZQAssociatContactViewController>();
        return shown && loaded() ? shown : nullptr;
    }
    bool tick(ZQAssociatContactViewController* chooser, int section, int row)
    {
        // Rows below the chosen strip are scrolled into view first, as a person would.
        chooser->iTableView()->scrollToRowAtIndexPath(IndexPath(section, row), UITableView::ScrollPosition::Middle, false);
        pump(20);
        return driver.tap(cell(chooser->iTableView(), row, section));
    }
    QString counter() const
    {
        auto* label = qobject_cast<UILabel*>(driver.findByTag(ZQAssociatContactViewController::kCounterTag));
        return label ? label->text() : QString();
    }

    int answers = 0;
    std::optional<QVariantList> answered;
};

TEST_F(ContactChooser, AttachingSendsTheTicksInOrderAndClosesOnlyAfterSuccess)
{
    auto* chooser = open(false, false, {person(QStringLiteral("c1"), QStringLiteral("张三"), QString())});
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return chooser->iTableView()->numberOfSections() == 3; }));
    // 张三 is attached already: not listed.
    EXPECT_EQ(chooser->sectionTitles(), (QStringList{"#", "A", "B"}));
    EXPECT_EQ(driver.findByTag(ZQAssociatContactViewController::kPromptTag) ? ScreenDriver::textOf(driver.findByTag(531))
                                                                              : QString(),
              QStringLiteral("还没有我需要的联系人"));
    EXPECT_TRUE(driver.shownTexts().contains(QStringLiteral("马上创建联系人>>")));
    EXPECT_EQ(chooser->title(), QStringLiteral("关联联系人"));
    ASSERT_TRUE(tick(chooser, 2, 0)); // Bob
    ASSERT_TRUE(tick(chooser, 1, 0)); // alice
    EXPECT_EQ(chooser->seletedUsers().size(), 2);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-chooser-attach.png")).isEmpty());
    crm.failNext(QString::fromLatin1(CrmModel::kAttachContactPath));
    ASSERT_TRUE(driver.tapTag(ZQAssociatContactViewController::kConfirmTag));
    ASSERT_TRUE(backend.waitForRequest(QString::fromLatin1(CrmModel::kAttachContactPath)).has_value());
    pump(300);
    // A failure keeps the chooser and its choice.
    EXPECT_EQ(crmTop(), chooser);
    EXPECT_EQ(chooser->seletedUsers().size(), 2);
    EXPECT_EQ(answers, 0);
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr || driver.answerAlert(0); }));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(driver.tapTag(ZQAssociatContactViewController::kConfirmTag));
    const auto request = backend.waitForRequest(QString::fromLatin1(CrmModel::kAttachContactPath), 5000, 2);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(CrmModel::paramOf(*request), (QJsonObject{{"ID", kDeal}, {"contactIDs", QJsonArray{"c3", "c2"}}}));
    EXPECT_TRUE(pumpUntil([&] { return answers == 1; }));
    EXPECT_FALSE(answered.has_value());
    EXPECT_TRUE(RefreshFlagTool::instance().reloadBusinessRecordData());
    EXPECT_TRUE(pumpUntil([&] { return qobject_cast<ZQAssociatContactViewController*>(crmTop()) == nullptr; }));
}

TEST_F(ContactChooser, ACustomerWithoutContactsSaysSo)
{
    crm.setObjectContacts(CrmModel::Customers, kCustomer, {QStringLiteral("c1")});
    auto* chooser = open(false, false, {person(QStringLiteral("c1"), QStringLiteral("张三"), QString())});
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(pumpUntil([&] {
        UIView* prompt = driver.findByTag(ZQAssociatContactViewController::kPromptTag);
        return prompt && ScreenDriver::textOf(prompt) == QStringLiteral("该客户还没有联系人");
    }));
    EXPECT_NE(chooser->iTableView()->backgroundView(), nullptr);
}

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
        UserDefaults::standard().setObject(QStringLiteral("businessPrivileges"), list);
        chooser->createContact();
        if (!c.allowed) {
            EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("您没有创建联系人权限"); }));
            continue;
        }
        EXPECT_TRUE(pumpUntil([&] { return driver.findControlByText(QStringLiteral("手动创建")) != nullptr; }));
    }
}

TEST_F(ContactChooser, NewCallStartsWithTheUserAndStopsAtNine)
{
    QList<CrmModel::Contact> many;
    for (int i = 0; i < 10; ++i) {
        CrmModel::Contact c;
        c.id = QStringLiteral("n%1").arg(i);
        c.name = QStringLiteral("Name%1").arg(i);
        c.mobile = QStringLiteral("1390000000%1;1380000000%1").arg(i);
        many.append(c);
    }
    crm.setContacts(many);
    auto* chooser = open(true, false, {});
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return chooser->iTableView()->numberOfRowsInSection(0) == 10; }));
    EXPECT_TRUE(pumpUntil([&] { return counter() == QStringLiteral("1/9"); }));
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(tick(chooser, 0, i));
    EXPECT_EQ(counter(), QStringLiteral("9/9"));
    ASSERT_TRUE(tick(chooser, 0, 8));
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("最多能选9个人"); }));
    EXPECT_EQ(chooser->seletedUsers().size(), 9);
    // A reload keeps the ticks.
    NotificationCenter::defaultCenter().post(QStringLiteral("changeContact"));
    ASSERT_TRUE(backend.waitForRequest(listPath(), 5000, 2).has_value());
    pump(200);
    EXPECT_EQ(chooser->seletedUsers().size(), 9);
    chooser->iTableView()->scrollToRowAtIndexPath(IndexPath(0, 0), UITableView::ScrollPosition::Top, false);
    pump(20);
    auto* first = qobject_cast<CRMUserCell*>(cell(chooser->iTableView(), 0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->signButton()->isSelected());
    // Unticking works at the limit, once the toast has gone.
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(tick(chooser, 0, 0));
    EXPECT_EQ(chooser->seletedUsers().size(), 8);
    ASSERT_TRUE(driver.tapTag(ZQAssociatContactViewController::kConfirmTag));
    ASSERT_TRUE(answered.has_value());
    ASSERT_EQ(answered->size(), 8);
    EXPECT_EQ(recordCast<ZQContactModel>(answered->first())->ID(), QStringLiteral("m81"));
    EXPECT_EQ(recordCast<ZQContactModel>(answered->at(1))->Mobile(), QStringLiteral("13900000001"));
}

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
        EXPECT_FALSE(chooser->canTick(zhang));
        // alice has a number and is not in the call.
        ASSERT_TRUE(tick(chooser, 1, 0));
        if (c.participants == 10)
            EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == c.limitToast; }));
        else
            EXPECT_EQ(chooser->seletedUsers().size(), 1);
    }
}

} // namespace
