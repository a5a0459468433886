// The contact screen's header, tabs, calls and texts as a user meets them,
// against contacts of the fake CRM service.
#include "DetailHeadsTest.h"
#include "ScriptedReplyData.h"

#include "calls/UIAppTootlePhoneViewController.h"
#include "contacts/ZQCustomerContactViewController.h"
#include "contacts/ZQNewContactViewController.h"
#include "deals/ZQCustomerBusinesViewController.h"
#include "foundation/NotificationCenter.h"
#include "im/store/ProfileModel.h"
#include "im/store/TalkModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQRecordMapper.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/MFMessageComposeViewController.h"
#include "ui/UIApplication.h"
#include "ui/UIPresenter.h"

#include <gtest/gtest.h>

namespace {

const QString kCall = QString::fromLatin1(CrmModel::kContactCallPath);
const QString kText = QString::fromLatin1(CrmModel::kContactTextPath);

// Adds to the head fixture what a contact needs: its record, a way to open it from a deal, the
// signed-in user's own mobile, and access to what is presented over the root. Opened addresses and
// the texting ability are process-wide, so both are put into a known state before a test.
class ContactHead : public DetailHeadsTest {
protected:
    void SetUp() override
    {
        DetailHeadsTest::SetUp();
        MFMessageComposeViewController::setCanSendTextForTesting(true);
        UIApplication::sharedApplication().clearOpenedURLs();
    }
    void TearDown() override
    {
        // nullopt takes the override away again, so tests of other classes in the same process get
        // the ability as it normally is.
        MFMessageComposeViewController::setCanSendTextForTesting(std::nullopt);
        DetailHeadsTest::TearDown();
    }
    // A contact of the customer "星河科技" (k1) with these numbers and relation.
    void addContact(const QString& id, const QString& mobile, const QString& phone,
                    const QString& relation = QStringLiteral("3"),
                    const QString& name = QStringLiteral("张三"))
    {
        // The head and the form both read it.
        crm.setContactRecord(
            QJsonObject{{QStringLiteral("ID"), id},
                        {QStringLiteral("Name"), name},
                        {QStringLiteral("Mobile"), mobile},
                        {QStringLiteral("Phone"), phone},
                        {QStringLiteral("Relation"), relation},
                        {QStringLiteral("ThumbPath"), QStringLiteral("http://127.0.0.1/z.png")},
                        {QStringLiteral("AccountID"),
                         QJsonObject{{QStringLiteral("ID"), QStringLiteral("k1")},
                                     {QStringLiteral("Name"), QStringLiteral("星河科技")}}}});
    }
    // The contact's screen pushed on the CRM tab, from a deal's contacts when `deal` is set.
    ZQContactDetailViewController* open(const QString& id, const QString& deal = {})
    {
        if (!onCrmRoot())
            return nullptr;
        // Built by hand instead of through openDetail, because iBusinessID has to be set before
        // the push and openDetail pushes at once.
        auto* screen = new ZQContactDetailViewController;
        screen->ID = id;
        screen->iBusinessID = deal;
        crmNavigation()->pushViewController(screen, false);
        // Being on top is not enough: the header's buttons act on headModel, so a test that
        // touched them earlier would find them without effect.
        if (!pumpUntil([&] { return crmTop() == screen && screen->headModel != nullptr; }) ||
            !loaded())
            return nullptr;
        pump(100);
        return loaded() ? screen : nullptr;
    }
    ZQContactDetailViewController* openWith(const QString& id, const QString& mobile,
                                            const QString& phone, const QString& deal = {})
    {
        // The record goes in first, since open() makes the screen load it.
        addContact(id, mobile, phone);
        return open(id, deal);
    }
    static UIButton* messageButton(DetailFrame* s)
    {
        return tagged<UIButton>(s, ZQContactDetailViewController::kMessageButtonTag);
    }
    static UIButton* callButton(DetailFrame* s)
    {
        return tagged<UIButton>(s, ZQContactDetailViewController::kCallButtonTag);
    }
    // Taps `offset` points away from the centre of the tab's button, measured in the button's own
    // coordinates. Null means that there is no such button or that a Screen did not reach the top
    // within 2000 ms.
    template <class Screen>
    Screen* tapTab(ZQContactDetailViewController* screen, int tab, const QPointF& offset = {})
    {
        UIButton* b = button(screen, tab);
        if (!b)
            return nullptr;
        driver.tapAt(
            ScreenDriver::screenPointOf(b, QRectF(QPointF(), b->frame().size()).center() + offset));
        return crmTopIs<Screen>(2000);
    }
    bool backTo(UIViewController* screen)
    {
        // Takes off whatever lies above `screen`, however many screens that is. `screen` itself
        // stays on the stack, so the caller's pointer remains good for the next tab.
        crmNavigation()->popToViewController(screen, false);
        return pumpUntil([&] { return crmTop() == screen; }) && loaded();
    }
    void bindOwnMobile(const QString& mobile,
                       const QVariantList& avatars = {QStringLiteral("http://127.0.0.1/me.png")})
    {
        // Replaces the whole profile, not just the mobile. An empty mobile stands for a user who
        // has not bound one; the id "m81" and the name come back as the caller's in the call test.
        auto profile = std::make_shared<ProfileModel>();
        profile->setMuid(QStringLiteral("m81"));
        profile->setUname(QStringLiteral("王经理"));
        profile->setAvatar(avatars);
        profile->setMobile(mobile);
        delegate->setProfileModel(profile);
    }
    UIViewController* presented() const
    {
        // Call screens and composers are presented over the root controller, not over the
        // contact's screen, so this is the place to look for them.
        return root() ? root()->presentedViewController() : nullptr;
    }
    QJsonObject logOf(const QString& path, int n = 1)
    {
        // Waits for the n-th request to the path, counted from 1 over the whole test. A timeout
        // gives an empty object, so the caller's comparison fails instead of reading a missing
        // request.
        const std::optional<RecordedRequest> request = backend.waitForRequest(path, EventPump::kBoundMs, n);
        return request ? CrmModel::paramOf(*request) : QJsonObject();
    }
};

TEST_F(ContactHead, TheButtonsFollowTheNumbers)
{
    // A message needs a mobile, a call takes either kind of number. So the landline case has a
    // dead message button beside a live call button, and a lone ";" counts as no number because
    // both of its parts are empty.
    const struct {
        const char* what;
        QString mobile;
        QString phone;
        QString messageImage;
        QString callImage;
        bool messageLive;
        bool callLive;
    } cases[] = {
        {"mobiles", "13800000001;13900000002", "", "btn_img_100_n", "btn_img_101_n", true, true},
        {"landline", "", "010-12345678", "btn_img_100_d", "btn_img_101_n", false, true},
        {"none", "", "", "btn_img_100_d", "btn_img_101_d", false, false},
        {"semicolon", ";", "", "btn_img_100_d", "btn_img_101_d", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own contact, such as "cn-landline", so nothing cached for one can show
        // in the next.
        const QString id = QStringLiteral("cn-") + QString::fromLatin1(c.what);
        ZQContactDetailViewController* screen = openWith(id, c.mobile, c.phone);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(header(screen)->frame().height(), 318);
        EXPECT_EQ(textOf(screen, ZQContactDetailViewController::kNameTag), QStringLiteral("张三"));
        EXPECT_EQ(textOf(screen, ZQContactDetailViewController::kCustomerNameTag),
                  QStringLiteral("星河科技"));
        EXPECT_EQ(imageOf(messageButton(screen)), c.messageImage);
        EXPECT_EQ(imageOf(messageButton(screen), UIControl::StateHighlighted),
                  QStringLiteral("btn_img_100_h"));
        EXPECT_EQ(imageOf(callButton(screen)), c.callImage);
        EXPECT_EQ(imageOf(callButton(screen), UIControl::StateHighlighted),
                  QStringLiteral("btn_img_101_h"));
        // The picture and the ability to be touched are set separately, so a button that merely
        // looks dead would pass the image check and fail here.
        EXPECT_EQ(messageButton(screen)->isUserInteractionEnabled(), c.messageLive);
        EXPECT_EQ(callButton(screen)->isUserInteractionEnabled(), c.callLive);
        // The pictures' addresses do not load here: the placeholders stay.
        EXPECT_EQ(imageOf(tagged<UIImageView>(screen, ZQContactDetailViewController::kAvatarTag)),
                  QStringLiteral("bg_img_43"));
        EXPECT_EQ(imageOf(tagged<UIImageView>(screen,
                                              ZQContactDetailViewController::kCustomerPictureTag)),
                  QStringLiteral("bg_img_42"));
        EXPECT_FALSE(
            ScreenDriver::screenshot(
                QStringLiteral("detail-contact-head-%1.png").arg(QString::fromLatin1(c.what)))
                .isEmpty());
        // A dead button opens nothing.
        if (!c.messageLive)
            driver.tap(messageButton(screen));
        if (!c.callLive)
            driver.tap(callButton(screen));
        // Nothing is supposed to happen, so there is no event to wait for. The pump gives a wrong
        // alert or screen 200 ms to appear before the checks.
        pump(200);
        EXPECT_EQ(driver.topAlert(), nullptr);
        EXPECT_EQ(presented(), nullptr);
    }
}

TEST_F(ContactHead, TheRelationAndTheDealCountShowWhatTheSummarySays)
{
    // "1", "3" and "5" have a picture and word of their own. An empty text, a text that is no
    // number and the number 9, which has no entry, share one fallback.
    const struct {
        QString relation;
        QString picture;
        QString word;
    } relations[] = {
        {"3", "pic_img_17", "普通关系"},  {"5", "pic_img_19", "密友关系"},
        {"1", "pic_img_15", "无"},        {"", "list_img_37", "亲密程度"},
        {"x", "list_img_37", "亲密程度"}, {"9", "list_img_37", "亲密程度"},
    };
    for (const auto& r : relations) {
        SCOPED_TRACE(r.relation.toStdString());
        const QString id = QStringLiteral("cr-") + r.relation;
        addContact(id, QStringLiteral("13800000001"), QString(), r.relation);
        ZQContactDetailViewController* screen = open(id);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(imageOf(tagged<UIImageView>(screen,
                                              ZQContactDetailViewController::kRelationPictureTag)),
                  r.picture);
        EXPECT_EQ(textOf(screen, ZQContactDetailViewController::kRelationWordTag), r.word);
    }
    // The count the service works out from the contact's deals, or one
    // scripted as no store gives it (null, an empty text).
    const struct {
        const char* what;
        int deals;
        QJsonValue scripted;
        QString shown;
    } counts[] = {
        {"missing", 0, QJsonValue::Undefined, "生意X0"},
        {"null", 0, QJsonValue::Null, "生意X0"},
        {"empty", 0, QString(), "生意X0"},
        {"three", 3, QJsonValue::Undefined, "生意X3"},
    };
    const QString summary = CrmModel::teamPath(CrmModel::Contacts, QStringLiteral("summary"));
    // Installed once for all counts. It answers in place of the fake service only for a path that
    // has been set, so the cases without a script get the count worked out from the deals.
    ScriptedReplyData scripted;
    scripted.install(backend);
    for (const auto& c : counts) {
        SCOPED_TRACE(c.what);
        const QString id = QStringLiteral("cc-") + QString::fromLatin1(c.what);
        addContact(id, QString(), QString());
        // setDeals replaces the whole list, so the new deals are added to a copy of the present
        // one.
        QList<CrmModel::Deal> deals = crm.deals();
        for (int i = 0; i < c.deals; ++i) {
            deals.append(deal(id + QStringLiteral("-d%1").arg(i), QStringLiteral("1"), QStringLiteral("k1")));
            // A deal counts for a contact through contactIds, which deal() leaves empty. The case
            // "three" makes cc-three-d0 to cc-three-d2, each with this contact as its single one.
            deals.last().contactIds = {id};
        }
        crm.setDeals(deals);
        // The clear matters for the last case: without it the empty text scripted just before
        // would still answer and hide the three deals.
        if (c.scripted.isUndefined())
            scripted.clear(summary);
        else
            scripted.set(summary, QJsonObject{{QStringLiteral("opportunityCount"), c.scripted}});
        ZQContactDetailViewController* screen = open(id);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(textOf(screen, ZQContactDetailViewController::kDealsTabTitleTag), c.shown);
        // "生意X" is three characters long, so mid(3) of "生意X3" leaves "3". The model must hold "0"
        // for a missing, null or empty count too, not just the label.
        EXPECT_EQ(screen->headModel->opportunityCount(), c.shown.mid(3));
    }
}

TEST_F(ContactHead, TheEditButtonComesOnlyWithEntryOneAtOne)
{
    // Entries count from 0. The list that holds just "1" has it at entry 0 and ends there, so it
    // gives no edit button, and neither do grants at 0 and 2.
    const struct {
        QVariantList privileges;
        bool edit;
    } cases[] = {{grants(10, {1}), true},
                 {grants(10, {0, 2}), false},
                 {QVariantList{"1"}, false},
                 {grants(10, {1}, "x"), true}};
    for (const auto& c : cases) {
        const QString id = QStringLiteral("ce%1").arg(&c - cases);
        SCOPED_TRACE(id.toStdString());
        // Set before the screen opens, since the button is decided while the screen loads.
        crm.setPrivileges(CrmModel::Contacts, QJsonArray::fromVariantList(c.privileges));
        ZQContactDetailViewController* screen =
            openWith(id, QStringLiteral("13800000001"), QString());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->navigationItem()->rightBarButtonItem() != nullptr, c.edit);
    }
}

TEST_F(ContactHead, TheTabsTheStripAndTheEditButtonOpenTheContactsScreens)
{
    // Without this grant the screen has no right bar button, and the last step of the test would
    // have nothing to tap.
    crm.setPrivileges(CrmModel::Contacts, QJsonArray::fromVariantList(grants(10, {1})));
    ZQContactDetailViewController* screen =
        openWith(QStringLiteral("ct"), QStringLiteral("13800000001"), QString());
    ASSERT_NE(screen, nullptr);
    // The strip: the customer's name, and anywhere right of the picture.
    auto* name = tagged<UILabel>(screen, ZQContactDetailViewController::kCustomerNameTag);
    ASSERT_NE(name, nullptr);
    driver.tapAt(ScreenDriver::screenPointOf(name, QPointF(10, 10)));
    auto* customer = crmTopIs<ZQCustomerDetailViewController>(2000);
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->ID, QStringLiteral("k1"));
    ASSERT_TRUE(backTo(screen));

    // 20 points beside the icon still counts.
    auto* team = tapTab<ZQCustomerContactViewController>(screen, 0, QPointF(-19.5, 0));
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(team->iObjId, QStringLiteral("ct"));
    EXPECT_EQ(team->objName, QStringLiteral("张三"));
    EXPECT_EQ(team->iTypeCusOrBus, 2u);
    EXPECT_EQ(team->iCustomerType, 1u);
    ASSERT_TRUE(backTo(screen));

    // The offset is vertical this time, so the reach of 19.5 points is checked below the centre as
    // well as to its left. Tab 1 leads to the same customer k1 as the strip.
    customer = tapTab<ZQCustomerDetailViewController>(screen, 1, QPointF(0, 19.5));
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->ID, QStringLiteral("k1"));
    ASSERT_TRUE(backTo(screen));

    // Tab 2 and the edit button open the same class for the same contact with the same iCreatType.
    // isEditor is what tells them apart: true here, false for the form opened at the end.
    auto* record = tapTab<ZQNewContactViewController>(screen, 2);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ID, QStringLiteral("ct"));
    EXPECT_EQ(record->iCreatType, 1u);
    EXPECT_TRUE(record->isEditor);
    EXPECT_TRUE(record->isNotJumpNext);
    EXPECT_TRUE(record->canNotSlideToPop());
    ASSERT_TRUE(backTo(screen));

    auto* deals = tapTab<ZQCustomerBusinesViewController>(screen, 3);
    ASSERT_NE(deals, nullptr);
    // ID is the contact's, while iIdNameDic carries the customer's id and name. Swapping the two
    // would list the deals of the wrong object.
    EXPECT_EQ(deals->ID, QStringLiteral("ct"));
    EXPECT_EQ(deals->iBusinesType, 2u);
    EXPECT_EQ(deals->iIdNameDic,
              (QVariantMap{{QStringLiteral("ID"), QStringLiteral("k1")},
                           {QStringLiteral("Name"), QStringLiteral("星河科技")}}));
    ASSERT_TRUE(backTo(screen));

    // On this screen the right bar button opens the form directly, without a menu in between.
    ASSERT_TRUE(tapMenuButton(screen));
    auto* form = crmTopIs<ZQNewContactViewController>(2000);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ID, QStringLiteral("ct"));
    EXPECT_EQ(form->iCreatType, 1u);
    EXPECT_FALSE(form->isEditor);
    EXPECT_TRUE(form->isNotJumpNext);
    EXPECT_TRUE(form->canNotSlideToPop());
}

TEST_F(ContactHead, ASavedContactChangesTheHeader)
{
    // Opened without numbers, so both buttons start dead and the later checks prove that the saved
    // mobile brought them to life.
    ZQContactDetailViewController* screen = openWith(QStringLiteral("cs"), QString(), QString());
    ASSERT_NE(screen, nullptr);
    // The id is that of the open contact. There is a mobile but no "Phone", which is enough for
    // both buttons.
    const QVariantMap fields{
        {"ID", "cs"}, {"Name", "张三丰"}, {"Mobile", "13800000009"}, {"Relation", "4"}};
    const RecordPtr saved = ZQRecordMapper::recordFromKeyValues<ZQCustomDataModel>(fields);
    // The saved record travels twice, as the notification's object and under "model" in its user
    // info.
    NotificationCenter::defaultCenter().post(QStringLiteral("changeContact"), recordVariant(saved),
                                             {{QStringLiteral("model"), recordVariant(saved)}});
    // The name is the sign that the notification has been handled; the other views are read only
    // after it has changed.
    ASSERT_TRUE(pumpUntil([&] {
        return textOf(screen, ZQContactDetailViewController::kNameTag) == QStringLiteral("张三丰");
    }));
    EXPECT_EQ(imageOf(messageButton(screen)), QStringLiteral("btn_img_100_n"));
    EXPECT_TRUE(messageButton(screen)->isUserInteractionEnabled());
    EXPECT_TRUE(callButton(screen)->isUserInteractionEnabled());
    EXPECT_EQ(textOf(screen, ZQContactDetailViewController::kRelationWordTag),
              QStringLiteral("朋友关系"));
}

TEST_F(ContactHead, AfterAFailedFirstSummaryNothingInTheHeaderActs)
{
    crm.setPrivileges(CrmModel::Contacts, QJsonArray::fromVariantList(grants(10, {1})));
    addContact(QStringLiteral("cx"), QStringLiteral("13800000001"), QStringLiteral("010-1"));
    ASSERT_TRUE(onCrmRoot());
    // Fails one summary request, so it is armed after the CRM root has shown and right before the
    // push that causes the request.
    crm.failNext(CrmModel::teamPath(2, QStringLiteral("summary")));
    auto* screen =
        qobject_cast<ZQContactDetailViewController*>(openDetail(2, QStringLiteral("cx")));
    ASSERT_NE(screen, nullptr);
    // The header and its tabs are built even without a head model, which is why they can be
    // touched at all in this state.
    ASSERT_TRUE(pumpUntil([&] { return header(screen) && button(screen, 3) != nullptr; }));
    // Clears whatever the failed load put up, so that an alert found at the end can only come from
    // the touches below.
    UIPresenter::sharePresenter().dismissAllForTesting();
    pump(100);
    EXPECT_EQ(screen->headModel, nullptr);
    for (int tab = 0; tab < 4; ++tab)
        driver.tap(button(screen, tab));
    driver.tap(tagged<UILabel>(screen, ZQContactDetailViewController::kCustomerNameTag));
    driver.tap(messageButton(screen));
    driver.tap(callButton(screen));
    // Called directly, past the buttons, because a dead button would hide a method that reads the
    // missing head model.
    screen->editContact();
    screen->clickPhone();
    screen->clickMessage();
    pump(300);
    EXPECT_EQ(crmTop(), screen);
    EXPECT_EQ(presented(), nullptr);
    EXPECT_EQ(driver.topAlert(), nullptr);
    EXPECT_TRUE(driver.toastText().isEmpty());
}

TEST_F(ContactHead, TheCallSheetOffersEveryNumber)
{
    // The sheet lists the phone's own dialer for each number, mobiles before landlines, then
    // Tootle for the mobiles alone, then "取消". Two mobiles and a landline give 3 + 2 + 1 = 6
    // entries, a single landline 1 + 0 + 1 = 2. The part after a trailing semicolon is empty and
    // adds no entry.
    const struct {
        const char* what;
        QString mobile;
        QString phone;
        QStringList entries;
    } cases[] = {
        {"two mobiles and a landline",
         "13800000001;13900000002",
         "010-12345678",
         {"自带拨号拨打:13800000001", "自带拨号拨打:13900000002", "自带拨号拨打:010-12345678",
          "Tootle拨打:13800000001", "Tootle拨打:13900000002", "取消"}},
        {"landline only", "", "010-12345678", {"自带拨号拨打:010-12345678", "取消"}},
        {"trailing semicolon",
         "13800000001;",
         "",
         {"自带拨号拨打:13800000001", "Tootle拨打:13800000001", "取消"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZQContactDetailViewController* screen =
            openWith(QStringLiteral("cp%1").arg(&c - cases), c.mobile, c.phone);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(driver.tap(callButton(screen)));
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        EXPECT_EQ(driver.alertButtons(), c.entries);
        if (&c == cases) {
            EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("detail-contact-call-sheet.png"))
                             .isEmpty());
        }
        // The sheet must be gone before the next pass, or its wait for a top alert would be met by
        // the old one.
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }));
    }
    // Reached some other way, a contact without numbers says so.
    ZQContactDetailViewController* none = openWith(QStringLiteral("cp-none"), QString(), QString());
    ASSERT_NE(none, nullptr);
    // The call button is dead without numbers, so the method is called directly to reach its
    // message.
    none->clickPhone();
    EXPECT_TRUE(
        pumpUntil([&] { return driver.toastText().contains(QStringLiteral("没有可拨打的电话")); }));
    EXPECT_EQ(driver.topAlert(), nullptr);
    pump(200);
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
    EXPECT_TRUE(backend.requestsTo(kCall).isEmpty());
}

TEST_F(ContactHead, TheDialerGetsTheDigitsAndTheCallIsLoggedWithTheDealItCameFrom)
{
    // Without a deal the key "opportunityID" has to be absent, not empty: whole objects are
    // compared, so an extra key would fail the first case.
    const struct {
        QString deal;
        QJsonObject log;
    } cases[] = {
        {QString(), QJsonObject{{"ID", "cd"}}},
        {QStringLiteral("b7"), QJsonObject{{"ID", "cd"}, {"opportunityID", "b7"}}},
    };
    // Runs on across both passes, because the backend keeps the first call's log. The first pass
    // waits for request 1, the second for request 2.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deal.toStdString());
        // Without this the address opened in the first pass would end the second pass's wait
        // before its own call was made.
        UIApplication::sharedApplication().clearOpenedURLs();
        ZQContactDetailViewController* screen =
            openWith(QStringLiteral("cd"), QString(), QStringLiteral("010-12345678"), c.deal);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(driver.tap(callButton(screen)));
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("自带拨号拨打:010-12345678")));
        ASSERT_TRUE(
            pumpUntil([] { return !UIApplication::sharedApplication().openedURLs().isEmpty(); }));
        // The hyphen is dropped: "010-12345678" becomes 01012345678 in the address, while the
        // sheet shows the number as it was entered.
        EXPECT_EQ(UIApplication::sharedApplication().openedURLs().first().toString(),
                  QStringLiteral("tel://01012345678"));
        EXPECT_EQ(logOf(kCall, ++n), c.log);
    }
    pump(200);
    // logOf proves that the logs arrived; this count, after a short pause, proves that no call was
    // logged twice.
    EXPECT_EQ(backend.requestsTo(kCall).size(), 2);
}

TEST_F(ContactHead, TheCallServiceNeedsABoundMobileAndCallsTheUserThenTheContact)
{
    // The contact's mobile has spaces on purpose: they must survive in the sheet's entry and in
    // the number handed to the call screen.
    ZQContactDetailViewController* screen = openWith(
        QStringLiteral("cm"), QStringLiteral("138 0000 0001"), QString(), QStringLiteral("b9"));
    ASSERT_NE(screen, nullptr);
    // An empty mobile makes the user one without a bound phone, so the first attempt has to stop
    // at the toast, with no call screen and no log.
    bindOwnMobile(QString());
    ASSERT_TRUE(driver.tap(callButton(screen)));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("Tootle拨打:138 0000 0001")));
    EXPECT_TRUE(
        pumpUntil([&] { return driver.toastText().contains(QStringLiteral("您未绑定手机")); }));
    pump(200);
    EXPECT_EQ(presented(), nullptr);
    EXPECT_TRUE(backend.requestsTo(kCall).isEmpty());
    // Waits up to 5000 ms for the toast to go, so the second attempt starts from a clear screen.
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }, 5000));

    bindOwnMobile(QStringLiteral("+86 138-0013-8000"), {});
    ASSERT_TRUE(driver.tap(callButton(screen)));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("Tootle拨打:138 0000 0001")));
    UIAppTootlePhoneViewController* call = nullptr;
    // The call screen sits inside a navigation controller of its own, so the presented controller
    // is unwrapped first. `call` is set again on each poll and stays null until both casts
    // succeed.
    ASSERT_TRUE(pumpUntil([&] {
        auto* container = qobject_cast<UIPopNavigationViewController*>(presented());
        call = container
                   ? qobject_cast<UIAppTootlePhoneViewController*>(container->topViewController())
                   : nullptr;
        return call != nullptr;
    }));
    EXPECT_EQ(call->openType, 0);
    ASSERT_EQ(call->linker().size(), 2);
    // The order counts: the signed-in user comes first, as the one the service rings first, and
    // the contact second.
    const auto& caller = call->linker().at(0);
    EXPECT_EQ(caller->member_id().toString(), "m81");
    EXPECT_EQ(caller->linker_type().toString(), "member");
    EXPECT_EQ(caller->is_caller().toInt(), 1);
    EXPECT_EQ(caller->getUname(), QStringLiteral("王经理"));
    // The profile was bound without avatars, so either an invalid value or an empty text will do.
    EXPECT_FALSE(caller->avatar().isValid() && !caller->avatar().toString().isEmpty());
    EXPECT_EQ(caller->type().toInt(), 0);
    // The user's own number is reduced to its digits with the country code kept: "+86
    // 138-0013-8000" gives 8613800138000.
    EXPECT_EQ(caller->mobile().toString(), "8613800138000");
    const auto& callee = call->linker().at(1);
    // A contact is no member, so its id reads as 0 and its type is "phone".
    EXPECT_EQ(callee->member_id().toInt(), 0);
    EXPECT_EQ(callee->linker_type().toString(), "phone");
    EXPECT_EQ(callee->is_caller().toInt(), 0);
    EXPECT_EQ(callee->getUname(), QStringLiteral("张三"));
    EXPECT_EQ(callee->image().toString(), "http://127.0.0.1/z.png");
    EXPECT_EQ(callee->type().toInt(), 0);
    // Unlike the user's own number, the contact's goes on unchanged, spaces included.
    EXPECT_EQ(callee->mobile().toString(), "138 0000 0001");
    EXPECT_EQ(logOf(kCall), (QJsonObject{{"ID", "cm"}, {"opportunityID", "b9"}}));
    pump(200);
    // One log in all: the attempt without a bound mobile has left none.
    EXPECT_EQ(backend.requestsTo(kCall).size(), 1);
}

TEST_F(ContactHead, ATextGoesToTheMobilesAndIsLoggedOnlyWhenSent)
{
    // The trailing semicolon must add no empty recipient, and the landline must not become one,
    // which leaves a single number to text.
    ZQContactDetailViewController* screen =
        openWith(QStringLiteral("cm2"), QStringLiteral("13800000001;"), QStringLiteral("010-1"),
                 QStringLiteral("b3"));
    ASSERT_NE(screen, nullptr);
    // Null both when nothing is presented and when it is something other than a composer.
    const auto composer = [&] {
        return qobject_cast<MFMessageComposeViewController*>(presented());
    };
    // Cancelling comes first because the request count is a total: it must still be 0 after "取消"
    // and 1 after "发送". In the other order a log written on cancelling would be harder to tell
    // apart.
    for (const QString& button : {QStringLiteral("取消"), QStringLiteral("发送")}) {
        ASSERT_TRUE(driver.tap(messageButton(screen)));
        ASSERT_TRUE(pumpUntil([&] { return composer() != nullptr; }));
        EXPECT_EQ(composer()->recipients(), QStringList{"13800000001"});
        EXPECT_TRUE(composer()->body().isEmpty());
        ASSERT_TRUE(driver.tap(button));
        ASSERT_TRUE(pumpUntil([&] { return composer() == nullptr; }));
        // The log goes out after the composer has closed, if at all, so the count is read only
        // after a pause.
        pump(200);
        EXPECT_EQ(backend.requestsTo(kText).size(), button == QStringLiteral("发送") ? 1 : 0);
    }
    EXPECT_EQ(logOf(kText), (QJsonObject{{"ID", "cm2"}, {"opportunityID", "b3"}}));
    // A device that cannot text says so.
    MFMessageComposeViewController::setCanSendTextForTesting(false);
    // The button stays live, since the contact has a mobile; the device's ability is checked on
    // the tap. TearDown removes the override.
    ASSERT_TRUE(driver.tap(messageButton(screen)));
    EXPECT_TRUE(pumpUntil(
        [&] { return driver.toastText().contains(QStringLiteral("该设备不可以发信息")); }));
    EXPECT_EQ(composer(), nullptr);
}

TEST(ContactCallText, TheRulesDecideLandlinesAndTheSheetSkipsEmptyNumbers)
{
    // Works on plain values without the app. Letters stand in for numbers, which shows that the
    // sheet splits at semicolons and does not look at the digits: ";A;;B;" gives A and B, the
    // empty parts drop out.
    ContactCallText::Person person;
    person.mobiles = QStringLiteral(";A;;B;");
    person.phones = QStringLiteral("C;");
    EXPECT_EQ(ContactCallText::callEntries(person, {true, true}),
              (QStringList{"自带拨号拨打:A", "自带拨号拨打:B", "自带拨号拨打:C", "Tootle拨打:A",
                           "Tootle拨打:B"}));
    // With both rules false the landline C is left out, while the mobiles keep their entries for
    // the dialer and for Tootle.
    EXPECT_EQ(ContactCallText::callEntries(person, {false, false}),
              (QStringList{"自带拨号拨打:A", "自带拨号拨打:B", "Tootle拨打:A", "Tootle拨打:B"}));
    person.mobiles = QStringLiteral(";");
    person.phones.clear();
    // Without a number the list is quite empty, not even "取消" is in it, so the caller can tell
    // that there is no sheet to show.
    EXPECT_TRUE(ContactCallText::callEntries(person, {}).isEmpty());
    EXPECT_EQ(ContactCallText::dialerAddress(QStringLiteral("010-12345678")).toString(),
              QStringLiteral("tel://01012345678"));
    EXPECT_FALSE(ContactCallText::dialerAddress(QStringLiteral("无")).isValid());
}

} // namespace
