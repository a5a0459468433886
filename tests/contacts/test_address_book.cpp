// The address book and business cards as contact records: persons in and
// out of the address book, the card request and its answer, the device
// checks and the privacy alerts.
#include "ContactsAppTest.h"

#include "device/ABAddressBook.h"
#include "foundation/AppConfig.h"
#include "kits/addressbook/ZQAdressBook.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQRecordMapper.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "server/TarnUserManager.h"
#include "ui/UIApplication.h"
#include "ui/UIImage.h"

#include <QImage>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Fills in the two names and leaves the other fields at their defaults, so a test sets just the
// fields it checks.
ABPerson personNamed(const QString& last, const QString& first)
{
    ABPerson person;
    person.lastName = last;
    person.firstName = first;
    return person;
}

// Plain records and the address-book file; no client running.
class AddressBookRecords : public CrmTest {
protected:
    // The access answer and the presented alerts are shared by the whole process, so a test that
    // left them behind would decide how the next one runs. std::nullopt takes back the answer a
    // test forced, and both are cleared before the base class tears down.
    void TearDown() override
    {
        ABAddressBook::setAccessGranted(std::nullopt);
        UIPresenter::sharePresenter().dismissAllForTesting();
        CrmTest::TearDown();
    }
};

TEST_F(AddressBookRecords, APersonBecomesAContactRecord)
{
    // Last name comes before first name with nothing between them: 张 and 三 give 张三. A missing last
    // name leaves the first name alone.
    EXPECT_EQ(ZQAdressBook::getContact(personNamed(QStringLiteral("张"), QStringLiteral("三")))->Name(), "张三");
    EXPECT_EQ(ZQAdressBook::getContact(personNamed(QString(), QStringLiteral("三")))->Name(), "三");

    // Where the record has one field for several values, the test gives more than one, to show
    // which are joined and which are chosen between. Emails and mobiles are joined with ";", while
    // the address and the QQ number come from the home entry, here also the last one.
    ABPerson person = personNamed(QStringLiteral("李"), QStringLiteral("四"));
    person.organization = QStringLiteral("远方科技");
    person.birthday = QDate(1990, 3, 7);
    person.emails = {{"work", "a@example.com"}, {"home", "b@example.com"}};
    // Numbers are sorted into Mobile and Phone and lose their dashes: 139-0000-0002 joins the
    // first mobile as 13900000002, and 010-12345678 becomes the phone 01012345678.
    person.phones = {{"mobile", "13800000001"}, {"main", "010-12345678"}, {"mobile", "139-0000-0002"}};
    person.addresses = {{"work", "中国", "", "北京", "旧街1号"}, {"home", "中国", "广东", "深圳", "科技园"}};
    person.instantMessages = {{"work", "QQ", "10001"}, {"work", "Skype", "lisi"}, {"home", "QQ", "10002"}};
    person.imageData = QByteArray("jpeg");
    const auto record = ZQAdressBook::getContact(person);
    EXPECT_EQ(record->AccountID()->Name(), "远方科技");
    // The year is dropped and month and day are padded to two digits, so 1990-3-7 reads 03月07日.
    EXPECT_EQ(record->BirthDate(), "03月07日");
    EXPECT_EQ(record->Email(), "a@example.com;b@example.com");
    EXPECT_EQ(record->Mobile(), "13800000001;13900000002");
    EXPECT_EQ(record->Phone(), "01012345678");
    // The province and city gain their suffixes on the way: 广东 becomes 广东省 and 深圳 becomes 深圳市,
    // then the street follows without a separator.
    EXPECT_EQ(record->Address(), "中国广东省深圳市科技园");
    EXPECT_EQ(record->QQ(), "10002");
    EXPECT_EQ(record->file(), QByteArray("jpeg"));
    ASSERT_NE(record->OwnerID(), nullptr);
    EXPECT_TRUE(record->Title().isEmpty());
}

// The prefix goes when what follows it is a mobile number: +8613800000000 becomes 13800000000.
// With spaces in it, as in "+86 138 0000 0000", the text is kept as written and lands in Phone. In
// a number such as (010)1234,5 the brackets vanish and the comma turns into P, giving 0101234P5. A
// bare 86 has nothing behind it and stays.
TEST_F(AddressBookRecords, NumbersLoseTheCountryPrefixOnlyBeforeAMobile)
{
    const struct {
        QString written;
        QString mobile;
        QString phone;
    } cases[] = {
        {QStringLiteral("86-138-0000-0000"), QStringLiteral("13800000000"), QString()},
        {QStringLiteral("+8613800000000"), QStringLiteral("13800000000"), QString()},
        {QStringLiteral("0086 13800000000"), QString(), QStringLiteral("0086 13800000000")},
        {QStringLiteral("008613800000000"), QStringLiteral("13800000000"), QString()},
        {QStringLiteral("0755-86123456-801"), QString(), QStringLiteral("075586123456801")},
        {QStringLiteral("+86 138 0000 0000"), QString(), QStringLiteral("+86 138 0000 0000")},
        {QStringLiteral("(010)1234,5"), QString(), QStringLiteral("0101234P5")},
        {QStringLiteral("86"), QString(), QStringLiteral("86")},
    };
    for (const auto& c : cases) {
        ABPerson person;
        // The label is "mobile" in each case, yet several numbers end up in Phone: the digits
        // decide the field, not the label.
        person.phones = {{"mobile", c.written}};
        const auto record = ZQAdressBook::getContact(person);
        EXPECT_EQ(record->Mobile(), c.mobile) << c.written.toStdString();
        EXPECT_EQ(record->Phone(), c.phone) << c.written.toStdString();
    }
}

// The prefixes 86, 17951 and 0 are accepted before the eleven digits, but nothing is stripped
// first, so dashes or a plus sign fail here although getContact() copes with them. The line-break
// cases matter because a "$" in a Perl-style pattern also matches before a final newline, which
// would let "13800000000\n" through.
TEST_F(AddressBookRecords, TheMobileTestTakesTheWholeText)
{
    const struct {
        QString text;
        bool mobile;
    } cases[] = {{"13800000000", true},   {"8613800000000", true}, {"1795113800000000", true},
                 {"013800000000", true},  {"12800000000", false},  {"138-0000-0000", false},
                 {"+8613800000000", false}, {"1380000000", false}, {"", false},
                 {"13800000000\n", false}, {"\n13800000000", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ZQAdressBook::isMobile(c.text), c.mobile) << c.text.toStdString();
}

TEST_F(AddressBookRecords, AccessIsAnsweredLaterOnTheMainThread)
{
    for (const bool granted : {true, false}) {
        ABAddressBook::setAccessGranted(granted);
        std::optional<bool> refused;
        // The callback's argument means refused, not granted, hence the negation in the comparison
        // below.
        ZQAdressBook::isOpenAddressBook(nullptr, [&](bool answer) { refused = answer; });
        // Still unset right after the call: the answer must come from the event loop and not from
        // inside isOpenAddressBook(), even when it is known beforehand.
        EXPECT_FALSE(refused.has_value());
        ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return refused.has_value(); }));
        EXPECT_EQ(*refused, !granted);
    }
}

TEST_F(AddressBookRecords, ASavedRecordBecomesOnePersonWithLabelledValues)
{
    // Has to be set before setPerson(), which asks for access before it writes.
    ABAddressBook::setAccessGranted(true);
    auto record = std::make_shared<ZQNewContactGetResult>();
    // The record holds one undivided name, so the whole of it is expected as the last name and the
    // first name stays empty.
    record->setName(QStringLiteral("王五"));
    auto account = std::make_shared<ZQCustomerRequestModel>();
    account->setName(QStringLiteral("星河科技"));
    record->setAccountID(account);
    record->setPhone(QStringLiteral("010-1234"));
    record->setMobile(QStringLiteral("13800000001;13900000002"));
    record->setEmail(QStringLiteral("a@example.com;b@example.com"));
    // A birthday without a year, on the one day that common years lack. Parsed into a year such as
    // 1900 it would be an invalid date and the birthday would be lost, so the test compares month
    // and day and leaves the year open.
    record->setBirthDate(QStringLiteral("02月29日"));
    record->setAddress(QStringLiteral("深圳市科技园"));
    record->setQQ(QStringLiteral("10001"));
    record->setWechat(QStringLiteral("wx"));
    ZQAdressBook::setPerson(record);
    // The write happens after the access answer arrives, so the store is polled until the person
    // is there.
    ASSERT_TRUE(ScreenDriver::pumpUntil([] { return ABAddressBook::storedPeople().size() == 1; }));
    const ABPerson person = ABAddressBook::storedPeople().first();
    EXPECT_EQ(person.lastName, "王五");
    EXPECT_TRUE(person.firstName.isEmpty());
    EXPECT_EQ(person.organization, "星河科技");
    // The phone comes first under "main", then the mobiles split at ";" into one "mobile" value
    // each. The phone keeps its dash, as numbers are not cleaned in this direction.
    EXPECT_EQ(person.phones, (QList<ABLabeledValue>{{"main", "010-1234"},
                                                    {"mobile", "13800000001"},
                                                    {"mobile", "13900000002"}}));
    EXPECT_EQ(person.emails, (QList<ABLabeledValue>{{"work", "a@example.com"}, {"work", "b@example.com"}}));
    ASSERT_TRUE(person.birthday);
    EXPECT_EQ(person.birthday->month(), 2);
    EXPECT_EQ(person.birthday->day(), 29);
    // The record's address is a single text, so it goes into the street part and the other parts
    // stay empty.
    EXPECT_EQ(person.addresses, (QList<ABPostalAddress>{{"work", "", "", "", "深圳市科技园"}}));
    // The QQ number is the one instant message expected; the Wechat value set above adds no entry.
    EXPECT_EQ(person.instantMessages, (QList<ABInstantMessage>{{"work", "QQ", "10001"}}));
}

TEST_F(AddressBookRecords, RefusedAccessSaysHowToAllowItAndWritesNothing)
{
    ABAddressBook::setAccessGranted(false);
    auto record = std::make_shared<ZQNewContactGetResult>();
    record->setName(QStringLiteral("王五"));
    ZQAdressBook::setPerson(record);
    ScreenDriver driver;
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertMessage(), QString::fromUtf8(ZQAdressBook::kRefusedSaveMessage));
    EXPECT_EQ(driver.alertButtons(), QStringList{"知道了"});
    EXPECT_TRUE(driver.alertTitle().isEmpty());
    // Checked after the alert has shown, because before that an empty store would only mean that
    // the answer had not come yet.
    EXPECT_TRUE(ABAddressBook::storedPeople().isEmpty());
}

// Lets a test write the card service's answer as JSON and get the typed record that
// getContactPicture() takes, with the mapper matching keys to the record's properties.
std::shared_ptr<ZQScanPersonInfoResult> cardAnswer(const QJsonObject& answer)
{
    return recordCast<ZQScanPersonInfoResult>(
        ZQRecordMapper::recordFromKeyValues(ZQScanPersonInfoResult::staticMetaObject, answer.toVariantMap()));
}

// Builds a list whose items are plain texts, the shape used for names, titles and emails.
QJsonArray texts(const QStringList& items)
{
    QJsonArray array;
    for (const QString& item : items)
        array.append(QJsonObject{{"item", item}, {"position", "0"}});
    return array;
}

// Builds a list whose items are objects with one key: details("name", {"x"}) gives [{"item":
// {"name": "x"}, "position": "0"}].
QJsonArray details(const QString& key, const QStringList& values)
{
    QJsonArray array;
    for (const QString& value : values)
        array.append(QJsonObject{{"item", QJsonObject{{key, value}}}, {"position", "0"}});
    return array;
}

TEST_F(AddressBookRecords, ACardAnswerBecomesAContactRecord)
{
    // Empty entries are passed over, so the name is the second item and the address the second
    // label. Of the im entries msn:x is ignored and the first QQ number wins over 999. In the
    // phone number 转 becomes P, so (010)12345678转9 ends as 01012345678P9, and the line break in
    // the address becomes a space.
    const auto record = ZQAdressBook::getContactPicture(cardAnswer(
        {{"formatted_name", texts({"", "李四"})},
         {"title", texts({"销售总监"})},
         {"telephone", details("number", {"+8613800000000", "(010)12345678转9", "13900000002"})},
         {"email", texts({"a@example.com", "b@example.com"})},
         {"im", texts({"msn:x", "qq:12345", "QQ:999"})},
         {"sns", texts({"WeChat:abc", "微信号:def"})},
         {"role", texts({"销售部"})},
         {"label", details("address", {"", "深圳市\n科技园"})},
         {"organization", details("name", {"远方科技"})}}));
    EXPECT_EQ(record->Name(), "李四");
    EXPECT_EQ(record->Title(), "销售总监");
    EXPECT_EQ(record->Mobile(), "13800000000;13900000002");
    EXPECT_EQ(record->Phone(), "01012345678P9");
    EXPECT_EQ(record->Email(), "a@example.com;b@example.com");
    EXPECT_EQ(record->QQ(), "12345");
    EXPECT_EQ(record->Wechat(), "WeChatabc");
    EXPECT_EQ(record->Dept(), "销售部");
    EXPECT_EQ(record->Address(), "深圳市 科技园");
    EXPECT_EQ(record->AccountID()->Name(), "远方科技");
    EXPECT_TRUE(record->BirthDate().isEmpty());

    // With both a role and an organization unit on the card, the unit becomes the department; the
    // card above had no unit and fell back to its role.
    const auto unit = ZQAdressBook::getContactPicture(
        cardAnswer({{"role", texts({"销售部"})}, {"organization", details("unit", {"市场部"})},
                    {"sns", texts({"微信号:abc"})}}));
    EXPECT_EQ(unit->Dept(), "市场部");
    EXPECT_EQ(unit->Wechat(), "abc");
    const auto empty = ZQAdressBook::getContactPicture(cardAnswer({}));
    EXPECT_TRUE(empty->Name().isEmpty());
    // The account record exists even for an empty answer, so its name can be read without a null
    // check.
    ASSERT_NE(empty->AccountID(), nullptr);
    EXPECT_TRUE(empty->AccountID()->Name().isEmpty());
}

TEST_F(AddressBookRecords, TheCardRequestCarriesTheServiceKeysAndTheSizeInKilobytes)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const UIImage picture(image);
    const QVariantMap request = ZQAdressBook::dictionaryPic(picture, QStringLiteral("jpg"));
    const QUrl address(request.value("pic").toString());
    const QUrlQuery query(address);
    const AppConfig& config = AppConfig::shared();
    EXPECT_EQ(address.path(), "/BCRService/BCR_VCF2");
    // Compared fully decoded, since the query may hold these values percent-encoded.
    EXPECT_EQ(query.queryItemValue("PIN", QUrl::FullyDecoded), config.cardScanPin());
    EXPECT_EQ(query.queryItemValue("user", QUrl::FullyDecoded), config.cardScanUser());
    EXPECT_EQ(query.queryItemValue("pass", QUrl::FullyDecoded), config.cardScanPassword());
    EXPECT_EQ(query.queryItemValue("lang"), "15");
    EXPECT_EQ(query.queryItemValue("json"), "1");
    const auto upload = recordCast<ZQSaveListParamer>(request.value("data"));
    ASSERT_NE(upload, nullptr);
    ASSERT_EQ(upload->file()->size(), 1);
    const QByteArray jpeg = upload->file()->first().toByteArray();
    EXPECT_EQ(jpeg, picture.jpegData(1.0));
    // A kilobyte is 1000 bytes here and the division drops the rest: 12999 bytes are sent as 12.
    // The size is taken from the very bytes that are uploaded.
    EXPECT_EQ(query.queryItemValue("size"), QString::number(jpeg.size() / 1000));
    // An empty picture gives an empty map, which a caller can test for, and no half-filled
    // request.
    EXPECT_TRUE(ZQAdressBook::dictionaryPic(UIImage(), QStringLiteral("jpg")).isEmpty());
}

TEST_F(AddressBookRecords, PrivacyAlertsByKindAndTheSettingsButton)
{
    // Kind 4 stands for a kind without a text of its own: the alert still appears, with an empty
    // message and the same two buttons.
    const struct {
        int kind;
        QString message;
    } cases[] = {{1, "请在iPhone的“设置－隐私－相机”选项中，允许Corvane营销访问你的手机相机。"},
                 {2, "请在iPhone的“设置－隐私－通讯录”选项中，允许Corvane营销访问你的通讯录。"},
                 {3, "请在iPhone的“设置－隐私－相册”选项中，允许Corvane营销访问你的手机相册。"},
                 {4, ""}};
    ScreenDriver driver;
    UIApplication& application = UIApplication::sharedApplication();
    // Recording is a switch on the shared application, so it is turned off again at the end.
    // Clearing the list first keeps addresses opened earlier out of the comparison.
    application.setRecordsOpenedURLs(true);
    application.clearOpenedURLs();
    for (const auto& c : cases) {
        ZQAdressBook::showAlert(c.kind);
        ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return driver.topAlert() != nullptr; }));
        EXPECT_EQ(driver.alertMessage(), c.message) << c.kind;
        EXPECT_EQ(driver.alertButtons(), (QStringList{"确定", "去设置"}));
        ASSERT_TRUE(driver.answerAlert(c.kind == 2 ? QStringLiteral("去设置") : QStringLiteral("确定")));
        // The old alert must be gone before the next round, or topAlert() would find it and the
        // message check would read the previous kind's text.
        ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return driver.topAlert() == nullptr; }));
    }
    // Four alerts were answered but just kind 2 with 去设置, so exactly one address is expected; 确定
    // opens nothing.
    EXPECT_EQ(application.openedURLs(), QList<QUrl>{QUrl(QString::fromLatin1(UIApplication::kOpenSettingsURLString))});
    application.setRecordsOpenedURLs(false);
}

} // namespace
