// The multipart CRM post and the card-scan post against the fake back end.
#include "ServerTest.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "server/ZQHttpTool.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kPath = QStringLiteral("/rest/tarn/record/save");
const QString kScanPath = QStringLiteral("/BCRService/BCR_VCF2");
// Matches names such as "2024-01-31 09:05:00.jpg". Either extension fits, so the test checks
// separately which one belongs to the row.
const QRegularExpression kPartTime(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.(jpg|mp3)$)"));
const QRegularExpression kScanTime(QStringLiteral(R"(^\d{14}\.jpg$)"));

// The length is given because the bytes are no plain text: two for FF D8, the start of a JPEG, and
// nine for "picture-1". FF is never valid in UTF-8, so a detour through text would change the
// bytes. The last digit tells the pictures apart when their order is checked.
const QByteArray kPicture1("\xff\xd8picture-1", 11);
const QByteArray kPicture2("\xff\xd8picture-2", 11);
const QByteArray kPicture3("\xff\xd8picture-3", 11);

struct PartsRow {
    const char* name;
    QVariantMap params;
    QStringList partNames{};
    QString extension{};
    QByteArray contentType{};
};

void PrintTo(const PartsRow& row, std::ostream* os) { *os << row.name; }

QVariantList files(std::initializer_list<QByteArray> items)
{
    QVariantList list;
    for (const QByteArray& item : items)
        list.append(item);
    return list;
}

// The extension follows the "Type" inside "data". Only the text "4" makes the files mp3 clips; the
// number 4, another type or no "data" at all leaves them jpg pictures. Without files the type has
// no effect, and only the "param" part is sent.
std::vector<PartsRow> partsRows()
{
    const QVariantMap voice{{"Type", "4"}, {"Content", "语音"}};
    const QVariantMap text{{"Type", "1"}, {"Content", "拜访"}};
    return {
        {"ThreePictures", {{"file", files({kPicture1, kPicture2, kPicture3})}, {"data", text}},
         {"param", "file", "file1", "file2"}, ".jpg", "image/jpeg"},
        {"VoiceClip", {{"file", files({kPicture1})}, {"data", voice}}, {"param", "file"}, ".mp3", "audio/mpeg"},
        {"TypeFourAsNumberIsAPicture", {{"file", files({kPicture1})}, {"data", QVariantMap{{"Type", 4}}}},
         {"param", "file"}, ".jpg", "image/jpeg"},
        {"NoDataEntry", {{"file", files({kPicture1, kPicture2})}, {"ID", "7"}}, {"param", "file", "file1"},
         ".jpg", "image/jpeg"},
        {"NoFiles", {{"data", voice}}, {"param"}, {}, {}},
    };
}

class MultipartPartsTable : public ServerTest, public ::testing::WithParamInterface<PartsRow> {};

TEST_P(MultipartPartsTable, SendsParamThenOnePartPerFile)
{
    const PartsRow& row = GetParam();
    backend.onPost(kPath, FakeBackend::crmEnvelope(0, ""));
    ZQHttpTool::postTarnDataRequestWithPath(kPath, row.params, [](const QVariant&) {}, {});
    const auto request = backend.waitForRequest(kPath);
    ASSERT_TRUE(request);
    settle();

    // The token and the version code travel in the query of the address and not in the form parts.
    EXPECT_EQ(request->queryValue("access_token"), QString::fromLatin1(kToken));
    EXPECT_EQ(request->queryValue("vercode"), QStringLiteral("2-2.1.0-2-2"));
    const QList<MultipartPart> parts = request->multipartParts();
    QStringList names;
    for (const MultipartPart& part : parts)
        names.append(part.name);
    // Has to stop the test on a mismatch. Once the names agree there is at least the "param" part,
    // and one more part per file, so the calls to first() and at(i - 1) below stay in range.
    ASSERT_EQ(names, row.partNames);

    // The "param" part carries everything except the files. QJsonObject keeps its keys sorted, so
    // the JSON rebuilt here can be compared byte for byte with what was sent.
    QVariantMap withoutFiles = row.params;
    withoutFiles.remove("file");
    EXPECT_FALSE(parts.first().hasFileName);
    EXPECT_EQ(parts.first().bytes, QJsonDocument(QJsonObject::fromVariantMap(withoutFiles)).toJson(QJsonDocument::Indented));
    EXPECT_TRUE(parts.first().text().contains(u'\n'));

    const QVariantList sent = row.params.value("file").toList();
    // Part 0 is "param", so part i belongs to file i - 1: "file2" is part 3 and carries the third
    // picture. For the row without files the loop does not run.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        EXPECT_TRUE(kPartTime.match(parts.at(i).fileName).hasMatch()) << parts.at(i).fileName.toStdString();
        EXPECT_TRUE(parts.at(i).fileName.endsWith(row.extension));
        EXPECT_EQ(parts.at(i).contentType, row.contentType);
        EXPECT_EQ(parts.at(i).bytes, sent.at(i - 1).toByteArray());
    }
}

INSTANTIATE_TEST_SUITE_P(Road, MultipartPartsTable, ::testing::ValuesIn(partsRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing stands for a reply after which neither of the caller's handlers runs.
enum class Ends { Success, Failure, Nothing };

struct ReplyRow {
    const char* name;
    FakeReply reply;
    Ends ends;
    QVariant value{};
    // Set on the rows that end in Failure. Without a value the multipart test skips its checks of
    // the error.
    std::optional<qint64> errorCode{};
    QString shownMessage{};   // the notice's text; a transport failure's is checked by form
    // True when the HTTP exchange or the reply's form fails, as opposed to a code sent by the
    // service. The notice is then checked by expectTransportNotice instead of by its exact text.
    bool transport = false;
    bool hudHidden = true;
    bool logsOut = false;
};

void PrintTo(const ReplyRow& row, std::ostream* os) { *os << row.name; }

// An ordinary error code reaches the failure handler and shows the service's message. Codes 10001
// and 10010 call neither handler and end the login; only 10010 also shows a message. The envelope
// that succeeds in the first row is refused once it arrives as application/json, so the content
// type is judged as well as the body.
std::vector<ReplyRow> multipartReplyRows()
{
    const QJsonObject saved{{"ID", "88"}};
    return {
        {"HtmlReplyIsDecoded", FakeBackend::crmEnvelope(0, "", saved), Ends::Success, saved.toVariantMap()},
        {"NoticeCodeIsAnOrdinaryFailure", FakeBackend::crmEnvelope(-115, "记录已删除"), Ends::Failure, {}, -115,
         QStringLiteral("记录已删除")},
        {"OtherCode", FakeBackend::crmEnvelope(20003, "保存失败"), Ends::Failure, {}, 20003,
         QStringLiteral("保存失败")},
        {"LoginEnded", FakeBackend::crmEnvelope(10001, ""), Ends::Nothing, {}, {}, {}, false, true, true},
        {"ForcedUpdate", FakeBackend::crmEnvelope(10010, "请升级"), Ends::Nothing, {}, {},
         QStringLiteral("请升级"), false, true, true},
        {"JsonContentTypeIsATransportFailure",
         FakeBackend::crmEnvelope(0, "", saved).withContentType("application/json"), Ends::Failure, {},
         HttpExchange::kUnacceptableContentType, {}, true},
        {"Status500", FakeBackend::textReply("", "text/html", 500), Ends::Failure, {},
         QNetworkReply::InternalServerError, {}, true},
    };
}

class MultipartReplyTable : public ServerTest, public ::testing::WithParamInterface<ReplyRow> {};

TEST_P(MultipartReplyTable, EndsAsTheEnvelopeSays)
{
    const ReplyRow& row = GetParam();
    backend.onPost(kPath, row.reply);
    // The progress display is put up before the request, so that the check at the end can tell
    // whether the reply took it down.
    showProgress();
    Outcome outcome;
    ZQHttpTool::postTarnDataRequestWithPath(kPath, {{"file", files({kPicture1})}}, successInto(outcome),
                                            failureInto(outcome));
    ASSERT_TRUE(settle());

    // Counting the calls catches a handler that runs twice or a reply that reaches both. For
    // Ends::Nothing both counts must be 0.
    EXPECT_EQ(outcome.successes, row.ends == Ends::Success ? 1 : 0);
    EXPECT_EQ(outcome.failures, row.ends == Ends::Failure ? 1 : 0);
    if (row.ends == Ends::Success) {
        // Both sides are turned into JSON values, so the content is compared and not the variant
        // types that happen to hold it.
        EXPECT_EQ(QJsonValue::fromVariant(outcome.value), QJsonValue::fromVariant(row.value));
    }
    if (row.errorCode) {
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, *row.errorCode);
        if (!row.transport) {
            // The service's message travels in the error's domain, and the same text has to appear
            // in the alert below.
            EXPECT_EQ(outcome.error->domain, row.shownMessage);
        }
    }
    if (row.transport) {
        expectTransportNotice(outcome.error, kPath);
    } else if (!row.shownMessage.isEmpty()) {
        // Ends the test when there is no alert or more than one, since the next line reads the
        // first.
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts().first()->message(), row.shownMessage);
    } else {
        EXPECT_TRUE(alerts().isEmpty());
    }
    expectAfterReply(row.hudHidden, row.logsOut);
}

INSTANTIATE_TEST_SUITE_P(Road, MultipartReplyTable, ::testing::ValuesIn(multipartReplyRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Card scan -------------------------------------------------------------------

QString scanAddress(const FakeBackend& backend)
{
    const AppConfig& config = AppConfig::shared();
    // The call to arg() belongs to the literal only, so the root address is not searched for
    // markers. Passing the three values in one call replaces them in a single pass, so a "%2"
    // inside the first value would not be filled in again.
    return backend.httpRoot() + kScanPath + QStringLiteral("?PIN=%1&user=%2&pass=%3&json=1&lang=15")
                                                .arg(config.cardScanPin(), config.cardScanUser(), config.cardScanPassword());
}

// The scan service has no CRM envelope: error_code 10001, which ends the login in the multipart
// table, is plain data here, and the whole object goes to the caller. The content types are the
// other way round too, JSON accepted and HTML refused. A success leaves the progress display up,
// while the failures hide it.
std::vector<ReplyRow> scanReplyRows()
{
    return {
        {"ParsedReplyWithoutEnvelopeTest", FakeBackend::jsonReply(QJsonObject{{"error_code", 10001}, {"name", "王五"}}),
         Ends::Success, QJsonObject{{"error_code", 10001}, {"name", "王五"}}.toVariantMap(), {}, {}, false, false},
        {"HtmlContentTypeIsATransportFailure", FakeBackend::textReply(R"({"name":"x"})", "text/html"),
         Ends::Failure, {}, HttpExchange::kUnacceptableContentType, {}, true},
        {"BodyNotJson", FakeBackend::textReply("busy", "application/json"), Ends::Failure, {},
         ZQHttpTool::kReplyNotJson, {}, true},
        {"Status500", FakeBackend::textReply("{}", "application/json", 500), Ends::Failure, {},
         QNetworkReply::InternalServerError, {}, true},
    };
}

class ScanReplyTable : public ServerTest, public ::testing::WithParamInterface<ReplyRow> {};

TEST_P(ScanReplyTable, EndsAsTheReplySays)
{
    const ReplyRow& row = GetParam();
    backend.onPost(kScanPath, row.reply);
    showProgress();
    Outcome outcome;
    ZQHttpTool::postScanDataRequestWithPath(scanAddress(backend), {{"file", files({kPicture1})}},
                                            successInto(outcome), failureInto(outcome));
    ASSERT_TRUE(settle());

    EXPECT_EQ(outcome.successes, row.ends == Ends::Success ? 1 : 0);
    EXPECT_EQ(outcome.failures, row.ends == Ends::Failure ? 1 : 0);
    if (row.ends == Ends::Success) {
        EXPECT_EQ(QJsonValue::fromVariant(outcome.value), QJsonValue::fromVariant(row.value));
        EXPECT_TRUE(alerts().isEmpty());
    } else {
        ASSERT_TRUE(outcome.error);
        // Reading errorCode without a test is right only because each failing scan row sets one. A
        // new failing row needs one too.
        EXPECT_EQ(outcome.error->code, *row.errorCode);
        // The address shows without its query, which carries the service's keys.
        expectTransportNotice(outcome.error, backend.httpRoot() + kScanPath);
    }
    // No scan reply may end the login, whatever code it carries, so this is fixed and not read
    // from the row.
    expectAfterReply(row.hudHidden, false);
}

INSTANTIATE_TEST_SUITE_P(Road, ScanReplyTable, ::testing::ValuesIn(scanReplyRows()),
                         [](const auto& info) { return std::string(info.param.name); });

class ScanPost : public ServerTest {};

TEST_F(ScanPost, SendsTheFirstPictureOnlyToTheAddressAsGiven)
{
    backend.onPost(kScanPath, FakeBackend::jsonReply(QJsonObject{{"name", "王五"}}));
    // The second picture and the "lang" entry are there to be left out: the request must hold a
    // single part, with the first picture.
    ZQHttpTool::postScanDataRequestWithPath(scanAddress(backend), {{"file", files({kPicture1, kPicture2})}, {"lang", "15"}},
                                            [](const QVariant&) {}, {});
    const auto request = backend.waitForRequest(kScanPath);
    ASSERT_TRUE(request);
    settle();

    EXPECT_EQ(request->queryValue("PIN"), AppConfig::shared().cardScanPin());
    EXPECT_EQ(request->queryValue("json"), QStringLiteral("1"));
    // The address is used with the query it came with. The session's token and version code, which
    // the multipart post adds, must not reach the scan service.
    EXPECT_FALSE(request->hasQueryItem("access_token"));
    EXPECT_FALSE(request->hasQueryItem("vercode"));
    EXPECT_EQ(request->header("Accept"), QByteArray("application/json"));
    const QList<MultipartPart> parts = request->multipartParts();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts.first().name, QStringLiteral("myfiles"));
    // The scan part is named with fourteen digits and ".jpg", without the dashes, blank and colons
    // of the multipart names.
    EXPECT_TRUE(kScanTime.match(parts.first().fileName).hasMatch()) << parts.first().fileName.toStdString();
    EXPECT_EQ(parts.first().contentType, QByteArray("image/jpeg"));
    EXPECT_EQ(parts.first().bytes, kPicture1);
}

TEST_F(ScanPost, WithoutAPictureFailsWithoutSending)
{
    Outcome outcome;
    ZQHttpTool::postScanDataRequestWithPath(scanAddress(backend), {}, successInto(outcome), failureInto(outcome));
    // Nothing is pumped or awaited before this check, so the failure handler has to run before the
    // call returns.
    ASSERT_EQ(outcome.failures, 1);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, ZQHttpTool::kNoPicture);
    ASSERT_EQ(alerts().size(), 1);
    // The query of the address begins at "?", so a message without that sign cannot show the
    // service's keys.
    EXPECT_FALSE(alerts().first()->message().contains(u'?'));
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ScanPost, LogLinesNeverShowTheAddressQuery)
{
    backend.onPost(kScanPath, FakeBackend::textReply("{}", "application/json", 500));
    ZQHttpTool::postScanDataRequestWithPath(scanAddress(backend), {{"file", files({kPicture1})}},
                                            [](const QVariant&) {}, [](const std::optional<Error>&) {});
    // The first exchange has to end before the route gets its second reply, or the failing request
    // could meet the good one. Together the two runs cover the log lines of a failure and of a
    // success.
    ASSERT_TRUE(settle());
    backend.onPost(kScanPath, FakeBackend::jsonReply(QJsonObject{{"name", "王五"}}));
    ZQHttpTool::postScanDataRequestWithPath(scanAddress(backend), {{"file", files({kPicture1})}},
                                            [](const QVariant&) {}, {});
    ASSERT_TRUE(settle());

    const QString all = DebugLog::capturedLines().join(u'\n');
    // Makes sure that a reply was logged at all. Without this the checks below would also pass on
    // an empty log.
    EXPECT_TRUE(all.contains(QStringLiteral("retstr--"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("PIN="))) << all.toStdString();
    const AppConfig& config = AppConfig::shared();
    for (const QString& secret : {config.cardScanPin(), config.cardScanUser(), config.cardScanPassword()})
        EXPECT_FALSE(all.contains(secret)) << all.toStdString();
}

TEST_F(ScanPost, ALongReplyShowsOnlyItsHeadInTheLog)
{
    // Each 名 takes three bytes in UTF-8, so the note alone makes the reply about 900000 bytes
    // long.
    const QString note(300000, u'名');
    backend.onPost(kScanPath, FakeBackend::jsonReply(QJsonObject{{"name", "王五"}, {"note", note}}));
    Outcome outcome;
    ZQHttpTool::postScanDataRequestWithPath(scanAddress(backend), {{"file", files({kPicture1})}},
                                            successInto(outcome), failureInto(outcome));
    ASSERT_TRUE(settle());
    // The reply reaches the caller whole; the log line stays short.
    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.value.toMap().value("note").toString(), note);
    const QStringList lines = DebugLog::capturedLines().filter(QStringLiteral("retstr--"));
    ASSERT_EQ(lines.size(), 1);
    // The 200 leaves room for the text around the excerpt. size() counts UTF-16 units, and 名 is
    // one unit for its three bytes, so the line can stay well below the limit.
    EXPECT_LT(lines.first().size(), DebugLog::kExcerptBytes + 200);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("bytes in all"))) << lines.first().right(60).toStdString();
}

} // namespace
