// The input bar driven through the whole client, in a one-to-one chat
// opened from the messages tab: a typed text, an emoji, album photos and a
// position chosen on the map reach the messenger with their kinds, and a
// held voice clip goes out unless the finger lets go on the delete button.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ProfileAndNotices.h"
#include "ScriptedConversationRows.h"
#include "photos/PhotoLibraryFixture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

const QString kCompany = QStringLiteral("52");
const QString kFirstCompany = QStringLiteral("51");
const QString kPhone = QStringLiteral("13800000072");
const QString kPassword = QStringLiteral("Crm-Pass-2");
const QString kMuid = QStringLiteral("7201");

class ComposerDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        // The person signs in to a company without the CRM first, so the
        // client switches into 远航商贸 and asks for its own profile there:
        // only then does it know its member id and file what it sends in
        // this chat. The messenger stores what it is sent as that member's.
        platform.addCompany(kFirstCompany, QStringLiteral("远航物流")).crmOpened = false;
        platform.addUser(kPhone, kPassword, QStringLiteral("李四")).muid = kMuid;
        platform.addMembership(kPhone, kFirstCompany);
        platform.addMembership(kPhone, kCompany);
        im.installChat(backend);
        im.installWith(platform, backend);
        crm.install(backend);
        profileAndNotices.install(backend);
        crm.setPlaces({{QStringLiteral("中关村广场"), QStringLiteral("海淀区中关村大街15号"), QStringLiteral("39.983424"),
                        QStringLiteral("116.315364")},
                       {QStringLiteral("海龙大厦"), QStringLiteral("海淀区中关村大街1号"), QStringLiteral("39.981623"),
                        QStringLiteral("116.316942")}});
        const QString recent = QString::number(QDateTime::currentSecsSinceEpoch() - 600);
        // The conversation with 周一鸣 (21), a colleague of 远航商贸, whose last message is theirs.
        im.addPerson(QStringLiteral("21"), QStringLiteral("周一鸣"));
        im.addColleague(kCompany, {{"member_id", "21"}, {"name", "周一鸣"}});
        im.addMessage({{"uid", "21"}, {"fid", kMuid}, {"ftype", "0"}, {"mtype", "0"}, {"msg", "明天见客户"},
                       {"sendtime", recent}, {"qz_id", kCompany}, {"mh", "周一鸣"}});
    }
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("im/composer"), QString::fromLatin1(name)));
    }
    // The kinds of the messages the run sent, in order.
    QStringList sentKinds(const DriveRun& run) const
    {
        QStringList kinds;
        for (const RecordedRequest& request : run.requestsTo(im.path("im/sendmsg")))
            kinds.append(request.field(QStringLiteral("mtype")).value_or(QString()));
        return kinds;
    }
    QStringList sentTexts(const DriveRun& run) const
    {
        QStringList texts;
        for (const RecordedRequest& request : run.requestsTo(im.path("im/sendmsg")))
            texts.append(request.field(QStringLiteral("v")).value_or(QString()));
        return texts;
    }

    FakeBackend backend;
    AccountPlatformModel platform;
    ImModel im;
    CrmModel crm{platform};
    ProfileAndNotices profileAndNotices{platform};
    DriveRunner runner{backend};
};

TEST_F(ComposerDrive, text)
{
    const DriveRun run = runScript("text");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(sentKinds(run), QStringList{"0"}) << qPrintable(run.report());
    EXPECT_EQ(sentTexts(run), QStringList{"下午三点见"});
}

TEST_F(ComposerDrive, team_mention)
{
    // The team 华北一队: three colleagues and one the space no longer names.
    for (const auto& [id, name] : {std::pair{"7203", "张三"}, std::pair{"7204", "李四"}, std::pair{"7205", "王五"}})
        im.addColleague(kCompany, {{"member_id", id}, {"name", QString::fromUtf8(name)}, {"mobile", QStringLiteral("1390000") + id},
                                   {"avatar", ""}, {"status", 1}});
    im.addTeam({.id = "401", .name = "华北一队", .memberIds = {kMuid, "7203", "7204", "7299", "7205"}});
    // No stored message lists a team's chat: its row is scripted.
    ScriptedConversationRows teamRow(backend, im);
    teamRow.add({{"id", 401}, {"obj_type", 1}, {"name", "华北一队"}, {"msg", "周报已经发群文件了"},
                 {"sendtime", QString::number(QDateTime::currentSecsSinceEpoch() - 300)},
                 {"newMsgCount", 0}, {"isNoRemindWin", "0"}});
    const DriveRun run = runScript("team_mention");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> asked = run.requestsTo(im.path("user/userBaseInfoListInGroup"));
    ASSERT_EQ(asked.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(asked.first().field(QStringLiteral("gid")).value_or(QString()), QStringLiteral("401"));
    EXPECT_EQ(sentTexts(run), QStringList{"@7204@@李四  下午三点开会"}) << qPrintable(run.report());
}

TEST_F(ComposerDrive, emoji)
{
    const DriveRun run = runScript("emoji");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    ASSERT_EQ(sentKinds(run), QStringList{"0"}) << qPrintable(run.report());
    EXPECT_EQ(sentTexts(run), QStringList{"好的[微笑]"});
}

TEST_F(ComposerDrive, album_photos)
{
    // The camera roll and the album "家人", three photos each.
    PhotoLibraryFixture library;
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 3);
    PhotoLibraryFixture::addPhotos(ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("家人")),
                                   QStringLiteral("f"), 3);
    runner.setEnvironment(QString::fromLatin1(PhotoLibrary::kFolderSetting), library.root());
    const DriveRun run = runScript("album_photos");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(sentKinds(run), (QStringList{"1", "1", "1"})) << qPrintable(run.report());
}

TEST_F(ComposerDrive, voice)
{
    const DriveRun run = runScript("voice");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    ASSERT_EQ(sentKinds(run), QStringList{"2"}) << qPrintable(run.report());
    const RecordedRequest sent = run.requestsTo(im.path("im/sendmsg")).first();
    EXPECT_EQ(sent.field(QStringLiteral("duration")).value_or(QString()), QStringLiteral("2"));
    // The clip goes up as MP3: frames that start with a sync word, or a tag first.
    const QList<RecordedRequest> uploads = run.requestsTo(im.path("filesys/uploadFileWithDatabase"));
    ASSERT_EQ(uploads.size(), 1);
    const std::optional<MultipartPart> file = uploads.first().part(QStringLiteral("file"));
    ASSERT_TRUE(file.has_value());
    ASSERT_GE(file->bytes.size(), 4);
    const bool frameSync = uchar(file->bytes.at(0)) == 0xFF && (uchar(file->bytes.at(1)) & 0xE0) == 0xE0;
    EXPECT_TRUE(frameSync || file->bytes.startsWith("ID3")) << file->bytes.left(4).toHex().constData();
}

TEST_F(ComposerDrive, voice_discarded)
{
    const DriveRun run = runScript("voice_discarded");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(sentKinds(run).isEmpty()) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(im.path("filesys/uploadFileWithDatabase")).isEmpty());
}

TEST_F(ComposerDrive, position)
{
    const DriveRun run = runScript("position");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(sentKinds(run), QStringList{"5"}) << qPrintable(run.report());
    const QList<RecordedRequest> searches = run.requestsTo(QString::fromLatin1(CrmModel::kPlacesPath));
    ASSERT_GE(searches.size(), 2);
    EXPECT_EQ(CrmModel::paramOf(searches.last()).value("search").toString(), QStringLiteral("中关村"));
}

} // namespace
