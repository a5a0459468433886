// Parsing of recorded bodies and the compression helpers, on hand-made bytes.
#include "RecordedRequest.h"
#include "TestCompression.h"

#include <gtest/gtest.h>

namespace {

// Feeds hand-made bytes to the parsing of recorded requests and to the compression helpers, and
// checks what comes out. The request tests build a POST from a content type and a body through one
// helper, since the content type decides whether the body is read as form fields or as multipart
// parts. The compression test needs no request: it packs, unpacks and then damages its input.
RecordedRequest withBody(const QByteArray& contentType, const QByteArray& body)
{
    RecordedRequest r;
    r.method = "POST";
    r.headers = {{"Content-Type", contentType}};
    r.body = body;
    return r;
}

TEST(RecordedRequestParsing, FormFieldsDecodePlusAndPercent)
{
    // Plus must become a space before the percent codes are decoded: x+y gives "x y", while x%2By
    // gives "x+y". In the fourth case the empty piece between the two & is skipped, and c without
    // = gets an empty value.
    const struct {
        QByteArray body;
        QList<QPair<QString, QString>> fields;
    } cases[] = {
        {"", {}},
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"a=x+y&b=x%2By", {{"a", "x y"}, {"b", "x+y"}}},
        {"%E5%90%8D=%E5%80%BC&&c", {{QStringLiteral("名"), QStringLiteral("值")}, {"c", ""}}},
        {"k=a%3Db%26c", {{"k", "a=b&c"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.constData());
        EXPECT_EQ(withBody("application/x-www-form-urlencoded; charset=utf-8", c.body).formFields(),
                  c.fields);
    }
    EXPECT_TRUE(withBody("application/json", "a=1").formFields().isEmpty());
}

TEST(RecordedRequestParsing, MultipartHeadersAndEdgeCases)
{
    // A part ends at a line break followed by the delimiter, and that line break belongs to the
    // delimiter. So the "--bq" after BYTES stays content, and the first part keeps its own leading
    // and trailing line breaks.
    const QByteArray body =
        "preamble\r\n"
        "--b\"q\r\n" // resembles the delimiter line but is not one
        "--bq\r\n"
        "Content-Disposition: form-data; name=\"a;b\"; filename=\"x \\\"y\\\".jpg\"\r\n"
        "Content-Type: image/jpeg\r\n\r\n"
        "\r\nBYTES--bq\r\n"
        "\r\n--bq\r\n"
        "content-disposition: form-data; name=plain\r\n\r\n"
        "text\r\n"
        "--bq\r\n"
        "Content-Disposition: form-data; name=\"u\"; filename*=UTF-8''%E5%9B%BE.png\r\n\r\n"
        "\r\n"
        "--bq--\r\nepilogue";
    const RecordedRequest r = withBody("multipart/form-data; boundary=\"bq\"", body);
    const QList<MultipartPart> parts = r.multipartParts();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].name, QStringLiteral("a;b"));
    EXPECT_EQ(parts[0].fileName, QStringLiteral("x \"y\".jpg"));
    EXPECT_EQ(parts[0].contentType, "image/jpeg");
    EXPECT_EQ(parts[0].bytes, "\r\nBYTES--bq\r\n");
    EXPECT_EQ(parts[1].name, QStringLiteral("plain"));
    EXPECT_FALSE(parts[1].hasFileName);
    EXPECT_EQ(parts[1].text(), QStringLiteral("text"));
    EXPECT_EQ(parts[2].fileName, QStringLiteral("图.png"));
    // The one line break after the blank line belongs to the closing delimiter, which leaves no
    // bytes for the part.
    EXPECT_TRUE(parts[2].bytes.isEmpty());
    EXPECT_EQ(r.field("plain"), QStringLiteral("text"));
}

TEST(RecordedRequestParsing, TruncatedMultipartKeepsOnlyCompleteParts)
{
    // The second part has no delimiter after it, so it is dropped whole and "2 and more" is not
    // reported.
    const QByteArray body = "--z\r\nContent-Disposition: form-data; name=\"one\"\r\n\r\n1\r\n"
                            "--z\r\nContent-Disposition: form-data; name=\"two\"\r\n\r\n2 and more";
    const auto parts = withBody("multipart/form-data; boundary=z", body).multipartParts();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].name, QStringLiteral("one"));
    EXPECT_TRUE(withBody("multipart/form-data", body).multipartParts().isEmpty());
}

TEST(RecordedRequestParsing, HeaderLookupIgnoresCase)
{
    RecordedRequest r = withBody("Text/HTML; charset=UTF-8", "");
    r.headers.append(qMakePair(QByteArray("X-Thing"), QByteArray("1")));
    EXPECT_EQ(r.header("content-type"), "Text/HTML; charset=UTF-8");
    EXPECT_EQ(r.mediaType(), "text/html");
    EXPECT_EQ(r.header("x-thing"), "1");
    EXPECT_TRUE(r.header("absent").isEmpty());
    // The semicolon inside the quotes does not end the value, and B is found as b.
    EXPECT_EQ(RecordedRequest::headerParameter("a; B=\"1;2\"; c=3", "b"), QByteArray("1;2"));
    EXPECT_FALSE(RecordedRequest::headerParameter("a; b=1", "c").has_value());
}

TEST(TestCompressionHelpers, RoundTripsAndRejectsDamage)
{
    // Long input with little repetition: 7919 and 104729 share no factor, so the 20000 numbers all
    // differ. The largest product, 19999 * 7919 = 158372081, fits an int.
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += QByteArray::number(i * 7919 % 104729) + ',';
    for (const QByteArray& input : {QByteArray("x"), QStringLiteral("中文内容").toUtf8(), big}) {
        EXPECT_EQ(TestCompression::inflate(TestCompression::gzip(input)), input);
        EXPECT_EQ(TestCompression::inflate(TestCompression::zlib(input)), input);
    }
    const QByteArray gz = TestCompression::gzip(big);
    EXPECT_TRUE(gz.startsWith("\x1f\x8b"));
    // Null means that unpacking failed. Empty input unpacks to an empty array that is not null, so
    // callers must tell the two apart with isNull().
    EXPECT_TRUE(TestCompression::inflate(gz.left(gz.size() / 2)).isNull());
    EXPECT_TRUE(TestCompression::inflate("not compressed").isNull());
    EXPECT_FALSE(TestCompression::inflate({}).isNull());
    EXPECT_TRUE(TestCompression::inflate({}).isEmpty());
    EXPECT_EQ(TestCompression::compress("abc", TestCompression::Compression::None), "abc");
}

} // namespace
