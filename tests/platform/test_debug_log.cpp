/*
 * Checks the debug log from the line it formats, through the masking of secret values, to the sink
 * and the bounded list of captured lines. The tests log a text and read it back from the capture,
 * or call the redactor directly on a text, a map, an address or a name. Sink and capture are
 * shared by the whole process, so a silent sink is installed before each test. The redaction
 * tables pair values that must go with neighbours that must stay, since masking too much is also a
 * failure.
 */
#include "CrmTest.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Tests that want to see the sink's input replace the silent one with their own.
class DebugLogTest : public CrmTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the silent sink is the last one installed before the test
        // body.
        CrmTest::SetUp();
        DebugLog::setSink([](const QString&) {});   // lines are read back, not printed
    }
};

TEST_F(DebugLogTest, FunctionLineFormat)
{
    DebugLog::log("postTarnRequestWithPath", 42, QStringLiteral("请求 done"));
    // The count of one needs a capture that is empty when the test begins. It also guards the
    // access to the first line below.
    ASSERT_EQ(DebugLog::capturedLines().size(), 1);
    EXPECT_EQ(DebugLog::capturedLines().constFirst(),
              QStringLiteral("postTarnRequestWithPath [Line 42] 请求 done"));

    // Both statements share a source line on purpose: the macro reports the line it stands on, and
    // `line` must hold the same number.
    const int line = __LINE__; ZQLog(QStringLiteral("macro"));
    EXPECT_EQ(DebugLog::capturedLines().constLast(),
              QStringLiteral("TestBody [Line %1] macro").arg(line));
}

TEST_F(DebugLogTest, ObjectFormatUsesPointerAndFileBaseName)
{
    // Only the address of this variable matters; its value is never read.
    int object = 0;
    DebugLog::logObject(&object, "/src/server/ZQHttpTool.cpp", "postPELKRequestWithPath", 7,
                        QStringLiteral("Tarn Request"));
    // Rebuilds the expected pointer text by hand: 0x and the address in lower-case hexadecimal
    // without leading zeros.
    const QString pointer = QStringLiteral("0x") + QString::number(quintptr(&object), 16);
    EXPECT_EQ(DebugLog::capturedLines().constLast(),
              QStringLiteral("<%1 ZQHttpTool.cpp:postPELKRequestWithPath(7)> Tarn Request").arg(pointer));

    // A null object prints as 0x0, and a file name without a folder is kept as it is.
    DebugLog::logObject(nullptr, "Plain.cpp", "f", 1, QStringLiteral("x"));
    EXPECT_EQ(DebugLog::capturedLines().constLast(), QStringLiteral("<0x0 Plain.cpp:f(1)> x"));

    ZQObjectLog(&object, QStringLiteral("macro"));
    // Compares only the start, up to the opening bracket, because the line number that follows
    // would change with each edit above it.
    EXPECT_TRUE(DebugLog::capturedLines().constLast().startsWith(
        QStringLiteral("<%1 test_debug_log.cpp:TestBody(").arg(pointer)));
}

TEST_F(DebugLogTest, SinkReceivesRedactedLinesAndCaptureIsBounded)
{
    QStringList sunk;
    // The lambda collects into a local list, so the lines passed to the sink can be compared with
    // the captured ones.
    DebugLog::setSink([&sunk](const QString& line) { sunk << line; });
    DebugLog::log("f", 1, QStringLiteral("password=hunter2"));
    ASSERT_EQ(sunk.size(), 1);
    EXPECT_EQ(sunk.constFirst(), QStringLiteral("f [Line 1] password=***"));
    // Sink and capture must hold the same text. If masking were done for one of them only, the
    // secret would show in the other.
    EXPECT_EQ(DebugLog::capturedLines(), sunk);

    int quietLines = 0;
    DebugLog::setSink([&quietLines](const QString&) { ++quietLines; });
    DebugLog::clearCaptured();
    // Logs five lines more than the capture can hold and uses the loop counter as line number, so
    // each line tells its place.
    for (int i = 0; i < DebugLog::kCapturedLimit + 5; ++i)
        DebugLog::log("f", i, QString());
    const QStringList lines = DebugLog::capturedLines();
    ASSERT_EQ(lines.size(), DebugLog::kCapturedLimit);
    // The oldest lines are dropped first: 0 to 4 are gone and 5 leads. The blank after the bracket
    // stays even when the message is empty.
    EXPECT_EQ(lines.constFirst(), QStringLiteral("f [Line 5] "));
    // The limit is the capture's alone; the sink still hears every line.
    EXPECT_EQ(quietLines, DebugLog::kCapturedLimit + 5);
    EXPECT_EQ(sunk.size(), 1);   // a replaced sink hears nothing more
}

// One text before and after redaction. The whole output is compared, so a change to anything but
// the secret value fails too.
struct RedactCase {
    const char* label;
    QString in;
    QString out;
};

TEST_F(DebugLogTest, RedactsSecretValuesInEveryTextForm)
{
    // The rows cover the ways a value can be closed. In a query it ends at &, so
    // access_token=abc.DEF-123&vercode=... keeps everything from the & on. In JSON it ends at the
    // first quote that is not escaped: in "a\\" the backslashes form a pair, so the quote after
    // them closes the value. Inside a JSON string the closing quote is itself escaped and must
    // stay so, or the outer text would no longer parse.
    const RedactCase cases[] = {
        {"query of a CRM address",
         "http://h/rest/tarnAccount/getList?access_token=abc.DEF-123&vercode=2-2.1.0-2-2&v=2.1.0",
         "http://h/rest/tarnAccount/getList?access_token=***&vercode=2-2.1.0-2-2&v=2.1.0"},
        {"form body of a login",
         "username=13800000000&password=p%40ss%26w&client_id=snsios&client_secret=zz&fromType=3",
         "username=13800000000&password=***&client_id=snsios&client_secret=***&fromType=3"},
        {"code but not error or country codes", "code=1234&error_code=0&countryCode=86&errcode=4",
         "code=***&error_code=0&countryCode=86&errcode=4"},
        {"short and spelt-out names",
         "PIN=1&user=u&pass=2&pwd=3&codeNum=4&code_num=5&sesscode=6&device_token=7&appkey=8&app_key=9",
         "PIN=***&user=u&pass=***&pwd=***&codeNum=***&code_num=***&sesscode=***&device_token=***"
         "&appkey=***&app_key=***"},
        {"names containing token, password or secret",
         "newPassword=a oldPwd=b refresh_token=c invitorToken=d clientSecret=e",
         "newPassword=*** oldPwd=*** refresh_token=*** invitorToken=*** clientSecret=***"},
        {"JSON members", R"({"username":"u","password":"x\"y","error_code":0,"token":123,"sesscode": "s"})",
         R"({"username":"u","password":"***","error_code":0,"token":"***","sesscode": "***"})"},
        {"JSON inside a JSON string", R"({"param":"{\"password\":\"x\",\"name\":\"n\"}","v":1})",
         R"({"param":"{\"password\":\"***\",\"name\":\"n\"}","v":1})"},
        {"JSON two strings deep", R"({"a":"{\"b\":\"{\\\"token\\\":\\\"t\\\"}\"}"})",
         R"({"a":"{\"b\":\"{\\\"token\\\":\\\"***\\\"}\"}"})"},
        {"escaped backslash ends the value", R"({"password":"a\\","n":"b\\"})",
         R"({"password":"***","n":"b\\"})"},
        {"escaped backslash one string deep", R"({"param":"{\"pwd\":\"a\\\\\",\"n\":1}"})",
         R"({"param":"{\"pwd\":\"***\",\"n\":1}"})"},
        {"a cut line masks to its end", R"(Tarn Request {"user":"u","password":"abc)",
         R"(Tarn Request {"user":"u","password":"***")"},
        {"a cut emoji does not stop the redaction",
         QStringLiteral("{\"t\":\"\xD83D\",\"token\":\"abc\"}"),
         QStringLiteral("{\"t\":\"\uFFFD\",\"token\":\"***\"}")},
        {"query inside a JSON string", R"({"url":"http://h/p?access_token=abc&x=1"})",
         R"({"url":"http://h/p?access_token=***&x=1"})"},
        {"printed dictionary of QDebug",
         R"(QMap(("password", QVariant(QString, "x"))("user", QVariant(QString, "u"))("code", QVariant(int, 5))))",
         R"(QMap(("password", QVariant(QString, "***"))("user", QVariant(QString, "u"))("code", QVariant(int, ***))))"},
        {"printed dictionary without quotes", "QMap((token, QVariant(QString, t))(name, QVariant(QString, n)))",
         "QMap((token, QVariant(QString, ***))(name, QVariant(QString, n)))"},
        {"printed map of texts", R"(QMap(("pwd", "p")("id", "7")))", R"(QMap(("pwd", "***")("id", "7")))"},
        {"description of a dictionary",
         "{\n    \"access_token\" = \"a b\";\n    password = x;\n    name = n;\n}",
         "{\n    \"access_token\" = ***;\n    password = ***;\n    name = n;\n}"},
        {"non-secrets untouched",
         "vercode=2-2.1.0-2-2 keywords=abc postal_code=518000 needVerifyCode=1 key=value "
         R"({"tarnQRCodeType":"1","name":"密码"} QMap(("mobile", QVariant(QString, "138"))))",
         "vercode=2-2.1.0-2-2 keywords=abc postal_code=518000 needVerifyCode=1 key=value "
         R"({"tarnQRCodeType":"1","name":"密码"} QMap(("mobile", QVariant(QString, "138"))))"},
    };
    // Compares as UTF-8 standard strings, which the test framework prints readably, and adds the
    // label to tell which form broke.
    for (const RedactCase& c : cases)
        EXPECT_EQ(DebugLog::redact(c.in).toStdString(), c.out.toStdString()) << c.label;
}

TEST_F(DebugLogTest, RedactsDictionariesAsQtAndTheDescriptionPrintThem)
{
    // Secrets sit at three depths: at the top, in a nested map, and inside a text that is itself
    // JSON.
    const QVariantMap params{{"username", "13800000000"},
                             {"password", "hunter2-secret"},
                             {"nested", QVariantMap{{"access_token", "tok-123456"}, {"qz_id", 9}}},
                             {"param", R"({"password":"inner-pass"})"}};
    QString printed;
    // The temporary QDebug writes into the string and is destroyed at the end of the statement, so
    // the text is complete when it is read.
    QDebug(&printed) << params;
    const QString described = DebugLog::describe(params);
    // Writing the map as JSON escapes the quotes of the inner JSON text, so "password" there
    // reaches the redactor as \"password\".
    const QString json = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(params)).toJson());
    // The same data in three notations goes through the normal log call, so this also shows that
    // logging redacts by itself.
    for (const QString& text : {printed, described, json}) {
        DebugLog::log("f", 1, text);
        const QString line = DebugLog::capturedLines().constLast();
        for (const char* secret : {"hunter2-secret", "tok-123456", "inner-pass"})
            EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
        // The user name and the key qz_id must survive, or a redactor that blanked the whole line
        // would pass.
        EXPECT_TRUE(line.contains(QLatin1String("13800000000"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QLatin1String("qz_id"))) << line.toStdString();
    }

    // The map form of redact walks into lists and nested maps by key, and treats a text value as
    // text: {"pwd":"p"} under the harmless key param becomes {"pwd":"***"}.
    const QVariantMap redacted = DebugLog::redact(
        QVariantMap{{"password", 5},
                    {"list", QVariantList{QVariantMap{{"token", "t"}, {"id", 1}}}},
                    {"param", R"({"pwd":"p"})"},
                    {"name", "n"}});
    // The number 5 comes back as the text ***, so a masked value does not keep its type.
    EXPECT_EQ(redacted.value("password"), QVariant(QStringLiteral("***")));
    const QVariantMap item = redacted.value("list").toList().value(0).toMap();
    EXPECT_EQ(item.value("token"), QVariant(QStringLiteral("***")));
    EXPECT_EQ(item.value("id"), QVariant(1));
    EXPECT_EQ(redacted.value("param"), QVariant(QStringLiteral(R"({"pwd":"***"})")));
    EXPECT_EQ(redacted.value("name"), QVariant(QStringLiteral("n")));
}

// Long crafted lines are redacted in one pass: the secrets still go, and
// what is not a secret stays.
TEST_F(DebugLogTest, CraftedLongLinesKeepTheirNonSecretsAndLoseTheirSecrets)
{
    // Large enough to make repeated scanning show. The first row opens 20000 members of 5
    // characters, and reading on to the end from each of them would visit about 1,000,000,000
    // characters. No time is asserted; such a redactor would merely make the test crawl.
    const int n = 20000;
    struct Case {
        const char* label;
        QString in;
        QStringList gone;   // must not survive
        // Empty in two rows, where only the loss of the secret is checked.
        QStringList kept;   // must survive
    };
    const Case cases[] = {
        {"unclosed members before a secret",
         QStringLiteral("\"k\":\"").repeated(n) + QStringLiteral("\"password\":\"p-SECRET\""),
         {QStringLiteral("p-SECRET")}, {}},
        {"a long run of backslashes", QString(n, u'\\') + QStringLiteral("\"token\":\"t-SECRET\" tail"),
         {QStringLiteral("t-SECRET")}, {QStringLiteral(" tail")}},
        {"descriptions without their semicolon",
         QStringLiteral("a = b ").repeated(n) + QStringLiteral("\npassword = d-SECRET;\nname = n;"),
         {QStringLiteral("d-SECRET")}, {QStringLiteral("name = n;")}},
        {"a secret description without its semicolon masks its line only",
         QStringLiteral("password = s-SECRET\nname = n;"), {QStringLiteral("s-SECRET")},
         {QStringLiteral("name = n;")}},
        {"printed maps without their close",
         QStringLiteral("(k, ").repeated(n) + QStringLiteral("(\"pwd\", \"m-SECRET\")"),
         {QStringLiteral("m-SECRET")}, {}},
        {"pairs", QStringLiteral("a=b&").repeated(n) + QStringLiteral("token=q-SECRET&c=d"),
         {QStringLiteral("q-SECRET")}, {QStringLiteral("&c=d")}},
    };
    // Searches for fragments and not for the whole output, because how much of the unclosed text
    // gets masked along with the secret is left open.
    for (const Case& c : cases) {
        const QString out = DebugLog::redact(c.in);
        for (const QString& gone : c.gone)
            EXPECT_FALSE(out.contains(gone)) << c.label;
        for (const QString& kept : c.kept)
            EXPECT_TRUE(out.contains(kept)) << c.label;
    }
}

// Lines the text redactor sees on its own, crafted so that a value's edge
// is not where its pattern would look for it.
TEST_F(DebugLogTest, ACraftedNeighbourOrABlankDoesNotCutASecretShort)
{
    QUrl url(QStringLiteral("https://h.example/p"));
    // The blank is given as %20, but toString prints it decoded, so the redactor sees
    // access_token=ab SECRET&v=1.
    url.setQuery(QStringLiteral("access_token=ab%20SECRET&v=1"));
    // The last two rows pull against each other. In ab SECRET&v=1 the blank belongs to the value,
    // which runs on to the &. In SECRET loaded in 12 ms, id=7&v=1 a new pair begins before the &,
    // so the value ends at the first blank. In the first row the map's key order puts note
    // directly before token.
    const struct {
        const char* label;
        QString in;
        QString kept;
    } cases[] = {
        {"a neighbour ending like an entry, a secret starting with ';' and holding a quote",
         DebugLog::describe(QVariantMap{{"note", "x token = "}, {"token", ";ab\"SECRET"}, {"z", "kept"}}),
         QStringLiteral("z = kept;")},
        {"an address printed with a blank in its token", url.toString(), QStringLiteral("&v=1")},
        {"a blank before the next pair ends the value", QStringLiteral("token=SECRET loaded in 12 ms, id=7&v=1"),
         QStringLiteral(" loaded in 12 ms, id=7&v=1")},
    };
    for (const auto& c : cases) {
        const QString out = DebugLog::redact(c.in);
        EXPECT_FALSE(out.contains(QStringLiteral("SECRET"))) << c.label << "\n" << out.toStdString();
        EXPECT_TRUE(out.contains(c.kept)) << c.label << "\n" << out.toStdString();
    }
}

TEST_F(DebugLogTest, AddressesAreMaskedBeforeTheyArePrinted)
{
    QUrl url(QStringLiteral("https://h.example/rest/p"));
    QUrlQuery query;
    // The & and the = belong to the token's value. If the redactor took them for the start of a
    // new pair, c=SECRET would be left standing.
    query.addQueryItem(QStringLiteral("access_token"), QStringLiteral("a b&c=SECRET"));
    query.addQueryItem(QStringLiteral("vercode"), QStringLiteral("2-2.1.0-2-2"));
    url.setQuery(query);
    url.setUserName(QStringLiteral("u"));
    url.setPassword(QStringLiteral("pw-SECRET"));
    const QString shown = DebugLog::redactedAddress(url);
    // One search covers two secrets, as both the token and the password of the address end in
    // SECRET.
    EXPECT_FALSE(shown.contains(QStringLiteral("SECRET"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("access_token=***&vercode=2-2.1.0-2-2"))) << shown.toStdString();
    // An address with neither a query nor a password comes back unchanged.
    EXPECT_EQ(DebugLog::redactedAddress(QUrl(QStringLiteral("http://h/p"))), QStringLiteral("http://h/p"));
}

TEST_F(DebugLogTest, ALongBodyShowsItsHeadAndItsLength)
{
    // A body below the limit is given whole, with no note of its length.
    EXPECT_EQ(DebugLog::excerpt("{\"a\":1}"), QStringLiteral("{\"a\":1}"));
    // 1 << 20 is 1048576, the number the closing note must give.
    const QByteArray body(1 << 20, 'x');
    const QString shown = DebugLog::excerpt(body);
    EXPECT_TRUE(shown.startsWith(QString(DebugLog::kExcerptBytes, u'x')));
    // With the check above this fixes the cut exactly: kExcerptBytes characters of the body are
    // shown and not one more.
    EXPECT_FALSE(shown.contains(QString(DebugLog::kExcerptBytes + 1, u'x')));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("(1048576 bytes in all)"))) << shown.right(40).toStdString();
}

TEST_F(DebugLogTest, SecretNames)
{
    // Secret names are found in several spellings: in capitals, in camel case, with underscores,
    // or as a part of a longer name such as inputPassword.
    for (const char* name : {"access_token", "token", "password", "client_secret", "clientSecret", "code",
                             "sesscode", "device_token", "PIN", "pass", "pwd", "codeNum", "code_num",
                             "appkey", "app_key", "inputPassword", "im_socket_code", "secret",
                             "CRM_CARD_SCAN_PIN", "CRM_CARD_SCAN_USER"})
        EXPECT_TRUE(DebugLog::isSecretName(QString::fromLatin1(name))) << name;
    // The near misses. Ending in code is not enough (error_code, vercode), nor is beginning with
    // pin or pass (pinyin, passport). The plain user is no secret, although CRM_CARD_SCAN_USER
    // above is one.
    for (const char* name : {"error_code", "errcode", "countryCode", "postal_code", "vercode", "key",
                             "keywords", "username", "mobile", "needVerifyCode", "pinyin", "passport",
                             "CRM_ROOT_CRM", "user"})
        EXPECT_FALSE(DebugLog::isSecretName(QString::fromLatin1(name))) << name;
}

struct DescribeCase {
    QVariant value;
    QString text;
};

TEST_F(DebugLogTest, DescribeGivesTheFormatText)
{
    // The rows fix the details of the format. A number that is 0.30000000000000004 in full prints
    // as 0.3, true prints as 1, and a null pointer differs from an invalid variant. A key or value
    // with a blank gets quotes. Bytes print as hexadecimal in groups of four, so the five bytes of
    // hello give <68656c6c 6f>.
    const DescribeCase cases[] = {
        {QString("text"), "text"},
        {12, "12"},
        {qlonglong(-3000000000LL), "-3000000000"},
        {1.5, "1.5"},
        {0.1 + 0.2, "0.3"},
        {true, "1"},
        {QVariant::fromValue(nullptr), "<null>"},
        {QVariant(), "(null)"},
        {QVariantMap{}, "{\n}"},
        {QVariantList{}, "(\n)"},
        {QVariantMap{{"a", 1}, {"b c", "d e"}}, "{\n    a = 1;\n    \"b c\" = \"d e\";\n}"},
        {QVariantMap{{"m", QVariantMap{{"x", true}}}}, "{\n    m =     {\n        x = 1;\n    };\n}"},
        {QByteArray("hello"), "<68656c6c 6f>"},
    };
    for (const DescribeCase& c : cases)
        EXPECT_EQ(DebugLog::describe(c.value).toStdString(), c.text.toStdString());
}

} // namespace
