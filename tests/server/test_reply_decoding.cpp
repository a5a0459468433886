// Decoding the CRM "data" member: Base64, inflate with its 32 MiB cap, JSON.
#include "TestCompression.h"
#include "server/HttpExchange.h"
#include "server/TransportFailure.h"
#include "server/ZQHttpTool.h"
#include "toolkit/data/ReplyDecoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <gtest/gtest.h>

namespace {

using ReplyDecoding::Status;
using TestCompression::Compression;

// One inflate call and its expected outcome. The output stays empty in rows that fail.
struct InflateRow {
    const char* name;
    QByteArray input{};
    qint64 limit;
    Status status;
    QByteArray output{};
};

// GoogleTest finds this function by the type's namespace and uses it in failure messages; without
// it the row would be printed as raw bytes.
void PrintTo(const InflateRow& row, std::ostream* os) { *os << row.name; }

std::vector<InflateRow> inflateRows()
{
    // Each repeat is 13 bytes in UTF-8, four characters of three bytes and a space, so the text
    // has 1300 bytes. The two limit rows then allow 1300, which passes, and 1299, which does not.
    const QByteArray text = QByteArray("客户列表 ").repeated(100);
    const QByteArray gzip = TestCompression::gzip(text);
    // The limit applies to the inflated size, not to the compressed input. The corrupted row
    // changes a copy, since replace works in place, and overwrites eight bytes from offset 12,
    // past the fixed ten-byte start of a gzip header.
    return {
        {"Gzip", gzip, ReplyDecoding::kInflateLimit, Status::Ok, text},
        {"Zlib", TestCompression::zlib(text), ReplyDecoding::kInflateLimit, Status::Ok, text},
        {"EmptyPassesThrough", QByteArray(), ReplyDecoding::kInflateLimit, Status::Ok, QByteArray()},
        {"ExactlyAtTheLimit", gzip, text.size(), Status::Ok, text},
        {"OneByteOverTheLimit", gzip, text.size() - 1, Status::TooLarge, QByteArray()},
        {"Truncated", gzip.left(gzip.size() / 2), ReplyDecoding::kInflateLimit, Status::Damaged, QByteArray()},
        {"NotCompressed", text, ReplyDecoding::kInflateLimit, Status::Damaged, QByteArray()},
        {"CorruptedBody", QByteArray(gzip).replace(12, 8, QByteArray(8, '\x7f')), ReplyDecoding::kInflateLimit,
         Status::Damaged, QByteArray()},
    };
}

class InflateTable : public ::testing::TestWithParam<InflateRow> {};

TEST_P(InflateTable, InflatesWithinTheLimit)
{
    const InflateRow& row = GetParam();
    // Filled beforehand, so the test also shows that old content is cleared on failure and for
    // empty input.
    QByteArray out("left over");
    EXPECT_EQ(ReplyDecoding::inflate(row.input, out, row.limit), row.status);
    EXPECT_EQ(out, row.output);
}

// The row names become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Decoding, InflateTable, ::testing::ValuesIn(inflateRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// The table above passes its limits explicitly; these calls leave the limit out and so test the
// default. One byte more than the cap is refused, and the 32 MiB left in out by the first call
// must be gone.
TEST(ReplyDecoding, TheRealCapIs32MiB)
{
    QByteArray out;
    const QByteArray atCap = TestCompression::gzip(QByteArray(ReplyDecoding::kInflateLimit, ' '));
    EXPECT_EQ(ReplyDecoding::inflate(atCap, out), Status::Ok);
    EXPECT_EQ(out.size(), ReplyDecoding::kInflateLimit);
    const QByteArray overCap = TestCompression::zlib(QByteArray(ReplyDecoding::kInflateLimit + 1, ' '));
    EXPECT_EQ(ReplyDecoding::inflate(overCap, out), Status::TooLarge);
    EXPECT_TRUE(out.isEmpty());
}

// A default QJsonValue is null, not undefined, so rows that expect no value have to say Undefined
// themselves.
struct DataRow {
    const char* name;
    QString base64{};
    Status status;
    QJsonValue value{};   // Undefined: no value
};

void PrintTo(const DataRow& row, std::ostream* os) { *os << row.name; }

// Compresses first and encodes second, the reverse of the order in which the reply is decoded.
QString encoded(const QByteArray& json, Compression compression)
{
    return QString::fromLatin1(TestCompression::compress(json, compression).toBase64());
}

// The failing rows stop at different stages: "@@@@" at Base64, plain "{}" at inflating, and
// "hello" at JSON. Without its line break "H4sI\nAAAA" would be well-formed Base64, so the break
// alone causes the refusal. A bare 42 is refused as well, because the top level must be an object
// or a list.
std::vector<DataRow> dataRows()
{
    const QJsonObject object{{"ID", "1"}, {"Name", "客户"}};
    const QJsonArray array{1, "two", QJsonValue::Null};
    return {
        {"GzipObject", encoded(QJsonDocument(object).toJson(), Compression::Gzip), Status::Ok, object},
        {"ZlibArray", encoded(QJsonDocument(array).toJson(), Compression::Zlib), Status::Ok, array},
        {"EmptyTextGivesNothing", QString(), Status::Ok, QJsonValue::Undefined},
        {"NotBase64", QStringLiteral("@@@@"), Status::BadBase64, QJsonValue::Undefined},
        {"Base64WithALineBreak", QStringLiteral("H4sI\nAAAA"), Status::BadBase64, QJsonValue::Undefined},
        {"PlainJsonNotCompressed", QString::fromLatin1(QByteArray("{}").toBase64()), Status::Damaged,
         QJsonValue::Undefined},
        {"CompressedTextThatIsNotJson", encoded("hello", Compression::Gzip), Status::NotJson, QJsonValue::Undefined},
        {"CompressedScalar", encoded("42", Compression::Gzip), Status::NotJson, QJsonValue::Undefined},
    };
}

class DataTable : public ::testing::TestWithParam<DataRow> {};

TEST_P(DataTable, DecodesTheDataMember)
{
    const DataRow& row = GetParam();
    const ReplyDecoding::Result result = ReplyDecoding::decodeData(row.base64);
    EXPECT_EQ(result.status, row.status);
    // Empty text gives Ok and yet no value, so a caller has to check the value as well as the
    // status.
    if (row.value.isUndefined()) {
        EXPECT_FALSE(result.value.isValid());
    } else {
        EXPECT_EQ(QJsonValue::fromVariant(result.value), row.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Decoding, DataTable, ::testing::ValuesIn(dataRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// A list of `values` values as the shape count reads them (the list and
// one per element after a comma).
QByteArray listOfValues(qint64 values)
{
    // For 3 values the text is "[0,0,0]": the list counts as one and its two commas as two more.
    // The result also has exactly that many elements, which the row at the limit relies on.
    QByteArray text("[0");
    text.reserve(values * 2 + 2);
    for (qint64 i = 1; i < values; ++i)
        text += ",0";
    return text + ']';
}

// The default of -1 stands in rows that are refused, where the length is not compared.
struct ParseRow {
    const char* name;
    QByteArray text;
    Status status;
    qint64 elements = -1;   // the top list's length when Ok
};

void PrintTo(const ParseRow& row, std::ostream* os) { *os << row.name; }

std::vector<ParseRow> parseRows()
{
    const qint64 limit = ReplyDecoding::kValueLimit;
    const int deep = ReplyDecoding::kDepthLimit;
    // The limits are judged before the syntax, so a text that is both broken and too large gives
    // TooLarge, wherever the break is. Commas inside a string do not count: more of them than the
    // limit still make a list of one element. In the depth row the outermost list holds just the
    // next one, hence a length of 1.
    return {
        {"AtTheValueLimit", listOfValues(limit), Status::Ok, limit},
        {"OneValueOverTheLimit", listOfValues(limit + 1), Status::TooLarge},
        {"OverTheLimitAndBrokenAfterIt", listOfValues(limit + 1).chopped(1) + ",x", Status::TooLarge},
        {"BrokenAndOverTheLimitAfterIt", "[x," + listOfValues(limit + 1), Status::TooLarge},
        {"CommasInTextsDoNotCount", "[\"" + QByteArray(limit + 1, ',') + "\"]", Status::Ok, 1},
        {"AtTheDepthLimit", QByteArray(deep, '[') + QByteArray(deep, ']'), Status::Ok, 1},
        {"OneLevelOverTheDepthLimit", QByteArray(deep + 1, '[') + QByteArray(deep + 1, ']'), Status::TooLarge},
        {"BrokenText", "[1,2", Status::NotJson},
        {"AScalar", "42", Status::NotJson},
        {"Empty", "", Status::NotJson},
    };
}

class ParseTable : public ::testing::TestWithParam<ParseRow> {};

// A refused text must leave no value behind, not even the part that could be read.
TEST_P(ParseTable, RefusesDocumentsOverTheLimitsBeforeReadingThem)
{
    const ParseRow& row = GetParam();
    const ReplyDecoding::Result result = ReplyDecoding::parse(row.text);
    EXPECT_EQ(result.status, row.status);
    if (row.status == Status::Ok)
        EXPECT_EQ(result.value.toList().size(), row.elements);
    else
        EXPECT_FALSE(result.value.isValid());
}

INSTANTIATE_TEST_SUITE_P(Decoding, ParseTable, ::testing::ValuesIn(parseRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// The cut runs from the question mark to the next white space, so a fragment such as #f goes too
// while the words after the address stay. This keeps an access token in a query out of error
// texts. Text without a query comes back unchanged.
TEST(ReplyDecoding, ErrorTextsLoseTheQueriesOfAddresses)
{
    EXPECT_EQ(HttpExchange::withoutQueries(
                  QStringLiteral("Error transferring http://h:1/rest/a?access_token=abc&v=2 - server replied: x")),
              QStringLiteral("Error transferring http://h:1/rest/a - server replied: x"));
    EXPECT_EQ(HttpExchange::withoutQueries(QStringLiteral("https://b.example/BCR?PIN=1#f")),
              QStringLiteral("https://b.example/BCR"));
    EXPECT_EQ(HttpExchange::withoutQueries(QStringLiteral("/rest/plain/path")), QStringLiteral("/rest/plain/path"));
}

// What a Chinese phone shows for each kind of transport failure; the domain
// and code stay those of the failure.
TEST(TransportFailure, EachFailureReadsAsThePhoneTellsIt)
{
    // The domain tells whose codes apply: those of QNetworkReply under the client domain, those of
    // HttpExchange and ZQHttpTool under the other.
    const QString client = QString::fromLatin1(HttpExchange::kClientDomain);
    const QString own = QString::fromLatin1(HttpExchange::kOwnDomain);
    struct Case {
        QString domain;
        qint64 code;
        int status;
        QString description;
    };
    // Several codes share one text, so the code and not the description tells them apart. Qt
    // reports a request stopped by its transfer timeout as cancelled, which fits the timeout text
    // given for that code. The HTTP status appears only in the texts for a wrong status, such as
    // 404; the other rows pass 0.
    const Case cases[] = {
        {client, QNetworkReply::TimeoutError, 0, QStringLiteral("请求超时。")},
        {client, QNetworkReply::OperationCanceledError, 0, QStringLiteral("请求超时。")},
        {client, QNetworkReply::HostNotFoundError, 0, QStringLiteral("未能找到使用指定主机名的服务器。")},
        {client, QNetworkReply::ConnectionRefusedError, 0, QStringLiteral("未能连接到服务器。")},
        {client, QNetworkReply::RemoteHostClosedError, 0, QStringLiteral("未能连接到服务器。")},
        {client, QNetworkReply::UnknownNetworkError, 0, QStringLiteral("似乎已断开与互联网的连接。")},
        {client, QNetworkReply::NetworkSessionFailedError, 0, QStringLiteral("似乎已断开与互联网的连接。")},
        {client, QNetworkReply::ContentNotFoundError, 404, QStringLiteral("请求失败：服务器返回了错误的状态（404）。")},
        {client, QNetworkReply::InternalServerError, 500, QStringLiteral("请求失败：服务器返回了错误的状态（500）。")},
        {own, HttpExchange::kUnacceptableStatus, 304, QStringLiteral("请求失败：服务器返回了错误的状态（304）。")},
        {own, HttpExchange::kUnacceptableContentType, 0, QStringLiteral("请求失败：服务器返回了无法识别的内容类型。")},
        {own, HttpExchange::kBodyTooLarge, 0, QStringLiteral("资源超过最大大小。")},
        {own, ZQHttpTool::kDataTooLarge, 0, QStringLiteral("资源超过最大大小。")},
        {own, ZQHttpTool::kReplyNotJson, 0, QStringLiteral("未能读取数据，因为它的格式不正确。")},
        {own, ZQHttpTool::kReplyNotObject, 0, QStringLiteral("未能读取数据，因为它的格式不正确。")},
        {own, ZQHttpTool::kDataUndecodable, 0, QStringLiteral("未能读取数据，因为它的格式不正确。")},
    };
    for (const Case& c : cases) {
        const Error error = TransportFailure::error(c.domain, c.code, c.status);
        // The code is added to the message because the cases in this loop have no names.
        EXPECT_EQ(error.localizedDescription(), c.description) << c.code;
        EXPECT_EQ(error.domain, c.domain);
        EXPECT_EQ(error.code, c.code);
    }
}

} // namespace
