// The contact form's save: its checks in order, its questions, what it posts
// and where the user lands, against the fake back end.
#include "ContactFormTest.h"

#include "NotificationSpy.h"
#include "composition/ZQMainViewController.h"
#include "contacts/ZQNewContactBasiCell.h"
#include "detail/ZQContactDetailViewController.h"
#include "device/ABAddressBook.h"
#include "kits/addressbook/ZQAdressBook.h"
#include "ui/UINavigationController.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The two posts a save can end in: kAddToDeal for a contact made from a deal, kSave for the others
// here. The tests also look at the path that must stay unused.
const QString kSave = QString::fromLatin1(CrmModel::kContactSavePath);
const QString kAddToDeal = QString::fromLatin1(CrmModel::kDealAddContactPath);
// Alerts are compared by their whole text, so a change of one character in the form's question
// makes the waits for it fail.
const QString kAskBook = QStringLiteral("需要将联系人同时保存到手机通讯录吗?");
const QString kHidden = QStringLiteral("您并不是本次创建的负责人或参与人，创建后您可能无法查看相关信息");

// Puts a customer on record and offers short waits for what the form shows. Its own steps run
// between the base set-up, which comes first, and the base tear-down, which comes last.
class ContactFormSave : public ContactFormTest {
protected:
    void SetUp() override
    {
        ContactFormTest::SetUp();
        // The same ID and name that filledByHand gives the form as its customer.
        crm.setCustomerRecord(QJsonObject{{"ID", "a1"}, {"Name", "星河科技"}});
    }
    void TearDown() override
    {
        // The access setting is static and outlives the test that made it. Clearing it keeps a
        // refusal set by one test from deciding how the book answers in the next.
        ABAddressBook::setAccessGranted(std::nullopt);
        ContactFormTest::TearDown();
    }
    // A new contact by hand, with a name typed and a customer chosen.
    ZQNewContactViewController* filledByHand(const QString& name = QStringLiteral("赵六"))
    {
        // The result is null when the form does not open or the name cannot be typed, so callers
        // assert on it before they touch the form.
        ZQNewContactViewController* form = openByHand();
        if (!form || !typeInto(ZQNewContactBasiCell::kNameTag, name))
            return nullptr;
        // The name goes through its text field, but the customer is put straight on the record, so
        // the customer picker takes no part in these tests.
        form->paramer->setAccountID(customer(QStringLiteral("a1"), QStringLiteral("星河科技")));
        return form;
    }
    // The kHidden alert has a button with the same word. While that alert is up, tests answer it
    // through answerAlert and press again only after it was answered.
    bool press() { return driver.tap(QStringLiteral("确定")); }
    // Waits for exactly this message and gives false when it does not come in time. An alert with
    // another text counts as no match.
    bool alertShows(const QString& message)
    {
        return pumpUntil([&] { return driver.alertMessage() == message; });
    }
    bool toastShows(const QString& text)
    {
        return pumpUntil([&] { return driver.toastText() == text; });
    }
};

// One form goes through the whole table. Several cases carry more than one fault, and the message
// shown proves which check runs first: the opening case also lacks a name and a customer, yet only
// its mobile is complained of.
TEST_F(ContactFormSave, TheChecksRunInTheirOrderAndStopTheSave)
{
    // A case fills either toast or alert and leaves the other empty; the loop takes an empty toast
    // to mean that an alert is expected.
    struct Case {
        const char* what;
        QString mobile;
        QString phone;
        QString name;
        // When false, the record still gets the customer's name but an empty ID, so the check has
        // to go by the ID.
        bool withCustomer;
        QString toast; // or the alert below
        QString alert;
    };
    // Four numbers in spite of the name: the six are reached together with the two mobiles of the
    // cases that use it.
    const QString six = QStringLiteral("010-1;010-2;010-3;010-4");
    // The limit is five over both fields, without empty pieces. Two mobiles and four phones make 6
    // and are refused. In the last case "13800000001;;13800000002" counts as 2, and with three
    // phones that makes 5, which passes; counting the empty piece would make it 6.
    const QList<Case> cases{
        {"a bad mobile before the name", "13800000001;12345", "", "", false, "请输入正确的手机号", ""},
        {"empty pieces are skipped", ";;13800000001;;", "", "", false, "姓名不能为空哦。", ""},
        {"an emoji in the name", "", "", QStringLiteral("张😀"), true, "姓名不能含有特殊字符", ""},
        {"no customer", "", "", QStringLiteral("张三"), false, "所属客户不能为空哦。", ""},
        {"six numbers after the customer", "13800000001;13800000002", six, QStringLiteral("张三"), false,
         "所属客户不能为空哦。", ""},
        {"six numbers", "13800000001;13800000002", six, QStringLiteral("张三"), true, "",
         "目前电话和手机记录数量过多，最多可以使用5个"},
        {"five numbers pass", "13800000001;;13800000002", QStringLiteral("010-1;010-2;010-3"), QStringLiteral("张三"),
         true, "", kAskBook},
    };
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The four values are written anew for each case, so nothing of the case before can decide
        // the outcome.
        form->paramer->setMobile(c.mobile);
        form->paramer->setPhone(c.phone);
        form->paramer->setName(c.name);
        form->paramer->setAccountID(c.withCustomer ? customer(QStringLiteral("a1"), QStringLiteral("星河科技"))
                                                   : customer(QString(), QStringLiteral("星河科技")));
        // The values were changed behind the cells, so the table has to be reloaded to show them.
        form->iTableView()->reloadData();
        ASSERT_TRUE(press());
        if (!c.toast.isEmpty()) {
            EXPECT_TRUE(toastShows(c.toast)) << driver.toastText().toStdString();
            // The toast must be gone before the next case starts. Two cases in a row expect the
            // same customer message, and a toast left over from the first would satisfy the second
            // without any check having run.
            ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }, 5000));
        } else {
            ASSERT_TRUE(alertShows(c.alert)) << driver.alertMessage().toStdString();
            EXPECT_EQ(driver.alertButtons().last(), c.alert == kAskBook ? "需要" : "知道了");
            // For the address book question the first button is "仅创建", which leaves the phone book
            // alone and continues the save.
            ASSERT_TRUE(driver.answerAlert(driver.alertButtons().first()));
            if (c.alert == kAskBook) {
                // "仅创建" went on with the save; the next case starts fresh.
                ASSERT_TRUE(backend.waitForRequest(kSave));
                // The case that saves ends the test, so it has to stay last in the table; a case
                // placed after it would not run.
                return;
            }
        }
        // Reached by the refused cases only. Since the form is shared, a save let through by any
        // earlier case would show up here too.
        EXPECT_TRUE(backend.requestsTo(kSave).isEmpty());
    }
}

TEST_F(ContactFormSave, ANameOfSpacesIsTrimmedToNothing)
{
    // A customer is chosen, so the name alone can stop this save. The field does hold three
    // characters, which must count as empty once trimmed.
    ZQNewContactViewController* form = filledByHand(QStringLiteral("   "));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(press());
    EXPECT_TRUE(toastShows(QStringLiteral("姓名不能为空哦。")));
}

// Follows a save by hand from the press to the screen it leaves behind: the question, the posted
// data, the picture, the notification and the navigation stack.
TEST_F(ContactFormSave, ANewContactIsPostedKeyByKeyAndItsDetailTakesTheFormsPlace)
{
    ZQNewContactViewController* form = filledByHand();
    ASSERT_NE(form, nullptr);
    // The bytes are kept so that the uploaded part can be compared with them one for one.
    const QByteArray jpeg = jpegOf(40, 40, Qt::red);
    auto participant = std::make_shared<ZQContactModel>();
    // Only this ID is expected in the post: the participant record becomes the plain entry "u6" in
    // RelUsers.
    participant->setID(QStringLiteral("u6"));
    auto people = ZQRecord::newList();
    people->append(recordVariant(participant));
    form->paramer->setRelUsers(people);
    form->paramer->setFile(jpeg);
    form->paramer->setMobile(QStringLiteral("13800000007"));
    form->paramer->setGender(QStringLiteral("1"));
    form->paramer->setBirthDate(QStringLiteral("03月08日"));
    form->paramer->setRole(QStringLiteral("2"));
    form->paramer->setRelation(QStringLiteral("3"));
    // The spy has to exist before the press, or the notification could pass before anyone listens.
    NotificationSpy changed(QStringLiteral("changeContact"));
    ASSERT_TRUE(press());
    ASSERT_TRUE(alertShows(kAskBook));
    EXPECT_EQ(driver.alertButtons(), (QStringList{"仅创建", "需要"}));
    // Holding the answer keeps the save under way, so the progress toast can be seen before the
    // success toast takes its place. The hold must be set before the alert is answered, because
    // that answer sends the request.
    FakeHold* save = backend.hold(kSave);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("仅创建")));
    EXPECT_TRUE(toastShows(QStringLiteral("保存ing")));
    ASSERT_TRUE(save->waitHeld());
    save->release();
    const auto request = backend.waitForRequest(kSave);
    ASSERT_TRUE(request);
    const QJsonObject param = CrmModel::paramOf(*request);
    // A new contact has no ID yet, and this place beside the data carries the deal's ID when a
    // contact is made from a deal. The picture travels outside the JSON.
    EXPECT_FALSE(param.contains("ID"));
    EXPECT_FALSE(param.contains("file"));
    const QJsonObject data = param.value("data").toObject();
    // OwnerID was not set by this test: a form opened by hand starts with the signed-in user as
    // owner.
    const QList<std::pair<const char*, QJsonValue>> keys{
        {"Name", "赵六"},        {"AccountID", "a1"},    {"OwnerID", loginID()},
        {"RelUsers", QJsonArray{"u6"}}, {"Mobile", "13800000007"}, {"Gender", "1"},
        {"BirthDate", "03月08日"}, {"Role", "2"},           {"Relation", "3"}};
    for (const auto& [key, value] : keys)
        EXPECT_EQ(data.value(QLatin1String(key)), value) << key;
    // The picture's own fields must stay out of the data, as must an ID, whose presence would name
    // an existing contact.
    for (const char* absent : {"ImgPath", "ThumbPath", "iMageData", "ID"})
        EXPECT_FALSE(data.contains(QLatin1String(absent))) << absent;
    const auto file = request->part(QStringLiteral("file"));
    ASSERT_TRUE(file);
    // The picture must arrive unchanged; encoding it a second time would alter the bytes.
    EXPECT_EQ(file->bytes, jpeg);
    EXPECT_TRUE(toastShows(QStringLiteral("创建成功")));
    ASSERT_TRUE(changed.wait());
    // Listeners get flags as the texts "0" and "1". The type follows the form's iCreatType, as the
    // tests that set it to 1 and 3 show.
    const QVariantMap info = changed.last().userInfo;
    EXPECT_EQ(info.value("type").toString(), "0");
    EXPECT_EQ(info.value("isEditor").toString(), "0");
    EXPECT_EQ(info.value("isNotJumpNext").toString(), "0");
    EXPECT_EQ(info.value("isCustomerContact").toString(), "0");
    const auto saved = recordCast<ZQNewContactGetResult>(info.value("model"));
    ASSERT_NE(saved, nullptr);
    // This ID comes from the back end's answer. The detail below must open with it, as the form
    // had none of its own.
    EXPECT_EQ(saved->ID(), "nc1");
    auto* detail = crmTopIs<ZQContactDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ID, "nc1");
    // The whole stack is searched, not just its top: a form left beneath the detail would come up
    // again on the way back.
    const QList<UIViewController*> stack = crmNavigation()->viewControllers();
    EXPECT_TRUE(std::none_of(stack.begin(), stack.end(), [](UIViewController* screen) {
        return qobject_cast<ZQNewContactViewController*>(screen) != nullptr;
    }));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(driver.back());
    EXPECT_NE(crmTopIs<ZQContactListViewController>(), nullptr);
}

// Runs both answers of the phone book in one client. With access the person must turn up in the
// book; without it a message is shown, and in both cases the contact is still posted.
TEST_F(ContactFormSave, NeededWritesThePersonFirstAndARefusedBookStillSaves)
{
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted);
        ABAddressBook::setAccessGranted(granted);
        // Requests of the first round stay recorded. Waiting for one more than this count, 1 in
        // the first round and 2 in the second, keeps the old request from passing for the new one.
        const int saves = backend.requestsTo(kSave).size();
        // The first round has to start the client; the second finds the main screen there and
        // pushes another form onto it.
        ZQNewContactViewController* form = mainScreen() ? pushForm([](ZQNewContactViewController*) {}) : openByHand();
        ASSERT_NE(form, nullptr);
        form->paramer->setName(granted ? QStringLiteral("通讯录甲") : QStringLiteral("通讯录乙"));
        form->paramer->setAccountID(customer(QStringLiteral("a1"), QStringLiteral("星河科技")));
        ASSERT_TRUE(press());
        ASSERT_TRUE(alertShows(kAskBook));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("需要")));
        if (granted) {
            EXPECT_TRUE(pumpUntil([] {
                const QList<ABPerson> people = ABAddressBook::storedPeople();
                // The form has a single name field, and its whole text is expected as the person's
                // last name.
                return std::any_of(people.begin(), people.end(),
                                   [](const ABPerson& p) { return p.lastName == QStringLiteral("通讯录甲"); });
            }));
        } else {
            EXPECT_TRUE(alertShows(QString::fromUtf8(ZQAdressBook::kRefusedSaveMessage)));
            // The refusal only has to be acknowledged. The save is awaited after this answer, so
            // it must not be dropped with the alert.
            ASSERT_TRUE(driver.answerAlert(QStringLiteral("知道了")));
        }
        EXPECT_TRUE(backend.waitForRequest(kSave, EventPump::kBoundMs, saves + 1));
        ASSERT_NE(crmTopIs<ZQContactDetailViewController>(), nullptr);
        // Leaves the detail without animation, so the next round pushes its form from the list
        // again.
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return qobject_cast<ZQContactListViewController*>(crmTop()) != nullptr; }));
    }
}

// The user is neither owner nor participant here, so the warning comes before the phone book
// question. Cancelling must send nothing; confirming saves, but opens no detail.
TEST_F(ContactFormSave, AContactTheUserWillNotSeeIsSavedOnlyWhenConfirmedAndLandsOnTheFirstTab)
{
    ZQNewContactViewController* form = filledByHand();
    ASSERT_NE(form, nullptr);
    auto other = std::make_shared<ZQContactModel>();
    other->setID(QStringLiteral("someone-else"));
    // Replaces the signed-in user, who is the owner by default. No participants are set, so
    // nothing else ties the user to the contact.
    form->paramer->setOwnerID(other);
    NotificationSpy changed(QStringLiteral("changeContact"));
    ASSERT_TRUE(press());
    ASSERT_TRUE(alertShows(kHidden));
    EXPECT_EQ(driver.alertButtons(), (QStringList{"取消", "确定"}));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // Gives a save started by mistake time to arrive; checked at once, the empty request list
    // would prove little.
    pump(300);
    EXPECT_TRUE(backend.requestsTo(kSave).isEmpty());
    EXPECT_EQ(crmTop(), form);

    // The first answer is not remembered: a second press goes through the checks from the start
    // and warns again.
    ASSERT_TRUE(press());
    ASSERT_TRUE(alertShows(kHidden));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(alertShows(kAskBook));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("仅创建")));
    ASSERT_TRUE(backend.waitForRequest(kSave));
    ASSERT_TRUE(pumpUntil([&] { return mainScreen()->selectedIndex() == 0; }));
    // One screen left means that both the form and whatever lay under it were closed.
    EXPECT_TRUE(pumpUntil([&] { return crmNavigation()->viewControllers().size() == 1; }));
    pump(300);
    // Unlike the other successful saves here, this one sends no notification, so the other screens
    // do not hear of a contact the user may not see.
    EXPECT_EQ(changed.count(), 0);
}

// The customer comes from the dictionary given by the opener, so the form can be saved after
// typing just a name.
TEST_F(ContactFormSave, ADealsContactGoesToTheDealWithItsIdBesideTheData)
{
    ZQNewContactViewController* form = pushForm([](ZQNewContactViewController* f) {
        f->iCreatType = 3;
        // With this iCreatType the form's ID is the deal's, while an edit uses the same field for
        // the contact's. Mixing them up would send the contact to the wrong record.
        f->ID = QStringLiteral("d5");
        f->iCustomerDic = {{"ID", "a1"}, {"Name", "星河科技"}};
        f->isCustomerContact = true;
    });
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(typeInto(ZQNewContactBasiCell::kNameTag, QStringLiteral("钱七")));
    NotificationSpy changed(QStringLiteral("changeContact"));
    ASSERT_TRUE(press());
    ASSERT_TRUE(alertShows(kAskBook));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("仅创建")));
    const auto request = backend.waitForRequest(kAddToDeal);
    ASSERT_TRUE(request);
    const QJsonObject param = CrmModel::paramOf(*request);
    EXPECT_EQ(param.value("ID").toString(), "d5");
    EXPECT_EQ(param.value("data").toObject().value("AccountID").toString(), "a1");
    EXPECT_TRUE(backend.requestsTo(kSave).isEmpty());
    ASSERT_TRUE(changed.wait());
    EXPECT_EQ(changed.last().userInfo.value("type").toString(), "3");
    EXPECT_EQ(changed.last().userInfo.value("isCustomerContact").toString(), "1");
}

// The edit loads the stored contact, changes its name alone and posts it back. No alert is
// answered on the way, so any question would hold up the request and fail the test.
TEST_F(ContactFormSave, AnEditIsSavedWithoutTheBookQuestionAndReturnsToTheOpener)
{
    QJsonObject stored{{"ID", "c1"},          {"Name", "张三"},
                       {"Mobile", "13800000001"}, {"Description", "老客户"},
                       {"AccountID", QJsonObject{{"ID", "a1"}, {"Name", "星河科技"}}}};
    crm.setContactRecord(stored);
    ZQNewContactViewController* form = pushForm([](ZQNewContactViewController* f) {
        f->iCreatType = 1;
        f->ID = QStringLiteral("c1");
        f->isNotJumpNext = true;
    });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), "编辑联系人");
    // The owner is set only once the stored record has arrived; set earlier, it could land on a
    // record that the answer then replaces.
    ASSERT_TRUE(pumpUntil([&] { return form->paramer && form->paramer->ID() == "c1"; }));
    // The stored contact names no owner; the user takes it, so no warning comes.
    UIViewController* below = crmNavigation()->viewControllers().value(crmNavigation()->viewControllers().size() - 2);
    auto me = std::make_shared<ZQContactModel>();
    me->setID(loginID());
    form->paramer->setOwnerID(me);
    // The name field belongs to a table row, which must be on screen before it can be found by its
    // tag.
    reveal(form, 0, 0);
    auto* name = qobject_cast<UITextField*>(driver.findByTag(ZQNewContactBasiCell::kNameTag));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "张三");
    // Typing adds to what the field holds, so "张三" becomes "张三丰" in the post below.
    ASSERT_TRUE(driver.type(name, QStringLiteral("丰")));
    name->resignFirstResponder();
    NotificationSpy changed(QStringLiteral("changeContact"));
    ASSERT_TRUE(press());
    const auto request = backend.waitForRequest(kSave);
    ASSERT_TRUE(request);
    EXPECT_NE(driver.alertMessage(), kAskBook);
    const QJsonObject data = CrmModel::paramOf(*request).value("data").toObject();
    EXPECT_EQ(data.value("ID").toString(), "c1");
    EXPECT_EQ(data.value("Name").toString(), "张三丰");
    // This field was not touched. It must go back as it was loaded, or saving a new name would
    // lose it.
    EXPECT_EQ(data.value("Description").toString(), "老客户");
    EXPECT_TRUE(toastShows(QStringLiteral("编辑成功")));
    ASSERT_TRUE(changed.wait());
    EXPECT_EQ(changed.last().userInfo.value("type").toString(), "1");
    EXPECT_EQ(changed.last().userInfo.value("isNotJumpNext").toString(), "1");
    // With isNotJumpNext set, the form closes onto the screen it was opened from instead of a
    // contact detail.
    EXPECT_TRUE(pumpUntil([&] { return crmTop() == below; }));
}

// The request itself gets through and the refusal is in its answer, so the form must read the
// answer before it reports success, closes or notifies anyone.
TEST_F(ContactFormSave, ARefusedSaveLeavesTheFormEditable)
{
    crm.setContactRecord(QJsonObject{{"ID", "c1"}, {"Name", "张三"},
                                     {"AccountID", QJsonObject{{"ID", "a1"}, {"Name", "星河科技"}}}});
    ZQNewContactViewController* form = pushForm([](ZQNewContactViewController* f) {
        f->iCreatType = 1;
        f->ID = QStringLiteral("c1");
        f->isNotJumpNext = true;
    });
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return form->paramer && form->paramer->ID() == "c1"; }));
    auto me = std::make_shared<ZQContactModel>();
    me->setID(loginID());
    form->paramer->setOwnerID(me);
    // The service refuses this user's change of the contact.
    backend.onPost(kSave, FakeBackend::crmEnvelope(CrmModel::ScriptedError, QStringLiteral("您没有修改权限")));
    NotificationSpy changed(QStringLiteral("changeContact"));
    ASSERT_TRUE(press());
    ASSERT_TRUE(backend.waitForRequest(kSave));
    EXPECT_TRUE(alertShows(QStringLiteral("您没有修改权限")));
    // The checks after this expect that nothing happened, so late events get a chance to run
    // first.
    pump(300);
    EXPECT_EQ(crmTop(), form);
    EXPECT_FALSE(form->isEditor);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(form->paramer->Name(), "张三");
}

// The save must finish its work without its form: the user leaves while the answer is still held
// back.
TEST_F(ContactFormSave, ASaveAnsweredAfterTheFormClosedStillTellsTheOtherScreens)
{
    ZQNewContactViewController* form = filledByHand();
    ASSERT_NE(form, nullptr);
    NotificationSpy changed(QStringLiteral("changeContact"));
    FakeHold* save = backend.hold(kSave);
    ASSERT_TRUE(press());
    ASSERT_TRUE(alertShows(kAskBook));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("仅创建")));
    ASSERT_TRUE(save->waitHeld());
    crmNavigation()->popViewController(false);
    // The popped form may be gone from here on. Its pointer is only compared, and the rest is read
    // from the notification and the list.
    ASSERT_TRUE(pumpUntil([&] { return crmTop() != form; }));
    save->release();
    ASSERT_TRUE(changed.wait());
    EXPECT_EQ(recordCast<ZQNewContactGetResult>(changed.last().userInfo.value("model"))->Name(), "赵六");
    // The list heard of it and shows the new contact.
    auto* list = crmTopIs<ZQContactListViewController>();
    ASSERT_NE(list, nullptr);
    // Name and ID are checked together: the typed name alone would not show that the row carries
    // the ID from the back end's answer.
    EXPECT_TRUE(pumpUntil([&] {
        const auto rows = list->dataArray();
        return std::any_of(rows->begin(), rows->end(), [](const QVariant& row) {
            const auto person = recordCast<ZQPersonModel>(row);
            return person && person->Name() == QStringLiteral("赵六") && person->ID() == QStringLiteral("nc1");
        });
    }));
}

} // namespace
