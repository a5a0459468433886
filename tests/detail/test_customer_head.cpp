// The customer screen's header, tabs, check-in, customer forms and menu as
// a user meets them, against customers and deals of the fake CRM service.
#include "DetailHeadsTest.h"
#include "PaidDeals.h"

#include "contacts/ZQCustomerContactViewController.h"
#include "customers/ZQCustomerPortraitViewController.h"
#include "customers/ZQCustomerViewController.h"
#include "deals/ZQCreatBusiInputViewController.h"
#include "deals/ZQCustomerBusinesViewController.h"
#include "device/CLLocationManager.h"
#include "fieldwork/ZQTraceListViewController.h"
#include "kits/location/ZQCheckTool.h"
#include "records/ZQCustomerModel.h"
#include "ui/Style.h"

#include <gtest/gtest.h>

namespace {

// Path of the check-in request. Two tests count the requests sent to it to tell whether a sign-in
// really went out or was held back by an alert.
const QString kSign = QString::fromLatin1(CrmModel::kSignPath);

// The tests share one pattern: seed the fake service through `crm`, open the screen, find its
// views by tag, then tap and compare. Seeding comes before opening, so the screen starts from the
// seeded records and rights.
class CustomerHead : public DetailHeadsTest {
protected:
    // Kind 0 selects the customer detail, the same 0 that the last test passes to openDetail and
    // teamPath. The result can be null, so callers assert on it before using it.
    ZQCustomerDetailViewController* open(const QString& id)
    {
        return openHead<ZQCustomerDetailViewController>(0, id);
    }
    // A customer of the manager's own with a deal at stage 4 and a won one.
    ZQCustomerDetailViewController* openWithDeals(const QString& id)
    {
        // gtest's ASSERT macros return void, so they cannot be used in a helper that returns a
        // pointer. Null is handed back instead and the calling test asserts on it.
        if (!onCrmRoot())
            return nullptr;
        // No address is passed, so the helper's default one applies; the header test expects that
        // text in the address label.
        addCustomer(id, QStringLiteral("星河科技"), QStringLiteral("39.9834"), managerId());
        // Deal and payment ids are built from the customer id, for example h1-d1 and h1-p1, so a
        // test that calls this several times with different ids gets distinct records.
        crm.setDeals({deal(id + QStringLiteral("-d1"), QStringLiteral("4"), id),
                      deal(id + QStringLiteral("-d2"), QStringLiteral("5"), id)});
        // 3,000 paid on each deal.
        crm.setPayments({PaidDeals::payment(id + QStringLiteral("-p1"), id + QStringLiteral("-d1"), 3000, QDate(2026, 11, 20)),
                         PaidDeals::payment(id + QStringLiteral("-p2"), id + QStringLiteral("-d2"), 3000, QDate(2026, 11, 21))});
        return open(id);
    }
    // Taps the tab button with the given index, moved by an offset from its centre, and waits for
    // the expected screen to come on top. Null means that either the button was missing or no
    // screen of that type appeared, so callers assert before reading fields.
    template <class Screen>
    Screen* tapTab(ZQCustomerDetailViewController* screen, int tab, const QPointF& offset = {})
    {
        UIButton* b = button(screen, tab);
        if (!b)
            return nullptr;
        // The frame is relative to the parent view, while the tap point is wanted in the button's
        // own coordinates, hence a rectangle at the origin with only the frame's size. A button 60
        // by 40 has its centre at (30, 20); an offset of (-19, 0) then taps (11, 20).
        driver.tapAt(ScreenDriver::screenPointOf(b, QRectF(QPointF(), b->frame().size()).center() + offset));
        return crmTopIs<Screen>(2000);
    }
};

// The expected figures follow from openWithDeals: two deals give X2 and two payments of 3,000 give
// 6,000. The badge shows the open deal at stage 4, not the won one at stage 5.
TEST_F(CustomerHead, TheHeaderShowsTheCustomerItsAmountsAndItsDealsStage)
{
    ZQCustomerDetailViewController* screen = openWithDeals(QStringLiteral("h1"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(header(screen)->frame().height(), 329);
    EXPECT_EQ(textOf(screen, ZQCustomerDetailViewController::kNameTag), QStringLiteral("星河科技"));
    EXPECT_EQ(textOf(screen, ZQCustomerDetailViewController::kAddressTag), QStringLiteral("北京市海淀区中关村大街15号"));
    EXPECT_EQ(textOf(screen, ZQCustomerDetailViewController::kDealsTabTitleTag), QStringLiteral("生意X2"));
    EXPECT_EQ(textOf(screen, ZQCustomerDetailViewController::kPaymentAmountTag), QStringLiteral("回款金额￥6,000"));
    EXPECT_EQ(textOf(screen, ZQCustomerDetailViewController::kStageNameTag), QStringLiteral("商务谈判"));
    EXPECT_EQ(imageOf(tagged<UIButton>(screen, ZQCustomerDetailViewController::kStageBadgeTag)), QStringLiteral("img_bs_4_s"));
    EXPECT_EQ(imageOf(tagged<UIImageView>(screen, ZQCustomerDetailViewController::kStageBadgeBackgroundTag)),
              QStringLiteral("bg_img_14"));
    // The label small and dark, the amount large and red.
    auto* amount = tagged<UILabel>(screen, ZQCustomerDetailViewController::kDealAmountTag);
    ASSERT_NE(amount, nullptr);
    // The attributes are probed by character index. The label takes 0 to 3, the currency sign is 4
    // and the digits with their comma are 5 to 10. So 0 and 3 test the label, while 4 and 9 test
    // the amount. Changing the label's length shifts these indexes.
    const NSAttributedString text = amount->attributedText();
    EXPECT_EQ(text.string(), QStringLiteral("成交金额￥12,000"));
    const QString font = QString::fromLatin1(kFontAttributeName);
    const QString colour = QString::fromLatin1(kForegroundColorAttributeName);
    EXPECT_EQ(text.attribute(font, 0).value<QFont>(), Style::systemFont(13));
    EXPECT_EQ(text.attribute(colour, 3).value<QColor>(), QColor(0x23, 0x18, 0x15));
    EXPECT_EQ(text.attribute(font, 4).value<QFont>(), Style::systemFont(15));
    EXPECT_EQ(text.attribute(colour, 9).value<QColor>(), QColor(0xfb, 0x63, 0x62));
    // The arrow sits left of the stage view.
    const double width = screen->view()->frame().width();
    // The arrow is looked up by its image name. The size is asserted before first() is called,
    // because first() on an empty list is not allowed.
    const QList<UIImageView*> arrows = picturesNamed(screen, QStringLiteral("pic_img_6"));
    ASSERT_EQ(arrows.size(), 1);
    EXPECT_EQ(arrows.first()->frame().x(), width - 105);
    // The short address hugs its text, centred, with its icon 12 points left of it.
    auto* address = tagged<UILabel>(screen, ZQCustomerDetailViewController::kAddressTag);
    auto* icon = tagged<UIImageView>(screen, ZQCustomerDetailViewController::kAddressIconTag);
    ASSERT_TRUE(address && icon);
    EXPECT_LT(address->frame().width(), width - 30);
    // Centring halves the widths, so a small tolerance absorbs rounding.
    EXPECT_NEAR(address->center().x(), screen->view()->center().x(), 0.01);
    EXPECT_EQ(icon->frame().x(), address->frame().x() - 12);
    // Only a non-empty result is required; the picture is not compared with a reference.
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("detail-customer-head-deal.png")).isEmpty());
}

TEST_F(CustomerHead, ACustomerWithoutDealsHasNoStageViewAndItsAmountAreaReachesFurther)
{
    ASSERT_TRUE(onCrmRoot());
    // The address is long on purpose: it has to exceed the label's limit for the width check below
    // to mean anything.
    addCustomer(QStringLiteral("h0"), QStringLiteral("无生意客户"), QStringLiteral("39.9834"), managerId(),
                QStringLiteral("这是一个非常非常长的地址：北京市海淀区中关村大街十五号创业大厦东座十八层一八零六室"));
    crm.setDeals({});
    ZQCustomerDetailViewController* screen = open(QStringLiteral("h0"));
    ASSERT_NE(screen, nullptr);
    const double width = screen->view()->frame().width();
    // Without deals the badge button does not exist at all, which differs from a badge that is
    // there but has no image.
    EXPECT_EQ(tagged<UIButton>(screen, ZQCustomerDetailViewController::kStageBadgeTag), nullptr);
    EXPECT_EQ(textOf(screen, ZQCustomerDetailViewController::kDealAmountTag), QStringLiteral("成交金额￥0"));
    EXPECT_EQ(textOf(screen, ZQCustomerDetailViewController::kDealsTabTitleTag), QStringLiteral("生意X0"));
    const QList<UIImageView*> arrows = picturesNamed(screen, QStringLiteral("pic_img_6"));
    ASSERT_EQ(arrows.size(), 1);
    // With a stage view the arrow stands at width - 105, without one at width - 22, so the amount
    // area gains 83 points.
    EXPECT_EQ(arrows.first()->frame().x(), width - 22);
    // A long address is cut to the screen less 30 and stays centred.
    auto* address = tagged<UILabel>(screen, ZQCustomerDetailViewController::kAddressTag);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->frame().width(), width - 30);
    EXPECT_NEAR(address->center().x(), screen->view()->center().x(), 0.01);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("detail-customer-head-no-deal.png")).isEmpty());
    // The whole row but its right 30 points opens the portrait.
    UIView* row = arrows.first()->superview();
    // The tap lands just inside the active part. On a screen 375 wide it hits x = 335, the active
    // part ends at 345, and the arrow at 353 lies outside it.
    driver.tapAt(ScreenDriver::screenPointOf(row, QPointF(width - 40, 40)));
    auto* portrait = crmTopIs<ZQCustomerPortraitViewController>();
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->iObjId, QStringLiteral("h0"));
    // Map equality also fails on extra keys, so the portrait must receive exactly ID and Name.
    EXPECT_EQ(portrait->iCustomerDic,
              (QVariantMap{{QStringLiteral("ID"), QStringLiteral("h0")}, {QStringLiteral("Name"), QStringLiteral("无生意客户")}}));
}

TEST_F(CustomerHead, TheStageBadgeFollowsTheDealsStageAndStatus)
{
    // Stage 4 uses the img_bs_4 pictures, stages 0 and 5 use img_bs_1. Statuses 2 and 3 take
    // bg_img_13, 0 and 1 take bg_img_14. Status 1 gives the _s picture at stage 4 but _d at stage
    // 0, so the badge needs both values. Empty strings mean that no image is expected, as for
    // statuses 4 and -1.
    const struct {
        const char* stage;
        const char* status;
        const char* badge;
        const char* background;
    } cases[] = {
        {"4", "1", "img_bs_4_s", "bg_img_14"}, {"4", "2", "img_bs_4_d", "bg_img_13"},
        {"0", "3", "img_bs_1_d", "bg_img_13"}, {"0", "1", "img_bs_1_d", "bg_img_14"},
        {"5", "0", "img_bs_1_n", "bg_img_14"}, {"4", "4", "", ""},
        {"4", "-1", "", ""},
    };
    ASSERT_TRUE(onCrmRoot());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + "/" + c.status);
        // The loop variable is a reference into the array, so this difference is the case's index
        // and yields hb0 to hb6. Looping by value would break it.
        const QString id = QStringLiteral("hb%1").arg(&c - cases);
        addCustomer(id, QStringLiteral("徽章客户"), QStringLiteral("39.9"), managerId());
        // The customer's one deal, at that stage and status.
        crm.setDeals(crm.deals() << deal(id + QStringLiteral("-d"), QString::fromLatin1(c.stage), id));
        // The status is set by deal id, so the deal has to be in the service first.
        crm.setDealStatus(id + QStringLiteral("-d"), QString::fromLatin1(c.status));
        ZQCustomerDetailViewController* screen = open(id);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(imageOf(tagged<UIButton>(screen, ZQCustomerDetailViewController::kStageBadgeTag)),
                  QString::fromLatin1(c.badge));
        EXPECT_EQ(imageOf(tagged<UIImageView>(screen, ZQCustomerDetailViewController::kStageBadgeBackgroundTag)),
                  QString::fromLatin1(c.background));
    }
    // The badge opens the customer's deal.
    ZQCustomerDetailViewController* screen = qobject_cast<ZQCustomerDetailViewController*>(crmTop());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(driver.tap(tagged<UIImageView>(screen, ZQCustomerDetailViewController::kStageBadgeBackgroundTag)));
    auto* deal = crmTopIs<ZQBusinessDetailViewController>();
    ASSERT_NE(deal, nullptr);
    EXPECT_EQ(deal->ID, QStringLiteral("hb6-d"));
}

TEST_F(CustomerHead, TheTabsOpenTheCustomersListsAndForms)
{
    ZQCustomerDetailViewController* screen = openWithDeals(QStringLiteral("ht"));
    ASSERT_NE(screen, nullptr);
    const QVariantMap pair{{QStringLiteral("ID"), QStringLiteral("ht")}, {QStringLiteral("Name"), QStringLiteral("星河科技")}};
    // The tab index and the contact screen's iCustomerType are the same number, so one loop covers
    // both tabs.
    for (quint64 type : {0u, 1u}) {
        SCOPED_TRACE(type);
        // 19 points left of the icon still counts.
        auto* contacts = tapTab<ZQCustomerContactViewController>(screen, int(type), QPointF(-19, 0));
        ASSERT_NE(contacts, nullptr);
        EXPECT_EQ(contacts->iObjId, QStringLiteral("ht"));
        EXPECT_EQ(contacts->iIdNameDic, pair);
        EXPECT_EQ(contacts->objName, QStringLiteral("星河科技"));
        EXPECT_EQ(contacts->iTypeCusOrBus, 0u);
        EXPECT_EQ(contacts->iCustomerType, type);
        crmNavigation()->popViewController(false);
        // The next tap needs the customer screen back on top, so the loop waits for the pop to
        // finish.
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
    }
    auto* deals = tapTab<ZQCustomerBusinesViewController>(screen, 4);
    ASSERT_NE(deals, nullptr);
    EXPECT_EQ(deals->iBusinesType, 0u);
    EXPECT_EQ(deals->ID, QStringLiteral("ht"));
    EXPECT_EQ(deals->iIdNameDic, pair);
}

TEST_F(CustomerHead, TheFullRecordOpensForEditingOnlyWithEntryOne)
{
    ASSERT_TRUE(onCrmRoot());
    // Only the rights holding entry 1 lead to mode 2. Entries 8 and 9, or no entries, lead to mode
    // 3.
    const struct {
        QVariantList privileges;
        quint64 mode;
    } cases[] = {{grants(10, {1}), 2}, {grants(10, {8, 9}), 3}, {grants(1, {}), 3}};
    for (const auto& c : cases) {
        const QString id = QStringLiteral("hf%1").arg(&c - cases);
        SCOPED_TRACE(id.toStdString());
        crm.setPrivileges(CrmModel::Customers, QJsonArray::fromVariantList(c.privileges));
        addCustomer(id, QStringLiteral("资料客户"), QStringLiteral("39.9"), managerId());
        ZQCustomerDetailViewController* screen = open(id);
        ASSERT_NE(screen, nullptr);
        auto* form = tapTab<ZQCustomerViewController>(screen, 3);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->showMode(), c.mode);
        EXPECT_TRUE(form->isNotJumpNext);
        EXPECT_TRUE(form->canNotSlideToPop());
        ASSERT_NE(form->customer(), nullptr);
        EXPECT_EQ(form->customer()->ID(), id);
    }
}

TEST_F(CustomerHead, ACheckInWithoutCoordinatesAsksTheOwnerToSetThemAndOthersToAskTheOwner)
{
    ASSERT_TRUE(onCrmRoot());
    // Coordinates count as not set in two ways: an empty latitude, or the address text 未设置地址 even
    // when a latitude such as 39.9 is present. Ownership decides the alert's text and the screen
    // that follows; each kind of owner is tried with one acceptance and one refusal.
    const struct {
        const char* name;
        QJsonValue lat;
        const char* address;
        bool own;
        const char* answer;
        const char* opens; // the screen "好吧" opens
    } cases[] = {
        {"own, empty lat", QStringLiteral(""), "北京", true, "好吧", "ZQCustomerViewController"},
        {"own, no address", QStringLiteral("39.9"), "未设置地址", true, "算了", ""},
        {"another's, empty lat", QStringLiteral(""), "北京", false, "好吧", "ZQCustomerContactViewController"},
        {"another's, no address", QStringLiteral("39.9"), "未设置地址", false, "算了", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("hc%1").arg(&c - cases);
        // Any id other than the manager's makes the customer someone else's.
        addCustomer(id, QStringLiteral("签到客户"), c.lat, c.own ? managerId() : QStringLiteral("someone"),
                    QString::fromUtf8(c.address));
        ZQCustomerDetailViewController* screen = open(id);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(driver.tap(button(screen, 2)));
        ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
        // The comparison is exact, punctuation included: the owner's text uses a half-width comma
        // and question mark, the other one full-width marks.
        EXPECT_EQ(driver.alertMessage(), c.own ? QStringLiteral("没有获取到该客户的地理坐标,马上去设置?")
                                               : QStringLiteral("没有获取到该客户的地理坐标，请联系负责人修改。"));
        EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("算了"), QStringLiteral("好吧")}));
        ASSERT_TRUE(driver.answerAlert(QString::fromUtf8(c.answer)));
        // A refusal opens nothing, so there is no event to wait for. A fixed pause gives a wrongly
        // opened screen time to appear.
        pump(300);
        if (!*c.opens) {
            EXPECT_EQ(crmTop(), screen);
        } else {
            ASSERT_NE(crmTop(), screen);
            // Screen types cannot be stored in the table, so the class is compared by its
            // meta-object name. The two casts below check the mode only for the type that opened.
            EXPECT_STREQ(crmTop()->metaObject()->className(), c.opens);
            if (auto* form = qobject_cast<ZQCustomerViewController*>(crmTop())) {
                EXPECT_EQ(form->showMode(), 1u);
            }
            if (auto* team = qobject_cast<ZQCustomerContactViewController*>(crmTop())) {
                EXPECT_EQ(team->iCustomerType, 1u);
            }
        }
        // The count covers the whole test so far, so a sign-in sent by an earlier case would fail
        // here too.
        EXPECT_TRUE(backend.requestsTo(kSign).isEmpty());
    }
}

TEST_F(CustomerHead, ACheckInAtACustomerWithCoordinatesOrWithoutALatitudeSignsInAndShowsTheTrace)
{
    ASSERT_TRUE(onCrmRoot());
    const struct {
        const char* name;
        // A QJsonValue can hold both a string and Undefined. A latitude that is absent is treated
        // differently from an empty one: it does not raise the missing-coordinates alert of the
        // previous test but goes on to sign in.
        QJsonValue lat;
    } cases[] = {{"coordinates", QStringLiteral("39.9834")}, {"no latitude sent", QJsonValue(QJsonValue::Undefined)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("hs%1").arg(&c - cases);
        addCustomer(id, QStringLiteral("签到客户"), c.lat, QStringLiteral("someone"));
        ZQCustomerDetailViewController* screen = open(id);
        ASSERT_NE(screen, nullptr);
        // Requests from earlier cases stay in the list, so each case compares with its own
        // starting count instead of with zero.
        const qsizetype before = backend.requestsTo(kSign).size();
        ASSERT_TRUE(driver.tap(button(screen, 2)));
        ASSERT_NE(screen->checkTool, nullptr);
        const auto customer = screen->checkTool->customerModel;
        ASSERT_NE(customer, nullptr);
        EXPECT_EQ(customer->ID(), id);
        EXPECT_EQ(customer->Name(), QStringLiteral("签到客户"));
        // toString() on an undefined value gives an empty string, so the second case expects an
        // empty latitude in the model.
        EXPECT_EQ(customer->Lat(), c.lat.toString());
        EXPECT_EQ(customer->Lng(), QStringLiteral("116.3153"));
        EXPECT_EQ(customer->storedAddress(), QStringLiteral("北京市海淀区中关村大街15号"));
        // The delivered position equals the first customer's coordinates, so the distance there is
        // zero.
        CLLocationManager::deliverToAll(CLLocation(39.9834, 116.3153));
        // Without a latitude the customer lies far away: the user agrees to sign in where he is.
        ASSERT_TRUE(pumpUntil([&] {
            return backend.requestsTo(kSign).size() > before || driver.alertButtons().contains(QStringLiteral("好吧"));
        }));
        if (backend.requestsTo(kSign).size() == before) {
            ASSERT_TRUE(driver.answerAlert(QStringLiteral("好吧")));
        }
        // Waits for the total to grow by one: with one earlier request it waits for the second.
        ASSERT_TRUE(backend.waitForRequest(kSign, EventPump::kBoundMs, int(before) + 1));
        EXPECT_NE(crmTopIs<ZQTraceListViewController>(), nullptr);
        // The presenter is shared, so anything still shown would carry over into the next case.
        UIPresenter::sharePresenter().dismissAllForTesting();
    }
}

TEST_F(CustomerHead, TheMenuOffersWhatTheRightsGrant)
{
    ASSERT_TRUE(onCrmRoot());
    // Entry 8 alone yields only 创建联系人. A grant without entries, or one made with the third
    // argument "2", yields no menu.
    const struct {
        QVariantList privileges;
        QStringList entries;
    } cases[] = {
        {grants(10, {1, 8, 9}), {QStringLiteral("编辑客户"), QStringLiteral("创建生意"), QStringLiteral("创建联系人")}},
        {grants(10, {8}), {QStringLiteral("创建联系人")}},
        {grants(10, {}), {}},
        {grants(10, {}, QStringLiteral("2")), {}},
    };
    for (const auto& c : cases) {
        const QString id = QStringLiteral("hm%1").arg(&c - cases);
        SCOPED_TRACE(id.toStdString());
        crm.setPrivileges(CrmModel::Customers, QJsonArray::fromVariantList(c.privileges));
        addCustomer(id, QStringLiteral("菜单客户"), QStringLiteral("39.9"), managerId());
        ZQCustomerDetailViewController* screen = open(id);
        ASSERT_NE(screen, nullptr);
        // This succeeds even when the bar has no button, as the empty cases show, so the real
        // check there is that no menu and no bar item exist.
        ASSERT_TRUE(tapMenuButton(screen));
        if (c.entries.isEmpty()) {
            EXPECT_EQ(openMenu(), nullptr);
            EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
            continue;
        }
        ASSERT_NE(openMenu(), nullptr);
        EXPECT_EQ(menuTitles(), c.entries);
        // The menu's left edge is 140 points from the right side: x = 235 on a screen 375 wide.
        EXPECT_EQ(openMenu()->frame().topLeft(), QPointF(screen->view()->frame().width() - 140, 60));
        if (c.entries.size() == 3) {
            EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("detail-customer-menu.png")).isEmpty());
        }
        // A second tap closes it.
        ASSERT_TRUE(tapMenuButton(screen));
        pump(50);
        EXPECT_EQ(openMenu(), nullptr);
        // Leaving the screen closes an open one.
        ASSERT_TRUE(tapMenuButton(screen));
        ASSERT_NE(openMenu(), nullptr);
        // Any pushed screen will do, so a plain controller is used. After the pop the menu must
        // open again, which shows that closing it this way left the button usable.
        crmNavigation()->pushViewController(new UIViewController, false);
        pump(50);
        EXPECT_EQ(openMenu(), nullptr);
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
        ASSERT_TRUE(tapMenuButton(screen));
        // The menu stays open at the end of the case. Opening the next customer leaves this
        // screen, and the next case relies on that closing the menu.
        EXPECT_NE(openMenu(), nullptr);
    }
}

TEST_F(CustomerHead, TheMenuOpensTheFormsOfTheCustomer)
{
    crm.setPrivileges(CrmModel::Customers, QJsonArray::fromVariantList(grants(10, {1, 8, 9})));
    ZQCustomerDetailViewController* screen = openWithDeals(QStringLiteral("hn"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tapMenuButton(screen));
    ASSERT_TRUE(driver.tap(QStringLiteral("编辑客户")));
    auto* form = crmTopIs<ZQCustomerViewController>();
    ASSERT_NE(form, nullptr);
    // The menu's edit entry opens the form in mode 1, unlike the full-record tab, which uses 2 or
    // 3.
    EXPECT_EQ(form->showMode(), 1u);
    // Choosing an entry must also close the menu; the next tap on the button would otherwise close
    // it instead of opening it.
    EXPECT_EQ(openMenu(), nullptr);
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
    ASSERT_TRUE(tapMenuButton(screen));
    ASSERT_TRUE(driver.tap(QStringLiteral("创建生意")));
    auto* deal = crmTopIs<ZQCreatBusiInputViewController>();
    ASSERT_NE(deal, nullptr);
    EXPECT_TRUE(deal->canNotSlideToPop());
    EXPECT_EQ(deal->iCustomerDic,
              (QVariantMap{{QStringLiteral("ID"), QStringLiteral("hn")}, {QStringLiteral("Name"), QStringLiteral("星河科技")}}));
}

TEST_F(CustomerHead, EachFormsResultShowsItsFieldsAndACheckInUsesTheNewCoordinates)
{
    crm.setPrivileges(CrmModel::Customers, QJsonArray::fromVariantList(grants(10, {1, 8, 9})));
    // Name, address and both image paths are taken over on every path. The flags name what
    // differs: the menu takes nothing more, the full-record tab adds coordinates and region, and
    // editCustomer adds coordinates and the id.
    const struct {
        const char* name;
        int path; // 0 the menu, 1 the full-record tab, 2 editCustomer
        bool coordinates;
        bool region;
        bool id;
    } cases[] = {{"menu", 0, false, false, false}, {"full record", 1, true, true, false}, {"edit", 2, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("hr%1").arg(&c - cases);
        ZQCustomerDetailViewController* screen = openWithDeals(id);
        ASSERT_NE(screen, nullptr);
        if (c.path == 0) {
            ASSERT_TRUE(tapMenuButton(screen));
            ASSERT_TRUE(driver.tap(QStringLiteral("编辑客户")));
        } else if (c.path == 1) {
            ASSERT_TRUE(driver.tap(button(screen, 3)));
        } else {
            screen->editCustomer();
        }
        auto* form = crmTopIs<ZQCustomerViewController>();
        ASSERT_NE(form, nullptr);
        // The callback is checked before it is called below, since the screen has to install it
        // when it opens the form.
        ASSERT_TRUE(form->backCustomerBlock());
        // The values differ from those openWithDeals seeded, such as latitude 31.2304 against
        // 39.9834, so a match proves that the field was copied.
        auto saved = std::make_shared<ZQCustomerRequestModel>();
        saved->setID(QStringLiteral("new-id"));
        saved->setName(QStringLiteral("星河科技集团"));
        saved->setAddress(QStringLiteral("上海市浦东新区世纪大道100号"));
        saved->setImgPath(QStringLiteral("https://img.example/big.png"));
        saved->setThumbPath(QStringLiteral("https://img.example/small.png"));
        saved->setLat(QStringLiteral("31.2304"));
        saved->setLng(QStringLiteral("121.4737"));
        saved->setState(QStringLiteral("上海市"));
        saved->setCity(QStringLiteral("上海市"));
        saved->setDistrict(QStringLiteral("浦东新区"));
        // Calling the callback directly stands in for saving in the form. The form itself stays on
        // top, so the test pops it afterwards.
        form->backCustomerBlock()(saved);
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
        EXPECT_EQ(textOf(screen, ZQCustomerDetailViewController::kNameTag), QStringLiteral("星河科技集团"));
        EXPECT_EQ(textOf(screen, ZQCustomerDetailViewController::kAddressTag), QStringLiteral("上海市浦东新区世纪大道100号"));
        EXPECT_EQ(screen->headModel->customer_thumbPath(), QStringLiteral("https://img.example/small.png"));
        EXPECT_EQ(screen->headModel->customer_imagePath(), QStringLiteral("https://img.example/big.png"));
        // Comparing the match with the flag tests both directions: where the flag is false, the
        // new value must not have arrived.
        EXPECT_EQ(screen->headModel->customer_lat() == QStringLiteral("31.2304"), c.coordinates);
        EXPECT_EQ(screen->headModel->customer_lng() == QStringLiteral("121.4737"), c.coordinates);
        EXPECT_EQ(screen->obj->District() == QStringLiteral("浦东新区"), c.region);
        EXPECT_EQ(screen->headModel->customer_userID() == QStringLiteral("new-id"), c.id);
        if (c.coordinates) {
            // The check-in must build its customer from the updated head model, not from the
            // coordinates first loaded.
            ASSERT_TRUE(driver.tap(button(screen, 2)));
            ASSERT_NE(screen->checkTool, nullptr);
            EXPECT_EQ(screen->checkTool->customerModel->Lat(), QStringLiteral("31.2304"));
            EXPECT_EQ(screen->checkTool->customerModel->Lng(), QStringLiteral("121.4737"));
        }
    }
}

TEST_F(CustomerHead, BeforeAnySummaryTheTabsTheDealRowAndTheMenuDoNothing)
{
    ASSERT_TRUE(onCrmRoot());
    crm.setPrivileges(CrmModel::Customers, QJsonArray::fromVariantList(grants(10, {1, 8, 9})));
    // The first summary request fails and no customer hx is added, so the screen gets its header
    // without any data behind it.
    crm.failNext(CrmModel::teamPath(0, QStringLiteral("summary")));
    auto* screen = qobject_cast<ZQCustomerDetailViewController*>(openDetail(0, QStringLiteral("hx")));
    ASSERT_NE(screen, nullptr);
    // No summary will arrive to wait for, so the test waits for the header and its last tab button
    // instead.
    ASSERT_TRUE(pumpUntil([&] { return header(screen) && button(screen, 4) != nullptr; }));
    // Clears whatever the failed request brought up, so that the empty alert message at the end
    // speaks only for the taps and calls below.
    UIPresenter::sharePresenter().dismissAllForTesting();
    pump(100);
    EXPECT_EQ(screen->headModel, nullptr);
    // Without a summary the title carries no count, unlike 生意X0 for a customer known to have no
    // deals.
    EXPECT_EQ(textOf(screen, ZQCustomerDetailViewController::kDealsTabTitleTag), QStringLiteral("生意"));
    EXPECT_EQ(tagged<UIButton>(screen, ZQCustomerDetailViewController::kStageBadgeTag), nullptr);
    // The results of the taps are ignored; what matters is that the same screen is still on top
    // afterwards.
    for (int tab = 0; tab < 5; ++tab)
        driver.tap(button(screen, tab));
    // This and the next call enter the screen's methods directly while headModel is null. The
    // second one passes an empty model, which must leave the name blank.
    screen->showBusinessAccount();
    screen->setTabelViewHeaderDataWithDataModel(std::make_shared<WXTHModel>());
    pump(200);
    EXPECT_EQ(crmTop(), screen);
    EXPECT_EQ(textOf(screen, ZQCustomerDetailViewController::kNameTag), QString());
    EXPECT_TRUE(driver.alertMessage().isEmpty());
}

} // namespace
