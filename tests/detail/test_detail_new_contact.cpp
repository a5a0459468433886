// "创建联系人" on the customer and deal screens: the three ways to a new
// contact of the customer, or of the deal and its customer, through the
// form to the fake service's save.
#include "DetailHeadsTest.h"

#include "contacts/ZQNewContactViewController.h"
#include "device/ABAddressBook.h"
#include "device/ABAddressBookPicker.h"
#include "device/CameraDevice.h"
#include "foundation/AppConfig.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Saving a customer's contact and adding one to a deal are separate routes of the service, so the
// route that receives the form tells which of the two was made. The tests go from the creation
// sheet through one of its choices to the form, and from the form's confirmation to the request
// the fake service logged.
const QString kSave = QString::fromLatin1(CrmModel::kContactSavePath);
const QString kAddToDeal = QString::fromLatin1(CrmModel::kDealAddContactPath);
const QString kCard = QString::fromLatin1(CrmModel::kCardScanPath);
// The form's question after its confirmation. One test waits for it on the path by hand, another
// checks that it stays away for a person from the address book.
const QString kAskBook = QStringLiteral("需要将联系人同时保存到手机通讯录吗?");

// Carries the steps the tests share, to be called in order: openSheet brings up the sheet, the
// test answers it, and formOf waits for the form and checks what it was given. The address book
// and the camera have to be prepared before the choice that uses them.
class DetailNewContact : public DetailHeadsTest {
protected:
    void TearDown() override
    {
        // The access answer is set through a static call and would outlast this test; nullopt
        // withdraws what storePerson granted.
        ABAddressBook::setAccessGranted(std::nullopt);
        DetailHeadsTest::TearDown();
    }
    // The customer k1 "星河科技" (kind 0) or its deal b5 (kind 1), with the
    // right to create contacts, and its creation sheet open.
    DetailFrame* openSheet(int kind)
    {
        // Failures come back as nullptr, because gtest's ASSERT macros need a function returning
        // void; the caller asserts on the result.
        if (!onCrmRoot())
            return nullptr;
        addCustomer(QStringLiteral("k1"), QStringLiteral("星河科技"), QStringLiteral("39.9"),
                    managerId());
        DetailFrame* screen = nullptr;
        if (kind == 0) {
            // Entry 8 is the right to create a contact. It is set before the screen opens, since
            // the screen takes its rights from the summary it asks for then. Customers get it for
            // their whole kind, the deal for b5 alone.
            crm.setPrivileges(CrmModel::Customers, QJsonArray::fromVariantList(grants(10, {8})));
            screen = openHead<ZQCustomerDetailViewController>(0, QStringLiteral("k1"));
        } else {
            crm.setDeals({deal(QStringLiteral("b5"), QStringLiteral("2"), QStringLiteral("k1"))});
            crm.setObjectPrivileges(CrmModel::Deals, QStringLiteral("b5"),
                                    QJsonArray::fromVariantList(grants(14, {8})));
            screen = openHead<ZQBusinessDetailViewController>(1, QStringLiteral("b5"));
        }
        // The steps depend on one another: the menu has to be open before its entry can be tapped,
        // and the sheet has to be up before the caller answers it. The chain stops at the first
        // step that fails.
        if (!screen || !tapMenuButton(screen) ||
            !pumpUntil([&] { return openMenu() != nullptr; }) ||
            !driver.tap(QStringLiteral("创建联系人")) ||
            !pumpUntil([&] { return driver.topAlert() != nullptr; }))
            return nullptr;
        return screen;
    }
    // The form the chosen way opened, with what it was handed checked.
    ZQNewContactViewController* formOf(int kind)
    {
        auto* form = crmTopIs<ZQNewContactViewController>();
        // The form counts as ready once its table has three sections and no wait is left.
        if (!form || !pumpUntil([&] {
                return form->iTableView() && form->iTableView()->numberOfSections() == 3;
            }) ||
            !loaded())
            return nullptr;
        // Type 2 stands for a customer's contact and 3 for a deal's. A customer travels in
        // iCustomerDic alone and leaves ID empty, while a deal adds its own ID, which later goes
        // out with the save.
        EXPECT_EQ(form->iCreatType, kind == 0 ? 2u : 3u);
        EXPECT_EQ(form->ID, kind == 0 ? QString() : QStringLiteral("b5"));
        EXPECT_EQ(form->iCustomerDic,
                  (QVariantMap{{QStringLiteral("ID"), QStringLiteral("k1")},
                               {QStringLiteral("Name"), QStringLiteral("星河科技")}}));
        EXPECT_TRUE(form->canNotSlideToPop());
        return form;
    }
    // Leaves one person in the address book, whose family and given name the picker shows joined
    // as 赵六. The number carries the +86 prefix on purpose, as the form is expected to drop it.
    void storePerson()
    {
        ABAddressBook::setAccessGranted(true);
        ABAddressBook book;
        ABPerson person;
        person.lastName = QStringLiteral("赵");
        person.firstName = QStringLiteral("六");
        person.phones = {{"mobile", "+8613800000006"}};
        book.addRecord(person);
        ASSERT_TRUE(book.save());
    }
    // Gives the camera a folder with one picture to take. The card is plain white, so the name and
    // number the form shows later come from the fake scan service and not from the image.
    void provideCamera()
    {
        const QString folder = dataFolder() + QStringLiteral("/camera");
        QDir().mkpath(folder);
        QImage card(600, 360, QImage::Format_RGB32);
        card.fill(Qt::white);
        ASSERT_TRUE(card.save(folder + QStringLiteral("/card.png")));
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), folder);
    }
    // Expects the creation sheet to be open. The shutter control is awaited because the camera
    // comes up after the answer, and the photo must then be accepted before it is used.
    bool shootCard()
    {
        return driver.answerAlert(QStringLiteral("扫名片创建")) && pumpUntil([&] {
                   return driver.findControlByText(QStringLiteral("拍照")) != nullptr;
               }) &&
               driver.tap(QStringLiteral("拍照")) && driver.tap(QStringLiteral("使用照片"));
    }
    // The picker is presented over the root and not pushed on the navigation stack, so crmTop
    // would not find it. It is null without a root as well as when nothing is presented.
    UIViewController* presented() const
    {
        return root() ? root()->presentedViewController() : nullptr;
    }
};

TEST_F(DetailNewContact, ByHandTheFormAsksAboutTheAddressBookAndSavesToTheCustomerOrTheDeal)
{
    const struct {
        int kind;
        QString path;
    } cases[] = {{0, kSave}, {1, kAddToDeal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(openSheet(c.kind), nullptr);
        EXPECT_EQ(driver.alertButtons(),
                  (QStringList{"手动创建", "通讯录创建", "扫名片创建", "取消"}));
        if (c.kind == 0) {
            EXPECT_FALSE(
                ScreenDriver::screenshot(QStringLiteral("detail-new-contact-sheet.png")).isEmpty());
        }
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("手动创建")));
        ZQNewContactViewController* form = formOf(c.kind);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->isAddressBook);
        EXPECT_EQ(form->title(), QStringLiteral("创建联系人"));
        // The kind in the name keeps the rounds apart: 新联系人0 for the customer, 新联系人1 for the deal.
        // The second round therefore can't pass on the contact of the first.
        form->paramer->setName(QStringLiteral("新联系人%1").arg(c.kind));
        ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
        ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == kAskBook; }));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("仅创建")));
        const auto request = backend.waitForRequest(c.path);
        ASSERT_TRUE(request);
        const QJsonObject param = CrmModel::paramOf(*request);
        // The deal's ID stands beside "data" in the parameters, whereas the customer is named
        // inside "data" as AccountID, for both kinds.
        if (c.kind == 1) {
            EXPECT_EQ(param.value("ID").toString(), "b5");
        }
        const QJsonObject data = param.value("data").toObject();
        EXPECT_EQ(data.value("Name").toString(), QStringLiteral("新联系人%1").arg(c.kind));
        EXPECT_EQ(data.value("AccountID").toString(), "k1");
        // The new contact's own screen follows.
        auto* contact = crmTopIs<ZQContactDetailViewController>();
        ASSERT_NE(contact, nullptr);
        // The contact's screen is on top before its head has been answered, so the name is polled.
        EXPECT_TRUE(pumpUntil([&] {
            return contact->headModel &&
                   contact->headModel->contact_name() == QStringLiteral("新联系人%1").arg(c.kind);
        }));
    }
}

TEST_F(DetailNewContact, APickedPersonFillsTheFormWhichThenDoesNotAsk)
{
    storePerson();
    ASSERT_NE(openSheet(1), nullptr);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("通讯录创建")));
    ASSERT_TRUE(pumpUntil(
        [&] { return qobject_cast<ABPeoplePickerNavigationController*>(presented()) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("赵六")));
    ZQNewContactViewController* form = formOf(1);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isAddressBook);
    ASSERT_NE(form->paramer, nullptr);
    EXPECT_EQ(form->paramer->Name(), QStringLiteral("赵六"));
    // The stored +8613800000006 arrives without its country prefix.
    EXPECT_EQ(form->paramer->Mobile(), QStringLiteral("13800000006"));
    // The picker has to be gone before the confirmation is tapped, so that the tap meets the form.
    ASSERT_TRUE(pumpUntil([&] { return presented() == nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    const auto request = backend.waitForRequest(kAddToDeal);
    ASSERT_TRUE(request);
    EXPECT_EQ(CrmModel::paramOf(*request).value("ID").toString(), "b5");
    EXPECT_NE(driver.alertMessage(), kAskBook);
}

TEST_F(DetailNewContact, ACardIsReadOnlyWithTheScanQuota)
{
    provideCamera();
    // Refuses the scan first. The same screen is used again further down with the quota granted,
    // which shows that a refusal leaves it usable.
    crm.setCanScan(QStringLiteral("0"));
    auto* customer = qobject_cast<ZQCustomerDetailViewController*>(openSheet(0));
    ASSERT_NE(customer, nullptr);
    ASSERT_TRUE(shootCard());
    ASSERT_TRUE(
        pumpUntil([&] { return driver.alertMessage() == QStringLiteral("不可以扫描名片"); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("知道了")));
    EXPECT_NE(customer->iPicTool(), nullptr);
    // Leaves time for a late scan request to turn up before its absence is checked.
    pump(200);
    EXPECT_TRUE(backend.requestsTo(kCard).isEmpty());
    EXPECT_EQ(crmTop(), customer);

    crm.setCanScan(QStringLiteral("1"));
    // The sheet is opened straight from the screen this time, without the menu.
    customer->addCustomer();
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(shootCard());
    ZQNewContactViewController* form = formOf(0);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->paramer, nullptr);
    EXPECT_FALSE(form->isAddressBook);
    EXPECT_EQ(form->paramer->Name(), QStringLiteral("李四"));
    EXPECT_EQ(form->paramer->Mobile(), QStringLiteral("13800001111"));
    EXPECT_FALSE(form->paramer->iMageData().isEmpty());
}

} // namespace

namespace {

TEST_F(DetailNewContact, AnUnknownCustomerNameLeavesItsKeyOut)
{
    // The helper opens the sheet with the name known. That sheet is cancelled, the name is
    // cleared, and a second sheet is opened, because the form is handed the customer when a choice
    // is made.
    auto* customer = qobject_cast<ZQCustomerDetailViewController*>(openSheet(0));
    ASSERT_NE(customer, nullptr);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }));
    customer->headModel->setCustomer_userName(QString());
    customer->addCustomer();
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("手动创建")));
    auto* form = crmTopIs<ZQNewContactViewController>();
    ASSERT_NE(form, nullptr);
    // With the name empty the map holds the ID alone and has no Name key with an empty value.
    EXPECT_EQ(form->iCustomerDic, (QVariantMap{{QStringLiteral("ID"), QStringLiteral("k1")}}));
    EXPECT_EQ(form->iCreatType, 2u);
}

} // namespace
