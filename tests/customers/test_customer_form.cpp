// The customer form in the whole client, against the fake back end: its
// modes, the deep copy it edits, the length cut, the checks before a save,
// the posted record and the screens it leaves for.
#include "CustomerFormTest.h"
#include "customers/ZQCustomerViewController.h"
#include "deals/ZQChoiseEntyTypeViewController.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "pickers/ZQCompanyContactListController.h"
#include "records/ZQCustomerModel.h"
#include "routes/CustomerRoutes.h"
#include "server/TarnUserManager.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScrollView.h"
#include "ui/UITabBarController.h"
#include "ui/UITableView.h"
#include "ui/UITextField.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using VC = ZQCustomerViewController;
// The tests wait for, count, hold and fail requests by these two paths. A save goes to the first,
// while the second is asked only when a details form loads its record.
const QString kSave = QString::fromLatin1(CrmModel::kCustomerSavePath);
const QString kGet = QString::fromLatin1(CrmModel::kCustomerGetPath);

// The form's modes are plain numbers: 0 creates, 1 edits, 2 shows details it reloads from the
// server, and 3 shows a given record read-only. A create overrules the owner of the record it is
// given: someone else goes in, and the signed-in user comes out as owner.
TEST_F(CustomerForm, CreateModeStartsWithTheSignedInUserAsOwnerAndOffersCancelAndConfirm)
{
    auto given = std::make_shared<ZQCustomerRequestModel>();
    given->setOwnerID(person(QStringLiteral("other"), QStringLiteral("别人")));
    auto* form = openForm(0, given);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), QStringLiteral("创建客户"));
    EXPECT_EQ(form->customer()->OwnerID()->ID(), loginID());
    EXPECT_EQ(given->OwnerID()->ID(), QStringLiteral("other")); // the opener's record is not touched
    auto* owner = qobject_cast<UILabel*>(driver.findByTag(VC::kOwnerLabelTag));
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->text(), QStringLiteral("王经理"));
    EXPECT_NE(driver.findControlByText(QStringLiteral("取消")), nullptr);
    EXPECT_NE(driver.findControlByText(QStringLiteral("确定")), nullptr);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("customer-form-create.png")).isEmpty());
}

TEST_F(CustomerForm, ASaveOfANewCustomerPostsTheRulesKeysThenShowsTheDetailScreenInItsPlace)
{
    // A successful save reports in two ways, through the block given when the form was opened and
    // through the changeCustomerVC notification. Both are recorded here so that they can be
    // compared at the end.
    std::shared_ptr<ZQCustomerRequestModel> handed;
    auto* form = openForm(0, {}, [&](const std::shared_ptr<ZQCustomerRequestModel>& saved) { handed = saved; });
    ASSERT_NE(form, nullptr);
    QVariant noticed;
    NotificationCenter::defaultCenter().addObserver(form, QStringLiteral("changeCustomerVC"),
                                                    [&](const Notification& n) { noticed = n.userInfo.value(QStringLiteral("model")); });
    // The quote and the backslash both need escaping in JSON. The name arrives unchanged only if
    // the posted text is built with proper escaping.
    ASSERT_TRUE(typeInto(VC::kNameTag, QStringLiteral("A\"B\\C")));
    ASSERT_TRUE(typeInto(VC::kPhoneTag, QStringLiteral("01088886666")));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(backend.waitForRequest(kSave, EventPump::kBoundMs));
    const QJsonObject data = postedData(backend.requestsTo(kSave).last());
    EXPECT_FALSE(data.contains(QStringLiteral("ID")));
    EXPECT_EQ(data.value(QStringLiteral("Name")).toString(), QStringLiteral("A\"B\\C"));
    // Comparing with a JSON string tells an empty value from a missing key, which toString would
    // not. Title, Dept and Address are sent even when empty, whereas WebSite, Scale, Lat and Lng
    // are left out.
    EXPECT_EQ(data.value(QStringLiteral("Title")), QJsonValue(QString()));
    EXPECT_EQ(data.value(QStringLiteral("Dept")), QJsonValue(QString()));
    EXPECT_EQ(data.value(QStringLiteral("Phone")).toString(), QStringLiteral("01088886666"));
    EXPECT_FALSE(data.contains(QStringLiteral("WebSite")));
    EXPECT_FALSE(data.contains(QStringLiteral("Scale")));
    EXPECT_EQ(data.value(QStringLiteral("OwnerID")).toString(), loginID());
    EXPECT_EQ(data.value(QStringLiteral("RelUsers")), QJsonValue(QJsonArray()));
    EXPECT_EQ(data.value(QStringLiteral("Address")), QJsonValue(QString()));
    EXPECT_FALSE(data.contains(QStringLiteral("Lat")));
    EXPECT_FALSE(data.contains(QStringLiteral("Lng")));
    EXPECT_FALSE(backend.requestsTo(kSave).last().part(QStringLiteral("file")).has_value());
    auto* detail = crmTopIs<ZQCustomerDetailViewController>();
    ASSERT_NE(detail, nullptr);
    // The posted data held no ID, so this one can only have come from the server's reply, and the
    // form must have put it into the record before handing it on.
    EXPECT_EQ(detail->ID, QStringLiteral("new1"));
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->ID(), QStringLiteral("new1"));
    EXPECT_EQ(recordCast<ZQCustomerRequestModel>(noticed), handed);
    // The detail screen takes the form's place instead of lying on top of it, so going back cannot
    // land on a form already saved. The form may leave the stack a little later, hence the wait.
    ASSERT_TRUE(pumpUntil([&] {
        for (UIViewController* screen : crmNavigation()->viewControllers())
            if (qobject_cast<VC*>(screen))
                return false;
        return true;
    }));
}

// The refused characters differ in kind: an emoji outside the basic plane, a combining keycap sign
// after an ordinary digit, and a plain symbol from Latin-1. A check for surrogate pairs alone
// would miss the last two.
TEST_F(CustomerForm, NamesThatAreEmptyOrHoldSpecialCharactersAreRefusedWithoutARequest)
{
    const struct {
        QString name;
        QString toast;
    } cases[] = {
        {QString(), QStringLiteral("请输入客户名称")},
        {QStringLiteral("好客户😀"), QStringLiteral("客户名称不能含有特殊字符")},
        {QStringLiteral("1\u20e3客户"), QStringLiteral("客户名称不能含有特殊字符")},
        {QStringLiteral("客户©"), QStringLiteral("客户名称不能含有特殊字符")},
    };
    auto* form = openForm(0);
    ASSERT_NE(form, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The toast of the case before covers the form for a second.
        ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
        // The name lives both in the field and in the form's record. Both are emptied, so that a
        // name left over from the case before cannot decide the outcome of this one.
        field(VC::kNameTag)->setText(QString());
        form->customer()->setName(QString());
        if (!c.name.isEmpty()) {
            ASSERT_TRUE(typeInto(VC::kNameTag, c.name));
        }
        ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
        ASSERT_TRUE(pumpUntil([&] { return driver.toastText().contains(c.toast); }));
        EXPECT_EQ(crmTop(), form);
    }
    // Counted once after all four cases, so a request sent by any of them would show here.
    EXPECT_TRUE(backend.requestsTo(kSave).isEmpty());
    // Spaces are a name.
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
    field(VC::kNameTag)->setText(QString());
    ASSERT_TRUE(typeInto(VC::kNameTag, QStringLiteral("   ")));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    EXPECT_TRUE(backend.waitForRequest(kSave, EventPump::kBoundMs));
}

TEST_F(CustomerForm, ACoordinateWithoutRegionStopsACreateButNotAnEdit)
{
    auto located = std::make_shared<ZQCustomerRequestModel>();
    located->setID(QStringLiteral("c7"));
    located->setName(QStringLiteral("有坐标"));
    located->setAddress(QStringLiteral("北京市海淀区中关村大街1号"));
    located->setLat(QStringLiteral("39.980000"));
    located->setLng(QStringLiteral("116.310000"));
    // The record has an address and a coordinate but no region. In create mode this combination is
    // stopped by an alert, and the short wait after its answer shows that dismissing the alert
    // does not send the save after all.
    auto* form = openForm(0, located);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("需为详细地址匹配地区！"); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("知道了")));
    driver.pump(50);
    EXPECT_TRUE(backend.requestsTo(kSave).isEmpty());

    // The create form made the signed-in user owner in its own copy only, so this record still has
    // none. Without an owner set here, the edit would first ask whether to save a customer the
    // user has no part in, and no request would follow the tap.
    located->setOwnerID(person(loginID(), QStringLiteral("王经理")));
    auto* edit = openForm(1, located);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->title(), QStringLiteral("编辑客户"));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(backend.waitForRequest(kSave, EventPump::kBoundMs));
    const QJsonObject data = postedData(backend.requestsTo(kSave).last());
    EXPECT_EQ(data.value(QStringLiteral("ID")).toString(), QStringLiteral("c7"));
    EXPECT_EQ(data.value(QStringLiteral("Address")).toString(), QStringLiteral("北京市海淀区中关村大街1号"));
    EXPECT_EQ(data.value(QStringLiteral("Lat")).toString(), QStringLiteral("39.980000"));
    EXPECT_EQ(data.value(QStringLiteral("Lng")).toString(), QStringLiteral("116.310000"));
}

TEST_F(CustomerForm, AnAddressTypedAsThePlaceholderCountsAsNone)
{
    auto* form = openForm(0);
    ASSERT_NE(form, nullptr);
    // The coordinate is put straight into the form's record so that there is something to drop. As
    // the placeholder counts as no address, the save is neither stopped for a missing region nor
    // sent with the latitude.
    form->customer()->setLat(QStringLiteral("39.9"));
    form->customer()->setLng(QStringLiteral("116.3"));
    ASSERT_TRUE(typeInto(VC::kNameTag, QStringLiteral("客户甲")));
    ASSERT_TRUE(typeInto(VC::kAddressTag, QStringLiteral("未设置地址")));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(backend.waitForRequest(kSave, EventPump::kBoundMs));
    const QJsonObject data = postedData(backend.requestsTo(kSave).last());
    EXPECT_EQ(data.value(QStringLiteral("Address")), QJsonValue(QString()));
    EXPECT_FALSE(data.contains(QStringLiteral("Lat")));
}

// After such a save the user might not be allowed to see the customer, so the form does not go on
// to the detail screen. It empties the stack down to the root, switches to the first tab, and
// sends no changeCustomerVC notification.
TEST_F(CustomerForm, AUserWhoIsNeitherOwnerNorParticipantIsAskedAndLandsOnTheHomeTab)
{
    auto customer = std::make_shared<ZQCustomerRequestModel>();
    customer->setID(QStringLiteral("c9"));
    customer->setName(QStringLiteral("别人的客户"));
    customer->setOwnerID(person(QStringLiteral("other"), QStringLiteral("别人")));
    auto* form = openForm(1, customer);
    ASSERT_NE(form, nullptr);
    bool noticed = false;
    NotificationCenter::defaultCenter().addObserver(form, QStringLiteral("changeCustomerVC"),
                                                    [&](const Notification&) { noticed = true; });
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] {
        return driver.alertMessage() == QStringLiteral("您并不是本次创建的负责人或参与人，创建后您可能无法查看相关信息");
    }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(backend.waitForRequest(kSave, EventPump::kBoundMs));
    ASSERT_TRUE(pumpUntil([&] { return crmNavigation()->viewControllers().size() == 1; }));
    EXPECT_FALSE(noticed);
    EXPECT_EQ(crmNavigation()->tabBarController()->selectedIndex(), 0);
}

TEST_F(CustomerForm, AFailedSaveToastsTheServersTextAndKeepsEveryInput)
{
    auto* form = openForm(0);
    ASSERT_NE(form, nullptr);
    // The failure has to be scripted before the tap, since it applies to the next save request.
    // Afterwards both places that hold the name are checked, because a retry needs the field and
    // the record alike.
    crm.failNext(kSave, CrmModel::ScriptedError, QStringLiteral("客户名称重复"));
    ASSERT_TRUE(typeInto(VC::kNameTag, QStringLiteral("重名客户")));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(backend.waitForRequest(kSave, EventPump::kBoundMs));
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("客户名称重复")); }));
    EXPECT_EQ(crmTop(), form);
    EXPECT_EQ(field(VC::kNameTag)->text(), QStringLiteral("重名客户"));
    EXPECT_EQ(form->customer()->Name(), QStringLiteral("重名客户"));
}

// A Latin letter counts one unit and a Chinese character two, so 41 characters (82 units) are cut
// to 40. In the mixed case 30 letters leave 50 units, room for 25 characters; the other way round,
// 30 characters leave 20 units for letters. After 39 characters two units remain, and the emoji,
// which needs more, is dropped whole instead of leaving half a surrogate pair.
TEST_F(CustomerForm, LongTextsAreCutToEightyUnitsWithoutSplittingACharacter)
{
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {QString(90, QLatin1Char('a')), QString(80, QLatin1Char('a'))},
        {QString(41, QChar(0x4e2d)), QString(40, QChar(0x4e2d))},
        {QString(30, QLatin1Char('a')) + QString(30, QChar(0x4e2d)),
         QString(30, QLatin1Char('a')) + QString(25, QChar(0x4e2d))},
        {QString(30, QChar(0x4e2d)) + QString(30, QLatin1Char('a')),
         QString(30, QChar(0x4e2d)) + QString(20, QLatin1Char('a'))},
        {QString(39, QChar(0x4e2d)) + QStringLiteral("😀"), QString(39, QChar(0x4e2d))},
    };
    auto* form = openForm(0);
    ASSERT_NE(form, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        UITextField* name = field(VC::kNameTag);
        name->setText(QString());
        ASSERT_TRUE(driver.type(name, c.typed));
        EXPECT_EQ(name->text(), c.kept);
    }
}

TEST_F(CustomerForm, NothingIsCutWhileAnInputMethodComposes)
{
    auto* form = openForm(0);
    ASSERT_NE(form, nullptr);
    UITextField* name = field(VC::kNameTag);
    ASSERT_NE(name, nullptr);
    // These 78 letters leave two units. The five letters of "zhong" would make 83 but are let
    // through while composing. Committing 中 brings the text to exactly 80 and it stays; committing
    // 国 would make 82, so that character is cut again.
    const QString typed(78, QLatin1Char('a'));
    ASSERT_TRUE(driver.type(name, typed));
    ScreenDriver::setInputLanguage(QStringLiteral("zh-Hans"));
    // The spelling would pass the limit; only what is committed counts.
    ASSERT_TRUE(driver.compose(name, QStringLiteral("zhong")));
    // Only the beginning is compared: what matters is that the letters already typed survive while
    // the spelling is open.
    EXPECT_TRUE(name->text().startsWith(typed));
    ASSERT_TRUE(driver.commit(name, QStringLiteral("中")));
    EXPECT_EQ(name->text(), typed + QStringLiteral("中"));
    ASSERT_TRUE(driver.compose(name, QStringLiteral("guo")));
    ASSERT_TRUE(driver.commit(name, QStringLiteral("国")));
    EXPECT_EQ(name->text(), typed + QStringLiteral("中"));
    // The input language is set on the driver's class and not on this test's own object, so it is
    // put back to keep it from reaching later tests.
    ScreenDriver::setInputLanguage(QString());
}

TEST_F(CustomerForm, TheSavingNoticeCoversTheFormUntilTheReply)
{
    auto* form = openForm(0);
    ASSERT_NE(form, nullptr);
    // Held until the second tap has been made.
    FakeHold* save = backend.hold(kSave);
    ASSERT_TRUE(typeInto(VC::kNameTag, QStringLiteral("慢回复客户")));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("保存ing"); }));
    // The request must have reached the back end before the second tap. Otherwise the single
    // request counted at the end could be the second tap's, and the test would prove nothing about
    // double saving.
    ASSERT_TRUE(save->waitHeld());
    // A second tap on the form's confirm reaches nothing while it waits.
    driver.tap(QStringLiteral("确定"));
    EXPECT_EQ(driver.toastText(), QStringLiteral("保存ing"));
    save->release();
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() != QStringLiteral("保存ing"); }));
    EXPECT_NE(crmTopIs<ZQCustomerDetailViewController>(), nullptr);
    EXPECT_EQ(backend.requestsTo(kSave).size(), 1);
}

TEST_F(CustomerForm, CancellingAsksByModeAndLeavesHalfASecondLater)
{
    auto* form = openForm(0);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("确定放弃创建客户？"); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // Longer than the half second by which the form delays its leaving, so a form that wrongly
    // took the refusal for a yes would be gone by now.
    driver.pump(700);
    EXPECT_EQ(crmTop(), form);
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    // Well inside the delay: the form has to be there still, and only the wait after this sees it
    // go.
    driver.pump(200);
    EXPECT_EQ(crmTop(), form);
    EXPECT_TRUE(pumpUntil([&] { return crmTop() != form; }));

    auto* edit = openForm(1);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    EXPECT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("确定放弃编辑客户？"); }));
}

// A form that is the only screen of its navigation controller has nothing to pop back to.
// Confirming the cancel therefore has to dismiss the whole presented stack.
TEST_F(CustomerForm, ConfirmingTheCancelOfAFormAloneOnItsStackDismissesThatStack)
{
    signIn(kManager);
    ASSERT_TRUE(openCrmTab());
    auto* form = new VC;
    form->setShowMode(0, {}, {});
    // openForm would push onto the CRM stack, so this test builds its own. The guarded pointer
    // lets the last check see that the dismissed stack was destroyed and not just hidden.
    QPointer<UINavigationController> own = new UINavigationController(form);
    crmNavigation()->presentViewController(own, false);
    ASSERT_TRUE(pumpUntil([&] { return crmNavigation()->presentedViewController() == own && form->view()->window(); }));
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("确定放弃创建客户？"); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    EXPECT_TRUE(pumpUntil([&] { return crmNavigation()->presentedViewController() == nullptr; }));
    EXPECT_TRUE(pumpUntil([&] { return own.isNull(); }));
}

TEST_F(CustomerForm, DetailsReloadUnderAWaitAndOfferEditingOnlyWithThePrivilegeAfterSuccess)
{
    crm.setCustomerRecord(QJsonObject{{QStringLiteral("ID"), QStringLiteral("c1")},
                                      {QStringLiteral("Name"), QStringLiteral("老客户")},
                                      {QStringLiteral("Phone"), QStringLiteral("0101234")},
                                      {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), QStringLiteral("u1")},
                                                                              {QStringLiteral("Name"), QStringLiteral("张经理")}}}});
    // With these privileges the edit button appears once the record has loaded; the next test uses
    // values with which it does not. The fixture clears the setting after each test.
    UserDefaults::standard().setObject(QStringLiteral("customPrivileges"), QVariantList{0, 1});
    // Held until the wait and the screen without its edit button have been seen.
    FakeHold* details = backend.hold(kGet);
    auto given = std::make_shared<ZQCustomerRequestModel>();
    given->setID(QStringLiteral("c1"));
    auto* form = openForm(2, given);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), QStringLiteral("客户详细信息"));
    ASSERT_TRUE(details->waitHeld());
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("加载中……")); }));
    // The privilege is already there, so the button is missing only because the reply is still
    // held back.
    EXPECT_EQ(rightItem(form), nullptr);
    details->release();
    ASSERT_TRUE(pumpUntil([&] { return field(VC::kNameTag)->text() == QStringLiteral("老客户"); }));
    ASSERT_TRUE(pumpUntil([&] { return rightItem(form) != nullptr; }));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("customer-form-details.png")).isEmpty());
    // Rows do not react in the details.
    EXPECT_FALSE(driver.tap(field(VC::kNameTag)) && field(VC::kNameTag)->isFirstResponder());

    // Edit, rename, cancel: the details keep the original name.
    ASSERT_TRUE(driver.tap(rightItem(form)->customView()));
    // Details and edit form are of the same class, so a match by type could also be the details
    // form itself. The comparison that follows rules this out.
    auto* edit = crmTopIs<VC>();
    ASSERT_NE(edit, form);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->showMode(), 1u);
    // Both forms have a field with the name tag. Typing waits until the one found is really on
    // screen, so that the text goes into the edit form.
    ASSERT_TRUE(pumpUntil([&] { return field(VC::kNameTag) && ScreenDriver::isShown(field(VC::kNameTag)); }));
    ASSERT_TRUE(typeInto(VC::kNameTag, QStringLiteral("新名字")));
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));
    // The new name was stored only in the edit form's copy. If both forms shared one record, the
    // cancelled name would show up here and again in the second edit form.
    EXPECT_EQ(form->customer()->Name(), QStringLiteral("老客户"));
    ASSERT_TRUE(driver.tap(rightItem(form)->customView()));
    auto* again = crmTopIs<VC>();
    // The lookup by type above may have returned the details form, which is of the same class. So
    // the top is awaited until it changes and then read again.
    ASSERT_TRUE(pumpUntil([&] { return crmTop() != form; }));
    again = qobject_cast<VC*>(crmTop());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->customer()->Name(), QStringLiteral("老客户"));
}

// Two separate reasons for the missing button are tried. In the first half the back end has no
// such record and the reload fails; in the second the reload works, as the name 乙 proves, and the
// privileges alone withhold the button.
TEST_F(CustomerForm, DetailsOfferNoEditingAfterAFailedReloadOrWithoutThePrivilege)
{
    UserDefaults::standard().setObject(QStringLiteral("customPrivileges"), QVariantList{1, 1});
    auto given = std::make_shared<ZQCustomerRequestModel>();
    given->setID(QStringLiteral("unknown"));
    auto* form = openForm(2, given);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(backend.waitForRequest(kGet, EventPump::kBoundMs));
    // There is nothing to wait for when a button must not appear, so the reply simply gets time to
    // be handled before the check.
    driver.pump(300);
    EXPECT_EQ(rightItem(form), nullptr);
    EXPECT_EQ(form->customer()->ID(), QStringLiteral("unknown"));

    crm.setCustomerRecord(QJsonObject{{QStringLiteral("ID"), QStringLiteral("c2")}, {QStringLiteral("Name"), QStringLiteral("乙")}});
    UserDefaults::standard().setObject(QStringLiteral("customPrivileges"), QVariantList{1, 2});
    // The same object is used again with another ID. The form opened before keeps its own copy and
    // is not affected.
    given->setID(QStringLiteral("c2"));
    auto* other = openForm(2, given);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return field(VC::kNameTag)->text() == QStringLiteral("乙"); }));
    driver.pump(100);
    EXPECT_EQ(rightItem(other), nullptr);
}

TEST_F(CustomerForm, ReadOnlyDetailsShowTheRecordAndNoBarItem)
{
    auto given = std::make_shared<ZQCustomerRequestModel>();
    given->setID(QStringLiteral("c3"));
    given->setName(QStringLiteral("只读客户"));
    // The level is stored as a code and shown as text: "5" reads VIP客户. The picker test further
    // down goes the opposite way, from the chosen text to the posted "5".
    given->setScale(QStringLiteral("5"));
    auto* form = openForm(3, given);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), QStringLiteral("客户详细信息"));
    EXPECT_EQ(rightItem(form), nullptr);
    EXPECT_EQ(field(VC::kNameTag)->text(), QStringLiteral("只读客户"));
    EXPECT_EQ(field(VC::kLevelTag)->text(), QStringLiteral("VIP客户"));
    driver.pump(300);
    // Mode 3 shows just what it was given. Unlike mode 2 it does not ask the server, and the pause
    // above gives a stray request time to appear.
    EXPECT_TRUE(backend.requestsTo(kGet).isEmpty());
}

TEST_F(CustomerForm, APickedPictureIsSentOnlyByTheSaveAsAJpegFilePart)
{
    auto* form = openForm(0);
    ASSERT_NE(form, nullptr);
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture is handed over as a picker would do it. The form keeps it as encoded bytes and
    // uploads nothing yet; the save later sends exactly these bytes, which the last comparison
    // confirms.
    form->selectedPicture(UIImage(picture), QStringLiteral("jpg"));
    EXPECT_FALSE(form->customerAvatarImage.isEmpty());
    driver.pump(100);
    EXPECT_TRUE(backend.requestsTo(kSave).isEmpty());
    ASSERT_TRUE(typeInto(VC::kNameTag, QStringLiteral("有图客户")));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(backend.waitForRequest(kSave, EventPump::kBoundMs));
    const auto file = backend.requestsTo(kSave).last().part(QStringLiteral("file"));
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->contentType, QByteArray("image/jpeg"));
    EXPECT_EQ(file->bytes, form->customerAvatarImage);
}

TEST_F(CustomerForm, AParticipantChosenAsOwnerLeavesTheParticipantsAndTheOwnerIsLockedInThePicker)
{
    auto customer = std::make_shared<ZQCustomerRequestModel>();
    customer->setID(QStringLiteral("c5"));
    customer->setName(QStringLiteral("多人客户"));
    customer->setOwnerID(person(QStringLiteral("owner"), QStringLiteral("原负责人")));
    auto people = ZQRecord::newList();
    people->append(recordVariant(person(QStringLiteral("p1"), QStringLiteral("参与甲"))));
    people->append(recordVariant(person(QStringLiteral("p2"), QStringLiteral("参与乙"))));
    customer->setRelUsers(people);
    // The owner picker lists the back end's colleagues, so p1 has to be among them before he can
    // be tapped. He is also a participant of this customer, which is what the test is about.
    CrmModel::Colleague colleague;
    colleague.id = QStringLiteral("p1");
    colleague.name = QStringLiteral("参与甲");
    crm.setColleagues({colleague});
    auto* form = openForm(1, customer);
    ASSERT_NE(form, nullptr);

    ASSERT_TRUE(driver.tap(QStringLiteral("参与人")));
    auto* participants = crmTopIs<ZQCompanyContactListController>();
    ASSERT_NE(participants, nullptr);
    EXPECT_FALSE(participants->isSingleSelect());
    // The owner cannot be chosen again as a participant, so the picker gets him as its one locked
    // entry, next to the two participants already selected.
    ASSERT_EQ(participants->cannotReSelectUsers().size(), 1);
    EXPECT_EQ(recordCast<ZQContactModel>(participants->cannotReSelectUsers().first())->ID(), QStringLiteral("owner"));
    EXPECT_EQ(participants->selectedUsers().size(), 2);
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));

    ASSERT_TRUE(driver.tap(QStringLiteral("负责人")));
    auto* owner = crmTopIs<ZQCompanyContactListController>();
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(owner->isSingleSelect());
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("参与甲")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("参与甲")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));
    EXPECT_EQ(form->customer()->OwnerID()->ID(), QStringLiteral("p1"));
    // A person is owner or participant, not both. Of p1 and p2 the first moved up to owner, so one
    // participant is left.
    ASSERT_EQ(form->customer()->RelUsers()->size(), 1);
    EXPECT_EQ(recordCast<ZQContactModel>(form->customer()->RelUsers()->first())->ID(), QStringLiteral("p2"));
    // The opener's record is untouched.
    EXPECT_EQ(customer->OwnerID()->ID(), QStringLiteral("owner"));
    // The participants are a shared list, so copying only the record's pointer to it would have
    // removed p1 here too. Two entries show that the list itself was copied.
    EXPECT_EQ(customer->RelUsers()->size(), 2);
}

} // namespace

namespace {

TEST_F(CustomerForm, TheLevelRowOpensTheLevelPickerWhoseChoiceIsShownAndSaved)
{
    auto* form = openForm(0);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(typeInto(VC::kNameTag, QStringLiteral("级别客户")));
    const IndexPath levelRow{0, 8};
    // The level row is near the end of the table and may lie outside the visible part, where a tap
    // could not reach it.
    form->tableView()->scrollToRowAtIndexPath(levelRow, UITableView::ScrollPosition::Bottom, false);
    ASSERT_TRUE(driver.tap(cell(form->tableView(), 8)));
    auto* picker = crmTopIs<ZQChoiseEntyTypeViewController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->iChoiseEntyType, 3U);
    EXPECT_TRUE(picker->canClicked);
    // No level has been chosen for a new customer, so the picker opens without a marked entry.
    EXPECT_EQ(picker->iShowText, QString());
    ASSERT_TRUE(driver.tap(QStringLiteral("VIP客户")));
    ASSERT_EQ(crmTopIs<VC>(), form);
    auto* level = qobject_cast<UITextField*>(driver.findByTag(VC::kLevelTag));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->text(), QStringLiteral("VIP客户"));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(backend.waitForRequest(kSave, EventPump::kBoundMs));
    EXPECT_EQ(postedData(backend.requestsTo(kSave).last()).value(QStringLiteral("Scale")).toString(), QStringLiteral("5"));
}

} // namespace

namespace {

// The participants row opens its picker wherever the finger lands, also on
// the strip of pictures between the title and the arrow.
TEST_F(CustomerForm, ATapInTheMiddleOfTheParticipantsRowOpensThePicker)
{
    auto customer = std::make_shared<ZQCustomerRequestModel>();
    customer->setID(QStringLiteral("c6"));
    customer->setName(QStringLiteral("中间客户"));
    customer->setOwnerID(person(QStringLiteral("owner"), QStringLiteral("原负责人")));
    auto people = ZQRecord::newList();
    people->append(recordVariant(person(QStringLiteral("p1"), QStringLiteral("参与甲"))));
    customer->setRelUsers(people);
    const struct {
        const char* name;
        std::shared_ptr<ZQCustomerRequestModel> customer;
    } cases[] = {{"without participants", {}}, {"with a participant", customer}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a customer the form opens in create mode, otherwise in edit mode, so the tap is
        // tried on an empty strip as well as on one holding a picture.
        auto* form = openForm(c.customer ? 1 : 0, c.customer);
        ASSERT_NE(form, nullptr);
        // The tag alone is not relied on: the view must also be a scroll view, which picks out the
        // strip of pictures.
        UIView* strip = driver.findFirst([](UIView* v) {
            return v->tag() == VC::kParticipantsTag && qobject_cast<UIScrollView*>(v) != nullptr;
        });
        ASSERT_NE(strip, nullptr);
        const QPointF middle = ScreenDriver::screenPointOf(strip);
        // The tap goes to x = 150 at the strip's middle height. This check makes sure that the
        // strip begins to the left of that point; otherwise the tap would land on the title and
        // prove nothing.
        ASSERT_LT(ScreenDriver::screenPointOf(strip, QPointF(0, 0)).x(), 150);
        driver.tapAt(QPointF(150, middle.y()));
        ASSERT_TRUE(pumpUntil([&] { return crmTopIs<ZQCompanyContactListController>() != nullptr; }));
        EXPECT_FALSE(crmTopIs<ZQCompanyContactListController>()->isSingleSelect());
        // The old form has to be gone before the next round, or the search could find its strip
        // instead of the new one.
        crmNavigation()->popToRootViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return crmTopIs<ZQCustomerViewController>() == nullptr; }));
    }
}

// The route opens the form in each mode it names: the form's own code and title.
TEST_F(CustomerForm, TheRouteOpensTheFormInTheModeItNames)
{
    using Mode = CustomerRoutes::CustomerFormMode;
    // Details and read-only share one title, so only the code can tell these two modes apart.
    const struct {
        Mode mode;
        quint64 code;
        const char* title;
    } cases[] = {{Mode::Create, 0, "创建客户"},
                 {Mode::Edit, 1, "编辑客户"},
                 {Mode::Details, 2, "客户详细信息"},
                 {Mode::ReadOnly, 3, "客户详细信息"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto* form = qobject_cast<VC*>(CustomerRoutes::makeCustomerForm(c.mode, nullptr, {}));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->showMode(), c.code);
        EXPECT_EQ(form->title(), QString::fromUtf8(c.title));
        // The form was never pushed or presented, so no navigation controller owns it and the test
        // deletes it itself.
        delete form;
    }
}

} // namespace

namespace {

// What is still being typed is stored before a picker opens over the form:
// back on the form it shows, and the save sends it.
TEST_F(CustomerForm, TextBeingTypedStaysShownAfterEachPicker)
{
    CrmModel::Colleague colleague;
    colleague.id = QStringLiteral("p1");
    colleague.name = QStringLiteral("参与甲");
    crm.setColleagues({colleague});
    auto* form = openForm(0);
    ASSERT_NE(form, nullptr);

    // The text is typed without ending the edit, unlike typeInto, and the next line checks that
    // the field still has the focus. Opening the picker is then the only thing that can store the
    // name.
    ASSERT_TRUE(driver.type(field(VC::kNameTag), QStringLiteral("选择前客户")));
    ASSERT_TRUE(field(VC::kNameTag)->isFirstResponder());
    ASSERT_TRUE(driver.tap(QStringLiteral("负责人")));
    ASSERT_NE(crmTopIs<ZQCompanyContactListController>(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("参与甲")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("参与甲")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));
    EXPECT_EQ(form->customer()->OwnerID()->ID(), QStringLiteral("p1"));
    EXPECT_EQ(field(VC::kNameTag)->text(), QStringLiteral("选择前客户"));

    // The same is tried with another field and the other kind of picker. The level picker returns
    // through a different screen class, so the first round does not cover it.
    ASSERT_TRUE(driver.type(field(VC::kPhoneTag), QStringLiteral("01088886666")));
    ASSERT_TRUE(field(VC::kPhoneTag)->isFirstResponder());
    const IndexPath levelRow{0, 8};
    form->tableView()->scrollToRowAtIndexPath(levelRow, UITableView::ScrollPosition::Bottom, false);
    ASSERT_TRUE(driver.tap(cell(form->tableView(), 8)));
    ASSERT_NE(crmTopIs<ZQChoiseEntyTypeViewController>(), nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("VIP客户")));
    ASSERT_EQ(crmTopIs<VC>(), form);
    pump(400);   // as a person looks once the form has slid back
    EXPECT_EQ(field(VC::kPhoneTag)->text(), QStringLiteral("01088886666"));
    EXPECT_EQ(field(VC::kLevelTag)->text(), QStringLiteral("VIP客户"));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("customer-form-text-after-pickers.png")).isEmpty());

    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    // The user left himself out: asked first.
    ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
    // The owner is now p1, and the signed-in user is neither owner nor participant. The save is
    // sent only after this answer.
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(backend.waitForRequest(kSave, EventPump::kBoundMs));
    // One request has to carry all four inputs: the two texts left in mid-edit and the two picked
    // values. A field that merely looked right on screen but was never stored would be missing
    // here.
    const QJsonObject data = postedData(backend.requestsTo(kSave).last());
    EXPECT_EQ(data.value(QStringLiteral("Name")).toString(), QStringLiteral("选择前客户"));
    EXPECT_EQ(data.value(QStringLiteral("Phone")).toString(), QStringLiteral("01088886666"));
    EXPECT_EQ(data.value(QStringLiteral("OwnerID")).toString(), QStringLiteral("p1"));
    EXPECT_EQ(data.value(QStringLiteral("Scale")).toString(), QStringLiteral("5"));
}

} // namespace
