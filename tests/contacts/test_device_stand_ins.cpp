// The text-message composer, the address book's person fields and its
// person picker, as the contact screens use them.
#include "CrmTest.h"
#include "ScreenDriver.h"

#include "device/ABAddressBook.h"
#include "device/ABAddressBookPicker.h"
#include "foundation/AppConfig.h"
#include "ui/MFMessageComposeViewController.h"
#include "ui/UIApplication.h"
#include "ui/UIPresenter.h"
#include "ui/UIViewController.h"
#include "ui/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// A screen on the key window that presents what a test gives it.
class StandIns : public CrmTest, public MFMessageComposeViewControllerDelegate,
                 public ABPeoplePickerNavigationControllerDelegate {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        window = std::make_unique<UIWindow>();
        screen = new UIViewController;
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Access and the can-send switch are static and would outlast the fixture, so both go back
        // to unset before the next test.
        ABAddressBook::setAccessGranted(std::nullopt);
        MFMessageComposeViewController::setCanSendTextForTesting(std::nullopt);
        // Whatever a failed test left presented is dismissed while the window that holds the
        // presenting screen still exists. The window goes next, and the base fixture is torn down
        // last, mirroring SetUp.
        UIPresenter::sharePresenter().dismissAllForTesting();
        window.reset();
        CrmTest::TearDown();
    }
    void messageComposeViewController(MFMessageComposeViewController* controller,
                                      MessageComposeResult result) override
    {
        results.append(result);
        // The composer only reports its result. It stays up until the delegate dismisses it, and
        // the tests wait for exactly that before they present the next one.
        controller->dismissViewController(false);
    }
    void peoplePickerNavigationController(ABPeoplePickerNavigationController* picker, const ABPerson& person) override
    {
        // Family name first without a space gives 张三, the same text as the row that the test taps.
        chosen.append(person.lastName + person.firstName);
        picker->dismissViewController(false);
    }
    void peoplePickerNavigationControllerDidCancel(ABPeoplePickerNavigationController* picker) override
    {
        // A cancel leaves a marker in the same list as the choices, so one comparison checks both
        // what was reported and in which order.
        chosen.append(QStringLiteral("(cancelled)"));
        picker->dismissViewController(false);
    }

    std::unique_ptr<UIWindow> window;
    UIViewController* screen = nullptr;
    ScreenDriver driver;
    QList<MessageComposeResult> results;
    QStringList chosen;
};

TEST_F(StandIns, TextingIsASettingAndTheComposerReportsCancelOrSend)
{
    EXPECT_TRUE(MFMessageComposeViewController::canSendText());
    // The override stays at 0 for the rest of the test, yet the loop below still presents and
    // sends. The setting therefore only changes the answer of canSendText, and callers have to ask
    // before they present.
    AppConfig::shared().setOverride(QString::fromLatin1(MFMessageComposeViewController::kCanSendTextSetting),
                                    QStringLiteral("0"));
    EXPECT_FALSE(MFMessageComposeViewController::canSendText());
    for (const QString& button : {QStringLiteral("取消"), QStringLiteral("发送")}) {
        auto* composer = new MFMessageComposeViewController;
        composer->setMessageComposeDelegate(this);
        composer->setRecipients({QStringLiteral("13800000001"), QStringLiteral("13900000002")});
        composer->setBody(QStringLiteral("你好"));
        screen->presentViewController(composer, false);
        // Presenting and dismissing finish in the event loop, so each round waits for its button
        // to appear and later for the presented controller to be gone.
        ASSERT_TRUE(pumpUntil([&] { return driver.findControlByText(button) != nullptr; }));
        EXPECT_TRUE(driver.findByText(QStringLiteral("收件人：13800000001、13900000002")));
        EXPECT_EQ(composer->body(), QStringLiteral("你好"));
        ASSERT_TRUE(driver.tap(button));
        ASSERT_TRUE(pumpUntil([&] { return screen->presentedViewController() == nullptr; }));
    }
    // One result per round, in the order of the loop: cancel first, then send.
    EXPECT_EQ(results, (QList<MessageComposeResult>{MessageComposeResult::Cancelled, MessageComposeResult::Sent}));
}

TEST_F(StandIns, APersonKeepsItsDetailsThroughTheFile)
{
    ABAddressBook::setAccessGranted(true);
    ABPerson person;
    person.lastName = QStringLiteral("张");
    person.firstName = QStringLiteral("三");
    person.organization = QStringLiteral("星河科技");
    // A leap day is a date that exists only in some years, so a birthday rebuilt with another year
    // would not compare equal.
    person.birthday = QDate(2000, 2, 29);
    person.emails = {{"work", "a@example.com"}};
    person.addresses = {{"work", "中国", "广东", "深圳", "科技园"}};
    person.instantMessages = {{"work", "QQ", "10001"}};
    person.phones = {{"main", "010-1"}, {"mobile", "13800000001"}};
    // The length is given because the bytes are not text: two raw bytes and the five letters of
    // photo make 7. A conversion to a string on the way to the file would damage the first two.
    person.imageData = QByteArray("\xff\xd8photo", 7);
    ABAddressBook book;
    book.addRecord(person);
    ASSERT_TRUE(book.save());
    // The person is read back through the static accessor and not from the book that saved it. If
    // nothing was stored, value(0) yields an empty person and the comparisons fail without an
    // index out of range.
    const ABPerson stored = ABAddressBook::storedPeople().value(0);
    EXPECT_EQ(stored.organization, person.organization);
    EXPECT_EQ(stored.birthday, person.birthday);
    EXPECT_EQ(stored.emails, person.emails);
    EXPECT_EQ(stored.addresses, person.addresses);
    EXPECT_EQ(stored.instantMessages, person.instantMessages);
    EXPECT_EQ(stored.phones, person.phones);
    EXPECT_EQ(stored.imageData, person.imageData);
}

TEST_F(StandIns, ThePickerListsPeopleByNameAndReportsAChoiceOrCancel)
{
    ABAddressBook::setAccessGranted(true);
    ABAddressBook book;
    // The second person has no family name, so its row is looked up below by the first name alone.
    for (const auto& [last, first] : {std::pair{"张", "三"}, std::pair{"", "alice"}}) {
        ABPerson person;
        person.lastName = QString::fromUtf8(last);
        person.firstName = QString::fromUtf8(first);
        book.addRecord(person);
    }
    ASSERT_TRUE(book.save());
    // Cancelling comes first and leaves the stored people as they were, so the second round
    // presents the same list and picks from it.
    for (const QString& tap : {QStringLiteral("取消"), QStringLiteral("张三")}) {
        auto* picker = new ABPeoplePickerNavigationController;
        picker->setPeoplePickerDelegate(this);
        screen->presentViewController(picker, false);
        ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("alice")) != nullptr; }));
        EXPECT_TRUE(driver.findByText(QStringLiteral("通讯录")));
        ASSERT_TRUE(driver.tap(tap));
        ASSERT_TRUE(pumpUntil([&] { return screen->presentedViewController() == nullptr; }));
    }
    EXPECT_EQ(chosen, (QStringList{"(cancelled)", "张三"}));
}

} // namespace
