// The contact row's call sheet, dialer, call service, text composer and chat,
// with what each logs on the fake back end, in every kind of list.
#include "ContactsAppTest.h"

#include "calls/UIAppTootlePhoneViewController.h"
#include "im/chat/UIMessageDialogViewController.h"
#include "im/store/ProfileModel.h"
#include "im/store/TalkModel.h"
#include "kits/cells/ZQContactListCell.h"
#include "records/ZQCustomerModel.h"
#include "server/TarnUserManager.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/MFMessageComposeViewController.h"
#include "ui/UIApplication.h"
#include "ui/UILabel.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Drives one contact row's call and message buttons and checks what the user sees, which addresses
// are dialled and which log requests reach the fake back end. Tests get their row from rowFor(),
// which opens the contact list once and ties the row to it without showing it there. They then
// press a button, answer the sheet or composer through the driver, and compare. Requests and
// screens arrive through the event loop, so an expected result is waited for, and an expected
// absence is checked after pumping for a while.
const QString kCall = QString::fromLatin1(CrmModel::kContactCallPath);
const QString kText = QString::fromLatin1(CrmModel::kContactTextPath);

// Several mobiles go into the one string joined by ";", as in "13800000001;13900000002"; the row
// splits them into separate entries and recipients.
std::shared_ptr<ZQContactModel> person(const QString& id, const QString& name, const QString& mobile,
                                       const QString& phone)
{
    auto contact = std::make_shared<ZQContactModel>();
    contact->setID(id);
    contact->setName(name);
    contact->setMobile(mobile);
    contact->setPhone(phone);
    return contact;
}

// Keeps the open list and the current row for one test. The row is created without a parent, so
// the fixture owns it and deletes it.
class ContactRow : public ContactsAppTest {
protected:
    // The base sets up the app first. Texting is then forced on, so the result does not depend on
    // whether the machine running the tests can send texts.
    void SetUp() override
    {
        ContactsAppTest::SetUp();
        MFMessageComposeViewController::setCanSendTextForTesting(true);
    }
    // The texting override is static and would leak into later tests, so it is cleared here. The
    // row goes before the base takes down the app and the list it points to.
    void TearDown() override
    {
        MFMessageComposeViewController::setCanSendTextForTesting(std::nullopt);
        delete cell_.data();
        ContactsAppTest::TearDown();
    }
    // The list open, and a row of `type` (not on screen) showing `contact`.
    ZQContactListCell* rowFor(const std::shared_ptr<ZQContactModel>& contact, quint64 type = 0,
                              const QString& deal = {})
    {
        // Opened at the first call and reused by later ones; if the list has been destroyed, the
        // QPointer is null and a new one is opened.
        if (!list_) {
            list_ = openContacts();
            // The list's loading panel goes half a second after the answer.
            if (!list_ || !waitForSections(list_, 4) || !pumpUntil([&] { return driver.toastText().isEmpty(); }))
                return nullptr;
        }
        // Each successful call destroys the row of the previous one, so a test must take the
        // returned pointer again and not touch the old one. Deleting a null QPointer's data does
        // nothing, which covers the first call.
        delete cell_.data();
        cell_ = new ZQContactListCell;
        // Kind, screen and deal are set before the contact is shown, so they are in place when the
        // row fills itself.
        cell_->setIContactListType(type);
        cell_->setIViewController(list_);
        cell_->setIBusinessID(deal);
        cell_->cellForDataSource(contact);
        return cell_;
    }
    // Replaces the delegate's whole profile, not just the number. An empty mobile stands for a
    // user who has bound none.
    void bindOwnMobile(const QString& mobile)
    {
        auto profile = std::make_shared<ProfileModel>();
        profile->setMuid(QStringLiteral("m81"));
        profile->setUname(QStringLiteral("王经理"));
        profile->setAvatar(QVariantList{QStringLiteral("http://127.0.0.1/a.png")});
        profile->setMobile(mobile);
        delegate->setProfileModel(profile);
    }
    // What the window's root screen presents now.
    UIViewController* presented() const { return root() ? root()->presentedViewController() : nullptr; }
    // The addresses pile up during a test until clearOpenedURLs() is called, so sizes count all
    // calls since then.
    QList<QUrl> dialled() const { return UIApplication::sharedApplication().openedURLs(); }
    // Waits for the n-th request to the path, counting from 1. If it does not come in time, the
    // empty object returned makes the caller's comparison fail instead of crashing on an absent
    // request.
    QJsonObject logOf(const QString& path, int n = 1)
    {
        const std::optional<RecordedRequest> request = backend.waitForRequest(path, EventPump::kBoundMs, n);
        return request ? CrmModel::paramOf(*request) : QJsonObject();
    }

    // QPointers turn null when Qt destroys the object, which rowFor() and TearDown() rely on.
    QPointer<ZQContactListViewController> list_;
    QPointer<ZQContactListCell> cell_;
};

// Kinds 0 and 1 offer the landline to the dialer, kinds 2 and 3 leave it out, and the call service
// is offered for mobiles alone. With two mobiles and a landline that makes 3 + 2 + cancel = 6
// entries for kind 0, and 2 + 2 + cancel = 5 for kind 2.
TEST_F(ContactRow, TheSheetListsMobilesLandlinesThenTheCallServiceByKindOfList)
{
    const auto zhang = person(QStringLiteral("c1"), QStringLiteral("张三"), QStringLiteral("13800000001;13900000002"),
                              QStringLiteral("010-12345678"));
    const struct {
        quint64 type;
        QStringList entries;
    } cases[] = {
        {0, {"自带拨号拨打:13800000001", "自带拨号拨打:13900000002", "自带拨号拨打:010-12345678",
             "Tootle拨打:13800000001", "Tootle拨打:13900000002", "取消"}},
        {1, {"自带拨号拨打:13800000001", "自带拨号拨打:13900000002", "自带拨号拨打:010-12345678",
             "Tootle拨打:13800000001", "Tootle拨打:13900000002", "取消"}},
        {2, {"自带拨号拨打:13800000001", "自带拨号拨打:13900000002", "Tootle拨打:13800000001",
             "Tootle拨打:13900000002", "取消"}},
        {3, {"自带拨号拨打:13800000001", "自带拨号拨打:13900000002", "Tootle拨打:13800000001",
             "Tootle拨打:13900000002", "取消"}},
    };
    for (const auto& c : cases) {
        ZQContactListCell* row = rowFor(zhang, c.type);
        ASSERT_NE(row, nullptr);
        row->makePhoneCell();
        EXPECT_EQ(driver.alertButtons(), c.entries) << c.type;
        if (c.type == 0) {
            EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-call-sheet.png")).isEmpty());
        }
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
        // The old sheet must be gone before the next round, which deletes this row and reads the
        // buttons of the top alert.
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }));
    }
    // Leaves time for a late call or log to show up before their absence is checked.
    pump(200);
    EXPECT_TRUE(dialled().isEmpty());
    EXPECT_TRUE(backend.requestsTo(kCall).isEmpty());
}

TEST_F(ContactRow, TheDialerGetsOnlyDialableCharactersAndACallIsLoggedOnlyWhenItOpened)
{
    const struct {
        QString number;
        QString address; // empty: nothing opens
    } cases[] = {
        {QStringLiteral("(010) 1234-5678"), QStringLiteral("tel://01012345678")},
        {QStringLiteral("13800000001"), QStringLiteral("tel://13800000001")},
        {QStringLiteral("无"), QString()},
    };
    // Logs expected so far. The back end's requests are not cleared between the cases, unlike the
    // opened addresses, so the count carries on.
    int logs = 0;
    for (const auto& c : cases) {
        UIApplication::sharedApplication().clearOpenedURLs();
        ZQContactListCell* row = rowFor(person(QStringLiteral("c3"), QStringLiteral("Bob"), QString(), c.number));
        ASSERT_NE(row, nullptr);
        row->makePhoneCell();
        // The sheet shows the number as it was typed; brackets, spaces and dashes are dropped only
        // in the address.
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("自带拨号拨打:") + c.number));
        pump(200);
        if (c.address.isEmpty()) {
            EXPECT_TRUE(dialled().isEmpty()) << c.number.toStdString();
        } else {
            ASSERT_EQ(dialled().size(), 1) << c.number.toStdString();
            EXPECT_EQ(dialled().first().toString(), c.address);
            ++logs;
            EXPECT_EQ(logOf(kCall, logs), (QJsonObject{{"ID", "c3"}}));
        }
        // Also catches a log too many: "无" has no dialable character, so after the two good
        // numbers the count must stay at 2.
        EXPECT_EQ(backend.requestsTo(kCall).size(), logs) << c.number.toStdString();
    }
    // The two helpers differ: proccessPhone() leaves the plus out here, while dialableNumber()
    // keeps it, along with the comma, star and hash a dialer understands.
    EXPECT_EQ(ZQContactListCell::proccessPhone(QStringLiteral("+86 (138) 0000-0000")), QStringLiteral("8613800000000"));
    EXPECT_EQ(ZQContactListCell::dialableNumber(QStringLiteral("+86 138,*1#")), QStringLiteral("+86138,*1#"));
}

TEST_F(ContactRow, ADealsRowLogsTheDealAndAColleagueRowLogsNothing)
{
    const auto bob = person(QStringLiteral("c3"), QStringLiteral("Bob"), QStringLiteral("13800000003"), QString());
    ZQContactListCell* row = rowFor(bob, 1, QStringLiteral("b7"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->iTitleStr(), QStringLiteral("移除"));
    row->makePhoneCell();
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("自带拨号拨打:13800000003")));
    EXPECT_EQ(logOf(kCall), (QJsonObject{{"ID", "c3"}, {"opportunityID", "b7"}}));

    // The same contact again, now as kind 3 and without a deal; the deal's row is deleted by this
    // call.
    row = rowFor(bob, 3);
    row->makePhoneCell();
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("自带拨号拨打:13800000003")));
    pump(300);
    // Both calls reached the dialer, yet the single log is the one already matched to the deal.
    EXPECT_EQ(dialled().size(), 2);
    EXPECT_EQ(backend.requestsTo(kCall).size(), 1);
}

// Kind 2 ignores landlines, so no entry is left and a toast appears in place of a sheet holding
// nothing but cancel.
TEST_F(ContactRow, AColleagueWithOnlyALandlineHasNothingToCall)
{
    ZQContactListCell* row = rowFor(person(QStringLiteral("u5"), QStringLiteral("钱七"), QString(), QStringLiteral("010-1")),
                                    2);
    ASSERT_NE(row, nullptr);
    row->makePhoneCell();
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("没有可拨打的电话")); }));
    EXPECT_EQ(driver.topAlert(), nullptr);
}

TEST_F(ContactRow, TheCallServiceNeedsABoundMobileAndOpensANewCallWithTheUserFirst)
{
    const auto zhang = person(QStringLiteral("c1"), QStringLiteral("张三"), QStringLiteral("138 0000 0001"), QString());
    zhang->setAvatar(QStringLiteral("http://127.0.0.1/z.png"));
    ZQContactListCell* row = rowFor(zhang);
    ASSERT_NE(row, nullptr);
    // First round: with no number of the user's own, the service is refused with a toast and
    // nothing is logged.
    bindOwnMobile(QString());
    row->makePhoneCell();
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("Tootle拨打:138 0000 0001")));
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("您未绑定手机")); }));
    pump(200);
    EXPECT_TRUE(backend.requestsTo(kCall).isEmpty());

    bindOwnMobile(QStringLiteral("+86 (139) 1111-2222"));
    row->makePhoneCell();
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("Tootle拨打:138 0000 0001")));
    UIAppTootlePhoneViewController* call = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        // The call screen sits inside a navigation container. Both casts give null while something
        // else, or nothing, is presented, so the poll simply goes on.
        auto* container = qobject_cast<UIPopNavigationViewController*>(presented());
        call = container ? qobject_cast<UIAppTootlePhoneViewController*>(container->topViewController()) : nullptr;
        return call != nullptr;
    }));
    EXPECT_EQ(call->openType, 0);
    ASSERT_EQ(call->linker().size(), 2);
    const auto& caller = call->linker().at(0);
    EXPECT_EQ(caller->linker_type().toString(), "member");
    EXPECT_EQ(caller->member_id().toString(), "m81");
    // The user's own number is reduced to digits, "+86 (139) 1111-2222" to "8613911112222", while
    // the callee's below keeps its spaces.
    EXPECT_EQ(caller->mobile().toString(), "8613911112222");
    EXPECT_EQ(caller->is_caller().toInt(), 1);
    const auto& callee = call->linker().at(1);
    EXPECT_EQ(callee->linker_type().toString(), "phone");
    EXPECT_EQ(callee->mobile().toString(), "138 0000 0001");
    EXPECT_EQ(callee->image().toString(), "http://127.0.0.1/z.png");
    EXPECT_EQ(logOf(kCall), (QJsonObject{{"ID", "c1"}}));
}

TEST_F(ContactRow, ATextIsLoggedOnlyWhenTheComposerReportsItSent)
{
    const auto zhang = person(QStringLiteral("c1"), QStringLiteral("张三"), QStringLiteral("13800000001;13900000002"),
                              QString());
    ZQContactListCell* row = rowFor(zhang);
    ASSERT_NE(row, nullptr);
    // Looks the composer up anew at each use, since a different one may be presented in each
    // round.
    const auto composerShown = [&] {
        return qobject_cast<MFMessageComposeViewController*>(presented());
    };
    // Cancel goes first: the single log at the end can then only be matched by one of the two
    // rounds, and a log on cancel would make it two.
    for (const QString& button : {QStringLiteral("取消"), QStringLiteral("发送")}) {
        row->sendMessage();
        ASSERT_TRUE(pumpUntil([&] { return composerShown() != nullptr; }));
        EXPECT_EQ(composerShown()->recipients(), (QStringList{"13800000001", "13900000002"}));
        EXPECT_TRUE(composerShown()->body().isEmpty());
        ASSERT_TRUE(driver.tap(button));
        ASSERT_TRUE(pumpUntil([&] { return composerShown() == nullptr; }));
    }
    EXPECT_EQ(logOf(kText), (QJsonObject{{"ID", "c1"}}));
    pump(200);
    EXPECT_EQ(backend.requestsTo(kText).size(), 1);
}

TEST_F(ContactRow, WithoutTextingOrMobileTheMessageButtonSaysSoOrDoesNothing)
{
    // A landline alone gives no recipient, so the button stays silent: no composer and no toast.
    ZQContactListCell* row = rowFor(person(QStringLiteral("c3"), QStringLiteral("Bob"), QString(), QStringLiteral("0101")));
    ASSERT_NE(row, nullptr);
    row->sendMessage();
    pump(200);
    EXPECT_EQ(presented(), nullptr);
    EXPECT_TRUE(driver.toastText().isEmpty());

    MFMessageComposeViewController::setCanSendTextForTesting(false);
    row = rowFor(person(QStringLiteral("c1"), QStringLiteral("张三"), QStringLiteral("13800000001"), QString()));
    row->sendMessage();
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("该设备不可以发信息")); }));
    EXPECT_EQ(presented(), nullptr);
    EXPECT_TRUE(backend.requestsTo(kText).isEmpty());
}

TEST_F(ContactRow, AColleagueRowChatsButNeverWithOneself)
{
    ZQContactListCell* row = rowFor(person(QStringLiteral("77"), QStringLiteral("孙同事"), QStringLiteral("13800000077"),
                                           QString()),
                                    3);
    ASSERT_NE(row, nullptr);
    // Read before chatting, to show that opening the chat leaves the row's own title alone.
    const QString title = row->iTitleStr();
    row->sendMessage();
    auto* chat = crmTopIs<UIMessageDialogViewController>();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->title(), QStringLiteral("孙同事"));
    EXPECT_EQ(row->iTitleStr(), title);
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == list_; }));

    // A contact carrying the signed-in user's ID is the user, whatever its name; the chat is
    // refused and the list stays on top.
    const QString own = TarnUserManager::shareUserManager().getLoginUser()->ID();
    row = rowFor(person(own, QStringLiteral("王经理"), QString(), QString()), 2);
    row->sendMessage();
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("不能和自己对话")); }));
    pump(200);
    EXPECT_EQ(crmTop(), list_.data());
}

} // namespace
