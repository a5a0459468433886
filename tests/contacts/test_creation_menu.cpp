// The creation menu of contact screens: by hand, from the address book and
// from a business card with its quota, against the fake back end.
#include "ContactsAppTest.h"

#include "contacts/ZQNewContactViewController.h"
#include "device/ABAddressBook.h"
#include "device/ABAddressBookPicker.h"
#include "device/CameraDevice.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "kits/addressbook/ContactCreationMenu.h"
#include "kits/addressbook/ZQAdressBook.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The scan asks for the quota on one path and posts the picture to the other; the tests hold,
// script or count requests by these two names.
const QString kCard = QString::fromLatin1(CrmModel::kCardScanPath);
const QString kCanScan = QString::fromLatin1(CrmModel::kCanScanPath);

// One outcome handed over by the menu. A null record stands for creation by hand, so the tests
// must look at the pointer before they read any field.
struct Opened {
    std::shared_ptr<ZQNewContactGetResult> record;
    bool isAddressBook = false;
};

class CreationMenu : public ContactsAppTest {
protected:
    // The access answer is static and would reach the next test, so it is put back to nullopt
    // before the base class tears the application down.
    void TearDown() override
    {
        ABAddressBook::setAccessGranted(std::nullopt);
        ContactsAppTest::TearDown();
    }
    // The list open and a menu over it that records what it would open.
    ContactCreationMenu* openMenu()
    {
        // Gives null as soon as a step fails, so callers assert on the result. The four sections
        // are awaited first, so the sheet goes over a filled list and not one still loading.
        list_ = openContacts();
        if (!list_ || !waitForSections(list_, 4))
            return nullptr;
        // The callback only stores what it is given. No form is pushed, which lets these tests
        // judge the menu apart from the list that normally acts on its outcome.
        menu_ = new ContactCreationMenu(list_, [this](const std::shared_ptr<ZQNewContactGetResult>& record, bool flag) {
            opened.append({record, flag});
        });
        menu_->show();
        return pumpUntil([&] { return driver.topAlert() != nullptr; }) ? menu_.data() : nullptr;
    }
    void provideCamera()
    {
        // A folder with one picture plays the camera. The picture is written before the setting
        // names the folder, so the folder is never offered empty. The fatal assertion needs a void
        // return and leaves only this helper.
        const QString folder = dataFolder() + QStringLiteral("/camera");
        QDir().mkpath(folder);
        // A blank card is enough: the fields the tests read back come from the scripted answer,
        // not from anything drawn here.
        QImage card(600, 360, QImage::Format_RGB32);
        card.fill(Qt::white);
        ASSERT_TRUE(card.save(folder + QStringLiteral("/card.png")));
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), folder);
    }
    void storePerson()
    {
        // Access is granted before the book is made and the person saved. Family and given name
        // are stored apart and the number with its +86 prefix, so that the tests can see both
        // change on the way: "张" and "三" become "张三", "+8613800000000" becomes "13800000000".
        ABAddressBook::setAccessGranted(true);
        ABAddressBook book;
        ABPerson person;
        person.lastName = QStringLiteral("张");
        person.firstName = QStringLiteral("三");
        person.phones = {{"mobile", "+8613800000000"}};
        book.addRecord(person);
        ASSERT_TRUE(book.save());
    }
    bool shootCard()
    {
        // Picks the scan entry, waits for the shutter button, then takes and accepts the photo;
        // the chain stops at the first step that fails. True means that the taps landed, not that
        // the scan has ended, so callers wait for its outcome themselves.
        return driver.answerAlert(QStringLiteral("扫名片创建")) && pumpUntil([&] {
                   return driver.findControlByText(QStringLiteral("拍照")) != nullptr;
               }) && driver.tap(QStringLiteral("拍照")) && driver.tap(QStringLiteral("使用照片"));
    }
    // Also null when there is no root, so a null result alone does not prove that the application
    // is up.
    UIViewController* presented() const { return root() ? root()->presentedViewController() : nullptr; }

    QPointer<ZQContactListViewController> list_;
    QPointer<ContactCreationMenu> menu_;
    // Grows through a whole test and is not emptied between two shows of the menu, so its size
    // counts all outcomes so far.
    QList<Opened> opened;
};

TEST_F(CreationMenu, TheSheetOffersThreeWaysAndCancelDoesNothing)
{
    ASSERT_NE(openMenu(), nullptr);
    // Compared as a list, so the order of the buttons counts as well as their texts.
    EXPECT_EQ(driver.alertButtons(), (QStringList{"手动创建", "通讯录创建", "扫名片创建", "取消"}));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-creation-menu.png")).isEmpty());
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // Longer than the half second the address book entry takes to open its picker, so a screen
    // opened late by mistake would be up by now.
    pump(700);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(presented(), nullptr);

    // The same menu object is shown again after a cancel; it must not be spent by its first use.
    menu_->show();
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("手动创建")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().record, nullptr);
    EXPECT_FALSE(opened.first().isAddressBook);
}

TEST_F(CreationMenu, APersonFromTheAddressBookOpensTheFormFlaggedAsSuch)
{
    storePerson();
    ASSERT_NE(openMenu(), nullptr);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("通讯录创建")));
    pump(300);
    EXPECT_EQ(presented(), nullptr); // half a second after the sheet
    ABPeoplePickerNavigationController* picker = nullptr;
    // The assignment inside the condition keeps the picker for later and ends the wait: the cast
    // gives null while nothing, or some other screen, is presented.
    ASSERT_TRUE(pumpUntil([&] { return (picker = qobject_cast<ABPeoplePickerNavigationController*>(presented())); }));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-people-picker.png")).isEmpty());
    ASSERT_TRUE(driver.tap(QStringLiteral("张三")));
    ASSERT_EQ(opened.size(), 1);
    ASSERT_NE(opened.first().record, nullptr);
    EXPECT_TRUE(opened.first().isAddressBook);
    EXPECT_EQ(opened.first().record->Name(), "张三");
    EXPECT_EQ(opened.first().record->Mobile(), "13800000000");
    // The record arrives before the picker has to be gone. The menu is shown again only after
    // that, or the next wait could find the old picker.
    EXPECT_TRUE(pumpUntil([&] { return presented() == nullptr; }));

    menu_->show();
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("通讯录创建")));
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<ABPeoplePickerNavigationController*>(presented()) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    EXPECT_TRUE(pumpUntil([&] { return presented() == nullptr; }));
    // Still the one outcome of the first round: cancelling the picker reports nothing, not even a
    // null record, which would read as creation by hand.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(CreationMenu, RefusedAddressBookOrCameraShowTheirAlerts)
{
    // An explicit refusal, unlike the nullopt of the tear-down, which takes the override away.
    ABAddressBook::setAccessGranted(false);
    ASSERT_NE(openMenu(), nullptr);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("通讯录创建")));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == ZQAdressBook::alertMessage(2); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }));

    menu_->show();
    // This step has to come before provideCamera(): with no folder set there is no camera, and the
    // answer is a toast instead of an alert.
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("扫名片创建")));
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("该设备不支持拍照")); }));

    provideCamera();
    // The camera now exists, so the toast no longer applies and the status decides. Its alert is
    // number 1 of the same table that gave number 2 for the address book.
    AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kStatusSetting), QStringLiteral("2"));
    menu_->show();
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("扫名片创建")));
    EXPECT_TRUE(pumpUntil([&] { return driver.alertMessage() == ZQAdressBook::alertMessage(1); }));
    EXPECT_EQ(presented(), nullptr);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(CreationMenu, WithoutQuotaTheCardNeverReachesTheService)
{
    // An explicit zero and an empty quota must both count as no scan left.
    for (const QString& quota : {QStringLiteral("0"), QString()}) {
        crm.setCanScan(quota);
        provideCamera();
        // The first round builds the menu over a new list; the second shows the same one again,
        // since the fixture lives through both rounds.
        if (!menu_)
            ASSERT_NE(openMenu(), nullptr);
        else
            menu_->show();
        // Held before the card is shot, so the question cannot be answered before the progress
        // text has been seen.
        FakeHold* canScan = backend.hold(kCanScan);
        ASSERT_TRUE(shootCard());
        ASSERT_TRUE(canScan->waitHeld());
        EXPECT_TRUE(pumpUntil([&] { return driver.shownTexts().contains(QStringLiteral("扫描ing")); }));
        canScan->release();
        ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("不可以扫描名片"); }));
        EXPECT_EQ(driver.alertButtons(), QStringList{"知道了"});
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("知道了")));
        // The next round waits for a sheet of its own, so this alert has to be off the screen
        // first.
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }));
    }
    // Checked after both rounds: the quota is asked before the picture is sent, and a refusal ends
    // the scan there.
    EXPECT_TRUE(backend.requestsTo(kCard).isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(CreationMenu, ARecognisedCardOpensTheFormWithItsFieldsAndPhoto)
{
    provideCamera();
    ASSERT_NE(openMenu(), nullptr);
    ASSERT_TRUE(shootCard());
    ASSERT_TRUE(pumpUntil([&] { return opened.size() == 1; }));
    const auto record = opened.first().record;
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(opened.first().isAddressBook);
    EXPECT_EQ(record->Name(), "李四");
    EXPECT_EQ(record->Mobile(), "13800001111");
    EXPECT_EQ(record->Phone(), "01012345678P9");
    EXPECT_EQ(record->AccountID()->Name(), "远方科技");
    EXPECT_FALSE(record->iMageData().isEmpty());

    // The record could only come from the answer to this post, so the request is already there and
    // the optional can be dereferenced.
    const RecordedRequest post = *backend.waitForRequest(kCard);
    const QList<MultipartPart> parts = post.multipartParts();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts.first().name, "myfiles");
    // Fourteen digits and the ending, with nothing before or after them.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}\\.jpg$")).match(parts.first().fileName).hasMatch());
    // The camera folder holds a PNG, yet the part is sent as JPEG. The next check ties the two
    // ends together: the record keeps the very bytes that were posted, not the camera's file.
    EXPECT_EQ(parts.first().contentType, "image/jpeg");
    EXPECT_EQ(parts.first().bytes, record->iMageData());
    // None of these three may be in the query of the card post, which carries the PIN of the card
    // service instead.
    for (const char* key : {"access_token", "vercode", "v"})
        EXPECT_FALSE(post.query.hasQueryItem(QString::fromLatin1(key))) << key;
    EXPECT_EQ(post.queryValue(QStringLiteral("PIN")), AppConfig::shared().cardScanPin());
}

TEST_F(CreationMenu, AFailedCardPostShowsAndLogsNoServiceSecret)
{
    provideCamera();
    ASSERT_NE(openMenu(), nullptr);
    // Replaces the good answer for the card path with a status 500, while the quota question
    // before it still succeeds.
    backend.onPost(kCard, FakeBackend::jsonReply(QJsonObject{}, 500));
    // Empties the captured log so that the lines checked below belong to this scan alone.
    DebugLog::clearCaptured();
    ASSERT_TRUE(shootCard());
    ASSERT_TRUE(backend.waitForRequest(kCard));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr || !driver.toastText().isEmpty(); }));
    // Leaves time for a second message or a late log line, which the checks below must cover too.
    pump(300);
    const AppConfig& config = AppConfig::shared();
    const QString shown = driver.alertMessage() + driver.toastText();
    const QString logged = DebugLog::capturedLines().join(QLatin1Char('\n'));
    for (const QString& secret : {config.cardScanPin(), config.cardScanUser(), config.cardScanPassword()}) {
        EXPECT_FALSE(shown.contains(secret));
        EXPECT_FALSE(logged.contains(secret));
    }
    // Proves that the failure was really told, with its path. Without this the checks for absent
    // secrets would also pass on an empty message.
    EXPECT_TRUE(shown.contains(QStringLiteral("/BCRService/BCR_VCF2")));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(CreationMenu, TheListsAddButtonOpensTheFormWithTheMenusOutcome)
{
    storePerson();
    provideCamera();
    list_ = openContacts();
    ASSERT_NE(list_, nullptr);
    ASSERT_TRUE(waitForSections(list_, 4));
    const auto formOnTop = [&] {
        auto* form = crmTopIs<ZQNewContactViewController>();
        return form;
    };
    // Pops without animation and waits for the list, because each way of creating starts from its
    // add button.
    const auto backToList = [&] {
        crmNavigation()->popViewController(false);
        return pumpUntil([&] { return crmTop() == list_.data(); });
    };
    // Leaving a search comes first.
    ASSERT_TRUE(typeSearch(list_, QStringLiteral("zhang")));
    // The button under an empty search result is tried first, and the add button is tapped only
    // when that one is not found. Either must end the search and bring up the sheet.
    ASSERT_TRUE(driver.tap(QStringLiteral("没有需要的联系人？")) ||
                driver.tapTag(ZQContactListViewController::kAddButtonTag));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_FALSE(list_->searching);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("手动创建")));
    ZQNewContactViewController* form = formOnTop();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->iCreatType, 0u);
    EXPECT_FALSE(form->isAddressBook);
    EXPECT_TRUE(form->canNotSlideToPop());
    // The menu hands over a null record here, but the form must still own one, merely empty, so
    // its fields have something to write to.
    ASSERT_NE(form->paramer, nullptr);
    EXPECT_TRUE(form->paramer->Name().isEmpty());
    ASSERT_TRUE(backToList());

    ASSERT_TRUE(driver.tapTag(ZQContactListViewController::kAddButtonTag));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("通讯录创建")));
    // The picker opens with a delay after the sheet, so its row is awaited before the tap.
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("张三")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("张三")));
    form = formOnTop();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isAddressBook);
    EXPECT_EQ(form->paramer->Name(), "张三");
    EXPECT_EQ(form->paramer->Mobile(), "13800000000");
    ASSERT_TRUE(backToList());

    ASSERT_TRUE(driver.tapTag(ZQContactListViewController::kAddButtonTag));
    ASSERT_TRUE(shootCard());
    form = formOnTop();
    ASSERT_NE(form, nullptr);
    // A scanned card also fills the form, so the flag is what tells it from a person taken from
    // the address book.
    EXPECT_FALSE(form->isAddressBook);
    EXPECT_EQ(form->paramer->Name(), "李四");
    EXPECT_FALSE(form->paramer->iMageData().isEmpty());
}

} // namespace
