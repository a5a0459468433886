// The deal screen's header, stage strip, tabs, menu and status changes as a
// user meets them, against deals of the fake CRM service.
#include "DetailHeadsTest.h"

#include "NotificationSpy.h"
#include "contacts/ZQAssociatContactViewController.h"
#include "contacts/ZQCustomerContactViewController.h"
#include "deals/ZQCreatBusiInputViewController.h"
#include "deals/ZQPaymentListViewController.h"
#include "foundation/UserDefaults.h"
#include "records/ZQAddPaymentResultOpportunityModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQRecordMapper.h"
#include "ui/Style.h"
#include "ui/UIScreen.h"

#include <gtest/gtest.h>

namespace {

// The same path strings script failures, hold answers and count requests, so a check on a path is
// about the very request the screen sends.
const QString kStagePath = QString::fromLatin1(CrmModel::kModifyStagePath);
const QString kSuspend = QString::fromLatin1(CrmModel::kSuspendPath);
const QString kResume = QString::fromLatin1(CrmModel::kResumePath);
const QString kDisable = QString::fromLatin1(CrmModel::kDisablePath);
// The key in the user defaults under which the rights of the deal last loaded are stored; stored()
// reads it back so tests can compare it with the list the screen holds.
const QString kStored = QStringLiteral("businessPrivileges");

// Each test opens one or more deals through openDeal, which prepares the fake service first and
// then the screen. The service keeps what earlier calls added, so a test that opens several deals
// gives each its own ID.
class DealHead : public DetailHeadsTest {
protected:
    // A deal of customer "星河科技" at `stage` with `status` and its own
    // privilege list, opened on the CRM tab.
    ZQBusinessDetailViewController* openDeal(const QString& id, const QString& stage, const QString& status = QStringLiteral("1"),
                                             const QVariantList& privileges = grants(14, {1, 8, 9, 11, 12, 13}),
                                             const QString& name = QStringLiteral("华东区配件采购"),
                                             const QString& important = QStringLiteral("0"))
    {
        // Callers assert on the null result before they touch the screen, so failing to reach the
        // CRM root ends the test instead of crashing it.
        if (!onCrmRoot())
            return nullptr;
        CrmModel::Deal d = deal(id, stage, QStringLiteral("k1"));
        d.name = name;
        d.isImportant = important;
        // The new deal is appended to the current list and the whole list set back, which keeps
        // the deals opened earlier in the same test known to the service.
        QList<CrmModel::Deal> deals = crm.deals();
        deals.append(d);
        crm.setDeals(deals);
        // Status, rights and contacts are keyed by the deal's ID and set before the screen opens,
        // so that the first summary it asks for already carries them.
        crm.setDealStatus(id, status);
        crm.setObjectPrivileges(CrmModel::Deals, id, QJsonArray::fromVariantList(privileges));
        crm.setObjectContacts(CrmModel::Deals, id, {QStringLiteral("c1")});
        return openHead<ZQBusinessDetailViewController>(1, id);
    }
    static UIButton* icon(DetailFrame* screen, int column)
    {
        // Columns count from 1, tags from the base: column 4 has the tag kStageIconTag + 3. A
        // column's number is also the stage it stands for, so a confirmed tap on column 4 sends
        // stage "4".
        return tagged<UIButton>(screen, ZQBusinessDetailViewController::kStageIconTag + column - 1);
    }
    static UIButton* dot(DetailFrame* screen, int column)
    {
        return tagged<UIButton>(screen, ZQBusinessDetailViewController::kStageDotTag + column - 1);
    }
    // Reads the defaults afresh on each call, which lets a test poll it until a late answer has
    // been stored.
    static QVariant stored() { return UserDefaults::standard().objectForKey(kStored); }
    bool chooseFromMenu(ZQBusinessDetailViewController* screen, const QString& item)
    {
        // The steps stop at the first that fails: without an open menu nothing is tapped. True
        // says only that the item was tapped; its alert or request still has to be awaited.
        return tapMenuButton(screen) && openMenu() && driver.tap(item);
    }
};

// One row for each kind of header: open, stalled, won and voided. The status decides the name's
// suffix and the background, the stage decides the amount, the second date and the payments tab.
TEST_F(DealHead, TheHeaderShowsTheStatusTheAmountAndTheDatesOfTheStage)
{
    const struct {
        const char* stage;
        const char* status;
        const char* name;
        const char* background;
        const char* second;
        bool payments;
        bool menu;
    } cases[] = {
        {"0", "1", "华东区配件采购", "bg_img_8", "预计成交日期： 2027-01-15", false, true},
        {"3", "2", "华东区配件采购-已停滞", "bg_img_7", "预计成交日期： 2027-01-15", false, true},
        {"5", "1", "华东区配件采购", "bg_img_8", "成交日期： 2026-12-01", true, true},
        {"6", "3", "华东区配件采购-已作废", "bg_img_7", "输单日期： 2026-12-01", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + "/" + c.status);
        // The row's index makes the ID, "dh0" to "dh3". The subtraction needs `c` to be a
        // reference into `cases`; a copy would give a meaningless distance.
        const QString id = QStringLiteral("dh%1").arg(&c - cases);
        // A voided deal keeps only entry 0 of its rights.
        ZQBusinessDetailViewController* screen =
            openDeal(id, QString::fromLatin1(c.stage), QString::fromLatin1(c.status),
                     c.menu ? grants(14, {1, 8, 9, 11, 12, 13}) : grants(14, {0}));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(header(screen)->frame().height(), 446);
        EXPECT_EQ(textOf(screen, ZQBusinessDetailViewController::kNameTag), QString::fromUtf8(c.name));
        EXPECT_EQ(imageOf(tagged<UIImageView>(screen, ZQBusinessDetailViewController::kBackgroundTag)),
                  QString::fromLatin1(c.background));
        // QByteArray compares the characters, where == on two const char pointers would compare
        // addresses. Stages 5 and 6 show the final 12,000 instead of the expected 80,000.
        const bool closed = QByteArray(c.stage) == "5" || QByteArray(c.stage) == "6";
        EXPECT_EQ(textOf(screen, ZQBusinessDetailViewController::kAmountTag), closed ? QStringLiteral("12,000") : QStringLiteral("80,000"));
        EXPECT_EQ(textOf(screen, ZQBusinessDetailViewController::kFirstDateTag), QStringLiteral("发现日期： 2026-11-02"));
        EXPECT_EQ(textOf(screen, ZQBusinessDetailViewController::kSecondDateTag), QString::fromUtf8(c.second));
        EXPECT_EQ(textOf(screen, ZQBusinessDetailViewController::kCustomerNameTag), QStringLiteral("星河科技"));
        UIButton* payments = button(screen, ZQBusinessDetailViewController::kPaymentsTabTag);
        // Stage 6 is closed as well, yet only the won deal has the tab enabled. When disabled, the
        // tab shows the same "_d" image in both states, so a press gives no visible reaction.
        EXPECT_EQ(imageOf(payments), c.payments ? QStringLiteral("btn_215_h") : QStringLiteral("btn_215_d"));
        EXPECT_EQ(imageOf(payments, UIControl::StateHighlighted), c.payments ? QStringLiteral("btn_215_n") : QStringLiteral("btn_215_d"));
        // The streamed stage is what the screen holds, which tells a wrong summary from a wrong
        // rule when this fails.
        EXPECT_EQ(payments->isUserInteractionEnabled(), c.payments) << qPrintable(screen->headModel->business_stage());
        // A voided deal offers no menu: a button the scrolling put back only goes away.
        if (c.menu) {
            EXPECT_NE(screen->navigationItem()->rightBarButtonItem(), nullptr);
        } else if (screen->navigationItem()->rightBarButtonItem()) {
            ASSERT_TRUE(tapMenuButton(screen));
            EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
            EXPECT_EQ(openMenu(), nullptr);
        }
        ScreenDriver::screenshot(QStringLiteral("detail-deal-head-%1-%2.png").arg(QLatin1String(c.stage), QLatin1String(c.status)));
    }
}

// The name field shrinks to its text and is centred, up to a maximum width; the mark is placed
// from the field's left edge, so it has to be positioned after the field has its final size.
TEST_F(DealHead, TheNameFitsItsTextAndTheImportantMarkSitsLeftOfIt)
{
    const double width = UIScreen::mainScreen().bounds().width();
    ZQBusinessDetailViewController* screen = openDeal(QStringLiteral("dn1"), QStringLiteral("2"), QStringLiteral("1"),
                                                      grants(14, {13}), QStringLiteral("短名"), QStringLiteral("1"));
    ASSERT_NE(screen, nullptr);
    auto* name = tagged<UITextField>(screen, ZQBusinessDetailViewController::kNameTag);
    auto* mark = tagged<UIImageView>(screen, ZQBusinessDetailViewController::kImportantTag);
    ASSERT_TRUE(name && mark);
    // Two characters must not leave the field at full width, otherwise the mark would sit at the
    // screen's edge, far from the visible text.
    EXPECT_LT(name->frame().width(), 100);
    EXPECT_NEAR(name->center().x(), width / 2, 0.01);
    EXPECT_FALSE(mark->isHidden());
    // The mark's centre lies 7 + 1 = 8 points left of the name's edge after opening.
    EXPECT_NEAR(mark->center().x(), name->frame().x() - 7 - 1, 0.01);
    EXPECT_NEAR(mark->center().y(), name->center().y(), 0.01);
    // One more pass over the header leaves the mark 7 + 2 = 9 points from the edge. The distance
    // thus depends on how often resetHeadInfo ran, and an extra call while opening would break the
    // check for 8 above.
    screen->resetHeadInfo();
    EXPECT_NEAR(mark->center().x(), name->frame().x() - 7 - 2, 0.01);

    ZQBusinessDetailViewController* longer = openDeal(
        QStringLiteral("dn2"), QStringLiteral("2"), QStringLiteral("2"), grants(14, {13}),
        QStringLiteral("一个名字非常非常长的生意：华东区全部门店的配件与耗材年度集中采购项目"), QStringLiteral("0"));
    ASSERT_NE(longer, nullptr);
    name = tagged<UITextField>(longer, ZQBusinessDetailViewController::kNameTag);
    ASSERT_NE(name, nullptr);
    // A name too long for the screen stops at the screen width less 32, which leaves 16 points on
    // either side as the field stays centred.
    EXPECT_EQ(name->frame().width(), width - 32);
    EXPECT_NEAR(name->center().x(), width / 2, 0.01);
    EXPECT_TRUE(tagged<UIImageView>(longer, ZQBusinessDetailViewController::kImportantTag)->isHidden());
}

TEST_F(DealHead, TheStripShowsTheStageAndTakesTapsOnlyWithEntryThirteenAtOne)
{
    // Column 3 is seen from different stages. At stage 3 its dot is "_h" when the strip can be
    // used and "_c" when it cannot; at stage 0 it is not reached and both images are "_d"; at
    // stage 5 it is passed, so the icon stays "_s" and the dot turns "_n".
    const struct {
        const char* stage;
        const char* entry13;
        const char* icon3;
        const char* dot3;
        bool touches4;
    } cases[] = {
        {"3", "1", "img_bs_3_s", "btn_img_112_h", true},
        {"3", "2", "img_bs_3_s", "btn_img_112_c", false},
        {"0", "0", "img_bs_3_d", "btn_img_112_d", false},
        {"5", "1", "img_bs_3_s", "btn_img_112_n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + "/" + c.entry13);
        // The list starts without granted entries and only entry 13 is then set, so a difference
        // between the two rows at stage 3 can come from nothing else. A value of "2" must count as
        // no right, just like "0".
        QVariantList privileges = grants(14, {});
        privileges[13] = QString::fromLatin1(c.entry13);
        ZQBusinessDetailViewController* screen =
            openDeal(QStringLiteral("ds%1").arg(&c - cases), QString::fromLatin1(c.stage), QStringLiteral("1"), privileges);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(imageOf(icon(screen, 3)), QString::fromLatin1(c.icon3));
        EXPECT_EQ(imageOf(dot(screen, 3)), QString::fromLatin1(c.dot3));
        // Icon and dot are separate buttons for one column and have to be switched together. The
        // last row holds the right but is at stage 5, where the strip takes no taps.
        EXPECT_EQ(icon(screen, 4)->isUserInteractionEnabled(), c.touches4);
        EXPECT_EQ(dot(screen, 4)->isUserInteractionEnabled(), c.touches4);
    }
}

TEST_F(DealHead, AStageTapIsRefusedOnAVoidedOrStalledDealAndWithoutTheRight)
{
    // The first two rows hold entry 13, so their toasts can only come from the status. The third
    // has a normal status and lacks the right, which isolates the check of the rights.
    const struct {
        const char* status;
        QVariantList privileges;
        const char* toast;
    } cases[] = {
        {"3", grants(14, {13}), "生意已经作废，不可以修改"},
        {"2", grants(14, {13}), "生意已经停滞，不可以修改"},
        {"1", grants(14, {}), "您没有修改权限"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        ZQBusinessDetailViewController* screen =
            openDeal(QStringLiteral("dr%1").arg(&c - cases), QStringLiteral("2"), QString::fromLatin1(c.status), c.privileges);
        ASSERT_NE(screen, nullptr);
        // The handler is called directly because a strip without the right, or of a stalled deal,
        // takes no taps. The handler therefore has to check status and rights by itself.
        screen->clickBusinessStatusTab(icon(screen, 4));
        EXPECT_EQ(driver.toastText(), QString::fromUtf8(c.toast));
        // The refusal comes before the question: a toast appears and no confirmation is asked.
        EXPECT_TRUE(driver.alertMessage().isEmpty());
        ASSERT_TRUE(loaded());
    }
    // Checked after the loop, this covers the three deals at once.
    EXPECT_TRUE(backend.requestsTo(kStagePath).isEmpty());
}

TEST_F(DealHead, ConfirmingAnotherStageChangesOnlyTheStrip)
{
    ZQBusinessDetailViewController* screen = openDeal(QStringLiteral("dc"), QStringLiteral("2"));
    ASSERT_NE(screen, nullptr);
    // The spy exists before the first tap, so its count also covers the cancelled and the refused
    // attempt.
    NotificationSpy changed(QStringLiteral("changeBusinessStage"));
    // "取消" changes nothing.
    ASSERT_TRUE(driver.tap(dot(screen, 4)));
    ASSERT_EQ(driver.alertMessage(), QStringLiteral("确认变更销售阶段吗？"));
    EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("取消"), QStringLiteral("确认")}));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // Gives a request sent by mistake time to arrive; without the wait the next check could pass
    // too early.
    pump(100);
    EXPECT_TRUE(backend.requestsTo(kStagePath).isEmpty());
    // A refusal of the service changes nothing either.
    crm.failNext(kStagePath);
    // The scripted failure is used up by this attempt, so the same tap further down succeeds.
    ASSERT_TRUE(driver.tap(icon(screen, 4)));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确认")));
    ASSERT_TRUE(backend.waitForRequest(kStagePath));
    ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
    // The failure's alert must be gone before the strip can be tapped again.
    UIPresenter::sharePresenter().dismissAllForTesting();
    ASSERT_TRUE(loaded());
    // The stage is taken over only after the service has agreed. Setting it when the request goes
    // out would fail here, as the model and the dot must still show stage 2.
    EXPECT_EQ(screen->headModel->business_stage(), QStringLiteral("2"));
    EXPECT_EQ(imageOf(dot(screen, 2)), QStringLiteral("btn_img_112_h"));
    EXPECT_EQ(changed.count(), 0);

    ASSERT_TRUE(driver.tap(icon(screen, 4)));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确认")));
    // Read right after the answer, while the request is still under way.
    EXPECT_EQ(driver.toastText(), QStringLiteral("加载中…"));
    // Waits for the second request to this path; the refused attempt was the first and carries the
    // same parameters.
    const std::optional<RecordedRequest> request = backend.waitForRequest(kStagePath, EventPump::kBoundMs, 2);
    ASSERT_TRUE(request);
    EXPECT_EQ(CrmModel::paramOf(*request),
              (QJsonObject{{QStringLiteral("ID"), QStringLiteral("dc")}, {QStringLiteral("stage"), QStringLiteral("4")}}));
    ASSERT_TRUE(changed.wait(1));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(screen->headModel->business_stage(), QStringLiteral("4"));
    // The stage is kept in two places, the header's model and the deal's record. Both have to
    // change, since other screens are opened with data of the record.
    EXPECT_EQ(screen->obj->Stage(), QStringLiteral("4"));
    EXPECT_EQ(imageOf(dot(screen, 4)), QStringLiteral("btn_img_112_h"));
    EXPECT_EQ(imageOf(icon(screen, 3)), QStringLiteral("img_bs_3_s"));
    // The current column takes no taps, the others do: after moving from 2 to 4, column 4 is
    // locked and column 2 can be chosen again, so an open deal may also go back.
    EXPECT_FALSE(dot(screen, 4)->isUserInteractionEnabled());
    EXPECT_TRUE(dot(screen, 2)->isUserInteractionEnabled());
    // Amount and date keep their values from the summary, as a change between open stages does not
    // touch them.
    EXPECT_EQ(textOf(screen, ZQBusinessDetailViewController::kAmountTag), QStringLiteral("80,000"));
    EXPECT_EQ(textOf(screen, ZQBusinessDetailViewController::kSecondDateTag), QStringLiteral("预计成交日期： 2027-01-15"));
}

// Stages 5 and 6 are not sent from the strip. After the confirmation the deal form opens with the
// chosen stage, and the deal itself remains as it was, which is why one screen serves both rows.
TEST_F(DealHead, WinningOrLosingOpensTheDealFormWithTheStage)
{
    const struct {
        int column;
        const char* question;
    } cases[] = {{5, "销售阶段变更为赢单后，不能再做修改，确认变更吗？"}, {6, "销售阶段变更为输单后，不能再做修改，确认变更吗？"}};
    ZQBusinessDetailViewController* screen = openDeal(QStringLiteral("dw"), QStringLiteral("2"));
    ASSERT_NE(screen, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        ASSERT_TRUE(driver.tap(dot(screen, c.column)));
        ASSERT_EQ(driver.alertMessage(), QString::fromUtf8(c.question));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("确认")));
        auto* form = crmTopIs<ZQCreatBusiInputViewController>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ID, QStringLiteral("dw"));
        // The form receives the stage that was tapped, 5 or 6, while the deal is still at stage 2.
        EXPECT_EQ(form->iBusinessStage, c.column);
        EXPECT_FALSE(form->isEditor);
        // The two flags below belong to opening the form from the deal screen: the menu's edit
        // item sets them the same way.
        EXPECT_TRUE(form->isNotJumpNext);
        EXPECT_TRUE(form->canNotSlideToPop());
        crmNavigation()->popViewController(false);
        // The deal screen must be on top again before the next row taps its strip.
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
        // Until the form saves, the header stays at the stage it had.
        EXPECT_EQ(screen->headModel->business_stage(), QStringLiteral("2"));
        EXPECT_EQ(imageOf(dot(screen, 2)), QStringLiteral("btn_img_112_h"));
    }
    // Neither confirmation may reach the service by this path.
    EXPECT_TRUE(backend.requestsTo(kStagePath).isEmpty());
}

TEST_F(DealHead, TheTabsOpenTheDealsListsCustomerPaymentsAndForm)
{
    // Stage 5 is needed here: the payments tab takes taps on a won deal, but would ignore them on
    // an open or lost one.
    ZQBusinessDetailViewController* screen = openDeal(QStringLiteral("dt"), QStringLiteral("5"));
    ASSERT_NE(screen, nullptr);
    // The contact lists get the deal's ID as the object but the customer as the ID and name pair;
    // mixing up the two would give "dt" where "k1" is expected.
    const QVariantMap customer{{QStringLiteral("ID"), QStringLiteral("k1")}, {QStringLiteral("Name"), QStringLiteral("星河科技")}};
    // The tab's offset doubles as the list's type: offset 0 gives iCustomerType 0 and offset 1
    // gives 1, while iTypeCusOrBus is 1 for both.
    for (quint64 type : {0u, 1u}) {
        ASSERT_TRUE(driver.tap(button(screen, ZQBusinessDetailViewController::kTabTag + int(type))));
        auto* contacts = crmTopIs<ZQCustomerContactViewController>();
        ASSERT_NE(contacts, nullptr);
        EXPECT_EQ(contacts->iObjId, QStringLiteral("dt"));
        EXPECT_EQ(contacts->iIdNameDic, customer);
        EXPECT_EQ(contacts->iTypeCusOrBus, 1u);
        EXPECT_EQ(contacts->iCustomerType, type);
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
    }
    ASSERT_TRUE(driver.tap(button(screen, ZQBusinessDetailViewController::kTabTag + 2)));
    auto* owner = crmTopIs<ZQCustomerDetailViewController>();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->ID, QStringLiteral("k1"));
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
    // The customer's area in the header leads to the same screen as tab 2.
    screen->clickClientInfoView();
    owner = crmTopIs<ZQCustomerDetailViewController>();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->ID, QStringLiteral("k1"));
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));

    // Back from the customer the deal reloads its summary (and builds its header anew).
    pump(300);
    ASSERT_TRUE(loaded());
    // The button is looked up again by its tag, because the rebuilt header may have replaced the
    // one that existed before the reload.
    ASSERT_TRUE(driver.tap(button(screen, ZQBusinessDetailViewController::kPaymentsTabTag)));
    auto* payments = crmTopIs<ZQPaymentListViewController>();
    ASSERT_NE(payments, nullptr);
    EXPECT_EQ(payments->opportunityID(), QStringLiteral("dt"));
    ASSERT_NE(payments->OpportunityModel(), nullptr);
    // The model is turned into a map so that nested values such as the owner's ID can be compared
    // by key.
    const QVariantMap deal = ZQRecordMapper::keyValues(payments->OpportunityModel());
    EXPECT_EQ(deal.value(QStringLiteral("ID")).toString(), QStringLiteral("dt"));
    // Compared with the screen's record instead of a literal: what matters is that the payment
    // list receives the same amount the deal holds.
    EXPECT_EQ(deal.value(QStringLiteral("Amount")).toString(), screen->obj->Amount());
    EXPECT_EQ(deal.value(QStringLiteral("EndDate")).toString(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(deal.value(QStringLiteral("OwnerID")).toMap().value(QStringLiteral("ID")).toString(), QStringLiteral("u7"));
    // Both sides pass through the same mapper, so the nested user lists compare by value and not
    // by object.
    EXPECT_EQ(deal.value(QStringLiteral("RelUsers")), ZQRecordMapper::keyValues(screen->obj).value(QStringLiteral("RelUsers")));
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));

    ASSERT_TRUE(driver.tap(button(screen, ZQBusinessDetailViewController::kTabTag + 4)));
    auto* form = crmTopIs<ZQCreatBusiInputViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isEditor);
    EXPECT_EQ(form->ID, QStringLiteral("dt"));
}

TEST_F(DealHead, TheMenuOffersWhatTheRightsAndTheStatusAllow)
{
    // Entries 11 and 12 give "重启生意" and "作废" on a stalled deal; with status 1 the first row offers
    // "停滞生意" in place of the restart. The row that passes "2" to grants expects the same empty
    // menu as the row without rights.
    const struct {
        const char* status;
        QVariantList privileges;
        QStringList items;
    } cases[] = {
        {"1", grants(14, {1, 8, 9, 11, 12}),
         {QStringLiteral("编辑生意"), QStringLiteral("停滞生意"), QStringLiteral("作废"), QStringLiteral("创建联系人"),
          QStringLiteral("关联联系人")}},
        {"2", grants(14, {11, 12}), {QStringLiteral("重启生意"), QStringLiteral("作废")}},
        {"1", grants(14, {}, QStringLiteral("2")), {}},
        {"1", grants(14, {}), {}},
    };
    for (const auto& c : cases) {
        const QString id = QStringLiteral("dm%1").arg(&c - cases);
        SCOPED_TRACE(id.toStdString());
        ZQBusinessDetailViewController* screen = openDeal(id, QStringLiteral("2"), QString::fromLatin1(c.status), c.privileges);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(tapMenuButton(screen));
        // With nothing to offer, the tap opens no menu and takes the button away. The remaining
        // steps need an open menu, so the row ends here.
        if (c.items.isEmpty()) {
            EXPECT_EQ(openMenu(), nullptr);
            EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
            continue;
        }
        // The comparison includes the order of the items, not just which ones are there.
        EXPECT_EQ(menuTitles(), c.items);
        if (c.items.size() == 5)
            ScreenDriver::screenshot(QStringLiteral("detail-deal-menu.png"));
        // The same button opens and closes the menu, so it has to be tapped once more before the
        // header's tap can be tried.
        ASSERT_TRUE(tapMenuButton(screen));
        pump(50);
        EXPECT_EQ(openMenu(), nullptr);
        // A tap on the header closes an open menu.
        ASSERT_TRUE(tapMenuButton(screen));
        ASSERT_NE(openMenu(), nullptr);
        driver.tapAt(ScreenDriver::screenPointOf(header(screen), QPointF(160, 164)));
        pump(100);
        EXPECT_EQ(openMenu(), nullptr);
        // The tap that closes the menu must not also trigger something in the header beneath it,
        // such as opening the customer.
        EXPECT_EQ(crmTop(), screen);
    }
}

// A closed deal still offers both items as long as its rights allow them; the stage is checked
// when an item is chosen, and the refusal is an alert with a single button.
TEST_F(DealHead, EditingAndStallingAClosedDealAreRefused)
{
    const struct {
        const char* stage;
        const char* item;
        const char* refusal;
    } cases[] = {
        {"5", "编辑生意", "赢单状态不能进行编辑操作"}, {"5", "停滞生意", "赢单状态不能进行停滞操作"},
        {"6", "编辑生意", "输单状态不能进行编辑操作"}, {"6", "停滞生意", "输单状态不能进行停滞操作"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        ZQBusinessDetailViewController* screen = openDeal(QStringLiteral("de%1").arg(&c - cases), QString::fromLatin1(c.stage));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(chooseFromMenu(screen, QString::fromUtf8(c.item)));
        // The alert may come up only after the menu has gone, so it is awaited and not read at
        // once.
        ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
        EXPECT_EQ(driver.alertMessage(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(driver.alertButtons(), QStringList{QStringLiteral("我知道了")});
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("我知道了")));
        pump(100);
        EXPECT_EQ(crmTop(), screen);
    }
    // The stalls refused at stages 5 and 6 must end at the alert without a request.
    EXPECT_TRUE(backend.requestsTo(kSuspend).isEmpty());
    // Below stage 5 "编辑生意" opens the form for editing.
    ZQBusinessDetailViewController* open = openDeal(QStringLiteral("de9"), QStringLiteral("4"));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(chooseFromMenu(open, QStringLiteral("编辑生意")));
    auto* form = crmTopIs<ZQCreatBusiInputViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ID, QStringLiteral("de9"));
    EXPECT_TRUE(form->isNotJumpNext);
    EXPECT_TRUE(form->canNotSlideToPop());
    EXPECT_FALSE(form->isEditor);
    // Editing passes no target stage. Together with isEditor being false, this separates the
    // menu's edit from the win or lose path, which hands over 5 or 6, and from the details tab,
    // which sets isEditor.
    EXPECT_EQ(form->iBusinessStage, 0);
}

TEST_F(DealHead, AStallThenARestartThenAVoid)
{
    // Starting with every entry at "1" makes the change visible: the stall leaves three of the
    // fourteen entries, the restart brings back all of them.
    QVariantList all;
    for (int i = 0; i < 14; ++i)
        all.append(QStringLiteral("1"));
    // At stage 3 the current dot is in column 3, so its image shows whether the strip is usable:
    // "_c" after the stall, "_h" after the restart.
    ZQBusinessDetailViewController* screen = openDeal(QStringLiteral("dv"), QStringLiteral("3"), QStringLiteral("1"), all);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(chooseFromMenu(screen, QStringLiteral("停滞生意")));
    const std::optional<RecordedRequest> stall = backend.waitForRequest(kSuspend);
    ASSERT_TRUE(stall);
    EXPECT_EQ(CrmModel::paramOf(*stall), (QJsonObject{{QStringLiteral("ID"), QStringLiteral("dv")}}));
    // The request having arrived does not mean its answer was handled; the model's status is what
    // shows that.
    ASSERT_TRUE(pumpUntil([&] { return screen->headModel->business_status() == QStringLiteral("2"); }));
    ASSERT_TRUE(loaded());
    // Entry 13 is among those lost, which is why the strip below takes no more taps, and 11 and 12
    // remain for the restart and the void.
    QVariantList stalled = grants(14, {0, 11, 12});
    EXPECT_EQ(*screen->privileges, stalled);
    // The list on the screen and the stored one have to change together; updating just one would
    // leave other readers of the defaults with the old rights.
    EXPECT_EQ(stored().toList(), stalled);
    EXPECT_EQ(textOf(screen, ZQBusinessDetailViewController::kNameTag), QStringLiteral("华东区配件采购-已停滞"));
    EXPECT_EQ(imageOf(tagged<UIImageView>(screen, ZQBusinessDetailViewController::kBackgroundTag)), QStringLiteral("bg_img_7"));
    EXPECT_EQ(imageOf(dot(screen, 3)), QStringLiteral("btn_img_112_c"));
    EXPECT_FALSE(icon(screen, 4)->isUserInteractionEnabled());
    EXPECT_EQ(openMenu(), nullptr);
    ScreenDriver::screenshot(QStringLiteral("detail-deal-stalled.png"));

    // The restart shows and stores the rights the service answers.
    ASSERT_TRUE(tapMenuButton(screen));
    EXPECT_EQ(menuTitles(), (QStringList{QStringLiteral("重启生意"), QStringLiteral("作废")}));
    ASSERT_TRUE(driver.tap(QStringLiteral("重启生意")));
    ASSERT_TRUE(backend.waitForRequest(kResume));
    ASSERT_TRUE(pumpUntil([&] { return screen->headModel->business_status() == QStringLiteral("1"); }));
    ASSERT_TRUE(loaded());
    // The screen held only three granted entries before the restart, so the full list can only
    // have come with the answer.
    EXPECT_EQ(*screen->privileges, all);
    EXPECT_EQ(stored().toList(), all);
    EXPECT_EQ(textOf(screen, ZQBusinessDetailViewController::kNameTag), QStringLiteral("华东区配件采购"));
    EXPECT_EQ(imageOf(dot(screen, 3)), QStringLiteral("btn_img_112_h"));
    EXPECT_EQ(openMenu(), nullptr);

    // The void asks first; "作废" voids it once.
    NotificationSpy voided(QStringLiteral("changeBusinessDisable"));
    ASSERT_TRUE(chooseFromMenu(screen, QStringLiteral("作废")));
    // This question is the alert's title, whereas the stage question above is its message.
    ASSERT_EQ(driver.alertTitle(), QStringLiteral("作废后将不能更改，确定要作废这笔生意么?"));
    EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("取消"), QStringLiteral("作废")}));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("作废")));
    ASSERT_TRUE(voided.wait(1));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(voided.count(), 1);
    // The announcement carries nothing but the deal's ID, so listeners get no status or rights
    // from it.
    EXPECT_EQ(voided.last().userInfo, (QVariantMap{{QStringLiteral("ID"), QStringLiteral("dv")}}));
    EXPECT_EQ(backend.requestsTo(kDisable).size(), 1);
    EXPECT_EQ(screen->headModel->business_status(), QStringLiteral("3"));
    EXPECT_EQ(textOf(screen, ZQBusinessDetailViewController::kNameTag), QStringLiteral("华东区配件采购-已作废"));
    // The button goes as soon as the void succeeds, without another tap on it.
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(stored().toList(), grants(14, {0}));
    ScreenDriver::screenshot(QStringLiteral("detail-deal-voided.png"));
}

// Each row tries one change that the service turns down. Status, rights, stored list and title
// must be as before, so nothing may be updated until a successful answer is in.
TEST_F(DealHead, AFailedOrRefusedStatusChangeChangesNothing)
{
    const struct {
        const char* name;
        const char* status;
        const char* item;
        QString path;
        bool refusedByRights; // the service's list lacks the entry; else a scripted failure
    } cases[] = {
        {"stall refused", "1", "停滞生意", kSuspend, true},
        {"restart failed", "2", "重启生意", kResume, false},
        {"void refused", "1", "作废", kDisable, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("df%1").arg(&c - cases);
        ZQBusinessDetailViewController* screen =
            openDeal(id, QStringLiteral("2"), QString::fromLatin1(c.status), grants(14, {1, 11, 12, 13}));
        ASSERT_NE(screen, nullptr);
        // A copy, not the pointer: comparing the screen's list with itself later would prove
        // nothing.
        const QVariantList before = *screen->privileges;
        const QString title = textOf(screen, ZQBusinessDetailViewController::kNameTag);
        // The rights shrink only after the screen has loaded. Its menu therefore still offers the
        // item from the old list, and the service refuses the request because its own list now
        // grants entry 1 alone.
        if (c.refusedByRights)
            crm.setObjectPrivileges(CrmModel::Deals, id, QJsonArray::fromVariantList(grants(14, {1})));
        else
            crm.failNext(c.path);
        ASSERT_TRUE(chooseFromMenu(screen, QString::fromUtf8(c.item)));
        // Only the void asks for a confirmation; the stall and the restart go out directly.
        if (QByteArray(c.item) == "作废") {
            ASSERT_TRUE(driver.answerAlert(QStringLiteral("作废")));
        }
        ASSERT_TRUE(backend.waitForRequest(c.path));
        // Both kinds of failure, a missing right and a scripted error, must reach the user as an
        // alert.
        ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
        UIPresenter::sharePresenter().dismissAllForTesting();
        ASSERT_TRUE(loaded());
        EXPECT_EQ(screen->headModel->business_status(), QString::fromLatin1(c.status));
        EXPECT_EQ(*screen->privileges, before);
        EXPECT_EQ(stored().toList(), before);
        EXPECT_EQ(textOf(screen, ZQBusinessDetailViewController::kNameTag), title);
        // The menu button must survive, so that the user can try again.
        EXPECT_NE(screen->navigationItem()->rightBarButtonItem(), nullptr);
    }
}

// The answers are held back until the screen has been closed, then released. What a finished
// change stores or announces must not depend on the screen still being there.
TEST_F(DealHead, ChangesAnsweredAfterTheScreenClosedStillCount)
{
    QVariantList all;
    for (int i = 0; i < 14; ++i)
        all.append(QStringLiteral("1"));
    // A stall answered after its screen closed stores its list...
    ZQBusinessDetailViewController* screen = openDeal(QStringLiteral("dl1"), QStringLiteral("2"), QStringLiteral("1"), all);
    ASSERT_NE(screen, nullptr);
    FakeHold* suspend = backend.hold(kSuspend);
    ASSERT_TRUE(chooseFromMenu(screen, QStringLiteral("停滞生意")));
    // Closing the screen is allowed only once the request is held; otherwise it might not have
    // been sent, and the test would check something else.
    ASSERT_TRUE(suspend->waitHeld());
    crmNavigation()->popViewController(false);
    suspend->release();
    // Opening the deal stored the full list, so the three entries can only come from the released
    // answer.
    ASSERT_TRUE(pumpUntil([&] { return stored().toList() == grants(14, {0, 11, 12}); }));
    ASSERT_TRUE(loaded());

    // ...but not once another deal's summary was asked for.
    screen = openDeal(QStringLiteral("dl2"), QStringLiteral("2"), QStringLiteral("1"), all);
    ASSERT_NE(screen, nullptr);
    suspend->hold();
    ASSERT_TRUE(chooseFromMenu(screen, QStringLiteral("停滞生意")));
    ASSERT_TRUE(suspend->waitHeld());
    // Two requests show that the second deal's stall has really gone out and is the one being
    // held.
    ASSERT_EQ(backend.requestsTo(kSuspend).size(), 2);
    crmNavigation()->popViewController(false);
    // Entry 9 alone matches neither the full list nor the one a stall leaves, so the stored value
    // tells which answer was written last.
    crm.setObjectPrivileges(CrmModel::Deals, QStringLiteral("dl3"), QJsonArray::fromVariantList(grants(14, {9})));
    crm.setDeals(crm.deals() << deal(QStringLiteral("dl3"), QStringLiteral("1"), QStringLiteral("k1")));
    ASSERT_NE(openDetail(1, QStringLiteral("dl3")), nullptr);
    ASSERT_TRUE(loaded());
    // The newer list has to be stored before the stall is released. In the other order the stall's
    // list could be overwritten by the summary, and the check would pass without the rule being
    // kept.
    ASSERT_TRUE(pumpUntil([&] { return stored().toList() == grants(14, {9}); }));
    // The stall's late answer has been handled, and left the newer list.
    suspend->release();
    // Without waiting for the late answer to be handled, the comparison below could run before it
    // and pass by accident.
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(stored().toList(), grants(14, {9}));

    // A stage change and a void still go out and are announced.
    NotificationSpy stage(QStringLiteral("changeBusinessStage"));
    NotificationSpy voided(QStringLiteral("changeBusinessDisable"));
    screen = openDeal(QStringLiteral("dl4"), QStringLiteral("2"), QStringLiteral("1"), all);
    ASSERT_NE(screen, nullptr);
    FakeHold* stageChange = backend.hold(kStagePath);
    ASSERT_TRUE(driver.tap(icon(screen, 3)));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确认")));
    ASSERT_TRUE(stageChange->waitHeld());
    // The screen goes before the answer is released, so the announcement cannot rely on it.
    crmNavigation()->popViewController(false);
    stageChange->release();
    EXPECT_TRUE(stage.wait(1));
    ASSERT_TRUE(loaded());
    screen = openDeal(QStringLiteral("dl5"), QStringLiteral("2"), QStringLiteral("1"), all);
    ASSERT_NE(screen, nullptr);
    FakeHold* disable = backend.hold(kDisable);
    ASSERT_TRUE(chooseFromMenu(screen, QStringLiteral("作废")));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("作废")));
    ASSERT_TRUE(disable->waitHeld());
    crmNavigation()->popViewController(false);
    disable->release();
    ASSERT_TRUE(voided.wait(1));
    // The ID must still be that of the voided deal although its screen is closed.
    EXPECT_EQ(voided.last().userInfo, (QVariantMap{{QStringLiteral("ID"), QStringLiteral("dl5")}}));
    ASSERT_TRUE(loaded());
}

// openDeal links contact "c1" to the deal; the picker has to open with that contact already
// chosen, so that it is not offered as if it were new.
TEST_F(DealHead, AttachingContactsPreselectsTheDealsContacts)
{
    crm.setContacts(CrmModel::sampleContacts());
    ZQBusinessDetailViewController* screen = openDeal(QStringLiteral("da"), QStringLiteral("2"));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->contactSource, nullptr);
    ASSERT_TRUE(chooseFromMenu(screen, QStringLiteral("关联联系人")));
    auto* picker = crmTopIs<ZQAssociatContactViewController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->iObjId, QStringLiteral("da"));
    // As with the contact lists, the pair names the customer, while iObjId above names the deal.
    EXPECT_EQ(picker->iIdNameDic,
              (QVariantMap{{QStringLiteral("ID"), QStringLiteral("k1")}, {QStringLiteral("Name"), QStringLiteral("星河科技")}}));
    // The deal's contact c1 comes preselected.
    ASSERT_EQ(picker->comSeletedUsers().size(), 1);
    const QVariant first = picker->comSeletedUsers().first();
    // A selected entry may be a record or a plain map. Both are brought to a map, so the check
    // holds for either form.
    const QVariantMap contact = variantRecord(first) ? ZQRecordMapper::keyValues(variantRecord(first)) : first.toMap();
    EXPECT_EQ(contact.value(QStringLiteral("ID")).toString(), QStringLiteral("c1"));
}

TEST_F(DealHead, TheDetailsTabOpensTheReadOnlyFormAtEveryStage)
{
    // Two open stages and both closed ones: the refusal that the menu's edit item gives at stages
    // 5 and 6 must not apply to this tab.
    for (const char* stage : {"0", "3", "5", "6"}) {
        SCOPED_TRACE(stage);
        ZQBusinessDetailViewController* screen =
            openDeal(QStringLiteral("dd") + QLatin1String(stage), QString::fromLatin1(stage));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(driver.tap(button(screen, ZQBusinessDetailViewController::kTabTag + 4)));
        auto* form = crmTopIs<ZQCreatBusiInputViewController>();
        ASSERT_NE(form, nullptr);
        // This flag sets the tab apart from the menu's edit item, which opens the same form with
        // isEditor false.
        EXPECT_TRUE(form->isEditor);
        EXPECT_TRUE(form->isNotJumpNext);
        EXPECT_EQ(form->ID, QStringLiteral("dd") + QLatin1String(stage));
    }
}

TEST_F(DealHead, BeforeAnySummaryTheStripTheTabsTheCustomerAndTheMenuDoNothing)
{
    ASSERT_TRUE(onCrmRoot());
    // The failure is scripted before the screen opens, so it hits the first summary and the screen
    // never gets a header model.
    crm.failNext(CrmModel::teamPath(1, QStringLiteral("summary")));
    // openDetail returns a more general type; the cast gives null if another kind of screen came
    // up, which the next line catches.
    auto* screen = qobject_cast<ZQBusinessDetailViewController*>(openDetail(1, QStringLiteral("dx")));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
    UIPresenter::sharePresenter().dismissAllForTesting();
    ASSERT_TRUE(loaded());
    // This is the state the rest of the test depends on: the strip already exists, but no model
    // stands behind it.
    ASSERT_EQ(screen->headModel, nullptr);
    ASSERT_NE(icon(screen, 3), nullptr);
    for (int column = 1; column <= 6; ++column) {
        // The handlers are called directly, since disabled buttons would swallow taps and hide a
        // handler that uses the missing model.
        screen->clickBusinessStatusTab(icon(screen, column));
        screen->clickBusinessStatusTab(dot(screen, column));
    }
    for (int tab = 0; tab < 5; ++tab)
        screen->clickBusinessTab(button(screen, ZQBusinessDetailViewController::kTabTag + tab));
    screen->clickClientInfoView();
    // A model without any values must not fill the header either, hence the empty name below.
    screen->setTabelViewHeaderDataWithDataModel(std::make_shared<WXTHModel>());
    // Leaves time for a push, toast or alert that would come up late, as the checks below expect
    // none.
    pump(200);
    EXPECT_EQ(crmTop(), screen);
    EXPECT_TRUE(driver.toastText().isEmpty());
    EXPECT_TRUE(driver.alertMessage().isEmpty());
    // In Qt a null and an empty string compare equal, so this accepts a field without text in
    // either form.
    EXPECT_EQ(textOf(screen, ZQBusinessDetailViewController::kNameTag), QString());
    // Without rights the menu button only goes.
    ASSERT_TRUE(tapMenuButton(screen));
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
}

} // namespace
