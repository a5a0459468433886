// Registration by mobile number and the own-details screen that follows
// the code check, driven through their fields and buttons.
#include "RegisterFlowTest.h"
#include "crm/ZQWebViewController.h"
#include "foundation/AppConfig.h"
#include "foundation/UserDefaults.h"
#include "shell/ZQAddToCompanyViewController.h"
#include "shell/ZQFillSelfMessageViewController.h"
#include "shell/ZQRegisterViewController.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

#include <QPointer>

namespace {

using Model = AccountPlatformModel;

const QString kNewPhone = QStringLiteral("13900000002");

// Opens the register screen and takes it through a code request. The number used here has no
// account unless a test adds one, so the platform accepts it for registration by default.
class Register : public RegisterFlow {
protected:
    ZQRegisterViewController* openRegister()
    {
        return open<ZQRegisterViewController>(
            QString::fromLatin1(ZQRegisterViewController::kResourceName));
    }
    // The register screen, back on top after a code was asked for and its screen left.
    ZQRegisterViewController* askedAndBack()
    {
        ZQRegisterViewController* screen = openRegister();
        if (!screen)
            return nullptr;
        // This uses up one code, so callers start with one request and one message already counted
        // and with the platform's one-minute limit running.
        askForCode(kNewPhone);
        EXPECT_NE(codeScreen(), nullptr);
        navigation()->popViewController(false);
        // The same object must come back. A new register screen would have lost the typed number,
        // which the callers send again without typing it.
        return waitForTop<ZQRegisterViewController>() == screen ? screen : nullptr;
    }
};

TEST_F(Register, TheScreenAsksForTheNumberUnderTheAgreementNotice)
{
    ZQRegisterViewController* screen = openRegister();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("注册"));
    EXPECT_FALSE(navigation()->isNavigationBarHidden());
    ASSERT_NE(screen->mobile(), nullptr);
    EXPECT_EQ(screen->mobile()->tag(), kMobileTag);
    EXPECT_TRUE(screen->mobile()->text().isEmpty());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_FALSE(screen->tableView()->isScrollEnabled());

    UILabel* notice = screen->protocolLabel();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->superview(), screen->tableView()->tableFooterView());
    // The label starts 10 points above its footer and ends at 46. Across it runs from 20 to 300,
    // which leaves equal margins on a 320 point wide screen.
    EXPECT_EQ(notice->frame(), QRectF(20, -10, 280, 56));
    // Zero means no limit on the number of lines, so the long notice can wrap.
    EXPECT_EQ(notice->numberOfLines(), 0);
    const NSAttributedString text = notice->attributedText();
    const QString title = QStringLiteral("《Corvane营销软件许可及服务协议》");
    const int at = int(text.string().indexOf(title));
    // A missing title would give -1 and a notice that starts with it 0. Only a position above 0
    // leaves leading text whose attributes can be compared with the title's.
    ASSERT_GT(at, 0) << text.string().toStdString();
    // Index 0 stands for the leading text, grey and bold, and the title's first character for the
    // link, green and not bold.
    EXPECT_EQ(NSAttributedString::colorOf(text.attributesAt(0)), Style::rgba(145, 145, 145));
    EXPECT_TRUE(NSAttributedString::fontOf(text.attributesAt(0))->bold());
    EXPECT_EQ(NSAttributedString::colorOf(text.attributesAt(at)), Style::rgba(41, 211, 170));
    EXPECT_FALSE(NSAttributedString::fontOf(text.attributesAt(at))->bold());
    EXPECT_TRUE(ScreenDriver::isShown(frontButton(QStringLiteral("下一步"))));
    ScreenDriver::screenshot(QStringLiteral("shell-register.png"));
}

TEST_F(Register, ANumberOfTheWrongLengthIsToldAndNotSent)
{
    struct Case {
        QString typed;
        QString toast;
    };
    // Spaces alone count as no number at all. The last two have 10 and 12 digits, one on each side
    // of the required eleven.
    const QList<Case> cases{
        {QString(), QStringLiteral("请输入手机号")},
        {QStringLiteral("   "), QStringLiteral("请输入手机号")},
        {QStringLiteral("1390000000"), QStringLiteral("手机号格式不正确")},
        {QStringLiteral("139000000021"), QStringLiteral("手机号格式不正确")},
    };
    ZQRegisterViewController* screen = openRegister();
    ASSERT_NE(screen, nullptr);
    for (const Case& c : cases) {
        // Typing adds to what the field holds, so it is cleared first or the cases would run
        // together.
        screen->mobile()->setText(QString());
        if (!c.typed.isEmpty()) {
            ASSERT_TRUE(driver.type(kMobileTag, c.typed));
        }
        ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("下一步"))));
        EXPECT_EQ(driver.toastText(), c.toast) << c.typed.toStdString();
        // The cases expect the same text in pairs, so a toast left over from one could pass for
        // the next one's.
        ASSERT_TRUE(toastGone());
        EXPECT_TRUE(sent(Model::kRequestCodePath).isEmpty()) << c.typed.toStdString();
        EXPECT_EQ(topScreen(), screen);
    }
}

TEST_F(Register, ElevenCharactersWithSpacesAreSentAndStoredAsTyped)
{
    // Only the length counts once spaces are gone: digits in groups and letters pass alike.
    const QStringList numbers{QStringLiteral("139 0000 0002"), QStringLiteral("abcdefghijk")};
    // The first has 13 characters and eleven without its spaces, the second is eleven letters. The
    // untouched text is expected in the request, in the store and on the code screen.
    for (const QString& typed : numbers) {
        ASSERT_NE(openRegister(), nullptr);
        askForCode(typed);
        ZQUnicodeViewController* code = codeScreen();
        ASSERT_NE(code, nullptr) << typed.toStdString();
        const QList<RecordedRequest> requests = sent(Model::kRequestCodePath);
        ASSERT_FALSE(requests.isEmpty());
        // Requests pile up over the loop, so the last one belongs to the current number.
        const auto fields = fieldsOf(requests.last());
        EXPECT_EQ(fields.value(QStringLiteral("phone")), typed);
        EXPECT_EQ(fields.value(QStringLiteral("type")), QStringLiteral("1"));
        EXPECT_EQ(manager().userInputPhone(), typed);
        EXPECT_TRUE(code->isRegister());
        // The code screen carries the same type that went out in the request, 1 for registration.
        EXPECT_EQ(code->sendType(), 1u);
        EXPECT_EQ(code->telephoneNum(), typed);
        // Each round starts again from the entry, so the next register screen opens with an empty
        // field.
        navigation()->popToRootViewController(false);
        ASSERT_TRUE(backAtEntry());
    }
}

TEST_F(Register, ARefusedRequestLeavesTheNumberAsTyped)
{
    // An existing account is what makes the platform refuse a registration code for this number.
    platform.addUser(kNewPhone, QStringLiteral("secret-1"), QStringLiteral("李四"));
    ZQRegisterViewController* screen = openRegister();
    ASSERT_NE(screen, nullptr);
    askForCode(kNewPhone);
    ASSERT_TRUE(ScreenDriver::pumpUntil(
        [this] { return driver.alertMessage() == QStringLiteral("该手机号已注册"); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(topScreen(), screen);
    // The text stays in the field, so the user can correct it instead of typing it again.
    EXPECT_EQ(screen->mobile()->text(), kNewPhone);
    EXPECT_FALSE(driver.toastText().contains(QStringLiteral("请求验证码")));
}

TEST_F(Register, GoingBackAndOnAgainAsksForAnotherCode)
{
    ASSERT_NE(askedAndBack(), nullptr);
    clock.advance(60); // a new code is sent a minute after the last
    // The number is still in the field from the first request, so the button alone asks again.
    ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("下一步"))));
    ASSERT_NE(codeScreen(), nullptr);
    EXPECT_EQ(sent(Model::kRequestCodePath).size(), 2);
    // Two requests alone could include a refused one. Two logged messages show that the second
    // code was really sent.
    EXPECT_EQ(platform.smsLog().size(), 2);
}

// Asked again within the minute, the platform refuses the code and the
// screen shows its reason and stays.
TEST_F(Register, AnotherCodeWithinTheMinuteIsRefusedWithItsReason)
{
    ZQRegisterViewController* screen = askedAndBack();
    ASSERT_NE(screen, nullptr);
    // The clock has not moved since the first request, so this one falls inside the minute.
    ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("下一步"))));
    ASSERT_TRUE(ScreenDriver::pumpUntil(
        [this] { return driver.alertMessage() == QStringLiteral("验证码发送过于频繁，请稍后再试"); }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    ScreenDriver::screenshot(QStringLiteral("shell-register-code-refused.png"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(topScreen(), screen);
    // Still one message: the second request was refused before a code went out.
    EXPECT_EQ(platform.smsLog().size(), 1);
}

TEST_F(Register, TheAgreementAddressIsASetting)
{
    EXPECT_EQ(ZQRegisterViewController::agreementAddress(), AppConfig::shared().agreementUrl());
    EXPECT_TRUE(AppConfig::shared()
                    .defaultValue(QStringLiteral("CRM_ROOT_WEBSITE"))
                    .startsWith(QStringLiteral("https://")));
    // Only the site's root is overridden. The page's path is added to it, so the agreement follows
    // the setting to another host.
    AppConfig::shared().setOverride(QStringLiteral("CRM_ROOT_WEBSITE"), QStringLiteral("https://legal.example"));
    EXPECT_EQ(ZQRegisterViewController::agreementAddress(),
              QStringLiteral("https://legal.example/html/rf_index/permission.html"));
}

TEST_F(Register, TappingTheNoticeOpensTheAgreement)
{
    ZQRegisterViewController* screen = openRegister();
    ASSERT_NE(screen, nullptr);
    // The label itself takes the tap, there is no separate button for the agreement.
    ASSERT_TRUE(driver.tap(screen->protocolLabel()));
    auto* page = waitForTop<ZQWebViewController>();
    ASSERT_NE(page, nullptr);
    // The page title is the name in the notice without its 《》 marks.
    EXPECT_EQ(page->showTitle(), QStringLiteral("Corvane营销软件许可及服务协议"));
    EXPECT_EQ(page->showURL(), ZQRegisterViewController::agreementAddress());
}

// --- Own details -------------------------------------------------------------

class RegisterOwnDetails : public Register {
protected:
    // Opens the screen directly, without a number or a code, so tests here start with no request
    // sent.
    ZQFillSelfMessageViewController* openOwnDetails()
    {
        return open<ZQFillSelfMessageViewController>(
            QString::fromLatin1(ZQFillSelfMessageViewController::kResourceName));
    }
    // The input language is set on the driver class, not on a test's own object, so it would carry
    // over into later tests if it were not reset here.
    void TearDown() override
    {
        ScreenDriver::setInputLanguage(QString());
        Register::TearDown();
    }
};

TEST_F(RegisterOwnDetails, TheScreenHasTheThreeEmptyFields)
{
    ZQFillSelfMessageViewController* screen = openOwnDetails();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("填写个人信息"));
    ASSERT_NE(screen->userName(), nullptr);
    EXPECT_EQ(screen->userName()->tag(), kNameTag);
    EXPECT_TRUE(screen->userName()->text().isEmpty());
    expectPasswordFields(screen->password(), screen->passwordConfirm());
    // Row 2 is the third field: its top is 10 + 2 * 47 = 104 and its bottom 151, so the rows are
    // 47 high and begin 10 points down.
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath(IndexPath(0, 2)),
              QRectF(0, 10 + 2 * 47, 320, 47));
    ASSERT_TRUE(driver.type(kNameTag, QStringLiteral("张三")));
    ASSERT_TRUE(driver.type(kPasswordTag, QStringLiteral("secret")));
    ScreenDriver::screenshot(QStringLiteral("shell-own-details.png"));
}

TEST_F(RegisterOwnDetails, TheNameIsCutAtTwelveWeightedUnits)
{
    struct Case {
        QString typed;
        QString kept;
    };
    // A Latin letter weighs 1 and a Chinese character 2, with 12 as the limit. Seven Chinese
    // characters weigh 14 and lose one. Two letters and six characters also weigh 14 and keep five
    // characters, 2 + 10. Ten letters and the emoji weigh 14, and dropping the emoji leaves 10,
    // since no part of it may stay.
    const QList<Case> cases{
        {QStringLiteral("abcdefghijkl"), QStringLiteral("abcdefghijkl")},
        {QStringLiteral("abcdefghijklm"), QStringLiteral("abcdefghijkl")},
        {QStringLiteral("一二三四五六七"), QStringLiteral("一二三四五六")},
        {QStringLiteral("ab一二三四五六"), QStringLiteral("ab一二三四五")},
        // Whole characters only: an emoji weighs 4 and is not split.
        {QStringLiteral("abcdefghij\U0001F600"), QStringLiteral("abcdefghij")},
    };
    ZQFillSelfMessageViewController* screen = openOwnDetails();
    ASSERT_NE(screen, nullptr);
    for (const Case& c : cases) {
        screen->userName()->setText(QString());
        // The whole text arrives in one step here, while the next test reaches the limit first and
        // then adds one letter.
        ASSERT_TRUE(driver.commit(screen->userName(), c.typed));
        EXPECT_EQ(screen->userName()->text(), c.kept) << c.typed.toStdString();
    }
}

TEST_F(RegisterOwnDetails, TypingAThirteenthLetterTakesItAwayAtOnce)
{
    ZQFillSelfMessageViewController* screen = openOwnDetails();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(driver.type(kNameTag, QStringLiteral("abcdefghijkl")));
    ASSERT_TRUE(driver.type(kNameTag, QStringLiteral("m")));
    EXPECT_EQ(screen->userName()->text(), QStringLiteral("abcdefghijkl"));
}

TEST_F(RegisterOwnDetails, UncommittedPinyinIsNeverCut)
{
    // The Chinese input language is set before the screen opens, and TearDown puts it back.
    ScreenDriver::setInputLanguage(QStringLiteral("zh-Hans"));
    ZQFillSelfMessageViewController* screen = openOwnDetails();
    ASSERT_NE(screen, nullptr);
    UITextField* name = screen->userName();
    // Five characters weigh 10, so there is room for exactly one more.
    ASSERT_TRUE(driver.commit(name, QStringLiteral("一二三四五")));
    ASSERT_TRUE(driver.compose(name, QStringLiteral("liu")));
    EXPECT_EQ(name->text(), QStringLiteral("一二三四五liu")) << "weight 13 while composing";
    // The composed text replaces the earlier liu instead of following it. The weight is now 15,
    // and still nothing is cut, because cutting letters would break the input the user is in the
    // middle of.
    ASSERT_TRUE(driver.compose(name, QStringLiteral("liuqi")));
    EXPECT_EQ(name->text(), QStringLiteral("一二三四五liuqi"));
    // Committing ends the composition, and the limit applies again: 10 + 4 = 14 is over 12, so 七
    // is dropped and 六 stays.
    ASSERT_TRUE(driver.commit(name, QStringLiteral("六七")));
    EXPECT_EQ(name->text(), QStringLiteral("一二三四五六"));
}

TEST_F(RegisterOwnDetails, PasswordsAreCutAtSixteen)
{
    ZQFillSelfMessageViewController* screen = openOwnDetails();
    ASSERT_NE(screen, nullptr);
    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    // Twenty characters come in at once, as with a paste, so the field must cut the text back to
    // its first 16 and not merely refuse one more key.
    for (UITextField* field : {screen->password(), screen->passwordConfirm()}) {
        ASSERT_TRUE(driver.commit(field, twenty));
        EXPECT_EQ(field->text(), twenty.left(16));
    }
    // The name field's limit is its own.
    ASSERT_TRUE(driver.commit(screen->userName(), QStringLiteral("abcdefghij")));
    EXPECT_EQ(screen->userName()->text(), QStringLiteral("abcdefghij"));
}

TEST_F(RegisterOwnDetails, PasswordPairsThatFailAreToldAndNothingIsStored)
{
    ZQFillSelfMessageViewController* screen = openOwnDetails();
    ASSERT_NE(screen, nullptr);
    // The helper is given this screen's button title, since the reset screen runs the same pairs
    // under another one.
    expectPairsRefused(screen->password(), screen->passwordConfirm(), QStringLiteral("下一步"));
    EXPECT_EQ(topScreen(), screen);
    // Null shows that nothing was ever stored, where an empty string could be a stored empty
    // value.
    EXPECT_TRUE(manager().userInputPassword().isNull());
    EXPECT_TRUE(manager().userInputName().isNull());
}

TEST_F(RegisterOwnDetails, AGoodPairIsKeptOffTheDefaultsFileAndTheCompanyScreenFollows)
{
    const QString password = QStringLiteral("Zq-pass-771");
    ZQFillSelfMessageViewController* screen = openOwnDetails();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(driver.type(kNameTag, QStringLiteral("王五")));
    typePasswords(password, password);
    ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("下一步"))));
    ASSERT_NE(waitForTop<ZQAddToCompanyViewController>(), nullptr);
    EXPECT_EQ(manager().userInputName(), QStringLiteral("王五"));
    // The password is available from the manager for the later registration steps, although the
    // file checked next must not hold it.
    EXPECT_EQ(manager().userInputPassword(), password);
    const QByteArray file = userDefaultsFile();
    // Without this, a missing or empty file would pass the next check and prove nothing.
    EXPECT_FALSE(file.isEmpty());
    EXPECT_FALSE(holdsText(file, password));
    EXPECT_TRUE(backend.requests().isEmpty()) << "this screen sends nothing";

    // A second visit stores the new values over the earlier ones; an empty name is stored as typed.
    navigation()->popViewController(false);
    // The same screen object returns with both password fields still filled.
    ASSERT_EQ(waitForTop<ZQFillSelfMessageViewController>(), screen);
    screen->userName()->setText(QString());
    // Typing adds to the text already there, so each field now holds the old password plus 2, 12
    // characters and within the limit of 16. The pair still matches.
    typePasswords(QStringLiteral("2"), QStringLiteral("2"));
    ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("下一步"))));
    ASSERT_NE(waitForTop<ZQAddToCompanyViewController>(), nullptr);
    // The longer value shows that the second visit replaced the stored password and did not keep
    // the first.
    EXPECT_EQ(manager().userInputPassword(), password + QStringLiteral("2"));
    // An empty name does not stop the user on this screen, and it replaces the name stored on the
    // first visit.
    EXPECT_TRUE(manager().userInputName().isEmpty());
    EXPECT_FALSE(holdsText(userDefaultsFile(), password));
}

} // namespace
