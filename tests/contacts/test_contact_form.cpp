// The contact form's faces, rows and cells, and its choosers, used as a
// person would.
#include "ContactFormTest.h"

#include "ScreenDriverTables.h"
#include "contacts/ZQContactAddresCell.h"
#include "contacts/ZQContactCell.h"
#include "contacts/ZQContentSexCell.h"
#include "contacts/ZQNewContactBasiCell.h"
#include "customers/ZQCustomerViewController.h"
#include "deals/ZQCreatBusinessViewController.h"
#include "foundation/UserDefaults.h"
#include "kits/cells/ZQRelationBetwenCell.h"
#include "kits/objectforms/ZQDatePick.h"
#include "pickers/ZQCompanyContactListController.h"
#include "records/ZQRecordMapper.h"
#include "routes/ContactRoutes.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"
#include "ui/UIPickerView.h"
#include "ui/UIScrollView.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"
#include "ui/UITextView.h"

#include "CustomerChooserRace.h"
#include <QBuffer>
#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using Basic = ZQNewContactBasiCell;

// Adds what the form's tests share: a stored contact to open read-only, lookups of fields by tag,
// and a way into the birthday picker. The tests drive the form through taps and typing, then
// compare the screen with the form's record, paramer.
class ContactForm : public ContactFormTest {
protected:
    // Opens the stored contact c1 on its read-only face. The privileges and the record are put in
    // place before the form is pushed, so that they are there for whatever the form reads while
    // opening. The result can be null, so callers assert it first.
    ZQNewContactViewController* openReadOnly(const QVariantList& privileges)
    {
        // The list goes into the shared defaults under one key, so each call replaces the rights
        // of the call before; the test that loops over several lists relies on this.
        UserDefaults::standard().setObject(QStringLiteral("contactPrivileges"), privileges);
        crm.setContactRecord(storedContact());
        return pushForm([](ZQNewContactViewController* form) {
            // 1 is the code the route test pairs with an existing contact; ID then says which
            // contact to load.
            form->iCreatType = 1;
            form->ID = QStringLiteral("c1");
            // Despite its name, true stands for the read-only face: tapping the right button turns
            // it to false, and cancelling the edits brings it back to true.
            form->isEditor = true;
            form->isNotJumpNext = true;
        });
    }
    // The record that the read-only tests read back. Several values are codes shown as words:
    // Gender 3 appears as 未知, Role 2 as 决策者, Relation 4 as 朋友关系. Two RelUsers give two pictures in
    // the participants' strip. A change here must be followed in those expectations.
    static QJsonObject storedContact()
    {
        return QJsonObject{{"ID", "c1"},
                           {"Name", "张三"},
                           {"Title", "经理"},
                           {"Dept", "采购部"},
                           {"Gender", "3"},
                           {"BirthDate", "05月20日"},
                           {"Role", "2"},
                           {"Relation", "4"},
                           {"Mobile", "13800000001;13900000002"},
                           {"Phone", "010-12345678"},
                           {"Description", "老客户"},
                           {"AccountID", QJsonObject{{"ID", "a1"}, {"Name", "星河科技"}}},
                           {"OwnerID", QJsonObject{{"ID", "u9"}, {"Name", "李主管"}}},
                           {"RelUsers", QJsonArray{QJsonObject{{"ID", "u8"}}, QJsonObject{{"ID", "u7"}}}}};
    }
    // Finds the view again on each call, so a wait that polls it sees the current field even when
    // the table has replaced its cell meanwhile.
    QString fieldText(int tag) { return ScreenDriver::textOf(driver.findByTag(tag)); }
    // Null when no view has the tag or when the view is not a text field, because qobject_cast
    // passes null through; callers assert before using it.
    UITextField* field(int tag) { return qobject_cast<UITextField*>(driver.findByTag(tag)); }
    // Taps the birthday field and waits until the form holds a picker. Null means that none
    // appeared within the wait, so callers assert the result before touching the wheels.
    ZQDatePick* openBirthday(ZQNewContactViewController* form)
    {
        driver.tap(driver.findByTag(ZQContentSexCell::kBirthdayTag));
        return pumpUntil([&] { return form->iDatePick() != nullptr; }) ? form->iDatePick() : nullptr;
    }
};

TEST_F(ContactForm, ByHandTheFormShowsItsTitleSectionsAndRowsForANewContactOwnedByTheUser)
{
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), "创建联系人");
    EXPECT_TRUE(form->canNotSlideToPop());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-form-create.png")).isEmpty());
    for (const char* header : {"基本信息", "关系"})
        EXPECT_NE(driver.findByText(QString::fromUtf8(header)), nullptr) << header;
    // Scrolls to the last row, the address, so that the heading of the third section is on screen
    // for the lookup and the screenshot.
    reveal(form, 2, 5);
    EXPECT_NE(driver.findByText(QStringLiteral("联系方式")), nullptr);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-form-create-ways.png")).isEmpty());
    // Back to the top, because the row texts looked up further down belong to the first two
    // sections.
    reveal(form, 0, 0);
    UITableView* table = form->iTableView();
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(table->numberOfRowsInSection(1), 4);
    EXPECT_EQ(table->numberOfRowsInSection(2), 6);
    // 188 is four times the ordinary 47: this one cell holds the name, position, department and
    // customer fields together.
    EXPECT_EQ(form->heightForRowAtIndexPath(table, {0, 0}), 188);
    EXPECT_EQ(form->heightForRowAtIndexPath(table, {0, 3}), 47);
    EXPECT_EQ(form->heightForRowAtIndexPath(table, {1, 2}), 47);
    EXPECT_EQ(form->heightForRowAtIndexPath(table, {2, 4}), 47);
    EXPECT_EQ(form->heightForRowAtIndexPath(table, {2, 5}), 60);
    // A fatal check, as the next lines go through both pointers; a plain EXPECT would let a null
    // one crash the whole run.
    ASSERT_NE(form->paramer, nullptr);
    ASSERT_NE(form->paramer->OwnerID(), nullptr);
    // A new contact belongs to the signed-in user before anything is typed.
    EXPECT_EQ(form->paramer->OwnerID()->ID(), loginID());
    for (const char* text : {"姓名（必填）", "职务", "部门", "客户", "性别", "生日", "兴趣爱好", "负责人", "角色关系"})
        EXPECT_NE(driver.findByText(QString::fromUtf8(text)), nullptr) << text;
    EXPECT_NE(driver.findByText(QStringLiteral("取消")), nullptr);
    EXPECT_NE(driver.findByText(QStringLiteral("确定")), nullptr);
}

// The record handed in already has an owner and a company. The opener's customer and the signed-in
// user must win over both, while the name, which nobody overrides, must survive.
TEST_F(ContactForm, AnOpenerWithACustomerReplacesThePrefilledOwnerAndCustomer)
{
    auto record = std::make_shared<ZQNewContactGetResult>();
    record->setName(QStringLiteral("王五"));
    auto other = std::make_shared<ZQContactModel>();
    other->setID(QStringLiteral("someone"));
    record->setOwnerID(other);
    // A company with a name but no id, so the a7 found below can have come from iCustomerDic
    // alone.
    record->setAccountID(customer(QString(), QStringLiteral("旧公司")));
    ZQNewContactViewController* form = pushForm([&](ZQNewContactViewController* f) {
        f->iCreatType = 2;
        // The customer comes as a plain map with ID and Name; the form has to turn it into the
        // record's AccountID as well as show the name.
        f->iCustomerDic = {{"ID", "a7"}, {"Name", "青山集团"}};
        f->paramer = record;
        f->isAddressBook = true;
    });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->paramer->OwnerID()->ID(), loginID());
    EXPECT_EQ(form->paramer->AccountID()->ID(), "a7");
    EXPECT_EQ(fieldText(Basic::kCompanyTag), "青山集团");
    EXPECT_EQ(fieldText(Basic::kNameTag), "王五");
}

// A scanned card gives a company name without an id. The form must not show it as a chosen
// customer, yet must keep it in the record so that the chooser can start with a search for it.
TEST_F(ContactForm, ACardShowsItsPhotoKeepsTheCompanyByNameAndSearchesItInTheChooser)
{
    // Twice as wide as high, so the height expected of the footer depends on the ratio being kept.
    const QByteArray jpeg = jpegOf(200, 100, Qt::darkCyan);
    auto record = std::make_shared<ZQNewContactGetResult>();
    record->setName(QStringLiteral("李四"));
    record->setAccountID(customer(QString(), QStringLiteral("远方科技")));
    record->setIMageData(jpeg);
    ZQNewContactViewController* form = pushForm([&](ZQNewContactViewController* f) {
        f->paramer = record;
        f->isAddressBook = false;
    });
    ASSERT_NE(form, nullptr);
    UIView* footer = form->iTableView()->tableFooterView();
    ASSERT_NE(footer, nullptr);
    // The photo is fitted to a width of 300 with its ratio kept, plus 20 of space: 300 * 100 / 200
    // + 20 = 170.
    EXPECT_DOUBLE_EQ(footer->frame().height(), 300.0 * 100 / 200 + 20);
    EXPECT_EQ(fieldText(Basic::kCompanyTag), "客户"); // the placeholder: a name without id is not shown
    EXPECT_EQ(form->paramer->AccountID()->Name(), "远方科技");
    ASSERT_TRUE(driver.tapTag(Basic::kSelectCompanyTag));
    auto* chooser = crmTopIs<ZQCreatBusinessViewController>();
    ASSERT_NE(chooser, nullptr);
    // The name kept in the record arrives as the chooser's search text, so the user does not have
    // to type it again.
    EXPECT_EQ(chooser->iSearStr, "远方科技");
    EXPECT_EQ(chooser->iCreatType, 1u);
}

// With code 3 the customer is fixed by the deal, so tapping the customer button must leave the
// form on top instead of opening the chooser.
TEST_F(ContactForm, ADealsContactKeepsItsCustomer)
{
    ZQNewContactViewController* form = pushForm([](ZQNewContactViewController* f) {
        f->iCreatType = 3;
        f->ID = QStringLiteral("d1");
        f->iCustomerDic = {{"ID", "a1"}, {"Name", "星河科技"}};
    });
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(driver.tapTag(Basic::kSelectCompanyTag));
    // That nothing opens cannot be polled for, so the test lets a fixed time pass, long enough for
    // a push to show, and then looks at the top screen.
    pump(600);
    EXPECT_EQ(crmTop(), form);
}

// The limit counts weight, not characters: a Latin letter weighs 1 and a Chinese one 2. Text over
// the limit loses its end, and a character that would only half fit goes completely.
TEST_F(ContactForm, TheWeightedLimitsKeepTheLongestPrefixThatFits)
{
    // One input: the field's tag, what is typed into it, and what must be left in the field.
    struct Case {
        int tag;
        QString typed;
        QString kept;
    };
    const QString ten = QStringLiteral("一二三四五六七八九十");
    // The name holds 20, position, department and interest 40. For example, 18 letters and 中 make
    // 20, and 文 would make 22, so it is cut. The address keeps 34 Chinese characters, 68 at the
    // same weight.
    const QList<Case> cases{
        {Basic::kNameTag, QString(20, QLatin1Char('a')), QString(20, QLatin1Char('a'))},
        {Basic::kNameTag, QString(21, QLatin1Char('a')), QString(20, QLatin1Char('a'))},
        {Basic::kNameTag, ten, ten},
        {Basic::kNameTag, QString(18, QLatin1Char('a')) + QStringLiteral("中文"),
         QString(18, QLatin1Char('a')) + QStringLiteral("中")},
        // Never more than the weight: ten Chinese fill the name, the Latin letters go.
        {Basic::kNameTag, ten + QStringLiteral("abcde"), ten},
        {Basic::kPositionTag, QString(41, QLatin1Char('x')), QString(40, QLatin1Char('x'))},
        {Basic::kDepartmentTag, ten + ten + QStringLiteral("部"), ten + ten},
        {ZQContentSexCell::kInterestTag, ten + ten + QStringLiteral("z"), ten + ten},
        {ZQContactAddresCell::kAddressTag, QString(34, QChar(0x8def)) + QStringLiteral("号"), QString(34, QChar(0x8def))},
    };
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Scrolls the field into view before it is looked up by tag: the address is row 5 of
        // section 2, while the other fields tested here belong to section 0.
        reveal(form, c.tag == ZQContactAddresCell::kAddressTag ? 2 : 0, c.tag == ZQContactAddresCell::kAddressTag ? 5 : 0);
        UIView* input = driver.findByTag(c.tag);
        ASSERT_NE(input, nullptr);
        // The name field is used by five cases, so what the last one left must go first, or it
        // would take up part of the weight. The two casts cover the two kinds of input; the
        // address is a text view, and for it this one gives null.
        if (auto* text = qobject_cast<UITextField*>(input))
            text->setText(QString());
        if (auto* text = qobject_cast<UITextView*>(input))
            text->setText(QString());
        ASSERT_TRUE(driver.type(input, c.typed));
        EXPECT_EQ(ScreenDriver::textOf(input), c.kept);
        // Ends the editing here, so that the next case starts with no field active.
        input->resignFirstResponder();
    }
}

// While pinyin is being composed, its letters are not yet the text the user means. Cutting then
// would break the composition, so the limit has to wait for the commit.
TEST_F(ContactForm, AChineseCompositionIsCutOnlyOnceCommitted)
{
    ASSERT_NE(openByHand(), nullptr);
    // The input language is set on the driver class and not on this test's own driver, hence the
    // reset in the last line.
    ScreenDriver::setInputLanguage(QStringLiteral("zh-Hans"));
    UITextField* name = field(Basic::kNameTag);
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(driver.type(name, QStringLiteral("一二三四五六七八九")));
    ASSERT_TRUE(driver.compose(name, QStringLiteral("shi")));
    // Nine Chinese characters and three letters weigh 21, one over the limit of 20, and still stay
    // whole while they are being composed.
    EXPECT_EQ(name->text(), QStringLiteral("一二三四五六七八九shi"));
    ASSERT_TRUE(driver.commit(name, QStringLiteral("十一")));
    // After the commit, eleven characters weigh 22, so the last one is cut and ten remain.
    EXPECT_EQ(name->text(), QStringLiteral("一二三四五六七八九十"));
    ScreenDriver::setInputLanguage(QString());
}

// Text moves from a field to the record when typing ends, without the spaces around it. The
// address is a text view, where Return could also mean a new line, so its key is checked
// separately.
TEST_F(ContactForm, TypedFieldsAreTrimmedIntoTheRecordAndTheAddressReturnKeyEndsTyping)
{
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(typeInto(Basic::kNameTag, QStringLiteral("  赵六 ")));
    EXPECT_EQ(form->paramer->Name(), "赵六");
    // The field is rewritten too, so the screen and the record hold the same trimmed text.
    EXPECT_EQ(fieldText(Basic::kNameTag), "赵六");
    ASSERT_TRUE(typeInto(ZQContentSexCell::kInterestTag, QStringLiteral(" 钓鱼 ")));
    EXPECT_EQ(form->paramer->Interest(), "钓鱼");
    reveal(form, 2, 5);
    // The contact ways share one base tag plus their row number, so + 2 is the e-mail in row 2,
    // the same row whose keyboard is checked at the end.
    ASSERT_TRUE(typeInto(ZQContactCell::kFieldTag + 2, QStringLiteral("zl@example.com")));
    EXPECT_EQ(form->paramer->Email(), "zl@example.com");
    auto* address = qobject_cast<UITextView*>(driver.findByTag(ZQContactAddresCell::kAddressTag));
    ASSERT_NE(address, nullptr);
    ASSERT_TRUE(driver.type(address, QStringLiteral("长安街1号")));
    // Return has to close the keyboard and save. The unchanged text below shows that no line break
    // was added, and the record shows that the text was taken over.
    ASSERT_TRUE(driver.pressReturn(address));
    EXPECT_EQ(address->text(), "长安街1号");
    EXPECT_FALSE(address->isFirstResponder());
    EXPECT_EQ(form->paramer->Address(), "长安街1号");
    // The gender and birthday fields take no typing.
    reveal(form, 0, 0);
    for (int tag : {int(ZQContentSexCell::kGenderTag), int(ZQContentSexCell::kBirthdayTag)}) {
        UITextField* shown = field(tag);
        ASSERT_NE(shown, nullptr);
        // With interaction off and no delegate, these two fields can neither open a keyboard nor
        // report an edit; their values come from the sheet and the picker.
        EXPECT_FALSE(shown->isUserInteractionEnabled());
        EXPECT_EQ(shown->delegate(), nullptr);
    }
    // Row 0 holds the mobile numbers and gets digits; row 2 holds the e-mail address and gets
    // plain ASCII letters.
    EXPECT_EQ(qobject_cast<ZQContactCell*>(formCell(form, 2, 0))->iTextTF()->keyboardType(),
              UITextField::KeyboardType::NumberPad);
    EXPECT_EQ(qobject_cast<ZQContactCell*>(formCell(form, 2, 2))->iTextTF()->keyboardType(),
              UITextField::KeyboardType::ASCIICapable);
}

// The result is optional so that two cases stay apart: the code 0 gives a text that is empty,
// while an unknown code such as 7 gives no text at all.
TEST_F(ContactForm, GenderTextsFollowTheStoredValue)
{
    const QList<std::pair<QString, std::optional<QString>>> cases{
        {"1", "男"}, {"2", "女"}, {"0", ""}, {"", ""}, {"3", "未知"}, {"7", std::nullopt}};
    for (const auto& [stored, shown] : cases)
        EXPECT_EQ(ZQContentSexCell::genderText(stored), shown) << stored.toStdString();
}

// The sheet shows words, but the record takes a code: 女 is stored as 2. A cancelled sheet must
// leave the earlier choice alone, so the test chooses first and cancels afterwards.
TEST_F(ContactForm, TheGenderSheetWritesOneOrTwoAndCancelKeepsIt)
{
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(driver.tap(driver.findByTag(ZQContentSexCell::kGenderTag)));
    // Compares the whole list, so a further button or another order fails as well.
    ASSERT_TRUE(pumpUntil([&] { return driver.alertButtons() == QStringList{"男", "女", "取消"}; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("女")));
    EXPECT_EQ(form->paramer->Gender(), "2");
    ASSERT_TRUE(pumpUntil([&] { return fieldText(ZQContentSexCell::kGenderTag) == "女"; }));
    // The first sheet has to be gone before the field is tapped again; otherwise the next wait for
    // an alert could be met by the old one.
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }));
    ASSERT_TRUE(driver.tap(driver.findByTag(ZQContentSexCell::kGenderTag)));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    EXPECT_EQ(form->paramer->Gender(), "2");
}

// Walks through the picker's life: the wheels change only its label, Done writes the label's date
// to the record, and Cancel or a tap beside the picker closes it without writing.
TEST_F(ContactForm, TheBirthdayWheelsFollowTheMonthAndACancelKeepsTheBirthday)
{
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    ZQDatePick* pick = openBirthday(form);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->iTimeLabel()->text(), "01月01日");
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-form-birthday.png")).isEmpty());
    // didSelectRow takes the row first and then the wheel: 0 for the month, 1 for the day. Rows
    // count from 0, so row 9 of wheel 1 is the 10th.
    UIPickerView* wheels = pick->noYearsPicker();
    // A day before any month: January.
    form->didSelectRow(wheels, 9, 1);
    EXPECT_EQ(pick->iTimeLabel()->text(), "01月10日");
    // Month, number of days, expected label. February has 29 because no year is chosen, so a leap
    // day must remain possible. Each label ends in 01: changing the month drops the day chosen
    // before, here the 10th.
    const QList<std::tuple<int, int, QString>> months{{2, 29, "02月01日"}, {4, 30, "04月01日"}, {12, 31, "12月01日"}};
    for (const auto& [month, days, label] : months) {
        // The month's number less one is its row, so February is row 1.
        form->didSelectRow(wheels, month - 1, 0);
        EXPECT_EQ(wheels->numberOfRowsInComponent(1), days) << month;
        EXPECT_EQ(pick->iTimeLabel()->text(), label);
    }
    // A second request while it shows does nothing.
    form->buildmmagePic(2);
    EXPECT_EQ(form->iDatePick(), pick);
    // Counts the covers as well, since a second one would stay behind and dim the screen after the
    // picker had closed.
    EXPECT_EQ(driver.findAll([](UIView* v) { return v->tag() == ZQNewContactViewController::kDateCoverTag; }).size(), 1);
    ASSERT_TRUE(driver.tap(pick->cancelButton()));
    EXPECT_TRUE(pumpUntil([&] { return form->iDatePick() == nullptr; }));
    // The wheels were moved several times before the cancel, yet nothing may have reached the
    // record.
    EXPECT_TRUE(form->paramer->BirthDate().isEmpty());

    pick = openBirthday(form);
    ASSERT_NE(pick, nullptr);
    // Month before day, because a new month puts the day back to 01. Row 1 is February, and row 28
    // of the next call is the 29th.
    form->didSelectRow(pick->noYearsPicker(), 1, 0);
    form->didSelectRow(pick->noYearsPicker(), 28, 1);
    ASSERT_TRUE(driver.tap(pick->determinButton()));
    EXPECT_TRUE(pumpUntil([&] { return form->iDatePick() == nullptr; }));
    EXPECT_EQ(form->paramer->BirthDate(), "02月29日");
    EXPECT_TRUE(pumpUntil([&] { return fieldText(ZQContentSexCell::kBirthdayTag) == "02月29日"; }));

    // The dimmed area closes it too, changing nothing.
    pick = openBirthday(form);
    ASSERT_NE(pick, nullptr);
    driver.tapAt(QPointF(160, 100));
    EXPECT_TRUE(pumpUntil([&] { return form->iDatePick() == nullptr; }));
    EXPECT_EQ(form->paramer->BirthDate(), "02月29日");
}

// Opening the picker on a contact that has a birthday must not lose it: if the wheels began at
// 01月01日, a careless Done would overwrite the stored date.
TEST_F(ContactForm, TheBirthdayPickerStartsAtTheStoredDateSoDoneUnmovedKeepsIt)
{
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    // Set directly in the record: the picker has to take its start from there and not from the
    // text on screen.
    form->paramer->setBirthDate(QStringLiteral("05月20日"));
    ZQDatePick* pick = openBirthday(form);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->iTimeLabel()->text(), "05月20日");
    // Rows count from 0, so May is row 4 and the 20th is row 19.
    EXPECT_EQ(pick->noYearsPicker()->selectedRowInComponent(0), 4);
    EXPECT_EQ(pick->noYearsPicker()->selectedRowInComponent(1), 19);
    // A day changed alone keeps the stored month.
    form->didSelectRow(pick->noYearsPicker(), 2, 1);
    // Row 2 is the 3rd. The month was not touched on the wheels in this picker, so 05 can only
    // come from the stored date.
    EXPECT_EQ(pick->iTimeLabel()->text(), "05月03日");
    form->didSelectRow(pick->noYearsPicker(), 19, 1);
    ASSERT_TRUE(driver.tap(pick->determinButton()));
    EXPECT_TRUE(pumpUntil([&] { return form->iDatePick() == nullptr; }));
    EXPECT_EQ(form->paramer->BirthDate(), "05月20日");
}

TEST_F(ContactForm, TheReadOnlyFaceWithoutTheRightShowsNoButtonAndNoRowReacts)
{
    // Four ways to lack the right: no entry 1 in an empty list or a list of one, an entry 1 of 0,
    // and an entry 1 of another value given as text. The 1 in front must not count.
    for (const QVariantList& privileges : {QVariantList{}, QVariantList{1}, QVariantList{1, 0}, QVariantList{1, "2"}}) {
        SCOPED_TRACE(privileges.size());
        ZQNewContactViewController* form = openReadOnly(privileges);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->title(), "详细资料");
        // The contact arrives after the form is shown; waiting for its name makes the checks below
        // run on the loaded form.
        ASSERT_TRUE(pumpUntil([&] { return fieldText(Basic::kNameTag) == "张三"; }));
        EXPECT_EQ(form->navigationItem()->rightBarButtonItem(), nullptr);
        EXPECT_FALSE(form->shouldHighlightRowAtIndexPath(form->iTableView(), {1, 0}));
        // The gender row: when editing is possible it brings up a sheet, so no alert after a short
        // wait means that the tap was ignored.
        form->iTableView()->tapRowAtIndexPath({0, 1});
        pump(100);
        EXPECT_EQ(driver.topAlert(), nullptr);
        // The participants' strip still scrolls.
        EXPECT_TRUE(formCell(form, 1, 1)->isUserInteractionEnabled());
        // Here a row refuses touches through its whole cell, which is why the participants' row
        // has to be the exception: a cell without interaction would stop the strip from scrolling
        // too.
        EXPECT_FALSE(formCell(form, 1, 0)->isUserInteractionEnabled());
        // Only entry 1 of value 1 grants editing.
        form->send();
        EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("您没有修改权限"); }));
        // The refusal must leave the read-only face as it was.
        EXPECT_TRUE(form->isEditor);
        crmNavigation()->popViewController(false);
        // Waits for the toast to go as well as the form; a toast left over would satisfy the next
        // round's check before its own form had refused anything.
        ASSERT_TRUE(pumpUntil([&] { return crmTop() != form && driver.toastText().isEmpty(); }));
    }
}

TEST_F(ContactForm, TheReadOnlyFaceShowsTheStoredContactAndSwitchesToEditingWithTheRight)
{
    // Entry 1 alone is set, which is enough for the right to edit.
    ZQNewContactViewController* form = openReadOnly({0, 1});
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return fieldText(Basic::kNameTag) == "张三"; }));
    EXPECT_EQ(fieldText(ZQContentSexCell::kGenderTag), "未知");
    EXPECT_EQ(fieldText(ZQContentSexCell::kBirthdayTag), "05月20日");
    EXPECT_EQ(fieldText(Basic::kCompanyTag), "星河科技");
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-form-details.png")).isEmpty());
    reveal(form, 2, 0);
    // Tags in this section are a base plus the row: 2 is the role and 3 the closeness, both shown
    // as words for the stored codes 2 and 4.
    EXPECT_EQ(fieldText(ZQRelationBetwenCell::kTextTag + 2), "决策者");
    EXPECT_EQ(fieldText(ZQRelationBetwenCell::kTextTag + 3), "朋友关系");
    // Several numbers are kept in one text with semicolons between them, and the field shows them
    // as stored.
    EXPECT_EQ(fieldText(ZQContactCell::kFieldTag), "13800000001;13900000002");
    auto* strip = qobject_cast<UIScrollView*>(driver.findByTag(ZQRelationBetwenCell::kStripTag + 1));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->subviews().size(), 2);
    EXPECT_EQ(strip->contentSize().width(), 34 + 29);
    reveal(form, 0, 0);
    ASSERT_NE(form->navigationItem()->rightBarButtonItem(), nullptr);
    ASSERT_TRUE(driver.tapTag(ZQNewContactViewController::kRightButtonTag));
    // Now editing, with the title unchanged; the rows that refused touches take them again.
    EXPECT_FALSE(form->isEditor);
    EXPECT_EQ(form->title(), "详细资料");
    EXPECT_TRUE(formCell(form, 1, 0)->isUserInteractionEnabled());
    // Cancelling the edits reloads the contact and shows the read-only face.
    reveal(form, 0, 0);
    ASSERT_TRUE(typeInto(Basic::kNameTag, QStringLiteral("改名")));
    // Counted before the cancel, because the form has already loaded the contact at least once.
    // Waiting for loads + 1 proves a fresh request and not the earlier one.
    const int loads = backend.requestsTo(QString::fromLatin1(CrmModel::kContactGetPath)).size();
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("确定放弃已编辑内容?"); }));
    EXPECT_EQ(driver.alertTitle(), "提示");
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(backend.waitForRequest(QString::fromLatin1(CrmModel::kContactGetPath), EventPump::kBoundMs, loads + 1));
    EXPECT_TRUE(form->isEditor);
    // The name typed before, 改名, must be replaced by the reloaded one, so no given-up edit stays
    // on screen.
    EXPECT_TRUE(pumpUntil([&] { return fieldText(Basic::kNameTag) == "张三"; }));
    // An existing contact stays open after the cancel, unlike a new one, which goes back to the
    // list.
    EXPECT_EQ(crmTop(), form);
}

// The same question as for an existing contact, but with nothing stored to return to, so agreeing
// leaves the form. Refusing is tried first, since the form is gone afterwards.
TEST_F(ContactForm, CancellingANewContactAsksAndLeaves)
{
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("确定放弃已编辑内容?"); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // Gives a wrongly started pop time to finish before the top screen is checked; staying put is
    // nothing to wait for.
    pump(700);
    EXPECT_EQ(crmTop(), form);
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    EXPECT_NE(crmTopIs<ZQContactListViewController>(), nullptr);
}

TEST_F(ContactForm, RoleAndClosenessComeFromTheFixedLists)
{
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    // Row 2 of the relations is the role, row 3 the closeness. Each opens a list, and tapping an
    // entry stores its code and comes back to the form.
    form->iTableView()->tapRowAtIndexPath({1, 2});
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("财务决策者")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("财务决策者")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));
    EXPECT_EQ(form->paramer->Role(), "6");
    EXPECT_TRUE(pumpUntil([&] { return fieldText(ZQRelationBetwenCell::kTextTag + 2) == "财务决策者"; }));
    form->iTableView()->tapRowAtIndexPath({1, 3});
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("密友关系")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("密友关系")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));
    EXPECT_EQ(form->paramer->Relation(), "5");
}

TEST_F(ContactForm, ANewOwnerWhoTookPartLeavesTheParticipants)
{
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    // A contact with an id and nothing else, enough here because the test compares people by id.
    const auto person = [](const char* id) {
        auto p = std::make_shared<ZQContactModel>();
        p->setID(QString::fromLatin1(id));
        return p;
    };
    auto people = ZQRecord::newList();
    // u5 is in the list twice on purpose: it shows that one entry is taken out, not every entry
    // with that id.
    for (const char* id : {"u5", "u6", "u5"})
        people->append(recordVariant(person(id)));
    form->paramer->setRelUsers(people);
    form->gotoCompanyContactSingleSelect(true, {form->paramer->OwnerID()}, {form->paramer->OwnerID()});
    auto* picker = crmTopIs<ZQCompanyContactListController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->amountLimit());
    // Calls the picker's block as a choice in it would, without loading and tapping a company
    // list.
    picker->selectUsersBlock()({person("u5")});
    EXPECT_EQ(form->paramer->OwnerID()->ID(), "u5");
    // From u5, u6, u5 the first u5 is removed, leaving u6 and u5 in their old order.
    ASSERT_EQ(form->paramer->RelUsers()->size(), 2);
    EXPECT_EQ(recordCast<ZQContactModel>(form->paramer->RelUsers()->at(0))->ID(), "u6");
    EXPECT_EQ(recordCast<ZQContactModel>(form->paramer->RelUsers()->at(1))->ID(), "u5");
}

// Two scrollers share this row, so the direction of the drag must decide between them: sideways
// moves the strip even from outside its frame, downward moves the table. Both faces are tried
// because the read-only one switches off touches on other rows.
TEST_F(ContactForm, ASidewaysDragAnywhereOnTheParticipantRowScrollsItsStripAndADownwardOneTheForm)
{
    // Twelve people, u10 to u21, make the strip's content wider than the strip; with the usual two
    // there would be nothing to scroll.
    QJsonArray twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append(QJsonObject{{"ID", QStringLiteral("u%1").arg(i + 10)}});
    // The editing face of a new contact, and the read-only face without the right to edit.
    const QList<std::pair<const char*, std::function<ZQNewContactViewController*()>>> faces{
        {"editing",
         [&] {
             // Built through the mapper from keys and values, so the participants become the same
             // kind of records as in a loaded contact.
             auto record = ZQRecordMapper::recordFromKeyValues<ZQNewContactGetResult>(
                 QJsonObject{{"RelUsers", twelve}}.toVariantMap());
             return pushForm([&](ZQNewContactViewController* f) { f->paramer = record; });
         }},
        {"read-only",
         [&] {
             UserDefaults::standard().setObject(QStringLiteral("contactPrivileges"), QVariantList{});
             QJsonObject stored = storedContact();
             stored.insert("RelUsers", twelve);
             crm.setContactRecord(stored);
             // Pushed directly and not through openReadOnly, which would put the contact with two
             // participants back in place.
             return pushForm([](ZQNewContactViewController* f) {
                 f->iCreatType = 1;
                 f->ID = QStringLiteral("c1");
                 f->isEditor = true;
             });
         }},
    };
    for (const auto& [face, open] : faces) {
        SCOPED_TRACE(face);
        ZQNewContactViewController* form = open();
        ASSERT_NE(form, nullptr);
        ZQRelationBetwenCell* cell = nullptr;
        // The cell is fetched anew on each try, because the participants may come with a later
        // load; the last one fetched is the cell used below.
        ASSERT_TRUE(pumpUntil([&] {
            cell = qobject_cast<ZQRelationBetwenCell*>(formCell(form, 1, 1));
            return cell && cell->iScroView()->subviews().size() == 12;
        }));
        UIScrollView* strip = cell->iScroView();
        // Without this overflow the drag could not move the strip, and the offset check below
        // would fail for the wrong reason.
        ASSERT_GT(strip->contentSize().width(), strip->bounds().width());
        const double middle = cell->contentView()->bounds().height() / 2;
        // Started right of the strip (on the arrow, or where it would be), not on it.
        const double startX = cell->iHeadIV()->frame().center().x();
        ASSERT_GT(startX, strip->frame().right());
        driver.drag(ScreenDriver::screenPointOf(cell->contentView(), {startX, middle}),
                    ScreenDriver::screenPointOf(cell->contentView(), {startX - 120, middle}));
        pump(100);
        // The bound is loose: a drag of 120 has to give more than 50, not an exact distance.
        EXPECT_GT(strip->contentOffset().x(), 50);
        // The furthest offset is the content's width less the visible width; beyond it the strip
        // would show empty space.
        EXPECT_LE(strip->contentOffset().x(), strip->contentSize().width() - strip->bounds().width());
        EXPECT_EQ(crmTop(), form); // a drag is no tap: no picker
        // A downward drag on the same row scrolls the form (back up) and leaves the strip.
        const double stripOffset = strip->contentOffset().x();
        // Both offsets are taken between the two drags, so the second is measured by itself: the
        // table has to move and the strip must not.
        const double formOffset = form->iTableView()->contentOffset().y();
        driver.drag(ScreenDriver::screenPointOf(cell->contentView(), {startX, middle}),
                    ScreenDriver::screenPointOf(cell->contentView(), {startX, middle + 80}));
        pump(100);
        // The content follows the finger down, so the table's offset gets smaller.
        EXPECT_LT(form->iTableView()->contentOffset().y(), formOffset - 20);
        EXPECT_EQ(strip->contentOffset().x(), stripOffset);
        EXPECT_EQ(crmTop(), form);
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return crmTop() != form; }));
    }
}

// Pixels of the theme's green in a picture (the pressed arrows are drawn in it, the normal ones in grey).
int greenPixels(const UIImage& picture)
{
    // One pixel format whatever the picture came in. A null picture has no rows, so the count is
    // 0.
    const QImage image = picture.image().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // fromRgba keeps the alpha, which the test below needs; building a QColor straight
            // from the pixel value would make it opaque.
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // Counts pixels more than half opaque whose green is strong and clearly above red. A
            // grey of 180, 180, 180 fails, since green is not 60 above red; 40, 180, 100 counts.
            if (c.alpha() > 128 && c.green() > c.red() + 60 && c.green() > 150)
                ++count;
        }
    return count;
}

// Looks at the arrow's drawn picture and not at a flag, before, during and after the press, on
// every row that opens a choice.
TEST_F(ContactForm, APressedChoiceRowShowsItsArrowHighlightedUntilTheFingerLeaves)
{
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    // Gender, birthday, owner, participants, role, closeness.
    const QList<IndexPath> rows{{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};
    for (const IndexPath& path : rows) {
        // Section and row in one number for the failure text: section 1, row 3 reads 13.
        SCOPED_TRACE(path.section * 10 + path.row);
        UITableViewCell* cell = formCell(form, path.section, path.row);
        ASSERT_NE(cell, nullptr);
        UIImageView* arrow = nullptr;
        // Gender and birthday sit in one kind of cell, the relation rows in another, each with its
        // own name for the arrow; the cast that succeeds tells which.
        if (auto* sex = qobject_cast<ZQContentSexCell*>(cell))
            arrow = sex->iRoleIV();
        else if (auto* relation = qobject_cast<ZQRelationBetwenCell*>(cell))
            arrow = relation->iHeadIV();
        ASSERT_NE(arrow, nullptr);
        ASSERT_TRUE(ScreenDriver::isShown(arrow));
        // The starting point: without a count of 0 here, green pixels during the press would prove
        // nothing.
        EXPECT_EQ(greenPixels(arrow->displayedImage()), 0);
        // Pressed on the row's text, away from the arrow itself.
        const QPointF at = ScreenDriver::screenPointOf(cell->contentView(), {60, cell->contentView()->bounds().height() / 2});
        // Pressed and held without a release, because the highlight exists only while the finger
        // is down.
        driver.press(at);
        EXPECT_GT(greenPixels(arrow->displayedImage()), 5);
        if (path == IndexPath{1, 0}) {
            EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-form-owner-pressed.png")).isEmpty());
        }
        // The finger wanders off: no choice, the arrow back to normal.
        driver.moveTo(at + QPointF(0, 60));
        // 60 below the middle of a row 47 high is well outside it, so lifting the finger here must
        // not choose the row.
        driver.release(at + QPointF(0, 60));
        pump(50);
        EXPECT_EQ(greenPixels(arrow->displayedImage()), 0);
        EXPECT_EQ(crmTop(), form);
        EXPECT_EQ(driver.topAlert(), nullptr);
    }
}

} // namespace

namespace {

// For the customer chooser opened from the form, up to the moment the chosen customer is back in
// the form's record.
class ContactFormChooser : public ContactFormTest {
protected:
    // The form of 李四, whose company is known by name only, and its customer chooser opened.
    ZQCreatBusinessViewController* chooserForCompany(const QString& company)
    {
        auto record = std::make_shared<ZQNewContactGetResult>();
        record->setName(QStringLiteral("李四"));
        record->setAccountID(customer(QString(), company));
        // Kept in a member because the function returns the chooser that now covers the form,
        // while the tests must still check the form afterwards.
        form_ = pushForm([&](ZQNewContactViewController* f) { f->paramer = record; });
        if (!form_ || !driver.tapTag(ZQNewContactBasiCell::kSelectCompanyTag))
            return nullptr;
        return crmTopIs<ZQCreatBusinessViewController>();
    }
    // Set by chooserForCompany alone; tests that open the form by hand keep their own pointer, and
    // this one stays null there.
    ZQNewContactViewController* form_ = nullptr;
};

TEST_F(ContactFormChooser, TheCustomerChooserSearchesThePresetNameAndHandsBackTheTappedCustomer)
{
    QList<CrmModel::Customer> customers = CrmModel::numberedCustomers(3);
    // One of the three gets a name containing the search text, so exactly one customer can match.
    customers[1].name = QStringLiteral("远方科技");
    crm.setCustomers(customers);
    auto* chooser = chooserForCompany(QStringLiteral("远方"));
    ASSERT_NE(chooser, nullptr);
    ZQNewContactViewController* form = form_;
    EXPECT_EQ(chooser->title(), "选择客户");
    // The parameters of the first list request, which the chooser sends by itself on opening,
    // without any typing.
    const auto first = paramAt(CrmModel::kCustomerListPath);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->value("scope").toString(), "7");
    EXPECT_EQ(first->value("page").toString(), "1");
    EXPECT_EQ(first->value("conds").toArray(),
              (QJsonArray{QJsonObject{{"Name", "Name"}, {"Operator", "19"}, {"Value1", "远方"}}}));
    // Two rows for one match: row 0 is the prompt, and customers start at row 1.
    ASSERT_TRUE(pumpUntil([&] { return chooser->tableView()->numberOfRowsInSection(0) == 2; }));
    EXPECT_NE(driver.findByText(QStringLiteral("选择联系人所属客户。")), nullptr);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-form-customer-chooser.png")).isEmpty());
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(driver.tap(QStringLiteral("远方科技")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));
    ASSERT_NE(form->paramer->AccountID(), nullptr);
    EXPECT_EQ(form->paramer->AccountID()->ID(), customers[1].id);
    EXPECT_TRUE(pumpUntil([&] {
        return ScreenDriver::textOf(driver.findByTag(ZQNewContactBasiCell::kCompanyTag)) == QStringLiteral("远方科技");
    }));
}

// Without a company name the request has no condition at all, so all customers come back.
// Cancelling must then leave the contact without one.
TEST_F(ContactFormChooser, CancelReturnsWithoutACustomerAndAnEmptySearchListsAll)
{
    crm.setCustomers(CrmModel::numberedCustomers(2));
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(driver.tapTag(ZQNewContactBasiCell::kSelectCompanyTag));
    auto* chooser = crmTopIs<ZQCreatBusinessViewController>();
    ASSERT_NE(chooser, nullptr);
    const auto first = paramAt(CrmModel::kCustomerListPath);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->contains("conds"));
    // The prompt and the two customers.
    ASSERT_TRUE(pumpUntil([&] { return chooser->tableView()->numberOfRowsInSection(0) == 3; }));
    EXPECT_NE(driver.findByText(QStringLiteral("客户01")), nullptr);
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));
    // No record and a record without an id both mean that no customer was chosen.
    EXPECT_TRUE(form->paramer->AccountID() == nullptr || form->paramer->AccountID()->ID().isEmpty());
}

// Only the answer to the newest search changes the rows: "ab" answered after
// "abc" is dropped, and the header spins until the newest has answered.
TEST_F(ContactFormChooser, TheNewestSearchKeepsItsRowsWhenAnOlderAnswerComesLate)
{
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    // Set up before the chooser opens, because opening it already sends the first search.
    CustomerChooserRace::answerEachSearchWithOneCustomer(backend);
    ASSERT_TRUE(driver.tapTag(ZQNewContactBasiCell::kSelectCompanyTag));
    auto* chooser = crmTopIs<ZQCreatBusinessViewController>();
    ASSERT_NE(chooser, nullptr);
    CustomerChooserRace::expectTheNewestSearchKept(driver, backend, chooser);
}

TEST_F(ContactFormChooser, ScrollingToTheEndAppendsTheNextPageWhoseCustomerCanBeChosen)
{
    // One full page and five more, so the second page is short and must end the paging.
    crm.setCustomers(CrmModel::numberedCustomers(CrmModel::kCustomerPage + 5));
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(driver.tapTag(ZQNewContactBasiCell::kSelectCompanyTag));
    auto* chooser = crmTopIs<ZQCreatBusinessViewController>();
    ASSERT_NE(chooser, nullptr);
    UITableView* table = chooser->tableView();
    ASSERT_TRUE(pumpUntil([&] { return table->numberOfRowsInSection(0) == 1 + CrmModel::kCustomerPage; }));
    ASSERT_TRUE(loaded());
    const auto first = paramAt(CrmModel::kCustomerListPath);
    ASSERT_TRUE(first);
    // A full page leaves more to load.
    ASSERT_NE(table->refreshFooter(), nullptr);
    EXPECT_FALSE(table->refreshFooter()->isNoMoreData());
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, table));
    // The second request to the same path, made by scrolling to the end. It must ask for page 2
    // with the same scope, and still have no condition.
    const auto second = paramAt(CrmModel::kCustomerListPath, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->value("page").toString(), "2");
    EXPECT_EQ(second->value("scope").toString(), "7");
    EXPECT_FALSE(second->value("timestamp").toString().isEmpty());
    EXPECT_FALSE(second->contains("conds"));
    ASSERT_TRUE(pumpUntil([&] { return table->numberOfRowsInSection(0) == 1 + CrmModel::kCustomerPage + 5; }));
    ASSERT_TRUE(loaded());
    // The first page stays in front, the prompt first; a short page ends the paging.
    EXPECT_EQ(ScreenDriverTables::findRowShowing(table, QStringLiteral("客户01")), std::optional<IndexPath>(IndexPath{0, 1}));
    // Row 0 is the prompt, so customer n stands in row n. 客户30 in row kCustomerPage + 5 holds for
    // a page of 25; with another page size the names here and below must change too.
    EXPECT_EQ(ScreenDriverTables::findRowShowing(table, QStringLiteral("客户30")),
              std::optional<IndexPath>(IndexPath{0, CrmModel::kCustomerPage + 5}));
    EXPECT_TRUE(pumpUntil([&] { return table->refreshFooter()->isNoMoreData(); }));
    EXPECT_FALSE(ScreenDriverTables::loadMore(driver, table));
    // Beyond the first 25, so this customer came with the second page, and its row must lead to
    // the right record.
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, table, QStringLiteral("客户28")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));
    ASSERT_NE(form->paramer->AccountID(), nullptr);
    EXPECT_EQ(form->paramer->AccountID()->Name(), QStringLiteral("客户28"));
    EXPECT_TRUE(pumpUntil([&] {
        return ScreenDriver::textOf(driver.findByTag(ZQNewContactBasiCell::kCompanyTag)) == QStringLiteral("客户28");
    }));
}

// The way round for a company not in the list: the prompt leads to a new customer form, and saving
// there returns past the chooser to the contact.
TEST_F(ContactFormChooser, TheCreateLinkOpensTheCustomerFormWithTheNameAndTheSavedCustomerComesBack)
{
    crm.setCustomers(CrmModel::numberedCustomers(2));
    // Matches neither of the two numbered customers, so the search comes back empty.
    auto* chooser = chooserForCompany(QStringLiteral("远方贸易"));
    ASSERT_NE(chooser, nullptr);
    ZQNewContactViewController* form = form_;
    UITableView* table = chooser->tableView();
    // No customer matches the name: only the prompt with its link.
    ASSERT_TRUE(paramAt(CrmModel::kCustomerListPath));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(pumpUntil([&] { return table->numberOfRowsInSection(0) == 1; }));
    UITableViewCell* prompt = table->cellForRowAtIndexPath(IndexPath{0, 0});
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->detailTextLabel()->text(), QStringLiteral("没有可选择的客户?马上去创建>>"));
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, table, IndexPath{0, 0}));
    auto* customerForm = crmTopIs<ZQCustomerViewController>();
    ASSERT_NE(customerForm, nullptr);
    EXPECT_EQ(customerForm->title(), QStringLiteral("创建客户"));
    EXPECT_TRUE(customerForm->canNotSlideToPop());
    // The name searched for is filled in already, so the customer can be saved without typing.
    ASSERT_TRUE(pumpUntil([&] {
        return ScreenDriver::textOf(driver.findByTag(ZQCustomerViewController::kNameTag)) == QStringLiteral("远方贸易");
    }));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(backend.waitForRequest(QString::fromLatin1(CrmModel::kCustomerSavePath), EventPump::kBoundMs));
    // Back on the contact form, the chooser gone, the new customer chosen.
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));
    // Goes through the whole stack, not just the top screen: a chooser left underneath would
    // appear again when the contact form is closed.
    for (UIViewController* screen : crmNavigation()->viewControllers())
        EXPECT_EQ(qobject_cast<ZQCreatBusinessViewController*>(screen), nullptr);
    ASSERT_NE(form->paramer->AccountID(), nullptr);
    // The contact began with a company without an id, so an id here shows that the saved customer
    // has replaced it.
    EXPECT_FALSE(form->paramer->AccountID()->ID().isEmpty());
    EXPECT_EQ(form->paramer->AccountID()->Name(), QStringLiteral("远方贸易"));
    EXPECT_TRUE(pumpUntil([&] {
        return ScreenDriver::textOf(driver.findByTag(ZQNewContactBasiCell::kCompanyTag)) == QStringLiteral("远方贸易");
    }));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("contacts-form-created-customer.png")).isEmpty());
}

} // namespace

namespace {

// Adds nothing to its base; it gives the photo test a suite name of its own.
class ContactFormPhoto : public ContactFormTest {};

TEST_F(ContactFormPhoto, ThePhotoButtonOffersTheSheetAndAChosenPictureIsKeptAsJpeg)
{
    ZQNewContactViewController* form = openByHand();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(driver.tapTag(ZQNewContactBasiCell::kPhotoTag));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_TRUE(driver.alertButtons().contains(QStringLiteral("取消")));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Hands the picture to the form directly, as if it had been chosen, since the sheet was
    // cancelled above. The suffix says png on purpose, to show that it does not decide the stored
    // format.
    form->selectedPicture(UIImage(picture), QStringLiteral("png"));
    ASSERT_FALSE(form->paramer->file().isEmpty());
    EXPECT_TRUE(form->paramer->file().startsWith("\xFF\xD8")); // JPEG whatever the suffix
    auto* basic = qobject_cast<ZQNewContactBasiCell*>(formCell(form, 0, 0));
    ASSERT_NE(basic, nullptr);
    // The photo view shows the picture in its own size of 30 by 20.
    EXPECT_EQ(basic->photoView()->image().size(), QSizeF(30, 20));
}

// The route opens the form for what it names, in the form's own code.
TEST_F(ContactForm, TheRouteOpensTheFormForTheKindItNames)
{
    using Kind = ContactRoutes::ContactFormKind;
    // These are the codes the other tests set by hand: 1 for a stored contact, 2 with a customer,
    // 3 from a deal. A new kind of form needs a line here.
    const struct {
        Kind kind;
        quint64 code;
    } cases[] = {{Kind::New, 0}, {Kind::Existing, 1}, {Kind::NewOfCustomer, 2}, {Kind::NewOfDeal, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ContactRoutes::ContactForm input;
        input.kind = c.kind;
        // Makes the form without pushing it, so the test reads the code before any screen has been
        // shown.
        auto* form = qobject_cast<ZQNewContactViewController*>(ContactRoutes::makeContactForm(input));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->iCreatType, c.code);
        // The form was not put on the navigation stack, so the test deletes it itself.
        delete form;
    }
}

} // namespace
