// Decoding the CRM "data" member: Base64, inflate with its 32 MiB cap, JSON.
#include "TestCompression.h"
#include "server/HttpExchange.h"
#include "server/ReplyDecoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using ReplyDecoding::Status;
using TestCompression::Compression;

struct InflateRow {
    const char* name;
    QByteArray input{};
    qint64 limit;
    Status status;
    QByteArray output{};
};

void PrintTo(const InflateRow& row, std::ostream* os) { *os << row.name; }

std::vector<InflateRow> inflateRows()
{
    const QByteArray text = QByteArray("客户列表 ").repeated(100);
    const QByteArray gzip = TestCompression::gzip(text);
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
    QByteArray out("left over");
    EXPECT_EQ(ReplyDecoding::inflate(row.input, out, row.limit), row.status);
    EXPECT_EQ(out, row.output);
}

INSTANTIATE_TEST_SUITE_P(Decoding, InflateTable, ::testing::ValuesIn(inflateRows()),
                         [](const auto& info) { return std::string(info.param.name); });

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

struct DataRow {
    const char* name;
    QString base64{};
    Status status;
    QJsonValue value{};   // Undefined: no value
};

void PrintTo(const DataRow& row, std::ostream* os) { *os << row.name; }

QString encoded(const QByteArray& json, Compression compression)
{
    return QString::fromLatin1(TestCompression::compress(json, compression).toBase64());
}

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
    if (row.value.isUndefined()) {
        EXPECT_FALSE(result.value.isValid());
    } else {
        EXPECT_EQ(QJsonValue::fromVariant(result.value), row.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Decoding, DataTable, ::testing::ValuesIn(dataRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyDecoding, ErrorTextsLoseTheQueriesOfAddresses)
{
    EXPECT_EQ(HttpExchange::withoutQueries(
                  QStringLiteral("Error transferring http://h:1/rest/a?access_token=abc&v=2 - server replied: x")),
              QStringLiteral("Error transferring http://h:1/rest/a - server replied: x"));
    EXPECT_EQ(HttpExchange::withoutQueries(QStringLiteral("https://b.example/BCR?PIN=1#f")),
              QStringLiteral("https://b.example/BCR"));
    EXPECT_EQ(HttpExchange::withoutQueries(QStringLiteral("/rest/plain/path")), QStringLiteral("/rest/plain/path"));
}

} // namespace
