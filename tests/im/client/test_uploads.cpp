// Media uploads over the fake back end: the fixed names of each kind, the
// video export before its upload, and the facade's media sends.
#include "ServiceCommandTest.h"

#include "device/AVAssetExportSession.h"
#include "foundation/AppFolders.h"
#include "im/client/AImService.h"
#include "im/client/CommandProcessor.h"
#include "im/client/ImageDataCache.h"
#include "im/client/UploadService.h"
#include "ui/ImageCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

namespace {

// The length is passed because the header contains zero bytes, at which a plain C string would
// end: 4 + 8 + 4 + 8 = 24. The literal is split after \x18 because the "f" that follows is a hex
// digit and would be read as part of the escape.
QByteArray mp4Bytes(const QByteArray& payload)
{
    return QByteArray("\0\0\0\x18" "ftypmp42\0\0\0\0mp42isom", 24) + payload;
}

// Gives back the path so a call can be nested in the code that needs the file, or an empty string
// when it can't be opened. The QFile closes on return, so the bytes are on disk before the caller
// uses the path.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

// Lists exported videos still in the app's temporary folder. Tests expect it to be empty, after
// failures too, so an export has to remove its file on each way out.
QStringList exportFilesLeft()
{
    return QDir(AppFolders::tmp()).entryList({QStringLiteral("kxnvideotemp*")}, QDir::Files);
}

// Does something to every export as it starts, for the life of the object.
struct ExportHook {
    // The hook is shared by all sessions, so one of these objects at a time is the rule: a second
    // would replace the first, and whichever goes first clears it for both.
    explicit ExportHook(std::function<void(AVAssetExportSession&)> hook)
    {
        AVAssetExportSession::setStartedHookForTesting(std::move(hook));
    }
    ~ExportHook() { AVAssetExportSession::setStartedHookForTesting({}); }
};

} // namespace

// Runs its calls until one block is called, and checks that only one is.
class Uploads : public ServiceCommands {
protected:
    void SetUp() override
    {
        ServiceCommands::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The replies use different ids, 314 for the uploaded file and 5 for the sent message, so
        // a test can tell which reply a value came from. A test may register another answer for
        // the same path later, and that one is then used.
        backend.onPost(imPath("filesys/uploadFileWithDatabase"),
                       FakeBackend::imReply(0, "", QJsonObject{{"fid", 314}, {"url", "f/314"}}));
        backend.onPost(imPath("im/sendmsg"), FakeBackend::imReply(0, "", QJsonObject{{"id", "5"}, {"fid", "8"}}));
    }

    QList<RecordedRequest> uploads() const { return backend.requestsTo(imPath("filesys/uploadFileWithDatabase")); }
    QList<RecordedRequest> sends() const { return backend.requestsTo(imPath("im/sendmsg")); }

    // Makes a small file that the exporter accepts by its header. The payload after it is free, so
    // a test can recognise its own bytes after the export.
    QString mp4(const QString& name, const QByteArray& payload = "movie")
    {
        return writeFile(dir.filePath(name), mp4Bytes(payload));
    }

    // Deletes itself and its files with the fixture, after each test.
    QTemporaryDir dir;
};

struct UploadRow {
    const char* name;
    ServiceCall call;
    const char* fileName;
    const char* mimeType;
    QByteArray bytes; // empty: not checked
};

void PrintTo(const UploadRow& row, std::ostream* os) { *os << row.name; }

class UploadKinds : public Uploads, public ::testing::WithParamInterface<UploadRow> {};

TEST_P(UploadKinds, PostOneFilePartUnderTheirFixedNames)
{
    const UploadRow& row = GetParam();
    const ImOutcome outcome = run(row.call);
    ASSERT_EQ(outcome.successes, 1);
    // The success value is the data of the upload's reply, which is where the media sends find the
    // file id.
    EXPECT_EQ(outcome.value.toMap().value("fid").toInt(), 314);
    ASSERT_EQ(uploads().size(), 1);
    const RecordedRequest request = uploads().first();
    EXPECT_EQ(request.field("qz_id").value_or(""), QStringLiteral("42"));
    EXPECT_FALSE(request.field("duration").has_value());
    const auto part = request.part("file");
    // Stops here when the part is missing, since the lines below dereference it.
    ASSERT_TRUE(part);
    EXPECT_EQ(part->fileName, QString::fromUtf8(row.fileName));
    EXPECT_EQ(part->contentType, QByteArray(row.mimeType));
    if (!row.bytes.isEmpty()) {
        EXPECT_EQ(part->bytes, row.bytes);
    }
    EXPECT_TRUE(exportFilesLeft().isEmpty());
}

// The voice row passes a duration of 7, and the test still expects no such field in the request.
// Voice and video go out as plain "media", where the other kinds name a real MIME type.
INSTANTIATE_TEST_SUITE_P(
    Table, UploadKinds,
    ::testing::Values(
        UploadRow{"Picture", [](auto s, auto e) { UploadService::uploadImageFileData("JPEG", s, e); },
                  "iosImage.jpeg", "image/jpeg", "JPEG"},
        UploadRow{"Voice", [](auto s, auto e) { UploadService::uploadVoiceFileData("ID3", 7, s, e); }, "iosVoice.mp3",
                  "media", "ID3"},
        UploadRow{"Named", [](auto s, auto e) { UploadService::uploadFileData("%PDF", "a.pdf", "application/pdf", s, e); },
                  "a.pdf", "application/pdf", "%PDF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Uploads, AVoiceClipsDurationIsNotSent)
{
    run([](auto s, auto e) { UploadService::uploadVoiceFileData("ID3", 7, s, e); });
    run([](auto s, auto e) { UploadService::uploadVoiceFileData("ID3", 0, s, e); });
    ASSERT_EQ(uploads().size(), 2);
    // Flattens a request to one line for each part, leaving out three fields that aren't about the
    // clip, so two requests can be compared whole. A duration sent under any other name would show
    // up as a difference between the clips of 7 and 0.
    const auto parts = [](const RecordedRequest& r) {
        QStringList out;
        for (const MultipartPart& p : r.multipartParts())
            if (p.name != "access_token" && p.name != "pv" && p.name != "appType")
                out.append(p.name + u'|' + p.fileName + u'|' + QString::fromLatin1(p.contentType) + u'|' + p.text());
        return out;
    };
    EXPECT_EQ(parts(uploads().at(0)), parts(uploads().at(1)));
}

TEST_F(Uploads, AnMp4VideoIsCopiedAndUploadedAsAnMp4)
{
    const QUrl url = QUrl::fromLocalFile(mp4("clip.mp4", "frames"));
    const ImOutcome outcome = run([url](auto s, auto e) { UploadService::uploadVideoUrl(url, s, e); });
    ASSERT_EQ(outcome.successes, 1);
    ASSERT_EQ(uploads().size(), 1);
    const auto part = uploads().first().part("file");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->fileName, QStringLiteral("iosVideo.mp4"));
    EXPECT_EQ(part->contentType, QByteArray("media"));
    // The export copies an MP4 without encoding it again, so the uploaded bytes equal those of the
    // source file.
    EXPECT_EQ(part->bytes, mp4Bytes("frames"));
    EXPECT_TRUE(exportFilesLeft().isEmpty()); // each export's file goes once it is read
}

struct FailedExportRow {
    const char* name;
    bool cancel;
    const char* file; // written as given; null: no file
    QByteArray bytes;
    qint64 code;
};

void PrintTo(const FailedExportRow& row, std::ostream* os) { *os << row.name; }

class FailedExports : public Uploads, public ::testing::WithParamInterface<FailedExportRow> {};

TEST_P(FailedExports, CallErrorOnceWithTheExportsCodeAndUploadNothing)
{
    const FailedExportRow& row = GetParam();
    const QString path = dir.filePath(QString::fromUtf8(row.file));
    // A null array means that no file is written, while an empty but non-null one would still
    // create an empty file. The "Missing" row relies on this to point at a path that doesn't
    // exist.
    if (!row.bytes.isNull())
        writeFile(path, row.bytes);
    // Optional, so that the hook is set for the cancelling row alone yet lives until the end of
    // the test. A hook made inside the if would be gone before the export starts.
    std::optional<ExportHook> cancelling;
    if (row.cancel)
        cancelling.emplace([](AVAssetExportSession& session) { session.cancelExport(); });
    const QUrl url = QUrl::fromLocalFile(path);
    const ImOutcome outcome = run([url](auto s, auto e) { UploadService::uploadVideoUrl(url, s, e); });
    // Gives a second callback or a late upload the time to show up before the counts are read.
    pump(50);
    EXPECT_EQ(outcome.successes, 0);
    ASSERT_EQ(outcome.errors, 1);
    // The error carries the export's numeric code as decimal text.
    EXPECT_EQ(outcome.error->error_code().toString(), QString::number(row.code));
    EXPECT_FALSE(outcome.error->error_description().toString().isEmpty());
    EXPECT_EQ(outcome.error->tip_level(), 2);
    EXPECT_TRUE(uploads().isEmpty());
    // The upload service hands the error to its caller and shows nothing itself.
    EXPECT_TRUE(tips().isEmpty());
    EXPECT_TRUE(exportFilesLeft().isEmpty());
}

// "NotAMovie" has the right extension and is still refused, so the content decides and not the
// name. "Cancelled" uses a valid movie, which leaves the cancel as the one possible cause of its
// error.
INSTANTIATE_TEST_SUITE_P(
    Table, FailedExports,
    ::testing::Values(
        FailedExportRow{"QuickTime", false, "clip.mov", QByteArray("\0\0\0\x14" "ftypqt  \0\0\0\0qt  ", 20),
                        AVAssetExportSession::kUnsupportedInput},
        FailedExportRow{"NotAMovie", false, "clip.mp4", "plain text", AVAssetExportSession::kUnsupportedInput},
        FailedExportRow{"Missing", false, "gone.mp4", QByteArray(), AVAssetExportSession::kExportFailed},
        FailedExportRow{"Cancelled", true, "clip.mp4", mp4Bytes("frames"), AVAssetExportSession::kCancelled}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Uploads, AnExportThatLeavesNoBytesCallsErrorOnceAndUploadsNothing)
{
    // The export completes, but into a file the upload never reads.
    const QString elsewhere = dir.filePath("elsewhere.mp4");
    // The hook runs as the export starts, before anything is written, so the output moves away
    // from the path the upload will read. The session still completes without an error, and that
    // leaves the empty read as the failure.
    const ExportHook redirect(
        [elsewhere](AVAssetExportSession& session) { session.setOutputURL(QUrl::fromLocalFile(elsewhere)); });
    const QUrl url = QUrl::fromLocalFile(mp4("clip.mp4"));
    const ImOutcome outcome = run([url](auto s, auto e) { UploadService::uploadVideoUrl(url, s, e); });
    pump(50);
    ASSERT_EQ(outcome.errors, 1);
    // This failure has a code of its own and tip level 0, where a failed export passes on the
    // export's code with level 2.
    EXPECT_EQ(outcome.error->error_code().toString(), QStringLiteral("-800"));
    EXPECT_EQ(outcome.error->error_description().toString(), QStringLiteral("视频处理出错"));
    EXPECT_EQ(outcome.error->tip_level(), 0);
    // Proves that the export did write its file, so the error comes from the empty read and not
    // from the export.
    EXPECT_TRUE(QFile::exists(elsewhere));
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_TRUE(tips().isEmpty());
}

// --- The facade's media sends.

TEST_F(Uploads, APictureIsUploadedThenSentWithItsFileId)
{
    const QString path = writeFile(dir.filePath("p.jpg"), "JPEGDATA");
    const ImOutcome outcome = run([path](auto s, auto e) { AImService::sendmsg_image("8", "c1", path, s, e); });
    ASSERT_EQ(outcome.successes, 1);
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(uploads().first().part("file")->bytes, QByteArray("JPEGDATA"));
    ASSERT_EQ(sends().size(), 1);
    const RecordedRequest send = sends().first();
    EXPECT_EQ(send.field("mtype").value_or(""), QStringLiteral("1"));
    // The id travels from the upload's reply into the message, so the send can't start until the
    // upload has succeeded.
    EXPECT_EQ(send.field("fileId").value_or(""), QStringLiteral("314"));
    EXPECT_EQ(send.field("duration").value_or(""), QStringLiteral("0"));
    // The fallback is "x" so that a missing field fails: "v" must be sent, and sent empty. With ""
    // as the fallback both cases would pass.
    EXPECT_EQ(send.field("v").value_or("x"), QString());
    const QVariantMap record = outcome.value.toMap();
    EXPECT_EQ(record.value("id").toString(), QStringLiteral("5"));
    // The record joins both replies: "id" comes from the send, and the upload's data sits under
    // "fildData". The key is spelled that way in the code, so readers of the record must use the
    // same spelling.
    EXPECT_EQ(record.value("fildData").toMap().value("url").toString(), QStringLiteral("f/314"));
}

// The folder is an argument of the call because the rows are built before any test runs, when the
// fixture's temporary folder doesn't exist yet.
struct MediaRow {
    const char* name;
    std::function<void(const QString& dir, CmdBase::Success, CmdBase::ErrorBlock)> call;
    int mtype;
    int duration;
    const char* fileName;
};

void PrintTo(const MediaRow& row, std::ostream* os) { *os << row.name; }

class MediaSends : public Uploads, public ::testing::WithParamInterface<MediaRow> {};

TEST_P(MediaSends, SendTheirKindWithTheUploadsFileId)
{
    const MediaRow& row = GetParam();
    // Both files are made for each row; the row's call picks the one it needs.
    writeFile(dir.filePath("v.mp3"), "ID3");
    mp4("v.mp4");
    const QString folder = dir.path();
    const ImOutcome outcome = run([&row, folder](auto s, auto e) { row.call(folder, s, e); });
    ASSERT_EQ(outcome.successes, 1);
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(uploads().first().part("file")->fileName, QString::fromUtf8(row.fileName));
    // The clip's length belongs to the message alone: the voice row sends 5 there, the video row
    // 0, and neither puts it in the upload.
    EXPECT_FALSE(uploads().first().field("duration").has_value());
    ASSERT_EQ(sends().size(), 1);
    EXPECT_EQ(sends().first().field("mtype").value_or("").toInt(), row.mtype);
    EXPECT_EQ(sends().first().field("duration").value_or("").toInt(), row.duration);
    EXPECT_EQ(sends().first().field("fileId").value_or(""), QStringLiteral("314"));
    EXPECT_TRUE(outcome.value.toMap().contains("fildData"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MediaSends,
    ::testing::Values(
        MediaRow{"Voice",
                 [](const QString& d, auto s, auto e) { AImService::sendmsg_voice("8", "c1", 5, d + "/v.mp3", s, e); },
                 2, 5, "iosVoice.mp3"},
        MediaRow{"VideoAsAFile",
                 [](const QString& d, auto s, auto e) {
                     AImService::sendmsg_video("8", "c1", QUrl::fromLocalFile(d + "/v.mp4"), s, e);
                 },
                 4, 0, "iosVideo.mp4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Uploads, AnUploadWithoutAFileIdSendsZero)
{
    // Takes the place of the answer from SetUp(), this time without "fid". The missing id becomes
    // "0" and the message is still sent.
    backend.onPost(imPath("filesys/uploadFileWithDatabase"), FakeBackend::imReply(0, "", QJsonObject{{"url", "u"}}));
    const QString path = writeFile(dir.filePath("p.jpg"), "JPEG");
    run([path](auto s, auto e) { AImService::sendmsg_image("8", "c1", path, s, e); });
    ASSERT_EQ(sends().size(), 1);
    EXPECT_EQ(sends().first().field("fileId").value_or(""), QStringLiteral("0"));
}

TEST_F(Uploads, AFailedUploadSendsNoMessage)
{
    // The code is given as text here, where the successful replies use the number 0. The server's
    // own description has to reach the caller unchanged.
    backend.onPost(imPath("filesys/uploadFileWithDatabase"),
                   FakeBackend::imReply("500", "上传失败", QJsonValue::Undefined, QJsonObject{{"tip_level", 3}}));
    const QString path = writeFile(dir.filePath("p.jpg"), "JPEG");
    const ImOutcome outcome = run([path](auto s, auto e) { AImService::sendmsg_image("8", "c1", path, s, e); });
    EXPECT_EQ(outcome.successes, 0);
    ASSERT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.error->error_description().toString(), QStringLiteral("上传失败"));
    EXPECT_TRUE(sends().isEmpty());
}

TEST_F(Uploads, AVideoThatCannotBeExportedSendsNoMessage)
{
    const QUrl url = QUrl::fromLocalFile(writeFile(dir.filePath("c.mov"), "not a movie"));
    const ImOutcome outcome = run([url](auto s, auto e) { AImService::sendmsg_video("8", "c1", url, s, e); });
    // A send started by mistake after the error would need the event loop to reach the back end,
    // so it gets that time before the lists are read.
    pump(50);
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_TRUE(sends().isEmpty());
}

// --- The attachment walks.

TEST_F(Uploads, AWalkWithAVideoEndsOnTheMainThreadWithEveryPartInOrder)
{
    QVariantList collected;
    bool onMain = false;
    int completions = 0;
    // Walks the items from index 0 with an empty list to begin with. The builder turns the bytes
    // of each item into a part, and the last block gets all the parts once the walk is over.
    CmdBase::processVideoDataArray(
        {QVariant::fromValue(UIImage(QImage(4, 4, QImage::Format_RGB32))), QUrl::fromLocalFile(mp4("a.mp4", "AAA"))},
        0, {},
        [](const QString& suffix, qint64 index, const QByteArray& bytes, const std::optional<Error>&) {
            return QVariant(QStringLiteral("%1 %2 %3").arg(suffix).arg(index).arg(bytes.size()));
        },
        [&](const QVariantList& parts) {
            ++completions;
            onMain = QThread::currentThread() == qApp->thread();
            collected = parts;
        });
    // The call returns before the walk ends, so what its blocks use has to outlive it. Here they
    // capture locals by reference, which works because the test waits below.
    EXPECT_EQ(completions, 0); // the export is still running
    ASSERT_TRUE(pumpUntil([&] { return completions > 0; }));
    EXPECT_TRUE(onMain);
    ASSERT_EQ(collected.size(), 2);
    // Just the start is compared, since the size of the JPEG depends on the encoder. The video's
    // size is known: 24 bytes of header and 3 of payload give ".mp4 1 27".
    EXPECT_TRUE(collected.at(0).toString().startsWith(".jpg 0 "));
    EXPECT_EQ(collected.at(1).toString(), QStringLiteral(".mp4 1 %1").arg(mp4Bytes("AAA").size()));
}

TEST_F(Uploads, TwoWalksMayExportAtOnce)
{
    QMap<QString, QByteArray> results;
    // Returns with its first export still running, so the second walk starts beside it. The name
    // is captured by value because the lambda's argument is gone by the time the walk completes.
    const auto walk = [&](const QString& name, const QByteArray& payload) {
        CmdBase::processVideoDataArray(
            {QUrl::fromLocalFile(mp4(name + ".mp4", payload)), QUrl::fromLocalFile(mp4(name + "2.mp4", payload + "2"))},
            0, {}, [](const QString&, qint64, const QByteArray& bytes, const std::optional<Error>&) { return QVariant(bytes); },
            [&results, name](const QVariantList& parts) {
                QByteArray joined;
                for (const QVariant& part : parts)
                    joined += part.toByteArray() + '|';
                results.insert(name, joined);
            });
    };
    walk("first", QByteArray(200000, 'a'));
    walk("second", QByteArray(200000, 'b'));
    ASSERT_TRUE(pumpUntil([&] { return results.size() == 2; }));
    // Each walk must get back its own letters in its own order. If two exports shared a temporary
    // file, bytes of the other walk would turn up here; the "|" after each part also exposes a
    // missing or merged one.
    EXPECT_EQ(results.value("first"),
              mp4Bytes(QByteArray(200000, 'a')) + '|' + mp4Bytes(QByteArray(200000, 'a') + "2") + '|');
    EXPECT_EQ(results.value("second"),
              mp4Bytes(QByteArray(200000, 'b')) + '|' + mp4Bytes(QByteArray(200000, 'b') + "2") + '|');
    EXPECT_TRUE(exportFilesLeft().isEmpty());
}

TEST_F(Uploads, TheSecondDispatchersWalkShowsAFailedExportAndSkipsTheBuilder)
{
    QStringList built;
    // The outer optional tells whether the block was called, the inner one what it was given.
    // Assigning a list that is absent still fills the outer one, which is what the wait looks for.
    std::optional<std::optional<QVariantList>> finished;
    CommandProcessor::processVideo(
        {QUrl::fromLocalFile(writeFile(dir.filePath("c.mov"), "plain")), QVariantMap{{"declaration", "/nowhere"}}},
        0, std::nullopt,
        [&](const QString& suffix, qint64 index, const QByteArray&) {
            built.append(suffix + QString::number(index));
            return QVariant(1);
        },
        [&](const std::optional<QVariantList>& parts) { finished = parts; });
    ASSERT_TRUE(pumpUntil([&] { return finished.has_value(); }));
    EXPECT_FALSE(finished->has_value()); // no array given, none collected
    // The failed video at index 0 never reaches the builder, and the walk goes on: the one entry
    // is ".mp3" with index 1, made from the voice item although its file doesn't exist. The index
    // keeps counting past the skipped item.
    EXPECT_EQ(built, QStringList{".mp31"});
    // Unlike the upload service, this walk shows the failure to the user itself, once.
    EXPECT_EQ(tips(), QStringList{QStringLiteral("视频处理出错，此视频格式无法转换")});
}

TEST_F(Uploads, TheSecondDispatchersWalkCollectsIntoAGivenArray)
{
    std::optional<QVariantList> collected;
    CommandProcessor::processVideo(
        {QUrl::fromLocalFile(mp4("a.mp4"))}, 0, QVariantList{"before"},
        [](const QString& suffix, qint64, const QByteArray&) { return QVariant(suffix); },
        [&](const std::optional<QVariantList>& parts) { collected = parts.value_or(QVariantList{"none"}); });
    // An absent list is turned into "none" above, so the wait ends in that case too and the
    // comparison below then fails clearly.
    ASSERT_TRUE(pumpUntil([&] { return collected.has_value(); }));
    // New parts are added after those already in the given array, so "before" stays first.
    EXPECT_EQ(*collected, (QVariantList{"before", ".mp4"}));
    EXPECT_TRUE(tips().isEmpty());
}

// --- Raw data in the image cache.

TEST_F(Uploads, RawDataIsStoredUnderAKeyInAFolderMadeOnDemand)
{
    const QString folder = dir.filePath("deep/er/cache");
    ImageCache cache("raw", folder);
    // An unknown key gives a null array, here even before the folder exists.
    EXPECT_TRUE(ImageDataCache::diskDataForKey(cache, "never").isNull());
    // Null data and a null key are both ignored, and neither creates the folder; the first real
    // store below does, including its missing parents.
    ImageDataCache::storeData(cache, QByteArray(), "k");
    ImageDataCache::storeData(cache, "bytes", QString());
    EXPECT_FALSE(QDir(folder).exists());
    ImageDataCache::storeData(cache, "one", "voice.mp3");
    EXPECT_TRUE(QDir(folder).exists());
    // Storing under a key in use replaces the earlier data, so the read gives "two".
    ImageDataCache::storeData(cache, "two", "voice.mp3");
    EXPECT_EQ(ImageDataCache::diskDataForKey(cache, "voice.mp3"), QByteArray("two"));
}
