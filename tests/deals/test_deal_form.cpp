// The deal form in the whole client, against the fake back end: its modes
// and rows, the input rules, the choosers and the date sheet, the save with
// its checks, questions and request, and the screens it leaves for.
#include "CrmAppTest.h"
#include "NotificationSpy.h"
#include "ScreenDriverTables.h"
#include "ToastLog.h"
#include "composition/ZQMainViewController.h"
#include "crm/ZQCrmViewController.h"
#include "deals/DateSheet.h"
#include "deals/ZQBusinessListViewController.h"
#include "deals/ZQChoiseEntyTypeViewController.h"
#include "deals/ZQCreatBusiInputCell.h"
#include "deals/ZQCreatBusiInputViewController.h"
#include "deals/ZQCreatBusiSelectCell.h"
#include "deals/ZQCreatBusiSwitchCell.h"
#include "deals/ZQCreatBusinessViewController.h"
#include "deals/ZQDateUntil.h"
#include "detail/ZQBusinessDetailViewController.h"
#include "foundation/NotificationCenter.h"
#include "kits/cells/ZQBusinessListCell.h"
#include "kits/objectforms/ObjectActions.h"
#include "kits/objectforms/ZQDatePick.h"
#include "pickers/ZQCompanyContactListController.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "server/HttpExchange.h"
#include "server/TarnUserManager.h"
#include "shell/ZQNothingView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIDatePicker.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScrollView.h"
#include "ui/UISearchBar.h"
#include "ui/UISwitch.h"
#include "ui/UITabBarController.h"
#include "ui/UITableView.h"
#include "ui/UITextField.h"

#include "CustomerChooserRace.h"
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Tests count requests on these two paths: a request on the first loads a deal into the form, and
// none on the second shows that a check or a question held the save back.
const QString kGet = QString::fromLatin1(CrmModel::kDealGetPath);
const QString kSave = QString::fromLatin1(CrmModel::kDealSavePath);
// Read at use: the test main fixes the time zone only after static objects are made.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// The name limit counts this character double: 20 of them fill a name that takes 40 Latin letters.
QString chinese(int count) { return QString(count, QChar(0x751F)); }

// Opens the form in its modes and reads its rows by index. Tests change values either by typing
// into a row or by writing to iSaveParamer(), the record the form saves; after a direct write the
// table must be reloaded before rows are read.
class DealForm : public CrmAppTest {
protected:
    void SetUp() override
    {
        CrmAppTest::SetUp();
        // The colleagues that formDeals() names as owner (u7) and participants (u8, u9).
        crm.setColleagues({{QStringLiteral("u7"), QStringLiteral("李同事"), QStringLiteral("21")},
                           {QStringLiteral("u8"), QStringLiteral("周同事"), QStringLiteral("21")},
                           {QStringLiteral("u9"), QStringLiteral("孙同事"), QStringLiteral("21")}});
    }
    // Deal b03 at stage 2 of 客户01, with the fields the form shows.
    QList<CrmModel::Deal> formDeals(const QString& stage = QStringLiteral("2"))
    {
        QList<CrmModel::Deal> deals = CrmModel::numberedDeals(3);
        CrmModel::Deal& d = deals[2];
        d.stage = stage;
        // Has one decimal more than the row shows: it appears as 1,234,567.89, yet an unedited
        // deal must go back with all three decimals.
        d.amountPlan = QStringLiteral("1234567.891");
        d.amount = QStringLiteral("5000");
        d.ownerId = QStringLiteral("u7");
        d.relUserIds = {QStringLiteral("u8"), QStringLiteral("u9")};
        d.source = QStringLiteral("3");
        d.isImportant = QStringLiteral("1");
        d.expectedCloseDate = QStringLiteral("2026-12-30");
        // Notice times are compared with this: a notice of 10:00 is not later, one of 10:01 is.
        d.modifiedTime = QStringLiteral("2026-12-10 10:00:00");
        return deals;
    }
    // Signs in if needed, makes the form and pushes it. `setup` runs before the push, because the
    // form takes its mode, deal and stage from the fields set there. Null means the form didn't
    // get on top.
    ZQCreatBusiInputViewController* pushForm(const std::function<void(ZQCreatBusiInputViewController*)>& setup = {})
    {
        if (!mainScreen())
            signIn(kManager);
        if (!openCrmTab())
            return nullptr;
        auto* form = ResourceRegistry::shared().make<ZQCreatBusiInputViewController>();
        if (!form)
            return nullptr;
        if (setup)
            setup(form);
        form->setCanNotSlideToPop(true);
        crmNavigation()->pushViewController(form, false);
        return pumpUntil([this, form] { return crmTop() == form; }) ? form : nullptr;
    }
    // The form of deal b03: read-only (`view`), or to edit.
    ZQCreatBusiInputViewController* openDeal(bool view, qint64 stage = 0, const QString& notice = {})
    {
        // A test may open the deal several times, so the wait is for one fetch more than were sent
        // before, not for the first one ever.
        const int before = int(backend.requestsTo(kGet).size());
        auto* form = pushForm([&](ZQCreatBusiInputViewController* f) {
            f->ID = QStringLiteral("b03");
            f->isEditor = view;
            f->iBusinessStage = stage;
            f->iNotificationTime = notice;
            // Makes a successful save return to the opener instead of going on to the deal's
            // detail.
            f->isNotJumpNext = true;
        });
        if (!form || !backend.waitForRequest(kGet, EventPump::kBoundMs, before + 1) ||
            !pumpUntil([form] { return form->isLoaded(); }))
            return nullptr;
        pump(50);
        return form;
    }
    // Pops the top screen and waits until it is destroyed, so that its bar
    // buttons are gone before the next screen is driven.
    void leaveTop()
    {
        // Becomes null when the screen is destroyed, which the wait below relies on; until then
        // its bar buttons could still be found by their text.
        QPointer<UIViewController> top(crmTop());
        crmNavigation()->popViewController(false);
        pumpUntil([&] { return top.isNull(); });
        HudToast::hideHUD();
    }
    // Null when the row isn't an input row. Row numbers from 6 on depend on the stage, as a closed
    // deal has two more rows there.
    static ZQCreatBusiInputCell* inputRow(ZQCreatBusiInputViewController* form, int row)
    {
        return qobject_cast<ZQCreatBusiInputCell*>(cell(form->iTableView(), row));
    }
    static ZQCreatBusiSelectCell* selectRow(ZQCreatBusiInputViewController* form, int row)
    {
        return qobject_cast<ZQCreatBusiSelectCell*>(cell(form->iTableView(), row));
    }
    static QString rightTitle(ZQCreatBusiInputViewController* form)
    {
        UIBarButtonItem* item = form->navigationItem()->rightBarButtonItem();
        return item ? item->title() : QString();
    }
    // Recognises the edit button by the tag on its custom view. The confirm item is told apart by
    // its title, for which rightTitle() is used.
    static bool hasEditButton(ZQCreatBusiInputViewController* form)
    {
        UIBarButtonItem* item = form->navigationItem()->rightBarButtonItem();
        return item && item->customView() && item->customView()->tag() == ZQCreatBusiInputViewController::kEditButtonTag;
    }
    // Empty when nobody is signed in.
    QString loginId() const
    {
        const auto user = TarnUserManager::shareUserManager().getLoginUser();
        return user ? user->ID() : QString();
    }
    // Types `text` into row `row`'s field after emptying it, then ends editing.
    bool typeInto(ZQCreatBusiInputViewController* form, int row, const QString& text, bool end = true)
    {
        ZQCreatBusiInputCell* c = inputRow(form, row);
        if (!c)
            return false;
        // Emptied directly, then filled through the driver, so that the row's input rules act on
        // the typed text. With `end` false editing stays open, and the field can be checked before
        // the changes made at the end of editing, such as trimming the name.
        c->iTextField()->setText(QString());
        if (!text.isEmpty() && !driver.type(c->iTextField(), text))
            return false;
        if (end)
            form->view()->endEditing(true);
        return true;
    }
    // A new deal the checks let through: name, customer and amount.
    void fillNewDeal(ZQCreatBusiInputViewController* form)
    {
        // Written to the record, not through the choosers. The amount is grouped on purpose:
        // 1,234.50 has to reach the server as 1234.50. Owner and dates are left as the form set
        // them.
        const auto deal = form->iSaveParamer();
        deal->setName(QStringLiteral("年度采购"));
        auto customer = std::make_shared<ZQCustomerRequestModel>();
        customer->setID(QStringLiteral("c01"));
        customer->setName(QStringLiteral("客户01"));
        deal->setAccountID(customer);
        deal->setAmountPlan(QStringLiteral("1,234.50"));
        form->iTableView()->reloadData();
    }
    std::optional<QJsonObject> savedData(int n)
    {
        // Saves are counted from 1 over the whole test, so a test with several saves has to pass
        // the running number.
        const std::optional<RecordedRequest> request = backend.waitForRequest(kSave, EventPump::kBoundMs, n);
        return request ? std::optional<QJsonObject>(CrmModel::paramOf(*request)) : std::nullopt;
    }
    bool tapRight(ZQCreatBusiInputViewController* form)
    {
        UIBarButtonItem* item = form->navigationItem()->rightBarButtonItem();
        return item && driver.tap(item->customView() ? item->customView() : driver.findControlByText(item->title()));
    }
};

// --- Modes -------------------------------------------------------------------------

TEST_F(DealForm, FromTheListANewDealStartsWithTheUserAndToday)
{
    crm.setDeals(CrmModel::numberedDeals(3));
    signIn(kManager);
    ASSERT_TRUE(openCrmTab());
    ASSERT_TRUE(driver.tap(QStringLiteral("生意")));
    auto* list = crmTopIs<ZQBusinessListViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(driver.tap(list->addItem()->customView()));
    auto* form = crmTopIs<ZQCreatBusiInputViewController>();
    ASSERT_NE(form, nullptr);
    pump(100);
    EXPECT_EQ(form->title(), QStringLiteral("创建生意"));
    // Nine rows for an open deal: 0 name, 1 customer, 2 planned amount, 3 importance switch, 4
    // discovery date, 5 expected close date, 6 owner, 7 participants, 8 source.
    EXPECT_EQ(form->iTableView()->numberOfRowsInSection(0), 9);
    EXPECT_DOUBLE_EQ(cell(form->iTableView(), 0)->frame().height(), 47);
    EXPECT_EQ(form->navigationItem()->leftBarButtonItem()->title(), QStringLiteral("取消"));
    EXPECT_EQ(rightTitle(form), QStringLiteral("确定"));
    EXPECT_TRUE(inputRow(form, 1)->iTextField()->text().isEmpty());
    EXPECT_EQ(inputRow(form, 4)->iTextField()->text(), today());
    EXPECT_EQ(inputRow(form, 4)->iRightTF()->text(), QStringLiteral("发现日期"));
    EXPECT_FALSE(inputRow(form, 4)->iRightTF()->isHidden());
    ZQCreatBusiSelectCell* owner = selectRow(form, 6);
    ASSERT_NE(owner, nullptr);
    // One avatar, that of the signed-in user, who is the owner of a new deal by default.
    EXPECT_EQ(owner->iScrollView()->subviews().size(), 1);
    EXPECT_EQ(owner->iScrollLabel()->textAlignment(), NSTextAlignment::Right);
    EXPECT_EQ(form->iSaveParamer()->OwnerID()->ID(), loginId());
    // A new deal has no ID, so there is nothing to fetch and its defaults come from the client.
    EXPECT_TRUE(backend.requestsTo(kGet).isEmpty());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deal-form-create.png")).isEmpty());
    // Leaves the form and then the list, so the next form opens over the CRM home.
    leaveTop();
    leaveTop();

    // Opened for a known customer, the form starts with that customer filled in; the arrow shows
    // that the row can still be changed.
    auto* ofCustomer = pushForm([](ZQCreatBusiInputViewController* f) {
        f->iCustomerDic = {{"ID", "c01"}, {"Name", QStringLiteral("客户01")}};
    });
    ASSERT_NE(ofCustomer, nullptr);
    EXPECT_EQ(inputRow(ofCustomer, 1)->iTextField()->text(), QStringLiteral("客户01"));
    EXPECT_FALSE(inputRow(ofCustomer, 1)->iArrowIV()->isHidden());
}

// Entries count from 0, so the second one decides. A list with one entry, a "0" in second place
// and no stored rights at all must each leave the button out.
TEST_F(DealForm, ViewModeShowsTheEditButtonOnlyWhenEntryOneGrants)
{
    crm.setDeals(formDeals());
    struct Case {
        std::optional<QVariantList> privileges;
        bool button;
    };
    const QList<Case> cases = {{QVariantList{"1", "1"}, true},
                               {QVariantList{"1"}, false},
                               {QVariantList{"1", "0"}, false},
                               {std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        if (!mainScreen())
            signIn(kManager);
        // Stored before the form opens, so the rights are in place when it decides on its button.
        // nullopt takes away what an earlier case stored.
        ObjectActions::storePrivileges(1, QStringLiteral("b03"), c.privileges);
        auto* form = openDeal(true);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->title(), QStringLiteral("生意详情"));
        EXPECT_EQ(hasEditButton(form), c.button);
        // View mode blocks the rows by switching off interaction on the cells and hides the arrows
        // of the chooser rows.
        EXPECT_FALSE(cell(form->iTableView(), 0)->isUserInteractionEnabled());
        EXPECT_TRUE(inputRow(form, 1)->iArrowIV()->isHidden());
        EXPECT_TRUE(selectRow(form, 8)->iArrowIV()->isHidden());
        if (c.button) {
            // Counted before the tap, because editing fetches the deal again and that request may
            // go out at once.
            const int before = int(backend.requestsTo(kGet).size());
            ASSERT_TRUE(driver.tap(form->navigationItem()->rightBarButtonItem()->customView()));
            EXPECT_EQ(form->title(), QStringLiteral("编辑生意"));
            EXPECT_EQ(form->navigationItem()->leftBarButtonItem()->title(), QStringLiteral("取消"));
            EXPECT_EQ(rightTitle(form), QStringLiteral("确定"));
            ASSERT_TRUE(backend.waitForRequest(kGet, EventPump::kBoundMs, before + 1));
            ASSERT_TRUE(pumpUntil([form] { return form->isLoaded(); }));
            pump(50);
            // Only the mode changed: the same form now takes input and shows its arrows.
            EXPECT_TRUE(cell(form->iTableView(), 0)->isUserInteractionEnabled());
            EXPECT_FALSE(inputRow(form, 1)->iArrowIV()->isHidden());
            EXPECT_FALSE(selectRow(form, 8)->iArrowIV()->isHidden());
        }
        leaveTop();
    }
}

TEST_F(DealForm, AWonDealIsShownReadOnlyWithItsAmountAndDate)
{
    auto deals = formDeals(QStringLiteral("5"));
    deals[2].endDate = QStringLiteral("2026-12-05");
    crm.setDeals(deals);
    signIn(kManager);
    // Full rights are stored, so it is the deal's own stage 5 that keeps the edit button away, not
    // a lack of rights.
    ObjectActions::storePrivileges(1, QStringLiteral("b03"), QVariantList{"1", "1"});
    auto* form = openDeal(true);
    ASSERT_NE(form, nullptr);
    // A closed deal has two more rows: 6 is the closing amount and 7 the closing date. Owner,
    // participants and source move down to 8, 9 and 10.
    ASSERT_EQ(form->iTableView()->numberOfRowsInSection(0), 11);
    EXPECT_EQ(inputRow(form, 6)->iTextField()->placeholder(), QStringLiteral("成交金额"));
    EXPECT_EQ(inputRow(form, 6)->iTextField()->text(), QStringLiteral("5,000"));
    EXPECT_EQ(inputRow(form, 7)->iTextField()->placeholder(), QStringLiteral("成交日期"));
    EXPECT_EQ(inputRow(form, 7)->iTextField()->text(), QStringLiteral("2026-12-05"));
    EXPECT_FALSE(form->navigationItem()->rightBarButtonItem());
    // Covers all eleven rows, so the two added ones are known to be read-only too.
    for (int row = 0; row < 11; ++row)
        EXPECT_FALSE(cell(form->iTableView(), row)->isUserInteractionEnabled()) << row;
    EXPECT_TRUE(selectRow(form, 8)->iArrowIV()->isHidden());
    EXPECT_TRUE(selectRow(form, 10)->iArrowIV()->isHidden());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deal-form-won.png")).isEmpty());
}

TEST_F(DealForm, ClosingFromTheStripOrANotice)
{
    crm.setDeals(formDeals());
    signIn(kManager);
    // Lost from the stage strip: the amount is asked anew, the end date is today.
    auto* lost = openDeal(false, 6);
    ASSERT_NE(lost, nullptr);
    ASSERT_EQ(lost->iTableView()->numberOfRowsInSection(0), 11);
    EXPECT_EQ(inputRow(lost, 6)->iTextField()->placeholder(), QStringLiteral("输单金额"));
    // The server holds 5000 for this deal, but on closing it as lost the form doesn't offer that
    // figure; the user has to enter one.
    EXPECT_TRUE(inputRow(lost, 6)->iTextField()->text().isEmpty());
    EXPECT_EQ(inputRow(lost, 7)->iTextField()->text(), today());
    // The new stage is in the record as soon as the form has loaded, before anything is saved.
    EXPECT_EQ(lost->iSaveParamer()->Stage(), QStringLiteral("6"));
    leaveTop();

    // From a won notice: the button only for a notice later than the last change.
    ObjectActions::storePrivileges(1, QStringLiteral("b03"), QVariantList{"1", "1"});
    struct Case {
        QString time;
        bool button;
    };
    // The deal was last changed at 10:00:00. A notice of 09:59 is older and 10:00 falls in the
    // same minute, so only 10:01 gets the button.
    for (const Case& c : {Case{QStringLiteral("2026-12-10 09:59"), false}, Case{QStringLiteral("2026-12-10 10:00"), false},
                          Case{QStringLiteral("2026-12-10 10:01"), true}}) {
        SCOPED_TRACE(c.time.toStdString());
        auto* won = openDeal(true, 5, c.time);
        ASSERT_NE(won, nullptr);
        EXPECT_EQ(hasEditButton(won), c.button);
        // Unlike the lost form above, the view opened from a notice shows the stored amount.
        EXPECT_EQ(inputRow(won, 6)->iTextField()->text(), QStringLiteral("5,000"));
        leaveTop();
    }
}

TEST_F(DealForm, AFailedFetchShowsNoDefaultsAndConfirmFetchesAgain)
{
    crm.setDeals(formDeals());
    signIn(kManager);
    ASSERT_TRUE(openCrmTab());
    // Fails one fetch only, so the second, sent by the confirm button, gets its answer. It has to
    // be set before the push, which sends the first.
    crm.failNext(kGet);
    // Uses pushForm because openDeal would wait for isLoaded(), which doesn't come true after a
    // failed fetch.
    auto* form = pushForm([](ZQCreatBusiInputViewController* f) { f->ID = QStringLiteral("b03"); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), QStringLiteral("编辑生意"));
    ASSERT_TRUE(backend.waitForRequest(kGet, EventPump::kBoundMs, 1));
    pump(300);
    // The request path reports the failure itself.
    ASSERT_EQ(driver.alertMessage(), QStringLiteral("操作失败"));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    // The alert's button and the form's confirm item carry the same text. The alert must be gone
    // before the next tap on that text, or the wrong one could be hit.
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage().isEmpty(); }));
    EXPECT_FALSE(form->isLoaded());
    // A new deal would show today in row 4 and the user in row 6. Here the deal exists but its
    // values are unknown, so the rows stay blank.
    EXPECT_TRUE(inputRow(form, 0)->iTextField()->text().isEmpty());
    EXPECT_TRUE(inputRow(form, 4)->iTextField()->text().isEmpty());
    EXPECT_TRUE(selectRow(form, 6)->iScrollView()->subviews().isEmpty());
    // While the deal isn't loaded, confirm repeats the fetch instead of saving; otherwise blank
    // values could overwrite the deal.
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    EXPECT_EQ(driver.toastText(), QStringLiteral("正在加载数据"));
    ASSERT_TRUE(backend.waitForRequest(kGet, EventPump::kBoundMs, 2));
    ASSERT_TRUE(pumpUntil([form] { return form->isLoaded(); }));
    EXPECT_TRUE(backend.requestsTo(kSave).isEmpty());
    pump(50);
    EXPECT_EQ(inputRow(form, 0)->iTextField()->text(), QStringLiteral("生意03"));
}

// --- Rows --------------------------------------------------------------------------

TEST_F(DealForm, TheAmountRowKeepsItsRules)
{
    auto* form = pushForm();
    ASSERT_NE(form, nullptr);
    struct Case {
        QString typed;
        QString shown;
    };
    // A point can't come first; after a leading 0 only a point may follow, so the 5 of 05 is
    // refused. The tenth digit, a second point and a third decimal are refused as well: 12.345
    // stays at 12.34. Grouping commas are put in while typing.
    const QList<Case> cases = {
        {".", ""},           {"05", "0"},           {"0.5", "0.5"},          {"1234567", "1,234,567"},
        {"1234567891", "123,456,789"}, {"12.3.", "12.3"}, {"12.345", "12.34"}, {"1234567.5", "1,234,567.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Editing stays open, so this is the text as the typing rules leave it, before the end of
        // editing can change anything.
        ASSERT_TRUE(typeInto(form, 2, c.typed, false));
        EXPECT_EQ(inputRow(form, 2)->iTextField()->text(), c.shown);
    }
    form->view()->endEditing(true);
    // Ending the edit copies the last case's text into the record with its commas; they are taken
    // out only for the request.
    EXPECT_EQ(form->iSaveParamer()->AmountPlan(), QStringLiteral("1,234,567.5"));
    EXPECT_EQ(form->iSaveParamer()->AmountPlanDisplay(), QStringLiteral("1,234,567.5"));
    form->iTableView()->reloadData();
    // A filled row no longer shows its placeholder, so its name stands at the right. The name row
    // goes without this.
    EXPECT_EQ(inputRow(form, 2)->iRightTF()->text(), QStringLiteral("预计销售金额"));
    EXPECT_FALSE(inputRow(form, 2)->iRightTF()->isHidden());

    // Handed in: grouped and cut to two decimals.
    for (const auto& [handed, shown] : {std::pair{QStringLiteral("1234567.891"), QStringLiteral("1,234,567.89")},
                                        std::pair{QStringLiteral("5000"), QStringLiteral("5,000")}}) {
        form->iSaveParamer()->setAmountPlan(handed);
        // The row formats the record's value when its cell is filled, so a value written to the
        // record shows only after a reload.
        form->iTableView()->reloadData();
        EXPECT_EQ(inputRow(form, 2)->iTextField()->text(), shown);
    }
}

TEST_F(DealForm, TheNameRowCutsByWeightAndTrims)
{
    auto* form = pushForm();
    ASSERT_NE(form, nullptr);
    struct Case {
        QString typed;
        QString kept;
    };
    // A Latin letter weighs 1 and a Chinese character 2, with 40 allowed. After abc, 18 Chinese
    // characters make 39 and a 19th would make 41, so it is dropped. Twenty Chinese characters
    // already weigh 40, so none of the abc after them fits.
    const QList<Case> cases = {{QString(41, QLatin1Char('a')), QString(40, QLatin1Char('a'))},
                               {chinese(21), chinese(20)},
                               {QStringLiteral("abc") + chinese(20), QStringLiteral("abc") + chinese(18)},
                               {chinese(20) + QStringLiteral("abc"), chinese(20)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ASSERT_TRUE(typeInto(form, 0, c.typed, false));
        EXPECT_EQ(inputRow(form, 0)->iTextField()->text(), c.kept);
    }
    // A composition is never cut; the cut follows the commit.
    UITextField* name = inputRow(form, 0)->iTextField();
    // Weighs 38, leaving room for one more Chinese character. The seven letters being composed go
    // past the limit and stay; the two committed characters would make 42, so one of them is cut.
    name->setText(chinese(19));
    ScreenDriver::setInputLanguage(QStringLiteral("zh-Hans"));
    ASSERT_TRUE(driver.compose(name, QStringLiteral("shengyi")));
    EXPECT_EQ(name->text(), chinese(19) + QStringLiteral("shengyi"));
    ASSERT_TRUE(driver.commit(name, chinese(2)));
    EXPECT_EQ(name->text(), chinese(20));
    // The input language is set through a static call and isn't tied to this field, so it is put
    // back before the test goes on.
    ScreenDriver::setInputLanguage(QStringLiteral("en-US"));

    // A field of another row or screen with the name's tag is left alone.
    auto* other = new UITextField(QRectF(0, 400, 320, 30), form->view());
    other->setTag(ZQCreatBusiInputCell::kTextTag);
    other->show();
    // 45 letters are over the limit of 40, so a rule that went by the tag alone would cut them.
    ASSERT_TRUE(driver.type(other, QString(45, QLatin1Char('x'))));
    EXPECT_EQ(other->text().size(), 45);

    // Trimming comes with the end of editing, not while typing, so a blank between two words can
    // still be entered.
    ASSERT_TRUE(typeInto(form, 0, QStringLiteral("  abc  ")));
    EXPECT_EQ(inputRow(form, 0)->iTextField()->text(), QStringLiteral("abc"));
    EXPECT_EQ(form->iSaveParamer()->Name(), QStringLiteral("abc"));
    EXPECT_TRUE(inputRow(form, 0)->iRightTF()->isHidden());
    ASSERT_TRUE(typeInto(form, 0, QStringLiteral("   ")));
    EXPECT_TRUE(inputRow(form, 0)->iTextField()->text().isEmpty());
    // A name of blanks empties the field, but the record keeps the last real name.
    EXPECT_EQ(form->iSaveParamer()->Name(), QStringLiteral("abc"));
}

TEST_F(DealForm, SelectAndSwitchRowsShowPeopleSourceAndImportance)
{
    auto deals = formDeals();
    // Prepares the second deal, b02, as the bare one for the end of the test: no owner, and a
    // source of "0".
    deals[1].ownerId.clear();
    deals[1].source = QStringLiteral("0");
    crm.setDeals(deals);
    leftAlone.insert(deals[1].id);
    signIn(kManager);
    auto* form = openDeal(true);
    ASSERT_NE(form, nullptr);
    ZQCreatBusiSelectCell* owner = selectRow(form, 6);
    ASSERT_EQ(owner->iScrollView()->subviews().size(), 1);
    EXPECT_EQ(owner->iScrollLabel()->textAlignment(), NSTextAlignment::Right);
    EXPECT_EQ(owner->iScrollLabel()->textColor(), Style::colorFromHex(QStringLiteral("#999999")));
    ZQCreatBusiSelectCell* people = selectRow(form, 7);
    // A person without an ID still gets an avatar, which makes three with u8 and u9.
    form->iSaveParamer()->RelUsers()->append(recordVariant(std::make_shared<ZQContactModel>()));
    form->iTableView()->reloadData();
    // Looked up again, because a reload may give the row another cell.
    people = selectRow(form, 7);
    const QList<UIView*> avatars = people->iScrollView()->subviews();
    ASSERT_EQ(avatars.size(), 3);
    // Avatars stand 34 apart: at 0, 34 and 68.
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(avatars.at(i)->frame().x(), 34.0 * i);
    EXPECT_TRUE(people->iScrollLabel()->isHidden());
    EXPECT_EQ(selectRow(form, 8)->iScrollLabel()->text(), QStringLiteral("客户介绍"));
    EXPECT_TRUE(qobject_cast<ZQCreatBusiSwitchCell*>(cell(form->iTableView(), 3))->iSwitch()->isOn());
    leaveTop();

    // Deal b02: no owner, source "0", nothing important.
    auto* bare = pushForm([](ZQCreatBusiInputViewController* f) {
        // Opened through pushForm, since openDeal is fixed to b03. It therefore has to wait for
        // the load itself.
        f->ID = QStringLiteral("b02");
        f->isEditor = true;
    });
    ASSERT_NE(bare, nullptr);
    ASSERT_TRUE(pumpUntil([bare] { return bare->isLoaded(); }));
    pump(50);
    // Without people the label appears in place of the avatars, aligned left; with an owner it is
    // aligned right.
    for (int row : {6, 7}) {
        ZQCreatBusiSelectCell* c = selectRow(bare, row);
        EXPECT_TRUE(c->iScrollView()->subviews().isEmpty()) << row;
        EXPECT_FALSE(c->iScrollLabel()->isHidden()) << row;
        EXPECT_EQ(c->iScrollLabel()->textAlignment(), NSTextAlignment::Left) << row;
        EXPECT_EQ(c->iScrollLabel()->textColor(), Style::colorFromHex(QStringLiteral("#999999"))) << row;
    }
    // Source "0" counts as no choice, so the row shows its own name instead of a source.
    EXPECT_EQ(selectRow(bare, 8)->iScrollLabel()->text(), QStringLiteral("生意来源"));
    EXPECT_FALSE(qobject_cast<ZQCreatBusiSwitchCell*>(cell(bare->iTableView(), 3))->iSwitch()->isOn());
}

// --- Choosers and the date sheet ----------------------------------------------------------

TEST_F(DealForm, ChoosersFillTheirRows)
{
    crm.setDeals(formDeals());
    signIn(kManager);
    auto* form = openDeal(false);
    ASSERT_NE(form, nullptr);
    // The customer.
    ASSERT_TRUE(driver.tap(cell(form->iTableView(), 1)));
    auto* chooser = crmTopIs<ZQCreatBusinessViewController>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->iCreatType, 0u);
    auto picked = std::make_shared<ZQCustomerRequestModel>();
    picked->setID(QStringLiteral("c02"));
    picked->setName(QStringLiteral("客户02"));
    // Calls the chooser's result function directly instead of tapping a customer. The chooser
    // stays open, so the test leaves it by hand.
    chooser->backCustomerModel(picked);
    leaveTop();
    EXPECT_EQ(inputRow(form, 1)->iTextField()->text(), QStringLiteral("客户02"));

    // The source.
    ASSERT_TRUE(driver.tap(cell(form->iTableView(), 8)));
    auto* sources = crmTopIs<ZQChoiseEntyTypeViewController>();
    ASSERT_NE(sources, nullptr);
    // The chooser is told the current choice by its text: source "3" reads 客户介绍.
    EXPECT_EQ(sources->iShowText, QStringLiteral("客户介绍"));
    EXPECT_EQ(sources->iChoiseEntyType, 0u);
    // The number is what counts: 7 ends up in the record as the string "7", although both texts
    // are empty.
    sources->backSelectData(QString(), 7, QString());
    leaveTop();
    EXPECT_EQ(form->iSaveParamer()->Source(), QStringLiteral("7"));

    // The owner: single, the owner locked; a participant made owner leaves the participants.
    ASSERT_TRUE(driver.tap(cell(form->iTableView(), 6)));
    auto* owners = crmTopIs<ZQCompanyContactListController>();
    ASSERT_NE(owners, nullptr);
    EXPECT_TRUE(owners->isSingleSelect());
    // The present owner, u7, is handed over as someone who can't be picked again.
    ASSERT_EQ(owners->cannotReSelectUsers().size(), 1);
    EXPECT_EQ(recordCast<ZQContactModel>(owners->cannotReSelectUsers().first())->ID(), QStringLiteral("u7"));
    leaveTop();
    ASSERT_TRUE(driver.tap(cell(form->iTableView(), 7)));
    auto* participants = crmTopIs<ZQCompanyContactListController>();
    ASSERT_NE(participants, nullptr);
    EXPECT_FALSE(participants->isSingleSelect());
    // Both participants come preselected, and one person is locked in this chooser too.
    EXPECT_EQ(participants->selectedUsers().size(), 2);
    ASSERT_EQ(participants->cannotReSelectUsers().size(), 1);
    leaveTop();
}

TEST_F(DealForm, TheCustomerChooserKeepsTheNewestSearch)
{
    signIn(kManager);
    auto* form = pushForm();
    ASSERT_NE(form, nullptr);
    // One customer per search text; the answer to "ab" comes late.
    CustomerChooserRace::answerEachSearchWithOneCustomer(backend);
    ASSERT_TRUE(driver.tap(cell(form->iTableView(), 1)));
    auto* chooser = crmTopIs<ZQCreatBusinessViewController>();
    ASSERT_NE(chooser, nullptr);
    // The shared helper does the searching. Its point is that a late answer to an older text must
    // not replace the result of the newer one.
    CustomerChooserRace::expectTheNewestSearchKept(driver, backend, chooser);
}

// A company without customers: the chooser keeps its prompt row to create
// one, shows the empty picture whole below it, and no footer line under it.
TEST_F(DealForm, WithoutCustomersTheChooserShowsItsPictureBelowThePromptAndNoFooter)
{
    // Set before the chooser opens, so its first list already comes back empty.
    crm.setCustomers({});
    auto* form = pushForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(driver.tap(cell(form->iTableView(), 1)));
    auto* chooser = crmTopIs<ZQCreatBusinessViewController>();
    ASSERT_NE(chooser, nullptr);
    UITableView* table = chooser->tableView();
    // Waits for the picture to be the table's background and for the refresh to end, since a table
    // still refreshing isn't in its final place.
    ASSERT_TRUE(pumpUntil([&] {
        return chooser->iNothingView() && table->backgroundView() == chooser->iNothingView() &&
               !table->refreshHeader()->isRefreshing();
    }));
    UIView* picture = chooser->iNothingView()->iMageView();
    UIView* prompt = cell(table, 0);
    ASSERT_NE(prompt, nullptr);
    // With a null target both rectangles come out in the same outer coordinates, so views with
    // different parents can be compared.
    const auto onScreen = [](UIView* view) { return view->convertRectToView(view->bounds(), nullptr); };
    // Polled because the layout may settle a little later. On failure the message gives the
    // misplacement and both edges.
    EXPECT_TRUE(pumpUntil([&] {
        return ScreenDriverTables::emptyViewMisplacement(table, picture).isEmpty() &&
               onScreen(picture).top() >= onScreen(prompt).bottom();
    })) << qPrintable(ScreenDriverTables::emptyViewMisplacement(table, picture))
        << onScreen(picture).top() << " " << onScreen(prompt).bottom();
    // Neither footer text may appear: not the one that offers more rows, nor the one that says all
    // are loaded.
    EXPECT_EQ(driver.findByText(QStringLiteral("上拉加载更多")), nullptr);
    EXPECT_EQ(driver.findByText(QStringLiteral("已经全部加载完毕")), nullptr);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deal-form-customer-chooser-empty.png")).isEmpty());
}

TEST_F(DealForm, TheDateSheetOneAtATime)
{
    auto* form = pushForm();
    ASSERT_NE(form, nullptr);
    DateSheet& sheet = form->iDatePick();
    ASSERT_TRUE(driver.tap(inputRow(form, 4)->iSelectBtn()));
    ASSERT_TRUE(sheet.isOpen());
    // The discovery date can't lie in the future, so row 4 limits the wheels to the present
    // moment.
    EXPECT_TRUE(sheet.wheels()->maximumDate().isValid());
    EXPECT_LE(sheet.wheels()->maximumDate(), QDateTime::currentDateTime());
    EXPECT_EQ(sheet.sheet()->iTimeLabel()->text(), QDate::currentDate().toString(QStringLiteral("yyyy MM dd")));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deal-form-date-sheet.png")).isEmpty());
    // Asking for the row 5 sheet while the row 4 sheet is open does nothing: the layer stays the
    // same object.
    UIView* first = sheet.layer();
    form->buildDatePick(5);
    EXPECT_EQ(sheet.layer(), first);
    // Cancel and the dimmed layer change nothing.
    form->iSaveParamer()->setDiscoverDate(QStringLiteral("2026-01-02"));
    // The record was changed under the open sheet, so a cancel that wrote the wheels' date would
    // show as today instead of 2026-01-02.
    ASSERT_TRUE(driver.tap(sheet.sheet()->cancelButton()));
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_EQ(form->iSaveParamer()->DiscoverDate(), QStringLiteral("2026-01-02"));
    form->buildDatePick(4);
    ASSERT_TRUE(sheet.isOpen());
    // A point above the sheet, on the dimmed layer. Closing this way is waited for, whereas cancel
    // closes the sheet at once.
    driver.tapAt(QPointF(160, 100));
    ASSERT_TRUE(pumpUntil([&] { return !sheet.isOpen(); }));
    EXPECT_EQ(form->iSaveParamer()->DiscoverDate(), QStringLiteral("2026-01-02"));
    // An unmoved confirm stores today; the expected close date has no limit.
    form->buildDatePick(4);
    ASSERT_TRUE(driver.tap(sheet.sheet()->determinButton()));
    pump(50);
    // The record held 2026-01-02, yet confirming without a turn stores today: the wheels start at
    // today, not at the stored date.
    EXPECT_EQ(form->iSaveParamer()->DiscoverDate(), today());
    EXPECT_EQ(inputRow(form, 4)->iTextField()->text(), today());
    form->buildDatePick(5);
    ASSERT_TRUE(sheet.isOpen());
    // An invalid maximum means no limit, so an expected close date may lie in the future.
    EXPECT_FALSE(sheet.wheels()->maximumDate().isValid());
    ASSERT_TRUE(driver.tap(sheet.sheet()->determinButton()));
    EXPECT_EQ(form->iSaveParamer()->ExpectedCloseDate(), today());
}

// The result is the first date minus the second. Zero stands both for equal dates and for a text
// that can't be read, so a caller can't tell these two apart.
TEST(DealDates, ComparisonsGiveSecondsAndZeroForUnreadableTexts)
{
    EXPECT_DOUBLE_EQ(ZQDateUntil::dateNOTimeIsSize("2026-12-02", "2026-12-01"), 86400);
    EXPECT_DOUBLE_EQ(ZQDateUntil::dateNOTimeIsSize("2026-12-01", "2026-12-01"), 0);
    EXPECT_LT(ZQDateUntil::dateNOTimeIsSize("2026-11-30", "2026-12-01"), 0);
    // The two texts have different forms: the first goes to the minute, the second to the second.
    // 10:01 against 10:00:00 gives 60.
    EXPECT_DOUBLE_EQ(ZQDateUntil::dateIsSize("2026-12-10 10:01", "2026-12-10 10:00:00"), 60);
    for (const auto& [date, other] : {std::pair{"", "2026-12-01"}, std::pair{"2026-12-01", "x"}, std::pair{"x", "x"}})
        EXPECT_DOUBLE_EQ(ZQDateUntil::dateNOTimeIsSize(date, other), 0) << date << other;
    // The second text lacks its seconds, so it counts as unreadable and the result is 0 instead of
    // 60.
    EXPECT_DOUBLE_EQ(ZQDateUntil::dateIsSize("2026-12-10 10:01", "2026-12-10 10:00"), 0);
}

// --- The save ------------------------------------------------------------------------

TEST_F(DealForm, TheChecksComeInOrderAndSendNothing)
{
    // Stage 0 is an ordinary new deal, 5 closes it as won and 6 as lost. `change` spoils a deal
    // that would otherwise pass, and `message` is the toast expected for it.
    struct Case {
        qint64 stage;
        std::function<void(ZQBusinessIntroGetParamer&)> change;
        QString message;
    };
    // The cases with an end date in 2000 also set an amount, because the amount is checked before
    // the dates; without it they would stop at the amount message. The discovery date is today, so
    // 2000-01-01 lies before it.
    const QList<Case> cases = {
        {0, [](auto& d) { d.setName(QString()); }, QStringLiteral("请输入生意名称")},
        {0, [](auto& d) { d.setName(QStringLiteral("😀")); }, QStringLiteral("生意名称不能含有特殊字符")},
        {0, [](auto& d) { d.setAccountID(nullptr); }, QStringLiteral("请选择客户")},
        {0, [](auto& d) { d.AccountID()->setID(QString()); }, QStringLiteral("请选择客户")},
        {0, [](auto& d) { d.setAmountPlan(QString()); }, QStringLiteral("请输入预计销售金额")},
        {5, [](auto& d) { d.setDiscoverDate(QString()); }, QStringLiteral("请输入成交金额")},
        {6, [](auto&) {}, QStringLiteral("请输入输单金额")},
        {0, [](auto& d) { d.setExpectedCloseDate(QStringLiteral("2000-01-01")); }, QStringLiteral("发现日期不能大于预计成交日期")},
        {5, [](auto& d) { d.setAmount(QStringLiteral("1")); d.setEndDate(QStringLiteral("2000-01-01")); },
         QStringLiteral("成交日期不得早于生意的发现日期")},
        {6, [](auto& d) { d.setAmount(QStringLiteral("1")); d.setEndDate(QStringLiteral("2000-01-01")); },
         QStringLiteral("输单日期不得早于生意的发现日期")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        auto* form = pushForm([&](ZQCreatBusiInputViewController* f) { f->iBusinessStage = c.stage; });
        ASSERT_NE(form, nullptr);
        // Must come before the change, or it would put the spoiled name, customer or amount right
        // again.
        fillNewDeal(form);
        c.change(*form->iSaveParamer());
        // The check's toast shows for a second once the tap (and the alert)
        // has been handled; the log keeps it however busy the machine is.
        ToastLog toasts;
        ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
        // Closing a deal asks its question first; the values are checked only after the answer.
        if (c.stage == 5 || c.stage == 6) {
            ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
        }
        EXPECT_TRUE(toasts.waitFor(c.message)) << toasts.texts().join(u'|').toStdString();
        if (c.stage == 5 && c.message == QStringLiteral("请输入成交金额")) {
            // A save stopped by the amount check leaves empty dates empty; filling in today
            // belongs to a save that passes.
            EXPECT_TRUE(form->iSaveParamer()->DiscoverDate().isEmpty());
            EXPECT_TRUE(form->iSaveParamer()->EndDate().isEmpty());
        }
        leaveTop();
        // Hiding the progress panel leaves a toast its second: the next
        // check's toast must not be read under this one.
        ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
    }
    // Every check's tap has been handled (its toast showed); a save it sent
    // would be out or answered by now.
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 0; }));
    EXPECT_TRUE(backend.requestsTo(kSave).isEmpty());
}

TEST_F(DealForm, ANewDealIsSentKeyByKeyAndItsDetailReplacesTheForm)
{
    crm.setDeals(CrmModel::numberedDeals(3));
    signIn(kManager);
    ASSERT_TRUE(openCrmTab());
    ASSERT_TRUE(driver.tap(QStringLiteral("生意")));
    auto* list = crmTopIs<ZQBusinessListViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(driver.tap(list->addItem()->customView()));
    auto* form = crmTopIs<ZQCreatBusiInputViewController>();
    ASSERT_NE(form, nullptr);
    fillNewDeal(form);
    // Equal dates pass.
    form->iSaveParamer()->setExpectedCloseDate(today());
    // The spy has to exist before the tap, or an announcement made by the save could be missed.
    NotificationSpy changed(QStringLiteral("changeBusiness"));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    const std::optional<QJsonObject> param = savedData(1);
    ASSERT_TRUE(param);
    // This key stands beside the deal's data, not inside it, so both places are checked.
    EXPECT_FALSE(param->contains("forceUpdate"));
    const QJsonObject data = param->value("data").toObject();
    // Values that were never set are left out of the request. Participants are the exception:
    // without any, an empty array is sent.
    EXPECT_FALSE(data.contains("ID"));
    EXPECT_FALSE(data.contains("Stage"));
    EXPECT_FALSE(data.contains("IsImportant"));
    EXPECT_FALSE(data.contains("forceUpdate"));
    EXPECT_EQ(data.value("Name").toString(), QStringLiteral("年度采购"));
    EXPECT_EQ(data.value("AccountID").toString(), "c01");
    // The grouping comma is taken out and the decimals stay as entered: 1,234.50 becomes 1234.50.
    EXPECT_EQ(data.value("AmountPlan").toString(), "1234.50");
    EXPECT_EQ(data.value("DiscoverDate").toString(), today());
    EXPECT_EQ(data.value("ExpectedCloseDate").toString(), today());
    EXPECT_EQ(data.value("OwnerID").toString(), loginId());
    EXPECT_EQ(data.value("RelUsers").toArray(), QJsonArray());
    auto* detail = crmTopIs<ZQBusinessDetailViewController>();
    ASSERT_NE(detail, nullptr);
    // The ID comes from the server's answer; the announcement below carries the same one in its
    // model.
    EXPECT_EQ(detail->ID, QStringLiteral("bn1"));
    ASSERT_TRUE(pumpUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(recordCast<ZQBusinessIntroGetParamer>(changed.last().userInfo.value("model"))->ID(), QStringLiteral("bn1"));
    pump(300);
    crmNavigation()->popViewController(false);
    pump(300);
    // One step back leads to the list, so the detail took the form's place in the navigation and
    // didn't go on top of it.
    EXPECT_EQ(crmTop(), list);
    // The list reacts to the announcement and shows the new deal in its first row.
    ASSERT_TRUE(pumpUntil([&] {
        auto* first = qobject_cast<ZQBusinessListCell*>(cell(list->tableView(), 0));
        return first && first->iNameLabel()->text().startsWith(QStringLiteral("年度采购"));
    }));
}

TEST_F(DealForm, ClosingAsksFirstSendsPlainAmountsAndTheNoticeForcesTheUpdate)
{
    crm.setDeals(formDeals());
    signIn(kManager);
    struct Case {
        qint64 stage;
        QString notice;
        QString lock;
    };
    // The first case closes the deal as won from edit mode. The second closes it as lost from a
    // notice, so the form opens for viewing and has to be switched to editing.
    const QList<Case> cases = {
        {5, QString(), QStringLiteral("保存之后该生意变更为赢单，生意资料不能再进行编辑，确定保存吗？")},
        {6, QStringLiteral("2026-12-10 10:01"), QStringLiteral("保存之后该生意变更为输单，生意资料不能再进行编辑，确定保存吗？")},
    };
    // Runs on through both cases, because the back end numbers the saves of the whole test.
    int saves = 0;
    ObjectActions::storePrivileges(1, QStringLiteral("b03"), QVariantList{"1", "1"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        auto* form = openDeal(!c.notice.isEmpty(), c.stage, c.notice);
        ASSERT_NE(form, nullptr);
        if (!c.notice.isEmpty()) {
            ASSERT_TRUE(hasEditButton(form));
            ASSERT_TRUE(driver.tap(form->navigationItem()->rightBarButtonItem()->customView()));
            // Switching to edit mode fetches again. Values set before that answer arrives would be
            // overwritten by it.
            ASSERT_TRUE(pumpUntil([form] { return form->isLoaded() && !form->isEditor; }));
            pump(50);
        }
        // Emptied so that the save has to fill in today, as the request is expected to show.
        form->iSaveParamer()->setEndDate(QString());
        // The deal's owner is u7. With the user as owner the question for users left out doesn't
        // come up, and the closing question is the only alert.
        form->iSaveParamer()->OwnerID()->setID(loginId());
        ASSERT_TRUE(typeInto(form, 6, QStringLiteral("2,000")));
        ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
        EXPECT_EQ(driver.alertMessage(), c.lock);
        EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("返回"), QStringLiteral("确定")}));
        if (c.stage == 5) {
            EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deal-form-lock-alert.png")).isEmpty());
        }
        // Going back sends nothing; the number of saves stays the same, and the next tap asks
        // again.
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("返回")));
        pump(200);
        EXPECT_EQ(int(backend.requestsTo(kSave).size()), saves);
        ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
        const std::optional<QJsonObject> param = savedData(++saves);
        ASSERT_TRUE(param);
        const QJsonObject data = param->value("data").toObject();
        EXPECT_EQ(data.value("Amount").toString(), "2000");
        // Not edited, so it goes back with all three decimals although the row shows two.
        EXPECT_EQ(data.value("AmountPlan").toString(), "1234567.891");
        EXPECT_EQ(data.value("Stage").toString(), QString::number(c.stage));
        EXPECT_EQ(data.value("EndDate").toString(), today());
        EXPECT_EQ(data.value("ID").toString(), "b03");
        EXPECT_EQ(data.value("IsImportant").toString(), "1");
        EXPECT_EQ(data.value("RelUsers").toArray(), (QJsonArray{"u8", "u9"}));
        // Sent only for a form opened from a notice. A missing key reads as an empty string here.
        EXPECT_EQ(param->value("forceUpdate").toString(), c.notice.isEmpty() ? QString() : QStringLiteral("1"));
        // Back to the opener (isNotJumpNext).
        ASSERT_TRUE(pumpUntil([this, form] { return crmTop() != form; }));
        pump(300);
        // The save has closed b03 in the fake back end; the next case needs it open again.
        crm.setDeals(formDeals());
    }
}

TEST_F(DealForm, ARefusedSaveStaysEditableWithItsMendedValues)
{
    crm.setDeals(formDeals());
    signIn(kManager);
    auto* form = pushForm();
    ASSERT_NE(form, nullptr);
    fillNewDeal(form);
    // Touching the switch puts the importance into the request; left alone in a new deal, the key
    // is missing.
    ASSERT_TRUE(driver.tap(cell(form->iTableView(), 3)->findChild<UISwitch*>()));
    // Cleared to see the save fill it in; the record keeps that date even though the server
    // refuses.
    form->iSaveParamer()->setDiscoverDate(QString());
    // Only the next save fails, and it must be set before the tap that sends it.
    crm.failNext(kSave);
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    EXPECT_EQ(driver.toastText(), QStringLiteral("保存ing"));
    const std::optional<QJsonObject> param = savedData(1);
    ASSERT_TRUE(param);
    EXPECT_EQ(param->value("data").toObject().value("IsImportant").toString(), "1");
    // The progress toast has to go once the refusal arrives, or the form would seem to be saving
    // still.
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() != QStringLiteral("保存ing"); }));
    pump(300);
    EXPECT_EQ(crmTop(), form);
    EXPECT_EQ(inputRow(form, 2)->iTextField()->text(), QStringLiteral("1,234.50"));
    // The save has already taken the comma out of the record, while the row goes on showing
    // 1,234.50. A second save starts from the plain number.
    EXPECT_EQ(form->iSaveParamer()->AmountPlan(), QStringLiteral("1234.50"));
    EXPECT_EQ(form->iSaveParamer()->DiscoverDate(), today());
    EXPECT_TRUE(cell(form->iTableView(), 0)->isUserInteractionEnabled());
}

TEST_F(DealForm, AUserLeftOutIsAskedAndLandsOnTheFirstTab)
{
    crm.setDeals(formDeals());
    signIn(kManager);
    auto* form = pushForm();
    ASSERT_NE(form, nullptr);
    fillNewDeal(form);
    auto other = std::make_shared<ZQContactModel>();
    other->setID(QStringLiteral("u7"));
    // With u7 as owner and no participants, the user has no part in the deal, which is what brings
    // up the question.
    form->iSaveParamer()->setOwnerID(other);
    NotificationSpy changed(QStringLiteral("changeBusiness"));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("您并不是本次创建的负责人或参与人，创建后您可能无法查看相关信息"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    pump(200);
    // Cancel drops this save only; the form stays open and the next tap asks again.
    EXPECT_TRUE(backend.requestsTo(kSave).isEmpty());
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(savedData(1));
    // A user without a part in the deal isn't taken to its detail: the CRM navigation goes back to
    // its root and the first tab is selected.
    ASSERT_TRUE(pumpUntil([this] { return crmNavigation()->viewControllers().size() == 1; }));
    EXPECT_EQ(mainScreen()->selectedIndex(), 0);
    pump(200);
    // The deal was saved, but this path makes no announcement.
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(DealForm, AnEndDateKeptFromTheServerNeverBlocksAnOpenDeal)
{
    auto deals = formDeals(QStringLiteral("3"));
    deals[2].ownerId = QStringLiteral("u8");
    // Lies before the discovery date, which would stop a deal being closed. At stage 3 the end
    // date isn't checked and is sent back unchanged.
    deals[2].endDate = QStringLiteral("2000-01-01");
    crm.setDeals(deals);
    signIn(kManager);
    auto* form = openDeal(false);
    ASSERT_NE(form, nullptr);
    // The user becomes the owner, so no question comes between the tap and the save.
    form->iSaveParamer()->OwnerID()->setID(loginId());
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    const std::optional<QJsonObject> param = savedData(1);
    ASSERT_TRUE(param);
    EXPECT_EQ(param->value("data").toObject().value("EndDate").toString(), "2000-01-01");
    EXPECT_EQ(param->value("data").toObject().value("Stage").toString(), "3");
}

TEST_F(DealForm, WithoutAnOwnerTheParticipantsAloneDecide)
{
    crm.setDeals(formDeals());
    signIn(kManager);
    struct Case {
        bool participant;
        bool asked;
    };
    // With no owner, being a participant is enough to save without a question; otherwise the user
    // is asked.
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.participant);
        auto* form = pushForm();
        ASSERT_NE(form, nullptr);
        fillNewDeal(form);
        // A null owner, not one with an empty ID: the row shows its grey label and the request
        // leaves the owner out.
        form->iSaveParamer()->setOwnerID(nullptr);
        auto me = std::make_shared<ZQContactModel>();
        me->setID(loginId());
        auto people = ZQRecord::newList();
        if (c.participant)
            people->append(recordVariant(me));
        form->iSaveParamer()->setRelUsers(people);
        form->iTableView()->reloadData();
        ZQCreatBusiSelectCell* owner = selectRow(form, 6);
        EXPECT_TRUE(owner->iScrollView()->subviews().isEmpty());
        EXPECT_EQ(owner->iScrollLabel()->textColor(), Style::colorFromHex(QStringLiteral("#999999")));
        // Nobody is locked in the pickers, and the owner picker starts empty.
        ASSERT_TRUE(driver.tap(cell(form->iTableView(), 6)));
        auto* picker = crmTopIs<ZQCompanyContactListController>();
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->cannotReSelectUsers().isEmpty());
        EXPECT_TRUE(picker->selectedUsers().isEmpty());
        leaveTop();
        // Taken before the tap, since only the first of the two cases sends a save.
        const int before = int(backend.requestsTo(kSave).size());
        ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
        pump(200);
        EXPECT_EQ(!driver.alertMessage().isEmpty(), c.asked);
        if (c.asked) {
            ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
            leaveTop();
            continue;
        }
        const std::optional<QJsonObject> param = savedData(before + 1);
        ASSERT_TRUE(param);
        EXPECT_FALSE(param->value("data").toObject().contains("OwnerID"));
        EXPECT_EQ(param->value("data").toObject().value("RelUsers").toArray(), QJsonArray{loginId()});
        // The saved form has given way to the detail, so the leaveTop below closes the detail.
        ASSERT_TRUE(crmTopIs<ZQBusinessDetailViewController>());
        leaveTop();
    }
}

TEST_F(DealForm, ASaveAnsweredAfterTheFormClosedStillAnnouncesIt)
{
    crm.setDeals(formDeals());
    signIn(kManager);
    auto* form = pushForm();
    ASSERT_NE(form, nullptr);
    fillNewDeal(form);
    // Held until the form has closed.
    FakeHold* save = backend.hold(kSave);
    NotificationSpy changed(QStringLiteral("changeBusiness"));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(savedData(1));
    // The answer must be held before the form closes; otherwise it could arrive while the form
    // still exists and the test would prove nothing.
    ASSERT_TRUE(save->waitHeld());
    // Returns after the form has been destroyed, so the answer released next finds no form.
    leaveTop();
    save->release();
    ASSERT_TRUE(changed.wait());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(qobject_cast<ZQCrmViewController*>(crmTop()) != nullptr, true);
    // Only the CRM root is left: the late answer announces the deal but opens no detail.
    EXPECT_EQ(crmNavigation()->viewControllers().size(), 1);
}

// --- Leaving -----------------------------------------------------------------------

TEST_F(DealForm, LeavingAsksAndEditingFromViewModeReturnsToIt)
{
    crm.setDeals(formDeals());
    signIn(kManager);
    auto* created = pushForm();
    ASSERT_NE(created, nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("确定放弃创建生意?"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // Longer than the short delay after which a confirmed leave closes the form, so a wrong leave
    // would have happened by now.
    pump(700);
    EXPECT_EQ(crmTop(), created);
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    // A confirmed leave isn't immediate: after 200 ms the form is still on top, and the wait below
    // sees it go.
    pump(200);
    EXPECT_EQ(crmTop(), created);
    ASSERT_TRUE(pumpUntil([this, created] { return crmTop() != created; }));

    ObjectActions::storePrivileges(1, QStringLiteral("b03"), QVariantList{"1", "1"});
    auto* form = openDeal(true);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(driver.tap(form->navigationItem()->rightBarButtonItem()->customView()));
    // The name is typed only after the second fetch has been answered, or the fetched name would
    // replace it.
    ASSERT_TRUE(pumpUntil([form] { return form->isLoaded(); }));
    pump(50);
    ASSERT_TRUE(typeInto(form, 0, QStringLiteral("改过的名字")));
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("确定放弃编辑生意?"));
    // Counted before the answer, because giving up the edit fetches the deal once more.
    const int fetches = int(backend.requestsTo(kGet).size());
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(backend.waitForRequest(kGet, EventPump::kBoundMs, fetches + 1));
    ASSERT_TRUE(pumpUntil([form] { return form->isLoaded() && form->title() == QStringLiteral("生意详情"); }));
    pump(50);
    EXPECT_EQ(crmTop(), form);
    // The typed name is gone: the same form goes back to viewing with the server's values and
    // offers its edit button again.
    EXPECT_EQ(inputRow(form, 0)->iTextField()->text(), QStringLiteral("生意03"));
    EXPECT_TRUE(hasEditButton(form));
}

} // namespace

namespace {

// The request whose answer carries the user's rights on a deal; the test counts it to know that
// the form asked.
const QString kDealSummary = CrmModel::teamPath(CrmModel::Deals, QStringLiteral("summary"));

// A won notice on a fresh client: no rights of the deal are stored yet (its
// detail was never opened), and the form asks the deal's summary for them.
TEST_F(DealForm, AWonNoticeOnAFreshClientAsksTheDealsRightsForItsConfirmButton)
{
    crm.setDeals(formDeals());
    struct Case {
        const char* name;
        QJsonArray rights;
        bool button;
    };
    // The other entries don't matter: in the second case the first and third grant, and the button
    // still stays away because entry 1 is "0".
    const Case cases[] = {
        {"entry 1 grants", QJsonArray{"1", "1", "0"}, true},
        {"entry 1 refuses", QJsonArray{"1", "0", "1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!mainScreen())
            signIn(kManager);
        // Stored rights outlast the form that fetched them, so each pass clears them to start like
        // a fresh client.
        ObjectActions::storePrivileges(1, QStringLiteral("b03"), std::nullopt);
        ASSERT_EQ(ObjectActions::storedPrivilegesOf(1, QStringLiteral("b03")), std::nullopt);
        crm.setObjectPrivileges(CrmModel::Deals, QStringLiteral("b03"), c.rights);
        const int asked = int(backend.requestsTo(kDealSummary).size());
        auto* form = openDeal(true, 5, QStringLiteral("2026-12-10 10:01"));
        ASSERT_NE(form, nullptr);
        const std::optional<RecordedRequest> summary = backend.waitForRequest(kDealSummary, EventPump::kBoundMs, asked + 1);
        ASSERT_TRUE(summary);
        EXPECT_EQ(CrmModel::paramOf(*summary).value("ID").toString(), QStringLiteral("b03"));
        // The button depends on the summary's answer, not on the deal alone, so it is read after
        // the rights are stored and the client is idle.
        ASSERT_TRUE(pumpUntil([] { return ObjectActions::storedPrivilegesOf(1, QStringLiteral("b03")).has_value(); }));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(hasEditButton(form), c.button);
        // The whole list is kept as it was sent, not just the entry this button needs.
        EXPECT_EQ(ObjectActions::storedPrivilegesOf(1, QStringLiteral("b03")), c.rights.toVariantList());
        if (c.button) {
            EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deal-form-won-notice-fresh.png")).isEmpty());
        }
        leaveTop();
    }
}

// The notice's confirm button, with the rights stored: only for a notice
// later than the deal's last change. A time that does not read counts as
// the older one.
TEST_F(DealForm, AWonNoticeConfirmsOnlyWhenLaterThanTheDealsLastChange)
{
    struct Case {
        const char* name;
        QString modified;
        QString notice;
        bool button;
    };
    // A notice is read to the minute and a last change to the second; a text of another form
    // counts as unreadable. So a notice of 10:01:00 loses although it is later, and a last change
    // of 10:00 without seconds loses even to a notice of 09:00. If neither reads, the notice isn't
    // later.
    const Case cases[] = {
        {"notice later", QStringLiteral("2026-12-10 10:00:00"), QStringLiteral("2026-12-10 10:01"), true},
        {"notice earlier", QStringLiteral("2026-12-10 10:00:00"), QStringLiteral("2026-12-10 09:59"), false},
        {"same minute", QStringLiteral("2026-12-10 10:00:00"), QStringLiteral("2026-12-10 10:00"), false},
        {"notice unreadable", QStringLiteral("2026-12-10 10:00:00"), QStringLiteral("昨天 10:01"), false},
        {"notice with seconds", QStringLiteral("2026-12-10 10:00:00"), QStringLiteral("2026-12-10 10:01:00"), false},
        {"no last change", QString(), QStringLiteral("2026-12-10 10:01"), true},
        {"last change without seconds", QStringLiteral("2026-12-10 10:00"), QStringLiteral("2026-12-10 09:00"), true},
        {"both unreadable", QStringLiteral("上周"), QStringLiteral("昨天"), false},
    };
    signIn(kManager);
    ObjectActions::storePrivileges(1, QStringLiteral("b03"), QVariantList{"1", "1"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto deals = formDeals();
        deals[2].modifiedTime = c.modified;
        // Set before the form opens, because the last change it compares with comes from the
        // fetch.
        crm.setDeals(deals);
        auto* won = openDeal(true, 5, c.notice);
        ASSERT_NE(won, nullptr);
        EXPECT_EQ(hasEditButton(won), c.button);
        leaveTop();
    }
    // The seconds of the last change are counted: 10:00 isn't later than 10:00:59, while 10:01 is,
    // by a single second.
    EXPECT_FALSE(ZQDateUntil::isLater(QStringLiteral("2026-12-10 10:00"), QStringLiteral("2026-12-10 10:00:59")));
    EXPECT_TRUE(ZQDateUntil::isLater(QStringLiteral("2026-12-10 10:01"), QStringLiteral("2026-12-10 10:00:59")));
}

} // namespace
